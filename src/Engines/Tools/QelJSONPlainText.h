#pragma once

#include "Engines/Tools/QelJSON.h"

#include <QString>

namespace DesktopWorkspace {

// A value as a script engine's string conversion writes it: strings as they are, numbers in
// the shared number form, "true", "false" and "null", arrays as their elements joined with
// "," (null elements empty) and objects as "[object Object]". Never fails.
QString jsonPlainText(const QelJSON &value);

} // namespace DesktopWorkspace
