#include "DesignSystem/NumberedTextView.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace DesignSystem {

namespace {

constexpr char16_t lineFeed = u'\n';
constexpr char16_t carriageReturn = u'\r';
constexpr char16_t nextLine = 0x0085;
constexpr char16_t lineSeparator = 0x2028;
constexpr char16_t paragraphSeparator = 0x2029;
// The display document treats these as frame boundaries; they are shown as U+FFFD instead,
// one unit for one unit, so offsets still match.
constexpr char16_t frameStart = 0xFDD0;
constexpr char16_t frameEnd = 0xFDD1;
constexpr char16_t replacement = 0xFFFD;

bool isTerminator(char16_t c)
{
    return c == lineFeed || c == carriageReturn || c == nextLine || c == lineSeparator || c == paragraphSeparator;
}

// Characters the display cannot hold as they are inside a line: terminators other than LF, and
// the frame markers.
bool needsCarefulMirror(QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == carriageReturn || u == nextLine || u == lineSeparator || u == paragraphSeparator || u == frameStart
            || u == frameEnd)
            return true;
    }
    return false;
}

char16_t displayUnit(char16_t c)
{
    return (c == frameStart || c == frameEnd) ? replacement : c;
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

constexpr qreal gutterDigitWidth = 7;
constexpr qreal gutterPadding = 14;
constexpr qreal gutterMinimum = 28;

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

NumberedTextView::NumberedTextView(QWidget* parent) : QPlainTextEdit(parent)
{
    QFont numbers = CraftelFont::monospaced(10);
    numbers.setStyleHint(QFont::Monospace);
    m_lineNumberFont = numbers;
    document()->setUndoRedoEnabled(false);
    m_gutter = new NumberedTextGutter(this);
    connect(document(), &QTextDocument::contentsChange, this, &NumberedTextView::documentContentsChange);
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
        if (dy != 0)
            m_gutter->scroll(0, dy);
        else
            m_gutter->update(0, rect.y(), m_gutter->width(), rect.height());
    });
    updateGutter();
}

NumberedTextView::~NumberedTextView() = default;

// ---------------------------------------------------------------------------------------------
// Lines

QList<qsizetype> NumberedTextView::lineStarts(QStringView text)
{
    QList<qsizetype> starts{0};
    const qsizetype size = text.size();
    const QChar* data = text.data();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i].unicode();
        if (c > paragraphSeparator || (c > carriageReturn && c != nextLine && c != lineSeparator && c != paragraphSeparator))
            continue;
        if (!isTerminator(c))
            continue;
        if (c == carriageReturn && i + 1 < size && data[i + 1] == lineFeed)
            ++i;
        starts.append(i + 1);
    }
    return starts;
}

qsizetype NumberedTextView::terminatorLength(int line) const
{
    if (line + 1 >= m_lineStarts.size())
        return 0;
    const qsizetype next = m_lineStarts[line + 1];
    if (next - 2 >= m_lineStarts[line] && m_text[next - 1] == lineFeed && m_text[next - 2] == carriageReturn)
        return 2;
    return 1;
}

qsizetype NumberedTextView::contentLength(int line) const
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

// The display form of lines [first, last]: every terminator becomes one LF (the document's
// block break), frame markers become U+FFFD, everything else stays unit for unit.
QString NumberedTextView::displayLines(int first, int last) const
{
    const qsizetype from = m_lineStarts[first];
    const qsizetype to = m_lineStarts[last] + contentLength(last);
    QString display(to - from, Qt::Uninitialized);
    QChar* out = display.data();
    const QChar* in = m_text.constData();
    qsizetype written = 0;
    for (qsizetype i = from; i < to; ++i) {
        const char16_t c = in[i].unicode();
        if (isTerminator(c)) {
            if (c == carriageReturn && i + 1 < to && in[i + 1] == lineFeed)
                ++i;
            out[written++] = QChar(lineFeed);
        } else {
            out[written++] = QChar(displayUnit(c));
        }
    }
    display.truncate(written);
    return display;
}

void NumberedTextView::refreshLineNumbers()
{
    m_lineStarts = lineStarts(m_text);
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

void NumberedTextView::setText(const QString& text)
{
    if (text.size() == m_text.size() && (text.constData() == m_text.constData() || text == m_text))
        return;
    m_text = text;
    m_lineStarts = lineStarts(m_text);
    const QString display = needsCarefulMirror(m_text) ? displayLines(0, lineCount() - 1) : m_text;
    ++m_syncing;
    QPlainTextEdit::setPlainText(display);
    --m_syncing;
    m_undo.clear();
    m_redo.clear();
    m_lastStepOpen = false;
    updateGutter();
    Q_EMIT modelTextChanged();
}

void NumberedTextView::replaceRange(qsizetype start, qsizetype length, const QString& replacementText)
{
    start = std::clamp<qsizetype>(start, 0, m_text.size());
    length = std::clamp<qsizetype>(length, 0, m_text.size() - start);
    if (length == 0 && replacementText.isEmpty())
        return;
    applyEdit(start, length, replacementText, EditSource::text);
}

// A change of the display by the user (typing, deleting, cutting, an input method): the old
// range is found through the line table as it was, and only the part that really differs is
// written into the text, so untouched characters (a CR LF, a no-break space) stay as they were.
void NumberedTextView::documentContentsChange(int position, int removed, int added)
{
    if (m_syncing > 0)
        return;
    const QTextBlock block = document()->findBlock(position);
    const int line = block.isValid() ? block.blockNumber() : -1;
    if (line < 0 || line >= lineCount()) {
        resyncDisplay(); // the display lost step with the text: the text wins
        return;
    }
    const qsizetype column = std::min<qsizetype>(position - block.position(), contentLength(line));
    const qsizetype start = m_lineStarts[line] + column;

    qsizetype end = m_text.size();
    {
        qsizetype remaining = removed;
        int k = line;
        qsizetype offset = column;
        while (k < lineCount()) {
            const qsizetype available = contentLength(k) - offset;
            if (remaining <= available) {
                end = m_lineStarts[k] + offset + remaining;
                break;
            }
            remaining -= available + 1;
            ++k;
            offset = 0;
        }
    }

    const int documentEnd = document()->characterCount() - 1;
    QTextCursor cursor(document());
    cursor.setPosition(std::min(position, documentEnd));
    cursor.setPosition(std::min(position + added, documentEnd), QTextCursor::KeepAnchor);
    const QString inserted = cursor.selectedText();

    // Trim what the old text and the new display have in common at both ends.
    qsizetype i = start;
    qsizetype j = 0;
    while (i < end && j < inserted.size()) {
        const char16_t c = m_text[i].unicode();
        qsizetype units = 1;
        char16_t shown = displayUnit(c);
        if (isTerminator(c)) {
            shown = paragraphSeparator;
            if (c == carriageReturn && i + 1 < end && m_text[i + 1] == lineFeed)
                units = 2;
        }
        if (shown != inserted[j].unicode())
            break;
        i += units;
        ++j;
    }
    qsizetype ie = end;
    qsizetype je = inserted.size();
    while (ie > i && je > j) {
        const char16_t c = m_text[ie - 1].unicode();
        qsizetype units = 1;
        char16_t shown = displayUnit(c);
        if (isTerminator(c)) {
            shown = paragraphSeparator;
            if (c == lineFeed && ie - 2 >= i && m_text[ie - 2] == carriageReturn)
                units = 2;
        }
        if (shown != inserted[je - 1].unicode())
            break;
        ie -= units;
        --je;
    }
    QString core = inserted.mid(j, je - j);
    for (QChar& c : core) {
        if (c.unicode() == paragraphSeparator)
            c = QChar(lineFeed);
    }
    if (ie == i && core.isEmpty())
        return; // a change of formats only
    applyEdit(i, ie - i, core, EditSource::display, ie - i <= 2 && core.size() <= 1);
}

void NumberedTextView::applyEdit(qsizetype start, qsizetype length, const QString& inserted, EditSource source,
                                 bool coalescible)
{
    const QString removedText = m_text.mid(start, length);
    const qsizetype oldLines = lineCount();
    int displayStart = -1;
    int displayEnd = -1;
    const int oldStartLine = lineOfOffset(start);
    if (source != EditSource::display) {
        displayStart = documentPosition(start);
        displayEnd = documentPosition(start + length);
    }
    const bool singleLine = !removedText.contains(QChar(lineFeed)) && countTerminators(removedText) == 0
                            && countTerminators(inserted) == 0;

    m_text.replace(start, length, inserted);
    const LineWindow window = updateLineStarts(start, length, inserted.size());
    const bool careful = needsCarefulMirror(inserted);
    const qsizetype expectedDelta = countTerminators(inserted) - countTerminators(removedText);
    const bool structureKept = lineCount() - oldLines == expectedDelta;

    if (source == EditSource::display) {
        if (careful || document()->blockCount() != lineCount()) {
            const int tail = lineCount() - 1 - window.newLast;
            rebuildDisplay(window.first, window.first, document()->blockCount() - 1 - tail, window.newLast);
            QTextCursor cursor = textCursor();
            cursor.setPosition(documentPosition(start + inserted.size()));
            setTextCursor(cursor);
        } else if (singleLine && structureKept) {
            shiftLineFormats(oldStartLine, start - m_lineStarts[oldStartLine], length, inserted.size());
        }
    } else {
        if (!careful && structureKept) {
            ++m_syncing;
            QTextCursor cursor(document());
            cursor.setPosition(displayStart);
            cursor.setPosition(displayEnd, QTextCursor::KeepAnchor);
            cursor.insertText(inserted);
            --m_syncing;
            if (singleLine)
                shiftLineFormats(oldStartLine, start - m_lineStarts[oldStartLine], length, inserted.size());
        } else {
            rebuildDisplay(window.first, window.first, window.oldLast, window.newLast);
        }
    }

    if (source != EditSource::history)
        record(start, removedText, inserted, coalescible && source == EditSource::display);
    updateGutter();
    Q_EMIT modelEdited(start, length, inserted.size());
    Q_EMIT modelTextChanged();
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
        const char16_t c = data[t].unicode();
        if (isTerminator(c)) {
            const qsizetype units = (c == carriageReturn && t + 1 < size && data[t + 1] == lineFeed) ? 2 : 1;
            found.append(t + units);
            t += units;
        } else {
            ++t;
        }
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

// Shows the whole text again, keeping the cursor's place in the text.
void NumberedTextView::resyncDisplay()
{
    const Range selection = selectedRange();
    ++m_syncing;
    QPlainTextEdit::setPlainText(displayLines(0, lineCount() - 1));
    --m_syncing;
    setSelectedRange(selection.start, selection.length);
}

// Replaces display blocks [firstBlock, lastBlock] by the text's lines [firstLine, lastLine].
void NumberedTextView::rebuildDisplay(int firstLine, int firstBlock, int lastBlock, int lastLine)
{
    const QTextBlock from = document()->findBlockByNumber(firstBlock);
    const QTextBlock to = document()->findBlockByNumber(std::max(firstBlock, lastBlock));
    if (!from.isValid() || !to.isValid())
        return;
    ++m_syncing;
    QTextCursor cursor(document());
    cursor.setPosition(from.position());
    cursor.setPosition(to.position() + to.length() - 1, QTextCursor::KeepAnchor);
    cursor.insertText(displayLines(firstLine, lastLine));
    --m_syncing;
}

// Moves the colouring of one line along with an edit inside it: colour after the edit shifts,
// colour under removed text goes, and a run that the edit falls strictly inside grows with it,
// so typing inside a coloured word keeps the word coloured until it is coloured again.
void NumberedTextView::shiftLineFormats(int line, qsizetype column, qsizetype removed, qsizetype inserted)
{
    const QTextBlock block = document()->findBlockByNumber(line);
    if (!block.isValid() || !block.layout())
        return;
    QList<QTextLayout::FormatRange> formats = block.layout()->formats();
    if (formats.isEmpty())
        return;
    const qsizetype delta = inserted - removed;
    const qsizetype editEnd = column + removed;
    QList<QTextLayout::FormatRange> shifted;
    for (QTextLayout::FormatRange range : formats) {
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
    block.layout()->setFormats(shifted);
    ++m_syncing;
    document()->markContentsDirty(block.position(), block.length());
    --m_syncing;
}

// ---------------------------------------------------------------------------------------------
// Undo

void NumberedTextView::record(qsizetype start, const QString& removed, const QString& inserted, bool coalescible)
{
    m_redo.clear();
    if (coalescible && m_lastStepOpen && !m_undo.isEmpty()) {
        UndoStep& last = m_undo.last();
        const bool typing = removed.isEmpty() && last.removed.isEmpty() && inserted != u"\n"
                            && last.start + last.inserted.size() == start;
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
    m_lastStepOpen = coalescible;
}

void NumberedTextView::undo()
{
    if (m_undo.isEmpty())
        return;
    const UndoStep step = m_undo.takeLast();
    m_lastStepOpen = false;
    applyEdit(step.start, step.inserted.size(), step.removed, EditSource::history);
    m_redo.append(step);
    setSelectedRange(step.start + step.removed.size(), 0);
}

void NumberedTextView::redo()
{
    if (m_redo.isEmpty())
        return;
    const UndoStep step = m_redo.takeLast();
    m_lastStepOpen = false;
    applyEdit(step.start, step.removed.size(), step.inserted, EditSource::history);
    m_undo.append(step);
    setSelectedRange(step.start + step.inserted.size(), 0);
}

// ---------------------------------------------------------------------------------------------
// Positions and selection

qsizetype NumberedTextView::textOffset(int position) const
{
    const QTextBlock block = document()->findBlock(position);
    if (!block.isValid())
        return m_text.size();
    const int line = std::min(block.blockNumber(), lineCount() - 1);
    return m_lineStarts[line] + std::clamp<qsizetype>(position - block.position(), 0, contentLength(line));
}

int NumberedTextView::documentPosition(qsizetype offset) const
{
    offset = std::clamp<qsizetype>(offset, 0, m_text.size());
    const int line = lineOfOffset(offset);
    const QTextBlock block = document()->findBlockByNumber(line);
    if (!block.isValid())
        return document()->characterCount() - 1;
    return block.position() + int(std::min(offset - m_lineStarts[line], contentLength(line)));
}

NumberedTextView::Range NumberedTextView::selectedRange() const
{
    const QTextCursor cursor = textCursor();
    const qsizetype start = textOffset(cursor.selectionStart());
    const qsizetype end = textOffset(cursor.selectionEnd());
    return {start, end - start};
}

void NumberedTextView::setSelectedRange(qsizetype start, qsizetype length)
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(documentPosition(start));
    cursor.setPosition(documentPosition(start + length), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

// ---------------------------------------------------------------------------------------------
// Colouring

void NumberedTextView::setFormatRuns(qsizetype start, qsizetype length, const QList<FormatRun>& runs)
{
    if (m_text.isEmpty() && runs.isEmpty())
        return;
    start = std::clamp<qsizetype>(start, 0, m_text.size());
    const qsizetype end = std::clamp<qsizetype>(start + std::max<qsizetype>(length, 0), start, m_text.size());
    const int firstLine = lineOfOffset(start);
    const int lastLine = lineOfOffset(std::max(start, end - 1));

    QList<FormatRun> sorted = runs;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const FormatRun& a, const FormatRun& b) { return a.start < b.start; });
    qsizetype next = 0; // first run that may still reach the current line
    QTextBlock block = document()->findBlockByNumber(firstLine);
    const int from = block.isValid() ? block.position() : 0;
    int to = from;
    for (int line = firstLine; line <= lastLine && block.isValid(); ++line, block = block.next()) {
        const qsizetype lineStart = m_lineStarts[line];
        const qsizetype lineEnd = lineStart + contentLength(line);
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
        block.layout()->setFormats(formats);
        to = block.position() + block.length();
    }
    ++m_syncing;
    document()->markContentsDirty(from, std::max(0, to - from));
    --m_syncing;
    viewport()->update();
}

void NumberedTextView::clearFormatRuns()
{
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block.layout() && !block.layout()->formats().isEmpty())
            block.layout()->clearFormats();
    }
    ++m_syncing;
    document()->markContentsDirty(0, document()->characterCount());
    --m_syncing;
    viewport()->update();
}

QList<QTextLayout::FormatRange> NumberedTextView::lineFormats(int line) const
{
    const QTextBlock block = document()->findBlockByNumber(line);
    if (!block.isValid() || !block.layout())
        return {};
    return block.layout()->formats();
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
    m_lastStepOpen = false;
    replaceRange(range.start, range.length, pasted);
    m_lastStepOpen = false;
    setSelectedRange(range.start + pasted.size(), 0);
    ensureCursorVisible();
}

// ---------------------------------------------------------------------------------------------
// Keys and menu

namespace {

bool isPlainCommand(const QKeyEvent* event, int key)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    return modifiers == Qt::ControlModifier && event->key() == key;
}

} // namespace

bool NumberedTextView::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (isPlainCommand(key, Qt::Key_A) || isPlainCommand(key, Qt::Key_C) || key->matches(QKeySequence::Undo)
            || key->matches(QKeySequence::Redo)) {
            event->accept();
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

// Select all and copy work even in a read-only view; undo and redo are the view's own.
void NumberedTextView::keyPressEvent(QKeyEvent* event)
{
    if (isPlainCommand(event, Qt::Key_A)) {
        selectAll();
        event->accept();
        return;
    }
    if (isPlainCommand(event, Qt::Key_C)) {
        copy();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Undo)) {
        if (!isReadOnly())
            undo();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Redo)) {
        if (!isReadOnly())
            redo();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void NumberedTextView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu(event->pos());
    for (QAction* action : menu->actions()) {
        if (action->objectName() == u"edit-undo") {
            action->disconnect();
            action->setEnabled(!isReadOnly() && canUndo());
            connect(action, &QAction::triggered, this, &NumberedTextView::undo);
        } else if (action->objectName() == u"edit-redo") {
            action->disconnect();
            action->setEnabled(!isReadOnly() && canRedo());
            connect(action, &QAction::triggered, this, &NumberedTextView::redo);
        }
    }
    menu->exec(event->globalPos());
    delete menu;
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
    if (m_showsLineNumbers) {
        int digits = 1;
        for (qsizetype n = lineCount(); n >= 10; n /= 10)
            ++digits;
        width = std::max(digits * gutterDigitWidth + gutterPadding, gutterMinimum);
    }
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

void NumberedTextView::layoutGutter()
{
    const QRect area = contentsRect();
    m_gutter->setGeometry(area.left(), area.top(), int(std::ceil(m_gutterWidth)), area.height());
    m_gutter->setVisible(m_gutterWidth > 0);
}

void NumberedTextView::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    layoutGutter();
}

QList<std::pair<int, QRectF>> NumberedTextView::lineNumberRects(const QRectF& rect) const
{
    QList<std::pair<int, QRectF>> result;
    if (!m_showsLineNumbers)
        return result;
    const QPointF offset = contentOffset();
    QTextBlock block = firstVisibleBlock();
    int number = block.isValid() ? block.blockNumber() + 1 : 0;
    for (; block.isValid(); block = block.next(), ++number) {
        if (!block.isVisible())
            continue;
        const QRectF bounds = blockBoundingGeometry(block).translated(offset);
        if (bounds.top() > rect.bottom())
            break;
        const QTextLayout* layout = block.layout();
        qreal rowHeight = bounds.height();
        if (layout && layout->lineCount() > 0)
            rowHeight = layout->lineAt(0).height();
        const QRectF row(bounds.left(), bounds.top() + (layout && layout->lineCount() > 0 ? layout->lineAt(0).y() : 0),
                         bounds.width(), rowHeight);
        if (row.bottom() >= rect.top())
            result.append({number, row});
    }
    return result;
}

std::optional<QRectF> NumberedTextView::rectForLine(int line) const
{
    if (line < 1 || line > lineCount())
        return std::nullopt;
    const QTextBlock block = document()->findBlockByNumber(line - 1);
    if (!block.isValid())
        return std::nullopt;
    const QRectF bounds = blockBoundingGeometry(block).translated(contentOffset());
    if (bounds.isNull())
        return std::nullopt;
    return QRectF(0, bounds.top(), viewport()->width(), bounds.height());
}

// Bands first, the text over them; only the lines on screen are looked at, so a diff with
// thousands of tinted lines costs no more than the rows it shows.
void NumberedTextView::paintEvent(QPaintEvent* event)
{
    if (!m_lineTints.isEmpty()) {
        QPainter painter(viewport());
        const QRectF area(event->rect());
        const QPointF offset = contentOffset();
        QTextBlock block = firstVisibleBlock();
        for (int number = block.isValid() ? block.blockNumber() + 1 : 0; block.isValid();
             block = block.next(), ++number) {
            const QRectF bounds = blockBoundingGeometry(block).translated(offset);
            if (bounds.top() > area.bottom())
                break;
            const auto tint = m_lineTints.constFind(number);
            if (tint == m_lineTints.cend())
                continue;
            const QRectF band(0, bounds.top(), viewport()->width(), bounds.height());
            if (band.intersects(area))
                painter.fillRect(band, *tint);
        }
    }
    QPlainTextEdit::paintEvent(event);
}

void NumberedTextView::paintGutter(QPaintEvent* event)
{
    QPainter painter(m_gutter);
    const QRectF area(event->rect());
    painter.fillRect(area, palette().color(QPalette::Base));
    const QPointF offset = contentOffset();
    // Bands span the strip as well as the text.
    if (!m_lineTints.isEmpty()) {
        QTextBlock block = firstVisibleBlock();
        for (int number = block.isValid() ? block.blockNumber() + 1 : 0; block.isValid();
             block = block.next(), ++number) {
            const QRectF bounds = blockBoundingGeometry(block).translated(offset);
            if (bounds.top() > area.bottom())
                break;
            const auto tint = m_lineTints.constFind(number);
            if (tint != m_lineTints.cend())
                painter.fillRect(QRectF(0, bounds.top(), m_gutter->width(), bounds.height()), *tint);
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
