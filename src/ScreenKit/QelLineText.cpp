/*
 * Measures, elides and paints a single line with one stored font, so the size hint and the painted
 * text agree. Painting and the tooltip check both go through shownText, which depends on the
 * current width. Setters that affect the size also call updateGeometry; those for colour and
 * alignment just repaint.
 */
#include "ScreenKit/QelLineText_p.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

namespace DesktopWorkspace {

namespace {
// Keeps all of the text, not just its first line: each break character becomes one space, so the
// length stays the same and "a\r\nb" gives "a", two spaces, "b".
QString firstLine(const QString &text)
{
    QString line = text;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == u'\n' || line[i] == u'\r' || line[i] == QChar(0x2028) || line[i] == QChar(0x2029)) {
            line[i] = u' ';
        }
    }
    return line;
}
} // namespace

QelLineText::QelLineText(const QString &text, const QFont &font, const DesignSystem::CraftelDynamicColor &color,
                         QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_font(font)
    , m_color(color)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void QelLineText::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

void QelLineText::setColor(const DesignSystem::CraftelDynamicColor &color)
{
    m_color = color;
    update();
}

void QelLineText::setLineFont(const QFont &font)
{
    m_font = font;
    updateGeometry();
    update();
}

void QelLineText::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

QString QelLineText::shownText() const
{
    return QFontMetricsF(m_font).elidedText(firstLine(m_text), Qt::ElideRight, width());
}

QSize QelLineText::sizeHint() const
{
    const QFontMetricsF metrics(m_font);
    // Long values are cut for display anyway; keep the hint bounded.
    const QString line = firstLine(m_text.left(4000));
    // Rounded up with a pixel to spare, so text given its hinted width is not elided by a
    // fraction: an advance of 40.2 gives 42.
    return {int(std::ceil(metrics.horizontalAdvance(line))) + 1, int(std::ceil(metrics.height()))};
}

QSize QelLineText::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

bool QelLineText::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        // Compared with the raw text, so a text with line breaks gets the tooltip even when it
        // fits.
        if (shownText() != m_text)
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), m_text, this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void QelLineText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(m_font);
    // Resolved at each paint, so a repaint after an appearance change picks up the new colour.
    painter.setPen(m_color.resolve());
    painter.drawText(rect(), int(m_alignment) | Qt::TextSingleLine, shownText());
}

} // namespace DesktopWorkspace
