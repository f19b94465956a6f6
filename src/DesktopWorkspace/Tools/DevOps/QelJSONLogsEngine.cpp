/*
 * Reads JSON Lines text into records and decides which of them pass a typed filter. Text goes
 * through parse, which sorts non-blank lines into records and skipped lines; a filter goes through
 * parseQuery, which cuts it into groups and hands each piece to parseTerm. The matches overloads
 * then test a record against those terms, and filter and filteredPositions apply them to a list.
 * Filter and table columns both look a value up with fieldValue, so they agree on what a dotted
 * name means. The only statics are constant tables and patterns, and results depend on the
 * arguments alone.
 */
#include "DesktopWorkspace/Tools/DevOps/QelJSONLogsEngine.h"

#include "Engines/JSON/QelJSONPlainText.h"
#include "Engines/Log/QelLogTime.h"
#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <numeric>
#include <span>

namespace DesktopWorkspace::QelJSONLogsEngine {

namespace {

using HostPlatform::Text::trimmedWhitespace;

// Names are compared exactly and with case, so "Time" or a dotted "log.time" is not a time key.
constexpr std::array<QStringView, 7> timeKeys{u"ts", u"time", u"timestamp", u"@timestamp", u"t", u"date", u"datetime"};
constexpr std::array<QStringView, 5> levelKeys{u"level", u"lvl", u"severity", u"log.level", u"loglevel"};
constexpr std::array<QStringView, 4> messageKeys{u"msg", u"message", u"event", u"text"};
// The operators that try a numeric comparison first; "~" is absent because it always works on
// text.
constexpr std::array<QStringView, 6> numericOps{u"=", u"!=", u">", u"<", u">=", u"<="};

template<size_t N>
bool listed(const std::array<QStringView, N> &table, QStringView key)
{
    return std::find(table.begin(), table.end(), key) != table.end();
}

const HostPlatform::Regex &termPattern()
{
    // The two-character operators stand before their one-character beginnings, so "status>=500"
    // gives ">=" and "500" rather than ">" and "=500". A field starts with a letter, "_" or "@".
    // The value is matched lazily so that trailing white space falls outside it. The static is
    // built once, on the first call.
    static const HostPlatform::Regex pattern(uR"(^\s*([A-Za-z_@][\w.@-]*)\s*(!=|>=|<=|=|>|<|~|:)\s*(.*?)\s*$)");
    return pattern;
}

QueryError emptyCondition()
{
    return {QStringLiteral("Add a condition on both sides of and / or.")};
}

// With duplicate keys the first one wins. The pointer leads into the caller's members and lasts
// only as long as they do.
const QelJSON *firstMember(std::span<const QelJSON::Member> members, QStringView key)
{
    for (const QelJSON::Member &m : members)
        if (m.key == key)
            return &m.value;
    return nullptr;
}

// The record's value at a field: the member of that exact name, else the walk through nested
// objects along its dotted parts. Array elements are never addressed.
const QelJSON *fieldValue(const QelJSON::Object &members, QStringView field)
{
    std::span<const QelJSON::Member> object(members.constData(), size_t(members.size()));
    // The exact name goes first, so a member literally called "log.level" hides a nested one.
    if (const QelJSON *value = firstMember(object, field))
        return value;
    const QelJSON *value = nullptr;
    // Empty parts are dropped, so "a..b" walks like "a.b", and a field of dots alone finds
    // nothing.
    for (QStringView part : field.tokenize(u'.', Qt::SkipEmptyParts)) {
        // There is no value yet on the first part, which is therefore looked up in the record
        // itself; each later part descends into the value found before it.
        if (value) {
            if (!value->isObject())
                return nullptr;
            object = value->members();
        }
        value = firstMember(object, part);
        if (!value)
            return nullptr;
    }
    return value;
}

std::optional<double> strictNumber(QStringView text)
{
    return HostPlatform::Text::readCNumber(text, {.hexAllowed = true, .finiteOnly = false});
}

// The last return stands for "<=", so callers must pass only operators listed in numericOps.
bool compareNumbers(double a, QStringView op, double b)
{
    if (op == u"=")
        return a == b;
    if (op == u"!=")
        return a != b;
    if (op == u">")
        return a > b;
    if (op == u"<")
        return a < b;
    if (op == u">=")
        return a >= b;
    return a <= b;
}

bool compareTexts(const QString &text, QStringView op, QStringView value)
{
    if (op == u"=")
        return HostPlatform::Text::equalIgnoringCase(text, value);
    if (op == u"!=")
        return !HostPlatform::Text::equalIgnoringCase(text, value);
    if (op == u"~")
        return HostPlatform::Text::containsIgnoringCase(text, value);
    // Ordering compares code units with case, so "B" comes before "a", while "=", "!=" and "~"
    // above ignore case. Timestamps of one fixed year-first layout order by time this way.
    const int order = QStringView(text).compare(value);
    if (op == u">")
        return order > 0;
    if (op == u"<")
        return order < 0;
    if (op == u">=")
        return order >= 0;
    return order <= 0;
}

} // namespace

bool operator==(const Parsed &a, const Parsed &b)
{
    if (a.records != b.records || a.keys != b.keys || a.total != b.total || a.skipped.size() != b.skipped.size())
        return false;
    // The sizes are known to be equal here, so one index serves both lists. Skipped lines are
    // compared by number only, not by text.
    for (qsizetype i = 0; i < a.skipped.size(); ++i)
        if (a.skipped[i].line != b.skipped[i].line)
            return false;
    return true;
}

bool isTimeKey(QStringView key)
{
    return listed(timeKeys, key);
}

bool isLevelKey(QStringView key)
{
    return listed(levelKeys, key);
}

bool isMessageKey(QStringView key)
{
    return listed(messageKeys, key);
}

Parsed parse(const QString &text)
{
    Parsed parsed;
    // Answers whether a key was met without searching the list; parsed.keys holds the order.
    QSet<QString> seen;
    int line = 0;
    for (QStringView piece : QStringView(text).tokenize(u'\n')) {
        ++line;
        const QStringView trimmed = HostPlatform::Text::trimmedWhitespaceAndNewlines(piece);
        if (trimmed.isEmpty())
            continue;
        ++parsed.total;
        const QString raw = HostPlatform::Text::sharedSlice(text, trimmed);
        // Only a line starting with a brace can be an object, so others never reach the JSON
        // parser. A line that starts with one but fails to parse falls through to skipped.
        if (trimmed.front() == u'{') {
            auto value = QelJSON::parse(trimmed);
            if (value && value->isObject()) {
                QelJSON::Object members = value->toObject();
                // Only top-level keys are collected. This must come before the members are moved
                // into the record.
                for (const QelJSON::Member &m : members) {
                    QString key = m.key.toString();
                    if (!seen.contains(key)) {
                        seen.insert(key);
                        parsed.keys.append(std::move(key));
                    }
                }
                parsed.records.append(Record{line, raw, std::move(members)});
                continue;
            }
        }
        parsed.skipped.append(Skipped{line, raw});
    }
    return parsed;
}

std::expected<std::optional<Query>, QueryError> parseQuery(QStringView text)
{
    const QStringView trimmed = trimmedWhitespace(text);
    if (trimmed.isEmpty())
        return std::optional<Query>();
    Query query;
    // Cutting at "or" first makes "and" bind tighter: "a=1 or b=2 and c=3" becomes the groups
    // [a=1] and [b=2, c=3]. The joining words count only in lower case with a space on each side.
    for (QStringView groupText : trimmed.split(u" or ")) {
        Group group;
        for (QStringView termText : groupText.split(u" and ")) {
            // Empty pieces are kept by the split, so a doubled joining word reaches parseTerm as
            // blank text and is refused. The first bad term fails the whole query.
            auto term = parseTerm(termText);
            if (!term)
                return std::unexpected(term.error());
            group.append(std::move(*term));
        }
        query.append(std::move(group));
    }
    return std::optional<Query>(std::move(query));
}

std::expected<Term, QueryError> parseTerm(QStringView text)
{
    const QStringView trimmed = trimmedWhitespace(text);
    if (trimmed.isEmpty())
        return std::unexpected(emptyCondition());
    const auto match = termPattern().firstMatch(trimmed);
    // Text without a field and operator, such as "timeout", becomes a free-text search.
    if (!match)
        return Term{std::nullopt, QStringLiteral("~"), trimmed.toString()};
    const QStringView field = match->captured(trimmed, 1);
    const QStringView op = match->captured(trimmed, 2);
    QStringView value = match->captured(trimmed, 3);
    // Tested before quotes are removed, so "user=" is an error while user="" asks for an empty
    // value.
    if (value.isEmpty())
        return std::unexpected(
            QueryError{u'\u201C' + field.toString() + QStringLiteral("\u201D needs a value after ") + op.toString() + u'.'});
    // The length test keeps a lone quote character from counting as both its own opening and
    // closing.
    if (value.size() >= 2 && value.front() == value.back() && (value.front() == u'"' || value.front() == u'\''))
        value = value.sliced(1, value.size() - 2);
    return Term{field.toString(), op == u":" ? QStringLiteral("~") : op.toString(), value.toString()};
}

bool matches(const Record &record, const Term &term)
{
    // Free text searches the raw line, so it also finds key names and punctuation.
    if (!term.field)
        return HostPlatform::Text::containsIgnoringCase(record.raw, term.value);
    const QelJSON *value = fieldValue(record.members, *term.field);
    // A missing field satisfies only "!=": "level!=debug" keeps records that have no level.
    if (!value)
        return term.op == u"!=";
    const QString text = jsonPlainText(*value);
    if (listed(numericOps, term.op)) {
        // A string holding a number counts as one too, so "took>9" passes both 10 and "10"; as
        // text, "10" would sort before "9". Unless both sides are numbers, the comparison falls
        // through to text.
        const std::optional<double> own = value->isNumber() ? std::optional(value->toNumber()) : strictNumber(text);
        if (own) {
            if (const std::optional<double> wanted = strictNumber(term.value))
                return compareNumbers(*own, term.op, *wanted);
        }
    }
    return compareTexts(text, term.op, term.value);
}

bool matches(const Record &record, const Query &query)
{
    // An empty query would match nothing and an empty group everything; parseQuery produces
    // neither, since a split yields at least one piece.
    return std::any_of(query.begin(), query.end(), [&](const Group &group) {
        return std::all_of(group.begin(), group.end(), [&](const Term &term) { return matches(record, term); });
    });
}

QList<int> filteredPositions(const QList<Record> &records, const std::optional<Query> &query)
{
    QList<int> positions;
    if (!query) {
        // Without a query each record passes, so the positions are simply 0, 1, 2 and so on.
        positions.resize(records.size());
        std::iota(positions.begin(), positions.end(), 0);
        return positions;
    }
    for (qsizetype i = 0; i < records.size(); ++i)
        if (matches(records[i], *query))
            positions.append(int(i));
    return positions;
}

QList<Record> filter(const QList<Record> &records, const std::optional<Query> &query)
{
    if (!query)
        return records;
    QList<Record> kept;
    for (int position : filteredPositions(records, query))
        kept.append(records[position]);
    return kept;
}

QStringList queryFields(const Query &query)
{
    QStringList fields;
    for (const Group &group : query)
        for (const Term &term : group)
            if (term.field && !fields.contains(*term.field))
                fields.append(*term.field);
    return fields;
}

const QelJSON *member(QStringView key, const QelJSON::Object &members)
{
    // a column such as log.level shows the value of a line that nests it ("log": {"level": …}),
    // as the filter reads it
    return fieldValue(members, key);
}

QString displayText(const QelJSON *value, QStringView key)
{
    // A missing value shows a dash, which keeps it apart from a JSON null, shown as "null" below.
    if (!value)
        return QStringLiteral("\u2014");
    switch (value->kind()) {
    case QelJSON::Kind::String: {
        QString text = value->toString();
        if (isTimeKey(key)) {
            // Takes the first clock found anywhere in the text: "2024-05-01T10:20:30.123Z" shows
            // "10:20:30.123". The clock is shown as written, with no time zone conversion.
            static const HostPlatform::Regex timeOfDay(uR"(\d{2}:\d{2}:\d{2}(?:[.,]\d+)?)");
            if (const auto match = timeOfDay.firstMatch(text))
                return match->captured(text).toString();
            // An empty clock means the text was not read as an epoch count, and the whole text is
            // shown instead.
            if (QString clock = DesktopWorkspace::QelLogTime::epochClock(text); !clock.isEmpty())
                return clock;
        }
        return text;
    }
    case QelJSON::Kind::Null: return QStringLiteral("null");
    case QelJSON::Kind::Bool: return jsonPlainText(*value);
    case QelJSON::Kind::Number: {
        // a count since the epoch shows its UTC clock, as the Log Viewer shows it; the
        // record, its copy and the filter keep the number
        QString text = jsonPlainText(*value);
        if (isTimeKey(key)) {
            if (QString clock = DesktopWorkspace::QelLogTime::epochClock(text); !clock.isEmpty())
                return clock;
        }
        return text;
    }
    case QelJSON::Kind::Array:
    case QelJSON::Kind::Object: return value->toJSONText();
    }
    return {};
}

Level normalizeLevel(QStringView word)
{
    static const QHash<QString, Level> words{
        {QStringLiteral("error"), Level::error},       {QStringLiteral("err"), Level::error},
        {QStringLiteral("fatal"), Level::error},       {QStringLiteral("critical"), Level::error},
        {QStringLiteral("crit"), Level::error},        {QStringLiteral("panic"), Level::error},
        {QStringLiteral("alert"), Level::error},       {QStringLiteral("emerg"), Level::error},
        {QStringLiteral("emergency"), Level::error},   {QStringLiteral("warn"), Level::warn},
        {QStringLiteral("warning"), Level::warn},      {QStringLiteral("info"), Level::info},
        {QStringLiteral("notice"), Level::info},       {QStringLiteral("information"), Level::info},
        {QStringLiteral("debug"), Level::debug},       {QStringLiteral("trace"), Level::debug},
        {QStringLiteral("verbose"), Level::debug},
    };
    // The longest word in the table, "information", has 11 characters, so longer text is turned
    // away before it is copied and lowered. A longer table word needs this limit raised with it.
    if (word.size() > 11)
        return Level::none;
    return words.value(word.toString().toLower(), Level::none);
}

Level recordLevel(const QelJSON::Object &members)
{
    for (const QelJSON::Member &m : members) {
        // The first level key in member order decides, even if its word is unknown: "level": "x"
        // followed by "severity": "error" gives none. Nested objects are not searched.
        if (!isLevelKey(m.key))
            continue;
        if (m.value.isNumber()) {
            const double x = m.value.toNumber();
            // The highest bound is tested first: 45 is warn, 30 is info and 20 is debug. This
            // applies to JSON numbers only; a string "40" goes to the word table and gives none.
            return x >= 50 ? Level::error : x >= 40 ? Level::warn : x >= 30 ? Level::info : Level::debug;
        }
        return normalizeLevel(jsonPlainText(m.value));
    }
    return Level::none;
}

QString prettyJSON(const QelJSON::Object &members)
{
    return QelJSON(members).toJSONText(u"  ");
}

} // namespace DesktopWorkspace::QelJSONLogsEngine
