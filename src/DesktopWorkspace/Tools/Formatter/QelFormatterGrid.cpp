/*
 * Paints a table straight onto the viewport of a scroll area, with a header that stays in place
 * while the rows scroll under it. setContent replaces what is shown and recomputes the scroll
 * ranges; paintEvent then asks shownCells for elided text and match flags, only for rows around
 * the visible span. Mouse positions go through headerColumnAt and cellAt, which undo the scroll
 * offsets that paintEvent applies, so painting and hit testing must change together. Clicks leave
 * through the two callbacks given at construction.
 */
#include "DesktopWorkspace/Tools/Formatter/QelFormatterGrid.h"

#include "DesignSystem/CraftelColor.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelLatestWork.h"
#include "DesktopWorkspace/Tools/Formatter/QelFormatterScreen.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QToolTip>

#include <numeric>

namespace DesktopWorkspace {

using DesignSystem::CraftelColor;
namespace Screen = QelFormatterScreen;

namespace {

constexpr int rowHeight = int(Screen::gridRowHeight);
// Rows whose shown cells are kept at most; far more than a screen holds.
constexpr qsizetype shownRowLimit = 1024;

} // namespace

// Both callbacks are called on a left click without a check, so neither may be empty.
QelFormatterGrid::QelFormatterGrid(std::function<void(const QString &)> sort,
                                   std::function<void(const QString &)> select, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_sort(std::move(sort))
    , m_select(std::move(select))
{
    setObjectName(QStringLiteral("json.table"));
    setFrameShape(QFrame::NoFrame);
    // Without tracking, move events arrive only while a button is held, and the hovered row would
    // not follow the pointer.
    viewport()->setMouseTracking(true);
    verticalScrollBar()->setSingleStep(rowHeight);
}

QelFormatterGrid::~QelFormatterGrid()
{
    qelReleaseOnPool(std::move(m_rows));
}

// Widths must not outnumber columns: hit testing finds a column from the widths alone, and a
// header click or tooltip then indexes the columns with it.
void QelFormatterGrid::setContent(const QList<QelJSONModel::TableColumn> &columns,
                                  const QList<QelJSONModel::TableRow> &rows, const QString &query,
                                  const QList<qreal> &widths)
{
    m_columns = columns;
    // The old rows are swapped out and handed to qelReleaseOnPool, as in the destructor, instead
    // of being dropped by a plain assignment here.
    qelReleaseOnPool(std::exchange(m_rows, rows));
    m_query = query;
    m_widths = widths;
    // Cached cells depend on the row's text, the query and the widths, yet are keyed by row index
    // alone, so new content must empty the cache.
    m_shownCells.clear();
    m_gutter = Screen::gutterWidth(int(m_rows.size()));
    // The gutter is the starting value of the sum: a gutter of 40 with widths 100 and 60 gives
    // 200.
    m_contentWidth = std::accumulate(m_widths.begin(), m_widths.end(), m_gutter);
    setMaximumHeight(int(Screen::gridHeight(int(m_rows.size()))));
    updateGeometry();
    updateScrollRanges();
    viewport()->update();
}

QSize QelFormatterGrid::sizeHint() const
{
    return {int(m_contentWidth), int(Screen::gridHeight(int(m_rows.size())))};
}

void QelFormatterGrid::updateScrollRanges()
{
    // The extra row is the header. With 10 rows and a viewport 6 rows high, content is 11 rows and
    // the range ends at 5, where the last row sits exactly at the bottom edge.
    const int content = (int(m_rows.size()) + 1) * rowHeight;
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, content - viewport()->height()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(m_contentWidth)) - viewport()->width()));
}

void QelFormatterGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRanges();
}

// Elides and matches a row once, then serves it from the cache. The returned reference points into
// that cache, so use it before the next call, which may clear or grow it. The key ignores the
// metrics, so callers must pass the same font's.
const QList<QelFormatterGrid::ShownCell> &QelFormatterGrid::shownCells(int index, const QFontMetricsF &metrics) const
{
    if (const auto hit = m_shownCells.constFind(index); hit != m_shownCells.cend())
        return *hit;
    // Drops the whole cache rather than tracking which rows are old; the rows on screen are simply
    // made again at the next paint.
    if (m_shownCells.size() >= shownRowLimit)
        m_shownCells.clear();
    const QelJSONModel::TableRow &row = m_rows.at(index);
    QList<ShownCell> shown;
    shown.reserve(std::min(row.cells.size(), m_widths.size()));
    for (int column = 0; column < m_widths.size() && column < row.cells.size(); ++column) {
        const QString &text = row.cells[column].text;
        // The query is matched against the full text, so a hit in the elided part still highlights
        // the cell. The 14 taken off leaves a gap before the next column.
        shown.append({metrics.elidedText(text, Qt::ElideRight, m_widths[column] - 14),
                      !m_query.isEmpty() && Screen::containsQuery(text, m_query)});
    }
    return *m_shownCells.insert(index, std::move(shown));
}

// Takes content coordinates, with the horizontal scroll already added. Each column owns its left
// edge but not its right: with a gutter of 40 and widths 100 and 60, 140 is column 1, while 39 and
// 200 give -1.
int QelFormatterGrid::columnAtX(qreal x) const
{
    qreal left = m_gutter;
    for (int column = 0; column < m_widths.size(); ++column) {
        if (x >= left && x < left + m_widths[column])
            return column;
        left += m_widths[column];
    }
    return -1;
}

// Only x is shifted by the scroll position, because the header moves sideways with the columns but
// never vertically.
int QelFormatterGrid::headerColumnAt(const QPoint &point) const
{
    if (point.y() < 0 || point.y() >= rowHeight)
        return -1;
    return columnAtX(point.x() + horizontalScrollBar()->value());
}

// Inverts the row placement of paintEvent: scrolled down by one row, a point 2.5 rows from the top
// gives 2.5 - 1 + 1, so row 2. The column may be -1 beside a valid row, over the gutter or past
// the last column.
std::pair<int, int> QelFormatterGrid::cellAt(const QPoint &point) const
{
    if (point.y() < rowHeight)
        return {-1, -1};
    const int index = (point.y() - rowHeight + verticalScrollBar()->value()) / rowHeight;
    if (index >= m_rows.size())
        return {-1, -1};
    return {index, columnAtX(point.x() + horizontalScrollBar()->value())};
}

void QelFormatterGrid::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    // Half the width of the 0.5 border pen, so the whole stroke stays inside the viewport.
    const QRectF frame = QRectF(viewport()->rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    QPainterPath clip;
    clip.addRoundedRect(frame, 8, 8);
    painter.setClipPath(clip);

    const qreal dx = -horizontalScrollBar()->value();
    const int offset = verticalScrollBar()->value();
    const qreal width = std::max<qreal>(m_contentWidth, viewport()->width());
    const QFont cellFont = Screen::gridCellFont();
    const QFontMetricsF cellMetrics(cellFont);
    const QColor hairline = Qel::hairline;

    // Rows first, so the pinned header covers the one scrolling under it.
    const int first = std::max(0, offset / rowHeight);
    // The header's height is not subtracted, so the span may run slightly past the bottom edge,
    // where the viewport cuts it off.
    const int last = std::min(int(m_rows.size()) - 1, (offset + viewport()->height()) / rowHeight);
    painter.setFont(cellFont);
    for (int index = first; index <= last; ++index) {
        const QelJSONModel::TableRow &row = m_rows.at(index);
        const qreal top = rowHeight + index * rowHeight - offset;
        if (index == m_hover)
            painter.fillRect(QRectF(dx, top, width, rowHeight), QColor(CraftelColor::hoverFill));
        painter.fillRect(QRectF(dx, top, width, 0.5), hairline);
        painter.setPen(QColor(CraftelColor::faintText));
        painter.drawText(QRectF(dx + 14, top, m_gutter - 14, rowHeight), Qt::AlignVCenter | Qt::AlignLeft,
                         QString::number(row.id));
        qreal x = dx + m_gutter;
        // Never longer than the row's cells or the widths, which keeps the indexing in the loop
        // below within range.
        const QList<ShownCell> &shown = shownCells(index, cellMetrics);
        for (int column = 0; column < shown.size(); ++column) {
            const qreal frameWidth = m_widths[column] - 14;
            if (shown[column].matches)
                painter.fillRect(QRectF(x, top, frameWidth, rowHeight), QColor(CraftelColor::matchHighlight));
            painter.setPen(QColor(toneColor(row.cells[column].color)));
            painter.drawText(QRectF(x, top, frameWidth, rowHeight), Qt::AlignVCenter | Qt::AlignLeft, shown[column].text);
            x += m_widths[column];
        }
    }

    const QRectF header(dx, 0, width, rowHeight);
    // Filled across the viewport from 0, not from dx, so the header background covers the rows at
    // any horizontal scroll.
    painter.fillRect(QRectF(0, 0, viewport()->width(), rowHeight), QColor(CraftelColor::insetFill));
    painter.setFont(Screen::gridHeaderFont());
    const QFontMetricsF headerMetrics(painter.font());
    painter.setPen(QColor(Qel::mutedText));
    painter.drawText(QRectF(dx + 14, 0, m_gutter - 14, rowHeight), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("#"));
    qreal x = dx + m_gutter;
    for (int column = 0; column < m_columns.size() && column < m_widths.size(); ++column) {
        const QelJSONModel::TableColumn &info = m_columns.at(column);
        const qreal frameWidth = m_widths[column] - 14;
        // The arrow's width is set aside before eliding, so a long label shrinks and the sort
        // arrow drawn right after it still fits.
        const QString label = headerMetrics.elidedText(info.label + u' ', Qt::ElideRight,
                                                       frameWidth - headerMetrics.horizontalAdvance(info.arrow));
        painter.setPen(QColor(info.isSorted ? CraftelColor::primaryText : CraftelColor::tertiaryText));
        painter.drawText(QRectF(x, 0, frameWidth, rowHeight), Qt::AlignVCenter | Qt::AlignLeft, label);
        if (!info.arrow.isEmpty()) {
            painter.setPen(QColor(Qel::accentValue));
            painter.drawText(QRectF(x + headerMetrics.horizontalAdvance(label), 0, frameWidth, rowHeight),
                             Qt::AlignVCenter | Qt::AlignLeft, info.arrow);
        }
        x += m_widths[column];
    }
    painter.fillRect(QRectF(0, rowHeight - 0.5, viewport()->width(), 0.5), hairline);

    // The clip follows the same outline as the border and would cut away the outer half of its
    // stroke.
    painter.setClipping(false);
    painter.setPen(QPen(QColor(CraftelColor::borderStrong), 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(frame, 8, 8);
}

void QelFormatterGrid::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint point = event->position().toPoint();
        // The header is tested first. A row may hold fewer cells than there are columns, so the
        // cell index is checked against that row before its path is read.
        if (const int column = headerColumnAt(point); column >= 0) {
            m_sort(m_columns.at(column).label);
        } else if (const auto [row, cell] = cellAt(point); row >= 0 && cell >= 0 && cell < m_rows.at(row).cells.size()) {
            m_select(m_rows.at(row).cells.at(cell).path);
        }
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void QelFormatterGrid::mouseMoveEvent(QMouseEvent *event)
{
    const int hover = cellAt(event->position().toPoint()).first;
    // Repaints only when the pointer crosses into another row, not on every move.
    if (hover != m_hover) {
        m_hover = hover;
        viewport()->update();
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

bool QelFormatterGrid::viewportEvent(QEvent *event)
{
    // No move event follows once the pointer has left, so the highlight has to be cleared here.
    if (event->type() == QEvent::Leave && m_hover >= 0) {
        m_hover = -1;
        viewport()->update();
    } else if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        if (const int column = headerColumnAt(help->pos()); column >= 0)
            QToolTip::showText(help->globalPos(), QStringLiteral("Sort by ") + m_columns[column].label, viewport());
        else
            QToolTip::hideText();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

} // namespace DesktopWorkspace
