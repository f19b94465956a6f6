/*
 * Paints one text in a colour resolved at each paint, either on a single line or wrapped to the
 * width. The mode setters store a flag and replace the size policy; the size hints and the
 * painting read the same flags, so the two must be kept in step. With both modes on, painting
 * takes the wrapped branch, which neither elides nor underlines.
 */
#include "WorkspaceFeature/Paste/Controls/PanelText.h"

#include <QPainter>

#include <cmath>

namespace WorkspaceFeature {

PanelText::PanelText(const QString &text, const QFont &font, DesignSystem::CraftelDynamicColor color,
                     QWidget *parent)
    : DesignSystem::PaintedText(text, parent)
    , m_color(color)
{
    setFont(font);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PanelText::setElided(bool elided)
{
    m_elided = elided;
    setSizePolicy(elided ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateGeometry();
}

void PanelText::setWraps(bool wraps)
{
    // The policy is replaced whole, as in setElided, so the setter called last decides how the
    // width behaves.
    m_wraps = wraps;
    QSizePolicy policy(wraps ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    policy.setHeightForWidth(wraps);
    setSizePolicy(policy);
    updateGeometry();
}

void PanelText::setColor(DesignSystem::CraftelDynamicColor color)
{
    m_color = color;
    update();
}

int PanelText::heightForWidth(int width) const
{
    // The height of 1e6 is only a bound too tall to reach, so the width alone decides where lines
    // break.
    const QRectF bounds = QFontMetricsF(font()).boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text());
    return int(std::ceil(bounds.height()));
}

void PanelText::setDottedUnderline(std::optional<DesignSystem::CraftelDynamicColor> color)
{
    m_underline = color;
    update();
}

QSize PanelText::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // Fractions round up and one spare pixel is added: an advance of 40.2 asks for 42 pixels.
    return {int(std::ceil(metrics.horizontalAdvance(text()))) + 1, int(std::ceil(metrics.height())) + (m_underline ? 2 : 0)};
}

QSize PanelText::minimumSizeHint() const
{
    // A zero width lets a layout shrink an elided or wrapped text below its full length.
    return m_elided || m_wraps ? QSize(0, sizeHint().height()) : sizeHint();
}

void PanelText::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Layouts that size by the hint alone still give a wrapped text the lines it needs.
    if (m_wraps)
        setMinimumHeight(heightForWidth(width()));
}

void PanelText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFontMetricsF metrics(font());
    const QString shown = m_elided ? metrics.elidedText(text(), Qt::ElideRight, width()) : text();
    painter.setPen(m_color.resolve());
    if (m_wraps) {
        painter.drawText(QRectF(rect()), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text());
        return;
    }
    painter.drawText(QPointF(0, metrics.ascent()), shown);
    if (m_underline) {
        QPen dots(m_underline->resolve(), 1, Qt::DotLine);
        painter.setPen(dots);
        // The underline position counts down from the baseline, which lies at the ascent.
        const qreal y = metrics.ascent() + metrics.underlinePos() + 0.5;
        painter.drawLine(QPointF(0, y), QPointF(metrics.horizontalAdvance(shown), y));
    }
}

} // namespace WorkspaceFeature
