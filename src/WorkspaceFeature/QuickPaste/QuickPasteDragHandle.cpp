/*
 * Draws the grip and turns a left press and drag into a move of the whole window. A press only
 * records where the pointer and the window were. Once the pointer passes the drag threshold the
 * move is offered to the window system, and if that declines, later mouse moves position the
 * window directly. Release and double click both end the drag, and a double click also runs the
 * reset action.
 */
#include "WorkspaceFeature/QuickPaste/QuickPasteDragHandle.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

QuickPasteDragHandle::QuickPasteDragHandle(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"quickPaste.dragHandle"_s);
    setFixedSize(fixedSize);
    setCursor(Qt::OpenHandCursor);
    setAttribute(Qt::WA_Hover);
    setAccessibleName(u"Move Quick Paste. Double-click to reset its position."_s);
}

void QuickPasteDragHandle::setDrawsGrabber(bool draws)
{
    m_drawsGrabber = draws;
    update();
}

void QuickPasteDragHandle::paintEvent(QPaintEvent *)
{
    // Without the grabber nothing is painted, but the handle still takes the mouse and can move
    // the panel.
    if (!m_drawsGrabber)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF bounds = rect();
    QColor white(Qt::white);
    white.setAlphaF(float(capsuleAlpha(m_hovering)));
    painter.setBrush(white);
    painter.drawRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
    white.setAlphaF(float(barAlpha(m_hovering)));
    painter.setBrush(white);
    const QPointF centre = bounds.center();
    painter.drawRoundedRect(QRectF(centre.x() - 22, centre.y() - 2.5, 44, 5), 2.5, 2.5);
}

void QuickPasteDragHandle::enterEvent(QEnterEvent *)
{
    setHovering(true);
}

void QuickPasteDragHandle::leaveEvent(QEvent *)
{
    setHovering(false);
}

void QuickPasteDragHandle::setHovering(bool hovering)
{
    if (m_hovering == hovering)
        return;
    m_hovering = hovering;
    update();
}

void QuickPasteDragHandle::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    m_movingByHand = false;
    m_pressGlobal = event->globalPosition().toPoint();
    // Global positions do not shift as the window moves under the pointer, so each step is the
    // start plus the whole distance: a window at (100, 50) with the pointer moved by (30, -10)
    // goes to (130, 40).
    m_windowAtPress = window()->pos();
    setCursor(Qt::ClosedHandCursor);
}

void QuickPasteDragHandle::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    const QPoint moved = event->globalPosition().toPoint() - m_pressGlobal;
    if (m_movingByHand) {
        window()->move(m_windowAtPress + moved);
        return;
    }
    // Waiting for the drag threshold keeps a double click from starting a move.
    if (moved.manhattanLength() < QApplication::startDragDistance())
        return;
    QWindow *handle = window()->windowHandle();
    if (handle && handle->startSystemMove()) {
        m_pressed = false; // the window manager has the pointer now
        setCursor(Qt::OpenHandCursor);
        return;
    }
    // No window manager to hand the move to: the window follows the pointer itself.
    m_movingByHand = true;
    window()->move(m_windowAtPress + moved);
}

void QuickPasteDragHandle::mouseReleaseEvent(QMouseEvent *)
{
    m_pressed = false;
    m_movingByHand = false;
    setCursor(Qt::OpenHandCursor);
}

void QuickPasteDragHandle::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Qt sends this event in place of the second press, so with the flag clear, moving the mouse
    // before the second release does not start a drag.
    m_pressed = false;
    m_movingByHand = false;
    if (m_onReset)
        m_onReset();
}

} // namespace WorkspaceFeature
