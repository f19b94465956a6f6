/*
 * Tests the key one UTF-16 unit at a time and stops at the first unit outside the plain set.
 */
#include "Engines/JSON/QelPathKey.h"

namespace DesktopWorkspace {

bool keyNeedsQuoting(QStringView key)
{
    for (const QChar c : key) {
        const char16_t u = c.unicode();
        if (!((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' || u == '$'))
            return true;
    }
    return false;
}

} // namespace DesktopWorkspace
