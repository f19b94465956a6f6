#pragma once

#include "OpenAPIFeature/Explorer/EndpointGroup.h"

#include <QAbstractScrollArea>
#include <QHash>
#include "DesignSystem/CraftelDynamicColor.h"
#include <QList>

namespace OpenAPIFeature {

class OpenAPIToolState;

// The navigator's groups and endpoint rows, painted: only the rows in view are drawn, so a
// specification of thousands of endpoints builds no widget per row. Reads and writes the
// explorer state; holds only the row layout derived from it.
class OpenAPINavigatorList : public QAbstractScrollArea
{
    Q_OBJECT

public:
    struct Row
    {
        qsizetype group = 0;
        qsizetype endpoint = -1; // -1: the group's header
        int top = 0;
        int height = 0;
    };

    OpenAPINavigatorList(OpenAPIToolState &state, DesignSystem::CraftelDynamicColor accent, QWidget *parent = nullptr);

    const QList<EndpointGroup> &groups() const { return m_groups; }
    const QList<Row> &rows() const { return m_rows; }
    // "No matches." or "No endpoints" while there are no groups, else empty.
    QString emptyText() const;
    bool isExpanded(const EndpointGroup &group) const;
    bool isSelected(const EndpointGroup &group, const OpenAPISpec::Endpoint &endpoint) const;
    bool isCurrentFileGroup(const EndpointGroup &group) const;
    // The object name of a row: "openapi.group.", "openapi.file." or "openapi.endpoint." and its key.
    QString identifier(const Row &row) const;
    // The help text over the chevron of a header row, over its title, or over an endpoint row.
    QString chevronHelp(const Row &row) const;
    QString help(const Row &row) const;

    // What a click does: on a header's chevron, a header's title, or an endpoint row.
    void pressChevron(qsizetype groupIndex);
    void pressTitle(qsizetype groupIndex);
    void pressEndpoint(qsizetype groupIndex, qsizetype endpointIndex);
    // The row index under a viewport point, -1 for none.
    qsizetype rowAt(QPoint viewportPoint) const;

    static constexpr int padding = 7;
    static constexpr int spacing = 3;
    static constexpr int headerHeight = 36;
    static constexpr int chevronWidth = 10;

public Q_SLOTS:
    // Takes the groups for the state's current search anew.
    void rebuild();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    // The selection that rows are highlighted for: a file's id and an endpoint's "METHOD /path".
    struct Mark
    {
        QString fileID;
        QString id;
    };
    static bool isSelected(const EndpointGroup &group, const OpenAPISpec::Endpoint &endpoint, const Mark &mark);
    static bool isCurrentFileGroup(const EndpointGroup &group, const Mark &mark);
    Mark currentMark() const;
    bool isMarked(const Row &row, const Mark &mark) const;
    void updateMarkedRows();
    // The row that `y` falls in or follows, else the first: where painting from `y` starts.
    QList<Row>::const_iterator firstRowAt(int y) const;
    void layoutRows();
    void updateScroll();
    int endpointHeight(const OpenAPISpec::Endpoint &endpoint, int width) const;
    void paintHeader(QPainter &painter, const QRect &rect, const EndpointGroup &group) const;
    void paintEndpoint(QPainter &painter, const QRect &rect, const EndpointGroup &group,
                       const OpenAPISpec::Endpoint &endpoint) const;

    OpenAPIToolState &m_state;
    DesignSystem::CraftelDynamicColor m_accent;
    // Summary widths by the summary's characters, kept while the same specification or folder
    // is shown: measuring every summary again on each keystroke is what a long list would stall
    // on, and so would hashing every summary's text. The groups share the document's strings,
    // which stay alive, and unchanged, as long as this cache.
    mutable QHash<const QChar *, int> m_summaryWidths;
    QList<EndpointGroup> m_groups;
    QList<Row> m_rows;
    int m_contentHeight = 0;
    Mark m_painted; // the selection the viewport was last asked to show
};

} // namespace OpenAPIFeature
