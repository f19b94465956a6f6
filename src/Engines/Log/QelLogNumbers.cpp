#include "Engines/Log/QelLogNumbers.h"

#include <QByteArray>

namespace DesktopWorkspace {

std::optional<double> readLogNumber(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    for (const QChar c : text) {
        if (c.unicode() > 0x7F)
            return std::nullopt;
    }
    bool ok = false;
    // QByteArray reads the C locale whatever the user's locale is
    const double value = text.toLatin1().toDouble(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

} // namespace DesktopWorkspace
