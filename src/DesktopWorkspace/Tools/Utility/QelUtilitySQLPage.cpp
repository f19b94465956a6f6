// The SQL tool's page: the input laid out for the chosen dialect, keyword case and indent.

#include "DesktopWorkspace/Tools/SQL/QelSQLFormatter.h"
#include "DesktopWorkspace/Tools/Utility/QelUtilityPages_p.h"

namespace DesktopWorkspace {

// Controls, labels and placeholder are set before the empty check, so an empty page still has
// them.
void UtilityPages::sql(const QString &input, const QString &trimmed, QelUtilityContent &page) const
{
    page.controls.append(segmented(QStringLiteral("Output"), {QStringLiteral("Format"), QStringLiteral("Minify")},
                                   model.sqlMinify(), &QelUtilityModel::setSqlMinify));
    page.controls.append(segmented(QStringLiteral("Keywords"),
                                   {QStringLiteral("UPPER"), QStringLiteral("lower"), QStringLiteral("Keep")},
                                   model.sqlCase(), &QelUtilityModel::setSqlCase));
    page.inputLabel = QStringLiteral("SQL");
    page.placeholder = QStringLiteral(
        "select id, name from users where active = true and plan in ('pro','team') order by name");
    page.outputLabel = model.sqlMinify() == 1 ? QStringLiteral("Minified") : QStringLiteral("Formatted");
    // The trimmed text serves only this test; the formatter gets the input as typed.
    if (trimmed.isEmpty())
        return;
    // The options are copied into locals because the computation may run in the background, where
    // it must not read the model.
    const int keywordCase = model.sqlCase();
    const int minifyChoice = model.sqlMinify();
    const bool minify = minifyChoice == 1;
    const int dialect = model.sqlDialect();
    const int indent = model.sqlIndent();
    const auto compute = [keywordCase, minify, dialect, indent](const QString &text) {
        QelUtilityModel::Computed result;
        result.rows.append(utilityRow(0, QStringLiteral("SQL"),
                                      QelSQLFormatter::format(text, dialect, keywordCase, indent, minify)));
        result.metaColor = utilityTone(QelTone::Dim);
        result.single = true;
        // Counted as the chosen dialect reads the text: a ";" in a bracketed SQL Server name
        // ends no statement.
        const int statements = QelSQLFormatter::statementCount(text, dialect);
        // Only exactly one is singular: 0 and 2 both read "statements".
        result.meta = QString::number(statements) + (statements == 1 ? QStringLiteral(" statement")
                                                                     : QStringLiteral(" statements"))
            + QStringLiteral(" \u00b7 formatted locally");
        return result;
    };
    // The key lists the same four choices the computation captures. Changing the keyword case from
    // 0 to 1 leaves the revision alone but changes the key, so the text is formatted again. A
    // further option has to be added both to the capture and to this list.
    QelUtilityModel::applyComputed(
        model.cachedComputed(ToolKind::sql, {keywordCase, minifyChoice, dialect, indent}, input, compute), page);
}

} // namespace DesktopWorkspace
