/*
 * Paints a list of flattened document rows as a scrolling outline, and finds and marks the rows
 * that match a search. Row data flows one way: a model change runs refresh, which takes the new
 * rows, resets the scroll range and searches again, on this thread or through m_matchWork. Both
 * routes end in takeMatches, which stores the ids, reports their count and scrolls to the current
 * match. Painting and hit testing share one geometry, the fixed row height plus the top padding
 * less the scroll offset, so a change to one must be made in the other.
 */
#include "DesktopWorkspace/Tools/Formatter/QelFormatterTree.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIcon.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelPaneState.h"
#include "DesktopWorkspace/Tools/Formatter/QelFormatterScreen.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace DesktopWorkspace {

using DesignSystem::CraftelColor;

// Keeps a reference to the model, which must outlive the tree. No pane is attached yet, so the
// closing refresh searches with an empty query; the real search waits for the first show.
QelFormatterTree::QelFormatterTree(QelJSONModel &model, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("json.tree"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without tracking, moves arrive only while a button is held and the hover row would not
    // follow the pointer.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(rowHeight);
    // Only the newest search publishes: a search done at once cancels the one running.
    connect(&m_matchWork, &QelLatestWorkBase::valueChanged, this, [this] { takeMatches(m_matchWork.value()); });
    connect(&m_model, &QelModel::changed, this, &QelFormatterTree::refresh);
    refresh();
}

QelFormatterTree::~QelFormatterTree()
{
    qelReleaseOnPool(std::move(m_rows));
}

void QelFormatterTree::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    attachPane();
}

void QelFormatterTree::attachPane()
{
    // Each show event comes through here, so the connections are made only when this call returns
    // true; unguarded, repeated shows would stack up duplicates.
    if (!qelFollowPane(this, m_pane))
        return;
    if (m_pane) {
        connect(m_pane, &QelPaneState::searchingChanged, this, &QelFormatterTree::findMatches);
        connect(m_pane, &QelPaneState::findQueryChanged, this, &QelFormatterTree::findMatches);
        connect(m_pane, &QelPaneState::findIndexChanged, this, [this] {
            scrollToCurrent();
            viewport()->update();
        });
    }
    findMatches();
    // Once when first shown, as well as on every change of the count.
    reportMatchCount();
}

QString QelFormatterTree::query() const
{
    return m_pane && m_pane->searching() ? m_pane->findQuery() : QString();
}

void QelFormatterTree::refresh()
{
    const QList<QelJSONModel::TreeRow> &rows = m_model.output().tree;
    // The sharing test is cheap and spares comparing every row when both lists hold the same data.
    // The repaint below stays outside the condition because the selection can change while the
    // rows do not.
    if (!rows.isSharedWith(m_rows) && rows != m_rows) {
        m_rows = rows;
        // The range has to fit the new rows before the search, since scrolling to a match is
        // clamped to the bar's range.
        updateScrollRange();
        findMatches();
    }
    viewport()->update();
}

void QelFormatterTree::findMatches()
{
    const QString find = query();
    if (find.isEmpty() || m_rows.size() < backgroundRows) {
        // Cancels first, so that an older background search cannot replace the result computed
        // here. With a query, 19,999 rows are searched in place and 20,000 go to the background.
        m_matchWork.cancel();
        takeMatches(QelFormatterScreen::matchingRowIDs(m_rows, find));
        return;
    }
    // The lambda holds its own copy of the list, so a later refresh can replace m_rows while the
    // search runs. Until the result arrives, the previous ids stay in use.
    m_matchWork.submit(true, [rows = m_rows, find] { return QelFormatterScreen::matchingRowIDs(rows, find); });
}

void QelFormatterTree::takeMatches(QList<int> ids)
{
    const bool countChanged = ids.size() != m_matchIDs.size();
    m_matchIDs = std::move(ids);
    // The list keeps the order that the find index counts in; the set gives painting a quick
    // lookup per row.
    m_matchSet = QSet<int>(m_matchIDs.begin(), m_matchIDs.end());
    if (countChanged)
        reportMatchCount();
    scrollToCurrent();
    viewport()->update();
}

std::optional<int> QelFormatterTree::currentMatchID() const
{
    const std::optional<int> position =
        QelFormatterScreen::currentMatch(int(m_matchIDs.size()), m_pane ? m_pane->findIndex() : 0);
    if (!position)
        return std::nullopt;
    return m_matchIDs[*position];
}

void QelFormatterTree::reportMatchCount()
{
    if (m_pane && m_pane->searching())
        m_pane->setFindCount(int(m_matchIDs.size()));
}

void QelFormatterTree::scrollToCurrent()
{
    const std::optional<int> current = currentMatchID();
    // Scrolls only when the current match changes, so a refresh that keeps it leaves the user's
    // scroll position alone. An empty result is remembered too, so finding the same row again
    // later scrolls to it.
    if (current == m_shownCurrent)
        return;
    m_shownCurrent = current;
    if (!current)
        return;
    const int index = indexOfID(*current);
    if (index < 0)
        return;
    // Row 100 has its centre at 8 + 2400 + 12 = 2420; in a viewport 600 high the bar goes to 2120.
    // Near either end the bar clamps the value.
    const int centre = verticalPadding + index * rowHeight + rowHeight / 2;
    verticalScrollBar()->setValue(centre - viewport()->height() / 2);
}

void QelFormatterTree::updateScrollRange()
{
    // 100 rows need 16 + 2400 = 2416; with a viewport 600 high the maximum is 1816. Content that
    // fits gives 0.
    const int content = verticalPadding * 2 + int(m_rows.size()) * rowHeight;
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, content - viewport()->height()));
}

void QelFormatterTree::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
}

int QelFormatterTree::indexOfID(int id) const
{
    // The engine numbers the rows by their position; anything else is looked up.
    if (id >= 0 && id < m_rows.size() && m_rows[id].id == id)
        return id;
    const auto found = std::find_if(m_rows.cbegin(), m_rows.cend(), [id](const auto &row) { return row.id == id; });
    return found == m_rows.cend() ? -1 : int(found - m_rows.cbegin());
}

int QelFormatterTree::rowIndexAt(const QPoint &point) const
{
    const int y = point.y() + verticalScrollBar()->value() - verticalPadding;
    // Tested before dividing, because integer division rounds towards zero: -5 / 24 is 0 and would
    // turn the top padding into row 0.
    if (y < 0)
        return -1;
    const int index = y / rowHeight;
    return index < m_rows.size() ? index : -1;
}

void QelFormatterTree::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const int offset = verticalScrollBar()->value();
    // With an offset of 500 and a viewport 600 high, rows 20 to 45 are drawn. An empty list makes
    // last -1, so the loop does not run.
    const int first = std::max(0, (offset - verticalPadding) / rowHeight);
    const int last = std::min(int(m_rows.size()) - 1, (offset + viewport()->height() - verticalPadding) / rowHeight);
    const QFont mono = DesignSystem::CraftelFont::monospaced(12.5);
    const QFont typeFont = DesignSystem::CraftelFont::system(11);
    const QFontMetricsF monoMetrics(mono);
    const std::optional<int> current = currentMatchID();
    const QString selected = m_model.selectedPath().value_or(QString());
    // Kept apart from the path text, so that having no selection does not match a row whose path
    // is empty.
    const bool hasSelection = m_model.selectedPath().has_value();
    const QColor muted = Qel::mutedText;
    const qreal width = viewport()->width();
    for (int index = first; index <= last; ++index) {
        const QelJSONModel::TreeRow &row = m_rows.at(index);
        const QRectF rect(0, verticalPadding + index * rowHeight - offset, width, rowHeight);
        const bool isSelected = hasSelection && row.path == selected;
        // One background wins: the current match, then other matches, then the selection. Hover is
        // painted over a match, but not on a selected row.
        if (current && *current == row.id)
            painter.fillRect(rect, QColor(CraftelColor::currentMatchHighlight));
        else if (m_matchSet.contains(row.id))
            painter.fillRect(rect, QColor(CraftelColor::matchHighlight));
        else if (isSelected)
            painter.fillRect(rect, QColor(QelChromeColors::current().accentSoft));
        if (index == m_hover && !isSelected)
            painter.fillRect(rect, QColor(CraftelColor::hoverFill));

        qreal x = QelFormatterScreen::treeIndent(row.depth);
        const QRectF disclosure(x, rect.center().y() - 7, 14, 14);
        if (row.isBranch)
            DesignSystem::LibraryIcon(row.isCollapsed ? QStringLiteral("chevron-right") : QStringLiteral("chevron-down"),
                                      14)
                .paint(painter, disclosure, muted);
        // Leaves reserve the chevron's space too, which lines up keys at the same depth.
        x += 14 + 6;
        painter.setFont(mono);
        painter.setPen(QColor(toneColor(row.keyColor)));
        const qreal keyWidth = monoMetrics.horizontalAdvance(row.key);
        painter.drawText(QRectF(x, rect.top(), keyWidth + 1, rowHeight), Qt::AlignVCenter | Qt::AlignLeft, row.key);
        x += keyWidth + 6;
        const qreal typeLeft = width - 16 - 64;
        // The type column is 64 wide and ends 16 from the right edge. At width 600 it starts at
        // 520, so a value starting at 200 gets 314. A key is never shortened, and a long one can
        // leave the value no width.
        const qreal valueWidth = std::max<qreal>(0, typeLeft - 6 - x);
        painter.setPen(QColor(toneColor(row.valueColor)));
        painter.drawText(QRectF(x, rect.top(), valueWidth, rowHeight), Qt::AlignVCenter | Qt::AlignLeft,
                         monoMetrics.elidedText(row.value, Qt::ElideRight, valueWidth));
        painter.setFont(typeFont);
        painter.setPen(QColor(CraftelColor::faintText));
        painter.drawText(QRectF(typeLeft, rect.top(), 64, rowHeight), Qt::AlignVCenter | Qt::AlignRight,
                         QFontMetricsF(typeFont).elidedText(row.type, Qt::ElideRight, 64));
    }
}

void QelFormatterTree::mousePressEvent(QMouseEvent *event)
{
    const int index = rowIndexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index >= 0)
        m_model.selectTreeRow(m_rows.at(index));
    QAbstractScrollArea::mousePressEvent(event);
}

void QelFormatterTree::mouseMoveEvent(QMouseEvent *event)
{
    const int index = rowIndexAt(event->position().toPoint());
    // Repaints only when the pointer reaches another row, not on each move.
    if (index != m_hover) {
        m_hover = index;
        viewport()->update();
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

void QelFormatterTree::leaveEvent(QEvent *event)
{
    m_hover = -1;
    viewport()->update();
    QAbstractScrollArea::leaveEvent(event);
}

bool QelFormatterTree::viewportEvent(QEvent *event)
{
    // Moving from the rows onto the scroll bar leaves the viewport but not the whole widget, so
    // leaveEvent alone would keep the hover mark.
    if (event->type() == QEvent::Leave) {
        m_hover = -1;
        viewport()->update();
    }
    return QAbstractScrollArea::viewportEvent(event);
}

} // namespace DesktopWorkspace
