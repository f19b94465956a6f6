/*
 * Checks how typed text is recognised as a timestamp or date, converted into labelled rows and
 * world clock zones, or refused with a reason, and how the difference of two dates is worked out.
 * The current time is passed in as dstDay, so "now" and relative texts give the same result on
 * each run. Local rows, week days and offsets also depend on the process's time zone, which main
 * sets before any test runs.
 */
#include "Engines/Time/QelDateTimeCompute.h"

#include <QTest>

using namespace DesktopWorkspace;
namespace Dates = DesktopWorkspace::QelDateTimeCompute;
using Format = Dates::Format;

// Lets a Format travel through QVariant, which addColumn and QFETCH use for their table cells.
Q_DECLARE_METATYPE(Dates::Format)

namespace {

QString row(const Dates::Result &result, const QString &label)
{
    for (const Dates::Row &row : result.rows) {
        if (row.label == label)
            return row.value;
    }
    return QStringLiteral("<none>");
}

// 2026-03-29 is the day Berlin moves its clocks forward.
const double dstDay = 1774771200; // 2026-03-29T08:00:00Z

} // namespace

class TestQelDateTimeCompute : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void detection_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Format>("format");
        QTest::addColumn<QString>("label");
        // The number of digits picks the unit: 10 to 12 read as seconds, 13 as milliseconds, 16 as
        // microseconds and 19 as nanoseconds.
        QTest::addRow("ten digits") << "1700000000" << Format::seconds << "Unix seconds";
        QTest::addRow("eleven digits") << "17000000000" << Format::seconds << "Unix seconds";
        QTest::addRow("twelve digits") << "170000000000" << Format::seconds << "Unix seconds";
        // One second past the year 9999 is still detected as seconds. Detection names the unit,
        // and convert refuses the value later.
        QTest::addRow("twelve digits past 9999") << "253402300800" << Format::seconds << "Unix seconds";
        QTest::addRow("thirteen digits") << "1700000000000" << Format::milliseconds << "Unix milliseconds";
        QTest::addRow("sixteen digits") << "1700000000000000" << Format::microseconds << "Unix microseconds";
        QTest::addRow("nineteen digits") << "1700000000000000000" << Format::nanoseconds << "Unix nanoseconds";
        QTest::addRow("Arabic-Indic digits") << "١٧٦٦٩١٦٩٣٢" << Format::seconds << "Unix seconds";
        // Only the ten digits before the point decide the unit; with the fraction there would be
        // sixteen, the length of microseconds.
        QTest::addRow("fraction not counted") << "1700000000.123456" << Format::seconds << "Unix seconds";
        QTest::addRow("iso") << "2026-11-10T09:41:00Z" << Format::text << "ISO 8601";
        QTest::addRow("rfc") << "Tue, 10 Nov 2026 09:41:00 +0000" << Format::text << "RFC 2822";
        // A leading plus makes it date text, although a leading minus is read as a number in the
        // conversion test.
        QTest::addRow("plus sign") << "+1700000000" << Format::text << "Date text";
        QTest::addRow("empty") << "" << Format::text << "Date text";
    }
    void detection()
    {
        QFETCH(QString, text);
        QFETCH(Format, format);
        QFETCH(QString, label);
        QCOMPARE(Dates::detect(text), std::pair(format, label));
    }

    void conversion()
    {
        const Dates::Result minusOne = Dates::convert(u"-1", Format::automatic, false, dstDay);
        QCOMPARE(row(minusOne, "ISO 8601"), "1969-12-31T23:59:59Z");
        QCOMPARE(row(Dates::convert(u"1.5", Format::automatic, false, dstDay), "ISO 8601"), "1970-01-01T00:00:01.500Z");

        // When the user has picked the unit, the message doesn't name it; under automatic the same
        // value gets "Read as Unix seconds" to show which guess led to the error.
        const Dates::Result outside = Dates::convert(u"253402300800", Format::seconds, false, dstDay);
        QCOMPARE(outside.error->first, "Not a valid date");
        QCOMPARE(outside.error->second, "This timestamp is outside the years 1 to 9999.");
        QVERIFY(!outside.rows.size());
        // `date -u -d @253402300800` is the year 10000; as milliseconds it reads.
        QCOMPARE(Dates::convert(u"253402300800", Format::automatic, false, dstDay).error->second,
                 "Read as Unix seconds, this timestamp is outside the years 1 to 9999.");
        // Read as milliseconds, the same digits are about 253 million seconds, a moment in 1978,
        // and so within range.
        QVERIFY(!Dates::convert(u"253402300800", Format::milliseconds, false, dstDay).error);
        // The last second that is accepted, one below the value refused above.
        QCOMPARE(row(Dates::convert(u"253402300799", Format::automatic, false, dstDay), "ISO 8601"), "9999-12-31T23:59:59Z");
        // python3 int("١٧٦٦٩١٦٩٣٢") is 1766916932; `date -u -d @1766916932` is this instant.
        QCOMPARE(row(Dates::convert(u"١٧٦٦٩١٦٩٣٢", Format::automatic, false, dstDay), "ISO 8601"), "2025-12-28T10:15:32Z");
        // Nineteen digits are nanoseconds, but the ISO row shows three decimals: .123456789 is cut
        // to .123.
        QCOMPARE(row(Dates::convert(u"1766916932123456789", Format::automatic, false, dstDay), "ISO 8601"),
                 "2025-12-28T10:15:32.123Z");
        // With text chosen, bare digits aren't tried as a timestamp, so 123 fails where automatic
        // would read a number.
        QCOMPARE(Dates::convert(u"123", Format::text, false, dstDay).error->second,
                 "Use a Unix timestamp, ISO 8601 (2026-11-10T09:41:00Z) or a date like Nov 10 2026 9:41.");

        // Empty text stands for the time passed in and shows all seven rows. Picking milliseconds
        // leaves one row out.
        const Dates::Result now = Dates::convert(u"", Format::automatic, false, dstDay);
        QCOMPARE(now.readAs, "Now");
        QCOMPARE(now.rows.size(), 7);
        QCOMPARE(Dates::convert(u"", Format::milliseconds, false, dstDay).rows.size(), 6);
        QCOMPARE(row(Dates::convert(u"", Format::seconds, false, dstDay), "Unix seconds"), "1774771200");
        // A timestamp typed in seconds isn't repeated as a row of its own. Empty text with seconds
        // chosen, just above, does show it, since nobody typed the number.
        QCOMPARE(row(Dates::convert(u"1774771200", Format::automatic, false, dstDay), "Unix seconds"), "<none>");

        // Berlin has just moved to summer time: 10:00 local, UTC+2, a Sunday of ISO week 13.
        const Dates::Result berlin = Dates::convert(u"2026-03-29T08:00:00Z", Format::automatic, false, dstDay);
        QCOMPARE(berlin.readAs, "ISO 8601");
        QCOMPARE(row(berlin, "Local"), "Sun, Mar 29, 2026 \u00b7 10:00:00");
        QCOMPARE(row(berlin, "RFC 2822"), "Sun, 29 Mar 2026 08:00:00 +0000");
        QCOMPARE(row(berlin, "Day"), "Sunday \u00b7 week 13 \u00b7 day 88");
        QCOMPARE(row(berlin, "Relative"), "now");
        QCOMPARE(berlin.zones.first().name, "Berlin");
        QCOMPARE(berlin.zones.first().offset, "UTC+2");
        QCOMPARE(berlin.zones[1].name, "UTC");
        // UTC's own entry drops the "UTC" prefix, while offsetText gives "UTC+0" for London in
        // winter.
        QCOMPARE(berlin.zones[1].offset, "+0");
        // The minus is U+2212, not the ASCII hyphen; the strings look alike but don't compare
        // equal.
        QCOMPARE(berlin.zones[2].offset, "UTC\u22127");
        QCOMPARE(berlin.zones.size(), 6);
        // The third argument switches to the 12-hour clock, which adds AM to the same local time.
        QCOMPARE(row(Dates::convert(u"2026-03-29T08:00:00Z", Format::automatic, true, dstDay), "Local"),
                 "Sun, Mar 29, 2026 \u00b7 10:00:00 AM");
        QVERIFY(berlin.outputText().startsWith("Local: Sun, Mar 29, 2026"));
        // The zones follow the rows in the copied text, with Tokyo last: 08:00 UTC plus 9 hours is
        // 17:00.
        QVERIFY(berlin.outputText().endsWith("Tokyo: Sun, Mar 29 \u00b7 17:00 (UTC+9)"));
    }

    void reasons_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reason");
        // Both parts are out of range, so the message names both instead of stopping at the month.
        QTest::addRow("month and day") << "2026-13-40" << "Month 13 and day 40 don\u2019t exist.";
        QTest::addRow("february 30") << "2026-02-30" << "That day doesn\u2019t exist in this month.";
        QTest::addRow("hour 25") << "2026-11-10 25:00" << "Hour 25 doesn\u2019t exist.";
        // Python's zoneinfo reads this as 2026-03-09T02:30:00-04:00: the day is real, the zone name
        // is what is not read.
        QTest::addRow("zone name") << "2026-03-09T02:30:00 America/New_York"
                                   << "\u201CAmerica/New_York\u201D can\u2019t be read: zone names aren\u2019t "
                                      "supported, so end the time with Z or an offset such as \u221205:00.";
        QTest::addRow("dates one per line") << "2026-11-10T09:41:00Z\n2026-11-11T09:41:00Z"
                                            << "Use a Unix timestamp, ISO 8601 (2026-11-10T09:41:00Z) or a date like Nov 10 2026 9:41.";
        QTest::addRow("word") << "yesterdayish"
                              << "Use a Unix timestamp, ISO 8601 (2026-11-10T09:41:00Z) or a date like Nov 10 2026 9:41.";
    }
    void reasons()
    {
        QFETCH(QString, text);
        QFETCH(QString, reason);
        // A reason only has meaning for a text that parse refuses, so the refusal is checked first
        // with the same format.
        QVERIFY(!Dates::parse(text, Format::automatic));
        QCOMPARE(Dates::invalidReason(text, Format::automatic), reason);
    }

    void offsets()
    {
        QCOMPARE(Dates::offsetText(QTimeZone("Asia/Kolkata"), dstDay, false), "UTC+5:30");
        // 1767225600 is 2026-01-01T00:00:00Z, when London is on winter time. The instant matters:
        // on dstDay the offset would be one hour.
        QCOMPARE(Dates::offsetText(QTimeZone("Europe/London"), 1767225600, false), "UTC+0");
        QCOMPARE(Dates::zoneName(QTimeZone("America/Los_Angeles")), "Los Angeles");
        // The city name isn't always the last part of the zone ID with spaces for underscores;
        // that would give "Ho Chi Minh" without "City".
        QCOMPARE(Dates::zoneName(QTimeZone("Asia/Ho_Chi_Minh")), "Ho Chi Minh City");
        // Thousands are grouped, and the decimal appears only when there is one: 1,234.5 but 36.
        QCOMPARE(Dates::totalHoursText(1234.5), "1,234.5");
        QCOMPARE(Dates::totalHoursText(36), "36");
    }

    void differences()
    {
        // Two empty texts both mean dstDay, so the difference is zero, and the ISO form still
        // needs a part to be valid: PT0S.
        const Dates::Difference none = Dates::difference(u"", u"", dstDay);
        QCOMPARE(none.iso, "PT0S");
        QCOMPARE(none.weeks, "0 weeks 0 days");
        QCOMPARE(none.headline(), "0 days, 0 hours");
        QCOMPARE(none.totalHours, 0.0);

        // The parts are sizes without a sign, so hours is 1 and the direction is in negative. The
        // ISO text marks it with an ASCII hyphen, the headline with U+2212.
        const Dates::Difference back = Dates::difference(u"2026-01-01T01:00:00Z", u"2026-01-01T00:00:00Z", dstDay);
        QVERIFY(back.negative);
        QCOMPARE(back.iso, "-PT1H");
        QCOMPARE(back.hours, 1);
        QCOMPARE(back.headline(), "\u22120 days, 1 hour");
        // 3661 is 3600 + 60 + 1. Parts that are zero are left out, and two whole days below give
        // P2D without a T.
        QCOMPARE(Dates::difference(u"0", u"3661", dstDay).iso, "PT1H1M1S");
        QCOMPARE(Dates::difference(u"0", u"172800", dstDay).iso, "P2D");
        QCOMPARE(Dates::difference(u"0", u"604800", dstDay).weeks, "1 week 0 days");

        // Friday noon to Monday nine in Berlin: only the Friday is a weekday.
        QCOMPARE(Dates::difference(u"2026-03-27T11:00:00Z", u"2026-03-30T07:00:00Z", dstDay).weekdays, 1);
        // The empty first text means now, so the fault lies with the second date. When both are
        // bad, the first is reported.
        const Dates::Difference badEnd = Dates::difference(u"", u"nonsense", dstDay);
        QVERIFY(badEnd.error->startsWith("The second date isn\u2019t valid. Use a Unix timestamp"));
        QVERIFY(badEnd.outputText().isEmpty());
        QVERIFY(Dates::difference(u"nonsense", u"nonsense", dstDay).error->startsWith("The first date"));
        // 90061 is 86400 + 3600 + 60 + 1, one of each unit. The total of about 25.02 hours is
        // shown rounded as 25.
        QCOMPARE(Dates::difference(u"0", u"90061", dstDay).outputText(),
                 "Days: 1\nHours: 1\nMinutes: 1\nWeekdays: 1\nTotal hours: 25\nISO duration: P1DT1H1M1S\nWeeks: 0 weeks 1 day");
    }
};

int main(int argc, char **argv)
{
    // Zone-dependent rows are checked in a fixed zone, on its summer-time day.
    qputenv("TZ", "Europe/Berlin");
    // Both variables are set before the application object exists and before any local time is
    // computed, since Qt and the C library may read them once and keep the result.
    qputenv("LC_ALL", "en_US.UTF-8");
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TestQelDateTimeCompute test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_QelDateTimeCompute.moc"
