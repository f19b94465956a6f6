#include "NativeEditor/SplitCodeComparison.h"

#include "NativeEditor/ComparisonPane.h"
#include "NativeEditor/ComparisonStyle.h"

#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace NativeEditor {

SplitCodeComparison::SplitCodeComparison(QWidget* parent) : QWidget(parent)
{
    m_left = new ComparisonPane(this);
    m_right = new ComparisonPane(this);
    for (ComparisonPane* pane : {m_left, m_right}) {
        connect(pane->table()->verticalScrollBar(), &QScrollBar::valueChanged, this,
                [this, pane] { scrolled(pane); });
    }
}

void SplitCodeComparison::setComparison(const QList<ComparisonCodeLine>& left, const QList<ComparisonCodeLine>& right,
                                        bool wrapsLines)
{
    const bool leftChanged = m_left->setLines(left);
    const bool rightChanged = m_right->setLines(right);
    sidesSet(leftChanged || rightChanged, wrapsLines);
}

void SplitCodeComparison::setComparison(const ComparisonSide& left, const ComparisonSide& right, bool wrapsLines)
{
    const bool leftChanged = m_left->setSide(left);
    const bool rightChanged = m_right->setSide(right);
    sidesSet(leftChanged || rightChanged, wrapsLines);
}

void SplitCodeComparison::sidesSet(bool changed, bool wrapsLines)
{
    if (!changed && wrapsLines == m_wrapsLines)
        return;
    m_measuredWidth = -1;
    m_wrapsLines = wrapsLines;
    if (width() > 0 && height() > 0)
        layoutPanes();
}

void SplitCodeComparison::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutPanes();
}

// Places the panes with a gap between them and, when the pane width changed, measures the
// shared row heights: 24 each without wrapping, otherwise the taller of the two sides' wrapped
// texts.
void SplitCodeComparison::layoutPanes()
{
    const qreal paneWidth = std::max<qreal>(0, (width() - gap) * 0.5);
    const int pane = int(paneWidth);
    m_left->setGeometry(0, 0, pane, height());
    m_right->setGeometry(int(std::round(paneWidth + gap)), 0, pane, height());
    if (m_measuredWidth == paneWidth)
        return;
    m_measuredWidth = paneWidth;

    const qreal gutter = std::max(m_left->requiredGutterWidth(), m_right->requiredGutterWidth());
    const qreal scroller = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const qsizetype rows = std::max(m_left->lines().size(), m_right->lines().size());
    // Unwrapped rows are all of one height: no list of a million heights to build.
    QList<qreal> heights;
    QList<qreal> offsets{0};
    if (m_wrapsLines) {
        heights = QList<qreal>(rows, ComparisonStyle::minimumRowHeight);
        const qreal textWidth = std::max<qreal>(1, paneWidth - gutter - scroller - 28);
        for (const ComparisonPane* side : {m_left, m_right}) {
            const QList<ComparisonCodeLine>& lines = side->lines();
            const float* widths = side->lineWidths().constData();
            qreal* height = heights.data();
            for (qsizetype i = 0; i < lines.size(); ++i) {
                // Most lines fit: only the others are measured again.
                if (widths[i] > textWidth && !lines[i].text.isEmpty())
                    height[i] = std::max(height[i],
                                         ComparisonStyle::wrappedRowHeight(lines[i].text, widths[i], textWidth));
            }
        }
        offsets.reserve(heights.size() + 1);
        qreal sum = 0;
        for (const qreal height : std::as_const(heights))
            offsets.append(sum += height);
    }
    m_left->apply(m_wrapsLines, rows, heights, offsets, gutter);
    m_right->apply(m_wrapsLines, rows, heights, offsets, gutter);
}

// The other side follows a vertical scroll within its own range; the threshold ends the echo
// of the follower's own scroll.
void SplitCodeComparison::scrolled(ComparisonPane* source)
{
    ComparisonPane* target = source == m_left ? m_right : m_left;
    QScrollBar* follower = target->table()->verticalScrollBar();
    const int y = std::clamp(source->table()->verticalScrollBar()->value(), 0, std::max(0, follower->maximum()));
    if (std::abs(follower->value() - y) > 0)
        follower->setValue(y);
    source->gutter()->update();
    target->gutter()->update();
}

} // namespace NativeEditor
