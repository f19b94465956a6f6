#pragma once

#include <QPaintDevice>
#include <QPainter>
#include <QRect>

#include <algorithm>

namespace DesktopWorkspace {

// Qt 6.4's raster engine hands a fill of more than 96 rows to its shared thread pool and waits
// for every piece; on a loaded machine that wait can take most of a frame. A tall, thin shape
// (a hairline, a frame) is painted in bands of fewer rows instead, each clipped to its rows, so
// every fill stays on the painting thread. The pixels are the same.
template<typename Paint>
void qelPaintInBands(QPainter &painter, const QRect &area, Paint paint)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatio() : 1;
    const int rows = std::max(1, int(64 / ratio));
    for (int top = area.top(); top <= area.bottom(); top += rows) {
        painter.save();
        painter.setClipRect(QRect(area.left(), top, area.width(), std::min(rows, area.bottom() + 1 - top)), Qt::IntersectClip);
        paint();
        painter.restore();
    }
}

} // namespace DesktopWorkspace
