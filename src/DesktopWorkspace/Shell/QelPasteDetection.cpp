// The Home page's recognition of pasted text: an ordered list of rough, cheap rules,
// each a pure function of the trimmed text. The first rule that matches wins.

#include "DesktopWorkspace/Shell/QelPasteTarget.h"

#include "DesktopWorkspace/Engines/QelCSVRecords.h"

#include "HostPlatform/Cancellation.h"
#include "HostPlatform/JsonSerialization.h"
#include "HostPlatform/Regex.h"
#include "HostPlatform/Signposter.h"

#include <QByteArray>
#include <QStringList>

namespace DesktopWorkspace {

namespace {

using HostPlatform::JsonSerialization;
using HostPlatform::JsonValue;
using HostPlatform::Regex;

// Splits on line feeds, takes one trailing carriage return off each line and leaves blank lines
// out. Indentation is kept because the YAML and TOML rules use it to tell nested lines from
// top-level ones. The views point into `text`, which must outlive the list.
QList<QStringView> contentLines(QStringView text)
{
    QList<QStringView> lines;
    for (QStringView line : text.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (!line.trimmed().isEmpty())
            lines.append(line);
    }
    return lines;
}

// Parses only what opens with a brace or bracket, so a bare `42` or a quoted string, though valid
// JSON, is not claimed. The test reads the very first character, so callers pass trimmed text.
std::optional<JsonValue> jsonContainer(QStringView text)
{
    if (!text.startsWith(u'{') && !text.startsWith(u'['))
        return std::nullopt;
    auto value = JsonSerialization::read(text);
    if (!value)
        return std::nullopt;
    return *value;
}

bool isJWT(QStringView text)
{
    // The last segment may be empty, so an unsigned token ending in a dot still has the right
    // shape.
    static const Regex shape(u"^[A-Za-z0-9_-]+\\.[A-Za-z0-9_-]+\\.[A-Za-z0-9_-]*$");
    if (!shape.matchesWhole(text))
        return false;
    const QByteArray header = QByteArray::fromBase64(text.left(text.indexOf(u'.')).toLatin1(),
                                                     QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    const auto value = JsonSerialization::read(QByteArrayView(header));
    return value && value->isObject();
}

bool isCurl(QStringView text)
{
    // An optional `$ ` prompt may come first. White space or the end must follow the word, so
    // `curly` does not match.
    static const Regex command(u"^(\\$\\s+)?curl(\\s|$)");
    return command.containsMatch(text);
}

bool isOpenAPI(QStringView text)
{
    // Text that parses as JSON is settled here by its top-level keys; the line search below is for
    // YAML only.
    if (const auto value = jsonContainer(text))
        return value->isObject() && (value->contains(u"openapi") || value->contains(u"swagger"));
    static const Regex topLevelKey(u"^(openapi|swagger)\\s*:", Regex::MultiLine);
    return topLevelKey.containsMatch(text);
}

bool isJSON(QStringView text)
{
    return jsonContainer(text).has_value();
}

bool isJSONLines(QStringView text)
{
    // A single line is not enough, and one line that is no object or array rejects the text. A
    // complete document spread over several lines never gets this far, since the JSON rule stands
    // earlier in the table.
    const QList<QStringView> lines = contentLines(text);
    if (lines.size() < 2)
        return false;
    for (QStringView line : lines) {
        if (!jsonContainer(line.trimmed()))
            return false;
    }
    return true;
}

bool isXML(QStringView text)
{
    // Allows a declaration and comments before the first element, then anything up to a closing
    // `>` at the very end. Tags are not checked for balance.
    static const Regex element(u"^(<\\?xml[^>]*\\?>\\s*)?(<!--[\\s\\S]*?-->\\s*)*<([A-Za-z_][\\w:.-]*)[\\s\\S]*>$");
    return element.matchesWhole(text);
}

bool isHTTPMessage(QStringView text)
{
    static const Regex startLine(
        u"^((GET|POST|PUT|DELETE|PATCH|HEAD|OPTIONS|TRACE|CONNECT) \\S+ HTTP/\\d(\\.\\d)?|HTTP/\\d(\\.\\d)? \\d{3}\\b.*)\\r?$",
        Regex::MultiLine);
    // With MultiLine the pattern could match at any line. Requiring offset 0 keeps the rule to
    // text that opens with the request or status line, while headers and body may follow freely.
    const auto match = startLine.firstMatch(text);
    return match && match->whole.start == 0;
}

bool isComposeDocument(QStringView text)
{
    // Nothing but white space may follow the colon on that line, so `services: none` does not
    // count.
    static const Regex services(u"^services\\s*:\\s*$", Regex::MultiLine);
    return services.containsMatch(text);
}

bool isKubernetesManifest(QStringView text)
{
    // Both keys must stand unindented and have a value; their order does not matter.
    static const Regex apiVersion(u"^apiVersion\\s*:\\s*\\S", Regex::MultiLine);
    static const Regex kind(u"^kind\\s*:\\s*\\S", Regex::MultiLine);
    return apiVersion.containsMatch(text) && kind.containsMatch(text);
}

bool isYAML(QStringView text)
{
    static const Regex mappingLine(u"^[A-Za-z_][\\w.-]*\\s*:(\\s|$)");
    static const Regex sequenceLine(u"^-\\s+\\S");
    const QList<QStringView> lines = contentLines(text);
    int structural = 0;
    for (QStringView line : lines) {
        if (line.trimmed().startsWith(u'#') || line.trimmed() == u"---")
            continue;
        // Indented lines are accepted without being counted, as they may be nested values or block
        // text.
        if (mappingLine.containsMatch(line) || sequenceLine.containsMatch(line))
            ++structural;
        else if (!line.startsWith(u' ') && !line.startsWith(u'\t'))
            return false; // a top-level line that is neither a key nor an item
    }
    // One line needs `: ` to count: `note: x` passes, while `note:` or `- x` alone does not. With
    // two lines or more, a single key or item is enough, and comments count as lines here.
    return structural >= 1 && (lines.size() >= 2 || text.contains(u": "));
}

bool isTOML(QStringView text)
{
    static const Regex table(u"^\\[{1,2}[\\w.\" -]+\\]{1,2}$");
    // Asks for one space on each side of the equals sign. `A=b` therefore fails here and is left
    // for the NAME=value rule further down the table.
    static const Regex keyValue(u"^[A-Za-z0-9_.\"-]+ = \\S");
    bool sawTable = false;
    bool sawSpacedKey = false;
    for (QStringView line : contentLines(text)) {
        const QStringView trimmed = line.trimmed();
        if (trimmed.startsWith(u'#'))
            continue;
        // Indented lines and those starting with `]` pass without proving anything, so a
        // multi-line array (`ports = [`, `  80,`, `]`) does not reject the text.
        if (table.matchesWhole(trimmed))
            sawTable = true;
        else if (keyValue.containsMatch(trimmed))
            sawSpacedKey = true;
        else if (!line.startsWith(u' ') && !line.startsWith(u'\t') && !trimmed.startsWith(u']'))
            return false;
    }
    return sawTable || sawSpacedKey;
}

bool isDelimitedTable(QStringView text)
{
    // A delimiter that gives no even table only leads to the next one. For `a;b` over `1,5;2`, the
    // comma gives rows of one and two fields and fails; the semicolon then gives two rows of two.
    for (QChar delimiter : {u',', u'\t', u';'}) {
        if (!text.contains(delimiter))
            continue;
        const auto split = splitCSVRecords(text, delimiter);
        if (!split)
            continue;
        const QList<QStringList> &records = *split;
        if (records.size() >= 2 && records.first().size() >= 2
            && std::all_of(records.begin(), records.end(),
                           [&](const QStringList &record) { return record.size() == records.first().size(); }))
            return true;
    }
    return false;
}

bool isEnvFile(QStringView text)
{
    // The lookahead keeps a comparison such as `a==b` from passing as an assignment.
    static const Regex assignment(u"^(export\\s+)?[A-Za-z_][A-Za-z0-9_.]*=(?!=)");
    bool sawAssignment = false;
    for (QStringView line : contentLines(text)) {
        const QStringView trimmed = line.trimmed();
        if (trimmed.startsWith(u'#'))
            continue;
        if (!assignment.containsMatch(trimmed))
            return false;
        // Text made up of comments alone never gets here, so it is not taken for an environment
        // file.
        sawAssignment = true;
    }
    return sawAssignment;
}

bool isCron(QStringView text)
{
    static const Regex macro(u"^@(yearly|annually|monthly|weekly|daily|midnight|hourly|reboot)$");
    // One field and then four or five more, so five or six in all. Each is made of digits and cron
    // operators, or is a three-letter name or range such as `MON-FRI`.
    static const Regex fields(
        u"^([\\d*?/,LW#-]+|[A-Za-z]{3}(-[A-Za-z]{3})?)(\\s+([\\d*?/,LW#-]+|[A-Za-z]{3}(-[A-Za-z]{3})?)){4,5}$");
    // Without this, five three-letter words such as `the cat and dog ran` would pass as a
    // schedule.
    static const Regex hasDigitOrStar(u"[\\d*]");
    return macro.matchesWhole(text) || (fields.matchesWhole(text) && hasDigitOrStar.containsMatch(text));
}

bool isURL(QStringView text)
{
    // Needs `://` with something after it and allows no white space, so a sentence containing a
    // link is not a URL.
    static const Regex url(u"^[A-Za-z][A-Za-z0-9+.-]*://[^\\s/?#]+[^\\s]*$");
    return url.matchesWhole(text);
}

bool isIdentifier(QStringView text)
{
    static const Regex uuid(u"^\\{?[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}?$");
    // 26 characters without I, L, O and U. The first stops at 7 because 26 five-bit characters
    // hold 130 bits and a ULID has only 128.
    static const Regex ulid(u"^[0-7][0-9A-HJKMNP-TV-Za-hjkmnp-tv-z]{25}$");
    return uuid.matchesWhole(text) || ulid.matchesWhole(text);
}

bool isTimestamp(QStringView text)
{
    // Exactly 10, 13 or 16 digits before any fraction; other lengths, such as `20240115`, stay
    // plain numbers.
    static const Regex epoch(u"^-?(\\d{10}|\\d{13}|\\d{16})(\\.\\d+)?$");
    // A date alone is enough. Seconds, fraction and zone are optional, but a zone can only follow
    // a time.
    static const Regex iso(
        u"^\\d{4}-\\d{2}-\\d{2}([T ]\\d{2}:\\d{2}(:\\d{2}([.,]\\d+)?)?\\s*(Z|[+-]\\d{2}(:?\\d{2})?)?)?$");
    return epoch.matchesWhole(text) || iso.matchesWhole(text);
}

bool isBase64(QStringView text)
{
    // Only line breaks are removed, so wrapped Base64 is accepted while words separated by spaces
    // still fail the alphabet.
    QString compact = text.toString();
    compact.remove(u'\n');
    compact.remove(u'\r');
    // The standard and URL-safe alphabets are alternatives: text mixing `+` with `_` fits neither.
    static const Regex alphabet(u"^([A-Za-z0-9+/]+={0,2}|[A-Za-z0-9_-]+={0,2})$");
    // Asks for at least one digit or symbol, so a long word such as `Configuration` is not taken
    // for Base64.
    static const Regex notAWord(u"[0-9+/=_-]");
    if (compact.size() < 8 || !alphabet.matchesWhole(compact) || !notAWord.containsMatch(compact))
        return false;
    // Padding must round the length up to a multiple of four, as in the eight characters of
    // `YWJjZGU=`. Unpadded text may have any length from eight up.
    const bool padded = compact.endsWith(u'=');
    return !padded || compact.size() % 4 == 0;
}

bool isPEMCertificate(QStringView text)
{
    return text.contains(u"-----BEGIN CERTIFICATE-----") && text.contains(u"-----END CERTIFICATE-----");
}

bool isLog(QStringView text)
{
    static const Regex logLine(u"^\\s*(\\[?\\d{4}-\\d{2}-\\d{2}[T ]\\d{2}:\\d{2}|[A-Z][a-z]{2} +\\d{1,2} "
                               u"\\d{2}:\\d{2}:\\d{2}|\\[?(TRACE|DEBUG|INFO|WARN|WARNING|ERROR|FATAL)\\]?[\\s:])");
    const QList<QStringView> lines = contentLines(text);
    qsizetype matching = 0;
    for (QStringView line : lines) {
        if (logLine.containsMatch(line))
            ++matching;
    }
    // At least half of the non-blank lines must look like log lines, which leaves room for
    // continuation lines: 3 of 6 pass, 2 of 5 do not.
    return matching > 0 && matching * 2 >= lines.size();
}

bool isStackTrace(QStringView text)
{
    // One recognised line anywhere is enough. The log rule is tried first, so a trace inside a
    // mostly regular log stays a log.
    static const Regex frames(u"(^\\s+at \\S+ ?\\(|^Traceback \\(most recent call last\\):|^goroutine \\d+ \\[|"
                              u"^Exception in thread |^\\s*File \"[^\"]+\", line \\d+|^\\d+\\s+\\S+\\s+0x[0-9a-f]+ )",
                              Regex::MultiLine);
    return frames.containsMatch(text);
}

// `matches` is a plain function pointer, so a lambda in the table cannot capture anything.
// `reason` views a literal and becomes a QString only for the rule that wins.
struct Rule
{
    QelPasteTarget::Value target;
    bool (*matches)(QStringView);
    QStringView reason;
};

// Specific kinds of YAML come before YAML itself, so that they stay reachable.
const Rule rules[] = {
    {QelPasteTarget::jwt, isJWT, u"Three Base64URL segments with a JSON header"},
    {QelPasteTarget::curl, isCurl, u"Starts with a curl command"},
    {QelPasteTarget::openAPI, isOpenAPI, u"An OpenAPI or Swagger document"},
    {QelPasteTarget::json, isJSON, u"Valid JSON"},
    {QelPasteTarget::jsonLogs, isJSONLines, u"One JSON value per line"},
    {QelPasteTarget::xml, isXML, u"Markup with a root element"},
    {QelPasteTarget::http, isHTTPMessage, u"An HTTP request or response"},
    {QelPasteTarget::compose, [](QStringView t) { return isYAML(t) && isComposeDocument(t); },
     u"YAML with top-level services"},
    {QelPasteTarget::kubernetes, [](QStringView t) { return isYAML(t) && isKubernetesManifest(t); },
     u"YAML with apiVersion and kind"},
    {QelPasteTarget::yaml, isYAML, u"Keys and values in YAML"},
    {QelPasteTarget::toml, isTOML, u"TOML tables or keys"},
    {QelPasteTarget::csv, isDelimitedTable, u"Rows of delimited fields"},
    {QelPasteTarget::environment, isEnvFile, u"NAME=value lines"},
    {QelPasteTarget::cron, isCron, u"A cron schedule"},
    {QelPasteTarget::url, isURL, u"A URL"},
    {QelPasteTarget::identifiers, isIdentifier, u"A UUID or ULID"},
    {QelPasteTarget::timestamp, isTimestamp, u"A date or epoch timestamp"},
    {QelPasteTarget::base64, isBase64, u"Base64 text"},
    {QelPasteTarget::certificate, isPEMCertificate, u"A PEM certificate"},
    {QelPasteTarget::logs, isLog, u"Log lines"},
    {QelPasteTarget::stackTrace, isStackTrace, u"A stack trace"},
};

} // namespace

// Trims once for all the rules, several of which anchor at the first or last character.
std::optional<QelPasteDetection> QelPasteTarget::detect(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const auto interval = HostPlatform::Signposter::shared().beginInterval(QStringLiteral("Paste detect"));
    for (const Rule &rule : rules) {
        // Checked between rules; a rule that has started runs to its end.
        if (HostPlatform::isCancelled())
            return std::nullopt;
        if (rule.matches(trimmed))
            return QelPasteDetection{rule.target, rule.reason.toString()};
    }
    // Catches a cancellation during the last rule, so that an abandoned run does not report plain
    // text.
    if (HostPlatform::isCancelled())
        return std::nullopt;
    return QelPasteDetection{QelPasteTarget::text, QStringLiteral("Plain text")};
}

} // namespace DesktopWorkspace
