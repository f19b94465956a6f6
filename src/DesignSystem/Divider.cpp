/*
 * Draws a line one pixel thick: the constructor fixes the thickness and lets the length expand
 * along the orientation, and painting fills the whole widget with one colour.
 */
#include "DesignSystem/Divider.h"

#include "DesignSystem/CraftelColor.h"

#include <QPainter>

namespace DesignSystem {

Divider::Divider(Qt::Orientation orientation, QWidget* parent) : QWidget(parent)
{
    if (orientation == Qt::Horizontal) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
}

// Black at 5% in light, white at 8% in dark.
void Divider::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), QColor(CraftelColor::subtleFill));
}

} // namespace DesignSystem
