#include "DesignSystem/OutlinedCard.h"

#include "DesignSystem/SurfaceCardPainter.h"

#include <QPainter>
#include <QPainterPath>

namespace DesignSystem {

OutlinedCard::OutlinedCard(qreal radius, QWidget* parent) : QWidget(parent), m_radius(radius) {}

// The hairline's middle runs half a pixel inside the edge with the card's radius, so the
// outer edge rounds half a pixel wider. The editors and tables on a card draw no background,
// so the card is painted again under every frame of theirs.
void OutlinedCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintSurfaceCard(painter, QRectF(rect()), m_radius + 0.5);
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
