/*
 * Paints one icon in a widget of fixed size, taken from the icon's own size rounded up, and
 * resolves the colour anew at each paint.
 */
#include "DesignSystem/LibraryIconView.h"

#include <QPainter>

#include <cmath>

namespace DesignSystem {

LibraryIconView::LibraryIconView(const LibraryIcon& icon, QWidget* parent) : QWidget(parent), m_icon(icon)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(QString());
}

void LibraryIconView::setIcon(const LibraryIcon& icon)
{
    // The size hint depends on the icon's size alone, so other changes need a repaint but no new
    // layout.
    const bool resized = icon.size != m_icon.size;
    m_icon = icon;
    if (resized)
        updateGeometry();
    update();
}

void LibraryIconView::setForeground(std::optional<CraftelDynamicColor> color)
{
    m_foreground = color;
    update();
}

QSize LibraryIconView::sizeHint() const
{
    const int edge = int(std::ceil(m_icon.size));
    return {edge, edge};
}

void LibraryIconView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor foreground = m_foreground ? m_foreground->resolve() : palette().color(foregroundRole());
    m_icon.paint(painter, QRectF(rect()), foreground);
}

} // namespace DesignSystem
