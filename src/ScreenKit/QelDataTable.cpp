/*
 * Paints a scrollable text table straight onto a viewport, with a header widget in the margin
 * above it. Rows come either from the model, which keeps them both as given and as sorted, or from
 * a row source that supplies them on request; columns come from the model in both cases. A model
 * reset leads to rowsChanged(), which announces the change, then updates scroll ranges, size and
 * drawing. Header, body, hit tests and tooltips derive their column positions from the same width
 * calculation, so they must change together. Accessible row elements are made on request and
 * dropped at each rowsReset.
 */
#include "ScreenKit/QelDataTable.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/FlatScrollBar.h"
#include "ScreenKit/QelControlPalette_p.h"
#include "HostPlatform/Text.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace DesktopWorkspace {

namespace {
using DesignSystem::CraftelColor;

constexpr DesignSystem::CraftelDynamicColor white = DesignSystem::craftelDynamic(0xFFFFFF, 0xFFFFFF);

// The sort key of one cell: its class (number, text, blank), and the value within it.
struct CellKey
{
    // The order of the enumerators is the ascending sort order, since compareKeys() compares kinds
    // by value: "10", then "apple", then an empty cell.
    enum Class { number, text, blank };
    Class kind = blank;
    double value = 0;
    QString folded;
    // A view into the cell's own string, so a key must not outlive the text it was made from.
    QStringView raw;
};

// The first line of a cell's text, as far as it can show in `width`: eliding shapes the whole
// text, and a log line of a megabyte held the main thread for a tenth of a second at each
// paint. A character per pixel is more than any cell shows (but for runs of zero-width marks).
QString shownLine(const QString &text, qreal width)
{
    QStringView line(text);
    // A width of 80.5 leaves room for 82 UTF-16 units.
    if (const qsizetype room = qsizetype(std::ceil(std::max<qreal>(width, 0))) + 1; line.size() > room) {
        line = line.first(room);
        // The cut may fall inside a surrogate pair; half a pair is not a character, so it is
        // dropped.
        if (line.back().isHighSurrogate())
            line.chop(1);
    }
    if (const qsizetype lineEnd = line.indexOf(u'\n'); lineEnd >= 0)
        line.truncate(lineEnd);
    // When nothing was cut the original string is returned, which shares its data instead of
    // copying it.
    return line.size() == text.size() ? text : line.toString();
}

std::optional<double> numberValue(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    // The limit applies after trimming: a string of 70 digits sorts as text, while a short number
    // amid many spaces can still count as a number.
    if (trimmed.size() > 64)
        return std::nullopt;
    return HostPlatform::Text::readCNumber(trimmed);
}

CellKey keyOf(QStringView cell)
{
    CellKey key;
    key.raw = cell;
    // Blank is tested first, so a cell of spaces is blank and doesn't reach the number parser.
    if (cell.trimmed().isEmpty()) {
        key.kind = CellKey::blank;
    } else if (const auto value = numberValue(cell)) {
        key.kind = CellKey::number;
        key.value = *value;
    } else {
        key.kind = CellKey::text;
        key.folded = cell.toString().toCaseFolded();
    }
    return key;
}

// Ascending order of two keys of the same class; numbers before texts.
int compareKeys(const CellKey &a, const CellKey &b)
{
    if (a.kind != b.kind)
        return a.kind < b.kind ? -1 : 1;
    switch (a.kind) {
    case CellKey::number:
        if (a.value != b.value)
            return a.value < b.value ? -1 : 1;
        return 0;
    case CellKey::text:
        // Case is ignored at first and then breaks the tie: "abc" and "ABC" fold alike, so the raw
        // texts decide and "ABC" comes first. Texts that differ in case alone thus still have a
        // fixed order.
        if (const int folded = QStringView(a.folded).compare(QStringView(b.folded)))
            return folded;
        return a.raw.compare(b.raw);
    case CellKey::blank:
        break;
    }
    return 0;
}

// Used by both paintEvent() and cutText(), so the tooltip test measures with the font the cell is
// drawn in.
QFont cellFont(bool mono)
{
    return mono ? DesignSystem::CraftelFont::monospaced(12) : DesignSystem::CraftelFont::system(12.5);
}
} // namespace

// --- Model ---

QelTableModel::QelTableModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void QelTableModel::setColumns(QList<QelTableColumn> columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    // A sort column that the new set lacks is dropped: sorting by column 3 with just three columns
    // left returns the rows to their given order.
    if (m_sortColumn >= m_columns.size())
        m_sortColumn = -1;
    applySort();
    endResetModel();
}

void QelTableModel::setRows(QList<QelTableRow> rows)
{
    beginResetModel();
    // The sort in effect is kept and applied to the new rows.
    m_given = std::move(rows);
    applySort();
    endResetModel();
}

// Gives the position in the sorted order, not in the list passed to setRows(). The search is
// linear and the first row wins if ids repeat.
int QelTableModel::indexOfId(int id) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].id == id)
            return i;
    }
    return -1;
}

// Ascending order with blanks last. The descending case, where blanks also stay last, is handled
// in applySort().
int QelTableModel::compareCells(QStringView a, QStringView b)
{
    return compareKeys(keyOf(a), keyOf(b));
}

void QelTableModel::sort(int column, Qt::SortOrder order)
{
    beginResetModel();
    // Any column out of range, such as -1, turns sorting off and brings back the given order.
    m_sortColumn = column >= 0 && column < m_columns.size() ? column : -1;
    m_sortOrder = order;
    applySort();
    endResetModel();
}

// Rebuilds m_rows from m_given, which stays untouched so the given order can be restored. It must
// run between beginResetModel() and endResetModel(), as its callers do, because it replaces all
// rows at once.
void QelTableModel::applySort()
{
    if (m_sortColumn < 0) {
        m_rows = m_given;
        return;
    }
    const int column = m_sortColumn;
    // Keys are made once per row rather than at each comparison, which would parse and case-fold
    // the same cells again and again. A row too short for the column gets an empty view and so
    // counts as blank.
    std::vector<CellKey> keys;
    keys.reserve(m_given.size());
    for (const QelTableRow &row : m_given)
        keys.push_back(keyOf(column < row.cells.size() ? QStringView(row.cells[column]) : QStringView()));
    std::vector<int> order(m_given.size());
    std::iota(order.begin(), order.end(), 0);
    const bool descending = m_sortOrder == Qt::DescendingOrder;
    // Sorts indices, not rows. Descending order swaps the test instead of reversing the result, so
    // equal cells keep their given order both ways: 10, blank, 2, 10 becomes indices 0, 3, 2, 1.
    // Two blanks compare as equal.
    std::stable_sort(order.begin(), order.end(), [&](int left, int right) {
        const CellKey &a = keys[size_t(left)];
        const CellKey &b = keys[size_t(right)];
        // Blanks stay at the end whichever way the column runs.
        if ((a.kind == CellKey::blank) != (b.kind == CellKey::blank))
            return b.kind == CellKey::blank;
        const int result = compareKeys(a, b);
        return descending ? result > 0 : result < 0;
    });
    QList<QelTableRow> sorted;
    sorted.reserve(m_given.size());
    for (int index : order)
        sorted.append(m_given[index]);
    m_rows = std::move(sorted);
}

int QelTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int QelTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant QelTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const QelTableRow &row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        // value() returns an empty string for a row with fewer cells than there are columns.
        return row.cells.value(index.column());
    case Qt::UserRole:
        return row.id;
    case Qt::TextAlignmentRole:
        return index.column() < m_columns.size() ? QVariant(int(m_columns[index.column()].alignment)) : QVariant();
    default:
        return {};
    }
}

QVariant QelTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns[section].title;
    return {};
}

// --- Header ---

class QelDataTableHeader final : public QWidget
{
public:
    explicit QelDataTableHeader(QelDataTable *table)
        : QWidget(table)
        , m_table(table)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), CraftelColor::surfaceSubtle.resolve());
        const QList<QelTableColumn> &columns = m_table->m_model->columns();
        // Uses the same content width as the body and subtracts the same horizontal scroll below,
        // which keeps titles above their cells.
        const QList<qreal> widths = m_table->columnWidths(m_table->contentWidth());
        const QList<qreal> offsets = QelGridRow::columnOffsets(widths, QelDataTable::columnSpacing);
        const qreal scroll = m_table->horizontalScrollBar()->value();
        const QFont font = DesignSystem::CraftelFont::system(11.5, QFont::DemiBold);
        painter.setFont(font);
        const QFontMetricsF metrics(font);
        for (int i = 0; i < columns.size(); ++i) {
            const QRectF cell(QelDataTable::horizontalPadding + offsets[i] - scroll, 0, widths[i], height());
            if (m_table->m_headerDividers && i > 0)
                painter.fillRect(QRectF(cell.left() - QelDataTable::columnSpacing / 2, 0, 0.5, height()),
                                 CraftelColor::hairline.resolve());
            if (cell.width() <= 0)
                continue;
            const QelTableHeaderText look = m_table->m_headerBuilder ? m_table->m_headerBuilder(i) : QelTableHeaderText{};
            qreal iconsWidth = 0;
            // Each icon takes its size plus a gap of 3, and the title is elided to what remains:
            // two icons of size 10 in a cell 100 wide leave 74.
            for (const DesignSystem::LibraryIcon &icon : look.icons)
                iconsWidth += 3 + icon.size;
            const QString title = metrics.elidedText(columns[i].title, Qt::ElideRight, std::max<qreal>(0, cell.width() - iconsWidth));
            const qreal titleWidth = metrics.horizontalAdvance(title);
            const bool trailing = columns[i].alignment & Qt::AlignTrailing;
            // Title and icons sit together at the column's leading or trailing edge.
            qreal x = trailing ? cell.right() - titleWidth - iconsWidth : cell.left();
            painter.setPen((look.color ? *look.color : QelControlColor::secondaryText).resolve());
            painter.drawText(QRectF(x, 0, titleWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
            x += titleWidth;
            for (const DesignSystem::LibraryIcon &icon : look.icons) {
                x += 3;
                icon.paint(painter, QRectF(x, (height() - icon.size) / 2, icon.size, icon.size), icon.accent.resolve());
                x += icon.size;
            }
        }
        painter.fillRect(QRectF(0, height() - 0.5, width(), 0.5), CraftelColor::hairline.resolve());
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        // Adding the scroll value turns the widget position into a content position, which
        // columnAtX() expects. A press outside the columns arrives as -1.
        if (event->button() == Qt::LeftButton)
            m_table->headerClicked(m_table->columnAtX(event->position().x() + m_table->horizontalScrollBar()->value()));
    }

private:
    QelDataTable *m_table;
};

// --- Accessibility ---

namespace {
// One row of a table for assistive technology: one element combining its cells, selected
// while it is the selected row (also with a custom selection tint).
class RowAccessible final : public QAccessibleInterface
{
public:
    RowAccessible(QelDataTable *table, int row)
        : m_table(table)
        , m_row(row)
    {
    }

    // The guarded pointer turns null when the table is destroyed, and the row check covers a table
    // that has shrunk. The methods that read row data test this first, because rowText() and
    // rowId() need an existing row.
    bool isValid() const override { return m_table && m_row < m_table->rowCount(); }
    QObject *object() const override { return nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_table.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return {};
        return m_table->rowText(m_row);
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        QWidget *viewport = m_table->viewport();
        // The vertical scroll counts just for a filling table; the other kind shows all rows at
        // full height. Row 3 at height 20 with a scroll of 25 starts at 35.
        const int top = int(m_row * m_table->rowHeight())
                        - (m_table->fills() ? m_table->verticalScrollBar()->value() : 0);
        return QRect(viewport->mapToGlobal(QPoint(0, top)), QSize(viewport->width(), int(m_table->rowHeight())));
    }
    QAccessible::Role role() const override { return QAccessible::Row; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.selectable = m_table && m_table->isSelectable();
        state.selected = isValid() && m_table->isSelectable()
                         && m_table->selectedId() == m_table->rowId(m_row);
        return state;
    }

private:
    QPointer<QelDataTable> m_table;
    int m_row;
};

class TableAccessible final : public QAccessibleWidget
{
public:
    explicit TableAccessible(QelDataTable *table)
        : QAccessibleWidget(table, QAccessible::Table)
    {
        // A row element knows just its index, so after a reset it would speak for a different row.
        // Dropping them all makes assistive technology ask for new ones.
        QObject::connect(table, &QelDataTable::rowsReset, table, [this] { forgetRows(); });
    }
    ~TableAccessible() override { forgetRows(); }

    int childCount() const override { return table()->rowCount(); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // Elements are created on first request and then reused, so repeated calls for a row give
        // the same object. Registering hands ownership to Qt's accessibility cache, which is why
        // the ids are stored and forgetRows() deletes through them.
        auto found = m_rows.find(index);
        if (found == m_rows.end())
            found = m_rows.insert(index, QAccessible::registerAccessibleInterface(new RowAccessible(table(), index)));
        return QAccessible::accessibleInterface(found.value());
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Finds just the rows already handed out by child(); other interfaces give -1.
        for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        }
        return -1;
    }

private:
    QelDataTable *table() const { return static_cast<QelDataTable *>(widget()); }
    void forgetRows()
    {
        for (QAccessible::Id id : std::as_const(m_rows))
            QAccessible::deleteAccessibleInterface(id);
        m_rows.clear();
    }

    mutable QHash<int, QAccessible::Id> m_rows;
};

QAccessibleInterface *tableAccessibleFactory(const QString &className, QObject *object)
{
    // Returning null for other class names lets Qt go on to its other factories.
    if (className == QLatin1String("DesktopWorkspace::QelDataTable"))
        return new TableAccessible(static_cast<QelDataTable *>(object));
    return nullptr;
}
} // namespace

// --- Table ---

QelDataTable::QelDataTable(QList<QelTableColumn> columns, qreal rowHeight, bool fill, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_model(new QelTableModel(this))
    , m_header(new QelDataTableHeader(this))
    , m_rowHeight(std::max<qreal>(1, rowHeight))
    , m_fill(fill)
{
    setFrameShape(QFrame::NoFrame);
    // Reserves the header's strip, so y = 0 in the viewport is the top of the first row when
    // unscrolled.
    setViewportMargins(0, headerHeight, 0, 0);
    setVerticalScrollBar(new DesignSystem::FlatScrollBar(Qt::Vertical));
    setHorizontalScrollBar(new DesignSystem::FlatScrollBar(Qt::Horizontal));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A table that doesn't fill has no vertical scrolling: rowsChanged() fixes its height to fit
    // all the rows.
    setVerticalScrollBarPolicy(fill ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(int(std::ceil(m_rowHeight)));
    setSizePolicy(QSizePolicy::Expanding, fill ? QSizePolicy::Expanding : QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
    // Connected before the columns are set, so that first reset already sizes the table through
    // rowsChanged().
    connect(m_model, &QAbstractItemModel::modelReset, this, &QelDataTable::rowsChanged);
    m_model->setColumns(std::move(columns));
    // A function-local static runs its initializer once per process, so further tables don't
    // install the factory again.
    static const bool accessible = [] {
        QAccessible::installFactory(tableAccessibleFactory);
        return true;
    }();
    Q_UNUSED(accessible);
}

void QelDataTable::rowsChanged()
{
    // Sent first, so listeners drop what they hold about the old rows before size and scroll
    // ranges change.
    Q_EMIT rowsReset();
    updateScrollRange();
    if (!m_fill)
        setFixedHeight(std::min(sizeHint().height(), QWIDGETSIZE_MAX));
    updateGeometry();
    m_header->update();
    viewport()->update();
}

void QelDataTable::updateScrollRange()
{
    const qreal content = m_rowHeight * qreal(rowCount());
    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    // The maximum is the part that doesn't fit: 100 rows of 24.5 make 2450, and a viewport 400
    // high leaves 2050. Content that fits gives 0.
    bar->setRange(0, std::max(0, int(std::ceil(content)) - viewport()->height()));
    QScrollBar *across = horizontalScrollBar();
    across->setPageStep(viewport()->width());
    across->setRange(0, std::max(0, int(std::ceil(m_minimumContentWidth)) - viewport()->width()));
}

void QelDataTable::setSelectable(bool selectable)
{
    m_selectable = selectable;
    if (!selectable)
        m_selected.reset();
    viewport()->update();
}

void QelDataTable::setSelectedId(std::optional<int> id)
{
    // Changes the highlight without emitting rowSelected, which is left to mouse presses. The id
    // isn't checked against the rows: an unknown one highlights nothing, and a repeated one
    // highlights each row that has it.
    if (id == m_selected)
        return;
    m_selected = id;
    viewport()->update();
}

void QelDataTable::setSelectionTint(std::optional<DesignSystem::CraftelDynamicColor> tint)
{
    // A tint also switches cells back from white to their normal ink, because the onAccent flag
    // holds just for the plain accent background.
    m_selectionTint = tint;
    viewport()->update();
}

void QelDataTable::setRowTint(RowTint tint)
{
    // The callback runs from painting, once per visible unselected row, so it should be quick.
    m_rowTint = std::move(tint);
    viewport()->update();
}

void QelDataTable::setCellBuilder(CellBuilder builder)
{
    // Has no effect while a row source is set, since cellAt() then asks the source instead.
    m_cell = std::move(builder);
    viewport()->update();
}

QelTableText QelDataTable::standardCell(const QelTableRow &row, const QList<QelTableColumn> &columns, int column)
{
    return {row.cells.value(column), column < columns.size() && columns[column].mono, std::nullopt};
}

void QelDataTable::setHeaderBuilder(HeaderBuilder builder)
{
    m_headerBuilder = std::move(builder);
    m_header->update();
}

void QelDataTable::setHeaderDividers(bool dividers)
{
    m_headerDividers = dividers;
    m_header->update();
}

void QelDataTable::setMinimumContentWidth(qreal width)
{
    // qFuzzyCompare() is unreliable when a value is zero, and zero means no minimum here, so 1 is
    // added to both sides.
    if (qFuzzyCompare(width + 1, m_minimumContentWidth + 1))
        return;
    m_minimumContentWidth = width;
    setHorizontalScrollBarPolicy(width > 0 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    updateScrollRange();
    m_header->update();
    viewport()->update();
}

qreal QelDataTable::contentWidth() const
{
    // Columns are laid out over at least the whole viewport. With a viewport of 500 and a minimum
    // of 800 the content is 800 wide and scrolls by up to 300.
    return std::max<qreal>(viewport()->width(), m_minimumContentWidth);
}

int QelDataTable::columnAt(const QPoint &viewportPoint) const
{
    return columnAtX(viewportPoint.x() + horizontalScrollBar()->value());
}

QList<qreal> QelDataTable::columnWidths(qreal width) const
{
    QList<QelGridRow::Column> tracks;
    for (const QelTableColumn &column : m_model->columns())
        tracks.append(column.width);
    // The padding is taken off both ends before the tracks share the width, and a very narrow
    // table is held at 0 rather than going negative.
    return QelGridRow::columnWidths(tracks, columnSpacing, int(tracks.size()), std::max<qreal>(0, width - 2 * horizontalPadding));
}

void QelDataTable::setRowSource(QelTableRowSource source)
{
    m_source = std::move(source);
    // A source replaces the model's rows, so they are cleared, and that reset reaches
    // rowsChanged(). Without a source the model doesn't change, so rowsChanged() has to be called
    // directly.
    if (hasRowSource())
        m_model->setRows({}); // resets, which redraws
    else
        rowsChanged();
}

int QelDataTable::rowCount() const
{
    // The source is asked each time and a negative count is taken as 0.
    return hasRowSource() ? std::max(0, m_source.count()) : m_model->rowCount();
}

int QelDataTable::rowId(int row) const
{
    // The row must lie between 0 and rowCount() - 1; callers check this first.
    return hasRowSource() ? m_source.id(row) : m_model->rows().at(row).id;
}

QString QelDataTable::rowText(int row) const
{
    if (!hasRowSource())
        return m_model->rows().at(row).cells.join(QStringLiteral(", "));
    QStringList cells;
    for (int column = 0; column < m_model->columnCount(); ++column)
        cells.append(cellAt(row, column).text);
    return cells.join(QStringLiteral(", "));
}

QList<std::pair<qreal, qreal>> QelDataTable::markSpans(const QString &text, const QList<QelTableMark> &marks,
                                                       const QFont &font, qreal width)
{
    // Spans are measured from the left edge of the text, in the same units as the width.
    QList<std::pair<qreal, qreal>> spans;
    if (marks.isEmpty())
        return spans;
    const QString elided = QFontMetricsF(font).elidedText(text, Qt::ElideRight, width);
    // The part of the text drawn before any ellipsis.
    qsizetype shown = elided.size();
    // The ellipsis takes the last unit and must not be marked. If ten units are elided to seven,
    // six are real text: a mark from 4 to 9 shrinks to 4 to 6, and one starting at 7 disappears.
    if (elided != text)
        shown = std::max<qsizetype>(0, elided.size() - 1);
    QTextLayout layout(text.first(shown), font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return spans;
    }
    // One column more than the text has keeps it all on this single line; the positions below are
    // read from this line alone.
    line.setNumColumns(int(shown) + 1);
    layout.endLayout();
    for (const QelTableMark &mark : marks) {
        const qsizetype start = std::clamp<qsizetype>(mark.start, 0, shown);
        const qsizetype end = std::clamp<qsizetype>(mark.start + mark.length, 0, shown);
        if (end <= start)
            continue;
        const qreal left = line.cursorToX(int(start));
        const qreal right = line.cursorToX(int(end));
        spans.append({left, std::min(right, width)});
    }
    return spans;
}

QelTableText QelDataTable::cellAt(int row, int column) const
{
    // A row source comes first, then the cell builder, then standardCell(). The builders learn
    // through onAccent that the row is drawn on the solid accent, so they can choose readable
    // colours.
    if (hasRowSource()) {
        const bool onAccent = m_selectable && m_selected == m_source.id(row) && !m_selectionTint;
        return m_source.cell(row, column, onAccent);
    }
    const QelTableRow &value = m_model->rows().at(row);
    const bool onAccent = m_selectable && m_selected == value.id && !m_selectionTint;
    if (m_cell)
        return m_cell(value, column, onAccent);
    return standardCell(value, m_model->columns(), column);
}

std::optional<DesignSystem::CraftelDynamicColor> QelDataTable::rowBackground(int row) const
{
    // Selection wins over the row tint, and the tint over the striping of every second row. A tint
    // callback that returns nothing lets the striping show.
    if (m_selectable && m_selected == rowId(row))
        return m_selectionTint ? *m_selectionTint : CraftelColor::accent;
    if (m_rowTint) {
        // A sourced row is tinted by its identity alone: its cells are not held.
        const QelTableRow value = hasRowSource() ? QelTableRow{rowId(row), {}} : m_model->rows().at(row);
        if (auto tint = m_rowTint(value))
            return tint;
    }
    if (row % 2 == 1)
        return CraftelColor::rowFill;
    return std::nullopt;
}

int QelDataTable::rowAt(const QPoint &viewportPoint) const
{
    if (viewportPoint.y() < 0)
        return -1;
    const qreal y = viewportPoint.y() + (m_fill ? verticalScrollBar()->value() : 0);
    // A point at y = 30 with a scroll of 25 and rows of 20 is at 55, in row 2. Points above the
    // first row or below the last give -1.
    const int row = int(std::floor(y / m_rowHeight));
    return row < rowCount() ? row : -1;
}

int QelDataTable::columnAtX(qreal x) const
{
    const QList<qreal> widths = columnWidths(contentWidth());
    const QList<qreal> offsets = QelGridRow::columnOffsets(widths, columnSpacing);
    for (int i = 0; i < widths.size(); ++i) {
        const qreal left = horizontalPadding + offsets[i];
        // Takes a content position, with horizontal scroll already added. The gap after a column
        // belongs to that column, so there is no dead strip between two titles; the left padding
        // gives -1.
        if (x >= left && x < left + widths[i] + columnSpacing)
            return i;
    }
    return -1;
}

void QelDataTable::headerClicked(int column)
{
    // A press handler takes the place of sorting entirely, even for a table that isn't sortable or
    // has a row source. It receives the title's rectangle in screen coordinates, with the scroll
    // removed.
    if (m_headerPress) {
        if (column < 0)
            return;
        const QList<qreal> widths = columnWidths(contentWidth());
        const QList<qreal> offsets = QelGridRow::columnOffsets(widths, columnSpacing);
        const QRect local(int(horizontalPadding + offsets[column] - horizontalScrollBar()->value()), 0,
                          int(std::ceil(widths[column])), headerHeight);
        m_headerPress(column, QRect(m_header->mapToGlobal(local.topLeft()), local.size()));
        return;
    }
    if (!m_sortable || column < 0 || hasRowSource())
        return;
    // The first press on a column sorts it ascending, the next descending, and another ascending
    // again.
    const bool again = m_model->sortColumn() == column && m_model->sortOrder() == Qt::AscendingOrder;
    m_model->sort(column, again ? Qt::DescendingOrder : Qt::AscendingOrder);
}

QSize QelDataTable::sizeHint() const
{
    // The limit is applied before the conversion to int: 100 million rows of 24 would be 2.4
    // billion, more than an int can hold.
    const int rows = int(std::min<qreal>(std::ceil(m_rowHeight * qreal(rowCount())), QWIDGETSIZE_MAX - headerHeight));
    return {400, headerHeight + (m_fill ? std::min(rows, 300) : rows)};
}

QSize QelDataTable::minimumSizeHint() const
{
    // A filling table may shrink to its header and scroll; the other kind needs its full height.
    return {0, m_fill ? headerHeight : sizeHint().height()};
}

void QelDataTable::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    m_header->setGeometry(0, 0, width(), headerHeight);
    updateScrollRange();
}

void QelDataTable::scrollContentsBy(int dx, int)
{
    // Nothing is shifted on screen: painting reads the scroll bars itself, so a repaint is enough.
    // The header depends on sideways movement alone.
    if (dx)
        m_header->update();
    viewport()->update();
}

void QelDataTable::mousePressEvent(QMouseEvent *event)
{
    QAbstractScrollArea::mousePressEvent(event);
    if (event->button() != Qt::LeftButton || !m_selectable)
        return;
    const int row = rowAt(event->position().toPoint());
    if (row < 0)
        return;
    const int id = rowId(row);
    // The selection is stored before the signal, so receivers already see it. Pressing the
    // selected row again still emits the signal, and a press below the last row keeps the
    // selection.
    setSelectedId(id);
    Q_EMIT rowSelected(id);
}

// Returns the full text when the cell can't show all of it. It follows paintEvent()'s choice of
// font, width and first line, so a change in one needs the same change in the other.
std::optional<QString> QelDataTable::cutText(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_model->columns().size())
        return std::nullopt;
    const QelTableText cell = cellAt(row, column);
    if (cell.badge || cell.text.isEmpty())
        return std::nullopt;
    // The 8 matches the inset of 4 on each side that paintEvent() gives a filled cell: a column
    // 100 wide leaves 92.
    const qreal width = columnWidths(contentWidth()).value(column) - (cell.fill ? 8 : 0);
    const QFont font = cell.font ? *cell.font : cellFont(cell.mono);
    const qsizetype lineEnd = cell.text.indexOf(u'\n');
    const QString drawn = lineEnd >= 0 ? cell.text.first(lineEnd) : cell.text;
    // A text with a line break is cut however short it is, because just its first line is drawn.
    if (lineEnd < 0 && QFontMetricsF(font).horizontalAdvance(drawn) <= width)
        return std::nullopt;
    return cell.text;
}

bool QelDataTable::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        // Off the rows or columns both lookups give -1, for which cutText() returns nothing, so an
        // old tooltip is hidden.
        if (const std::optional<QString> text = cutText(rowAt(help->pos()), columnAt(help->pos())))
            QToolTip::showText(help->globalPos(), *text, viewport());
        else
            QToolTip::hideText();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void QelDataTable::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const int count = rowCount();
    if (count == 0)
        return;
    const qreal scroll = m_fill ? verticalScrollBar()->value() : 0;
    const QRect area = event->rect();
    // Just the rows touching the area to repaint are drawn. With a scroll of 50, rows of 20 and an
    // area from 0 to 99, that is rows 2 to 7, however many the table has.
    const int first = std::max(0, int(std::floor((area.top() + scroll) / m_rowHeight)));
    const int last = std::min(count - 1, int(std::floor((area.bottom() + scroll) / m_rowHeight)));
    const qreal width = viewport()->width();
    const QList<qreal> widths = columnWidths(contentWidth());
    const QList<qreal> offsets = QelGridRow::columnOffsets(widths, columnSpacing);
    const qreal across = horizontalScrollBar()->value();
    const QList<QelTableColumn> &columns = m_model->columns();
    const QFont regular = cellFont(false);
    const QFont mono = cellFont(true);
    // The metrics of the two standard fonts are made once per paint and shared by all cells.
    const QFontMetricsF regularMetrics(regular);
    const QFontMetricsF monoMetrics(mono);
    for (int row = first; row <= last; ++row) {
        const QRectF band(0, row * m_rowHeight - scroll, width, m_rowHeight);
        const bool selected = m_selectable && m_selected == rowId(row);
        const bool onAccent = selected && !m_selectionTint;
        if (const auto background = rowBackground(row))
            painter.fillRect(band, background->resolve());
        const QColor ink = (onAccent ? white : CraftelColor::primaryText).resolve();
        for (int column = 0; column < columns.size(); ++column) {
            const QelTableText cell = cellAt(row, column);
            QRectF rect(horizontalPadding + offsets[column] - across, band.top(), widths[column], band.height());
            if (rect.width() <= 0 || rect.right() < 0 || rect.left() > width)
                continue;
            if (cell.fill) {
                // Saving and restoring keeps the antialiasing, pen and brush of the fill from
                // affecting what is drawn next.
                painter.save();
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setPen(Qt::NoPen);
                painter.setBrush(cell.fill->resolve());
                painter.drawRoundedRect(rect.adjusted(0, 3, 0, -3), 3, 3);
                painter.restore();
                rect.adjust(4, 0, -4, 0);
            }
            // Taken after the inset, so the text is limited to the width it really has.
            const QString text = shownLine(cell.text, rect.width());
            if (cell.badge) {
                QelBadge::paint(painter, rect, text, *cell.badge, columns[column].alignment, onAccent);
                continue;
            }
            const QFont &font = cell.font ? *cell.font : cell.mono ? mono : regular;
            painter.setFont(font);
            // Metrics are made just for a cell with its own font. The reference below may point
            // into this optional, so it must live as long as the cell is being drawn.
            const std::optional<QFontMetricsF> custom = cell.font ? std::optional(QFontMetricsF(font)) : std::nullopt;
            const QFontMetricsF &metrics = custom ? *custom : cell.mono ? monoMetrics : regularMetrics;
            // Trailing cells get no marks, since the spans count from the left edge of the cell,
            // where such text doesn't start. Marks are filled before the text so the letters stay
            // on top.
            if (!cell.marks.isEmpty() && !(columns[column].alignment & Qt::AlignTrailing)) {
                // The mark is as high as the line, centred in the row: a line of 15.2 becomes 16
                // and in a row of 24 starts 4 below its top.
                const qreal markHeight = std::ceil(metrics.height());
                const qreal markTop = rect.top() + (rect.height() - markHeight) / 2;
                for (const auto &[left, right] : markSpans(text, cell.marks, font, rect.width()))
                    painter.fillRect(QRectF(rect.left() + left, markTop, right - left, markHeight),
                                     CraftelColor::matchHighlight.resolve());
            }
            // A cell's own colour wins even on a selected row; otherwise the ink is white on the
            // accent and the primary text colour elsewhere.
            painter.setPen(cell.color ? cell.color->resolve() : ink);
            painter.drawText(rect, int(columns[column].alignment) | Qt::TextSingleLine,
                             metrics.elidedText(text, Qt::ElideRight, rect.width()));
        }
    }
}

} // namespace DesktopWorkspace
