/*
 * Shows a card's code as one plain text and colours its lines as they are laid out. New lines go
 * through prepare, on a worker when there are many, and display then installs the result, searches
 * it and records the text on the pane. Preference, pane and parent changes meet in refresh, which
 * ends in recolour; find matches reach the screen through takeMatches and lineRuns. m_lines,
 * m_starts and the text must describe the same lines, because lineRuns maps text offsets to tokens
 * through them.
 */
#include "ScreenKit/QelCodeScroll.h"

#include "DesignSystem/CraftelAppearance.h"
#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "ScreenKit/QelCodeLines.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelEditorStyle.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelPaneState.h"
#include "HostPlatform/UserDefaults.h"

#include <QEvent>
#include <QTextDocument>

namespace DesktopWorkspace {

namespace {
// Caps the match list, and with it the count given to the card, so a one-letter query over a large
// text stops early.
constexpr int findLimit = 10000;
}

QelCodeScroll::QelCodeScroll(const QList<QelCodeLine> &lines, const Options &options, QWidget *parent)
    : QelCodeScroll(lines, options, HostPlatform::UserDefaults::standard(), parent)
{
}

QelCodeScroll::QelCodeScroll(const QList<QelCodeLine> &lines, const Options &options,
                             HostPlatform::UserDefaults &defaults, QWidget *parent)
    : NumberedTextView(parent)
    , m_options(options)
    , m_defaults(&defaults)
{
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    setLineNumberColor(cachedToneColor(QelTone::Faint).resolve());
    setLineNumberTrailingPadding(options.gutterPadding);
    connect(m_defaults, &HostPlatform::UserDefaults::changed, this, [this](const QString &key) {
        if (key == QLatin1String(QelEditorStyle::fontSizeKey) || key == QLatin1String(QelEditorStyle::lineNumbersKey)
            || key == QLatin1String(QelEditorStyle::wrapKey))
            refresh();
    });
    // Lines laid out before the appearance switched would keep its tones: they are coloured again.
    connect(&DesignSystem::CraftelAppearance::instance(), &DesignSystem::CraftelAppearance::changed, this, [this] {
        setLineNumberColor(cachedToneColor(QelTone::Faint).resolve());
        recolour();
    });
    setLines(lines);
    refresh();
}

QelCodeScroll::~QelCodeScroll()
{
    // The card outlives its views: the text it recorded from this one is shown no more, and
    // would keep a large output alive behind whatever the card shows next.
    if (m_pane && m_pane->value() && !text().isEmpty() && m_pane->value()->isSharedWith(text()))
        m_pane->clearValue();
    qelReleaseOnPool(std::move(m_lines));
}

void QelCodeScroll::setLines(const QList<QelCodeLine> &lines, const QString &joined)
{
    if (lines.size() < backgroundLines) {
        // Earlier lines may still be in preparation; their late result would replace the ones
        // displayed here.
        if (m_prepareWork)
            m_prepareWork->clear();
        display(prepare(lines, joined));
        return;
    }
    if (!m_prepareWork) {
        m_prepareWork = std::make_unique<QelLatestWork<Prepared>>();
        // Taken over, so that the runner holds no second reference to lines the view later drops.
        connect(m_prepareWork.get(), &QelLatestWorkBase::valueChanged, this,
                [this] { display(m_prepareWork->takeValue()); });
    }
    // prepare is static and gets its own copies of both values, so the job touches no member of
    // the view.
    m_prepareWork->submit(true, [lines, joined] { return prepare(lines, joined); });
}

QelCodeScroll::Prepared QelCodeScroll::prepare(const QList<QelCodeLine> &lines, const QString &joined)
{
    Prepared prepared{lines, {}, {}, {}};
    // Lines cut from `joined` share its storage, so the check costs a comparison of addresses.
    bool isJoined = !lines.isEmpty();
    qsizetype offset = 0;
    for (const QelCodeLine &line : lines) {
        const qsizetype end = offset + line.text.size();
        // Each line must end at the end of `joined` or at a line feed there, and its characters
        // must match; one failure rejects the whole text.
        isJoined = isJoined && end <= joined.size() && (end == joined.size() || joined[end] == u'\n')
            && (line.text.constData() == joined.constData() + offset
                || QStringView(joined).sliced(offset, line.text.size()) == line.text);
        offset = end + 1;
    }
    // The final offset shows that nothing is left over. Lines "ab" and "c" end with offset 5,
    // which fits "ab\nc" (size 4) but not "ab\nc\nd" (size 6), so the latter is joined anew.
    prepared.text = isJoined && offset == joined.size() + 1 ? joined : QelCodeLines::joinedText(lines);
    prepared.textLineStarts = lineStarts(prepared.text);
    // Every line feed ends a line of both tables, so tables of one size are the same.
    if (prepared.textLineStarts.size() == lines.size()) {
        prepared.starts = prepared.textLineStarts;
        return prepared;
    }
    prepared.starts.reserve(lines.size());
    offset = 0;
    for (const QelCodeLine &line : lines) {
        prepared.starts.append(offset);
        offset += line.text.size() + 1;
    }
    return prepared;
}

void QelCodeScroll::display(const Prepared &prepared)
{
    // Lines, starts and the reset cache go in before the text, because a formatter that is already
    // installed reads them through lineRuns. A kept cache index could return the colours of an old
    // line with the same number.
    qelReleaseOnPool(std::exchange(m_lines, prepared.lines));
    m_starts = prepared.starts;
    m_formattedLine = -1;
    setTextWithLineStarts(prepared.text, prepared.textLineStarts);
    // Old match positions belong to the earlier text and would be painted on the new one while a
    // background search runs.
    m_matches = {};
    recolour();
    recordValue();
}

void QelCodeScroll::setTints(const QHash<int, QColor> &fills)
{
    LineColors tints;
    for (auto it = fills.cbegin(); it != fills.cend(); ++it)
        tints.insert(it.key() + 1, it.value());
    setLineTints(tints);
}

bool QelCodeScroll::effectiveWrap() const
{
    // A fixed option wins over the card, and the stored preference counts only while no pane is
    // attached.
    if (m_options.wraps)
        return *m_options.wraps;
    return m_pane ? m_pane->wraps() : QelEditorStyle::wrapPreference(*m_defaults);
}

qreal QelCodeScroll::effectiveFontSize() const
{
    return m_options.fontSize * QelEditorStyle::scale(QelEditorStyle::fontSizePreference(*m_defaults));
}

bool QelCodeScroll::effectiveLineNumbers() const
{
    // The preference can hide the numbers but cannot bring them back where the options turn them
    // off.
    return m_options.showsNumbers && QelEditorStyle::lineNumbersPreference(*m_defaults);
}

void QelCodeScroll::attachPane()
{
    // refresh comes here each time, so connecting without this check would pile up duplicate
    // connections to the same pane.
    if (!qelFollowPane(this, m_pane))
        return;
    if (m_pane) {
        for (auto changed : {&QelPaneState::wrapsChanged, &QelPaneState::searchingChanged,
                             &QelPaneState::findQueryChanged, &QelPaneState::findIndexChanged})
            connect(m_pane, changed, this, &QelCodeScroll::refresh);
        // A newly attached pane has not yet received the text already on show.
        recordValue();
    }
}

void QelCodeScroll::refresh()
{
    // Comes first because the wrap mode and the find query below are read from the pane.
    attachPane();
    const QFont font = DesignSystem::CraftelFont::monospaced(effectiveFontSize());
    // Stepping through matches also runs refresh, so an equal font is not set again.
    if (this->font() != font)
        setFont(font);
    setLineWrapMode(effectiveWrap() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    setShowsLineNumbers(effectiveLineNumbers());
    recolour();
}

QelCodeScroll::Matches QelCodeScroll::findMatches(const QString &text, const QString &query)
{
    // The query must not be empty: an empty one would match without advancing until the limit is
    // reached. recolour handles that case before calling.
    Matches matches{text, query, {}};
    qsizetype at = 0;
    while (matches.starts.size() < findLimit && (at = text.indexOf(query, at, Qt::CaseInsensitive)) >= 0) {
        matches.starts.append(at);
        // Continues after the match, so matches do not overlap: "aa" in "aaaa" is found at 0 and
        // 2.
        at += query.size();
    }
    return matches;
}

// Token colours of the lines on screen, with the card's find matches over them.
void QelCodeScroll::recolour()
{
    m_formattedLine = -1; // the colours may have changed with the appearance
    const bool searching = m_pane && m_pane->searching();
    const QString query = searching ? m_pane->findQuery() : QString();
    const QString shown = text();
    if (query.isEmpty()) {
        if (m_findWork)
            m_findWork->clear();
        takeMatches({shown, query, {}});
    } else if (!(m_matches.query == query && m_matches.text.isSharedWith(shown))) {
        if (shown.size() < backgroundFind) {
            if (m_findWork)
                m_findWork->clear();
            takeMatches(findMatches(shown, query));
        } else {
            if (!m_findWork) {
                m_findWork = std::make_unique<QelLatestWork<Matches>>();
                connect(m_findWork.get(), &QelLatestWorkBase::valueChanged, this, [this] {
                    // Matches of an earlier text would keep that text alive.
                    const Matches found = m_findWork->takeValue();
                    // The text may have been replaced during the search, and positions from
                    // another text would mark the wrong characters.
                    if (found.text.isSharedWith(text()))
                        takeMatches(found);
                });
            }
            m_findWork->submit(true, [shown, query] { return findMatches(shown, query); });
        }
    } else {
        // Text and query are unchanged, so no search is needed, but the current match or the tones
        // may have changed and the formatter is set again.
        takeMatches(m_matches);
    }
}

void QelCodeScroll::takeMatches(const Matches &matches)
{
    m_matches = matches;
    m_findCount = int(m_matches.starts.size());
    // The formatter reads the members when it is called, so the matches are stored before it is
    // installed.
    setLineFormatter([this](int, qsizetype start, qsizetype length) { return lineRuns(start, length); });
    // Counts reach the card only while its find bar is open.
    if (m_pane && m_pane->searching() && m_pane->findCount() != m_findCount)
        m_pane->setFindCount(m_findCount);
}

// Builds the runs for one stretch of the text, with positions relative to `start`. Token runs come
// first; match runs follow and set only a background, leaving the token foregrounds alone.
QList<QTextLayout::FormatRange> QelCodeScroll::lineRuns(qsizetype start, qsizetype length) const
{
    QList<QTextLayout::FormatRange> runs;
    const qsizetype end = start + length;
    auto line = std::upper_bound(m_starts.cbegin(), m_starts.cend(), start);
    qsizetype index = std::max<qsizetype>(0, (line - m_starts.cbegin()) - 1);
    for (; index < m_lines.size() && m_starts[index] < std::max(end, start + 1); ++index) {
        const qsizetype lineStart = m_starts[index];
        for (QTextLayout::FormatRange range : lineFormats(index)) {
            // Clips the token to the stretch: one covering 5 to 10, seen from a stretch of 6 to 9,
            // becomes start 0 and length 3.
            const qsizetype s = std::max(lineStart + range.start, start);
            const qsizetype e = std::min(lineStart + range.start + range.length, end);
            if (e <= s)
                continue;
            range.start = int(s - start);
            range.length = int(e - s);
            runs.append(range);
        }
    }
    if (!m_matches.query.isEmpty()) {
        const int current = m_pane ? m_pane->findIndex() : 0;
        const qsizetype width = m_matches.query.size();
        // A match may begin before the stretch and reach into it. With `start` 10 and a width of
        // 3, the search begins at 8, the earliest position whose match still covers 10.
        auto match = std::lower_bound(m_matches.starts.cbegin(), m_matches.starts.cend(), start - width + 1);
        for (; match != m_matches.starts.cend() && *match < end; ++match) {
            const qsizetype s = std::max(*match, start);
            const qsizetype e = std::min(*match + width, end);
            if (e <= s)
                continue;
            QTextLayout::FormatRange range;
            range.start = int(s - start);
            range.length = int(e - s);
            const bool isCurrent = (match - m_matches.starts.cbegin()) == current;
            range.format.setBackground((isCurrent ? DesignSystem::CraftelColor::currentMatchHighlight
                                                  : DesignSystem::CraftelColor::matchHighlight)
                                           .resolve());
            runs.append(range);
        }
    }
    return runs;
}

// The returned reference is to the one-line cache, so its contents change when another index is
// asked for.
const QList<QTextLayout::FormatRange> &QelCodeScroll::lineFormats(qsizetype index) const
{
    if (m_formattedLine != index) {
        m_lineFormats = attributedTokens(QelCodeLine::tokens(m_lines[index])).formats;
        m_formattedLine = index;
    }
    return m_lineFormats;
}

void QelCodeScroll::recordValue()
{
    if (m_pane)
        m_pane->setValue(text());
}

void QelCodeScroll::showEvent(QShowEvent *event)
{
    NumberedTextView::showEvent(event);
    refresh();
    // attachPane records only when the pane changes; a view shown again puts its own text back as
    // the card's value.
    recordValue();
}

bool QelCodeScroll::event(QEvent *event)
{
    // A new parent can place the view under another pane, so the pane is looked up again.
    if (event->type() == QEvent::ParentChange)
        refresh();
    return NumberedTextView::event(event);
}

} // namespace DesktopWorkspace
