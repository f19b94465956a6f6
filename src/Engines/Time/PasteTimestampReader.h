#pragma once

#include "Engines/Time/PasteDateFormatter.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QStringView>
#include <QTimeZone>

#include <optional>
#include <vector>

namespace WorkspaceFeature {

// The date formatters a timestamp reading falls back on. Building them is the costly
// part, so one report builds one set and reuses it for every entry.
struct PasteTimestampFormatters
{
    std::vector<PasteDateFormatter> iso;     // internet date-time with fraction, without, full date (GMT)
    std::vector<PasteDateFormatter> pattern; // local-time patterns
};

namespace PasteAnalyzer {

PasteTimestampFormatters timestampFormatters();
// The fast ISO-like reader, then every formatter with spaces read as "T".
std::optional<QDateTime> readTimestamp(QStringView text, const PasteTimestampFormatters &formatters);
// The system zone's offsets from UTC, kept from one reading to the next: asking for the
// zone reads files, and the entries of a log mostly fall between the same two clock changes.
class PasteLocalOffsets
{
public:
    // The offset in seconds at the instant `seconds` after the epoch.
    qint64 at(qint64 seconds);
    // The instant of a wall-clock time, given as its seconds after 1970-01-01 00:00 on
    // that clock. A time the clocks skip reads with the offset before the change, a time
    // they show twice is its first showing (Python's zoneinfo with fold 0).
    qint64 instantOf(qint64 wallSeconds);

private:
    std::optional<QTimeZone> m_zone;
    // The offset holds from m_from up to m_until (exclusive), instants in seconds.
    qint64 m_from = 1;
    qint64 m_until = 0;
    qint64 m_offset = 0;
};

// YYYY-MM-DD, optionally followed by [T ]hh:mm[:ss[.fraction]] and Z, ±hh[:]mm or nothing (local).
std::optional<QDateTime> readISOTimestamp(QStringView text);
// The same moment in milliseconds after the epoch, local times read with `offsets`.
std::optional<qint64> readISOMilliseconds(QStringView text, PasteLocalOffsets &offsets);
// Ten digits with an optional fraction (seconds) or thirteen digits (milliseconds).
std::optional<QDateTime> readEpochTimestamp(QStringView text);

// The C-locale reading of a decimal number of digits and a point, whatever the
// process locale; a magnitude too large reads as infinity.
std::optional<double> decimalNumber(QStringView text);

// A moment given in seconds after the epoch, to the millisecond.
QDateTime dateFromEpochSeconds(double seconds);

} // namespace PasteAnalyzer

// Days from 1970-01-01 to the given day of the proleptic Gregorian calendar.
qint64 daysFromCivil(qint64 year, qint64 month, qint64 day);

} // namespace WorkspaceFeature
