/*
 * Drives the Kubernetes screen from one stored result: an edited draft goes through the base
 * class's checkDraft to m_result, which runs derive off the main thread and signals when a value
 * is published. The constructor's handler counts the publication, clears the selected check and
 * calls refresh, the one place that brings the status, the input marks and the visible page in
 * line with the result and m_state. Picking a view or a check only writes to m_state, whose
 * signals lead back to refresh.
 */
#include "DesktopWorkspace/Tools/DevOps/QelKubernetesToolView.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "ScreenKit/QelDataTable.h"
#include "ScreenKit/QelSegmented.h"
#include "ScreenKit/QelStatus.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsCheckList.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsViews.h"
#include "DesktopWorkspace/Tools/DevOps/QelManifestScreens.h"

#include <QLabel>

#include <cmath>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace {

using DesignSystem::CraftelColor;
using namespace QelKubernetesEngine;

constexpr ToolKind tool = ToolKind::kubernetes;

// A function-local static is built on first use and lives until the program ends, so a later view
// is handed the memo an earlier one was given.
QelDevOpsResult<QString, QelKubernetesToolView::Checked>::Memo &lastCheck()
{
    static QelDevOpsResult<QString, QelKubernetesToolView::Checked>::Memo memo;
    return memo;
}

QelTableText badgeCell(const QString &text, QelBadge::Kind kind)
{
    QelTableText cell{text};
    cell.badge = kind;
    return cell;
}

} // namespace

QelKubernetesToolView::QelKubernetesToolView(QelWorkbenchModel &model, QelDevOpsViewState &state, QWidget *parent)
    : QelManifestToolView(tool, model,
                          {QStringLiteral("Manifest"), QStringLiteral("Paste Kubernetes manifests\u2026"),
                           {QStringLiteral("Resources"), QStringLiteral("Checks")},
                           {QStringLiteral("inventory_2"), QStringLiteral("checklist")}, QStringLiteral("k8s"),
                           QStringLiteral("Paste Kubernetes manifests"),
                           QStringLiteral("Deployments, Services and more, separated by ---. Checked on this Mac.")},
                          state.kubeView(), [&state](int view) { state.setKubeView(view); }, parent)
    , m_state(state)
    , m_result(&QelKubernetesToolView::derive, &lastCheck())
{
    // Built and connected before checkDraft below, which calls refresh at once, and refresh reads
    // m_checks.
    m_checks = new QelDataTable(QelTableColumn::columns(QStringLiteral("70px minmax(0,1fr) 60px"),
                                                        {QStringLiteral("Level"), QStringLiteral("Check"), QStringLiteral("Line")}),
                                30, true);
    m_checks->setObjectName(QStringLiteral("kubernetes.checks"));
    m_checks->setSelectable(true);
    m_checks->setCellBuilder([](const QelTableRow &row, int column, bool) {
        const QString &text = row.cells.value(column);
        if (column == 0)
            return badgeCell(text, text == u"OK" ? QelBadge::Kind::ok : QelBadge::Kind::warn);
        return QelTableText{text, column == 2, std::nullopt};
    });
    // The id is the row's position in the warnings-first list, as derive numbers it, so a stored
    // selection means nothing for another result.
    connect(m_checks, &QelDataTable::rowSelected, this,
            [this](int id) { m_state.setKubeCheck(toggledSelection(m_state.kubeCheck(), id)); });
    m_content->addWidget(m_checks);

    // The count goes up before checkFinished, because the refresh in there reaches fillResources,
    // which rebuilds its tables only when the count has moved; the other way round, the old ones
    // would stay.
    connect(m_result.notifier(), &QelLatestWorkBase::valueChanged, this, [this] {
        ++m_published;
        checkFinished();
    });
    connect(&m_state, &QelDevOpsViewState::kubeViewChanged, this, &QelKubernetesToolView::refresh);
    connect(&m_state, &QelDevOpsViewState::kubeCheckChanged, this, &QelKubernetesToolView::refresh);
    // Asking for a text already checked publishes nothing, yet ends the task all the same.
    checkDraft(m_result, [this] { refresh(); }, [this] { checkFinished(); });
}

bool QelKubernetesToolView::isWorking() const
{
    // Covers both the pause after an edit and the check itself.
    return m_task->isWaiting() || m_result.isWorking();
}

// A finished check, or the pause ending on a text already checked, drops the selected check.
void QelKubernetesToolView::checkFinished()
{
    // Cleared first, so that refresh doesn't take marks from an index into the former list.
    m_state.setKubeCheck(std::nullopt);
    refresh();
}

QelKubernetesToolView::Checked QelKubernetesToolView::derive(const QString &text)
{
    // The result goes in first, as the ordered list, the rows and the copy text are read from it.
    Checked checked{QelKubernetesEngine::check(text), {}, {}, {}, {}};
    checked.ordered = QelKubernetesScreen::orderedChecks(&checked.result);
    const Report *report = std::get_if<Report>(&checked.result);
    // A structural fault leaves the list, the rows and the copy text empty.
    if (!report)
        return checked;
    // Ids are positions in the ordered list, not in the report: for OK, WARN, OK the warning gets
    // id 0, though it is second in the report.
    for (int i = 0; i < checked.ordered.size(); ++i) {
        const Check &check = checked.ordered[i];
        checked.checkRows.append({i, {levelText(check.level), check.advice, QelKubernetesScreen::lineText(check.line)}});
    }
    for (int i = 0; i < report->resources.size(); ++i) {
        const Resource &resource = report->resources[i];
        checked.resourceRows.append({i, {resource.kind, resource.name, resource.summary}});
    }
    checked.copyText = QelKubernetesScreen::copyText(*report);
    return checked;
}

void QelKubernetesToolView::fillResources(const Checked &checked)
{
    // Both counts start at 0, so a result shown without being published to this view would count
    // as filled; the test of the view pointer makes that first build happen.
    if (m_filledFor == m_published && m_resourcesView)
        return;
    m_filledFor = m_published;
    // Qt takes a deleted page out of its stack by itself; on the first build the pointer is null
    // and nothing happens.
    delete m_resourcesView;
    auto *scroll = new QelDevOpsColumn(14);
    scroll->setObjectName(QStringLiteral("kubernetes.resources"));
    m_resourcesView = scroll;
    // The kind column fits the widest badge, so that HORIZONTALPODAUTOSCALER is read whole.
    qreal kindWidth = 110;
    // Measured in capitals because the cell builder below draws the kind that way.
    for (const QelTableRow &row : checked.resourceRows)
        kindWidth = std::max(kindWidth, std::ceil(QelBadge::width(row.cells.value(0).toUpper())));
    m_resources = new QelDataTable(QelTableColumn::columns(QStringLiteral("%1px 160px minmax(0,1fr)").arg(kindWidth),
                                                           {QStringLiteral("Kind"), QStringLiteral("Name"), QStringLiteral("Summary")}),
                                   30, false);
    m_resources->setObjectName(QStringLiteral("kubernetes.resourceTable"));
    m_resources->setCellBuilder([](const QelTableRow &row, int column, bool) {
        const QString &text = row.cells.value(column);
        // kindBadge gets the kind as written: its set is case-sensitive, and capitals would turn a
        // Deployment's badge gray.
        if (column == 0)
            return badgeCell(text.toUpper(), QelKubernetesScreen::kindBadge(text));
        return QelTableText{text, column == 1, std::nullopt};
    });
    m_resources->setRows(checked.resourceRows);
    // This holds a Report, since refresh has already returned for a fault; std::get would throw on
    // one.
    const Report &report = std::get<Report>(checked.result);
    scroll->addWidget(m_resources);
    if (!report.checks.isEmpty()) {
        auto *checks = new QWidget;
        auto *list = new QVBoxLayout(checks);
        list->setContentsMargins(0, 0, 0, 0);
        list->setSpacing(10);
        list->addWidget(new QelDevOpsSection(QStringLiteral("Checks")));
        // These rows keep report order, unlike the checks table, and stop at the limit; the
        // remainder is told as a number below.
        const qsizetype shown = std::min(report.checks.size(), devOpsCheckRowLimit);
        QList<QelDevOpsCheckList::Line> lines;
        for (qsizetype i = 0; i < shown; ++i) {
            const Check &check = report.checks[i];
            lines.append({check.level == Level::warn ? DesignSystem::CraftelStatusGlyph::Kind::warning
                                                     : DesignSystem::CraftelStatusGlyph::Kind::ok,
                          check.shortText});
        }
        list->addWidget(new QelDevOpsCheckList(lines));
        if (shown < report.checks.size())
            list->addWidget(devOpsMoreChecks(report.checks.size() - shown, QStringLiteral(" are listed in the Checks view.")));
        scroll->addWidget(checks);
    }
    m_content->addWidget(m_resourcesView);
}

void QelKubernetesToolView::refresh()
{
    const Checked *checked = shownOutput(m_result, draftText());
    const Result *result = checked ? &checked->result : nullptr;
    const int view = m_state.kubeView();
    m_picker->setSelected({view});
    showDevOpsStatus(*status(), QelKubernetesScreen::status(result, view));
    m_ordered = checked ? checked->ordered : QList<Check>();
    const QelDevOpsProblem *problem = result ? std::get_if<QelDevOpsProblem>(result) : nullptr;
    setMarks(problem ? std::optional(*problem) : std::nullopt,
                      QelKubernetesScreen::checkHitLines(m_ordered, view, m_state.kubeCheck()));
    // A fault and a missing result both return here, so below this point checked is not null and
    // holds a report.
    if (showMissing(problem, result))
        return;
    if (view == QelKubernetesScreen::checksView) {
        // Shared with the published result, so an unchanged list compares at once.
        if (m_checks->model()->rows() != checked->checkRows)
            m_checks->setRows(checked->checkRows);
        // The selection lives in the shared state and may not fit this list: with 3 rows, 3 or -1
        // selects nothing.
        const auto selected = m_state.kubeCheck();
        m_checks->setSelectedId(selected && *selected >= 0 && *selected < m_ordered.size() ? selected : std::nullopt);
        m_content->setCurrentWidget(m_checks);
    } else {
        fillResources(*checked);
        m_content->setCurrentWidget(m_resourcesView);
    }
    // The second argument is false while the input of m_result differs from the draft, as in the
    // pause after an edit.
    reportShown(checked->copyText, m_result.input() == draftText());
}

} // namespace DesktopWorkspace
