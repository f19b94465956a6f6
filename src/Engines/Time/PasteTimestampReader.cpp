/*
 * Reads timestamps written as ISO dates, as a few fixed patterns or as Unix epoch numbers, and
 * gives the moment in time. readTimestamp first tries the hand-written ISO reader and turns to the
 * slower list of formatters only when that refuses; epoch numbers have their own entry,
 * readEpochTimestamp. Times without a zone are taken as local and go through PasteLocalOffsets,
 * which remembers the last offset and the span it holds for. One such object can therefore serve
 * many reads cheaply, but reading changes it.
 */
#include "Engines/Time/PasteTimestampReader.h"

#include "Engines/Paste/PasteFormat.h"

#include <QTimeZone>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

// Days from 1970-01-01 to a date of the Gregorian calendar, negative before it. For 1970-01-01
// itself: y 1969, era 4, yoe 369, doy 306, doe 135080, and 584388 + 135080 - 719468 = 0.
qint64 daysFromCivil(qint64 year, qint64 month, qint64 day)
{
    // Years are counted from March, which puts the leap day at the end of the year; January and
    // February belong to the year before.
    const qint64 y = month <= 2 ? year - 1 : year;
    // Division truncates toward zero, so negative years are shifted by 399 first to round down.
    // That keeps `yoe` between 0 and 399.
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yoe = y - era * 400;
    // The fraction gives the days before each month counted from March: 0 for March, 31 for April,
    // 61 for May.
    const qint64 doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

namespace PasteAnalyzer {

QDateTime dateFromEpochSeconds(double seconds)
{
    // Pinned just outside the years 1 to 9999, so far-off moments still read as such.
    constexpr double lowest = -62135596800.0 - 86400.0;
    constexpr double highest = 253402300799.0 + 86400.0;
    // NaN and both infinities take the upper bound, since converting them to an integer would be
    // undefined.
    const double clamped = std::isfinite(seconds) ? std::clamp(seconds, lowest, highest) : highest;
    // The floor goes to the earlier millisecond before 1970 too: -0.0005 seconds gives -1. The
    // small addend lifts a product that lands a hair under a whole number, as 1.005 * 1000 does.
    return QDateTime::fromMSecsSinceEpoch(qint64(std::floor(clamped * 1000.0 + 1e-6)), Qt::UTC);
}

std::optional<double> decimalNumber(QStringView text)
{
    // Gives one byte per unit, with "?" for what Latin-1 lacks, so the parse stops at such a
    // character.
    const QByteArray latin = text.toLatin1();
    double value = 0;
    const auto [end, error] = std::from_chars(latin.constData(), latin.constData() + latin.size(), value);
    // Nothing numeric at the start. A number followed by other text is still read, "12abc" as 12,
    // so callers check the whole form themselves.
    if (end == latin.constData())
        return std::nullopt;
    // from_chars leaves `value` untouched in this case, so returning it would read as 0.
    if (error == std::errc::result_out_of_range) {
        // Callers pass digits and a point only, so this is a magnitude too large:
        // infinity, as strtod reads it.
        return latin.startsWith('-') ? -HUGE_VAL : HUGE_VAL;
    }
    if (error != std::errc())
        return std::nullopt;
    return value;
}

PasteTimestampFormatters timestampFormatters()
{
    // Within each list the order is the order of trying, and readTimestamp goes through all of
    // `iso` before `pattern`. The POSIX locale keeps the patterns independent of the user's
    // language settings.
    PasteTimestampFormatters formatters;
    formatters.iso.push_back(PasteDateFormatter(u"yyyy-MM-dd'T'HH:mm:ss.SSSXXXXX", u"GMT", u"en_US_POSIX"));
    formatters.iso.push_back(PasteDateFormatter(u"yyyy-MM-dd'T'HH:mm:ssXXXXX", u"GMT", u"en_US_POSIX"));
    formatters.iso.push_back(PasteDateFormatter(u"yyyy-MM-dd", u"GMT", u"en_US_POSIX"));
    formatters.pattern.push_back(PasteDateFormatter(u"yyyy-MM-dd'T'HH:mm:ss", u"", u"en_US_POSIX"));
    formatters.pattern.push_back(PasteDateFormatter(u"yyyy-MM-dd'T'HH:mm", u"", u"en_US_POSIX"));
    formatters.pattern.push_back(PasteDateFormatter(u"yyyy-MM-dd'T'HH:mm:ss.SSS", u"", u"en_US_POSIX"));
    return formatters;
}

std::optional<QDateTime> readTimestamp(QStringView text, const PasteTimestampFormatters &formatters)
{
    if (auto date = readISOTimestamp(text))
        return date;
    QString replaced = text.toString();
    // The patterns demand a "T" between date and time, so "2024-05-01 10:00" is brought to that
    // form.
    replaced.replace(u' ', u'T');
    for (const PasteDateFormatter &formatter : formatters.iso)
        if (auto date = formatter.parse(replaced))
            return date;
    for (const PasteDateFormatter &formatter : formatters.pattern)
        if (auto date = formatter.parse(replaced))
            return date;
    return std::nullopt;
}

qint64 PasteLocalOffsets::at(qint64 seconds)
{
    // The offset holds from `m_from` up to but not including `m_until`, so moments between the
    // same two clock changes need no zone lookup.
    if (seconds >= m_from && seconds < m_until)
        return m_offset;
    // Looked up once and kept, so this object does not notice a later change of the system's zone.
    if (!m_zone)
        m_zone = QTimeZone::systemTimeZone();
    const QDateTime instant = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    m_offset = m_zone->offsetFromUtc(instant);
    // Without known transitions the answer is kept for this one second only.
    m_from = seconds;
    m_until = seconds + 1;
    if (m_zone->hasTransitions()) {
        // previousTransition looks strictly before its argument; the extra second lets a change at
        // this very instant count as the start of the span.
        const QTimeZone::OffsetData previous = m_zone->previousTransition(instant.addSecs(1));
        const QTimeZone::OffsetData next = m_zone->nextTransition(instant);
        m_from = previous.atUtc.isValid() ? previous.atUtc.toSecsSinceEpoch() : std::numeric_limits<qint64>::min();
        m_until = next.atUtc.isValid() ? next.atUtc.toSecsSinceEpoch() : std::numeric_limits<qint64>::max();
        // Transitions that don't bracket the instant are not trusted: it is asked again next time.
        if (seconds < m_from || seconds >= m_until) {
            m_from = seconds;
            m_until = seconds + 1;
        }
    }
    return m_offset;
}

qint64 PasteLocalOffsets::instantOf(qint64 wallSeconds)
{
    // Solve wall = instant + offset(instant). The offset at the wall time read as an
    // instant is a first guess; the offset a day before the guess finds the other
    // reading when the wall time is shown twice.
    const auto wallAt = [this](qint64 instant) { return instant + at(instant); };
    const qint64 guessed = at(wallSeconds);
    const qint64 first = wallSeconds - guessed;
    const qint64 firstWall = wallAt(first);
    const bool firstReads = firstWall == wallSeconds;
    // Recovers the offset in force at `first` without another lookup.
    qint64 other = firstWall - first;
    if (firstReads) {
        constexpr qint64 day = 86400;
        // Where +2 falls back to +1 at 01:00 UTC, 02:30 is shown twice. The guess +1 gives 01:30
        // UTC, the day before gives +2, and 00:30 UTC also reads 02:30, so the earlier moment is
        // returned.
        other = at(first - day);
        if (other == guessed)
            return first;
    }
    const qint64 second = wallSeconds - other;
    if (wallAt(second) == wallSeconds)
        return second;
    // The offset changed within the past day, but this wall time is shown only once.
    if (firstReads)
        return first;
    // Skipped by the clocks: neither offset reads it, and the offset before the change
    // gives the later instant.
    return std::max(first, second);
}

namespace {

// `count` ASCII digits at `position`, which moves past them. Read from the UTF-16 text:
// every unit of a character beyond ASCII differs from every ASCII character, as each byte
// of its UTF-8 does.
std::optional<int> readDigits(int count, qsizetype &position, QStringView text)
{
    // Checked before any unit is read. On each failure `position` stays where it was, as it moves
    // only after the last digit has passed.
    if (text.size() - position < count)
        return std::nullopt;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text[position + i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    position += count;
    return value;
}

} // namespace

std::optional<qint64> readISOMilliseconds(QStringView text, PasteLocalOffsets &offsets)
{
    // The shortest form is a date; a text far longer than any timestamp is not read.
    if (text.size() < 10 || text.size() > 4096)
        return std::nullopt;
    qsizetype at = 0;
    // Moves past the character only when it matches.
    auto expect = [&](char16_t c) {
        if (at >= text.size() || text[at] != c)
            return false;
        ++at;
        return true;
    };
    const auto year = readDigits(4, at, text);
    if (!year || !expect(u'-'))
        return std::nullopt;
    const auto month = readDigits(2, at, text);
    if (!month || !expect(u'-'))
        return std::nullopt;
    const auto day = readDigits(2, at, text);
    if (!day || *month < 1 || *month > 12 || *day < 1 || *day > 31)
        return std::nullopt;
    const qint64 days = daysFromCivil(*year, *month, *day);
    // A date alone means midnight UTC, whereas a date with a time but no zone is local.
    if (at == text.size())
        return days * 86400 * 1000;

    if (text[at] != u'T' && text[at] != u' ')
        return std::nullopt;
    ++at;
    const auto hour = readDigits(2, at, text);
    if (!hour || !expect(u':'))
        return std::nullopt;
    const auto minute = readDigits(2, at, text);
    if (!minute || *hour >= 24 || *minute >= 60)
        return std::nullopt;
    qint64 wholeSeconds = 0;
    double fraction = 0;
    if (at < text.size() && text[at] == u':') {
        ++at;
        const auto seconds = readDigits(2, at, text);
        // Second 60 is let through for leap seconds; the sum below turns 23:59:60 into the
        // following midnight.
        if (!seconds || *seconds > 60)
            return std::nullopt;
        wholeSeconds = *seconds;
        // ISO 8601 allows a comma as well as a point. At least one digit must follow, and any
        // number may.
        if (at < text.size() && (text[at] == u'.' || text[at] == u',')) {
            ++at;
            double scale = 0.1;
            const qsizetype first = at;
            while (at < text.size() && text[at] >= u'0' && text[at] <= u'9') {
                fraction += (text[at].unicode() - u'0') * scale;
                scale /= 10;
                ++at;
            }
            if (at == first)
                return std::nullopt;
        }
    }
    const qint64 localWhole = days * 86400 + qint64(*hour) * 3600 + qint64(*minute) * 60 + wholeSeconds;
    // The fraction is cut to whole milliseconds, not rounded: .1239 gives 123. The small addend
    // makes up for digit sums that land just under a whole one.
    auto make = [&](qint64 whole) { return whole * 1000 + qint64(std::floor(fraction * 1000 + 1e-6)); };
    if (at == text.size())
        return make(offsets.instantOf(localWhole));
    // There is a unit to read here, because a text that ended after the time has already returned.
    const char16_t zone = text[at++].unicode();
    if (zone == u'Z') {
        if (at != text.size())
            return std::nullopt;
        return make(localWhole);
    }
    if (zone != u'+' && zone != u'-')
        return std::nullopt;
    const auto offsetHours = readDigits(2, at, text);
    if (!offsetHours)
        return std::nullopt;
    // The colon is optional, so "+0530" and "+05:30" read alike, but the minutes are required and
    // "+05" is refused.
    if (at < text.size() && text[at] == u':')
        ++at;
    const auto offsetMinutes = readDigits(2, at, text);
    if (!offsetMinutes || at != text.size() || *offsetHours >= 24 || *offsetMinutes >= 60)
        return std::nullopt;
    const qint64 offset = qint64(*offsetHours) * 3600 + qint64(*offsetMinutes) * 60;
    // The offset is how far the wall clock is ahead of UTC, so it is taken off: 10:00+05:30 is
    // 04:30 UTC.
    return make(localWhole - (zone == u'+' ? offset : -offset));
}

std::optional<QDateTime> readISOTimestamp(QStringView text)
{
    // Starts with a fresh cache on each call. Code that reads many texts can keep one and call
    // readISOMilliseconds directly.
    PasteLocalOffsets offsets;
    const std::optional<qint64> milliseconds = readISOMilliseconds(text, offsets);
    if (!milliseconds)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*milliseconds, Qt::UTC);
}

std::optional<QDateTime> readEpochTimestamp(QStringView text)
{
    // Ten digits, with or without a fraction, are seconds; thirteen digits are milliseconds. Other
    // lengths are refused.
    static const QString pattern = uR"(^\d{10}(\.\d+)?$|^\d{13}$)"_s;
    const auto expression = PasteFormat::regex(pattern, false);
    if (!expression || !expression->matchesWhole(text))
        return std::nullopt;
    const auto number = decimalNumber(text);
    if (!number)
        return std::nullopt;
    // Length alone does not decide: "1700000000.12" also has 13 characters, but its point marks it
    // as seconds.
    const bool milliseconds = text.size() == 13 && !text.contains(u'.');
    return dateFromEpochSeconds(milliseconds ? *number / 1000.0 : *number);
}

} // namespace PasteAnalyzer

} // namespace WorkspaceFeature
