/*
 * Applies the user's regex rules to log lines and keeps those rules as JSON in the user defaults.
 * A rule is compiled first; the compiled form then tries its patterns on a line, and the captured
 * texts become an entry once time and level have been normalized. Saving and loading run through
 * one encode and decode pair, whose key names and value forms must stay in step. The end of the
 * code picks the source text shown for an entry.
 */
#include "Engines/Log/QelLogRule.h"

#include "Engines/JSON/QelJSONPlainText.h"
#include "Engines/Log/QelLogNumbers.h"
#include "HostPlatform/UserDefaults.h"
#include "Engines/Log/LogText.h"

#include <QDateTime>
#include <QTimeZone>
#include <QHashFunctions>

#include <cmath>

namespace DesktopWorkspace {

namespace {

const QString kRulesKey = QStringLiteral("logViewer.rules");

// The lookbehind stops a match from starting inside a longer number: "112:30:45" gives nothing
// rather than "12:30:45". The pattern is built on first use and then shared.
const HostPlatform::Regex &clockPattern()
{
    static const HostPlatform::Regex pattern(u"(?<!\\d)\\d{2}:\\d{2}:\\d{2}(?:[.,]\\d{1,9})?");
    return pattern;
}

// The first group when it took part, else the whole match.
QString capturedText(const HostPlatform::RegexMatch &match, QStringView text)
{
    // With `level=(\w+)` on "level=warn" the result is "warn"; with `level=\w+`, which has no
    // group, it is "level=warn".
    if (match.hasGroup(1))
        return match.captured(text, 1).toString();
    return match.captured(text, 0).toString();
}

// Gives the short time to show and the full timestamp, in that order. "2024-05-01T12:30:45.123Z"
// yields "12:30:45.123" and the whole text; without a clock in it, the text serves as both.
std::pair<QString, QString> clockReading(const QString &text)
{
    if (auto match = clockPattern().firstMatch(text))
        return {match->captured(text).toString(), text};
    return {text, text};
}

// The divisor brings the number to seconds: 1 for seconds, 1000 for milliseconds. "1700000000"
// with divisor 1 becomes "2023-11-14T22:13:20.000Z", shown as "22:13:20.000". Text that is no
// finite number is returned unchanged in both places.
std::pair<QString, QString> unixReading(const QString &text, double divisor)
{
    const auto value = readLogNumber(text);
    if (!value || !std::isfinite(*value))
        return {text, text};
    const double ms = std::round(*value / divisor * 1000.0);
    // Keeps the cast below inside qint64, which ends near 9.22e18; converting a double beyond that
    // is undefined behaviour.
    if (std::abs(ms) > 8.64e18)
        return {text, text};
    const QString iso = QDateTime::fromMSecsSinceEpoch(qint64(ms), Qt::UTC)
                            .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz'Z'"));
    return {clockReading(iso).first, iso};
}

} // namespace

// These strings are also the stored form. Renaming one makes decodeRule reject rules saved under
// the old word.
QString QelLogTimeFormats::rawValue(QelLogTimeFormat format)
{
    switch (format) {
    case QelLogTimeFormat::automatic: return QStringLiteral("auto");
    case QelLogTimeFormat::iso8601: return QStringLiteral("iso8601");
    case QelLogTimeFormat::unixSeconds: return QStringLiteral("unixSeconds");
    case QelLogTimeFormat::unixMilliseconds: return QStringLiteral("unixMilliseconds");
    case QelLogTimeFormat::clock: return QStringLiteral("clock");
    }
    return {};
}

std::optional<QelLogTimeFormat> QelLogTimeFormats::fromRawValue(QStringView raw)
{
    for (const QelLogTimeFormat format : allCases) {
        if (rawValue(format) == raw)
            return format;
    }
    return std::nullopt;
}

QString QelLogRule::title(Field field)
{
    switch (field) {
    case Field::time: return QStringLiteral("Time");
    case Field::level: return QStringLiteral("Level");
    case Field::source: return QStringLiteral("Source");
    case Field::message: return QStringLiteral("Message");
    }
    return {};
}

const QString &QelLogRule::pattern(Field field) const
{
    switch (field) {
    case Field::time: return time;
    case Field::level: return level;
    case Field::source: return source;
    case Field::message: break;
    }
    // Message is returned after the switch, so every path yields a reference to a real member.
    return message;
}

QString &QelLogRule::pattern(Field field)
{
    // Casting const away is sound here because this overload runs only on a non-const rule.
    return const_cast<QString &>(std::as_const(*this).pattern(field));
}

bool QelLogRule::hasPattern() const
{
    return !time.isEmpty() || !level.isEmpty() || !source.isEmpty() || !message.isEmpty();
}

// A rule compiles as a whole or not at all: one invalid pattern rejects it, so it never runs with
// fewer conditions than the user wrote.
std::optional<QelLogRule::Compiled> QelLogRule::compile() const
{
    // Without the pattern check, an empty rule would compile to no regexes, and captures() would
    // then accept every line.
    if (!isEnabled || !hasPattern())
        return std::nullopt;
    Compiled compiled;
    compiled.m_rule = *this;
    for (const Field field : allFields) {
        const QString &text = pattern(field);
        if (text.isEmpty())
            continue;
        auto regex = HostPlatform::Regex::compile(text);
        if (!regex)
            return std::nullopt;
        compiled.m_regexes.append({field, std::move(*regex)});
    }
    return compiled;
}

// All patterns must be found in the line, each one anywhere in it; a single miss rejects the line
// for this rule. Fields without a pattern are absent from the result, which makeLine relies on.
std::optional<QelLogRule::Captures> QelLogRuleCompiled::captures(QStringView line) const
{
    QelLogRule::Captures result;
    for (const auto &[field, regex] : m_regexes) {
        // The time limit is passed for each pattern separately. The result has two layers, and
        // either one being empty counts as a miss.
        const auto match = regex.firstMatch(line, 0, kQelLogRuleMatchLimitMs);
        if (!match || !*match)
            return std::nullopt;
        result.insert(field, capturedText(**match, line));
    }
    return result;
}

QelLogLine QelLogRuleCompiled::makeLine(const QelLogRule::Captures &captures, const QString &raw, int id) const
{
    QelLogLine line;
    line.id = id;
    line.raw = raw;
    // A rule without a time pattern passes empty text here and gets the dash with an empty
    // timestamp.
    std::tie(line.time, line.timestamp) = QelLogRule::parseTime(captures.value(QelLogRule::Field::time), m_rule.timeFormat);
    line.level = normalizeLogLevel(captures.value(QelLogRule::Field::level));
    // Tests for presence, not emptiness: a message pattern that captured nothing leaves the
    // message empty, while a rule without one shows the raw line.
    line.message = captures.contains(QelLogRule::Field::message) ? captures.value(QelLogRule::Field::message) : raw;
    line.origin = QelLogRuleOriginRef({{}, captures.value(QelLogRule::Field::source), m_rule.name, m_rule.id});
    line.recognized = true;
    return line;
}

// Returns the time to show and the timestamp. Blank input gives a dash and an empty timestamp.
std::pair<QString, QString> QelLogRule::parseTime(QStringView text, QelLogTimeFormat format)
{
    const QString trimmed = LogFeature::LogText::trimBlanks(text).toString();
    if (trimmed.isEmpty())
        return {QStringLiteral("—"), QString()};
    switch (format) {
    case QelLogTimeFormat::automatic: {
        const bool numeric = std::all_of(trimmed.begin(), trimmed.end(),
                                         [](QChar c) { return c.isDigit() || c == u'.'; });
        if (numeric) {
            // Only numbers above 1e8 count as Unix time, so "20240501" stays plain text. Below
            // 1e11 they are seconds, from there on milliseconds: "1700000000" and "1700000000000"
            // give the same moment.
            if (const auto value = readLogNumber(trimmed); value && std::isfinite(*value) && *value > 1e8)
                return unixReading(trimmed, *value < 1e11 ? 1.0 : 1000.0);
        }
        return clockReading(trimmed);
    }
    case QelLogTimeFormat::unixSeconds: return unixReading(trimmed, 1.0);
    case QelLogTimeFormat::unixMilliseconds: return unixReading(trimmed, 1000.0);
    // Both formats keep the text as written and only cut out the clock part; no date is validated
    // and no time zone converted.
    case QelLogTimeFormat::iso8601:
    case QelLogTimeFormat::clock: break;
    }
    return clockReading(trimmed);
}

// Strips whitespace and square brackets from both ends, then looks up the upper-cased word:
// "[warning]" becomes "WARN". Unknown words pass through upper-cased, so "audit" gives "AUDIT".
QString normalizeLogLevel(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto trimmable = [](QChar c) {
        return LogFeature::LogText::isWhitespaceOrNewline(c) || c == u'[' || c == u']';
    };
    while (start < end && trimmable(text[start]))
        ++start;
    // Stopping at start keeps the slice length from going negative when everything is trimmed, as
    // with "[]".
    while (end > start && trimmable(text[end - 1]))
        --end;
    const QString upper = text.sliced(start, end - start).toString().toUpper();
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> map;
        const auto add = [&](std::initializer_list<const char *> words, const char *level) {
            for (const char *word : words)
                map.insert(QString::fromLatin1(word), QString::fromLatin1(level));
        };
        // The empty key makes a missing or blank level count as INFO.
        add({"", "I", "INFO", "N", "NOTICE"}, "INFO");
        add({"W", "WARN", "WARNING"}, "WARN");
        add({"E", "ERR", "ERROR", "F", "FATAL", "C", "CRIT", "CRITICAL", "PANIC", "SEVERE"}, "ERROR");
        add({"D", "DBG", "DEBUG", "T", "TRACE", "V", "VERBOSE"}, "DEBUG");
        return map;
    }();
    return table.value(upper, upper);
}

// Compiles just this field's pattern, so the preview works for a disabled rule or while another
// pattern is still invalid. It shows the captured text before any time or level conversion.
QString QelLogRule::previewCapture(Field field, QStringView sample) const
{
    const QString &text = pattern(field);
    if (text.isEmpty() || sample.isEmpty())
        return {};
    const auto regex = HostPlatform::Regex::compile(text);
    if (!regex)
        return QStringLiteral("Invalid regex");
    const auto match = regex->firstMatch(sample, 0, kQelLogRuleMatchLimitMs);
    if (!match || !*match)
        return QStringLiteral("No match");
    return capturedText(**match, sample);
}

// Stored form ---------------------------------------------------------------------

namespace {

// Every member must be present with the right type, otherwise the rule is dropped; no defaults are
// filled in.
std::optional<QelLogRule> decodeRule(const QelJSON &object)
{
    if (!object.isObject())
        return std::nullopt;
    const auto string = [&](QStringView key) -> std::optional<QString> {
        const QelJSON *value = object.find(key);
        if (!value || !value->isString())
            return std::nullopt;
        return value->toString();
    };
    const QelJSON *enabled = object.find(u"isEnabled");
    const auto id = string(u"id");
    const auto name = string(u"name");
    const auto sample = string(u"sample");
    const auto time = string(u"time");
    const auto level = string(u"level");
    const auto source = string(u"source");
    const auto message = string(u"message");
    const auto formatText = string(u"timeFormat");
    if (!enabled || !enabled->isBool() || !id || !name || !sample || !time || !level || !source || !message
        || !formatText)
        return std::nullopt;
    const auto format = QelLogTimeFormats::fromRawValue(*formatText);
    const QUuid uuid = QUuid::fromString(*id);
    // A length of 36 admits the form without braces that encodeAll writes. An unparsable id comes
    // back as the null UUID and is refused too.
    if (!format || id->size() != 36 || uuid.isNull())
        return std::nullopt;
    // The values are positional and many are strings, so swapping two of them would still compile.
    return QelLogRule{uuid, *name, *sample, enabled->toBool(), *time, *level, *source, *message, *format};
}

} // namespace

// Anything but a JSON array gives an empty list. Inside an array, an item that fails to decode is
// skipped and the others keep their order.
QList<QelLogRule> QelLogRule::decodeAll(QByteArrayView json)
{
    QList<QelLogRule> rules;
    const auto value = QelJSON::parseUtf8(json);
    if (!value || !value->isArray())
        return rules;
    for (const QelJSON &item : value->items()) {
        if (auto rule = decodeRule(item))
            rules.append(std::move(*rule));
    }
    return rules;
}

QList<QelLogRule> QelLogRule::loadAll(const HostPlatform::UserDefaults &defaults)
{
    const QVariant stored = defaults.value(kRulesKey);
    // Only a byte array, the type saveAll writes, is accepted; an unset key or another type gives
    // no rules.
    if (stored.typeId() != QMetaType::QByteArray)
        return {};
    return decodeAll(stored.toByteArray());
}

QByteArray QelLogRule::encodeAll(const QList<QelLogRule> &rules)
{
    QelJSON::Array items;
    for (const QelLogRule &rule : rules) {
        const auto member = [](const char16_t *key, QelJSON value) {
            return QelJSON::Member{QelJSON::Key(QStringView(key)), std::move(value)};
        };
        // The keys and value types must match what decodeRule asks for, since it refuses a rule
        // over a single missing member.
        items.append(QelJSON::fromObject({
            member(u"id", rule.id.toString(QUuid::WithoutBraces).toUpper()),
            member(u"name", rule.name),
            member(u"sample", rule.sample),
            member(u"isEnabled", rule.isEnabled),
            member(u"time", rule.time),
            member(u"level", rule.level),
            member(u"source", rule.source),
            member(u"message", rule.message),
            member(u"timeFormat", QelLogTimeFormats::rawValue(rule.timeFormat)),
        }));
    }
    QByteArray json;
    QelJSON::writeUtf8(QelJSON::fromArray(std::move(items)), json);
    return json;
}

void QelLogRule::saveAll(const QList<QelLogRule> &rules, HostPlatform::UserDefaults &defaults)
{
    defaults.setValue(kRulesKey, encodeAll(rules));
}

// Equal rules must hash equally, so a field belongs here only if equality compares it as well.
size_t qHash(const QelLogRule &rule, size_t seed)
{
    return qHashMulti(seed, rule.id, rule.name, rule.sample, rule.isEnabled, rule.time, rule.level, rule.source,
                      rule.message, int(rule.timeFormat));
}

// The source shown for an entry -------------------------------------------------------

QString QelLogLine::displaySource() const
{
    if (origin && !origin->component.isEmpty())
        return origin->component;
    // then the caller zap names and the identifier journald keeps
    for (const QStringView name : {u"svc", u"service", u"logger", u"source", u"component", u"module", u"app", u"caller",
                                   u"SYSLOG_IDENTIFIER"}) {
        // The names form the outer loop, so their order decides, not the order of the members:
        // "svc" wins over "logger" even when it comes later in the line.
        for (const QelJSON::Member &member : extra) {
            if (member.key != name)
                continue;
            if (!member.value.isArray() && !member.value.isObject())
                return jsonPlainText(member.value);
            // An array or object under this name ends the search for it and moves on to the next
            // name.
            break;
        }
    }
    return source;
}

} // namespace DesktopWorkspace
