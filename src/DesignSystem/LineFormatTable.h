#pragma once

#include <QList>
#include <QTextLayout>

namespace DesignSystem {

// The colouring of a text's lines, kept only for the lines that have any: marking a few
// matches in a text of millions of lines costs what the marked lines cost, and a line break
// typed into a coloured text moves line numbers, not colourings.
class LineFormatTable {
public:
    using Formats = QList<QTextLayout::FormatRange>;

    bool isEmpty() const { return m_lines.isEmpty(); }
    void clear();
    // The colouring of a 0-based line, in offsets from its start; none for an uncoloured line.
    Formats value(int line) const;
    // The colouring of one line to change in place, or null for an uncoloured line.
    Formats* find(int line);
    // Lines [first, last] are coloured anew: `lines` (ascending, inside the span) take
    // `formats`, the others none.
    void assign(int first, int last, QList<int> lines, QList<Formats> formats);
    // Lines [first, first + removed) are replaced by `inserted` uncoloured lines.
    void replaceLines(int first, int removed, int inserted);

private:
    qsizetype indexOf(int line) const; // of the first coloured line at or after `line`

    QList<int> m_lines; // ascending
    QList<Formats> m_formats;
};

} // namespace DesignSystem
