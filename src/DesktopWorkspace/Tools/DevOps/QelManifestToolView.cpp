/*
 * Builds the two cards a manifest screen consists of and switches the right one between its pages.
 * The constructor puts the empty and running pages into the stack; subclasses add their own pages
 * and then start the work through checkDraft, which relies on followDraft. On each refresh a
 * subclass calls setMarks for the input side and then showMissing, and shows its own page only
 * when that returns false.
 */
#include "DesktopWorkspace/Tools/DevOps/QelManifestToolView.h"

#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelLayout.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelSegmented.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsViews.h"
#include "ScreenKit/QelTextArea.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsTints.h"
#include "DesktopWorkspace/Tools/DevOps/QelManifestScreens.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"
#include "HostPlatform/PlatformWords.h"
#include "HostPlatform/Text.h"

#include <QStackedWidget>

namespace DesktopWorkspace {

QelManifestToolView::QelManifestToolView(ToolKind tool, QelWorkbenchModel &model, const Texts &texts, int view,
                                         std::function<void(int)> pickView, QWidget *parent)
    : QelDevOpsScreen(tool, model, {1.0, 1.1}, parent)
{
    makeDraftInput(texts.inputTitle, texts.placeholder,
                   [](const QString &text) { return devOpsHighlights(text, {}, yamlLineTokens); });
    m_picker = qelSegT(texts.views, view, std::move(pickView), texts.viewIcons);
    m_picker->setObjectName(tool.rawValue() + QStringLiteral(".view"));
    m_content = new QStackedWidget;
    m_empty = new QelEmptyState(texts.emptySymbol, texts.emptyTitle, HostPlatform::PlatformWords::adapt(texts.emptyDetail));
    m_running = qelCentredBusyIndicator(tool.rawValue() + QStringLiteral(".progress"));
    m_content->addWidget(m_empty);
    m_content->addWidget(m_running);
    makeReportOutput(QString(), m_picker, m_content);
}

void QelManifestToolView::setMarks(const std::optional<QelDevOpsProblem> &problem,
                                   const std::optional<std::pair<int, int>> &hitLines)
{
    // Called with no problem and no hits as well, which clears earlier marks and the inline
    // message.
    applyLineTints(QelYAMLInputMarks::tints(problem, hitLines), *editor()->textView());
    showInlineError(problem ? problem->inlineFact : std::nullopt);
}

void QelManifestToolView::followDraft(std::function<void()> textChanged)
{
    connect(&m_model, &QelModel::changed, this, textChanged);
    // The first call comes before any change of the model, so what the callback uses must already
    // be built.
    textChanged();
}

bool QelManifestToolView::showMissing(const QelDevOpsProblem *problem, bool hasResult)
{
    if (problem) {
        // The failure page is rebuilt only for a different problem, so refreshing with the same
        // one keeps the widget.
        if (!m_failure || m_failureShown != *problem) {
            delete m_failure;
            m_failure = QelEmptyState::failure(problem->title, problem->detail);
            m_failureShown = *problem;
            m_content->addWidget(m_failure);
        }
        m_content->setCurrentWidget(m_failure);
        reportShown(QString());
        return true;
    }
    // Tested after the problem, because a result that holds a problem also counts as a result.
    if (hasResult)
        return false;
    // A draft of nothing but spaces and line breaks counts as blank and gets the invitation, not
    // the busy indicator.
    const bool blank = HostPlatform::Text::trimmedWhitespaceAndNewlines(draftText()).isEmpty();
    m_content->setCurrentWidget(blank ? static_cast<QWidget *>(m_empty) : m_running);
    // While the first check runs nothing is shown yet, and Save Output waits for it.
    reportShown(QString(), blank);
    return true;
}

} // namespace DesktopWorkspace
