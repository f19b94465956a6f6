#pragma once

#include <QHash>
#include <QList>

namespace DesignSystem {

// How many screen rows each line of a text takes, with the sums that place a line on screen: the
// row a line begins at and the line a row falls in, both in logarithmic time. Counts may be
// estimates that are corrected one line at a time as lines are laid out.
//
// A line takes one row unless it is listed: only listed lines are stored, so a text of millions
// of short lines costs what its few long ones cost, on every new text, width and edit. A line
// may be listed at one row, for an owner that recounts its listed lines at another width.
class TextRows {
public:
    struct Entry {
        int line = 0;
        int rows = 1;
    };

    // Every line takes `rows[i]` rows (at least one).
    void reset(const QList<int>& rows);
    // `lines` lines of one row each, but for the listed ones (ascending, inside the text).
    void reset(int lines, QList<Entry> listed);
    // Lines [first, first + removed) are replaced by `inserted` lines of one row each, but for
    // the listed ones (ascending, numbered from `first`).
    void replace(int first, int removed, int inserted, const QList<Entry>& listed);
    // A line taking other than one row is listed; `keepListed` lists it at one row too.
    void setRows(int line, int rows, bool keepListed = false);

    int lineCount() const { return m_lines; }
    int rows(int line) const;
    int total() const { return m_total; }
    // The first row of `line`; total() for lineCount().
    int rowOf(int line) const;
    // The line that holds `row`, clamped to the text's lines.
    int lineAtRow(int row) const;
    // The listed lines, ascending.
    const QList<int>& listedLines() const;

private:
    // Lines listed since the last query join the list in one merge, so that listing many lines
    // one at a time (a comparison's spacer rows) costs one pass over the list, not one each.
    void merge() const;
    qsizetype listedIndex(int line) const; // of the first listed line at or after `line`
    // The rows from the top to the end of the first `count` listed lines.
    int rowsThrough(qsizetype count) const;
    void rebuild() const;

    int m_lines = 0;
    mutable QList<int> m_listed;
    mutable QList<int> m_rows; // of each listed line
    // Fenwick sums over the listed lines of the rows each ends: the one-row lines since the
    // listed line before it, then its own.
    mutable QList<int> m_tree;
    mutable QHash<int, int> m_pending; // lines to list, with their rows
    mutable int m_total = 0;
};

} // namespace DesignSystem
