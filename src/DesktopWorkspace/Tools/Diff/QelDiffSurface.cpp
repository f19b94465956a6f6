/*
 * Paints the whole widget in the surface colour, which is resolved anew at each paint.
 */
#include "DesktopWorkspace/Tools/Diff/QelDiffSurface.h"

#include "DesignSystem/CraftelColor.h"

#include <QPainter>

namespace DesktopWorkspace {

void QelDiffSurface::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), DesignSystem::CraftelColor::surface.resolve());
}

} // namespace DesktopWorkspace
