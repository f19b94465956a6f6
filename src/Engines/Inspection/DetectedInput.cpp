/*
 * Decides which known format a pasted text has and wraps the text, or the value read from it, in
 * the matching tool input. detect() runs its tests in a fixed order and the first that accepts
 * wins, so a test may rely on the earlier ones having refused. Strictly shaped formats come first
 * and the loose plain-text guesses last. Moving a test can change the answer for text that fits
 * several formats, such as ten digits, which are both a timestamp and valid JSON.
 */
#include "Engines/Inspection/DetectedInput.h"

#include "HostPlatform/JsonSerialization.h"
#include "HostPlatform/Regex.h"
#include "Engines/Log/LogParser.h"
#include "Engines/Inspection/CronSchedule.h"
#include "Engines/Inspection/PasteDateFormatter.h"
#include "Engines/Inspection/URLInspection.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QTimeZone>

#include <algorithm>
#include <array>

namespace WorkspaceFeature {

namespace DetectedFormats {

QString rawValue(DetectedFormat format)
{
    // fromRawValue() finds a format by comparing against these strings, so each must stay unique.
    // There is no default case, and a value outside the enumeration must not reach the end.
    switch (format) {
    case DetectedFormat::text: return u"Text"_qs;
    case DetectedFormat::cron: return u"Cron"_qs;
    case DetectedFormat::url: return u"URL"_qs;
    case DetectedFormat::environment: return u".env"_qs;
    case DetectedFormat::json: return u"JSON"_qs;
    case DetectedFormat::jwt: return u"JWT"_qs;
    case DetectedFormat::curl: return u"cURL"_qs;
    case DetectedFormat::openAPI: return u"OpenAPI"_qs;
    case DetectedFormat::logs: return u"Logs"_qs;
    case DetectedFormat::diff: return u"Unified diff"_qs;
    case DetectedFormat::base64: return u"Base64"_qs;
    case DetectedFormat::uuid: return u"UUID"_qs;
    case DetectedFormat::timestamp: return u"Timestamp"_qs;
    }
    Q_UNREACHABLE();
}

std::optional<DetectedFormat> fromRawValue(QStringView raw)
{
    for (DetectedFormat format : allCases) {
        // The comparison is exact, including case: "JSON" is found, "json" is not.
        if (raw == rawValue(format))
            return format;
    }
    return std::nullopt;
}

bool isPlainText(DetectedFormat format)
{
    // These are the same three formats that plainFormat() can return, which detect() passes on as
    // plain text input.
    return format == DetectedFormat::cron || format == DetectedFormat::url || format == DetectedFormat::environment;
}

} // namespace DetectedFormats

using AppContracts::ToolInput;
using HostPlatform::JsonSerialization;
using HostPlatform::JsonValue;
using HostPlatform::Regex;

namespace {

bool isAsciiLetterOrDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
}

bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

// Letters, digits and the characters of both Base64 alphabets and their padding.
bool isBase64Character(QChar c)
{
    // The padding sign is accepted at any position here; its proper place is left to the decoder.
    return isAsciiLetterOrDigit(c) || c == u'+' || c == u'/' || c == u'-' || c == u'_' || c == u'=';
}

std::optional<QByteArray> decodeBase64URL(QStringView text)
{
    // Callers check the alphabet first, so the conversion to Latin-1 loses nothing. The URL
    // alphabet is then mapped to the standard one and missing padding is added: "YWI" becomes
    // "YWI=", which decodes to "ab".
    QByteArray bytes = text.toLatin1();
    bytes.replace('-', '+').replace('_', '/');
    while (bytes.size() % 4 != 0)
        bytes.append('=');
    auto decoded = QByteArray::fromBase64Encoding(bytes, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

bool isLevelKey(const QString &key)
{
    // The entries are lower case and compared exactly, so the key has to be lowered by the caller,
    // as hasLogKeys() does.
    static const std::array<QStringView, 5> keys{u"level", u"severity", u"severity_text", u"severitytext", u"log.level"};
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

bool isTimeOrMessageKey(const QString &key)
{
    static const std::array<QStringView, 7> keys{u"time", u"timestamp", u"ts", u"@timestamp", u"msg", u"message", u"body"};
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// An object whose lower-cased keys name a level and a time or message.
bool hasLogKeys(const JsonValue &object)
{
    bool level = false;
    bool timeOrMessage = false;
    for (const HostPlatform::JsonMember &member : object.toObject()) {
        const QString key = member.key.toLower();
        level = level || isLevelKey(key);
        timeOrMessage = timeOrMessage || isTimeOrMessageKey(key);
    }
    // Both kinds are needed: {"level": 3} alone is no log entry, {"Level": "info", "msg": "x"} is.
    return level && timeOrMessage;
}

DetectedInput made(DetectedFormat format, ToolInput::Value input, bool automatic = true)
{
    // `automatic` is true unless the caller says otherwise, and classifyJSON() is the one that
    // does.
    return {format, ToolInput{std::move(input)}, automatic};
}

DetectedInput classifyJSON(const JsonValue &value, const QString &raw)
{
    if (value.isObject()) {
        const JsonValue *openapi = value.find(u"openapi");
        const JsonValue *paths = value.find(u"paths");
        // The OpenAPI test comes before the log keys and wants a version string starting with "3."
        // together with a `paths` object. A numeric version does not count.
        if (openapi && openapi->isString() && openapi->stringView().startsWith(u"3.") && paths && paths->isObject())
            return made(DetectedFormat::openAPI, ToolInput::OpenAPISpec{raw});
        if (hasLogKeys(value))
            return made(DetectedFormat::logs, ToolInput::LogLines{raw});
    }
    // An empty array is left to the plain JSON result, since all_of would accept it without having
    // seen an element.
    if (value.isArray() && !value.toArray().isEmpty()) {
        const JsonValue::Array &elements = value.toArray();
        const bool allObjects = std::all_of(elements.cbegin(), elements.cend(), [](const JsonValue &element) {
            return element.isObject();
        });
        // Every element must be an object, but only the first five are searched for log keys. The
        // minimum keeps the range inside arrays shorter than five.
        const qsizetype sampled = std::min<qsizetype>(elements.size(), 5);
        if (allObjects && std::all_of(elements.cbegin(), elements.cbegin() + sampled, hasLogKeys))
            return made(DetectedFormat::logs, ToolInput::LogLines{raw});
    }
    // A bare number, true, false or null is valid JSON too, but it is weak evidence of what was
    // pasted. Such a value, for example 42, is reported as JSON with `automatic` false.
    const bool automatic = value.isObject() || value.isArray() || value.isString();
    return made(DetectedFormat::json, ToolInput::JsonText{raw}, automatic);
}

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case u'\n': case u'\v': case u'\f': case u'\r': case 0x85: case 0x2028: case 0x2029: return true;
    default: return false;
    }
}

// The first `limit` non-empty lines, split at every line-break character.
QList<QStringView> firstLines(QStringView text, qsizetype limit)
{
    QList<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size() && lines.size() < limit; ++i) {
        if (i < text.size() && !isLineBreak(text[i]))
            continue;
        // The empty piece between the two characters of a CR LF pair is dropped here, as blank
        // lines are, and neither counts towards the limit. The turn at i == size closes the last
        // line.
        if (i > start)
            lines.append(text.sliced(start, i - start));
        start = i + 1;
    }
    return lines;
}

// Exactly 8-4-4-4-12 hexadecimal digits.
bool isUUID(QStringView text)
{
    if (text.size() != 36)
        return false;
    for (qsizetype i = 0; i < 36; ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // A dash is required at these four positions and a hex digit at the other 32. The version
        // and variant digits are not looked at.
        if (dash ? text[i] != u'-' : !isHexDigit(text[i]))
            return false;
    }
    return true;
}

std::optional<QDateTime> internetDateTime(QStringView text)
{
    // ICU formatters are not safe to share between threads.
    thread_local const PasteDateFormatter withFraction(u"yyyy-MM-dd'T'HH:mm:ss.SSSXXXXX", u"GMT", u"en_US_POSIX");
    thread_local const PasteDateFormatter withoutFraction(u"yyyy-MM-dd'T'HH:mm:ssXXXXX", u"GMT", u"en_US_POSIX");
    // The two patterns exclude each other on the fraction, so a time without one, such as
    // 2024-05-01T12:00:00Z, is left to the second.
    if (auto date = withFraction.parse(text))
        return date;
    return withoutFraction.parse(text);
}

} // namespace

bool DetectedInput::hasBalancedQuotes(QStringView text)
{
    char16_t open = 0; // the quote that is open, if any
    bool escaped = false;
    for (QChar c : text) {
        if (escaped) {
            escaped = false;
            continue;
        }
        // Inside single quotes a backslash is an ordinary character, as in a POSIX shell. So 'a\'
        // is balanced, while "a\" is not, because its last quote is escaped and the string stays
        // open.
        if (c == u'\\' && open != u'\'') {
            escaped = true;
            continue;
        }
        if (!open) {
            if (c == u'\'' || c == u'"')
                open = c.unicode();
        } else if (c == open) {
            open = 0;
        }
    }
    // A backslash at the very end still waits for its character, so it counts as unfinished too.
    return !open && !escaped;
}

bool DetectedInput::isJWT(QStringView text)
{
    // Three segments means exactly two dots; prose has thousands, so look no further.
    const qsizetype first = text.indexOf(u'.');
    const qsizetype second = first < 0 ? -1 : text.indexOf(u'.', first + 1);
    if (second < 0 || text.indexOf(u'.', second + 1) >= 0)
        return false;
    // Exactly two dots have been found, so indexes 0 to 2 all exist.
    const QList<QStringView> segments = text.split(u'.');
    std::array<QByteArray, 2> parts;
    for (int i = 0; i < 2; ++i) {
        const QStringView segment = segments[i];
        if (segment.size() < 2 || !std::all_of(segment.begin(), segment.end(), isBase64Character))
            return false;
        std::optional<QByteArray> decoded = decodeBase64URL(segment);
        if (!decoded)
            return false;
        parts[i] = *decoded;
    }
    // The header must be an object with a string `alg`. This is what tells a token from other
    // dotted text whose parts happen to decode.
    const auto header = JsonSerialization::read(parts[0]);
    if (!header || !header->isObject() || !header->value(u"alg").isString())
        return false;
    // The payload only has to be valid JSON of some kind, and a fragment such as a bare string
    // will do.
    if (!JsonSerialization::isValid(parts[1], HostPlatform::JsonReadingOption::fragmentsAllowed))
        return false;
    const QStringView signature = segments[2];
    // An empty signature passes, since all_of accepts an empty range, so a token ending in its
    // second dot is still recognised. The standard alphabet's + and / and the padding sign are
    // refused here, though the first two segments may contain them.
    return std::all_of(signature.begin(), signature.end(),
                       [](QChar c) { return isAsciiLetterOrDigit(c) || c == u'-' || c == u'_'; });
}

std::optional<QDateTime> DetectedInput::timestamp(QStringView text)
{
    // The length picks the unit: ten digits are seconds, thirteen are milliseconds. 1700000000 and
    // 1700000000000 therefore give the same instant.
    if (text.size() == 10 || text.size() == 13) {
        // Only ASCII digits read as a number; other numeric characters fall through.
        bool isNumber = false;
        double value = text.toDouble(&isNumber);
        if (isNumber && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
            if (text.size() == 13)
                value /= 1000;
            // The upper limit is inclusive and compares seconds, after the division. Beyond it the
            // digits fall through to the date pattern, which they cannot match, and the result is
            // empty.
            if (value >= 0 && value <= 4133980799.0)
                return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(value * 1000)), QTimeZone::utc());
        }
    }
    static const Regex dateTimeStart(u"^\\d{4}-\\d{2}-\\d{2}T");
    // Keeps text without a date and "T" at its start away from the formatters. A date alone, such
    // as 2024-05-01, is therefore no timestamp.
    if (!dateTimeStart.containsMatch(text))
        return std::nullopt;
    return internetDateTime(text);
}

std::optional<DetectedInput::DiffSides> DetectedInput::unifiedDiff(QStringView text)
{
    // All three markers must stand at the start of a line. Only the "--- " line may open the text,
    // as the other two follow it.
    if (!(text.contains(u"\n--- ") || text.startsWith(u"--- ")) || !text.contains(u"\n+++ ") || !text.contains(u"\n@@ "))
        return std::nullopt;
    QStringList oldLines;
    QStringList newLines;
    bool inHunks = false;
    for (QStringView line : text.split(u'\n')) {
        // Everything up to and including the first hunk header is skipped, so the file name lines
        // never end up in the sides.
        if (!inHunks) {
            inHunks = line.startsWith(u"@@ ");
            continue;
        }
        // The two sides can hold one file only, so a diff that goes on to a second file is refused
        // as a whole.
        if (line.startsWith(u"diff --git "))
            return std::nullopt;
        if (line.startsWith(u"@@ ") || line.isEmpty())
            continue;
        const QString rest = line.sliced(1).toString();
        if (line.front() == u' ') {
            oldLines.append(rest);
            newLines.append(rest);
        } else if (line.front() == u'-') {
            oldLines.append(rest);
        } else if (line.front() == u'+') {
            newLines.append(rest);
        }
    }
    // Hunks are joined without a gap, so the sides hold only the lines the diff shows, not the
    // whole files, and line numbers do not carry over.
    return DiffSides{oldLines.join(u'\n'), newLines.join(u'\n')};
}

bool DetectedInput::logLines(QStringView text)
{
    if (LogFeature::LogParser::hasTimestampLevelPrefix(text))
        return true;
    // Only the first eight non-empty lines are examined, which bounds the parsing work on a long
    // paste.
    const QList<QStringView> lines = firstLines(text, 8);
    QList<JsonValue> objects;
    for (QStringView line : lines) {
        // Only a line whose first visible character opens an object can read as one.
        if (!line.trimmed().startsWith(u'{'))
            continue;
        if (auto value = JsonSerialization::read(line.toUtf8()); value && value->isObject())
            objects.append(*value);
    }
    // Two lines that are objects are enough whatever their keys, because one object per line is a
    // usual log layout. A single one has to name a level and a time or message.
    if (objects.size() >= 2 || (objects.size() == 1 && hasLogKeys(objects.first())))
        return true;
    // The level must open the line in capitals and be followed by a separator: "ERROR: disk full"
    // and "[WARN] low" match, "INFORMATION" does not.
    static const Regex levelWord(u"^\\[?(?:TRACE|DEBUG|INFO|NOTICE|WARN(?:ING)?|ERROR|FATAL|CRITICAL)\\]?[\\s:|\\-]+");
    const qsizetype logLike = std::count_if(lines.cbegin(), lines.cend(), [](QStringView line) {
        return LogFeature::LogParser::looksLikeLogLine(line) || levelWord.containsMatch(line);
    });
    // One log-like line could be chance, so two are asked for. A Python traceback is recognised by
    // its fixed first line instead.
    return logLike >= 2 || text.startsWith(u"Traceback (most recent call last):");
}

bool DetectedInput::isBase64(QStringView text)
{
    // A single space or line break is enough to refuse the text, as neither belongs to the
    // alphabet.
    if (text.size() <= 3 || !std::all_of(text.begin(), text.end(), isBase64Character))
        return false;
    const std::optional<QByteArray> bytes = decodeBase64URL(text);
    if (!bytes || bytes->isEmpty())
        return false;
    // Stateless makes a multi-byte sequence cut off at the end count as an error. Otherwise the
    // decoder would hold the bytes back for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion runs when the result becomes a QString. With `auto` it would be put off, and
    // hasError() below would be asked too early.
    const QString decoded = decoder.decode(*bytes);
    // Many ordinary words are valid Base64, and this test turns most such chance matches away:
    // "test" decodes to the bytes B5 EB 2D, which are not UTF-8.
    if (decoder.hasError() || decoded.isEmpty())
        return false;
    return std::none_of(decoded.cbegin(), decoded.cend(), [](QChar c) {
        const bool control = c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
        // Control and format characters suggest binary data, so only line breaks and tabs are let
        // through.
        return control && c != u'\n' && c != u'\r' && c != u'\t';
    });
}

std::optional<DetectedFormat> DetectedInput::plainFormat(const QString &text)
{
    if (URLInspection::parse(text, false))
        return DetectedFormat::url;
    if (CronSchedule::isMacro(text))
        return DetectedFormat::cron;

    QList<QStringView> fields;
    qsizetype start = -1;
    // Collecting stops at the sixth field, which already proves that the text has not exactly
    // five, so a long text is not split to its end.
    for (qsizetype i = 0; i <= text.size() && fields.size() <= 5; ++i) {
        const bool separator = i == text.size() || text[i].isSpace();
        if (!separator && start < 0)
            start = i;
        if (separator && start >= 0) {
            fields.append(QStringView(text).sliced(start, i - start));
            start = -1;
        }
    }
    // Letters are allowed for names such as MON-FRI or JAN. Only the characters are tested, not
    // the ranges of the fields.
    static const Regex cronField(u"^[0-9*/,\\-A-Z]+$", Regex::CaseInsensitive);
    if (fields.size() == 5 && (fields[0].front().isNumber() || fields[0].front() == u'*')
        && std::all_of(fields.cbegin(), fields.cend(), [](QStringView field) { return cronField.matchesWhole(field); }))
        return DetectedFormat::cron;

    // The leading white space stays within one line: letting it run across line breaks
    // gives the same answers but rescans every following blank line from each line start.
    static const Regex assignment(
        u"(?m)^[^\\S\\n\\r\\x{0B}\\x{0C}\\x{85}\\x{2028}\\x{2029}]*(?:export\\s+)?[A-Za-z_][A-Za-z0-9_]*\\s*=");
    // One assignment on any line is enough, for example "export KEY=1" below a comment. That makes
    // it the loosest test, so it comes after the others.
    if (assignment.containsMatch(text))
        return DetectedFormat::environment;
    return std::nullopt;
}

std::optional<DetectedInput> DetectedInput::detect(const QString &text)
{
    // The tests look at the trimmed text. Formats made of a single value pass on that trimmed
    // form, while commands, logs, JSON, OpenAPI and plain text pass on the text as it was pasted.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;

    static const Regex curlStart(u"^(?:curl|/\\S*/curl)\\s");
    static const Regex httpAddress(u"https?://[^\\s'\"\\\\]+");
    // All three conditions are needed. A command without an http address, or with a quote still
    // open, goes on to the later tests.
    if (curlStart.containsMatch(trimmed) && httpAddress.containsMatch(trimmed) && hasBalancedQuotes(trimmed))
        return made(DetectedFormat::curl, ToolInput::CurlCommand{text});

    if (isJWT(trimmed))
        return made(DetectedFormat::jwt, ToolInput::Jwt{trimmed});

    static const Regex openAPIVersion(u"(?m)^openapi:\\s*['\"]?3\\.");
    static const Regex pathsKey(u"(?m)^paths:\\s*");
    // This finds the YAML form, with both keys at the start of a line. The JSON form is found by
    // classifyJSON().
    if (openAPIVersion.containsMatch(trimmed) && pathsKey.containsMatch(trimmed))
        return made(DetectedFormat::openAPI, ToolInput::OpenAPISpec{text});

    // The lower-case form is passed on, so the same identifier pasted in either case gives the
    // same input.
    if (isUUID(trimmed))
        return made(DetectedFormat::uuid, ToolInput::Uuid{trimmed.toLower()});

    if (LogFeature::LogParser::looksLikeLogLine(trimmed))
        return made(DetectedFormat::logs, ToolInput::LogLines{text});

    // Has to come before the JSON test, which would accept ten digits as a number.
    if (const std::optional<QDateTime> date = timestamp(trimmed))
        return made(DetectedFormat::timestamp, ToolInput::Timestamp{*date});

    // Any text that parses as JSON ends here. That keeps "1234" and "true", which also consist of
    // Base64 characters, from reaching isBase64().
    if (const auto value = JsonSerialization::read(trimmed.toUtf8(), HostPlatform::JsonReadingOption::fragmentsAllowed))
        return classifyJSON(*value, text);

    if (const std::optional<DiffSides> sides = unifiedDiff(trimmed))
        return made(DetectedFormat::diff, ToolInput::Diff{sides->left, sides->right});

    if (logLines(trimmed))
        return made(DetectedFormat::logs, ToolInput::LogLines{text});

    if (isBase64(trimmed))
        return made(DetectedFormat::base64, ToolInput::Base64{trimmed});

    if (const std::optional<DetectedFormat> format = plainFormat(trimmed))
        return made(*format, ToolInput::Text{text});
    return std::nullopt;
}

} // namespace WorkspaceFeature
