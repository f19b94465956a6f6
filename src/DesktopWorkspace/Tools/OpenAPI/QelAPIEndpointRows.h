#pragma once

#include "DesktopWorkspace/Tools/OpenAPI/QelAPITypes.h"

#include <QAbstractScrollArea>
#include <QSet>

#include <functional>

namespace DesktopWorkspace {

// The endpoints of the output card as painted rows: only the rows in the viewport are drawn,
// so a spec of thousands of endpoints builds no widget per row.
class QelAPIEndpointRows : public QAbstractScrollArea
{
    Q_OBJECT

public:
    using Open = std::function<void(const QelAPIEndpoint &)>;

    struct Row
    {
        enum class Kind { header, endpoint, node } kind = Kind::endpoint;
        QString text;                     // tag header or path of a node
        int count = 0;                    // endpoints of a node
        const QelAPIEndpoint *endpoint = nullptr;
        int indent = 8;
    };

    const QList<Row> &rows() const { return m_rows; }
    // Presses the row at `index`, as a click does.
    void press(qsizetype index);

protected:
    QelAPIEndpointRows(Open open, QWidget *parent);
    void setRows(QList<Row> rows);
    virtual void pressNode(const Row &row) = 0;

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    static int height(const Row &row);
    qsizetype rowAt(int y) const;
    void updateScroll();

    Open m_open;
    QList<Row> m_rows;
    QList<int> m_tops; // top of each row, in content coordinates, plus the total
    qsizetype m_hovered = -1;
};

// The shown endpoints under a header per tag.
class QelAPIEndpointList : public QelAPIEndpointRows
{
    Q_OBJECT

public:
    QelAPIEndpointList(const QList<QelAPIGroup> &groups, Open open, QWidget *parent = nullptr);
    ~QelAPIEndpointList() override;
    void setGroups(const QList<QelAPIGroup> &groups);

protected:
    void pressNode(const Row &) override {}

private:
    QList<QelAPIGroup> m_groups;
};

// The shown endpoints under one collapsible node per exact path.
class QelAPIPathTree : public QelAPIEndpointRows
{
    Q_OBJECT

public:
    QelAPIPathTree(const QList<QelAPIGroup> &groups, const QList<QelAPIPathNode> &paths, Open open,
                   QWidget *parent = nullptr);
    ~QelAPIPathTree() override;
    // `paths` index into `groups`, as the engine publishes them together.
    void setGroups(const QList<QelAPIGroup> &groups, const QList<QelAPIPathNode> &paths);
    const QSet<QString> &collapsed() const { return m_collapsed; }

protected:
    void pressNode(const Row &row) override;

private:
    void rebuild();

    QList<QelAPIGroup> m_groups;
    QList<QelAPIPathNode> m_paths;
    QSet<QString> m_collapsed;
};

} // namespace DesktopWorkspace
