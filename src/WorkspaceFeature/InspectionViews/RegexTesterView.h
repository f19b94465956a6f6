#pragma once

#include "WorkspaceFeature/InspectionViews/RegexEvaluationTask.h"
#include "WorkspaceFeature/InspectionViews/RegexTesterState.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QTextEdit;
class QVBoxLayout;

namespace DesignSystem {
class ToolBadge;
class ToolCard;
}

namespace WorkspaceFeature {

// A full-page tester for ICU regular expressions: the pattern with three options, the test
// text beside its matches and groups over a highlighted copy of the text, and a replacement
// preview that can be copied. The pattern, template and options live in the state; the test
// text belongs to the host, which hands it over and hears of its edits. Main thread only.
class RegexTesterView : public QWidget
{
    Q_OBJECT

public:
    RegexTesterView(RegexTesterState &state, const QString &input, QWidget *parent = nullptr);

    QString input() const;
    void setInput(const QString &input);
    RegexRequest key() const;

    bool isWorking() const { return m_working; }
    const std::optional<RegexEvaluation> &evaluation() const { return m_evaluation; }
    const std::optional<QString> &error() const { return m_error; }

    // "0 matches", "1 match", "500+ matches"; "Invalid pattern" after an error; empty otherwise.
    QString badgeText() const;
    // What the Matches card shows first: the error, the matches, "No matches.", nothing or the prompt.
    QString matchesMessage() const;
    // The UTF-16 ranges highlighted in the shown copy of the text.
    QList<std::pair<qsizetype, qsizetype>> highlightRanges() const;
    // The label and value of every row of the match list, in order.
    QList<std::pair<QString, QString>> matchRows() const;
    QString matchNotes() const; // "First 64 of …" lines and the truncation note
    bool offersCopy() const;
    // Writes the replacement output to the clipboard, as "Copy" does.
    void copyReplacement() const;
    bool showsPreview() const;
    QString replacementNote() const;

    QLineEdit *patternField() const { return m_pattern; }
    QLineEdit *replacementField() const { return m_replacementField; }
    QPlainTextEdit *textEditor() const { return m_text; }
    QCheckBox *insensitiveToggle() const { return m_toggles[0]; }

    static constexpr int debounceMs = 180;
    static constexpr qsizetype highlightedPrefix = 20'000;

Q_SIGNALS:
    void inputChanged(const QString &input);

private:
    void keyChanged();
    void taskChanged();
    void present();
    QWidget *matchList();

    RegexTesterState &m_state;
    RegexEvaluationTask m_task;
    std::optional<RegexEvaluation> m_evaluation;
    std::optional<QString> m_error;
    bool m_working = false;
    std::optional<RegexRequest> m_running;

    QProgressBar *m_progress;
    DesignSystem::ToolBadge *m_badge;
    QLineEdit *m_pattern;
    QCheckBox *m_toggles[3];
    QPlainTextEdit *m_text;
    QVBoxLayout *m_matches;
    QWidget *m_matchesContent = nullptr;
    DesignSystem::ToolCard *m_replacementCard;
    QLineEdit *m_replacementField;
    QVBoxLayout *m_replacementColumn;
    QWidget *m_replacementExtra = nullptr;
};

} // namespace WorkspaceFeature
