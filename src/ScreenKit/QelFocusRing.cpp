/*
 * Strokes the outline twice between a save and a restore of the painter, the wide faint stroke
 * first so that the thin border stays crisp on top.
 */
#include "ScreenKit/QelFocusRing.h"

#include "ScreenKit/QelColors.h"

#include <QPainter>

namespace DesktopWorkspace {

void focusRing(QPainter &painter, bool isFocused, const QRectF &rect, qreal radius)
{
    if (!isFocused)
        return;
    const DesignSystem::CraftelDynamicColor accent = QelChromeColors::currentAccent();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(accent.withOpacity(0.12), 6));
    painter.drawRoundedRect(rect, radius, radius);
    painter.setPen(QPen(accent.withOpacity(0.45), 1));
    // Inset by half the pen's width, the 1-pixel line fills whole pixels just inside the
    // rectangle.
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.restore();
}

} // namespace DesktopWorkspace
