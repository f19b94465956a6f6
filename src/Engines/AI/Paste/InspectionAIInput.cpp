/*
 * Prepares inspected text for a model: it detects errors worth explaining, decodes tokens, masks
 * secrets and shortens what is over a limit. These are separate steps which the caller combines;
 * in particular, decoding and shortening do no masking. Functions with an optional result return
 * none when the text is not of their kind or they cannot condense it, and their callers here then
 * go on with the original text. Size limits count UTF-8 bytes, not the UTF-16 units of
 * `QString::size()`. Only constants, such as compiled patterns and word sets, are kept between
 * calls.
 */
#include "Engines/AI/Paste/InspectionAIInput.h"

#include "Engines/Secrets/QelSecretFinder.h"
#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"
#include "Engines/Log/LogParser.h"
#include "Engines/Log/LogStackTrace.h"
#include "Engines/Paste/OCRRepair.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

namespace WorkspaceFeature {

using namespace Qt::Literals::StringLiterals;
using HostPlatform::JsonSerialization;
using HostPlatform::JsonValue;
using HostPlatform::JsonWritingOption;
using HostPlatform::Regex;
namespace Text = HostPlatform::Text;

namespace {

// In UTF-8 bytes. Larger sources are reported as having no explainable error, without being
// scanned.
constexpr qsizetype explainableSourceLimit = 128'000;
// The root is depth 0, so values down to seven levels below it are described.
constexpr int summaryDepth = 7;
constexpr qsizetype summaryLines = 400;
// Lines kept on each side of a matching log line: a match at index 10 selects 8 to 12.
constexpr qsizetype excerptWindow = 2;
constexpr qsizetype excerptMinimumLines = 4;
// Bytes set aside for the "left out" marker, so that adding it does not push a result over its
// limit. `logExcerpt` takes it off once, `capUTF8Bytes` once for each half.
constexpr qsizetype reserveBytes = 40;

const QString &redacted()
{
    static const QString text = u"[REDACTED]"_s;
    return text;
}

// The error lines the explainable gate looks for; the entry detail asks on every entry, so
// it is compiled once. It runs on the main thread, so no text may make it backtrack without
// end: the space at a line's start is the line's own (a run of line breaks would otherwise be
// walked again from every break, and the line the word stands on matches all the same), and a
// dotted name before "Error:" is found from its last letter, not walked again from each word
// (it matches where a letter, digit or "_" stands before the word, with only dots between).
const Regex &errorLinePattern()
{
    static const Regex pattern(
        uR"(^[\t\p{Zs}]*(?:error|warn(?:ing)?|fatal(?: error)?|critical|severe|panic|exception)\b|^[\t\p{Zs}]*(?:Traceback\s*\(|Caused by:|Unhandled\s+exception)|\w\.*(?:Error|Exception):|\b(?:connection (?:refused|reset|timed out)|permission denied|access denied|segmentation fault|out of memory|context deadline exceeded|failed to \w+|timed out|command not found|no such file or directory)\b|\bHTTP(?:/\d(?:\.\d)?)?\s+[45]\d{2}\b)",
        Regex::CaseInsensitive | Regex::MultiLine);
    return pattern;
}

// The comparison is exact, so a level has to arrive in upper case to be found.
bool isErrorLevel(QStringView level)
{
    static const QSet<QString> levels{u"WARN"_s,   u"WARNING"_s, u"ERROR"_s, u"FATAL"_s,    u"CRITICAL"_s,
                                      u"SEVERE"_s, u"PANIC"_s,   u"ALERT"_s, u"EMERGENCY"_s};
    return levels.contains(level.toString());
}

// Decides from the field alone, without the message. `error=null` and `err=0` do not count but
// `err=EOF` does; `status=404` counts, `status=302` and `status=ok` do not.
bool isErrorLikeField(const LogFeature::LogField &field)
{
    const QString name = field.nameView().toString().toLower();
    const QStringView value = Text::trimmedWhitespaceAndNewlines(field.valueView());
    if (name == u"error" || name == u"err" || name == u"exception") {
        static const QSet<QString> empty{QString(), u"null"_s, u"nil"_s, u"false"_s, u"0"_s, u"none"_s};
        return !empty.contains(value.toString().toLower());
    }
    if (name == u"status" || name == u"status_code" || name == u"http.status_code") {
        const std::optional<qint64> status = Text::readDecimalInteger(value);
        return status && *status >= 400 && *status <= 599;
    }
    return false;
}

// Where a JSON text may start: only then is it worth a read.
bool mayBeJSONDocument(QStringView text)
{
    for (QChar c : text) {
        switch (c.unicode()) {
        case u' ':
        case u'\t':
        case u'\n':
        case u'\r': continue;
        case u'{':
        case u'[':
        // A byte order mark is accepted as a possible start and the decision is left to the
        // reader. Plain words and bare numbers are turned away here without a parse.
        case 0xFEFF: return true;
        default: return false;
        }
    }
    return false;
}

// Members whose names say secret are masked whole, unless they hold a switch or the setting
// such a name may hold ("auth": "basic"); strings by the secret detector.
JsonValue masked(const JsonValue &value)
{
    using DesktopWorkspace::QelSecretFinder;
    switch (value.type()) {
    case JsonValue::Type::object: {
        JsonValue::Object members = value.toObject();
        for (HostPlatform::JsonMember &member : members) {
            const JsonValue::Type type = member.value.type();
            // Booleans and nulls under a secret name are kept, since they say only whether
            // something is set. Strings are kept only if the detector says the value is not
            // sensitive for that name, and then still pass through the text masking. Numbers,
            // arrays and objects under such a name are replaced whole.
            const bool secret = QelSecretFinder::isSensitiveName(member.key) && type != JsonValue::Type::boolean
                && type != JsonValue::Type::null
                && (type != JsonValue::Type::string || QelSecretFinder::isSensitiveValue(member.key, member.value.toString()));
            member.value = secret ? JsonValue(redacted()) : masked(member.value);
        }
        return members;
    }
    case JsonValue::Type::array: {
        JsonValue::Array elements = value.toArray();
        for (JsonValue &element : elements)
            element = masked(element);
        return elements;
    }
    case JsonValue::Type::string: return maskSecretsInText(value.toString());
    default: return value;
    }
}

// None means "treat this as ordinary text", whether the start, the read or the write ruled it out.
// A log line beginning "[main] started" passes the first test, fails the read and ends up there. A
// successful result is rewritten JSON with sorted keys, so the original spacing and member order
// are lost.
std::optional<QString> maskedDocument(QStringView text)
{
    if (!mayBeJSONDocument(text))
        return std::nullopt;
    const auto value = JsonSerialization::read(text);
    if (!value)
        return std::nullopt;
    const auto written = JsonSerialization::writeText(masked(*value), JsonWritingOption::sortedKeys);
    if (!written)
        return std::nullopt;
    return *written;
}

// Whether an expression that cannot match without one of `words` (lower-case ASCII, matched
// in any case) may match the text. Text of other characters always goes to the expression,
// since case-insensitive matching folds some of them onto these letters. The expressions are
// many times slower than this look, and most log lines hold none of the words.
bool mayHold(QStringView text, std::initializer_list<std::string_view> words)
{
    if (!Text::isAscii(text))
        return true;
    // The text is known to be ASCII at this point, so narrowing each unit to one byte loses
    // nothing and adding 32 is a full lower-casing.
    std::string lower(size_t(text.size()), '\0');
    std::transform(text.begin(), text.end(), lower.begin(), [](QChar c) {
        const char16_t unit = c.unicode();
        return char(unit >= u'A' && unit <= u'Z' ? unit + 32 : unit);
    });
    const std::string_view view(lower);
    return std::any_of(words.begin(), words.end(),
                       [view](std::string_view word) { return view.find(word) != std::string_view::npos; });
}

// Whether the error-line pattern matches. Its HTTP status rule alone is tried first where
// only that rule can match, since access logs name HTTP on every line.
bool showsErrorLine(QStringView text)
{
    // Each alternative of `errorLinePattern()` except the HTTP one needs at least one of these
    // words. An alternative added to the pattern needs its word here as well, or lines holding
    // only that alternative would not reach the pattern.
    if (mayHold(text, {"error", "warn", "fatal", "critical", "severe", "panic", "exception", "traceback", "caused",
                       "connection", "denied", "segmentation", "memory", "deadline", "failed", "timed", "found",
                       "such"}))
        return errorLinePattern().containsMatch(text);
    // A copy of the last alternative of the full pattern, and the two must stay equal. "HTTP/1.1
    // 503" matches, "HTTP/1.1 200" does not, and neither holds a word from the list above.
    static const Regex httpStatus(uR"(\bHTTP(?:/\d(?:\.\d)?)?\s+[45]\d{2}\b)", Regex::CaseInsensitive);
    return mayHold(text, {"http"}) && httpStatus.containsMatch(text);
}

QString pretty(const JsonValue &object)
{
    const auto written = JsonSerialization::writeText(object, JsonWritingOption::prettyPrinted | JsonWritingOption::sortedKeys);
    return written ? *written : u"{}"_s;
}

// Appends one line for the value and then recurses into its members, two spaces deeper per level.
// The limits are tested on entry and a call adds at most one line itself, so the list does not
// grow past `summaryLines`, heading included. Names and types are written, never the values.
void describe(const JsonValue &value, const QString &name, int depth, QStringList &lines)
{
    if (depth > summaryDepth || lines.size() >= summaryLines)
        return;
    const QString indent(depth * 2, u' ');
    // Sorting the keys makes the summary independent of hash order, so equal input gives equal
    // text.
    const auto describeMembers = [&](const QHash<QString, const JsonValue *> &members) {
        QStringList keys = members.keys();
        std::sort(keys.begin(), keys.end());
        for (const QString &key : keys)
            describe(*members.value(key), key, depth + 1, lines);
    };
    if (value.isObject()) {
        lines.append(indent + name + u": object"_s);
        QHash<QString, const JsonValue *> members;
        for (const HostPlatform::JsonMember &member : value.toObject())
            members.insert(member.key, &member.value);
        describeMembers(members);
        return;
    }
    if (value.isArray()) {
        const JsonValue::Array &elements = value.toArray();
        const QString count = QString::number(elements.size());
        // `all_of` is true for an empty array, hence the separate test; an empty array is written
        // as "array<empty> (0 items)".
        const bool allObjects = !elements.isEmpty()
                                && std::all_of(elements.begin(), elements.end(),
                                               [](const JsonValue &element) { return element.isObject(); });
        if (!allObjects) {
            // The first element stands for the whole array: [1, 2, 3] becomes "array<integer> (3
            // items)".
            const QString first = elements.isEmpty() ? u"empty"_s : jsonTypeName(elements.first());
            lines.append(indent + name + u": array<"_s + first + u"> ("_s + count + u" items)"_s);
            return;
        }
        lines.append(indent + name + u": array<object> ("_s + count + u" items)"_s);
        // Merges the members of all elements into one description, taking each key from the first
        // element that has it. [{"a":1},{"a":2,"b":"x"}] lists `a` as integer and `b` as string,
        // so members missing from the first element still show up.
        QHash<QString, const JsonValue *> members;
        for (const JsonValue &element : elements) {
            for (const HostPlatform::JsonMember &member : element.toObject())
                if (!members.contains(member.key))
                    members.insert(member.key, &member.value);
        }
        describeMembers(members);
        return;
    }
    lines.append(indent + name + u": "_s + jsonTypeName(value));
}

} // namespace

// Formats other than "Logs" and "Text" are declined before any scanning. Plain text is searched as
// a whole, while a log is parsed into rows and a single row with an error level, a stack trace, an
// error-like message or an error-like field is enough.
bool containsExplainableError(const QString &source, const QString &format)
{
    const bool logs = format == u"Logs";
    if (!logs && format != u"Text")
        return false;
    if (Text::utf8Length(source) > explainableSourceLimit)
        return false;
    if (!logs)
        return showsErrorLine(source) || LogFeature::LogStackTrace::detect(source).has_value();
    const LogFeature::LogSnapshot snapshot = LogFeature::LogParser::parse(source, LogFeature::LogInputFormat::automatic);
    return std::any_of(snapshot.rows.begin(), snapshot.rows.end(), [&](const LogFeature::LogRow &row) {
        if (const std::optional<QString> level = row.level(); level && isErrorLevel(*level))
            return true;
        if (row.stackTrace)
            return true;
        if (showsErrorLine(row.message()))
            return true;
        return std::any_of(row.fields.begin(), row.fields.end(), isErrorLikeField);
    });
}

// Accepts a bare token or one with a "Bearer" or "Authorization: Bearer" prefix. It must have
// three dot-separated parts of which the first two decode. The third is neither decoded nor
// written out, and the heading tells the reader that nothing was verified.
std::optional<QString> decodeJWTForInspection(const QString &text)
{
    static const Regex bearer(u"(?i)^(authorization:\\s*)?bearer\\s+");
    const QString token = bearer.replaceAll(Text::trimmedWhitespaceAndNewlines(text), u"");
    const QStringList parts = token.split(u'.');
    if (parts.size() != 3)
        return std::nullopt;
    const std::optional<OCRRepair::DecodedSegment> header = OCRRepair::decodeJWTSegment(parts[0]);
    const std::optional<OCRRepair::DecodedSegment> payload = header ? OCRRepair::decodeJWTSegment(parts[1]) : std::nullopt;
    if (!header || !payload)
        return std::nullopt;

    QStringList dates;
    for (const QString &claim : {u"exp"_s, u"iat"_s, u"nbf"_s, u"auth_time"_s}) {
        const JsonValue *value = payload->object.find(claim);
        if (!value || !value->isNumber())
            continue;
        // A claim the clock cannot hold gets no line rather than a wrong date.
        const double seconds = std::floor(value->toDouble());
        // The bound keeps the multiplication by 1000 below within 64 bits: 9.0e15 becomes 9.0e18,
        // and the largest qint64 is about 9.22e18. Infinities and NaN have to be dropped before
        // the cast, which is undefined for them.
        if (!std::isfinite(seconds) || std::abs(seconds) > 9.0e15)
            continue;
        const QDateTime time = QDateTime::fromMSecsSinceEpoch(qint64(seconds) * 1000, Qt::UTC);
        // Keeps years to 1 to 9999, the range that four-digit ISO dates can write.
        if (!time.isValid() || time.date().year() < 1 || time.date().year() > 9999)
            continue;
        dates.append(claim + u" = "_s + time.toString(Qt::ISODate));
    }
    QString decoded = u"Decoded JWT (signature omitted, not verified)\nHeader:\n"_s + pretty(header->object)
                      + u"\nClaims:\n"_s + pretty(payload->object);
    if (!dates.isEmpty())
        decoded += u"\nDates (UTC): "_s + dates.join(u", "_s);
    return decoded;
}

// A text that reads as one JSON document is masked by member names and returned at once. Otherwise
// each line gets the same attempt, lines that are not JSON are copied as they stand, and the text
// detector then runs over the joined result.
QString maskForInspectionAI(const QString &text)
{
    if (std::optional<QString> document = maskedDocument(text))
        return *std::move(document);
    // JSON lines (NDJSON logs) by their keys first, then the whole text at once, so that a
    // private key or a header block spread over several lines is found as one.
    const QList<QStringView> lines = Text::splitAtEachNewline(text);
    QString result;
    // An eighth more than the input leaves room for masks longer than what they replace. It only
    // spares reallocations; the string can still grow.
    result.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            result += u'\n';
        if (std::optional<QString> document = maskedDocument(lines[i]))
            result += *document;
        else
            result += lines[i];
    }
    return maskSecretsInText(result);
}

JsonValue maskJSONValue(const JsonValue &value)
{
    return masked(value);
}

// If the detector gives no result, the whole text is replaced by the mask instead of being passed
// on unmasked.
QString maskSecretsInText(const QString &text)
{
    return DesktopWorkspace::QelSecretFinder::maskedForAI(text).value_or(redacted());
}

// The result can still be longer than `limit`: when no summary or excerpt fits, the original text
// comes back unchanged, so a caller must be ready to shorten it further. Code drafts are passed
// through in full whatever their size, because a summary would drop the values and lines they work
// from.
QString prepareInspectionInput(const QString &text, const QString &format, InspectionAIAction action, qsizetype limit)
{
    if (action == InspectionAIAction::draftCode || Text::utf8Length(text) <= limit)
        return text;
    const QString label = format.toLower();
    if (label.startsWith(u"json")) {
        if (std::optional<QString> summary = jsonShapeSummary(text); summary && Text::utf8Length(*summary) <= limit)
            return *std::move(summary);
    } else if (label == u"logs" || label == u"text") {
        if (std::optional<QString> excerpt = logExcerpt(text, limit); excerpt && Text::utf8Length(*excerpt) <= limit)
            return *std::move(excerpt);
    }
    return text;
}

// Fragments are allowed, so a lone value such as 42 is described too, as "root: integer".
std::optional<QString> jsonShapeSummary(const QString &text)
{
    const auto value = JsonSerialization::read(text, HostPlatform::JsonReadingOption::fragmentsAllowed);
    if (!value)
        return std::nullopt;
    QStringList lines{u"JSON structure (values omitted):"_s};
    describe(*value, u"root"_s, 0, lines);
    return lines.join(u'\n');
}

QString jsonTypeName(const JsonValue &value)
{
    switch (value.type()) {
    case JsonValue::Type::null: return u"null"_s;
    case JsonValue::Type::boolean: return u"boolean"_s;
    case JsonValue::Type::integer: return u"integer"_s;
    case JsonValue::Type::real:
        // A whole number stored as a real is shown as an integer: 2.0 prints as "2" without a
        // point, 2.5 keeps its point and becomes "number".
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest).contains(u'.') ? u"number"_s
                                                                                                     : u"integer"_s;
    case JsonValue::Type::string: return u"string"_s;
    case JsonValue::Type::array: return u"array"_s;
    case JsonValue::Type::object: return u"object"_s;
    }
    return u"value"_s;
}

// Works in three steps: select lines near errors, fold repeats, then cut the middle if the rest is
// still over `limit`. None means there was nothing to gain or no useful cut, and the caller keeps
// the full text.
std::optional<QString> logExcerpt(const QString &text, qsizetype limit)
{
    const QList<QStringView> lines = Text::splitAtEachNewline(text);
    if (lines.size() < excerptMinimumLines)
        return std::nullopt;
    const Regex errorLine(
        uR"((?i)\b(error|err|fatal|panic|exception|warn(ing)?|critical|fail(ed|ure)?|timeout|traceback)\b|"level"\s*:\s*"(error|warn|fatal)|^\s+(at |File "|\S+\.go:\d+)|^\s*Caused by)");
    QList<bool> selected(lines.size(), false);
    qsizetype selectedCount = 0;
    // A cheap look ahead of the slow expression. Stack frames are recognised by their leading
    // whitespace and the other alternatives by a word, so a new alternative in the expression must
    // be covered here too.
    const auto mayMatch = [](QStringView line) {
        return (!line.isEmpty() && Text::isWhitespaceOrNewline(line.front()))
               || mayHold(line, {"err", "fatal", "panic", "exception", "warn", "critical", "fail", "timeout",
                                 "traceback", "\"level\"", "caused by"});
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!mayMatch(lines[i]) || !errorLine.containsMatch(lines[i]))
            continue;
        for (qsizetype j = std::max<qsizetype>(0, i - excerptWindow);
             j <= std::min(lines.size() - 1, i + excerptWindow); ++j) {
            // Windows of neighbouring matches overlap, so a line is counted only the first time.
            // The comparison with the total number of lines below depends on that count.
            if (!selected[j]) {
                selected[j] = true;
                ++selectedCount;
            }
        }
    }
    // With no match there is nothing to show, and with all lines selected the excerpt would leave
    // nothing out.
    if (selectedCount == 0 || selectedCount == lines.size())
        return std::nullopt;

    const Regex digits(u"\\d+");
    QStringList kept;
    QList<qsizetype> counts;
    QHash<QString, qsizetype> keptIndex;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!selected[i])
            continue;
        // Runs of digits become "#", so "retry 1 after 20 ms" and "retry 2 after 400 ms" share a
        // key. The first line is kept with its own numbers and the count is appended later as
        // "(×2)". Repeats fold even when other lines stand between them.
        const QString key = digits.replaceAll(lines[i], u"#");
        const auto it = keptIndex.constFind(key);
        if (it == keptIndex.constEnd()) {
            keptIndex.insert(key, kept.size());
            kept.append(lines[i].toString());
            counts.append(1);
        } else {
            ++counts[*it];
        }
    }
    for (qsizetype i = 0; i < kept.size(); ++i) {
        if (counts[i] > 1)
            kept[i] += u"  (×"_s + QString::number(counts[i]) + u')';
    }

    const QString header = u"Log excerpt from "_s + QString::number(lines.size())
                           + u" lines: errors, warnings and stack frames with nearby lines; repeats folded."_s;
    const QString whole = header + u'\n' + kept.join(u'\n');
    if (Text::utf8Length(whole) <= limit)
        return whole;

    // With a limit of 1000 and a 100-byte header, `room` is 860 and `half` 430. The head may use
    // up to 430 bytes, and the tail gets what the head left of the 860.
    const qsizetype room = std::max<qsizetype>(0, limit - Text::utf8Length(header) - reserveBytes);
    const qsizetype half = room / 2;
    qsizetype cost = 0;
    qsizetype headCount = 0;
    for (; headCount < kept.size(); ++headCount) {
        // The extra byte is the line feed that joins the lines.
        const qsizetype lineCost = Text::utf8Length(kept[headCount]) + 1;
        if (cost + lineCost > half)
            break;
        cost += lineCost;
    }
    // The first kept line alone is larger than half the room, so no excerpt is made.
    if (headCount == 0)
        return std::nullopt;
    QStringList tail;
    // Walks back from the newest line and prepends, which keeps the original order. `cost` still
    // holds the head's bytes, so head and tail together stay within `room`. Stopping at
    // `headCount` prevents a line from appearing twice.
    for (qsizetype i = kept.size() - 1; i >= headCount; --i) {
        const qsizetype lineCost = Text::utf8Length(kept[i]) + 1;
        if (cost + lineCost > room)
            continue;
        cost += lineCost;
        tail.prepend(kept[i]);
    }
    QStringList parts{header};
    parts.append(kept.mid(0, headCount));
    parts.append(u"… "_s + QString::number(kept.size() - headCount - tail.size()) + u" more lines …"_s);
    parts.append(tail);
    return parts.join(u'\n');
}

QString capUTF8Bytes(const QString &text, qsizetype limit)
{
    const QByteArray bytes = text.toUtf8();
    if (bytes.size() <= limit)
        return text;
    // A limit of 1000 gives halves of 460 bytes, 920 together, with 80 left for the marker. Below
    // 80 the subtraction would go negative, so nothing but the marker is kept.
    const qsizetype half = limit >= 80 ? limit / 2 - reserveBytes : 0;
    const QString head = QString::fromUtf8(bytes.first(half));
    const QString tail = QString::fromUtf8(bytes.last(half));
    // Whole thousands, rounded down: 5000 bytes cut to two halves of 460 leave out 4080, shown as
    // "4 KB".
    const qsizetype leftOut = (bytes.size() - 2 * half) / 1000;
    return head + u"\n… ("_s + QString::number(leftOut) + u" KB left out) …\n"_s + tail;
}

} // namespace WorkspaceFeature
