#pragma once

#include "Engines/JSON/QelJSON.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace DesktopWorkspace {

// The order of the formatter table's records by one column. The comparison is not a strict
// weak ordering (a text that is no number and a number are unordered), so the sort is a
// merge sort of our own, which stays in bounds and ends whatever the predicate says.
namespace QelTableOrder {

// A record for sorting: an object whose members are its cells (for a key that occurs
// twice, the later value counts).
using Record = QelJSON;

// The record's value under `column`, the later one for a repeated key.
const QelJSON *member(const Record &record, QStringView column);

// A cell's sort value: none for a missing member or null; containers as their compact JSON.
std::optional<QelJSON> cellValue(const Record &record, const QString &column);
bool cellLess(const QelJSON &a, const QelJSON &b);
// -1, 0 or 1; records without a value go last in both directions.
int compareRows(qsizetype i, qsizetype j, const QString &column, bool ascending, const QList<Record> &records);
// The record indexes in sorted order: i before j when compareRows gives below 0.
QList<qsizetype> sortedOrder(const QList<Record> &records, const QString &column, bool ascending);

} // namespace QelTableOrder

} // namespace DesktopWorkspace
