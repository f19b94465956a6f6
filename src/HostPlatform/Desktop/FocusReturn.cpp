#include "HostPlatform/Desktop/FocusReturn.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

namespace HostPlatform {

FocusReturn &FocusReturn::install()
{
    static QPointer<FocusReturn> shared;
    if (!shared)
        shared = new FocusReturn;
    return *shared;
}

FocusReturn::FocusReturn()
    : QObject(QGuiApplication::instance())
    , m_focus(QGuiApplication::focusWindow())
{
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &FocusReturn::focusWindowChanged);
}

void FocusReturn::focusWindowChanged(QWindow *window)
{
    QWindow *previous = std::exchange(m_focus, window);
    if (!window || window == previous)
        return;
    if (!m_openers.contains(window)) {
        connect(window, &QWindow::visibleChanged, this, [this, window](bool visible) {
            if (!visible)
                windowHidden(window);
        });
        connect(window, &QObject::destroyed, this, [this, window] { m_openers.remove(window); });
    }
    Opener &opener = m_openers[window];
    if (!opener.shownSince)
        opener = {previous, true};
}

void FocusReturn::windowHidden(QWindow *window)
{
    m_openers[window].shownSince = false;
    // Closed by the user's own key or click it still has the keyboard; hidden after losing
    // it (a panel that gives way to another application) it leaves the keyboard where it went.
    if (QGuiApplication::focusWindow() != window)
        return;
    QWindow *target = returnTarget(window);
    if (!target)
        return;
    // After the hide has reached the window system, and only while no other window has
    // taken the keyboard meanwhile (a window manager that did it first, a next dialog).
    QTimer::singleShot(0, target, [target, closed = QPointer<QWindow>(window)] {
        if (closed && closed->isVisible())
            return;
        const QWindow *now = QGuiApplication::focusWindow();
        if (now && now != closed && now->isVisible())
            return;
        if (target->isVisible())
            target->requestActivate();
    });
}

QWindow *FocusReturn::returnTarget(QWindow *closing) const
{
    QWindow *candidate = m_openers.value(closing).window;
    // Openers that closed first (a dialog opened from a dialog, closed behind it) are walked
    // up to the first still on screen; windows that opened each other cannot make it loop.
    for (qsizetype steps = m_openers.size(); candidate && steps > 0; --steps) {
        if (candidate != closing && candidate->isVisible() && !(candidate->windowStates() & Qt::WindowMinimized))
            return candidate;
        candidate = m_openers.value(candidate).window;
    }
    return nullptr;
}

} // namespace HostPlatform
