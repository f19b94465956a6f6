#include "DesignSystem/OutlinedCard.h"

#include "DesignSystem/CraftelColor.h"

#include <QPainter>
#include <QPainterPath>

namespace DesignSystem {

OutlinedCard::OutlinedCard(qreal radius, QWidget* parent) : QWidget(parent), m_radius(radius) {}

void OutlinedCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF outline = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(QColor(CraftelColor::hairline), 1));
    painter.setBrush(QColor(CraftelColor::surface));
    painter.drawRoundedRect(outline, m_radius, m_radius);
}

// Children are clipped to the rounded shape, so a child's fill never covers a corner.
void OutlinedCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

} // namespace DesignSystem
