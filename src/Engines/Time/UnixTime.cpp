/*
 * Reads bare Unix counts and keeps the sub-second digits that a double or an instant of
 * milliseconds would lose. A count becomes a double with a unit picked by its size, but its
 * fraction is taken from the text again, because a double holds every integer exactly only up to
 * 2^53, about 9.0 * 10^15, and nanosecond counts lie beyond that. The resulting digit string can
 * then correct a rounded instant and replace the fraction in an ISO text.
 */
#include "Engines/Time/UnixTime.h"

#include "HostPlatform/Regex.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace DesktopWorkspace {

namespace {

// Decimal digits of any script as ASCII digits; the rest unchanged.
QString asciiDigits(QStringView text)
{
    QString ascii;
    ascii.reserve(text.size());
    // Goes by code point, since some decimal digits take two UTF-16 units. The result can be
    // shorter than the input, so an index into one does not fit the other.
    for (const char32_t c : text.toUcs4()) {
        const int digit = QChar::digitValue(c);
        // The category test keeps out characters such as ², which has the digit value 2 but is no
        // decimal digit.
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
    // Reached only when `unit` holds a value outside the enumerators.
    return value;
}

std::optional<UnixTime> readUnixTime(QStringView input)
{
    static const HostPlatform::Regex unixTime(u"^-?\\d+(\\.\\d+)?$");
    if (!unixTime.matchesWhole(input))
        return std::nullopt;
    bool ok = false;
    // Fails for a count beyond the range of a double; such a text is then no Unix time.
    const double value = asciiDigits(input).toDouble(&ok);
    if (!ok)
        return std::nullopt;
    const double magnitude = std::abs(value);
    // The bounds are strict and ignore the sign: 999999999999 counts seconds, 1000000000000
    // milliseconds.
    const UnixTimeUnit unit = magnitude < 1e12   ? UnixTimeUnit::seconds
                              : magnitude < 1e15 ? UnixTimeUnit::milliseconds
                              : magnitude < 1e18 ? UnixTimeUnit::microseconds
                                                 : UnixTimeUnit::nanoseconds;
    return UnixTime{value, unit};
}

QString preciseFraction(QStringView input)
{
    const QStringView text = input.trimmed();
    QString decimals;
    if (const std::optional<UnixTime> stamp = readUnixTime(text)) {
        if (text.startsWith(u'-'))
            return {};
        const QString digits = asciiDigits(text);
        const qsizetype point = digits.indexOf(u'.');
        const QString whole = point < 0 ? digits : digits.first(point);
        // the digits of the count below the second, then its fraction's
        const qsizetype below = stamp->unit == UnixTimeUnit::seconds        ? 0
                                : stamp->unit == UnixTimeUnit::milliseconds ? 3
                                : stamp->unit == UnixTimeUnit::microseconds ? 6
                                                                            : 9;
        // For 1767262502123.4567, in milliseconds, the last three whole digits "123" and the
        // written "4567" give "1234567".
        decimals = whole.right(below).rightJustified(below, u'0') + (point < 0 ? QString() : digits.sliced(point + 1));
    } else {
        static const HostPlatform::Regex fraction(u"\\d{2}:\\d{2}:\\d{2}[.,](\\d+)");
        if (const auto found = fraction.firstMatch(text))
            decimals = found->captured(text, 1).toString();
    }
    // zeros past the milliseconds say nothing an instant of milliseconds would not
    const bool past = std::any_of(decimals.begin() + std::min<qsizetype>(3, decimals.size()), decimals.end(),
                                  [](QChar c) { return c != u'0'; });
    // "120000" gives an empty string; "123400" comes back whole, its trailing zeros included.
    return past ? decimals : QString();
}

QDateTime atWrittenMillisecond(const QDateTime &date, QStringView fraction)
{
    if (fraction.size() < 3 || !date.isValid())
        return date;
    const int written = fraction.first(3).toInt();
    int delta = written - date.time().msec();
    // A gap of more than half a second means the reading crossed into another second. Written
    // .9996 and rounded up to .000 of the next second, delta is 999, which becomes -1 and leads
    // back to .999.
    if (delta > 500)
        delta -= 1000;
    else if (delta < -500)
        delta += 1000;
    return date.addMSecs(delta);
}

QString withFraction(const QString &iso, QStringView fraction)
{
    if (fraction.isEmpty())
        return iso;
    static const HostPlatform::Regex seconds(u"\\d{2}:\\d{2}:\\d{2}(?:\\.\\d+)?");
    const auto found = seconds.firstMatch(iso);
    if (!found)
        return iso;
    // The 8 is the length of "10:15:02"; a fraction already there lies between this point and the
    // end of the match and is dropped, while the zone after it stays.
    const qsizetype end = found->whole.start + 8;
    return iso.first(end) + u'.' + fraction.toString() + iso.sliced(found->whole.end);
}

} // namespace DesktopWorkspace
