#pragma once

#include "Engines/Contracts/ToolKind.h"
#include "Engines/Log/QelLogLine.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchDraft.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The workbench's generic dev-ops inspectors: pure functions of the draft, run off the main
// thread. Input they refuse is a QelWorkbenchError; problems found in readable input become
// rows, notes and the error flag. The dedicated Compose, Kubernetes, .env, patch, timestamp
// and trace screens have engines of their own with other rules.
namespace DesktopWorkspace {

// Compose services, or Kubernetes objects for every other kind, checked field by field in
// each YAML document of the text.
QelWorkbenchResult inspectManifests(ToolKind kind, const QString &text);

// The KEY=value lines of a .env text as the one .env reader (QelEnvCompute::readLines) reads
// them, values as written (quotes and comments kept), and the lines it could not read.
struct QelEnvAssignments
{
    QHash<QString, QString> values;
    QStringList issues;
};
QelEnvAssignments parseEnvAssignments(QStringView text);
// Side A (`text`) against side B (`secondary`) key by key; mode 0 masks the values.
QelWorkbenchOutput inspectEnvDiff(const QelWorkbenchDraft &draft);

// File headers, hunk headers and changed lines of a unified diff, with the hunks whose
// line counts disagree with their headers.
QelWorkbenchResult inspectGitPatch(const QString &text);

// Date-times and 10- or 13-digit epoch numbers, at most the first 5,000, read in UTC.
QelWorkbenchOutput inspectTimestamps(const QString &text);
// Python, Java, Node and Go frames of a stack trace.
QelWorkbenchOutput inspectStackTrace(const QString &text);

// Structured log lines as records (mode 0, or 4 in timestamp order) or as groups by trace
// ID (1), error message (2) or service (3 and anything else).
QelWorkbenchOutput inspectJSONLogs(const QelWorkbenchDraft &draft);
QString logLineService(const QelLogLine &line);
using QelLogGroups = QMap<QString, QList<QelLogLine>>;
QelLogGroups groupLogLines(const QList<QelLogLine> &lines, const QelWorkbenchDraft &draft);
QStringList logGroupRow(const QString &key, const QelLogGroups &groups);
// Ascending by timestamp text, stable; entries without one first.
void sortLogLinesByTimestamp(QList<QelLogLine> &lines);

// Octal (755, 4755) or symbolic (rwxr-xr-x, with an ls type letter or not) permissions in
// both forms, with the chmod command.
QelWorkbenchResult inspectPermissions(const QString &text);

} // namespace DesktopWorkspace
