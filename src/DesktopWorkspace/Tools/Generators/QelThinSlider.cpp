/*
 * Keeps one number and draws it as a partly filled track. Mouse and arrow keys both end in edit,
 * which stores the value and then emits valueEdited, while setValue alone stays silent so an owner
 * can push a value in without an echo. Painting reads the value through fraction.
 */
#include "DesktopWorkspace/Tools/Generators/QelThinSlider.h"

#include "ScreenKit/QelColors.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace DesktopWorkspace {

QelThinSlider::QelThinSlider(double value, double lower, double upper, QWidget *parent)
    : QWidget(parent)
    , m_value(value)
    , m_lower(lower)
    , m_upper(upper)
{
    setFixedHeight(20);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void QelThinSlider::setValue(double value)
{
    if (m_value == value)
        return;
    m_value = value;
    setAccessibleDescription(QString::number(std::lround(value)));
    update();
}

double QelThinSlider::fraction() const
{
    const double f = (m_value - m_lower) / (m_upper - m_lower);
    // Equal bounds divide by zero, giving infinity or NaN; the track is then drawn empty.
    return std::isfinite(f) ? std::clamp(f, 0.0, 1.0) : 0.0;
}

void QelThinSlider::increment()
{
    // A value typed beyond the range stays: a step up must never lower it.
    if (m_value < m_upper)
        edit(std::min(m_value + 1, m_upper));
}

void QelThinSlider::decrement()
{
    if (m_value > m_lower)
        edit(std::max(m_value - 1, m_lower));
}

// Stores before emitting, so a slot that reads value() sees the new one. It emits even when the
// value is unchanged, as when a drag goes on past an end.
void QelThinSlider::edit(double value)
{
    setValue(value);
    Q_EMIT valueEdited(value);
}

void QelThinSlider::dragTo(double x)
{
    const double width = this->width();
    // The clamp holds the value at a bound when the pointer leaves the widget, and a width below 1
    // is never divided by. The result is not rounded: x 50 of 160 in a range of 8 to 64 gives
    // 25.5.
    const double f = std::clamp(width >= 1 ? x / width : x, 0.0, 1.0);
    edit(m_lower + (m_upper - m_lower) * f);
}

void QelThinSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF track(0, (height() - 4) / 2.0, width(), 4);
    painter.setBrush(QColor(Qel::subtleFill));
    painter.drawRoundedRect(track, 2, 2);
    QRectF filled = track;
    filled.setWidth(track.width() * fraction());
    painter.setBrush(QColor(QelChromeColors::currentAccent()));
    painter.drawRoundedRect(filled, 2, 2);
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(QelChromeColors::currentAccent()), 1));
        painter.drawRoundedRect(track.adjusted(-2, -2, 2, 2), 4, 4);
    }
}

void QelThinSlider::mousePressEvent(QMouseEvent *event)
{
    dragTo(event->position().x());
}

void QelThinSlider::mouseMoveEvent(QMouseEvent *event)
{
    // Tests buttons() because button() is always NoButton in a move event.
    if (event->buttons() & Qt::LeftButton)
        dragTo(event->position().x());
}

void QelThinSlider::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Up: increment(); break;
    case Qt::Key_Left:
    case Qt::Key_Down: decrement(); break;
    // The base class ignores keys it does not use, so they can reach the parent widget.
    default: QWidget::keyPressEvent(event); return;
    }
}

} // namespace DesktopWorkspace
