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

// How many threads reading `lineCount` lines of `units` UTF-16 units of text in all is
// worth, given the threads the caller allows (0: as many as the machine offers). Short
// lines are counted by the line and long ones by the unit, so that a log of long lines
// (nested JSON records) gets as many threads as its size asks for.
int readingThreads(qsizetype lineCount, qsizetype units, int threads);

} // namespace LogFeature::LogLines
