/*
 * Looks a keycode up in the X server's key map and turns its unshifted keysym into text, or gives
 * an empty string when a step yields nothing.
 */
#include "HostPlatform/Desktop/KeyboardLayout.h"

#include "HostPlatform/Desktop/X11Connection.h"

#include <xcb/xcb_keysyms.h>
#include <xkbcommon/xkbcommon.h>

namespace HostPlatform::KeyboardLayout {

QString character(quint32 xkbKeycode)
{
    xcb_connection_t *x = X11Connection::connection();
    // An xcb_keycode_t has 8 bits, so a code of 300 would be cut to 44 and name another key.
    if (!x || xkbKeycode > 255)
        return {};
    xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(x);
    if (!symbols)
        return {};
    const xcb_keysym_t keysym = xcb_key_symbols_get_keysym(symbols, xcb_keycode_t(xkbKeycode), 0);
    xcb_key_symbols_free(symbols);
    // A keysym without a character gives 0, which the check below turns away too.
    const char32_t code = xkb_keysym_to_utf32(keysym);
    // Control characters (Tab, Return, Escape) have names of their own.
    if (code < 0x20 || code == 0x7f)
        return {};
    return QString::fromUcs4(&code, 1);
}

} // namespace HostPlatform::KeyboardLayout
