#pragma once

#include <QString>

namespace HostPlatform {

// Byte counts in words, the way the desktop's file manager writes them: decimal units
// ("20 MB" is 20,000,000 bytes), whole kilobytes, one decimal for megabytes, two from
// gigabytes up, trailing zeros dropped; "Zero KB" for nothing.
QString formatFileByteCount(qint64 bytes);

} // namespace HostPlatform
