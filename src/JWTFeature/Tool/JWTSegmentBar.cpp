/*
 * Paints three coloured blocks side by side, spread evenly over the width inside the side padding.
 */
#include "JWTFeature/Tool/JWTSegmentBar.h"

#include <QPainter>
#include <QPainterPath>

namespace JWTFeature {

JWTSegmentBar::JWTSegmentBar(QWidget *parent) : QWidget(parent)
{
    // The padding counts once here, as empty space under the bar: 8 + 20 = 28.
    setFixedHeight(barHeight + padding);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

const std::array<QColor, 3> &JWTSegmentBar::colors()
{
    static const std::array<QColor, 3> list{QColor(214, 58, 74), QColor(122, 63, 208), QColor(47, 127, 200)};
    return list;
}

void JWTSegmentBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bar(padding, 0, std::max(0, width() - 2 * padding), barHeight);
    QPainterPath clip;
    clip.addRoundedRect(bar, 4, 4);
    // Clipping to one rounded shape rounds only the outer corners; the blocks themselves stay
    // square.
    painter.setClipPath(clip);
    // At a width of 400 the bar is 360 and each block (360 - 12) / 3 = 116, starting at 20, 142
    // and 264.
    const qreal each = (bar.width() - 2 * spacing) / 3;
    for (int i = 0; i < 3; ++i)
        painter.fillRect(QRectF(bar.left() + i * (each + spacing), bar.top(), each, barHeight), colors()[size_t(i)]);
}

} // namespace JWTFeature
