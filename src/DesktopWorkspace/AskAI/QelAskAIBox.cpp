/*
 * Paints one filled shape with curved corners over the whole widget, then strokes the same path if
 * an outline function was given and returns a colour. The function is asked again at each paint.
 */
#include "DesktopWorkspace/AskAI/QelAskAIBox.h"

#include <QPainter>
#include <QPainterPath>

namespace DesktopWorkspace {

QelAskAIBox::QelAskAIBox(DesignSystem::CraftelDynamicColor fill, qreal radius, QWidget *parent,
                         std::optional<qreal> bottomRight, std::optional<QColor> (*outline)())
    : QWidget(parent)
    , m_fill(fill)
    , m_radius(radius)
    , m_bottomRight(bottomRight.value_or(radius))
    , m_outline(outline)
{
}

void QelAskAIBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps a stroke of width 1 inside the widget: at a width of 100 the path
    // runs from 0.5 to 99.5 and the stroke covers 0 to 100.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal a = m_radius;
    const qreal b = m_bottomRight;
    QPainterPath path;
    path.moveTo(r.left() + a, r.top());
    path.lineTo(r.right() - a, r.top());
    path.quadTo(r.right(), r.top(), r.right(), r.top() + a);
    path.lineTo(r.right(), r.bottom() - b);
    path.quadTo(r.right(), r.bottom(), r.right() - b, r.bottom());
    path.lineTo(r.left() + a, r.bottom());
    path.quadTo(r.left(), r.bottom(), r.left(), r.bottom() - a);
    path.lineTo(r.left(), r.top() + a);
    path.quadTo(r.left(), r.top(), r.left() + a, r.top());
    painter.fillPath(path, QColor(m_fill));
    if (m_outline) {
        if (const std::optional<QColor> stroke = m_outline()) {
            painter.setPen(QPen(*stroke, 1));
            painter.drawPath(path);
        }
    }
}

} // namespace DesktopWorkspace
