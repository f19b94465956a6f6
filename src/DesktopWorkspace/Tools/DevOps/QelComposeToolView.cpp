/*
 * Connects the Compose draft to its check and to the two views of the outcome. The draft goes
 * through m_result, which runs derive; each published result raises m_published and calls refresh,
 * as does a change of the chosen view. refresh sets the status and the marked line first, then
 * fills and shows only the chosen view. The counters m_servicesFor and m_mergedFor record which
 * result each view holds, so switching back and forth does not fill a view again.
 */
#include "DesktopWorkspace/Tools/DevOps/QelComposeToolView.h"

#include "ScreenKit/QelCodeView.h"
#include "ScreenKit/QelSegmented.h"
#include "ScreenKit/QelStatus.h"
#include "DesktopWorkspace/Tools/DevOps/QelComposeServiceList.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsTints.h"
#include "DesktopWorkspace/Tools/DevOps/QelManifestScreens.h"

#include <QStackedWidget>

namespace DesktopWorkspace {

namespace {

using namespace QelComposeEngine;

constexpr ToolKind tool = ToolKind::compose;

// A function-local static, so each instance of the view hands the same memo to its m_result and a
// new screen can start from the last check.
QelDevOpsResult<QString, QelComposeToolView::Checked>::Memo &lastCheck()
{
    static QelDevOpsResult<QString, QelComposeToolView::Checked>::Memo memo;
    return memo;
}

} // namespace

// The view callback captures `state` by reference and m_state refers to it too, so the state must
// outlive this widget.
QelComposeToolView::QelComposeToolView(QelWorkbenchModel &model, QelDevOpsViewState &state, QWidget *parent)
    : QelManifestToolView(tool, model,
                          {QStringLiteral("compose.yaml"), QStringLiteral("Paste a compose.yaml\u2026"),
                           {QStringLiteral("Services"), QStringLiteral("Merged")},
                           {QStringLiteral("deployed_code"), QStringLiteral("merge")}, QStringLiteral("docker"),
                           QStringLiteral("Paste a Compose file"),
                           QStringLiteral("Services, ports, volumes and depends_on, checked on this Mac.")},
                          state.composeView(), [&state](int view) { state.setComposeView(view); }, parent)
    , m_state(state)
    , m_result(&QelComposeToolView::derive, &lastCheck())
{
    m_services = new QelComposeServiceList;
    m_content->addWidget(m_services);
    m_merged = new QelCodeView({}, {}, true);
    m_merged->setObjectName(QStringLiteral("compose.merged"));
    m_content->addWidget(m_merged);

    // The count must rise before refresh runs, since refresh compares it with the views' counters
    // and would otherwise leave the old content in place.
    connect(m_result.notifier(), &QelLatestWorkBase::valueChanged, this, [this] {
        ++m_published;
        refresh();
    });
    connect(&m_state, &QelDevOpsViewState::composeViewChanged, this, &QelComposeToolView::refresh);
    // Stays last, as refresh uses both views and they must exist by then.
    checkDraft(m_result, [this] { refresh(); });
}

bool QelComposeToolView::isWorking() const
{
    return m_task->isWaiting() || m_result.isWorking();
}

// Static and working from its argument alone, so it can run off the main thread without touching
// the widget. For a structural fault the tree, the copy text and the lines stay empty.
QelComposeToolView::Checked QelComposeToolView::derive(const QString &text)
{
    Checked checked{QelComposeEngine::check(text), {}, {}, {}};
    if (const Report *report = std::get_if<Report>(&checked.result)) {
        checked.tree = QelComposeScreen::serviceTree(*report);
        checked.copyText = QelComposeScreen::copyText(*report);
        checked.mergedLines = yamlCodeLines(report->merged);
    }
    return checked;
}

void QelComposeToolView::refresh()
{
    const Checked *checked = shownOutput(m_result, draftText());
    const Result *result = checked ? &checked->result : nullptr;
    const int view = m_state.composeView();
    m_picker->setSelected({view});
    showDevOpsStatus(*status(), QelComposeScreen::status(result, view));
    const QelDevOpsProblem *problem = result ? std::get_if<QelDevOpsProblem>(result) : nullptr;
    const Report *shown = result ? std::get_if<Report>(result) : nullptr;
    // a fault the services are still shown with marks its line too
    const QelDevOpsProblem *marked = problem ? problem : shown && shown->fault ? &*shown->fault : nullptr;
    setMarks(marked ? std::optional(*marked) : std::nullopt, std::nullopt);
    // The code below depends on this returning true whenever there is no result or the result is a
    // problem: it dereferences `result`, and std::get throws if the variant holds no Report.
    if (showMissing(problem, result))
        return;
    const Report &report = std::get<Report>(*result);
    if (view == QelComposeScreen::mergedView) {
        // The counters start at the largest quint64 while m_published starts at 0, so a kept
        // result is filled in even before anything is published. If result 3 is out and this view
        // was filled from 2, it is refilled when it is next shown.
        if (m_mergedFor != m_published)
            m_merged->setLines(checked->mergedLines, report.merged);
        m_mergedFor = m_published;
        m_content->setCurrentWidget(m_merged);
        // The flag is false while the result on screen still belongs to an earlier draft.
        reportShown(report.merged, m_result.input() == draftText());
    } else {
        if (m_servicesFor != m_published)
            m_services->setReport(report, checked->tree);
        m_servicesFor = m_published;
        m_content->setCurrentWidget(m_services);
        reportShown(checked->copyText, m_result.input() == draftText());
    }
}

} // namespace DesktopWorkspace
