/*
 * Takes the xcb connection from Qt's application object and reads the root window from its setup
 * data, giving null or 0 when a step finds nothing.
 */
#include "HostPlatform/Desktop/X11Connection.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

namespace HostPlatform::X11Connection {

xcb_connection_t *connection()
{
    if (!qGuiApp)
        return nullptr;
    // The interface is null when Qt runs on a platform other than X11.
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

std::uint32_t rootWindow()
{
    xcb_connection_t *x = connection();
    if (!x)
        return 0;
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(x));
    return screens.rem > 0 ? screens.data->root : 0;
}

} // namespace HostPlatform::X11Connection
