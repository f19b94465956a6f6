/*
 * Keeps the raw id and title of each tool in one constant table indexed by the enum's numeric
 * value. Going from a tool to its texts is a direct index; going from an id to a tool is a scan
 * whose position is cast back to the enum. Both directions hold only while the table and the enum
 * have the same order.
 */
#include "Engines/Contracts/ToolKind.h"

#include <array>

namespace DesktopWorkspace {

namespace {

struct Row
{
    QStringView id;
    QStringView title;
};

// Row order must follow ToolKind::Value: diff has the value 2, so the third row is its own. The
// size comes from the enum, so a surplus row does not compile, but a missing one leaves an empty
// row at the end.
constexpr std::array<Row, ToolKind::count> rows{{
    {u"json", u"JSON Formatter"},
    {u"jwt", u"JWT Decoder"},
    {u"diff", u"Text Diff"},
    {u"openAPI", u"OpenAPI Viewer"},
    {u"crypto", u"Hash & Encryption"},
    {u"curl", u"curl Converter"},
    {u"logs", u"Log Viewer"},
    {u"generators", u"Generators"},
    {u"regex", u"Regex Tester"},
    {u"certificate", u"Certificate Inspector"},
    {u"base64", u"Encode & Escape"},
    {u"url", u"URL Tools"},
    {u"dateTime", u"Date & Time"},
    {u"color", u"Color Converter"},
    {u"uuid", u"UUID Generator"},
    {u"environment", u"Environment Variables"},
    {u"units", u"Unit Converter"},
    {u"convert", u"Data Converter"},
    {u"sql", u"SQL Formatter"},
    {u"text", u"Text Tools"},
    {u"yaml", u"YAML Formatter"},
    {u"xml", u"XML Formatter"},
    {u"csv", u"CSV / TSV Viewer"},
    {u"toml", u"TOML Editor"},
    {u"jsonSchema", u"JSON Schema Validator"},
    {u"graphql", u"GraphQL Inspector"},
    {u"jsonQuery", u"JSONPath / JMESPath"},
    {u"xpath", u"XPath Tester"},
    {u"markdown", u"Markdown Preview"},
    {u"html", u"HTML Formatter"},
    {u"structuredDiff", u"Diff Structured Data"},
    {u"http", u"HTTP Request / Response Inspector"},
    {u"webhook", u"Webhook Inspector"},
    {u"cidr", u"IP & CIDR Calculator"},
    {u"httpStatus", u"HTTP Status Reference"},
    {u"mime", u"MIME Type Inspector"},
    {u"base64Inspector", u"Base64 Inspector"},
    {u"secretScanner", u"Secret Scanner / Redactor"},
    {u"oauth", u"OAuth/OIDC Inspector"},
    {u"jwtBuilder", u"JWT Builder / Validator"},
    {u"pem", u"PEM / ASN.1 Inspector"},
    {u"hmac", u"HMAC Generator"},
    {u"identifiers", u"UUID / ULID Inspector"},
    {u"cron", u"Cron Expression Tester"},
    {u"compose", u"Docker Compose Inspector"},
    {u"kubernetes", u"Kubernetes YAML Inspector"},
    {u"envDiff", u".env Diff & Validator"},
    {u"permissions", u"Unix Permissions Calculator"},
    {u"gitPatch", u"Git Patch Viewer"},
    {u"stackTrace", u"Stack Trace Parser"},
    {u"jsonLogs", u"JSON Logs Explorer"},
    {u"timestamps", u"Timestamp Extractor"},
    {u"ocr", u"Image to Text"},
}};

} // namespace

// Indexes without a range check, so the value must be one of the enumerators; a
// default-constructed kind reads row 0.
QString ToolKind::rawValue() const
{
    return rows[m_value].id.toString();
}

QString ToolKind::title() const
{
    return rows[m_value].title.toString();
}

std::optional<ToolKind> ToolKind::fromRawValue(QStringView raw)
{
    for (size_t i = 0; i < rows.size(); ++i) {
        // The row's index is the enum value: "diff" fails against rows 0 and 1, matches row 2 and
        // returns Value 2.
        if (rows[i].id == raw)
            return ToolKind(static_cast<Value>(i));
    }
    return std::nullopt;
}

QList<ToolKind> ToolKind::allCases()
{
    QList<ToolKind> all;
    all.reserve(count);
    // Counting up works because the enumerators run from 0 without gaps; the list comes out in
    // declaration order.
    for (int i = 0; i < count; ++i)
        all.append(static_cast<Value>(i));
    return all;
}

} // namespace DesktopWorkspace
