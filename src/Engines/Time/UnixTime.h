#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

namespace DesktopWorkspace {

// The unit a bare Unix time counts in, judged by its magnitude: seconds below 10^12 (which
// reach the year 33658), then milliseconds below 10^15, microseconds below 10^18, else
// nanoseconds.
enum class UnixTimeUnit { seconds, milliseconds, microseconds, nanoseconds };

struct UnixTime
{
    double value = 0; // in `unit`
    UnixTimeUnit unit = UnixTimeUnit::seconds;

    double seconds() const;
};

// A whole text of the shape "-?digits(.digits)?" read as a Unix time. Decimal digits of any
// script count as the digits they are ("١٧٦٦٩١٦٩٣٢" is 1766916932), as ICU reads numbers.
std::optional<UnixTime> readUnixTime(QStringView text);

// The digits of the second's fraction a written time holds, when they go past the
// milliseconds an instant of milliseconds keeps: of a Unix time by its unit ("123456" of the
// microseconds 1767262502123456, nine digits of nanoseconds, the fraction of seconds), of a
// date-time its fraction ("123456" of 10:15:02.123456). Empty where the digits past the
// third are none or zeros, and for a time before 1970.
QString preciseFraction(QStringView text);

// `date`, read to the nearest millisecond, at the millisecond the fraction's first three
// digits name (the same second, or the one before where the reading rounded up).
QDateTime atWrittenMillisecond(const QDateTime &date, QStringView fraction);

// An ISO 8601 date-time written to the second or the millisecond ("…T10:15:02Z",
// "…T10:15:02.123+01:00") with the fraction's digits instead; unchanged for no digits.
QString withFraction(const QString &iso, QStringView fraction);

} // namespace DesktopWorkspace
