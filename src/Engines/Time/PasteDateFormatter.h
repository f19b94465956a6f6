#pragma once

#include "HostPlatform/DateFormatter.h"

#include <QDateTime>
#include <QString>

namespace WorkspaceFeature {

// The host's fixed-pattern formatter, with the few date words the paste reports show.
class PasteDateFormatter : public HostPlatform::DateFormatter
{
public:
    using DateFormatter::DateFormatter;

    // The date and time in the user's locale and time zone, abbreviated date and
    // standard time ("May 1, 2024, 10:00:00 AM").
    static QString abbreviatedDateTime(const QDateTime &date) { return mediumDateTime(date); }
    // Internet date-time in UTC with whole seconds ("2024-05-01T10:00:00Z").
    static QString iso8601(const QDateTime &date);
    // Short symbols of the user's locale: weekday 0 is Sunday, month 0 is January.
    static QString shortWeekdaySymbol(int weekday);
    static QString shortMonthSymbol(int month);
};

} // namespace WorkspaceFeature
