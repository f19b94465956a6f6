/*
 * Keeps two parallel lists, where the entry at an index of one is the line number and at the same
 * index of the other its colouring. Lookups are binary searches, so line numbers must stay
 * ascending without duplicates, and an edit to one list must be matched in the other.
 */
#include "DesignSystem/LineFormatTable.h"

#include <algorithm>

namespace DesignSystem {

void LineFormatTable::clear()
{
    m_lines.clear();
    m_formats.clear();
}

qsizetype LineFormatTable::indexOf(int line) const
{
    return std::lower_bound(m_lines.cbegin(), m_lines.cend(), line) - m_lines.cbegin();
}

LineFormatTable::Formats LineFormatTable::value(int line) const
{
    const qsizetype index = indexOf(line);
    return index < m_lines.size() && m_lines[index] == line ? m_formats[index] : Formats();
}

// The pointer goes stale once the table is changed.
LineFormatTable::Formats* LineFormatTable::find(int line)
{
    const qsizetype index = indexOf(line);
    return index < m_lines.size() && m_lines[index] == line ? &m_formats[index] : nullptr;
}

void LineFormatTable::assign(int first, int last, QList<int> lines, QList<Formats> formats)
{
    const qsizetype from = indexOf(first);
    const qsizetype to = indexOf(last + 1);
    if (std::equal(m_lines.cbegin() + from, m_lines.cbegin() + to, lines.cbegin(), lines.cend())) {
        // The same lines stay coloured (a line coloured again, typing): written in place.
        std::move(formats.begin(), formats.end(), m_formats.begin() + from);
        return;
    }
    if (from == m_lines.size()) { // colouring that goes down the text appends
        m_lines.append(std::move(lines));
        m_formats.append(std::move(formats));
        return;
    }
    m_lines.remove(from, to - from);
    m_formats.remove(from, to - from);
    m_lines.insert(from, lines.size(), 0);
    std::copy(lines.cbegin(), lines.cend(), m_lines.begin() + from);
    m_formats.insert(from, formats.size(), Formats());
    std::move(formats.begin(), formats.end(), m_formats.begin() + from);
}

void LineFormatTable::replaceLines(int first, int removed, int inserted)
{
    const qsizetype from = indexOf(first);
    const qsizetype to = indexOf(first + removed);
    m_lines.remove(from, to - from);
    m_formats.remove(from, to - from);
    if (inserted == removed)
        return;
    for (qsizetype i = from; i < m_lines.size(); ++i)
        m_lines[i] += inserted - removed;
}

} // namespace DesignSystem
