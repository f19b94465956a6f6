#pragma once

#include <QList>

namespace DesignSystem {

// How many screen rows each line of a text takes, with the sums that place a line on screen: the
// row a line begins at and the line a row falls in, both in logarithmic time. Counts may be
// estimates that are corrected one line at a time as lines are laid out.
class TextRows {
public:
    // Every line takes `rows[i]` rows (at least one).
    void reset(QList<int> rows);
    // Lines [first, first + removed) are replaced by lines taking `inserted` rows each.
    void replace(int first, int removed, const QList<int>& inserted);
    void setRows(int line, int rows);

    int lineCount() const { return int(m_rows.size()); }
    int rows(int line) const { return m_rows[line]; }
    int total() const { return m_total; }
    // The first row of `line`; total() for lineCount().
    int rowOf(int line) const;
    // The line that holds `row`, clamped to the text's lines.
    int lineAtRow(int row) const;

private:
    void rebuild();

    QList<int> m_rows;
    QList<int> m_tree; // Fenwick sums of m_rows
    int m_total = 0;
};

} // namespace DesignSystem
