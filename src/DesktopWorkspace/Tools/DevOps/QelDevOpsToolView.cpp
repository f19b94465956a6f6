/*
 * Chooses the screen widget for one tool kind and shows it edge to edge as the only content of the
 * page. The constructor makes the choice once, passing on just the models that screen takes, and a
 * kind without a branch falls through to the generic workbench screen. hasScreen answers
 * separately whether a kind has its own branch.
 */
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsToolView.h"

#include "DesktopWorkspace/Tools/DevOps/QelCronToolView.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsState.h"
#include "DesktopWorkspace/Tools/DevOps/QelComposeToolView.h"
#include "DesktopWorkspace/Tools/DevOps/QelEnvToolView.h"
#include "DesktopWorkspace/Tools/DevOps/QelJSONLogsToolView.h"
#include "DesktopWorkspace/Tools/DevOps/QelKubernetesToolView.h"
#include "DesktopWorkspace/Tools/DevOps/QelPatchToolView.h"
#include "DesktopWorkspace/Tools/DevOps/QelPermissionsToolView.h"
#include "DesktopWorkspace/Tools/DevOps/QelStackTraceToolView.h"
#include "DesktopWorkspace/Tools/DevOps/QelTimestampToolView.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchView.h"

#include <QVBoxLayout>

namespace DesktopWorkspace {

QelDevOpsToolView::QelDevOpsToolView(ToolKind tool, QelWorkbenchModel &workbench, QelUtilityModel &utility,
                                     QWidget *parent)
    : QWidget(parent)
    , m_tool(tool)
{
    // Each branch here has its kind in hasScreen as well; a kind added in one place only would
    // either be left out by hasScreen or be reported there and still show the generic screen.
    if (tool == ToolKind::cron)
        m_screen = new QelCronToolView(utility);
    else if (tool == ToolKind::envDiff)
        m_screen = new QelEnvToolView(workbench, QelDevOpsViewState::shared());
    else if (tool == ToolKind::jsonLogs)
        m_screen = new QelJSONLogsToolView(workbench, QelDevOpsViewState::shared());
    else if (tool == ToolKind::compose)
        m_screen = new QelComposeToolView(workbench, QelDevOpsViewState::shared());
    else if (tool == ToolKind::kubernetes)
        m_screen = new QelKubernetesToolView(workbench, QelDevOpsViewState::shared());
    else if (tool == ToolKind::gitPatch)
        m_screen = new QelPatchToolView(workbench, QelDevOpsViewState::shared());
    else if (tool == ToolKind::permissions)
        m_screen = new QelPermissionsToolView(workbench);
    else if (tool == ToolKind::stackTrace)
        m_screen = new QelStackTraceToolView(workbench, QelDevOpsViewState::shared());
    else if (tool == ToolKind::timestamps)
        m_screen = new QelTimestampToolView(workbench, QelDevOpsViewState::shared());
    else
        m_screen = new QelWorkbenchView(tool, workbench);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The screens are created without a parent. Adding the screen to the layout makes it a child
    // of this page, which then deletes it.
    layout->addWidget(m_screen);
}

bool QelDevOpsToolView::hasScreen(ToolKind tool)
{
    // False does not mean the constructor fails for that kind, only that it would build the
    // generic workbench screen.
    return tool == ToolKind::cron || tool == ToolKind::envDiff || tool == ToolKind::permissions || tool == ToolKind::gitPatch
           || tool == ToolKind::stackTrace || tool == ToolKind::timestamps || tool == ToolKind::jsonLogs
           || tool == ToolKind::compose || tool == ToolKind::kubernetes;
}

} // namespace DesktopWorkspace
