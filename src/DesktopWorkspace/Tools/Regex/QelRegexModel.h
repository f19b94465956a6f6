#pragma once

#include "Engines/Regex/QelJSRegex.h"
#include "Engines/Regex/QelRegexExplain.h"
#include "Engines/Text/QelStatusTone.h"
#include "ScreenKit/QelHighlight.h"
#include "ScreenKit/QelLatestWork.h"
#include "DesktopWorkspace/Tools/QelModel.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace DesktopWorkspace {

// The regex tool's state (pattern, test text, replacement, result tab and the six JavaScript
// flags) and what the screen derives from the newest published evaluation. Every write of
// the pattern, text, replacement or flags schedules an evaluation, even when the value is
// the same; the tab never does. Main thread only.
class QelRegexModel : public QelModel
{
    Q_OBJECT

public:
    using Result = QelJSRegex::Result;
    using Diagnosis = QelRegexDiagnosis;
    using Flags = QMap<QChar, bool>;
    using Work = QelLatestWork<Result>;

    struct FlagChoice
    {
        QChar letter;
        QString label;
    };
    struct GroupRow
    {
        int id = 0;
        int match = 0;     // 1-based
        QString group;
        QString value;
        QString position;  // the UTF-16 range, or an em dash
        bool missing = false;
        friend bool operator==(const GroupRow &, const GroupRow &) = default;
    };
    struct Status
    {
        QString text;
        QelStatusTone tone = QelStatusTone::none;
        QStringList facts;
        friend bool operator==(const Status &, const Status &) = default;
    };

    static constexpr qsizetype maximumGroupRowMatches = 200;
    static constexpr qsizetype maximumHighlights = 10'000;

    explicit QelRegexModel(QObject *parent = nullptr);
    QelRegexModel(QelJSRegex engine, QObject *parent = nullptr);

    const QString &pattern() const { return m_pattern; }
    void setPattern(const QString &pattern);
    const QString &text() const { return m_text; }
    void setText(const QString &text);
    const QString &replacement() const { return m_replacement; }
    void setReplacement(const QString &replacement);
    int tab() const { return m_tab; } // 0 groups, 1 replacement, 2 explanation
    void setTab(int tab) { update(m_tab, tab); }
    const Flags &flags() const { return m_flags; }
    void setFlags(const Flags &flags);

    void scheduleEvaluate();

    static const QList<FlagChoice> &flagChoices();
    // The letters of the flags that are on, in table order ("gm" at first).
    QString flagLetters() const;
    // Copy, Save and the AI context: the replaced text on the Replace tab, else /pattern/flags.
    // The matches' groups as the Groups tab shows them, tab-separated under its column titles;
    // the replaced text on the Replace tab; the pattern as a literal otherwise.
    QString outputText() const;
    static QString groupRowsText(const QList<GroupRow> &rows);

    std::optional<Diagnosis> diagnosis() const;
    Status status() const;
    QList<GroupRow> groupRows() const;
    QList<QelHighlight> highlights() const;

    static std::optional<Diagnosis> checkPattern(const QString &pattern) { return checkRegexPattern(pattern); }

    Work &work() { return m_work; }
    const Result &result() const { return m_work.value(); }

private:
    QString m_pattern;
    QString m_text;
    QString m_replacement;
    int m_tab = 0;
    Flags m_flags;
    QelJSRegex m_engine;
    Work m_work;
};

} // namespace DesktopWorkspace
