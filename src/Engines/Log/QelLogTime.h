#pragma once

#include "Engines/Log/QelLogLine.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace DesktopWorkspace {

// The display order of the Logs tool; the raw values are stored.
enum class QelLogOrder { written = 0, oldestFirst = 1, newestFirst = 2 };

namespace QelLogOrders {
inline constexpr std::array allCases{QelLogOrder::written, QelLogOrder::oldestFirst, QelLogOrder::newestFirst};
QString title(QelLogOrder order); // "As written", "Oldest first", "Newest first"
} // namespace QelLogOrders

inline size_t qHash(QelLogOrder order, size_t seed = 0) noexcept
{
    return ::qHash(int(order), seed);
}

// Reads the many forms of log time texts into comparable instants.
namespace QelLogTime {

struct Instant
{
    double seconds = 0; // since the epoch when dated, else since an unknown midnight
    bool hasDate = false;

    friend bool operator==(const Instant &, const Instant &) = default;
};

std::optional<Instant> instant(QStringView text);
// The UTC clock ("10:15:02", "10:15:02.123" where it holds milliseconds) of a time written
// as a count since the epoch: seconds, with or without a fraction, or milliseconds,
// microseconds or nanoseconds, told by their size as instant() tells them. Empty for
// another text, and for a count of fewer than nine digits (before 1973) or past what a
// 64-bit integer holds (nanoseconds into the year 2262), no time of a log.
QString epochClock(QStringView text);
// Seconds east of UTC of a zone text such as "Z", "+05:30" or "-0800".
int zoneOffset(QStringView zone);
// Entry positions sorted by time; clock-only times borrow the date of the dated entry
// above them, entries without a time stay after the entry before them, ties keep their
// written order in both directions.
QList<int> order(const QList<QelLogLine> &lines, bool descending);

} // namespace QelLogTime

} // namespace DesktopWorkspace
