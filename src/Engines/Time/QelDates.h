#pragma once

#include "Engines/Time/UnixTime.h"
#include "HostPlatform/DateFormatter.h"

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

namespace DesktopWorkspace {

// The host's fixed-pattern formatter with the AM and PM symbols "am" and "pm".
class QelDateFormatter : public HostPlatform::DateFormatter
{
public:
    QelDateFormatter(QStringView pattern, QStringView timeZone, QStringView locale);
};

QelDateFormatter makeDateFormatter(QStringView pattern, QStringView timeZone, QStringView locale);

// readUnixTime of the trimmed text, else parseDate.
std::optional<QDateTime> parseTimestamp(QStringView text);
// ISO 8601 first, then thirty fixed English patterns in the current time zone.
std::optional<QDateTime> parseDate(QStringView text);
std::optional<QDateTime> parseISO8601Date(QStringView text);

// "now", "5 seconds ago", "in 1 minute", ... between `date` and `reference`.
QString relativeTime(const QDateTime &date, const QDateTime &reference);

// 2024-03-05T14:07:09.250Z
QString iso8601UTCString(const QDateTime &date);
// 2024-03-05T14:07:09Z, an internet date-time without the fraction
QString iso8601UTCSecondsString(const QDateTime &date);
// Tue, 05 Mar 2024 14:07:09 GMT
QString gmtDateString(const QDateTime &date);

} // namespace DesktopWorkspace
