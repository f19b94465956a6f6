/*
 * Derives the texts, colours and states of the XPath screen from the XML, the query and an
 * evaluation result, keeping nothing between calls. status() and resultsState() test the same
 * conditions in the same order: empty XML, XML error, blank query, query error, scalar, matches. A
 * change to that order in one must be made in the other, or the status and the results area would
 * disagree. filtered() narrows the match list by find text for QelXPathMatchList.
 */
#include "DesktopWorkspace/Tools/XPath/QelXPathScreen.h"

#include "DesignSystem/CraftelColor.h"
#include "ScreenKit/QelColors.h"

namespace DesktopWorkspace::QelXPathScreen {

namespace {

using DesignSystem::CraftelColor;

constexpr DesignSystem::CraftelDynamicColor secondaryText = CraftelColor::tertiaryText; // #6E6E73 / #A1A1A8
constexpr DesignSystem::CraftelDynamicColor errorText = CraftelColor::danger;           // #FF3B30 / #FF453A
// Not to be confused with CraftelColor::successText, which goes by positiveText here; status()
// uses this one, queryTrailing() the other.
constexpr DesignSystem::CraftelDynamicColor successText = CraftelColor::success;        // #34C759 / #30D158
constexpr DesignSystem::CraftelDynamicColor positiveText = CraftelColor::successText;   // #248A3D / #76CF8A
constexpr DesignSystem::CraftelDynamicColor dangerText = CraftelColor::dangerText;      // #D70015 / #FB9890

QString matchesText(qsizetype count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" match") : QStringLiteral(" matches"));
}

} // namespace

Status status(const QString &xml, const QString &query, const QelXPathTool::Result &result)
{
    if (xml.isEmpty())
        return {QString(), secondaryText, true, {}};
    if (result.xmlError)
        return {QStringLiteral("Invalid XML"), errorText, !result.xmlRefused, {result.xmlError->positionText()}};
    if (QelXPathTool::trimmedBlanks(query).isEmpty())
        return {QStringLiteral("Valid XML"), successText, true, {QStringLiteral("XPath 1.0")}};
    if (result.queryError) {
        QStringList facts;
        if (result.queryColumn)
            facts.append(QStringLiteral("Column %1").arg(*result.queryColumn));
        return {QStringLiteral("Invalid XPath"), errorText, false, facts};
    }
    if (result.scalar) {
        QStringList facts;
        // Tests that a count exists, not that it is above zero, so a count of 0 gives "0 nodes
        // read".
        if (const auto read = result.scalar->nodesRead)
            facts.append(QString::number(*read) + (*read == 1 ? QStringLiteral(" node read") : QStringLiteral(" nodes read")));
        return {QStringLiteral("Returns a ") + result.scalar->kind, successText, true, facts};
    }
    if (result.matches.isEmpty()) {
        QStringList facts{QStringLiteral("XPath 1.0")};
        if (result.defaultNamespace)
            facts.append(QStringLiteral("Default namespace"));
        return {QStringLiteral("No matches"), secondaryText, true, facts};
    }
    QList<int> lines;
    for (const QelXPathTool::Match &match : result.matches) {
        if (match.line)
            lines.append(*match.line);
    }
    QStringList facts;
    // The result can hold fewer matches than were counted: with 1200 counted and 500 held, the
    // facts begin with "First 500 shown" and the title is "1200 matches".
    if (result.matchCount > result.matches.size())
        facts.append(QStringLiteral("First %1 shown").arg(result.matches.size()));
    if (const auto list = formatLineList(lines))
        facts.append(*list);
    return {matchesText(std::max(result.matchCount, result.matches.size())), successText, true, facts};
}

QString noMatchesDetail(const QelXPathTool::Result &result)
{
    if (!result.defaultNamespace)
        return QStringLiteral("Nothing in this XML matches the XPath.");
    // XPath 1.0 has no default namespace of its own, which is the usual reason for no match.
    return QStringLiteral("The elements are in the default namespace \u201C%1\u201D, and a name without a prefix "
                          "matches no element in a namespace. Use *[local-name()='name'] instead.")
        .arg(*result.defaultNamespace);
}

// A query error or a scalar is reported whatever the XML and query texts are. A match count needs
// a non-blank query and non-empty XML without an error; otherwise there is no trailing text.
std::optional<Trailing> queryTrailing(const QString &xml, const QString &query, const QelXPathTool::Result &result)
{
    if (result.queryError)
        return Trailing{QStringLiteral("Error"), dangerText};
    if (result.scalar) {
        const QString kind = result.scalar->kind;
        // front() must not be called on an empty string, so an empty kind passes through
        // unchanged; "number" becomes "Number".
        return Trailing{kind.isEmpty() ? kind : kind.front().toUpper() + kind.sliced(1), positiveText};
    }
    if (!QelXPathTool::trimmedBlanks(query).isEmpty() && !result.xmlError && !xml.isEmpty())
        return Trailing{matchesText(result.matches.size()), result.matches.isEmpty() ? Qel::mutedText : positiveText, true};
    return std::nullopt;
}

QelLineTints lineTints(const QelXPathTool::Result &result)
{
    QelLineTints tints;
    if (result.xmlError) {
        tints.insert(result.xmlError->line - 1, QelLineTint::error);
        return tints;
    }
    for (const QelXPathTool::Match &match : result.matches) {
        if (match.line)
            tints.insert(*match.line - 1, QelLineTint::hit);
    }
    return tints;
}

ResultsState resultsState(const QString &xml, const QString &query, const QelXPathTool::Result &result)
{
    if (xml.isEmpty())
        return ResultsState::pasteXML;
    if (result.xmlError)
        return ResultsState::xmlFailure;
    if (QelXPathTool::trimmedBlanks(query).isEmpty())
        return ResultsState::examples;
    if (result.queryError)
        return ResultsState::queryFailure;
    if (result.scalar)
        return ResultsState::scalar;
    if (!result.matches.isEmpty())
        return ResultsState::matches;
    return ResultsState::noMatches;
}

std::optional<QString> inlineError(const QelXPathTool::Result &result)
{
    if (!result.xmlError)
        return std::nullopt;
    return QStringLiteral("Line %1: ").arg(result.xmlError->line) + result.xmlError->message;
}

QString sentence(const QString &message)
{
    // An empty message has no first character to raise, so it is answered here. Otherwise
    // "unexpected end" becomes "Unexpected end.", and a full stop already at the end is not
    // doubled.
    if (message.isEmpty())
        return QStringLiteral(".");
    QString text = message.front().toUpper() + message.sliced(1);
    if (!text.endsWith(u'.'))
        text += u'.';
    return text;
}

QList<QelXPathTool::Match> filtered(const QList<QelXPathTool::Match> &matches, const QString &find)
{
    if (find.isEmpty())
        return matches;
    QList<QelXPathTool::Match> kept;
    for (const QelXPathTool::Match &match : matches) {
        // Path and snippet are searched as one text joined by a space, so the find text may span
        // both: "b 5" keeps a match with path "/a/b" and snippet "5". A find text of one space
        // keeps every match.
        if ((match.path + u' ' + match.snippet).contains(find, Qt::CaseInsensitive))
            kept.append(match);
    }
    return kept;
}

} // namespace DesktopWorkspace::QelXPathScreen
