/*
 * Works out what a text is from its opening characters, its lines or a parse, so that a broad tool
 * kind becomes a specific one. detectAIKind trims the text and branches on the tool's kind; the
 * general text kinds go to shapeOf, which tries its tests in a fixed order and returns at the
 * first that holds. Nothing is kept between calls except compiled patterns.
 */
#include "Engines/AI/QelAIKind.h"

#include "Engines/Conversion/QelDataFormat.h"
#include "Engines/JSON/QelJSON.h"
#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"
#include "HostPlatform/URLComponents.h"

namespace DesktopWorkspace {

namespace {

using HostPlatform::Regex;

bool isWebURL(QStringView text)
{
    const std::optional<HostPlatform::URLComponents> url = HostPlatform::URLComponents::parse(text);
    return url && (url->scheme == u"http" || url->scheme == u"https") && url->host && !url->host->isEmpty();
}

bool isEnvironmentFile(QStringView text)
{
    static const Regex assignment(u"^(?:export\\s+)?[A-Za-z_][A-Za-z0-9_]*=");
    bool any = false;
    for (QStringView line : HostPlatform::Text::splitLines(text)) {
        const QStringView trimmed = HostPlatform::Text::trimmedWhitespace(line);
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        // The pattern runs on the untrimmed line and is anchored at its start; a single line that
        // is neither blank, a comment nor an assignment rejects the whole text.
        if (!assignment.containsMatch(line))
            return false;
        any = true;
    }
    // A text of nothing but comments and blank lines is not an environment file.
    return any;
}

bool isDelimitedTable(QStringView text)
{
    // Only the first three lines are looked at, so the text is not split whole.
    QList<QStringView> lines;
    qsizetype from = 0;
    while (lines.size() < 3 && from <= text.size()) {
        const qsizetype end = HostPlatform::Text::nextLineBreak(text, from);
        lines.append(text.sliced(from, end - from));
        if (end == text.size())
            break;
        // A "\r\n" pair is stepped over as one break; stepping by 1 would add an empty line
        // between two rows and spoil the comma count.
        from = end + ((text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') ? 2 : 1);
    }
    if (lines.size() < 2)
        return false;
    const qsizetype commas = lines.front().count(u',');
    // "a,b,c" over "1,2,3" has two commas in each line and passes; "a,b" over "1,2" has one and
    // does not. Quotes are not interpreted, so a comma inside a quoted cell counts too.
    return commas >= 2 && std::ranges::all_of(lines, [commas](QStringView line) { return line.count(u',') == commas; });
}

// Expects trimmed text, since most tests look at its very start. The order decides between
// overlapping shapes: JSON that embeds a PEM certificate is JSON, because the bracket test comes
// first.
QString shapeOf(QStringView text, QStringView kind)
{
    if (text.startsWith(u'{') || text.startsWith(u'[')) {
        const auto parsed = QelJSON::parse(text);
        if (parsed && (QelJSON::valueForKey(*parsed, u"openapi") || QelJSON::valueForKey(*parsed, u"swagger")))
            return QStringLiteral("OpenAPI");
        // Reached also when the parse failed, so broken JSON keeps the JSON kind instead of
        // falling through to the later tests.
        return QStringLiteral("JSON");
    }
    if (text.startsWith(u"curl ") || text.startsWith(u"curl\n"))
        return QStringLiteral("cURL");
    if (text.contains(u"-----BEGIN CERTIFICATE-----"))
        return QStringLiteral("Certificate");
    if (isWebURL(text))
        return QStringLiteral("URL");
    if (isEnvironmentFile(text))
        return QStringLiteral(".env");
    static const Regex statusLine(u"^HTTP/\\d(?:\\.\\d)?\\s+[1-5]\\d{2}\\b");
    if (statusLine.containsMatch(text))
        return QStringLiteral("HTTP Response");
    static const Regex requestLine(u"^(GET|POST|PUT|PATCH|DELETE|HEAD|OPTIONS|CONNECT|TRACE)\\s+\\S+\\s+HTTP/");
    if (requestLine.containsMatch(text))
        return QStringLiteral("HTTP Request");
    // Multi-line mode lets a frame match at the start of a later line, as the error message
    // usually comes first.
    static const Regex frame(u"(?m)^\\s+at \\S+\\([^\\n)]+\\)");
    if (text.contains(u"Traceback (most recent call last):") || frame.containsMatch(text))
        return QStringLiteral("Stack Trace");
    static const Regex code(u"^(func |function |def |class |import |package |#include|(?:const|let|var)\\s+\\w+\\s*=)");
    if (code.containsMatch(text))
        return QStringLiteral("Code Snippet");
    if (isDelimitedTable(text))
        return QStringLiteral("CSV");
    return kind.toString();
}

} // namespace

QString detectAIKind(QStringView kind, QStringView text)
{
    const QStringView trimmed = HostPlatform::Text::trimmedWhitespaceAndNewlines(text);
    if (kind == u"SQL") {
        // Only the opening words count, in either case: "explain select 1" is a plan, while a
        // query that mentions EXPLAIN further on stays SQL.
        static const Regex plan(u"(?i)^(EXPLAIN\\b|QUERY PLAN\\b)");
        return plan.containsMatch(trimmed) ? QStringLiteral("SQL EXPLAIN") : QStringLiteral("SQL");
    }
    if (kind == u"Data Converter")
        return QelDataFormat::detect(trimmed).title();
    if (kind == u"Text" || kind == u"Text Tools" || kind == u"Diff")
        return shapeOf(trimmed, kind);
    return kind.toString();
}

} // namespace DesktopWorkspace
