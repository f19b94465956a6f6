#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QPlainTextEdit>
#include <QRectF>
#include <QString>
#include <QStringView>
#include <QTextCharFormat>

#include <optional>
#include <utility>

namespace DesignSystem {

class NumberedTextGutter;

// A text view with line numbers in a strip at its left edge, coloured bands behind chosen lines
// and plain-text copying. The input editor, the read-only code view, the selectable result text
// and the diff editor are built on it.
//
// The text it shows is held here as a QString that is the single source of truth: text() is
// exactly what was set, pasted or typed, byte for byte. The QTextDocument underneath is only a
// display copy (it would turn CR LF into a paragraph break, and its plain text turns no-break
// spaces into spaces and U+2028/U+2029 into line feeds), so every user edit of the display is
// mapped back onto the text, and every edit of the text is mirrored into the display. Each line
// of the text (split at LF, CR, CR LF, NEL, LS and PS) is one block of the display.
//
// Positions in this interface are UTF-16 offsets into text(). Colouring goes onto the display's
// line layouts, as a syntax highlighter does, so it is never an undo step and never changes the
// text. Undo and redo are the view's own and restore the exact characters.
//
// Do not use the inherited plain-text setters and getters (they are hidden here): use text(),
// setText() and replaceRange().
class NumberedTextView : public QPlainTextEdit {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY modelTextChanged)
    Q_PROPERTY(bool showsLineNumbers READ showsLineNumbers WRITE setShowsLineNumbers NOTIFY showsLineNumbersChanged)
    Q_PROPERTY(QColor lineNumberColor READ lineNumberColor WRITE setLineNumberColor NOTIFY lineNumberColorChanged)
    Q_PROPERTY(QFont lineNumberFont READ lineNumberFont WRITE setLineNumberFont NOTIFY lineNumberFontChanged)
    Q_PROPERTY(qreal lineNumberTrailingPadding READ lineNumberTrailingPadding WRITE setLineNumberTrailingPadding
                   NOTIFY lineNumberTrailingPaddingChanged)

public:
    struct Range {
        qsizetype start = 0;
        qsizetype length = 0;
        friend bool operator==(const Range&, const Range&) = default;
    };
    // A colour (or any character format) over a range of the text; runs may span lines.
    struct FormatRun {
        qsizetype start = 0;
        qsizetype length = 0;
        QTextCharFormat format;
    };
    using LineColors = QHash<int, QColor>; // 1-based line number to colour

    explicit NumberedTextView(QWidget* parent = nullptr);
    ~NumberedTextView() override;

    // The text, exactly as set or edited.
    const QString& text() const { return m_text; }
    // Replaces the whole text; clears the undo history and the colouring.
    void setText(const QString& text);
    // Replaces `length` units at `start` (clamped to the text) as one undoable edit.
    void replaceRange(qsizetype start, qsizetype length, const QString& replacement);

    // The UTF-16 offset of the first character of every line of `text`: 0, then the offset just
    // after each terminator (LF, CR, CR LF as one, NEL, LS, PS). A text ending with a terminator
    // has a last, empty line starting at its length.
    static QList<qsizetype> lineStarts(QStringView text);
    // The line starts of the current text; kept up to date on every edit.
    const QList<qsizetype>& lineStarts() const { return m_lineStarts; }
    int lineCount() const { return int(m_lineStarts.size()); }
    // The width of the number strip: max(digits × 7 + 14, 28) while numbers show, else 0.
    qreal lineNumberGutter() const { return m_gutterWidth; }
    // Recomputes the line starts from the text and resizes the strip.
    void refreshLineNumbers();
    // The area the strip takes from the text: one rectangle while numbers show, none otherwise.
    QList<QRectF> gutterExclusionPaths() const;
    // (line number, rectangle of its first row in viewport coordinates) for the lines whose first
    // row meets `rect`; rows that continue a wrapped line get no number.
    QList<std::pair<int, QRectF>> lineNumberRects(const QRectF& rect) const;
    // The band behind a 1-based line, across the whole viewport width and over all its rows, in
    // viewport coordinates; none outside 1 to lineCount().
    std::optional<QRectF> rectForLine(int line) const;

    bool showsLineNumbers() const { return m_showsLineNumbers; }
    void setShowsLineNumbers(bool shows);
    // Unset (an invalid colour) means the palette's caption colour, resolved when drawn.
    QColor lineNumberColor() const;
    void setLineNumberColor(const QColor& color);
    QFont lineNumberFont() const { return m_lineNumberFont; }
    void setLineNumberFont(const QFont& font);
    qreal lineNumberTrailingPadding() const { return m_lineNumberTrailingPadding; }
    void setLineNumberTrailingPadding(qreal padding);
    const LineColors& lineTints() const { return m_lineTints; }
    void setLineTints(const LineColors& tints);
    const LineColors& lineNumberColors() const { return m_lineNumberColors; }
    void setLineNumberColors(const LineColors& colors);

    // Selection and positions in text offsets.
    Range selectedRange() const;
    void setSelectedRange(qsizetype start, qsizetype length);
    qsizetype textOffset(int documentPosition) const;
    int documentPosition(qsizetype textOffset) const;

    // Replaces the colouring of every line that meets [start, start + length) by the parts of
    // `runs` that fall on those lines. Runs need not be sorted.
    void setFormatRuns(qsizetype start, qsizetype length, const QList<FormatRun>& runs);
    void clearFormatRuns();
    // The colouring of one 0-based line, in offsets relative to the line's start.
    QList<QTextLayout::FormatRange> lineFormats(int line) const;

    // The selected substrings of `text` joined by a line feed; empty ranges, ranges that reach
    // past the text and negative starts are skipped. What a copy writes.
    static QString plainText(QStringView text, const QList<Range>& ranges);
    QString selectedPlainText() const;

    bool canUndo() const { return !m_undo.isEmpty(); }
    bool canRedo() const { return !m_redo.isEmpty(); }

public Q_SLOTS:
    void undo();
    void redo();

Q_SIGNALS:
    // Every change of text(), after it happened.
    void modelTextChanged();
    // An edit: `removedLength` units at `start` were replaced by `insertedLength` units.
    // Emitted before modelTextChanged(); not emitted by setText().
    void modelEdited(qsizetype start, qsizetype removedLength, qsizetype insertedLength);
    void showsLineNumbersChanged(bool shows);
    void lineNumberColorChanged();
    void lineNumberFontChanged();
    void lineNumberTrailingPaddingChanged();
    void lineTintsChanged();
    void lineNumberColorsChanged();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    friend class NumberedTextGutter;

    using QPlainTextEdit::appendPlainText;
    using QPlainTextEdit::clear;
    using QPlainTextEdit::insertPlainText;
    using QPlainTextEdit::setDocument;
    using QPlainTextEdit::setPlainText;
    using QPlainTextEdit::toPlainText;

    enum class EditSource { display, text, history };
    struct LineWindow {
        int first = 0;   // first line whose contents or start may have changed
        int oldLast = 0; // last such line before the edit
        int newLast = 0; // and after it
    };
    struct UndoStep {
        qsizetype start = 0;
        QString removed;
        QString inserted;
    };

    qsizetype terminatorLength(int line) const;
    qsizetype contentLength(int line) const;
    int lineOfOffset(qsizetype offset) const;
    QString displayLines(int first, int last) const;
    void documentContentsChange(int position, int removed, int added);
    void applyEdit(qsizetype start, qsizetype length, const QString& inserted, EditSource source,
                   bool coalescible = false);
    LineWindow updateLineStarts(qsizetype start, qsizetype removedLength, qsizetype insertedLength);
    void rebuildDisplay(int firstLine, int firstBlock, int lastBlock, int lastLine);
    void resyncDisplay();
    void shiftLineFormats(int line, qsizetype column, qsizetype removed, qsizetype inserted);
    void record(qsizetype start, const QString& removed, const QString& inserted, bool coalescible);
    void updateGutter();
    void layoutGutter();
    void paintGutter(QPaintEvent* event);

    QString m_text;
    QList<qsizetype> m_lineStarts{0};
    qreal m_gutterWidth = 0;
    bool m_marginsApplied = false;
    bool m_showsLineNumbers = true;
    QColor m_lineNumberColor;
    QFont m_lineNumberFont;
    qreal m_lineNumberTrailingPadding = 10;
    LineColors m_lineTints;
    LineColors m_lineNumberColors;
    int m_syncing = 0;
    QList<UndoStep> m_undo;
    QList<UndoStep> m_redo;
    bool m_lastStepOpen = false;
    NumberedTextGutter* m_gutter = nullptr;
};

} // namespace DesignSystem
