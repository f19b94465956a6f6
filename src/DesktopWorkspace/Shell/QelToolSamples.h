#pragma once

#include "Engines/Contracts/ToolKind.h"

#include <QDateTime>
#include <QString>

namespace DesktopWorkspace {

// The built-in sample of a tool: small invented inputs, example domains only, nothing that
// looks like a real key or password, and times counted from the moment the sample is loaded.
struct QelToolSample
{
    QString text;
    // The right-hand text of a comparison, or the pattern of the regex tool; empty otherwise.
    QString second;

    // Every tool but the image-to-text tool, whose sample is a drawn image, has a text.
    static QelToolSample of(ToolKind kind, const QDateTime &now);
};

} // namespace DesktopWorkspace
