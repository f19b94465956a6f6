#pragma once

#include "Engines/JSON/OrderedJSON.h"
#include "Engines/Paste/PasteReport.h"
#include "Engines/SQL/SQLDialect.h"
#include "Engines/Paste/SQLInspection.h"
#include "Engines/SQL/SQLStatements.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <utility>

namespace WorkspaceFeature {

// Whether a trimmed paste starts like an SQL statement, after leading white space,
// comments and BigQuery's #standardSQL / #legacySQL lines. Runs no script.
bool looksLikeSQL(QStringView text);

// Whether the first statement of a text that opens with an SQL word reads as a sentence: a
// word ends in ".", "!", "?" or "…" before white space, outside strings and comments, as
// "Select the rows you want.\nThen update them." does and no statement does.
bool sqlReadsAsProse(QStringView text);

// The SQL report of a trimmed paste: one inspection by the shared script context, then
// the report of its outcome. Never fails: a parser that cannot load or answer keeps the
// input visible and says why. With the automatic dialect, a paste that says which dialect
// wrote it (sqlDialectShownBy: a pg_dump, mysqldump or SQLite .dump) is read in that one.
PasteReport sqlPasteReport(const QString &text, SQLDialect dialect);

// The report of one inspection outcome for `text` inspected in `dialect`. Members of the
// result of another type than expected count as absent. With the paste's statements, those
// past the result's cards get cards of their own, shown as written.
PasteReport sqlReportFromOutcome(const SQLInspectionOutcome &outcome, const QString &text, SQLDialect dialect,
                                 const QList<SQLStatementRange> *ranges = nullptr);

// The "#", "Operation", "Target / source" and "Preview" cells of one statement detail.
QStringList sqlStatementPreviewRow(const OrderedJSON &detail);

// 0 for the tables of a statement's effect, 1 "Result columns", 2 "CTEs", 3 "CTE
// columns", 4 anything else and no title.
int sqlSectionRank(const std::optional<QString> &title);
// Whether the first (position, section object) goes before the second: by rank, then position.
bool sqlSectionOrder(const std::pair<qsizetype, OrderedJSON> &first, const std::pair<qsizetype, OrderedJSON> &second);

} // namespace WorkspaceFeature
