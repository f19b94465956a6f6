#include "DesignSystem/FlatScrollBar.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/OpaqueColor.h"

#include <QEvent>
#include <QPainter>
#include <QPolygonF>
#include <QStyleOptionSlider>

#include <algorithm>

namespace DesignSystem {

namespace {

// The space around the thumb inside the bar's breadth.
constexpr int thumbInset = 3;

// A rounded bar along `rect`'s length: two small antialiased caps and a plain opaque middle,
// so that however long the thumb is, no fill taller than its caps goes through the blender.
void paintCapsule(QPainter& painter, const QRect& rect, Qt::Orientation orientation, const QColor& color)
{
    const bool vertical = orientation == Qt::Vertical;
    const int breadth = vertical ? rect.width() : rect.height();
    const int length = vertical ? rect.height() : rect.width();
    if (breadth <= 0 || length <= 0)
        return;
    const int radius = std::min(breadth, length) / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const int cap = std::min(2 * radius, length);
    const QRect first = vertical ? QRect(rect.left(), rect.top(), breadth, cap) : QRect(rect.left(), rect.top(), cap, breadth);
    const QRect last = vertical ? QRect(rect.left(), rect.bottom() - cap + 1, breadth, cap)
                                : QRect(rect.right() - cap + 1, rect.top(), cap, breadth);
    painter.drawRoundedRect(first, radius, radius);
    painter.drawRoundedRect(last, radius, radius);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int middle = length - 2 * radius;
    if (middle > 0)
        painter.fillRect(vertical ? QRect(rect.left(), rect.top() + radius, breadth, middle)
                                  : QRect(rect.left() + radius, rect.top(), middle, breadth),
                         color);
}

// A small triangle pointing along the bar, towards its end at `towardsEnd`.
void paintArrow(QPainter& painter, const QRect& rect, Qt::Orientation orientation, bool towardsEnd, const QColor& color)
{
    if (rect.isEmpty())
        return;
    const QPointF c = QRectF(rect).center();
    const qreal half = std::max<qreal>(2, std::min(rect.width(), rect.height()) / 4.0);
    const qreal tip = towardsEnd ? half / 2 : -half / 2;
    QPolygonF triangle;
    if (orientation == Qt::Vertical)
        triangle << QPointF(c.x() - half, c.y() - tip) << QPointF(c.x() + half, c.y() - tip) << QPointF(c.x(), c.y() + tip);
    else
        triangle << QPointF(c.x() - tip, c.y() - half) << QPointF(c.x() - tip, c.y() + half) << QPointF(c.x() + tip, c.y());
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.drawPolygon(triangle);
    painter.setRenderHint(QPainter::Antialiasing, false);
}

} // namespace

FlatScrollBar::FlatScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent)
{
    followBase();
}

// On an opaque base every pixel is painted opaque, so nothing behind the bar needs painting
// first. A view with a see-through base (a field on a card) shows its parent behind the bar.
void FlatScrollBar::followBase()
{
    setAttribute(Qt::WA_OpaquePaintEvent, palette().color(QPalette::Base).alpha() == 255);
}

// The standard style clears the opaque flag when it polishes a scroll bar, so it is set again
// after every polish as well as after a palette change.
bool FlatScrollBar::event(QEvent* event)
{
    const bool handled = QScrollBar::event(event);
    if (event->type() == QEvent::Polish || event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        followBase();
    return handled;
}

FlatScrollBar::Colors FlatScrollBar::colors() const
{
    const QColor base = palette().color(QPalette::Base);
    const QColor track = base.alpha() == 255 ? base : opaqueOver(base, palette().color(QPalette::Window));
    return {track, opaqueOver(CraftelColor::markFill, track), opaqueOver(CraftelColor::markFill.withOpacity(1.8), track),
            opaqueOver(CraftelColor::captionText, track)};
}

void FlatScrollBar::paintEvent(QPaintEvent*)
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const Colors colours = colors();
    QPainter painter(this);
    if (testAttribute(Qt::WA_OpaquePaintEvent))
        painter.fillRect(rect(), colours.track);
    if (minimum() == maximum() || !isEnabled())
        return;

    const auto part = [&](QStyle::SubControl control) {
        return style()->subControlRect(QStyle::CC_ScrollBar, &option, control, this);
    };
    paintArrow(painter, part(QStyle::SC_ScrollBarSubLine), orientation(), false, colours.arrow);
    paintArrow(painter, part(QStyle::SC_ScrollBarAddLine), orientation(), true, colours.arrow);

    QRect thumb = part(QStyle::SC_ScrollBarSlider);
    thumb = orientation() == Qt::Vertical ? thumb.adjusted(thumbInset, 1, -thumbInset, -1)
                                          : thumb.adjusted(1, thumbInset, -1, -thumbInset);
    const bool active = isSliderDown() || (option.activeSubControls & QStyle::SC_ScrollBarSlider);
    paintCapsule(painter, thumb, orientation(), active ? colours.activeThumb : colours.thumb);
}

} // namespace DesignSystem
