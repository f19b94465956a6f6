/*
 * Stores the lines that need their own row count in sorted parallel lists, with a Fenwick tree
 * over them for sums. New listings wait in a hash, and the queries that need order or sums merge
 * them first, which is why const methods change the mutable fields. The total is kept current at
 * each change, so reading it needs no merge.
 */
#include "DesignSystem/TextRows.h"

#include <algorithm>
#include <bit>

namespace DesignSystem {

void TextRows::reset(const QList<int>& rows)
{
    QList<Entry> listed;
    for (qsizetype line = 0; line < rows.size(); ++line) {
        // A count of zero or less is listed too, as one row.
        if (rows[line] != 1)
            listed.append({int(line), std::max(rows[line], 1)});
    }
    reset(int(rows.size()), std::move(listed));
}

void TextRows::reset(int lines, QList<Entry> listed)
{
    // Waiting entries belong to the old text and would otherwise be merged into the new one.
    m_pending.clear();
    m_lines = std::max(lines, 0);
    m_listed.resize(listed.size());
    m_rows.resize(listed.size());
    for (qsizetype i = 0; i < listed.size(); ++i) {
        m_listed[i] = listed[i].line;
        m_rows[i] = std::max(listed[i].rows, 1);
    }
    rebuild();
}

void TextRows::replace(int first, int removed, int inserted, const QList<Entry>& listed)
{
    // The code below finds its place by index in the sorted list, so no entry may still be
    // waiting.
    merge();
    if (removed == inserted) {
        // Lines kept in number are corrected in place.
        auto entry = listed.cbegin();
        for (int line = first; line < first + inserted; ++line) {
            const bool given = entry != listed.cend() && entry->line == line;
            // A line that was listed before and is not given now drops to one row but stays in the
            // list.
            setRows(line, given ? entry->rows : 1, given);
            if (given)
                ++entry;
        }
        return;
    }
    const qsizetype from = listedIndex(first);
    const qsizetype to = listedIndex(first + removed);
    const int shift = inserted - removed;
    QList<int> lines;
    QList<int> rows;
    lines.reserve(m_listed.size() - (to - from) + listed.size());
    rows.reserve(lines.capacity());
    lines.append(m_listed.first(from));
    rows.append(m_rows.first(from));
    for (const Entry& entry : listed) {
        lines.append(entry.line);
        rows.append(std::max(entry.rows, 1));
    }
    for (qsizetype i = to; i < m_listed.size(); ++i) {
        lines.append(m_listed[i] + shift);
        rows.append(m_rows[i]);
    }
    m_listed = std::move(lines);
    m_rows = std::move(rows);
    m_lines += shift;
    rebuild();
}

const QList<int>& TextRows::listedLines() const
{
    merge();
    return m_listed;
}

void TextRows::merge() const
{
    if (m_pending.isEmpty())
        return;
    QList<Entry> added;
    added.reserve(m_pending.size());
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
        added.append({it.key(), it.value()});
    m_pending.clear();
    // The hash has no order, and the merge below needs ascending lines.
    std::sort(added.begin(), added.end(), [](const Entry& a, const Entry& b) { return a.line < b.line; });
    QList<int> lines;
    QList<int> rows;
    lines.reserve(m_listed.size() + added.size());
    rows.reserve(lines.capacity());
    qsizetype i = 0;
    for (const Entry& entry : std::as_const(added)) {
        // Equal lines cannot occur: setRows only puts a line in the hash when it is not in the
        // list.
        for (; i < m_listed.size() && m_listed[i] < entry.line; ++i) {
            lines.append(m_listed[i]);
            rows.append(m_rows[i]);
        }
        lines.append(entry.line);
        rows.append(entry.rows);
    }
    lines.append(m_listed.sliced(i));
    rows.append(m_rows.sliced(i));
    m_listed = std::move(lines);
    m_rows = std::move(rows);
    rebuild();
}

void TextRows::rebuild() const
{
    const qsizetype n = m_listed.size();
    m_tree.resize(n);
    int* tree = m_tree.data();
    qint64 total = 0;
    int previousEnd = 0; // the line after the listed line before
    for (qsizetype i = 0; i < n; ++i) {
        tree[i] = m_listed[i] - previousEnd + m_rows[i];
        total += tree[i];
        previousEnd = m_listed[i] + 1;
    }
    for (qsizetype i = 0; i < n; ++i) {
        // Each node is complete when reached, so passing its sum to its parent once builds the
        // tree in linear time.
        const qsizetype parent = i | (i + 1);
        if (parent < n)
            tree[parent] += tree[i];
    }
    m_total = int(total + (m_lines - previousEnd));
}

qsizetype TextRows::listedIndex(int line) const
{
    return std::lower_bound(m_listed.cbegin(), m_listed.cend(), line) - m_listed.cbegin();
}

int TextRows::rowsThrough(qsizetype count) const
{
    int sum = 0;
    // Each node covers the entries from i & (i + 1) to i, so the next one to add ends just before
    // that.
    for (qsizetype i = count - 1; i >= 0; i = (i & (i + 1)) - 1)
        sum += m_tree[i];
    return sum;
}

int TextRows::rows(int line) const
{
    if (const auto pending = m_pending.constFind(line); pending != m_pending.cend())
        return *pending;
    const qsizetype index = listedIndex(line);
    return index < m_listed.size() && m_listed[index] == line ? m_rows[index] : 1;
}

// Changes a count and the total by the difference. A line already in the list is corrected through
// the tree at once; a new one waits in the hash. Setting a listed line back to one row does not
// unlist it.
void TextRows::setRows(int line, int rows, bool keepListed)
{
    rows = std::max(rows, 1);
    if (const auto pending = m_pending.find(line); pending != m_pending.end()) {
        m_total += rows - *pending;
        *pending = rows;
        return;
    }
    const qsizetype index = listedIndex(line);
    if (index < m_listed.size() && m_listed[index] == line) {
        const int delta = rows - m_rows[index];
        if (delta == 0)
            return;
        m_rows[index] = rows;
        m_total += delta;
        for (qsizetype i = index, n = m_tree.size(); i < n; i |= i + 1)
            m_tree[i] += delta;
        return;
    }
    if (rows == 1 && !keepListed)
        return;
    m_pending.insert(line, rows);
    // The line was already counted as one row.
    m_total += rows - 1;
}

int TextRows::rowOf(int line) const
{
    merge();
    line = std::clamp(line, 0, m_lines);
    const qsizetype index = listedIndex(line);
    const int after = index > 0 ? m_listed[index - 1] + 1 : 0;
    return rowsThrough(index) + (line - after);
}

int TextRows::lineAtRow(int row) const
{
    if (m_lines == 0 || row <= 0)
        return 0;
    merge();
    // The most listed lines whose rows all end at or before `row`.
    const qsizetype n = m_listed.size();
    qsizetype count = 0;
    int remaining = row;
    for (qsizetype step = n > 0 ? qsizetype(std::bit_floor(quint64(n))) : 0; step > 0; step >>= 1) {
        const qsizetype next = count + step;
        if (next <= n && m_tree[next - 1] <= remaining) {
            count = next;
            remaining -= m_tree[next - 1];
        }
    }
    const int after = count > 0 ? m_listed[count - 1] + 1 : 0;
    int line = after + remaining;
    if (count < n)
        line = std::min(line, m_listed[count]); // in the one-row lines before it, or in it
    return std::min(line, m_lines - 1);
}

} // namespace DesignSystem
