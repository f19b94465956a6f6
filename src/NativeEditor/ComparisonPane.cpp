/*
 * Paints one side of a line comparison as a scrolling list with a number strip beside it, and
 * handles selection, copying and scroll ranges. The pane takes lines through setLines() or
 * setSide(), has them measured if need be and hands them to the table; row heights arrive
 * separately through apply(), which gives table and gutter the same offsets so that their rows
 * line up. The table's vertical scroll bar holds the one scroll position: the gutter reads it when
 * painting and is repainted when it changes. Selection is one flag per line plus an anchor row for
 * ranges.
 */
#include "NativeEditor/ComparisonPane.h"

#include "NativeEditor/ComparisonAccessible.h"
#include "NativeEditor/ComparisonStyle.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/FlatScrollBar.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace NativeEditor {

// ---------------------------------------------------------------------------------------------
// Gutter

ComparisonGutter::ComparisonGutter(ComparisonTable* table, QWidget* parent) : QWidget(parent), m_table(table)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ComparisonGutter::setOffsets(QList<qreal> offsets)
{
    m_offsets = std::move(offsets);
    update();
}

// With offsets {0, 24, 66}, y = 30 puts upper_bound at index 2 and so gives row 1; with the lone
// first offset, y = 50 gives floor(50 / 24) = 2. The result may lie past the last line, so
// paintEvent() caps it.
int ComparisonGutter::rowIndex(qreal y) const
{
    if (m_offsets.size() < 2)
        return std::max(0, int(std::floor(y / ComparisonTable::defaultRowHeight)));
    // Also catches a `y` above the first row, for which the bisection below would give -1.
    if (y < m_offsets[1])
        return 0;
    return int(std::upper_bound(m_offsets.cbegin(), m_offsets.cend(), y) - m_offsets.cbegin()) - 1;
}

void ComparisonGutter::paintEvent(QPaintEvent*)
{
    const qreal top = m_table ? m_table->verticalScrollBar()->value() : 0;
    const int first = rowIndex(top);
    const int last = rowIndex(top + height());
    const QList<ComparisonCodeLine> empty;
    const QList<ComparisonCodeLine>& lines = m_table ? m_table->lines() : empty;
    // The shared offsets may cover more rows than this side has lines. Without a table the list is
    // empty and nothing is painted.
    const int end = std::min<int>(last + 1, int(lines.size()));
    if (first >= end)
        return;
    QPainter painter(this);
    const QFont& font = ComparisonStyle::gutterFont();
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const QString minus(QChar(0x2212));
    for (int row = first; row < end; ++row) {
        const qreal rowTop = row < m_offsets.size() ? m_offsets[row] : row * ComparisonTable::defaultRowHeight;
        const qreal baseline = rowTop - top + 3 + metrics.ascent();
        const ComparisonCodeLine& line = lines[row];
        if (line.number) {
            const QString number = QString::number(*line.number);
            painter.setPen(QColor(DesignSystem::CraftelColor::captionText));
            // Numbers are right-aligned to end 26 pixels before the right edge and the marker
            // starts 16 before it: at width 68, x = 42 and x = 52.
            painter.drawText(QPointF(width() - 26 - metrics.horizontalAdvance(number), baseline), number);
        }
        if (line.change == ComparisonCodeLine::Change::added) {
            painter.setPen(QColor(DesignSystem::CraftelColor::success));
            painter.drawText(QPointF(width() - 16, baseline), QStringLiteral("+"));
        } else if (line.change == ComparisonCodeLine::Change::removed) {
            painter.setPen(QColor(DesignSystem::CraftelColor::danger));
            painter.drawText(QPointF(width() - 16, baseline), minus);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Table

ComparisonTable::ComparisonTable(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBar(new DesignSystem::FlatScrollBar(Qt::Vertical));
    setHorizontalScrollBar(new DesignSystem::FlatScrollBar(Qt::Horizontal));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    ComparisonTableAccessible::install();
}

void ComparisonTable::setLines(const QList<ComparisonCodeLine>& lines)
{
    m_lines = lines;
    // Layouts are keyed by row number alone, so a kept one would go on showing the old text.
    m_layouts.clear();
    // The selection keeps its rows, those past the new end dropped.
    m_selected.resize(std::size_t(m_lines.size()), false);
    // selectTo() indexes m_selected from the anchor, so the anchor must not outlive its row.
    if (m_anchor >= m_lines.size())
        m_anchor = -1;
    updateScrollBars();
    viewport()->update();
}

void ComparisonTable::setRows(qsizetype rows, const QList<qreal>& heights, const QList<qreal>& offsets,
                              bool wrapsLines, qreal contentWidth)
{
    m_rows = rows;
    m_heights = heights;
    m_offsets = offsets;
    // The wrap mode shapes a layout but is not part of its key, so changing it has to empty the
    // cache.
    m_layouts.clear();
    m_wrapsLines = wrapsLines;
    m_contentWidth = contentWidth;
    setHorizontalScrollBarPolicy(wrapsLines ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    updateScrollBars();
    viewport()->update();
}

qreal ComparisonTable::rowHeight(int row) const
{
    return row >= 0 && row < m_heights.size() ? m_heights[row] : defaultRowHeight;
}

// Rows past the offsets continue from the last one at the default height: with {0, 24, 66}, row 4
// starts at 66 + (4 - 2) * 24 = 114. Given the number of rows, it returns the total height.
qreal ComparisonTable::rowTop(int row) const
{
    if (row >= 0 && row < m_offsets.size())
        return m_offsets[row];
    return m_offsets.back() + (row - (m_offsets.size() - 1)) * defaultRowHeight;
}

void ComparisonTable::updateScrollBars()
{
    // The largest of the three counts is used so that a side with fewer lines than the shared rows
    // still scrolls over the full common height.
    const qreal total = rowTop(int(std::max({m_lines.size(), m_rows, m_offsets.size() - 1})));
    QScrollBar* vertical = verticalScrollBar();
    vertical->setPageStep(viewport()->height());
    vertical->setSingleStep(int(defaultRowHeight));
    vertical->setRange(0, std::max(0, int(std::ceil(total)) - viewport()->height()));
    QScrollBar* horizontal = horizontalScrollBar();
    if (m_wrapsLines) {
        // The empty range also brings the value back to 0, so wrapped rows are painted from the
        // left edge.
        horizontal->setRange(0, 0);
        return;
    }
    horizontal->setPageStep(viewport()->width());
    horizontal->setSingleStep(16);
    horizontal->setRange(0, std::max(0, int(std::ceil(m_contentWidth)) - viewport()->width()));
}

bool ComparisonTable::isSelected(int row) const
{
    return row >= 0 && row < int(m_selected.size()) && m_selected[std::size_t(row)];
}

// Adds the scroll position, then bisects as the gutter does; a position exactly on a row's top
// belongs to that row.
int ComparisonTable::rowAtViewportY(qreal viewportY) const
{
    const qreal y = viewportY + verticalScrollBar()->value();
    const int row = m_offsets.size() < 2
        ? int(std::floor(y / defaultRowHeight))
        : int(std::upper_bound(m_offsets.cbegin(), m_offsets.cend(), y) - m_offsets.cbegin()) - 1;
    // Dragging above or below the list thus lands on the first or last line. With no lines the
    // result is 0, which is no valid index, so callers check for an empty list themselves.
    return std::clamp(row, 0, std::max(0, int(m_lines.size()) - 1));
}

QList<int> ComparisonTable::selectedRows() const
{
    QList<int> rows;
    for (std::size_t row = 0; row < m_selected.size(); ++row) {
        if (m_selected[row])
            rows.append(int(row));
    }
    return rows;
}

// Replaces the whole selection; rows out of range are skipped and duplicates do no harm. The
// anchor stays where it was, and the signal is sent even if the selection ends up the same.
void ComparisonTable::setSelectedRows(const QList<int>& rows)
{
    std::fill(m_selected.begin(), m_selected.end(), false);
    for (const int row : rows) {
        if (row >= 0 && row < int(m_selected.size()))
            m_selected[std::size_t(row)] = true;
    }
    viewport()->update();
    Q_EMIT selectionChanged();
}

QString ComparisonTable::selectedText() const
{
    QStringList texts;
    // Indexing is valid because setLines() keeps m_selected as long as m_lines. A selected filler
    // row adds an empty line to the result.
    for (const int row : selectedRows())
        texts.append(m_lines[row].text);
    return texts.join(u'\n');
}

void ComparisonTable::copy()
{
    const QString text = selectedText();
    // One selected empty row gives an empty text and copies nothing, whereas two give a single
    // line feed, which is copied.
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

// Shift selects from the anchor to `row` and leaves the anchor in place, adding to the old
// selection if Ctrl is held too. Ctrl alone toggles the row, and a plain click selects just that
// row; both move the anchor there. Shift without an anchor falls through to these cases. `row`
// must be a valid line index unless the list is empty.
void ComparisonTable::selectTo(int row, Qt::KeyboardModifiers modifiers)
{
    if (m_lines.isEmpty())
        return;
    if ((modifiers & Qt::ShiftModifier) && m_anchor >= 0) {
        if (!(modifiers & Qt::ControlModifier))
            std::fill(m_selected.begin(), m_selected.end(), false);
        for (int r = std::min(m_anchor, row); r <= std::max(m_anchor, row); ++r)
            m_selected[std::size_t(r)] = true;
    } else if (modifiers & Qt::ControlModifier) {
        m_selected[std::size_t(row)] = !m_selected[std::size_t(row)];
        m_anchor = row;
    } else {
        std::fill(m_selected.begin(), m_selected.end(), false);
        m_selected[std::size_t(row)] = true;
        m_anchor = row;
    }
    viewport()->update();
    Q_EMIT selectionChanged();
}

void ComparisonTable::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_lines.isEmpty())
        return QAbstractScrollArea::mousePressEvent(event);
    selectTo(rowAtViewportY(event->position().y()), event->modifiers());
}

void ComparisonTable::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || m_anchor < 0)
        return QAbstractScrollArea::mouseMoveEvent(event);
    // A drag is treated as a Shift+click on the row under the pointer, so the range is rebuilt
    // from the anchor on each move: pressing on row 3, dragging to 6 and back to 4 leaves 3 and 4
    // selected. With Ctrl held, rows once reached stay selected.
    selectTo(rowAtViewportY(event->position().y()), event->modifiers() | Qt::ShiftModifier);
}

void ComparisonTable::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        std::fill(m_selected.begin(), m_selected.end(), true);
        viewport()->update();
        Q_EMIT selectionChanged();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void ComparisonTable::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Page steps and ranges derive from the viewport's size.
    updateScrollBars();
}

// The rows already drawn move; only the uncovered strip is painted.
void ComparisonTable::scrollContentsBy(int dx, int dy)
{
    viewport()->scroll(dx, dy);
}

void ComparisonTable::paintRow(QPainter& painter, int row, const QRectF& rect) const
{
    const ComparisonCodeLine& line = m_lines[row];
    // Selection takes the place of the change tint rather than being blended with it.
    if (m_selected[std::size_t(row)])
        painter.fillRect(rect, palette().brush(QPalette::Highlight));
    else if (line.change != ComparisonCodeLine::Change::unchanged)
        painter.fillRect(rect, ComparisonStyle::fill(line.change));
    if (line.text.isEmpty())
        return;
    // The 24 is the 12-pixel margin on both sides, the same amount show() adds to the content
    // width. The lower bound of 1 keeps the width positive in a very narrow viewport.
    const qreal textWidth = std::max<qreal>(1, std::min<qreal>(viewport()->width(), rect.width()) - 24);
    painter.save();
    painter.setClipRect(rect.adjusted(0, 3, 0, -3), Qt::IntersectClip);
    layoutOf(row, textWidth).draw(&painter, rect.topLeft() + QPointF(12, 3));
    painter.restore();
}

// Lays out a row on first use. A new width or a full cache drops all entries, even before looking
// up a row that is present, so the returned reference is good only until the next call; paintRow()
// draws from it at once.
const QTextLayout& ComparisonTable::layoutOf(int row, qreal width) const
{
    constexpr qsizetype cacheLimit = 1024;
    if (width != m_layoutWidth || m_layouts.size() >= cacheLimit) {
        m_layouts.clear();
        m_layoutWidth = width;
    }
    std::shared_ptr<const QTextLayout>& layout = m_layouts[row];
    if (!layout)
        layout = ComparisonStyle::layout(m_lines[row], m_wrapsLines, width);
    return *layout;
}

void ComparisonTable::paintEvent(QPaintEvent* event)
{

    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    const QRectF area(event->rect());
    const qreal top = verticalScrollBar()->value();
    const qreal left = -horizontalScrollBar()->value();
    // Unwrapped rows span the whole content, so that their fill still covers the viewport when
    // scrolled sideways.
    const qreal width = m_wrapsLines ? viewport()->width() : std::max<qreal>(viewport()->width(), m_contentWidth);
    if (m_lines.isEmpty())
        return;
    // Starts at the first row touching the exposed area and stops below it, so the cost depends on
    // the rows in sight and not on the length of the list.
    for (int row = rowAtViewportY(area.top()); row < m_lines.size(); ++row) {
        const qreal y = rowTop(row) - top;
        if (y > area.bottom())
            break;
        paintRow(painter, row, QRectF(left, y, width, rowHeight(row)));
    }
}

// ---------------------------------------------------------------------------------------------
// Pane

ComparisonPane::ComparisonPane(QWidget* parent) : QWidget(parent)
{
    m_table = new ComparisonTable(this);
    m_gutter = new ComparisonGutter(m_table, this);
    // The gutter does not scroll by itself; it reads this bar's value each time it paints.
    connect(m_table->verticalScrollBar(), &QScrollBar::valueChanged, m_gutter, qOverload<>(&QWidget::update));
}

bool ComparisonPane::setLines(const QList<ComparisonCodeLine>& lines)
{
    // Compares contents, so equal lines in another list cost no new measuring.
    if (lines == m_table->lines())
        return false;
    show(ComparisonSide::measure(lines));
    return true;
}

bool ComparisonPane::setSide(const ComparisonSide& side)
{
    // Compares only whether both lists share one buffer, which stays cheap for long lists; equal
    // lines in a separate buffer are shown anew.
    if (side.lines.isSharedWith(m_table->lines()))
        return false;
    show(side);
    return true;
}

// Shows the lines with the row heights and wrap mode of the last apply(); new heights have to come
// through another apply(). An unmeasured side is measured first and passed in again.
void ComparisonPane::show(const ComparisonSide& side)
{
    if (!side.isMeasured()) {
        show(ComparisonSide::measure(side.lines));
        return;
    }
    m_table->setLines(side.lines);
    m_lineWidths = side.widths;
    m_largestNumber = side.largestNumber;
    m_contentWidth = side.widest + 24;
    m_table->setRows(m_rows, m_heights, m_gutter->offsets(), m_wrapsLines, m_contentWidth);
    m_gutter->update();
}

// Up to four digits fit the minimum, as 8 * 4 + 36 = 68; five digits need 76.
qreal ComparisonPane::requiredGutterWidth() const
{
    const qsizetype digits = QString::number(m_largestNumber).size();
    return std::max(minimumGutterWidth, 8.0 * qreal(digits) + 36);
}

void ComparisonPane::apply(bool wrapsLines, qsizetype rows, const QList<qreal>& heights,
                           const QList<qreal>& offsets, qreal gutterWidth)
{
    m_wrapsLines = wrapsLines;
    m_rows = rows;
    m_heights = heights;
    m_sharedGutterWidth = gutterWidth;
    m_table->setRows(rows, m_heights, offsets, wrapsLines, m_contentWidth);
    m_gutter->setOffsets(offsets);
    // Comes last because the gutter's width and height depend on the values set above.
    layoutChildren();
}

// The gutter stops above the horizontal scroll bar when there is one.
void ComparisonPane::layoutChildren()
{
    const int gutter = int(std::ceil(m_sharedGutterWidth));
    const int scroller = m_wrapsLines ? 0 : style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    m_gutter->setGeometry(0, 0, gutter, std::max(0, height() - scroller));
    m_table->setGeometry(gutter, 0, std::max(0, width() - gutter), height());
    // Setting an unchanged geometry causes no repaint, so one is requested here.
    m_gutter->update();
}

void ComparisonPane::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

} // namespace NativeEditor
