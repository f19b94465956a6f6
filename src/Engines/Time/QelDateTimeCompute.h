#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>
#include <QTimeZone>

#include <optional>
#include <utility>

// The date and time page's engine: one instant in seven notations and six zones, or the
// distance between two. It never reads the clock: `now` is an argument, so a call depends
// only on its arguments, the user's zone, calendar and locale, and the zone database.
namespace DesktopWorkspace::QelDateTimeCompute {

enum class Format { automatic = 0, seconds = 1, milliseconds = 2, microseconds = 3, text = 4, nanoseconds = 5 };
QString title(Format format);
// A stored choice outside 0 to 5 reads as automatic.
Format formatFromRaw(int raw);

struct Row
{
    QString label;
    QString value;
    bool mono = false;

    friend bool operator==(const Row &, const Row &) = default;
};

struct Zone
{
    QString name;
    QString time;
    QString offset;

    friend bool operator==(const Zone &, const Zone &) = default;
};

struct Result
{
    QList<Row> rows;
    QList<Zone> zones;
    QString readAs;
    std::optional<std::pair<QString, QString>> error; // title, detail

    friend bool operator==(const Result &, const Result &) = default;
    QString outputText() const;
};

struct Difference
{
    qint64 days = 0;
    qint64 hours = 0;
    qint64 minutes = 0;
    qint64 weekdays = 0;
    double totalHours = 0;
    QString iso;
    QString weeks;
    bool negative = false;
    std::optional<QString> error;

    friend bool operator==(const Difference &, const Difference &) = default;
    QString headline() const;
    QString outputText() const;
};

// Instants are seconds since the epoch.
Result convert(QStringView text, Format format, bool twelveHour, double now);
Difference difference(QStringView start, QStringView end, double now);
std::pair<Format, QString> detect(QStringView text);
std::optional<double> parse(QStringView text, Format format);
QString invalidReason(QStringView text, Format format);
// Days from the day of `earlier` (counted) to the day of `later` (not counted) that the
// user's calendar does not call weekend days.
qint64 countWeekdays(double earlier, double later);
QString zoneName(const QTimeZone &zone);
// "UTC+5:30", or "+5:30" when bare; the minus sign is U+2212.
QString offsetText(const QTimeZone &zone, double instant, bool bare);
QString totalHoursText(double hours);

double seconds(const QDateTime &date);

} // namespace DesktopWorkspace::QelDateTimeCompute
