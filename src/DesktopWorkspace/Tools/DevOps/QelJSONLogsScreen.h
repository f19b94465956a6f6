#pragma once

#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelTableColumn.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsStatus.h"
#include "DesktopWorkspace/Tools/DevOps/QelJSONLogsEngine.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <expected>
#include <optional>

// What the JSON logs screen shows for a reading and a filter, worked out apart from the
// widgets: the status line, the columns, the skipped-lines sentence and the copy text.
namespace DesktopWorkspace::QelJSONLogsScreen {

using QueryResult = std::expected<std::optional<QelJSONLogsEngine::Query>, QelJSONLogsEngine::QueryError>;

// `parsed` is none while the input is blank or not read yet; `shown` counts the records that
// pass the filter.
QelDevOpsStatus status(const QelJSONLogsEngine::Parsed *parsed, const QueryResult &query, qsizetype shown);

// "1 line isn’t JSON and was skipped (line 4)".
QString skippedSentence(const QList<QelJSONLogsEngine::Skipped> &skipped);

QStringList shownKeys(const QStringList &keys, const QSet<QString> &hidden);
// Time columns 110 points, level columns 70, message columns a share of 3; a column whose
// first 200 records hold only numbers is as wide as its title needs, at least 70.
QelGridRow::Column columnWidth(const QString &key, const QList<QelJSONLogsEngine::Record> &records);
QList<QelTableColumn> columns(const QStringList &keys, const QList<QelJSONLogsEngine::Record> &records);

// The shown records' lines as JSON Lines, in input order.
QString copyText(const QList<QelJSONLogsEngine::Record> &records, const QList<int> &positions);

// The badge of a level cell.
QelBadge::Kind badgeKind(QelJSONLogsEngine::Level level);

// The position among `records` (ordered by line) of the one on `line`, if any.
std::optional<int> recordOnLine(const QList<QelJSONLogsEngine::Record> &records, int line);

} // namespace DesktopWorkspace::QelJSONLogsScreen
