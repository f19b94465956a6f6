#include "Engines/Time/UnixTime.h"

#include "HostPlatform/Regex.h"

#include <QString>

#include <cmath>

namespace DesktopWorkspace {

namespace {

// Decimal digits of any script as ASCII digits; the rest unchanged.
QString asciiDigits(QStringView text)
{
    QString ascii;
    ascii.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        const int digit = QChar::digitValue(c);
        if (QChar::category(c) == QChar::Number_DecimalDigit && digit >= 0)
            ascii.append(QChar(u'0' + digit));
        else
            ascii.append(QString::fromUcs4(&c, 1));
    }
    return ascii;
}

} // namespace

double UnixTime::seconds() const
{
    switch (unit) {
    case UnixTimeUnit::seconds: return value;
    case UnixTimeUnit::milliseconds: return value / 1e3;
    case UnixTimeUnit::microseconds: return value / 1e6;
    case UnixTimeUnit::nanoseconds: return value / 1e9;
    }
    return value;
}

std::optional<UnixTime> readUnixTime(QStringView input)
{
    static const HostPlatform::Regex unixTime(u"^-?\\d+(\\.\\d+)?$");
    if (!unixTime.matchesWhole(input))
        return std::nullopt;
    bool ok = false;
    const double value = asciiDigits(input).toDouble(&ok);
    if (!ok)
        return std::nullopt;
    const double magnitude = std::abs(value);
    const UnixTimeUnit unit = magnitude < 1e12   ? UnixTimeUnit::seconds
                              : magnitude < 1e15 ? UnixTimeUnit::milliseconds
                              : magnitude < 1e18 ? UnixTimeUnit::microseconds
                                                 : UnixTimeUnit::nanoseconds;
    return UnixTime{value, unit};
}

} // namespace DesktopWorkspace
