#pragma once

#include <QString>

namespace DesktopWorkspace {

// A byte count in decimal units: "999 B", "1.5 KB", "123 KB", "2.5 GB".
QString formatByteSize(qint64 bytes);

} // namespace DesktopWorkspace
