#pragma once

#include <QRectF>

class QColor;
class QPainter;

namespace DesignSystem {

// The surface colour in a rounded rectangle with a 1-pixel hairline along its inside edge, as
// the feature screens' cards and panes are drawn. However tall `rect` is, only its rounded ends
// are antialiased: the raster engine hands a blended fill taller than a few dozen rows to the
// thread pool and waits for every piece, which on a busy computer is where a frame's time went.
void paintSurfaceCard(QPainter& painter, const QRectF& rect, qreal radius);

// The same in any opaque `fill`, with an `edge` that may be see-through: it is laid over the
// fill, so the straight parts stay opaque. `radius` is the outline's, at the rectangle's edge.
void paintSurfaceCard(QPainter& painter, const QRectF& rect, qreal radius, const QColor& fill, const QColor& edge);

} // namespace DesignSystem
