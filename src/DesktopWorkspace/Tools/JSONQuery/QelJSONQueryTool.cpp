/*
 * Evaluates one query against one JSON text and gathers everything learned in a single Result.
 * evaluate() drives it: the text is parsed first, and a failure ends the work there; an empty
 * query yields examples, and anything else goes to the JMESPath or the JSONPath runner. Both
 * runners read the root already stored in the result and fill in either the query error or the
 * text and count. Source lines are found only for JSONPath queries without an aggregate, from an
 * index that can be built while the parse is running.
 */
#include "DesktopWorkspace/Tools/JSONQuery/QelJSONQueryTool.h"

#include "Engines/Query/QelJMESPath.h"
#include "Engines/Query/QelJSONPath.h"
#include "Engines/JSON/QelPathLines.h"
#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <algorithm>
#include <functional>
#include <span>

namespace DesktopWorkspace::QelJSONQueryTool {

namespace {

using HostPlatform::Regex;

const QString indentUnit = QStringLiteral("  ");

QString pretty(const QelJSON &value)
{
    QString text;
    QelJSON::write(value, text, QStringView(indentUnit));
    return text;
}

// Where a query error points: the number after "position", or one past the end of a query
// that stopped too early.
std::optional<int> errorColumn(const QString &message, const QString &trimmed)
{
    static const Regex position(u"position (\\d+)");
    if (const auto found = position.firstMatch(message)) {
        bool ok = false;
        // A number too large for int leaves the column unset rather than wrong.
        const int column = found->captured(message, 1).toInt(&ok);
        return ok ? std::optional<int>(column) : std::nullopt;
    }
    // The query ended before it was complete, so the error lies just after it: "$.a[" has 4
    // characters and gives column 5.
    if (message.startsWith(u"Missing"))
        return int(HostPlatform::Text::graphemeCount(trimmed) + 1);
    return std::nullopt;
}

// One line per match: its own, or that of the nearest enclosing value the scan recorded.
QList<int> matchLines(const QelJSONLineIndex &lines, const QList<QelJSONPath::Match> &matches)
{
    QList<int> found;
    found.reserve(matches.size());
    for (const QelJSONPath::Match &match : matches) {
        QStringView path = match.path;
        // Climbs from the match towards the root until a recorded path is found, so a value the
        // index left out is marked at the line of its container. The two breaks end the climb when
        // no parent is left.
        while (true) {
            if (const auto line = lines.line(path)) {
                found.append(*line);
                break;
            }
            if (path.size() < 2)
                break;
            path = parentValuePath(path);
            if (path.isEmpty())
                break;
        }
    }
    return found;
}

void fillQueryError(Result &result, const QString &message, const QString &trimmed)
{
    result.queryError = message;
    result.queryColumn = errorColumn(message, trimmed);
}

void runJMESPath(Result &result, const QString &trimmed)
{
    // The expression error is stored in the result rather than passed up, so the caller still gets
    // the root and its summary.
    const auto value = evaluateJMESPath(trimmed, *result.root, 0);
    if (!value) {
        fillQueryError(result, value.error().message, trimmed);
        return;
    }
    result.text = pretty(*value);
    // JMESPath answers null for something that is not there, so null counts as no match. An array
    // counts its elements and any other value counts as one.
    result.count = value->isArray() ? value->size() : value->isNull() ? 0 : 1;
    result.isFunction = value->isString() || value->isNumber() || value->isBool();
}

// A JSONPath with a trailing aggregate ("$.a[*].n.sum()") split into the path and the
// aggregate's name.
struct JSONPathQuery
{
    QString base;
    QString function;

    explicit JSONPathQuery(const QString &trimmed)
        : base(trimmed)
    {
        static const Regex trailing(uR"(^(.*?)\.(length|min|max|sum|avg)\(\)\s*$)");
        // "$.a[*].n.sum()" splits into "$.a[*].n" and "sum". Without a known aggregate at the end
        // the whole query stays the base and the function is empty, which is how runJSONPath tells
        // the two cases apart.
        if (const auto found = trailing.firstMatch(trimmed)) {
            base = found->captured(trimmed, 1).toString();
            function = found->captured(trimmed, 2).toString();
        }
        // An aggregate with nothing before it, such as ".length()", applies to the whole document.
        if (base.isEmpty())
            base = QStringLiteral("$");
    }
};

// `lines` is waited for only when the matches need their lines.
void runJSONPath(Result &result, const QString &trimmed, const JSONPathQuery &query,
                 const std::function<const QelJSONLineIndex &()> &lines)
{
    if (!query.function.isEmpty()) {
        const auto values = QelJSONPath::values(query.base, *result.root);
        if (!values) {
            fillQueryError(result, values.error().message, trimmed);
            return;
        }
        result.text = pretty(aggregate(query.function, *values));
        // An aggregate yields one computed value whatever the number of matches, and it has no
        // source line to point at.
        result.count = 1;
        result.isFunction = true;
        return;
    }
    const auto matches = QelJSONPath::matches(query.base, *result.root);
    if (!matches) {
        fillQueryError(result, matches.error().message, trimmed);
        return;
    }
    QList<QelJSON> values;
    values.reserve(matches->size());
    for (const QelJSONPath::Match &match : *matches)
        values.append(match.value);
    // The count has to be taken before the next line moves the list away.
    result.count = values.size();
    result.text = pretty(QelJSON(std::move(values)));
    result.lines = matchLines(lines(), *matches);
}

} // namespace

QString trimmedQuery(const QString &query)
{
    return HostPlatform::Text::trimmedWhitespace(query).toString();
}

QString singular(const QString &key)
{
    // Tested before the plain "s", which would turn "categories" into "categorie".
    if (key.endsWith(u"ies"))
        return key.chopped(3) + u'y';
    if (key.endsWith(u's'))
        return key.chopped(1);
    return key;
}

Result evaluate(const Input &input)
{
    Result result;
    // An empty text is no error: the result stays blank, without a root or a message.
    if (input.text.isEmpty())
        return result;
    const QString trimmed = trimmedQuery(input.query);
    const std::optional<JSONPathQuery> jsonPath =
        input.jmes || trimmed.isEmpty() ? std::nullopt : std::optional<JSONPathQuery>(trimmed);
    // A plain JSONPath's matches get their source lines: a large text is indexed for them
    // beside the parse.
    std::optional<QelJSONLineIndex> lineIndex;
    // Aggregates have no source lines, so the scan is not wanted for them.
    const bool wantsLines = jsonPath && jsonPath->function.isEmpty();
    // The scan writes to lineIndex by reference. lineIndex is declared first so that it is
    // destroyed after this object.
    HostPlatform::BackgroundPiece indexing([&] { lineIndex = QelJSONLineIndex::scan(input.text); },
                                           wantsLines && input.text.size() >= 256 * 1024);
    auto document = QelJSON::parse(input.text);
    if (!document) {
        const QString description = document.error().message;
        result.jsonError = QelSourceError::fromReaderMessage(description)
                               .value_or(QelSourceError{1, std::nullopt, description});
        return result;
    }
    // The root is kept in the result because the runners below and the key suggestions work on it.
    result.root = std::move(*document);
    result.rootFact = summarizeRoot(*result.root);
    if (trimmed.isEmpty()) {
        result.examples = examples(*result.root, input.jmes);
        return result;
    }
    if (input.jmes)
        runJMESPath(result, trimmed);
    else
        runJSONPath(result, trimmed, *jsonPath, [&]() -> const QelJSONLineIndex & {
            // The index may still be in the making on another thread; it must not be read before
            // this wait returns.
            indexing.wait();
            return *lineIndex;
        });
    return result;
}

QelJSON aggregate(const QString &function, const QList<QelJSON> &matches)
{
    const bool oneValue = matches.size() == 1;
    // A single matched array stands for its elements, so "$.prices.sum()" and "$.prices[*].sum()"
    // agree.
    const bool oneArray = oneValue && matches.front().isArray();
    if (function == u"length") {
        // One match that is no array is measured itself: a string by its characters, an object by
        // its members, anything else as 1. Otherwise one array gives its size, and several matches
        // give their number, so [1,2] and [3] together give 2.
        if (oneValue && !oneArray) {
            const QelJSON &value = matches.front();
            if (value.isString())
                return QelJSON(double(HostPlatform::Text::graphemeCount(value.toString())));
            if (value.isObject())
                return QelJSON(double(value.size()));
            return QelJSON(1);
        }
        return QelJSON(double(oneArray ? matches.front().size() : matches.size()));
    }
    const std::span<const QelJSON> working = oneArray ? matches.front().items()
                                                      : std::span<const QelJSON>(matches.constData(), size_t(matches.size()));
    std::optional<double> low, high;
    double sum = 0;
    qsizetype numbers = 0;
    for (const QelJSON &value : working) {
        // Values that are not numbers are skipped and not counted: 4, "x" and 8 average 6, not 4.
        if (!value.isNumber())
            continue;
        const double x = value.toNumber();
        low = low ? std::min(*low, x) : x;
        high = high ? std::max(*high, x) : x;
        sum += x;
        ++numbers;
    }
    // Also keeps the division at the end from dividing by zero, and low and high from being read
    // while empty.
    if (numbers == 0)
        return QelJSON();
    if (function == u"min")
        return QelJSON(*low);
    if (function == u"max")
        return QelJSON(*high);
    if (function == u"sum")
        return QelJSON(sum);
    // What is left here is "avg", the one remaining name that the query pattern lets through.
    return QelJSON(sum / double(numbers));
}

QString summarizeRoot(const QelJSON &root)
{
    if (root.isArray()) {
        const qsizetype n = root.size();
        return QString::number(n) + (n == 1 ? QStringLiteral(" item") : QStringLiteral(" items"));
    }
    // An object is described by its first non-empty array, as in "3 orders" or "1 order"; without
    // one its keys are counted.
    if (const auto member = firstArrayMember(root)) {
        const qsizetype n = member->elements.size();
        return QString::number(n) + u' ' + (n == 1 ? singular(member->key) : member->key);
    }
    const qsizetype m = QelJSON::memberCount(root);
    return QString::number(m) + (m == 1 ? QStringLiteral(" key") : QStringLiteral(" keys"));
}

} // namespace DesktopWorkspace::QelJSONQueryTool
