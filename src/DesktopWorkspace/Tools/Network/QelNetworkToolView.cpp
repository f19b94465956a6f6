#include "DesktopWorkspace/Tools/Network/QelNetworkToolView.h"

#include "DesktopWorkspace/Tools/Network/QelHTTPInspectorView.h"
#include "DesktopWorkspace/Tools/Network/QelHTTPStatusView.h"
#include "DesktopWorkspace/Tools/Network/QelMIMEView.h"
#include "DesktopWorkspace/Tools/Network/QelURLToolView.h"
#include "DesktopWorkspace/Tools/Network/QelWebhookInspectorView.h"

namespace DesktopWorkspace {

const QList<ToolKind> &QelNetworkToolView::kinds()
{
    // The CIDR calculator keeps the shell's stand-in page until its own screen comes.
    static const QList<ToolKind> all{ToolKind::url, ToolKind::http, ToolKind::webhook, ToolKind::httpStatus, ToolKind::mime};
    return all;
}

QWidget *QelNetworkToolView::make(ToolKind tool, QelUtilityModel &utility, QelWorkbenchModel &workbench)
{
    switch (tool) {
    case ToolKind::url:
        return new QelURLToolView(utility);
    case ToolKind::http:
        return new QelHTTPInspectorView(workbench);
    case ToolKind::webhook:
        return new QelWebhookInspectorView(workbench);
    case ToolKind::httpStatus:
        return new QelHTTPStatusView(workbench);
    case ToolKind::mime:
        return new QelMIMEView(workbench);
    default:
        return nullptr;
    }
}

} // namespace DesktopWorkspace
