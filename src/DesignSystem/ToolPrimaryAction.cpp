/*
 * Paints an accent tile with an icon on it and runs the caller's callback on click. Enabled, the
 * tile is painted straight onto the widget; disabled, it is painted into a pixmap first and that
 * is drawn faded. Both ways go through `paintTile`, so the two states differ only in opacity.
 */
#include "DesignSystem/ToolPrimaryAction.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelMetrics.h"
#include "DesignSystem/CraftelRadius.h"
#include "DesignSystem/LibraryIcon.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace DesignSystem {

ToolPrimaryAction::ToolPrimaryAction(const QString& title, const QString& symbol, CoreTypes::ToolKind tool,
                                     std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), m_title(title), m_symbol(symbol), m_tool(tool)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    setToolTip(title);
    setAccessibleName(title);
    // An empty function is not connected, since calling it would throw. The button still emits
    // `clicked` for other listeners.
    if (action)
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

void ToolPrimaryAction::setTitle(const QString& title)
{
    m_title = title;
    setToolTip(title);
    setAccessibleName(title);
    update();
}

void ToolPrimaryAction::setSymbol(const QString& symbol)
{
    m_symbol = symbol;
    update();
}

QString ToolPrimaryAction::resolvedIconName() const
{
    // Uses the same fallback from symbol to title as `paintTile`; the two have to change together,
    // or the reported name would no longer match the drawn icon.
    return LibraryIcon::resolve(m_symbol.isEmpty() ? m_title : m_symbol).name;
}

QSize ToolPrimaryAction::sizeHint() const
{
    return CraftelMetrics::iconTileSize.toSize();
}

// Disabled, the tile and its icon fade together, as one layer, so the icon does not show
// through the faded tile brighter than the tile itself.
void ToolPrimaryAction::paintEvent(QPaintEvent*)
{
    if (isEnabled()) {
        QPainter painter(this);
        paintTile(painter);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    // The pixmap is sized in device pixels, so a 28 × 26 button at ratio 2 gets 56 × 52. Setting
    // the ratio on it lets `paintTile` keep using logical coordinates.
    QPixmap layer(size() * ratio);
    layer.setDevicePixelRatio(ratio);
    // A new pixmap holds undefined pixels, which would show around the rounded corners.
    layer.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the pixmap is drawn from.
        QPainter layerPainter(&layer);
        paintTile(layerPainter);
    }
    QPainter painter(this);
    painter.setOpacity(0.35);
    painter.drawPixmap(0, 0, layer);
}

void ToolPrimaryAction::paintTile(QPainter& painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(rect());
    QPainterPath shape;
    shape.addRoundedRect(frame, CraftelRadius::sm, CraftelRadius::sm);
    painter.fillPath(shape, QColor(CraftelColor::accent));
    const LibraryIcon icon(m_symbol.isEmpty() ? m_title : m_symbol, 18, CraftelColor::accentOn, 1);
    icon.paint(painter, frame, CraftelColor::accentOn);
}

void ToolPrimaryAction::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        update();
    QAbstractButton::changeEvent(event);
}

} // namespace DesignSystem
