/*
 * Draws a frameless button from an optional icon and a title, both scaled from the button's font.
 * The size hint and the painting share the icon size and the gap, so a change to the spacing in
 * one needs the same change in the other, or the title no longer fits.
 */
#include "WorkspaceFeature/Paste/Controls/PanelTextButton.h"

#include "DesignSystem/LibraryIcon.h"

#include <QPainter>

#include <cmath>

namespace WorkspaceFeature {

namespace {

constexpr qreal iconGap = 4;

} // namespace

PanelTextButton::PanelTextButton(const QString &title, const QString &symbol, QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
{
    setText(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PanelTextButton::setTitle(const QString &title)
{
    // An equal title costs no new layout or repaint.
    if (title == text())
        return;
    setText(title);
    setAccessibleName(title);
    updateGeometry();
    update();
}

qreal PanelTextButton::iconSize() const
{
    // Zero means no icon, and callers then drop the gap too. A font height of 16 gives 14.4,
    // rounded to 14.
    return m_symbol.isEmpty() ? 0 : std::round(QFontMetricsF(font()).height() * 0.9);
}

QSize PanelTextButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const qreal icon = iconSize();
    const qreal width = metrics.horizontalAdvance(text()) + (icon > 0 ? icon + iconGap : 0);
    // The 2 extra pixels leave one on each side, as painting starts at x = 1: a 50.3-pixel title
    // with a 14-pixel icon needs 68.3, hence 69 + 2 = 71.
    return {int(std::ceil(width)) + 2, int(std::ceil(std::max(metrics.height(), icon)))};
}

void PanelTextButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor ink = DesignSystem::CraftelColor::accent;
    if (isDown())
        ink.setAlphaF(0.6f);
    qreal x = 1;
    if (const qreal icon = iconSize(); icon > 0) {
        DesignSystem::LibraryIcon(m_symbol, icon).paint(painter, QRectF(x, (height() - icon) / 2, icon, icon), ink);
        x += icon + iconGap;
    }
    painter.setPen(ink);
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace WorkspaceFeature
