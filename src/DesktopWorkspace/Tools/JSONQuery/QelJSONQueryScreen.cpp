/*
 * Turns the result of a JSONPath or JMESPath query into what the screen shows, apart from any
 * widget and without state of its own. evaluate runs the query and derives the code lines, tints
 * and suggestions from its result; the other functions word or classify such a result. status and
 * resultsState test in the same order, which is empty text, invalid JSON, blank query, query
 * error, then the count, so the status line and the results pane agree; a change to one order
 * needs the same change in the other.
 */
#include "DesktopWorkspace/Tools/JSONQuery/QelJSONQueryScreen.h"

#include "DesignSystem/CraftelColor.h"
#include "Engines/Text/QelSourceError.h"
#include "ScreenKit/QelColors.h"

namespace DesktopWorkspace::QelJSONQueryScreen {

namespace {

using DesignSystem::CraftelColor;

constexpr DesignSystem::CraftelDynamicColor secondaryText = CraftelColor::tertiaryText; // #6E6E73 / #A1A1A8
constexpr DesignSystem::CraftelDynamicColor errorText = CraftelColor::danger;           // #FF3B30 / #FF453A
constexpr DesignSystem::CraftelDynamicColor successText = CraftelColor::success;        // #34C759 / #30D158
constexpr DesignSystem::CraftelDynamicColor dangerText = CraftelColor::dangerText;      // #D70015 / #FB9890

QString counted(qsizetype n, const QString &one, const QString &many)
{
    return QString::number(n) + u' ' + (n == 1 ? one : many);
}

} // namespace

QString modeName(bool jmes)
{
    return jmes ? QStringLiteral("JMESPath") : QStringLiteral("JSONPath");
}

Status status(const QString &text, const QString &query, bool jmes, const QelJSONQueryTool::Result &result)
{
    if (text.isEmpty())
        return {QString(), secondaryText, true, {}, std::nullopt};
    if (result.jsonError)
        return {QStringLiteral("Invalid JSON"), errorText, true, {result.jsonError->positionText()}, std::nullopt};
    if (QelJSONQueryTool::trimmedQuery(query).isEmpty())
        return {QStringLiteral("Valid JSON"), successText, true, {result.rootFact}, std::nullopt};
    if (result.queryError) {
        // Names the column when the evaluator gave one, otherwise the query language.
        const QString fact = result.queryColumn ? QStringLiteral("Column %1").arg(*result.queryColumn) : modeName(jmes);
        return {QStringLiteral("Invalid query"), errorText, false, {fact}, std::nullopt};
    }
    const qsizetype n = result.count;
    // Only plain JSONPath hits are called matches and listed with their lines. JMESPath values and
    // function values fall through to the wording with results.
    if (n >= 1 && !jmes && !result.isFunction) {
        QStringList facts{modeName(jmes)};
        if (const auto lines = formatLineList(result.lines))
            facts.append(*lines);
        return {counted(n, u"match"_qs, u"matches"_qs), successText, true, facts, std::nullopt};
    }
    if (n >= 1)
        return {counted(n, u"result"_qs, u"results"_qs), successText, true, {modeName(jmes)}, std::nullopt};
    return {QStringLiteral("No matches"), secondaryText, true, {modeName(jmes)}, QelStatusTone::none};
}

std::optional<Badge> countBadge(const QString &text, const QString &query, bool jmes,
                                const QelJSONQueryTool::Result &result)
{
    // Tested before the empty cases, so a query error gets its badge whatever the text holds.
    if (result.queryError)
        return Badge{QStringLiteral("Error"), dangerText, false};
    if (query.isEmpty() || result.jsonError || text.isEmpty())
        return std::nullopt;
    // A function's value is shown as one result, whatever the count, and even in JSONPath mode.
    if (result.isFunction)
        return Badge{QStringLiteral("1 result"), Qel::mutedText, true};
    const qsizetype n = result.count;
    const QString noun = jmes ? u"result"_qs : u"match"_qs;
    // The plural ending depends on the noun: 1 match, 3 matches, 3 results, and 0 matches for
    // none.
    return Badge{QString::number(n) + u' ' + noun + (n == 1 ? QString() : jmes ? u"s"_qs : u"es"_qs), Qel::mutedText,
                 true};
}

QelLineTints inputLineTints(const QelJSONQueryTool::Result &result)
{
    QelLineTints tints;
    if (result.jsonError) {
        tints.insert(result.jsonError->line - 1, QelLineTint::error);
        return tints;
    }
    for (const int line : result.lines)
        tints.insert(line - 1, QelLineTint::hit);
    return tints;
}

ResultsState resultsState(const QString &text, const QString &query, const QelJSONQueryTool::Result &result)
{
    if (text.isEmpty())
        return ResultsState::pasteJSON;
    if (result.jsonError)
        return ResultsState::jsonFailure;
    if (QelJSONQueryTool::trimmedQuery(query).isEmpty())
        return ResultsState::examples;
    if (result.queryError)
        return ResultsState::queryFailure;
    if (result.count >= 1)
        return ResultsState::code;
    return ResultsState::noMatches;
}

std::optional<QString> inlineError(const QelJSONQueryTool::Result &result)
{
    if (!result.jsonError)
        return std::nullopt;
    return QStringLiteral("Line %1: ").arg(result.jsonError->line) + result.jsonError->message;
}

QString jsonFailureDetail(const QString &message)
{
    // Handled apart because front() may not be called on an empty string.
    if (message.isEmpty())
        return QStringLiteral(".");
    return message.front().toUpper() + message.sliced(1) + u'.';
}

QString queryFailureDetail(const QString &message)
{
    // A message that already ends in a full stop does not get a second one.
    return message.endsWith(u'.') ? message : message + u'.';
}

std::optional<QelJSONQueryTool::Suggestions> suggestions(const QString &query, bool jmes,
                                                         const QelJSONQueryTool::Result &result)
{
    // Only JSONPath queries get suggestions, looked up in the parsed root of the result.
    if (jmes)
        return std::nullopt;
    return QelJSONQueryTool::suggestions(result.root, query);
}

std::optional<QString> acceptedQuery(const std::optional<QelJSONQueryTool::Suggestions> &suggestions)
{
    if (!suggestions)
        return std::nullopt;
    const auto name = suggestions->firstMatch();
    if (!name)
        return std::nullopt;
    // The first match replaces what was typed after the prefix: prefix $.store and match book give
    // $.store.book.
    return suggestions->prefix + u'.' + *name;
}

Evaluation evaluate(const QelJSONQueryTool::Input &input)
{
    Evaluation made;
    // Has to come first, as all the rest is derived from this result. Without a hit the code lines
    // stay empty.
    made.result = QelJSONQueryTool::evaluate(input);
    if (made.result.count >= 1)
        made.codeLines = QelCodeLine::lines(made.result.text, QelCodeLine::Json{});
    made.tints = inputLineTints(made.result);
    made.suggestions = suggestions(input.query, input.jmes, made.result);
    return made;
}

// Tells whether the results pane would look different. The hit lines, the root and the query
// column are not compared, so a difference in those alone counts as no change.
bool showsOtherResults(const QelJSONQueryTool::Result &a, const QelJSONQueryTool::Result &b)
{
    return a.text != b.text || a.count != b.count || a.isFunction != b.isFunction || a.examples != b.examples
        || a.jsonError != b.jsonError || a.queryError != b.queryError;
}

} // namespace DesktopWorkspace::QelJSONQueryScreen
