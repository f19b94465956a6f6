/*
 * Supplies a table widget with the cells of a parsed CSV table, on request. `setContent` takes the
 * new state, rebuilds the columns if the table, the hidden set or the numeric flags changed, and
 * then has `applyFind` derive `m_shown` from the given rows. A shown row leads to a row id through
 * `m_shown`, and a painted column leads to a header column through `m_columns`, less one for the
 * row numbers in front. Choices in the column menu change nothing here but go out through
 * `m_action`.
 */
#include "DesktopWorkspace/Tools/CSV/QelCSVGrid.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "ScreenKit/QelClipboard.h"
#include "ScreenKit/QelLatestWork.h"
#include "ScreenKit/QelPaneState.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>

#include <cmath>

namespace DesktopWorkspace {

namespace {

using DesignSystem::CraftelColor;

// The system font's digits are of one width already, so the numbers line up at the right.
QFont rowNumberFont()
{
    return DesignSystem::CraftelFont::system(11);
}

} // namespace

QelCSVGrid::QelCSVGrid(std::function<void(QelCSVGridAction)> action, QWidget *parent)
    : QelDataTable({}, rowHeight, true, parent)
    , m_action(std::move(action))
{
    setObjectName(QStringLiteral("csv.table"));
    setAccessibleName(QStringLiteral("Table"));
    setSelectable(true);
    setSelectionTint(CraftelColor::accentSoft);
    setHeaderDividers(true);
    setFocusPolicy(Qt::ClickFocus);
    // These read `m_shown` and the content when called, so whoever replaces `m_shown` has to call
    // `rowSourceChanged` afterwards, as `applyFind` does.
    setRowSource({
        [this] { return int(m_shown.size()); },
        [this](int row) { return m_shown.at(row); },
        [this](int row, int column, bool) { return cell(row, column); },
    });
    setHeaderPressHandler([this](int column, const QRect &rect) {
        // Column 0 holds the row numbers and has no menu. The others sit one place to the right of
        // their entry in `m_columns`.
        if (column <= 0)
            return;
        QMenu *menu = columnMenu(m_columns[column - 1]);
        // `popup` returns while the menu is still open, so the menu lives on the heap and deletes
        // itself when it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(rect.bottomLeft());
    });
    setHeaderBuilder([this](int column) {
        QelTableHeaderText look;
        if (column == 0)
            return look;
        const int header = m_columns[column - 1];
        const bool sorted = m_content.sort && m_content.sort->column == header;
        if (sorted) {
            DesignSystem::LibraryIcon arrow(QStringLiteral("arrow-right"), 12, CraftelColor::accent, 1);
            // A quarter turn one way or the other lets a single icon serve both directions.
            arrow.rotation += m_content.sort->ascending ? -90 : 90;
            look.icons.append(arrow);
        }
        if (m_content.filtered.contains(header))
            look.icons.append(DesignSystem::LibraryIcon(QStringLiteral("filter"), 12, CraftelColor::accent, 1));
        if (sorted || m_content.filtered.contains(header))
            look.color = CraftelColor::accent;
        return look;
    });
}

void QelCSVGrid::setPane(QelPaneState *pane)
{
    // Cuts the connections from the old pane to this grid, so its find bar no longer refilters the
    // rows. `m_pane` is a QPointer, so a pane destroyed in the meantime reads as null here.
    if (m_pane)
        disconnect(m_pane, nullptr, this, nullptr);
    m_pane = pane;
    if (m_pane) {
        connect(m_pane, &QelPaneState::findQueryChanged, this, &QelCSVGrid::applyFind);
        connect(m_pane, &QelPaneState::searchingChanged, this, &QelCSVGrid::applyFind);
    }
    applyFind();
}

void QelCSVGrid::setContent(Content content)
{
    // Both comparisons have to come before the exchange below, which replaces `m_content`. Tables
    // are compared by pointer, so equal data in another object counts as a new table.
    const bool newTable = content.table != m_content.table;
    const bool newColumns = newTable || content.hidden != m_content.hidden || content.numeric != m_content.numeric;
    // The table replaced may be of millions of cells.
    qelReleaseOnPool(std::exchange(m_content, std::move(content)));
    if (newTable) {
        m_issueColumns.clear();
        if (m_content.table) {
            // Only issues with a row and a column can mark a cell, and the first one per row wins:
            // issues in row 4 at columns 2 and 5 mark column 2.
            for (const QelCSV::Issue &issue : m_content.table->issues) {
                if (issue.row >= 0 && issue.column && !m_issueColumns.contains(issue.row))
                    m_issueColumns.insert(issue.row, *issue.column);
            }
        }
        // The pick and the selection are row ids of the old table and mean nothing in another one.
        // With the same table they stay, so a new sort order keeps them.
        m_picked.reset();
        setSelectedId(std::nullopt);
    }
    if (newColumns)
        rebuildColumns();
    // Needed even when the columns stand, since the rows or their order may have changed.
    applyFind();
}

// The flags may be fewer than the header columns; a column past their end counts as text.
bool QelCSVGrid::isNumeric(int column) const
{
    return column < m_content.numeric.size() && m_content.numeric[column];
}

// Replaces `m_columns`, `m_codeLike` and the widget's columns together, because `cell` finds a
// painted column's header index and style through the first two.
void QelCSVGrid::rebuildColumns()
{
    m_columns.clear();
    m_codeLike.clear();
    QList<QelTableColumn> columns;
    const QelCSV::Table empty;
    const QelCSV::Table &table = m_content.table ? *m_content.table : empty;
    // Wide enough for the last row's number, which 36 points hold up to four digits.
    const qreal numberWidth = std::max<qreal>(
        rowNumberWidth, std::ceil(QFontMetricsF(rowNumberFont()).horizontalAdvance(QString::number(table.rows.size()))));
    QelTableColumn number{QString(), QelGridRow::Column::fixed(numberWidth), Qt::AlignTrailing | Qt::AlignVCenter};
    columns.append(number);
    // The row-number column comes first here too, so the minimum width includes it.
    QList<QelCSVScreen::Track> tracks{{true, numberWidth}};
    for (int c = 0; c < int(table.header.size()); ++c) {
        // A hidden column gets no entry at all: with four names and column 1 hidden, `m_columns`
        // is 0, 2, 3, and painted column 2 is header column 2.
        if (m_content.hidden.contains(c))
            continue;
        m_columns.append(c);
        const bool numeric = isNumeric(c);
        const bool code = QelCSVScreen::isCodeLike(table, c, numeric);
        if (code)
            m_codeLike.insert(c);
        const QelCSVScreen::Track track = QelCSVScreen::columnTrack(table, c, numeric, code);
        tracks.append(track);
        QelTableColumn column{table.header[c],
                              track.fixed ? QelGridRow::Column::fixed(track.value) : QelGridRow::Column::fraction(track.value),
                              (numeric ? Qt::AlignTrailing : Qt::AlignLeading) | Qt::AlignVCenter, numeric || code};
        columns.append(column);
    }
    setColumns(columns);
    // The table's own gutter stands for the 14-point insets either side.
    setMinimumContentWidth(QelCSVScreen::minimumContentWidth(tracks));
}

void QelCSVGrid::applyFind()
{
    // The find text counts only while the bar is open. `m_content.rows` stays whole, so closing
    // the bar or clearing the text brings the other rows back.
    const bool searching = m_pane && m_pane->searching() && !m_pane->findQuery().isEmpty();
    if (searching && m_content.table)
        m_shown = QelCSVScreen::findRows(*m_content.table, m_content.rows, m_pane->findQuery());
    else
        m_shown = m_content.rows;
    // With the bar open and no text in it, the count is that of all the given rows.
    if (m_pane && m_pane->searching() && m_pane->findCount() != int(m_shown.size()))
        m_pane->setFindCount(int(m_shown.size()));
    rowSourceChanged();
}

QelTableText QelCSVGrid::cell(int row, int column) const
{
    const int id = m_shown[row];
    QelTableText text;
    if (column == 0) {
        // Ids count from 0 in the table's own order, so a row keeps its number when sorted: id 0
        // shows 1 wherever it lands.
        text.text = QString::number(id + 1);
        text.font = rowNumberFont();
        text.color = CraftelColor::faintText; // #B0B0B5 / #6E6E76
        return text;
    }
    const int header = m_columns[column - 1];
    text.text = QelCSVScreen::shownCell(*m_content.table, id, header);
    const bool overflows = QelCSVScreen::showsExtraValues(*m_content.table, id, header);
    const bool numeric = isNumeric(header);
    const bool code = m_codeLike.contains(header);
    text.mono = numeric || code;
    // A cell is marked either for surplus values joined into the last column or for the row's
    // recorded issue. The iterator is tested against the end before it is read.
    if (const auto issue = m_issueColumns.constFind(id);
        overflows || (issue != m_issueColumns.cend() && *issue == header)) {
        // An empty cell would have no text to colour, so it shows an asterisk. Copying is
        // unaffected, since `cellText` reads the table.
        if (text.text.isEmpty())
            text.text = QStringLiteral("*");
        text.color = CraftelColor::dangerText;
        text.fill = CraftelColor::dangerFill; // #FF3B30 at 10% / #FF453A at 18%
    } else if (code) {
        text.color = CraftelColor::secondaryText; // #4A4A4E / #C7C7CC
    }
    return text;
}

// `visibleColumn` indexes `m_columns`, without the row-number column. The result is the cell as
// stored, with its line breaks and without joined surplus values. `m_columns` is empty when there
// is no table, so the range check also covers the dereference below.
QString QelCSVGrid::cellText(int shownRow, int visibleColumn) const
{
    if (shownRow < 0 || shownRow >= m_shown.size() || visibleColumn < 0 || visibleColumn >= m_columns.size())
        return {};
    return m_content.table->rows[m_shown[shownRow]].value(m_columns[visibleColumn]);
}

// The grid is the menu's parent, so a menu that is not set to delete itself on closing lasts until
// its caller or the grid deletes it.
QMenu *QelCSVGrid::columnMenu(int column)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("csv.columnMenu"));
    // Captures its values by copy, so an entry acts on the column the menu was made for.
    const auto send = [this](QelCSVGridAction::Kind kind, int column, bool flag = false) {
        return [this, kind, column, flag] { m_action({kind, column, flag}); };
    };
    using Kind = QelCSVGridAction::Kind;
    connect(menu->addAction(QStringLiteral("Sort Ascending")), &QAction::triggered, this, send(Kind::sort, column, true));
    connect(menu->addAction(QStringLiteral("Sort Descending")), &QAction::triggered, this, send(Kind::sort, column, false));
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("Filter\u2026")), &QAction::triggered, this, send(Kind::filter, column));
    connect(menu->addAction(QStringLiteral("Hide Column")), &QAction::triggered, this, send(Kind::hide, column));
    connect(menu->addAction(QStringLiteral("Copy Column")), &QAction::triggered, this, send(Kind::copy, column));
    menu->addSeparator();
    QAction *number = menu->addAction(QStringLiteral("Type: Number"));
    number->setCheckable(true);
    number->setChecked(isNumeric(column));
    // Connected after `setChecked`, so showing the current type sends no action; only a later
    // change does.
    connect(number, &QAction::toggled, this, [this, column](bool on) { m_action({Kind::number, column, on}); });
    return menu;
}

void QelCSVGrid::mousePressEvent(QMouseEvent *event)
{
    QelDataTable::mousePressEvent(event);
    const int row = rowAt(event->position().toPoint());
    const int column = columnAt(event->position().toPoint());
    if (row >= 0 && column > 0) {
        // Kept as row id and header column, not as positions, so the pick stays with its cell when
        // rows are sorted or other columns are hidden.
        m_picked = std::pair(m_shown.at(row), m_columns.at(column - 1));
        setSelectedId(m_shown.at(row));
    }
}

void QelCSVGrid::contextMenuEvent(QContextMenuEvent *event)
{
    const int row = rowAt(event->pos());
    const int column = columnAt(event->pos());
    if (row < 0 || column <= 0)
        return;
    m_picked = std::pair(m_shown.at(row), m_columns.at(column - 1));
    setSelectedId(m_shown.at(row));
    QMenu menu(this);
    // Read before the menu opens, because `exec` runs an event loop in which the content may
    // change.
    const QString text = cellText(row, column - 1);
    connect(menu.addAction(QStringLiteral("Copy")), &QAction::triggered, this, [this, text] { qelClipboard(this).writeString(text); });
    menu.exec(event->globalPos());
}

void QelCSVGrid::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy) && m_picked && m_content.table) {
        // `value` on both levels gives an empty string where the row is too short for the column.
        qelClipboard(this).writeString(m_content.table->rows.value(m_picked->first).value(m_picked->second));
        event->accept();
        return;
    }
    QelDataTable::keyPressEvent(event);
}

} // namespace DesktopWorkspace
