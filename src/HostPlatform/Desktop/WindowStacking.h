#pragma once

class QWindow;

namespace HostPlatform {

// Window manager states Qt sets only when a window is made: kept above the others, shown
// on every workspace, left out of the task bar and pager. Changing them through Qt's window
// flags hides and shows the window again; these ask the window manager in place. They do
// nothing without an X connection or before the window is shown.
namespace WindowStacking {

void setKeptAbove(QWindow *window, bool above);
void setOnAllWorkspaces(QWindow *window);
// Whether an X compositing manager draws clear windows as clear; without one their clear
// parts show black. True off X11, where the compositor always composites.
bool composites();

} // namespace WindowStacking

} // namespace HostPlatform
