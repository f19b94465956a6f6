/*
 * Follows the pointer through an event filter on the widget and fills a rounded rectangle in the
 * matching colour. The filter sets one flag and asks for a repaint; the widget's own paint event
 * must then call paint, which reads the flag through currentColor.
 */
#include "ScreenKit/QelHoverBackground.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace DesktopWorkspace {

QelHoverBackground::QelHoverBackground(QWidget *widget, const DesignSystem::CraftelDynamicColor &normal,
                                       const DesignSystem::CraftelDynamicColor &hover, qreal radius)
    : QObject(widget)
    , m_widget(widget)
    , m_normal(normal)
    , m_hover(hover)
    , m_radius(radius)
{
    // Without this attribute Qt sends the widget no HoverEnter or HoverLeave.
    widget->setAttribute(Qt::WA_Hover);
    widget->installEventFilter(this);
}

void QelHoverBackground::setHovering(bool hovering)
{
    // One crossing can bring both Enter and HoverEnter; the second ends here without another
    // repaint.
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    m_widget->update();
}

void QelHoverBackground::setColors(const DesignSystem::CraftelDynamicColor &normal,
                                   const DesignSystem::CraftelDynamicColor &hover)
{
    m_normal = normal;
    m_hover = hover;
    m_widget->update();
}

void QelHoverBackground::paint(QPainter &painter, const QRectF &rect) const
{
    const QColor color = currentColor();
    if (color.alpha() == 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(rect, m_radius, m_radius);
    painter.restore();
}

bool QelHoverBackground::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_widget) {
        // Hide counts as leaving, so that a widget hidden under the pointer does not come back
        // drawn as hovered.
        if (event->type() == QEvent::Enter || event->type() == QEvent::HoverEnter)
            setHovering(true);
        else if (event->type() == QEvent::Leave || event->type() == QEvent::HoverLeave || event->type() == QEvent::Hide)
            setHovering(false);
    }
    // The event is only observed: it goes on to the widget as usual.
    return QObject::eventFilter(watched, event);
}

QelHoverBackground *hoverBackground(QWidget *widget, const DesignSystem::CraftelDynamicColor &normal,
                                    const DesignSystem::CraftelDynamicColor &hover, qreal radius)
{
    return new QelHoverBackground(widget, normal, hover, radius);
}

} // namespace DesktopWorkspace
