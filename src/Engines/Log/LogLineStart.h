#pragma once

// What the start of a log line of no known layout still says: the date-time written at or
// near its start, in any of the forms programs write, and the level word in its place,
// before the time or among the first words after it. Read by scanning ASCII, without an
// expression; the layouts' own readers run first, so this runs only for the lines they leave.

#include <QString>
#include <QStringView>

#include <optional>

namespace LogFeature::LogLineStart {

// A date-time as the line writes it.
struct Time
{
    qsizetype start = 0; // the time text in the line
    qsizetype end = 0;
    int year = 0;  // 0 where the text names none (a syslog clock)
    int month = 0; // 0 where it names no date (a clock alone)
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    QStringView fraction;      // the digits after the second's point or comma
    QChar fractionMark = u'.'; // as written
    std::optional<int> offset; // seconds east of UTC, where the text names its zone
    bool epoch = false;        // a count of seconds since 1970, written at `start`

    bool hasDate() const { return year > 0 && month > 0; }
    // Seconds since 1970-01-01 UTC of a time with a date, the zone it names applied (none is UTC).
    double secondsSinceEpoch() const;
    // ISO 8601 of a time with a date: the fraction as written, the zone where one is named
    // ("2013-04-27T03:33:07-07:00"); empty for a time without a year.
    QString iso() const;
};

// The first date-time at or near the start of the line: a full date-time within its first
// hundred units, a clock alone or a count since the epoch only where the line opens with it.
std::optional<Time> findTime(QStringView line);
// A text that starts with a date-time of one of these forms, read from its start.
std::optional<Time> readTime(QStringView text);

// Whether a text opens with a day and a slash ("14/Mar/2026:10:12:33", "06/09/2014 …"), the
// forms whose year runs into the clock or stands before it, which a search for the first
// "dd:dd:dd" misreads.
bool opensWithSlashedDay(QStringView text);

struct Level
{
    qsizetype start = 0; // the level word in the line
    qsizetype end = 0;
    QString canonical; // TRACE, DEBUG, INFO, WARN or ERROR
};

struct Reading
{
    std::optional<Time> time;
    std::optional<Level> level;
    qsizetype messageStart = 0; // past the time, and past the level where it follows the time
    // NLog's "time|LEVEL|logger|message": the logger between the pipes, empty where none
    qsizetype loggerStart = 0;
    qsizetype loggerEnd = 0;
};

// The time and level of a line; neither where it names none.
Reading read(QStringView line);
// Whether a line starts an entry of its own by its time: one that opens it (after its level, a
// pid, or one name and a colon at most), or one in brackets near its start ("… kurt 401
// [22/Apr/2003:10:28:43 +0100] …"); a date-time a message merely mentions does not.
bool startsEntry(QStringView line);
// The level word among the first words of a text (a message after its time): "| debug |",
// "[main] WARN", "LOG:  …", "WARNING:".
std::optional<Level> placedLevel(QStringView text);
// The level word a text opens with, as a message writes it ("ERROR: …", "[warn] …").
std::optional<Level> leadingLevel(QStringView text);

} // namespace LogFeature::LogLineStart
