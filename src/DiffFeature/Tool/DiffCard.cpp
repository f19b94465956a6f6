#include "DiffFeature/Tool/DiffCard.h"

#include "DesignSystem/CraftelColor.h"

#include <QPainter>
#include <QPainterPath>

namespace DiffFeature {

void paintDiffCard(QPainter &painter, const QRectF &rect, qreal radius)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(rect, radius, radius);
    painter.fillPath(shape, DesignSystem::CraftelColor::surface.resolve());
    painter.setPen(QPen(DesignSystem::CraftelColor::hairline.resolve(), 1));
    painter.setBrush(Qt::NoBrush);
    const QRectF inside = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(inside, radius - 0.5, radius - 0.5);
    painter.restore();
}

} // namespace DiffFeature
