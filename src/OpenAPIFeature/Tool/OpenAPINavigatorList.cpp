/*
 * Shows the explorer state's endpoint groups as a scrolled, painted list and turns clicks back
 * into state changes. rebuild() takes the groups from the state, and layoutRows() turns them into
 * rows with fixed tops and heights, sorted from top to bottom. Painting, hit testing and tooltips
 * find their rows by binary search in that list. The press methods write to the state alone, and
 * its signals bring the result back: a changed search, document or collapsed set rebuilds, while a
 * changed selection just repaints the rows concerned.
 */
#include "OpenAPIFeature/Tool/OpenAPINavigatorList.h"

#include "DesignSystem/ApplicationOwned.h"
#include "OpenAPIFeature/Explorer/OpenAPIToolState.h"
#include "OpenAPIFeature/Tool/OpenAPIMethodBadge.h"
#include "OpenAPIFeature/Tool/OpenAPINavigatorAccessible.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/FlatScrollBar.h"
#include "DesignSystem/LibraryIcon.h"
#include "HostPlatform/ParallelPieces.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>

namespace OpenAPIFeature {

using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;

namespace {

// This font and summaryFont() serve both endpointHeight() and paintEndpoint(); a different font in
// one of them would make rows too tall or too short for their text.
const QFont &pathFont()
{
    static const DesignSystem::ApplicationOwned<QFont> font([] { return CraftelFont::monospaced(11); });
    return font.get();
}

const QFont &summaryFont()
{
    static const DesignSystem::ApplicationOwned<QFont> font([] { return CraftelFont::system(11); });
    return font.get();
}

// Shared by the height calculation, the painting and the chevron's click area, which have to move
// together.
constexpr int rowHorizontalPadding = 8;
constexpr int rowVerticalPadding = 9;
constexpr int rowSpacing = 7;
constexpr int textSpacing = 5;

QString endpointID(const OpenAPISpec::Endpoint &endpoint)
{
    // The form in which the state keeps the selected endpoint, such as "GET /pets"; selection
    // tests compare against it literally.
    return endpoint.method + u' ' + endpoint.path;
}

void fillRounded(QPainter &painter, const QRectF &rect, qreal radius, const QColor &color)
{
    QPainterPath shape;
    shape.addRoundedRect(rect, radius, radius);
    painter.fillPath(shape, color);
}

} // namespace

OpenAPINavigatorList::OpenAPINavigatorList(OpenAPIToolState &state, DesignSystem::CraftelDynamicColor accent, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_state(state)
    , m_accent(accent)
{
    // The static runs the installation once, however many lists are created.
    static const bool accessibleRows = [] {
        QAccessible::installFactory(OpenAPINavigatorAccessible::factory);
        return true;
    }();
    Q_UNUSED(accessibleRows);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBar(new DesignSystem::FlatScrollBar(Qt::Vertical));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    viewport()->setMouseTracking(true);
    // These changes regroup the same document, so the measured summary widths stay usable.
    for (auto signal : {&OpenAPIToolState::searchChanged, &OpenAPIToolState::collapsedGroupsChanged})
        connect(&m_state, signal, this, &OpenAPINavigatorList::rebuild);
    for (auto signal : {&OpenAPIToolState::loadedChanged, &OpenAPIToolState::folderChanged})
        connect(&m_state, signal, this, [this] {
            // The cache is keyed by the address of a string's characters, and another document's
            // strings may land on the same addresses. It is emptied before rebuild(), which fills
            // it again during layout.
            m_summaryWidths.clear();
            rebuild();
        });
    // Selection does not alter row heights, so no layout is needed.
    for (auto signal : {&OpenAPIToolState::selectedIDChanged, &OpenAPIToolState::selectedFileIDChanged})
        connect(&m_state, signal, this, &OpenAPINavigatorList::updateMarkedRows);
    rebuild();
}

QString OpenAPINavigatorList::emptyText() const
{
    if (!m_groups.isEmpty())
        return {};
    return m_state.loaded() || m_state.folder() ? tr("No matches.") : tr("No endpoints");
}

bool OpenAPINavigatorList::isExpanded(const EndpointGroup &group) const
{
    // A search opens every group without touching the collapsed set, so clearing the search brings
    // the earlier folding back.
    return !m_state.collapsedGroups().contains(group.id) || !m_state.search().isEmpty();
}

bool OpenAPINavigatorList::isSelected(const EndpointGroup &group, const OpenAPISpec::Endpoint &endpoint) const
{
    return isSelected(group, endpoint, currentMark());
}

bool OpenAPINavigatorList::isCurrentFileGroup(const EndpointGroup &group) const
{
    return isCurrentFileGroup(group, currentMark());
}

bool OpenAPINavigatorList::isSelected(const EndpointGroup &group, const OpenAPISpec::Endpoint &endpoint, const Mark &mark)
{
    // A group without a file counts as the empty file id, the same value pressEndpoint() stores
    // for it. The file has to match too, since two files may both contain "GET /pets".
    return mark.fileID == group.fileID.value_or(QString()) && mark.id == endpointID(endpoint);
}

bool OpenAPINavigatorList::isCurrentFileGroup(const EndpointGroup &group, const Mark &mark)
{
    // A file's header is highlighted just while no endpoint is selected; pressTitle() gets there
    // by clearing the endpoint id.
    return group.fileID && *group.fileID == mark.fileID && mark.id.isEmpty();
}

OpenAPINavigatorList::Mark OpenAPINavigatorList::currentMark() const
{
    return {m_state.selectedFileID(), m_state.selectedID()};
}

bool OpenAPINavigatorList::isMarked(const Row &row, const Mark &mark) const
{
    const EndpointGroup &group = m_groups.at(row.group);
    return row.endpoint < 0 ? isCurrentFileGroup(group, mark) : isSelected(group, group.endpoints.at(row.endpoint), mark);
}

void OpenAPINavigatorList::updateMarkedRows()
{
    // Only the rows whose highlight changed are painted again: repainting every visible row
    // was a good part of what a selection cost.
    const Mark now = currentMark();
    // Rows outside the view can be left out, because painting asks for the current selection when
    // they scroll in.
    const int scroll = verticalScrollBar()->value();
    const int width = viewport()->width() - 2 * padding;
    for (auto it = firstRowAt(scroll); it != m_rows.cend() && it->top < scroll + viewport()->height(); ++it)
        if (isMarked(*it, m_painted) != isMarked(*it, now))
            viewport()->update(QRect(padding, it->top - scroll, width, it->height));
    // Recorded after the loop, which needs the old mark to find the row losing its highlight.
    // pressEndpoint() sets file and endpoint separately, so this may run twice for one click, each
    // time against the mark left by the previous run.
    m_painted = now;
}

QList<OpenAPINavigatorList::Row>::const_iterator OpenAPINavigatorList::firstRowAt(int y) const
{
    // upper_bound finds the first row starting below y, and the row before it is the one wanted.
    // With tops 7, 46 and 85, y 50 gives the row at 46, y 44 in the gap gives the row at 7, and y
    // 3 stays on the first row. With no rows the result is the end iterator.
    auto it = std::upper_bound(m_rows.cbegin(), m_rows.cend(), y, [](int value, const Row &row) { return value < row.top; });
    return it == m_rows.cbegin() ? it : it - 1;
}

QString OpenAPINavigatorList::identifier(const Row &row) const
{
    const EndpointGroup &group = m_groups.at(row.group);
    if (row.endpoint < 0)
        return group.fileID ? u"openapi.file."_qs + *group.fileID : u"openapi.group."_qs + group.name;
    const QString id = endpointID(group.endpoints.at(row.endpoint));
    // The file id keeps equal endpoints of different files apart.
    return group.fileID ? u"openapi.endpoint."_qs + *group.fileID + u'.' + id : u"openapi.endpoint."_qs + id;
}

QString OpenAPINavigatorList::chevronHelp(const Row &row) const
{
    // Reads the stored set that pressChevron() toggles, not isExpanded(), which a search forces to
    // true.
    return m_state.collapsedGroups().contains(m_groups.at(row.group).id) ? tr("Expand group") : tr("Collapse group");
}

QString OpenAPINavigatorList::help(const Row &row) const
{
    const EndpointGroup &group = m_groups.at(row.group);
    if (row.endpoint < 0)
        return group.fileID ? group.name + u'\n' + *group.fileID : group.name;
    const OpenAPISpec::Endpoint &endpoint = group.endpoints.at(row.endpoint);
    return endpointID(endpoint) + u'\n' + endpoint.summary;
}

void OpenAPINavigatorList::pressChevron(qsizetype groupIndex)
{
    QSet<QString> collapsed = m_state.collapsedGroups();
    const QString &id = m_groups.at(groupIndex).id;
    // remove() returns false when the id was absent, which makes this a toggle. The id refers into
    // m_groups and must not be used after the state is set, since the resulting signal replaces
    // the groups.
    if (!collapsed.remove(id))
        collapsed.insert(id);
    m_state.setCollapsedGroups(collapsed);
}

void OpenAPINavigatorList::pressTitle(qsizetype groupIndex)
{
    // A copy, because the state setters can signal back into rebuild(), which replaces m_groups
    // while group.id is still needed below.
    const EndpointGroup group = m_groups.at(groupIndex);
    if (!group.fileID) {
        pressChevron(groupIndex);
        return;
    }
    m_state.setSelectedFileID(*group.fileID);
    m_state.setSelectedID(QString());
    // A click on a file's title opens a collapsed group but does not close an open one; that is
    // left to the chevron.
    QSet<QString> collapsed = m_state.collapsedGroups();
    if (collapsed.remove(group.id))
        m_state.setCollapsedGroups(collapsed);
}

void OpenAPINavigatorList::pressEndpoint(qsizetype groupIndex, qsizetype endpointIndex)
{
    const EndpointGroup &group = m_groups.at(groupIndex);
    // Built before the first setter, so nothing reads from the group once the state has begun to
    // signal.
    const QString id = endpointID(group.endpoints.at(endpointIndex));
    m_state.setSelectedFileID(group.fileID.value_or(QString()));
    m_state.setSelectedID(id);
}

void OpenAPINavigatorList::rebuild()
{
    // The groups replaced may be the last copy of a dropped document's operations.
    HostPlatform::releaseInBackground(std::exchange(m_groups, m_state.navigatorGroups()));
    // Rows are indexes into m_groups, so the old rows may not outlive the old groups.
    layoutRows();
}

// The row holds the path line and, if there is a summary, one or two lines of it. With a path line
// of 15 pixels and a summary line of 14, that is 18 + 15 = 33 without a summary, 52 with one line
// and 66 with two.
int OpenAPINavigatorList::endpointHeight(const OpenAPISpec::Endpoint &endpoint, int width) const
{
    static const int pathLine = QFontMetrics(pathFont()).height();
    static const int summaryLine = QFontMetrics(summaryFont()).height();
    int height = 2 * rowVerticalPadding + pathLine;
    if (!endpoint.summary.isEmpty()) {
        // What is left beside the badge: a width of 266 gives 266 - 16 - 43 - 7 = 200. This has to
        // precede the next line, whose iterator hides the width parameter.
        const int textWidth = width - 2 * rowHorizontalPadding - int(OpenAPIMethodBadge::badgeSize(true).width()) - rowSpacing;
        auto width = m_summaryWidths.constFind(endpoint.summary.constData());
        if (width == m_summaryWidths.cend()) {
            static const DesignSystem::ApplicationOwned<QFontMetrics> metrics(
                [] { return QFontMetrics(summaryFont()); });
            width = m_summaryWidths.insert(endpoint.summary.constData(), metrics.get().horizontalAdvance(endpoint.summary));
        }
        // Two lines are the limit however long the summary is, as paintEndpoint() cuts the second.
        // A summary exactly as wide as the space keeps to one.
        const int lines = *width > textWidth ? 2 : 1;
        height += textSpacing + lines * summaryLine;
    }
    return height;
}

void OpenAPINavigatorList::layoutRows()
{
    m_rows.clear();
    const int width = viewport()->width() - 2 * padding;
    int top = padding;
    for (qsizetype g = 0; g < m_groups.size(); ++g) {
        // The header row is added even for a collapsed group, which then contributes nothing else.
        m_rows.append({g, -1, top, headerHeight});
        top += headerHeight + spacing;
        if (!isExpanded(m_groups[g]))
            continue;
        const QList<OpenAPISpec::Endpoint> &endpoints = m_groups[g].endpoints;
        for (qsizetype e = 0; e < endpoints.size(); ++e) {
            const int height = endpointHeight(endpoints[e], width);
            m_rows.append({g, e, top, height});
            top += height + spacing;
        }
    }
    // top already includes the gap after the last row, which the bottom padding replaces. A single
    // collapsed group occupies 7 to 43, leaves top at 46 and gives 46 - 3 + 7 = 50.
    m_contentHeight = m_rows.isEmpty() ? 0 : top - spacing + padding;
    updateScroll();
    viewport()->update();
    // The whole viewport is about to be painted with the current selection, so the next
    // updateMarkedRows() has to compare against this one.
    m_painted = currentMark();
    // Row interfaces go by index and would now describe other rows. They are dropped before the
    // event, so that a client reacting to it is given new ones.
    if (QAccessible::isActive()) {
        if (auto *accessible = dynamic_cast<OpenAPINavigatorAccessible *>(QAccessible::queryAccessibleInterface(this)))
            accessible->rowsChanged();
        QAccessibleEvent changed(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&changed);
    }
}

void OpenAPINavigatorList::updateScroll()
{
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(20);
    // Content of 600 in a viewport of 400 scrolls up to 200; shorter content yields 0 and does not
    // scroll.
    verticalScrollBar()->setRange(0, std::max(0, m_contentHeight - viewport()->height()));
}

qsizetype OpenAPINavigatorList::rowAt(QPoint point) const
{
    // Points are in viewport coordinates and rows in content coordinates, hence the scroll offset.
    const int y = point.y() + verticalScrollBar()->value();
    auto it = std::upper_bound(m_rows.cbegin(), m_rows.cend(), y, [](int value, const Row &row) { return value < row.top; });
    if (it == m_rows.cbegin())
        return -1;
    --it;
    // The search also lands on a row for points in the gap beneath it. For a header from 7 to 43,
    // y 42 is a hit and y 43 to 45 are misses, as are the side margins.
    if (y >= it->top + it->height || point.x() < padding || point.x() >= viewport()->width() - padding)
        return -1;
    return it - m_rows.cbegin();
}

void OpenAPINavigatorList::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A new width can change how many lines a summary takes, and with it every top below. The text
    // widths themselves stay cached.
    layoutRows();
}

void OpenAPINavigatorList::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const qsizetype index = rowAt(event->position().toPoint());
    if (index < 0)
        return;
    const Row row = m_rows.at(index);
    // On a header, the chevron's area runs from the left edge of the row to x 28: 7 + 8 + 10 and
    // half the spacing, 7 / 2 = 3 in integers. The tooltip code repeats this limit and has to
    // change with it.
    if (row.endpoint >= 0)
        pressEndpoint(row.group, row.endpoint);
    else if (event->position().x() < padding + rowHorizontalPadding + chevronWidth + rowSpacing / 2)
        pressChevron(row.group);
    else
        pressTitle(row.group);
}

bool OpenAPINavigatorList::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *helpEvent = static_cast<QHelpEvent *>(event);
        const qsizetype index = rowAt(helpEvent->pos());
        if (index < 0) {
            // Removes the tip of a row the pointer has left for a gap or the margin.
            QToolTip::hideText();
            return true;
        }
        const Row &row = m_rows.at(index);
        const bool onChevron = row.endpoint < 0 && helpEvent->pos().x() < padding + rowHorizontalPadding + chevronWidth + rowSpacing / 2;
        QToolTip::showText(helpEvent->globalPos(), onChevron ? chevronHelp(row) : help(row), viewport());
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void OpenAPINavigatorList::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const int scroll = verticalScrollBar()->value();
    const int width = viewport()->width() - 2 * padding;
    if (m_rows.isEmpty()) {
        painter.setFont(CraftelFont::system(12));
        painter.setPen(QColor(CraftelColor::mutedText));
        painter.drawText(QRect(padding + 16, padding + 16, width - 32, 40), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                         emptyText());
        return;
    }
    // QRect::bottom() is the last pixel inside the rectangle, so adding 1 makes an exclusive bound
    // for the loop.
    const int bottom = scroll + event->rect().bottom() + 1;
    for (auto it = firstRowAt(scroll + event->rect().top()); it != m_rows.cend() && it->top < bottom; ++it) {
        const QRect rect(padding, it->top - scroll, width, it->height);
        const EndpointGroup &group = m_groups.at(it->group);
        if (it->endpoint < 0)
            paintHeader(painter, rect, group);
        else
            paintEndpoint(painter, rect, group, group.endpoints.at(it->endpoint));
    }
}

void OpenAPINavigatorList::paintHeader(QPainter &painter, const QRect &rect, const EndpointGroup &group) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    if (isCurrentFileGroup(group)) {
        fillRounded(painter, rect, 8, m_accent.withOpacity(0.11));
    }
    int x = rect.left() + rowHorizontalPadding;
    const bool collapsed = m_state.collapsedGroups().contains(group.id);
    const DesignSystem::LibraryIcon chevron(collapsed ? u"chevron.right"_qs : u"chevron.down"_qs, 9);
    chevron.paint(painter, QRectF(x, rect.top(), chevronWidth, rect.height()), QColor(CraftelColor::secondaryText));
    x += chevronWidth + rowSpacing;
    // Moves the title along: it starts at x 32 in a plain group and at 51 behind the document
    // icon.
    if (group.fileID) {
        const DesignSystem::LibraryIcon doc(u"doc.text"_qs, 11);
        doc.paint(painter, QRectF(x, rect.top(), 12, rect.height()), QColor(m_accent));
        x += 12 + rowSpacing;
    }
    // The count is placed from the right edge before the title is drawn, because the title is cut
    // to the space left over.
    const QString count = QString::number(group.endpoints.size());
    const QFont countFont = CraftelFont::system(10, QFont::Medium);
    const QFontMetrics countMetrics(countFont);
    const int countWidth = countMetrics.horizontalAdvance(count) + 12;
    const int countHeight = countMetrics.height() + 6;
    // The + 1 makes up for QRect::right() being the last pixel inside, leaving exactly 8 pixels
    // beside the count.
    const QRect countRect(rect.right() - rowHorizontalPadding - countWidth + 1, rect.center().y() - countHeight / 2,
                          countWidth, countHeight);
    fillRounded(painter, countRect, 5, CraftelColor::surfaceSubtle);
    painter.setFont(countFont);
    painter.setPen(QColor(CraftelColor::mutedText));
    painter.drawText(countRect, Qt::AlignCenter, count);

    const QFont titleFont = CraftelFont::system(12, QFont::DemiBold);
    painter.setFont(titleFont);
    painter.setPen(QColor(CraftelColor::primaryText));
    const QRect titleRect(x, rect.top(), countRect.left() - rowSpacing - x, rect.height());
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(titleFont).elidedText(group.name, Qt::ElideRight, titleRect.width()));
}

void OpenAPINavigatorList::paintEndpoint(QPainter &painter, const QRect &rect, const EndpointGroup &group,
                                         const OpenAPISpec::Endpoint &endpoint) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    if (isSelected(group, endpoint)) {
        fillRounded(painter, rect, 8, m_accent.withOpacity(0.11));
    }
    const QSizeF badge = OpenAPIMethodBadge::badgeSize(true);
    // The badge hangs from the top padding instead of being centred, so it stays beside the path
    // when a summary makes the row taller.
    const QRectF badgeRect(rect.left() + rowHorizontalPadding, rect.top() + rowVerticalPadding, badge.width(), badge.height());
    OpenAPIMethodBadge::paint(painter, badgeRect, endpoint.method, true);
    const int x = int(badgeRect.right()) + rowSpacing;
    const int textWidth = rect.right() - rowHorizontalPadding - x;
    const QFontMetrics pathMetrics(pathFont());
    painter.setFont(pathFont());
    painter.setPen(QColor(CraftelColor::primaryText));
    const QRect pathRect(x, rect.top() + rowVerticalPadding, textWidth, pathMetrics.height());
    painter.drawText(pathRect, Qt::AlignLeft | Qt::AlignVCenter, pathMetrics.elidedText(endpoint.path, Qt::ElideRight, textWidth));
    if (endpoint.summary.isEmpty())
        return;
    painter.setFont(summaryFont());
    painter.setPen(QColor(CraftelColor::tertiaryText));
    // pathRect.bottom() is the path's last pixel row, so 1 is added before the gap of 5.
    const QRect summaryRect(x, pathRect.bottom() + 1 + textSpacing, textWidth,
                            rect.bottom() - rowVerticalPadding - pathRect.bottom() - textSpacing);
    // Two lines at most: the second is cut with an ellipsis.
    const QFontMetrics metrics(summaryFont());
    // The usual short summary is finished here, without the cost of a text layout.
    if (metrics.horizontalAdvance(endpoint.summary) <= textWidth) {
        painter.drawText(summaryRect, Qt::AlignLeft | Qt::AlignTop, endpoint.summary);
        return;
    }
    // The layout serves just to find where the first line breaks. The remainder is then elided as
    // a single line, which word-wrapped drawing would not do.
    QTextLayout layout(endpoint.summary, summaryFont());
    layout.beginLayout();
    QTextLine first = layout.createLine();
    first.setLineWidth(textWidth);
    layout.endLayout();
    const QString head = endpoint.summary.left(first.textLength());
    const QString rest = metrics.elidedText(endpoint.summary.mid(first.textLength()), Qt::ElideRight, textWidth);
    painter.drawText(QRect(summaryRect.topLeft(), QSize(textWidth, metrics.height())), Qt::AlignLeft | Qt::AlignTop, head);
    // One line height below the first, in the space endpointHeight() reserved by counting two
    // lines.
    painter.drawText(QRect(summaryRect.left(), summaryRect.top() + metrics.height(), textWidth, metrics.height()),
                     Qt::AlignLeft | Qt::AlignTop, rest);
}

} // namespace OpenAPIFeature
