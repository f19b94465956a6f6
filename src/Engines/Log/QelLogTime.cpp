/*
 * Reads the time text of log entries into seconds that can be compared, and sorts entries by them.
 * An epoch count or a text with a date gives seconds since 1970, while a bare clock gives seconds
 * since midnight and is marked as having no date. Sorting reads each entry's timestamp once,
 * places bare clocks on the day of a dated entry nearby, and returns positions, leaving the
 * entries themselves untouched. A separate path formats an epoch count as a UTC clock straight
 * from its digits.
 */
#include "Engines/Log/QelLogTime.h"
#include "Engines/Log/LogLineStart.h"

#include "Engines/Log/QelLogNumbers.h"
#include "HostPlatform/Regex.h"
#include "Engines/Log/LogText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace DesktopWorkspace {

namespace {

using HostPlatform::Regex;

const Regex &datePattern()
{
    // Anchored at the start only, so text after the date is ignored. Groups 1 to 3 are the date, 4
    // to 6 the clock, 7 the fraction and 8 the zone; instant() reads them by these numbers.
    static const Regex pattern(u"^\\[?(\\d{4})[-/](\\d{2})[-/](\\d{2})(?:[ T](\\d{2}):(\\d{2})(?::(\\d{2}))?"
                               u"(?:[.,](\\d{1,9}))?)?\\s*(Z|[+-]\\d{2}(?::?\\d{2})?)?",
                               Regex::CaseInsensitive);
    return pattern;
}

const Regex &clockPattern()
{
    // The lookbehind keeps a match from starting inside a longer run of digits, as in "112:03:04".
    static const Regex pattern(u"(?<!\\d)(\\d{2}):(\\d{2}):(\\d{2})(?:[.,](\\d{1,9}))?");
    return pattern;
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
qint64 daysFromCivil(qint64 year, qint64 month, qint64 day)
{
    // Years are counted from March, so a leap day falls at the end of its year: 1970-01-01 is
    // taken as month ten of 1969.
    year -= month <= 2;
    // Division truncates toward zero, so a negative year is shifted by 399 first to round down.
    const qint64 era = (year >= 0 ? year : year - 399) / 400;
    const qint64 yearOfEra = year - era * 400;
    const qint64 dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

double fraction(QStringView digits)
{
    if (digits.isEmpty())
        return 0;
    return readLogNumber(QStringLiteral("0.") + digits.toString()).value_or(0);
}

int integer(QStringView text)
{
    // An empty capture gives 0, so a date without a clock counts as midnight.
    return text.toInt();
}

} // namespace

QString QelLogOrders::title(QelLogOrder order)
{
    switch (order) {
    case QelLogOrder::written: return QStringLiteral("As written");
    case QelLogOrder::oldestFirst: return QStringLiteral("Oldest first");
    case QelLogOrder::newestFirst: return QStringLiteral("Newest first");
    }
    return {};
}

std::optional<QelLogTime::Instant> QelLogTime::instant(QStringView text)
{
    const QStringView trimmed = LogFeature::LogText::trimBlanks(text);
    if (trimmed.isEmpty())
        return std::nullopt;
    if (trimmed.front().isDigit()
        && std::all_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.isDigit() || c == u'.'; })) {
        if (const auto v = readLogNumber(trimmed)) {
            // The size of the count tells its unit: 1767261302123 is at least 1e11 and below 1e14,
            // so it is milliseconds. epochClock() uses the same limits, and the two must change
            // together.
            const double seconds = *v >= 1e17 ? *v / 1e9 : *v >= 1e14 ? *v / 1e6 : *v >= 1e11 ? *v / 1e3 : *v;
            return Instant{seconds, true};
        }
    }
    if (const auto match = datePattern().firstMatch(trimmed)) {
        bool yearRead = false, monthRead = false, dayRead = false;
        const int year = match->captured(trimmed, 1).toInt(&yearRead);
        const int month = match->captured(trimmed, 2).toInt(&monthRead);
        const int day = match->captured(trimmed, 3).toInt(&dayRead);
        if (yearRead && monthRead && dayRead && month >= 1 && month <= 12 && day >= 1 && day <= 31) {
            double seconds = double(daysFromCivil(year, month, day)) * 86400 + integer(match->captured(trimmed, 4)) * 3600
                + integer(match->captured(trimmed, 5)) * 60 + integer(match->captured(trimmed, 6))
                + fraction(match->captured(trimmed, 7));
            // 10:00+02:00 is 08:00 UTC, hence the subtraction. A date without a zone is taken as
            // UTC.
            if (match->hasGroup(8))
                seconds -= zoneOffset(match->captured(trimmed, 8));
            return Instant{seconds, true};
        }
    }
    // the other forms of a date a log writes: "11/Feb/2013:06:43:36 +0000", "Sat Apr 27 03:33:07
    // PDT 2013", "06/09/2014 02:49:59:447 PM"
    if (const auto time = LogFeature::LogLineStart::readTime(trimmed); time && time->hasDate() && !time->epoch)
        return Instant{time->secondsSinceEpoch(), true};
    if (const auto match = clockPattern().firstMatch(trimmed)) {
        const double seconds = integer(match->captured(trimmed, 1)) * 3600 + integer(match->captured(trimmed, 2)) * 60
            + integer(match->captured(trimmed, 3)) + fraction(match->captured(trimmed, 4));
        return Instant{seconds, false};
    }
    return std::nullopt;
}

QString QelLogTime::epochClock(QStringView text)
{
    const qsizetype point = text.indexOf(u'.');
    if (text.isEmpty() || text.size() > 24 || point == 0 || (point > 0 && text.indexOf(u'.', point + 1) > 0)
        || !std::all_of(text.begin(), text.end(), [](QChar c) { return (c >= u'0' && c <= u'9') || c == u'.'; }))
        return {};
    const QStringView whole = point > 0 ? text.first(point) : text;
    const QStringView fraction = point > 0 ? text.sliced(point + 1) : QStringView();
    bool read = false;
    const qint64 count = whole.toLongLong(&read);
    // A count too large for 64 bits, or one of fewer than nine digits, gives an empty clock.
    if (!read || whole.size() < 9)
        return {};
    // The unit told by the count's size, as instant() tells it. The milliseconds come from the
    // digits as written: a double holds a count of seconds only to a fraction of a microsecond,
    // and 1767261302.123 would read as .122999.
    const qint64 perSecond = count >= 100'000'000'000'000'000 ? 1'000'000'000
        : count >= 100'000'000'000'000                        ? 1'000'000
        : count >= 100'000'000'000                            ? 1'000
                                                              : 1;
    const qint64 seconds = count / perSecond;
    int millis = 0;
    if (perSecond >= 1000) {
        // Finer digits are cut off, not rounded: 123456 microseconds give 123.
        millis = int(count % perSecond / (perSecond / 1000));
    } else {
        // Missing digits count as zeros, so ".5" gives 500 milliseconds.
        for (qsizetype i = 0; i < 3; ++i)
            millis = millis * 10 + (i < fraction.size() ? fraction[i].unicode() - u'0' : 0);
    }
    // 1767261302 leaves 35702 seconds of its day, shown as 09:55:02.
    const qint64 ofDay = seconds % 86400;
    QString clock = QString::asprintf("%02d:%02d:%02d", int(ofDay / 3600), int(ofDay / 60 % 60), int(ofDay % 60));
    // the milliseconds, where the count holds any
    if (millis > 0)
        clock += QString::asprintf(".%03d", millis);
    return clock;
}

int QelLogTime::zoneOffset(QStringView zone)
{
    if (zone.compare(u"Z", Qt::CaseInsensitive) == 0)
        return 0;
    const int sign = zone.startsWith(u'-') ? -1 : 1;
    // Dropping the colon lets "+05:30" and "+0530" both give 19800; "-08" has no minute digits and
    // gives -28800.
    QString digits;
    for (const QChar c : zone) {
        if (c.isDigit())
            digits += c;
    }
    const int hours = digits.left(2).toInt();
    const int minutes = digits.mid(2, 2).toInt();
    return sign * (hours * 3600 + minutes * 60);
}

QList<int> QelLogTime::order(const QList<QelLogLine> &lines, bool descending)
{
    std::vector<std::optional<Instant>> instants;
    instants.reserve(size_t(lines.size()));
    for (const QelLogLine &line : lines)
        instants.push_back(instant(line.timestamp));
    const auto dayOf = [](double seconds) { return std::floor(seconds / 86400) * 86400; };
    // Starts as the day of the first dated entry, so bare clocks written before it land on that
    // day too.
    double day = 0;
    for (const auto &found : instants) {
        if (found && found->hasDate) {
            day = dayOf(found->seconds);
            break;
        }
    }
    std::vector<double> keys(instants.size());
    // Entries ahead of the first readable time sort before all timed ones, or after them when
    // descending.
    double key = -std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < instants.size(); ++i) {
        if (const auto &found = instants[i]) {
            if (found->hasDate) {
                key = found->seconds;
                day = dayOf(found->seconds);
            } else {
                key = day + found->seconds;
            }
        }
        // An entry without a readable time takes the key of the one above it.
        keys[i] = key;
    }
    QList<int> positions(lines.size());
    std::iota(positions.begin(), positions.end(), 0);
    // The sort must be stable: entries with equal keys, such as untimed ones and the entry they
    // follow, keep their written order in both directions.
    std::stable_sort(positions.begin(), positions.end(), [&](int a, int b) {
        return descending ? keys[size_t(a)] > keys[size_t(b)] : keys[size_t(a)] < keys[size_t(b)];
    });
    return positions;
}

} // namespace DesktopWorkspace
