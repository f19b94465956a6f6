/*
 * Paints a bordered rounded card as three bands: plain rectangles for the straight middle, then a
 * rounded cap above and one below. The short overload resolves the theme colours and passes them
 * to the long one, which does the drawing. The caps are clipped to the middle's pixel rows, so the
 * bands meet without a gap.
 */
#include "DesignSystem/SurfaceCardPainter.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/OpaqueColor.h"

#include <QPainter>

#include <algorithm>

namespace DesignSystem {

// The long middle and the side edges are opaque rectangles, the edges in the hairline already
// laid over the surface.
void paintSurfaceCard(QPainter& painter, const QRectF& rect, qreal radius)
{
    paintSurfaceCard(painter, rect, radius, CraftelColor::surface.resolve(), CraftelColor::hairline.resolve());
}

void paintSurfaceCard(QPainter& painter, const QRectF& rect, qreal radius, const QColor& fill, const QColor& seeThroughEdge)
{
    const QColor edge = opaqueOver(seeThroughEdge, fill);
    const qreal r = std::clamp<qreal>(radius, 0, std::min(rect.width(), rect.height()) / 2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Rounded to whole pixels. A card 100 tall at y 0 with radius 12 gets rows 12 to 87; one 24
    // tall gets none and is all caps.
    const QRect middle = QRectF(rect.left(), rect.top() + r, rect.width(), rect.height() - 2 * r).toRect();
    if (!middle.isEmpty()) {
        painter.fillRect(middle, fill);
        painter.fillRect(QRect(middle.left(), middle.top(), 1, middle.height()), edge);
        painter.fillRect(QRect(middle.right(), middle.top(), 1, middle.height()), edge);
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(edge, 1));
    painter.setBrush(fill);
    // Each end is a rounded rectangle as tall as its two corners, clipped to its own half.
    const qreal capHeight = std::min(2 * r + 2, rect.height());
    const QRectF ends[] = {QRectF(rect.left(), rect.top(), rect.width(), capHeight),
                           QRectF(rect.left(), rect.bottom() - capHeight, rect.width(), capHeight)};
    const QRectF halves[] = {QRectF(rect.left() - 1, rect.top() - 1, rect.width() + 2, middle.top() - rect.top() + 1),
                             QRectF(rect.left() - 1, middle.bottom() + 1, rect.width() + 2,
                                    rect.bottom() - middle.bottom() + 1)};
    for (int end = 0; end < 2; ++end) {
        painter.save();
        // Intersecting keeps a clip set by the caller; the inner save and restore stop the first
        // cap's clip from cutting off the second.
        painter.setClipRect(halves[end], Qt::IntersectClip);
        // The pen is centred on its path, so the half-pixel inset keeps the line inside the
        // rectangle.
        painter.drawRoundedRect(ends[end].adjusted(0.5, 0.5, -0.5, -0.5), r - 0.5, r - 0.5);
        painter.restore();
    }
    painter.restore();
}

} // namespace DesignSystem
