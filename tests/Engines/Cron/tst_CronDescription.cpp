/*
 * Holds CronSchedule to tables of expressions: a _data function fills rows, and the function of
 * the same name parses each one and compares the error text, the kept expression, the summary or
 * the run times. Expressions that must be valid go through schedule(), which ends the whole run on
 * a failure, while reading() calls parse itself because a refusal can be the expected result. Run
 * times are compared as UTC text, so Berlin rows and UTC rows share one form. The last test
 * searches with a token that is already cancelled.
 */
#include "Engines/Cron/CronDescription.h"
#include "HostPlatform/Cancellation.h"

#include <QTest>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;

namespace {

// Two runs at 02:30 on the autumn change day in Berlin look alike in local time. In UTC they read
// 00:30:00Z and 01:30:00Z, so a mismatch shows which of them was given.
QStringList utcTexts(const QList<QDateTime> &runs)
{
    QStringList texts;
    for (const QDateTime &run : runs)
        texts.append(run.toUTC().toString(Qt::ISODate));
    return texts;
}

// For expressions that are meant to parse. qFatal ends the process, since the QVERIFY macros
// return without a value and so can't stand in a function that returns one.
CronSchedule schedule(const QString &expression)
{
    auto parsed = CronSchedule::parse(expression);
    if (!parsed)
        qFatal("unexpected parse failure: %s", qPrintable(parsed.error().message));
    return *parsed;
}

} // namespace

// The field reader and day search are those of paste inspection, tested there in depth;
// these cases pin what the workspace's callers rely on and the description of its own.
class tst_CronSchedule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reading_data();
    void reading();
    void summary_data();
    void summary();
    void runs_data();
    void runs();
    void cancelledSearchAnswersNothing();
};

void tst_CronSchedule::reading_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expression"); // empty when the read fails
    QTest::addColumn<QString>("message");
    QTest::addRow("macro in any case") << u"@DAILY"_s << u"0 0 * * *"_s << QString();
    // The blank in front keeps the text from being read as a macro, so it counts as a single
    // field.
    QTest::addRow("macro after a blank") << u" @daily"_s << QString()
                                         << u"Use five fields: minute, hour, day, month, weekday."_s;
    // The tab separates fields and the last blank adds no sixth one, yet both stay in the kept
    // expression, as do the lower-case names.
    QTest::addRow("kept as typed") << u"0\t9 * jan mon "_s << u"0\t9 * jan mon "_s << QString();
    QTest::addRow("step 61") << u"*/61 * * * *"_s << QString() << u"Invalid step in */61"_s;
    QTest::addRow("backwards") << u"5-1 * * * *"_s << QString() << u"Invalid range: 5-1"_s;
    // Names are upper-cased and replaced by their numbers before the range is read, so the message
    // shows 1-FOO for jan-foo.
    QTest::addRow("name then junk") << u"* * * jan-foo *"_s << QString() << u"Invalid range: 1-FOO"_s;
    QTest::addRow("outside") << u"75 * * * *"_s << QString() << u"Value outside 0...59: 75"_s;
    QTest::addRow("empty item") << u"1,,2 * * * *"_s << QString() << u"Invalid cron field: 1,,2"_s;
}

void tst_CronSchedule::reading()
{
    QFETCH(QString, input);
    QFETCH(QString, expression);
    const auto parsed = CronSchedule::parse(input);
    if (expression.isEmpty()) {
        QVERIFY(!parsed);
        QTEST(parsed.error().message, "message");
        return;
    }
    // The message argument may be evaluated even when the check passes, so error() is asked for
    // only when there is one.
    QVERIFY2(parsed, qPrintable(parsed ? QString() : parsed.error().message));
    QCOMPARE(parsed->expression, expression);
    QCOMPARE(parsed->fields.size(), 5);
}

void tst_CronSchedule::summary_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("summary");
    QTest::addRow("every minute") << u"* * * * *"_s << u"Every minute"_s;
    // The fixed phrase goes by the typed text, which the second blank changes. What remains is the
    // count, 60 minutes times 24 hours.
    QTest::addRow("every minute, double space") << u"*  * * * *"_s << u"1440 times per matching day"_s;
    QTest::addRow("quarter hours") << u"*/15 * * * *"_s << u"Every 15 minutes"_s;
    QTest::addRow("minute step wins over hour step") << u"*/30 */2 * * *"_s << u"Every 30 minutes"_s;
    QTest::addRow("hour step, day restricted") << u"0 */2 1 * *"_s << u"Every 2 hours"_s;
    QTest::addRow("working days") << u"30 9 * * 1-5"_s << u"At 09:30, weekdays"_s;
    QTest::addRow("weekend names") << u"0 0 * * SAT,SUN"_s << u"At 00:00, weekends"_s;
    // 7 stands for Sunday as 0 does, so this gives the same set of days as SAT,SUN.
    QTest::addRow("weekend with 7") << u"0 0 * * 6,7"_s << u"At 00:00, weekends"_s;
    QTest::addRow("day restricted drops the suffix") << u"30 9 1 * 1-5"_s << u"At 09:30"_s;
    // cron(5): odd days of the month that are weekdays, not every weekday.
    QTest::addRow("day step drops the suffix") << u"30 9 */2 * 1-5"_s << u"At 09:30"_s;
    QTest::addRow("hourly macro") << u"@hourly"_s << u"24 times per matching day"_s;
    QTest::addRow("daily macro") << u"@daily"_s << u"At 00:00"_s;
    // Two minutes times the nine hours from 9 to 17 gives 18.
    QTest::addRow("product of sets") << u"0,30 9-17 * * *"_s << u"18 times per matching day"_s;
    QTest::addRow("month never said") << u"0 8 * MAR *"_s << u"At 08:00"_s;
}

void tst_CronSchedule::summary()
{
    QFETCH(QString, expression);
    QTEST(schedule(expression).summary(), "summary");
}

void tst_CronSchedule::runs_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QDateTime>("after");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("runs");
    QTest::addColumn<QByteArray>("zone");
    const QTimeZone berlin("Europe/Berlin");
    // This is a Thursday, so the first Friday in the rows below is the 2nd and the first Monday
    // the 5th.
    const QDateTime newYear(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc());
    QTest::addRow("after is exclusive") << u"0 0 * * *"_s << newYear << 1 << QStringList{u"2026-01-02T00:00:00Z"_s} << QByteArray("UTC");
    QTest::addRow("count 0") << u"* * * * *"_s << newYear << 0 << QStringList() << QByteArray("UTC");
    QTest::addRow("13th or Friday") << u"0 0 13 * 5"_s << newYear << 3
                                    << QStringList{u"2026-01-02T00:00:00Z"_s, u"2026-01-09T00:00:00Z"_s,
                                                   u"2026-01-13T00:00:00Z"_s} << QByteArray("UTC");
    // Monday the 12th is left out because a day field starting with "*" must match as well as the
    // weekday.
    QTest::addRow("Mondays on odd days") << u"0 0 */2 * 1"_s << newYear << 2
                                         << QStringList{u"2026-01-05T00:00:00Z"_s, u"2026-01-19T00:00:00Z"_s} << QByteArray("UTC");
    // No year has this day, so the search must end by itself and answer with fewer runs than asked
    // for.
    QTest::addRow("31 February") << u"0 0 31 2 *"_s << newYear << 5 << QStringList() << QByteArray("UTC");
    // 2026-10-25 in Berlin: 03:00 CEST goes back to 02:00 CET, so 02:30 happens twice.
    QTest::addRow("fall back repeats") << u"30 2 * * *"_s << QDateTime(QDate(2026, 10, 24), QTime(12, 0), berlin) << 3
                                       << QStringList{u"2026-10-25T00:30:00Z"_s, u"2026-10-25T01:30:00Z"_s,
                                                      u"2026-10-26T01:30:00Z"_s} << QByteArray("Europe/Berlin");
    // 2026-03-29 in Berlin: 02:00 CET jumps to 03:00 CEST, so 02:30 never happens.
    QTest::addRow("spring forward skips") << u"30 2 * * *"_s << QDateTime(QDate(2026, 3, 28), QTime(12, 0), berlin)
                                          << 2
                                          << QStringList{u"2026-03-30T00:30:00Z"_s, u"2026-03-31T00:30:00Z"_s} << QByteArray("Europe/Berlin");
}

void tst_CronSchedule::runs()
{
    QFETCH(QString, expression);
    QFETCH(QDateTime, after);
    QFETCH(int, count);
    QFETCH(QByteArray, zone);
    QTEST(utcTexts(schedule(expression).nextRuns(after, QTimeZone(zone), count)), "runs");
}

// Each minute matches, so only the cancelled token can explain an empty list. The token isn't
// passed to nextRuns but reaches it through the scope, which therefore has to be alive during the
// call.
void tst_CronSchedule::cancelledSearchAnswersNothing()
{
    HostPlatform::CancellationToken token;
    token.cancel();
    HostPlatform::CancellationScope scope(token);
    QVERIFY(schedule(u"* * * * *"_s).nextRuns(QDateTime::currentDateTimeUtc(), QTimeZone::utc(), 5).isEmpty());
}

QTEST_APPLESS_MAIN(tst_CronSchedule)
#include "tst_CronDescription.moc"
