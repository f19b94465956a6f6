#pragma once

#include "NativeEditor/EditorLanguage.h"

#include "DesignSystem/NumberedTextView.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>

#include <optional>

namespace NativeEditor {

class LongLineColoring;

// Colours the text of a code editor by its language. It never changes characters: it only
// replaces the view's colouring (format runs), which is never an undo step. Line-incremental
// languages are coloured over whole lines; after an edit only the edited lines are coloured
// again, and a long text is coloured visible part first and then in chunks by a background pass
// on the main thread that yields between chunks, so typing never waits for a full colouring.
// Lines too long for one step (a minified document on one line) are read on the pool instead,
// and coloured as far as they are laid out (LongLineColoring).
//
// Main thread only. Positions are UTF-16 offsets of the view's text.
class SyntaxHighlighter : public QObject {
    Q_OBJECT

public:
    using Range = DesignSystem::NumberedTextView::Range;
    using View = DesignSystem::NumberedTextView;

    // Texts up to this length are coloured in one step; longer ones in chunks of at most
    // `chunkLength`, each coloured in pieces of `pieceLength` and ended after the piece that
    // spends `chunkBudget` when the text is dense with tokens (a log line costs several times a
    // JSON line of the same length).
    static constexpr qsizetype oneStepLimit = 131'072;
    static constexpr qsizetype chunkLength = 32'768;
    static constexpr qsizetype pieceLength = 2'048;
    static constexpr std::chrono::nanoseconds chunkBudget = std::chrono::milliseconds(4);

    explicit SyntaxHighlighter(QObject* parent = nullptr);

    // Colours the whole text: at once when short or whole-text, otherwise the visible part now
    // and the rest in the background. Forgets pending edits and ends a running pass. A text of
    // megabytes whose line table the view is still making on the pool is coloured once it has
    // come, as colouring by lines would make the table here first.
    void highlight(View* view, EditorLanguage language);
    // Records one edit: `edited` is the changed range in the new text, `changeInLength` the net
    // change. Colours nothing.
    void noteEdit(Range edited, qsizetype changeInLength);
    // Colours what the recorded edits touched, then forgets them; a whole-text language, or
    // edits spanning more than oneStepLimit units, get a full highlight instead.
    void flushPending(View* view, EditorLanguage language);
    // Colours one range now and returns the range actually coloured: widened to whole lines, or
    // the whole text for a whole-text language.
    Range colorize(View* view, EditorLanguage language, Range range);
    // The characters on screen, or none when the view shows nothing.
    static std::optional<Range> visibleCharacterRange(const View* view);

    std::optional<Range> pending() const { return m_pending; }
    int generation() const { return m_generation; }
    qsizetype cursor() const { return m_cursor; }
    bool isColoringInBackground() const { return m_isColoringInBackground; }
    LongLineColoring* longLines() const { return m_longLines; }

Q_SIGNALS:
    // The background pass coloured its last chunk.
    void backgroundFinished();

private:
    void scheduleBackgroundStep(QPointer<View> view, int generation, EditorLanguage language);
    void backgroundStep(QPointer<View> view, int generation, EditorLanguage language);
    void colorizeAroundLongLines(View* view, EditorLanguage language, Range range);
    void colorizeLines(View* view, EditorLanguage language, Range range);

    LongLineColoring* m_longLines = nullptr;

    std::optional<Range> m_pending;
    int m_generation = 0;
    qsizetype m_cursor = 0;
    bool m_isColoringInBackground = false;
    QMetaObject::Connection m_awaitedLines;
    QTimer m_nextStep;
    QPointer<View> m_stepView;
    int m_stepGeneration = 0;
    EditorLanguage m_stepLanguage = EditorLanguage::plainText;
};

} // namespace NativeEditor
