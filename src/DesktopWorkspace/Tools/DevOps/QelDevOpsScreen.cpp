/*
 * Ties a tool screen's input card and output card to the tool's draft in the workbench model.
 * Typing and pasting write the draft through setText(), and showDraft() carries it back to the
 * editor, so the model holds the text and the screen only mirrors it. Output goes the other way:
 * reportShown() records the text for both the card and the screen's shown output, reportOutput()
 * for the latter alone.
 */
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsScreen.h"

#include "ScreenKit/QelCardHeader.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelToolPage.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsViews.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"
#include "Engines/InputRepair/QelInputNotice.h"
#include "HostPlatform/Text.h"
#include "ScreenKit/QelClipboard.h"

#include <QApplication>
#include <QKeyEvent>

namespace DesktopWorkspace {

QelDevOpsScreen::QelDevOpsScreen(ToolKind tool, QelWorkbenchModel &model, QList<qreal> weights, QWidget *parent)
    : QelToolScreen(tool.rawValue() + QStringLiteral(".page"), std::move(weights), parent)
    , m_tool(tool)
    , m_model(model)
    , m_shownOutput(new QelShownOutput(model, tool, this))
    , m_reportIn(outputCard())
{
}

bool QelDevOpsScreen::pasteAsInput()
{
    if (!HostPlatform::Text::trimmedWhitespaceAndNewlines(draftText()).isEmpty())
        return false;
    // The clipboard is read only after the draft proved blank, so an existing draft leaves the
    // paste to the focused field.
    const std::optional<QString> pasted = qelClipboard(this).readString();
    if (!pasted || HostPlatform::Text::trimmedWhitespaceAndNewlines(*pasted).isEmpty())
        return false;
    // A refused paste still returns true: the key counts as handled, the draft stays as it was,
    // and the frame does not get the same paste again.
    if (const std::optional<QString> refusal = QelInputNotice::pasteLimitMessage(*pasted)) {
        QApplication::beep();
        QelInputNotice::shared().setMessage(*refusal);
        return true;
    }
    m_model.setText(*pasted, m_tool);
    return true;
}

void QelDevOpsScreen::keyPressEvent(QKeyEvent *event)
{
    // pasteAsInput() runs only for the paste key, and its false sends the event on to the frame's
    // usual handling.
    if (event->matches(QKeySequence::Paste) && pasteAsInput())
        return;
    QelToolScreen::keyPressEvent(event);
}

QelTextArea *QelDevOpsScreen::makeDraftInput(const QString &title, const QString &placeholder,
                                             std::function<QList<QelHighlight>(const QString &)> highlight)
{
    InputSpec spec;
    spec.title = title;
    spec.editor.placeholder = placeholder;
    spec.editor.accessibilityIdentifier = m_tool.rawValue() + QStringLiteral(".input");
    QelTextArea *editor = makeInput(spec, [this](const QString &text) {
        // Text equal to the draft is not written, so showing the draft in the editor cannot come
        // back as a fresh edit.
        if (text != draftText())
            m_model.setText(text, m_tool);
    });
    editor->setObjectName(spec.editor.accessibilityIdentifier);
    if (highlight)
        editor->setHighlight(std::move(highlight));
    return editor;
}

void QelDevOpsScreen::makeReportOutput(const QString &title, QWidget *leading, QWidget *content)
{
    auto *header = new QelCardHeader(title, 9, new QelShellActionsSlot, leading);
    header->setRibbon(true);
    makeOutput(header, content);
}

QString QelDevOpsScreen::draftText() const
{
    return m_model.draft(m_tool).text;
}

bool QelDevOpsScreen::showDraft()
{
    return showInput(draftText());
}

void QelDevOpsScreen::reportShown(const QString &text, bool settled)
{
    // The pane text goes to the card last named by reportIn(), which is the frame's output card
    // until a screen changes it.
    reportsPaneText(m_reportIn, text);
    m_shownOutput->report(text, settled);
}

void QelDevOpsScreen::reportOutput(const QString &text, bool settled)
{
    m_shownOutput->report(text, settled);
}

} // namespace DesktopWorkspace
