#include "DesktopWorkspace/Tools/Formatter/QelFormatterView.h"

#include "DesignSystem/CraftelColor.h"
#include "DesktopWorkspace/Kit/QelCardHeader.h"
#include "DesktopWorkspace/Kit/QelCodeView.h"
#include "DesktopWorkspace/Kit/QelEnvironment.h"
#include "DesktopWorkspace/Kit/QelLargeTextPreview.h"
#include "DesktopWorkspace/Kit/QelLayout.h"
#include "DesktopWorkspace/Kit/QelLayoutProbe.h"
#include "DesktopWorkspace/Kit/QelLineTint.h"
#include "DesktopWorkspace/Kit/QelPaneCard.h"
#include "DesktopWorkspace/Kit/QelShellEnvironment.h"
#include "DesktopWorkspace/Kit/QelStatus.h"
#include "DesktopWorkspace/Kit/QelTextArea.h"
#include "DesktopWorkspace/Kit/QelToolPage.h"
#include "DesktopWorkspace/Tools/Formatter/QelFormatterOutputPane.h"
#include "DesktopWorkspace/Tools/Formatter/QelFormatterScreen.h"
#include "DesktopWorkspace/Tools/Formatter/QelJSONModel.h"

#include <QLabel>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace Screen = QelFormatterScreen;

QelFormatterView::QelFormatterView(QelJSONModel &model, const QString &inputID, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("formatter.page"));
    auto *page = new QelToolPage(0, true, this);
    m_status = new QelStatus(QString(), DesignSystem::CraftelColor::tertiaryText, QFont::Medium);
    page->addToolbarItem(m_status);

    m_inputCard = new QelPaneCard;
    auto *header = new QelCardHeader(QStringLiteral("Input"), QString());
    header->setInput(true);
    header->setRibbon(true);
    m_inputCard->setHeader(header);
    QelTextArea::Options options;
    options.placeholder = Screen::inputPlaceholder(m_model.source());
    options.accessibilityIdentifier = inputID;
    m_editor = new QelTextArea(options);
    const QelFormatterSyntax::Language language = Screen::inputLanguage(m_model.source());
    m_editor->setHighlight(QelFormatterSyntax::editorHighlight(language), QelTextArea::HighlightThread::any);
    m_large = new QelLargeTextInput(m_editor, [this](const QString &text) { m_model.setText(text); });
    auto *editorHost = new QWidget;
    m_editorColumn = new QVBoxLayout(editorHost);
    m_editorColumn->setContentsMargins(0, 0, 0, 0);
    m_editorColumn->setSpacing(0);
    m_editorColumn->addWidget(m_editor, 1);
    m_editorColumn->addWidget(m_large->note());
    m_inputCard->setContent(editorHost);
    connect(m_editor, &QelTextArea::textChanged, this, [this](const QString &text) {
        if (m_large->isShowing())
            return;
        m_shownText = text;
        m_model.setText(text);
        m_inputCard->sourceMayHaveChanged();
    });

    m_outputCard = new QelPaneCard;
    m_output = new QelFormatterOutputPane(m_model, m_outputCard->pane());
    m_outputCard->setHeader(m_output->header());
    m_outputCard->setContent(m_output);

    m_columns = new QWidget;
    m_probe = new QelLayoutProbe(m_columns);
    m_probe->follow(&m_model.work());
    m_probe->lower();
    page->setContent(m_columns);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    layoutColumns();

    connect(&m_model, &QelModel::changed, this, &QelFormatterView::modelChanged);
    connect(&m_model.work(), &QelLatestWorkBase::isWorkingChanged, this, &QelFormatterView::refreshStatus);
    m_shownText = m_model.text();
    m_large->show(m_shownText);
    modelChanged();
}

void QelFormatterView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (const auto binding = QelEnvironment::find<QelInputOpenKey>(this); binding && binding->get)
        setInputShown(binding->get());
    // Coming back after a job was dropped computes the output again.
    if (m_model.work().needsSubmission())
        m_model.scheduleDerive(false);
}

void QelFormatterView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        m_model.work().cancel();
}

QLabel *QelFormatterView::previewNote() const
{
    return m_large->note();
}

void QelFormatterView::setInputShown(bool shown)
{
    if (shown == m_inputShown)
        return;
    m_inputShown = shown;
    layoutColumns();
}

void QelFormatterView::layoutColumns()
{
    qelLayoutInputAndOutput(m_columns, m_inputCard, m_outputCard, m_inputShown, {1.0, 1.1});
}

void QelFormatterView::modelChanged()
{
    const QString &text = m_model.text();
    if (!text.isSharedWith(m_shownText) && text != m_shownText) {
        m_shownText = text;
        m_large->show(text);
        m_inputCard->sourceMayHaveChanged();
    }
    const QelJSONModel::Output &output = m_model.output();
    applyLineTints(Screen::inputLineTints(output), *m_editor->textView());
    const std::optional<QString> message = Screen::inlineError(output);
    if (message != m_inlineText || (message && !m_inlineError)) {
        m_inlineText = message;
        delete m_inlineError;
        m_inlineError = inlineErrorRow(message);
        if (m_inlineError)
            m_editorColumn->insertWidget(1, m_inlineError);
    }
    refreshStatus();
}

void QelFormatterView::refreshStatus()
{
    const Screen::Status status = Screen::status(Screen::statusInput(m_model), m_model.output());
    m_status->setCanFixInput(status.canFixInput);
    m_status->setStatus(status.text, status.color, status.facts, status.tone);
}

QelJSONToolView::QelJSONToolView(QelJSONModel &model, QWidget *parent)
    : QelFormatterView(model, QStringLiteral("json.input"), parent)
{
}

} // namespace DesktopWorkspace
