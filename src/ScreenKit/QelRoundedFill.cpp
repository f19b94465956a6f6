/*
 * Fills the widget's whole rectangle with one rounded shape. The pen is switched off, as
 * QPainter's default pen would add an outline.
 */
#include "ScreenKit/QelRoundedFill.h"

#include <QPainter>

namespace DesktopWorkspace {

QelRoundedFill::QelRoundedFill(const DesignSystem::CraftelDynamicColor &fill, qreal radius, QWidget *parent)
    : QWidget(parent)
    , m_fill(fill)
    , m_radius(radius)
{
}

void QelRoundedFill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(m_fill));
    painter.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
}

} // namespace DesktopWorkspace
