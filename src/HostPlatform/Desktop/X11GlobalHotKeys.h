#pragma once

#include "HostPlatform/Desktop/GlobalHotKey.h"

#include <QAbstractNativeEventFilter>
#include <QHash>

struct xcb_connection_t;

namespace HostPlatform {

// Global shortcuts as key grabs on the X root window. A chord is grabbed with and without
// Num Lock and Caps Lock, so it fires whatever their state; a grab the server refuses
// (another client holds it) is reported as taken and leaves nothing behind.
class X11GlobalHotKeys final : public GlobalHotKeyBackEnd, public QAbstractNativeEventFilter
{
public:
    // Over Qt's own X connection; none when there is none.
    static X11GlobalHotKeys *make();

    X11GlobalHotKeys(xcb_connection_t *connection, quint32 root);
    ~X11GlobalHotKeys() override;

    GlobalHotKeyStatus grab(quint32 slot, const GlobalKeyChord &chord) override;
    void release(quint32 slot) override;
    bool canProbe() const override { return true; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

    // The X modifier mask of Qt's modifiers.
    static quint16 modifierMask(Qt::KeyboardModifiers modifiers);

protected:
    void silencedChanged() override;

private:
    struct Grab
    {
        quint8 keycode;
        quint16 mask;
    };
    bool grabAll(const Grab &grab);
    void ungrabAll(const Grab &grab);

    xcb_connection_t *m_connection;
    quint32 m_root;
    QHash<quint32, Grab> m_grabs;
};

} // namespace HostPlatform
