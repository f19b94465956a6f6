/*
 * Ties each paste target to a text id, the tool that opens it and a title, all held in one
 * constant table indexed by the target's enum value. Going from a target to its data is a plain
 * index; going back from an id or a tool is a scan from the top, whose row number becomes the
 * target. Detection is left to WorkspaceFeature::TextDetection, and its verdict is turned into a
 * target through the id.
 */
#include "DesktopWorkspace/Shell/QelPasteTarget.h"

#include "DesktopWorkspace/Shell/QelToolInfo.h"

#include "Engines/Paste/TextDetection.h"

#include <array>

namespace DesktopWorkspace {

namespace {

struct Row
{
    QStringView id;
    ToolKind::Value tool;
    QStringView title; // empty: the catalogue name of the tool
};

using K = ToolKind;
// Row order must follow QelPasteTarget::Value: `base64` is 7, so `b64` must be rows[7]. A new
// target needs its row at the same position; a row too few still compiles and leaves an empty one
// at the end. Ids can differ from the enumerator names, as `log` does for `logs`.
constexpr std::array<Row, QelPasteTarget::count> rows{{
    {u"json", K::json, u"JSON"},
    {u"jwt", K::jwt, u"JWT"},
    {u"curl", K::curl, u"cURL"},
    {u"openapi", K::openAPI, u"OpenAPI"},
    {u"log", K::logs, u"Logs"},
    {u"sql", K::sql, u"SQL"},
    {u"diff", K::diff, u"Text"},
    // Base64 text opens where it is decoded; Encode & Escape only escapes a text.
    {u"b64", K::base64Inspector, u"Base64"},
    {u"hash", K::crypto, u"Text"},
    {u"ts", K::dateTime, u"Timestamp"},
    {u"yaml", K::yaml, u"YAML"},
    {u"xml", K::xml, u"XML"},
    {u"csv", K::csv, u"CSV / TSV"},
    {u"toml", K::toml, u"TOML"},
    {u"jsonSchema", K::jsonSchema, u"JSON Schema"},
    {u"graphql", K::graphql, u"GraphQL"},
    {u"jsonQuery", K::jsonQuery, {}},
    {u"xpath", K::xpath, {}},
    {u"markdown", K::markdown, u"Markdown"},
    {u"html", K::html, u"HTML"},
    {u"structuredDiff", K::structuredDiff, {}},
    {u"http", K::http, u"HTTP"},
    {u"webhook", K::webhook, {}},
    {u"cidr", K::cidr, u"IP / CIDR"},
    {u"httpStatus", K::httpStatus, {}},
    {u"mime", K::mime, {}},
    {u"base64Inspector", K::base64Inspector, {}},
    {u"escape", K::base64, {}},
    {u"secretScanner", K::secretScanner, {}},
    {u"oauth", K::oauth, u"OAuth URL"},
    {u"jwtBuilder", K::jwtBuilder, {}},
    {u"pem", K::pem, u"PEM"},
    {u"hmac", K::hmac, {}},
    {u"identifiers", K::identifiers, u"UUID / ULID"},
    {u"cron", K::cron, u"Cron"},
    {u"compose", K::compose, u"Docker Compose"},
    {u"kubernetes", K::kubernetes, u"Kubernetes"},
    {u"envDiff", K::envDiff, {}},
    {u"permissions", K::permissions, u"Unix permissions"},
    {u"gitPatch", K::gitPatch, u"Git patch"},
    {u"stackTrace", K::stackTrace, u"Stack trace"},
    {u"jsonLogs", K::jsonLogs, {}},
    {u"timestamps", K::timestamps, {}},
    {u"regex", K::regex, {}},
    {u"certificate", K::certificate, u"Certificate"},
    {u"url", K::url, u"URL"},
    {u"color", K::color, u"Color"},
    {u"environment", K::environment, u".env"},
    {u"units", K::units, {}},
    {u"convert", K::convert, {}},
    {u"text", K::text, {}},
    {u"generators", K::generators, {}},
}};

} // namespace

QString QelPasteTarget::rawValue() const
{
    return rows[m_value].id.toString();
}

std::optional<QelPasteTarget> QelPasteTarget::fromRawValue(QStringView raw)
{
    // The comparison is exact, case included. `log` is found at index 4 and becomes `logs`; an
    // unknown id gives none.
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].id == raw)
            return QelPasteTarget(static_cast<Value>(i));
    }
    return std::nullopt;
}

QList<QelPasteTarget> QelPasteTarget::allCases()
{
    QList<QelPasteTarget> all;
    all.reserve(count);
    // Relies on the enum running from 0 without gaps.
    for (int i = 0; i < count; ++i)
        all.append(static_cast<Value>(i));
    return all;
}

QString QelPasteTarget::title() const
{
    const Row &row = rows[m_value];
    // `jsonQuery`, for one, has no title of its own and shows its tool's catalogue name.
    return row.title.isEmpty() ? QelToolInfo::forTool(row.tool).name : row.title.toString();
}

ToolKind QelPasteTarget::tool() const
{
    return rows[m_value].tool;
}

std::optional<QelPasteTarget> QelPasteTarget::opening(ToolKind tool)
{
    // No row opens the `uuid` tool itself, so it is looked up as the generators.
    const ToolKind wanted = tool == ToolKind::uuid ? ToolKind(ToolKind::generators) : tool;
    for (size_t i = 0; i < rows.size(); ++i) {
        // The first row wins where tools repeat: `base64Inspector` stands in rows 7 and 26, so the
        // answer is the `base64` target.
        if (rows[i].tool == wanted)
            return QelPasteTarget(static_cast<Value>(i));
    }
    return std::nullopt;
}

std::optional<QelPasteDetection> QelPasteTarget::detect(QStringView text)
{
    namespace Detection = WorkspaceFeature::TextDetection;
    const std::optional<Detection::Verdict> verdict = Detection::detect(text);
    if (!verdict)
        return std::nullopt;
    // Every kind is named after a target, so the lookup cannot miss.
    return QelPasteDetection{*fromRawValue(Detection::rawValue(verdict->kind)), verdict->reason, verdict->input};
}

} // namespace DesktopWorkspace
