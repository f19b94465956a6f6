#pragma once

#include "NativeEditor/EditorLanguage.h"
#include "NativeEditor/SyntaxTokens.h"

#include "DesignSystem/NumberedTextView.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

namespace HostPlatform {
class SerialJobs;
}

namespace NativeEditor {

// The colouring of a view's very long lines (a minified document of megabytes on one line),
// which colouring on the main thread would hold up for as long as the line takes to read. Their
// tokens are read on the pool from a copy of the text, and the view asks for the part of them
// it lays out, through its line formatter, so only the pieces on screen ever get formats.
//
// Until a reading of the current text arrives, the last one is shown moved by the edits made
// since; tokens an edit touched show in the text colour. A reading runs one at a time: edits
// start the next one after a short pause, and a new text stops the running one.
//
// Main thread only. Positions are UTF-16 offsets of the view's text.
class LongLineColoring : public QObject {
    Q_OBJECT

public:
    using View = DesignSystem::NumberedTextView;

    // Lines longer than this are coloured here; shorter ones by the highlighter on the main
    // thread, where one takes a few milliseconds at most.
    static constexpr qsizetype longLineLength = 65'536;

    explicit LongLineColoring(QObject* parent = nullptr);
    ~LongLineColoring() override;

    static bool isLong(const View* view, int line) { return view->contentLength(line) > longLineLength; }
    static bool hasLongLine(const View* view);

    // A new text or language: forgets the tokens shown and reads the view's long lines anew,
    // or lets the view go when it has none (or the language colours nothing line by line).
    void restart(View* view, EditorLanguage language);
    // Records one edit of the view's text and reads the long lines again after a pause.
    void noteEdit(qsizetype start, qsizetype removedLength, qsizetype insertedLength);

    bool isActive() const { return m_view != nullptr; }
    bool isReading() const;

Q_SIGNALS:
    // A reading was published and the view lays its long lines out again.
    void colored();

private:
    struct Edit {
        qsizetype start = 0;
        qsizetype removed = 0;
        qsizetype inserted = 0;
    };
    void read();
    void publish(QList<TokenRun> tokens);
    QList<QTextLayout::FormatRange> formats(int line, qsizetype start, qsizetype length) const;
    void release();

    QPointer<View> m_view;
    EditorLanguage m_language = EditorLanguage::plainText;
    HostPlatform::SerialJobs* m_jobs = nullptr;
    QTimer m_pause;
    QList<TokenRun> m_tokens;     // of the text m_edits starts from, sorted by start
    QList<Edit> m_edits;          // made since the text of m_tokens, oldest first
    QList<Edit> m_sinceReading;   // made since the running reading copied the text
};

} // namespace NativeEditor
