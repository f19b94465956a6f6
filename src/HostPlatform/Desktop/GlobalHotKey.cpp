#include "HostPlatform/Desktop/GlobalHotKey.h"

#include "HostPlatform/Desktop/PortalGlobalShortcuts.h"
#include "HostPlatform/Desktop/X11GlobalHotKeys.h"

#include <QCoreApplication>

namespace HostPlatform {

namespace {

struct Chosen
{
    bool made = false;
    GlobalHotKeyBackEnd *backEnd = nullptr;
};

Chosen &chosen()
{
    static Chosen value;
    return value;
}

GlobalHotKeyBackEnd *makeForSession()
{
    if (GlobalHotKeyBackEnd *x11 = X11GlobalHotKeys::make())
        return x11;
    return PortalGlobalShortcuts::make();
}

// The chord's modifier went down in the window that had the keyboard, while its key went to
// the desktop's grab: that window sees the modifier pressed and released alone, which a menu
// bar takes for a tap of Alt and answers by keeping the keyboard for its menus, so typing
// is lost once the shortcut's window closes. Qt's menu bar stops waiting for that release at
// any activation change the application passes on.
void endModifierTap(QObject *receiver)
{
    QEvent change(QEvent::ActivationChange);
    QCoreApplication::sendEvent(receiver, &change);
}

} // namespace

GlobalHotKeyBackEnd *GlobalHotKeyBackEnd::current()
{
    Chosen &value = chosen();
    if (!value.made) {
        value.made = true;
        value.backEnd = makeForSession();
        if (value.backEnd)
            value.backEnd->setParent(QCoreApplication::instance());
    }
    return value.backEnd;
}

void GlobalHotKeyBackEnd::setCurrent(GlobalHotKeyBackEnd *backEnd)
{
    chosen() = {true, backEnd};
}

void GlobalHotKeyBackEnd::setSilenced(bool silenced)
{
    if (m_silenced == silenced)
        return;
    m_silenced = silenced;
    silencedChanged();
}

QString GlobalHotKeyBackEnd::boundTrigger(quint32) const
{
    return {};
}

GlobalHotKey::GlobalHotKey(quint32 slot, std::function<void()> action, QObject *parent)
    : QObject(parent)
    , m_slot(slot)
    , m_action(std::move(action))
{
    if (GlobalHotKeyBackEnd *backEnd = GlobalHotKeyBackEnd::current()) {
        connect(backEnd, &GlobalHotKeyBackEnd::activated, this, [this](quint32 pressed) {
            // Every slot hears every press; only the one it was grabbed for acts.
            if (pressed != m_slot || !m_registered || !m_action)
                return;
            endModifierTap(this);
            m_action();
        });
    }
}

GlobalHotKey::~GlobalHotKey()
{
    unregister();
}

GlobalHotKeyStatus GlobalHotKey::registerChord(const GlobalKeyChord &chord)
{
    unregister();
    GlobalHotKeyBackEnd *backEnd = GlobalHotKeyBackEnd::current();
    if (!backEnd)
        return GlobalHotKeyStatus::unavailable;
    const GlobalHotKeyStatus status = backEnd->grab(m_slot, chord);
    m_registered = status == GlobalHotKeyStatus::registered || status == GlobalHotKeyStatus::requested;
    return status;
}

void GlobalHotKey::unregister()
{
    if (!m_registered)
        return;
    m_registered = false;
    if (GlobalHotKeyBackEnd *backEnd = GlobalHotKeyBackEnd::current())
        backEnd->release(m_slot);
}

} // namespace HostPlatform
