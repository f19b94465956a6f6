/*
 * Shows a read-only result text with coloured runs, search matches and links, and reports the
 * height it needs to its layout. apply() is the entry point: it compares the new value with the
 * one held, resets the text if needed, then searches, marks the matches and reveals the current
 * one. Long searches run in the pool and large sets of marks are spread over event loop turns; the
 * counters m_searches, m_markPasses and m_resets let late work notice that it is outdated. Offsets
 * in runs, links and matches all count from the start of the whole text.
 */
#include "WorkspaceFeature/Paste/SelectableResultTextView.h"

#include "DesignSystem/CraftelAppearance.h"
#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "ScreenKit/QelPasteEnvironment.h"
#include "Engines/Paste/PasteSignposts.h"
#include "WorkspaceFeature/Paste/PasteToneColor.h"
#include "HostPlatform/WhenFinished.h"

#include <QKeyEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;
using DesignSystem::CraftelColor;

namespace WorkspaceFeature {

namespace {

constexpr DesignSystem::CraftelDynamicColor matchYellow = DesignSystem::craftelDynamic(0xFFCC00, 0xFFD60A);
constexpr DesignSystem::CraftelDynamicColor matchOrange = DesignSystem::craftelDynamic(0xFF9500, 0xFF9F0A);
// Lines longer than this are counted by their average advance instead of being laid out.
constexpr qsizetype laidOutLineLimit = 4'000;

// Ends its interval in the destructor, so a measured stretch is closed on every way out of its
// scope.
struct Signpost
{
    explicit Signpost(const QString &name) : interval(beginPasteSignpost(name)) {}
    ~Signpost() { endPasteSignpost(interval); }
    HostPlatform::Signposter::Interval interval;
};

bool sameStyled(const std::optional<PasteStyledText> &a, const std::optional<PasteStyledText> &b)
{
    // Two absent values are equal. The first test makes sure that b holds a value whenever a does,
    // before both are dereferenced.
    return a.has_value() == b.has_value() && (!a || *a == *b);
}

} // namespace

SelectableResultTextView::SelectableResultTextView(QWidget *parent) : NumberedTextView(parent)
{
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    setDocumentMargin(0);
    setObjectName(u"paste.selectableText"_s);
    setAccessibleName(u"paste.selectableText"_s);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // On the card's surface, the line numbers' strip included.
    fillBaseWith(this, DesignSystem::CraftelColor::surface);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Match marks hold colours already resolved to QColor, so a change of appearance has to set
    // them again.
    connect(&DesignSystem::CraftelAppearance::instance(), &DesignSystem::CraftelAppearance::changed, this, [this] {
        setLineNumberColor(CraftelColor::tertiaryText);
        applyStyledRuns();
        if (!m_matchRanges.isEmpty())
            markAllMatches();
    });
}

void SelectableResultTextView::apply(const Value &value)
{
    // The callbacks are taken before the comparison below, because function objects can't be
    // compared: a value that differs only in its callbacks still gets them installed.
    m_onEscape = value.onEscape ? value.onEscape
                                : DesktopWorkspace::QelEnvironment::find<DesktopWorkspace::PasteEscapeKey>(this);
    m_onPasteValue = value.onPaste;
    m_onOpenURL = value.onOpenURL;

    const bool textUnchanged = m_appliedText == value.text;
    // Repeated calls with the same value stop here, before the selection, the marks or the
    // geometry are touched.
    if (m_applied && textUnchanged && m_query == value.query && m_currentOccurrence == value.currentOccurrence
        && sameStyled(m_styledText, value.styledText) && m_monospaced == value.monospaced && m_wraps == value.wraps
        && showsLineNumbers() == value.showsLineNumbers)
        return;
    const Signpost signpost(u"Native text update"_s);
    ++m_updates;
    const bool firstUpdate = !m_applied;
    m_applied = true;
    const bool oldWraps = m_wraps;
    // Only these changes need the text set up again. A new query, occurrence or wrap mode keeps
    // the document as it is.
    const bool reset = firstUpdate || !textUnchanged || !sameStyled(m_styledText, value.styledText)
                       || m_monospaced != value.monospaced || showsLineNumbers() != value.showsLineNumbers;
    setShowsLineNumbers(value.showsLineNumbers);
    const bool queryChanged = !textUnchanged || m_query != value.query;
    const std::optional<int> oldCurrent = m_currentOccurrence;
    // Read before resetText, which may replace the document and lose the selection.
    const Range saved = selectedRange();

    m_styledText = value.styledText;
    m_monospaced = value.monospaced;
    m_wraps = value.wraps;
    if (reset)
        resetText(value);
    setLineWrapMode(m_wraps ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);

    m_query = value.query;
    // Set before any marking below, since the marking methods read it to pick the tint of each
    // match.
    m_currentOccurrence = value.currentOccurrence;
    // Three cases: a new query or text needs a new search; a new look with the same matches needs
    // all marks again; otherwise only the match that was current returns to the plain tint, and
    // markCurrentMatch tints the new one.
    if (queryChanged) {
        findMatches();
    } else if (reset) {
        clearFormatRuns();
        markAllMatches();
    } else if (oldCurrent && *oldCurrent >= 0 && *oldCurrent < m_matchRanges.size()) {
        markMatch(*oldCurrent, false);
    }
    // While a pool search runs there are no matches yet; its completion makes this call instead.
    if (!queryChanged || !m_searching)
        markCurrentMatch();
    // Restored only for the same text, as old offsets would select something unrelated in a new
    // one.
    if (textUnchanged && !firstUpdate)
        setSelectedRange(saved.start, saved.length);
    if (oldWraps != m_wraps || reset)
        updateGeometry();
}

void SelectableResultTextView::findMatches()
{
    // Counted up on every call, also for an empty query or a short text, so that a pool search
    // still running is outdated by the small search that follows it.
    const quint64 search = ++m_searches;
    if (m_query.isEmpty() || m_appliedText.size() < backgroundSearchMinimum) {
        m_searching = false;
        takeMatches(PasteCodeDocument::caselessOccurrences(m_appliedText, m_query, matchLimit));
        return;
    }
    // The marks of the query before go at once; the new ones come when the search lands.
    m_searching = true;
    takeMatches({});
    // The worker gets its own copies of the text and the query and never reads the view, which may
    // change meanwhile.
    HostPlatform::whenFinished(QtConcurrent::run([text = m_appliedText, query = m_query] {
        return PasteCodeDocument::caselessOccurrences(text, query, matchLimit);
    }), this, [this, search](QList<PasteCodeDocument::Range> ranges) {
        // A later search has started, so these ranges may belong to another text or query.
        if (search != m_searches)
            return;
        m_searching = false;
        takeMatches(std::move(ranges));
        markCurrentMatch();
    });
}

void SelectableResultTextView::takeMatches(QList<PasteCodeDocument::Range> ranges)
{
    // Read before the list is replaced. Clearing is needed only if something was marked, because
    // markAllMatches colours just the lines that hold a new match and would leave old marks on the
    // others.
    const bool hadMarks = !m_matchRanges.isEmpty();
    m_matchRanges = std::move(ranges);
    if (hadMarks)
        clearFormatRuns();
    markAllMatches();
}

void SelectableResultTextView::markCurrentMatch()
{
    // Nothing is marked or revealed for an occurrence outside the matches found, for example when
    // the search stopped at matchLimit before reaching it.
    if (!m_currentOccurrence || *m_currentOccurrence < 0 || *m_currentOccurrence >= m_matchRanges.size())
        return;
    const int index = *m_currentOccurrence;
    markMatch(index, true);
    // Revealed once the new layout exists, and only if nothing changed meanwhile.
    const int resets = m_resets;
    const QString query = m_query;
    QTimer::singleShot(0, this, [this, resets, query, index] {
        // The index is checked against the list again because the matches can be replaced by a
        // shorter list before this turn runs.
        if (m_resets == resets && m_query == query && m_currentOccurrence == index && index < m_matchRanges.size())
            reveal(m_matchRanges[index]);
    });
}

QFont SelectableResultTextView::textFont(bool monospaced)
{
    return monospaced ? DesignSystem::CraftelFont::monospaced(12) : DesignSystem::CraftelFont::system(13.5);
}

void SelectableResultTextView::resetText(const Value &value)
{
    // Also tells a pending reveal from before this reset to give up.
    ++m_resets;
    const QFont font = textFont(value.monospaced);
    setFont(font);
    setMinimumRowHeight(QFontMetricsF(font).lineSpacing() + (value.monospaced ? 3 : 5));
    // m_appliedText starts out empty, so an empty first text would look unchanged; the test for
    // the first reset makes sure the document is still set once.
    if (m_appliedText != value.text || m_resets == 1) {
        m_appliedText = value.text;
        if (value.lineStarts)
            setTextWithLineStarts(value.text, *value.lineStarts);
        else
            setText(value.text);
    }
    refreshLineNumbers();
    setLineNumberColor(CraftelColor::tertiaryText);
    applyStyledRuns();
    // Comes last, since it measures with the font and row height set above.
    prepareMeasurement();
}

void SelectableResultTextView::applyStyledRuns()
{
    // The runs are offsets into their own text. If that is not the text on show they would colour
    // the wrong characters, so the formatter is removed.
    if (!m_styledText || m_styledText->text != m_appliedText || m_styledText->runs.isEmpty()) {
        setLineFormatter({});
        return;
    }
    // Colours come from the runs of the lines being laid out, resolved for the appearance then.
    const QList<PasteStyledText::Run> runs = m_styledText->runs;
    setLineFormatter([runs](int, qsizetype start, qsizetype length) {
        QList<QTextLayout::FormatRange> formats;
        const qsizetype from = start; // an offset into the whole text
        const qsizetype to = from + length;
        // Finds the first run that ends after the line's start. This binary search needs the runs
        // sorted and free of overlaps.
        auto run = std::lower_bound(runs.cbegin(), runs.cend(), from,
                                    [](const PasteStyledText::Run &r, qsizetype at) { return r.start + r.length <= at; });
        for (; run != runs.cend() && run->start < to; ++run) {
            // Cuts the run to the line and makes it relative to the line's start. For a line from
            // 12 to 22 and a run from 10 to 15, s is 12 and e is 15, which gives a range at 0 of
            // length 3.
            const qsizetype s = std::max(run->start, from);
            const qsizetype e = std::min(run->start + run->length, to);
            if (e <= s)
                continue;
            QTextLayout::FormatRange range;
            range.start = int(s - from);
            range.length = int(e - s);
            range.format.setForeground(QColor(pasteToneColor(run->tone)));
            formats.append(range);
        }
        return formats;
    });
}

// Drops the cached sizes and, for a short monospaced text, notes its line count and longest line
// so that measuredSize can work out the height without laying out. "ab\nabcd" gives 2 lines and 4
// columns.
void SelectableResultTextView::prepareMeasurement()
{
    m_measuredSizes.clear();
    m_shortMonospacedLines.reset();
    // A long text is taller than the view shows anyway: measuring counts its lines only up to
    // that height, so the arithmetic for short lines is not worth a scan of the whole text.
    if (m_appliedText.isEmpty() || !m_monospaced || m_appliedText.size() > shortTextLimit)
        return;
    ShortMonospacedLines metrics;
    metrics.lines = 1;
    qsizetype column = 0;
    for (const QChar c : std::as_const(m_appliedText)) {
        const char16_t unit = c.unicode();
        if (unit == u'\n') {
            ++metrics.lines;
            column = 0;
            continue;
        }
        // A tab or a character outside printable ASCII may not be one advance wide. Returning here
        // leaves the metrics unset, and measuredSize then lays the lines out.
        if (unit < 32 || unit > 126)
            return;
        metrics.columns = std::max(metrics.columns, ++column);
    }
    metrics.advance = QFontMetricsF(font()).horizontalAdvance(u'M');
    metrics.height = rowHeight();
    m_shortMonospacedLines = metrics;
}

QSizeF SelectableResultTextView::measuredSize(bool wraps, qreal width)
{
    // Without wrapping the height depends on the line count alone, so one key stands for all
    // widths.
    const qreal key = wraps ? width : 1'000'000;
    if (const auto found = m_measuredSizes.constFind(key); found != m_measuredSizes.cend())
        return *found;
    QSizeF size;
    const qreal gutter = lineNumberGutter();
    // If the longest line fits, each line is exactly one row. With 80 columns of 7 the need is
    // 561; a width of 600 less a gutter of 30 leaves 570, so 10 lines of 18 give a height of 180
    // at once.
    if (wraps && m_shortMonospacedLines
        && m_shortMonospacedLines->columns * m_shortMonospacedLines->advance + 1 <= width - gutter) {
        size = QSizeF(width, std::max<qreal>(20, std::ceil(m_shortMonospacedLines->height * m_shortMonospacedLines->lines)));
    } else {
        const Signpost signpost(u"Text layout"_s);
        ++m_layouts;
        qint64 rows = 0;
        if (!wraps) {
            rows = lineCount();
        } else {
            // Only as many lines as can show are laid out: the view scrolls beyond its limit.
            const qreal textWidth = std::max<qreal>(1, width - gutter);
            // One row more than the limit can show. For a limit of 600 and rows of 18 this is 34 +
            // 1 = 35, and the loop ends once rows exceeds it.
            const qint64 rowLimit = qint64(std::ceil(m_maximumShownHeight / std::max<qreal>(1, rowHeight()))) + 1;
            const QFont shownFont = font();
            const qreal average = QFontMetricsF(shownFont).averageCharWidth();
            for (int line = 0; line < lineCount() && rows <= rowLimit; ++line) {
                const qsizetype length = contentLength(line);
                if (length == 0) {
                    ++rows;
                } else if (length > laidOutLineLimit) {
                    // An estimate: 10,000 characters averaging 6 wide in a width of 500 count as
                    // 120 rows.
                    rows += qint64(std::ceil(length * average / textWidth));
                } else {
                    QTextLayout layout(m_appliedText.mid(lineStarts()[line], length), shownFont);
                    QTextOption option;
                    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
                    layout.setTextOption(option);
                    layout.beginLayout();
                    qint64 made = 0;
                    for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
                        row.setLineWidth(textWidth);
                        ++made;
                    }
                    layout.endLayout();
                    rows += std::max<qint64>(1, made);
                }
            }
        }
        size = QSizeF(wraps ? width : std::max<qreal>(1, width),
                      std::max<qreal>(20, std::ceil(qreal(rows) * rowHeight())));
    }
    // Each width adds an entry while the view is being resized, so the whole cache is dropped at
    // the limit to keep it bounded.
    if (m_measuredSizes.size() >= measuredSizeLimit)
        m_measuredSizes.clear();
    m_measuredSizes.insert(key, size);
    return size;
}

void SelectableResultTextView::setMaximumShownHeight(int height)
{
    if (m_maximumShownHeight == height)
        return;
    m_maximumShownHeight = height;
    // Cached heights were counted only as far as the old limit, so they would be too small for a
    // higher one.
    m_measuredSizes.clear();
    updateGeometry();
}

int SelectableResultTextView::heightForWidth(int width) const
{
    // Measuring fills the cache and counts layouts, which this const override could not do
    // otherwise.
    auto *self = const_cast<SelectableResultTextView *>(this);
    const qreal content = self->measuredSize(m_wraps, width).height();
    // A sideways scroll bar takes room under the last line.
    const int bar = !m_wraps && horizontalScrollBar()->maximum() > 0 ? horizontalScrollBar()->sizeHint().height() : 0;
    return std::min(int(std::ceil(content)) + bar, m_maximumShownHeight);
}

QSize SelectableResultTextView::sizeHint() const
{
    // A view that has not been laid out yet may be very narrow; the floor of 200 keeps it from
    // asking for the height of a text wrapped to a few characters.
    const int width = std::max(200, this->width());
    return QSize(width, heightForWidth(width));
}

QSize SelectableResultTextView::minimumSizeHint() const
{
    return QSize(60, 20);
}

QTextCharFormat SelectableResultTextView::matchFormat(bool current) const
{
    QTextCharFormat format;
    format.setBackground(QColor(current ? matchOrange : matchYellow));
    // Black replaces the tone colour of a styled run, so the text is read against the tint and not
    // against the surface.
    format.setForeground(QColor(Qt::black));
    return format;
}

void SelectableResultTextView::markAllMatches()
{
    // Outdates the shares still queued by an earlier pass, even when this one marks everything at
    // once.
    const quint64 pass = ++m_markPasses;
    const qsizetype count = m_matchRanges.size();
    if (count <= marksPerTurn) {
        m_marking = false;
        markMatches(0, count);
        return;
    }
    // Thousands of marks take milliseconds: a share at a time, each in a turn of its own,
    // those around the current match first.
    const qsizetype centre = m_currentOccurrence ? std::clamp<qsizetype>(*m_currentOccurrence, 0, count - 1) : 0;
    // The clamp keeps the first share full near either end. If marksPerTurn were 100, with 1,000
    // matches and 500 current, first would be 450: matches 450 to 549 are marked now, then 0 to
    // 449 in shares, then 550 to 999.
    const qsizetype first = std::clamp<qsizetype>(centre - marksPerTurn / 2, 0, count - marksPerTurn);
    markMatches(first, first + marksPerTurn);
    QList<std::pair<qsizetype, qsizetype>> left;
    for (qsizetype from = 0; from < first; from += marksPerTurn)
        left.append({from, std::min(from + marksPerTurn, first)});
    for (qsizetype from = first + marksPerTurn; from < count; from += marksPerTurn)
        left.append({from, std::min(from + marksPerTurn, count)});
    markLater(pass, std::move(left));
}

// Marks one share per event loop turn and queues itself again with the rest. m_marking stays true
// until the list is empty; an outdated pass leaves the flag to the pass that replaced it.
void SelectableResultTextView::markLater(quint64 pass, QList<std::pair<qsizetype, qsizetype>> left)
{
    m_marking = !left.isEmpty();
    if (left.isEmpty())
        return;
    QTimer::singleShot(0, this, [this, pass, left = std::move(left)]() mutable {
        // A newer pass (a new query, text or look) has taken over.
        if (pass != m_markPasses)
            return;
        const auto [from, to] = left.takeFirst();
        markMatches(from, to);
        markLater(pass, std::move(left));
    });
}

// Marks the matches from `from` up to, but not including, `to`, widened at both ends to whole
// lines. setFormatRuns replaces the colouring of the stretch it is given, so a line marked with
// only some of its matches would lose the others.
void SelectableResultTextView::markMatches(qsizetype from, qsizetype to)
{
    if (from >= to)
        return;
    // Line by line, so that the colouring of lines without a match is left alone: a text of
    // millions of lines costs what its marked lines cost.
    const QList<qsizetype> &starts = lineStarts();
    const QTextCharFormat plain = matchFormat(false);
    const QTextCharFormat current = matchFormat(true);
    QList<FormatRun> runs;
    // Lies before any offset, so the first match opens a line.
    qsizetype lineEnd = -1;
    qsizetype lineStart = 0;
    auto flush = [&] {
        if (!runs.isEmpty())
            setFormatRuns(lineStart, lineEnd - lineStart, runs);
        runs.clear();
    };
    // A line shared with the matches before `from` is marked whole, with those matches.
    {
        const qsizetype at = m_matchRanges[from].start;
        const qsizetype line = qsizetype(std::upper_bound(starts.cbegin(), starts.cend(), at) - starts.cbegin()) - 1;
        while (from > 0 && m_matchRanges[from - 1].start + m_matchRanges[from - 1].length > starts[line])
            --from;
    }
    for (qsizetype i = from; i < m_matchRanges.size(); ++i) {
        const PasteCodeDocument::Range &range = m_matchRanges[i];
        if (range.start >= lineEnd) {
            // The end is tested only when a match begins beyond the current line. If matches 98 to
            // 102 share a line and `to` is 100, all of them are marked before the loop stops.
            if (i >= to)
                break;
            // Must run before lineStart and lineEnd are moved on, as flush reads both by
            // reference.
            flush();
            const qsizetype line = qsizetype(std::upper_bound(starts.cbegin(), starts.cend(), range.start) - starts.cbegin()) - 1;
            lineStart = starts[line];
            lineEnd = line + 1 < starts.size() ? starts[line + 1] : m_appliedText.size();
        }
        // A match running over a line break takes the lines it reaches along.
        lineEnd = std::max(lineEnd, range.start + range.length);
        runs.append({range.start, range.length, m_currentOccurrence == i ? current : plain});
    }
    flush();
}

// Marks one match anew; the marks of the other matches on its lines are given again, as the
// colouring of those lines is replaced as a whole.
void SelectableResultTextView::markMatch(int index, bool current)
{
    const PasteCodeDocument::Range &range = m_matchRanges[index];
    const QList<qsizetype> &starts = lineStarts();
    const auto lineOf = [&](qsizetype offset) {
        return qsizetype(std::upper_bound(starts.cbegin(), starts.cend(), offset) - starts.cbegin()) - 1;
    };
    const qsizetype firstLine = lineOf(range.start);
    // Uses the last character inside the match, not the offset after it: a match at 20 of length 5
    // ends at 24 and does not touch a line starting at 25. An empty match counts as one character.
    const qsizetype lastLine = lineOf(range.start + std::max<qsizetype>(range.length, 1) - 1);
    const qsizetype from = starts[firstLine];
    const qsizetype to = lastLine + 1 < starts.size() ? starts[lastLine + 1] : m_appliedText.size();
    auto first = std::lower_bound(m_matchRanges.cbegin(), m_matchRanges.cend(), from,
                                  [](const PasteCodeDocument::Range &r, qsizetype at) { return r.start + r.length <= at; });
    QList<FormatRun> runs;
    for (auto match = first; match != m_matchRanges.cend() && match->start < to; ++match) {
        const int at = int(match - m_matchRanges.cbegin());
        // The match asked for follows the `current` argument, the rest follow m_currentOccurrence.
        // This lets apply() take the tint off a match whatever occurrence is set by then.
        const bool isCurrent = at == index ? current : m_currentOccurrence == at;
        runs.append({match->start, match->length, matchFormat(isCurrent)});
    }
    setFormatRuns(from, to - from, runs);
}

void SelectableResultTextView::reveal(const PasteCodeDocument::Range &range)
{
    QScrollBar *vertical = verticalScrollBar();
    // The position is read again after each jump, as the first may miss; three attempts at most,
    // so a match that never fits in the view can't keep this looping.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const QRect at = offsetRect(range.start);
        if (at.top() >= 0 && at.bottom() <= viewport()->height())
            break;
        const int rows = int(std::floor(at.top() / std::max<qreal>(1, rowHeight())));
        const int visible = int(viewport()->height() / std::max<qreal>(1, rowHeight()));
        // Leaves the match about a third of the way down. With rows of 18, a match at 900 is 50
        // rows away; a view 540 high shows 30, so the bar moves by 50 - 10 = 40. For a match above
        // the view, rows is negative and the bar moves back.
        vertical->setValue(vertical->value() + rows - visible / 3);
    }
    QRect at = offsetRect(range.start);
    if (lineWrapMode() == QPlainTextEdit::NoWrap && (at.left() < 0 || at.right() > viewport()->width())) {
        QScrollBar *horizontal = horizontalScrollBar();
        horizontal->setValue(horizontal->value() + at.left() - viewport()->width() / 3);
        // The sideways scroll moved the match, and the loop below needs its new place.
        at = offsetRect(range.start);
    }
    // Every scroll view around the text moves to show the match too.
    for (QWidget *ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(ancestor);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(this))
            continue;
        const QPoint centre = viewport()->mapTo(area->widget(), at.center());
        area->ensureVisible(centre.x(), centre.y(), 40, std::max(40, at.height()));
    }
}

void SelectableResultTextView::keyPressEvent(QKeyEvent *event)
{
    // Without a handler Escape goes on to the base class. The paste shortcut below is accepted in
    // either case, so it never gets that far.
    if (event->key() == Qt::Key_Escape && m_onEscape) {
        m_onEscape();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        if (m_onPasteValue)
            m_onPasteValue();
        event->accept();
        return;
    }
    NumberedTextView::keyPressEvent(event);
}

void SelectableResultTextView::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class goes first so that the selection is final when it is tested: a drag that
    // selected text over a link must not open it.
    NumberedTextView::mouseReleaseEvent(event);
    if (!m_onOpenURL || !m_styledText || m_styledText->links.isEmpty() || selectedRange().length > 0)
        return;
    const qsizetype offset = offsetAt(event->position());
    for (const PasteStyledText::Link &link : std::as_const(m_styledText->links)) {
        if (offset >= link.start && offset < link.start + link.length) {
            m_onOpenURL(QUrl(link.url));
            return;
        }
    }
}

// Together with the empty insertFromMimeData below, this refuses content from the clipboard or a
// drop; pasting is reported through m_onPasteValue instead.
bool SelectableResultTextView::canInsertFromMimeData(const QMimeData *) const
{
    return false;
}

void SelectableResultTextView::insertFromMimeData(const QMimeData *) {}

} // namespace WorkspaceFeature
