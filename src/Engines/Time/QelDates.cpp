#include "Engines/Time/QelDates.h"

#include "HostPlatform/Regex.h"

#include <unicode/gregocal.h>
#include <unicode/simpletz.h>
#include <unicode/timezone.h>

#include <cmath>

namespace DesktopWorkspace {

namespace {

using HostPlatform::Regex;

// The representable range of both QDateTime and ICU dates, in milliseconds.
constexpr double maxMilliseconds = 8.64e15 * 10;

std::optional<QDateTime> dateFromMilliseconds(double milliseconds)
{
    if (!std::isfinite(milliseconds) || std::abs(milliseconds) > maxMilliseconds)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(std::floor(milliseconds)), Qt::UTC);
}

// A designator's offset east of UTC in seconds, "+05:30" or "-0800"; none when its digits
// are not ASCII.
std::optional<int> offsetSeconds(QStringView designator)
{
    QString digits = designator.sliced(1).toString();
    digits.remove(u':');
    bool ok = false;
    const int hh = digits.first(2).toInt(&ok);
    const int mm = ok ? digits.sliced(2).toInt(&ok) : 0;
    if (!ok)
        return std::nullopt;
    return (designator.startsWith(u'-') ? -1 : 1) * (hh * 3600 + mm * 60);
}

} // namespace

QelDateFormatter::QelDateFormatter(QStringView pattern, QStringView timeZone, QStringView locale)
    : DateFormatter(pattern, timeZone, locale)
{
    setAmPmSymbols(u"am", u"pm");
}

QelDateFormatter makeDateFormatter(QStringView pattern, QStringView timeZone, QStringView locale)
{
    return QelDateFormatter(pattern, timeZone, locale);
}

std::optional<QDateTime> parseTimestamp(QStringView input)
{
    const QString text = input.trimmed().toString();
    if (const auto stamp = readUnixTime(text))
        return dateFromMilliseconds(stamp->seconds() * 1000);
    return parseDate(text);
}

std::optional<QDateTime> parseISO8601Date(QStringView text)
{
    static const Regex iso(u"^([+-]\\d{6}|\\d{4})(?:-(\\d{2})(?:-(\\d{2}))?)?(?:[T ](\\d{2}):(\\d{2})"
                           u"(?::(\\d{2})(?:[.,](\\d{1,9}))?)?\\s*(Z|[+-]\\d{2}:?\\d{2})?)?$",
                           Regex::CaseInsensitive);
    const auto match = iso.firstMatch(text);
    if (!match)
        return std::nullopt;
    // \d is Unicode-aware; digits outside ASCII do not read as numbers.
    const auto number = [&](int group, int fallback) -> std::optional<int> {
        if (!match->hasGroup(group))
            return fallback;
        bool ok = false;
        const int value = match->captured(text, group).toString().toInt(&ok);
        return ok ? std::optional<int>(value) : std::nullopt;
    };
    const auto year = number(1, 0), month = number(2, 1), day = number(3, 1), hour = number(4, 0),
               minute = number(5, 0), second = number(6, 0);
    if (!year || !month || !day || !hour || !minute || !second)
        return std::nullopt;
    qint64 nanoseconds = 0;
    if (match->hasGroup(7)) {
        bool ok = false;
        nanoseconds = match->captured(text, 7).toString().leftJustified(9, u'0').left(9).toLongLong(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (*month < 1 || *month > 12 || *day < 1 || *day > 31 || *hour < 0 || *hour > 24 || *minute < 0
        || *minute > 59 || *second < 0 || *second > 59)
        return std::nullopt;

    // "Z", or no designator and no time, is UTC; no designator with a time is local time.
    const bool designated = match->hasGroup(8);
    const QStringView designator = designated ? match->captured(text, 8) : QStringView();
    const bool utc = designated ? designator.compare(u"z", Qt::CaseInsensitive) == 0 : !match->hasGroup(4);
    std::optional<int> offset;
    if (utc) {
        offset = 0;
    } else if (designated) {
        offset = offsetSeconds(designator);
        if (!offset)
            return std::nullopt;
    }
    const bool fixed = offset && std::abs(*offset) <= 18 * 3600;
    // A date with a fixed offset (or none, read as UTC) after the Gregorian cutover needs no
    // calendar: the day number and the clock give the moment, as ICU's calendar would.
    if (fixed && *year >= 1583 && *hour != 24) {
        const QDate date(*year, *month, *day);
        if (!date.isValid())
            return std::nullopt;
        const qint64 seconds = (date.toJulianDay() - QDate(1970, 1, 1).toJulianDay()) * 86'400 + *hour * 3600
                               + *minute * 60 + *second - *offset;
        return dateFromMilliseconds(double(seconds) * 1000 + double(nanoseconds / 1'000'000));
    }

    std::unique_ptr<icu::TimeZone> zone;
    if (utc)
        zone.reset(icu::TimeZone::createTimeZone(u"UTC"));
    else if (fixed)
        zone = std::make_unique<icu::SimpleTimeZone>(*offset * 1000, icu::UnicodeString(u"GMT"));
    else
        zone.reset(icu::TimeZone::createDefault());

    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar calendar(*zone, status);
    if (U_FAILURE(status))
        return std::nullopt;
    calendar.clear();
    calendar.set(UCAL_ERA, *year <= 0 ? icu::GregorianCalendar::BC : icu::GregorianCalendar::AD);
    calendar.set(UCAL_YEAR, *year <= 0 ? 1 - *year : *year);
    calendar.set(UCAL_MONTH, *month - 1);
    calendar.set(UCAL_DATE, *day);
    calendar.set(UCAL_HOUR_OF_DAY, *hour);
    calendar.set(UCAL_MINUTE, *minute);
    calendar.set(UCAL_SECOND, *second);
    const UDate date = calendar.getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    if (*hour != 24 && calendar.get(UCAL_DATE, status) != *day)
        return std::nullopt;
    if (U_FAILURE(status))
        return std::nullopt;
    return dateFromMilliseconds(date + double(nanoseconds / 1'000'000));
}

std::optional<QDateTime> parseDate(QStringView text)
{
    if (auto iso = parseISO8601Date(text))
        return iso;
    static constexpr const char16_t *patterns[] = {
        u"EEE, dd MMM yyyy HH:mm:ss zzz", u"EEE, d MMM yyyy HH:mm:ss zzz", u"EEE, dd MMM yyyy HH:mm:ss Z",
        u"dd MMM yyyy HH:mm:ss zzz", u"EEE MMM dd yyyy HH:mm:ss 'GMT'Z", u"EEE MMM d yyyy HH:mm:ss",
        u"EEE MMM d yyyy", u"MMM d yyyy H:mm:ss", u"MMM d yyyy H:mm", u"MMM d yyyy",
        u"MMM d, yyyy H:mm:ss", u"MMM d, yyyy H:mm", u"MMM d, yyyy", u"MMMM d yyyy H:mm",
        u"MMMM d, yyyy H:mm", u"MMMM d yyyy", u"MMMM d, yyyy", u"d MMM yyyy H:mm:ss",
        u"d MMM yyyy H:mm", u"d MMM yyyy", u"d MMMM yyyy", u"yyyy/MM/dd HH:mm:ss",
        u"yyyy/MM/dd HH:mm", u"yyyy/MM/dd", u"MM/dd/yyyy HH:mm:ss", u"MM/dd/yyyy HH:mm",
        u"MM/dd/yyyy", u"MMM d yyyy h:mm a", u"MMM d, yyyy h:mm a", u"MM/dd/yyyy h:mm a",
    };
    // The patterns read a whole text of a few dozen characters at most; a long one is no date,
    // and handing a pasted megabyte to the date library thirty times held the main thread.
    if (text.isEmpty() || text.size() > 256)
        return std::nullopt;
    QelDateFormatter formatter(patterns[0], {}, u"en_US_POSIX");
    for (const char16_t *pattern : patterns) {
        formatter.setPattern(QStringView(pattern));
        if (auto date = formatter.parse(text))
            return date;
    }
    // Mail headers end a date with a comment naming the zone, "+0530 (IST)"; a comment is
    // white space to RFC 5322 and to `date -d`, and the offset before it says the moment.
    if (text.endsWith(u')')) {
        const qsizetype open = text.lastIndexOf(u'(');
        if (open > 0 && !text.sliced(open + 1).contains(u'(')) {
            const QStringView before = text.first(open).trimmed();
            if (!before.isEmpty())
                return parseDate(before);
        }
    }
    return std::nullopt;
}

QString relativeTime(const QDateTime &date, const QDateTime &reference)
{
    const double interval = double(reference.msecsTo(date)) / 1000.0;
    const double magnitude = std::abs(interval);
    if (magnitude < 5)
        return QStringLiteral("now");
    static constexpr std::pair<const char *, double> units[] = {
        {"year", 31'536'000}, {"month", 2'628'000}, {"day", 86'400}, {"hour", 3'600}, {"minute", 60}, {"second", 1},
    };
    const auto *unit = std::find_if(std::begin(units), std::end(units) - 1,
                                    [&](const auto &candidate) { return magnitude >= candidate.second; });
    qint64 count = qint64(std::floor(magnitude / unit->second));
    if (unit == std::begin(units)) {
        // Years are counted on the calendar: a year of 365 days drifts a day every four years,
        // which is five years by 9999.
        const QDateTime earlier = std::min(date, reference).toUTC();
        const QDateTime later = std::max(date, reference).toUTC();
        count = later.date().year() - earlier.date().year();
        if (earlier.addYears(int(count)) > later)
            --count;
        count = std::max<qint64>(count, 1);
    }
    const QString amount = QStringLiteral("%1 %2%3").arg(count).arg(QLatin1String(unit->first),
                                                                    count >= 2 ? QStringLiteral("s") : QString());
    return interval > 0 ? QStringLiteral("in ") + amount : amount + QStringLiteral(" ago");
}

QString iso8601UTCString(const QDateTime &date)
{
    return makeDateFormatter(u"yyyy-MM-dd'T'HH:mm:ss.SSS'Z'", u"UTC", u"en_US_POSIX").format(date);
}

QString iso8601UTCSecondsString(const QDateTime &date)
{
    return makeDateFormatter(u"yyyy-MM-dd'T'HH:mm:ss'Z'", u"UTC", u"en_US_POSIX").format(date);
}

QString gmtDateString(const QDateTime &date)
{
    return makeDateFormatter(u"EEE, dd MMM yyyy HH:mm:ss 'GMT'", u"UTC", u"en_US_POSIX").format(date);
}

} // namespace DesktopWorkspace
