#pragma once

#include "Engines/Log/LogRecords.h"
#include "Engines/Log/QelLogLine.h"

#include <QList>
#include <QString>

namespace LogFeature {

// The log engine's entries as rows for the readers of LogRow (the paste report, its summary
// rows and its JSON export): the entry's time, level, method, message, status and duration
// in column order, then its request texts and other fields, with the stack trace its text
// holds. A JSON line the engine could only take as text is read once more from its
// repaired writing, and its row marked repaired. `text` is the log the entries were read
// from, whose buffer the rows share.
QList<LogRow> rowsOfEntries(const QString &text, const QList<DesktopWorkspace::QelLogLine> &entries);

} // namespace LogFeature
