/*
 * Keeps two stacks of steps, newest last. An edit is pushed on the undo stack or joined to its
 * last step, and undo and redo move one step across and return a copy for the caller to apply.
 */
#include "DesignSystem/TextEditHistory.h"

namespace DesignSystem {

void TextEditHistory::clear()
{
    m_undo.clear();
    m_redo.clear();
    m_lastOpen = false;
}

void TextEditHistory::record(qsizetype start, const QString& removed, const QString& inserted, bool continuing)
{
    // Done before any joining, since a joined edit changes the text too.
    m_redo.clear();
    if (continuing && m_lastOpen && !m_undo.isEmpty()) {
        Step& last = m_undo.last();
        // A newline never joins the step before it, but later typing may join the newline: "ab",
        // newline, "c" gives two steps.
        const bool typing = removed.isEmpty() && last.removed.isEmpty() && inserted != u"\n"
                            && last.start + last.inserted.size() == start;
        // Removing "c" at 2, then "b" at 1, becomes "bc" at 1.
        const bool backspacing = inserted.isEmpty() && last.inserted.isEmpty() && start + removed.size() == last.start;
        const bool deleting = inserted.isEmpty() && last.inserted.isEmpty() && start == last.start;
        if (typing) {
            last.inserted.append(inserted);
            return;
        }
        if (backspacing) {
            last.start = start;
            last.removed.prepend(removed);
            return;
        }
        if (deleting) {
            last.removed.append(removed);
            return;
        }
    }
    m_undo.append({start, removed, inserted});
    m_lastOpen = continuing;
}

std::optional<TextEditHistory::Step> TextEditHistory::undo()
{
    // Typing after an undo must not extend the older step now on top.
    m_lastOpen = false;
    if (m_undo.isEmpty())
        return std::nullopt;
    m_redo.append(m_undo.takeLast());
    return m_redo.last();
}

std::optional<TextEditHistory::Step> TextEditHistory::redo()
{
    m_lastOpen = false;
    if (m_redo.isEmpty())
        return std::nullopt;
    m_undo.append(m_redo.takeLast());
    return m_undo.last();
}

} // namespace DesignSystem
