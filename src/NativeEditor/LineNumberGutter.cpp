#include "NativeEditor/LineNumberGutter.h"

#include "NativeEditor/LineFeeds.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace NativeEditor {

namespace {

qsizetype upperBound(const QList<qsizetype>& starts, qsizetype value)
{
    return std::upper_bound(starts.cbegin(), starts.cend(), value) - starts.cbegin();
}

} // namespace

LineNumberGutter::LineNumberGutter(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LineNumberGutter::setTextView(DesignSystem::NumberedTextView* view)
{
    m_textView = view;
    update();
}

void LineNumberGutter::rebuild(QStringView text)
{
    m_textLength = text.size();
    m_lineStarts = {0};
    appendLineFeedStarts(m_lineStarts, text, 0);
    update();
}

void LineNumberGutter::applyEdit(qsizetype location, qsizetype oldLength, QStringView inserted,
                                 qsizetype newTotalLength)
{
    const qsizetype change = inserted.size() - oldLength;
    if (m_textLength + change != newTotalLength) {
        rebuild(m_textView ? QStringView(m_textView->text()) : QStringView());
        return;
    }
    // The starts that followed a line feed inside the replaced text; a start equal to the
    // location stays, since the search is an upper bound.
    const qsizetype first = upperBound(m_lineStarts, location);
    const qsizetype last = upperBound(m_lineStarts, location + oldLength);
    QList<qsizetype> added;
    appendLineFeedStarts(added, inserted, location);

    const qsizetype replaced = last - first;
    if (added.size() < replaced)
        m_lineStarts.remove(first, replaced - added.size());
    else if (added.size() > replaced)
        m_lineStarts.insert(first, added.size() - replaced, 0);
    std::copy(added.cbegin(), added.cend(), m_lineStarts.begin() + first);
    if (change != 0) {
        qsizetype* starts = m_lineStarts.data();
        for (qsizetype i = first + added.size(), n = m_lineStarts.size(); i < n; ++i)
            starts[i] += change;
    }
    m_textLength = newTotalLength;
    update();
}

// The system font at the size of the text's font.
QFont LineNumberGutter::numberFont() const
{
    QFont font = DesignSystem::CraftelFont::system(13);
    if (m_textView && m_textView->font().pointSizeF() > 0)
        font.setPointSizeF(m_textView->font().pointSizeF());
    return font;
}

qreal LineNumberGutter::requiredWidth() const
{
    const QFontMetricsF metrics(numberFont());
    return std::max(metrics.horizontalAdvance(QString::number(m_lineStarts.size())) + 20, minimumWidth);
}

// Numbers from the line holding the first visible character to one past the line holding the
// last, each beside its line's first row.
void LineNumberGutter::paintEvent(QPaintEvent*)
{
    if (!m_textView)
        return;
    const QWidget* viewport = m_textView->viewport();
    const QList<DesignSystem::NumberedTextView::VisibleLine> visible = m_textView->visibleLines(QRectF(viewport->rect()));
    if (visible.isEmpty())
        return;
    // A paint never waits for the table of a text of megabytes: the lines on screen are known.
    const QList<qsizetype>& viewStarts = m_textView->knownLineStarts();
    const int firstViewLine = visible.front().line;
    const int lastViewLine = visible.back().line;
    const qsizetype location = viewStarts[firstViewLine];
    const qsizetype end = lastViewLine + 1 < viewStarts.size() ? viewStarts[lastViewLine + 1] : m_textLength;

    const qsizetype count = m_lineStarts.size();
    const qsizetype first = std::max<qsizetype>(upperBound(m_lineStarts, location) - 1, 0);
    const qsizetype stop = std::min(upperBound(m_lineStarts, end) + 1, count);

    QPainter painter(this);
    const QFont font = numberFont();
    painter.setFont(font);
    painter.setPen(QColor(DesignSystem::CraftelColor::captionText));
    const QFontMetricsF metrics(font);
    const qreal baseline = QFontMetricsF(m_textView->font()).ascent();
    const QPoint offset = mapFromGlobal(viewport->mapToGlobal(QPoint(0, 0)));
    for (qsizetype i = first; i < stop; ++i) {
        // Every line feed also ends a line of the view, so each start here begins a view line.
        const qsizetype viewLine = upperBound(viewStarts, m_lineStarts[i]) - 1;
        if (viewLine < firstViewLine || viewLine > lastViewLine)
            continue;
        // A long line shows as several entries, one per piece; its number goes by the first.
        const auto shown = std::find_if(visible.cbegin(), visible.cend(), [&](const auto& entry) { return entry.line == viewLine; });
        if (shown == visible.cend())
            continue;
        const QRectF& bounds = shown->bounds;
        const QString number = QString::number(i + 1);
        const qreal x = width() - 10 - metrics.horizontalAdvance(number);
        painter.drawText(QPointF(x, offset.y() + bounds.top() + baseline), number);
    }
}

} // namespace NativeEditor
