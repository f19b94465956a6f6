#pragma once

#include "Engines/Contracts/ToolKind.h"

#include <QList>

class QWidget;

namespace DesktopWorkspace {

class QelUtilityModel;
class QelWorkbenchModel;

// The network tools' screens by kind: the URL page on the utility model, the HTTP, webhook,
// status, MIME and CIDR pages on the workbench model. The shell's tool switch calls it for every
// kind of `kinds()`.
struct QelNetworkToolView
{
    static const QList<ToolKind> &kinds();
    // A fresh screen for one of `kinds()`; null for any other kind.
    static QWidget *make(ToolKind tool, QelUtilityModel &utility, QelWorkbenchModel &workbench);
};

} // namespace DesktopWorkspace
