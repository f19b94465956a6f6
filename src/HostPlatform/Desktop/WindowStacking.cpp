/*
 * Changes a shown window's state by sending client messages to the X root window, where the window
 * manager receives them, and learns whether a compositor runs from the owner of a selection. Both
 * setters take the same path: they get the connection and the native window, give up if either is
 * missing, queue their requests and flush. Atom names are resolved through a cache that lives as
 * long as the process.
 */
#include "HostPlatform/Desktop/WindowStacking.h"

#include "HostPlatform/Desktop/X11Connection.h"

#include <QHash>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace HostPlatform::WindowStacking {

namespace {

// The action codes and the "all desktops" number are fixed by the window manager specification
// (EWMH).
constexpr std::uint32_t stateRemove = 0;
constexpr std::uint32_t stateAdd = 1;
constexpr std::uint32_t allWorkspaces = 0xFFFFFFFF;

xcb_atom_t atom(xcb_connection_t *x, const char *name)
{
    // Each lookup is a round trip to the server; the names never change their atoms.
    static QHash<QByteArray, xcb_atom_t> known;
    if (const auto found = known.constFind(name); found != known.cend())
        return *found;
    // The 0 has the server create a name it does not know yet, so the lookup works before anything
    // else has used the name.
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    // A failed lookup is not remembered, so the next call asks the server again.
    if (value != XCB_ATOM_NONE)
        known.insert(name, value);
    return value;
}

// The window manager's protocol for changing a shown window's state.
void sendState(xcb_connection_t *x, xcb_window_t window, std::uint32_t action, xcb_atom_t first, xcb_atom_t second)
{
    // Zeroed first, because the last data word and the sequence field are not set below.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom(x, "_NET_WM_STATE");
    event.data.data32[0] = action;
    event.data.data32[1] = first;
    event.data.data32[2] = second;
    event.data.data32[3] = 1; // asked by an application
    // The event names the window but goes to the root with the substructure masks, which the
    // window manager listens on. Sent to the window itself, it would not reach the manager.
    xcb_send_event(x, 0, X11Connection::rootWindow(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
}

xcb_window_t handle(QWindow *window)
{
    // winId() creates the native window when there is none, so it is called only once handle()
    // shows that one exists.
    return window && window->handle() ? xcb_window_t(window->winId()) : xcb_window_t(XCB_WINDOW_NONE);
}

} // namespace

void setKeptAbove(QWindow *window, bool above)
{
    xcb_connection_t *x = X11Connection::connection();
    const xcb_window_t id = handle(window);
    if (!x || id == XCB_WINDOW_NONE)
        return;
    sendState(x, id, above ? stateAdd : stateRemove, atom(x, "_NET_WM_STATE_ABOVE"), XCB_ATOM_NONE);
    // No reply is awaited, so without a flush the message could sit in the output buffer.
    xcb_flush(x);
}

void setOnAllWorkspaces(QWindow *window)
{
    xcb_connection_t *x = X11Connection::connection();
    const xcb_window_t id = handle(window);
    if (!x || id == XCB_WINDOW_NONE)
        return;
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, id, atom(x, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1,
                        &allWorkspaces);
    sendState(x, id, stateAdd, atom(x, "_NET_WM_STATE_STICKY"), XCB_ATOM_NONE);
    // One message can carry two states, so both change together.
    sendState(x, id, stateAdd, atom(x, "_NET_WM_STATE_SKIP_TASKBAR"), atom(x, "_NET_WM_STATE_SKIP_PAGER"));
    xcb_flush(x);
}

bool composites()
{
    xcb_connection_t *x = X11Connection::connection();
    if (!x)
        return true;
    // By convention the compositing manager of screen 0 owns this selection, so no owner means
    // none is running.
    xcb_get_selection_owner_reply_t *reply =
        xcb_get_selection_owner_reply(x, xcb_get_selection_owner(x, atom(x, "_NET_WM_CM_S0")), nullptr);
    // A failed request counts as no compositor.
    const bool owned = reply && reply->owner != XCB_WINDOW_NONE;
    std::free(reply);
    return owned;
}

} // namespace HostPlatform::WindowStacking
