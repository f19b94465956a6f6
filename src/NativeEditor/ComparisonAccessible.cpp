/*
 * Presents a ComparisonTable to assistive tools as a list with one static text per line. Once
 * install() has registered the factory, Qt gets the list interface from it, and child() creates
 * row interfaces on demand. A row keeps only its table and index and reads the line at each query,
 * so it speaks for whatever line is at that index now.
 */
#include "NativeEditor/ComparisonAccessible.h"

#include "NativeEditor/ComparisonPane.h"

#include <QScrollBar>

namespace NativeEditor {

namespace {

QAccessibleInterface* comparisonFactory(const QString&, QObject* object)
{
    if (auto* table = qobject_cast<ComparisonTable*>(object))
        return new ComparisonTableAccessible(table);
    // Null tells Qt to go on to the other factories.
    return nullptr;
}

} // namespace

ComparisonTableAccessible::ComparisonTableAccessible(ComparisonTable* table)
    : QAccessibleWidget(table, QAccessible::List)
{
}

ComparisonTableAccessible::~ComparisonTableAccessible()
{
    // Rows are registered with Qt under the cached ids, so they have to be deleted through them.
    for (const QAccessible::Id id : std::as_const(m_rows))
        QAccessible::deleteAccessibleInterface(id);
}

void ComparisonTableAccessible::install()
{
    // The static initialiser runs once, so repeated calls don't register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(comparisonFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

ComparisonTable* ComparisonTableAccessible::table() const
{
    return static_cast<ComparisonTable*>(widget());
}

int ComparisonTableAccessible::childCount() const
{
    return int(table()->lines().size());
}

QAccessibleInterface* ComparisonTableAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    auto found = m_rows.constFind(index);
    // A row is registered once per index, so asking again returns the same interface.
    if (found == m_rows.cend())
        found = m_rows.insert(index, QAccessible::registerAccessibleInterface(new ComparisonRowAccessible(table(), index)));
    return QAccessible::accessibleInterface(*found);
}

int ComparisonTableAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // The role and the parent are checked before the cast, which checks nothing itself; a row of
    // another table gives -1.
    if (child && child->role() == QAccessible::StaticText && child->parent() == this)
        return static_cast<const ComparisonRowAccessible*>(child)->row();
    return -1;
}

QAccessibleInterface* ComparisonTableAccessible::childAt(int x, int y) const
{
    const QPoint point = table()->viewport()->mapFromGlobal(QPoint(x, y));
    // Points over the scroll bars or the frame lie outside the viewport and have no row.
    if (!table()->viewport()->rect().contains(point))
        return nullptr;
    return child(table()->rowAtViewportY(point.y()));
}

ComparisonRowAccessible::ComparisonRowAccessible(ComparisonTable* table, int row) : m_table(table), m_row(row) {}

// False once the table is gone or has shrunk to m_row lines or fewer.
bool ComparisonRowAccessible::isValid() const
{
    return m_table && m_row < m_table->lines().size();
}

QWindow* ComparisonRowAccessible::window() const
{
    return m_table ? m_table->window()->windowHandle() : nullptr;
}

QAccessibleInterface* ComparisonRowAccessible::parent() const
{
    return m_table ? QAccessible::queryAccessibleInterface(m_table.data()) : nullptr;
}

QString ComparisonRowAccessible::text(QAccessible::Text kind) const
{
    if (!isValid() || (kind != QAccessible::Name && kind != QAccessible::Value))
        return {};
    return m_table->lines()[m_row].text;
}

QRect ComparisonRowAccessible::rect() const
{
    if (!isValid())
        return {};
    const QWidget* viewport = m_table->viewport();
    // Turns a content position into a viewport one: a row at 500 with the scroll bar at 480 is at
    // 20. Rows scrolled out of view get a rect outside the viewport.
    const int top = int(m_table->rowTop(m_row)) - m_table->verticalScrollBar()->value();
    return QRect(viewport->mapToGlobal(QPoint(0, top)), QSize(viewport->width(), int(m_table->rowHeight(m_row))));
}

QAccessible::State ComparisonRowAccessible::state() const
{
    QAccessible::State state;
    state.selectable = true;
    state.selected = isValid() && m_table->isSelected(m_row);
    // Marks only rows that no longer exist, not those scrolled out of view.
    state.invisible = !isValid();
    return state;
}

} // namespace NativeEditor
