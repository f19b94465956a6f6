/*
 * Maps a tool kind to a freshly built page. routes() tells whether a kind belongs to the group and
 * make() builds its view, handing over the models that hold the page's state.
 */
#include "DesktopWorkspace/Tools/Convert/QelTextConvertPage.h"

#include "DesktopWorkspace/Tools/Convert/QelColorConverterView.h"
#include "DesktopWorkspace/Tools/Convert/QelDataConverterView.h"
#include "DesktopWorkspace/Tools/Convert/QelDateTimeView.h"
#include "DesktopWorkspace/Tools/Convert/QelEnvironmentView.h"
#include "DesktopWorkspace/Tools/Convert/QelHTMLFormatterView.h"
#include "DesktopWorkspace/Tools/Convert/QelMarkdownPreviewView.h"
#include "DesktopWorkspace/Tools/Convert/QelTextToolsView.h"
#include "DesktopWorkspace/Tools/Convert/QelUnitConverterView.h"
#include "DesktopWorkspace/Tools/Utility/QelUtilityModel.h"

namespace DesktopWorkspace {

// Keep this list in step with the cases of make(): a kind accepted here without a case there would
// show as a blank page.
bool QelTextConvertPage::routes(ToolKind tool)
{
    switch (tool) {
    case ToolKind::dateTime:
    case ToolKind::color:
    case ToolKind::environment:
    case ToolKind::units:
    case ToolKind::convert:
    case ToolKind::text:
    case ToolKind::markdown:
    case ToolKind::html:
        return true;
    default:
        return false;
    }
}

// The page is returned without a parent, so the caller has to place it in one or delete it. Both
// models must outlive the page: the text view, for one, keeps a reference to the utility model.
QWidget *QelTextConvertPage::make(ToolKind tool, QelUtilityModel &utility, QelWorkbenchModel &workbench)
{
    switch (tool) {
    case ToolKind::convert:
        return new QelDataConverterView(utility);
    case ToolKind::units:
        return new QelUnitConverterView(utility);
    case ToolKind::color:
        return new QelColorConverterView(utility);
    case ToolKind::environment:
        return new QelEnvironmentView(utility);
    case ToolKind::text:
        return new QelTextToolsView(utility);
    case ToolKind::dateTime:
        return new QelDateTimeView(utility);
    case ToolKind::markdown:
        return new QelMarkdownPreviewView(workbench, *utility.textConvert());
    case ToolKind::html:
        return new QelHTMLFormatterView(workbench, *utility.textConvert());
    default:
        break;
    }
    // A kind without a case still yields a real widget, so callers need no null check.
    return new QWidget;
}

} // namespace DesktopWorkspace
