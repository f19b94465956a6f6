/*
 * Draws the label as an icon over a hover background, and runs the action given at construction on
 * a click.
 */
#include "ScreenKit/QelActionChip.h"

#include "DesignSystem/LibraryIcon.h"
#include "ScreenKit/QelControlPalette_p.h"
#include "ScreenKit/QelHoverBackground.h"

#include <QPainter>

namespace DesktopWorkspace {

QelActionChip::QelActionChip(const QString &label, std::function<void()> action, QWidget *parent)
    : QAbstractButton(parent)
    , m_label(label)
    , m_background(DesktopWorkspace::hoverBackground(this, QelControlColor::clear, QelControlColor::hoverFill, 6))
{
    setAccessibleName(label);
    setToolTip(DesignSystem::LibraryIcon::libraryName(label));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The connection owns the action, so it lives as long as the chip; an empty one makes a click
    // do nothing instead of throwing std::bad_function_call.
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

void QelActionChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Painted first, so the glyph lies on top.
    m_background->paint(painter, QRectF(rect()));
    const DesignSystem::LibraryIcon icon(m_label, 17, QelControlColor::accentValue, 1);
    icon.paint(painter, QRectF(rect()), QelControlColor::controlText.resolve());
}

} // namespace DesktopWorkspace
