/*
 * Shows a scrolling list by painting rows straight onto one viewport, with no widget per row.
 * Geometry comes from a uniform row height when that is above zero, and otherwise from the table
 * of row tops that rowsChanged builds; painting, hit testing and the scroll bars all read the same
 * geometry. Selection is one flag per row plus an anchor row, changed by mouse and keyboard. Call
 * rowsChanged after the rows change, since it brings the tops, flags, row object names and scroll
 * ranges back in step. The two accessible classes present the painted rows to assistive technology
 * as children of a list.
 */
#include "DesignSystem/PaintedRowList.h"

#include "DesignSystem/FlatScrollBar.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAccessibleWidget>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace DesignSystem {

namespace {

// Stands for one painted row. It holds an index rather than row data, so after the rows change it
// describes whatever row now has that index.
class RowAccessible final : public QAccessibleInterface {
public:
    RowAccessible(PaintedRowList* list, int row) : m_list(list), m_row(row) {}

    // The interface can outlive both the list and its row, so the guarded pointer and the index
    // are checked before the list is asked anything.
    bool isValid() const override { return m_list && m_row < m_list->rowCount(); }
    QObject* object() const override { return isValid() ? m_list->rowObject(m_row) : nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_list.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return {};
        return m_list->rowAccessibleName(m_row);
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect local = m_list->rowRect(m_row);
        // rowRect is in viewport coordinates with scrolling already taken off, so mapping the
        // corner is enough to give the screen position.
        return QRect(m_list->viewport()->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.selectable = true;
        state.selected = isValid() && m_list->isRowSelected(m_row);
        return state;
    }

private:
    QPointer<PaintedRowList> m_list;
    int m_row;
};

// Creates row interfaces on demand and keeps their ids by row index, so asking twice for a row
// gives the same interface.
class ListAccessible final : public QAccessibleWidget {
public:
    explicit ListAccessible(PaintedRowList* list) : QAccessibleWidget(list, QAccessible::List) {}
    ~ListAccessible() override { forgetRows(); }

    int childCount() const override { return list()->rowCount(); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        auto found = m_rows.find(index);
        // Registering hands the interface to Qt's accessibility cache. The id kept here is what
        // lets forgetRows delete it when the list's own interface goes.
        if (found == m_rows.end())
            found = m_rows.insert(index, QAccessible::registerAccessibleInterface(new RowAccessible(list(), index)));
        return QAccessible::accessibleInterface(found.value());
    }
    // Searches the rows handed out so far, so an interface that did not come from child() gives
    // -1.
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        }
        return -1;
    }

private:
    PaintedRowList* list() const { return static_cast<PaintedRowList*>(widget()); }
    void forgetRows()
    {
        for (QAccessible::Id id : std::as_const(m_rows))
            QAccessible::deleteAccessibleInterface(id);
        m_rows.clear();
    }
    mutable QHash<int, QAccessible::Id> m_rows;
};

// Returning null for other objects lets Qt go on to the other installed factories.
QAccessibleInterface* listAccessibleFactory(const QString&, QObject* object)
{
    if (auto* list = qobject_cast<PaintedRowList*>(object))
        return new ListAccessible(list);
    return nullptr;
}

} // namespace

PaintedRowList::PaintedRowList(QWidget* parent) : QAbstractScrollArea(parent)
{
    // The static initialiser runs once per process, so a second list does not install the factory
    // again.
    static const bool installed = [] {
        QAccessible::installFactory(listAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    setVerticalScrollBar(new FlatScrollBar(Qt::Vertical));
    setHorizontalScrollBar(new FlatScrollBar(Qt::Horizontal));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

// Row objects are created without a parent, so they are deleted here. One already deleted
// elsewhere reads as null through its QPointer, and deleting null does nothing.
PaintedRowList::~PaintedRowList()
{
    for (const QPointer<QObject>& object : std::as_const(m_rowObjects))
        delete object.data();
}

// The default ignores the row and the width. A list whose uniform height is zero or less needs its
// own version, or its rows get no height.
int PaintedRowList::rowHeight(int, int) const
{
    return uniformRowHeight();
}

void PaintedRowList::setVerticalPadding(int padding)
{
    m_padding = padding;
    rowsChanged();
}

void PaintedRowList::rowsChanged()
{
    // Stored before the scroll bars are updated, because showing or hiding a bar can resize the
    // viewport, and resizeEvent compares against this width.
    m_laidOutWidth = viewport()->width();
    m_tops.clear();
    if (uniformRowHeight() <= 0) {
        const int count = rowCount();
        m_tops.reserve(count + 1);
        int top = m_padding;
        for (int row = 0; row < count; ++row) {
            m_tops.append(top);
            top += rowHeight(row, m_laidOutWidth);
        }
        // One extra entry marks the end of the last row, so a row's height is the next top minus
        // its own. With padding 8 and heights 20 and 40 the table is 8, 28, 68, and totalHeight
        // gives 76.
        m_tops.append(top);
    }
    // Flags stay with the index, not with the row's content: rows added at the end start
    // unselected, and flags past the new end are dropped.
    if (m_selectsRows)
        m_selected.resize(size_t(rowCount()), false);
    // Keeps the anchor inside the flags that selectTo indexes. An empty list gives -1, which means
    // no anchor.
    m_anchor = std::min(m_anchor, rowCount() - 1);
    for (int row = 0; row < m_rowObjects.size(); ++row) {
        // Existing objects are renamed in place, so pointers to them stay good. Those past the
        // last row get an empty name.
        if (m_rowObjects[row])
            m_rowObjects[row]->setObjectName(row < rowCount() ? rowIdentifier(row) : QString());
    }
    updateScrollBars();
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

// The result is in content coordinates, before scrolling; rowRect takes off the scroll bar's
// value.
int PaintedRowList::rowTop(int row) const
{
    if (uniformRowHeight() > 0)
        return m_padding + row * uniformRowHeight();
    return m_tops.value(row, m_padding);
}

int PaintedRowList::totalHeight() const
{
    if (uniformRowHeight() > 0)
        return 2 * m_padding + rowCount() * uniformRowHeight();
    return (m_tops.isEmpty() ? m_padding : m_tops.last()) + m_padding;
}

QRect PaintedRowList::rowRect(int row) const
{
    const int top = rowTop(row);
    const int height = uniformRowHeight() > 0 ? uniformRowHeight() : m_tops.value(row + 1, top) - top;
    // At least as wide as the viewport, so short content still gives rows that fill the view.
    const int width = std::max(contentWidth(), viewport()->width());
    return QRect(-horizontalScrollBar()->value(), top - verticalScrollBar()->value(), width, height);
}

int PaintedRowList::rowAt(int viewportY) const
{
    const int y = viewportY + verticalScrollBar()->value();
    const int count = rowCount();
    if (count == 0 || y < m_padding)
        return -1;
    int row;
    if (uniformRowHeight() > 0) {
        // With padding 8 and height 20, y = 30 gives (30 - 8) / 20 = row 1. The padding check
        // above keeps the dividend from being negative.
        row = (y - m_padding) / uniformRowHeight();
    } else {
        const auto end = m_tops.cbegin() + std::min<qsizetype>(count, m_tops.size());
        // upper_bound finds the first top beyond y, and the row before it contains y. With tops 8
        // and 28, y = 28 gives index 2 and so row 1: a row's top pixel belongs to that row.
        row = int(std::upper_bound(m_tops.cbegin(), end, y) - m_tops.cbegin()) - 1;
    }
    return row >= 0 && row < count ? row : -1;
}

// Moves no further than needed: a row above the view lands at its top, one below at its bottom.
// With the bar at 100, a row whose top is at -30 moves it to 70.
void PaintedRowList::scrollToRow(int row)
{
    const QRect rect = rowRect(row);
    if (rect.top() < 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() + rect.top());
    else if (rect.bottom() > viewport()->height())
        verticalScrollBar()->setValue(verticalScrollBar()->value() + rect.bottom() - viewport()->height() + 1);
}

// Created on first request and owned by the list. An object deleted elsewhere is replaced at the
// next call.
QObject* PaintedRowList::rowObject(int row) const
{
    if (m_rowObjects.size() <= row)
        m_rowObjects.resize(row + 1);
    if (!m_rowObjects[row]) {
        auto* object = new QObject();
        object->setObjectName(rowIdentifier(row));
        m_rowObjects[row] = object;
    }
    return m_rowObjects[row];
}

void PaintedRowList::updateScrollBars()
{
    const int height = viewport()->height();
    // A range of 0 to 0 means everything fits, which hides the bar under the as-needed policy.
    // Content of 500 in a height of 200 gives 0 to 300.
    verticalScrollBar()->setRange(0, std::max(0, totalHeight() - height));
    verticalScrollBar()->setPageStep(height);
    verticalScrollBar()->setSingleStep(uniformRowHeight() > 0 ? uniformRowHeight() : 20);
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth() - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(20);
}

void PaintedRowList::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect area = event->rect();
    // rowAt gives -1 when the area starts in the top padding, so painting then starts from row 0.
    const int first = std::max(0, rowAt(area.top()));
    const int count = rowCount();
    for (int row = first; row < count; ++row) {
        const QRect rect = rowRect(row);
        if (rect.top() > area.bottom())
            break;
        if (rect.bottom() < area.top())
            continue;
        // Saving and restoring keeps one row's pen, clip or font from reaching the next.
        painter.save();
        paintRow(painter, row, rect);
        painter.restore();
    }
}

void PaintedRowList::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Heights are measured again only when they vary, depend on the width and the width has really
    // changed; otherwise new scroll ranges are enough.
    if (heightsFollowWidth() && uniformRowHeight() <= 0 && viewport()->width() != m_laidOutWidth)
        rowsChanged();
    else
        updateScrollBars();
}

void PaintedRowList::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    const int y = event->position().toPoint().y();
    const int row = rowAt(y);
    if (m_selectsRows) {
        setFocus(Qt::MouseFocusReason);
        // Selection takes the nearest row, so a press in the padding still selects, while
        // rowClicked needs a row actually hit. The selection is already updated when rowClicked is
        // emitted.
        selectTo(nearestRow(y), event->modifiers());
    }
    if (row >= 0)
        Q_EMIT rowClicked(row);
}

void PaintedRowList::mouseMoveEvent(QMouseEvent* event)
{
    if (m_selectsRows && event->buttons() & Qt::LeftButton && m_anchor >= 0)
        selectTo(nearestRow(event->position().toPoint().y()), Qt::ShiftModifier);
    else
        QAbstractScrollArea::mouseMoveEvent(event);
}

void PaintedRowList::keyPressEvent(QKeyEvent* event)
{
    if (m_selectsRows && event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (m_selectsRows && event->matches(QKeySequence::SelectAll)) {
        m_selected.assign(size_t(rowCount()), true);
        viewport()->update();
        Q_EMIT selectionChanged();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

int PaintedRowList::nearestRow(int viewportY) const
{
    const int count = rowCount();
    if (count == 0)
        return -1;
    const int row = rowAt(viewportY);
    if (row >= 0)
        return row;
    // A miss above the first row goes to row 0, any other miss to the last row.
    return viewportY + verticalScrollBar()->value() < m_padding ? 0 : count - 1;
}

void PaintedRowList::setSelectsRows(bool selects)
{
    m_selectsRows = selects;
    m_selected.assign(selects ? size_t(rowCount()) : 0, false);
    m_anchor = -1;
}

bool PaintedRowList::isRowSelected(int row) const
{
    return row >= 0 && size_t(row) < m_selected.size() && m_selected[size_t(row)];
}

QList<int> PaintedRowList::selectedRows() const
{
    QList<int> rows;
    for (size_t row = 0; row < m_selected.size(); ++row) {
        if (m_selected[row])
            rows.append(int(row));
    }
    return rows;
}

void PaintedRowList::setSelectedRows(const QList<int>& rows)
{
    m_selected.assign(m_selectsRows ? size_t(rowCount()) : 0, false);
    for (int row : rows) {
        if (row >= 0 && size_t(row) < m_selected.size())
            m_selected[size_t(row)] = true;
    }
    // Without an anchor, the next Shift-click acts as a plain click and sets a new one.
    m_anchor = -1;
    viewport()->update();
    Q_EMIT selectionChanged();
}

QString PaintedRowList::selectedText() const
{
    QStringList texts;
    for (int row : selectedRows())
        texts.append(rowText(row));
    return texts.join(u'\n');
}

void PaintedRowList::copy() const
{
    const QString text = selectedText();
    // With nothing to copy, the clipboard keeps what it had.
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

// Shift selects from the anchor and leaves it in place: with anchor 2, row 5 selects 2 to 5, and
// row 3 next leaves 2 to 3. Adding Ctrl keeps the earlier selection as well. Ctrl alone toggles
// one row, a plain click selects just one, and both move the anchor. While row selection is off
// there are no flags, so the range check returns early.
void PaintedRowList::selectTo(int row, Qt::KeyboardModifiers modifiers)
{
    if (row < 0 || size_t(row) >= m_selected.size())
        return;
    if (modifiers & Qt::ShiftModifier && m_anchor >= 0) {
        if (!(modifiers & Qt::ControlModifier))
            m_selected.assign(m_selected.size(), false);
        for (int r = std::min(m_anchor, row); r <= std::max(m_anchor, row); ++r)
            m_selected[size_t(r)] = true;
    } else if (modifiers & Qt::ControlModifier) {
        m_selected[size_t(row)] = !m_selected[size_t(row)];
        m_anchor = row;
    } else {
        m_selected.assign(m_selected.size(), false);
        m_selected[size_t(row)] = true;
        m_anchor = row;
    }
    viewport()->update();
    Q_EMIT selectionChanged();
}

void PaintedRowList::contextMenuEvent(QContextMenuEvent* event)
{
    const int row = rowAt(event->pos().y());
    if (row >= 0)
        Q_EMIT rowContextMenuRequested(row, event->globalPos());
}

} // namespace DesignSystem
