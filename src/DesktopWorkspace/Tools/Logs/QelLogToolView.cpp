/*
 * Connects the log model to the input editor, the output card and a highlight for dragged files.
 * Edits and files go into the model, and refresh() copies the model's state back to the widgets
 * whenever the model or its background work signals a change. Files dropped on the screen pass
 * from dropEvent() through dropURLs() and a collector to addFiles(), which hands the model plain
 * paths. The rules sheet is the one state kept here: its pointer alone tells whether it is open.
 */
#include "DesktopWorkspace/Tools/Logs/QelLogToolView.h"

#include "DesignSystem/CraftelColor.h"
#include "ScreenKit/QelCardHeader.h"
#include "ScreenKit/QelDropCollector.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelPanelToggle.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTextArea.h"
#include "DesktopWorkspace/Tools/Logs/QelLogDropHighlight.h"
#include "DesktopWorkspace/Tools/Logs/QelLogModel.h"
#include "DesktopWorkspace/Tools/Logs/QelLogOutput.h"
#include "DesktopWorkspace/Tools/Logs/QelLogOutputControls.h"
#include "DesktopWorkspace/Tools/Logs/QelLogRulesSheet.h"

#include <QDragEnterEvent>
#include <QFileDialog>
#include <QMimeData>

#include <memory>

namespace DesktopWorkspace {

using DesignSystem::CraftelColor;

QelLogToolView::QelLogToolView(QelLogModel &model, QWidget *parent)
    : QelToolScreen(QStringLiteral("logs.screen"), {0.9, 1.3}, parent)
    , m_model(model)
{
    setAcceptDrops(true);
    InputSpec input;
    input.leading = new QelPanelToggle(QStringLiteral("input"), true, [this] { m_model.setInputOpen(false); });
    input.editor.placeholder = QStringLiteral("Paste log lines, or drop a .log file\u2026");
    input.editor.wraps = false;
    input.editor.truncatesLines = true;
    input.editor.accessibilityIdentifier = QStringLiteral("logs.input");
    makeInput(input, [this](const QString &text) { m_model.setText(text); });
    // The editor reports file drags over itself through these two callbacks. They end in the same
    // addFiles() and the same model flag as the screen's own drag events, so the highlight follows
    // one state wherever the pointer is.
    editor()->onDropFiles = [this](const QList<QUrl> &urls) { addFiles(urls); };
    editor()->onFileDrag = [this](bool inside) { m_model.setDropTargeted(inside); };

    m_controls = new QelLogOutputControls(model, outputCard()->pane(),
                                          {[this] { setShowsRules(true); }, [this] { chooseFiles(); }});
    auto *outputHeader = new QelCardHeader(QString(), 9, nullptr, m_controls);
    outputHeader->setRibbon(true);
    outputHeader->setHasShellSlot(true);
    m_output = new QelLogOutput(model, outputCard()->pane());
    makeOutput(outputHeader, m_output);

    // Must exist before the refresh() at the end of the constructor, which uses it without a
    // check. As a child of the screen and not of a card, it can cover both cards.
    m_dropHighlight = new QelLogDropHighlight(this);
    m_dropHighlight->hide();

    keepInputShownIn({[this] { return m_model.inputOpen(); }, [this](bool open) { m_model.setInputOpen(open); }});
    keepWorkGoing(m_model.work(), [this] { m_model.refresh(); });
    connect(&m_model, &QelModel::changed, this, &QelLogToolView::refresh);
    connect(&m_model.work(), &QelLatestWorkBase::isWorkingChanged, this, &QelLogToolView::refresh);
    // The connections report later changes only, so the first state is shown by hand.
    refresh();
}

void QelLogToolView::refresh()
{
    // While work is running, the facts stay but the text and tone give way to a neutral notice.
    // The end of the work signals isWorkingChanged, which brings the real text back.
    const QelLogModel::StatusParts parts = m_model.statusParts();
    if (m_model.work().isWorking())
        status()->setStatus(QStringLiteral("Filtering\u2026"), CraftelColor::tertiaryText, parts.facts,
                            QelStatusTone::none);
    else
        status()->setStatus(parts.text, CraftelColor::tertiaryText, parts.facts, parts.tone);
    syncInputShown();
    m_dropHighlight->setEmpty(m_model.projection().lines.isEmpty());
    m_dropHighlight->setVisible(m_model.isDropTargeted());
    if (m_model.isDropTargeted())
        m_dropHighlight->raise();
    showInput(m_model.text());
}

void QelLogToolView::setShowsRules(bool shows)
{
    if (shows == showsRules())
        return;
    if (!shows) {
        // The member is cleared before close(). Closing emits finished and may call back into
        // setShowsRules(false), which then finds the sheet already gone and returns at once.
        if (QelLogRulesSheet *sheet = m_rulesSheet) {
            m_rulesSheet = nullptr;
            sheet->close();
        }
        return;
    }
    m_rulesSheet = new QelLogRulesSheet(m_model, [this] { setShowsRules(false); }, this);
    m_rulesSheet->setAttribute(Qt::WA_DeleteOnClose);
    // The sheet can also be closed by the user. Clearing the pointer at finished makes
    // showsRules() false right away, without waiting for WA_DeleteOnClose to destroy the sheet.
    connect(m_rulesSheet, &QDialog::finished, this, [this] { m_rulesSheet = nullptr; });
    m_rulesSheet->open();
}

void QelLogToolView::chooseFiles()
{
    // A cancelled dialog gives an empty list, and the model is then left alone.
    const QStringList paths = QFileDialog::getOpenFileNames(window(), QStringLiteral("Add Files"));
    if (!paths.isEmpty())
        m_model.addFiles(paths);
}

void QelLogToolView::dropURLs(const QList<std::optional<QUrl>> &answers)
{
    // The collector is told how many answers to expect, so each entry is passed on, the empty ones
    // too. The shared pointer keeps it alive through the loop.
    auto collector =
        std::make_shared<QelDropCollector>(int(answers.size()), [this](const QList<QUrl> &urls) { addFiles(urls); });
    for (const std::optional<QUrl> &answer : answers)
        collector->receive(answer);
}

void QelLogToolView::addFiles(const QList<QUrl> &urls)
{
    QStringList paths;
    for (const QUrl &url : urls)
        paths.append(url.toLocalFile());
    m_model.addFiles(paths);
}

void QelLogToolView::resizeEvent(QResizeEvent *event)
{
    // The highlight is in no layout, so its size has to follow the screen's here.
    QelToolScreen::resizeEvent(event);
    m_dropHighlight->setGeometry(rect());
}

namespace {
bool carriesFiles(const QMimeData *data)
{
    // One local file is enough: a mixed drag is accepted, and dropEvent() sorts out the other
    // URLs.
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
    // Set only for a drag that is accepted, since Qt sends a leave event just for those, and
    // dragLeaveEvent() is what takes the flag back.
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
    QelToolScreen::dragLeaveEvent(event);
}

void QelLogToolView::dropEvent(QDropEvent *event)
{
    const QMimeData *data = event->mimeData();
    if (!carriesFiles(data)) {
        m_model.setDropTargeted(false);
        event->ignore();
        return;
    }
    // URLs that are not local become empty answers instead of being skipped: two files and a web
    // link give three answers, one of them empty.
    QList<std::optional<QUrl>> answers;
    for (const QUrl &url : data->urls())
        answers.append(url.isLocalFile() ? std::optional(url) : std::nullopt);
    event->acceptProposedAction();
    dropURLs(answers);
}

} // namespace DesktopWorkspace
