#pragma once

#include "DesignSystem/CraftelDynamicColor.h"
#include "DesignSystem/CraftelElevation.h"

#include <QMarginsF>
#include <QRectF>

class QPainter;

namespace DesignSystem {

// The card surface: a rounded rectangle filled with a colour, a 1-pixel border on its inside in
// the primary text colour at the elevation's stroke opacity, and the elevation's shadow.
struct CraftelSurface {
    CraftelDynamicColor fill;
    qreal radius = 0;
    CraftelElevation elevation = CraftelElevation::hairline;

    // Paints the surface filling `rect`; the shadow falls outside it.
    void paint(QPainter& painter, const QRectF& rect) const;
    static void paint(QPainter& painter, const QRectF& rect, const QColor& fill, qreal radius,
                      CraftelElevation elevation);

    // How far the shadow of `elevation` reaches beyond the surface on each side.
    static QMarginsF shadowMargins(CraftelElevation elevation);
};

} // namespace DesignSystem
