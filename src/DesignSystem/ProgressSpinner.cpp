/*
 * Draws a ring of fading spokes whose brightest one moves on with each timer tick. The tick
 * advances a step and requests a repaint, and painting derives every spoke's opacity from that
 * step. Showing and hiding the widget start and stop the timer, and the step is kept in between.
 */
#include "DesignSystem/ProgressSpinner.h"

#include "DesignSystem/CraftelColor.h"

#include <QPainter>

namespace DesignSystem {

namespace {
constexpr int spokes = 8;
}

ProgressSpinner::ProgressSpinner(int size, QWidget* parent) : QWidget(parent)
{
    setFixedSize(size, size);
    m_timer.setInterval(80);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % spokes;
        update();
    });
}

void ProgressSpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    const qreal radius = std::min(width(), height()) / 2.0;
    for (int i = 0; i < spokes; ++i) {
        // Adding the spoke count keeps the remainder from going negative: step 1 and spoke 3 give
        // 6, hence an opacity of 1 - 0.66 = 0.34.
        const int age = (m_step - i + spokes) % spokes;
        QColor color = CraftelColor::secondaryText;
        color.setAlphaF(float(1.0 - age * 0.11));
        painter.setPen(QPen(color, std::max(1.5, radius / 4), Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0, -radius * 0.45), QPointF(0, -radius * 0.9));
        painter.rotate(360.0 / spokes);
    }
}

void ProgressSpinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_timer.start();
}

void ProgressSpinner::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}

} // namespace DesignSystem
