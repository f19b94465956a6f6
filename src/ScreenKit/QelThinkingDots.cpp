/*
 * Paints the dots from the time alone, with no animation state of its own. The timer, started on
 * show and stopped on hide, merely requests repaints; paintEvent then reads the clock and turns
 * the time into each dot's height and opacity through level.
 */
#include "ScreenKit/QelThinkingDots.h"

#include "ScreenKit/QelColors.h"

#include <QDateTime>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace DesktopWorkspace {

namespace {
constexpr qint64 referenceEpochSeconds = 978'307'200; // 2001-01-01T00:00:00Z
constexpr int frameInterval = 16;
} // namespace

QelThinkingDots::QelThinkingDots(QWidget *parent)
    : QelThinkingDots(&QelThinkingDots::referenceSeconds, parent)
{
}

QelThinkingDots::QelThinkingDots(Clock clock, QWidget *parent)
    : QWidget(parent)
    , m_clock(std::move(clock))
    , m_frames(new QTimer(this))
{
    setAccessibleName(QStringLiteral("Thinking"));
    setFixedSize(sizeHint());
    m_frames->setInterval(frameInterval);
    m_frames->setTimerType(Qt::PreciseTimer);
    connect(m_frames, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

double QelThinkingDots::referenceSeconds()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0 - double(referenceEpochSeconds);
}

double QelThinkingDots::level(int index, double seconds)
{
    // At 0.48 seconds dot 0 has phase 0.4 and level 1, and dot 2 has phase 0.15 and level 1 - 0.25
    // / 0.4 = 0.375. From phase 0.8 on, the maximum holds the level at 0, which is the pause
    // between rises.
    const double shifted = seconds / 1.2 - 0.125 * index;
    const double phase = shifted - std::trunc(shifted);
    return std::max(0.0, 1.0 - std::abs(phase - 0.4) / 0.4);
}

bool QelThinkingDots::isAnimating() const
{
    return m_frames->isActive();
}

void QelThinkingDots::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Read once per frame, so that all three dots are placed for the same moment.
    const double now = m_clock();
    const DesignSystem::CraftelDynamicColor accent = QelChromeColors::currentAccent();
    for (int i = 0; i < 3; ++i) {
        painter.setBrush(accent.withOpacity(opacity(i, now)));
        painter.drawEllipse(QRectF(i * 9, 2 - lift(i, now), 5, 5));
    }
}

void QelThinkingDots::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_frames->start();
}

void QelThinkingDots::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_frames->stop();
}

} // namespace DesktopWorkspace
