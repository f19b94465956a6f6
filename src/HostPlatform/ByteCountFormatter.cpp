/*
 * Turns a byte count into short English text, with fixed US number formatting whatever the user's
 * locale. Counts below 1000 are written as bytes; larger ones are divided by 1000 until the
 * rounded value fits its unit.
 */
#include "HostPlatform/ByteCountFormatter.h"

#include <QLocale>

#include <array>
#include <cmath>
#include <cstdlib>

namespace HostPlatform {

QString formatFileByteCount(qint64 bytes)
{
    if (bytes == 0)
        return QStringLiteral("Zero KB");
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    const qint64 magnitude = std::llabs(bytes);
    if (magnitude < 1000)
        return magnitude == 1 ? QStringLiteral("%1 byte").arg(bytes) : QStringLiteral("%1 bytes").arg(bytes);

    static constexpr std::array<const char *, 5> units{"KB", "MB", "GB", "TB", "PB"};
    double value = double(bytes) / 1000.0;
    size_t unit = 0;
    auto decimalsFor = [](size_t unitIndex) { return unitIndex == 0 ? 0 : (unitIndex == 1 ? 1 : 2); };
    auto rounded = [&](double v, size_t unitIndex) {
        const double scale = std::pow(10.0, decimalsFor(unitIndex));
        return std::round(v * scale) / scale;
    };
    // Testing the rounded value avoids "1,000 KB": 999,500 bytes are 999.5 KB, which rounds to
    // 1000, so the loop moves on and gives "1 MB".
    while (unit + 1 < units.size() && std::fabs(rounded(value, unit)) >= 1000.0) {
        value /= 1000.0;
        ++unit;
    }
    QString number = locale.toString(rounded(value, unit), 'f', decimalsFor(unit));
    // Zeros are cut only behind a decimal point, so "20" stays whole while "1.50" becomes "1.5".
    if (number.contains(u'.')) {
        while (number.endsWith(u'0'))
            number.chop(1);
        if (number.endsWith(u'.'))
            number.chop(1);
    }
    return number + u' ' + QLatin1StringView(units[unit]);
}

} // namespace HostPlatform
