#pragma once

#include "AppContracts/ClipboardService.h"

class QWidget;

namespace DesktopWorkspace {

// Environment key: the clipboard the kit's copy actions write to. Set it on a window or page
// to redirect them (tests, the shell); below no such widget they use the system clipboard.
struct QelClipboardKey
{
    using Value = AppContracts::ClipboardService *;
    static Value defaultValue() { return nullptr; }
};

// The clipboard for a widget's copy actions: the nearest QelClipboardKey, else the system's.
AppContracts::ClipboardService &qelClipboard(const QWidget *widget);

} // namespace DesktopWorkspace
