/*
 * Turns typed text into an instant, a double counting seconds since the epoch, then writes that
 * instant in several notations and zones or measures the distance between two of them. Text is
 * trimmed, detect settles the format, parse yields the instant, and convert or difference works
 * from there. When parse yields nothing, invalidReason reads the same text again, more loosely, to
 * say why. Week numbers, day numbers and weekends come from ICU calendars opened for the call, and
 * empty input stands for the `now` the caller passes.
 */
#include "Engines/Time/QelDateTimeCompute.h"

#include "Engines/Time/QelDates.h"
#include "HostPlatform/DateFormatter.h"
#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <QLocale>

#include <unicode/ucal.h>

#include <cmath>
#include <cstdio>

namespace DesktopWorkspace::QelDateTimeCompute {

namespace {

using HostPlatform::Regex;

// Midnight UTC opening year 10000, used as an exclusive bound: 253402300799, the last second of
// 9999, still passes in parse.
constexpr double yearTenThousand = 253402300800.0;

// A view: a pasted megabyte is read where it lies, not copied for every question asked of it.
QStringView trimmed(QStringView text)
{
    return HostPlatform::Text::trimmedWhitespaceAndNewlines(text);
}

// parse refuses a number that readUnixTime accepts only for its size, so invalidReason takes a
// true answer here to mean out of range.
bool hasNumberShape(QStringView text)
{
    return readUnixTime(text).has_value();
}

QDateTime dateOf(double instant)
{
    // Floor, because a plain cast rounds toward zero and would move instants before 1970 forward:
    // -1.2345 s becomes -1235 ms, not -1234.
    return QDateTime::fromMSecsSinceEpoch(qint64(std::floor(instant * 1000)), QTimeZone::utc());
}

QString formatted(double instant, QStringView pattern, QStringView zone)
{
    // The fixed locale keeps month and weekday names English whatever the user's language; only
    // the zone varies between calls.
    return HostPlatform::DateFormatter(pattern, zone, u"en_US_POSIX").format(dateOf(instant));
}

Format formatOf(UnixTimeUnit unit)
{
    switch (unit) {
    case UnixTimeUnit::seconds: return Format::seconds;
    case UnixTimeUnit::milliseconds: return Format::milliseconds;
    case UnixTimeUnit::microseconds: return Format::microseconds;
    case UnixTimeUnit::nanoseconds: return Format::nanoseconds;
    }
    return Format::seconds;
}

// The way back from formatOf. parse has already replaced automatic and returned for text when it
// calls this, so the default there stands for seconds alone.
UnixTimeUnit unitOf(Format format)
{
    switch (format) {
    case Format::milliseconds: return UnixTimeUnit::milliseconds;
    case Format::microseconds: return UnixTimeUnit::microseconds;
    case Format::nanoseconds: return UnixTimeUnit::nanoseconds;
    default: return UnixTimeUnit::seconds;
    }
}

QString currentZoneId()
{
    return QString::fromUtf8(QTimeZone::systemTimeZoneId());
}

// An ICU calendar in the user's zone and locale; closed with the holder.
class Calendar
{
public:
    explicit Calendar(bool iso)
    {
        const QString zone = currentZoneId();
        // The week number must not vary with the user's region, so that calendar gets a fixed
        // locale. The other takes the user's, which decides what isWeekend answers.
        const QByteArray locale = iso ? QByteArrayLiteral("en_US_POSIX@calendar=iso8601") : QLocale().name().toUtf8();
        UErrorCode status = U_ZERO_ERROR;
        m_calendar = ucal_open(reinterpret_cast<const UChar *>(zone.utf16()), int32_t(zone.size()), locale.constData(),
                               UCAL_GREGORIAN, &status);
        if (U_FAILURE(status)) {
            // Null marks a calendar that could not be opened; isValid reports it and the
            // destructor skips it.
            m_calendar = nullptr;
            return;
        }
        if (iso) {
            // ISO weeks start on Monday, and week 1 is the first with at least four days in the
            // year. Friday 1 January 2027 therefore falls in week 53.
            ucal_setAttribute(m_calendar, UCAL_FIRST_DAY_OF_WEEK, UCAL_MONDAY);
            ucal_setAttribute(m_calendar, UCAL_MINIMAL_DAYS_IN_FIRST_WEEK, 4);
        }
    }
    ~Calendar()
    {
        if (m_calendar)
            ucal_close(m_calendar);
    }
    // The holder owns the ICU handle; a copy would close it a second time.
    Calendar(const Calendar &) = delete;
    Calendar &operator=(const Calendar &) = delete;

    // The methods below pass the handle to ICU without testing it, so callers ask this first.
    bool isValid() const { return m_calendar; }
    // Takes seconds, like startOfDay; daysBetween, addDays and isWeekend take the milliseconds
    // that startOfDay returns.
    std::optional<int> field(double instant, UCalendarDateFields field)
    {
        // ICU calls do nothing once the status holds a failure, so a single test at the end covers
        // the whole chain, here and in the methods below.
        UErrorCode status = U_ZERO_ERROR;
        ucal_setMillis(m_calendar, instant * 1000, &status);
        const int32_t value = ucal_get(m_calendar, field, &status);
        return U_SUCCESS(status) ? std::optional(int(value)) : std::nullopt;
    }
    // The start of the day of `instant`, in milliseconds.
    std::optional<double> startOfDay(double instant)
    {
        UErrorCode status = U_ZERO_ERROR;
        ucal_setMillis(m_calendar, instant * 1000, &status);
        // The cleared fields take effect when the time is next asked for, and the calendar then
        // works out the instant with its zone's offset for that day.
        for (UCalendarDateFields field : {UCAL_HOUR_OF_DAY, UCAL_MINUTE, UCAL_SECOND, UCAL_MILLISECOND})
            ucal_set(m_calendar, field, 0);
        const UDate start = ucal_getMillis(m_calendar, &status);
        return U_SUCCESS(status) ? std::optional(double(start)) : std::nullopt;
    }
    // Counts calendar days, so a day of 23 or 25 hours at a clock change is still one. The call
    // also moves the calendar's own time, which is harmless because the methods that depend on
    // that time set it first.
    std::optional<qint64> daysBetween(double fromMillis, double toMillis)
    {
        UErrorCode status = U_ZERO_ERROR;
        ucal_setMillis(m_calendar, fromMillis, &status);
        const int32_t days = ucal_getFieldDifference(m_calendar, toMillis, UCAL_DATE, &status);
        return U_SUCCESS(status) ? std::optional(qint64(days)) : std::nullopt;
    }
    // Moves the date and keeps the wall-clock time, where adding 86400 seconds would drift an hour
    // across a clock change.
    std::optional<double> addDays(double millis, int days)
    {
        UErrorCode status = U_ZERO_ERROR;
        ucal_setMillis(m_calendar, millis, &status);
        ucal_add(m_calendar, UCAL_DATE, days, &status);
        const UDate moved = ucal_getMillis(m_calendar, &status);
        return U_SUCCESS(status) ? std::optional(double(moved)) : std::nullopt;
    }
    bool isWeekend(double millis)
    {
        UErrorCode status = U_ZERO_ERROR;
        const UBool weekend = ucal_isWeekend(m_calendar, millis, &status);
        // A failed lookup answers false, so countWeekdays counts that day as a weekday.
        return U_SUCCESS(status) && weekend;
    }

private:
    UCalendar *m_calendar = nullptr;
};

// Groups digits in the user's locale, for reading only; the ISO duration uses QString::number
// instead.
QString grouped(qint64 value)
{
    return QLocale().toString(value);
}

QString counted(qint64 value, const QString &noun)
{
    return grouped(value) + u' ' + noun + (value == 1 ? QString() : QStringLiteral("s"));
}

} // namespace

QString title(Format format)
{
    switch (format) {
    case Format::automatic: return QStringLiteral("Auto");
    case Format::seconds: return QStringLiteral("Unix seconds");
    case Format::milliseconds: return QStringLiteral("Unix milliseconds");
    case Format::microseconds: return QStringLiteral("Unix microseconds");
    case Format::nanoseconds: return QStringLiteral("Unix nanoseconds");
    case Format::text: return QStringLiteral("Date text");
    }
    return {};
}

Format formatFromRaw(int raw)
{
    // The cast relies on the enumerators filling 0 to 5 without a gap; a new format must raise the
    // bound too.
    return raw >= 0 && raw <= 5 ? Format(raw) : Format::automatic;
}

double seconds(const QDateTime &date)
{
    return date.toMSecsSinceEpoch() / 1000.0;
}

std::pair<Format, QString> detect(QStringView input)
{
    const QStringView text = trimmed(input);
    // Numbers come first: what readUnixTime accepts never reaches the ISO reader, which also takes
    // a bare four-digit year.
    if (const auto stamp = readUnixTime(text)) {
        const Format format = formatOf(stamp->unit);
        return {format, title(format)};
    }
    if (parseISO8601Date(text))
        return {Format::text, QStringLiteral("ISO 8601")};
    // Tests only how the text begins, as in "Tue, 10 Nov 2026", and picks a label. The final
    // return is likewise no promise that parse can read the text.
    static const Regex rfc(u"^[A-Za-z]{3}, \\d{1,2} [A-Za-z]{3} \\d{4}");
    if (rfc.containsMatch(text))
        return {Format::text, QStringLiteral("RFC 2822")};
    return {Format::text, title(Format::text)};
}

std::optional<double> parse(QStringView input, Format format)
{
    const QStringView text = trimmed(input);
    if (format == Format::automatic)
        format = detect(text).first;
    if (format == Format::text) {
        const auto date = parseDate(text);
        return date ? std::optional(seconds(*date)) : std::nullopt;
    }
    const auto stamp = readUnixTime(text);
    if (!stamp)
        return std::nullopt;
    // The requested unit overrides the one readUnixTime found: 1700000000 read as milliseconds is
    // 1700000 seconds, a day in January 1970. Under automatic both units are the same.
    const double value = UnixTime{stamp->value, unitOf(format)}.seconds();
    // Written as a negation so that NaN, which fails every comparison, is refused as well.
    if (!(std::abs(value) < yearTenThousand))
        return std::nullopt;
    return value;
}

// Expects text that parse has just refused in the same format; it does not check that itself.
QString invalidReason(QStringView input, Format format)
{
    const QStringView text = trimmed(input);
    // Names the unit that was detected, since choosing another one may bring the same digits into
    // range.
    if (format == Format::automatic && hasNumberShape(text))
        return QStringLiteral("Read as %1, this timestamp is outside the years 1 to 9999.").arg(title(detect(text).first));
    if (format != Format::text && hasNumberShape(text))
        return QStringLiteral("This timestamp is outside the years 1 to 9999.");
    // Looser than the ISO reader: one-digit fields pass and the end is left open, so a faulty
    // field can be named and whatever follows the match examined.
    static const Regex parts(
        u"^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T](\\d{1,2})(?::(\\d{1,2}))?(?::(\\d{1,2}))?)?");
    const auto match = parts.firstMatch(text);
    const QString generalReason =
        QStringLiteral("Use a Unix timestamp, ISO 8601 (2026-11-10T09:41:00Z) or a date like Nov 10 2026 9:41.");
    if (!match)
        return generalReason;
    QStringList impossible;
    const auto check = [&](int group, const QString &word, int low, int high) {
        // A part the text leaves out cannot be at fault.
        if (!match->hasGroup(group))
            return;
        const int value = match->captured(text, group).toInt();
        if (value < low || value > high)
            impossible.append(word + u' ' + QString::number(value));
    };
    check(2, QStringLiteral("month"), 1, 12);
    check(3, QStringLiteral("day"), 1, 31);
    check(4, QStringLiteral("hour"), 0, 23);
    check(5, QStringLiteral("minute"), 0, 59);
    check(6, QStringLiteral("second"), 0, 59);
    if (impossible.isEmpty()) {
        // Month and day are each in range by now, so only their pairing can fail: 2026-02-30
        // passes both checks and QDate refuses it.
        const QDate day(match->captured(text, 1).toInt(), match->captured(text, 2).toInt(),
                        match->captured(text, 3).toInt());
        // A real date followed by what the reader does not take, a zone name most often: the
        // day is not the reason. What runs on for lines (dates pasted one per line) is no zone.
        const QStringView rest = text.mid(match->whole.end).trimmed();
        // For "2026-11-10 09:41 CET" the match stops after the minutes and the message quotes
        // "CET".
        if (day.isValid() && !rest.isEmpty() && rest.size() <= 40 && !rest.contains(u'\n'))
            return QStringLiteral("\u201C%1\u201D can\u2019t be read: zone names aren\u2019t supported, so end the time "
                                  "with Z or an offset such as \u221205:00.")
                .arg(rest);
        if (day.isValid() && !rest.isEmpty())
            return generalReason;
        return QStringLiteral("That day doesn\u2019t exist in this month.");
    }
    // 2026-13-40 gives "Month 13 and day 40 don't exist."; with three or more, commas separate all
    // but the last. The list holds at least one entry here, which the capitalising below needs.
    QString joined = impossible.size() == 1
                         ? impossible.first()
                         : impossible.mid(0, impossible.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ")
                               + impossible.last();
    joined[0] = joined[0].toUpper();
    return joined + (impossible.size() == 1 ? QStringLiteral(" doesn\u2019t exist.") : QStringLiteral(" don\u2019t exist."));
}

QString zoneName(const QTimeZone &zone)
{
    const QString id = QString::fromUtf8(zone.id());
    // One name for four ids lets convert drop duplicates and recognise the UTC line by its name.
    if (id == u"UTC" || id == u"GMT" || id == u"Etc/UTC" || id == u"Etc/GMT")
        return QStringLiteral("UTC");
    const QStringList parts = id.split(u'/', Qt::SkipEmptyParts);
    // The last part is the city: "America/Argentina/Buenos_Aires" becomes "Buenos Aires".
    QString name = parts.isEmpty() ? id : parts.last();
    name.replace(u'_', u' ');
    return name == u"Ho Chi Minh" ? QStringLiteral("Ho Chi Minh City") : name;
}

QString offsetText(const QTimeZone &zone, double instant, bool bare)
{
    // Asked for the instant shown, not for today: Los Angeles is 7 hours behind UTC in July and 8
    // in January.
    int s = zone.offsetFromUtc(dateOf(instant));
    QString sign = QStringLiteral("+");
    if (s < 0) {
        sign = QStringLiteral("\u2212");
        // Working on the magnitude keeps the division simple: -12600 becomes 12600, which is 3
        // hours and 1800 seconds over, so "−3:30". A remainder under a minute is dropped.
        s = -s;
    }
    QString text = sign + QString::number(s / 3600);
    const int left = s - s / 3600 * 3600;
    if (left >= 60) {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, ":%02d", left / 60);
        text += QString::fromLatin1(buffer);
    }
    return bare ? text : QStringLiteral("UTC") + text;
}

QString totalHoursText(double hours)
{
    QLocale posix(QLocale::English, QLocale::UnitedStates);
    // The default options keep the group separators, so 1234.5 reads "1,234.5" in any user locale,
    // and 48 loses its ".0" below.
    posix.setNumberOptions(QLocale::DefaultNumberOptions);
    QString text = posix.toString(hours, 'f', 1);
    if (text.endsWith(QStringLiteral(".0")))
        text.chop(2);
    return text.isEmpty() ? QString::number(hours) : text;
}

Result convert(QStringView input, Format format, bool twelveHour, double now)
{
    const QStringView text = trimmed(input);
    const auto [detected, label] = detect(text);
    Result result;
    result.readAs = format == Format::automatic ? label : title(format);
    double instant = now;
    if (text.isEmpty()) {
        result.readAs = QStringLiteral("Now");
    } else if (const auto read = parse(text, format)) {
        instant = *read;
    } else {
        result.error = std::pair{QStringLiteral("Not a valid date"), invalidReason(text, format)};
        return result;
    }
    // The notation the input was read in, which decides the Unix rows that would only repeat it.
    const Format effective = format == Format::automatic ? detected : format;
    const qint64 ms = qint64(std::floor(instant * 1000));
    const QString local = currentZoneId();

    result.rows.append({QStringLiteral("Local"),
                        formatted(instant, twelveHour ? u"EEE, MMM d, yyyy \u00b7 h:mm:ss a" : u"EEE, MMM d, yyyy \u00b7 HH:mm:ss",
                                  local),
                        false});
    result.rows.append({QStringLiteral("ISO 8601"),
                        formatted(instant, ms % 1000 == 0 ? u"yyyy-MM-dd'T'HH:mm:ss'Z'" : u"yyyy-MM-dd'T'HH:mm:ss.SSS'Z'", u"UTC"),
                        true});
    result.rows.append({QStringLiteral("RFC 2822"), formatted(instant, u"EEE, dd MMM yyyy HH:mm:ss Z", u"UTC"), true});
    // Empty input repeats nothing, so it keeps this row in any format. The floor takes -1500 ms to
    // -2 s, where integer division would give -1.
    if (text.isEmpty() || effective != Format::seconds)
        result.rows.append({QStringLiteral("Unix seconds"), QString::number(qint64(std::floor(ms / 1000.0))), true});
    if (effective != Format::milliseconds)
        result.rows.append({QStringLiteral("Unix ms"), QString::number(ms), true});
    result.rows.append({QStringLiteral("Relative"), relativeTime(dateOf(instant), dateOf(now)), false});
    Calendar iso(true);
    Calendar user(false);
    // The week follows ISO rules and the day of the year the user's calendar; either falls back to
    // 1 if ICU fails.
    const int week = iso.isValid() ? iso.field(instant, UCAL_WEEK_OF_YEAR).value_or(1) : 1;
    const int day = user.isValid() ? user.field(instant, UCAL_DAY_OF_YEAR).value_or(1) : 1;
    result.rows.append({QStringLiteral("Day"),
                        formatted(instant, u"EEEE", local) + QStringLiteral(" \u00b7 week ") + QString::number(week)
                            + QStringLiteral(" \u00b7 day ") + QString::number(day),
                        false});

    // A zone is listed once, by name: the user's "Etc/UTC" and the table's "UTC" are one line.
    QStringList seen;
    // The system zone leads, so a user in Tokyo sees Tokyo first and the later entry is skipped as
    // already seen.
    const QList<QByteArray> candidates{QTimeZone::systemTimeZoneId(), "UTC", "America/Los_Angeles", "Europe/London",
                                       "America/New_York", "Asia/Tokyo"};
    for (const QByteArray &id : candidates) {
        const QTimeZone zone(id);
        if (!zone.isValid())
            continue;
        const QString name = zoneName(zone);
        if (seen.contains(name))
            continue;
        seen.append(name);
        result.zones.append(Zone{name,
                                 formatted(instant, twelveHour ? u"EEE, MMM d \u00b7 h:mm a" : u"EEE, MMM d \u00b7 HH:mm",
                                           QString::fromUtf8(id)),
                                 offsetText(zone, instant, name == u"UTC")});
    }
    return result;
}

qint64 countWeekdays(double earlier, double later)
{
    Calendar calendar(false);
    if (!calendar.isValid())
        return 0;
    // Both ends drop to the start of their day, so the time of day does not affect the count.
    const auto a0 = calendar.startOfDay(earlier);
    const auto b0 = calendar.startOfDay(later);
    if (!a0 || !b0)
        return 0;
    const auto n = calendar.daysBetween(*a0, *b0);
    // Zero for the same day and for reversed arguments; difference sorts its two instants before
    // calling.
    if (!n || *n < 1)
        return 0;
    // Whole weeks add five days each and only the remainder is walked. With a Saturday and Sunday
    // weekend, Monday 9 to Thursday 19 November 2026 is 10 days: 5 for the week, then the 16th,
    // 17th and 18th, making 8.
    qint64 count = 5 * (*n / 7);
    double cursor = calendar.addDays(*a0, int(7 * (*n / 7))).value_or(*a0);
    while (cursor < *b0) {
        if (!calendar.isWeekend(cursor))
            ++count;
        // If the step fails, the cursor jumps to the end, so the loop cannot run forever.
        cursor = calendar.addDays(cursor, 1).value_or(*b0);
    }
    return count;
}

Difference difference(QStringView startText, QStringView endText, double now)
{
    Difference result;
    const QStringView startTrimmed = trimmed(startText);
    const QStringView endTrimmed = trimmed(endText);
    // Either side may be empty and then means `now`; two empty sides give a distance of zero.
    const auto read = [now](QStringView text) { return text.isEmpty() ? std::optional(now) : parse(text, Format::automatic); };
    const auto start = read(startTrimmed);
    if (!start) {
        result.error = QStringLiteral("The first date isn\u2019t valid. ") + invalidReason(startTrimmed, Format::automatic);
        return result;
    }
    const auto end = read(endTrimmed);
    if (!end) {
        result.error = QStringLiteral("The second date isn\u2019t valid. ") + invalidReason(endTrimmed, Format::automatic);
        return result;
    }
    const double d = *end - *start;
    result.negative = d < 0;
    // The sign is kept apart and the fraction dropped, so the parts below are whole and not
    // negative. 93784 s splits into 1 day, 2 hours, 3 minutes and 4 seconds, "P1DT2H3M4S", with
    // days of exactly 86400 seconds.
    const qint64 S = qint64(std::trunc(std::abs(d)));
    result.days = S / 86400;
    result.hours = S % 86400 / 3600;
    result.minutes = S % 3600 / 60;
    QString iso = QStringLiteral("P");
    if (S >= 86400)
        iso += QString::number(result.days) + u'D';
    QString time;
    if (S % 86400 >= 3600)
        time += QString::number(result.hours) + u'H';
    if (S % 3600 >= 60)
        time += QString::number(result.minutes) + u'M';
    if (S % 60 >= 1)
        time += QString::number(S % 60) + u'S';
    // "T" may stand only before a time part, so one exact day is "P1D"; a duration needs at least
    // one part, so zero is "PT0S".
    if (!time.isEmpty())
        iso += u'T' + time;
    else if (S < 86400)
        iso += QStringLiteral("T0S");
    result.iso = (result.negative ? QStringLiteral("-") : QString()) + iso;
    result.weeks = counted(S / 604800, QStringLiteral("week")) + u' ' + counted(result.days % 7, QStringLiteral("day"));
    // Taken from the unrounded distance, so fractions of a second still count here.
    result.totalHours = std::abs(d) / 3600;
    result.weekdays = countWeekdays(std::min(*start, *end), std::max(*start, *end));
    return result;
}

QString Difference::headline() const
{
    // Hours are what remains after the days, not the total, and the one sign covers both.
    return (negative ? QStringLiteral("\u2212") : QString()) + grouped(days) + (days == 1 ? QStringLiteral(" day") : QStringLiteral(" days"))
           + QStringLiteral(", ") + grouped(hours) + (hours == 1 ? QStringLiteral(" hour") : QStringLiteral(" hours"));
}

QString Difference::outputText() const
{
    if (error)
        return {};
    // The parts are magnitudes; a negative distance shows only in the ISO duration line.
    return QStringList{QStringLiteral("Days: ") + QString::number(days), QStringLiteral("Hours: ") + QString::number(hours),
                       QStringLiteral("Minutes: ") + QString::number(minutes),
                       QStringLiteral("Weekdays: ") + QString::number(weekdays),
                       QStringLiteral("Total hours: ") + totalHoursText(totalHours), QStringLiteral("ISO duration: ") + iso,
                       QStringLiteral("Weeks: ") + weeks}
        .join(u'\n');
}

QString Result::outputText() const
{
    if (error)
        return {};
    QStringList lines;
    for (const Row &row : rows)
        lines.append(row.label + QStringLiteral(": ") + row.value);
    // Zone lines follow the rows in the form "Tokyo: Tue, Nov 10 · 18:41 (UTC+9)".
    for (const Zone &zone : zones)
        lines.append(zone.name + QStringLiteral(": ") + zone.time + QStringLiteral(" (") + zone.offset + u')');
    return lines.join(u'\n');
}

} // namespace DesktopWorkspace::QelDateTimeCompute
