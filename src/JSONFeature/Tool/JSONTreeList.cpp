#include "JSONFeature/Tool/JSONTreeList.h"

#include "JSONFeature/Tool/JSONToolState.h"
#include "JSONFeature/Tool/JSONTreeLine.h"

#include <QHelpEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

namespace JSONFeature {

JSONTreeList::JSONTreeList(JSONToolState &state, QWidget *parent) : PaintedRowList(parent), m_state(state)
{
    setVerticalPadding(7);
    connect(&state, &JSONToolState::visibleRowsChanged, this, &JSONTreeList::relayout);
    connect(&state, &JSONToolState::wrapsLinesChanged, this, &JSONTreeList::relayout);
    connect(&state, &JSONToolState::expandedChanged, viewport(), qOverload<>(&QWidget::update));
    connect(&state, &JSONToolState::selectedIDChanged, viewport(), qOverload<>(&QWidget::update));
    connect(this, &PaintedRowList::rowClicked, this, [this](int row) {
        if (row < m_state.visibleRows().size())
            m_state.toggle(m_state.visibleRows().at(row));
    });
    relayout();
}

void JSONTreeList::relayout()
{
    setHorizontalScrollBarPolicy(m_state.wrapsLines() ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    m_contentWidth = 0;
    if (!m_state.wrapsLines()) {
        for (const JSONTreeRow &row : m_state.visibleRows())
            m_contentWidth = std::max(m_contentWidth, JSONTreeLine::idealWidth(row));
    }
    rowsChanged();
}

int JSONTreeList::rowCount() const
{
    return int(m_state.visibleRows().size());
}

int JSONTreeList::uniformRowHeight() const
{
    return m_state.wrapsLines() ? 0 : JSONTreeLine::height(JSONTreeRow(), 0, false);
}

int JSONTreeList::rowHeight(int row, int width) const
{
    return JSONTreeLine::height(m_state.visibleRows().at(row), width, m_state.wrapsLines());
}

int JSONTreeList::contentWidth() const
{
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
