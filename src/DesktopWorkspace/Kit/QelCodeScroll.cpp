/*
 * Shows code lines in a read-only numbered editor and keeps its look in step with the options, the
 * stored editor preferences and the pane state found in the environment. Changes in the
 * preferences or the pane lead to refresh(), which looks the pane up again, applies font, wrap and
 * line numbers, and ends in recolour(). Data also flows back: the pane receives the plain text
 * and, while it is searching, the number of matches.
 */
#include "DesktopWorkspace/Kit/QelCodeScroll.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesktopWorkspace/Kit/QelCodeLines.h"
#include "DesktopWorkspace/Kit/QelColors.h"
#include "DesktopWorkspace/Kit/QelEditorStyle.h"
#include "DesktopWorkspace/Kit/QelEnvironment.h"
#include "DesktopWorkspace/Kit/QelPaneState.h"
#include "HostPlatform/UserDefaults.h"

#include <QEvent>
#include <QTextDocument>

namespace DesktopWorkspace {

namespace {
// Bounds the work and the number of format runs when a short query matches almost everywhere.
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
    // The pane is not looked up yet here, so this call records no value; refresh() then attaches
    // the pane if there is one, and attachPane() records it.
    setLines(lines);
    refresh();
}

void QelCodeScroll::setLines(const QList<QelCodeLine> &lines)
{
    m_lines = lines;
    // The text goes in before the colours, because the runs and the find matches are positions in
    // it.
    setText(QelCodeLines::joinedText(lines));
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
    // An explicit option wins, then the pane's setting, and the stored preference counts only when
    // there is neither.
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
    // Both must agree: the option can hide the numbers but cannot force them on against the
    // preference.
    return m_options.showsNumbers && QelEditorStyle::lineNumbersPreference(*m_defaults);
}

void QelCodeScroll::attachPane()
{
    QelPaneState *pane = QelEnvironment::find<QelPaneStateKey>(this);
    if (pane == m_pane)
        return;
    // The old pane must be cut off first, or its later changes would still refresh this view.
    if (m_pane)
        disconnect(m_pane, nullptr, this, nullptr);
    m_pane = pane;
    if (m_pane) {
        for (auto changed : {&QelPaneState::wrapsChanged, &QelPaneState::searchingChanged,
                             &QelPaneState::findQueryChanged, &QelPaneState::findIndexChanged})
            connect(m_pane, changed, this, &QelCodeScroll::refresh);
        // A newly found pane has not seen the text yet, as setLines() may have run before it was
        // attached.
        recordValue();
    }
}

void QelCodeScroll::refresh()
{
    attachPane();
    const QFont font = DesignSystem::CraftelFont::monospaced(effectiveFontSize());
    // Setting a font can cause a new layout of the text, so an unchanged one is left alone.
    if (this->font() != font)
        setFont(font);
    setLineWrapMode(effectiveWrap() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    setShowsLineNumbers(effectiveLineNumbers());
    recolour();
}

// Token colours, with the card's find matches over them.
void QelCodeScroll::recolour()
{
    QList<FormatRun> runs = QelCodeLines::colourRuns(m_lines);
    const bool searching = m_pane && m_pane->searching();
    const QString query = searching ? m_pane->findQuery() : QString();
    int count = 0;
    if (!query.isEmpty()) {
        const int current = m_pane ? m_pane->findIndex() : 0;
        qsizetype at = 0;
        // The search resumes after each match, so matches do not overlap: "aa" in "aaaa" is found
        // at 0 and 2, giving a count of 2. The empty query is excluded above, since it would match
        // without moving on.
        while (count < findLimit && (at = text().indexOf(query, at, Qt::CaseInsensitive)) >= 0) {
            QTextCharFormat format;
            format.setBackground(
                (count == current ? DesignSystem::CraftelColor::currentMatchHighlight : DesignSystem::CraftelColor::matchHighlight)
                    .resolve());
            runs.append({at, query.size(), format});
            ++count;
            at += query.size();
        }
    }
    setFormatRuns(0, text().size(), runs);
    // Stored before the pane is told. The pane is written only when the number differs, which
    // avoids needless change notices.
    m_findCount = count;
    // Counts reach the card only while its find bar is open.
    if (searching && m_pane->findCount() != count)
        m_pane->setFindCount(count);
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
    recordValue();
}

bool QelCodeScroll::event(QEvent *event)
{
    // A new parent can mean a different environment, and so another pane.
    if (event->type() == QEvent::ParentChange)
        refresh();
    return NumberedTextView::event(event);
}

} // namespace DesktopWorkspace
