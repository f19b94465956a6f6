#pragma once

#include "NativeEditor/EditorConfiguration.h"

#include <QString>
#include <QWidget>

namespace DesignSystem {
class NumberedTextView;
}

namespace NativeEditor {

class LineNumberGutter;
class SyntaxHighlighter;

// The editable code view of the feature tool screens: a line-number gutter beside a text view
// whose text is coloured by the configuration's language. The text is bound two ways to a
// string the screen owns: setText() shows the screen's string, and every edit made here is
// written back at once through textChanged(). Handing back the text the editor just wrote costs
// nothing and leaves the caret, the selection and the undo history alone; so does setting an
// equal configuration.
//
// The text view keeps the text exactly as given (its own number strip is off). Colouring is
// layout formatting only, never an undo step.
class CodeEditor : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    explicit CodeEditor(const QString& text, const EditorConfiguration& configuration, QWidget* parent = nullptr);
    ~CodeEditor() override;

    // The text as edited: after every edit and every setText() it is also the last text known
    // to be the same on both sides of the binding, so it is kept once, in the text view (a
    // second copy would make the next keystroke copy the whole text).
    const QString& text() const;
    // The screen's string; replaces the editor's text only when it differs from it. The caret
    // keeps its place, clamped to the new text.
    void setText(const QString& text);
    const EditorConfiguration& configuration() const { return m_configuration; }
    void setConfiguration(const EditorConfiguration& configuration);

    DesignSystem::NumberedTextView* textView() const { return m_view; }
    LineNumberGutter* gutter() const { return m_gutter; }
    SyntaxHighlighter* highlighter() const { return m_highlighter; }

Q_SIGNALS:
    // An edit made in the editor: the whole new text.
    void textChanged(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyConfiguration();
    void applyGutter();
    void handleEdit(qsizetype start, qsizetype removedLength, qsizetype insertedLength);
    void layoutChildren();

    DesignSystem::NumberedTextView* m_view = nullptr;
    LineNumberGutter* m_gutter = nullptr;
    SyntaxHighlighter* m_highlighter = nullptr;
    EditorConfiguration m_configuration;
    qreal m_gutterWidth = -1;
};

} // namespace NativeEditor
