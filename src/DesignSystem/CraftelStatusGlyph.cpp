/*
 * Paints a status mark from vector shapes, either as a widget or through the static draw() on a
 * caller's painter. draw() maps a 24-unit square onto the target rectangle, fills a disc or a
 * triangle in the kind's colour and strokes a white mark on top. The kind none leaves early with
 * only a ring.
 */
#include "DesignSystem/CraftelStatusGlyph.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/PathData.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <cmath>
#include <string_view>

namespace DesignSystem {

const CraftelDynamicColor& CraftelStatusGlyph::color(Kind kind)
{
    switch (kind) {
    case Kind::ok: return CraftelColor::success;
    case Kind::error: return CraftelColor::danger;
    case Kind::warning: return CraftelColor::warning;
    case Kind::info: return CraftelColor::accent;
    case Kind::none: return CraftelColor::inactiveText;
    }
    // Reached only by a value outside the enum, which is coloured like none.
    return CraftelColor::inactiveText;
}

CraftelStatusGlyph::CraftelStatusGlyph(Kind kind, qreal size, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_size(size)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CraftelStatusGlyph::setKind(Kind kind)
{
    // The size doesn't depend on the kind, so a repaint is enough and the layout is left alone.
    m_kind = kind;
    update();
}

void CraftelStatusGlyph::setGlyphSize(qreal size)
{
    m_size = size;
    updateGeometry();
    update();
}

QSize CraftelStatusGlyph::sizeHint() const
{
    // Rounded up so that a fractional size isn't cut: 14.5 gives an edge of 15, and paintEvent()
    // then leaves 0.25 free on each side.
    const int edge = int(std::ceil(m_size));
    return {edge, edge};
}

void CraftelStatusGlyph::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF square((width() - m_size) / 2, (height() - m_size) / 2, m_size, m_size);
    draw(painter, square, m_kind);
}

namespace {

// The white mark stroked over the shape, in the 24-unit design square.
std::string_view markData(CraftelStatusGlyph::Kind kind)
{
    switch (kind) {
    case CraftelStatusGlyph::Kind::ok: return "M7.4 12.3 L10.6 15.4 L16.6 9.2";
    // The second stroke is only 0.02 units long; the round caps of the 2.2-unit pen turn it into
    // the dot.
    case CraftelStatusGlyph::Kind::error: return "M12 7.2 L12 12.8 M12 16.6 L12 16.62";
    case CraftelStatusGlyph::Kind::warning: return "M12 9.4 L12 14.2 M12 17.6 L12 17.62";
    case CraftelStatusGlyph::Kind::info: return "M12 11.2 L12 16.8 M12 7.4 L12 7.42";
    case CraftelStatusGlyph::Kind::none: break;
    }
    return {};
}

} // namespace

// Drawn in a 24-unit design square.
void CraftelStatusGlyph::draw(QPainter& painter, const QRectF& rect, Kind kind)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(rect.topLeft());
    painter.scale(rect.width() / 24.0, rect.height() / 24.0);
    const QColor fill = color(kind).resolve();

    if (kind == Kind::none) {
        QPen ring(fill, 2);
        painter.setPen(ring);
        painter.setBrush(Qt::NoBrush);
        // The 2-unit pen straddles this circle, so the ring's outer edge runs from 2 to 22, the
        // same as the filled disc's.
        painter.drawEllipse(QRectF(3, 3, 18, 18));
        // This early return needs its own restore() to balance the save() above.
        painter.restore();
        return;
    }
    if (kind == Kind::warning) {
        QPainterPath triangle;
        appendPathData(triangle, "M12 2.6 L22.6 20.8 L1.4 20.8 Z");
        // The stroked outline rounds the corners and grows the triangle by 0.8 on every side.
        QPainterPathStroker stroker;
        stroker.setWidth(1.6);
        stroker.setCapStyle(Qt::FlatCap);
        stroker.setJoinStyle(Qt::RoundJoin);
        stroker.setMiterLimit(10);
        QPainterPath outline = stroker.createStroke(triangle);
        // Where parts of the stroke's outline overlap, winding fill keeps them solid; the odd-even
        // rule would cut holes.
        outline.setFillRule(Qt::WindingFill);
        painter.fillPath(outline, fill);
        // The stroke covers only a band along the edges, so the inside is filled separately.
        painter.fillPath(triangle, fill);
    } else {
        QPainterPath disc;
        disc.addEllipse(QRectF(2, 2, 20, 20));
        painter.fillPath(disc, fill);
    }
    QPainterPath mark;
    appendPathData(mark, markData(kind));
    QPen pen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    painter.strokePath(mark, pen);
    painter.restore();
}

} // namespace DesignSystem
