#include "HostPlatform/NestingLimit.h"

#include <QLocale>

namespace HostPlatform {

QString nestingRefusal(int levels)
{
    // Grouped as the message's English words are: "1,024", whatever the system's locale.
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return QStringLiteral("Nesting is deeper than %1 levels").arg(english.toString(levels));
}

} // namespace HostPlatform
