/*
 * Joins a text editor and an output pane to one model and keeps the editor, its line tints, the
 * inline error and the status line in step with it. Typed text goes to the model through setText,
 * and the model's changed signal brings the results back through modelChanged. A change in the
 * working state refreshes the status line alone.
 */
#include "DesktopWorkspace/Tools/Formatter/QelFormatterView.h"

#include "DesignSystem/CraftelColor.h"
#include "ScreenKit/QelCardHeader.h"
#include "ScreenKit/QelCodeView.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelLargeTextPreview.h"
#include "ScreenKit/QelLayout.h"
#include "ScreenKit/QelLineTint.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelShellEnvironment.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTextArea.h"
#include "ScreenKit/QelToolPage.h"
#include "DesktopWorkspace/Tools/Formatter/QelFormatterOutputPane.h"
#include "DesktopWorkspace/Tools/Formatter/QelFormatterScreen.h"
#include "DesktopWorkspace/Tools/Formatter/QelJSONModel.h"

#include <QLabel>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace Screen = QelFormatterScreen;

// The order matters: makeInput comes before the first use of editor(), and both sides are set up
// before modelChanged first fills them. The placeholder and highlighting follow the model's source
// as it is here; modelChanged does not update them. The model is held by reference and must
// outlive the view.
QelFormatterView::QelFormatterView(QelJSONModel &model, const QString &inputID, QWidget *parent)
    : QelToolScreen(QStringLiteral("formatter.page"), {1.0, 1.1}, parent)
    , m_model(model)
{
    InputSpec input;
    input.editor.placeholder = Screen::inputPlaceholder(m_model.source());
    input.editor.accessibilityIdentifier = inputID;
    makeInput(input, [this](const QString &text) { m_model.setText(text); });
    const QelFormatterSyntax::Language language = Screen::inputLanguage(m_model.source());
    editor()->setHighlight(QelFormatterSyntax::editorHighlight(language), QelTextArea::HighlightThread::any);

    m_output = new QelFormatterOutputPane(m_model, outputCard()->pane());
    makeOutput(m_output->header(), m_output);
    keepWorkGoing(m_model.work(), [this] { m_model.scheduleDerive(false); });

    connect(&m_model, &QelModel::changed, this, &QelFormatterView::modelChanged);
    connect(&m_model.work(), &QelLatestWorkBase::isWorkingChanged, this, &QelFormatterView::refreshStatus);
    showInput(m_model.text());
    modelChanged();
}

void QelFormatterView::modelChanged()
{
    showInput(m_model.text());
    const QelJSONModel::Output &output = m_model.output();
    // Tints belong to lines of the text, so they are applied after showInput has handed over the
    // text they were worked out for.
    applyLineTints(Screen::inputLineTints(output), *editor()->textView());
    showInlineError(Screen::inlineError(output));
    refreshStatus();
}

void QelFormatterView::refreshStatus()
{
    const Screen::Status line = Screen::status(Screen::statusInput(m_model), m_model.output());
    status()->setCanFixInput(line.canFixInput);
    status()->setStatus(line.text, line.color, line.facts, line.tone);
}

// Differs from its base only in the fixed accessibility identifier of the input editor.
QelJSONToolView::QelJSONToolView(QelJSONModel &model, QWidget *parent)
    : QelFormatterView(model, QStringLiteral("json.input"), parent)
{
}

} // namespace DesktopWorkspace
