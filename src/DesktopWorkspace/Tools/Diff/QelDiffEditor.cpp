/*
 * Keeps one diff pane's text view in step with the values its owner sets and reports the user's
 * edits back. Each setter compares with the stored value first and returns when nothing is new.
 * Real changes go through scheduleRestyle(), which gathers them into one queued restyle(). That
 * step applies the decor each time but computes syntax colours only when the syntax, the text
 * revision or the appearance has changed.
 */
#include "DesktopWorkspace/Tools/Diff/QelDiffEditor.h"

#include "ScreenKit/QelCodeView.h"
#include "ScreenKit/QelColors.h"
#include "DesktopWorkspace/Tools/Diff/QelDiffScrollLink.h"
#include "DesktopWorkspace/Tools/Diff/QelDiffTextView.h"

#include <QEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace DesktopWorkspace {

QelDiffEditor::QelDiffEditor(QelDiffScrollLink &link, const QString &accessibilityIdentifier, QWidget *parent)
    : QWidget(parent)
    , m_view(new QelDiffTextView(this))
    , m_link(&link)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setObjectName(accessibilityIdentifier);
    connect(m_view, &DesignSystem::NumberedTextView::modelEdited, this, [this] {
        // The text is remembered before the signal goes out. When a receiver hands the same text
        // back through setText, it is recognised there and the view stays untouched.
        m_lastText = m_view->text();
        scheduleRestyle();
        Q_EMIT textEdited(m_view->text());
    });
    connect(m_view, &DesignSystem::NumberedTextView::modelTextChanged, this, [this] { ++m_textRevision; });
    link.attach(m_view);
    scheduleRestyle();
}

QelDiffEditor::~QelDiffEditor()
{
    // The link is held by a QPointer and may be gone already. The view still exists here, as child
    // widgets are deleted after this body.
    if (m_link)
        m_link->detach(m_view);
}

void QelDiffEditor::setText(const QString &text)
{
    // The sharing test costs the same for any length and spares comparing megabytes character by
    // character.
    if (m_lastText && (m_lastText->isSharedWith(text) || *m_lastText == text))
        return;
    if (text != m_view->text()) {
        const bool initial = !m_lastText;
        // Selection and scroll position are read before the replacement, which loses both.
        const auto selection = m_view->selectedRange();
        const int top = m_view->verticalScrollBar()->value();
        m_view->setText(text);
        if (!initial) {
            const qsizetype length = text.size();
            // Clamps the old selection to the new text: start 8 and length 5 in a text of 10
            // become 8 and 2, in a text of 4 they become 4 and 0.
            const qsizetype start = std::min(selection.start, length);
            m_view->setSelectedRange(start, std::min(selection.length, length - start));
            m_view->verticalScrollBar()->setValue(top);
        }
    }
    m_lastText = text;
    scheduleRestyle();
}

void QelDiffEditor::setDecor(const QelDiffPaneDecor &decor)
{
    if (decor == m_decor)
        return;
    m_decor = decor;
    scheduleRestyle();
}

void QelDiffEditor::setSyntax(const std::optional<QelCodeLine::Kind> &syntax)
{
    // The outer optional is empty until the first call, the inner one means no syntax. So a first
    // call with no syntax still counts as a change.
    if (m_syntax && *m_syntax == syntax)
        return;
    m_syntax = syntax;
    scheduleRestyle();
}

void QelDiffEditor::setWraps(bool wraps)
{
    const auto mode = wraps ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap;
    if (m_view->lineWrapMode() == mode)
        return;
    m_view->setLineWrapMode(mode);
    scheduleRestyle();
}

void QelDiffEditor::setEditable(bool editable)
{
    m_view->setReadOnly(!editable);
}

void QelDiffEditor::setPlaceholder(const QString &placeholder)
{
    m_view->setPlaceholder(placeholder);
}

// Colours follow the appearance.
void QelDiffEditor::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        // Format runs hold resolved colours. Without this reset, restyle() would find syntax and
        // text unchanged and keep the old appearance's colours.
        m_appliedSyntax.reset();
        scheduleRestyle();
    }
}

void QelDiffEditor::scheduleRestyle()
{
    if (m_restyleScheduled)
        return;
    m_restyleScheduled = true;
    // With `this` as context, Qt drops the queued call if the editor is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the work, so a change made during restyle() can queue another one.
            m_restyleScheduled = false;
            restyle();
        },
        Qt::QueuedConnection);
}

// Not while an input method composes: the composition's own underline would be disturbed; the
// next edit schedules the restyle again.
void QelDiffEditor::restyle()
{
    if (m_view->isComposing())
        return;
    ++m_restyles;
    m_view->setDecor(m_decor);
    const std::optional<QelCodeLine::Kind> syntax = m_syntax.value_or(std::nullopt);
    if (m_appliedSyntax && *m_appliedSyntax == syntax && m_styledRevision == m_textRevision)
        return;
    m_appliedSyntax = syntax;
    m_styledRevision = m_textRevision;
    if (!syntax) {
        if (m_hadColours)
            m_view->clearFormatRuns();
        m_hadColours = false;
        return;
    }
    QList<DesignSystem::NumberedTextView::FormatRun> runs;
    for (const QelHighlight &highlight : toneRanges(m_view->text(), *syntax)) {
        // A range that reaches past the end of the text is skipped whole.
        if (!highlight.foreground || highlight.location + highlight.length > m_view->text().size())
            continue;
        QTextCharFormat format;
        format.setForeground(toneColor(*highlight.foreground).resolve());
        runs.append({highlight.location, highlight.length, format});
    }
    m_view->setFormatRuns(0, m_view->text().size(), runs);
    m_hadColours = true;
}

} // namespace DesktopWorkspace
