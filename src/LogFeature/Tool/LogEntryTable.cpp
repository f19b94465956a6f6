/*
 * Paints the visible log entries as a table with a pinned header, reading rows straight from
 * LogToolState and caching only the column list, the widths and the total width. relayoutColumns()
 * refreshes that cache whenever rows, columns, snapshot or size change. Selection makes a round
 * trip: a click stores the entry's id in the state, and the state's signal then repaints the table
 * and scrolls to the row. The header is a separate child widget that takes its columns and
 * sideways offset from the table, so it has to be repainted when either changes.
 */
#include "LogFeature/Tool/LogEntryTable.h"

#include "DesignSystem/ApplicationOwned.h"
#include "LogFeature/Tool/LogToolState.h"
#include "LogFeature/Tool/LogVisuals.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "Engines/Log/LogSummaryRow.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

namespace LogFeature {

using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;

namespace {

// Fixed widths in pixels; unrecognised columns get 150. columnWidths() doesn't use the message
// value, because it shares out the remaining space instead.
int tableWidth(LogSummaryColumn column)
{
    switch (column) {
    case LogSummaryColumn::time: return 112;
    case LogSummaryColumn::level: return 76;
    case LogSummaryColumn::method: return 72;
    case LogSummaryColumn::message: return 220;
    case LogSummaryColumn::status: return 68;
    case LogSummaryColumn::duration: return 82;
    case LogSummaryColumn::other: break;
    }
    return 150;
}

const QFont &cellFont()
{
    static const DesignSystem::ApplicationOwned<QFont> font([] { return CraftelFont::monospaced(11); });
    return font.get();
}

QFont headerFont()
{
    QFont font = CraftelFont::system(9, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    return font;
}

// The column headers, pinned above the rows and moved sideways with them.
class TableHeader : public QWidget {
public:
    // Only stores the table pointer, which is why the table can pass itself while it is still
    // being constructed.
    explicit TableHeader(LogEntryTable *table) : QWidget(table), m_table(table) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(CraftelColor::surfaceSubtle));
        painter.setFont(headerFont());
        painter.setPen(QColor(CraftelColor::captionText));
        // Starts left of the widget by the scroll offset, so headers follow the cells: scrolled by
        // 40, the "#" column begins at -40.
        int x = -m_table->horizontalScrollBar()->value();
        painter.drawText(QRect(x, 0, LogEntryTable::numberColumnWidth, height()), Qt::AlignCenter, QStringLiteral("#"));
        x += LogEntryTable::numberColumnWidth;
        for (const QString &column : m_table->columns()) {
            const int width = m_table->columnWidth(column);
            // The same 8 pixel padding on both sides as paintRow() gives its cells, which keeps
            // titles lined up with values.
            const QRect cell(x + 8, 0, width - 16, height());
            painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter,
                             QFontMetrics(painter.font()).elidedText(LogEntryTable::columnTitle(column).toUpper(),
                                                                      Qt::ElideNone, cell.width()));
            x += width;
        }
    }
    // Finds the column with the same walk as paintEvent() and shows its unaltered name, since the
    // painted title may be renamed, upper-cased or cut. Over the number column or past the last
    // one the tooltip is hidden.
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::ToolTip) {
            auto *help = static_cast<QHelpEvent *>(event);
            int x = -m_table->horizontalScrollBar()->value() + LogEntryTable::numberColumnWidth;
            for (const QString &column : m_table->columns()) {
                const int width = m_table->columnWidth(column);
                if (help->pos().x() >= x && help->pos().x() < x + width) {
                    QToolTip::showText(help->globalPos(), column, this);
                    return true;
                }
                x += width;
            }
            QToolTip::hideText();
            return true;
        }
        return QWidget::event(event);
    }

private:
    LogEntryTable *m_table;
};

} // namespace

LogEntryTable::LogEntryTable(LogToolState &state, QWidget *parent)
    : PaintedRowList(parent), m_state(state), m_header(new TableHeader(this))
{
    // Reserves the strip above the viewport where the header sits; resizeEvent() places it there
    // with the same height.
    setViewportMargins(0, headerHeight, 0, 0);
    // Columns are laid out before rowsChanged(), so the base class finds an up-to-date
    // contentWidth() if it asks for it.
    connect(&state, &LogToolState::visibleRowsChanged, this, [this] {
        relayoutColumns();
        rowsChanged();
    });
    // The rows and their heights are unaffected by a column choice, so a repaint is enough.
    connect(&state, &LogToolState::selectedColumnsChanged, this, [this] {
        relayoutColumns();
        viewport()->update();
    });
    connect(&state, &LogToolState::snapshotChanged, this, &LogEntryTable::relayoutColumns);
    connect(&state, &LogToolState::selectedIDChanged, this, [this] {
        viewport()->update();
        const auto id = m_state.selectedID();
        if (!id)
            return;
        const auto &rows = m_state.visibleRows();
        // The binary search needs visible rows in ascending id order. It stops at the first id not
        // below the wanted one, so equality is checked next: with ids 3, 7, 9 and 8 selected it
        // lands on 9, and nothing scrolls.
        const auto found = std::lower_bound(rows.cbegin(), rows.cend(), *id,
                                            [](const LogRow &row, qint64 wanted) { return row.id < wanted; });
        if (found != rows.cend() && found->id == *id)
            scrollToRow(int(found - rows.cbegin()));
    });
    connect(this, &PaintedRowList::rowClicked, this, [this](int row) {
        // A row index past the end of the current rows is ignored.
        if (row < m_state.visibleRows().size())
            m_state.setSelectedID(m_state.visibleRows().at(row).id);
    });
    // The signals report only later changes, so the first layout is done by hand.
    relayoutColumns();
    rowsChanged();
}

// Adds up the fixed columns, then divides the rest equally among the message columns.
QHash<QString, int> LogEntryTable::columnWidths(const QStringList &columns, int availableWidth)
{
    int fixed = numberColumnWidth;
    int messages = 0;
    for (const QString &column : columns) {
        const LogSummaryColumn kind = LogSummaryRow::column(column);
        if (kind == LogSummaryColumn::message)
            ++messages;
        else
            fixed += tableWidth(kind);
    }
    // With 600 pixels left, one message column gets 600 and two get 300 each; three would get 200,
    // so each is raised to 220 and the table becomes wider than the viewport. The inner max avoids
    // dividing by zero when there is no message column.
    const int shared = std::max((availableWidth - fixed) / std::max(messages, 1), 220);
    QHash<QString, int> widths;
    for (const QString &column : columns) {
        const LogSummaryColumn kind = LogSummaryRow::column(column);
        widths.insert(column, kind == LogSummaryColumn::message ? shared : tableWidth(kind));
    }
    return widths;
}

QString LogEntryTable::columnTitle(const QString &column)
{
    switch (LogSummaryRow::column(column)) {
    case LogSummaryColumn::time: return QStringLiteral("Time");
    case LogSummaryColumn::level: return QStringLiteral("Level");
    case LogSummaryColumn::method: return QStringLiteral("Method");
    case LogSummaryColumn::message: return QStringLiteral("Message");
    case LogSummaryColumn::status: return QStringLiteral("Status");
    case LogSummaryColumn::duration: return QStringLiteral("Duration");
    case LogSummaryColumn::other: break;
    }
    return column;
}

// Ranks 0 and 1 colour the duration, but only rank 0 colours the message; everything else stays in
// the tertiary text colour.
QColor LogEntryTable::cellColor(const LogRow &row, const QString &column)
{
    const QString level = row.level().value_or(QString());
    const int rank = LogSummaryRow::levelRank(level);
    switch (LogSummaryRow::column(column)) {
    case LogSummaryColumn::duration:
        return rank <= 1 ? logLevelColor(level) : QColor(CraftelColor::tertiaryText);
    case LogSummaryColumn::message:
        return rank == 0 ? logLevelColor(level) : QColor(CraftelColor::tertiaryText);
    default: break;
    }
    return CraftelColor::tertiaryText;
}

// Selection wins over the level colour. Fully transparent means no bar, which paintRow()
// recognises by its alpha.
QColor LogEntryTable::barColor(const LogRow &row, bool selected)
{
    if (selected)
        return QColor::fromRgbF(0.298f, 0.525f, 0.918f);
    const auto level = row.level();
    if (level && LogSummaryRow::levelRank(*level) <= 1)
        return logLevelColor(*level);
    return Qt::transparent;
}

QString LogEntryTable::traceLine(const LogStackTrace &trace)
{
    return QStringLiteral("↳ ") + LogStackTrace::headlineText(trace.language, trace.frames) + QStringLiteral(" \u00b7 ")
         + trace.summary;
}

// Call this after anything that changes the columns or the viewport width, since painting and hit
// testing use the cached values.
void LogEntryTable::relayoutColumns()
{
    m_columns = m_state.visibleColumns();
    m_widths = columnWidths(m_columns, viewport()->width());
    m_contentWidth = numberColumnWidth;
    for (const QString &column : m_columns)
        m_contentWidth += columnWidth(column);
    // The range is the overhang: content of 900 in a viewport of 700 scrolls from 0 to 200, and
    // content that fits gives 0. Qt pulls the current offset back into a range that shrinks.
    horizontalScrollBar()->setRange(0, std::max(0, m_contentWidth - viewport()->width()));
    m_header->update();
}

int LogEntryTable::rowCount() const
{
    return int(m_state.visibleRows().size());
}

// An entry with a stack trace is taller, to make room for the trace line that paintRow() adds
// under its cells.
int LogEntryTable::rowHeight(int row, int) const
{
    return m_state.visibleRows().at(row).stackTrace ? rowHeightWithTrace : rowHeightPlain;
}

int LogEntryTable::contentWidth() const
{
    return m_contentWidth;
}

// Layers go from back to front: background, cells, trace line, then the bar and the separator on
// top, so neither is covered by the fill.
void LogEntryTable::paintRow(QPainter &painter, int index, const QRect &rect) const
{
    const LogRow &row = m_state.visibleRows().at(index);
    const bool selected = m_state.selectedID() == row.id;
    painter.fillRect(rect, selected ? QColor::fromRgbF(0.894f, 0.933f, 1.0f) : QColor(CraftelColor::surface));
    painter.setFont(cellFont());
    painter.setPen(QColor(CraftelColor::captionText));
    const int cellHeight = rowHeightPlain;
    int x = rect.left();
    // The number is the entry's id plus one rather than its position in the list, so it doesn't
    // depend on which rows are visible.
    painter.drawText(QRect(x, rect.top(), numberColumnWidth, cellHeight), Qt::AlignCenter, QString::number(row.id + 1));
    x += numberColumnWidth;
    const int right = viewport()->width();
    for (const QString &column : m_columns) {
        const int width = columnWidth(column);
        // Skips columns wholly outside the viewport: a 112 pixel column at -150 ends at -38 and
        // isn't painted. The offset still advances for the ones after it.
        if (x + width > 0 && x < right)
            paintCell(painter, row, column, QRect(x + 8, rect.top(), width - 16, cellHeight));
        x += width;
    }
    if (row.stackTrace) {
        painter.setFont(CraftelFont::monospaced(10));
        painter.setPen(logErrorColor);
        // Scrolls with the row on the left but ends at the viewport's right edge. With the row at
        // -40 in a 700 pixel viewport it starts at 6 and is 694 wide.
        const QRect line(rect.left() + 46, rect.top() + cellHeight - 2, std::max(0, right - rect.left() - 46), 17);
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(painter.font()).elidedText(traceLine(*row.stackTrace), Qt::ElideRight, line.width()));
    }
    const QColor bar = barColor(row, selected);
    if (bar.alpha() > 0)
        painter.fillRect(QRect(rect.left(), rect.top(), 3, rect.height()), bar);
    QColor line = CraftelColor::hairline;
    line.setAlphaF(line.alphaF() * 0.5f);
    painter.fillRect(QRect(0, rect.bottom(), std::max(right, rect.width()), 1), line);
}

// A missing field and an empty one look the same, a dash in the caption colour. Status and level
// draw their own shapes and return early; the other columns share the text path at the end.
void LogEntryTable::paintCell(QPainter &painter, const LogRow &row, const QString &column, const QRect &cell) const
{
    const QString value = row.fieldValue(column).value_or(QString());
    const QFontMetrics metrics(cellFont());
    painter.setFont(cellFont());
    if (value.isEmpty()) {
        painter.setPen(QColor(CraftelColor::captionText));
        painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("—"));
        return;
    }
    switch (LogSummaryRow::column(column)) {
    case LogSummaryColumn::status: {
        const QFont font = DesignSystem::CraftelFont::monospaced(10, QFont::DemiBold);
        const QFontMetricsF statusMetrics(font);
        const QColor color = logStatusColor(value);
        // The pill is centred vertically, 10 pixels wider and 4 taller than its text, and never
        // wider than the cell.
        const QRectF pill(cell.left(), cell.center().y() - (statusMetrics.height() + 4) / 2,
                          std::min<qreal>(statusMetrics.horizontalAdvance(value) + 10, cell.width()),
                          statusMetrics.height() + 4);
        QColor fill = color;
        fill.setAlphaF(0.1f);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(pill, 4, 4);
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(pill, Qt::AlignCenter, value);
        return;
    }
    case LogSummaryColumn::level: {
        const QString level = value.toUpper();
        LogLevelBadge::paint(painter, level,
                             QPointF(cell.left(), cell.center().y() - LogLevelBadge::sizeFor(level).height() / 2.0));
        return;
    }
    default: break;
    }
    painter.setPen(cellColor(row, column));
    // One line, cut at the column; only the start of a long value is measured.
    const QString shown = LogSummaryRow::displayValue(value.left(400), column);
    // simplified() folds line breaks and runs of whitespace into single spaces, so a multi-line
    // value stays on one line.
    painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(shown.simplified(), Qt::ElideNone, cell.width()));
}

// Uses the number shown in the row, and at most 200 characters of the message.
QString LogEntryTable::rowAccessibleName(int row) const
{
    const LogRow &entry = m_state.visibleRows().at(row);
    return QString::number(entry.id + 1) + QStringLiteral(", ") + entry.message().left(200);
}

// Built from the zero-based id, unlike the displayed number: the row showing 5 is "logs.row.4".
QString LogEntryTable::rowIdentifier(int row) const
{
    return QStringLiteral("logs.row.") + QString::number(m_state.visibleRows().at(row).id);
}

// Must use the same test as paintRow(), or the reported selection would differ from the
// highlighted one.
bool LogEntryTable::isRowSelected(int row) const
{
    return m_state.selectedID() == m_state.visibleRows().at(row).id;
}

// The base class goes first so the viewport has its new size before relayoutColumns() measures it
// for the message columns.
void LogEntryTable::resizeEvent(QResizeEvent *event)
{
    PaintedRowList::resizeEvent(event);
    m_header->setGeometry(0, 0, width(), headerHeight);
    relayoutColumns();
}

void LogEntryTable::scrollContentsBy(int dx, int dy)
{
    PaintedRowList::scrollContentsBy(dx, dy);
    // The header lies outside the viewport, so scrolling the contents doesn't move it. Vertical
    // scrolling leaves it unchanged and needs no repaint.
    if (dx != 0)
        m_header->update();
}

// Shows the field's own value, up to 2000 characters, because the cell may cut or reformat it.
// Positions are in viewport coordinates, so the column walk starts at the negative scroll offset
// plus the number column.
bool LogEntryTable::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int index = rowAt(help->pos().y());
        if (index >= 0) {
            int x = -horizontalScrollBar()->value() + numberColumnWidth;
            for (const QString &column : m_columns) {
                const int width = columnWidth(column);
                if (help->pos().x() >= x && help->pos().x() < x + width) {
                    const QString value = m_state.visibleRows().at(index).fieldValue(column).value_or(QString());
                    // An empty field shows no tooltip: the loop runs out without another match and
                    // any open tooltip is hidden.
                    if (!value.isEmpty()) {
                        QToolTip::showText(help->globalPos(), value.left(2000), viewport());
                        return true;
                    }
                }
                x += width;
            }
        }
        QToolTip::hideText();
        return true;
    }
    return PaintedRowList::viewportEvent(event);
}

} // namespace LogFeature
