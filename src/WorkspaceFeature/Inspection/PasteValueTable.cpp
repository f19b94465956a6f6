/*
 * Builds a table either from rows already split into cells or from a PasteValueTree. The tree
 * route picks the nodes that serve as records, gathers columns from their keys, trims these to the
 * cell budget and then fills the rows in pieces. Both routes finish by sampling text lengths,
 * which needs the final columns and rows. The text export quotes cells where needed and joins them
 * with tabs and line breaks.
 */
#include "WorkspaceFeature/Inspection/PasteValueTable.h"

#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/Text.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace WorkspaceFeature {

namespace {

const QString kPlaceholder = QStringLiteral("\u2014");

constexpr qsizetype kRecordsPerPiece = 4096;

int graphemeCount(const QString &text)
{
    return int(HostPlatform::Text::graphemeCount(text));
}

// A tab, line break or quote inside a cell would read as table structure, so such a cell is
// wrapped in quotes and its own quotes are doubled: a"b becomes "a""b".
QString quotedCell(const QString &cell)
{
    const bool plain = std::none_of(cell.cbegin(), cell.cend(), [](QChar c) {
        return c == u'\t' || c == u'\n' || c == u'\r' || c == u'"';
    });
    if (plain)
        return cell;
    QString doubled = cell;
    doubled.replace(u'"', QStringLiteral("\"\""));
    return u'"' + doubled + u'"';
}

} // namespace

PasteValueTable::PasteValueTable(const QStringList &columns, const QList<QStringList> &rows, const QString &note)
    : columns(columns)
    , note(note)
{
    this->rows.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Rows end up exactly as wide as the header: with 3 columns, a row of 5 cells loses its
        // last 2 and a row of 1 cell gains 2 placeholders.
        QStringList cells = rows[i].mid(0, columns.size());
        while (cells.size() < columns.size())
            cells.append(kPlaceholder);
        this->rows.append(Row{int(i), cells});
    }
    sampledLengths = sampledLengthsFor(columns, this->rows);
}

PasteValueTable::PasteValueTable(const PasteValueTree &tree, qint64 cellBudget)
{
    const QList<PasteValueTree::Row> &nodes = tree.rows;
    if (nodes.isEmpty()) {
        columns = {QStringLiteral("Value")};
        sampledLengths = sampledLengthsFor(columns, rows);
        return;
    }
    // A container's children are found by jumping over each child's subtree.
    auto forEachChild = [&](int id, auto &&visit) {
        // The first child directly follows its container, and a child's end is where its next
        // sibling starts. If node 0 ends at 5 and node 1 at 3, the visits are 1 and 3. A leaf ends
        // at id + 1, so it has none.
        for (int child = id + 1; child < nodes[id].end; child = nodes[child].end)
            visit(nodes[child]);
    };
    auto isObject = [](const PasteValueTree::Row &row) { return row.container && row.value.startsWith(u'{'); };

    QList<int> records;
    for (const PasteValueTree::Row &row : nodes) {
        // An empty array would pass the all-objects test below without a single child and end the
        // search with no records.
        if (!row.container || !row.value.startsWith(u'[') || row.end == row.id + 1)
            continue;
        bool allObjects = true;
        forEachChild(row.id, [&](const PasteValueTree::Row &child) { allObjects = allObjects && isObject(child); });
        if (allObjects) {
            forEachChild(row.id, [&](const PasteValueTree::Row &child) { records.append(child.id); });
            break;
        }
    }
    if (records.isEmpty() && isObject(nodes.first()))
        records.append(0);

    if (records.isEmpty()) {
        columns = {QStringLiteral("Value")};
        if (nodes.first().container)
            forEachChild(0, [&](const PasteValueTree::Row &child) { rows.append(Row{child.id, {child.value}}); });
        else
            rows.append(Row{0, {nodes.first().value}});
        sampledLengths = sampledLengthsFor(columns, rows);
        return;
    }

    QHash<QString, qsizetype> position;
    for (int record : records)
        forEachChild(record, [&](const PasteValueTree::Row &field) {
            if (!position.contains(field.key)) {
                position.insert(field.key, columns.size());
                columns.append(field.key);
            }
        });
    // Every record gets every column, so many records with keys of their own would
    // make an unbounded number of cells.
    const qsizetype allColumns = columns.size();
    // With a budget of 10000 cells, 4000 records and 5 columns, 10000 / 4000 keeps 2 columns and
    // the note reports 3 more. One column stays even when the records outnumber the budget.
    const qsizetype kept = std::max<qsizetype>(1, std::min<qsizetype>(allColumns, cellBudget / records.size()));
    if (kept < allColumns) {
        columns.resize(kept);
        note = QStringLiteral("%1 of %2 columns are shown; %3 more would make the table too large.")
                   .arg(kept).arg(allColumns).arg(allColumns - kept);
    }
    // The records' rows are made apart from each other, so a long list of them is made
    // in pieces side by side.
    rows.resize(records.size());
    // The pointer is taken once before the pieces run, so no thread goes through an accessor that
    // could detach the shared list.
    Row *const made = rows.data();
    const qsizetype pieces = HostPlatform::pieceCount(records.size(), kRecordsPerPiece);
    HostPlatform::runPieces(pieces, [&](qsizetype k) {
        std::vector<bool> filled;
        for (qsizetype r = records.size() * k / pieces; r < records.size() * (k + 1) / pieces; ++r) {
            QStringList cells(columns.size(), kPlaceholder);
            filled.assign(size_t(columns.size()), false);
            forEachChild(records.at(r), [&](const PasteValueTree::Row &field) {
                const qsizetype at = position.value(field.key, -1);
                // The position map still holds columns cut by the budget, hence the upper bound.
                // The first value of a repeated key wins, and a flag tracks this because a real
                // value may equal the placeholder.
                if (at >= 0 && at < columns.size() && !filled[size_t(at)]) {
                    filled[size_t(at)] = true;
                    cells[at] = field.value;
                }
            });
            made[r] = Row{records.at(r), std::move(cells)};
        }
    });
    sampledLengths = sampledLengthsFor(columns, rows);
}

// The header and at most the first 200 rows are measured, in graphemes rather than UTF-16 units,
// so a longer cell further down is not reflected.
QList<int> PasteValueTable::sampledLengthsFor(const QStringList &columns, const QList<Row> &rows)
{
    QList<int> lengths;
    lengths.reserve(columns.size());
    const qsizetype sampled = qMin<qsizetype>(rows.size(), 200);
    for (qsizetype c = 0; c < columns.size(); ++c) {
        int longest = graphemeCount(columns[c]);
        for (qsizetype r = 0; r < sampled; ++r) {
            if (c < rows[r].cells.size())
                longest = qMax(longest, graphemeCount(rows[r].cells[c]));
        }
        lengths.append(longest);
    }
    return lengths;
}

QString PasteValueTable::tabSeparatedText(const QStringList &columns, const QList<Row> &rows)
{
    QStringList lines;
    lines.reserve(rows.size() + 1);
    lines.append(rowText(columns));
    for (const Row &row : rows)
        lines.append(rowText(row.cells));
    return lines.join(u'\n');
}

QString PasteValueTable::rowText(const QStringList &cells)
{
    QStringList quoted;
    quoted.reserve(cells.size());
    for (const QString &cell : cells)
        quoted.append(quotedCell(cell));
    return quoted.join(u'\t');
}

} // namespace WorkspaceFeature
