/*
 * Checks a JSON text against a JSON Schema and lays the report out as status, rows, text and
 * notes. An empty schema, a parse failure in either input or an error thrown by the validator ends
 * the run with an error value. Data that breaks the schema is still a successful call: it returns
 * output with isError set.
 */
#include "DesktopWorkspace/Tools/Workbench/QelSchemaInspector.h"

#include "Engines/JSON/QelJSON.h"
#include "Engines/JSON/QelSchemaValidator.h"

namespace DesktopWorkspace {

QelWorkbenchResult inspectSchema(const QString &text, const QString &secondary)
{
    if (secondary.trimmed().isEmpty())
        return std::unexpected(QelWorkbenchError{QStringLiteral("Paste a JSON Schema in the second input.")});
    const auto data = QelJSON::parse(text);
    if (!data)
        return std::unexpected(QelWorkbenchError{data.error().message});
    const auto schema = QelJSON::parse(secondary);
    if (!schema)
        return std::unexpected(QelWorkbenchError{schema.error().message});
    QelSchemaValidator::Report report;
    try {
        report = QelSchemaValidator::validate(*data, *schema);
    } catch (const QelSchemaValidator::Error &error) {
        return std::unexpected(QelWorkbenchError{error.message});
    }
    const QStringList warnings = report.sortedWarnings();
    QelWorkbenchOutput output;
    // Findings outrank warnings, and the valid status needs both lists empty. With 2 findings and
    // 1 warning the status is "2 validation errors"; with the warning alone it asks for a review
    // and isError stays false.
    output.status = !report.findings.isEmpty() ? QString::number(report.findings.size()) + QStringLiteral(" validation errors")
        : !warnings.isEmpty()                  ? QStringLiteral("No core errors \u00b7 review unsupported constraints")
                                               : QStringLiteral("Valid against supplied schema");
    QStringList lines{output.status};
    for (const auto &finding : report.findings) {
        lines.append(finding.path + QStringLiteral(": ") + finding.message);
        output.rows.append({finding.path, finding.message});
    }
    lines.append(warnings);
    output.text = lines.join(u'\n');
    output.isError = !report.findings.isEmpty();
    output.columns = {QStringLiteral("Instance path"), QStringLiteral("Error")};
    output.notes = warnings;
    return output;
}

} // namespace DesktopWorkspace
