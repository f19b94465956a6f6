#pragma once

#include "Engines/Contracts/ToolKind.h"

#include <QWidget>

namespace DesktopWorkspace {

class QelUtilityModel;
class QelWorkbenchModel;

// The page of a dev-ops tool: picks the tool's screen and gives it the workspace's models and
// the shared dev-ops view state. The shell builds it afresh each time the tool is opened, so
// whatever the screen keeps to itself starts anew; only the models and the view state carry
// over. A kind without a screen of its own gets the generic workbench screen.
class QelDevOpsToolView : public QWidget
{
    Q_OBJECT

public:
    QelDevOpsToolView(ToolKind tool, QelWorkbenchModel &workbench, QelUtilityModel &utility, QWidget *parent = nullptr);

    ToolKind tool() const { return m_tool; }
    QWidget *screen() const { return m_screen; }
    // The dev-ops kinds whose screens are built: the shell routes only these here.
    static bool hasScreen(ToolKind tool);

private:
    ToolKind m_tool;
    QWidget *m_screen;
};

} // namespace DesktopWorkspace
