// The timestamp report: a Unix time in seconds, milliseconds, microseconds or
// nanoseconds, or a date written as text, shown in the usual notations.
#include "Engines/Paste/PasteAnalyzer.h"

#include "Engines/Time/PasteDateFormatter.h"
#include "Engines/Paste/PasteFormat.h"
#include "Engines/Time/PasteTimestampReader.h"
#include "Engines/Time/QelDates.h"
#include "Engines/Time/UnixTime.h"

#include <QTimeZone>

#include <cmath>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature::PasteAnalyzer {

namespace {

PasteRow formatRow(const QString &key, const QString &value)
{
    return PasteRow{key, value, QString(), PasteTone::fg, PasteTone::dim, false, std::nullopt};
}

qint64 floorDivide(qint64 value, qint64 divisor)
{
    const qint64 quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

} // namespace

std::expected<PasteReport, PasteError> timestampReport(const QString &text, const QDateTime &now)
{
    constexpr double earliest = -62135596800.0;
    constexpr double latest = 253402300799.0;
    QDateTime date;
    double seconds = 0;
    std::optional<qint64> exactMilliseconds; // a date read from text is exact to the millisecond
    QString kind;
    if (const auto stamp = DesktopWorkspace::readUnixTime(text)) {
        // The unit as the Date & Time tool reads it, by magnitude: 12 digits are still seconds.
        switch (stamp->unit) {
        case DesktopWorkspace::UnixTimeUnit::seconds: kind = u"unix seconds"_s; break;
        case DesktopWorkspace::UnixTimeUnit::milliseconds: kind = u"unix milliseconds"_s; break;
        case DesktopWorkspace::UnixTimeUnit::microseconds: kind = u"unix microseconds"_s; break;
        case DesktopWorkspace::UnixTimeUnit::nanoseconds: kind = u"unix nanoseconds"_s; break;
        }
        seconds = stamp->seconds();
        if (!std::isfinite(seconds) || seconds < earliest || seconds > latest)
            return std::unexpected(PasteError{u"not a date: out of range"_s});
        date = dateFromEpochSeconds(seconds);
    } else if (matches(text, uR"(^\d+(\.\d+)?$)"_s)) {
        // Digits beyond what a number holds.
        return std::unexpected(PasteError{u"not a date: out of range"_s});
    } else {
        // The machine forms first; then the dates in words the Date & Time tool reads (RFC 2822
        // mail dates, "Mar 14, 2025"), so that the card shows the moment the tool converts.
        std::optional<QDateTime> read = readTimestamp(text, timestampFormatters());
        if (!read && !text.contains(u'\n'))
            read = DesktopWorkspace::parseDate(text);
        if (!read)
            return std::unexpected(PasteError{u"not a date"_s});
        date = *read;
        exactMilliseconds = date.toMSecsSinceEpoch();
        seconds = *exactMilliseconds / 1000.0;
        kind = u"date string"_s;
    }

    // µs and ns as written, past the milliseconds the date holds
    const QString fraction = DesktopWorkspace::preciseFraction(text);
    date = DesktopWorkspace::atWrittenMillisecond(date, fraction);
    const QString iso = DesktopWorkspace::withFraction(PasteDateFormatter::iso8601(date), fraction);
    PasteReport report;
    report.label = u"Timestamp"_s;
    report.tone = PasteTone::number;
    report.summary = kind;
    report.highlights = {
        PasteHighlight{u"Relative"_s, PasteFormat::relativeTime(date, now), date > now ? PasteTone::ok : PasteTone::fg},
        PasteHighlight{u"Local"_s, PasteDateFormatter::abbreviatedDateTime(date), PasteTone::fg},
        PasteHighlight{u"UTC"_s, iso, PasteTone::fg},
    };

    const PasteDateFormatter rfc2822(u"EEE, dd MMM yyyy HH:mm:ss 'GMT'", u"UTC", u"en_US_POSIX");
    const QDate localDay = date.toTimeZone(QTimeZone::systemTimeZone()).date();
    const QList<PasteRow> rows = {
        formatRow(u"unix s"_s, QString::number(exactMilliseconds ? floorDivide(*exactMilliseconds, 1000)
                                                                 : qint64(std::floor(seconds)))),
        formatRow(u"unix ms"_s,
                  QString::number(exactMilliseconds ? *exactMilliseconds : qint64(std::trunc(seconds * 1000.0)))),
        formatRow(u"ISO 8601"_s, iso),
        formatRow(u"RFC 2822"_s, rfc2822.format(date)),
        formatRow(u"weekday"_s, PasteDateFormatter::shortWeekdaySymbol(localDay.dayOfWeek() % 7)),
        formatRow(u"day of year"_s, QString::number(localDay.isValid() ? localDay.dayOfYear() : 0)),
    };
    report.sections.append(PasteSection{u"Formats"_s, PasteSection::Rows{rows}, std::nullopt, false, std::nullopt});
    return report;
}

} // namespace WorkspaceFeature::PasteAnalyzer
