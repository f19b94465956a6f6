/*
 * Falls back, when the environment yields no clipboard, to one system service that is built on
 * first need and shared by later callers.
 */
#include "ScreenKit/QelClipboard.h"

#include "ScreenKit/QelEnvironment.h"
#include "FilePlatform/SystemClipboardService.h"

namespace DesktopWorkspace {

AppContracts::ClipboardService &qelClipboard(const QWidget *widget)
{
    if (AppContracts::ClipboardService *injected = QelEnvironment::find<QelClipboardKey>(widget))
        return *injected;
    static FilePlatform::SystemClipboardService system;
    return system;
}

} // namespace DesktopWorkspace
