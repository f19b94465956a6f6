#pragma once

#include "HostPlatform/DateFormatter.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace DesktopWorkspace {

// The short texts the security and encoding pages show for values. Their outputs are
// fixed exactly: several pages compare against them.

// A JSON parse error for a status line: the "in JSON at position …" tail removed, a missing
// separator called "missing comma", the first letter lower-cased.
QString cleanJSONErrorMessage(QStringView message);

struct QelLineColumn
{
    int line = 0;
    int column = 0;
    friend bool operator==(const QelLineColumn &, const QelLineColumn &) = default;
};

// The "line L column C" of a parse error, as written in it; nothing without both numbers.
std::optional<QelLineColumn> jsonErrorLineColumn(QStringView message);

// 1,234,567 (en_US grouping).
QString groupedIntegerText(qint64 n);

// Decimal units: "999 B", "1.5 KB", "1000.0 KB", "2.5 MB".
QString byteSizeText(qint64 n);

// A new formatter with the POSIX English locale in the system's time zone, so that the
// pattern's month and day names never follow the user's language.
HostPlatform::DateFormatter posixDateFormatter(QStringView format);

// A time claim's date, "EEE, MMM d, h:mm a" in the POSIX locale and the system's time zone;
// empty for seconds no date can hold.
QString timeClaimDateText(double seconds);
// aa:bb:cc:dd:…:yy:zz once a fingerprint has 7 groups or more; shorter ones unchanged.
QString abbreviatedFingerprint(QStringView fingerprint);

// "now", "in 5 min", "2 hours ago", "in 3 days" for a signed distance in seconds.
QString relativeTimeText(double seconds);

} // namespace DesktopWorkspace
