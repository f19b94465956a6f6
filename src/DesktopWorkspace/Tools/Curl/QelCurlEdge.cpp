/*
 * Paints the optional fill first and then a half-unit line over it, just inside the right or
 * bottom edge.
 */
#include "DesktopWorkspace/Tools/Curl/QelCurlEdge.h"

#include <QPainter>

namespace DesktopWorkspace {

QelCurlEdge::QelCurlEdge(Edge edge, const DesignSystem::CraftelDynamicColor &line,
                         std::optional<DesignSystem::CraftelDynamicColor> fill, QWidget *parent)
    : QWidget(parent)
    , m_edge(edge)
    , m_line(line)
    , m_fill(fill)
{
}

void QelCurlEdge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_fill)
        painter.fillRect(rect(), QColor(*m_fill));
    // At a width of 170 the trailing line covers 169.5 to 170.
    const QRectF line = m_edge == Edge::trailing ? QRectF(width() - 0.5, 0, 0.5, height())
                                                 : QRectF(0, height() - 0.5, width(), 0.5);
    painter.fillRect(line, QColor(m_line));
}

} // namespace DesktopWorkspace
