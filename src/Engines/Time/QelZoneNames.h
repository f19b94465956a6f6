#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTime>
#include <QTimeZone>

#include <optional>

// The zone a name written after a time stands for, and a wall-clock time read in a zone as
// the zone's own clocks showed it. Pure; any thread.
namespace DesktopWorkspace::QelZoneNames {

struct Zone
{
    QTimeZone zone;
    QString note; // how a name used for several zones was read ("IST read as India, +05:30")
};

// A zone's abbreviation with its fixed offset (PDT -07:00, CET +01:00, UTC, GMT, Z), the
// common zone for one that names several (IST, CST, BST, AST), or a zone of the time-zone
// database by its name (America/New_York); none for any other text.
std::optional<Zone> named(QStringView name);

struct Local
{
    QDateTime instant;
    QString note; // where the zone's clocks skipped the time or showed it twice
};

// The instant `zone`'s clocks showed as `date` and `time`. A time the clocks skipped (spring
// forward) is read with the offset before the change, a time they showed twice (fall back)
// as the first of the two, as Python's zoneinfo reads them; both with a note.
Local atWallTime(QDate date, QTime time, const QTimeZone &zone);

} // namespace DesktopWorkspace::QelZoneNames
