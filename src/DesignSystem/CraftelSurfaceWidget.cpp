/*
 * Paints a card behind the widget's children and keeps the contents margins in step with the
 * card's elevation. The constructor and setSurface() both refresh the margins, since a new
 * elevation changes the shadow's reach.
 */
#include "DesignSystem/CraftelSurfaceWidget.h"

#include <QPainter>

#include <cmath>

namespace DesignSystem {

CraftelSurfaceWidget::CraftelSurfaceWidget(const CraftelSurface& surface, QWidget* parent)
    : QWidget(parent), m_surface(surface)
{
    updateMargins();
}

void CraftelSurfaceWidget::setSurface(const CraftelSurface& surface)
{
    m_surface = surface;
    updateMargins();
    update();
}

QRectF CraftelSurfaceWidget::surfaceRect() const
{
    return QRectF(rect()).marginsRemoved(CraftelSurface::shadowMargins(m_surface.elevation));
}

void CraftelSurfaceWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_surface.paint(painter, surfaceRect());
}

void CraftelSurfaceWidget::updateMargins()
{
    const QMarginsF m = CraftelSurface::shadowMargins(m_surface.elevation);
    // Contents margins are whole pixels, so they round up: a side reach of 12.5 becomes 13, half a
    // pixel inside the edge given by surfaceRect().
    setContentsMargins(int(std::ceil(m.left())), int(std::ceil(m.top())), int(std::ceil(m.right())),
                       int(std::ceil(m.bottom())));
}

} // namespace DesignSystem
