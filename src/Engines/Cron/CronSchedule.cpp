/*
 * Reads a cron expression into five sets of numbers and answers from them when it runs and how to
 * say so in English. Parsing expands a macro, splits the text at white space, turns month and
 * weekday names into numbers and checks each field against its bounds. Each field keeps both its
 * source as written and its values, because the summary and the day rule look at a leading star
 * while matching looks at the values. The search walks calendar days in the given zone and asks
 * for the runs of each matching day, which turns wall-clock times into instants.
 */
#include "Engines/Cron/CronSchedule.h"

#include "HostPlatform/Cancellation.h"
#include "Engines/Text/InspectionText.h"

#include <QHash>

#include <algorithm>
#include <set>

namespace WorkspaceFeature {

namespace {

// Bounds the walk in nextRuns, so an expression that matches no date, such as "0 0 30 2 *", ends
// with an empty list.
constexpr int kSearchDays = 8784;

struct FieldBounds
{
    int lowest;
    int highest;
};

// In field order. The weekday accepts 7 as well as 0 for Sunday; parse folds the two together.
constexpr FieldBounds kBounds[5] = {{0, 59}, {0, 23}, {1, 31}, {1, 12}, {0, 7}};

// The keys are lower case because both look-ups lower the text first. A key longer than nine
// characters would also need a larger longestMacro in isMacro.
const QHash<QString, QString> &macros()
{
    static const QHash<QString, QString> table{
        {QStringLiteral("@hourly"), QStringLiteral("0 * * * *")},
        {QStringLiteral("@daily"), QStringLiteral("0 0 * * *")},
        {QStringLiteral("@midnight"), QStringLiteral("0 0 * * *")},
        {QStringLiteral("@weekly"), QStringLiteral("0 0 * * 0")},
        {QStringLiteral("@monthly"), QStringLiteral("0 0 1 * *")},
        {QStringLiteral("@yearly"), QStringLiteral("0 0 1 1 *")},
        {QStringLiteral("@annually"), QStringLiteral("0 0 1 1 *")},
    };
    return table;
}

// The position gives the number: numbered writes index + 1 for a month and the plain index for a
// weekday, so the order must stay.
const char16_t *const kMonthNames[12] = {u"JAN", u"FEB", u"MAR", u"APR", u"MAY", u"JUN",
                                         u"JUL", u"AUG", u"SEP", u"OCT", u"NOV", u"DEC"};
const char16_t *const kWeekdayNames[7] = {u"SUN", u"MON", u"TUE", u"WED", u"THU", u"FRI", u"SAT"};
const char16_t *const kWeekdayDisplay[7] = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
const char16_t *const kMonthDisplay[12] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                           u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};

CronError invalid(const QString &message)
{
    return CronError{message};
}

// A QSet has no order, and callers take first and last as the smallest and largest value.
QList<int> sortedValues(const QSet<int> &values)
{
    QList<int> sorted(values.cbegin(), values.cend());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

QString joinedNumbers(const QList<int> &values)
{
    QStringList texts;
    for (int value : values)
        texts.append(QString::number(value));
    return texts.join(QStringLiteral(", "));
}

} // namespace

// Takes a comma list of "*", a number or a range, each with an optional "/step", and joins the
// values in one set, so overlaps count once. One bad piece fails the whole field. On success the
// set is never empty, since each piece adds at least its start.
std::expected<QSet<int>, CronError> CronField::parse(const QString &text, int lowest, int highest)
{
    QSet<int> values;
    // The text goes in last, so a "%1" typed by the user is not taken for a placeholder.
    const QString outside = QStringLiteral("Value outside %1...%2: %3").arg(lowest).arg(highest).arg(text);
    for (QStringView piece : QStringView(text).split(u',')) {
        const QList<QStringView> parts = piece.split(u'/');
        if (parts.size() > 2 || parts.first().isEmpty())
            return std::unexpected(invalid(QStringLiteral("Invalid cron field: ") + text));
        qint64 step = 1;
        if (parts.size() == 2) {
            const auto parsed = InspectionText::parseDecimalInteger(parts[1]);
            // In the minute field a step may be at most 60, which leaves just the start value. The
            // limit also keeps the loop's addition far from overflow.
            if (!parsed || *parsed <= 0 || *parsed > highest + 1)
                return std::unexpected(invalid(QStringLiteral("Invalid step in ") + text));
            step = *parsed;
        }
        qint64 start = lowest;
        qint64 end = highest;
        if (parts.first() != u"*") {
            const QList<QStringView> range = parts.first().split(u'-');
            if (range.size() > 2)
                return std::unexpected(invalid(outside));
            const auto first = InspectionText::parseDecimalInteger(range[0]);
            if (!first || *first < lowest || *first > highest)
                return std::unexpected(invalid(outside));
            start = *first;
            // An upper bound that does not parse becomes -1, below each field's lowest value, so
            // the range check below rejects it.
            if (range.size() == 2)
                end = InspectionText::parseDecimalInteger(range[1]).value_or(-1);
            else
                end = parts.size() == 2 ? highest : start;
            if (end < lowest || end > highest || start > end)
                return std::unexpected(invalid(QStringLiteral("Invalid range: ") + text));
        }
        for (qint64 value = start; value <= end; value += step)
            values.insert(int(value));
    }
    return values;
}

// Runs of white space count as one break, and space at either end adds no empty piece, so the
// count of pieces can be compared with five.
QStringList CronSchedule::splitFields(const QString &text)
{
    QStringList pieces;
    QString current;
    for (QChar c : text) {
        if (c.isSpace()) {
            if (!current.isEmpty())
                pieces.append(std::exchange(current, QString()));
        } else {
            current.append(c);
        }
    }
    if (!current.isEmpty())
        pieces.append(current);
    return pieces;
}

bool CronSchedule::isMacro(QStringView text)
{
    constexpr qsizetype longestMacro = 9; // "@annually", "@midnight"
    // The length test comes first, so a long text is neither copied nor lowered.
    return text.size() <= longestMacro && macros().contains(text.toString().toLower());
}

QString CronSchedule::expanded(const QString &text)
{
    // Text that is no macro comes back unchanged.
    return macros().value(text.toLower(), text);
}

// Only the month and weekday fields take names, in either case: "mon-fri" in the weekday field
// becomes "1-5". Other letters stay and make CronField::parse fail.
QString CronSchedule::numbered(const QString &field, int index)
{
    QString upper = field.toUpper();
    if (index == 3) {
        for (int m = 0; m < 12; ++m)
            upper.replace(QString::fromUtf16(kMonthNames[m]), QString::number(m + 1));
    } else if (index == 4) {
        for (int d = 0; d < 7; ++d)
            upper.replace(QString::fromUtf16(kWeekdayNames[d]), QString::number(d));
    }
    return upper;
}

std::expected<CronSchedule, CronError> CronSchedule::parse(const QString &text)
{
    CronSchedule schedule;
    schedule.expression = expanded(text);

    const QStringList pieces = splitFields(schedule.expression);
    if (pieces.size() != 5)
        return std::unexpected(invalid(QStringLiteral("Use five fields: minute, hour, day, month, weekday.")));

    for (int index = 0; index < 5; ++index) {
        auto values = CronField::parse(numbered(pieces[index], index), kBounds[index].lowest, kBounds[index].highest);
        if (!values)
            return std::unexpected(values.error());
        // Sunday ends up as 0 alone: "5-7" is read as 5, 6, 7 and kept as 0, 5, 6. The search and
        // limits both count on this.
        if (index == 4 && values->remove(7))
            values->insert(0);
        // The source is the piece before names are replaced, so a leading star can still be seen.
        schedule.fields.append(CronField{pieces[index], *values});
    }
    return schedule;
}

bool CronSchedule::limits(int index) const
{
    if (fields.size() != 5 || index < 0 || index > 4)
        return false;
    // The weekday field holds 0 to 6 once read, 7 being Sunday's other name.
    const int highest = index == 4 ? 6 : kBounds[index].highest;
    return fields[index].values.size() < highest - kBounds[index].lowest + 1;
}

bool CronSchedule::eitherDayMatches() const
{
    return fields.size() == 5 && !fields[2].source.startsWith(u'*') && !fields[4].source.startsWith(u'*');
}

QString CronSchedule::summary() const
{
    if (fields.size() != 5)
        return QString(); // not a parsed schedule
    if (expression == u"* * * * *")
        return QStringLiteral("Every minute");
    const CronField &minute = fields[0];
    const CronField &hour = fields[1];
    const CronField &day = fields[2];
    const CronField &month = fields[3];
    const CronField &weekday = fields[4];
    const QList<int> minutes = sortedValues(minute.values);
    const QList<int> hours = sortedValues(hour.values);

    QString text;
    if (hour.source.startsWith(u"*/") && minute.values == QSet<int>{0}) {
        text = QStringLiteral("Every ") + hour.source.mid(2) + QStringLiteral(" hours");
    } else if (minute.source.startsWith(u"*/") && hour.source.startsWith(u"*")) {
        // The order of these cases matters: this one takes the hour fields that start with a star,
        // so the next sees only listed hours or ranges.
        text = QStringLiteral("Every ") + minute.source.mid(2) + QStringLiteral(" minutes");
    } else if (minute.source.startsWith(u"*/") && hours.size() == hours.last() - hours.first() + 1) {
        text = QStringLiteral("Every ") + minute.source.mid(2) + QStringLiteral(" minutes, ")
            + QString::asprintf("%02d:00\u2013%02d:%02d", hours.first(), hours.last(), minutes.last());
    } else if (minutes.size() == 1 && hours.size() == 1) {
        text = QString::asprintf("At %02d:%02d", hours.first(), minutes.first());
    } else {
        // For example "0,30 9,12,17 * * *" gives 2 x 3, "6 times per matching day".
        text = QString::number(qint64(minutes.size()) * qint64(hours.size())) + QStringLiteral(" times per matching day");
    }

    QStringList dayParts;
    if (!day.source.startsWith(u'*') || limits(2)) {
        const QList<int> days = sortedValues(day.values);
        dayParts.append((days.size() == 1 ? QStringLiteral("day ") : QStringLiteral("days ")) + joinedNumbers(days)
                        + QStringLiteral(" of the month"));
    }
    if (!weekday.source.startsWith(u'*') || limits(4)) {
        QSet<int> set;
        for (int value : weekday.values)
            set.insert(value % 7);
        if (set == QSet<int>{1, 2, 3, 4, 5}) {
            dayParts.append(QStringLiteral("Mon\u2013Fri"));
        } else if (set == QSet<int>{0, 6}) {
            dayParts.append(QStringLiteral("Sat\u2013Sun"));
        } else {
            QList<int> ordered(set.cbegin(), set.cend());
            // Puts Monday first: (1 + 6) % 7 is 0 and Sunday's (0 + 6) % 7 is 6, so "0,3" reads
            // "Wed, Sun".
            std::sort(ordered.begin(), ordered.end(), [](int a, int b) { return (a + 6) % 7 < (b + 6) % 7; });
            QStringList names;
            for (int value : ordered)
                names.append(QString::fromUtf16(kWeekdayDisplay[value]));
            dayParts.append(names.join(QStringLiteral(", ")));
        }
    }
    // The joining word follows the rule nextRuns applies: "0 9 1 * MON" gives "At 09:00, day 1 of
    // the month or Mon".
    if (!dayParts.isEmpty())
        text += QStringLiteral(", ") + dayParts.join(eitherDayMatches() ? QStringLiteral(" or ") : QStringLiteral(" and "));
    if (!month.source.startsWith(u'*') || limits(3)) {
        QStringList names;
        for (int value : sortedValues(month.values)) {
            if (value >= 1 && value <= 12)
                names.append(QString::fromUtf16(kMonthDisplay[value - 1]));
        }
        text += QStringLiteral(", in ") + names.join(QStringLiteral(", "));
    }
    return text;
}

// Checks neither the date nor the weekday against the fields; nextRuns does that before calling.
QList<QDateTime> CronSchedule::runsOnDay(QDate day, const QDateTime &start, const QTimeZone &zone, int count) const
{
    if (fields.size() != 5 || !zone.isValid())
        return {};
    const QList<int> hours = sortedValues(fields[1].values);
    const QList<int> minutes = sortedValues(fields[0].values);
    const QDateTime dayStart = day.startOfDay(zone);
    // A date the zone skipped entirely has no start, and so no runs.
    if (!dayStart.isValid())
        return {};
    // A wall-clock time of this day is an instant under one of the two UTC offsets in
    // force that day; it exists only when the zone really has that offset then. So a
    // skipped time maps back under neither offset and a repeated one under both. The
    // second offset is read at the start of the next day, which lies after every change
    // of this day even when the day is 25 hours long.
    QDateTime nextDayStart = day.addDays(1).startOfDay(zone);
    if (!nextDayStart.isValid())
        nextDayStart = dayStart.addSecs(86400);
    const int offsetBefore = zone.offsetFromUtc(dayStart);
    const int offsetAfter = zone.offsetFromUtc(nextDayStart);
    QList<int> offsets{offsetBefore};
    if (offsetAfter != offsetBefore)
        offsets.append(offsetAfter);
    const bool changesOffset = offsets.size() > 1;
    const qint64 startMs = start.toMSecsSinceEpoch();
    // Midnight of the date as if the zone were UTC. Taking an offset from a wall time built on it
    // gives the instant: 09:00 at +3600 seconds is 08:00 UTC.
    const qint64 dayUtcMs = QDateTime(day, QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();

    // Sorted by instant and free of duplicates, which the loops alone do not ensure when two
    // offsets are tried for each time.
    std::set<qint64> found;
    auto addRuns = [&] {
        for (int hour : hours) {
            for (int minute : minutes) {
                const qint64 wallMs = dayUtcMs + (qint64(hour) * 3600 + qint64(minute) * 60) * 1000;
                for (int offset : std::as_const(offsets)) {
                    const qint64 instantMs = wallMs - qint64(offset) * 1000;
                    // Strictly after the start, so passing the last run as the next start does not
                    // repeat it. Skipped times do not use up the count.
                    if (instantMs <= startMs)
                        continue;
                    const QDateTime instant = QDateTime::fromMSecsSinceEpoch(instantMs, zone);
                    // Say a zone goes from +1 to +2 hours at 02:00. For 02:30, +1 gives 01:30 UTC,
                    // when +2 is in force, and +2 gives 00:30 UTC, when +1 is, so neither is kept.
                    if (zone.offsetFromUtc(instant) == offset)
                        found.insert(instantMs);
                }
                // On a day with two readings of some times, later pairs may still sort
                // before the runs found so far, so only a plain day stops early.
                if (!changesOffset && qsizetype(found.size()) >= count)
                    return;
            }
        }
    };
    addRuns();
    QList<QDateTime> runs;
    runs.reserve(qsizetype(found.size()));
    for (qint64 ms : found)
        runs.append(QDateTime::fromMSecsSinceEpoch(ms, zone));
    return runs;
}

QList<QDateTime> CronSchedule::nextRuns(const QDateTime &start, int count, const QTimeZone &zone) const
{
    if (count < 1 || fields.size() != 5 || !start.isValid() || !zone.isValid())
        return {};
    const bool eitherDay = eitherDayMatches();
    QList<QDateTime> runs;
    // The walk starts on the zone's own date, which can differ from the date in the start's own
    // zone.
    QDate day = start.toTimeZone(zone).date();
    for (int examined = 0; examined < kSearchDays; ++examined) {
        // Cancellation leaves by an exception, so the runs gathered so far are lost.
        HostPlatform::checkCancellation();
        if (fields[3].values.contains(day.month())) {
            const bool dayMatch = fields[2].values.contains(day.day());
            // Qt numbers Monday 1 to Sunday 7; the remainder turns Sunday into the 0 the field
            // holds.
            const bool weekdayMatch = fields[4].values.contains(day.dayOfWeek() % 7);
            const bool matches = eitherDay ? (dayMatch || weekdayMatch) : (dayMatch && weekdayMatch);
            if (matches) {
                // Days come in ascending order and each day's runs are sorted, so the list stays
                // ascending. Each day may add up to the full count or more, hence the cut below.
                runs.append(runsOnDay(day, start, zone, count));
                if (runs.size() >= count)
                    return runs.first(count);
            }
        }
        const QDate next = day.addDays(1);
        if (!next.isValid())
            break;
        day = next;
    }
    // The search ran out of days, so this holds fewer runs than asked for, perhaps none.
    return runs;
}

} // namespace WorkspaceFeature
