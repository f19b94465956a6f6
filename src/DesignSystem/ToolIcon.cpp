/*
 * Draws one glyph centred in a square, both as a widget and through a static painter that other
 * code can call without a widget. Setters store a value, and those that affect drawing schedule a
 * repaint. `paintEvent` builds the centred square and hands the state to `paint`, which picks the
 * stroke and accent colours.
 */
#include "DesignSystem/ToolIcon.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/LibraryIcon.h"

#include <QPainter>

#include <cmath>

namespace DesignSystem {
namespace {

// Packs the colour as 0xRRGGBB, so 255, 128, 0 becomes 0xFF8000, and passes the same value and
// alpha twice so that both variants match.
CraftelDynamicColor fixed(const QColor& color)
{
    const QColor rgb = color.toRgb();
    const std::uint32_t value = (std::uint32_t(rgb.red()) << 16) | (std::uint32_t(rgb.green()) << 8) | rgb.blue();
    return craftelDynamic(value, value, rgb.alphaF(), rgb.alphaF());
}

} // namespace

ToolIcon::ToolIcon(ToolGlyph glyph, qreal size, Surface surface, bool active, std::optional<QColor> color,
                   QWidget* parent)
    : QWidget(parent), m_glyph(glyph), m_size(size), m_surface(surface), m_active(active), m_color(color)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(QString());
}

void ToolIcon::setGlyph(ToolGlyph glyph) { m_glyph = glyph; update(); }
void ToolIcon::setIconSize(qreal size) { m_size = size; updateGeometry(); update(); }
void ToolIcon::setSurface(Surface surface) { m_surface = surface; update(); }
void ToolIcon::setActive(bool active) { m_active = active; }
void ToolIcon::setColor(std::optional<QColor> color) { m_color = color; update(); }

QSize ToolIcon::sizeHint() const
{
    // A fractional size rounds up so the square fits: 17.5 gives an edge of 18, and `paintEvent`
    // then insets the square by 0.25 on each side.
    const int edge = int(std::ceil(m_size));
    return {edge, edge};
}

void ToolIcon::paint(QPainter& painter, const QRectF& square, ToolGlyph glyph, Surface surface,
                     const std::optional<QColor>& color)
{
    // In a rectangle that is not square the shorter side sets the glyph size, so the glyph fits
    // both ways.
    const qreal size = std::min(square.width(), square.height());
    const CraftelDynamicColor accent = color ? fixed(*color) : CraftelColor::accent;
    const LibraryIcon icon(iconName(glyph), glyphSize(size), accent, 1);
    QColor foreground;
    if (color)
        foreground = *color;
    else
        foreground = surface == Surface::light ? CraftelColor::primaryText.resolve() : QColor(Qt::white);
    icon.paint(painter, square, foreground);
}

void ToolIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF square((width() - m_size) / 2, (height() - m_size) / 2, m_size, m_size);
    paint(painter, square, m_glyph, m_surface, m_color);
}

} // namespace DesignSystem
