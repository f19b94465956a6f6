#include "NativeEditor/SyntaxHighlighter.h"

#include "NativeEditor/LongLineColoring.h"
#include "NativeEditor/SyntaxColors.h"
#include "NativeEditor/SyntaxTokens.h"

#include <QElapsedTimer>
#include <QTextCharFormat>
#include <QTimer>

#include <algorithm>

namespace NativeEditor {

namespace {

using FormatRun = DesignSystem::NumberedTextView::FormatRun;

// The whole lines (terminators included) that [start, start + length) touches.
SyntaxHighlighter::Range wholeLines(const SyntaxHighlighter::View* view, qsizetype start, qsizetype length)
{
    const QList<qsizetype>& starts = view->lineStarts();
    const qsizetype size = view->text().size();
    const auto lineOf = [&](qsizetype offset) {
        return qsizetype(std::upper_bound(starts.cbegin(), starts.cend(), offset) - starts.cbegin()) - 1;
    };
    const qsizetype first = lineOf(start);
    const qsizetype last = lineOf(length > 0 ? start + length - 1 : start);
    const qsizetype end = last + 1 < starts.size() ? starts[last + 1] : size;
    return {starts[first], end - starts[first]};
}

} // namespace

SyntaxHighlighter::SyntaxHighlighter(QObject* parent)
    : QObject(parent), m_longLines(new LongLineColoring(this))
{
    m_nextStep.setSingleShot(true);
    m_nextStep.setInterval(0);
    connect(&m_nextStep, &QTimer::timeout, this,
            [this] { backgroundStep(m_stepView, m_stepGeneration, m_stepLanguage); });
}

SyntaxHighlighter::Range SyntaxHighlighter::colorize(View* view, EditorLanguage language, Range requested)
{
    if (!view)
        return requested;
    const QString& text = view->text();
    const qsizetype size = text.size();
    Range range{0, size};
    if (isLineIncremental(language)) {
        const qsizetype location = std::min(requested.start, size);
        const qsizetype length = std::min(requested.length, size - location);
        range = wholeLines(view, std::max<qsizetype>(location, 0), std::max<qsizetype>(length, 0));
    }
    if (isLineIncremental(language) && language != EditorLanguage::plainText)
        colorizeAroundLongLines(view, language, range);
    else
        colorizeLines(view, language, range);
    return range;
}

// The long lines in `range` are left to the long-line colouring; the runs of shorter lines
// between them are coloured here.
void SyntaxHighlighter::colorizeAroundLongLines(View* view, EditorLanguage language, Range range)
{
    const QList<qsizetype>& starts = view->lineStarts();
    const qsizetype size = view->text().size();
    const qsizetype end = range.start + range.length;
    int line = int(std::upper_bound(starts.cbegin(), starts.cend(), range.start) - starts.cbegin()) - 1;
    qsizetype segment = range.start;
    bool sawLong = false;
    for (; line < starts.size() && starts[line] < end; ++line) {
        if (!LongLineColoring::isLong(view, line))
            continue;
        const qsizetype lineEnd = line + 1 < starts.size() ? starts[line + 1] : size;
        if (starts[line] > segment)
            colorizeLines(view, language, {segment, starts[line] - segment});
        view->setFormatRuns(starts[line], lineEnd - starts[line], {});
        segment = lineEnd;
        sawLong = true;
    }
    if (end > segment)
        colorizeLines(view, language, {segment, end - segment});
    // An edit that made a line long hands it over; later edits reach it through noteEdit().
    if (sawLong && !m_longLines->isActive())
        m_longLines->restart(view, language);
}

void SyntaxHighlighter::colorizeLines(View* view, EditorLanguage language, Range range)
{
    const QString& text = view->text();
    const qsizetype end = range.start + range.length;

    QList<TokenRun> tokens;
    switch (language) {
    case EditorLanguage::plainText: break;
    case EditorLanguage::json:
    case EditorLanguage::yaml:
    case EditorLanguage::logs: tokens = SyntaxTokens::json(text, range.start, end); break;
    case EditorLanguage::jwt: tokens = SyntaxTokens::jwt(text); break;
    case EditorLanguage::shell: tokens = SyntaxTokens::shell(text, range.start, end); break;
    }

    // The label-coloured base of the other languages is the view's own text colour, so only
    // shell paints a base run; the tokens go over it.
    QList<FormatRun> runs;
    runs.reserve(tokens.size() * 2 + 1);
    qsizetype covered = range.start;
    const auto base = [&](qsizetype upTo) {
        if (language == EditorLanguage::shell && upTo > covered)
            runs.append({covered, upTo - covered, SyntaxColors::format(TokenRole::shellBase)});
    };
    for (const TokenRun& token : std::as_const(tokens)) {
        base(token.start);
        runs.append({token.start, token.length, SyntaxColors::format(token.role)});
        covered = std::max(covered, token.start + token.length);
    }
    base(end);
    view->setFormatRuns(range.start, range.length, runs);
}

void SyntaxHighlighter::highlight(View* view, EditorLanguage language)
{
    m_pending.reset();
    ++m_generation;
    m_isColoringInBackground = false;
    disconnect(m_awaitedLines);
    if (view && view->isCountingLines()) {
        m_longLines->restart(nullptr, language);
        // Queued: the table may land inside a call that asked for it, halfway through its work.
        m_awaitedLines = connect(
            view, &View::linesCounted, this,
            [this, shown = QPointer<View>(view), generation = m_generation, language] {
                if (shown && generation == m_generation)
                    highlight(shown, language);
            },
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
        return;
    }
    m_longLines->restart(view, language);
    if (!view)
        return;
    const qsizetype size = view->text().size();
    if (size <= oneStepLimit || !isLineIncremental(language)) {
        colorize(view, language, {0, size});
        return;
    }
    colorize(view, language, visibleCharacterRange(view).value_or(Range{0, chunkLength}));
    m_cursor = 0;
    m_isColoringInBackground = true;
    scheduleBackgroundStep(view, m_generation, language);
}

void SyntaxHighlighter::scheduleBackgroundStep(QPointer<View> view, int generation, EditorLanguage language)
{
    // A zero-time timer lets typing, layout and painting run between two chunks. A queued call
    // would hold back the application's timers instead: once a timer has fired, the event loop
    // runs timers again only when no posted event waits, and each chunk posted the next.
    m_stepView = view;
    m_stepGeneration = generation;
    m_stepLanguage = language;
    m_nextStep.start();
}

void SyntaxHighlighter::backgroundStep(QPointer<View> view, int generation, EditorLanguage language)
{
    if (!view || generation != m_generation)
        return;
    const qsizetype size = view->text().size();
    if (m_cursor < size) {
        // Piece by piece until the budget is spent: what a unit costs changes several times over
        // along a mixed log, so a step sized by the one before overran it up to threefold.
        QElapsedTimer spent;
        spent.start();
        const qsizetype stepEnd = m_cursor + std::min(size - m_cursor, chunkLength);
        do {
            const Range done = colorize(view, language, {m_cursor, std::min(stepEnd - m_cursor, pieceLength)});
            m_cursor = done.start + done.length;
        } while (m_cursor < stepEnd && spent.nsecsElapsed() < chunkBudget.count());
        scheduleBackgroundStep(view, generation, language);
        return;
    }
    m_isColoringInBackground = false;
    Q_EMIT backgroundFinished();
}

void SyntaxHighlighter::noteEdit(Range edited, qsizetype changeInLength)
{
    m_longLines->noteEdit(edited.start, edited.length - changeInLength, edited.length);
    if (!m_pending) {
        m_pending = edited;
    } else {
        const qsizetype start = std::min(m_pending->start, edited.start);
        const qsizetype end = std::max(m_pending->start + m_pending->length, edited.start + edited.length);
        m_pending = Range{start, end - start};
    }
    if (m_isColoringInBackground && edited.start < m_cursor)
        m_cursor = std::max(edited.start, m_cursor + changeInLength);
}

void SyntaxHighlighter::flushPending(View* view, EditorLanguage language)
{
    if (!m_pending)
        return;
    const Range range = *m_pending;
    m_pending.reset();
    // A long paste is coloured like a new text (what is visible now, the rest in the
    // background) rather than in one step that would hold up the next keystroke.
    if (isLineIncremental(language) && range.length <= oneStepLimit)
        colorize(view, language, range);
    else
        highlight(view, language);
}

std::optional<SyntaxHighlighter::Range> SyntaxHighlighter::visibleCharacterRange(const View* view)
{
    if (!view || !view->isVisible() || view->viewport()->rect().isEmpty())
        return std::nullopt;
    const QList<View::VisibleLine> lines = view->visibleLines(QRectF(view->viewport()->rect()));
    if (lines.isEmpty())
        return std::nullopt;
    const QList<qsizetype>& starts = view->lineStarts();
    const qsizetype start = starts[lines.front().line];
    const int last = lines.back().line;
    const qsizetype end = last + 1 < starts.size() ? starts[last + 1] : view->text().size();
    return Range{start, end - start};
}

} // namespace NativeEditor
