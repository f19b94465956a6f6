/*
 * Paints a single line of text without a layout of its own: the setters store the state, the size
 * hints measure it with the widget's font, and paintEvent draws it from the same metrics. A change
 * that affects the size must also call updateGeometry(), or the surrounding layout keeps the old
 * one.
 */
#include "WorkspaceFeature/OCRReviewView/OCRPaintedText.h"

#include <QPainter>

#include <cmath>

namespace WorkspaceFeature {

OCRPaintedText::OCRPaintedText(const QString &text, const QFont &font, DesignSystem::CraftelDynamicColor color,
                               QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_color(color)
{
    setFont(font);
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void OCRPaintedText::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void OCRPaintedText::setElided(bool elided)
{
    m_elided = elided;
    setSizePolicy(elided ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateGeometry();
}

void OCRPaintedText::setDottedUnderline(std::optional<DesignSystem::CraftelDynamicColor> color)
{
    m_underline = color;
    update();
}

QSize OCRPaintedText::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // Rounded up with a spare pixel: an advance of 40.2 gives a width of 42. The dotted line adds
    // two pixels of height.
    return {int(std::ceil(metrics.horizontalAdvance(m_text))) + 1, int(std::ceil(metrics.height())) + (m_underline ? 2 : 0)};
}

QSize OCRPaintedText::minimumSizeHint() const
{
    // A minimum width of 0 lets a layout squeeze an elided text; otherwise its full length would
    // hold the row open.
    return m_elided ? QSize(0, sizeHint().height()) : sizeHint();
}

void OCRPaintedText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFontMetricsF metrics(font());
    // The underline below is measured on this cut text, so it ends where the visible text ends.
    const QString shown = m_elided ? metrics.elidedText(m_text, Qt::ElideRight, width()) : m_text;
    painter.setPen(m_color.resolve());
    painter.drawText(QPointF(0, metrics.ascent()), shown);
    if (m_underline) {
        QPen dots(m_underline->resolve(), 1, Qt::DotLine);
        painter.setPen(dots);
        const qreal y = metrics.ascent() + metrics.underlinePos() + 0.5;
        painter.drawLine(QPointF(0, y), QPointF(metrics.horizontalAdvance(shown), y));
    }
}

} // namespace WorkspaceFeature
