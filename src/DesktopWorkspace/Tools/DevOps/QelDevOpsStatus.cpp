/*
 * Hands a computed status to the status line and works out a table's selection after a click.
 */
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsStatus.h"

#include "ScreenKit/QelStatus.h"

namespace DesktopWorkspace {

void showDevOpsStatus(QelStatus &line, const QelDevOpsStatus &status)
{
    line.setCanFixInput(status.canFixInput);
    line.setStatus(status.text, status.color, status.facts, status.tone);
}

std::optional<int> toggledSelection(std::optional<int> current, std::optional<int> picked)
{
    // With 3 selected, picking 3 or nothing clears; picking 5 gives 5.
    if (!picked || picked == current)
        return std::nullopt;
    return picked;
}

} // namespace DesktopWorkspace
