#include "DesktopWorkspace/Shell/QelToolScreens.h"

#include "DesktopWorkspace/Shell/QelvarWorkspace.h"
#include "DesktopWorkspace/Tools/Diff/QelDiffToolView.h"
#include "DesktopWorkspace/Tools/Generators/QelGeneratorToolView.h"
#include "DesktopWorkspace/Tools/Network/QelNetworkToolView.h"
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
        {QelNetworkToolView::kinds(),
         [](const QelToolScreenContext &c) -> QWidget * {
             return QelNetworkToolView::make(c.tool, c.workspace.utility(), c.workspace.workbench());
         }},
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

} // namespace DesktopWorkspace
