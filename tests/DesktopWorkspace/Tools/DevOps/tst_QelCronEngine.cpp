/*
 * Checks a cron engine that turns five-field text into either a problem to show or a report with
 * summary, cadence, field meanings and coming runs. Each slot ending in _data fills a table, and
 * Qt Test calls the slot of the same base name once per row, so a new case is mostly one more row.
 * Expected texts are compared word for word, which ties the tables to the locale set up at the
 * start. Checks on offsets and run times pass in a fixed current time, so the day of the test run
 * has no part in them. One test also runs Home's text detection beside the engine, so a change in
 * what either accepts has to be made in both.
 */
#include "DesktopWorkspace/Tools/DevOps/QelCronEngine.h"
#include "Engines/Paste/TextDetection.h"

#include <QLocale>
#include <QTest>

using namespace DesktopWorkspace;

class tst_QelCronEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before the first test function. The expected texts hold US forms such as
    // "9:00 AM" and "1,440", so the host's own locale must not reach them.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void problems_data();
    void problems();
    void explanations_data();
    void explanations();
    void macrosReadAsTheirExpansion();
    void homeCallsCronWhatTheToolReads_data();
    void homeCallsCronWhatTheToolReads();
    void fieldMeanings_data();
    void fieldMeanings();
    void relativeOffsets_data();
    void relativeOffsets();
    void reports_data();
    void reports();
    void buildingBlocks();
    void edgeDatesAgreeWithThePeer_data();
    void edgeDatesAgreeWithThePeer();
};

// An empty title marks an expression that must give no problem; problems() takes its presence
// check from that column.
void tst_QelCronEngine::problems_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("fact");

    // Shared start of the detail for a wrong field count; each row appends the number found.
    const QString fiveFields = u"Cron uses five fields: minute, hour, day, month and weekday. Found "_qs;
    QTest::newRow("empty") << u""_qs << u"Too few fields"_qs << fiveFields + u"0."_qs << u"Expected 5 fields"_qs
                           << u"0 fields"_qs;
    // A macro without a five-field form stays one word, so it is counted as one field and not
    // reported as an unknown name.
    QTest::newRow("single word") << u"@reboot"_qs << u"Too few fields"_qs << fiveFields + u"1."_qs << u"Expected 5 fields"_qs
                                 << u"1 field"_qs;
    QTest::newRow("four fields") << u"* * * *"_qs << u"Too few fields"_qs << fiveFields + u"4."_qs << u"Expected 5 fields"_qs
                                 << u"4 fields"_qs;
    // There is no year field: a sixth field is an error and is not dropped.
    QTest::newRow("six fields") << u"0 0 * * * 2024"_qs << u"Too many fields"_qs << fiveFields + u"6."_qs
                                << u"Expected 5 fields"_qs << u"6 fields"_qs;
    QTest::newRow("minute out of range") << u"75 * * * *"_qs << u"Minute 75 doesn’t exist"_qs
                                         << u"Minutes run from 0 to 59."_qs << u"Invalid minute"_qs << u"Field 1"_qs;
    // Both ends of a range are checked, and the title names the one that is outside: 9 fits, 25
    // does not.
    QTest::newRow("range end out of range") << u"0 9-25 * * *"_qs << u"Hour 25 doesn’t exist"_qs
                                            << u"Hours run from 0 to 23. Use 9-17 for working hours."_qs
                                            << u"Invalid hour"_qs << u"Field 2"_qs;
    // The step is not a bound: 0/99 passes the range check and fails the syntax check.
    QTest::newRow("zero step") << u"*/0 * * * *"_qs << u"“*/0” isn’t a valid minute"_qs
                               << u"Invalid step in */0. Minutes run from 0 to 59."_qs << u"Invalid minute"_qs
                               << u"Field 1"_qs;
    // Days start at 1, so the 0 that is valid for minute, hour and weekday is out of range here.
    QTest::newRow("day zero") << u"0 0 0 * *"_qs << u"Day 0 doesn’t exist"_qs << u"Days of the month run from 1 to 31."_qs
                              << u"Invalid day"_qs << u"Field 3"_qs;
    // Text that is not a number is quoted as "isn’t a valid month", where a number outside the
    // range "doesn’t exist". The detail then gives the allowed values and the hint about names.
    QTest::newRow("unknown month name") << u"0 0 1 FOO *"_qs << u"“FOO” isn’t a valid month"_qs
                                        << u"Value outside 1...12: FOO. Months run from 1 (January) to 12. Names like JAN work too."_qs
                                        << u"Invalid month"_qs << u"Field 4"_qs;
    // Weekday 7 is Sunday; 8 is not.
    QTest::newRow("weekday eight") << u"0 0 * * 8"_qs << u"Weekday 8 doesn’t exist"_qs
                                   << u"Weekdays run from 0 (Sunday) to 6. Use 1-5 for Mon–Fri."_qs
                                   << u"Invalid weekday"_qs << u"Field 5"_qs;
    // The control row: 7 is accepted as Sunday, so explain() must return nothing.
    QTest::newRow("reads") << u"0 0 * * 7"_qs << QString() << QString() << QString() << QString();
}

// Asks explain() and evaluate() about the same text, because both report problems and must give
// the same one.
void tst_QelCronEngine::problems()
{
    QFETCH(QString, expression);
    QFETCH(QString, title);
    QFETCH(QString, detail);
    QFETCH(QString, status);
    QFETCH(QString, fact);

    const std::optional<QelDevOpsProblem> problem = QelCronEngine::explain(expression);
    // This has to pass before the problem is opened: QCOMPARE leaves the function on failure, so
    // the lines below the return can rely on a value.
    QCOMPARE(problem.has_value(), !title.isEmpty());
    if (!problem)
        return;
    QCOMPARE(problem->title, title);
    QCOMPARE(problem->detail, detail);
    QCOMPARE(problem->status, status);
    // A missing fact compares as an empty string, so a row can leave the column empty.
    QCOMPARE(problem->inlineFact.value_or(QString()), fact);
    // The place of a cron problem is told by its fact, such as "Field 2", and not by a line.
    QVERIFY(!problem->line);

    // An evaluation has three outcomes: no value for blank text, an error, or a report. Blank text
    // is where the two calls part: explain("") says "Too few fields", while evaluate("") returns
    // nothing, which lets a caller tell "nothing typed yet" from "typed wrong".
    const QelCronEngine::Evaluation evaluation = QelCronEngine::evaluate(expression);
    QCOMPARE(evaluation.has_value(), !expression.trimmed().isEmpty());
    if (evaluation)
        QCOMPARE(evaluation->error(), *problem);
}

// The cadence counts runs a day when there are several, and otherwise describes how often a
// matching day comes round.
void tst_QelCronEngine::explanations_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("cadence");
    QTest::addColumn<int>("preset"); // -1: none

    // Hours 9 to 17 are nine hours with four runs each, so 36 a day. The last run is at 17:45,
    // which is why the summary ends at 5:45 PM and not at 5 PM.
    QTest::newRow("working hours") << u"*/15 9-17 * * 1-5"_qs << u"Every 15 minutes, 9 AM to 5:45 PM, Monday to Friday"_qs
                                   << u"36 runs a day"_qs << -1;
    // With a single run on each matching day the cadence counts days instead: Monday to Friday
    // gives 5 days a week.
    QTest::newRow("weekdays at nine") << u"0 9 * * 1-5"_qs << u"At 9:00 AM, Monday to Friday"_qs
                                      << u"5 days a week"_qs << 5;
    QTest::newRow("midnight") << u"0 0 * * *"_qs << u"At 12:00 AM, every day"_qs << u"Daily"_qs << 2;
    QTest::newRow("hourly") << u"0 * * * *"_qs << u"Every hour"_qs << u"24 runs a day"_qs << 1;
    QTest::newRow("every minute") << u"* * * * *"_qs << u"Every minute"_qs << u"1,440 runs a day"_qs << 0;
    // A step over the hours 0, 2, 4 to 22 gives 12 runs; the fixed minute is added as ":30".
    QTest::newRow("every two hours") << u"30 */2 * * *"_qs << u"Every 2 hours at :30"_qs << u"12 runs a day"_qs << -1;
    // A single hour still reads as a span, because the minutes run through it: 9:00 to 9:59 is 60
    // runs.
    QTest::newRow("one hour of minutes") << u"* 9 * * *"_qs << u"Every minute, 9 AM to 9:59 AM"_qs
                                         << u"60 runs a day"_qs << -1;
    // With both day fields restricted, either may match. The matching days then have no fixed
    // count per week or month, so the cadence falls back to "Once a matching day".
    QTest::newRow("day or weekday") << u"0 0 1 * 1"_qs << u"At 12:00 AM, on the 1st of the month or only on Monday"_qs
                                    << u"Once a matching day"_qs << -1;
    QTest::newRow("yearly") << u"0 0 1 1 *"_qs << u"At 12:00 AM, on the 1st of the month, in January"_qs
                            << u"Yearly"_qs << -1;
    // The range runs past Saturday into 7, which is Sunday again: 5, 6 and 7 make three days.
    QTest::newRow("friday to sunday") << u"0 0 * * 5-7"_qs << u"At 12:00 AM, on Friday, Saturday and Sunday"_qs
                                      << u"3 days a week"_qs << -1;
    // Days written out are not treated as "*": the summary lists them, Monday first although 0 is
    // Sunday, and the cadence says "7 days a week" and not "Daily".
    QTest::newRow("whole week") << u"0 0 * * 0-6"_qs
                                << u"At 12:00 AM, on Monday, Tuesday, Wednesday, Thursday, Friday, Saturday and Sunday"_qs
                                << u"7 days a week"_qs << -1;
    // 7 means the same as 0, so this matches the weekly preset although the text differs from a 0
    // in that field.
    QTest::newRow("sunday as seven") << u"0 0 * * 7"_qs << u"At 12:00 AM, only on Sunday"_qs << u"Weekly"_qs << 3;
    // Saturday with Sunday has a phrase of its own; add Friday, as in the row "friday to sunday",
    // and the days are listed.
    QTest::newRow("weekends") << u"0 8 * * SAT,SUN"_qs << u"At 8:00 AM, on weekends"_qs << u"2 days a week"_qs << -1;
    // The cadence counts the days named in the field, 31, whatever the length of a month.
    QTest::newRow("explicit days") << u"0 0 1-31 * *"_qs
                                   << u"At 12:00 AM, on the 1st, 2nd, 3rd, 4th, 5th, 6th, 7th, 8th, 9th, 10th, 11th, 12th, "
                                      u"13th, 14th, 15th, 16th, 17th, 18th, 19th, 20th, 21st, 22nd, 23rd, 24th, 25th, "
                                      u"26th, 27th, 28th, 29th, 30th and 31st of the month"_qs
                                   << u"31 days a month"_qs << -1;
    // Summary and cadence are read from the fields alone, so a date that no calendar has still
    // says "Yearly". That it never runs is reported separately, in neverRuns.
    QTest::newRow("never runs") << u"0 0 31 2 *"_qs << u"At 12:00 AM, on the 31st of the month, in February"_qs
                                << u"Yearly"_qs << -1;
    // Months in a row read as a range, where scattered months are listed by name.
    QTest::newRow("spring") << u"0 12 * MAR-MAY *"_qs << u"At 12:00 PM, in March to May"_qs
                            << u"Once a matching day"_qs << -1;
    // For five scattered hours at one minute the summary gives a count and not five clock times.
    QTest::newRow("scattered hours") << u"5 1,3,5,7,9 * * *"_qs << u"5 times a day"_qs << u"5 runs a day"_qs << -1;
    // Two runs in each of two hours make 4; the hours are named one by one because they do not
    // form a span.
    QTest::newRow("steps in scattered hours") << u"*/30 1,3 * * *"_qs << u"Every 30 minutes, during 1 AM and 3 AM"_qs
                                              << u"4 runs a day"_qs << -1;
    QTest::newRow("two days a month") << u"0 6 1,15 * *"_qs << u"At 6:00 AM, on the 1st and 15th of the month"_qs
                                      << u"2 days a month"_qs << -1;
    // cron(5): a step limits its field as a list does ("*/2" in the day field is the 1st, 3rd,
    // 5th …); a leading "*" only means that the weekday must match as well, not either.
    QTest::newRow("every other day of the month")
        << u"0 12 */2 * *"_qs << u"At 12:00 PM, on every 2nd day of the month, the 1st to the 31st"_qs
        << u"16 days a month"_qs << -1;
    // The step counts from the start of the range: 10, 15 and 20, so three days.
    QTest::newRow("day step in a range") << u"0 12 10-20/5 * *"_qs
                                         << u"At 12:00 PM, on every 5th day of the month, the 10th to the 20th"_qs
                                         << u"3 days a month"_qs << -1;
    // A step of one leaves no day out and reads as "every day", unlike 1-31, which is listed day
    // by day.
    QTest::newRow("a step of one is every day") << u"0 12 */1 * *"_qs << u"At 12:00 PM, every day"_qs << u"Daily"_qs << -1;
    // Months count from 1, so a step of three gives 1, 4, 7 and 10.
    QTest::newRow("every third month") << u"0 0 1 */3 *"_qs
                                       << u"At 12:00 AM, on the 1st of the month, in January, April, July and October"_qs
                                       << u"Monthly"_qs << -1;
    QTest::newRow("month step, any day") << u"0 0 * */6 *"_qs << u"At 12:00 AM, in January and July"_qs
                                         << u"Once a matching day"_qs << -1;
    // The step from 0 gives 0, 2, 4 and 6. Sunday, the 0, is named last because the list starts on
    // Monday.
    QTest::newRow("weekday step") << u"0 9 * * */2"_qs
                                  << u"At 9:00 AM, on Tuesday, Thursday, Saturday and Sunday"_qs << u"4 days a week"_qs
                                  << -1;
    // The leading "*" turns "either" into "both": the day must be odd and a Friday, hence "and
    // only on Friday" where the row "day or weekday" says "or only on Monday".
    QTest::newRow("odd days that are Fridays") << u"0 0 */2 * FRI"_qs
                                               << u"At 12:00 AM, on every 2nd day of the month, the 1st to the 31st, "
                                                  u"and only on Friday"_qs
                                               << u"Once a matching day"_qs << -1;
}

void tst_QelCronEngine::explanations()
{
    QFETCH(QString, expression);
    QFETCH(QString, summary);
    QFETCH(QString, cadence);
    QFETCH(int, preset);

    const QelCronEngine::Evaluation evaluation = QelCronEngine::evaluate(expression);
    // Covers both layers, blank text and error, before the next line opens them.
    QVERIFY(evaluation && evaluation->has_value());
    // The first star opens the optional and the second the result inside it. The report is a
    // reference into evaluation, so that local must stay alive to the end of the function.
    const QelCronEngine::Report &report = **evaluation;
    QCOMPARE(report.summary, summary);
    QCOMPARE(report.cadence, cadence);
    QCOMPARE(report.fields.size(), 5);
    QCOMPARE(QelCronEngine::presetIndex(expression).value_or(-1), preset);
}

// A macro must give the same fields and summary as its written-out form, so the fields show the
// expansion and not the macro's name.
void tst_QelCronEngine::macrosReadAsTheirExpansion()
{
    // The leading blank, the trailing newline and the capitals are deliberate: surrounding white
    // space is dropped and the name matches in either case.
    const QelCronEngine::Evaluation macro = QelCronEngine::evaluate(u" @DAILY\n"_qs);
    const QelCronEngine::Evaluation plain = QelCronEngine::evaluate(u"0 0 * * *"_qs);
    QVERIFY(macro && macro->has_value() && plain && plain->has_value());
    QCOMPARE((*macro)->fields, (*plain)->fields);
    QCOMPARE((*macro)->summary, (*plain)->summary);
    QCOMPARE(QelCronEngine::presetIndex(u"@daily"_qs), 2);
    // @reboot names an event and has no five-field form, so it comes back unchanged and later
    // fails the field count.
    QCOMPARE(QelCronEngine::expandMacro(u"@reboot"_qs), u"@reboot"_qs);
    // White space alone counts as blank: the result is no evaluation, not an error.
    QVERIFY(!QelCronEngine::evaluate(u" \n\t"_qs));
    QVERIFY(!QelCronEngine::presetIndex(u"75 * * * *"_qs));
}

// Names stand only in the month and weekday fields (crontab(5)); Quartz's "L" and "?" and
// "@reboot" are no schedule the tool reads, so Home does not call them Cron. What Home calls
// Cron, the tool reads: the text, or the schedule of a crontab line.
void tst_QelCronEngine::homeCallsCronWhatTheToolReads_data()
{
    // The handed column is read only where cron is true, so the refused rows leave it null.
    QTest::addColumn<QString>("expression");
    QTest::addColumn<bool>("cron");
    QTest::addColumn<QString>("handed"); // what Home hands the tool
    QTest::newRow("numbers") << u"*/15 9-17 * * 1-5"_qs << true << u"*/15 9-17 * * 1-5"_qs;
    QTest::newRow("weekday name") << u"0 9 * * MON"_qs << true << u"0 9 * * MON"_qs;
    QTest::newRow("weekday names in a range") << u"0 9 * * mon-fri"_qs << true << u"0 9 * * mon-fri"_qs;
    QTest::newRow("month name") << u"0 0 1 JAN *"_qs << true << u"0 0 1 JAN *"_qs;
    QTest::newRow("macro") << u"@weekly"_qs << true << u"@weekly"_qs;
    // The first five words are the schedule and the sixth is the command, which must be cut off:
    // the engine alone would refuse the line as six fields.
    QTest::newRow("crontab line") << u"0 0 9 * * /usr/bin/x"_qs << true << u"0 0 9 * *"_qs;
    QTest::newRow("weekday name as the minute") << u"MON * * * *"_qs << false << QString();
    QTest::newRow("month name as the hour") << u"0 JAN * * *"_qs << false << QString();
    QTest::newRow("weekday name as the month") << u"0 0 1 MON *"_qs << false << QString();
    QTest::newRow("minute out of range") << u"61 * * * *"_qs << false << QString();
    QTest::newRow("weekday name as the minute of a crontab line") << u"MON * * * * /usr/bin/x"_qs << false << QString();
    QTest::newRow("quartz last day") << u"0 0 L * ?"_qs << false << QString();
    QTest::newRow("at reboot") << u"@reboot"_qs << false << QString();
}

void tst_QelCronEngine::homeCallsCronWhatTheToolReads()
{
    QFETCH(QString, expression);
    QFETCH(bool, cron);
    QFETCH(QString, handed);
    const auto verdict = WorkspaceFeature::TextDetection::detect(expression);
    // Detection may return nothing or some other kind of text; both count as "not cron".
    QCOMPARE(verdict && verdict->kind == WorkspaceFeature::TextDetection::Kind::cron, cron);
    // An empty input in the verdict means that the typed text itself is handed on, as for
    // "@weekly". The check above has already made sure that a verdict exists here.
    if (cron)
        QCOMPARE(verdict->input.isEmpty() ? expression : verdict->input, handed);
    // Runs for refused rows too, with the raw text, so the agreement is tested both ways: what
    // Home turns down the engine must not read either.
    const QelCronEngine::Evaluation evaluation = QelCronEngine::evaluate(cron ? handed : expression);
    QCOMPARE(evaluation && evaluation->has_value(), cron);
}

// The field column is an index in crontab order: 0 minute, 1 hour, 2 day, 3 month, 4 weekday.
void tst_QelCronEngine::fieldMeanings_data()
{
    QTest::addColumn<QString>("text"); // as typed: names are replaced first
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("meaning");

    QTest::newRow("any") << u"*"_qs << 0 << u"any"_qs;
    // Field meanings use short names and an en dash, "Mon–Fri", where the summary writes "Monday
    // to Friday".
    QTest::newRow("weekday names") << u"MON-FRI"_qs << 4 << u"Mon–Fri"_qs;
    QTest::newRow("minute step") << u"*/15"_qs << 0 << u"every 15"_qs;
    // The meaning shows the bounds of the range with the step in front; the hours matched are 9,
    // 11, 13, 15 and 17.
    QTest::newRow("stepped hour range") << u"9-17/2"_qs << 1 << u"every 2, 9 AM–5 PM"_qs;
    QTest::newRow("list of days") << u"1,2,23"_qs << 2 << u"1st, 2nd, 23rd"_qs;
    QTest::newRow("month names") << u"jan,dec"_qs << 3 << u"Jan, Dec"_qs;
    QTest::newRow("sunday as seven") << u"7"_qs << 4 << u"Sun"_qs;
    // A lone minute is padded to two digits after a colon, so it cannot be taken for an hour.
    QTest::newRow("single minute") << u"5"_qs << 0 << u":05"_qs;
    // The two hours a 12-hour clock makes awkward: 0 is 12 AM and 12 is 12 PM.
    QTest::newRow("noon and midnight") << u"0,12"_qs << 1 << u"12 AM, 12 PM"_qs;
}

void tst_QelCronEngine::fieldMeanings()
{
    QFETCH(QString, text);
    QFETCH(int, field);
    QFETCH(QString, meaning);

    // The other four fields stay "*", so the one under test decides whether the expression is
    // valid. The text "9-17/2" at index 1 becomes "* 9-17/2 * * *".
    const QString expression = [&] {
        QStringList fields(5, u"*"_qs);
        fields[field] = text;
        return fields.join(u' ');
    }();
    const QelCronEngine::Evaluation evaluation = QelCronEngine::evaluate(expression);
    QVERIFY(evaluation && evaluation->has_value());
    const QelCronEngine::Field &row = (*evaluation)->fields[field];
    // The source keeps what was typed, "MON-FRI" and not "1-5", although names are replaced for
    // parsing.
    QCOMPARE(row.source, text);
    // labels() and fields must stay in the same order, since one index is used for both.
    QCOMPARE(row.label, QelCronEngine::labels()[field]);
    QCOMPARE(row.meaning, meaning);
}

void tst_QelCronEngine::relativeOffsets_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("offset");

    // A moment already passed reads "1 min", never zero or a negative number. The casts matter: Qt
    // Test wants the streamed type to equal the column's, and a plain int is not a qint64.
    QTest::newRow("passed") << qint64(-30) << u"1 min"_qs;
    QTest::newRow("thirty seconds") << qint64(30) << u"1 min"_qs;
    QTest::newRow("59 minutes") << qint64(59 * 60) << u"59 min"_qs;
    QTest::newRow("two hours") << qint64(2 * 3600) << u"2 h"_qs;
    QTest::newRow("two hours five") << qint64(2 * 3600 + 5 * 60) << u"2 h 5 min"_qs;
    // 86,370 seconds are 1,439.5 minutes, which round up to 1,440, a full day. Rounding therefore
    // has to come before the choice of unit, or this would read as 24 hours or as 23 h 59 min.
    QTest::newRow("almost a day") << qint64(23 * 3600 + 59 * 60 + 30) << u"1 day"_qs;
    QTest::newRow("three days") << qint64(3 * 86400) << u"3 days"_qs;
    // The number of days is grouped as the locale does it, hence the comma.
    QTest::newRow("grouped days") << qint64(1500) * 86400 << u"1,500 days"_qs;
}

void tst_QelCronEngine::relativeOffsets()
{
    QFETCH(qint64, seconds);
    QFETCH(QString, offset);

    const QDateTime now(QDate(2024, 6, 3), QTime(8, 50), QTimeZone::utc());
    QCOMPARE(QelCronEngine::relativeOffset(now.addSecs(seconds), now), offset);
}

void tst_QelCronEngine::reports_data()
{
    QTest::addColumn<QString>("expression");
    // Zones are wrapped in QByteArray in the rows because Qt Test stores a bare literal as a
    // QString, which would not match this column.
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("report");

    // Monday 3 June 2024, 08:50 UTC.
    QTest::newRow("working hours") << u" */15 9-17 * * 1-5 "_qs << QByteArray("UTC")
                                   << u"*/15 9-17 * * 1-5\n"
                                      u"Every 15 minutes, 9 AM to 5:45 PM, Monday to Friday\n\n"
                                      u"Next runs · UTC\n"
                                      u"1\tMon, Jun 3 · 9:00 AM\t10 min\n"
                                      u"2\tMon, Jun 3 · 9:15 AM\t25 min\n"
                                      u"3\tMon, Jun 3 · 9:30 AM\t40 min\n"
                                      u"4\tMon, Jun 3 · 9:45 AM\t55 min\n"
                                      u"5\tMon, Jun 3 · 10:00 AM\t1 h 10 min"_qs;
    // Runs are found in the given zone: Sunday 9 June, midnight at UTC+5:30, is 18:30 UTC on the
    // 8th. That is 5 days, 9 hours and 40 minutes after the fixed time, shown as whole days. The
    // first line keeps the macro as typed, and the heading gives the offset, not the zone's name.
    QTest::newRow("macro kept as typed, other zone")
        << u"@weekly"_qs << QByteArray("Asia/Kolkata")
        << u"@weekly\nAt 12:00 AM, only on Sunday\n\nNext runs · UTC+5:30\n"
           u"1\tSun, Jun 9 · 12:00 AM\t5 days\n"
           u"2\tSun, Jun 16 · 12:00 AM\t12 days\n"
           u"3\tSun, Jun 23 · 12:00 AM\t19 days\n"
           u"4\tSun, Jun 30 · 12:00 AM\t26 days\n"
           u"5\tSun, Jul 7 · 12:00 AM\t33 days"_qs;
    // The reason follows the summary, and the heading "Next runs" stays with nothing below it.
    QTest::newRow("never runs") << u"0 0 31 2 *"_qs << QByteArray("UTC")
                                << u"0 0 31 2 *\nAt 12:00 AM, on the 31st of the month, in February\n"
                                   u"Never runs: February has no 31st\n\nNext runs · UTC"_qs;
    // A problem reads as the failure state shows it: its title, then its detail.
    QTest::newRow("empty") << u""_qs << QByteArray("UTC")
                           << u"\nToo few fields\nCron uses five fields: minute, hour, day, month and weekday. Found 0."_qs;
    // The trailing newline is trimmed before the text is repeated on the first line; otherwise a
    // blank line would follow it.
    QTest::newRow("problem") << u"75 * * * *\n"_qs << QByteArray("UTC")
                             << u"75 * * * *\nMinute 75 doesn’t exist\nMinutes run from 0 to 59."_qs;
    QTest::newRow("minute past the end") << u"61 * * * *"_qs << QByteArray("UTC")
                                         << u"61 * * * *\nMinute 61 doesn’t exist\nMinutes run from 0 to 59."_qs;
    QTest::newRow("weekday name as minute") << u"MON * * * *"_qs << QByteArray("UTC")
        << u"MON * * * *\n“MON” isn’t a valid minute\nValue outside 0...59: MON. Minutes run from 0 to 59."_qs;
}

void tst_QelCronEngine::reports()
{
    QFETCH(QString, expression);
    QFETCH(QByteArray, zone);
    QFETCH(QString, report);

    // The current time is given in UTC even where the row asks for another zone, so the report has
    // to convert it.
    const QDateTime now(QDate(2024, 6, 3), QTime(8, 50), QTimeZone::utc());
    QCOMPARE(QelCronEngine::report(expression, now, QTimeZone(zone)), report);
}

void tst_QelCronEngine::buildingBlocks()
{
    QCOMPARE(QelCronEngine::joinList({}), QString());
    QCOMPARE(QelCronEngine::joinList({u"a"_qs}), u"a"_qs);
    // The last two items are joined by "and" without a comma before it.
    QCOMPARE(QelCronEngine::joinList({u"a"_qs, u"b"_qs, u"c"_qs}), u"a, b and c"_qs);
    // 11, 12, 13 and 111 end in 1, 2 or 3 and still take "th", so the last two digits decide
    // first; 22 and 104 go by the last digit.
    const QStringList ordinals{QelCronEngine::ordinal(1),  QelCronEngine::ordinal(2),   QelCronEngine::ordinal(3),
                               QelCronEngine::ordinal(11), QelCronEngine::ordinal(12),  QelCronEngine::ordinal(13),
                               QelCronEngine::ordinal(22), QelCronEngine::ordinal(111), QelCronEngine::ordinal(104)};
    QCOMPARE(ordinals, (QStringList{u"1st"_qs, u"2nd"_qs, u"3rd"_qs, u"11th"_qs, u"12th"_qs, u"13th"_qs, u"22nd"_qs,
                                    u"111th"_qs, u"104th"_qs}));
    // Minute 5 is padded and midnight's hour is 12. With the flag set, 23:00 shrinks to "11 PM".
    QCOMPARE(QelCronEngine::clockLabel(0, 5, false), u"12:05 AM"_qs);
    QCOMPARE(QelCronEngine::clockLabel(23, 0, true), u"11 PM"_qs);
    // presetIndex() returns a position in this list, so its order matters as much as its length.
    // No row in explanations_data() expects index 4, so its title is checked here.
    QCOMPARE(QelCronEngine::presets().size(), 6);
    QCOMPARE(QelCronEngine::presets()[4].title, u"Monthly on the 1st"_qs);
}

void tst_QelCronEngine::edgeDatesAgreeWithThePeer_data()
{
    // The runs a minute-by-minute Python walk gives (Vixie cron's rule: with both the day of
    // the month and the weekday restricted, either one matching will do), in UTC, over the
    // same 8,784 days the schedule searches; none means never.
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QStringList>("runs");
    QTest::addColumn<bool>("neverRuns");

    // Bare literals fit the QString columns, as Qt Test converts them. The search window of 8,784
    // days is about 24 years, long enough to hold several leap days.
    QTest::addRow("29 February") << "0 0 29 2 *" << "2026-12-29T10:00"
                                 << QStringList{"2028-02-29T00:00", "2032-02-29T00:00", "2036-02-29T00:00"} << false;
    // After 31 January comes 31 March: a month without the day is passed over, not moved to its
    // last day.
    QTest::addRow("31st, short months skipped") << "0 0 31 * *" << "2026-12-29T10:00"
                                                << QStringList{"2026-12-31T00:00", "2027-01-31T00:00", "2027-03-31T00:00"}
                                                << false;
    // No day can match and no weekday is given to help, so the search finds nothing and neverRuns
    // is set.
    QTest::addRow("30 February") << "0 0 30 2 *" << "2026-12-29T10:00" << QStringList{} << true;
    // The weekday rescues an impossible date: either field may match, so the Mondays of February
    // remain.
    QTest::addRow("30 February or a Monday") << "0 0 30 2 1" << "2026-12-29T10:00"
                                             << QStringList{"2027-02-01T00:00", "2027-02-08T00:00", "2027-02-15T00:00"}
                                             << false;
    // The 1st and 8th are Fridays, while the 13th is a Wednesday and counts through the day field.
    QTest::addRow("13th or Friday") << "0 12 13 * 5" << "2026-12-29T10:00"
                                    << QStringList{"2027-01-01T12:00", "2027-01-08T12:00", "2027-01-13T12:00"} << false;
    // The start is itself a time on the schedule and is not among the runs expected: the search
    // looks strictly after it. The run after 17:45 is the next morning, as 17 is the last hour.
    QTest::addRow("last run of a working day") << "*/15 9-17 * * 1-5" << "2026-12-29T17:30"
                                               << QStringList{"2026-12-29T17:45", "2026-12-30T09:00"} << false;
    // The step starts again at 1 in each month, so the 31st and the 1st run on consecutive days.
    QTest::addRow("every other day across a month's end") << "0 12 */2 * *" << "2027-01-30T10:00"
                                                          << QStringList{"2027-01-31T12:00", "2027-02-01T12:00", "2027-02-03T12:00"}
                                                          << false;
    // The Fridays 8 and 22 January are left out because their day numbers are even.
    QTest::addRow("odd days that are Fridays") << "0 0 */2 * FRI" << "2026-12-29T10:00"
                                               << QStringList{"2027-01-01T00:00", "2027-01-15T00:00", "2027-01-29T00:00"}
                                               << false;
    // 17:50 on a Friday is past the last run at 17:45, so the search has to cross the whole
    // weekend.
    QTest::addRow("Friday evening to Monday") << "*/15 9-17 * * 1-5" << "2027-01-01T17:50"
                                              << QStringList{"2027-01-04T09:00"} << false;
}

void tst_QelCronEngine::edgeDatesAgreeWithThePeer()
{
    QFETCH(QString, expression);
    QFETCH(QString, after);
    QFETCH(QStringList, runs);
    QFETCH(bool, neverRuns);

    const QelCronEngine::Evaluation evaluation = QelCronEngine::evaluate(expression);
    QVERIFY(evaluation && evaluation->has_value());
    // evaluate() is given no date, so neverRuns belongs to the expression and does not depend on
    // the row's start time.
    QCOMPARE((*evaluation)->neverRuns.has_value(), neverRuns);
    const QDateTime now = QDateTime::fromString(after, Qt::ISODate).toTimeZone(QTimeZone::utc());
    QDateTime start(now.date(), now.time(), QTimeZone::utc());
    QStringList found;
    // Asks for as many runs as the row lists, but for one at least: a row without runs must show
    // that the search finds none, which asking for zero would not prove.
    for (const QDateTime &run : (*evaluation)->schedule.nextRuns(start, QTimeZone::utc(), int(std::max<qsizetype>(runs.size(), 1))))
        found.append(run.toUTC().toString(u"yyyy-MM-dd'T'HH:mm"_qs));
    QCOMPARE(found, runs);
}

// The guiless main creates a QCoreApplication, so this test needs no display. The .moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_QelCronEngine)
#include "tst_QelCronEngine.moc"
