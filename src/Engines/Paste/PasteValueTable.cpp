#include "Engines/Paste/PasteValueTable.h"

#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/Text.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <utility>
#include <vector>

namespace WorkspaceFeature {

namespace {

const QString kPlaceholder = QStringLiteral("\u2014");

constexpr qsizetype kRecordsPerPiece = 4096;

// The number given to each key of the record before, by the key's place: the records of
// one list mostly repeat their keys in the same order, and comparing a key with the one in
// its place the record before is far cheaper than hashing it (and free when both share
// their text).
class KeyMemo
{
public:
    void startRecord() { m_place = 0; }

    // The number of the record's next key: the one remembered, else the one from `number`.
    template <typename Number>
    int numberOf(QStringView key, const Number &number)
    {
        const size_t place = size_t(m_place++);
        if (place < m_keys.size()) {
            const QStringView before = m_keys[place].first;
            if (before.size() == key.size() && (before.data() == key.data() || before == key))
                return m_keys[place].second;
        }
        const int numbered = number();
        if (place < m_keys.size())
            m_keys[place] = {key, numbered};
        else
            m_keys.emplace_back(key, numbered);
        return numbered;
    }

private:
    std::vector<std::pair<QStringView, int>> m_keys;
    qsizetype m_place = 0;
};

int graphemeCount(const QString &text)
{
    return int(HostPlatform::Text::graphemeCount(text));
}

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
        for (int child = id + 1; child < nodes[id].end; child = nodes[child].end)
            visit(nodes[child]);
    };
    auto isObject = [](const PasteValueTree::Row &row) { return row.container && row.value.startsWith(u'{'); };

    QList<int> records;
    for (const PasteValueTree::Row &row : nodes) {
        if (!row.container || !row.value.startsWith(u'[') || row.end == row.id + 1)
            continue;
        // One walk along the children both tests and collects them: each jump to a child
        // of a long list is a miss of the cache.
        for (int child = row.id + 1; child < row.end; child = nodes[child].end) {
            if (!isObject(nodes[child])) {
                records.clear();
                break;
            }
            records.append(child);
        }
        if (!records.isEmpty())
            break;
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

    // Records are read in pieces side by side: each piece numbers its keys in the order
    // they first appear in it, and the pieces' keys joined in the pieces' order are the
    // columns in order of first occurrence over all records. Each field's key is read
    // once; placing the cells then needs only the numbers.
    const qsizetype pieces = HostPlatform::pieceCount(records.size(), kRecordsPerPiece);
    const auto pieceRecords = [&](qsizetype k) {
        return std::pair(records.size() * k / pieces, records.size() * (k + 1) / pieces);
    };
    struct PieceKeys
    {
        QList<const QString *> firsts; // the tree's own keys, each name once
        std::vector<int> fieldKeys;    // per field of the piece's records, in order: its index in firsts
        std::vector<qsizetype> columnOf; // per index in firsts: the key's column
    };
    std::vector<PieceKeys> pieceKeys(static_cast<size_t>(pieces));
    HostPlatform::runPieces(pieces, [&](qsizetype k) {
        PieceKeys &keys = pieceKeys[size_t(k)];
        QHash<QStringView, int> numbers;
        KeyMemo memo;
        const auto [begin, end] = pieceRecords(k);
        for (qsizetype r = begin; r < end; ++r) {
            memo.startRecord();
            forEachChild(records.at(r), [&](const PasteValueTree::Row &field) {
                keys.fieldKeys.push_back(memo.numberOf(field.key, [&] {
                    const auto known = numbers.constFind(QStringView(field.key));
                    if (known != numbers.constEnd())
                        return *known;
                    numbers.insert(QStringView(field.key), int(keys.firsts.size()));
                    keys.firsts.append(&field.key);
                    return int(keys.firsts.size() - 1);
                }));
            });
        }
    });
    QHash<QString, qsizetype> position;
    for (PieceKeys &keys : pieceKeys) {
        keys.columnOf.reserve(size_t(keys.firsts.size()));
        for (const QString *key : keys.firsts) {
            auto found = position.constFind(*key);
            if (found == position.constEnd()) {
                found = position.insert(*key, columns.size());
                columns.append(*key);
            }
            keys.columnOf.push_back(*found);
        }
    }
    // Every record gets every column, so many records with keys of their own would
    // make an unbounded number of cells.
    const qsizetype allColumns = columns.size();
    const qsizetype kept = std::max<qsizetype>(1, std::min<qsizetype>(allColumns, cellBudget / records.size()));
    if (kept < allColumns) {
        columns.resize(kept);
        note = QStringLiteral("%1 of %2 columns are shown; %3 more would make the table too large.")
                   .arg(kept).arg(allColumns).arg(allColumns - kept);
    }
    const qsizetype width = columns.size();
    rows.resize(records.size());
    Row *const made = rows.data();
    HostPlatform::runPieces(pieces, [&](qsizetype k) {
        const PieceKeys &keys = pieceKeys[size_t(k)];
        std::vector<bool> filled;
        size_t field = 0;
        const auto [begin, end] = pieceRecords(k);
        for (qsizetype r = begin; r < end; ++r) {
            QStringList cells(width, kPlaceholder);
            filled.assign(size_t(width), false);
            forEachChild(records.at(r), [&](const PasteValueTree::Row &child) {
                const qsizetype at = keys.columnOf[size_t(keys.fieldKeys[field++])];
                // A key met twice in one record keeps its first value.
                if (at < width && !filled[size_t(at)]) {
                    filled[size_t(at)] = true;
                    cells[at] = child.value;
                }
            });
            made[r] = Row{records.at(r), std::move(cells)};
        }
    });
    sampledLengths = sampledLengthsFor(columns, rows);
}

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
