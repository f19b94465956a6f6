/*
 * Holds chords as key grabs on the root window and turns the key events they cause into activated
 * signals. The map of grabs is what the event filter matches against; silencing drops the grabs at
 * the server but keeps the map, so they can be taken again afterwards. Every chord is grabbed once
 * per lock variant, and one refusal undoes them all. The object filters Qt's native events from
 * construction to destruction.
 */
#include "HostPlatform/Desktop/X11GlobalHotKeys.h"

#include "HostPlatform/Desktop/X11Connection.h"

#include <QCoreApplication>

#include <xcb/xcb.h>

#include <array>
#include <cstdlib>

namespace HostPlatform {

namespace {

// Lock keys the user may have on; a grab must not depend on them.
constexpr quint16 numLock = XCB_MOD_MASK_2;
// Ctrl alone is mask 4, so its four grabs use 4, 6 (Caps Lock), 20 (Num Lock) and 22 (both).
constexpr auto lockVariants = std::to_array<quint16>({0, XCB_MOD_MASK_LOCK, numLock, XCB_MOD_MASK_LOCK | numLock});
// The modifiers that count when an event is matched. A press of Ctrl with Num Lock on arrives as
// 20 and compares as 4.
constexpr quint16 chordMask = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

} // namespace

X11GlobalHotKeys *X11GlobalHotKeys::make()
{
    xcb_connection_t *connection = X11Connection::connection();
    const quint32 root = X11Connection::rootWindow();
    return connection && root ? new X11GlobalHotKeys(connection, root) : nullptr;
}

X11GlobalHotKeys::X11GlobalHotKeys(xcb_connection_t *connection, quint32 root)
    : m_connection(connection)
    , m_root(root)
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11GlobalHotKeys::~X11GlobalHotKeys()
{
    for (const Grab &grab : std::as_const(m_grabs))
        ungrabAll(grab);
    xcb_flush(m_connection);
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

// Alt and the logo key are taken to be Mod1 and Mod4, their usual places. Other Qt modifiers, such
// as the keypad flag, add nothing to the mask.
quint16 X11GlobalHotKeys::modifierMask(Qt::KeyboardModifiers modifiers)
{
    quint16 mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & Qt::AltModifier)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & Qt::MetaModifier)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

GlobalHotKeyStatus X11GlobalHotKeys::grab(quint32 slot, const GlobalKeyChord &chord)
{
    // The old chord goes first, so a slot whose new grab fails holds nothing.
    release(slot);
    // X keycodes run from 8 to 255; the check also keeps the cast to quint8 below from cutting a
    // larger code.
    if (chord.xkbKeycode < 8 || chord.xkbKeycode > 255)
        return GlobalHotKeyStatus::unavailable;
    const Grab grab{quint8(chord.xkbKeycode), modifierMask(chord.modifiers)};
    const bool held = grabAll(grab);
    // A closed connection answers every check without an error, and holds nothing.
    if (xcb_connection_has_error(m_connection))
        return GlobalHotKeyStatus::unavailable;
    if (!held)
        return GlobalHotKeyStatus::taken;
    // Entered only on success, since the event filter and the silencing loop trust this map to
    // list held chords.
    m_grabs.insert(slot, grab);
    return GlobalHotKeyStatus::registered;
}

// An unknown slot is ignored, which lets grab() call this without looking first.
void X11GlobalHotKeys::release(quint32 slot)
{
    if (const auto found = m_grabs.constFind(slot); found != m_grabs.cend()) {
        // Ungrabbed before the erase, because the iterator refers to the entry in the map.
        ungrabAll(*found);
        m_grabs.erase(found);
        xcb_flush(m_connection);
    }
}

void X11GlobalHotKeys::silencedChanged()
{
    // A grabbed chord reaches the root window, never the recorder, so the grabs pause.
    for (const Grab &grab : std::as_const(m_grabs)) {
        if (isSilenced())
            ungrabAll(grab);
        else
            grabAll(grab);
    }
    xcb_flush(m_connection);
}

// All requests are sent before the first answer is read, so the variants share a round trip
// instead of costing one each. The asynchronous modes leave keyboard and pointer running during a
// grab, so no call is needed to thaw them.
bool X11GlobalHotKeys::grabAll(const Grab &grab)
{
    std::array<xcb_void_cookie_t, lockVariants.size()> cookies{};
    for (std::size_t i = 0; i < lockVariants.size(); ++i)
        cookies[i] = xcb_grab_key_checked(m_connection, 1, m_root, grab.mask | lockVariants[i], grab.keycode,
                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    bool refused = false;
    for (const xcb_void_cookie_t cookie : cookies) {
        if (xcb_generic_error_t *error = xcb_request_check(m_connection, cookie)) {
            refused = true;
            std::free(error);
        }
    }
    if (refused) {
        // The variants that did succeed would hold the chord half-way.
        ungrabAll(grab);
        xcb_flush(m_connection);
    }
    return !refused;
}

// The masks must be the ones grabAll() used. Ungrabbing a combination this client does not hold
// has no effect, so this also clears a partial grab. It only queues requests; the callers flush.
void X11GlobalHotKeys::ungrabAll(const Grab &grab)
{
    for (const quint16 variant : lockVariants)
        xcb_ungrab_key(m_connection, grab.keycode, m_root, grab.mask | variant);
}

bool X11GlobalHotKeys::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit marks an event sent by a client and is not part of the type.
    const quint8 type = event->response_type & ~0x80;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    // Press and release events have the same layout, so one cast serves both.
    const auto *key = static_cast<const xcb_key_press_event_t *>(message);
    if (key->event != m_root)
        return false;
    const quint16 mask = key->state & chordMask;
    for (auto grab = m_grabs.cbegin(); grab != m_grabs.cend(); ++grab) {
        if (grab->keycode != key->detail || grab->mask != mask)
            continue;
        // A release, or a press while silenced, is reported to no slot but still consumed, so Qt
        // handles neither.
        if (type == XCB_KEY_PRESS && !isSilenced())
            Q_EMIT activated(grab.key());
        return true;
    }
    return false;
}

} // namespace HostPlatform
