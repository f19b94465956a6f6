/*
 * Fills a widget fixed at one pixel high with a flat colour, resolved at each paint; setColor
 * schedules a repaint but leaves the size alone.
 */
#include "ScreenKit/QelRule.h"

#include <QPainter>

namespace DesktopWorkspace {

QelRule::QelRule(const DesignSystem::CraftelDynamicColor &color, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void QelRule::setColor(const DesignSystem::CraftelDynamicColor &color)
{
    m_color = color;
    update();
}

void QelRule::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_color.resolve());
}

} // namespace DesktopWorkspace
