/*
 * Pins the exact text that the helpers in DesktopWorkspace produce for JSON errors, numbers, byte
 * sizes, fingerprints and times. Each check but the last is a pair of slots: QTest runs the one
 * ending in _data to fill a table, then calls its partner once per row. QFETCH looks columns up by
 * name and type, so both halves of a pair must agree on these. The last check has no table and
 * instead changes environment variables of the whole process.
 */
#include "Engines/Security/QelSecurityText.h"

#include <QTest>
#include <QTimeZone>

#include <ctime>
#include <limits>

using namespace DesktopWorkspace;

// Makes the optional known to Qt's meta type system, through which QTest stores table cells, so
// that it can serve as a column type.
Q_DECLARE_METATYPE(std::optional<QelLineColumn>)

class TestQelSecurityText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanJSONErrorMessage_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("expected");
        // The list of expected characters and the position both vanish; only the short phrase is
        // left.
        QTest::addRow("missing comma, object") << u"Expected ',' or '}' after property value in JSON at position 12"_qs
                                               << u"missing comma"_qs;
        // Without a position at the end, so the short phrase must not depend on finding one.
        QTest::addRow("missing comma, array") << u"Expected ',' or ']' after array element"_qs << u"missing comma"_qs;
        // Two changes at once: " in JSON at position 0" is cut and the first letter becomes lower
        // case.
        QTest::addRow("position tail") << u"Unexpected token in JSON at position 0"_qs << u"unexpected token"_qs;
        // The position stays here because " in JSON" does not precede it; only the first letter
        // changes.
        QTest::addRow("no tail") << u"Unterminated string at position 4 (line 1 column 5)"_qs
                                 << u"unterminated string at position 4 (line 1 column 5)"_qs;
        QTest::addRow("empty") << QString() << QString();
    }
    void cleanJSONErrorMessage()
    {
        QFETCH(QString, message);
        QFETCH(QString, expected);
        QCOMPARE(DesktopWorkspace::cleanJSONErrorMessage(message), expected);
    }

    void jsonErrorLineColumn_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<std::optional<QelLineColumn>>("expected");
        QTest::addRow("both") << u"Bad value at position 30 (line 3 column 14)"_qs
                              << std::optional(QelLineColumn{3, 14});
        // A line without a column gives no result at all, not a half-filled pair.
        QTest::addRow("line only") << u"Bad value on line 3"_qs << std::optional<QelLineColumn>();
        // Twenty digits exceed even an unsigned 64-bit integer. The result must be empty, not a
        // wrapped or clamped number.
        QTest::addRow("overflowing line") << u"line 99999999999999999999 column 2"_qs << std::optional<QelLineColumn>();
        // U+0663 is the Arabic-Indic digit three. It counts as a digit in Unicode, so a test for
        // digits that is not limited to ASCII would let it through.
        QTest::addRow("other script digits") << u"line \u0663 column 2"_qs << std::optional<QelLineColumn>();
    }
    void jsonErrorLineColumn()
    {
        QFETCH(QString, message);
        QFETCH(std::optional<QelLineColumn>, expected);
        QCOMPARE(DesktopWorkspace::jsonErrorLineColumn(message), expected);
    }

    void groupedIntegerText_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("expected");
        QTest::addRow("millions") << qint64(1234567) << u"1,234,567"_qs;
        QTest::addRow("hundreds") << qint64(999) << u"999"_qs;
        // The sign does not count towards a group of three.
        QTest::addRow("negative") << qint64(-1000) << u"-1,000"_qs;
    }
    void groupedIntegerText()
    {
        QFETCH(qint64, n);
        QFETCH(QString, expected);
        QCOMPARE(DesktopWorkspace::groupedIntegerText(n), expected);
    }

    void byteSizeText_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("expected");
        QTest::addRow("negative") << qint64(-5) << u"-5 B"_qs;
        QTest::addRow("zero") << qint64(0) << u"0 B"_qs;
        QTest::addRow("999") << qint64(999) << u"999 B"_qs;
        // Units step by 1000, not 1024.
        QTest::addRow("1000") << qint64(1000) << u"1.0 KB"_qs;
        QTest::addRow("1500") << qint64(1500) << u"1.5 KB"_qs;
        // The unit is chosen before rounding: 999950 is below a million, so it is divided by 1000,
        // and 999.95 is then shown with one decimal as 1000.0 KB, not as 1.0 MB.
        QTest::addRow("999950") << qint64(999950) << u"1000.0 KB"_qs;
        QTest::addRow("999999") << qint64(999999) << u"1000.0 KB"_qs;
        QTest::addRow("1000000") << qint64(1000000) << u"1.0 MB"_qs;
        QTest::addRow("2500000") << qint64(2500000) << u"2.5 MB"_qs;
    }
    void byteSizeText()
    {
        QFETCH(qint64, n);
        QFETCH(QString, expected);
        QCOMPARE(DesktopWorkspace::byteSizeText(n), expected);
    }

    void abbreviatedFingerprint_data()
    {
        QTest::addColumn<QString>("fingerprint");
        QTest::addColumn<QString>("expected");
        // Shortening keeps four groups in front and two at the end, so with six there is nothing
        // to leave out.
        QTest::addRow("six groups") << u"AA:BB:CC:DD:EE:FF"_qs << u"AA:BB:CC:DD:EE:FF"_qs;
        QStringList groups;
        for (int i = 0; i < 32; ++i)
            groups << QString::asprintf("%02X", i);
        QTest::addRow("32 groups") << groups.join(u':') << u"00:01:02:03:\u2026:1E:1F"_qs;
        // The leading colons yield empty pieces. Once they are dropped seven groups remain, and
        // just 05 gives way to the ellipsis.
        QTest::addRow("empty pieces dropped") << u"::01:02:03:04:05:06:07"_qs << u"01:02:03:04:\u2026:06:07"_qs;
    }
    void abbreviatedFingerprint()
    {
        QFETCH(QString, fingerprint);
        QFETCH(QString, expected);
        QCOMPARE(DesktopWorkspace::abbreviatedFingerprint(fingerprint), expected);
    }

    // The distance is in seconds, positive for the future. Rows sit on both sides of the limits
    // where wording or rounding changes.
    void relativeTimeText_data()
    {
        QTest::addColumn<double>("d");
        QTest::addColumn<QString>("expected");
        QTest::addRow("29") << 29.0 << u"now"_qs;
        QTest::addRow("0") << 0.0 << u"now"_qs;
        QTest::addRow("-29") << -29.0 << u"now"_qs;
        // Half a minute is the first distance that is not "now"; 30 / 60 = 0.5 rounds up to 1.
        QTest::addRow("-30") << -30.0 << u"1 min ago"_qs;
        QTest::addRow("89") << 89.0 << u"in 1 min"_qs;
        QTest::addRow("90") << 90.0 << u"in 2 min"_qs;
        // The unit follows from the unrounded distance: 3599 is under an hour, so 59.98 minutes
        // become "60 min", not "1 hour". The row for -172799 does the same with 48 hours.
        QTest::addRow("3599") << 3599.0 << u"in 60 min"_qs;
        QTest::addRow("3600") << 3600.0 << u"in 1 hour"_qs;
        QTest::addRow("5400") << 5400.0 << u"in 2 hours"_qs;
        QTest::addRow("-172799") << -172799.0 << u"48 hours ago"_qs;
        QTest::addRow("172800") << 172800.0 << u"in 2 days"_qs;
        // NaN makes every ordered comparison false, so a chain of limits alone could drop it into
        // an arbitrary branch.
        QTest::addRow("nan") << std::numeric_limits<double>::quiet_NaN() << u"now"_qs;
    }
    void relativeTimeText()
    {
        QFETCH(double, d);
        QFETCH(QString, expected);
        QCOMPARE(DesktopWorkspace::relativeTimeText(d), expected);
    }

    // Distances no integer can hold are still described, in days.
    void relativeTimeTextOfHugeDistances_data()
    {
        QTest::addColumn<double>("d");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("suffix");
        QTest::addRow("1e300") << 1e300 << u"in "_qs << u" days"_qs;
        // An empty prefix matches any text, so for past distances only the ending is tested.
        QTest::addRow("-1e300") << -1e300 << QString() << u" days ago"_qs;
        QTest::addRow("infinity") << std::numeric_limits<double>::infinity() << u"in "_qs << u" days"_qs;
        QTest::addRow("-infinity") << -std::numeric_limits<double>::infinity() << QString() << u" days ago"_qs;
    }
    void relativeTimeTextOfHugeDistances()
    {
        QFETCH(double, d);
        QFETCH(QString, prefix);
        QFETCH(QString, suffix);
        const QString text = DesktopWorkspace::relativeTimeText(d);
        QVERIFY2(text.startsWith(prefix) && text.endsWith(suffix), qPrintable(text));
    }

    // A claim date carries its year; expected texts from Python's strftime("%a, %b %-d, %Y, %-I:%M %p") in UTC.
    void timeClaimDateTextHasTheYear_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::addRow("epoch") << 0.0 << u"Thu, Jan 1, 1970, 12:00 AM"_qs;
        QTest::addRow("two years ago") << 1735689600.0 << u"Wed, Jan 1, 2025, 12:00 AM"_qs;
        // The moment is 21:56:40, which shows that seconds are cut off, not rounded to 9:57.
        QTest::addRow("afternoon") << 1699999000.0 << u"Tue, Nov 14, 2023, 9:56 PM"_qs;
        // Beyond the range of a signed 32-bit second count.
        QTest::addRow("next century") << 4102444800.0 << u"Fri, Jan 1, 2100, 12:00 AM"_qs;
        // Exactly 366 days before the epoch: 1969 has 365, so one more day leads into 1968.
        QTest::addRow("before the epoch") << -31622400.0 << u"Tue, Dec 31, 1968, 12:00 AM"_qs;
    }
    void timeClaimDateTextHasTheYear()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(timeClaimDateText(seconds), text);
    }

    // Asks for English names and AM/PM although LANG names a German locale. The variables are set
    // before the formatter is created, and they stay set after this slot.
    void posixDateFormatterIgnoresTheUserLanguage()
    {
        qputenv("TZ", "UTC");
        // The C library keeps its own copy of the zone data, which tzset refreshes from TZ.
        tzset();
        qputenv("LANG", "de_DE.UTF-8");
        const QDateTime date(QDate(2024, 3, 5), QTime(14, 7), QTimeZone::utc());
        QCOMPARE(posixDateFormatter(u"EEE, MMM d, h:mm a").format(date), u"Tue, Mar 5, 2:07 PM"_qs);
    }
};

QTEST_GUILESS_MAIN(TestQelSecurityText)
#include "tst_QelSecurityText.moc"
