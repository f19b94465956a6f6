/*
 * Shows a tool's icon on a rounded tile with its title beside it. Size and painting are worked out
 * from the current tool on each call, so changing the tool only has to ask for a new layout and a
 * repaint.
 */
#include "DesignSystem/ToolHeader.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIcon.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace DesignSystem {

ToolHeader::ToolHeader(CoreTypes::ToolKind tool, QWidget* parent) : QWidget(parent), m_tool(tool)
{
    // Takes spare width but keeps to the hinted height.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(tool.title());
}

void ToolHeader::setTool(CoreTypes::ToolKind tool)
{
    if (tool == m_tool)
        return;
    m_tool = tool;
    setAccessibleName(tool.title());
    // Titles differ in width, so the layout must ask for the size hint again.
    updateGeometry();
    update();
    Q_EMIT toolChanged();
}

QString ToolHeader::iconKey(CoreTypes::ToolKind tool)
{
    return LibraryIcon::toolKey(tool.id());
}

QSize ToolHeader::sizeHint() const
{
    const QFontMetricsF metrics(CraftelFont::headline());
    const qreal width = tileSize + spacing + metrics.horizontalAdvance(m_tool.title()) + trailingSpace;
    // Whichever is taller, tile or text line, sets the height.
    return {int(std::ceil(width)), std::max(tileSize, int(std::ceil(metrics.height())))};
}

QSize ToolHeader::minimumSizeHint() const
{
    // Leaves the title out, since painting shortens it to whatever room there is.
    return {tileSize + spacing + trailingSpace, sizeHint().height()};
}

void ToolHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centred vertically in case the header is taller than the tile.
    const QRectF tile(0, (height() - tileSize) / 2.0, tileSize, tileSize);
    QPainterPath shape;
    shape.addRoundedRect(tile, 9, 9);
    painter.fillPath(shape, QColor(CraftelColor::insetFill));
    const LibraryIcon icon(iconKey(m_tool), 18, CraftelColor::accent, 1);
    icon.paint(painter, tile, CraftelColor::secondaryText);

    const qreal x = tileSize + spacing;
    // A header narrower than the tile and its spacing would otherwise give the title a negative
    // width.
    const qreal available = std::max<qreal>(0, width() - x - trailingSpace);
    const QFontMetricsF metrics(CraftelFont::headline());
    painter.setFont(CraftelFont::headline());
    painter.setPen(QColor(CraftelColor::primaryText));
    // Measured in the same font that is set on the painter, so the shortened title fits the space.
    const QString title = metrics.elidedText(m_tool.title(), Qt::ElideRight, available);
    painter.drawText(QRectF(x, 0, available, height()), Qt::AlignLeft | Qt::AlignVCenter, title);
}

} // namespace DesignSystem
