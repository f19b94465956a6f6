#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace DesktopWorkspace {

// A structural mistake in a JavaScript pattern, worded for the regex tool's user.
struct QelRegexDiagnosis
{
    QString title;
    QString detail;               // what is wrong and how to fix it
    std::optional<int> column;    // 1-based, in characters: where the fix belongs

    friend bool operator==(const QelRegexDiagnosis &, const QelRegexDiagnosis &) = default;
};

// The first unmatched ")", or at the end an unclosed class, unclosed groups or a trailing
// backslash; none for a pattern without these four errors. Reads characters (grapheme
// clusters), so columns count what the user sees.
std::optional<QelRegexDiagnosis> checkRegexPattern(const QString &pattern);

// A JavaScript pattern cut into tokens, each with a plain-English meaning, for the regex
// tool's Explain tab. Pure; never fails.
class QelRegexExplain
{
public:
    struct Row
    {
        QString token;   // as typed
        QString meaning;

        friend bool operator==(const Row &, const Row &) = default;
    };

    static QList<Row> explain(const QString &pattern);

    // The quantifier at `position` (empty when none), with the position moved past it.
    static QString readQuantifier(qsizetype &position, const QStringList &characters);
    // The index of the ")" closing the group whose "(" is at `open`.
    static std::optional<qsizetype> closingParen(qsizetype open, const QStringList &characters);
    // A matchable unit's wording: singular and plural.
    static std::pair<QString, QString> atomText(const QString &atom);
    static QString quantifierText(const QString &singular, const QString &plural, QString quantifier);
    // A pending run of plain text becomes one row, and the run is emptied.
    static void flushLiteral(QString &literal, QList<Row> &rows);
};

} // namespace DesktopWorkspace
