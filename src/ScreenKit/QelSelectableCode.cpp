/*
 * Shows a list of code lines as one read-only text, with token colours, find highlights and, when
 * it does not scroll, a height that fits the content. New lines or a new font go through
 * rebuild(), which joins the lines, sets the text, drops old match positions and then recolours.
 * Colouring and find both work with offsets into that joined text, so they are valid only until it
 * changes. The height is measured separately and cached for a single width, and whatever alters
 * the wrapping must clear that cache.
 */
#include "ScreenKit/QelSelectableCode.h"

#include "DesignSystem/CraftelAppearance.h"
#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "ScreenKit/QelColors.h"

#include <QPointer>
#include <QScrollBar>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace DesktopWorkspace {

QelSelectableCode::QelSelectableCode(const QList<QelCodeLine> &lines, const Metrics &metrics, bool scrolls,
                                     QWidget *parent)
    : NumberedTextView(parent)
    , m_metrics(metrics)
    , m_scrolls(scrolls)
{
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    setObjectName(QStringLiteral("editor.output"));
    viewport()->setAutoFillBackground(false);
    // The format runs hold resolved colours, so they have to be made again when the appearance
    // changes.
    connect(&DesignSystem::CraftelAppearance::instance(), &DesignSystem::CraftelAppearance::changed, this,
            [this] { recolour(); });
    m_lines = lines;
    rebuild();
    applyLayoutModes();
}

void QelSelectableCode::setLines(const QList<QelCodeLine> &lines)
{
    if (lines == m_lines)
        return;
    m_lines = lines;
    rebuild();
}

void QelSelectableCode::setMetrics(const Metrics &metrics)
{
    // Only these two need the text set up again; a new number colour, for instance, is applied by
    // recolour() alone.
    const bool restyle = metrics.fontSize != m_metrics.fontSize || metrics.lineHeight != m_metrics.lineHeight;
    m_metrics = metrics;
    if (restyle)
        rebuild();
    else
        recolour();
}

void QelSelectableCode::setWraps(bool wraps)
{
    if (wraps == m_wraps)
        return;
    m_wraps = wraps;
    m_measuredWidth.reset();
    applyLayoutModes();
}

void QelSelectableCode::setShowsNumbers(bool shows)
{
    if (shows == showsLineNumbers())
        return;
    NumberedTextView::setShowsLineNumbers(shows);
    refreshLineNumbers();
    // The number gutter takes its space from the text, so lines may wrap differently and the
    // cached height no longer holds.
    m_measuredWidth.reset();
}

void QelSelectableCode::setTints(const QelLineTints &tints)
{
    applyLineTints(tints, *this);
}

void QelSelectableCode::applyLayoutModes()
{
    setVerticalScrollBarPolicy(m_scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // Wrapped lines fit the width, so a horizontal bar is offered only for unwrapped, scrolling
    // code.
    setHorizontalScrollBarPolicy(m_scrolls && !m_wraps ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // Content-sized code is laid out at its width, so it wraps or clips; it never scrolls.
    setLineWrapMode(m_wraps ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    QSizePolicy policy(QSizePolicy::Expanding, m_scrolls ? QSizePolicy::Expanding : QSizePolicy::Preferred);
    // Lets a layout ask heightForWidth() when the view is sized by its content; a scrolling view
    // just takes the space it is given.
    policy.setHeightForWidth(!m_scrolls);
    setSizePolicy(policy);
    updateGeometry();
}

void QelSelectableCode::rebuild()
{
    ++m_rebuilds;
    QStringList texts;
    texts.reserve(m_lines.size());
    for (const QelCodeLine &line : m_lines)
        texts.append(line.text);
    const QString joined = texts.join(u'\n');
    const bool sameText = joined == text();
    // Read before the font or the text is touched, so that it can be put back below.
    const Range selection = selectedRange();
    const QFont font = DesignSystem::CraftelFont::monospaced(m_metrics.fontSize);
    if (this->font() != font)
        setFont(font);
    if (!sameText)
        setText(joined);
    refreshLineNumbers();
    // A restyle of the same text keeps what the user selected.
    if (sameText)
        setSelectedRange(selection.start, selection.length);
    m_measuredWidth.reset();
    // The old positions belong to the previous text and must be gone before recolour() turns
    // matches into runs. If a query is active, applyFind() then searches again and recolours if it
    // finds anything.
    m_matches.clear();
    recolour();
    if (!m_findQuery.isEmpty())
        applyFind(true);
    updateGeometry();
}

QList<DesignSystem::NumberedTextView::FormatRun> QelSelectableCode::colourRuns(const QList<QelCodeLine> &lines,
                                                                              qreal fontSize)
{
    QList<FormatRun> runs;
    // Starts with the line breaks that joining adds: "ab" and "c" count as 1 + 3 = 4.
    qsizetype total = lines.isEmpty() ? 0 : lines.size() - 1;
    for (const QelCodeLine &line : lines)
        total += line.text.size();
    // Past either limit the code stays in the plain text colour; find highlights are added
    // elsewhere and still appear.
    if (lines.isEmpty() || lines.size() > colourLineLimit || total > colourLengthLimit)
        return runs;
    const QFont semibold = DesignSystem::CraftelFont::monospaced(fontSize, QFont::DemiBold);
    qsizetype offset = 0;
    for (const QelCodeLine &line : lines) {
        const QList<QelToken> tokens = QelCodeLine::tokens(line);
        QString spelled;
        for (const QelToken &token : tokens)
            spelled += token.text;
        // Token positions are found by adding up lengths, so tokens that do not spell the line
        // exactly would colour the wrong letters. Such a line is left plain.
        if (spelled == line.text) {
            qsizetype at = offset;
            for (const QelToken &token : tokens) {
                if (!token.text.isEmpty()) {
                    QTextCharFormat format;
                    format.setForeground(cachedToneColor(token.color).resolve());
                    if (token.color == QelTone(QelTone::Pink))
                        format.setFont(semibold);
                    runs.append({at, token.text.size(), format});
                }
                at += token.text.size();
            }
        }
        // The extra one is the line break: after "ab", the next line starts at offset 3.
        offset += line.text.size() + 1;
    }
    return runs;
}

QList<qsizetype> QelSelectableCode::findMatches(const QString &text, const QString &query)
{
    QList<qsizetype> matches;
    if (query.isEmpty() || text.isEmpty())
        return matches;
    qsizetype at = 0;
    while (matches.size() < findLimit && at < text.size()) {
        const qsizetype found = text.indexOf(query, at, Qt::CaseInsensitive);
        if (found < 0)
            break;
        matches.append(found);
        // Continues after the whole match, so matches never overlap: "aa" in "aaaa" is found at 0
        // and 2. The search ends at findLimit, which also caps the reported count.
        at = found + query.size();
    }
    return matches;
}

std::optional<int> QelSelectableCode::currentMatch() const
{
    if (m_matches.isEmpty())
        return std::nullopt;
    // An index out of range goes to the nearest match: with three matches, 7 gives 2 and -1 gives
    // 0.
    return std::min(int(m_matches.size()) - 1, std::max(0, m_findIndex));
}

void QelSelectableCode::recolour()
{
    QPalette colours = palette();
    colours.setColor(QPalette::Text, cachedToneColor(QelTone::Ink).resolve());
    setPalette(colours);
    setLineNumberColor(m_metrics.numberColor.resolve());
    setLineNumberFont(DesignSystem::CraftelFont::monospaced(m_metrics.fontSize));
    setLineNumberTrailingPadding(m_metrics.gutterPadding);
    QList<FormatRun> runs = colourRuns(m_lines, m_metrics.fontSize);
    const std::optional<int> current = currentMatch();
    for (int i = 0; i < m_matches.size(); ++i) {
        QTextCharFormat format;
        format.setBackground((current == i ? DesignSystem::CraftelColor::currentMatchHighlight
                                           : DesignSystem::CraftelColor::matchHighlight)
                                 .resolve());
        // Every match is as long as the query, so m_matches must always come from the current
        // m_findQuery. These runs set only a background and follow the token runs.
        runs.append({m_matches[i], m_findQuery.size(), format});
    }
    setFormatRuns(0, text().size(), runs);
}

void QelSelectableCode::setFind(const QString &query, int index)
{
    // The applied flag lets the very first call through even if it equals the initial values, so a
    // count is reported for it too.
    const bool same = m_findApplied && query == m_findQuery && index == m_findIndex;
    m_findQuery = query;
    m_findIndex = index;
    if (!same)
        applyFind(false);
}

void QelSelectableCode::applyFind(bool)
{
    m_findApplied = true;
    const bool hadMatches = !m_matches.isEmpty();
    m_matches = findMatches(text(), m_findQuery);
    // Needed also when the new search finds nothing, to remove the old highlights; with no matches
    // before or after, nothing has changed.
    if (hadMatches || !m_matches.isEmpty())
        recolour();
    if (const auto current = currentMatch(); current && m_scrolls) {
        // Length 0 moves the cursor there without selecting the match; the highlight comes from
        // the format runs.
        setSelectedRange(m_matches[*current], 0);
        ensureCursorVisible();
    }
    if (m_onFindCount) {
        const int count = int(m_matches.size());
        // Runs from the event loop, so the callback cannot re-enter this object in the middle of
        // an update. It is dropped if the view is destroyed first, and the callback is tested
        // again because it may have been cleared meanwhile.
        QTimer::singleShot(0, this, [this, count] {
            if (m_onFindCount)
                m_onFindCount(count);
        });
    }
}

int QelSelectableCode::heightForWidth(int width) const
{
    if (m_scrolls || width <= 0)
        return NumberedTextView::heightForWidth(width);
    if (m_measuredWidth == width)
        return m_measuredHeight;
    ++m_measures;
    // Measured apart from the visible layout, so that layout is not disturbed.
    const QFont font = DesignSystem::CraftelFont::monospaced(m_metrics.fontSize);
    const QFontMetricsF metrics(font);
    // Kept at 1 or more, so a view narrower than its gutter and margins still gets a usable line
    // width.
    const qreal textWidth = std::max<qreal>(width - lineNumberGutter() - 2 * documentMargin(), 1);
    qreal height = 0;
    for (const QelCodeLine &line : m_lines) {
        if (!m_wraps || line.text.isEmpty()) {
            height += metrics.lineSpacing();
            continue;
        }
        QTextLayout layout(line.text, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        int rows = 0;
        for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
            // Each row needs its width before the next is created, because that decides where the
            // following row starts.
            row.setLineWidth(textWidth);
            ++rows;
        }
        layout.endLayout();
        height += std::max(1, rows) * metrics.lineSpacing();
    }
    // Empty code still gets one line height. Three rows with spacing 15, line height 18 and margin
    // 4 give 45 + 8 = 53, to which the top and bottom insets are added.
    const qreal content = std::max<qreal>(std::ceil(height), m_metrics.lineHeight) + 2 * documentMargin();
    m_measuredHeight = int(std::ceil(m_metrics.top + content + m_metrics.bottom));
    m_measuredWidth = width;
    return m_measuredHeight;
}

QSize QelSelectableCode::sizeHint() const
{
    if (m_scrolls)
        return NumberedTextView::sizeHint();
    // Before the view has a width, 400 stands in so that a height can be measured.
    const int width = this->width() > 0 ? this->width() : 400;
    return {width, heightForWidth(width)};
}

void QelSelectableCode::resizeEvent(QResizeEvent *event)
{
    NumberedTextView::resizeEvent(event);
    // Asks the layout for a new height only if the cached one was measured for another width, so
    // resizing does not keep triggering itself.
    if (!m_scrolls && m_measuredWidth != width())
        updateGeometry();
}

} // namespace DesktopWorkspace
