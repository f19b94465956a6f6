/*
 * Paints a card in a fixed order: shadow, fill, then the border on top. The member paint()
 * resolves its dynamic colour and hands over to the static overload, which looks up the
 * elevation's style and draws. shadowMargins() relies on the same reach of half the blur radius as
 * paintShadow(), so the two must change together.
 */
#include "DesignSystem/CraftelSurface.h"

#include "DesignSystem/CraftelColor.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace DesignSystem {
namespace {

QPainterPath rounded(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    // The radius is held to half the shorter side: 20 on a 100 by 24 rectangle becomes 12.
    const qreal r = std::min(radius, std::min(rect.width(), rect.height()) / 2);
    path.addRoundedRect(rect, r, r);
    return path;
}

// A soft shadow without an offscreen blur: rings of decreasing spread, each adding a little
// opacity, so the edge fades over about the blur radius and the middle reaches `opacity`.
void paintShadow(QPainter& painter, const QRectF& rect, qreal radius, const CraftelElevationStyle& style)
{
    if (style.shadowOpacity <= 0)
        return;
    const QRectF base = rect.translated(0, style.shadowYOffset);
    // At least one step, which also keeps the divisions by steps below valid.
    const int steps = std::max(1, int(std::ceil(style.shadowRadius)));
    // Stacked layers multiply what shows through, so each gets the steps-th root. For drawer, 8
    // layers of about 0.0077 together reach 0.06.
    const qreal layerOpacity = 1.0 - std::pow(1.0 - style.shadowOpacity, 1.0 / steps);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, float(layerOpacity)));
    for (int i = 0; i < steps; ++i) {
        // Runs from half the blur radius outwards to nearly half of it inwards: a radius of 3 in 3
        // steps gives 1.5, 0.5 and -0.5.
        const qreal spread = style.shadowRadius * (1.0 - qreal(i) / steps) - style.shadowRadius / 2;
        const QRectF layer = base.adjusted(-spread, -spread, spread, spread);
        // A negative spread can shrink a small card's layer to nothing.
        if (layer.isEmpty())
            continue;
        painter.drawPath(rounded(layer, std::max<qreal>(0, radius + spread)));
    }
}

} // namespace

void CraftelSurface::paint(QPainter& painter, const QRectF& rect) const
{
    paint(painter, rect, fill.resolve(), radius, elevation);
}

void CraftelSurface::paint(QPainter& painter, const QRectF& rect, const QColor& fill, qreal radius,
                           CraftelElevation elevation)
{
    const CraftelElevationStyle style = craftelElevationStyle(elevation);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    paintShadow(painter, rect, radius, style);

    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(rounded(rect, radius));

    if (style.strokeOpacity > 0) {
        QPen pen(CraftelColor::primaryText.withOpacity(style.strokeOpacity), 1, Qt::SolidLine, Qt::FlatCap,
                 Qt::MiterJoin);
        pen.setMiterLimit(10);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // A 1-pixel pen is centred on its path, so moving the path in by 0.5 keeps the border
        // within the card; the radius shrinks equally to follow the same corner.
        painter.drawPath(rounded(rect.adjusted(0.5, 0.5, -0.5, -0.5), std::max<qreal>(0, radius - 0.5)));
    }
    painter.restore();
}

QMarginsF CraftelSurface::shadowMargins(CraftelElevation elevation)
{
    const CraftelElevationStyle style = craftelElevationStyle(elevation);
    if (style.shadowOpacity <= 0)
        return {};
    // The offset moves reach from one side to the other. For drawer, reach is 4 and the offset -6,
    // so the top needs 10, the bottom 0 and the sides 4.
    const qreal reach = style.shadowRadius / 2;
    return QMarginsF(reach, std::max<qreal>(0, reach - style.shadowYOffset), reach,
                     std::max<qreal>(0, reach + style.shadowYOffset));
}

} // namespace DesignSystem
