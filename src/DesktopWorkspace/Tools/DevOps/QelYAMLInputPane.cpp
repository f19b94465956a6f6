/*
 * A card with a YAML editor that is kept equal to one tool's draft in the workbench model, in both
 * directions. Typing goes to the model, and the model's change signal brings outside edits back
 * through draftChanged(). The owner passes problems and line hits to setMarks(), which tints the
 * lines and shows a message under the text.
 */
#include "DesktopWorkspace/Tools/DevOps/QelYAMLInputPane.h"

#include "DesktopWorkspace/Kit/QelCardHeader.h"
#include "DesktopWorkspace/Kit/QelCodeView.h"
#include "DesktopWorkspace/Kit/QelTextArea.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsTints.h"
#include "DesktopWorkspace/Tools/DevOps/QelManifestScreens.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"

#include <QGridLayout>

namespace DesktopWorkspace {

QelYAMLInputPane::QelYAMLInputPane(const QString &title, ToolKind tool, QelWorkbenchModel &model,
                                   const QString &placeholder, QWidget *parent)
    : QelPaneCard(parent)
    , m_tool(tool)
    , m_model(model)
{
    auto *header = new QelCardHeader(title, QString());
    header->setInput(true);
    header->setRibbon(true);
    setHeader(header);

    QelTextArea::Options options;
    options.placeholder = placeholder;
    options.accessibilityIdentifier = tool.rawValue() + QStringLiteral(".input");
    m_editor = new QelTextArea(options);
    m_editor->setObjectName(options.accessibilityIdentifier);
    // Colours the syntax only; problems and hits are laid on as line tints by setMarks().
    m_editor->setHighlight([](const QString &text) { return devOpsHighlights(text, {}, yamlLineTokens); });
    connect(m_editor, &QelTextArea::textChanged, this, [this](const QString &text) {
        // Together with the test in draftChanged() this ends the loop: a text set from the model
        // is not written back to it.
        if (text != m_model.draft(m_tool).text)
            m_model.setText(text, m_tool);
    });
    m_body = new QWidget;
    auto *grid = new QGridLayout(m_body);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(m_editor, 0, 0);
    grid->setRowStretch(0, 1); // the error line below takes its own height only
    setContent(m_body);

    connect(&m_model, &QelModel::changed, this, &QelYAMLInputPane::draftChanged);
    // Takes over a draft that was there before the pane.
    draftChanged();
}

void QelYAMLInputPane::draftChanged()
{
    const QString text = m_model.draft(m_tool).text;
    if (m_editor->text() != text)
        m_editor->setText(text);
}

// Tints are applied on each call, but the message row is rebuilt only when its text changes. No
// problem and a problem without an inline fact both count as no message.
void QelYAMLInputPane::setMarks(const std::optional<QelDevOpsProblem> &problem,
                                const std::optional<std::pair<int, int>> &hitLines)
{
    applyLineTints(QelYAMLInputMarks::tints(problem, hitLines), *m_editor->textView());
    const std::optional<QString> message = problem ? problem->inlineFact : std::nullopt;
    if (message == m_inlineText)
        return;
    m_inlineText = message;
    // Deleting the widget also takes it out of the grid, which frees row 1 for the next message.
    delete m_inline;
    m_inline = inlineErrorRow(message, m_body);
    // below the text, across the pane: laid over the editor, a long message wrapped into a
    // narrow box that hid the lines it was about
    if (m_inline)
        static_cast<QGridLayout *>(m_body->layout())->addWidget(m_inline, 1, 0);
}

} // namespace DesktopWorkspace
