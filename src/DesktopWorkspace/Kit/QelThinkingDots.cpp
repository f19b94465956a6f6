/*
 * Draws three pulsing dots from one looping animation. Each new animation value asks for a
 * repaint, which turns the current phase into an opacity for each dot. The loop runs from show to
 * hide, so a hidden widget causes no repaints.
 */
#include "DesktopWorkspace/Kit/QelThinkingDots.h"

#include "DesignSystem/CraftelColor.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>
#include <numbers>

namespace DesktopWorkspace {

QelThinkingDots::QelThinkingDots(QWidget *parent)
    : QWidget(parent)
    , m_cycle(new QVariantAnimation(this))
{
    setAccessibleName(QStringLiteral("Thinking"));
    setFixedSize(sizeHint());
    m_cycle->setStartValue(0.0);
    m_cycle->setEndValue(1.0);
    m_cycle->setDuration(1200);
    m_cycle->setLoopCount(-1);
    connect(m_cycle, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

qreal QelThinkingDots::opacity(int index, qreal phase)
{
    // At phase 0 the dots get shifts of 0, -1/8 and -1/4, cosines of 1, 0.71 and 0, and so
    // opacities of 1, about 0.89 and 0.625.
    const qreal shifted = phase - index / 8.0;
    const qreal wave = 0.5 + 0.5 * std::cos(2 * std::numbers::pi * shifted);
    return 0.25 + 0.75 * wave;
}

void QelThinkingDots::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal phase = m_cycle->currentValue().toReal();
    for (int i = 0; i < 3; ++i) {
        painter.setBrush(DesignSystem::CraftelColor::captionText.withOpacity(opacity(i, phase)));
        // Dots 5 wide start at 0, 9 and 18 and end at 23, the width in sizeHint(); changing one
        // means changing the other.
        painter.drawEllipse(QRectF(i * 9, 0, 5, 5));
    }
}

void QelThinkingDots::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_cycle->start();
}

void QelThinkingDots::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_cycle->stop();
}

} // namespace DesktopWorkspace
