/*
 * Presents the navigator's painted rows to assistive technology as children of one list. child()
 * builds an interface for a row on first request, registers it with QAccessible and keeps its id
 * in m_rows, so later requests get the same one. Each interface holds just a row index and reads
 * the list when asked. The list therefore calls rowsChanged() after laying out its rows anew,
 * before it announces the change.
 */
#include "OpenAPIFeature/Tool/OpenAPINavigatorAccessible.h"

#include "OpenAPIFeature/Tool/OpenAPINavigatorList.h"

#include <QScrollBar>

namespace OpenAPIFeature {

namespace {

class RowAccessible : public QAccessibleInterface
{
public:
    RowAccessible(OpenAPINavigatorAccessible *parent, OpenAPINavigatorList *list, int index)
        : m_parent(parent)
        , m_list(list)
        , m_index(index)
    {
    }

    // An index can outlast its row when the list shrinks; the other methods look it up with at(),
    // which needs it in range.
    bool isValid() const override { return m_list && m_index < m_list->rows().size(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_parent->window(); }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return m_parent; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessible::Role role() const override
    {
        // Headers, marked by endpoint -1, are tree items because they carry the expanded state set
        // in state().
        return row().endpoint < 0 ? QAccessible::TreeItem : QAccessible::ListItem;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.selectable = true;
        const OpenAPINavigatorList::Row &r = row();
        const EndpointGroup &group = m_list->groups().at(r.group);
        state.selected = r.endpoint >= 0 ? m_list->isSelected(group, group.endpoints.at(r.endpoint))
                                         : m_list->isCurrentFileGroup(group);
        if (r.endpoint < 0) {
            state.expandable = true;
            state.expanded = m_list->isExpanded(group);
        }
        return state;
    }
    QRect rect() const override
    {
        const OpenAPINavigatorList::Row &r = row();
        QWidget *viewport = m_list->viewport();
        // Row tops count from the start of the content, so the scroll offset comes off before
        // mapping to the screen: top 46 scrolled by 20 lies at y 26 of the viewport.
        const QPoint origin = viewport->mapToGlobal(QPoint(OpenAPINavigatorList::padding,
                                                           r.top - m_list->verticalScrollBar()->value()));
        return QRect(origin, QSize(viewport->width() - 2 * OpenAPINavigatorList::padding, r.height));
    }
    QString text(QAccessible::Text kind) const override
    {
        const OpenAPINavigatorList::Row &r = row();
        switch (kind) {
        case QAccessible::Name: {
            const EndpointGroup &group = m_list->groups().at(r.group);
            return r.endpoint < 0 ? group.name : group.endpoints.at(r.endpoint).id();
        }
        case QAccessible::Description: return m_list->help(r);
        case QAccessible::UserText: return m_list->identifier(r);
        default: return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override {}

private:
    const OpenAPINavigatorList::Row &row() const { return m_list->rows().at(m_index); }

    OpenAPINavigatorAccessible *m_parent;
    OpenAPINavigatorList *m_list;
    int m_index;
};

} // namespace

OpenAPINavigatorAccessible::OpenAPINavigatorAccessible(OpenAPINavigatorList *list)
    : QAccessibleWidget(list, QAccessible::List)
{
}

OpenAPINavigatorAccessible::~OpenAPINavigatorAccessible()
{
    // The rows keep a bare pointer to this object as their parent, so they have to go first.
    rowsChanged();
}

OpenAPINavigatorList *OpenAPINavigatorAccessible::list() const
{
    return static_cast<OpenAPINavigatorList *>(widget());
}

int OpenAPINavigatorAccessible::childCount() const
{
    return int(list()->rows().size());
}

QAccessibleInterface *OpenAPINavigatorAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    if (const auto found = m_rows.constFind(index); found != m_rows.cend())
        return QAccessible::accessibleInterface(*found);
    // child() is const but a row stores a non-const parent, hence the cast.
    auto *row = new RowAccessible(const_cast<OpenAPINavigatorAccessible *>(this), list(), index);
    m_rows.insert(index, QAccessible::registerAccessibleInterface(row));
    return row;
}

int OpenAPINavigatorAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    // Finds rows that child() has already built; for others the answer is -1.
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it)
        if (QAccessible::accessibleInterface(it.value()) == child)
            return it.key();
    return -1;
}

void OpenAPINavigatorAccessible::rowsChanged()
{
    // Deleting by id both unregisters and destroys the interface, so pointers handed out earlier
    // are dead after this.
    for (const QAccessible::Id id : std::as_const(m_rows))
        QAccessible::deleteAccessibleInterface(id);
    m_rows.clear();
}

QAccessibleInterface *OpenAPINavigatorAccessible::factory(const QString &className, QObject *object)
{
    // Qt passes the meta-object's class name, namespace included. Null for other classes lets Qt
    // go on to another factory.
    if (className == u"OpenAPIFeature::OpenAPINavigatorList" && object && object->isWidgetType())
        return new OpenAPINavigatorAccessible(static_cast<OpenAPINavigatorList *>(object));
    return nullptr;
}

} // namespace OpenAPIFeature
