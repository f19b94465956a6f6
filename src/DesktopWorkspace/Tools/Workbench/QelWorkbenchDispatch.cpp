/*
 * Runs the inspector that belongs to a tool kind and turns its result into the output the
 * workbench shows. Control enters at inspect, which handles empty and oversized input before
 * dispatch picks the inspector by kind and, for some kinds, by mode. Failures travel as unexpected
 * errors up to inspect, which makes them error outputs, so its callers get an output in every
 * case. The mode numbers used here are indexes into the lists from modeTitles, and the two must
 * agree.
 */
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"

#include "Engines/Conversion/QelDataFormat.h"
#include "Engines/JSON/QelJSON.h"
#include "Engines/Query/QelJMESPath.h"
#include "Engines/Query/QelJSONPath.h"
#include "DesktopWorkspace/Tools/CSV/QelCSV.h"
#include "DesktopWorkspace/Tools/TOML/QelTOMLTool.h"
#include "Engines/Security/QelOAuthInspector.h"
#include "DesktopWorkspace/Tools/Workbench/QelDevOpsInspectors.h"
#include "DesktopWorkspace/Tools/Workbench/QelGraphQLInspector.h"
#include "DesktopWorkspace/Tools/Workbench/QelMarkupInspectors.h"
#include "DesktopWorkspace/Tools/Workbench/QelNetworkInspectors.h"
#include "DesktopWorkspace/Tools/Workbench/QelSchemaInspector.h"
#include "DesktopWorkspace/Tools/Workbench/QelSecurityInspectors.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchInspectors.h"
#include "HostPlatform/Text.h"

namespace DesktopWorkspace {

namespace {

QelWorkbenchError unsupported()
{
    return QelWorkbenchError{QStringLiteral("Select a supported inspector.")};
}

QelWorkbenchOutput textOutput(QString text, QString status)
{
    QelWorkbenchOutput output;
    output.text = std::move(text);
    output.status = std::move(status);
    return output;
}

// Reads in one data format and writes in another; the status names the tool's own format.
QelWorkbenchResult convert(const QString &text, QelDataFormat from, QelDataFormat to, const QString &status)
{
    // The parsed value is the common form between formats, so formatting is simply a conversion
    // with the same format on both sides.
    const auto value = QelDataFormat::parse(text, from);
    if (!value)
        return std::unexpected(QelWorkbenchError{value.error().message});
    // Rendering can fail even after a good parse, so its error is passed on separately.
    const auto written = QelDataFormat::render(*value, to);
    if (!written)
        return std::unexpected(QelWorkbenchError{written.error().message});
    return textOutput(*written, status);
}

QelWorkbenchResult queryJSON(const QelWorkbenchDraft &draft)
{
    // Parsing comes before the look at the mode, so malformed JSON is reported as such whatever
    // query language is selected.
    const auto document = QelJSON::parse(draft.text);
    if (!document)
        return std::unexpected(QelWorkbenchError{document.error().message});
    if (draft.mode == 1) {
        // An empty query becomes @, which is the current node in JMESPath, so the whole document
        // is shown until something is typed.
        const auto value = evaluateJMESPath(draft.query.isEmpty() ? QStringView(u"@") : QStringView(draft.query), *document);
        if (!value)
            return std::unexpected(QelWorkbenchError{value.error().message});
        return textOutput(value->toJSONText(QStringView(u"  ")), QStringLiteral("Query evaluated"));
    }
    if (draft.mode != 0)
        return std::unexpected(unsupported());
    // The JSONPath counterpart of an empty query is $, the document root.
    const auto values = QelJSONPath::values(draft.query.isEmpty() ? QStringLiteral("$") : draft.query, *document);
    if (!values)
        return std::unexpected(QelWorkbenchError{values.error().message});
    // JSONPath yields a list of matches and JMESPath a single value. The list is written as a
    // whole, so $ on {"a": 1} shows an array with that object as its one element.
    return textOutput(QelJSON(*values).toJSONText(QStringView(u"  ")), QStringLiteral("Query evaluated"));
}

// Expects input that inspect has already checked for emptiness and size; neither is tested again
// here.
QelWorkbenchResult dispatch(ToolKind kind, const QelWorkbenchDraft &draft)
{
    switch (kind) {
    case ToolKind::yaml: {
        const QString status = QStringLiteral("Valid ") + QelDataFormat(QelDataFormat::yaml).title();
        // Mode 1 changes only the target and mode 2 only the source: 0 is YAML to YAML, 1 is YAML
        // to JSON, 2 is JSON to YAML.
        return convert(draft.text, draft.mode == 2 ? QelDataFormat::json : QelDataFormat::yaml,
                       draft.mode == 1 ? QelDataFormat::json : QelDataFormat::yaml, status);
    }
    case ToolKind::xml:
    case ToolKind::xpath:
        // Two kinds share this inspector, so the kind is passed along to tell them apart.
        return inspectXML(kind, draft);
    case ToolKind::csv:
        // Mode 3 is the only CSV mode whose input is JSON, so it must branch off before the text
        // is read as a table.
        if (draft.mode == 3)
            return inspectJSONToCSV(draft);
        return inspectCSV(draft);
    case ToolKind::toml:
        return inspectTOML(draft);
    case ToolKind::jsonQuery:
        return queryJSON(draft);
    case ToolKind::graphql:
        return inspectGraphQL(draft);
    case ToolKind::markdown:
        return markdownOutput(draft.text);
    case ToolKind::html:
        return inspectHTML(draft);
    case ToolKind::jsonSchema:
        return inspectSchema(draft.text, draft.secondary);
    case ToolKind::http:
        return inspectHTTPMessage(draft.text);
    case ToolKind::cidr:
        return inspectCIDR(draft.text);
    case ToolKind::httpStatus:
        return inspectHTTPHeaders(draft);
    case ToolKind::mime:
        return inspectMIME(draft);
    case ToolKind::compose:
    case ToolKind::kubernetes:
        return inspectManifests(kind, draft.text);
    case ToolKind::envDiff:
        return inspectEnvDiff(draft);
    case ToolKind::gitPatch:
        return inspectGitPatch(draft.text);
    case ToolKind::timestamps:
        return inspectTimestamps(draft.text);
    case ToolKind::stackTrace:
        return inspectStackTrace(draft.text);
    case ToolKind::jsonLogs:
        return inspectJSONLogs(draft);
    case ToolKind::permissions:
        return inspectPermissions(draft.text);
    case ToolKind::webhook:
        return inspectWebhook(draft);
    case ToolKind::oauth: {
        const auto report = QelOAuthInspector::inspect(draft.text, QelOAuthInspector::kindOfMode(draft.mode, draft.text));
        // No report is not treated as an error: the default output leaves the result blank, just
        // as for empty input.
        if (!report)
            return QelWorkbenchOutput{};
        return textOutput(QelOAuthInspector::reportText(*report), report->status.text);
    }
    case ToolKind::pem:
        return inspectPEM(draft.text);
    case ToolKind::secretScanner:
        return inspectSecrets(draft.text);
    case ToolKind::hmac:
        return inspectHMAC(draft);
    case ToolKind::identifiers:
        return inspectIdentifiers(draft);
    default:
        // The inspectors of the other workbench kinds are wired in by their own tools.
        return std::unexpected(unsupported());
    }
}

} // namespace

// The position of a title is the mode number stored in the draft. Dispatch and aiContext compare
// against these numbers, so reordering a list or inserting a title in the middle changes what
// existing checks mean. For identifiers, 0 inspects and 1 to 3 generate.
QStringList QelWorkbenchModel::modeTitles(ToolKind kind)
{
    switch (kind) {
    case ToolKind::yaml:
    case ToolKind::toml:
        return {QStringLiteral("Format"), QStringLiteral("To JSON"), QStringLiteral("From JSON")};
    case ToolKind::xml:
        return {QStringLiteral("Pretty"), QStringLiteral("Minify"), QStringLiteral("To JSON"),
                QStringLiteral("From JSON"), QStringLiteral("XPath")};
    case ToolKind::csv:
        return {QStringLiteral("CSV table"), QStringLiteral("TSV table"), QStringLiteral("To JSON"),
                QStringLiteral("From JSON")};
    case ToolKind::graphql:
        return {QStringLiteral("Query + variables"), QStringLiteral("Schema"), QStringLiteral("Response")};
    case ToolKind::jsonQuery:
        return {QStringLiteral("JSONPath"), QStringLiteral("JMESPath (core)")};
    case ToolKind::html:
        return {QStringLiteral("Pretty"), QStringLiteral("Minify"), QStringLiteral("Entities")};
    case ToolKind::httpStatus:
        return {QStringLiteral("Status"), QStringLiteral("Headers / cache")};
    case ToolKind::mime:
        return {QStringLiteral("Text / filename"), QStringLiteral("Hex bytes"), QStringLiteral("Base64 bytes")};
    case ToolKind::identifiers:
        return {QStringLiteral("Inspect"), QStringLiteral("UUID v4"), QStringLiteral("UUID v7"), QStringLiteral("ULID")};
    case ToolKind::envDiff:
        return {QStringLiteral("Mask values"), QStringLiteral("Show values")};
    case ToolKind::jsonLogs:
        return {QStringLiteral("Records"), QStringLiteral("By trace ID"), QStringLiteral("By error"),
                QStringLiteral("By service"), QStringLiteral("Timeline")};
    default:
        // Even kinds without modes get one title, because code that clamps a mode to the list
        // relies on it not being empty.
        return {QStringLiteral("Inspect")};
    }
}

QelWorkbenchOutput QelWorkbenchModel::inspect(ToolKind kind, const QelWorkbenchDraft &draft)
{
    // An empty input is nothing to show; only the identifier generators need none.
    if (draft.text.isEmpty() && !(kind == ToolKind::identifiers && draft.mode > 0))
        return {};
    // Measured in UTF-8 bytes rather than QString units, so an é counts as two. The three text
    // fields share one limit; the query and the secret are not part of the sum.
    const qsizetype bytes = HostPlatform::Text::utf8Length(draft.text) + HostPlatform::Text::utf8Length(draft.secondary)
        + HostPlatform::Text::utf8Length(draft.extra);
    // Tested before dispatch so that no parser starts on oversized input. A total exactly at the
    // limit still passes.
    if (bytes > inspectionLimit)
        return QelWorkbenchOutput::error(QStringLiteral("Input exceeds the 2 MB inspection limit."));
    QelWorkbenchResult result = dispatch(kind, draft);
    if (!result)
        return QelWorkbenchOutput::error(result.error().message);
    // The result is a local that is not used again, so the output with its rows and text is moved
    // out instead of copied.
    return std::move(*result);
}

} // namespace DesktopWorkspace
