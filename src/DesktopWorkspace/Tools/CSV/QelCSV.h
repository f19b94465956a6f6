#pragma once

#include "Engines/CSV/QelCSVTable.h"
#include "ScreenKit/QelHighlight.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchDraft.h"

#include <QList>
#include <QStringView>

namespace DesktopWorkspace {

// The CSV tool's side of the reader: its options from the draft and its input tints.
namespace QelCSV {

// From the CSV draft's `choice` (a delimiter), `mode` (1: tab by default) and flags
// "csv.header", "csv.trim" and "csv.numbers" (absent: on).
Options optionsFromDraft(const QelWorkbenchDraft &draft);
// The input editor's tints: the first line as a key, every comma, tab, semicolon and pipe as
// punctuation; none above 200,000 UTF-16 units.
QList<QelHighlight> inputHighlights(QStringView text);

} // namespace QelCSV

// The workbench inspection of the CSV tool kind's draft (every mode but JSON to CSV): the
// table with up to ten issue notes, or for mode 2 the table as JSON.
QelWorkbenchResult inspectCSV(const QelWorkbenchDraft &draft);

} // namespace DesktopWorkspace
