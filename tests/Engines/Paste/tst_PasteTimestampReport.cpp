/*
 * Checks how pasted text becomes an instant and then a timestamp report. The lower layers are the
 * fast ISO reader, the fuller reader that must agree with it, the epoch reader and the day count;
 * the report tests then compare the kind, the chips and the rows of the Formats section. Relative
 * times are measured from a fixed clock, and texts that give a time without an offset have
 * expected values that hold only in Berlin's time zone.
 */
#include "PasteReportTestSupport.h"

#include "Engines/Paste/PasteAnalyzer.h"
#include "Engines/Time/PasteTimestampReader.h"

#include <QTest>

using namespace WorkspaceFeature;
using namespace PasteReportTestSupport;
using namespace Qt::StringLiterals;

namespace {

// Passed as the current time to each report, so the Relative chip does not depend on the day the
// test runs. Moving it changes the expected "5mo 16d ago" and "in 12h".
const QDateTime kNow(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);

QDateTime utc(const QString &iso)
{
    return QDateTime::fromString(iso, Qt::ISODateWithMs).toUTC();
}

} // namespace

// Accepted and refused texts can share a table: an empty string or -1 as the expected value marks
// a refusal, and the test then returns before it reads the result.
class TestPasteTimestampReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsTimestamps_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // UTC, or empty for no date from the fast reader
        // A bare date is taken as UTC, but a date with a time and no offset as local.
        QTest::addRow("date only is UTC midnight") << u"2024-05-01"_s << u"2024-05-01T00:00:00.000Z"_s;
        // Berlin is two hours ahead of UTC in May, so 10:00 becomes 08:00; in January it is one
        // hour ahead, so the winter row gives 09:00.
        QTest::addRow("local with T") << u"2024-05-01T10:00:00"_s << u"2024-05-01T08:00:00.000Z"_s;
        QTest::addRow("local with space") << u"2024-05-01 10:00:00"_s << u"2024-05-01T08:00:00.000Z"_s;
        QTest::addRow("local without seconds") << u"2024-05-01T10:00"_s << u"2024-05-01T08:00:00.000Z"_s;
        QTest::addRow("local in winter") << u"2024-01-15T10:00:00"_s << u"2024-01-15T09:00:00.000Z"_s;
        QTest::addRow("Z") << u"2024-05-01T10:00:00Z"_s << u"2024-05-01T10:00:00.000Z"_s;
        QTest::addRow("fraction and +02:00") << u"2024-05-01T10:00:00.5+02:00"_s << u"2024-05-01T08:00:00.500Z"_s;
        // A comma may stand for the point and the offset may lack its colon, but an offset of
        // hours alone, +02, is refused further down.
        QTest::addRow("comma and +0200") << u"2024-05-01T10:00:00,5+0200"_s << u"2024-05-01T08:00:00.500Z"_s;
        // Going to UTC takes the offset away, so a negative one moves the time forward: 10:00 +
        // 5:30 = 15:30.
        QTest::addRow("negative offset") << u"2024-05-01T10:00:00-05:30"_s << u"2024-05-01T15:30:00.000Z"_s;
        // A day past the month's end rolls over: February 2024 has 29 days, so day 30 is 1 March.
        // Second 60 rolls over too, while month 13, hour 24 and minute 60 are refused.
        QTest::addRow("day past month end") << u"2024-02-30"_s << u"2024-03-01T00:00:00.000Z"_s;
        QTest::addRow("leap second") << u"2024-05-01T10:00:60Z"_s << u"2024-05-01T10:01:00.000Z"_s;
        QTest::addRow("month 13") << u"2024-13-01"_s << QString();
        QTest::addRow("hour 24") << u"2024-05-01T24:00:00Z"_s << QString();
        QTest::addRow("minute 60") << u"2024-05-01T10:60:00Z"_s << QString();
        QTest::addRow("point without digit") << u"2024-05-01T10:00:00.Z"_s << QString();
        QTest::addRow("text after Z") << u"2024-05-01T10:00:00Zx"_s << QString();
        QTest::addRow("offset without minutes") << u"2024-05-01T10:00:00+02"_s << QString();
        QTest::addRow("prose") << u"yesterday"_s << QString();
    }

    void readsTimestamps()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const auto date = PasteAnalyzer::readISOTimestamp(text);
        if (expected.isEmpty()) {
            QVERIFY(!date);
            return;
        }
        QVERIFY(date);
        // Converted to UTC and written with milliseconds, the dates compare as instants, whatever
        // zone the reader gave them.
        QCOMPARE(date->toUTC().toString(Qt::ISODateWithMs), expected);
        // The full reading agrees with the fast reader whenever the latter answers.
        QCOMPARE(PasteAnalyzer::readTimestamp(text, PasteAnalyzer::timestampFormatters()), date);
    }

    void formattersCatchWhatTheFastReaderRefuses()
    {
        const auto formatters = PasteAnalyzer::timestampFormatters();
        // Trying the formatters as well must not make month 13 or prose readable.
        QVERIFY(!PasteAnalyzer::readTimestamp(u"2024-13-01"_s, formatters));
        QVERIFY(!PasteAnalyzer::readTimestamp(u"not a date"_s, formatters));
        // Any number of fraction digits: the first three make the milliseconds.
        const auto longFraction = PasteAnalyzer::readISOTimestamp(u"2024-05-01T10:00:00.12345678901234567890Z"_s);
        QVERIFY(longFraction);
        // The twenty fraction digits exceed a signed 64-bit integer, so they cannot be gathered
        // into one number of that type. The remainder after whole seconds must be 123.
        QCOMPARE(longFraction->toMSecsSinceEpoch() % 1000, 123);
    }

    // One set of offsets read through local times on both sides of Berlin's changes of
    // 2024, back and forth and the same second twice. The figures are Python's:
    // datetime.fromisoformat(text).replace(tzinfo=ZoneInfo("Europe/Berlin")).timestamp().
    // The clocks skip 02:00-03:00 on 31 March (read with the offset before the change) and
    // show 02:00-03:00 twice on 27 October (the first showing).
    void localTimesReadInTheZoneOfTheirDay()
    {
        // At 02:00 on 31 March the old offset of one hour gives 01:00 UTC, the same instant as
        // 03:00 with the new offset of two hours; 02:30 and 03:30 coincide likewise. In October
        // 02:59:59 is read with two hours and 03:00:00 with one, so one second on the clock spans
        // 3,601 seconds.
        const std::pair<QString, qint64> times[] = {
            {u"2024-01-15T10:00:00"_s, 1705309200000},     {u"2024-03-31T01:59:59"_s, 1711846799000},
            {u"2024-03-31T02:00:00.250"_s, 1711846800250}, {u"2024-03-31T02:00:00.750"_s, 1711846800750},
            {u"2024-03-31T02:30:00"_s, 1711848600000},     {u"2024-03-31T03:00:00"_s, 1711846800000},
            {u"2024-01-15 10:00:00"_s, 1705309200000},     {u"2024-03-31T03:30"_s, 1711848600000},
            {u"2024-10-27T00:59:59"_s, 1729983599000},     {u"2024-10-27T01:00:00"_s, 1729983600000},
            {u"2024-10-27T02:30:00"_s, 1729989000000},     {u"2024-10-27T02:59:59"_s, 1729990799000},
            {u"2024-10-27T03:00:00"_s, 1729994400000},     {u"1969-12-31T23:00:00"_s, -7200000},
            {u"2100-07-01T12:00:00"_s, 4118119200000},     {u"2024-01-15T10:00:00"_s, 1705309200000},
        };
        // Shared by all the rows, so whatever the reader keeps in it from one day must not spoil
        // the next. The order of the rows is therefore part of the test, and a fresh object for
        // each row would hide a stale offset.
        PasteAnalyzer::PasteLocalOffsets offsets;
        for (const auto &[text, milliseconds] : times) {
            QCOMPARE(PasteAnalyzer::readISOMilliseconds(text, offsets), std::optional<qint64>(milliseconds));
            // The reading without the shared offsets must reach the same instant.
            QCOMPARE(PasteAnalyzer::readISOTimestamp(text)->toMSecsSinceEpoch(), milliseconds);
        }
    }

    void readsEpochTimestamps_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("milliseconds"); // -1 for none
        QTest::addRow("seconds") << u"1700000000"_s << qint64(1700000000000);
        QTest::addRow("milliseconds") << u"1700000000123"_s << qint64(1700000000123);
        QTest::addRow("seconds with fraction") << u"1700000000.5"_s << qint64(1700000000500);
        // Length alone does not choose the unit: this text has thirteen characters, like a count
        // of milliseconds, but its point makes it seconds, and .12 is 120 ms.
        QTest::addRow("thirteen characters with a point") << u"1700000000.12"_s << qint64(1700000000120);
        // Stricter than the report, which reads 0 and -5: nine digits, fourteen digits and a sign
        // are refused here.
        QTest::addRow("nine digits") << u"170000000"_s << qint64(-1);
        QTest::addRow("fourteen digits") << u"17000000001234"_s << qint64(-1);
        QTest::addRow("sign") << u"-1700000000"_s << qint64(-1);
    }

    void readsEpochTimestamps()
    {
        QFETCH(QString, text);
        QFETCH(qint64, milliseconds);
        const auto date = PasteAnalyzer::readEpochTimestamp(text);
        // A negative value can serve as the marker because no accepted row lies before 1970.
        if (milliseconds < 0) {
            QVERIFY(!date);
            return;
        }
        QVERIFY(date);
        QCOMPARE(date->toMSecsSinceEpoch(), milliseconds);
    }

    void daysFromCivilCountsFromTheEpoch()
    {
        QCOMPARE(daysFromCivil(1970, 1, 1), 0);
        // 30 years of 365 days and 7 leap days make 10,957; January and February 2000 add 31 + 29,
        // giving 11,017.
        QCOMPARE(daysFromCivil(2000, 3, 1), 11017);
        QCOMPARE(daysFromCivil(1969, 12, 31), -1);
        // Years before the epoch count downwards, with the Gregorian leap rules carried back to
        // year 1.
        QCOMPARE(daysFromCivil(1, 1, 1), -719162);
    }

    void reportsNumbersAndDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("iso");
        QTest::addColumn<QString>("unixS");
        QTest::addColumn<QString>("unixMs");
        QTest::addRow("zero") << u"0"_s << u"unix seconds"_s << u"1970-01-01T00:00:00Z"_s << u"0"_s << u"0"_s;
        QTest::addRow("seconds") << u"1700000000"_s << u"unix seconds"_s << u"2023-11-14T22:13:20Z"_s
                                 << u"1700000000"_s << u"1700000000000"_s;
        QTest::addRow("milliseconds") << u"1700000000000"_s << u"unix milliseconds"_s << u"2023-11-14T22:13:20Z"_s
                                      << u"1700000000"_s << u"1700000000000"_s;
        QTest::addRow("microseconds") << u"1700000000000000"_s << u"unix microseconds"_s << u"2023-11-14T22:13:20Z"_s
                                      << u"1700000000"_s << u"1700000000000"_s;
        QTest::addRow("nanoseconds") << u"1700000000000000000"_s << u"unix nanoseconds"_s
                                     << u"2023-11-14T22:13:20Z"_s << u"1700000000"_s << u"1700000000000"_s;
        // The half second shows in unix ms alone; the ISO text and unix s hold whole seconds.
        QTest::addRow("fraction") << u"1700000000.5"_s << u"unix seconds"_s << u"2023-11-14T22:13:20Z"_s
                                  << u"1700000000"_s << u"1700000000500"_s;
        // The unit by magnitude, as Date & Time reads it; the instants are `date -u -d @seconds`'s.
        QTest::addRow("twelve digits are seconds") << u"253402300799"_s << u"unix seconds"_s
                                                   << u"9999-12-31T23:59:59Z"_s << u"253402300799"_s
                                                   << u"253402300799000"_s;
        // Read as microseconds this would be 170,000,000 seconds, a date in 1975, so the row fixes
        // the unit for fifteen digits.
        QTest::addRow("fifteen digits are milliseconds") << u"170000000000000"_s << u"unix milliseconds"_s
                                                         << u"7357-01-31T14:13:20Z"_s << u"170000000000"_s
                                                         << u"170000000000000"_s;
        // python3 int("١٧٦٦٩١٦٩٣٢") is 1766916932.
        // Date & Time reads a sign and the digits of any script too.
        QTest::addRow("sign") << u"-5"_s << u"unix seconds"_s << u"1969-12-31T23:59:55Z"_s << u"-5"_s << u"-5000"_s;
        // 1,700 seconds are 28 minutes and 20 seconds past midnight.
        QTest::addRow("digits of another script") << u"\u0661\u0667\u0660\u0660"_s << u"unix seconds"_s
                                                  << u"1970-01-01T00:28:20Z"_s << u"1700"_s << u"1700000"_s;
        QTest::addRow("Arabic-Indic digits") << u"١٧٦٦٩١٦٩٣٢"_s << u"unix seconds"_s << u"2025-12-28T10:15:32Z"_s
                                             << u"1766916932"_s << u"1766916932000"_s;
        QTest::addRow("ISO date") << u"2024-05-01"_s << u"date string"_s << u"2024-05-01T00:00:00Z"_s
                                  << u"1714521600"_s << u"1714521600000"_s;
        // 28,800 seconds more than the bare date above, which is 8 hours: 10:00 in Berlin is 08:00
        // UTC.
        QTest::addRow("ISO local") << u"2024-05-01T10:00:00"_s << u"date string"_s << u"2024-05-01T08:00:00Z"_s
                                   << u"1714550400"_s << u"1714550400000"_s;
        QTest::addRow("ISO with offset") << u"2024-05-01T10:00:00.25+02:00"_s << u"date string"_s
                                         << u"2024-05-01T08:00:00Z"_s << u"1714550400"_s << u"1714550400250"_s;
        // The instant is 500 ms before the epoch. Whole seconds round down, to -1 and 23:59:59;
        // cutting the fraction off instead would give 0, the second after it.
        QTest::addRow("before the epoch") << u"1969-12-31T23:59:59.5Z"_s << u"date string"_s
                                          << u"1969-12-31T23:59:59Z"_s << u"-1"_s << u"-500"_s;
        // the digits past the milliseconds stay, as `date -u -d @1767262502.123456 +%FT%T.%6NZ` writes them
        QTest::addRow("microseconds") << u"1767262502123456"_s << u"unix microseconds"_s
                                      << u"2026-01-01T10:15:02.123456Z"_s << u"1767262502"_s << u"1767262502123"_s;
        QTest::addRow("nanoseconds") << u"1767262502123456789"_s << u"unix nanoseconds"_s
                                     << u"2026-01-01T10:15:02.123456789Z"_s << u"1767262502"_s << u"1767262502123"_s;
        QTest::addRow("microseconds of a date") << u"2026-01-01T10:15:02.123456Z"_s << u"date string"_s
                                                << u"2026-01-01T10:15:02.123456Z"_s << u"1767262502"_s
                                                << u"1767262502123"_s;
        // A fraction of three digits is left out of the ISO text and kept in unix ms, unlike the
        // six and nine digits above, which are written in full.
        QTest::addRow("milliseconds of a date") << u"2024-05-01T10:00:00.123Z"_s << u"date string"_s
                                                << u"2024-05-01T10:00:00Z"_s << u"1714557600"_s
                                                << u"1714557600123"_s;
    }

    void reportsNumbersAndDates()
    {
        QFETCH(QString, text);
        QFETCH(QString, kind);
        QFETCH(QString, iso);
        QFETCH(QString, unixS);
        QFETCH(QString, unixMs);
        const auto report = PasteAnalyzer::timestampReport(text, kNow);
        QVERIFY2(report, qPrintable(report.error().message));
        QCOMPARE(report->label, u"Timestamp"_s);
        QCOMPARE(report->tone, PasteTone::number);
        QCOMPARE(report->summary, kind);
        // The UTC chip and the ISO 8601 row further down must show the same text.
        QCOMPARE(chip(*report, u"UTC"_s), iso);
        const auto formats = rows(*report, u"Formats"_s);
        // The size is checked before rows are read by index. Other tests rely on the order too:
        // index 3 is RFC 2822, 4 the weekday and 5 the day of the year.
        QCOMPARE(formats.size(), 6);
        QStringList keys;
        for (const auto &row : formats)
            keys.append(row.key);
        QCOMPARE(keys, (QStringList{u"unix s"_s, u"unix ms"_s, u"ISO 8601"_s, u"RFC 2822"_s, u"weekday"_s,
                                    u"day of year"_s}));
        QCOMPARE(formats.at(0).value, unixS);
        QCOMPARE(formats.at(1).value, unixMs);
        QCOMPARE(formats.at(2).value, iso);
        QCOMPARE(formats.at(0).keyTone, PasteTone::dim);
        QVERIFY(!report->formattedJSON && !report->conversion);
    }

    void showsLocalTimeAndOtherNotations()
    {
        const auto report = PasteAnalyzer::timestampReport(u"1700000000"_s, kNow);
        QVERIFY(report);
        // 22:13:20 UTC is 23:13:20 in Berlin, still Tuesday.
        const QString local = chip(*report, u"Local"_s);
        // Compared in parts, so the text between and after them is left open. The hour is on a
        // 12-hour clock, where 23:13:20 shows as 11:13:20.
        QVERIFY2(local.startsWith(u"Nov 14, 2023"_s) && local.contains(u"11:13:20"_s), qPrintable(local));
        const auto formats = rows(*report, u"Formats"_s);
        QCOMPARE(formats.at(3).value, u"Tue, 14 Nov 2023 22:13:20 GMT"_s);
        QCOMPARE(formats.at(4).value, u"Tue"_s);
        // January to October 2023 have 304 days, so 14 November is day 318.
        QCOMPARE(formats.at(5).value, u"318"_s);
        // dateutil's relativedelta: months=+5, days=+16.
        QCOMPARE(chip(*report, u"Relative"_s), u"5mo 16d ago"_s);
        QCOMPARE(chipTone(*report, u"Relative"_s), PasteTone::fg);
    }

    void relativeTimeFollowsTheReferenceDate()
    {
        const auto past = PasteAnalyzer::timestampReport(u"0"_s, kNow);
        QVERIFY(past && chip(*past, u"Relative"_s).endsWith(u" ago"_s));
        const auto future = PasteAnalyzer::timestampReport(u"2024-05-02"_s, kNow);
        QVERIFY(future);
        // The bare date is UTC midnight on 2 May, 12 hours after the reference at noon on 1 May. A
        // time to come has tone ok, while a past one has fg.
        QCOMPARE(chip(*future, u"Relative"_s), u"in 12h"_s);
        QCOMPARE(chipTone(*future, u"Relative"_s), PasteTone::ok);
    }

    void countsDaysOfTheYear()
    {
        const auto leap = PasteAnalyzer::timestampReport(u"2024-03-01"_s, kNow);
        const auto common = PasteAnalyzer::timestampReport(u"2023-03-01"_s, kNow);
        QVERIFY(leap && common);
        // 31 + 29 + 1 = 61 in a leap year, 31 + 28 + 1 = 60 in a common one.
        QCOMPARE(rows(*leap, u"Formats"_s).at(5).value, u"61"_s);
        QCOMPARE(rows(*common, u"Formats"_s).at(5).value, u"60"_s);
    }

    void refusesWhatIsNoDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // Digits alone count as a number, so the message names the range and not the form. Even as
        // nanoseconds this is 300,000,000,000 seconds, which lies past the year 9999.
        QTest::addRow("21 digits") << u"300000000000000000000"_s << u"not a date: out of range"_s;
        QTest::addRow("prose") << u"next tuesday"_s << u"not a date"_s;
        QTest::addRow("bad month") << u"2024-13-01"_s << u"not a date"_s;
        // Beyond even a double, whose largest value is about 1.8 × 10^308, and still to be
        // reported as out of range.
        QTest::addRow("400 digits") << QString(400, u'9') << u"not a date: out of range"_s;
    }

    void refusesWhatIsNoDate()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        const auto report = PasteAnalyzer::timestampReport(text, kNow);
        QVERIFY(!report);
        QCOMPARE(report.error().message, message);
    }

    void forcedKindShowsTheReason()
    {
        // With the kind forced, analyze returns a report even for text that is no date, and the
        // message timestampReport gives as its error appears in the Reason chip.
        const auto report = PasteAnalyzer::analyze(u"next tuesday"_s, PasteKind::time, SQLDialect::automatic, kNow);
        QVERIFY(report);
        QCOMPARE(chip(*report, u"Reason"_s), u"not a date"_s);
        Q_UNUSED(utc);
    }
};

// The moc include below has to stay after the class, since Q_OBJECT is used in a .cpp.
PASTE_REPORT_TEST_MAIN(TestPasteTimestampReport)
#include "tst_PasteTimestampReport.moc"
