#pragma once

#include "Engines/Contracts/ToolKind.h"
#include "ScreenKit/QelToolScreen.h"

#include <QList>
#include <QString>

#include <functional>

namespace DesktopWorkspace {

struct QelHighlight;
class QelShownOutput;
class QelWorkbenchModel;

// A dev-ops screen on the tool-screen frame whose input is its tool's workbench draft: the
// input card's editor writes the draft's text, showDraft() shows it again, and what the output
// card shows is reported once, for the card's Copy and for Copy Output and Save Output.
// Main thread only.
class QelDevOpsScreen : public QelToolScreen
{
    Q_OBJECT

protected:
    QelDevOpsScreen(ToolKind tool, QelWorkbenchModel &model, QList<qreal> weights, QWidget *parent = nullptr);

    // The input card: `title` over the editor of the draft's text, "<tool>.input" to
    // accessibility, coloured by `highlight` when one is given.
    QelTextArea *makeDraftInput(const QString &title, const QString &placeholder,
                                std::function<QList<QelHighlight>(const QString &)> highlight = {});
    // The output card: a ribbon header with `title`, then `leading` (a view picker, say) and
    // the shell's actions, over `content`.
    void makeReportOutput(const QString &title, QWidget *leading, QWidget *content);
    QString draftText() const;
    // Shows the draft's text in the input card; true when it was shown anew.
    bool showDraft();
    // Records what the output card shows as its copy value and the screen's shown output;
    // `settled` tells whether it is the result of the current draft.
    void reportShown(const QString &text, bool settled = true);
    // Records only the screen's output, for Copy Output and Save Output, where the output card's
    // own Copy gives something else.
    void reportOutput(const QString &text, bool settled = true);
    // For a screen that shows a card of its own instead of the frame's: `inCard` is in the
    // card whose copy value reportShown() records.
    void reportIn(QWidget *inCard) { m_reportIn = inCard; }
    // A paste while the draft is blank becomes the input, wherever the focus is in the screen:
    // an empty page that hides the editor has no field of its own to take it. False when it is
    // left to the focused field (a draft already there, or a clipboard without text).
    bool pasteAsInput();

    void keyPressEvent(QKeyEvent *event) override;

    const ToolKind m_tool;
    QelWorkbenchModel &m_model;

private:
    QelShownOutput *m_shownOutput;
    QWidget *m_reportIn;
};

} // namespace DesktopWorkspace
