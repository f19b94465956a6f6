#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace DesignSystem {

// The undo and redo steps of a text: each holds the exact characters an edit removed and
// inserted at an offset. Typing, backspacing and deleting one character after another run on in
// one step.
class TextEditHistory {
public:
    struct Step {
        qsizetype start = 0;
        QString removed;
        QString inserted;
    };

    void clear();
    // A new edit; `continuing` when it may join the last step (a character typed or removed).
    // Clears what could be redone.
    void record(qsizetype start, const QString& removed, const QString& inserted, bool continuing);
    // The next edit starts a step of its own.
    void close() { m_lastOpen = false; }

    bool canUndo() const { return !m_undo.isEmpty(); }
    bool canRedo() const { return !m_redo.isEmpty(); }
    // The step to revert, or to make again; it moves over to the other side.
    std::optional<Step> undo();
    std::optional<Step> redo();

private:
    QList<Step> m_undo;
    QList<Step> m_redo;
    bool m_lastOpen = false;
};

} // namespace DesignSystem
