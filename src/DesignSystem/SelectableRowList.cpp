/*
 * Maps between rows and vertical positions, and keeps a selection flag per row. Positions are in
 * content coordinates, which are viewport coordinates plus the scroll value. Equal heights are
 * plain arithmetic, while wrapped rows use a table of running tops built by measure(); an empty
 * table means equal heights. Painting, hit-testing and the scroll ranges all go through these same
 * lookups. A subclass has to call rowsChanged() when its row count changes, since the flags and
 * the table are sized there.
 */
#include "DesignSystem/SelectableRowList.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace DesignSystem {

SelectableRowList::SelectableRowList(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
}

qreal SelectableRowList::measuredHeight(int, qreal) const
{
    return uniformRowHeight();
}

qreal SelectableRowList::rowTop(int row) const
{
    // The table has one entry more than there are rows, so the row just past the end yields the
    // total and rowHeight() also works for the last row.
    if (!m_offsets.empty())
        return m_offsets[std::clamp<size_t>(size_t(std::max(row, 0)), 0, m_offsets.size() - 1)];
    return topInset() + qreal(std::clamp(row, 0, rowCount())) * uniformRowHeight();
}

qreal SelectableRowList::rowHeight(int row) const
{
    return rowTop(row + 1) - rowTop(row);
}

// Gives -1 only for an empty list; positions above or below the rows are clamped to the first or
// last one.
int SelectableRowList::rowAt(qreal contentY) const
{
    const int count = rowCount();
    if (count == 0)
        return -1;
    // With an inset of 4 and rows 20 high, 47 gives floor(43 / 20) = row 2.
    if (m_offsets.empty())
        return std::clamp(int(std::floor((contentY - topInset()) / uniformRowHeight())), 0, count - 1);
    // Finds the first top beyond the position and steps back one; the closing total is left out of
    // the search. With tops 0, 20, 50 and a total of 60, position 25 finds 50 at index 2, so row
    // 1.
    const auto it = std::upper_bound(m_offsets.begin(), m_offsets.end() - 1, contentY);
    return std::clamp(int(it - m_offsets.begin()) - 1, 0, count - 1);
}

int SelectableRowList::rowAtViewport(qreal y) const
{
    return rowAt(y + verticalScrollBar()->value());
}

void SelectableRowList::rowsChanged()
{
    m_selected.assign(size_t(rowCount()), false);
    // The anchor is an index into the old rows, so it is dropped with the flags.
    m_anchor = -1;
    m_measuredWidth = -1;
    measure();
    Q_EMIT selectionChanged();
}

void SelectableRowList::heightsChanged()
{
    // No viewport has this width, so measure() can't take the old table as still valid.
    m_measuredWidth = -1;
    measure();
}

void SelectableRowList::measure()
{
    const qreal width = viewport()->width();
    if (!wrapsRows()) {
        m_offsets.clear();
    } else if (width != m_measuredWidth || m_offsets.empty()) {
        const int count = rowCount();
        m_offsets.resize(size_t(count) + 1);
        qreal top = topInset();
        for (int row = 0; row < count; ++row) {
            m_offsets[size_t(row)] = top;
            top += measuredHeight(row, width);
        }
        m_offsets[size_t(count)] = top;
    }
    m_measuredWidth = width;
    updateScrollBars();
    viewport()->update();
}

void SelectableRowList::updateScrollBars()
{
    const int height = viewport()->height();
    // The content height already starts with the top inset; adding it again leaves an equal space
    // below the last row. Ten rows of 20 with an inset of 4 give 204 + 4 = 208.
    const qreal total = contentHeight() + topInset();
    verticalScrollBar()->setPageStep(height);
    verticalScrollBar()->setSingleStep(int(uniformRowHeight()));
    verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(total)) - height));
    const qreal wide = wrapsRows() ? 0 : contentWidth();
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(wide)) - viewport()->width()));
}

void SelectableRowList::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    measure();
}

void SelectableRowList::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const int count = rowCount();
    if (count == 0)
        return;
    const qreal dy = verticalScrollBar()->value();
    const qreal dx = horizontalScrollBar()->value();
    // Rows span at least the viewport, even when their content is narrower.
    const qreal width = std::max<qreal>(viewport()->width(), wrapsRows() ? 0 : contentWidth());
    const QRect exposed = event->rect();
    // Only rows touching the exposed area are painted, so the cost doesn't grow with the row
    // count.
    const int first = rowAt(exposed.top() + dy);
    const int last = rowAt(exposed.bottom() + dy);
    for (int row = first; row <= last && row < count; ++row) {
        const QRectF rect(-dx, rowTop(row) - dy, width, rowHeight(row));
        // Saving and restoring keeps one row's pen, clip or transform from reaching the next.
        painter.save();
        paintRow(painter, row, rect);
        painter.restore();
    }
}

QList<int> SelectableRowList::selectedRows() const
{
    QList<int> rows;
    for (size_t row = 0; row < m_selected.size(); ++row) {
        if (m_selected[row])
            rows.append(int(row));
    }
    return rows;
}

void SelectableRowList::setSelectedRows(const QList<int> &rows)
{
    // Replaces the whole selection; indexes out of range are skipped and duplicates do no harm.
    // The anchor stays as it was.
    m_selected.assign(size_t(rowCount()), false);
    for (int row : rows) {
        if (row >= 0 && row < rowCount())
            m_selected[size_t(row)] = true;
    }
    viewport()->update();
    Q_EMIT selectionChanged();
}

QString SelectableRowList::selectedText() const
{
    QStringList texts;
    for (int row : selectedRows())
        texts.append(rowText(row));
    return texts.join(u'\n');
}

void SelectableRowList::copy() const
{
    const QString text = selectedText();
    // With nothing selected the clipboard keeps what it had.
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

// A Shift click selects from the anchor to the row and leaves the anchor in place, so further
// Shift clicks pivot on the same row; with Ctrl as well, the range is added to the selection.
// Without an anchor, Shift is ignored. The flags are indexed unchecked, so their size must match
// the current row count.
void SelectableRowList::selectTo(int row, Qt::KeyboardModifiers modifiers)
{
    if (row < 0)
        return;
    if (modifiers & Qt::ShiftModifier && m_anchor >= 0) {
        if (!(modifiers & Qt::ControlModifier))
            m_selected.assign(size_t(rowCount()), false);
        for (int r = std::min(m_anchor, row); r <= std::max(m_anchor, row); ++r)
            m_selected[size_t(r)] = true;
    } else if (modifiers & Qt::ControlModifier) {
        m_selected[size_t(row)] = !m_selected[size_t(row)];
        m_anchor = row;
    } else {
        m_selected.assign(size_t(rowCount()), false);
        m_selected[size_t(row)] = true;
        m_anchor = row;
    }
    viewport()->update();
    Q_EMIT selectionChanged();
}

void SelectableRowList::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    // A press below the last row picks that row, because the lookup clamps; an empty list gives
    // -1, which selectTo() ignores.
    if (event->button() == Qt::LeftButton)
        selectTo(rowAtViewport(event->position().y()), event->modifiers());
}

void SelectableRowList::mouseMoveEvent(QMouseEvent *event)
{
    // A drag acts as a Shift click at each move, so the range shrinks again when the pointer turns
    // back, and it replaces the selection even if Ctrl began it.
    if (event->buttons() & Qt::LeftButton && m_anchor >= 0)
        selectTo(rowAtViewport(event->position().y()), Qt::ShiftModifier);
}

void SelectableRowList::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        m_selected.assign(size_t(rowCount()), true);
        viewport()->update();
        Q_EMIT selectionChanged();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

} // namespace DesignSystem
