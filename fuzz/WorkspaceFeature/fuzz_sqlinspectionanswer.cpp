/*
 * Treats arbitrary bytes as the SQL worker's answer and follows them through the outcome, the
 * paste report, the visual statements and the presented sections.
 */
#include "Engines/SQL/SQLPasteReport.h"
#include "Engines/Paste/SQLVisualStatement.h"

#include <cstdint>
#include <cstdlib>

using namespace WorkspaceFeature;

// Any answer line of the SQL worker gives a report; the report reads back as statements.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView answer(reinterpret_cast<const char *>(data), qsizetype(size));
    const SQLInspectionOutcome outcome = readSQLInspectionAnswer(answer);
    // Both sides must agree: a result kind without a JSON object aborts, and so does an object
    // under another kind.
    if ((outcome.kind == SQLInspectionOutcome::Kind::result) != outcome.result.isObject())
        std::abort();
    // The statement and dialect are constant, so only the answer varies between inputs.
    const PasteReport report = sqlReportFromOutcome(outcome, QStringLiteral("SELECT 1"), SQLDialect::automatic);
    if (report.label != QLatin1String("SQL") || report.sections.isEmpty())
        std::abort();
    for (const SQLVisualStatement &statement : SQLVisualStatement::fromReport(report)) {
        (void)statement.copyText();
        (void)sqlRiskWarning(statement.action, statement.metadata);
    }
    for (const PasteSection &section : sqlPresentedSections(report))
        (void)section.resolvedCopyText();
    return 0;
}
