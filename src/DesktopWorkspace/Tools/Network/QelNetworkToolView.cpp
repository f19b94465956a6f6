/*
 * Pairs the network tool kinds with their page classes: one function lists the kinds and the other
 * builds a new page for one of them, handing it whichever model it works on.
 */
#include "DesktopWorkspace/Tools/Network/QelNetworkToolView.h"

#include "DesktopWorkspace/Tools/Network/QelCIDRView.h"
#include "DesktopWorkspace/Tools/Network/QelHTTPInspectorView.h"
#include "DesktopWorkspace/Tools/Network/QelHTTPStatusView.h"
#include "DesktopWorkspace/Tools/Network/QelMIMEView.h"
#include "DesktopWorkspace/Tools/Network/QelURLToolView.h"
#include "DesktopWorkspace/Tools/Network/QelWebhookInspectorView.h"

namespace DesktopWorkspace {

// The list is built on the first call and lives until the program ends, so the returned reference
// may be kept. A kind added here needs a case in `make()`, or it would get null.
const QList<ToolKind> &QelNetworkToolView::kinds()
{
    static const QList<ToolKind> all{ToolKind::url,        ToolKind::http, ToolKind::webhook,
                                     ToolKind::httpStatus, ToolKind::mime, ToolKind::cidr};
    return all;
}

// Pages are created without a parent, so the caller has to take ownership.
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
    case ToolKind::cidr:
        return new QelCIDRView(workbench, tool);
    default:
        return nullptr;
    }
}

} // namespace DesktopWorkspace
