/*
 * Follows a cron schedule from its text to its run times: the values and source text of the
 * fields, the exact wording of refusals, the summary line, and the instants found across clock
 * changes. Most tests are pairs, where a _data function fills rows and the function of the same
 * name runs once for each. Tests that look at the result of parsing call parse themselves, while
 * the others take a valid schedule from schedule(), which ends the run if the text is refused. The
 * daylight saving tests share one New York zone, which initTestCase checks before they start.
 */
#include "HostPlatform/Cancellation.h"
#include "Engines/Cron/CronSchedule.h"

#include <QTest>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

using IntList = QList<int>;

namespace {

// A QSet has no fixed order, so its values are sorted before they are compared with the ascending
// lists in the rows.
IntList sorted(const QSet<int> &values)
{
    IntList list(values.cbegin(), values.cend());
    std::sort(list.begin(), list.end());
    return list;
}

// UTC tells repeated local times apart: 01:30 in New York on 2026-11-01 appears once as 05:30:00Z
// and once as 06:30:00Z.
QStringList utcTexts(const QList<QDateTime> &runs)
{
    QStringList texts;
    for (const QDateTime &run : runs)
        texts.append(run.toUTC().toString(Qt::ISODate));
    return texts;
}

// The zone is built on the first call and handed out by reference afterwards, so the rows and the
// tests work with the same object.
const QTimeZone &newYork()
{
    static const QTimeZone zone("America/New_York");
    return zone;
}

// Gives back a copy, so a call such as schedule(x).nextRuns(...) works on a temporary that lives
// until the end of the statement. A refused expression ends the process, and with it the rows that
// would have followed.
CronSchedule schedule(const QString &expression)
{
    auto parsed = CronSchedule::parse(expression);
    if (!parsed)
        qFatal("unexpected parse failure: %s", qPrintable(parsed.error().message));
    return *parsed;
}

} // namespace

class tst_CronSchedule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void fields_data();
    void fields();
    void failures_data();
    void failures();
    void macros();
    void summaries_data();
    void summaries();
    void nextRuns_data();
    void nextRuns();
    void daylightSaving_data();
    void daylightSaving();
    void repeatedHourOnce();
    void changeAtMidnight();
    void cancellation();
};

// Qt Test runs this first and leaves out the other tests if it fails, so missing zone data shows
// up as one clear message and not as many wrong run times.
void tst_CronSchedule::initTestCase()
{
    QVERIFY2(newYork().isValid(), "the America/New_York zone is needed");
}

void tst_CronSchedule::fields_data()
{
    QTest::addColumn<QString>("expression");
    // Index into fields in the order of the expression, from 0 for the minute to 4 for the
    // weekday.
    QTest::addColumn<int>("field");
    QTest::addColumn<IntList>("values");
    QTest::addRow("weekday 7 is sunday") << u"* * * * 7"_s << 4 << IntList{0};
    // The range has to be spread out to 5, 6, 7 before 7 becomes 0. Were 7 replaced first, the
    // range would read 5-0 and be refused as backwards.
    QTest::addRow("weekday 5-7") << u"* * * * 5-7"_s << 4 << IntList{0, 5, 6};
    QTest::addRow("weekday SUN") << u"* * * * SUN"_s << 4 << IntList{0};
    QTest::addRow("weekday sun") << u"* * * * sun"_s << 4 << IntList{0};
    QTest::addRow("plus sign") << u"+5 * * * *"_s << 0 << IntList{5};
    // A single start with a step runs on to the end of the field: 5, 25, 45, and then 65 is past
    // 59.
    QTest::addRow("start with step") << u"5/20 * * * *"_s << 0 << IntList{5, 25, 45};
    // 60 is still accepted as a step for minutes, though from 0 it leaves the field at once and
    // only 0 remains. 61 is refused, as failures_data shows.
    QTest::addRow("step of 60") << u"*/60 * * * *"_s << 0 << IntList{0};
    QTest::addRow("month names") << u"* * * JAN-MAR *"_s << 3 << IntList{1, 2, 3};
    // The step counts from the start of its own range, giving 10, 15, 20, and all items of the
    // list end up in one set.
    QTest::addRow("list") << u"1,3-4,10-20/5 * * * *"_s << 0 << IntList{1, 3, 4, 10, 15, 20};
}

void tst_CronSchedule::fields()
{
    QFETCH(QString, expression);
    QFETCH(int, field);
    const auto parsed = CronSchedule::parse(expression);
    QVERIFY2(parsed, qPrintable(parsed ? QString() : parsed.error().message));
    QCOMPARE(parsed->fields.size(), 5);
    // QTEST fetches the column named in its second argument itself, which is why "values" has no
    // QFETCH above.
    QTEST(sorted(parsed->fields[field].values), "values");
    QCOMPARE(parsed->expression, expression);
    // Splitting at each blank finds the right field only while the rows put exactly one blank
    // between fields. The source stays as typed, so "sun" is kept although its value is 0.
    QCOMPARE(parsed->fields[field].source, expression.split(u' ')[field]);
}

void tst_CronSchedule::failures_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("message");
    const QString fiveFields = u"Use five fields: minute, hour, day, month, weekday."_s;
    QTest::addRow("four fields") << u"* * * *"_s << fiveFields;
    QTest::addRow("six fields") << u"* * * * * *"_s << fiveFields;
    QTest::addRow("empty") << QString() << fiveFields;
    QTest::addRow("macro with a leading space") << u" @daily"_s << fiveFields;
    // A macro that isn't known gets no message of its own: it is counted as a text of one field.
    QTest::addRow("unknown macro") << u"@reboot"_s << fiveFields;
    QTest::addRow("zero step") << u"*/0 * * * *"_s << u"Invalid step in */0"_s;
    QTest::addRow("empty step") << u"*/ * * * *"_s << u"Invalid step in */"_s;
    QTest::addRow("huge step") << u"*/61 * * * *"_s << u"Invalid step in */61"_s;
    // A number too large for 64 bits must end in the same refusal as a step that is merely too
    // big, with its digits shown as typed.
    QTest::addRow("step overflowing 64 bits") << u"*/99999999999999999999 * * * *"_s
                                               << u"Invalid step in */99999999999999999999"_s;
    // The names have been replaced by the time the step is checked, so the message shows 1-5 for
    // MON-FRI.
    QTest::addRow("weekday step reported after names") << u"* * * * MON-FRI/0"_s << u"Invalid step in 1-5/0"_s;
    QTest::addRow("no range before step") << u"/5 * * * *"_s << u"Invalid cron field: /5"_s;
    // An empty item has no text to quote, so the message shows the whole field.
    QTest::addRow("empty list item") << u"1,,2 * * * *"_s << u"Invalid cron field: 1,,2"_s;
    QTest::addRow("two steps") << u"1/2/3 * * * *"_s << u"Invalid cron field: 1/2/3"_s;
    QTest::addRow("backwards range") << u"* 10-5 * * *"_s << u"Invalid range: 10-5"_s;
    QTest::addRow("open range") << u"* 5- * * *"_s << u"Invalid range: 5-"_s;
    // A leading minus opens no range. The text is taken as the single value -5, unlike 5- above,
    // which is a range lacking its end.
    QTest::addRow("negative") << u"* -5 * * *"_s << u"Value outside 0...23: -5"_s;
    // With two dashes the text is no range either, so it is reported as one value that doesn't
    // fit.
    QTest::addRow("three parts") << u"* 1-2-3 * * *"_s << u"Value outside 0...23: 1-2-3"_s;
    QTest::addRow("minute 60") << u"60 * * * *"_s << u"Value outside 0...59: 60"_s;
    // SEP is replaced by 9 inside the longer word, and the 9T left over is no number.
    QTest::addRow("SEPT") << u"* * * SEPT *"_s << u"Value outside 1...12: 9T"_s;
    QTest::addRow("day 0") << u"* * 0 * *"_s << u"Value outside 1...31: 0"_s;
    QTest::addRow("truncated range") << u"* * * 1- *"_s << u"Invalid range: 1-"_s;
}

void tst_CronSchedule::failures()
{
    QFETCH(QString, expression);
    const auto parsed = CronSchedule::parse(expression);
    // QVERIFY returns from the test when it fails, so error() below is reached only if there is an
    // error to read.
    QVERIFY(!parsed);
    QTEST(parsed.error().message, "message");
}

void tst_CronSchedule::macros()
{
    // The macro name is matched in any case. What the schedule keeps is the five fields the macro
    // stands for, in the expression as well as in each field's source.
    const auto daily = CronSchedule::parse(u"@Daily"_s);
    QVERIFY(daily);
    QCOMPARE(daily->expression, u"0 0 * * *"_s);
    QCOMPARE(daily->fields[0].source, u"0"_s);
    QCOMPARE(CronSchedule::parse(u"@weekly"_s)->expression, u"0 0 * * 0"_s);
    QCOMPARE(CronSchedule::parse(u"@annually"_s)->expression, u"0 0 1 1 *"_s);
    // A schedule that was never parsed describes and runs as nothing.
    QCOMPARE(CronSchedule().summary(), QString());
    QVERIFY(CronSchedule().nextRuns(QDateTime::currentDateTimeUtc(), 3, QTimeZone::utc()).isEmpty());
}

void tst_CronSchedule::summaries_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("summary");
    QTest::addRow("every minute") << u"* * * * *"_s << u"Every minute"_s;
    // "Every minute" depends on the typed text, not on the sets of values. With a second blank the
    // summary falls back to minutes times hours, 60 × 24.
    QTest::addRow("every minute spaced") << u"*  * * * *"_s << u"1440 times per matching day"_s;
    // The window ends at the last run, not at the end of the hour: the last hour is 17 and the
    // last minute in it 45.
    QTest::addRow("working hours") << u"*/15 9-17 * * MON-FRI"_s << u"Every 15 minutes, 09:00\u201317:45, Mon\u2013Fri"_s;
    QTest::addRow("two days") << u"30 9 1,15 * *"_s << u"At 09:30, days 1, 15 of the month"_s;
    QTest::addRow("yearly") << u"@yearly"_s << u"At 00:00, day 1 of the month, in Jan"_s;
    QTest::addRow("hourly") << u"@hourly"_s << u"24 times per matching day"_s;
    QTest::addRow("every 6 hours") << u"0 */6 * * *"_s << u"Every 6 hours"_s;
    QTest::addRow("day or weekday") << u"0 9 1 * 1"_s << u"At 09:00, day 1 of the month or Mon"_s;
    // The step is copied from the source text and not printed from its number, so the leading zero
    // stays.
    QTest::addRow("step text as written") << u"*/05 * * * *"_s << u"Every 05 minutes"_s;
    // A step limits its field as a list does (cron(5): "*/2" in the day field is every other
    // day of the month, 1, 3, 5 …), though a leading "*" keeps the rule that both days match.
    QTest::addRow("day step") << u"0 12 */2 * *"_s
                              << u"At 12:00, days 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31 of the month"_s;
    // The step counts from the first month, 1, and so reaches 4, 7 and 10.
    QTest::addRow("month step") << u"0 0 * */3 *"_s << u"At 00:00, in Jan, Apr, Jul, Oct"_s;
    // From 0 the step reaches 2, 4 and 6. The summary counts the week from Monday, which moves
    // Sunday, 0, to the end.
    QTest::addRow("weekday step") << u"0 0 * * */2"_s << u"At 00:00, Tue, Thu, Sat, Sun"_s;
    QTest::addRow("day step and a weekday, both") << u"0 0 */2 * FRI"_s << u"At 00:00, days 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31 of the month and Fri"_s;
    // A step of one leaves out no day, so no day text follows the time.
    QTest::addRow("every step of one") << u"0 0 */1 * *"_s << u"At 00:00"_s;
    // 7 is stored as 0, yet the two days still form a range because Sunday is placed after
    // Saturday.
    QTest::addRow("weekend") << u"0 8 * * 6,7"_s << u"At 08:00, Sat\u2013Sun"_s;
    QTest::addRow("sunday last") << u"0 8 * * SUN,WED,MON"_s << u"At 08:00, Mon, Wed, Sun"_s;
    // Months come in calendar order, whatever order they were typed in.
    QTest::addRow("months") << u"0 8 * MAR,JAN *"_s << u"At 08:00, in Jan, Mar"_s;
}

void tst_CronSchedule::summaries()
{
    QFETCH(QString, expression);
    QTEST(schedule(expression).summary(), "summary");
}

void tst_CronSchedule::nextRuns_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("runs");
    const QDateTime midnight(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    // The start itself matches the expression but isn't given, as a run has to lie strictly after
    // it. A caller can therefore pass the last run to go on from there.
    QTest::addRow("start is exclusive") << u"0 0 * * *"_s << midnight << 2
                                        << QStringList{u"2026-01-02T00:00:00Z"_s, u"2026-01-03T00:00:00Z"_s};
    QTest::addRow("nothing wanted") << u"* * * * *"_s << midnight << 0 << QStringList();
    QTest::addRow("every minute") << u"* * * * *"_s << midnight << 3
                                  << QStringList{u"2026-01-01T00:01:00Z"_s, u"2026-01-01T00:02:00Z"_s,
                                                 u"2026-01-01T00:03:00Z"_s};
    // The 13th of any month or any Friday: 2026-01-02 and 2026-01-09 are Fridays.
    QTest::addRow("either day matches") << u"0 0 13 * FRI"_s << midnight << 3
                                        << QStringList{u"2026-01-02T00:00:00Z"_s, u"2026-01-09T00:00:00Z"_s,
                                                       u"2026-01-13T00:00:00Z"_s};
    // With a "*" day field both must match: Fridays on odd days.
    QTest::addRow("both must match") << u"0 0 */2 * FRI"_s << midnight << 2
                                     << QStringList{u"2026-01-09T00:00:00Z"_s, u"2026-01-23T00:00:00Z"_s};
    // Eight runs are asked for and six come back: the search gives up somewhere after the leap day
    // of 2048 and before that of 2052. A list shorter than the count is a normal answer, not an
    // error.
    QTest::addRow("29 February in the window")
        << u"0 0 29 2 *"_s << midnight << 8
        << QStringList{u"2028-02-29T00:00:00Z"_s, u"2032-02-29T00:00:00Z"_s, u"2036-02-29T00:00:00Z"_s,
                       u"2040-02-29T00:00:00Z"_s, u"2044-02-29T00:00:00Z"_s, u"2048-02-29T00:00:00Z"_s};
    QTest::addRow("31 February never") << u"0 0 31 2 *"_s << midnight << 1 << QStringList();
}

void tst_CronSchedule::nextRuns()
{
    QFETCH(QString, expression);
    QFETCH(QDateTime, start);
    QFETCH(int, count);
    QTEST(utcTexts(schedule(expression).nextRuns(start, count, QTimeZone::utc())), "runs");
}

void tst_CronSchedule::daylightSaving_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("runs");
    // 2026-11-01: at 02:00 EDT the clocks go back to 01:00 EST, so 01:30 happens twice.
    QTest::addRow("fall back repeats the hour")
        << u"30 1 * * *"_s << QDateTime(QDate(2026, 10, 31), QTime(12, 0), newYork()) << 3
        << QStringList{u"2026-11-01T05:30:00Z"_s, u"2026-11-01T06:30:00Z"_s, u"2026-11-02T06:30:00Z"_s};
    // 05:45Z is 01:45 in summer time, after the first 01:30 and before the second. By the clock
    // 01:30 seems to be over, so a search that compared local times would miss the run at 06:30Z.
    QTest::addRow("fall back, second reading only after the first")
        << u"30 1 * * *"_s << QDateTime::fromString(u"2026-11-01T05:45:00Z"_s, Qt::ISODate) << 2
        << QStringList{u"2026-11-01T06:30:00Z"_s, u"2026-11-02T06:30:00Z"_s};
    // 03:00 comes after the change and so is already standard time, five hours behind UTC.
    QTest::addRow("fall back, outside the repeated hour")
        << u"0 3 * * *"_s << QDateTime(QDate(2026, 10, 31), QTime(12, 0), newYork()) << 2
        << QStringList{u"2026-11-01T08:00:00Z"_s, u"2026-11-02T08:00:00Z"_s};
    // 2026-03-08: at 02:00 EST the clocks go forward to 03:00 EDT, so 02:30 never happens.
    QTest::addRow("spring forward skips the hour")
        << u"30 2 * * *"_s << QDateTime(QDate(2026, 3, 7), QTime(12, 0), newYork()) << 2
        << QStringList{u"2026-03-09T06:30:00Z"_s, u"2026-03-10T06:30:00Z"_s};
    // The two readings are two hours apart on the clock but one hour apart in time: 01:30 EST is
    // 06:30Z and 03:30 EDT is 07:30Z.
    QTest::addRow("spring forward, around the gap")
        << u"30 1,3 * * *"_s << QDateTime(QDate(2026, 3, 8), QTime(0, 0), newYork()) << 2
        << QStringList{u"2026-03-08T06:30:00Z"_s, u"2026-03-08T07:30:00Z"_s};
    // The day of the change still begins in standard time, at 05:00Z, and the next one in summer
    // time, at 04:00Z, which is 23 hours later.
    QTest::addRow("midnight on both days")
        << u"0 0 * * *"_s << QDateTime(QDate(2026, 3, 7), QTime(12, 0), newYork()) << 3
        << QStringList{u"2026-03-08T05:00:00Z"_s, u"2026-03-09T04:00:00Z"_s, u"2026-03-10T04:00:00Z"_s};
}

void tst_CronSchedule::daylightSaving()
{
    QFETCH(QString, expression);
    QFETCH(QDateTime, start);
    QFETCH(int, count);
    // One row gives its start in UTC, so the start counts as an instant, while the fields are
    // matched on New York clocks.
    QTEST(utcTexts(schedule(expression).nextRuns(start, count, newYork())), "runs");
}

void tst_CronSchedule::repeatedHourOnce()
{
    // Every half hour on the 25-hour day: each reading of 01:00 and 01:30 once.
    const QDateTime start(QDate(2026, 10, 31), QTime(23, 59), newYork());
    // The first run is 00:00 on 1 November, and 25 hours with two runs each make 50. Asking for 60
    // lets ten runs fall on the next day, so the 50 counted below can't come from the limit.
    const QList<QDateTime> runs = schedule(u"*/30 * * * *"_s).nextRuns(start, 60, newYork());
    int onTheDay = 0;
    for (const QDateTime &run : runs) {
        // The date has to be taken in New York: the 23:30 run of that day is 04:30Z on 2 November.
        if (run.toTimeZone(newYork()).date() == QDate(2026, 11, 1))
            ++onTheDay;
    }
    QCOMPARE(onTheDay, 50);
    // Equal gaps of 1800 seconds show that no run is missing, doubled or out of order where the
    // clocks change.
    for (qsizetype i = 1; i < runs.size(); ++i)
        QCOMPARE(runs[i - 1].secsTo(runs[i]), 1800);

    // Every half hour on the 23-hour day: 46 runs, none in the skipped hour.
    const QList<QDateTime> spring =
        schedule(u"*/30 * * * *"_s).nextRuns(QDateTime(QDate(2026, 3, 7), QTime(23, 59), newYork()), 46, newYork());
    QCOMPARE(spring.size(), 46);
    // 23 hours with two runs each make 46, so the last must be 23:30. Two extra runs in the
    // skipped hour would leave the 46th at 22:30.
    QCOMPARE(spring.last().toTimeZone(newYork()).time(), QTime(23, 30));
    for (const QDateTime &run : spring)
        QVERIFY(run.toTimeZone(newYork()).time().hour() != 2);
}

// The repeated hour lies at the edge of two dates here, so the second 23:30 belongs to 4 April
// again. A search that moved on to the next date after the first 23:30 would lose it.
void tst_CronSchedule::changeAtMidnight()
{
    // Chile ends summer time at 24:00 on 2026-04-04, going back to 23:00: the last hour
    // of that day happens twice.
    const QTimeZone santiago("America/Santiago");
    // initTestCase checks only the New York zone, so this one is checked here.
    QVERIFY(santiago.isValid());
    // 23:30 is 02:30Z at three hours behind UTC and 03:30Z at four hours behind, both on 4 April
    // in local time. The third run is 23:30 on 5 April.
    const QList<QDateTime> runs =
        schedule(u"30 23 * * *"_s).nextRuns(QDateTime(QDate(2026, 4, 4), QTime(12, 0), santiago), 3, santiago);
    QCOMPARE(utcTexts(runs), (QStringList{u"2026-04-05T02:30:00Z"_s, u"2026-04-05T03:30:00Z"_s,
                                          u"2026-04-06T03:30:00Z"_s}));
}

void tst_CronSchedule::cancellation()
{
    HostPlatform::CancellationToken token;
    token.cancel();
    HostPlatform::CancellationScope scope(token);
    bool cancelled = false;
    // Cancellation leaves by an exception, so a caller can tell it from a search that found
    // nothing, such as 31 February, which returns an empty list.
    try {
        schedule(u"0 0 29 2 *"_s).nextRuns(QDateTime::currentDateTimeUtc(), 8, QTimeZone::utc());
    } catch (const HostPlatform::Cancelled &) {
        cancelled = true;
    }
    QVERIFY(cancelled);
}

QTEST_APPLESS_MAIN(tst_CronSchedule)
#include "tst_CronSchedule.moc"
