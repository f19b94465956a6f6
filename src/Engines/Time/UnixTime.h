#pragma once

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

} // namespace DesktopWorkspace
