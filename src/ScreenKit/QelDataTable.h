#pragma once

#include "DesignSystem/CraftelDynamicColor.h"
#include "DesignSystem/LibraryIcon.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelTableColumn.h"

#include <QAbstractScrollArea>
#include <QAbstractTableModel>
#include <QFont>
#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace DesktopWorkspace {

// The common row of a data table: an identifier and one text per column.
struct QelTableRow
{
    int id = 0;
    QStringList cells;

    friend bool operator==(const QelTableRow &, const QelTableRow &) = default;
};

inline size_t qHash(const QelTableRow &row, size_t seed = 0) noexcept
{
    return qHashMulti(seed, row.id, row.cells);
}

// A run of a cell's text marked as a find match, in UTF-16 units.
struct QelTableMark
{
    qsizetype start = 0;
    qsizetype length = 0;
    friend bool operator==(const QelTableMark &, const QelTableMark &) = default;
};

// What one cell shows: its text, in the 12-point monospaced font when `mono` and the 12.5-point
// system font otherwise (or in `font`), in `color` or the row's text colour. With `badge` the
// text is drawn as a badge of that kind; `marks` get the find-match background. With `fill`
// the cell gets a rounded background of that colour and its text moves 4 points in from
// either side, the look of a cell that needs attention.
struct QelTableText
{
    QString text;
    bool mono = false;
    std::optional<DesignSystem::CraftelDynamicColor> color;
    std::optional<QelBadge::Kind> badge;
    QList<QelTableMark> marks;
    std::optional<QFont> font;
    std::optional<DesignSystem::CraftelDynamicColor> fill;
};

// How a column title is drawn: in `color` (accent for a sorted or filtered column) or the
// secondary grey, followed by `icons` 3 points apart.
struct QelTableHeaderText
{
    std::optional<DesignSystem::CraftelDynamicColor> color;
    QList<DesignSystem::LibraryIcon> icons;
};

// Rows answered on demand, for tables too large to hold as QelTableRows (a million log
// entries, a large CSV file): the table asks for the count, and only for the identity and the
// cells of the rows it paints. The source keeps its own order; such a table does not sort.
struct QelTableRowSource
{
    std::function<int()> count;
    std::function<int(int row)> id;
    std::function<QelTableText(int row, int column, bool onAccent)> cell;
};

// The rows of a data table. It can sort them by a column's text: numbers (C-locale literals)
// by value before texts, texts by their case-folded form and then exactly, empty cells last in
// either direction; rows that compare equal keep their order. The order is total, so any mix
// of numbers, words and blanks sorts the same way every time.
class QelTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit QelTableModel(QObject *parent = nullptr);

    void setColumns(QList<QelTableColumn> columns);
    const QList<QelTableColumn> &columns() const { return m_columns; }
    // Replaces the rows; a sort in effect is applied to them.
    void setRows(QList<QelTableRow> rows);
    // The rows in the order shown.
    const QList<QelTableRow> &rows() const { return m_rows; }
    // The shown position of the row with `id`, or -1.
    int indexOfId(int id) const;

    // A column, or -1 for the order the rows were given in.
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // <0, 0, >0 in the ascending order of the sort, blanks last.
    static int compareCells(QStringView a, QStringView b);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void applySort();

    QList<QelTableColumn> m_columns;
    QList<QelTableRow> m_given;
    QList<QelTableRow> m_rows;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

class QelDataTableHeader;

// The kit's table: a fixed header of column titles over rows laid out on the same column grid,
// with zebra striping, per-row tints and an optional single selection. It draws only the rows
// in view, so it stays smooth with any number of rows. With `fill` the rows scroll under the
// header and the table takes the height offered; without it the table is exactly as tall as
// the header and all its rows.
class QelDataTable : public QAbstractScrollArea
{
    Q_OBJECT

public:
    // Builds a cell of a row; `onAccent` is true while the row is selected on the default
    // accent fill, for cells that choose their own colours (white reads best there).
    using CellBuilder = std::function<QelTableText(const QelTableRow &row, int column, bool onAccent)>;
    using RowTint = std::function<std::optional<DesignSystem::CraftelDynamicColor>(const QelTableRow &row)>;

    static constexpr int headerHeight = 28;
    static constexpr int horizontalPadding = 14;
    static constexpr qreal columnSpacing = 10;

    QelDataTable(QList<QelTableColumn> columns, qreal rowHeight, bool fill, QWidget *parent = nullptr);

    QelTableModel *model() const { return m_model; }
    void setColumns(QList<QelTableColumn> columns) { m_model->setColumns(std::move(columns)); }
    void setRows(QList<QelTableRow> rows) { m_model->setRows(std::move(rows)); }
    qreal rowHeight() const { return m_rowHeight; }
    bool fills() const { return m_fill; }

    // Rows from `source` in place of the model's; an empty source goes back to the model.
    void setRowSource(QelTableRowSource source);
    bool hasRowSource() const { return bool(m_source.count); }
    // The source's rows changed (count, order or content).
    void rowSourceChanged() { rowsChanged(); }
    int rowCount() const;
    // The identity of a shown row.
    int rowId(int row) const;
    // The text read out for a shown row: its cells joined.
    QString rowText(int row) const;

    // Without a selection (the default) no row shows as selected and clicks change nothing.
    void setSelectable(bool selectable);
    bool isSelectable() const { return m_selectable; }
    std::optional<int> selectedId() const { return m_selected; }
    void setSelectedId(std::optional<int> id);
    void setSelectionTint(std::optional<DesignSystem::CraftelDynamicColor> tint);
    void setRowTint(RowTint tint);
    void setCellBuilder(CellBuilder builder);
    // Clicking a title sorts by that column, ascending, then descending.
    void setSortable(bool sortable) { m_sortable = sortable; }
    bool isSortable() const { return m_sortable; }
    // With a handler, clicking a title calls it with the column and the title's rectangle in
    // global coordinates (where a column menu opens) instead of sorting.
    using HeaderPress = std::function<void(int column, const QRect &globalRect)>;
    void setHeaderPressHandler(HeaderPress handler) { m_headerPress = std::move(handler); }
    using HeaderBuilder = std::function<QelTableHeaderText(int column)>;
    void setHeaderBuilder(HeaderBuilder builder);
    // Hairlines between the column titles, in the gaps between the columns.
    void setHeaderDividers(bool dividers);
    // The columns are laid out at least this wide; a narrower table scrolls sideways.
    void setMinimumContentWidth(qreal width);
    qreal contentWidth() const;
    // The column under a point of the viewport, or -1.
    int columnAt(const QPoint &viewportPoint) const;

    // The standard cell: the row's text for the column with the column's mono flag.
    static QelTableText standardCell(const QelTableRow &row, const QList<QelTableColumn> &columns, int column);
    // The widths of the columns across `width` points of table.
    QList<qreal> columnWidths(qreal width) const;
    QelTableText cellAt(int row, int column) const;
    // Where find marks of a cell fall when its text is drawn elided in `width`: the x ranges
    // from the cell's left edge, clipped to what is shown. The shown text is shaped once.
    static QList<std::pair<qreal, qreal>> markSpans(const QString &text, const QList<QelTableMark> &marks,
                                                    const QFont &font, qreal width);
    // The background of a shown row as it would be painted; none for clear.
    std::optional<DesignSystem::CraftelDynamicColor> rowBackground(int row) const;
    // The shown row under a point of the viewport, or -1.
    int rowAt(const QPoint &viewportPoint) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The whole text of a cell its column cuts short (or that holds more lines than the one
    // drawn), for its tooltip; absent for a cell shown whole.
    std::optional<QString> cutText(int row, int column) const;

Q_SIGNALS:
    // The user selected a row by clicking it.
    void rowSelected(int id);
    // The rows were replaced or the row source changed.
    void rowsReset();

protected:
    bool viewportEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    friend class QelDataTableHeader;
    void rowsChanged();
    void updateScrollRange();
    void headerClicked(int column);
    int columnAtX(qreal x) const;

    QelTableModel *m_model;
    QelDataTableHeader *m_header;
    qreal m_rowHeight;
    bool m_fill;
    bool m_selectable = false;
    bool m_sortable = false;
    bool m_headerDividers = false;
    qreal m_minimumContentWidth = 0;
    HeaderPress m_headerPress;
    HeaderBuilder m_headerBuilder;
    std::optional<int> m_selected;
    std::optional<DesignSystem::CraftelDynamicColor> m_selectionTint;
    RowTint m_rowTint;
    CellBuilder m_cell;
    QelTableRowSource m_source;
};

} // namespace DesktopWorkspace
