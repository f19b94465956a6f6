#include "DesignSystem/TextRows.h"

#include <algorithm>
#include <bit>

namespace DesignSystem {

void TextRows::reset(QList<int> rows)
{
    m_rows = std::move(rows);
    rebuild();
}

void TextRows::replace(int first, int removed, const QList<int>& inserted)
{
    if (removed == int(inserted.size())) {
        for (int i = 0; i < removed; ++i)
            setRows(first + i, inserted[i]);
        return;
    }
    m_rows.remove(first, removed);
    m_rows.insert(first, inserted.size(), 1);
    std::copy(inserted.cbegin(), inserted.cend(), m_rows.begin() + first);
    rebuild();
}

void TextRows::rebuild()
{
    const int n = int(m_rows.size());
    m_tree = QList<int>(m_rows.cbegin(), m_rows.cend()); // one copy, not a share and a detach
    int* tree = m_tree.data();
    qint64 total = 0;
    for (int i = 0; i < n; ++i) {
        total += m_rows[i];
        const int parent = i | (i + 1);
        if (parent < n)
            tree[parent] += tree[i];
    }
    m_total = int(total);
}

void TextRows::setRows(int line, int rows)
{
    rows = std::max(rows, 1);
    const int delta = rows - m_rows[line];
    if (delta == 0)
        return;
    m_rows[line] = rows;
    m_total += delta;
    for (int i = line, n = int(m_tree.size()); i < n; i |= i + 1)
        m_tree[i] += delta;
}

int TextRows::rowOf(int line) const
{
    int sum = 0;
    for (int i = std::min(line, lineCount()) - 1; i >= 0; i = (i & (i + 1)) - 1)
        sum += m_tree[i];
    return sum;
}

int TextRows::lineAtRow(int row) const
{
    const int n = lineCount();
    if (n == 0 || row <= 0)
        return 0;
    // The largest count of whole lines whose rows end at or before `row`.
    int line = 0;
    int remaining = row;
    for (int step = int(std::bit_floor(unsigned(n))); step > 0; step >>= 1) {
        const int next = line + step;
        if (next <= n && m_tree[next - 1] <= remaining) {
            line = next;
            remaining -= m_tree[next - 1];
        }
    }
    return std::min(line, n - 1);
}

} // namespace DesignSystem
