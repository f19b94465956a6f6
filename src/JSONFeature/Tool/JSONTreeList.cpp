/*
 * Feeds the painted list base with the visible rows of the JSON tool state, one drawn line per
 * row. The state's signals drive it: a change of rows or wrapping goes through relayout(), which
 * settles the content width, while a change of expansion or selection only repaints. Row indices
 * are positions in the state's current visible rows, and nothing is copied from them except by the
 * width job. That job measures long lists away from this thread and hands its result back through
 * a guarded pointer.
 */
#include "JSONFeature/Tool/JSONTreeList.h"

#include "JSONFeature/Tool/JSONToolState.h"
#include "JSONFeature/Tool/JSONTreeLine.h"

#include "HostPlatform/Cancellation.h"
#include "HostPlatform/SerialJobs.h"

#include <QHelpEvent>
#include <QPointer>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

namespace JSONFeature {

JSONTreeList::JSONTreeList(JSONToolState &state, QWidget *parent)
    : PaintedRowList(parent), m_state(state), m_widths(new HostPlatform::SerialJobs(this))
{
    JSONTreeLine::idealWidth(JSONTreeRow()); // its font metrics are read once, here, not on the pool
    setVerticalPadding(7);
    connect(&state, &JSONToolState::visibleRowsChanged, this, &JSONTreeList::relayout);
    connect(&state, &JSONToolState::wrapsLinesChanged, this, &JSONTreeList::relayout);
    connect(&state, &JSONToolState::expandedChanged, viewport(), qOverload<>(&QWidget::update));
    connect(&state, &JSONToolState::selectedIDChanged, viewport(), qOverload<>(&QWidget::update));
    // The clicked index is checked against the current rows before it is used to look one up.
    connect(this, &PaintedRowList::rowClicked, this, [this](int row) {
        if (row < m_state.visibleRows().size())
            m_state.toggle(m_state.visibleRows().at(row));
    });
    relayout();
}

namespace {

// Up to this many rows the widest is found at once.
constexpr qsizetype widthsAtOnce = 20'000;

// Widest line among rows from up to but not including to, and 0 for an empty range. Cancellation
// is checked at rows 0, 65536, 131072 and so on, so a long measurement can stop early without
// paying for the check on each row.
int widestOf(const QList<JSONTreeRow> &rows, qsizetype from, qsizetype to)
{
    int widest = 0;
    for (qsizetype row = from; row < to; ++row) {
        widest = std::max(widest, JSONTreeLine::idealWidth(rows.at(row)));
        if (row % 65'536 == 0)
            HostPlatform::checkCancellation();
    }
    return widest;
}

} // namespace

// Wrapped lines need no sideways range, so the width is 0. Up to 20,000 rows are measured at once.
// Beyond that a provisional width serves until the job publishes the real one.
void JSONTreeList::relayout()
{
    setHorizontalScrollBarPolicy(m_state.wrapsLines() ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    // Cancelled first, so that a job started for earlier rows does not put its width over the one
    // chosen below.
    m_widths->cancel();
    const QList<JSONTreeRow> &rows = m_state.visibleRows();
    if (m_state.wrapsLines()) {
        m_contentWidth = 0;
    } else if (rows.size() <= widthsAtOnce) {
        m_contentWidth = widestOf(rows, 0, rows.size());
    } else {
        const qsizetype shown = std::min<qsizetype>(rows.size(), 200);
        // With a kept width of 900 and 640 needed by the first 200 rows, the range stays 900. It
        // can shrink only when the full measurement arrives.
        m_contentWidth = std::max(m_contentWidth, widestOf(rows, 0, shown));
        const QPointer<JSONTreeList> self(this);
        // The rows are captured by value, so the job reads its own list while the state moves on
        // to another.
        m_widths->start([self, rows]() -> HostPlatform::SerialJobs::Publish {
            const int widest = widestOf(rows, 0, rows.size());
            return [self, widest] {
                if (!self)
                    return;
                self->m_contentWidth = widest;
                self->rowsChanged();
            };
        });
    }
    rowsChanged();
}

int JSONTreeList::rowCount() const
{
    return int(m_state.visibleRows().size());
}

int JSONTreeList::uniformRowHeight() const
{
    // An empty row stands for all of them when lines do not wrap. Wrapped heights depend on each
    // row's text, so 0 is given and rowHeight() answers row by row.
    return m_state.wrapsLines() ? 0 : JSONTreeLine::height(JSONTreeRow(), 0, false);
}

int JSONTreeList::rowHeight(int row, int width) const
{
    return JSONTreeLine::height(m_state.visibleRows().at(row), width, m_state.wrapsLines());
}

int JSONTreeList::contentWidth() const
{
    // Never narrower than the viewport: a widest line of 500 in a viewport of 800 gives 800, one
    // of 1400 gives 1400.
    return m_state.wrapsLines() ? viewport()->width() : std::max(m_contentWidth, viewport()->width());
}

void JSONTreeList::paintRow(QPainter &painter, int row, const QRect &rect) const
{
    const JSONTreeRow &line = m_state.visibleRows().at(row);
    JSONTreeLine::State state;
    state.expanded = m_state.expanded().contains(line.id);
    state.selected = m_state.selectedID() == line.id;
    state.wraps = m_state.wrapsLines();
    QRect visible = rect;
    // Widened to at least the viewport, so the line is painted across the full visible width.
    visible.setWidth(std::max(rect.width(), viewport()->width()));
    JSONTreeLine::paint(painter, line, visible, state, viewport()->rect());
}

QString JSONTreeList::rowAccessibleName(int row) const
{
    return JSONTreeLine::accessibleLabel(m_state.visibleRows().at(row));
}

QString JSONTreeList::rowIdentifier(int row) const
{
    return JSONTreeLine::identifier(m_state.visibleRows().at(row));
}

bool JSONTreeList::isRowSelected(int row) const
{
    return m_state.selectedID() == m_state.visibleRows().at(row).id;
}

bool JSONTreeList::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        // A negative row means the pointer is over no row, and a tooltip still showing is then
        // hidden.
        const int row = rowAt(help->pos().y());
        if (row >= 0)
            QToolTip::showText(help->globalPos(), JSONTreeLine::tooltip(m_state.visibleRows().at(row)), this);
        else
            QToolTip::hideText();
        return true;
    }
    return PaintedRowList::viewportEvent(event);
}

} // namespace JSONFeature
