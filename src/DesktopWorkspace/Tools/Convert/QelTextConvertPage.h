#pragma once

#include "Engines/Contracts/ToolKind.h"

class QWidget;

namespace DesktopWorkspace {

class QelUtilityModel;
class QelWorkbenchModel;

// The router of the convert group: the page of each convert tool, over the shared utility
// model, built anew each time. It stores nothing; inputs and options live in the models.
struct QelTextConvertPage
{
    // The eight tools of the group.
    static bool routes(ToolKind tool);
    // The tool's page, and an empty page for any other tool. The Markdown and HTML pages keep
    // their text in the workbench drafts.
    static QWidget *make(ToolKind tool, QelUtilityModel &utility, QelWorkbenchModel &workbench);
};

} // namespace DesktopWorkspace
