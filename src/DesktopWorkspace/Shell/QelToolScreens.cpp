#include "DesktopWorkspace/Shell/QelToolScreens.h"

#include "DesktopWorkspace/Shell/QelvarWorkspace.h"
#include "DesktopWorkspace/Tools/Convert/QelTextConvertPage.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsToolView.h"
#include "DesktopWorkspace/Tools/Diff/QelDiffToolView.h"
#include "DesktopWorkspace/Tools/Generators/QelGeneratorToolView.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchView.h"
#include "DesktopWorkspace/Tools/XPath/QelXPathView.h"

#include <QList>

namespace DesktopWorkspace {

namespace {

struct Row
{
    QList<ToolKind> tools;
    QelToolScreens::Make make;
};

// One row per screen, added with the screen.
const QList<Row> &rows()
{
    static const QList<Row> all{
        {{ToolKind::diff},
         [](const QelToolScreenContext &c) -> QWidget * { return new QelDiffToolView(c.workspace.diff()); }},
        {{ToolKind::xpath},
         [](const QelToolScreenContext &c) -> QWidget * { return new QelXPathView(c.workspace.workbench()); }},
        {{ToolKind::jsonQuery},
         [](const QelToolScreenContext &c) -> QWidget * { return new QelWorkbenchView(c.tool, c.workspace.workbench()); }},
        // The UUID tool is the generators page on its UUID kind.
        {{ToolKind::generators, ToolKind::uuid},
         [](const QelToolScreenContext &c) -> QWidget * { return new QelGeneratorToolView(c.workspace.generators()); }},
        {{ToolKind::cron, ToolKind::envDiff},
         [](const QelToolScreenContext &c) -> QWidget * {
             return new QelDevOpsToolView(c.tool, c.workspace.workbench(), c.workspace.utility());
         }},
        {{ToolKind::dateTime, ToolKind::color, ToolKind::environment, ToolKind::units, ToolKind::convert,
          ToolKind::text, ToolKind::markdown, ToolKind::html},
         [](const QelToolScreenContext &c) { return QelTextConvertPage::make(c.tool, c.workspace.utility()); }},
    };
    return all;
}

} // namespace

QelToolScreens::Make QelToolScreens::maker(ToolKind tool)
{
    for (const Row &row : rows()) {
        if (row.tools.contains(tool))
            return row.make;
    }
    return nullptr;
}

bool QelToolScreens::opensAfresh(ToolKind tool)
{
    return QelDevOpsToolView::hasScreen(tool);
}

} // namespace DesktopWorkspace
