/*
 * Hands the card drawing to the design system's painter with the radius unchanged.
 */
#include "DiffFeature/Tool/DiffCard.h"

#include "DesignSystem/SurfaceCardPainter.h"

namespace DiffFeature {

void paintDiffCard(QPainter &painter, const QRectF &rect, qreal radius)
{
    DesignSystem::paintSurfaceCard(painter, rect, radius);
}

} // namespace DiffFeature
