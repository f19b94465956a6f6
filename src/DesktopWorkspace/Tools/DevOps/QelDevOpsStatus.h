#pragma once

#include "DesignSystem/CraftelDynamicColor.h"
#include "Engines/Text/QelStatusTone.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace DesktopWorkspace {

class QelStatus;

// What a dev-ops screen's status line says, worked out apart from the widget.
struct QelDevOpsStatus
{
    QString text;
    DesignSystem::CraftelDynamicColor color;
    bool canFixInput = true;
    QStringList facts;
    std::optional<QelStatusTone> tone; // none: the status line infers it from the colour

    friend bool operator==(const QelDevOpsStatus &, const QelDevOpsStatus &) = default;
};

void showDevOpsStatus(QelStatus &line, const QelDevOpsStatus &status);

// A table's selection after a click on `picked`: clicking the selected row again clears it.
std::optional<int> toggledSelection(std::optional<int> current, std::optional<int> picked);

} // namespace DesktopWorkspace
