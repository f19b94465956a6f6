/*
 * Paints a collapsible tree of keys and values as a flat list of equally high rows in a scroll
 * area. The collapsed set and the query decide which row ids are visible; refresh rebuilds that
 * list, in place for a small tree and with a background job for a large one, and showRows installs
 * it along with the selection's row source and the scroll ranges. Painting, hovering and selection
 * work with positions in the list, while folding, anchors and copying use row ids, so a position
 * must go through m_visible to reach the tree.
 */
#include "WorkspaceFeature/Paste/PasteValueTreeView.h"

#include "WorkspaceFeature/Paste/PasteToneColor.h"
#include "WorkspaceFeature/Paste/PasteRowCopyButton.h"
#include "WorkspaceFeature/Paste/PasteRowSelection.h"
#include "WorkspaceFeature/Paste/Session/PasteRelease.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIcon.h"
#include "HostPlatform/SerialJobs.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

using namespace Qt::StringLiterals;
using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;

namespace WorkspaceFeature {

namespace {

constexpr int indentStep = 18;
constexpr int chevronWidth = 14;

int leadingInset(int depth)
{
    // Depth 2 starts at 18 * 2 + 8 = 44. Painting and the chevron's hit area share this, so a
    // click lands where the chevron is drawn.
    return indentStep * depth + 8;
}

// The width the widest of the rows needs, guessed from their text lengths.
int widthFor(const PasteValueTree &tree, const QList<int> &ids)
{
    int widest = 0;
    for (int id : ids) {
        const PasteValueTree::Row &row = tree.rows.at(id);
        // A leaf at depth 2 with a key of 5 and a value of 10 characters gives 36 + 7.7 * (5 + 10
        // + 3) + 102 = 276.6, so 276. The cap is applied before the conversion to int, so a huge
        // value cannot overflow it.
        const double estimate = 18.0 * row.depth + 7.7 * (row.key.size() + row.value.size() + (row.container ? 1 : 3)) + 102;
        widest = std::max(widest, int(std::min<double>(estimate, PasteValueTreeView::widthCap)));
    }
    return widest;
}

} // namespace

PasteValueTreeView::PasteValueTreeView(const PasteValueTree &tree, const QString &sectionID, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_tree(tree)
    , m_sectionID(sectionID)
    , m_selection(new PasteRowSelection(this))
    , m_jobs(new HostPlatform::SerialJobs(this))
{
    setObjectName(u"paste.tree:"_s + sectionID);
    setFrameShape(QFrame::NoFrame);
    viewport()->setMouseTracking(true);
    setFont(CraftelFont::monospaced(12));
    // Positions match the selection's one to one here, as there is no header row; only the integer
    // type inside the optional changes.
    m_events = new PasteSelectionEvents(*m_selection, viewport(), [this](QPoint point) {
        return std::optional<qsizetype>(positionAt(point));
    });
    connect(m_selection, &PasteRowSelection::changed, viewport(), qOverload<>(&QWidget::update));
    refresh();
}

PasteValueTreeView::~PasteValueTreeView()
{
    // As with a table, the view may be the last to hold a large tree's rows.
    releaseInBackground(std::move(m_tree));
    releaseInBackground(std::move(m_visible));
}

QString PasteValueTreeView::rowAnchor(const QString &sectionID, int id)
{
    return sectionID + u"#row"_s + QString::number(id);
}

QString PasteValueTreeView::selectionText(const PasteValueTree::Row &row)
{
    // A leaf at depth 1 becomes two spaces and "key: value"; a container has a space in place of
    // the colon.
    return QString(2 * row.depth, u' ') + row.key + (row.container ? u" "_s : u": "_s) + row.value;
}

void PasteValueTreeView::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    refresh();
}

void PasteValueTreeView::setCurrent(const std::optional<QString> &anchor)
{
    m_current = anchor;
    viewport()->update();
}

void PasteValueTreeView::setCollapsed(const QSet<int> &collapsed)
{
    // An equal set returns early and no signal is sent from here, so an owner can hand back the
    // set it got from collapsedChanged without a loop or a second walk.
    if (collapsed == m_collapsed)
        return;
    m_collapsed = collapsed;
    refresh();
}

void PasteValueTreeView::setWraps(bool wraps)
{
    m_wraps = wraps;
    relayout();
}

void PasteValueTreeView::setMaximumContentHeight(int height)
{
    m_maximumContentHeight = height;
    // Only the size hint depends on this limit; the scroll ranges follow from the resize if the
    // layout grants a new size.
    updateGeometry();
}

void PasteValueTreeView::toggle(int id)
{
    // Ids are indexes into the tree's rows. A leaf or an id out of range is ignored.
    if (id < 0 || id >= m_tree.rows.size() || !m_tree.rows.at(id).container)
        return;
    // remove() returns false when the id was not in the set, which means the row was open and is
    // now to be collapsed.
    if (!m_collapsed.remove(id))
        m_collapsed.insert(id);
    refresh();
    Q_EMIT collapsedChanged(m_collapsed);
}

void PasteValueTreeView::refresh()
{
    // Walking two million rows takes tens of milliseconds: a large tree is walked on the pool,
    // and the rows that fill the view meanwhile are found from its top.
    m_layingOut = m_tree.rows.size() > laidOutInPlaceRows;
    if (!m_layingOut) {
        m_jobs->cancel();
        QList<int> visible = m_tree.visibleIDs(m_collapsed, m_query);
        const int width = widthFor(m_tree, visible);
        showRows(std::move(visible), width);
        return;
    }
    // Shows the top of the new list at once. Until the full walk is done, the scroll range and the
    // selection cover these rows only.
    QList<int> first = m_tree.visibleIDs(m_collapsed, m_query, firstRows);
    const int firstWidth = widthFor(m_tree, first);
    showRows(std::move(first), firstWidth);
    // The walk works on its own copies of the tree, the collapsed set and the query, so a toggle
    // or new query meanwhile cannot change them under it. The view's members are touched only in
    // the closure it returns.
    m_jobs->start([this, tree = m_tree, collapsed = m_collapsed, query = m_query]() -> HostPlatform::SerialJobs::Publish {
        QList<int> visible = tree.visibleIDs(collapsed, query);
        const int width = widthFor(tree, visible);
        return [this, visible = std::move(visible), width]() mutable {
            m_layingOut = false;
            showRows(std::move(visible), width);
        };
    });
}

void PasteValueTreeView::showRows(QList<int> visible, int estimatedWidth)
{
    // The old list can hold as many ids as the tree has rows, so it too is handed off to be freed
    // in the background.
    releaseInBackground(std::exchange(m_visible, std::move(visible)));
    m_estimatedWidth = m_visible.isEmpty() ? 0 : estimatedWidth;
    // Gives each list a new number, so its row source differs from the one before even when both
    // have the same number of rows.
    ++m_generation;
    m_selection->setRowSource(
        m_visible.size(),
        [this](qsizetype position) {
            // Looks the row up when asked, through the list as it is then, so m_visible has to be
            // replaced before the source is set.
            const PasteValueTree::Row &row = m_tree.rows.at(m_visible.at(position));
            return PasteSelectionRow{rowAnchor(m_sectionID, row.id), selectionText(row)};
        },
        m_generation);
    // The hovered position belonged to the old list and may now mean another row or none; the next
    // mouse move sets it again.
    m_hovered.reset();
    relayout();
}

void PasteValueTreeView::relayout()
{
    const QSize area = viewport()->size();
    // Wrapping does not break text over several lines here: rows keep their height, take the
    // viewport's width and elide what does not fit, so there is nothing to scroll sideways.
    setHorizontalScrollBarPolicy(m_wraps ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    horizontalScrollBar()->setRange(0, m_wraps ? 0 : std::max(0, m_estimatedWidth - area.width()));
    horizontalScrollBar()->setPageStep(area.width());
    verticalScrollBar()->setRange(0, std::max(0, int(m_visible.size()) * rowHeight - area.height()));
    verticalScrollBar()->setPageStep(area.height());
    verticalScrollBar()->setSingleStep(rowHeight);
    updateGeometry();
    viewport()->update();
}

QSize PasteValueTreeView::sizeHint() const
{
    // Computed in 64 bits and limited before narrowing, so a very long list cannot overflow the
    // hint.
    const qint64 height = qint64(m_visible.size()) * rowHeight + 4;
    return {std::min(m_estimatedWidth, 800), int(std::min<qint64>(height, m_maximumContentHeight))};
}

void PasteValueTreeView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

QRect PasteValueTreeView::rowRect(int position) const
{
    // Without wrapping, a row is as wide as the widest estimate or the viewport, whichever is
    // more, so tints and copy buttons line up on all rows.
    const int width = m_wraps ? viewport()->width() : std::max(m_estimatedWidth, viewport()->width());
    return QRect(-horizontalScrollBar()->value(), position * rowHeight - verticalScrollBar()->value(), width, rowHeight);
}

QRect PasteValueTreeView::chevronRect(int position) const
{
    const QRect line = rowRect(position);
    // The position must lie within m_visible, as positionAt ensures for clicks.
    const int depth = m_tree.rows.at(m_visible.at(position)).depth;
    return QRect(line.left() + leadingInset(depth), line.top(), chevronWidth, line.height());
}

QRect PasteValueTreeView::copyRect(int position) const
{
    const QRect line = rowRect(position);
    return QRect(line.right() - 8 - PasteRowCopyButton::side + 1, line.top() + (rowHeight - PasteRowCopyButton::side) / 2,
                 PasteRowCopyButton::side, PasteRowCopyButton::side);
}

std::optional<int> PasteValueTreeView::positionAt(QPoint point) const
{
    if (!viewport()->rect().contains(point))
        return std::nullopt;
    // Dividing the content y gives the position directly; the space below the last row is ruled
    // out by the list's size.
    const int position = (point.y() + verticalScrollBar()->value()) / rowHeight;
    if (position < 0 || position >= m_visible.size())
        return std::nullopt;
    return position;
}

void PasteValueTreeView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font());
    const QFontMetrics metrics(font());
    const int top = verticalScrollBar()->value() + event->rect().top();
    const int bottom = verticalScrollBar()->value() + event->rect().bottom();
    // Only the rows that touch the area to repaint are visited, so the cost of a paint does not
    // grow with the tree.
    const int first = std::max(0, top / rowHeight);
    const int last = std::min(int(m_visible.size()) - 1, bottom / rowHeight);
    for (int position = first; position <= last; ++position) {
        const PasteValueTree::Row &row = m_tree.rows.at(m_visible.at(position));
        // One pixel off the top and bottom leaves a gap between the tints of neighbouring rows.
        const QRect line = rowRect(position).adjusted(0, 1, 0, -1);
        const bool current = m_current && *m_current == rowAnchor(m_sectionID, row.id);
        if (current || m_selection->isSelected(position)) {
            QPainterPath path;
            path.addRoundedRect(line, 6, 6);
            // The tint is filled once, so a row that is both the current match and selected gets a
            // stronger opacity instead of a second layer.
            painter.fillPath(path, CraftelColor::accent.withOpacity(current && m_selection->isSelected(position) ? 0.35 : 0.2));
        }
        int x = line.left() + leadingInset(row.depth);
        if (row.container) {
            const bool collapsed = m_collapsed.contains(row.id);
            const DesignSystem::LibraryIcon chevron(collapsed ? u"chevron.right"_s : u"chevron.down"_s, 10,
                                                    CraftelColor::accent, 2);
            chevron.paint(painter, QRect(x, line.top(), chevronWidth, line.height()),
                          pasteToneColor(PasteTone::dim));
        }
        x += chevronWidth + 8;
        // The hovered row ends its text before the copy button, so a long value is elided further
        // while the pointer is on it.
        const int right = line.right() - 8 - (m_hovered == position ? PasteRowCopyButton::side + 8 : 0);
        // Draws one piece of the row and moves x past it, so the calls below must stay in reading
        // order. Once x reaches the right limit nothing more is drawn: a key long enough to fill
        // the line leaves no room for its value.
        auto draw = [&](const QString &text, const QColor &color) {
            if (x >= right)
                return;
            QString shown = text;
            shown.replace(u'\n', u' ');
            const QString elided = metrics.elidedText(shown, Qt::ElideRight, right - x);
            painter.setPen(color);
            painter.drawText(QRect(x, line.top(), right - x, line.height()), Qt::AlignLeft | Qt::AlignVCenter, elided);
            x += metrics.horizontalAdvance(elided);
        };
        draw(row.key, pasteToneColor(row.container ? PasteTone::fg : PasteTone::dim));
        if (!row.container)
            draw(u":"_s, pasteToneColor(PasteTone::dim));
        x += 8;
        draw(row.value, pasteToneColor(row.tone));
        if (m_hovered == position)
            PasteRowCopyButton::paint(painter, copyRect(position));
    }
}

void PasteValueTreeView::mouseMoveEvent(QMouseEvent *event)
{
    const std::optional<int> position = positionAt(event->position().toPoint());
    if (position != m_hovered) {
        m_hovered = position;
        viewport()->update();
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

bool PasteValueTreeView::viewportEvent(QEvent *event)
{
    // The viewport gets its own Leave event, also when the pointer only moves onto a scroll bar,
    // and the copy button must go then too.
    if (event->type() == QEvent::Leave) {
        m_hovered.reset();
        viewport()->update();
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void PasteValueTreeView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    const std::optional<int> position = positionAt(point);
    if (!position)
        return;
    const PasteValueTree::Row &row = m_tree.rows.at(m_visible.at(*position));
    // Tested before the chevron and returns, so a click on the copy button never folds the row as
    // well.
    if (m_hovered == position && copyRect(*position).contains(point)) {
        PasteRowCopyButton::copyText(m_tree.copyText(row.id));
        return;
    }
    // Only the chevron's cell folds a container, over the full height of the row; a click on its
    // key or value does not.
    if (row.container && chevronRect(*position).contains(point))
        toggle(row.id);
}

} // namespace WorkspaceFeature
