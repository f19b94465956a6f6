/*
 * Formats a byte count by dividing by 1000 until it fits a unit, then drops the decimal for whole
 * values and those from 100 up.
 */
#include "DesktopWorkspace/Engines/QelNetworkKit.h"

#include <QStringList>

#include <cmath>

namespace DesktopWorkspace {

QString formatByteSize(qint64 bytes)
{
    if (bytes <= 999)
        return QString::number(bytes) + QStringLiteral(" B");
    static const QStringList units = {QStringLiteral("KB"), QStringLiteral("MB"), QStringLiteral("GB"),
                                      QStringLiteral("TB")};
    double value = double(bytes) / 1000;
    qsizetype unit = 0;
    // The unit check stops at TB, so 5,000,000,000,000,000 bytes give "5000 TB".
    while (value >= 1000 && unit + 1 < units.size()) {
        value /= 1000;
        ++unit;
    }
    const double rounded = std::round(value);
    const QString number = (value >= 100 || value == rounded) ? QString::number(qint64(rounded))
                                                              : QString::asprintf("%.1f", value);
    return number + u' ' + units.at(unit);
}

} // namespace DesktopWorkspace
