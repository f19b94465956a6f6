#include "DesignSystem/NumberedTextView.h"

#include "DesignSystem/FlatScrollBar.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/NumberedTextAccessible.h"
#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/Text.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QThreadPool>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace DesignSystem {

namespace {

constexpr char16_t lineFeed = u'\n';
constexpr char16_t carriageReturn = u'\r';
constexpr char16_t nextLine = 0x0085;
constexpr char16_t lineSeparator = 0x2028;
constexpr char16_t paragraphSeparator = 0x2029;
// Text layouts treat these as frame boundaries; they are shown as U+FFFD instead, one unit for
// one unit, so columns still match.
constexpr char16_t frameStart = 0xFDD0;
constexpr char16_t frameEnd = 0xFDD1;
constexpr char16_t replacement = 0xFFFD;
// Control characters draw as nothing, so a pasted NUL would look dropped; each is shown as ⌧
// (U+2327), one unit for one unit. The Control Pictures block would name each one, but the
// fonts a stock system has do not draw it. A tab keeps its stop.
constexpr char16_t deleteCharacter = 0x007F;
constexpr char16_t controlSymbol = 0x2327;

// Laid-out lines kept at most; far more than a screen holds.
constexpr qsizetype layoutCacheLimit = 4096;
// A line longer than this is laid out in pieces of about this many units; shaping takes about a
// millisecond for each.
constexpr qsizetype pieceLength = 4096;
// How far back from a piece's full length its end looks for a place a line may break.
constexpr qsizetype pieceBreakSearch = 64;
// How many pieces ahead the cutting of a long line fetches the text where a piece ends.
constexpr qsizetype piecesFetchedAhead = 8;
// Shaped pieces of one line kept at most.
constexpr int shapedPieceLimit = 256;
// How far around a column a word is looked for.
constexpr qsizetype wordWindowReach = 2048;
// Edits of at most this many lines have their rows counted exactly at once.
constexpr int exactRowsEditLimit = 8;
// Edits longer than this never keep the colouring of their line.
constexpr qsizetype singleLineEditLimit = 4096;
// A shared text this long is edited into the string the last edit left behind.
constexpr qsizetype spareBufferMinimum = qsizetype(1) << 20;
// What an input method is told about the selection, at most.
constexpr qsizetype inputMethodTextLimit = 1000;
// A whole new text at least this long has its line table made on the pool; until it comes,
// the lines found in its first `scannedAhead` units are shown and the rest counts as one line.
constexpr qsizetype backgroundScanMinimum = qsizetype(1) << 20;
constexpr qsizetype scannedAhead = qsizetype(1) << 16;

bool isTerminator(char16_t c)
{
    return c == lineFeed || c == carriageReturn || c == nextLine || c == lineSeparator || c == paragraphSeparator;
}

qsizetype countTerminators(QStringView text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (!isTerminator(c))
            continue;
        if (c == carriageReturn && i + 1 < text.size() && text[i + 1] == lineFeed)
            ++i;
        ++count;
    }
    return count;
}

// Where a piece that begins at `start` of a line of `length` units ends: after the last space or
// tab within the search, else between two graphemes, else at its full length.
qsizetype pieceEnd(const QChar* line, qsizetype length, qsizetype start)
{
    const qsizetype end = start + pieceLength;
    const qsizetype from = std::max(start + 1, end - pieceBreakSearch);
    for (qsizetype i = end; i > from; --i) {
        if (line[i - 1] == u' ' || line[i - 1] == u'\t')
            return i;
    }
    // Between two ASCII characters other than CR LF there is always a grapheme boundary.
    const char16_t before = line[end - 1].unicode();
    const char16_t after = line[end].unicode();
    if (before < 0x80 && after < 0x80 && !(before == carriageReturn && after == lineFeed))
        return end;
    const qsizetype to = std::min(length, end + 2);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, line + from, int(to - from), nullptr, 0);
    graphemes.setPosition(int(end - from));
    if (graphemes.isAtBoundary())
        return end;
    if (const qsizetype found = graphemes.toPreviousBoundary(); found > 0)
        return from + found;
    return end;
}

constexpr qreal gutterDigitWidth = 7;
constexpr qreal gutterPadding = 14;
constexpr qreal gutterMinimum = 28;

qreal stripWidth(qsizetype lines)
{
    int digits = 1;
    for (qsizetype n = lines; n >= 10; n /= 10)
        ++digits;
    return std::max(digits * gutterDigitWidth + gutterPadding, gutterMinimum);
}

bool isPlainCommand(const QKeyEvent* event, int key)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    return modifiers == Qt::ControlModifier && event->key() == key;
}

// The text a key types, if it types any: printable characters or a tab, without a command
// modifier.
QString typedText(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if ((modifiers & (Qt::ControlModifier | Qt::MetaModifier)) && !(modifiers & Qt::AltModifier))
        return {};
    const QString text = event->text();
    if (text.isEmpty() || !(text.front().isPrint() || text.front() == u'\t'))
        return {};
    return text;
}

// A key with Alt that the window holds as a shortcut (Toggle Word Wrap is Alt+Z, the favourite
// tools Ctrl+Alt and a digit) is the shortcut's, even where the layout would also type a
// character with it: a menu's key never types into the editor.
bool heldByWindow(const QWidget* view, const QKeyEvent* event)
{
    if (!(event->modifiers() & Qt::AltModifier))
        return false;
    const QKeySequence pressed(event->keyCombination());
    const QList<QAction*> actions = view->window()->findChildren<QAction*>();
    return std::any_of(actions.begin(), actions.end(), [&pressed](const QAction* action) {
        return action->isEnabled() && action->shortcuts().contains(pressed);
    });
}

struct MoveKey {
    QKeySequence::StandardKey key;
    QTextCursor::MoveOperation operation;
    QTextCursor::MoveMode mode;
};

// The table-row operations mean nothing in plain text; here they are the page moves, by the
// rows on screen.
constexpr MoveKey moveKeys[] = {
    {QKeySequence::MoveToNextChar, QTextCursor::Right, QTextCursor::MoveAnchor},
    {QKeySequence::MoveToPreviousChar, QTextCursor::Left, QTextCursor::MoveAnchor},
    {QKeySequence::MoveToNextWord, QTextCursor::WordRight, QTextCursor::MoveAnchor},
    {QKeySequence::MoveToPreviousWord, QTextCursor::WordLeft, QTextCursor::MoveAnchor},
    {QKeySequence::MoveToNextLine, QTextCursor::Down, QTextCursor::MoveAnchor},
    {QKeySequence::MoveToPreviousLine, QTextCursor::Up, QTextCursor::MoveAnchor},
    {QKeySequence::MoveToStartOfLine, QTextCursor::StartOfLine, QTextCursor::MoveAnchor},
    {QKeySequence::MoveToEndOfLine, QTextCursor::EndOfLine, QTextCursor::MoveAnchor},
    {QKeySequence::MoveToStartOfBlock, QTextCursor::StartOfBlock, QTextCursor::MoveAnchor},
    {QKeySequence::MoveToEndOfBlock, QTextCursor::EndOfBlock, QTextCursor::MoveAnchor},
    {QKeySequence::MoveToStartOfDocument, QTextCursor::Start, QTextCursor::MoveAnchor},
    {QKeySequence::MoveToEndOfDocument, QTextCursor::End, QTextCursor::MoveAnchor},
    {QKeySequence::SelectNextChar, QTextCursor::Right, QTextCursor::KeepAnchor},
    {QKeySequence::SelectPreviousChar, QTextCursor::Left, QTextCursor::KeepAnchor},
    {QKeySequence::SelectNextWord, QTextCursor::WordRight, QTextCursor::KeepAnchor},
    {QKeySequence::SelectPreviousWord, QTextCursor::WordLeft, QTextCursor::KeepAnchor},
    {QKeySequence::SelectNextLine, QTextCursor::Down, QTextCursor::KeepAnchor},
    {QKeySequence::SelectPreviousLine, QTextCursor::Up, QTextCursor::KeepAnchor},
    {QKeySequence::SelectStartOfLine, QTextCursor::StartOfLine, QTextCursor::KeepAnchor},
    {QKeySequence::SelectEndOfLine, QTextCursor::EndOfLine, QTextCursor::KeepAnchor},
    {QKeySequence::SelectStartOfBlock, QTextCursor::StartOfBlock, QTextCursor::KeepAnchor},
    {QKeySequence::SelectEndOfBlock, QTextCursor::EndOfBlock, QTextCursor::KeepAnchor},
    {QKeySequence::SelectStartOfDocument, QTextCursor::Start, QTextCursor::KeepAnchor},
    {QKeySequence::SelectEndOfDocument, QTextCursor::End, QTextCursor::KeepAnchor},
    {QKeySequence::MoveToNextPage, QTextCursor::NextRow, QTextCursor::MoveAnchor},
    {QKeySequence::MoveToPreviousPage, QTextCursor::PreviousRow, QTextCursor::MoveAnchor},
    {QKeySequence::SelectNextPage, QTextCursor::NextRow, QTextCursor::KeepAnchor},
    {QKeySequence::SelectPreviousPage, QTextCursor::PreviousRow, QTextCursor::KeepAnchor},
};

const MoveKey* moveKeyFor(const QKeyEvent* event)
{
    for (const MoveKey& move : moveKeys) {
        if (event->matches(move.key))
            return &move;
    }
    return nullptr;
}

bool isEditCommand(const QKeyEvent* event)
{
    for (const QKeySequence::StandardKey key :
         {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste, QKeySequence::Undo, QKeySequence::Redo,
          QKeySequence::SelectAll, QKeySequence::Delete, QKeySequence::DeleteStartOfWord,
          QKeySequence::DeleteEndOfWord, QKeySequence::InsertParagraphSeparator,
          QKeySequence::InsertLineSeparator}) {
        if (event->matches(key))
            return true;
    }
    // Backspace as the view deletes with it; with Ctrl and Shift it is the window's Clear Input.
    return isPlainCommand(event, Qt::Key_A) || isPlainCommand(event, Qt::Key_C)
           || (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)));
}

} // namespace

// The number strip. It belongs to the view: it only paints what the view tells it.
class NumberedTextGutter : public QWidget {
public:
    explicit NumberedTextGutter(NumberedTextView* view) : QWidget(view), m_view(view)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents, false);
        setAccessibleName(QString());
    }

protected:
    void paintEvent(QPaintEvent* event) override { m_view->paintGutter(event); }

private:
    NumberedTextView* m_view;
};

NumberedTextView::NumberedTextView(QWidget* parent) : QAbstractScrollArea(parent)
{
    // Flat bars: the standard ones' tall gradients made every scroll step of a long text wait
    // on the raster engine's thread pool.
    setVerticalScrollBar(new FlatScrollBar(Qt::Vertical));
    setHorizontalScrollBar(new FlatScrollBar(Qt::Horizontal));
    QFont numbers = CraftelFont::monospaced(10);
    numbers.setStyleHint(QFont::Monospace);
    m_lineNumberFont = numbers;
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAcceptDrops(true);
    m_gutter = new NumberedTextGutter(this);
    relayout();
    updateGutter();
    NumberedTextAccessible::install();
}

NumberedTextView::~NumberedTextView()
{
    // A long text and its tables take milliseconds to unmap, and a replaced result view is
    // often their last holder: they go on the pool.
    HostPlatform::releaseInBackground(std::make_tuple(std::exchange(m_text, QString()), std::exchange(m_spare, QString()),
                                                      std::exchange(m_lineStarts, QList<qsizetype>{0}),
                                                      std::exchange(m_formats, {})));
}

// ---------------------------------------------------------------------------------------------
// Lines

// The starts after the breaks in [from, to) of `text`. A LF at `from` that ends a CR LF begun
// before it is the piece before's.
static void appendLineStarts(QStringView text, qsizetype from, qsizetype to, QList<qsizetype>& starts)
{
    const qsizetype size = text.size();
    const QChar* data = text.data();
    const QStringView scanned(data, to);
    qsizetype i = HostPlatform::Text::nextLineBreak(scanned, from);
    if (i == from && from > 0 && i < to && data[i] == lineFeed && data[i - 1] == carriageReturn)
        i = HostPlatform::Text::nextLineBreak(scanned, i + 1);
    for (; i < to; i = HostPlatform::Text::nextLineBreak(scanned, i + 1)) {
        const char16_t c = data[i].unicode();
        if (c == carriageReturn && i + 1 < size && data[i + 1] == lineFeed)
            ++i;
        starts.append(i + 1);
    }
}

QList<qsizetype> NumberedTextView::lineStarts(QStringView text)
{
    QList<qsizetype> starts{0};
    appendLineStarts(text, 0, text.size(), starts);
    return starts;
}

// The starts of the lines that begin in the text's first units.
static QList<qsizetype> leadingLineStarts(QStringView text)
{
    QList<qsizetype> starts{0};
    appendLineStarts(text, 0, std::min(text.size(), scannedAhead), starts);
    return starts;
}

// Row estimates of lines not laid out yet, from the line table and the text alone, so that the
// pool counts a new text's rows along with its line table.
struct NumberedTextView::RowEstimate {
    const QList<qsizetype>& starts;
    QStringView text;
    bool wrapped = true;
    qsizetype columns = 1;

    qsizetype lineLength(int line) const
    {
        if (line + 1 >= starts.size())
            return text.size() - starts[line];
        const qsizetype next = starts[line + 1];
        const bool crlf = next - 2 >= starts[line] && text[next - 1] == lineFeed && text[next - 2] == carriageReturn;
        return next - (crlf ? 2 : 1) - starts[line];
    }

    // Before a line is laid out, its rows are guessed from its length at the average advance.
    int pieceRows(qsizetype length, bool longLine) const
    {
        if (!wrapped && !longLine)
            return 1;
        return int(std::max<qsizetype>(1, (length + columns - 1) / columns));
    }

    int lineRows(int line) const
    {
        const qsizetype length = lineLength(line);
        const bool longLine = length > pieceLength;
        const qsizetype fullPieces = (length - 1) / pieceLength;
        const qsizetype rows = fullPieces * pieceRows(pieceLength, longLine)
                               + pieceRows(length - fullPieces * pieceLength, longLine);
        return int(std::min<qsizetype>(rows, std::numeric_limits<int>::max() / 4));
    }

    // The lines longer than half a row's columns are listed, so that a later width (any wider
    // one, or one down to half this) recounts only them; a line of one piece cannot wrap when
    // lines do not.
    qsizetype listingThreshold() const { return wrapped ? std::max<qsizetype>(1, columns) / 2 : pieceLength; }

    // The estimate of every line of a text of hundreds of thousands of lines is made on each
    // new text, so lines of one piece are counted here in one pass over the line table, and
    // only the lines that are listed come out: those longer than `listedFrom` units (with
    // their terminator) and those taking other than one row. A longer line is counted piece by
    // piece as above.
    QList<TextRows::Entry> listed(int first, int last, qsizetype listedFrom) const
    {
        QList<TextRows::Entry> listed;
        const qsizetype* lineStarts = starts.constData();
        const QChar* data = text.data();
        const int lineTotal = int(starts.size());
        // Lines that are neither listed nor wrap are passed over eight at a time.
        const qsizetype passed = wrapped ? std::min(listedFrom, columns + 1) : listedFrom;
        for (int line = first; line <= last; ++line) {
            while (line + 8 <= last && line + 8 < lineTotal) {
                qsizetype widest = 0;
                for (int k = 0; k < 8; ++k)
                    widest = std::max(widest, lineStarts[line + k + 1] - lineStarts[line + k]);
                if (widest > passed)
                    break;
                line += 8;
            }
            // The distance to the next start bounds the length, and spares looking at terminators.
            const bool lastLine = line + 1 >= lineTotal;
            const qsizetype next = lastLine ? text.size() : lineStarts[line + 1];
            const qsizetype bound = next - lineStarts[line];
            if (bound <= listedFrom && (!wrapped || bound - (lastLine ? 0 : 1) <= columns))
                continue;
            if (bound > pieceLength) {
                listed.append({line, lineRows(line)});
                continue;
            }
            int count = 1;
            // Only lines longer than a row read their terminator, so the text is hardly touched.
            if (wrapped && bound - (lastLine ? 0 : 1) > columns) {
                qsizetype length = bound;
                if (!lastLine)
                    length -= next - 2 >= lineStarts[line] && data[next - 1] == lineFeed && data[next - 2] == carriageReturn ? 2 : 1;
                if (length > columns)
                    count = int((length + columns - 1) / columns);
            }
            listed.append({line, count});
        }
        return listed;
    }

    // The length of the longest of these lines that is not laid out in pieces. A text of
    // millions of lines is passed over in blocks whose widest distance between starts is found
    // without branches; only a block with a line that may be longer than the longest so far is
    // looked at line by line.
    qsizetype longest(int first, int last) const
    {
        constexpr int block = 64;
        const qsizetype* lineStarts = starts.constData();
        qsizetype longest = 0;
        const auto lookAt = [&](int from, int to) {
            for (int line = from; line <= to; ++line) {
                const qsizetype bound = (line + 1 < starts.size() ? lineStarts[line + 1] : text.size()) - lineStarts[line];
                if (bound > longest) {
                    const qsizetype length = lineLength(line);
                    longest = std::max(longest, length > pieceLength ? 0 : length);
                }
            }
        };
        const int lastFollowed = std::min(last, int(starts.size()) - 2); // the last line with a start after it
        int line = first;
        for (; line + block - 1 <= lastFollowed; line += block) {
            qsizetype widest = 0;
            for (int k = line; k < line + block; ++k)
                widest = std::max(widest, lineStarts[k + 1] - lineStarts[k]);
            // Each of these lines ends in a terminator, so none is longer than `widest - 1`.
            if (widest - 1 > longest)
                lookAt(line, line + block - 1);
        }
        lookAt(line, last);
        return longest;
    }
};

// The length of the break that ends a line of a text with line table `starts`.
static qsizetype terminatorLength(QStringView text, const QList<qsizetype>& starts, int line)
{
    if (line + 1 >= starts.size())
        return 0;
    const qsizetype next = starts[line + 1];
    if (next - 2 >= starts[line] && text[next - 1] == lineFeed && text[next - 2] == carriageReturn)
        return 2;
    return 1;
}

qsizetype NumberedTextView::terminatorLength(int line) const
{
    return DesignSystem::terminatorLength(m_text, m_lineStarts, line);
}

qsizetype NumberedTextView::lineLength(int line) const
{
    const qsizetype end = line + 1 < m_lineStarts.size() ? m_lineStarts[line + 1] - terminatorLength(line)
                                                         : m_text.size();
    return end - m_lineStarts[line];
}

int NumberedTextView::lineOfOffset(qsizetype offset) const
{
    const auto it = std::upper_bound(m_lineStarts.cbegin(), m_lineStarts.cend(), offset);
    return std::max(0, int(it - m_lineStarts.cbegin()) - 1);
}

// An offset inside a line's terminator stands for the end of the line's contents.
qsizetype NumberedTextView::snapped(qsizetype offset) const
{
    offset = std::clamp<qsizetype>(offset, 0, m_text.size());
    return std::min(offset, contentEnd(lineOfOffset(offset)));
}

void NumberedTextView::refreshLineNumbers()
{
    updateGutter();
}

QList<QRectF> NumberedTextView::gutterExclusionPaths() const
{
    if (!m_showsLineNumbers)
        return {};
    return {QRectF(0, 0, m_gutterWidth, 1'000'000'000)};
}

// ---------------------------------------------------------------------------------------------
// Text

// A text of megabytes is shown at once by its first lines; its line table and rows come from
// the pool a moment later, or at once to whatever needs every line before then.
void NumberedTextView::setText(const QString& text)
{
    if (text.size() == m_text.size() && (text.constData() == m_text.constData() || text == m_text))
        return;
    if (text.size() < backgroundScanMinimum) {
        replaceText(text, lineStarts(text));
        return;
    }
    replaceText(text, leadingLineStarts(text));
    scanInBackground();
}

void NumberedTextView::scanInBackground()
{
    m_scanPending = true;
    const quint64 generation = ++m_scanGeneration;
    const QPointer<NumberedTextView> self(this);
    // The rows are counted at the width the text will have beside a strip as wide as the
    // default one for the whole count; the view counts them again if that is not so.
    const qreal besideStrip = viewport()->width() + (m_marginsApplied ? std::ceil(m_gutterWidth) : 0);
    const bool numbered = m_showsLineNumbers;
    const bool wrapped = wraps();
    const qreal margin = documentMargin();
    const qreal charWidth = m_charWidth;
    QThreadPool::globalInstance()->start([=, text = m_text]() mutable {
        CountedLines counted{lineStarts(text)};
        const qreal strip = numbered ? std::ceil(stripWidth(counted.starts.size())) : 0;
        const qreal width = std::max<qreal>(besideStrip - strip - 2 * margin, 1);
        const RowEstimate estimate{counted.starts, text, wrapped, std::max<qsizetype>(1, qsizetype(width / charWidth))};
        counted.counted = true;
        counted.wrapped = wrapped;
        counted.columns = estimate.columns;
        counted.listedFrom = estimate.listingThreshold();
        counted.listed = estimate.listed(0, int(counted.starts.size()) - 1, counted.listedFrom);
        if (!wrapped)
            counted.longest = estimate.longest(0, int(counted.starts.size()) - 1);
        HostPlatform::releaseInBackground(std::move(text));
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, generation, counted = std::move(counted)]() mutable {
                if (self && self->m_scanPending && self->m_scanGeneration == generation)
                    self->landLineStarts(std::move(counted));
                else
                    HostPlatform::releaseInBackground(std::move(counted));
            },
            Qt::QueuedConnection);
    });
}

void NumberedTextView::settle() const
{
    if (m_scanPending)
        const_cast<NumberedTextView*>(this)->landLineStarts({lineStarts(QStringView(m_text))});
}

void NumberedTextView::landLineStarts(CountedLines counted)
{
    m_scanPending = false;
    ++m_scanGeneration;
    // What is on screen stays there: the text at the top left, and the caret if it showed.
    const qsizetype topOffset = offsetAt(QPointF(0, 0));
    const bool caretShown = viewport()->rect().intersects(cursorRect());
    const int knownLast = lines() - 1;
    const qreal laidOutWidth = textWidth();
    HostPlatform::releaseInBackground(std::exchange(m_lineStarts, std::move(counted.starts)));
    if (!m_formats.isEmpty())
        m_formats.replaceLines(knownLast, 1, lines() - knownLast);
    // The lines known so far keep their starts, and so a long line keeps its pieces (cutting a
    // line of megabytes takes milliseconds); only the last known line, which ran to the end of
    // the text, is cut by the full table.
    if (lines() - 1 > knownLast)
        m_layouts.remove(knownLast);
    m_listedFrom = std::numeric_limits<qsizetype>::max();
    m_anchor = snapped(m_anchor);
    m_position = snapped(m_position);
    m_replacingText = true;
    updateGutter();
    if (lines() > visibleRowCount())
        verticalScrollBar()->setRange(0, lines() - visibleRowCount());
    m_replacingText = false;
    // A wider number strip narrows the text: every line is cut and laid out again. Otherwise
    // the lines known before keep their shapes, as their text and colouring stay.
    if (textWidth() != laidOutWidth)
        m_layouts.clear();
    if (counted.counted && counted.wrapped == wraps() && m_spacers.isEmpty()) {
        // At another width than expected only the listed lines are counted again, as after a
        // resize.
        m_listedFrom = counted.listedFrom;
        m_rows.reset(lines(), std::move(counted.listed));
        resetRows(counted.longest);
    } else {
        resetRows();
    }
    // The estimates give way to the rows of the pieces kept.
    for (auto it = m_layouts.cbegin(); it != m_layouts.cend(); ++it)
        syncRows(it.key(), *it.value());
    updateScrollBars();
    verticalScrollBar()->setValue(m_rows.rowOf(lineOfOffset(topOffset)));
    if (caretShown)
        ensureCursorVisible();
    viewport()->update();
    m_gutter->update();
    Q_EMIT linesCounted();
}

void NumberedTextView::setTextWithLineStarts(const QString& text, QList<qsizetype> starts)
{
    if (text.size() == m_text.size() && (text.constData() == m_text.constData() || text == m_text))
        return;
    replaceText(text, std::move(starts));
}

void NumberedTextView::replaceText(const QString& text, QList<qsizetype> starts)
{
    m_scanPending = false; // a table on its way is for the text before
    ++m_scanGeneration;
    QString old = std::exchange(m_text, text);
    prepareSpare();
    // A text of millions of lines leaves tables of megabytes behind; they are freed on the pool.
    HostPlatform::releaseInBackground(std::exchange(m_lineStarts, std::move(starts)));
    HostPlatform::releaseInBackground(std::exchange(m_formats, {}));
    m_layouts.clear();
    m_listedFrom = std::numeric_limits<qsizetype>::max(); // every line is counted anew
    m_preedit.clear();
    m_anchor = 0;
    m_position = 0;
    m_preferredX.reset();
    m_history.clear();
    // The number strip widens with the line count, and the rows of every line are counted once,
    // at the width the text gets beside the new strip.
    m_replacingText = true;
    updateGutter();
    // A text of more lines than the view has rows needs the scroll bar: it comes before the
    // rows are counted, so that they are counted once, beside it.
    if (lines() > visibleRowCount())
        verticalScrollBar()->setRange(0, lines() - visibleRowCount());
    m_replacingText = false;
    resetRows();
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleTextUpdateEvent update(this, 0, old, m_text);
        QAccessible::updateAccessibility(&update);
    }
    HostPlatform::releaseInBackground(std::move(old));
    Q_EMIT modelTextChanged();
}

void NumberedTextView::replaceRange(qsizetype start, qsizetype length, const QString& replacementText)
{
    start = std::clamp<qsizetype>(start, 0, m_text.size());
    length = std::clamp<qsizetype>(length, 0, m_text.size() - start);
    if (length == 0 && replacementText.isEmpty())
        return;
    applyEdit(start, length, replacementText, true, false);
}

// Every change of the text comes here: the line table, the colouring, the row counts and the
// laid-out lines follow only over the lines the edit touched; the cursor moves as a text
// cursor would.
void NumberedTextView::applyEdit(qsizetype start, qsizetype length, const QString& inserted, bool recorded,
                                 bool coalescible)
{
    settle(); // an edit is made on the whole line table
    const QString removedText = m_text.mid(start, length);
    const int oldLines = lines();
    const int editLine = lineOfOffset(start);
    // Colouring moves along only with small edits inside one line (typing); anything larger is
    // coloured again by its owner, so a large paste is never scanned twice.
    const bool singleLine = removedText.size() <= singleLineEditLimit && inserted.size() <= singleLineEditLimit
                            && countTerminators(removedText) == 0 && countTerminators(inserted) == 0;

    LineWindow window;
    if (start == 0 && length == m_text.size()) {
        m_text = inserted; // shared, not copied: a paste over everything may be megabytes
        prepareSpare();
        const bool background = m_text.size() >= backgroundScanMinimum;
        HostPlatform::releaseInBackground(std::exchange(m_lineStarts, background ? leadingLineStarts(m_text) : lineStarts(m_text)));
        window = {0, oldLines - 1, lines() - 1};
        if (background)
            scanInBackground();
    } else {
        if (!m_text.isDetached() && m_text.size() >= spareBufferMinimum) {
            replaceShared(start, length, inserted);
        } else {
            m_text.replace(start, length, inserted);
            m_spareAgrees = std::min(m_spareAgrees, start);
        }
        window = updateLineStarts(start, length, inserted.size());
    }
    const int removedLines = window.oldLast - window.first + 1;
    const int insertedLines = window.newLast - window.first + 1;

    if (!m_formats.isEmpty()) {
        if (singleLine && removedLines == insertedLines && lines() == oldLines) // a CR and an LF may have come to meet
            shiftLineFormats(editLine, start - m_lineStarts[editLine], length, inserted.size());
        else
            m_formats.replaceLines(window.first, removedLines, insertedLines);
    }
    if (!m_spacers.isEmpty()) {
        // Spacers go with their lines; those of lines the edit joined into the first go away.
        QHash<int, int> moved;
        for (auto it = m_spacers.cbegin(); it != m_spacers.cend(); ++it) {
            if (it.key() <= window.first)
                moved.insert(it.key(), it.value());
            else if (it.key() > window.oldLast)
                moved.insert(it.key() + insertedLines - removedLines, it.value());
        }
        m_spacers = std::move(moved);
    }
    m_rows.replace(window.first, removedLines, insertedLines, estimatedRows(window.first, window.newLast, m_listedFrom));
    const std::shared_ptr<LineLayout> keptPieces =
        singleLine && removedLines == 1 && insertedLines == 1 ? piecesBefore(window.first, start - m_lineStarts[window.first])
                                                              : nullptr;
    if (removedLines > m_layouts.size()) {
        m_layouts.removeIf([&](const auto& entry) { return entry.key() >= window.first && entry.key() <= window.oldLast; });
    } else {
        for (int line = window.first; line <= window.oldLast; ++line)
            m_layouts.remove(line);
    }
    if (keptPieces) {
        m_layouts.insert(window.first, keptPieces);
        syncRows(window.first, *keptPieces);
    }
    if (removedLines != insertedLines) {
        // Laid-out lines after the edit keep their layouts under their new numbers.
        QHash<int, std::shared_ptr<LineLayout>> moved;
        moved.reserve(m_layouts.size());
        for (auto it = m_layouts.cbegin(); it != m_layouts.cend(); ++it)
            moved.insert(it.key() > window.oldLast ? it.key() + insertedLines - removedLines : it.key(), it.value());
        m_layouts = std::move(moved);
    }
    if (!wraps())
        updateWidestLine(window.first, window.newLast);
    // A few edited lines are laid out at once (they are about to be drawn), so their rows are
    // exact and the scroll range does not change twice for one keystroke.
    if (insertedLines <= exactRowsEditLimit) {
        for (int line = window.first; line <= window.newLast; ++line)
            lineLayout(line);
    }

    const qsizetype delta = inserted.size() - length;
    const auto moved = [&](qsizetype offset) {
        if (offset < start)
            return offset;
        if (offset >= start + length)
            return offset + delta;
        return start + inserted.size();
    };
    m_anchor = snapped(moved(m_anchor));
    m_position = snapped(moved(m_position));

    if (recorded)
        m_history.record(start, removedText, inserted, coalescible);
    if (QAccessible::isActive()) {
        QAccessibleTextUpdateEvent update(this, int(start), removedText, inserted);
        QAccessible::updateAccessibility(&update);
    }
    updateGutter();
    updateScrollBars();
    viewport()->update();
    Q_EMIT modelEdited(start, length, inserted.size());
    Q_EMIT modelTextChanged();
}

// The text is shared with its owner's copy (the binding), so an edit must write a new string.
// A string of megabytes freshly allocated costs a page fault per page on every keystroke; the
// string the previous edit replaced is usually let go by the owner by then, and its pages are
// written over instead. That string already holds the text before both edits, so only what
// follows the earlier of them is written: typing at the end of megabytes copies a few units.
void NumberedTextView::replaceShared(qsizetype start, qsizetype length, QStringView inserted)
{
    const qsizetype size = m_text.size() - length + inserted.size();
    if (!m_spare.isDetached() || m_spare.capacity() < size) {
        m_spare = QString();
        m_spare.reserve(size + size / 64);
        m_spareAgrees = 0;
    }
    const qsizetype kept = std::min(m_spareAgrees, start);
    m_spare.resize(size);
    QChar* out = m_spare.data();
    const QChar* in = m_text.constData();
    std::copy(in + kept, in + start, out + kept);
    std::copy(inserted.begin(), inserted.end(), out + start);
    std::copy(in + start + length, in + m_text.size(), out + start + inserted.size());
    std::swap(m_text, m_spare);
    m_spareAgrees = start;
}

// The first keystroke in a long editable text would otherwise copy megabytes into a fresh
// string; the pool copies the text into one before the user types. Edits made in place
// meanwhile narrow what the copy still agrees on, as they do for any spare.
void NumberedTextView::prepareSpare()
{
    HostPlatform::releaseInBackground(std::exchange(m_spare, QString()));
    m_spareAgrees = 0;
    const quint64 generation = ++m_spareGeneration;
    if (m_readOnly || m_text.size() < spareBufferMinimum)
        return;
    m_spareAgrees = m_text.size();
    const QPointer<NumberedTextView> self(this);
    QThreadPool::globalInstance()->start([self, text = m_text, generation]() mutable {
        QString spare;
        spare.reserve(text.size() + text.size() / 64);
        spare.append(text.constData(), text.size());
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, generation, spare = std::move(spare)]() mutable {
                if (self && self->m_spareGeneration == generation && self->m_spare.isEmpty()) {
                    self->m_spare = std::move(spare);
                } else {
                    HostPlatform::releaseInBackground(std::move(spare));
                }
            },
            Qt::QueuedConnection);
    });
}

// Keeps the line table in step with an edit of the text that has already been made: the
// starts before the edit stay, the few around it are found again, the rest move by the change
// in length. Only the one start at the edit's own position can vanish (a CR before it now meets
// an LF), so the scan begins one unit early and ends one unit after the new text.
NumberedTextView::LineWindow NumberedTextView::updateLineStarts(qsizetype start, qsizetype removedLength,
                                                                qsizetype insertedLength)
{
    QList<qsizetype>& starts = m_lineStarts;
    const qsizetype delta = insertedLength - removedLength;
    const qsizetype newEnd = start + insertedLength;
    const qsizetype size = m_text.size();
    const QChar* data = m_text.constData();

    // Starts below `start` stay; line 0 always starts at 0.
    const qsizetype kept = std::max<qsizetype>(
        1, std::lower_bound(starts.cbegin(), starts.cend(), start) - starts.cbegin());
    QList<qsizetype> found;
    qsizetype t = std::max<qsizetype>(start - 1, 0);
    if (t > 0 && t < size && data[t] == lineFeed && data[t - 1] == carriageReturn) {
        found.append(t + 1);
        ++t;
    }
    const qsizetype scanEnd = std::min(newEnd, size - 1);
    while (t <= scanEnd) {
        t = HostPlatform::Text::nextLineBreak(QStringView(data, scanEnd + 1), t);
        if (t > scanEnd)
            break;
        const qsizetype units = (data[t] == carriageReturn && t + 1 < size && data[t + 1] == lineFeed) ? 2 : 1;
        found.append(t + units);
        t += units;
    }
    // Old starts whose new place lies beyond the scan are unchanged apart from the shift.
    const qsizetype tail = std::upper_bound(starts.cbegin(), starts.cend(), t - delta) - starts.cbegin();

    LineWindow window;
    window.first = int(kept - 1);
    window.oldLast = int(tail - 1);
    window.newLast = int(kept - 1 + found.size());

    const qsizetype replaced = tail - kept;
    if (found.size() < replaced)
        starts.remove(kept, replaced - found.size());
    else if (found.size() > replaced)
        starts.insert(kept, found.size() - replaced, 0);
    std::copy(found.cbegin(), found.cend(), starts.begin() + kept);
    if (delta != 0) {
        qsizetype* p = starts.data();
        for (qsizetype i = kept + found.size(), n = starts.size(); i < n; ++i)
            p[i] += delta;
    }
    return window;
}

// Moves the colouring of one line along with an edit inside it: colour after the edit shifts,
// colour under removed text goes, and a run that the edit falls strictly inside grows with it,
// so typing inside a coloured word keeps the word coloured until it is coloured again.
void NumberedTextView::shiftLineFormats(int line, qsizetype column, qsizetype removed, qsizetype inserted)
{
    QList<QTextLayout::FormatRange>* coloured = m_formats.find(line);
    if (!coloured || coloured->isEmpty())
        return;
    QList<QTextLayout::FormatRange>& formats = *coloured;
    const qsizetype delta = inserted - removed;
    const qsizetype editEnd = column + removed;
    QList<QTextLayout::FormatRange> shifted;
    for (QTextLayout::FormatRange range : std::as_const(formats)) {
        qsizetype s = range.start;
        qsizetype e = range.start + range.length;
        s = s < column ? s : (s >= editEnd ? s + delta : column + inserted);
        e = e <= column ? e : (e >= editEnd ? e + delta : column);
        if (e <= s)
            continue;
        range.start = int(s);
        range.length = int(e - s);
        shifted.append(range);
    }
    formats = shifted;
}

// Typing replaces the selection; one character typed after another is one undo step.
void NumberedTextView::insertTyped(const QString& typed)
{
    if (m_readOnly)
        return;
    const Range range = selectedRange();
    applyEdit(range.start, range.length, typed, true, range.length == 0 && typed.size() <= 2);
    const qsizetype end = range.start + typed.size();
    setCursor(end, end);
    ensureCursorVisible();
}

// Removes the selection, or else [from, to).
void NumberedTextView::removeSelectionOr(qsizetype from, qsizetype to, bool coalescible)
{
    if (m_readOnly)
        return;
    Range range = selectedRange();
    if (range.length == 0) {
        range = {std::min(from, to), std::abs(to - from)};
    } else {
        coalescible = false;
    }
    if (range.length > 0)
        applyEdit(range.start, range.length, QString(), true, coalescible && range.length <= 2);
    setCursor(range.start, range.start);
    ensureCursorVisible();
}

// ---------------------------------------------------------------------------------------------
// Undo

void NumberedTextView::undo()
{
    const std::optional<TextEditHistory::Step> step = m_history.undo();
    if (!step)
        return;
    applyEdit(step->start, step->inserted.size(), step->removed, false, false);
    setSelectedRange(step->start + step->removed.size(), 0);
    ensureCursorVisible();
}

void NumberedTextView::redo()
{
    const std::optional<TextEditHistory::Step> step = m_history.redo();
    if (!step)
        return;
    applyEdit(step->start, step->removed.size(), step->inserted, false, false);
    setSelectedRange(step->start + step->inserted.size(), 0);
    ensureCursorVisible();
}

// ---------------------------------------------------------------------------------------------
// Rows and layouts

qreal NumberedTextView::textWidth() const
{
    return std::max<qreal>(viewport()->width() - 2 * documentMargin(), 1);
}

NumberedTextView::RowEstimate NumberedTextView::rowEstimate() const
{
    return {m_lineStarts, m_text, wraps(), std::max<qsizetype>(1, qsizetype(textWidth() / m_charWidth))};
}

int NumberedTextView::estimatedPieceRows(qsizetype length, bool longLine) const
{
    return rowEstimate().pieceRows(length, longLine);
}

int NumberedTextView::estimatedRows(int line) const
{
    return rowEstimate().lineRows(line) + spacersBefore(line);
}

QList<TextRows::Entry> NumberedTextView::estimatedRows(int first, int last, qsizetype listedFrom) const
{
    QList<TextRows::Entry> listed = rowEstimate().listed(first, last, listedFrom);
    if (!m_spacers.isEmpty()) {
        // Spacer rows come on top, and list their lines.
        QList<TextRows::Entry> spaced;
        spaced.reserve(listed.size() + m_spacers.size());
        auto entry = listed.cbegin();
        QList<int> keys = m_spacers.keys();
        std::sort(keys.begin(), keys.end());
        for (int line : std::as_const(keys)) {
            if (line < first || line > last)
                continue;
            for (; entry != listed.cend() && entry->line < line; ++entry)
                spaced.append(*entry);
            const bool known = entry != listed.cend() && entry->line == line;
            spaced.append({line, (known ? entry->rows : estimatedRows(line) - spacersBefore(line)) + spacersBefore(line)});
            if (known)
                ++entry;
        }
        for (; entry != listed.cend(); ++entry)
            spaced.append(*entry);
        listed = std::move(spaced);
    }
    return listed;
}

qsizetype NumberedTextView::listingThreshold() const
{
    return rowEstimate().listingThreshold();
}

void NumberedTextView::resetRows(std::optional<qsizetype> longest)
{
    m_laidOutWidth = textWidth();
    const qsizetype rowSpan = wraps() ? std::max<qsizetype>(1, qsizetype(textWidth() / m_charWidth)) + 1 : pieceLength;
    if (m_rows.lineCount() == lines() && m_listedFrom <= rowSpan) {
        // Every line not listed is no longer than the threshold of the count that listed them,
        // so it still takes one row at this width.
        const QList<int> listedLines = m_rows.listedLines();
        QList<TextRows::Entry> listed;
        listed.reserve(listedLines.size());
        for (int line : listedLines)
            listed.append({line, estimatedRows(line)});
        m_rows.reset(lines(), std::move(listed));
    } else {
        m_listedFrom = listingThreshold();
        m_rows.reset(lines(), estimatedRows(0, lines() - 1, m_listedFrom));
    }
    m_widestLine = 0;
    if (longest)
        m_widestLine = qreal(*longest) * m_charWidth;
    else if (!wraps())
        updateWidestLine(0, lines() - 1);
}

// The font, the width or the wrapping changed: every line is laid out again, and the line at
// the top stays at the top. A line table still on its way counts rows for the old look, which
// would be counted again here when it lands; one for the new look is asked for instead.
void NumberedTextView::relayout()
{
    const int topLine = m_rows.lineCount() == lines() ? m_rows.lineAtRow(topRow()) : 0;
    const QFontMetricsF metrics(font());
    m_rowHeight = std::max<qreal>({metrics.lineSpacing(), m_minimumRowHeight, 1});
    m_rowTextOffset = m_minimumRowHeight > metrics.lineSpacing() ? std::floor((m_rowHeight - metrics.lineSpacing()) / 2) : 0;
    m_charWidth = std::max<qreal>(metrics.averageCharWidth(), 1);
    if (m_scanPending)
        scanInBackground();
    m_layouts.clear();
    resetRows();
    updateScrollBars();
    verticalScrollBar()->setValue(m_rows.rowOf(topLine));
    viewport()->update();
    m_gutter->update();
}

void NumberedTextView::updateWidestLine(int first, int last)
{
    m_widestLine = std::max(m_widestLine, qreal(rowEstimate().longest(first, last)) * m_charWidth);
}

std::shared_ptr<NumberedTextView::LineLayout> NumberedTextView::lineLayout(int line) const
{
    if (const auto hit = m_layouts.constFind(line); hit != m_layouts.cend())
        return *hit;
    if (m_layouts.size() >= layoutCacheLimit)
        m_layouts.clear();
    auto layout = std::make_shared<LineLayout>();
    appendPieces(line, *layout);
    m_layouts.insert(line, layout);
    if (layout->pieces.size() == 1)
        shapedPiece(line, *layout, 0);
    else
        syncRows(line, *layout);
    return layout;
}

// Continues the line's pieces after the last one it has, with estimated rows.
void NumberedTextView::appendPieces(int line, LineLayout& layout) const
{
    const qsizetype length = lineLength(line);
    const QChar* data = m_text.constData() + m_lineStarts[line];
    qsizetype start = layout.pieces.isEmpty() ? 0 : layout.pieces.last().column + layout.pieces.last().length;
    layout.pieces.reserve(layout.pieces.size() + (length - start) / pieceLength + 1);
    do {
        // Each end is looked for in memory of its own, a cache miss of a line of megabytes: the
        // ends a few pieces on are asked for early, so that their misses overlap.
        if (const qsizetype ahead = start + piecesFetchedAhead * pieceLength; ahead < length) {
            __builtin_prefetch(data + ahead - pieceBreakSearch);
            __builtin_prefetch(data + ahead);
        }
        const qsizetype end = length - start > pieceLength ? pieceEnd(data, length, start) : length;
        layout.pieces.append({start, end - start, estimatedPieceRows(end - start, length > pieceLength), nullptr});
        start = end;
    } while (start < length);
}

const NumberedTextView::LinePiece& NumberedTextView::shapedPiece(int line, LineLayout& layout, int piece) const
{
    LinePiece& shaped = layout.pieces[piece];
    if (shaped.layout)
        return shaped;
    if (layout.shaped >= shapedPieceLimit) {
        for (LinePiece& other : layout.pieces)
            other.layout.reset();
        layout.shaped = 0;
    }
    const bool holdsPreedit = !m_preedit.isEmpty() && lineOfOffset(m_position) == line
                              && pieceOfColumn(layout, m_position - m_lineStarts[line]) == piece;
    int rows = 0;
    shaped.layout = shape(line, shaped.column, shaped.length, holdsPreedit, &rows);
    shaped.rows = std::max(rows, 1);
    ++layout.shaped;
    syncRows(line, layout);
    if (!wraps() && layout.pieces.size() == 1 && shaped.layout->maximumWidth() > m_widestLine) {
        m_widestLine = shaped.layout->maximumWidth();
        m_rowsCorrected = true;
    }
    return shaped;
}

std::shared_ptr<const QTextLayout> NumberedTextView::shape(int line, qsizetype column, qsizetype length,
                                                           bool holdsPreedit, int* rows) const
{
    const qsizetype start = m_lineStarts[line] + column;
    QString shown = m_text.mid(start, length);
    for (QChar& c : shown) {
        const char16_t unit = c.unicode();
        if (unit == frameStart || unit == frameEnd)
            c = QChar(replacement);
        else if ((unit < 0x20 && unit != u'\t') || unit == deleteCharacter)
            c = QChar(controlSymbol);
    }
    auto layout = std::make_shared<QTextLayout>(shown, font());
    QTextOption option;
    // A line too long for a row of its own fills rows to the edge, as a block.
    option.setWrapMode(wraps() ? QTextOption::WrapAtWordBoundaryOrAnywhere
                       : lineLength(line) > pieceLength ? QTextOption::WrapAnywhere
                                                           : QTextOption::NoWrap);
    option.setTabStopDistance(m_tabStopDistance);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);

    QList<QTextLayout::FormatRange> formats;
    if (m_lineFormatter)
        formats = m_lineFormatter(line, start, length);
    const QList<QTextLayout::FormatRange> runs = m_formats.value(line);
    if (column == 0 && length == lineLength(line)) {
        formats += runs;
    } else {
        for (const QTextLayout::FormatRange& run : runs) {
            const qsizetype from = std::max<qsizetype>(run.start, column);
            const qsizetype to = std::min<qsizetype>(run.start + run.length, column + length);
            if (to > from)
                formats.append({int(from - column), int(to - from), run.format});
        }
    }
    if (holdsPreedit) {
        const int caret = int(m_position - start);
        layout->setPreeditArea(caret, m_preedit);
        for (QTextLayout::FormatRange& range : formats) {
            if (range.start >= caret)
                range.start += int(m_preedit.size());
        }
        QTextLayout::FormatRange underline;
        underline.start = caret;
        underline.length = int(m_preedit.size());
        underline.format.setFontUnderline(true);
        formats.append(underline);
    }
    layout->setFormats(formats);

    layout->beginLayout();
    const qreal width = textWidth();
    int count = 0;
    for (QTextLine row = layout->createLine(); row.isValid(); row = layout->createLine()) {
        row.setLineWidth(width);
        row.setPosition(QPointF(0, count * m_rowHeight + m_rowTextOffset));
        ++count;
    }
    layout->endLayout();
    *rows = count;
    return layout;
}

void NumberedTextView::syncRows(int line, const LineLayout& layout) const
{
    int rows = spacersBefore(line);
    for (const LinePiece& piece : layout.pieces)
        rows += piece.rows;
    if (m_rows.rows(line) != rows) {
        m_rows.setRows(line, rows);
        m_rowsCorrected = true;
    }
}

int NumberedTextView::pieceOfColumn(const LineLayout& layout, qsizetype column)
{
    const auto after = std::upper_bound(layout.pieces.cbegin(), layout.pieces.cend(), column,
                                        [](qsizetype value, const LinePiece& piece) { return value < piece.column; });
    return int(std::max<qsizetype>(0, after - layout.pieces.cbegin() - 1));
}

NumberedTextView::PlacedPiece NumberedTextView::pieceAt(int line, qsizetype column) const
{
    const std::shared_ptr<LineLayout> layout = lineLayout(line);
    const int index = pieceOfColumn(*layout, column);
    const LinePiece& piece = shapedPiece(line, *layout, index);
    int firstRow = 0;
    for (int p = 0; p < index; ++p)
        firstRow += layout->pieces[p].rows;
    return {piece.layout, piece.column, firstRow};
}

NumberedTextView::PlacedPiece NumberedTextView::pieceAtRow(int line, int rowInLine) const
{
    const std::shared_ptr<LineLayout> layout = lineLayout(line);
    int firstRow = 0;
    int index = 0;
    for (; index + 1 < layout->pieces.size() && firstRow + layout->pieces[index].rows <= rowInLine; ++index)
        firstRow += layout->pieces[index].rows;
    const LinePiece& piece = shapedPiece(line, *layout, index);
    return {piece.layout, piece.column, firstRow};
}

void NumberedTextView::forgetLayouts(int first, int last)
{
    const auto forget = [&](QHash<int, std::shared_ptr<LineLayout>>::iterator it) {
        if (it.value()->pieces.size() == 1)
            return m_layouts.erase(it);
        for (LinePiece& piece : it.value()->pieces)
            piece.layout.reset();
        it.value()->shaped = 0;
        return ++it;
    };
    if (qsizetype(last - first + 1) > m_layouts.size()) {
        for (auto it = m_layouts.begin(); it != m_layouts.end();)
            it = (it.key() >= first && it.key() <= last) ? forget(it) : ++it;
        return;
    }
    for (int line = first; line <= last; ++line) {
        if (const auto it = m_layouts.find(line); it != m_layouts.end())
            forget(it);
    }
}

void NumberedTextView::forgetAllLayouts()
{
    forgetLayouts(0, lines() - 1);
}

// A piece's end depends only on the text up to two units past it, so the pieces ending before
// the edit stay as they were, with their rows; the rest are cut afresh from the edited text.
std::shared_ptr<NumberedTextView::LineLayout> NumberedTextView::piecesBefore(int line, qsizetype column) const
{
    const auto hit = m_layouts.constFind(line);
    if (hit == m_layouts.cend() || hit.value()->pieces.size() == 1 || !m_preedit.isEmpty())
        return nullptr;
    auto layout = std::make_shared<LineLayout>();
    for (const LinePiece& piece : hit.value()->pieces) {
        if (piece.column + piece.length + 2 >= column)
            break;
        layout->pieces.append(piece);
        layout->shaped += piece.layout ? 1 : 0;
    }
    appendPieces(line, *layout);
    return layout;
}

int NumberedTextView::topRow() const
{
    return verticalScrollBar()->value();
}

qreal NumberedTextView::rowTop(int row) const
{
    return documentMargin() + (row - topRow()) * m_rowHeight;
}

int NumberedTextView::visibleRowCount() const
{
    return std::max(1, int((viewport()->height() - documentMargin()) / m_rowHeight));
}

void NumberedTextView::updateScrollBars()
{
    m_rowsCorrected = false;
    const int visible = visibleRowCount();
    QScrollBar* vertical = verticalScrollBar();
    vertical->setPageStep(visible);
    vertical->setSingleStep(1);
    vertical->setRange(0, std::max(0, m_rows.total() + m_trailingSpacers - visible));
    QScrollBar* horizontal = horizontalScrollBar();
    if (wraps()) {
        horizontal->setRange(0, 0);
        return;
    }
    // The range grows by quarters of the view, not with every character typed at a line's end.
    const int step = std::max(1, viewport()->width() / 4);
    const int content = int(std::ceil((m_widestLine + 2 * documentMargin() + m_cursorWidth) / step)) * step;
    horizontal->setPageStep(viewport()->width());
    horizontal->setSingleStep(std::max(1, int(m_charWidth * 2)));
    horizontal->setRange(0, std::max(0, content - viewport()->width()));
}

qreal NumberedTextView::contentHeight() const
{
    settle();
    for (int line = 0; line < lines(); ++line) {
        const std::shared_ptr<LineLayout> layout = lineLayout(line);
        for (int piece = 0; piece < layout->pieces.size(); ++piece)
            shapedPiece(line, *layout, piece);
    }
    return (m_rows.total() + m_trailingSpacers) * m_rowHeight;
}

QList<NumberedTextView::VisibleLine> NumberedTextView::visibleLines(const QRectF& rect) const
{
    QList<VisibleLine> result;
    int line = m_rows.lineAtRow(topRow());
    qreal y = rowTop(m_rows.rowOf(line));
    const qreal x = documentMargin() - horizontalScrollBar()->value();
    const auto widthOf = [&](const QTextLayout& layout) {
        return wraps() ? textWidth() : std::max(textWidth(), layout.maximumWidth());
    };
    for (; line < lines() && y <= rect.bottom(); ++line) {
        const std::shared_ptr<LineLayout> layout = lineLayout(line);
        const int spacers = spacersBefore(line);
        const qreal above = spacers * m_rowHeight;
        if (layout->pieces.size() == 1) {
            const qreal height = m_rows.rows(line) * m_rowHeight;
            if (y + height >= rect.top()) {
                std::shared_ptr<const QTextLayout> shaped = layout->pieces.first().layout;
                result.append({line, QRectF(x, y + above, widthOf(*shaped), height - above), std::move(shaped), spacers});
            }
            y += height;
            continue;
        }
        qreal top = y + above;
        for (int p = 0; p < layout->pieces.size() && top <= rect.bottom(); ++p) {
            if (top + layout->pieces[p].rows * m_rowHeight >= rect.top()) {
                const LinePiece& piece = shapedPiece(line, *layout, p);
                result.append({line, QRectF(x, top, widthOf(*piece.layout), piece.rows * m_rowHeight), piece.layout,
                               p == 0 ? spacers : 0, piece.column});
            }
            top += layout->pieces[p].rows * m_rowHeight;
        }
        y += m_rows.rows(line) * m_rowHeight;
    }
    return result;
}

// The caret's place in text coordinates (the top of its row, no scrolling), and its row.
QPointF NumberedTextView::caretPoint(qsizetype offset, int* row) const
{
    const int line = lineOfOffset(offset);
    const PlacedPiece piece = pieceAt(line, offset - m_lineStarts[line]);
    const QTextLayout* layout = piece.layout.get();
    int column = int(offset - m_lineStarts[line] - piece.column);
    if (!m_preedit.isEmpty() && offset == m_position)
        column += m_preeditCursor;
    QTextLine textLine = layout->lineForTextPosition(column);
    if (!textLine.isValid())
        textLine = layout->lineAt(std::max(0, layout->lineCount() - 1));
    const int rowInLine = piece.firstRow + (textLine.isValid() ? textLine.lineNumber() : 0);
    if (row)
        *row = m_rows.rowOf(line) + spacersBefore(line) + rowInLine;
    const qreal x = textLine.isValid() ? textLine.cursorToX(column) : 0;
    return {x, rowInLine * m_rowHeight};
}

QRect NumberedTextView::offsetRect(qsizetype offset) const
{
    int row = 0;
    const QPointF point = caretPoint(snapped(offset), &row);
    const qreal x = documentMargin() - horizontalScrollBar()->value() + point.x();
    return QRectF(x, rowTop(row), std::max(m_cursorWidth, 1), m_rowHeight).toAlignedRect();
}

qsizetype NumberedTextView::offsetAt(const QPointF& point) const
{
    const int total = std::max(1, m_rows.total());
    const int row = std::clamp(topRow() + int(std::floor((point.y() - documentMargin()) / m_rowHeight)), 0, total - 1);
    const int line = m_rows.lineAtRow(row);
    const int rowInLine = std::max(0, row - m_rows.rowOf(line) - spacersBefore(line));
    const PlacedPiece piece = pieceAtRow(line, rowInLine);
    if (piece.layout->lineCount() == 0)
        return m_lineStarts[line] + piece.column;
    const int rowInPiece = std::clamp(rowInLine - piece.firstRow, 0, piece.layout->lineCount() - 1);
    const qreal x = point.x() - documentMargin() + horizontalScrollBar()->value();
    const int column = piece.layout->lineAt(rowInPiece).xToCursor(x, QTextLine::CursorBetweenCharacters);
    return m_lineStarts[line] + std::clamp<qsizetype>(piece.column + column, 0, lineLength(line));
}

// ---------------------------------------------------------------------------------------------
// Cursor movement

qsizetype NumberedTextView::horizontalMove(qsizetype offset, QTextCursor::MoveOperation operation) const
{
    const int line = lineOfOffset(offset);
    const qsizetype start = m_lineStarts[line];
    const qsizetype length = lineLength(line);
    const int column = int(offset - start);
    const bool forward = operation == QTextCursor::Right || operation == QTextCursor::NextCharacter
                         || operation == QTextCursor::WordRight || operation == QTextCursor::NextWord;
    if (forward && column >= length)
        return line + 1 < lines() ? m_lineStarts[line + 1] : offset;
    if (!forward && column == 0)
        return line > 0 ? contentEnd(line - 1) : 0;
    if (operation == QTextCursor::Right || operation == QTextCursor::NextCharacter) {
        const PlacedPiece piece = pieceAt(line, column);
        return start + piece.column + piece.layout->nextCursorPosition(int(column - piece.column));
    }
    if (operation == QTextCursor::Left || operation == QTextCursor::PreviousCharacter) {
        const PlacedPiece piece = pieceAt(line, column - 1);
        return start + piece.column + piece.layout->previousCursorPosition(int(column - piece.column));
    }

    // Words: to the start of the next word, or of this or the previous one.
    const auto [content, from] = wordWindow(line, column);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, content);
    finder.setPosition(int(column - from));
    qsizetype found = -1;
    while ((found = forward ? finder.toNextBoundary() : finder.toPreviousBoundary()) >= 0) {
        if (found == 0 || found == content.size() || (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem))
            break;
    }
    return start + from + (found < 0 ? (forward ? content.size() : 0) : found);
}

qsizetype NumberedTextView::verticalMove(qsizetype offset, int rows) const
{
    int row = 0;
    const QPointF point = caretPoint(offset, &row);
    const qreal x = m_preferredX.value_or(point.x());
    const int target = row + rows;
    if (target < 0)
        return 0;
    if (target >= m_rows.total())
        return m_text.size();
    const int line = m_rows.lineAtRow(target);
    const int rowInLine = std::max(0, target - m_rows.rowOf(line) - spacersBefore(line));
    const PlacedPiece piece = pieceAtRow(line, rowInLine);
    if (piece.layout->lineCount() == 0)
        return m_lineStarts[line] + piece.column;
    const int rowInPiece = std::clamp(rowInLine - piece.firstRow, 0, piece.layout->lineCount() - 1);
    const int column = piece.layout->lineAt(rowInPiece).xToCursor(x);
    return m_lineStarts[line] + std::clamp<qsizetype>(piece.column + column, 0, lineLength(line));
}

// The start or end of the row the offset stands in; a wrapped row ends before its last
// character, so that the caret stays on it.
qsizetype NumberedTextView::rowEdge(qsizetype offset, bool end) const
{
    const int line = lineOfOffset(offset);
    const PlacedPiece piece = pieceAt(line, offset - m_lineStarts[line]);
    const qsizetype pieceStart = m_lineStarts[line] + piece.column;
    QTextLine row = piece.layout->lineForTextPosition(int(offset - pieceStart));
    if (!row.isValid())
        return end ? contentEnd(line) : m_lineStarts[line];
    if (!end)
        return pieceStart + row.textStart();
    const qsizetype rowEnd = pieceStart + row.textStart() + row.textLength();
    return rowEnd - (rowEnd == contentEnd(line) ? 0 : 1);
}

NumberedTextView::Range NumberedTextView::unitAround(qsizetype offset, Unit unit) const
{
    const int line = lineOfOffset(offset);
    const qsizetype start = m_lineStarts[line];
    if (unit == Unit::line) {
        const qsizetype end = line + 1 < lines() ? m_lineStarts[line + 1] : m_text.size();
        return {start, end - start};
    }
    if (unit == Unit::character)
        return {offset, 0};
    const auto [content, window] = wordWindow(line, offset - start);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, content);
    const int column = int(offset - start - window);
    finder.setPosition(column);
    qsizetype from = finder.isAtBoundary() ? column : finder.toPreviousBoundary();
    finder.setPosition(column);
    qsizetype to = finder.toNextBoundary();
    if (from < 0)
        from = 0;
    if (to < 0)
        to = content.size();
    return {start + window + from, to - from};
}

std::pair<QString, qsizetype> NumberedTextView::wordWindow(int line, qsizetype column) const
{
    const qsizetype from = std::max<qsizetype>(0, column - wordWindowReach);
    const qsizetype to = std::min(lineLength(line), column + wordWindowReach);
    return {m_text.mid(m_lineStarts[line] + from, to - from), from};
}

void NumberedTextView::moveCursor(QTextCursor::MoveOperation operation, QTextCursor::MoveMode mode)
{
    const Range selection = selectedRange();
    qsizetype target = m_position;
    bool vertical = false;
    switch (operation) {
    case QTextCursor::Start: target = 0; break;
    case QTextCursor::End: target = m_text.size(); break;
    case QTextCursor::StartOfBlock: target = m_lineStarts[lineOfOffset(m_position)]; break;
    case QTextCursor::EndOfBlock: target = contentEnd(lineOfOffset(m_position)); break;
    case QTextCursor::StartOfLine: target = rowEdge(m_position, false); break;
    case QTextCursor::EndOfLine: target = rowEdge(m_position, true); break;
    case QTextCursor::Up:
    case QTextCursor::Down:
    case QTextCursor::PreviousRow:
    case QTextCursor::NextRow: {
        const int step = (operation == QTextCursor::Up || operation == QTextCursor::Down) ? 1 : visibleRowCount();
        const bool down = operation == QTextCursor::Down || operation == QTextCursor::NextRow;
        if (!m_preferredX)
            m_preferredX = caretPoint(m_position).x();
        target = verticalMove(m_position, down ? step : -step);
        if (step > 1)
            verticalScrollBar()->setValue(topRow() + (down ? step : -step));
        vertical = true;
        break;
    }
    case QTextCursor::Left:
    case QTextCursor::Right:
        if (mode == QTextCursor::MoveAnchor && selection.length > 0) {
            target = operation == QTextCursor::Left ? selection.start : selection.start + selection.length;
            break;
        }
        target = horizontalMove(m_position, operation);
        break;
    default: target = horizontalMove(m_position, operation); break;
    }
    setCursor(mode == QTextCursor::KeepAnchor ? m_anchor : target, target, vertical);
    ensureCursorVisible();
}

NumberedTextView::Range NumberedTextView::selectedRange() const
{
    const qsizetype start = std::min(m_anchor, m_position);
    return {start, std::max(m_anchor, m_position) - start};
}

void NumberedTextView::setSelectedRange(qsizetype start, qsizetype length)
{
    const qsizetype from = std::clamp<qsizetype>(start, 0, m_text.size());
    setCursor(from, std::clamp<qsizetype>(from + std::max<qsizetype>(length, 0), from, m_text.size()));
}

void NumberedTextView::setCursor(qsizetype anchor, qsizetype position, bool keepPreferredX)
{
    anchor = snapped(anchor);
    position = snapped(position);
    if (!keepPreferredX)
        m_preferredX.reset();
    if (anchor == m_anchor && position == m_position)
        return;
    const bool hadSelection = m_anchor != m_position;
    if (!m_preedit.isEmpty())
        forgetLayouts(lineOfOffset(m_position), lineOfOffset(m_position));
    m_anchor = anchor;
    m_position = position;
    caretMoved();
    if (hadSelection || anchor != position) {
        if (QAccessible::isActive()) {
            const Range range = selectedRange();
            QAccessibleTextSelectionEvent selected(this, int(range.start), int(range.start + range.length));
            selected.setCursorPosition(int(m_position));
            QAccessible::updateAccessibility(&selected);
        }
        Q_EMIT selectionChanged();
    }
}

void NumberedTextView::caretMoved()
{
    m_caretShown = true;
    if (hasFocus() && !m_readOnly)
        m_blink.start(std::max(100, QGuiApplication::styleHints()->cursorFlashTime() / 2), this);
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleTextCursorEvent moved(this, int(m_position));
        QAccessible::updateAccessibility(&moved);
    }
    if (hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle | Qt::ImCursorPosition | Qt::ImAnchorPosition
                                               | Qt::ImSurroundingText | Qt::ImCurrentSelection);
}

void NumberedTextView::ensureCursorVisible()
{
    int row = 0;
    QPointF point;
    // The lines that come on screen may take other rows than estimated, which moves the caret's
    // row: they are laid out and the scroll checked again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        point = caretPoint(m_position, &row);
        if (m_rowsCorrected)
            updateScrollBars();
        QScrollBar* vertical = verticalScrollBar();
        const int visible = visibleRowCount();
        if (row < vertical->value())
            vertical->setValue(row);
        else if (row >= vertical->value() + visible)
            vertical->setValue(row - visible + 1);
        visibleLines(QRectF(viewport()->rect()));
        if (!m_rowsCorrected)
            break;
        updateScrollBars();
    }
    if (wraps())
        return;
    QScrollBar* horizontal = horizontalScrollBar();
    const int width = int(textWidth());
    const int x = int(point.x());
    if (x < horizontal->value())
        horizontal->setValue(std::max(0, x - width / 4));
    else if (x + m_cursorWidth > horizontal->value() + width)
        horizontal->setValue(x + m_cursorWidth - width + width / 4);
}

void NumberedTextView::selectAll()
{
    setCursor(0, m_text.size());
}

// ---------------------------------------------------------------------------------------------
// Look

void NumberedTextView::setLineWrapMode(LineWrapMode mode)
{
    if (mode == m_wrapMode)
        return;
    m_wrapMode = mode;
    horizontalScrollBar()->setValue(0);
    relayout();
}

void NumberedTextView::setTabStopDistance(qreal distance)
{
    if (distance == m_tabStopDistance || distance < 0)
        return;
    m_tabStopDistance = distance;
    relayout();
}

void NumberedTextView::setDocumentMargin(qreal margin)
{
    if (margin == m_documentMargin || margin < 0)
        return;
    m_documentMargin = margin;
    relayout();
}

void NumberedTextView::setCursorWidth(int width)
{
    if (width == m_cursorWidth || width < 0)
        return;
    m_cursorWidth = width;
    updateScrollBars();
    viewport()->update();
}

void NumberedTextView::setReadOnly(bool readOnly)
{
    if (readOnly == m_readOnly)
        return;
    m_readOnly = readOnly;
    prepareSpare();
    setAttribute(Qt::WA_InputMethodEnabled, !readOnly);
    if (readOnly)
        m_blink.stop();
    else if (hasFocus())
        caretMoved();
    viewport()->update();
}

void NumberedTextView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        relayout();
    else if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        viewport()->update();
}

// ---------------------------------------------------------------------------------------------
// Colouring

// The parts of `runs` on lines [first, last] of a text with line table `starts`, for each line
// they colour.
static NumberedTextView::LineColouring cutRuns(QStringView text, const QList<qsizetype>& starts, int first, int last,
                                               QList<NumberedTextView::FormatRun> sorted)
{
    using FormatRun = NumberedTextView::FormatRun;
    // Highlighters mostly give their runs in order already; only an unordered list is sorted.
    const auto byStart = [](const FormatRun& a, const FormatRun& b) { return a.start < b.start; };
    if (!std::is_sorted(sorted.cbegin(), sorted.cend(), byStart))
        std::stable_sort(sorted.begin(), sorted.end(), byStart);
    NumberedTextView::LineColouring cut;
    cut.lineCount = int(starts.size());
    qsizetype next = 0; // first run that may still reach the current line
    for (int line = first; line <= last; ++line) {
        const qsizetype lineStart = starts[line];
        const qsizetype lineEnd = line + 1 < starts.size() ? starts[line + 1] - terminatorLength(text, starts, line)
                                                           : text.size();
        while (next < sorted.size() && sorted[next].start + sorted[next].length <= lineStart
               && sorted[next].length >= 0)
            ++next;
        QList<QTextLayout::FormatRange> formats;
        for (qsizetype r = next; r < sorted.size() && sorted[r].start < lineEnd; ++r) {
            const qsizetype s = std::max(sorted[r].start, lineStart);
            const qsizetype e = std::min(sorted[r].start + sorted[r].length, lineEnd);
            if (e <= s)
                continue;
            QTextLayout::FormatRange range;
            range.start = int(s - lineStart);
            range.length = int(e - s);
            range.format = sorted[r].format;
            formats.append(range);
        }
        if (!formats.isEmpty()) {
            cut.lines.append(line);
            cut.formats.append(std::move(formats));
        }
    }
    return cut;
}

void NumberedTextView::setFormatRuns(qsizetype start, qsizetype length, const QList<FormatRun>& runs)
{
    settle();
    if (m_text.isEmpty() && runs.isEmpty())
        return;
    start = std::clamp<qsizetype>(start, 0, m_text.size());
    const qsizetype end = std::clamp<qsizetype>(start + std::max<qsizetype>(length, 0), start, m_text.size());
    const int firstLine = lineOfOffset(start);
    const int lastLine = lineOfOffset(std::max(start, end - 1));
    if (m_formats.isEmpty() && runs.isEmpty())
        return;

    LineColouring cut = cutRuns(m_text, m_lineStarts, firstLine, lastLine, runs);
    // The lines on screen are often coloured again with the same runs (the highlighter's
    // background pass starts at the top, a line table landing colours them anew): those keep
    // their shapes.
    QList<std::pair<int, std::shared_ptr<LineLayout>>> unchanged;
    for (auto it = m_layouts.cbegin(); it != m_layouts.cend(); ++it) {
        if (it.key() < firstLine || it.key() > lastLine || it.value()->pieces.size() != 1)
            continue;
        const auto coloured = std::lower_bound(cut.lines.cbegin(), cut.lines.cend(), it.key());
        const bool hasRuns = coloured != cut.lines.cend() && *coloured == it.key();
        const QList<QTextLayout::FormatRange> now = hasRuns ? cut.formats[coloured - cut.lines.cbegin()]
                                                            : QList<QTextLayout::FormatRange>();
        if (m_formats.value(it.key()) == now)
            unchanged.append({it.key(), it.value()});
    }
    m_formats.assign(firstLine, lastLine, std::move(cut.lines), std::move(cut.formats));
    forgetLayouts(firstLine, lastLine);
    for (auto& [line, layout] : unchanged)
        m_layouts.insert(line, std::move(layout));
    // A long text is coloured a chunk at a time, mostly off screen: those chunks repaint nothing.
    if (showsAnyLine(firstLine, lastLine))
        viewport()->update();
}

NumberedTextView::LineColouring NumberedTextView::cutFormatRuns(QStringView text, const QList<FormatRun>& runs)
{
    const QList<qsizetype> starts = lineStarts(text);
    return cutRuns(text, starts, 0, int(starts.size()) - 1, runs);
}

bool NumberedTextView::setLineColouring(LineColouring colouring)
{
    settle();
    if (colouring.lineCount != lines())
        return false;
    if (m_formats.isEmpty() && colouring.lines.isEmpty())
        return true;
    m_formats.assign(0, lines() - 1, std::move(colouring.lines), std::move(colouring.formats));
    forgetAllLayouts();
    viewport()->update();
    return true;
}

bool NumberedTextView::showsAnyLine(int first, int last) const
{
    if (m_rows.lineCount() != lines())
        return true;
    const int top = m_rows.lineAtRow(topRow());
    const int bottom = m_rows.lineAtRow(topRow() + visibleRowCount() + 1);
    return first <= bottom && last >= top;
}

void NumberedTextView::clearFormatRuns()
{
    m_formats.clear();
    forgetAllLayouts();
    viewport()->update();
}

QList<QTextLayout::FormatRange> NumberedTextView::lineFormats(int line) const
{
    settle();
    if (!m_lineFormatter)
        return m_formats.value(line);
    QList<QTextLayout::FormatRange> formats = m_lineFormatter(line, m_lineStarts[line], lineLength(line));
    formats += m_formats.value(line);
    return formats;
}

void NumberedTextView::setLineFormatter(LineFormatter formatter)
{
    m_lineFormatter = std::move(formatter);
    forgetAllLayouts();
    viewport()->update();
}

// ---------------------------------------------------------------------------------------------
// Copy and paste

QString NumberedTextView::plainText(QStringView text, const QList<Range>& ranges)
{
    QString result;
    bool first = true;
    for (const Range& range : ranges) {
        if (range.start < 0 || range.length <= 0 || range.start + range.length > text.size())
            continue;
        if (!first)
            result.append(QChar(lineFeed));
        result.append(text.mid(range.start, range.length));
        first = false;
    }
    return result;
}

QString NumberedTextView::selectedPlainText() const
{
    return plainText(m_text, {selectedRange()});
}

// Only plain text leaves the view, and it is the text's own characters.
QMimeData* NumberedTextView::createMimeDataFromSelection() const
{
    auto* data = new QMimeData;
    data->setText(selectedPlainText());
    return data;
}

bool NumberedTextView::canInsertFromMimeData(const QMimeData* source) const
{
    return source && source->hasText();
}

// A paste or drop goes into the text exactly as it came, CR LF and all.
void NumberedTextView::insertFromMimeData(const QMimeData* source)
{
    if (isReadOnly() || !source || !source->hasText())
        return;
    const QString pasted = source->text();
    const Range range = selectedRange();
    m_history.close();
    replaceRange(range.start, range.length, pasted);
    m_history.close();
    setSelectedRange(range.start + pasted.size(), 0);
    ensureCursorVisible();
}

void NumberedTextView::showTextStart()
{
    setSelectedRange(0, 0);
    horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());
}

void NumberedTextView::copy()
{
    if (selectedRange().length > 0)
        QApplication::clipboard()->setMimeData(createMimeDataFromSelection());
}

void NumberedTextView::cut()
{
    if (m_readOnly || selectedRange().length == 0)
        return;
    copy();
    removeSelectionOr(m_position, m_position, false);
}

void NumberedTextView::paste()
{
    if (m_readOnly)
        return;
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (canInsertFromMimeData(data))
        insertFromMimeData(data);
}

// ---------------------------------------------------------------------------------------------
// Keys, input methods and menu

bool NumberedTextView::event(QEvent* event)
{
    // Tab types a tab in an editable view rather than moving the focus.
    if (event->type() == QEvent::KeyPress && !m_readOnly) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            keyPressEvent(key);
            return true;
        }
    }
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (isEditCommand(key) || moveKeyFor(key) || (!typedText(key).isEmpty() && !heldByWindow(this, key))) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

// Select all and copy work even in a read-only view; undo and redo are the view's own.
void NumberedTextView::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    if (isPlainCommand(event, Qt::Key_A) || event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    if (isPlainCommand(event, Qt::Key_C) || event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (event->matches(QKeySequence::Undo)) {
        if (!isReadOnly())
            undo();
        return;
    }
    if (event->matches(QKeySequence::Redo)) {
        if (!isReadOnly())
            redo();
        return;
    }
    if (handleMoveKey(event) || handleEditKey(event))
        return;
    event->ignore();
}

bool NumberedTextView::handleMoveKey(QKeyEvent* event)
{
    const MoveKey* move = moveKeyFor(event);
    if (!move)
        return false;
    moveCursor(move->operation, move->mode);
    return true;
}

bool NumberedTextView::handleEditKey(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Cut)) {
        cut();
        return true;
    }
    if (event->matches(QKeySequence::Paste)) {
        paste();
        return true;
    }
    if (m_readOnly)
        return false;
    if (event->matches(QKeySequence::InsertParagraphSeparator) || event->matches(QKeySequence::InsertLineSeparator)) {
        insertTyped(QStringLiteral("\n"));
        return true;
    }
    if (event->matches(QKeySequence::DeleteStartOfWord)) {
        removeSelectionOr(horizontalMove(m_position, QTextCursor::WordLeft), m_position, false);
        return true;
    }
    if (event->matches(QKeySequence::DeleteEndOfWord)) {
        removeSelectionOr(m_position, horizontalMove(m_position, QTextCursor::WordRight), false);
        return true;
    }
    if (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))) {
        // One code point back, the whole terminator at a line's start.
        qsizetype from = horizontalMove(m_position, QTextCursor::Left);
        const int line = lineOfOffset(m_position);
        if (m_position > m_lineStarts[line]) {
            from = m_position - 1;
            // at(): a writable [] would copy a text shared with its owner, megabytes per key.
            if (from > m_lineStarts[line] && m_text.at(from).isLowSurrogate() && m_text.at(from - 1).isHighSurrogate())
                --from;
        }
        removeSelectionOr(from, m_position, true);
        return true;
    }
    if (event->matches(QKeySequence::Delete)) {
        removeSelectionOr(m_position, horizontalMove(m_position, QTextCursor::Right), true);
        return true;
    }
    const QString typed = typedText(event);
    if (!typed.isEmpty()) {
        insertTyped(typed);
        return true;
    }
    return false;
}

// A committed text goes in like typing; the text being composed is only shown, at the caret.
void NumberedTextView::inputMethodEvent(QInputMethodEvent* event)
{
    if (m_readOnly) {
        event->ignore();
        return;
    }
    const int caretLine = lineOfOffset(m_position);
    forgetLayouts(caretLine, caretLine);
    m_preedit.clear();
    const QString commit = event->commitString();
    if (!commit.isEmpty() || event->replacementLength() > 0) {
        Range range = selectedRange();
        if (range.length == 0 && (event->replacementStart() != 0 || event->replacementLength() > 0)) {
            const qsizetype from = std::clamp<qsizetype>(m_position + event->replacementStart(), 0, m_text.size());
            range = {from, std::clamp<qsizetype>(event->replacementLength(), 0, m_text.size() - from)};
        }
        if (range.length > 0 || !commit.isEmpty())
            applyEdit(range.start, range.length, commit, true, range.length == 0 && commit.size() <= 2);
        const qsizetype end = range.start + commit.size();
        setCursor(end, end);
    }
    m_preedit = event->preeditString();
    m_preeditCursor = int(m_preedit.size());
    for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
        if (attribute.type == QInputMethodEvent::Cursor)
            m_preeditCursor = std::clamp(attribute.start, 0, int(m_preedit.size()));
    }
    const int line = lineOfOffset(m_position);
    forgetLayouts(line, line);
    ensureCursorVisible();
    viewport()->update();
    event->accept();
}

QVariant NumberedTextView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    const int line = lineOfOffset(m_position);
    const qsizetype start = m_lineStarts[line];
    switch (query) {
    case Qt::ImEnabled: return !m_readOnly;
    case Qt::ImCursorRectangle: return QRectF(cursorRect().translated(viewport()->pos()));
    case Qt::ImFont: return font();
    case Qt::ImCursorPosition: return int(m_position - start);
    case Qt::ImAnchorPosition: return int(std::clamp<qsizetype>(m_anchor - start, 0, lineLength(line)));
    case Qt::ImSurroundingText: return m_text.mid(start, std::min(lineLength(line), inputMethodTextLimit));
    case Qt::ImCurrentSelection: {
        const Range range = selectedRange();
        return m_text.mid(range.start, std::min(range.length, inputMethodTextLimit));
    }
    case Qt::ImHints: return int(Qt::ImhMultiLine);
    default: return QAbstractScrollArea::inputMethodQuery(query);
    }
}

QMenu* NumberedTextView::createContextMenu()
{
    auto* menu = new QMenu(this);
    const bool editable = !m_readOnly;
    const bool selected = selectedRange().length > 0;
    const auto add = [&](const QString& text, QKeySequence::StandardKey key, bool enabled, auto slot,
                         const char* name) {
        QAction* action = menu->addAction(text, this, slot);
        action->setShortcut(key);
        action->setEnabled(enabled);
        action->setObjectName(QString::fromLatin1(name));
    };
    add(tr("&Undo"), QKeySequence::Undo, editable && canUndo(), &NumberedTextView::undo, "edit-undo");
    add(tr("&Redo"), QKeySequence::Redo, editable && canRedo(), &NumberedTextView::redo, "edit-redo");
    menu->addSeparator();
    add(tr("Cu&t"), QKeySequence::Cut, editable && selected, &NumberedTextView::cut, "edit-cut");
    add(tr("&Copy"), QKeySequence::Copy, selected, &NumberedTextView::copy, "edit-copy");
    add(tr("&Paste"), QKeySequence::Paste, editable && canInsertFromMimeData(QApplication::clipboard()->mimeData()),
        &NumberedTextView::paste, "edit-paste");
    add(tr("Delete"), QKeySequence::Delete, editable && selected,
        [this] { removeSelectionOr(m_position, m_position, false); }, "edit-delete");
    menu->addSeparator();
    add(tr("Select All"), QKeySequence::SelectAll, !m_text.isEmpty(), &NumberedTextView::selectAll, "select-all");
    return menu;
}

void NumberedTextView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createContextMenu();
    menu->exec(event->globalPos());
    delete menu;
}

// ---------------------------------------------------------------------------------------------
// Focus, caret and mouse

void NumberedTextView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    caretMoved();
}

void NumberedTextView::focusOutEvent(QFocusEvent* event)
{
    // Only the caret shows focus, so only its place is repainted: QWidget's handler would repaint
    // the whole view, every line shaped again, whenever focus moves to another part of the window.
    if (qApp->autoSipEnabled() && testAttribute(Qt::WA_InputMethodEnabled))
        QGuiApplication::inputMethod()->hide();
    event->accept();
    m_blink.stop();
    if (std::exchange(m_caretShown, false))
        viewport()->update(cursorRect().adjusted(-2, 0, 2, 0));
}

void NumberedTextView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_blink.timerId()) {
        m_caretShown = !m_caretShown;
        viewport()->update(cursorRect().adjusted(-2, 0, 2, 0));
        return;
    }
    if (event->timerId() == m_tripleClick.timerId()) {
        m_tripleClick.stop();
        return;
    }
    QAbstractScrollArea::timerEvent(event);
}

void NumberedTextView::mousePressEvent(QMouseEvent* event)
{
    // The middle button pastes the primary selection where it is pressed, as X11 text views do.
    if (event->button() == Qt::MiddleButton && !m_readOnly && QApplication::clipboard()->supportsSelection()) {
        const QMimeData* selection = QApplication::clipboard()->mimeData(QClipboard::Selection);
        if (canInsertFromMimeData(selection)) {
            const qsizetype offset = offsetAt(event->position());
            setCursor(offset, offset);
            insertFromMimeData(selection);
        }
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const qsizetype offset = offsetAt(event->position());
    const bool tripleClick = m_tripleClick.isActive()
                             && (event->position() - m_tripleClickPoint).manhattanLength()
                                    < QGuiApplication::styleHints()->startDragDistance();
    m_tripleClick.stop();
    if (tripleClick) {
        m_dragUnit = Unit::line;
        m_dragOrigin = unitAround(offset, Unit::line);
        setCursor(m_dragOrigin.start, m_dragOrigin.start + m_dragOrigin.length);
    } else {
        m_dragUnit = Unit::character;
        m_dragOrigin = {offset, 0};
        setCursor(event->modifiers() & Qt::ShiftModifier ? m_anchor : offset, offset);
    }
    m_history.close();
    event->accept();
}

void NumberedTextView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    m_dragUnit = Unit::word;
    m_dragOrigin = unitAround(offsetAt(event->position()), Unit::word);
    setCursor(m_dragOrigin.start, m_dragOrigin.start + m_dragOrigin.length);
    m_tripleClickPoint = event->position();
    m_tripleClick.start(QGuiApplication::styleHints()->mouseDoubleClickInterval(), this);
    event->accept();
}

// Dragging extends the selection by the unit the press chose; past the edges it scrolls.
void NumberedTextView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    const qsizetype offset = offsetAt(event->position());
    if (m_dragUnit == Unit::character) {
        setCursor(m_anchor, offset);
    } else {
        const Range unit = unitAround(offset, m_dragUnit);
        if (offset < m_dragOrigin.start)
            setCursor(m_dragOrigin.start + m_dragOrigin.length, unit.start);
        else
            setCursor(m_dragOrigin.start, std::max(unit.start + unit.length, m_dragOrigin.start + m_dragOrigin.length));
    }
    ensureCursorVisible();
    event->accept();
}

void NumberedTextView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    if (selectedRange().length > 0 && QApplication::clipboard()->supportsSelection())
        QApplication::clipboard()->setText(selectedPlainText(), QClipboard::Selection);
    event->accept();
}

void NumberedTextView::dragEnterEvent(QDragEnterEvent* event)
{
    followTextDrag(event);
}

void NumberedTextView::dragMoveEvent(QDragMoveEvent* event)
{
    followTextDrag(event);
}

void NumberedTextView::followTextDrag(QDragMoveEvent* event)
{
    if (m_readOnly || !canInsertFromMimeData(event->mimeData())) {
        event->ignore();
        return;
    }
    m_dropPosition = offsetAt(event->position());
    viewport()->update();
    event->acceptProposedAction();
}

void NumberedTextView::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_dropPosition.reset();
    viewport()->update();
    event->accept();
}

void NumberedTextView::dropEvent(QDropEvent* event)
{
    m_dropPosition.reset();
    viewport()->update();
    if (m_readOnly || !canInsertFromMimeData(event->mimeData())) {
        event->ignore();
        return;
    }
    const qsizetype offset = offsetAt(event->position());
    setCursor(offset, offset);
    insertFromMimeData(event->mimeData());
    setFocus(Qt::MouseFocusReason);
    event->acceptProposedAction();
}

// ---------------------------------------------------------------------------------------------
// Strip, bands and numbers

void NumberedTextView::setShowsLineNumbers(bool shows)
{
    if (shows == m_showsLineNumbers)
        return;
    m_showsLineNumbers = shows;
    updateGutter();
    Q_EMIT showsLineNumbersChanged(shows);
}

QColor NumberedTextView::lineNumberColor() const
{
    return m_lineNumberColor.isValid() ? m_lineNumberColor : CraftelColor::captionText.resolve();
}

void NumberedTextView::setLineNumberColor(const QColor& color)
{
    if (color == m_lineNumberColor)
        return;
    m_lineNumberColor = color;
    m_gutter->update();
    Q_EMIT lineNumberColorChanged();
}

void NumberedTextView::setLineNumberFont(const QFont& font)
{
    if (font == m_lineNumberFont)
        return;
    m_lineNumberFont = font;
    m_gutter->update();
    Q_EMIT lineNumberFontChanged();
}

void NumberedTextView::setLineNumberTrailingPadding(qreal padding)
{
    if (padding == m_lineNumberTrailingPadding)
        return;
    m_lineNumberTrailingPadding = padding;
    m_gutter->update();
    Q_EMIT lineNumberTrailingPaddingChanged();
}

void NumberedTextView::setLineTints(const LineColors& tints)
{
    if (tints == m_lineTints)
        return;
    m_lineTints = tints;
    viewport()->update();
    m_gutter->update();
    Q_EMIT lineTintsChanged();
}

void NumberedTextView::setLineNumberColors(const LineColors& colors)
{
    if (colors == m_lineNumberColors)
        return;
    m_lineNumberColors = colors;
    m_gutter->update();
    Q_EMIT lineNumberColorsChanged();
}

// The strip takes its width from the viewport margins; a width that did not change leaves the
// layout alone, so typing never re-lays out the text because of the strip.
void NumberedTextView::updateGutter()
{
    qreal width = 0;
    if (m_showsLineNumbers)
        width = gutterWidthForLines();
    if (width == m_gutterWidth && m_marginsApplied == m_showsLineNumbers) {
        m_gutter->update();
        return;
    }
    m_gutterWidth = width;
    m_marginsApplied = m_showsLineNumbers;
    setViewportMargins(int(std::ceil(width)), 0, 0, 0);
    layoutGutter();
    m_gutter->update();
}

qreal NumberedTextView::gutterWidthForLines() const
{
    return stripWidth(lines());
}

QWidget* NumberedTextView::gutterWidget() const
{
    return m_gutter;
}

void NumberedTextView::paintUnderText(QPainter&, const QList<VisibleLine>&, const QRectF&) {}

void NumberedTextView::layoutGutter()
{
    const QRect area = contentsRect();
    m_gutter->setGeometry(area.left(), area.top(), int(std::ceil(m_gutterWidth)), area.height());
    m_gutter->setVisible(m_gutterWidth > 0);
}

void NumberedTextView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    layoutGutter();
    if (m_replacingText)
        return; // the new text's rows and scroll range follow at the final width
    if (wraps() && textWidth() != m_laidOutWidth)
        relayout();
    else
        updateScrollBars();
}

void NumberedTextView::scrollContentsBy(int, int)
{
    viewport()->update();
    m_gutter->update();
}

QList<std::pair<int, QRectF>> NumberedTextView::lineNumberRects(const QRectF& rect) const
{
    QList<std::pair<int, QRectF>> result;
    if (!m_showsLineNumbers)
        return result;
    for (const VisibleLine& visible : visibleLines(rect)) {
        if (visible.column > 0)
            continue;
        const QRectF row(visible.bounds.left(), visible.bounds.top(), visible.bounds.width(), m_rowHeight);
        if (row.bottom() >= rect.top() && row.top() <= rect.bottom())
            result.append({visible.line + 1, row});
    }
    return result;
}

std::optional<QRectF> NumberedTextView::rectForLine(int line) const
{
    settle();
    if (line < 1 || line > lines())
        return std::nullopt;
    const int spacers = spacersBefore(line - 1);
    const qreal top = rowTop(m_rows.rowOf(line - 1) + spacers);
    return QRectF(0, top, viewport()->width(), (m_rows.rows(line - 1) - spacers) * m_rowHeight);
}

QRectF NumberedTextView::trailingSpacerRect() const
{
    return QRectF(0, rowTop(m_rows.total()), viewport()->width(), m_trailingSpacers * m_rowHeight);
}

void NumberedTextView::setMinimumRowHeight(qreal height)
{
    if (height == m_minimumRowHeight)
        return;
    m_minimumRowHeight = height;
    relayout();
}

// Rows are counted with their spacers, so only the lines whose spacers change are recounted.
void NumberedTextView::setSpacerRows(const QHash<int, int>& before, int trailing)
{
    settle();
    QHash<int, int> wanted;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (it.value() > 0 && it.key() >= 0)
            wanted.insert(it.key(), it.value());
    }
    trailing = std::max(trailing, 0);
    if (wanted == m_spacers && trailing == m_trailingSpacers)
        return;
    const int lines = m_rows.lineCount();
    for (auto it = m_spacers.cbegin(); it != m_spacers.cend(); ++it) {
        if (it.key() < lines && wanted.value(it.key(), 0) != it.value())
            m_rows.setRows(it.key(), m_rows.rows(it.key()) - it.value() + wanted.value(it.key(), 0));
    }
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        if (it.key() < lines && !m_spacers.contains(it.key()))
            m_rows.setRows(it.key(), m_rows.rows(it.key()) + it.value());
    }
    m_spacers = std::move(wanted);
    m_trailingSpacers = trailing;
    updateScrollBars();
    viewport()->update();
    m_gutter->update();
}

// Bands first, the text over them; only the lines on screen are looked at, so a diff with
// thousands of tinted lines costs no more than the rows it shows.
void NumberedTextView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRectF area(event->rect());
    const QList<VisibleLine> lines = visibleLines(area);
    for (const VisibleLine& visible : lines) {
        const auto tint = m_lineTints.constFind(visible.line + 1);
        if (tint != m_lineTints.cend())
            painter.fillRect(QRectF(0, visible.bounds.top(), viewport()->width(), visible.bounds.height()), *tint);
    }
    paintUnderText(painter, lines, area);
    painter.setPen(palette().color(QPalette::Text));
    for (const VisibleLine& visible : lines)
        paintLine(painter, visible, area);
    if (m_dropPosition) {
        int row = 0;
        const QPointF point = caretPoint(*m_dropPosition, &row);
        painter.fillRect(QRectF(documentMargin() - horizontalScrollBar()->value() + point.x(), rowTop(row), 1, m_rowHeight),
                         palette().color(QPalette::Text));
    }
    // Rows that turned out other than estimated move the scroll range; not from inside a paint.
    if (m_rowsCorrected)
        QMetaObject::invokeMethod(this, [this] { if (m_rowsCorrected) updateScrollBars(); }, Qt::QueuedConnection);
}

void NumberedTextView::paintLine(QPainter& painter, const VisibleLine& visible, const QRectF& area) const
{
    const QTextLayout* layout = visible.layout.get();
    const qsizetype lineStart = m_lineStarts[visible.line];
    const qsizetype pieceStart = lineStart + visible.column;
    const qsizetype pieceEnd = pieceStart + layout->text().size();
    const qsizetype lineEnd = contentEnd(visible.line);
    const bool lastPiece = pieceEnd == lineEnd;
    const Range selection = selectedRange();
    QList<QTextLayout::FormatRange> selections;
    if (selection.length > 0 && selection.start <= pieceEnd && selection.start + selection.length > pieceStart) {
        const qsizetype from = std::max(selection.start, pieceStart) - pieceStart;
        const qsizetype to = std::min(selection.start + selection.length, pieceEnd) - pieceStart;
        QTextCharFormat format;
        format.setBackground(palette().brush(QPalette::Highlight));
        format.setForeground(palette().brush(QPalette::HighlightedText));
        if (to > from)
            selections.append({int(from), int(to - from), format});
        // A selected terminator shows as a little box after the line's last row.
        if (lastPiece && selection.start + selection.length > lineEnd && visible.line + 1 < lines()
            && layout->lineCount() > 0) {
            const QTextLine last = layout->lineAt(layout->lineCount() - 1);
            painter.fillRect(QRectF(visible.bounds.left() + last.naturalTextWidth(), visible.bounds.top() + last.y(),
                                    m_charWidth, m_rowHeight),
                             palette().brush(QPalette::Highlight));
        }
    }
    layout->draw(&painter, visible.bounds.topLeft(), selections, area);
    // A caret between two pieces stands at the start of the second.
    const bool caretHere = m_position >= pieceStart && (m_position < pieceEnd || (lastPiece && m_position == pieceEnd))
                           && lineOfOffset(m_position) == visible.line;
    if (caretHere && m_caretShown && hasFocus() && !m_readOnly) {
        const int column = int(m_position - pieceStart) + (m_preedit.isEmpty() ? 0 : m_preeditCursor);
        layout->drawCursor(&painter, visible.bounds.topLeft(), column, m_cursorWidth);
    }
}

void NumberedTextView::paintGutter(QPaintEvent* event)
{
    QPainter painter(m_gutter);
    paintGutterArea(painter, QRectF(event->rect()));
}

void NumberedTextView::paintGutterArea(QPainter& painter, const QRectF& area)
{
    painter.fillRect(area, palette().color(QPalette::Base));
    // Bands span the strip as well as the text.
    if (!m_lineTints.isEmpty()) {
        for (const VisibleLine& visible : visibleLines(area)) {
            const auto tint = m_lineTints.constFind(visible.line + 1);
            if (tint != m_lineTints.cend())
                painter.fillRect(QRectF(0, visible.bounds.top(), m_gutter->width(), visible.bounds.height()), *tint);
        }
    }
    if (!m_showsLineNumbers)
        return;
    painter.setFont(m_lineNumberFont);
    const QFontMetricsF metrics(m_lineNumberFont);
    const QColor defaultColor = lineNumberColor();
    for (const auto& [number, row] : lineNumberRects(area)) {
        const QString digits = QString::number(number);
        const auto custom = m_lineNumberColors.constFind(number);
        painter.setPen(custom != m_lineNumberColors.cend() ? *custom : defaultColor);
        const qreal width = metrics.horizontalAdvance(digits);
        const qreal x = m_gutterWidth - m_lineNumberTrailingPadding - width;
        const qreal y = row.top() + std::max<qreal>((row.height() - metrics.height()) / 2, 0);
        painter.drawText(QPointF(x, y + metrics.ascent()), digits);
    }
}

} // namespace DesignSystem
