#pragma once

#include <QRectF>

class QPainter;

namespace DiffFeature {

// The card of the result views and input panes: the surface colour in a rounded rectangle
// with a hairline drawn along its inside edge.
void paintDiffCard(QPainter &painter, const QRectF &rect, qreal radius = 14);

} // namespace DiffFeature
