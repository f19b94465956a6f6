/*
 * Filters a bar's mouse events so that the bar can stand in for a title bar. A left press is
 * remembered in m_pressedAt, a move far enough from it hands the window to the system's own move,
 * and a double click runs the stored preference through preferredAction and perform. Clearing
 * m_pressedAt is what ends a possible drag.
 */
#include "ScreenKit/QelTitleBarDoubleClick.h"

#include "HostPlatform/UserDefaults.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace DesktopWorkspace {

QelTitleBarDoubleClick *QelTitleBarDoubleClick::install(QWidget *bar)
{
    return new QelTitleBarDoubleClick(bar);
}

QelTitleBarDoubleClick::QelTitleBarDoubleClick(QWidget *bar)
    : QObject(bar)
{
    bar->installEventFilter(this);
}

QelTitleBarDoubleClick::Action QelTitleBarDoubleClick::actionForPreference(const std::optional<QString> &preference)
{
    // Nothing stored becomes "Maximize", which matches neither test below and so ends as zoom.
    const QString value = preference.value_or(QStringLiteral("Maximize"));
    if (value == u"Minimize")
        return Action::minimize;
    if (value == u"None")
        return Action::none;
    return Action::zoom;
}

QelTitleBarDoubleClick::Action QelTitleBarDoubleClick::preferredAction(const HostPlatform::UserDefaults &defaults)
{
    return actionForPreference(defaults.stringValue(QStringLiteral("AppleActionOnDoubleClick")));
}

void QelTitleBarDoubleClick::performTitleBarAction(QWindow *window)
{
    perform(preferredAction(HostPlatform::UserDefaults::standard()), window);
}

void QelTitleBarDoubleClick::perform(Action action, QWindow *window)
{
    if (!window)
        window = QGuiApplication::focusWindow();
    if (!window)
        return;
    switch (action) {
    case Action::minimize:
        window->showMinimized();
        break;
    case Action::zoom:
        // The states are flags that can be combined, so the maximised one is tested by itself.
        if (window->windowStates() & Qt::WindowMaximized)
            window->showNormal();
        else
            window->showMaximized();
        break;
    case Action::none:
        break;
    }
}

bool QelTitleBarDoubleClick::eventFilter(QObject *watched, QEvent *event)
{
    auto *bar = qobject_cast<QWidget *>(watched);
    if (!bar)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        // Forgets the press, so that a small movement after the double click doesn't also start
        // moving the window.
        m_pressedAt.reset();
        performTitleBarAction(bar->window()->windowHandle());
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        m_pressedAt = mouse->globalPosition().toPoint();
        // Taking the press keeps it from going on to the bar's parent, and makes the bar the
        // receiver of the moves that follow.
        return true;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!m_pressedAt || !(mouse->buttons() & Qt::LeftButton))
            return false;
        // With a start distance of 10, a move of 6 across and 3 down counts as 9 and is swallowed,
        // while 6 and 4 reach 10 and start the move.
        if ((mouse->globalPosition().toPoint() - *m_pressedAt).manhattanLength() < QApplication::startDragDistance())
            return true;
        // Cleared before the system takes over, so one press starts at most one window move.
        m_pressedAt.reset();
        if (QWindow *window = bar->window()->windowHandle())
            window->startSystemMove();
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_pressedAt.reset();
        return false;
    default:
        return false;
    }
}

} // namespace DesktopWorkspace
