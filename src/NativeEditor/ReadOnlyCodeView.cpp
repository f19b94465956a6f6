/*
 * Shows a text read-only and lays out only the parts that are asked for. The text is cut into
 * lines, and lines over segmentLimit into segments, which are the unit of layout, caching and
 * painting. ensureRows() guesses the rows of each segment, and segment positions follow from those
 * counts. layoutOf() then lays a segment out, caches it and corrects its count, and a paint that
 * met such a correction queues updateScrollBars(). Code that uses positions or layouts has to run
 * ensureRows() first, since it also drops layouts made for another width.
 */
#include "NativeEditor/ReadOnlyCodeView.h"

#include "NativeEditor/LineFeeds.h"
#include "NativeEditor/SyntaxColors.h"
#include "NativeEditor/SyntaxTokens.h"

#include "DesignSystem/CraftelAppearance.h"
#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/FlatScrollBar.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace NativeEditor {

namespace {

// Counted in segment layouts, not in lines or bytes.
constexpr qsizetype layoutCacheLimit = 2048;

// Plain text, JWT and shell are drawn in the base colour alone.
bool colorsTokens(EditorLanguage language)
{
    return language == EditorLanguage::json || language == EditorLanguage::yaml || language == EditorLanguage::logs;
}

} // namespace

ReadOnlyCodeView::ReadOnlyCodeView(const QString& text, const EditorConfiguration& configuration, QWidget* parent)
    : QAbstractScrollArea(parent), m_text(text), m_configuration(configuration)
{
    setAccessibleName(tr("Code output"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBar(new DesignSystem::FlatScrollBar(Qt::Vertical));
    setHorizontalScrollBar(new DesignSystem::FlatScrollBar(Qt::Horizontal));
    // Kept on so that the viewport's width, and with it the wrapping width, does not depend on how
    // many rows the text takes.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(configuration.wrapsLines ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    const qreal size = std::isfinite(configuration.fontSize) && configuration.fontSize > 0 ? configuration.fontSize : 13;
    setFont(DesignSystem::CraftelFont::monospaced(size));

    appendLineFeedStarts(m_lineStarts, m_text);
    bool splits = false;
    // Finds the longest piece that will be laid out, capped at segmentLimit, for the width
    // estimate in ensureRows(), and whether any line needs cutting at all.
    for (int line = 0; line < lineCount(); ++line) {
        const qsizetype length = lineEnd(line) - m_lineStarts[line];
        m_longestSegment = std::max(m_longestSegment, std::min(length, segmentLimit));
        splits = splits || length > segmentLimit;
    }
    // The segment table is filled only when some line is too long. While it is empty, segment and
    // line indexes are the same, and the segment helpers below rely on that.
    if (splits) {
        m_segmentStarts.reserve(m_lineStarts.size());
        for (int line = 0; line < lineCount(); ++line) {
            const qsizetype end = lineEnd(line);
            qsizetype from = m_lineStarts[line];
            // The body runs once even for an empty line, so each line has at least one segment. A
            // line of exactly segmentLimit units gets one segment, and one unit more makes two.
            do {
                m_segmentStarts.append(from);
                from += segmentLimit;
            } while (from < end);
        }
    }
    // Setting the font above can already have led to a row count through changeEvent(), before the
    // line tables were filled; this marks such a count as stale.
    updateMetrics();
}

ReadOnlyCodeView::~ReadOnlyCodeView() = default;

QColor ReadOnlyCodeView::baseColor()
{
    const bool dark = DesignSystem::CraftelAppearance::effective() == DesignSystem::CraftelAppearanceName::dark;
    return dark ? QColor(Qt::white) : QColor(DesignSystem::CraftelColor::primaryText);
}

QStringView ReadOnlyCodeView::line(int line) const
{
    return QStringView(m_text).sliced(m_lineStarts[line], lineEnd(line) - m_lineStarts[line]);
}

qsizetype ReadOnlyCodeView::lineEnd(int line) const
{
    return line + 1 < m_lineStarts.size() ? m_lineStarts[line + 1] - 1 : m_text.size();
}

int ReadOnlyCodeView::segmentCount() const
{
    return m_segmentStarts.isEmpty() ? lineCount() : int(m_segmentStarts.size());
}

qsizetype ReadOnlyCodeView::segmentStart(int segment) const
{
    return m_segmentStarts.isEmpty() ? m_lineStarts[segment] : m_segmentStarts[segment];
}

// Takes the last line start that is not past the segment's start, so the later segments of a cut
// line map back to that same line.
int ReadOnlyCodeView::segmentLine(int segment) const
{
    if (m_segmentStarts.isEmpty())
        return segment;
    const qsizetype start = m_segmentStarts[segment];
    return int(std::upper_bound(m_lineStarts.cbegin(), m_lineStarts.cend(), start) - m_lineStarts.cbegin()) - 1;
}

bool ReadOnlyCodeView::segmentStartsLine(int segment) const
{
    return m_segmentStarts.isEmpty() || m_lineStarts[segmentLine(segment)] == m_segmentStarts[segment];
}

// The cut falls at segmentLimit or at the line's end, whichever comes first, so a segment never
// includes a line feed.
qsizetype ReadOnlyCodeView::segmentLength(int segment) const
{
    const qsizetype start = segmentStart(segment);
    const qsizetype end = lineEnd(segmentLine(segment));
    return std::min(end, start + segmentLimit) - start;
}

// Each line start is also a segment start, so the search lands exactly on the line's first
// segment.
int ReadOnlyCodeView::segmentOf(int line) const
{
    if (m_segmentStarts.isEmpty())
        return line;
    const qsizetype start = m_lineStarts[line];
    return int(std::lower_bound(m_segmentStarts.cbegin(), m_segmentStarts.cend(), start) - m_segmentStarts.cbegin());
}

QList<QTextLayout::FormatRange> ReadOnlyCodeView::lineFormats(int line) const
{
    // Has to come first: it may drop stale layouts, and layoutOf() compares its result with the
    // row counts built here.
    ensureRows();
    return layoutOf(segmentOf(line))->formats();
}

// In viewport coordinates, covering all segments of the line. Segments not yet laid out count with
// their guessed height, so the rectangle can change once they are drawn.
QRectF ReadOnlyCodeView::lineRect(int line) const
{
    ensureRows();
    const int first = segmentOf(line);
    int last = first;
    while (last + 1 < segmentCount() && !segmentStartsLine(last + 1))
        ++last;
    const qreal top = segmentTop(first) - verticalScrollBar()->value();
    const qreal bottom = segmentTop(last) + segmentHeight(last) - verticalScrollBar()->value();
    return QRectF(-horizontalScrollBar()->value(), top, std::max<qreal>(viewport()->width(), 0), bottom - top);
}

QList<int> ReadOnlyCodeView::visibleLineNumbers(const QRectF& rect) const
{
    ensureRows();
    QList<int> lines;
    const qreal offset = verticalScrollBar()->value();
    for (int s = segmentAt(rect.top() + offset); s < segmentCount(); ++s) {
        if (segmentTop(s) - offset > rect.bottom())
            break;
        // Neighbouring segments of one cut line report its number once.
        if (lines.isEmpty() || lines.back() != segmentLine(s))
            lines.append(segmentLine(s));
    }
    return lines;
}

qreal ReadOnlyCodeView::textLeft() const
{
    return m_configuration.showsLineNumbers ? numberWidth + numberSpacing : padding;
}

// At least 1, so a viewport narrower than the margins still gives a positive width to wrap at.
qreal ReadOnlyCodeView::textWidth() const
{
    return std::max<qreal>(viewport()->width() - textLeft() - padding, 1);
}

void ReadOnlyCodeView::updateMetrics()
{
    const QFontMetricsF metrics(font());
    m_lineSpacing = std::max<qreal>(metrics.lineSpacing(), 1);
    m_charWidth = std::max<qreal>(metrics.horizontalAdvance(u'0'), 1);
    m_minimumRow = std::max(m_configuration.fontSize * 1.6, m_lineSpacing);
    // Row counts and cached layouts depend on the font, so the next ensureRows() rebuilds both.
    m_rowsBuilt = false;
}

// The metrics go first: they mark the rows stale, and updateScrollBars() then recounts them before
// setting the ranges.
void ReadOnlyCodeView::relayout()
{
    updateMetrics();
    updateScrollBars();
    viewport()->update();
}

// The rows are counted when first needed (a view is usually made and then sized, which would
// count them twice) and again when the wrapping width changes. Before a segment is laid out
// its rows are guessed from its length in the monospaced font.
void ReadOnlyCodeView::ensureRows() const
{
    // Without wrapping a new width changes no row count, so resizing keeps the layouts.
    if (m_rowsBuilt && (!m_configuration.wrapsLines || textWidth() == m_laidOutWidth))
        return;
    m_rowsBuilt = true;
    m_laidOutWidth = textWidth();
    // Cleared together with the order list, which holds the keys of this cache from oldest to
    // newest.
    m_layouts.clear();
    m_layoutOrder.clear();
    const int segments = segmentCount();
    QList<int> rows(segments, 1);
    if (m_configuration.wrapsLines) {
        const qsizetype columns = std::max<qsizetype>(1, qsizetype(textWidth() / m_charWidth));
        int* counts = rows.data();
        for (int s = 0; s < segments; ++s) {
            const qsizetype length = m_segmentStarts.isEmpty() ? lineEnd(s) - m_lineStarts[s] : segmentLength(s);
            // Rounds up: 250 units in 100 columns give (250 + 99) / 100 = 3 rows. Shorter and
            // empty segments keep the 1 set above.
            if (length > columns)
                counts[s] = int((length + columns - 1) / columns);
        }
    }
    m_rows.reset(std::move(rows));
    // A first guess for the horizontal range, which layoutOf() raises when a laid out segment
    // proves wider.
    m_widest = m_configuration.wrapsLines ? 0 : qreal(m_longestSegment) * m_charWidth;
}

// A segment of k rows is k − 1 line spacings taller than a one-row segment.
qreal ReadOnlyCodeView::segmentTop(int segment) const
{
    // With rows of 1, 3 and 1, segment 2 has 4 rows before it, so its top is padding + 2 minimum
    // rows + (4 − 2) line spacings.
    return padding + segment * m_minimumRow + (m_rows.rowOf(segment) - segment) * m_lineSpacing;
}

qreal ReadOnlyCodeView::segmentHeight(int segment) const
{
    return m_minimumRow + (m_rows.rows(segment) - 1) * m_lineSpacing;
}

// Bisects for the last segment whose top is at or above `y`, in content coordinates. A `y` above
// the text gives the first segment and one below it the last.
int ReadOnlyCodeView::segmentAt(qreal y) const
{
    int low = 0;
    int high = segmentCount() - 1;
    while (low < high) {
        // Rounded up so that the range always shrinks: with low 3 and high 4 the middle is 4,
        // while 3 could be chosen again without end.
        const int middle = low + (high - low + 1) / 2;
        if (segmentTop(middle) <= y)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

void ReadOnlyCodeView::updateScrollBars()
{
    ensureRows();
    // Cleared here, so several queued updates after one correction do the work once.
    m_rowsCorrected = false;
    const int segments = segmentCount();
    // The same sum as in segmentTop(), taken past the last segment, plus the bottom padding.
    const qreal content = 2 * padding + segments * m_minimumRow + (m_rows.total() - segments) * m_lineSpacing;
    QScrollBar* vertical = verticalScrollBar();
    vertical->setPageStep(viewport()->height());
    vertical->setSingleStep(int(m_minimumRow));
    vertical->setRange(0, std::max(0, int(std::ceil(content)) - viewport()->height()));
    QScrollBar* horizontal = horizontalScrollBar();
    if (m_configuration.wrapsLines) {
        horizontal->setRange(0, 0);
        return;
    }
    const qreal width = textLeft() + m_widest + padding;
    horizontal->setPageStep(viewport()->width());
    horizontal->setSingleStep(int(m_charWidth * 2));
    horizontal->setRange(0, std::max(0, int(std::ceil(width)) - viewport()->width()));
}

std::shared_ptr<const QTextLayout> ReadOnlyCodeView::layoutOf(int index) const
{
    if (const auto hit = m_layouts.constFind(index); hit != m_layouts.cend())
        return *hit;
    // The oldest layout goes as each new one comes: letting them all go at once, when the
    // cache was full, held a scroll for the time of freeing two thousand layouts.
    while (m_layouts.size() >= layoutCacheLimit && !m_layoutOrder.isEmpty())
        m_layouts.remove(m_layoutOrder.takeFirst());
    // Offsets from here on count from the segment's start, for tokens and format ranges alike.
    const QStringView content = QStringView(m_text).sliced(segmentStart(index), segmentLength(index));
    // An empty line shows a space, so it keeps its height.
    auto layout = std::make_shared<QTextLayout>(content.isEmpty() ? QStringLiteral(" ") : content.toString(), font());
    QTextOption option;
    option.setWrapMode(m_configuration.wrapsLines ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    if (colorsTokens(m_configuration.language)) {
        QList<QTextLayout::FormatRange> formats;
        for (const TokenRun& token : SyntaxTokens::json(content, 0, content.size())) {
            QTextLayout::FormatRange range;
            range.start = int(token.start);
            range.length = int(token.length);
            range.format = SyntaxColors::format(token.role);
            formats.append(range);
        }
        layout->setFormats(formats);
    }
    layout->beginLayout();
    int rows = 0;
    for (QTextLine row = layout->createLine(); row.isValid(); row = layout->createLine()) {
        row.setLineWidth(textWidth());
        // Rows are set one line spacing apart, the step segmentHeight() counts with.
        row.setPosition(QPointF(0, rows * m_lineSpacing));
        ++rows;
    }
    layout->endLayout();
    // The real count replaces the guess, which moves the tops of the segments below at once. The
    // scroll range follows later, through the flag.
    if (m_rows.rows(index) != std::max(rows, 1)) {
        m_rows.setRows(index, rows);
        m_rowsCorrected = true;
    }
    if (!m_configuration.wrapsLines && layout->maximumWidth() > m_widest) {
        m_widest = layout->maximumWidth();
        m_rowsCorrected = true;
    }
    m_layouts.insert(index, layout);
    m_layoutOrder.append(index);
    return layout;
}

void ReadOnlyCodeView::paintEvent(QPaintEvent* event)
{
    ensureRows();
    QPainter painter(viewport());
    const QRectF area(event->rect());
    const QColor base = baseColor();
    const QColor numbers = DesignSystem::CraftelColor::captionText;
    const QFontMetricsF metrics(font());
    const qreal dx = -horizontalScrollBar()->value();
    const qreal dy = -verticalScrollBar()->value();
    painter.setFont(font());
    for (int s = segmentAt(area.top() - dy); s < segmentCount(); ++s) {
        // Read anew for each segment, because laying out the one before may have changed its row
        // count and so moved this one.
        const qreal top = segmentTop(s) + dy;
        if (top > area.bottom())
            break;
        const std::shared_ptr<const QTextLayout> layout = layoutOf(s);
        // Only the first segment of a cut line carries the number, right-aligned to end at
        // numberWidth.
        if (m_configuration.showsLineNumbers && segmentStartsLine(s)) {
            const QString number = QString::number(segmentLine(s) + 1);
            painter.setPen(numbers);
            painter.drawText(QPointF(dx + numberWidth - metrics.horizontalAdvance(number), top + metrics.ascent()), number);
        }
        // Set again because the number changed the pen; text without a token colour is drawn with
        // it.
        painter.setPen(base);
        layout->draw(&painter, QPointF(dx + textLeft(), top), {}, area);
    }
    // Rows that turned out other than estimated move the scroll range; not from inside a paint.
    if (m_rowsCorrected)
        QMetaObject::invokeMethod(this, [this] { if (m_rowsCorrected) updateScrollBars(); }, Qt::QueuedConnection);
}

void ReadOnlyCodeView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Recounts the rows if the wrapping width changed, then fits both ranges to the new viewport.
    updateScrollBars();
}

// The rows already drawn move; only the uncovered strip is painted.
void ReadOnlyCodeView::scrollContentsBy(int dx, int dy)
{
    viewport()->scroll(dx, dy);
}

void ReadOnlyCodeView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        relayout();
}

} // namespace NativeEditor
