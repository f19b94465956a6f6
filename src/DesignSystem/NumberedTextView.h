#pragma once

#include "DesignSystem/LineFormatTable.h"
#include "DesignSystem/TextEditHistory.h"
#include "DesignSystem/TextRows.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QPlainTextEdit>
#include <QRectF>
#include <QString>
#include <QStringView>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextLayout>

#include <limits>
#include <memory>
#include <functional>
#include <optional>
#include <utility>

class QMenu;
class QMimeData;

namespace DesignSystem {

class NumberedTextGutter;

// A text view with line numbers in a strip at its left edge, coloured bands behind chosen lines
// and plain-text copying. The input editor, the read-only code view, the selectable result text
// and the diff editor are built on it.
//
// The text is held here as a QString that is the single source of truth: text() is exactly what
// was set, pasted or typed, byte for byte (CR LF, lone CRs, no-break spaces, U+2028 and a BOM all
// stay). Each line of the text (split at LF, CR, CR LF, NEL, LS and PS) is shown as one
// paragraph. Nothing else holds a copy: only the lines on screen are laid out (and kept laid out
// until they change), so a text of hundreds of thousands of lines costs what its visible rows
// cost. Rows have a fixed height; a wrapped line takes as many rows as its layout needs, and
// lines not yet laid out are counted by an estimate from their length, corrected when they are.
// A line of megabytes (minified JSON, a Base64 blob) is laid out in pieces of a few thousand
// units, each beginning a row, and only the pieces on screen are shaped; such a line wraps even
// where lines do not, as rows of thousands of characters cannot be read by scrolling sideways.
//
// Positions in this interface are UTF-16 offsets into text(). Colouring is kept per line beside
// the text, as a syntax highlighter's is, so it is never an undo step and never changes the text.
// Undo and redo are the view's own and restore the exact characters.
class NumberedTextView : public QAbstractScrollArea {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY modelTextChanged)
    Q_PROPERTY(bool showsLineNumbers READ showsLineNumbers WRITE setShowsLineNumbers NOTIFY showsLineNumbersChanged)
    Q_PROPERTY(QColor lineNumberColor READ lineNumberColor WRITE setLineNumberColor NOTIFY lineNumberColorChanged)
    Q_PROPERTY(QFont lineNumberFont READ lineNumberFont WRITE setLineNumberFont NOTIFY lineNumberFontChanged)
    Q_PROPERTY(qreal lineNumberTrailingPadding READ lineNumberTrailingPadding WRITE setLineNumberTrailingPadding
                   NOTIFY lineNumberTrailingPaddingChanged)
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)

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
    // A line on screen: its 0-based number, its rows' rectangle in viewport coordinates (from
    // the text's left edge) and its layout. A long line comes as one entry per piece on screen,
    // each with the column of the line its layout begins at.
    struct VisibleLine {
        int line = 0;
        QRectF bounds;
        std::shared_ptr<const QTextLayout> layout;
        int spacerRows = 0; // rows of no text directly above `bounds`
        qsizetype column = 0;
    };
    using LineColors = QHash<int, QColor>; // 1-based line number to colour
    using LineWrapMode = QPlainTextEdit::LineWrapMode;

    explicit NumberedTextView(QWidget* parent = nullptr);
    ~NumberedTextView() override;

    // The text, exactly as set or edited.
    const QString& text() const { return m_text; }
    // Replaces the whole text; clears the undo history and the colouring, puts the cursor at 0.
    void setText(const QString& text);
    // The same, with the text's lineStarts() worked out beforehand (off the main thread, for a
    // text of megabytes).
    void setTextWithLineStarts(const QString& text, QList<qsizetype> starts);
    // Replaces `length` units at `start` (clamped to the text) as one undoable edit.
    void replaceRange(qsizetype start, qsizetype length, const QString& replacement);

    // The UTF-16 offset of the first character of every line of `text`: 0, then the offset just
    // after each terminator (LF, CR, CR LF as one, NEL, LS, PS). A text ending with a terminator
    // has a last, empty line starting at its length.
    static QList<qsizetype> lineStarts(QStringView text);
    // The line starts of the current text; kept up to date on every edit. A whole new text of
    // megabytes has its table made on the pool; asking for it before it comes makes it here.
    const QList<qsizetype>& lineStarts() const
    {
        settle();
        return m_lineStarts;
    }
    // Whether that table is still on its way; linesCounted() follows.
    bool isCountingLines() const { return m_scanPending; }
    // The line starts known now, never made here: the whole table, or while the lines are
    // counted those read of the text's start, which hold every line visibleLines() gives.
    const QList<qsizetype>& knownLineStarts() const { return m_lineStarts; }
    int lineCount() const
    {
        settle();
        return lines();
    }
    // The length of a 0-based line without its terminator.
    qsizetype contentLength(int line) const
    {
        settle();
        return lineLength(line);
    }
    // The width of the number strip: max(digits × 7 + 14, 28) while numbers show, else 0.
    qreal lineNumberGutter() const { return m_gutterWidth; }
    // Resizes the strip to the line count (the line starts are always current).
    void refreshLineNumbers();
    // The area the strip takes from the text: one rectangle while numbers show, none otherwise.
    QList<QRectF> gutterExclusionPaths() const;
    // (line number, rectangle of its first row in viewport coordinates) for the lines whose first
    // row meets `rect`; rows that continue a wrapped line get no number.
    QList<std::pair<int, QRectF>> lineNumberRects(const QRectF& rect) const;
    // The band behind a 1-based line, across the whole viewport width and over all its rows, in
    // viewport coordinates; none outside 1 to lineCount().
    std::optional<QRectF> rectForLine(int line) const;
    // The lines whose rows meet `rect` (viewport coordinates), top to bottom, laid out.
    QList<VisibleLine> visibleLines(const QRectF& rect) const;

    // Rows that hold no text, shown directly above a 0-based line and after the last line, as
    // a side-by-side comparison needs to keep two texts level. They are never part of the text
    // (text() stays exactly the input), and a spacer moves with its line as the text is edited.
    const QHash<int, int>& spacerRows() const { return m_spacers; }
    int trailingSpacerRows() const { return m_trailingSpacers; }
    void setSpacerRows(const QHash<int, int>& before, int trailing);
    // The trailing spacer rows' rectangle across the viewport, in viewport coordinates.
    QRectF trailingSpacerRect() const;
    // Rows at least this high with the text centred in them; 0 keeps the font's line spacing.
    qreal minimumRowHeight() const { return m_minimumRowHeight; }
    void setMinimumRowHeight(qreal height);
    qreal rowHeight() const { return m_rowHeight; }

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

    // How the text is shown: wrapped at the viewport's width or not, tab stops, the caret's
    // width, editable or not.
    LineWrapMode lineWrapMode() const { return m_wrapMode; }
    void setLineWrapMode(LineWrapMode mode);
    qreal tabStopDistance() const { return m_tabStopDistance; }
    void setTabStopDistance(qreal distance);
    int cursorWidth() const { return m_cursorWidth; }
    void setCursorWidth(int width);
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    // The space between the viewport's edges and the text.
    qreal documentMargin() const { return m_documentMargin; }
    void setDocumentMargin(qreal margin);
    // The height of all rows of the text at the current width (every line laid out), without
    // the margins. For small, content-sized views.
    qreal contentHeight() const;

    // Selection and the cursor, in text offsets. The cursor never stands inside a CR LF.
    Range selectedRange() const;
    void setSelectedRange(qsizetype start, qsizetype length);
    qsizetype cursorPosition() const { return m_position; }
    // Whether an input method is composing text at the cursor.
    bool isComposing() const { return !m_preedit.isEmpty(); }
    void moveCursor(QTextCursor::MoveOperation operation, QTextCursor::MoveMode mode = QTextCursor::MoveAnchor);
    void ensureCursorVisible();
    // A new text reads from its beginning: the cursor at 0 with nothing selected, the first
    // line in view and column 0 at the left edge. The workspace's tool inputs leave a paste
    // over their whole text so; a paste here leaves the caret after what it inserted.
    void showTextStart();
    // The caret's rectangle in viewport coordinates, and where a caret at `offset` would be.
    QRect cursorRect() const { return offsetRect(m_position); }
    QRect offsetRect(qsizetype offset) const;
    // The text offset nearest to a point of the viewport.
    qsizetype offsetAt(const QPointF& point) const;

    // Replaces the colouring of every line that meets [start, start + length) by the parts of
    // `runs` that fall on those lines. Runs need not be sorted.
    void setFormatRuns(qsizetype start, qsizetype length, const QList<FormatRun>& runs);
    void clearFormatRuns();
    // The colouring of a whole text cut at its lines ahead of time (on the pool, for a text
    // whose runs take longer than a frame to cut), to be put in place at once.
    struct LineColouring {
        int lineCount = 1; // of the text it was cut for
        QList<int> lines;  // the coloured lines, ascending
        QList<QList<QTextLayout::FormatRange>> formats; // theirs, in offsets from each line's start
    };
    // `runs` cut at the lines of `text`, as setFormatRuns() over the whole text cuts them. Pure,
    // safe on any thread.
    static LineColouring cutFormatRuns(QStringView text, const QList<FormatRun>& runs);
    // Replaces the colouring of every line by one cut for the current text; false, changing
    // nothing, when it was cut for a text with another count of lines.
    bool setLineColouring(LineColouring colouring);
    // The colouring of one 0-based line, in offsets relative to the line's start.
    QList<QTextLayout::FormatRange> lineFormats(int line) const;
    // Colours a line when it is laid out, for a view whose colouring is cheaper made for the
    // lines on screen than held for every line (a formatted document of millions of lines). It
    // gets the line and the UTF-16 range laid out, as offsets in the whole text (the line's
    // content, or a piece of a long line), and returns runs relative to that range's start; runs of setFormatRuns() are drawn
    // over them. Setting one (or none) lays
    // the visible lines out again.
    using LineFormatter = std::function<QList<QTextLayout::FormatRange>(int line, qsizetype start, qsizetype length)>;
    void setLineFormatter(LineFormatter formatter);

    // The selected substrings of `text` joined by a line feed; empty ranges, ranges that reach
    // past the text and negative starts are skipped. What a copy writes.
    static QString plainText(QStringView text, const QList<Range>& ranges);
    QString selectedPlainText() const;

    bool canUndo() const { return m_history.canUndo(); }
    bool canRedo() const { return m_history.canRedo(); }

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

public Q_SLOTS:
    void undo();
    void redo();
    void copy();
    void cut();
    void paste();
    void selectAll();

Q_SIGNALS:
    // Every change of text(), after it happened.
    void modelTextChanged();
    // An edit: `removedLength` units at `start` were replaced by `insertedLength` units.
    // Emitted before modelTextChanged(); not emitted by setText().
    void modelEdited(qsizetype start, qsizetype removedLength, qsizetype insertedLength);
    void selectionChanged();
    void showsLineNumbersChanged(bool shows);
    void lineNumberColorChanged();
    void lineNumberFontChanged();
    void lineNumberTrailingPaddingChanged();
    void lineTintsChanged();
    void lineNumberColorsChanged();
    // The line table of a whole new text of megabytes is in place: come from the pool, or made
    // here when something asked for it first.
    void linesCounted();

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // What a copy or a drag carries, whether a paste or drop is taken, and how it goes in.
    virtual QMimeData* createMimeDataFromSelection() const;
    virtual bool canInsertFromMimeData(const QMimeData* source) const;
    virtual void insertFromMimeData(const QMimeData* source);
    // The number strip's width while numbers show; by default room for the line count's digits.
    virtual qreal gutterWidthForLines() const;
    // Paints the number strip over `area` (its y matches the viewport's).
    virtual void paintGutterArea(QPainter& painter, const QRectF& area);
    // Paints under the text of the lines on screen, after the line tints.
    virtual void paintUnderText(QPainter& painter, const QList<VisibleLine>& lines, const QRectF& area);
    QWidget* gutterWidget() const;

private:
    friend class NumberedTextGutter;

    struct LineWindow {
        int first = 0;   // first line whose contents or start may have changed
        int oldLast = 0; // last such line before the edit
        int newLast = 0; // and after it
    };
    enum class Unit { character, word, line };

    // The lines as far as they are known: while the pool makes a new text's line table, those
    // of its first units, the rest of the text counting as their last line.
    int lines() const { return int(m_lineStarts.size()); }
    qsizetype lineLength(int line) const;
    qsizetype terminatorLength(int line) const;
    qsizetype contentEnd(int line) const { return m_lineStarts[line] + lineLength(line); }
    // Starts the pool on the line table of the whole text, shown meanwhile as far as it is known.
    void scanInBackground();
    // A new text's line table, with its rows counted at the width the view is expected to
    // give it once the strip has the width of the whole count.
    struct CountedLines {
        QList<qsizetype> starts;
        bool counted = false;
        bool wrapped = false;
        qsizetype columns = 0;
        qsizetype listedFrom = 0;
        QList<TextRows::Entry> listed;
        qsizetype longest = 0;
    };
    // The line table has come: rows, strip and scroll range follow it, the top line stays.
    void landLineStarts(CountedLines counted);
    // Makes the line table now if the pool has not brought it yet.
    void settle() const;
    int lineOfOffset(qsizetype offset) const;
    qsizetype snapped(qsizetype offset) const;

    // The whole text replaced by a different one, with its line starts.
    void replaceText(const QString& text, QList<qsizetype> starts);
    void applyEdit(qsizetype start, qsizetype length, const QString& inserted, bool recorded, bool coalescible);
    void replaceShared(qsizetype start, qsizetype length, QStringView inserted);
    void prepareSpare();
    LineWindow updateLineStarts(qsizetype start, qsizetype removedLength, qsizetype insertedLength);
    void shiftLineFormats(int line, qsizetype column, qsizetype removed, qsizetype inserted);
    void insertTyped(const QString& typed);
    // Shows where a text drag would drop and accepts it, or refuses it.
    void followTextDrag(QDragMoveEvent* event);
    void removeSelectionOr(qsizetype from, qsizetype to, bool coalescible);

    // Geometry: rows, layouts and where they stand.
    int spacersBefore(int line) const { return m_spacers.isEmpty() ? 0 : m_spacers.value(line, 0); }
    qreal textWidth() const;
    bool wraps() const { return m_wrapMode != QPlainTextEdit::NoWrap; }
    struct RowEstimate;
    RowEstimate rowEstimate() const;
    int estimatedRows(int line) const;
    QList<TextRows::Entry> estimatedRows(int first, int last, qsizetype listedFrom) const;
    qsizetype listingThreshold() const;
    int estimatedPieceRows(qsizetype length, bool longLine) const;
    // Counts every line's rows again; `longest` is the longest line's length when known.
    void resetRows(std::optional<qsizetype> longest = std::nullopt);
    void relayout();

    // How one line is laid out: one piece, or, for a line longer than a piece, pieces that are
    // shaped when they are needed and whose rows are estimates until then.
    struct LinePiece {
        qsizetype column = 0;
        qsizetype length = 0;
        int rows = 1;
        std::shared_ptr<const QTextLayout> layout;
    };
    struct LineLayout {
        QList<LinePiece> pieces;
        int shaped = 0; // pieces holding a layout
    };
    // A piece laid out, with the column it begins at and the line's rows above it.
    struct PlacedPiece {
        std::shared_ptr<const QTextLayout> layout;
        qsizetype column = 0;
        int firstRow = 0;
    };
    std::shared_ptr<LineLayout> lineLayout(int line) const;
    void appendPieces(int line, LineLayout& layout) const;
    const LinePiece& shapedPiece(int line, LineLayout& layout, int piece) const;
    std::shared_ptr<const QTextLayout> shape(int line, qsizetype column, qsizetype length, bool holdsPreedit,
                                             int* rows) const;
    void syncRows(int line, const LineLayout& layout) const;
    // The piece that holds `column` (a piece's first column belongs to it), or row `rowInLine`.
    PlacedPiece pieceAt(int line, qsizetype column) const;
    PlacedPiece pieceAtRow(int line, int rowInLine) const;
    static int pieceOfColumn(const LineLayout& layout, qsizetype column);
    // The look of these lines changed: their shapes go, a long line's pieces and rows stay.
    void forgetLayouts(int first, int last);
    void forgetAllLayouts();
    // An edit inside one long line keeps the pieces before it.
    std::shared_ptr<LineLayout> piecesBefore(int line, qsizetype column) const;
    // The words around a column of a line, within a window of the line.
    std::pair<QString, qsizetype> wordWindow(int line, qsizetype column) const;
    qreal rowTop(int row) const;
    int visibleRowCount() const;
    // Whether any of these lines has a row on screen.
    bool showsAnyLine(int first, int last) const;
    int topRow() const;
    void updateScrollBars();
    void updateWidestLine(int first, int last);
    QPointF caretPoint(qsizetype offset, int* row = nullptr) const;
    qsizetype verticalMove(qsizetype offset, int rows) const;
    qsizetype horizontalMove(qsizetype offset, QTextCursor::MoveOperation operation) const;
    qsizetype rowEdge(qsizetype offset, bool end) const;
    Range unitAround(qsizetype offset, Unit unit) const;
    void setCursor(qsizetype anchor, qsizetype position, bool keepPreferredX = false);
    void caretMoved();
    void paintLine(QPainter& painter, const VisibleLine& line, const QRectF& area) const;

    bool handleEditKey(QKeyEvent* event);
    bool handleMoveKey(QKeyEvent* event);
    QMenu* createContextMenu();

    void updateGutter();
    void layoutGutter();
    void paintGutter(QPaintEvent* event);

    QString m_text;
    QString m_spare; // the text before the last edit of a long shared text, to be written over
    qsizetype m_spareAgrees = 0; // m_spare holds m_text's units up to here, which need no copy
    quint64 m_spareGeneration = 0;
    QList<qsizetype> m_lineStarts{0};
    bool m_scanPending = false;
    quint64 m_scanGeneration = 0;
    LineFormatTable m_formats;
    LineFormatter m_lineFormatter;
    mutable TextRows m_rows;
    // Lines longer than this (with their terminator) are listed in m_rows; none are for a text
    // not counted yet.
    qsizetype m_listedFrom = std::numeric_limits<qsizetype>::max();
    mutable QHash<int, std::shared_ptr<LineLayout>> m_layouts;
    mutable bool m_rowsCorrected = false;
    bool m_replacingText = false; // rows are counted once the new text's strip has its width
    mutable qreal m_widestLine = 0;

    qsizetype m_anchor = 0;
    qsizetype m_position = 0;
    std::optional<qreal> m_preferredX;
    QString m_preedit;
    int m_preeditCursor = 0;
    std::optional<qsizetype> m_dropPosition;
    Unit m_dragUnit = Unit::character;
    Range m_dragOrigin;
    QBasicTimer m_blink;
    QBasicTimer m_tripleClick;
    QPointF m_tripleClickPoint;
    bool m_caretShown = false;

    LineWrapMode m_wrapMode = QPlainTextEdit::WidgetWidth;
    qreal m_tabStopDistance = 80;
    int m_cursorWidth = 1;
    bool m_readOnly = false;
    qreal m_documentMargin = 4;
    qreal m_rowHeight = 1;
    qreal m_minimumRowHeight = 0;
    qreal m_rowTextOffset = 0;
    QHash<int, int> m_spacers;
    int m_trailingSpacers = 0;
    qreal m_charWidth = 1;
    qreal m_laidOutWidth = -1;

    qreal m_gutterWidth = 0;
    bool m_marginsApplied = false;
    bool m_showsLineNumbers = true;
    QColor m_lineNumberColor;
    QFont m_lineNumberFont;
    qreal m_lineNumberTrailingPadding = 10;
    LineColors m_lineTints;
    LineColors m_lineNumberColors;
    TextEditHistory m_history;
    NumberedTextGutter* m_gutter = nullptr;
};

} // namespace DesignSystem
