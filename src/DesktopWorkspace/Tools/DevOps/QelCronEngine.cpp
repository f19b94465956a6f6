/*
 * Reads a five-field cron expression and puts it into English: a sentence, a cadence, a reading of
 * each field, the problem if there is one, and the next runs. evaluate leads the way: explain
 * looks for the first problem and the field it is in, and only an expression without one is parsed
 * into a report. The wording functions draw on two sides of a parsed field, its source text for
 * how it was written and its value set for what it matches. report lays the outcome out as plain
 * text. The state kept between calls is limited to constant tables built on first use.
 */
#include "DesktopWorkspace/Tools/DevOps/QelCronEngine.h"

#include "DesktopWorkspace/Tools/DevOps/QelDevOpsText.h"
#include "HostPlatform/DateFormatter.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <ranges>

namespace DesktopWorkspace::QelCronEngine {

namespace {

// Both ends are inclusive.
struct Bounds
{
    qint64 lowest;
    qint64 highest;
};

// In field order: minute, hour, day, month, weekday. Weekday goes up to 7 because cron takes both
// 0 and 7 as Sunday; the naming code folds them together with a modulo of 7.
constexpr Bounds kBounds[5] = {{0, 59}, {0, 23}, {1, 31}, {1, 12}, {0, 7}};

const QStringList &shortMonths()
{
    static const QStringList names{u"Jan"_qs, u"Feb"_qs, u"Mar"_qs, u"Apr"_qs, u"May"_qs, u"Jun"_qs,
                                   u"Jul"_qs, u"Aug"_qs, u"Sep"_qs, u"Oct"_qs, u"Nov"_qs, u"Dec"_qs};
    return names;
}

const QStringList &fullMonths()
{
    static const QStringList names{u"January"_qs, u"February"_qs, u"March"_qs,     u"April"_qs,
                                   u"May"_qs,     u"June"_qs,     u"July"_qs,      u"August"_qs,
                                   u"September"_qs, u"October"_qs, u"November"_qs, u"December"_qs};
    return names;
}

// Indexed by cron's weekday number, so Sunday must stay first.
const QStringList &shortWeekdays()
{
    static const QStringList names{u"Sun"_qs, u"Mon"_qs, u"Tue"_qs, u"Wed"_qs, u"Thu"_qs, u"Fri"_qs, u"Sat"_qs};
    return names;
}

const QStringList &fullWeekdays()
{
    static const QStringList names{u"Sunday"_qs,   u"Monday"_qs, u"Tuesday"_qs, u"Wednesday"_qs,
                                   u"Thursday"_qs, u"Friday"_qs, u"Saturday"_qs};
    return names;
}

// Digits with an optional sign and nothing else; none on overflow.
std::optional<qint64> decimalInteger(QStringView text)
{
    bool ok = false;
    // toLongLong skips surrounding whitespace, so that is refused here. The empty test comes first
    // because front() and back() need a character.
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return std::nullopt;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// Empty parts vanish, so "1,,5" gives "1" and "5". The parts are copied into strings of their own
// and don't depend on the view's text.
QStringList splitSkippingEmpty(QStringView text, QChar separator)
{
    QStringList parts;
    for (QStringView part : text.split(separator, Qt::SkipEmptyParts))
        parts.append(part.toString());
    return parts;
}

QString capitalised(const QString &label)
{
    return label.left(1).toUpper() + label.mid(1);
}

// Minute 5 gives ":05".
QString twoDigitMinute(qint64 minute)
{
    return u':' + QString::number(minute).rightJustified(2, u'0');
}

QString hourName(int hour)
{
    return clockLabel(hour, 0, true);
}

// A QSet has no set order, and the phrases need the first and last values.
QList<int> sorted(const QSet<int> &values)
{
    QList<int> list(values.begin(), values.end());
    std::sort(list.begin(), list.end());
    return list;
}

// Expects distinct values. For 9 to 17, 17 - 9 + 1 = 9 equals the size of 9. Fewer than three
// values don't count as a run, so a pair is named one by one instead of as "x to y".
bool isConsecutive(const QList<int> &ascending)
{
    return ascending.size() >= 3 && ascending.last() - ascending.first() + 1 == ascending.size();
}

bool isRestricted(const CronField &field)
{
    return !field.source.startsWith(u'*');
}

// Whether a field is written as a restriction (isRestricted, cron's own test for whether
// either day field may match alone) or leaves out any of its values, as "*/2" does.
bool limits(const QList<CronField> &fields, int index)
{
    return isRestricted(fields[index]) || WorkspaceFeature::CronSchedule{QString(), fields}.limits(index);
}

bool eitherDayMatches(const QList<CronField> &fields)
{
    return WorkspaceFeature::CronSchedule{QString(), fields}.eitherDayMatches();
}

// "every 2nd day of the month, the 1st to the 31st" for a day field written as one step.
std::optional<QString> dayStepPhrase(const CronField &field)
{
    const qsizetype slash = field.source.indexOf(u'/');
    // Lists and single days are left to the caller, which names the days one by one. "10-20/5"
    // passes with the values 10, 15 and 20 and reads "on every 5th day of the month, the 10th to
    // the 20th".
    if (slash < 0 || field.source.contains(u',') || field.values.size() < 2)
        return std::nullopt;
    const std::optional<qint64> step = decimalInteger(QStringView(field.source).sliced(slash + 1));
    if (!step || *step < 2)
        return std::nullopt;
    const QList<int> days = sorted(field.values);
    return u"on every "_qs + ordinal(int(*step)) + u" day of the month, the "_qs + ordinal(days.first()) + u" to the "_qs
        + ordinal(days.last());
}

bool isPlainStar(const QString &source)
{
    return source.startsWith(u'*') && !source.contains(u'/');
}

// The cases run from the most particular wording to the plainest, and the first that fits wins, so
// their order matters. The source texts tell how the fields were written; the sorted values supply
// the times.
QString timePhrase(const QList<CronField> &fields, const QList<int> &minutes, const QList<int> &hours)
{
    const QString &s0 = fields[0].source;
    const QString &s1 = fields[1].source;
    auto hourList = [&] {
        QStringList names;
        for (int hour : hours)
            names.append(hourName(hour));
        return joinList(names);
    };
    if (isPlainStar(s0) && isPlainStar(s1))
        return u"Every minute"_qs;
    if (s0.startsWith(u"*/")) {
        QString phrase = u"Every "_qs + s0.mid(2) + u" minutes"_qs;
        if (!isPlainStar(s1)) {
            // the window ends at the last run, not at the top of the last hour
            if (isConsecutive(hours))
                phrase += u", "_qs + hourName(hours.first()) + u" to "_qs + clockLabel(hours.last(), minutes.last(), false);
            else
                phrase += u", during "_qs + hourList();
        }
        return phrase;
    }
    if (minutes.size() == 1) {
        const int m = minutes.first();
        if (s1 == u"*")
            return m == 0 ? u"Every hour"_qs : u"Every hour at "_qs + twoDigitMinute(m);
        if (s1.startsWith(u"*/"))
            return u"Every "_qs + s1.mid(2) + u" hours"_qs + (m != 0 ? u" at "_qs + twoDigitMinute(m) : QString());
        // Up to four times are spelled out, as in "At 9:30 AM and 5:30 PM"; with more hours the
        // sentence falls through to the count at the end.
        if (hours.size() <= 4) {
            QStringList times;
            for (int hour : hours)
                times.append(clockLabel(hour, m, false));
            return u"At "_qs + joinList(times);
        }
    }
    // The window closes at minute 59 of the last hour: "* 9" reads "Every minute, 9 AM to 9:59
    // AM". Separate hours such as 9 and 17 fall through to the count, 60 x 2 = 120.
    if (isPlainStar(s0)) {
        if (hours.size() == 1)
            return u"Every minute, "_qs + hourName(hours.first()) + u" to "_qs + clockLabel(hours.first(), 59, false);
        if (isConsecutive(hours))
            return u"Every minute, "_qs + hourName(hours.first()) + u" to "_qs + clockLabel(hours.last(), 59, false);
    }
    // Each minute pairs with each hour, so "0" with hours 9-17 gives 1 x 9 = "9 times a day".
    return QString::number(qint64(minutes.size()) * hours.size()) + u" times a day"_qs;
}

// Monday first: Sunday sorts last.
QList<int> weekdaysMondayFirst(const QSet<int> &values)
{
    QSet<int> days;
    // 0 and 7 land on the same entry of the set, so Sunday appears once. The second modulo keeps
    // the result from 0 to 6 for negative input too.
    for (int value : values)
        days.insert(((value % 7) + 7) % 7);
    QList<int> list(days.begin(), days.end());
    // Adding 6 before the modulo turns Monday's 1 into 0 and Sunday's 0 into 6.
    std::sort(list.begin(), list.end(), [](int a, int b) { return (a + 6) % 7 < (b + 6) % 7; });
    return list;
}

QString weekdayPhrase(const QSet<int> &values)
{
    const QList<int> days = weekdaysMondayFirst(values);
    if (days == QList<int>{1, 2, 3, 4, 5})
        return u"Monday to Friday"_qs;
    // Compared as sets because the Monday-first list holds the weekend as 6, 0.
    if (QSet<int>(days.begin(), days.end()) == QSet<int>{0, 6})
        return u"on weekends"_qs;
    if (days.size() == 1)
        return u"only on "_qs + fullWeekdays()[days.first()];
    // Sunday sorts last but has the value 0, so a list that ends in it never passes as a run:
    // Friday to Sunday is 5, 6, 0, where 0 - 5 + 1 is -4, and its days are named one by one.
    if (isConsecutive(days))
        return fullWeekdays()[days.first()] + u" to "_qs + fullWeekdays()[days.last()];
    QStringList names;
    for (int day : days)
        names.append(fullWeekdays()[day]);
    return u"on "_qs + joinList(names);
}

QString monthPhrase(const QSet<int> &values)
{
    const QList<int> months = sorted(values);
    // A number outside 1 to 12 is written as digits, which keeps the table index in range.
    auto name = [](int month) { return month >= 1 && month <= 12 ? fullMonths()[month - 1] : QString::number(month); };
    if (isConsecutive(months))
        return name(months.first()) + u" to "_qs + name(months.last());
    QStringList names;
    for (int month : months)
        names.append(name(month));
    return joinList(names);
}

std::expected<CronSchedule, CronError> parseExpanded(const QString &expression)
{
    return CronSchedule::parse(expandMacro(expression));
}

// The fallback for a failure that can't be tied to one field; it carries the parser's own message,
// if any, as the detail.
QelDevOpsProblem unreadable(const QString &detail)
{
    return {u"Can’t read this expression"_qs, detail, u"Invalid cron"_qs, std::nullopt, std::nullopt};
}

} // namespace

// The order is that of the fields and of kBounds and hints(), since the same index is used for all
// three.
const QStringList &labels()
{
    static const QStringList table{u"minute"_qs, u"hour"_qs, u"day"_qs, u"month"_qs, u"weekday"_qs};
    return table;
}

const QStringList &hints()
{
    static const QStringList table{
        u"Minutes run from 0 to 59."_qs,
        u"Hours run from 0 to 23. Use 9-17 for working hours."_qs,
        u"Days of the month run from 1 to 31."_qs,
        u"Months run from 1 (January) to 12. Names like JAN work too."_qs,
        u"Weekdays run from 0 (Sunday) to 6. Use 1-5 for Mon–Fri."_qs,
    };
    return table;
}

// An entry's place here is the index presetIndex gives. Each expression must parse, because
// presetIndex dereferences the parsed result without a check.
const QList<Preset> &presets()
{
    static const QList<Preset> table{
        {u"Every minute"_qs, u"* * * * *"_qs},       {u"Hourly"_qs, u"0 * * * *"_qs},
        {u"Daily at midnight"_qs, u"0 0 * * *"_qs},  {u"Weekly on Sunday"_qs, u"0 0 * * 0"_qs},
        {u"Monthly on the 1st"_qs, u"0 0 1 * *"_qs}, {u"Weekdays at 9 AM"_qs, u"0 9 * * 1-5"_qs},
    };
    return table;
}

QString expandMacro(const QString &expression)
{
    return WorkspaceFeature::CronSchedule::expanded(expression.trimmed());
}

// Gives none for an expression that parses. The tests go from coarse to fine: the number of
// fields, then each field from left to right, then the expression as a whole. The first problem
// found is the one returned.
std::optional<QelDevOpsProblem> explain(const QString &expression)
{
    const QString expanded = expandMacro(expression);
    const QStringList pieces = CronSchedule::splitFields(expanded);
    if (pieces.size() != 5) {
        const qint64 count = pieces.size();
        return QelDevOpsProblem{
            count < 5 ? u"Too few fields"_qs : u"Too many fields"_qs,
            u"Cron uses five fields: minute, hour, day, month and weekday. Found "_qs + QString::number(count) + u'.',
            u"Expected 5 fields"_qs,
            std::nullopt,
            pluralCount(count, u"field"_qs),
        };
    }
    for (int i = 0; i < 5; ++i) {
        const QString &label = labels()[i];
        const QString status = u"Invalid "_qs + label;
        const QString position = u"Field "_qs + QString::number(i + 1);
        for (const QString &item : splitSkippingEmpty(WorkspaceFeature::CronSchedule::numbered(pieces[i], i), u',')) {
            // The step after "/" is left out of the range test: for "50-70/5" only 50 and 70 are
            // compared, and 70 gives "Minute 70 doesn’t exist". Pieces that aren't numbers, such
            // as "*", are passed over and left to the parser below.
            const QStringView range = QStringView(item).left(item.indexOf(u'/') < 0 ? item.size() : item.indexOf(u'/'));
            for (QStringView piece : range.split(u'-', Qt::SkipEmptyParts)) {
                const std::optional<qint64> number = decimalInteger(piece);
                if (number && (*number < kBounds[i].lowest || *number > kBounds[i].highest))
                    return QelDevOpsProblem{capitalised(label) + u' ' + QString::number(*number) + u" doesn’t exist"_qs,
                                            hints()[i], status, std::nullopt, position};
            }
        }
        // The field is parsed alone among four stars, so a failure must come from this field and
        // can be reported with its position.
        QStringList test(5, u"*"_qs);
        test[i] = pieces[i];
        if (const auto parsed = CronSchedule::parse(test.join(u' ')); !parsed) {
            QString message = parsed.error().message;
            // The hint follows as a sentence of its own, so the message has to end with a full
            // stop.
            if (!message.endsWith(u'.'))
                message += u'.';
            return QelDevOpsProblem{u"“"_qs + pieces[i] + u"” isn’t a valid "_qs + label, message + u' ' + hints()[i],
                                    status, std::nullopt, position};
        }
    }
    // Each field has passed alone by now; this catches an expression that still fails when its
    // fields stand together.
    if (const auto parsed = CronSchedule::parse(expanded); !parsed)
        return unreadable(parsed.error().message);
    return std::nullopt;
}

// There are three outcomes: none for a blank expression, an unexpected problem, or a report. Blank
// is tested first because explain treats it as an expression with a problem.
Evaluation evaluate(const QString &expression)
{
    if (expression.trimmed().isEmpty())
        return std::nullopt;
    // Comes before the parse because it names the field at fault, which the parse error alone
    // doesn't do.
    if (std::optional<QelDevOpsProblem> problem = explain(expression))
        return std::unexpected(*problem);
    const auto parsed = parseExpanded(expression);
    if (!parsed)
        return std::unexpected(unreadable(QString()));
    // The members are set by position; the empty braces are the per-field list, filled by the loop
    // below.
    Report report{*parsed, summary(parsed->fields), {}, cadence(parsed->fields), neverRuns(parsed->fields)};
    for (int i = 0; i < 5; ++i) {
        const QString &source = parsed->fields[i].source;
        // The row shows the field as written, while its meaning is read from the numbered form
        // that meaning can parse.
        report.fields.append({source, labels()[i], meaning(WorkspaceFeature::CronSchedule::numbered(source, i), i)});
    }
    return report;
}

QString meaning(const QString &text, int field)
{
    if (text == u"*")
        return u"any"_qs;
    QStringList readings;
    for (const QString &item : splitSkippingEmpty(text, u',')) {
        const qsizetype slash = item.indexOf(u'/');
        QStringList parts;
        // Splits an item into its range and its step and drops whichever is empty, so "5/" reads
        // like "5" and a lone "/" leaves nothing and is skipped.
        for (const QString &part : {slash < 0 ? item : item.left(slash), slash < 0 ? QString() : item.mid(slash + 1)}) {
            if (!part.isEmpty())
                parts.append(part);
        }
        if (parts.isEmpty())
            continue;
        const QString &rangePart = parts.first();
        QString range;
        // A star leaves the range empty, so that a step after it is written without one.
        if (rangePart != u"*") {
            QList<qint64> numbers;
            for (QStringView piece : QStringView(rangePart).split(u'-', Qt::SkipEmptyParts)) {
                if (const std::optional<qint64> number = decimalInteger(piece))
                    numbers.append(*number);
            }
            // Text without a readable number is shown as it stands.
            if (numbers.isEmpty())
                range = rangePart;
            else if (numbers.size() == 2)
                range = valueName(numbers[0], field) + u'–' + valueName(numbers[1], field);
            else
                range = valueName(numbers[0], field);
        }
        if (parts.size() > 1)
            readings.append(u"every "_qs + parts[1] + (range.isEmpty() ? QString() : u", "_qs + range));
        else
            readings.append(range);
    }
    return readings.join(u", "_qs);
}

// Builds the sentence in a fixed order: the time, the day and weekday limits, then the months. "0
// 9 * * 1-5" becomes "At 9:00 AM, Monday to Friday".
QString summary(const QList<CronField> &fields)
{
    if (fields.size() != 5)
        return QString();
    const QList<int> minutes = sorted(fields[0].values);
    const QList<int> hours = sorted(fields[1].values);
    QString sentence = timePhrase(fields, minutes, hours);

    QStringList qualifiers;
    if (limits(fields, 2)) {
        // A single step gets the short phrase; otherwise the days are listed, so "1,15" reads "on
        // the 1st and 15th of the month".
        if (const std::optional<QString> step = dayStepPhrase(fields[2])) {
            qualifiers.append(*step);
        } else {
            QStringList days;
            for (int day : sorted(fields[2].values))
                days.append(ordinal(day));
            qualifiers.append(u"on the "_qs + joinList(days) + u" of the month"_qs);
        }
    }
    if (limits(fields, 4))
        qualifiers.append(weekdayPhrase(fields[4].values));

    // "every day" is added only to a single daily time with no day, weekday or month limit: "30 9
    // * * *" gives "At 9:30 AM, every day", while "0 * * * *" has 24 hours and stays "Every hour".
    // With both day fields limited, "or" or "and" follows the schedule's own rule for combining
    // them.
    if (qualifiers.isEmpty() && !limits(fields, 3) && minutes.size() == 1 && hours.size() == 1)
        sentence += u", every day"_qs;
    else if (!qualifiers.isEmpty())
        sentence += u", "_qs + qualifiers.join(eitherDayMatches(fields) ? u" or "_qs : u", and "_qs);
    if (limits(fields, 3))
        sentence += u", in "_qs + monthPhrase(fields[3].values);
    return sentence;
}

QString cadence(const QList<CronField> &fields)
{
    if (fields.size() != 5)
        return QString();
    const qint64 perDay = qint64(fields[0].values.size()) * fields[1].values.size();
    // More than one run a day settles the answer whatever the other fields say: "0 9,17 * * *" is
    // 1 x 2 = 2 runs. Below this, at most one time a day is left.
    if (perDay > 1)
        return pluralCount(perDay, u"run"_qs) + u" a day"_qs;
    const bool day = limits(fields, 2);
    const bool month = limits(fields, 3);
    const bool weekday = limits(fields, 4);
    if (day && weekday)
        return u"Once a matching day"_qs;
    if (weekday) {
        // Counted after folding, so 0 and 7 together are still one day.
        const qsizetype count = weekdaysMondayFirst(fields[4].values).size();
        return count == 1 ? u"Weekly"_qs : pluralCount(count, u"day"_qs) + u" a week"_qs;
    }
    if (day) {
        const qsizetype days = fields[2].values.size();
        // One day in one month, as in "0 0 1 1 *".
        if (month && days == 1 && fields[3].values.size() == 1)
            return u"Yearly"_qs;
        return days == 1 ? u"Monthly"_qs : pluralCount(days, u"day"_qs) + u" a month"_qs;
    }
    return month ? u"Once a matching day"_qs : u"Daily"_qs;
}

// Gives a reason when none of the chosen days exists in any chosen month, otherwise none. The
// weekday field must be unrestricted, because a restricted one could match by itself and make the
// schedule run.
std::optional<QString> neverRuns(const QList<CronField> &fields)
{
    if (fields.size() != 5 || !isRestricted(fields[2]) || isRestricted(fields[4]))
        return std::nullopt;
    // the longest each month gets, February in a leap year
    static constexpr int longest[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const QList<int> days = sorted(fields[2].values);
    const QList<int> months = sorted(fields[3].values);
    for (int month : months) {
        // The days are sorted, so if the smallest doesn't fit a month, no other does. One month
        // that holds it is enough for the schedule to run. "0 0 30 2 *" fails with 30 > 29 and
        // gives "February has no 30th".
        if (month >= 1 && month <= 12 && days.first() <= longest[month - 1])
            return std::nullopt;
    }
    QStringList dayNames;
    for (int day : days)
        dayNames.append(ordinal(day));
    QStringList monthNames;
    for (int month : months)
        monthNames.append(fullMonths()[month - 1]);
    // joinList would join with "and"; here the days need "or", as in "February has no 30th or
    // 31st".
    const QString anyDay = dayNames.size() == 1
        ? dayNames.first()
        : dayNames.mid(0, dayNames.size() - 1).join(u", "_qs) + u" or "_qs + dayNames.last();
    return joinList(monthNames) + (months.size() == 1 ? u" has no "_qs : u" have no "_qs) + anyDay;
}

// Compares what the fields match, not their text, so "0 9 * * 1,2,3,4,5" is found as "Weekdays at
// 9 AM".
std::optional<int> presetIndex(const QString &expression)
{
    const auto parsed = parseExpanded(expression);
    if (!parsed)
        return std::nullopt;
    // The presets are parsed once, on the first call that gets this far, and kept.
    static const QList<CronSchedule> schedules = [] {
        QList<CronSchedule> all;
        for (const Preset &preset : presets())
            all.append(*parseExpanded(preset.expression));
        return all;
    }();
    for (int index = 0; index < schedules.size(); ++index) {
        const bool same = std::ranges::all_of(std::views::iota(0, 5), [&](int i) {
            const CronField &a = parsed->fields[i];
            const CronField &b = schedules[index].fields[i];
            // Equal values aren't enough: "1-31" matches the same days as "*" but is restricted,
            // which matters to how the two day fields combine. So "0 0 1-31 * *" is not the daily
            // preset.
            return a.values == b.values && isRestricted(a) == isRestricted(b);
        });
        if (same)
            return index;
    }
    return std::nullopt;
}

QString report(const QString &expression, const QDateTime &now, const QTimeZone &zone)
{
    Evaluation evaluation = evaluate(expression);
    // Nothing typed reads as too few fields here: the report always states the expression.
    if (!evaluation)
        if (std::optional<QelDevOpsProblem> problem = explain(expression))
            evaluation = std::unexpected(*problem);
    // The outcome is handed on, so the overload doesn't evaluate the expression again.
    return report(expression.trimmed(), evaluation, now, zone);
}

QString report(const QString &trimmed, const Evaluation &evaluation, const QDateTime &now, const QTimeZone &zone)
{
    if (!evaluation)
        return QString();
    // The evaluation has two layers: the optional is empty for a blank expression, and the
    // expected inside it holds either the problem or the report. Reading the report therefore
    // takes two dereferences below.
    if (!evaluation->has_value()) {
        // the failure state's title and detail, as the screen shows them
        const QelDevOpsProblem &problem = evaluation->error();
        QString text = trimmed + u'\n' + problem.title;
        if (!problem.detail.isEmpty())
            text += u'\n' + problem.detail;
        return text;
    }
    const Report &read = **evaluation;
    QStringList lines{trimmed, read.summary};
    if (read.neverRuns)
        lines.append(u"Never runs: "_qs + *read.neverRuns);
    lines << QString() << u"Next runs · "_qs + zoneOffsetLabel(zone, now);
    const QList<QDateTime> runs = read.schedule.nextRuns(now, zone, 5);
    // Bounded by the runs returned rather than by the five asked for. Each line holds the number,
    // the time and the offset, separated by tabs.
    for (int index = 0; index < runs.size(); ++index)
        lines.append(QString::number(index + 1) + u'\t' + runText(runs[index], zone) + u'\t'
                     + relativeOffset(runs[index], now));
    return lines.join(u'\n');
}

QString relativeOffset(const QDateTime &run, const QDateTime &now)
{
    // A run that is already past counts as zero seconds away, which reads "1 min".
    const double seconds = std::max(0.0, now.msecsTo(run) / 1000.0);
    // Part minutes round up, so 61 seconds are 2 minutes; 90 minutes read "1 h 30 min" and 120
    // read "2 h".
    const qint64 minutes = qint64(std::ceil(seconds / 60));
    if (minutes <= 59)
        return QString::number(std::max<qint64>(minutes, 1)) + u" min"_qs;
    if (minutes < 1440) {
        QString text = QString::number(minutes / 60) + u" h"_qs;
        if (minutes % 60 != 0)
            text += u' ' + QString::number(minutes % 60) + u" min"_qs;
        return text;
    }
    // Days are cut, not rounded: 36 hours are 1 day. The minimum of 1 is needed because 86370
    // seconds round up to 1440 minutes and get here, yet divide to 0 whole days.
    return pluralCount(std::max<qint64>(1, qint64(seconds / 86400)), u"day"_qs);
}

QString runText(const QDateTime &run, const QTimeZone &zone)
{
    // The zone is given to the formatter, so the run is written in that zone, with day and month
    // names from the user's locale.
    const HostPlatform::DateFormatter formatter(u"EEE, MMM d · h:mm a", QString::fromUtf8(zone.id()),
                                                QLocale().name());
    return formatter.format(run);
}

QString valueName(qint64 value, int field)
{
    switch (field) {
    case 0:
        return twoDigitMinute(value);
    case 1:
        return clockLabel(value, 0, true);
    case 2:
        return ordinal(value);
    case 3:
        // A value outside the table is written as digits instead of being used as an index.
        return value >= 1 && value <= 12 ? shortMonths()[value - 1] : QString::number(value);
    default:
        // Reached for the weekday field; 7 folds to 0 and reads "Sun".
        return shortWeekdays()[((value % 7) + 7) % 7];
    }
}

// Expects an hour from 0 to 23. Hours 0 and 12 both leave no remainder and become 12, told apart
// by the suffix: 0 is "12 AM", 12 is "12 PM" and 17 is "5 PM".
QString clockLabel(qint64 hour, qint64 minute, bool hourOnly)
{
    const qint64 h12 = hour % 12 == 0 ? 12 : hour % 12;
    const QString suffix = hour < 12 ? u"AM"_qs : u"PM"_qs;
    if (hourOnly)
        return QString::number(h12) + u' ' + suffix;
    return QString::number(h12) + twoDigitMinute(minute) + u' ' + suffix;
}

QString ordinal(qint64 n)
{
    static const QString suffixes[] = {u"st"_qs, u"nd"_qs, u"rd"_qs};
    const qint64 lastTwo = ((n % 100) + 100) % 100;
    const qint64 last = lastTwo % 10;
    // 11, 12 and 13 take "th" despite their last digit, in every hundred: 21 gives "21st" but 111
    // gives "111th".
    if (lastTwo == 11 || lastTwo == 12 || lastTwo == 13 || last < 1 || last > 3)
        return QString::number(n) + u"th"_qs;
    return QString::number(n) + suffixes[last - 1];
}

// Three items read "a, b and c". An empty list gives an empty string, since value(0) doesn't fail
// when there is no first item.
QString joinList(const QStringList &items)
{
    if (items.size() <= 1)
        return items.value(0);
    return items.mid(0, items.size() - 1).join(u", "_qs) + u" and "_qs + items.last();
}

} // namespace DesktopWorkspace::QelCronEngine
