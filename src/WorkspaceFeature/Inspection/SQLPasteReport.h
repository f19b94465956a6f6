#pragma once

#include "WorkspaceFeature/Inspection/PasteReport.h"
#include "WorkspaceFeature/Inspection/SQLDialect.h"

#include <QString>
#include <QStringView>

namespace WorkspaceFeature {

// Whether a trimmed paste starts like an SQL statement, after leading white space,
// comments and BigQuery's #standardSQL / #legacySQL lines. Runs no script.
bool looksLikeSQL(QStringView text);

// The SQL report of a trimmed paste. The statement inspection runs scripts that this
// build does not ship, so the report is the one for a parser that could not be loaded:
// the input stays visible and the summary says why. Never fails.
PasteReport sqlPasteReport(const QString &text, SQLDialect dialect);

} // namespace WorkspaceFeature
