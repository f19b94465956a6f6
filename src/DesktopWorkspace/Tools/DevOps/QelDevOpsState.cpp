/*
 * Builds the shared view state on first use and never deletes it.
 */
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsState.h"

namespace DesktopWorkspace {

QelDevOpsViewState &QelDevOpsViewState::shared()
{
    static QelDevOpsViewState *state = new QelDevOpsViewState;
    return *state;
}

} // namespace DesktopWorkspace
