#pragma once

#include "ScreenKit/QelLatestWork.h"
#include "Engines/Log/QelLogRule.h"

#include <QDialog>
#include <QHash>

#include <functional>
#include <optional>

class QLabel;

namespace DesktopWorkspace {

class QelPopupChip;
class QelPushButton;
class QelQueryField;

// The sheet in which the user writes one log rule: its name, a sample line, a pattern per
// field with what it captures from the sample, and how the time is read. It counts the lines
// of the current log that the rule recognises off the main thread, the newest edit winning,
// and hands the finished rule to `save`; it never touches the rule list itself.
class QelLogRuleEditor : public QDialog
{
    Q_OBJECT

public:
    static constexpr int countedLines = 50'000;

    QelLogRuleEditor(const QelLogRule &rule, const QString &lines, std::function<void(const QelLogRule &)> save,
                     std::function<void()> cancel, QWidget *parent = nullptr);

    const QelLogRule &rule() const { return m_rule; }

    // "Auto", "ISO 8601", "Unix seconds", "Unix milliseconds", "Clock (HH:mm:ss)".
    static QString timeFormatTitle(QelLogTimeFormat format);
    // The lines of `lines` (split at line feeds, empty ones dropped, at most the first 50,000)
    // that the rule, switched on, recognises; none when it does not compile. Polls the calling
    // task's cancellation.
    static std::optional<int> countMatches(const QelLogRule &rule, const QString &lines);
    // "1 line match", "0 lines match".
    static QString countText(int count);
    // At least one pattern, and every pattern compiles.
    static bool canSave(const QelLogRule &rule);

    QelQueryField *nameField() const { return m_name; }
    QelQueryField *sampleField() const { return m_sample; }
    QelQueryField *patternField(QelLogRule::Field field) const { return m_patterns.value(field); }
    QLabel *resultLabel(QelLogRule::Field field) const { return m_results.value(field); }
    // Shown only while a count is known.
    QLabel *countLabel() const { return m_count; }
    QelPopupChip *timeFormatChip() const { return m_timeFormat; }
    QelPushButton *saveButton() const { return m_saveButton; }
    QelLatestWork<std::optional<int>> &countWork() { return m_countWork; }

    // Cancels: drops the edited copy.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void edited();
    void refreshPreviews();
    void refreshCount();
    void submit();

    QelLogRule m_rule;
    QString m_lines;
    std::function<void(const QelLogRule &)> m_save;
    std::function<void()> m_cancel;
    QelQueryField *m_name;
    QelQueryField *m_sample;
    QHash<QelLogRule::Field, QelQueryField *> m_patterns;
    QHash<QelLogRule::Field, QLabel *> m_results;
    QLabel *m_count;
    QelPopupChip *m_timeFormat;
    QelPushButton *m_saveButton;
    QelLatestWork<std::optional<int>> m_countWork;
    bool m_finished = false;
};

} // namespace DesktopWorkspace
