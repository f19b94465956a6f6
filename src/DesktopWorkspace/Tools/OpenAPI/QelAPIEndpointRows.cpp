/*
 * Paints endpoint rows in a scroll area and maps pointer positions back to them. A subclass keeps
 * the groups, flattens them into rows and passes these to setRows, which works out the offsets
 * that painting, hovering and clicking share. Endpoint rows hold pointers into the subclass's
 * groups, so the groups must be in place before the rows are built and the rows rebuilt whenever
 * the groups are replaced. A click on an endpoint goes to the callback, one on a path node to
 * pressNode.
 */
#include "DesktopWorkspace/Tools/OpenAPI/QelAPIEndpointRows.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIcon.h"
#include "ScreenKit/QelLatestWork.h"
#include "ScreenKit/QelPopupChip.h"
#include "DesktopWorkspace/Tools/OpenAPI/QelAPIBadges.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

namespace DesktopWorkspace {

using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;

namespace {

constexpr int inset = 10;   // left and right of the stack
constexpr int topInset = 8; // above and below the stack

} // namespace

QelAPIEndpointRows::QelAPIEndpointRows(Open open, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_open(std::move(open))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without tracking, move events arrive only while a button is held down, and rows would not
    // light up under the pointer.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
}

// The header's 10 and 4 are the space above and below its text, and paintEvent takes the same
// amounts off the row's area. A change here has to be made there too.
int QelAPIEndpointRows::height(const Row &row)
{
    switch (row.kind) {
    case Row::Kind::header: return 10 + 15 + 4;
    case Row::Kind::endpoint: return 34;
    case Row::Kind::node: return 30;
    }
    return 30;
}

void QelAPIEndpointRows::setRows(QList<Row> rows)
{
    m_rows = std::move(rows);
    // One entry more than there are rows: the last holds the bottom of the last row. A header and
    // two endpoints give 8, 37, 71 and 105.
    m_tops.resize(m_rows.size() + 1);
    int top = topInset;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        m_tops[i] = top;
        top += height(m_rows[i]);
    }
    m_tops[m_rows.size()] = top;
    // The old index refers to the replaced rows and could lie beyond the end of the new ones.
    m_hovered = -1;
    updateScroll();
    viewport()->update();
}

void QelAPIEndpointRows::updateScroll()
{
    // m_tops is empty until the first setRows, and a resize may come before that. With rows ending
    // at 105 the content is 113 high, so a viewport of 100 can scroll by 13.
    const int content = m_tops.isEmpty() ? 0 : m_tops.back() + topInset;
    verticalScrollBar()->setRange(0, std::max(0, content - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(34);
}

qsizetype QelAPIEndpointRows::rowAt(int y) const
{
    const int content = y + verticalScrollBar()->value();
    // The insets above and below the rows belong to no row and give -1.
    if (m_rows.isEmpty() || content < m_tops.front() || content >= m_tops.back())
        return -1;
    // Finds the first top beyond the point; the row before it contains the point. With tops 8, 37,
    // 71 and 105, a point at 40 finds 71 at index 2 and so gives row 1. The extra last entry makes
    // this work for the last row too.
    const auto it = std::upper_bound(m_tops.begin(), m_tops.end(), content);
    return qsizetype(it - m_tops.begin()) - 1;
}

void QelAPIEndpointRows::press(qsizetype index)
{
    if (index < 0 || index >= m_rows.size())
        return;
    // A copy, because pressNode can rebuild m_rows while the row is still in use.
    const Row row = m_rows[index];
    if (row.kind == Row::Kind::endpoint && m_open)
        m_open(*row.endpoint);
    else if (row.kind == Row::Kind::node)
        pressNode(row);
}

void QelAPIEndpointRows::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const int offset = verticalScrollBar()->value();
    // rowAt gives -1 when the top inset is at the upper edge or the list is empty, and painting
    // then starts from row 0. The loop stops at the first row below the viewport.
    const qsizetype first = std::max<qsizetype>(0, rowAt(0));
    const int width = viewport()->width();
    const QFont mono = CraftelFont::monospaced(12);
    const QFont small = CraftelFont::system(12);
    for (qsizetype i = first; i < m_rows.size() && m_tops[i] - offset < viewport()->height(); ++i) {
        const Row &row = m_rows[i];
        const QRectF area(inset, m_tops[i] - offset, width - 2 * inset, height(row));
        if (i == m_hovered && row.kind != Row::Kind::header) {
            QPainterPath shape;
            shape.addRoundedRect(area, 7, 7);
            painter.fillPath(shape, QColor(CraftelColor::hoverFill));
        }
        if (row.kind == Row::Kind::header) {
            painter.setFont(CraftelFont::system(11.5, QFont::DemiBold));
            painter.setPen(QColor(CraftelColor::mutedText));
            painter.drawText(area.adjusted(8, 10, -8, -4), Qt::AlignLeft | Qt::AlignVCenter, row.text);
            continue;
        }
        if (row.kind == Row::Kind::node) {
            // The open state is read from the rows themselves: a node is open when an endpoint
            // with its path follows it. A node without endpoints therefore shows the closed
            // chevron.
            const bool expanded = i + 1 < m_rows.size() && m_rows[i + 1].kind == Row::Kind::endpoint
                                  && m_rows[i + 1].endpoint->path == row.text;
            const DesignSystem::LibraryIcon chevron(expanded ? u"chevron-down"_qs : u"chevron-right"_qs, 14,
                                                    CraftelColor::accent, 1);
            chevron.paint(painter, QRectF(area.left() + 8, area.center().y() - 7, 14, 14), QColor(CraftelColor::mutedText));
            const QString count = QString::number(row.count);
            painter.setFont(CraftelFont::system(11.5));
            const qreal countWidth = QFontMetricsF(painter.font()).horizontalAdvance(count);
            painter.setPen(QColor(CraftelColor::faintText));
            painter.drawText(area.adjusted(0, 0, -8, 0), Qt::AlignRight | Qt::AlignVCenter, count);
            painter.setFont(mono);
            painter.setPen(QColor(CraftelColor::primaryText));
            // Leaves out the chevron on the left and the measured count on the right, so a long
            // path is cut before it reaches the number.
            const QRectF pathArea = area.adjusted(8 + 14 + 6, 0, -8 - countWidth - 8, 0);
            painter.drawText(pathArea, Qt::AlignLeft | Qt::AlignVCenter,
                             QFontMetrics(mono).elidedText(row.text, Qt::ElideRight, int(pathArea.width())));
            continue;
        }
        const QelAPIEndpoint &endpoint = *row.endpoint;
        const qreal left = area.left() + row.indent;
        QelAPIMethodBadge::paint(painter, QRectF(left, area.center().y() - 9, 54, 18), endpoint.method);
        const qreal textLeft = left + 54 + 10;
        const qreal available = area.right() - 8 - textLeft;
        const QFontMetricsF monoMetrics(mono);
        // The path keeps its width before the summary gives way.
        const qreal pathWidth = std::min(monoMetrics.horizontalAdvance(endpoint.path), available);
        painter.setFont(mono);
        painter.setPen(QColor(CraftelColor::primaryText));
        // The extra point makes up for the truncation to int: a path 100.4 wide is given 101
        // rather than 100, so it isn't cut when it fits.
        painter.drawText(QRectF(textLeft, area.top(), pathWidth + 1, area.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(mono).elidedText(endpoint.path, Qt::ElideMiddle, int(pathWidth + 1)));
        qreal summaryLeft = textLeft + pathWidth + 8;
        if (endpoint.deprecated || endpoint.webhook) {
            // There is room for one mark at most, and deprecated wins over webhook. A mark that
            // doesn't fit is dropped and its space goes to the summary.
            const QString mark = endpoint.deprecated ? u"DEPRECATED"_qs : u"WEBHOOK"_qs;
            const QelBadge::Kind kind = endpoint.deprecated ? QelBadge::Kind::warn : QelBadge::Kind::info;
            const qreal markWidth = QelBadge(mark, kind).sizeHint().width();
            if (summaryLeft + markWidth < area.right() - 8) {
                QelBadge::paint(painter, QRectF(summaryLeft, area.center().y() - 9, markWidth, 18), mark, kind);
                summaryLeft += markWidth + 8;
            }
        }
        const qreal summaryWidth = area.right() - 8 - summaryLeft;
        // The width can be negative once a long path has used up the row; at 10 points or less the
        // summary is left out.
        if (!endpoint.summary.isEmpty() && summaryWidth > 10) {
            painter.setFont(small);
            painter.setPen(QColor(CraftelColor::mutedText));
            painter.drawText(QRectF(summaryLeft, area.top(), summaryWidth, area.height()), Qt::AlignRight | Qt::AlignVCenter,
                             QFontMetrics(small).elidedText(endpoint.summary, Qt::ElideRight, int(summaryWidth)));
        }
    }
}

void QelAPIEndpointRows::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The scroll range depends on the height of the viewport. Row heights don't depend on its
    // size, so m_tops stays valid.
    updateScroll();
}

void QelAPIEndpointRows::mouseMoveEvent(QMouseEvent *event)
{
    const qsizetype hovered = rowAt(int(event->position().y()));
    // Repaints only when the pointer reaches another row, not on each movement within one.
    if (hovered != m_hovered) {
        m_hovered = hovered;
        viewport()->setCursor(hovered >= 0 && m_rows[hovered].kind != Row::Kind::header ? Qt::PointingHandCursor
                                                                                          : Qt::ArrowCursor);
        viewport()->update();
    }
}

void QelAPIEndpointRows::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        press(rowAt(int(event->position().y())));
}

void QelAPIEndpointRows::leaveEvent(QEvent *event)
{
    QAbstractScrollArea::leaveEvent(event);
    m_hovered = -1;
    viewport()->update();
}

QelAPIEndpointList::QelAPIEndpointList(const QList<QelAPIGroup> &groups, Open open, QWidget *parent)
    : QelAPIEndpointRows(std::move(open), parent)
{
    setGroups(groups);
}

// Opening an endpoint replaces the list, which may hold the last reference to a result of
// thousands of endpoints.
QelAPIEndpointList::~QelAPIEndpointList()
{
    // The rows still point into these groups, but the base destructor merely drops the pointers
    // without following them.
    qelReleaseOnPool(std::move(m_groups));
}

void QelAPIEndpointList::setGroups(const QList<QelAPIGroup> &groups)
{
    // The replaced result is freed on the pool, so the old groups may be the last reference
    // to thousands of endpoints.
    qelReleaseOnPool(std::exchange(m_groups, groups));
    QList<Row> rows;
    // The const view keeps the loop from detaching a list still shared with the caller, which
    // would copy it. The pointers taken below stay valid for as long as m_groups holds this data
    // unchanged.
    for (const QelAPIGroup &group : std::as_const(m_groups)) {
        rows.append({Row::Kind::header, group.tag, 0, nullptr, 8});
        for (const QelAPIEndpoint &endpoint : group.endpoints)
            rows.append({Row::Kind::endpoint, {}, 0, &endpoint, 8});
    }
    setRows(std::move(rows));
}

QelAPIPathTree::QelAPIPathTree(const QList<QelAPIGroup> &groups, const QList<QelAPIPathNode> &paths, Open open,
                               QWidget *parent)
    : QelAPIEndpointRows(std::move(open), parent)
{
    setGroups(groups, paths);
}

QelAPIPathTree::~QelAPIPathTree()
{
    qelReleaseOnPool(std::move(m_groups));
    qelReleaseOnPool(std::move(m_paths));
}

void QelAPIPathTree::setGroups(const QList<QelAPIGroup> &groups, const QList<QelAPIPathNode> &paths)
{
    qelReleaseOnPool(std::exchange(m_groups, groups));
    qelReleaseOnPool(std::exchange(m_paths, paths));
    // Runs after both lists are replaced, because the positions in m_paths only fit the groups
    // they came with. m_collapsed is kept, so a path closed earlier stays closed in the new
    // result.
    rebuild();
}

void QelAPIPathTree::rebuild()
{
    QList<Row> rows;
    for (const QelAPIPathNode &node : std::as_const(m_paths)) {
        rows.append({Row::Kind::node, node.path, int(node.endpoints.size()), nullptr, 8});
        if (m_collapsed.contains(node.path))
            continue;
        // Each entry is a pair of group index and position within that group. The indent of 28
        // instead of 8 sets the endpoint under its node.
        for (const auto &[group, position] : node.endpoints)
            rows.append({Row::Kind::endpoint, {}, 0, &m_groups.at(group).endpoints.at(position), 28});
    }
    setRows(std::move(rows));
}

void QelAPIPathTree::pressNode(const Row &row)
{
    // remove reports whether the path was in the set, so one call both opens a closed node and
    // detects an open one that has to be closed.
    if (!m_collapsed.remove(row.text))
        m_collapsed.insert(row.text);
    rebuild();
}

} // namespace DesktopWorkspace
