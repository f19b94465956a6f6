#pragma once

#include <QAccessibleWidget>
#include <QHash>

namespace OpenAPIFeature {

class OpenAPINavigatorList;

// The navigator as assistive technology sees it: a list whose rows are painted, so each row
// gets an interface of its own, built when first asked for. A row's name is its title, its
// description its help text, and its identifier ("openapi.endpoint.GET /pets" and the like)
// is given as the row's user text, the role of an object name for a row that is no object.
class OpenAPINavigatorAccessible : public QAccessibleWidget
{
public:
    explicit OpenAPINavigatorAccessible(OpenAPINavigatorList *list);
    ~OpenAPINavigatorAccessible() override;

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

    // The rows changed: the interfaces handed out so far are dropped.
    void rowsChanged();

    static QAccessibleInterface *factory(const QString &className, QObject *object);

private:
    OpenAPINavigatorList *list() const;

    mutable QHash<int, QAccessible::Id> m_rows;
};

} // namespace OpenAPIFeature
