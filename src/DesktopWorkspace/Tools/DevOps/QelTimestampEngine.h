#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTimeZone>

// Finds every date, date-time and Unix time written in a free text, reads each as an instant
// and renders the texts of the timestamp finder: a local time per find, a copy text, and the
// text with every find rewritten in one format. Positions are UTF-16 units. Pure; any thread.
namespace DesktopWorkspace::QelTimestampEngine {

enum class Format { iso, rfc, date, unixSeconds, unixMillis, compact, apache, syslog, ctime, unixMicros, unixNanos };

// "ISO 8601", "RFC 2822", "DATE", "UNIX S", "UNIX MS", "COMPACT", "APACHE" (a web server's
// access log, 28/Dec/2025:10:00:00 +0000), "SYSLOG" (Dec 28 10:00:00, in the current year),
// "CTIME" (Dec 28 10:00:00 2026 GMT, as openssl and date print it), "UNIX µS", "UNIX NS".
QString rawValue(Format format);

struct Range
{
    qsizetype location = 0;
    qsizetype length = 0;

    qsizetype end() const { return location + length; }
    friend bool operator==(const Range &, const Range &) = default;
};

struct Match
{
    QString text; // as written
    Format format = Format::iso;
    QDateTime date;
    Range range;
    int line = 1;
    QString fraction; // the second's fraction as written, where it goes past the milliseconds `date` holds
    // What reading the zone's name had to choose: a name several zones use, a time the zone's
    // clocks skipped or showed twice. Empty for most finds.
    QString note;

    friend bool operator==(const Match &, const Match &) = default;
};

struct Report
{
    QList<Match> matches; // by location; no two overlap
    QStringList compactCandidates; // compact dates left out while compact dates are off
    // Finds in the whole text, those past the cap of `matches` included, counted up to
    // countLimit; the same as the finds kept when the cap is not reached.
    qsizetype found = 0;

    friend bool operator==(const Report &, const Report &) = default;
};

struct Replaced
{
    QString text;
    QList<Range> ranges; // of the rewritten finds in `text`

    friend bool operator==(const Replaced &, const Replaced &) = default;
};

// Output formats, by index: ISO 8601, RFC 2822, Unix seconds, Unix milliseconds.
inline constexpr int outputFormatCount = 4;
QString outputFormatName(int index);

// At most maxMatches finds; a find that reads as no date leaves its place taken.
inline constexpr qsizetype maxMatches = 5000;
inline constexpr qsizetype countLimit = 1'000'000;
Report scan(QStringView text, bool compact);
int formatCount(const QList<Match> &matches);
QString displayText(const Match &match, const QTimeZone &zone);
// The local time of each find, for a table.
QStringList displayTexts(const QList<Match> &matches, const QTimeZone &zone);
QString outputText(const Match &match, int outputFormat, const QTimeZone &zone);
// Finds whose range does not fit the text (a report of an older text) are left as they are.
Replaced replace(QStringView text, const QList<Match> &matches, int outputFormat, const QTimeZone &zone);
QString reportText(const QList<Match> &matches, const QTimeZone &zone);
// The same, from the local times already made for the finds (one per find, in order).
QString reportText(const QList<Match> &matches, const QStringList &localTimes, const QTimeZone &zone);
// The title of the column of the finds' times in `zone`: "UTC time" or "Local time".
QString timeColumnTitle(const QTimeZone &zone);

} // namespace DesktopWorkspace::QelTimestampEngine
