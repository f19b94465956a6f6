/*
 * Paints a rounded rectangle as the widget's background, or nothing at all when no fill is set.
 */
#include "WorkspaceFeature/Paste/PasteRoundedFill.h"

#include <QPainter>

namespace WorkspaceFeature {

PasteRoundedFill::PasteRoundedFill(std::optional<Fill> fill, qreal radius, QWidget *parent, QMargins padding)
    : QWidget(parent)
    , m_fill(fill)
    , m_radius(radius)
    , m_padding(padding)
{
}

void PasteRoundedFill::setFill(std::optional<Fill> fill)
{
    // Compared before the new fill is stored, so setting an equal fill causes no repaint. Going
    // from a fill to none counts as a change, which clears the old rectangle.
    const bool changed = fill.has_value() != m_fill.has_value()
                         || (fill && (fill->color != m_fill->color || fill->opacity != m_fill->opacity));
    m_fill = fill;
    if (changed)
        update();
}

void PasteRoundedFill::paintEvent(QPaintEvent *)
{
    if (!m_fill)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_fill->color.withOpacity(m_fill->opacity));
    painter.drawRoundedRect(QRectF(rect().marginsRemoved(m_padding)), m_radius, m_radius);
}

} // namespace WorkspaceFeature
