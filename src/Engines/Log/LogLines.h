#pragma once

// The log engine's line splitting, for readers of log text other than LogParser that want
// its speed: the split runs in stretches on several threads and the lines stay views into
// the text (which must outlive them).

#include <QList>
#include <QStringView>

namespace LogFeature::LogLines {

// The lines between the line feeds of `text` (a CR stays with its line), on up to
// `threads` threads (0: as many as the machine offers). A text ending in a line feed ends
// in an empty line.
QList<QStringView> splitAtLineFeeds(QStringView text, int threads = 0);

// How many threads a job of `amount` is worth when each should get at least `perThread`
// of it, given the threads the caller allows (0: as many as the machine offers).
int threadCount(qsizetype amount, qsizetype perThread, int threads);

} // namespace LogFeature::LogLines
