/*
 * Paints one value table by hand inside a scroll area, with no widget per cell. A change that
 * alters the size goes through relayout, which works out the content size and sets the scroll
 * ranges; painting and hit testing then derive their rectangles from the same numbers and the
 * scroll values. Rows count from 0 with -1 for the header, while the selection counts the header
 * as 0. Mouse moves set the hovered row, and that row alone shows the copy button and takes its
 * click.
 */
#include "WorkspaceFeature/Paste/PasteValueTableView.h"

#include "WorkspaceFeature/Paste/PasteToneColor.h"
#include "WorkspaceFeature/Paste/PasteRowCopyButton.h"
#include "WorkspaceFeature/Paste/PasteRowSelection.h"
#include "WorkspaceFeature/Paste/Session/PasteRelease.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/FlatScrollBar.h"
#include "DesignSystem/LibraryIcon.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

using namespace Qt::StringLiterals;
using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;

namespace WorkspaceFeature {

namespace {

// Kept free at the right end of a row for the copy button: tableWidth adds it once, and paintRow
// ends the last column before it.
constexpr int copySlot = 36;
constexpr int cellPadding = 10;
// The note is measured in contentHeight and drawn in paintEvent at this one width; with two widths
// it would wrap differently and miss its reserved height.
constexpr int noteWidth = 560;

// Compares exact titles, case included, so a column with any other title keeps the normal text
// colour.
bool isDimColumn(const QString &title)
{
    return title == u"Meaning"_s || title == u"Note"_s || title == u"Details"_s || title == u"Description"_s;
}

QFont headerFont()
{
    QFont font = CraftelFont::monospaced(10, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    return font;
}

} // namespace

PasteValueTableView::PasteValueTableView(const PasteValueTable &table, const QString &sectionID, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_table(table)
    , m_sectionID(sectionID)
    , m_selection(new PasteRowSelection(this))
{
    setObjectName(u"paste.table:"_s + sectionID);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The scroll area takes ownership of both bars. They are put in before relayout, which sets
    // their ranges.
    setVerticalScrollBar(new DesignSystem::FlatScrollBar(Qt::Vertical));
    setHorizontalScrollBar(new DesignSystem::FlatScrollBar(Qt::Horizontal));
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setFont(CraftelFont::monospaced(12));
    // Positions are shifted by one to make room for the header: 0 is the header and table row n is
    // n + 1. The hit test below and isSelected in paintRow use the same shift, so all three must
    // change together. The source covers all the table's rows, not just those drawn so far.
    m_selection->setRowSource(
        m_table.rows.size() + 1,
        [this](qsizetype position) {
            if (position == 0)
                return PasteSelectionRow{headerAnchor(m_sectionID), PasteValueTable::rowText(m_table.columns)};
            const PasteValueTable::Row &row = m_table.rows.at(position - 1);
            return PasteSelectionRow{rowAnchor(m_sectionID, row.id), PasteValueTable::rowText(row.cells)};
        },
        quintptr(this));
    m_events = new PasteSelectionEvents(*m_selection, viewport(), [this](QPoint point) -> std::optional<qsizetype> {
        // The header's -1 becomes position 0, and a point outside the rows stays without a
        // position.
        const std::optional<int> row = rowAt(point);
        return row ? std::optional<qsizetype>(*row + 1) : std::nullopt;
    });
    connect(m_selection, &PasteRowSelection::changed, viewport(), qOverload<>(&QWidget::update));
    relayout();
}

PasteValueTableView::~PasteValueTableView()
{
    // A replaced result is often the last to hold a 20 MB array's table, whose rows take
    // tens of milliseconds to free.
    releaseInBackground(std::move(m_table));
}

QString PasteValueTableView::headerAnchor(const QString &sectionID)
{
    return sectionID + u"#header"_s;
}

QString PasteValueTableView::rowAnchor(const QString &sectionID, int id)
{
    return sectionID + u"#row"_s + QString::number(id);
}

void PasteValueTableView::setCurrent(const std::optional<QString> &anchor)
{
    // The anchor is only compared while painting, so a repaint is enough and no size changes. An
    // anchor that matches no drawn row tints nothing.
    m_current = anchor;
    viewport()->update();
}

void PasteValueTableView::setShowsAll(bool showsAll)
{
    m_showsAll = showsAll;
    relayout();
}

void PasteValueTableView::setShowsNote(bool showsNote)
{
    m_showsNote = showsNote;
    relayout();
}

void PasteValueTableView::setWraps(bool wraps)
{
    m_wraps = wraps;
    relayout();
}

void PasteValueTableView::setMarkdown(bool markdown, const QList<MarkdownTable::Alignment> &alignments)
{
    m_markdown = markdown;
    m_alignments = alignments;
    // The font set here is the body font, and its height also sizes the "No rows" line, so
    // relayout has to follow it.
    setFont(markdown ? CraftelFont::system(13) : CraftelFont::monospaced(12));
    relayout();
}

void PasteValueTableView::setMaximumContentHeight(int height)
{
    m_maximumContentHeight = height;
    relayout();
}

int PasteValueTableView::drawnRowCount() const
{
    const int count = int(m_table.rows.size());
    // The limit starts at 20 even for a table of 5 rows, hence the minimum.
    return m_showsAll ? count : std::min(count, m_visibleLimit);
}

bool PasteValueTableView::showsMoreButton() const
{
    // Compares with the first limit, not the current one, so that the button remains to offer
    // "Show less" once all rows are drawn.
    return !m_showsAll && m_table.rows.size() > firstLimit;
}

QString PasteValueTableView::moreTitle() const
{
    const int count = int(m_table.rows.size());
    if (m_visibleLimit < count)
        return u"More (%1/%2 rows)"_s.arg(std::min(m_visibleLimit, count)).arg(count);
    return u"Show less"_s;
}

void PasteValueTableView::pressMore()
{
    const int count = int(m_table.rows.size());
    // With 130 rows the limit goes 20, 70, 120, 130 and then back to 20. Capping the step at the
    // row count makes the title read 130/130 at most and the next press fold the table.
    m_visibleLimit = m_visibleLimit < count ? std::min(count, m_visibleLimit + limitStep) : firstLimit;
    relayout();
}

QList<int> PasteValueTableView::columnWidths() const
{
    QList<int> widths;
    for (int length : m_table.sampledLengths) {
        // Estimates the width at 7.5 per sampled character instead of measuring text. A length of
        // 20 gives 150, kept when wrapping but raised to 180 otherwise; a length of 60 gives 450,
        // cut to 260 when wrapping and kept otherwise.
        const double w = 7.5 * length;
        widths.append(int(std::lround(m_wraps ? std::clamp(w, 100.0, 260.0) : std::max(w, 180.0))));
    }
    return widths;
}

int PasteValueTableView::tableWidth() const
{
    // Two columns of 180 give 36 + 2 * (180 + 20) = 436.
    int width = copySlot;
    for (int w : columnWidths())
        width += w + 2 * cellPadding;
    return width;
}

int PasteValueTableView::contentHeight() const
{
    // Adds up the blocks that paintEvent draws, with the same heights: header, rows, the "No rows"
    // line, note and button. A block changed in one place must change in the other, or the scroll
    // range cuts it off. With 100 rows, 20 of them drawn, and no note this is 30 + 20 * 34 + 36 =
    // 746.
    int height = headerHeight + drawnRowCount() * rowHeight;
    if (m_table.rows.isEmpty())
        height += QFontMetrics(font()).height() + 24;
    if (m_showsNote && !m_table.note.isEmpty()) {
        const QFontMetrics metrics(CraftelFont::system(12));
        height += metrics.boundingRect(QRect(0, 0, noteWidth, 10'000), Qt::TextWordWrap, m_table.note).height() + 20;
    }
    if (showsMoreButton())
        height += moreHeight;
    return height;
}

void PasteValueTableView::relayout()
{
    const QSize area = viewport()->size();
    // Setting a range also pulls the scroll value back into it, so folding a long table cannot
    // leave the view scrolled past its end.
    horizontalScrollBar()->setRange(0, std::max(0, tableWidth() - area.width()));
    horizontalScrollBar()->setPageStep(area.width());
    verticalScrollBar()->setRange(0, std::max(0, contentHeight() - area.height()));
    verticalScrollBar()->setPageStep(area.height());
    verticalScrollBar()->setSingleStep(rowHeight);
    // The size hint depends on the same widths and heights, so the parent layout is told to ask
    // for it again.
    updateGeometry();
    viewport()->update();
}

QSize PasteValueTableView::sizeHint() const
{
    // Leaves room for the horizontal bar once the table is wider than 400, so that the bar does
    // not cover the last row of a short table.
    const int scrollBar = tableWidth() > 400 ? horizontalScrollBar()->sizeHint().height() : 0;
    return {std::min(tableWidth(), 800), std::min(contentHeight() + scrollBar, m_maximumContentHeight)};
}

void PasteValueTableView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

QRect PasteValueTableView::rowRect(int row) const
{
    // At least as wide as the viewport, so row fills and separator lines reach its right edge even
    // for a narrow table.
    const int width = std::max(tableWidth(), viewport()->width());
    // The header scrolls away with the rows. At a scroll value of 100, row 3 has its top at 30 + 3
    // * 34 - 100 = 32.
    const int y = row < 0 ? 0 : headerHeight + row * rowHeight;
    return QRect(-horizontalScrollBar()->value(), y - verticalScrollBar()->value(), width,
                 row < 0 ? headerHeight : rowHeight);
}

QRect PasteValueTableView::moreRect() const
{
    if (!showsMoreButton())
        return {};
    // Placed from the bottom of the content, which puts it below the note when there is one.
    const int y = contentHeight() - moreHeight;
    return QRect(-horizontalScrollBar()->value(), y - verticalScrollBar()->value(),
                 std::max(tableWidth(), viewport()->width()), moreHeight);
}

QRect PasteValueTableView::copyRect(int row) const
{
    const QRect line = rowRect(row);
    // QRect's right() is the last pixel inside, hence the + 1: the slot starts 36 before the row's
    // right edge and the button 7 into the slot. The rectangle belongs to the whole row, so it
    // scrolls sideways with it.
    return QRect(line.right() - copySlot + 1 + 7, line.top() + (rowHeight - PasteRowCopyButton::side) / 2,
                 PasteRowCopyButton::side, PasteRowCopyButton::side);
}

std::optional<int> PasteValueTableView::rowAt(QPoint point) const
{
    if (!viewport()->rect().contains(point))
        return std::nullopt;
    const int y = point.y() + verticalScrollBar()->value();
    if (y < headerHeight)
        return -1;
    // A content y of 100 gives (100 - 30) / 34 = 2. The note and the "More" button lie past the
    // drawn rows and so yield no row.
    const int row = (y - headerHeight) / rowHeight;
    if (row >= drawnRowCount())
        return std::nullopt;
    return row;
}

void PasteValueTableView::paintRow(QPainter &painter, int row, const QRect &rect, const QList<int> &widths)
{
    const bool header = row < 0;
    const QStringList &cells = header ? m_table.columns : m_table.rows.at(row).cells;
    if (header)
        painter.fillRect(rect, pasteInk.withOpacity(0.06));
    else if (m_current && *m_current == rowAnchor(m_sectionID, m_table.rows.at(row).id))
        painter.fillRect(rect, CraftelColor::accent.withOpacity(0.2));
    // Painted over the tint of the current match, so a row that is both gets two layers and stands
    // out more.
    if (m_selection->isSelected(row + 1))
        painter.fillRect(rect, CraftelColor::accent.withOpacity(0.2));
    if (!header)
        painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), pasteInk.withOpacity(0.07));

    const QFont body = font();
    const QFont title = m_markdown ? CraftelFont::system(13, QFont::DemiBold) : headerFont();
    painter.setFont(header ? title : body);
    const QFontMetrics metrics(painter.font());
    int x = rect.left();
    for (int c = 0; c < cells.size(); ++c) {
        // A cell beyond the sampled columns gets width 0 from value() rather than an index out of
        // range.
        int width = widths.value(c) + 2 * cellPadding;
        // The last column takes the spare width up to the copy slot. In a row 1000 wide with x at
        // 400 it gets 999 - 36 + 1 - 400 = 564.
        if (c == cells.size() - 1)
            width = std::max(width, rect.right() - copySlot + 1 - x);
        const QRect cell(x + cellPadding, rect.top(), width - 2 * cellPadding, rect.height());
        x += width;
        // x has already moved on, so a cell outside the viewport can be skipped without shifting
        // those after it.
        if (cell.right() < 0 || cell.left() > viewport()->width())
            continue;
        QColor color;
        if (header && !m_markdown)
            color = pasteInk.withOpacity(0.5);
        else if (!header && !m_markdown && isDimColumn(m_table.columns.value(c)))
            color = pasteToneColor(PasteTone::dim);
        else
            color = pasteToneColor(PasteTone::fg).withOpacity(m_markdown || header ? 1.0 : 0.92);
        Qt::Alignment align = Qt::AlignLeft;
        if (m_markdown && c < m_alignments.size()) {
            if (m_alignments[c] == MarkdownTable::Alignment::center)
                align = Qt::AlignHCenter;
            else if (m_alignments[c] == MarkdownTable::Alignment::right)
                align = Qt::AlignRight;
        }
        const QString text = header && !m_markdown ? cells[c].toUpper() : cells[c];
        QString shown = text;
        // A row is one line high, so line feeds become spaces. This touches the drawn text only;
        // the copy button takes the cells as they are.
        shown.replace(u'\n', u' ');
        painter.setPen(color);
        painter.drawText(cell, align | Qt::AlignVCenter, metrics.elidedText(shown, Qt::ElideRight, cell.width()));
    }
    if (!header && m_hovered == row)
        PasteRowCopyButton::paint(painter, copyRect(row));
}

void PasteValueTableView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(event->rect());
    const QList<int> widths = columnWidths();
    // The area to repaint, moved into content coordinates, picks the rows to draw.
    const int top = verticalScrollBar()->value() + event->rect().top();
    const int bottom = verticalScrollBar()->value() + event->rect().bottom();

    if (top < headerHeight)
        paintRow(painter, -1, rowRect(-1), widths);
    const int drawn = drawnRowCount();
    // Repainting a 300 high viewport at a scroll value of 200 covers 200 to 499, so rows 170 / 34
    // = 5 to 469 / 34 = 13 are drawn. The bounds handle the header's area, where the difference is
    // negative, and the space below the last row.
    const int first = std::max(0, (top - headerHeight) / rowHeight);
    const int last = std::min(drawn - 1, (bottom - headerHeight) / rowHeight);
    for (int row = first; row <= last; ++row)
        paintRow(painter, row, rowRect(row), widths);

    // From here y runs down the blocks below the rows, in viewport coordinates.
    int y = headerHeight + drawn * rowHeight - verticalScrollBar()->value();
    const int left = 12 - horizontalScrollBar()->value();
    if (m_table.rows.isEmpty()) {
        painter.setFont(font());
        painter.setPen(pasteToneColor(PasteTone::dim));
        const int height = QFontMetrics(font()).height() + 24;
        painter.drawText(QRect(left, y, viewport()->width(), height), Qt::AlignLeft | Qt::AlignVCenter, u"No rows"_s);
        y += height;
    }
    if (m_showsNote && !m_table.note.isEmpty()) {
        painter.setFont(CraftelFont::system(12));
        painter.setPen(pasteToneColor(PasteTone::dim));
        // The 10 above the text is half of the 20 that contentHeight adds to the note; the other
        // half stays free below it.
        painter.drawText(QRect(left - 2, y + 10, noteWidth, 10'000), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                         m_table.note);
    }
    if (showsMoreButton()) {
        const QRect more = moreRect();
        const bool expanding = m_visibleLimit < m_table.rows.size();
        const DesignSystem::LibraryIcon icon(expanding ? u"plus.square"_s : u"minus.square"_s, 12);
        const QRect glyph(more.left() + 10, more.top() + (moreHeight - 12) / 2, 12, 12);
        icon.paint(painter, glyph, CraftelColor::accent);
        painter.setFont(CraftelFont::system(12, QFont::Medium));
        painter.setPen(QColor(CraftelColor::accent));
        painter.drawText(more.adjusted(28, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, moreTitle());
    }
}

void PasteValueTableView::mouseMoveEvent(QMouseEvent *event)
{
    std::optional<int> row = rowAt(event->position().toPoint());
    // The header has no copy button, and m_hovered is used as an index into the rows, so it must
    // not become -1.
    if (row && *row < 0)
        row.reset();
    if (row != m_hovered) {
        m_hovered = row;
        viewport()->update();
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

void PasteValueTableView::leaveEvent(QEvent *event)
{
    m_hovered.reset();
    viewport()->update();
    QAbstractScrollArea::leaveEvent(event);
}

bool PasteValueTableView::viewportEvent(QEvent *event)
{
    // Moving from the viewport onto a scroll bar leaves the viewport but not the view itself, so
    // leaveEvent alone would keep the copy button showing.
    if (event->type() == QEvent::Leave) {
        m_hovered.reset();
        viewport()->update();
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void PasteValueTableView::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (event->button() != Qt::LeftButton)
        return;
    // Only the hovered row shows its copy button, so only it takes the click.
    if (m_hovered && copyRect(*m_hovered).contains(point)) {
        PasteRowCopyButton::copyText(PasteValueTable::rowText(m_table.rows.at(*m_hovered).cells));
        return;
    }
    // Without a button the rectangle is empty and contains no point, so this needs no check of its
    // own.
    if (moreRect().contains(point))
        pressMore();
}

} // namespace WorkspaceFeature
