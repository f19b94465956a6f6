#pragma once

#include <QString>

namespace DesktopWorkspace {

// Puts the caret at the start of line `line` (from 1) of the visible text view whose
// identifier (object name) is `identifier`, focuses it and scrolls the line into view; a
// line past the end goes to the last line. Nothing happens without such a view. Main thread.
void revealLine(int line, const QString &identifier);

} // namespace DesktopWorkspace
