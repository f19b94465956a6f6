/*
 * Turns byte counts, digit texts and integers into display text. Byte sizes keep a plain decimal
 * point and fixed unit names, independent of the user's locale.
 */
#include "Engines/Text/QelNetworkKit.h"

#include "HostPlatform/NumberFormatter.h"
#include "HostPlatform/Text.h"

#include <QStringList>

#include <cmath>

namespace DesktopWorkspace {

QString formatByteSize(qint64 bytes)
{
    // Negative counts also leave here, as plain bytes.
    if (bytes <= 999)
        return QString::number(bytes) + QStringLiteral(" B");
    static const QStringList units = {QStringLiteral("KB"), QStringLiteral("MB"), QStringLiteral("GB"),
                                      QStringLiteral("TB")};
    double value = double(bytes) / 1000;
    qsizetype unit = 0;
    // Stops at the last unit, so larger values keep growing in TB.
    while (value >= 1000 && unit + 1 < units.size()) {
        value /= 1000;
        ++unit;
    }
    const double rounded = std::round(value);
    // One decimal shows only below 100 and when not whole: 1234 gives "1.2 KB", 2000 "2 KB",
    // 123456 "123 KB".
    const QString number = (value >= 100 || value == rounded) ? QString::number(qint64(rounded))
                                                              : QString::asprintf("%.1f", value);
    return number + u' ' + units.at(unit);
}

QString groupDigitText(QStringView text)
{
    if (text.isEmpty())
        return {};
    const QList<qsizetype> bounds = HostPlatform::Text::graphemeBoundaries(text);
    // The boundaries include both ends of the text, one more than the characters.
    const qsizetype count = bounds.size() - 1;
    QString grouped;
    grouped.reserve(text.size() + count / 3);
    for (qsizetype i = 0; i < count; ++i) {
        // Counts what remains: in "12345" three are left at index 2, giving "12,345".
        if (i > 0 && (count - i) % 3 == 0)
            grouped.append(u',');
        grouped.append(text.sliced(bounds[i], bounds[i + 1] - bounds[i]));
    }
    return grouped;
}

QString formatGroupedIntegerEN(qint64 value)
{
    // An empty result from the formatter falls back to ungrouped digits.
    const QString text = HostPlatform::NumberFormatter::groupedInteger(value, u"en_US");
    return text.isEmpty() ? QString::number(value) : text;
}

} // namespace DesktopWorkspace
