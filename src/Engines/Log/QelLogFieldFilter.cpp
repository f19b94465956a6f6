/*
 * Turns search text into typed field filters and tests parsed log entries against them. Text is
 * cut into tokens that respect quotes, and a token that names a known field becomes a filter,
 * while the rest is rejoined as free text. For testing, a filter is prepared once as a Test, which
 * asks the entry for the field's text and compares it as text or as a number. Parsing and testing
 * share one alias table, so a name accepted in the search resolves the same way on an entry.
 */
#include "Engines/Log/QelLogFieldFilter.h"

#include "Engines/JSON/QelJSONPlainText.h"
#include "Engines/Log/QelLogNumbers.h"
#include "HostPlatform/Regex.h"
#include "Engines/Log/LogText.h"

#include <QHash>

namespace DesktopWorkspace {

namespace {

// Keys must be lower case, as names are lowered before the lookup. The lookup takes a single step,
// so each target has to be a name that fieldValue handles itself, not another alias.
const QHash<QString, QString> &aliases()
{
    static const QHash<QString, QString> table{
        {u"msg"_qs, u"message"_qs},     {u"lvl"_qs, u"level"_qs},         {u"severity"_qs, u"level"_qs},
        {u"trace"_qs, u"trace_id"_qs},  {u"traceid"_qs, u"trace_id"_qs},  {u"url"_qs, u"path"_qs},
        {u"route"_qs, u"path"_qs},      {u"status_code"_qs, u"status"_qs}, {u"duration_ms"_qs, u"duration"_qs},
        {u"latency_ms"_qs, u"duration"_qs}, {u"ts"_qs, u"time"_qs},       {u"timestamp"_qs, u"time"_qs},
        {u"@timestamp"_qs, u"time"_qs},
    };
    return table;
}

const HostPlatform::Regex &filterPattern()
{
    // Two-character operators come before their one-character parts: with ">" tried first,
    // "status>=500" would give the value "=500". The value needs at least one character, so
    // "level=" is no filter.
    static const HostPlatform::Regex pattern(u"^([A-Za-z_@][\\w.@-]*)(!=|>=|<=|=|:|>|<)(.+)$");
    return pattern;
}

// The pattern's operators and these texts must stay the same set, because extract dereferences the
// result without a check.
std::optional<QelLogFieldFilter::Operator> operatorFrom(QStringView text)
{
    using Op = QelLogFieldFilter::Operator;
    for (const Op op : {Op::contains, Op::equals, Op::notEquals, Op::greater, Op::greaterOrEqual, Op::less,
                        Op::lessOrEqual}) {
        if (QelLogFieldFilter::operatorText(op) == text)
            return op;
    }
    return std::nullopt;
}

} // namespace

QString QelLogFieldFilter::operatorText(Operator op)
{
    switch (op) {
    case Operator::contains: return QStringLiteral(":");
    case Operator::equals: return QStringLiteral("=");
    case Operator::notEquals: return QStringLiteral("!=");
    case Operator::greater: return QStringLiteral(">");
    case Operator::greaterOrEqual: return QStringLiteral(">=");
    case Operator::less: return QStringLiteral("<");
    case Operator::lessOrEqual: return QStringLiteral("<=");
    }
    return {};
}

QString QelLogFieldFilter::id() const
{
    const QString shown = value.contains(u' ') ? u'"' + value + u'"' : value;
    return field + operatorText(op) + shown;
}

QString QelLogFieldFilter::canonicalName(QStringView name)
{
    const QString lower = name.toString().toLower();
    return aliases().value(lower, lower);
}

// Quotes switch splitting off and stay in the token: path:"a b" x gives path:"a b" and x. An
// unclosed quote runs to the end of the text.
QStringList QelLogFieldFilter::tokenize(QStringView text)
{
    QStringList tokens;
    QString token;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        if (!quoted && LogFeature::LogText::isWhitespaceOrNewline(c)) {
            if (!token.isEmpty())
                tokens.append(std::exchange(token, {}));
            continue;
        }
        token += c;
    }
    if (!token.isEmpty())
        tokens.append(token);
    return tokens;
}

QelLogFieldFilter::Extracted QelLogFieldFilter::extract(QStringView text, const QSet<QString> &known)
{
    Extracted result;
    QStringList free;
    for (const QString &token : tokenize(text)) {
        const auto match = filterPattern().firstMatch(token);
        if (match) {
            const QString lower = match->captured(token, 1).toString().toLower();
            if (known.contains(lower) || known.contains(aliases().value(lower))) {
                QString value = match->captured(token, 3).toString();
                // The size test keeps a lone quote, which both starts and ends the value, from
                // asking for a negative length.
                if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
                    value = value.sliced(1, value.size() - 2);
                result.filters.append({match->captured(token, 1).toString(),
                                       *operatorFrom(match->captured(token, 2)), value});
                continue;
            }
        }
        free.append(token);
    }
    result.freeText = free.join(u' ');
    return result;
}

std::optional<double> QelLogFieldFilter::numericValue(QStringView text)
{
    const QStringView trimmed = LogFeature::LogText::trimBlanks(text);
    // The whole text goes first so that "1e9" is read in full; the prefix scan below would stop at
    // the "e" and give 1.
    if (const auto whole = readLogNumber(trimmed))
        return whole;
    qsizetype end = 0;
    // Takes the number before a unit, "12" from "12ms". A prefix that is no number as a whole,
    // such as "1.2.3" or an empty one, gives none.
    while (end < trimmed.size() && (trimmed[end].isDigit() || trimmed[end] == u'.' || trimmed[end] == u'-'))
        ++end;
    return readLogNumber(trimmed.first(end));
}

bool QelLogFieldFilter::matches(const QelLogLine &line) const
{
    // Prepares a new Test on each call; a loop over entries should keep one instead.
    return Test(*this)(line);
}

QelLogFieldFilter::Test::Test(const QelLogFieldFilter &filter)
    : m_op(filter.op)
    , m_value(filter.value)
    , m_name(filter.field.toLower())
    , m_canonical(canonicalName(filter.field))
    , m_number(numericValue(filter.value))
{
}

// Equality compares text and ordering compares numbers, so for an entry with duration "12ms" the
// filter duration>=12 holds but duration=12 does not.
bool QelLogFieldFilter::Test::operator()(const QelLogLine &line) const
{
    const std::optional<QString> found = line.fieldValue(m_name, m_canonical);
    switch (m_op) {
    case Operator::contains: return found && found->contains(m_value, Qt::CaseInsensitive);
    case Operator::equals: return found && found->compare(m_value, Qt::CaseInsensitive) == 0;
    // An entry without the field counts as different, so status!=200 also keeps entries that have
    // no status.
    case Operator::notEquals: return !found || found->compare(m_value, Qt::CaseInsensitive) != 0;
    case Operator::greater:
    case Operator::greaterOrEqual:
    case Operator::less:
    case Operator::lessOrEqual: break;
    }
    // An ordering filter whose value is not a number matches no entry.
    if (!found || !m_number)
        return false;
    const auto a = numericValue(*found);
    if (!a)
        return false;
    const double x = *a;
    const double y = *m_number;
    switch (m_op) {
    case Operator::greater: return x > y;
    case Operator::greaterOrEqual: return x >= y;
    case Operator::less: return x < y;
    default: return x <= y;
    }
}

size_t qHash(const QelLogFieldFilter &filter, size_t seed)
{
    // Covers the same three members as operator==, so equal filters hash alike; "Status" and
    // "status" are different filters here.
    return qHashMulti(seed, filter.field, int(filter.op), filter.value);
}

std::optional<QString> QelLogLine::fieldValue(QStringView name) const
{
    return fieldValue(name.toString().toLower(), QelLogFieldFilter::canonicalName(name));
}

std::optional<QString> QelLogLine::fieldValue(const QString &lower, const QString &canonical) const
{
    const auto nonEmpty = [](const QString &text) { return text.isEmpty() ? std::nullopt : std::optional(text); };
    // Returned even when empty, unlike the other fields.
    if (canonical == u"level")
        return level;
    using Text = const QString &(*)(const QelLogLine &);
    static const QHash<QString, Text> standard{
        {u"message"_qs, [](const QelLogLine &line) -> const QString & { return line.message; }},
        {u"method"_qs, [](const QelLogLine &line) -> const QString & { return line.request->method; }},
        {u"path"_qs, [](const QelLogLine &line) -> const QString & { return line.request->path; }},
        {u"status"_qs, [](const QelLogLine &line) -> const QString & { return line.status; }},
        {u"duration"_qs, [](const QelLogLine &line) -> const QString & { return line.duration; }},
        {u"trace_id"_qs, [](const QelLogLine &line) -> const QString & { return line.request->trace; }},
        {u"time"_qs, [](const QelLogLine &line) -> const QString & { return line.timestamp; }},
        {u"source"_qs, [](const QelLogLine &line) -> const QString & { return line.source; }},
    };
    // A standard name is settled here: when its text is empty the result is absent, and `extra` is
    // not searched.
    if (const Text text = standard.value(canonical))
        return nonEmpty(text(*this));
    for (const QelJSON::Member &item : extra) {
        // Uses the name as typed, lower-cased but not resolved through the aliases, since `extra`
        // keeps the line's own keys. The first member that fits decides, even if its text is
        // empty.
        if (item.key.toString().toLower() != lower)
            continue;
        return nonEmpty(item.value.isArray() || item.value.isObject() ? item.value.toJSONText()
                                                                      : jsonPlainText(item.value));
    }
    return std::nullopt;
}

} // namespace DesktopWorkspace
