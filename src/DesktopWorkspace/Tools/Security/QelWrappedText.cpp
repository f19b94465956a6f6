/*
 * Wraps long monospaced text by arithmetic instead of text layout. The constructor measures one
 * character and indexes the line starts; columns() turns a width into characters per row, and
 * rowCount() and paintEvent() both divide line lengths by it. Those two must keep the same
 * rounding, or the widget's height would no longer fit what is drawn.
 */
#include "DesktopWorkspace/Tools/Security/QelWrappedText.h"

#include "DesignSystem/CraftelFont.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace DesktopWorkspace {

QelWrappedText::QelWrappedText(const QString &text, qreal fontSize, const DesignSystem::CraftelDynamicColor &color,
                               QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_color(color)
{
    setFont(DesignSystem::CraftelFont::monospaced(fontSize));
    const QFontMetricsF metrics(font());
    // At least 1, because columns() divides by it.
    m_advance = std::max<qreal>(1, metrics.horizontalAdvance(QLatin1Char('M')));
    m_lineHeight = int(std::ceil(metrics.lineSpacing()));
    m_lineStarts << 0;
    for (qsizetype at = m_text.indexOf(u'\n'); at >= 0; at = m_text.indexOf(u'\n', at + 1))
        m_lineStarts << at + 1;
    // The end marker sits one past the size, as if a newline followed, so next start - 1 - start
    // is the length of every line. "ab\nc" gives 0, 3, 5 and lengths 2 and 1; an empty text gives
    // one line of length 0.
    m_lineStarts << m_text.size() + 1;
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAccessibleName(text.left(200));
}

int QelWrappedText::columns(int width) const
{
    return std::max(1, int(width / m_advance));
}

qsizetype QelWrappedText::rowCount(int width) const
{
    const int cols = columns(width);
    qsizetype rows = 0;
    for (qsizetype i = 0; i + 1 < m_lineStarts.size(); ++i) {
        const qsizetype length = m_lineStarts[i + 1] - 1 - m_lineStarts[i];
        // Rounds up: 25 characters in 10 columns take (25 + 9) / 10 = 3 rows. An empty line still
        // takes one.
        rows += std::max<qsizetype>(1, (length + cols - 1) / cols);
    }
    return rows;
}

int QelWrappedText::heightForWidth(int width) const
{
    // Clamped to Qt's largest widget size before narrowing to int.
    return int(std::min<qsizetype>(rowCount(width) * m_lineHeight, QWIDGETSIZE_MAX));
}

QSize QelWrappedText::sizeHint() const
{
    return {320, heightForWidth(320)};
}

QSize QelWrappedText::minimumSizeHint() const
{
    return {40, m_lineHeight};
}

void QelWrappedText::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setPen(QColor(m_color));
    const int cols = columns(width());
    const int firstRow = std::max(0, event->rect().top() / m_lineHeight);
    const int lastRow = event->rect().bottom() / m_lineHeight;
    int row = 0;
    for (qsizetype i = 0; i + 1 < m_lineStarts.size() && row <= lastRow; ++i) {
        const qsizetype start = m_lineStarts[i];
        const qsizetype length = m_lineStarts[i + 1] - 1 - start;
        const qsizetype rows = std::max<qsizetype>(1, (length + cols - 1) / cols);
        // A line wholly above the exposed area is passed by its row count alone, without touching
        // its text.
        if (row + rows <= firstRow) {
            row += int(rows);
            continue;
        }
        for (qsizetype r = 0; r < rows && row <= lastRow; ++r, ++row) {
            if (row < firstRow)
                continue;
            qsizetype from = start + r * cols;
            qsizetype count = std::min<qsizetype>(cols, start + length - from);
            // Never split a surrogate pair across two rows.
            if (from > start && m_text.at(from).isLowSurrogate())
                ++from, --count;
            if (count > 0 && from + count < start + length && m_text.at(from + count - 1).isHighSurrogate())
                ++count;
            // With one column, a row that began on the second half of a pair has nothing left to
            // draw.
            if (count > 0)
                painter.drawText(QPointF(0, row * m_lineHeight + QFontMetricsF(font()).ascent()),
                                 QStringView(m_text).sliced(from, count).toString());
        }
    }
}

} // namespace DesktopWorkspace
