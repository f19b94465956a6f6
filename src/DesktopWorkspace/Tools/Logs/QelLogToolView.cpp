#include "DesktopWorkspace/Tools/Logs/QelLogToolView.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesktopWorkspace/Kit/QelCardHeader.h"
#include "DesktopWorkspace/Kit/QelDropCollector.h"
#include "DesktopWorkspace/Kit/QelLargeTextPreview.h"
#include "DesktopWorkspace/Kit/QelLayoutProbe.h"
#include "DesktopWorkspace/Kit/QelPaneCard.h"
#include "DesktopWorkspace/Kit/QelPanelToggle.h"
#include "DesktopWorkspace/Kit/QelStatus.h"
#include "DesktopWorkspace/Kit/QelTextArea.h"
#include "DesktopWorkspace/Kit/QelToolPage.h"
#include "DesktopWorkspace/Tools/Logs/QelLogDropHighlight.h"
#include "DesktopWorkspace/Tools/Logs/QelLogModel.h"
#include "DesktopWorkspace/Tools/Logs/QelLogOutput.h"
#include "DesktopWorkspace/Tools/Logs/QelLogOutputControls.h"
#include "DesktopWorkspace/Tools/Logs/QelLogRulesSheet.h"

#include <QDragEnterEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QVBoxLayout>

#include <memory>

namespace DesktopWorkspace {

using DesignSystem::CraftelColor;

QelLogToolView::QelLogToolView(QelLogModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("logs.screen"));
    setAcceptDrops(true);
    auto *page = new QelToolPage(0, true, this);
    m_status = new QelStatus(QString(), CraftelColor::tertiaryText, QFont::Medium, true);
    m_status->setObjectName(QStringLiteral("logs.status"));
    page->addToolbarItem(m_status);

    m_inputCard = new QelPaneCard;
    m_inputCard->setObjectName(QStringLiteral("logs.inputCard"));
    auto *inputToggle = new QelPanelToggle(QStringLiteral("input"), true, [this] { m_model.setInputOpen(false); });
    auto *inputHeader = new QelCardHeader(QStringLiteral("Input"), 9, nullptr, inputToggle);
    inputHeader->setInput(true);
    inputHeader->setRibbon(true);
    m_inputCard->setHeader(inputHeader);
    QelTextArea::Options options;
    options.placeholder = QStringLiteral("Paste log lines, or drop a .log file\u2026");
    options.fontSize = 12.5;
    options.lineHeight = 20;
    options.horizontalInset = 14;
    options.verticalInset = 12;
    options.wraps = false;
    options.truncatesLines = true;
    options.showsLineNumbers = true;
    options.accessibilityIdentifier = QStringLiteral("logs.input");
    m_editor = new QelTextArea(options);
    m_editor->onDropFiles = [this](const QList<QUrl> &urls) {
        QStringList paths;
        for (const QUrl &url : urls)
            paths.append(url.toLocalFile());
        m_model.addFiles(paths);
    };
    m_editor->onFileDrag = [this](bool inside) { m_model.setDropTargeted(inside); };
    m_editor->onPaste = QelLargeTextPreview::largePasteHook([this](const QString &text) { m_model.setText(text); });
    m_editor->textView()->installEventFilter(this);
    auto *inputContent = new QWidget;
    auto *inputColumn = new QVBoxLayout(inputContent);
    inputColumn->setContentsMargins(0, 0, 0, 0);
    inputColumn->setSpacing(0);
    inputColumn->addWidget(m_editor, 1);
    m_previewNote = new QLabel;
    m_previewNote->setObjectName(QStringLiteral("logs.previewNote"));
    m_previewNote->setWordWrap(true);
    m_previewNote->setFont(DesignSystem::CraftelFont::caption());
    m_previewNote->setContentsMargins(14, 6, 14, 6);
    m_previewNote->hide();
    inputColumn->addWidget(m_previewNote);
    m_inputCard->setContent(inputContent);
    connect(m_editor, &QelTextArea::textChanged, this, [this](const QString &text) {
        if (m_syncing)
            return;
        m_shownText = text;
        m_model.setText(text);
        m_inputCard->sourceMayHaveChanged();
    });

    m_outputCard = new QelPaneCard;
    m_outputCard->setObjectName(QStringLiteral("logs.outputCard"));
    m_controls = new QelLogOutputControls(model, m_outputCard->pane(),
                                          {[this] { setShowsRules(true); }, [this] { chooseFiles(); }});
    auto *outputHeader = new QelCardHeader(QString(), 9, nullptr, m_controls);
    outputHeader->setRibbon(true);
    outputHeader->setHasShellSlot(true);
    m_outputCard->setHeader(outputHeader);
    m_output = new QelLogOutput(model, m_outputCard->pane());
    m_outputCard->setContent(m_output);

    auto *columns = new QWidget;
    auto *row = new QHBoxLayout(columns);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_inputCard, 9);
    row->addWidget(m_outputCard, 13);
    page->setContent(columns);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    // Behind the page: marks the first layout after each publication in a trace.
    auto *probe = new QelLayoutProbe(this);
    probe->follow(&m_model.work());
    probe->lower();

    m_dropHighlight = new QelLogDropHighlight(this);
    m_dropHighlight->hide();

    connect(&m_note, &QelLatestWorkBase::valueChanged, this, [this] { m_previewNote->setText(m_note.value()); });
    connect(&m_model, &QelModel::changed, this, &QelLogToolView::refresh);
    connect(&m_model.work(), &QelLatestWorkBase::isWorkingChanged, this, &QelLogToolView::keepProjectionGoing);
    refresh();
}

bool QelLogToolView::inputShown() const
{
    return m_model.inputOpen();
}

void QelLogToolView::setInputShown(bool shown)
{
    m_model.setInputOpen(shown);
}

void QelLogToolView::refresh()
{
    if (m_model.work().isWorking()) {
        m_status->setStatus(QStringLiteral("Filtering\u2026"), CraftelColor::tertiaryText, m_model.statusParts().facts,
                            QelStatusTone::none);
    } else {
        const QelLogModel::StatusParts parts = m_model.statusParts();
        m_status->setStatus(parts.text, CraftelColor::tertiaryText, parts.facts, parts.tone);
    }
    m_inputCard->setVisible(m_model.inputOpen());
    m_dropHighlight->setEmpty(m_model.projection().lines.isEmpty());
    m_dropHighlight->setVisible(m_model.isDropTargeted());
    if (m_model.isDropTargeted())
        m_dropHighlight->raise();
    showText();
}

void QelLogToolView::showText()
{
    const QString &text = m_model.text();
    // The editor's own text comes back shared, so most calls end at the pointer test.
    if (text.size() == m_shownText.size() && (text.constData() == m_shownText.constData() || text == m_shownText))
        return;
    m_shownText = text;
    const bool large = QelLargeTextPreview::isLarge(text);
    m_syncing = true;
    m_editor->setText(large ? QelLargeTextPreview::preview(text) : text);
    m_syncing = false;
    m_editor->textView()->setReadOnly(large);
    m_previewNote->setVisible(large);
    if (large)
        m_note.submit(false, [text] { return QelLargeTextPreview::note(text); });
    else
        m_note.cancel();
    m_inputCard->sourceMayHaveChanged();
}

bool QelLogToolView::eventFilter(QObject *watched, QEvent *event)
{
    // A paste into the read-only preview replaces the whole log.
    if (watched == m_editor->textView() && !m_previewNote->isHidden()
        && QelLargeTextPreview::replaceOnPaste(this, event, [this](const QString &text) { m_model.setText(text); }))
        return true;
    return QWidget::eventFilter(watched, event);
}

void QelLogToolView::setShowsRules(bool shows)
{
    if (shows == showsRules())
        return;
    if (!shows) {
        if (QelLogRulesSheet *sheet = m_rulesSheet) {
            m_rulesSheet = nullptr;
            sheet->close();
        }
        return;
    }
    m_rulesSheet = new QelLogRulesSheet(m_model, [this] { setShowsRules(false); }, this);
    m_rulesSheet->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_rulesSheet, &QDialog::finished, this, [this] { m_rulesSheet = nullptr; });
    m_rulesSheet->open();
}

void QelLogToolView::chooseFiles()
{
    const QStringList paths = QFileDialog::getOpenFileNames(window(), QStringLiteral("Add Files"));
    if (!paths.isEmpty())
        m_model.addFiles(paths);
}

void QelLogToolView::dropURLs(const QList<std::optional<QUrl>> &answers)
{
    auto collector = std::make_shared<QelDropCollector>(int(answers.size()), [this](const QList<QUrl> &urls) {
        QStringList paths;
        for (const QUrl &url : urls)
            paths.append(url.toLocalFile());
        m_model.addFiles(paths);
    });
    for (const std::optional<QUrl> &answer : answers)
        collector->receive(answer);
}

void QelLogToolView::keepProjectionGoing()
{
    if (isVisible() && !m_model.work().isWorking() && m_model.work().needsSubmission())
        m_model.refresh();
    refresh();
}

void QelLogToolView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_model.work().isWorking() && m_model.work().needsSubmission())
        m_model.refresh();
}

void QelLogToolView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        m_model.work().cancel();
}

void QelLogToolView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_dropHighlight->setGeometry(rect());
}

namespace {
bool carriesFiles(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl &url) { return url.isLocalFile(); });
}
} // namespace

void QelLogToolView::dragEnterEvent(QDragEnterEvent *event)
{
    if (!carriesFiles(event->mimeData())) {
        event->ignore();
        return;
    }
    m_model.setDropTargeted(true);
    event->acceptProposedAction();
}

void QelLogToolView::dragMoveEvent(QDragMoveEvent *event)
{
    if (carriesFiles(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void QelLogToolView::dragLeaveEvent(QDragLeaveEvent *event)
{
    m_model.setDropTargeted(false);
    QWidget::dragLeaveEvent(event);
}

void QelLogToolView::dropEvent(QDropEvent *event)
{
    const QMimeData *data = event->mimeData();
    if (!carriesFiles(data)) {
        m_model.setDropTargeted(false);
        event->ignore();
        return;
    }
    QList<std::optional<QUrl>> answers;
    for (const QUrl &url : data->urls())
        answers.append(url.isLocalFile() ? std::optional(url) : std::nullopt);
    event->acceptProposedAction();
    dropURLs(answers);
}

} // namespace DesktopWorkspace
