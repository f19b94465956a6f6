/*
 * Checks the readers that turn text into an optional instant, and the functions that write an
 * instant back as text. The expected values are built by utc and local, and an empty optional
 * means that the text must be refused. QDateTime compares instants, so a result in another zone
 * passes if it names the same moment. The same timestamps also go to the paste card, which must
 * agree with parseTimestamp, and the mail dates are checked against the system's date program.
 * Local rows hold only after initTestCase has set the zone.
 */
#include "Engines/Time/QelDates.h"
#include "Engines/Paste/PasteAnalyzer.h"
#include "PeerProgram.h"
#include "Engines/Time/UnixTime.h"

#include <QTest>

#include <ctime>

using namespace DesktopWorkspace;

namespace {

// Parts left out are zero, so utc(2024, 3, 5) is midnight UTC.
QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

// The test runs in a fixed zone of +05:30 with no daylight saving time.
QDateTime local(int y, int mo, int d, int h = 0, int mi = 0)
{
    // Writes the local time as if it were UTC and takes off the 19,800 seconds the zone is ahead:
    // 10:00 local becomes 04:30 UTC. A fixed shift is enough because the offset doesn't change
    // over the year.
    return utc(y, mo, d, h, mi).addSecs(-(5 * 3600 + 1800));
}

} // namespace

// Lets the optional travel through QVariant, so that an empty one can stand in a table as "must be
// refused".
Q_DECLARE_METATYPE(std::optional<QDateTime>)

class TestQelDates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The zone must be in place before the first conversion to local time; tzset makes the C
        // library read the changed variable. Without it the local rows would follow the machine's
        // own zone.
        qputenv("TZ", "Asia/Kolkata");
        tzset();
    }

    void timestamps_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QDateTime>>("expected");
        const std::optional<QDateTime> none;
        QTest::addRow("seconds") << "1700000000" << std::optional(utc(2023, 11, 14, 22, 13, 20));
        QTest::addRow("milliseconds") << "1700000000000" << std::optional(utc(2023, 11, 14, 22, 13, 20));
        QTest::addRow("11 digits are seconds") << "99999999999"
                                               << std::optional(QDateTime::fromSecsSinceEpoch(99999999999, Qt::UTC));
        // The unit follows the magnitude; the instants are `date -u -d @seconds`'s.
        QTest::addRow("12 digits are seconds") << "100000000000"
                                               << std::optional(QDateTime::fromSecsSinceEpoch(100000000000, Qt::UTC));
        // This reader doesn't stop at the year 9999: one second past it is the first instant of
        // the year 10000.
        QTest::addRow("12-digit seconds past 9999") << "253402300800" << std::optional(utc(10000, 1, 1));
        QTest::addRow("microseconds") << "1766916932000000" << std::optional(utc(2025, 12, 28, 10, 15, 32));
        // Instants are held in milliseconds, so the last six of the nineteen digits are cut, not
        // rounded.
        QTest::addRow("nanoseconds") << "1766916932123456789"
                                     << std::optional(QDateTime::fromMSecsSinceEpoch(1766916932123, Qt::UTC));
        // python3 int("١٧٦٦٩١٦٩٣٢") is 1766916932.
        QTest::addRow("Arabic-Indic digits") << "١٧٦٦٩١٦٩٣٢" << std::optional(utc(2025, 12, 28, 10, 15, 32));
        // The sign covers the fraction too: -1.5 seconds is -1500 ms, half a second before -1.
        QTest::addRow("negative fraction") << "-1.5" << std::optional(QDateTime::fromMSecsSinceEpoch(-1500, Qt::UTC));
        QTest::addRow("white space") << " 1700000000\n" << std::optional(utc(2023, 11, 14, 22, 13, 20));
        QTest::addRow("exponent is no number") << "1e9" << none;
        // Twelve digits are written, but the value is 1, so the unit comes from the size of the
        // number and not from its length.
        QTest::addRow("leading zeros don't count") << "000000000001" << std::optional(QDateTime::fromSecsSinceEpoch(1, Qt::UTC));
        // The number is too large for an instant. It must be refused and not wrap round to some
        // other date.
        QTest::addRow("too far out") << "999999999999999999999999" << none;
        // Text that isn't a number goes on to parseDate, which takes a bare date as midnight UTC.
        QTest::addRow("falls to parseDate") << "2024-03-05" << std::optional(utc(2024, 3, 5));
    }

    void timestamps()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<QDateTime>, expected);
        QCOMPARE(parseTimestamp(text), expected);
    }

    // Home's and Quick Paste's timestamp card reads a bare number as Date & Time does.
    void pasteCardReadsAsDateAndTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("utc"); // date -u -d @seconds +%FT%TZ
        QTest::addRow("10 digits") << "1700000000" << "2023-11-14T22:13:20Z";
        QTest::addRow("12 digits") << "253402300799" << "9999-12-31T23:59:59Z";
        QTest::addRow("13 digits") << "1700000000000" << "2023-11-14T22:13:20Z";
        // Fifteen digits are still milliseconds, as thirteen are: 170,000,000,000 seconds falls in
        // the year 7357.
        QTest::addRow("15 digits") << "170000000000000" << "7357-01-31T14:13:20Z";
        QTest::addRow("16 digits") << "1766916932000000" << "2025-12-28T10:15:32Z";
        QTest::addRow("19 digits") << "1766916932123456789" << "2025-12-28T10:15:32Z";
        QTest::addRow("Arabic-Indic digits") << "١٧٦٦٩١٦٩٣٢" << "2025-12-28T10:15:32Z";
    }
    void pasteCardReadsAsDateAndTime()
    {
        QFETCH(QString, text);
        QFETCH(QString, utc);
        const std::optional<QDateTime> tool = parseTimestamp(text);
        // The optional is read two lines down, so an empty one has to end the test here.
        QVERIFY(tool);
        QCOMPARE(tool->toUTC().toString(Qt::ISODate), utc);
        const auto card = WorkspaceFeature::PasteAnalyzer::timestampReport(text, QDateTime::currentDateTimeUtc());
        QVERIFY2(card, qPrintable(card.error().message));
        QString shown;
        // If the card has no "UTC" highlight, shown stays empty and the comparison below fails.
        for (const WorkspaceFeature::PasteHighlight &highlight : card->highlights) {
            if (highlight.label == u"UTC")
                shown = highlight.value;
        }
        // the card keeps the digits past the milliseconds as written (".123456789" of 19 digits)
        QCOMPARE(shown, DesktopWorkspace::withFraction(utc, DesktopWorkspace::preciseFraction(text)));
        // The first 19 characters are the date and time down to the second, before any fraction or
        // Z. They must agree even where the card shows more digits than the tool.
        QCOMPARE(shown.first(19), utc.first(19));
    }

    void iso8601_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QDateTime>>("expected");
        const std::optional<QDateTime> none;
        QTest::addRow("date is UTC midnight") << "2024-03-05" << std::optional(utc(2024, 3, 5));
        // A date alone is midnight UTC, but a date with a time and no zone is local: 10:00 here is
        // 04:30 UTC.
        QTest::addRow("time without zone is local") << "2024-03-05T10:00" << std::optional(local(2024, 3, 5, 10));
        QTest::addRow("space and Z") << "2024-03-05 10:00:00Z" << std::optional(utc(2024, 3, 5, 10));
        QTest::addRow("lower case t and z") << "2024-03-05t10:00:00z" << std::optional(utc(2024, 3, 5, 10));
        // 10:00 less the offset of 5:30 is 04:30 UTC, and nine decimals are cut to 123 ms.
        QTest::addRow("offset and nanoseconds") << "2024-03-05T10:00:00.123456789+05:30"
                                                << std::optional(utc(2024, 3, 5, 4, 30, 0, 123));
        QTest::addRow("space before offset") << "2024-03-05T10:00:00 +0530" << std::optional(utc(2024, 3, 5, 4, 30));
        QTest::addRow("year only") << "2024" << std::optional(utc(2024, 1, 1));
        QTest::addRow("year and month") << "2024-03" << std::optional(utc(2024, 3, 1));
        // The extended form has a sign and six digits; the leading zeros don't change the year.
        QTest::addRow("six-digit year") << "+002024-03-05" << std::optional(utc(2024, 3, 5));
        // Hour 24 is midnight at the end of the day, so the carry passes over the month: 31
        // January becomes 1 February.
        QTest::addRow("hour 24 rolls over") << "2024-01-31T24:00" << std::optional(local(2024, 2, 1));
        QTest::addRow("30 February") << "2023-02-30" << none;
        QTest::addRow("month 13") << "2024-13-01" << none;
        QTest::addRow("minute 60") << "2024-03-05T10:60" << none;
        QTest::addRow("leap second") << "2024-03-05T10:00:60" << none;
        // An offset this large isn't used, yet the text isn't refused either: 10:00 is then taken
        // as local time.
        QTest::addRow("offset beyond 18 hours is local") << "2024-03-05T10:00:00+19:00"
                                                         << std::optional(local(2024, 3, 5, 10));
        // Fullwidth digits are refused here, while parseTimestamp accepts Arabic-Indic ones. The
        // rule holds for the offset as well.
        QTest::addRow("non-ASCII digits") << "２０２４-03-05" << none;
        QTest::addRow("non-ASCII offset digits") << "2024-03-05T10:00:00+０５:30" << none;
        QTest::addRow("hour 24 with Z") << "2024-01-31T24:00Z" << std::optional(utc(2024, 2, 1));
        // The roll-over comes before the offset: midnight on 1 February at +01:00 is 23:00 UTC on
        // 31 January.
        QTest::addRow("hour 24 with an offset") << "2024-01-31T24:00+01:00" << std::optional(utc(2024, 1, 31, 23));
    }

    void iso8601()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<QDateTime>, expected);
        QCOMPARE(parseISO8601Date(text), expected);
    }

    void fixedPatterns_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QDateTime>>("expected");
        QTest::addRow("RFC 1123") << "Tue, 05 Mar 2024 14:07:09 GMT" << std::optional(utc(2024, 3, 5, 14, 7, 9));
        // 14:07 at one hour ahead of UTC is 13:07 UTC.
        QTest::addRow("numeric zone") << "Tue, 05 Mar 2024 14:07:09 +0100" << std::optional(utc(2024, 3, 5, 13, 7, 9));
        // Patterns without a zone give local time, even for a date alone. This differs from
        // 2024-03-05 in ISO form, which is midnight UTC.
        QTest::addRow("long month") << "March 5, 2024" << std::optional(local(2024, 3, 5));
        QTest::addRow("PM") << "Mar 5, 2024 2:07 PM" << std::optional(local(2024, 3, 5, 14, 7));
        QTest::addRow("JavaScript form") << "Tue Mar 05 2024 14:07:09 GMT+0000"
                                         << std::optional(utc(2024, 3, 5, 14, 7, 9));
        QTest::addRow("slashes year first") << "2024/03/05 14:07" << std::optional(local(2024, 3, 5, 14, 7));
        // With slashes, a year in front means year, month, day; otherwise the month comes first,
        // so 03/05 is 5 March and not 3 May.
        QTest::addRow("slashes month first") << "03/05/2024" << std::optional(local(2024, 3, 5));
        QTest::addRow("day month year") << "5 March 2024" << std::optional(local(2024, 3, 5));
        // A pattern must match the whole text. A date followed by another word is refused, not
        // read in part.
        QTest::addRow("trailing text") << "March 5, 2024 later" << std::optional<QDateTime>();
        QTest::addRow("not a date") << "hello" << std::optional<QDateTime>();
        QTest::addRow("empty") << "" << std::optional<QDateTime>();
    }

    void fixedPatterns()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<QDateTime>, expected);
        QCOMPARE(parseDate(text), expected);
    }

    // A mail header's date ends in a comment naming the zone; `date -u -d` skips it and reads
    // the offset, and so does the reader. Each row's instant is what date printed for it.
    void mailDateComments_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QDateTime>>("expected");
        // The offset alone decides: 09:05 less 5:30 is 03:35 UTC, whatever the name in brackets
        // says.
        QTest::addRow("offset and zone name") << "Tue, 3 Mar 2026 09:05:00 +0530 (IST)"
                                              << std::optional(utc(2026, 3, 3, 3, 35));
        QTest::addRow("two-digit day, behind UTC") << "Tue, 03 Mar 2026 09:05:00 -0800 (PST)"
                                                   << std::optional(utc(2026, 3, 3, 17, 5));
        QTest::addRow("GMT and a comment") << "Tue, 3 Mar 2026 09:05:00 GMT (UTC)" << std::optional(utc(2026, 3, 3, 9, 5));
        QTest::addRow("a comment of words") << "Tue, 3 Mar 2026 09:05:00 +0000 (Coordinated Universal Time)"
                                            << std::optional(utc(2026, 3, 3, 9, 5));
        QTest::addRow("empty comment") << "Tue, 3 Mar 2026 09:05:00 +0530 ()" << std::optional(utc(2026, 3, 3, 3, 35));
        // date reads these in its own zone or as today; with no offset to go by, they are refused.
        QTest::addRow("comment alone") << "(IST)" << std::optional<QDateTime>();
        // A name in brackets can't take the place of the offset, so the text is refused and not
        // read as local time.
        QTest::addRow("a name for the offset") << "Tue, 3 Mar 2026 09:05:00 (IST)" << std::optional<QDateTime>();
    }
    void mailDateComments()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<QDateTime>, expected);
        QCOMPARE(parseDate(text), expected);
        // For refused texts date gives an answer of its own, so there is nothing to compare and
        // the row ends here.
        if (!expected)
            return;
        // The peer prints the instant as seconds since 1970. Where the program isn't there, the
        // row is skipped, but parseDate's result has already been checked above.
        const std::optional<QString> peer = peerOutput(u"date"_qs, {u"-u"_qs, u"-d"_qs, text, u"+%s"_qs});
        if (!peer)
            QSKIP("date is not installed");
        QCOMPARE(peer->trimmed().toLongLong(), expected->toSecsSinceEpoch());
    }

    void relative_data()
    {
        QTest::addColumn<qint64>("offsetMs");
        QTest::addColumn<QString>("expected");
        // Anything nearer than 5,000 ms is "now"; the next row sits exactly on that limit and
        // already counts seconds.
        QTest::addRow("under five seconds") << qint64(-4900) << "now";
        QTest::addRow("five seconds ago") << qint64(-5000) << "5 seconds ago";
        // Units are rounded down: 90 seconds is one minute, not two.
        QTest::addRow("in a minute") << qint64(90'000) << "in 1 minute";
        QTest::addRow("two hours ago") << qint64(-7'200'000) << "2 hours ago";
        QTest::addRow("45 days ahead") << qint64(45) * 86'400'000 << "in 1 month";
        QTest::addRow("400 days ago") << qint64(-400) * 86'400'000 << "1 year ago";
        // Months are counted on the calendar. 362 days before 5 March 2024 is 9 March 2023, which
        // is 11 full months; months of 30 days would give 12.
        QTest::addRow("362 days ago") << qint64(-362) * 86'400'000 << "11 months ago";
        // date -u: 9999-12-31 is 7975 calendar years after 2024-03-05 (dateutil's relativedelta: years=7975).
        QTest::addRow("the last second of 9999") << utc(2024, 3, 5, 12).msecsTo(utc(9999, 12, 31, 23, 59, 59))
                                                 << "in 7975 years";
    }

    void relative()
    {
        QFETCH(qint64, offsetMs);
        QFETCH(QString, expected);
        // The reference is passed in with the date, so the result doesn't depend on the clock.
        const QDateTime reference = utc(2024, 3, 5, 12);
        QCOMPARE(relativeTime(reference.addMSecs(offsetMs), reference), expected);
    }

    void fixedOutputForms()
    {
        const QDateTime date = utc(2024, 3, 5, 14, 7, 9, 250);
        // The ISO form always has three decimals, also for a whole second, as the .000Z below
        // shows. The GMT form drops the 250 ms.
        QCOMPARE(iso8601UTCString(date), QStringLiteral("2024-03-05T14:07:09.250Z"));
        QCOMPARE(gmtDateString(date), QStringLiteral("Tue, 05 Mar 2024 14:07:09 GMT"));
        QCOMPARE(iso8601UTCString(utc(2024, 3, 5)), QStringLiteral("2024-03-05T00:00:00.000Z"));
        // The pattern asks for the hour and the day half alone, so 14:07 gives "2 pm" in lower
        // case, without the minutes.
        const auto formatter = makeDateFormatter(u"h a", u"UTC", u"en_US_POSIX");
        QCOMPARE(formatter.format(date), QStringLiteral("2 pm"));
    }
};

// Runs the tests without an application object, so the only setup is what initTestCase does.
QTEST_APPLESS_MAIN(TestQelDates)
#include "tst_QelDates.moc"
