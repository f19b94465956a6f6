/*
 * Checks the time arithmetic behind log lines: reading an instant from text, writing the UTC clock
 * of an epoch count, reading zone offsets and ordering lines by time. Each test is driven by a
 * table of stated answers. The epoch clocks are also compared with the system's date program where
 * it can be run. The ordering test builds lines from timestamps alone and expects the sequence of
 * their positions.
 */
#include "Engines/Log/QelLogTime.h"

#include "PeerProgram.h"

#include <QTest>

using namespace DesktopWorkspace;

class tst_QelLogTime : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void instants_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("found");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<bool>("hasDate");
        QTest::newRow("iso with fraction") << "2024-01-02T03:04:05.5Z" << true << 1704164645.5 << true;
        // 03:04:05 at +01:00 is an hour earlier in UTC, hence the 3600 taken off. Brackets,
        // slashes and a comma before the fraction are all accepted.
        QTest::newRow("zone") << "[2024/01/02 03:04:05,123 +01:00]" << true << 1704164645.123 - 3600 << true;
        QTest::newRow("date only") << "2024-01-02" << true << 1704153600.0 << true;
        QTest::newRow("month 13") << "2024-13-02" << false << 0.0 << false;
        // The month is range-checked but the day is not held to the month's length: day 31 of a
        // 29-day February runs on to 2 March, which is 1709337600.
        QTest::newRow("day past month end") << "2024-02-31" << true << 1709337600.0 << true;
        // This row and the next three are one instant in four units, told apart by the size of the
        // number.
        QTest::newRow("seconds") << "1704164645" << true << 1704164645.0 << true;
        QTest::newRow("milliseconds") << "1704164645000" << true << 1704164645.0 << true;
        QTest::newRow("microseconds") << "1704164645000000" << true << 1704164645.0 << true;
        QTest::newRow("nanoseconds") << "1704164645000000000" << true << 1704164645.0 << true;
        QTest::newRow("small number") << "42" << true << 42.0 << true;
        // The month name and day are not read as a date, so only the clock counts: 3 * 3600 + 4 *
        // 60 + 5 = 11045 seconds, with hasDate false.
        QTest::newRow("clock only") << "Jan 02 03:04:05" << true << 11045.0 << false;
        // Clock fields are not range-checked: 99 * 3600 + 99 * 60 + 99 = 362439.
        QTest::newRow("clock out of range") << "99:99:99" << true << 362439.0 << false;
        QTest::newRow("two full stops") << "1.2.3" << false << 0.0 << false;
        QTest::newRow("no seconds") << "12:34" << false << 0.0 << false;
        QTest::newRow("empty") << "  " << false << 0.0 << false;
        QTest::newRow("lower-case t and z") << "2024-01-02t03:04:05z" << true << 1704164645.0 << true;
    }
    void instants()
    {
        QFETCH(QString, text);
        QFETCH(bool, found);
        const auto instant = QelLogTime::instant(text);
        QCOMPARE(instant.has_value(), found);
        if (!found)
            return;
        QFETCH(double, seconds);
        // Near 1.7e9, neighbouring doubles lie about 2.4e-7 apart, so fractions cannot be expected
        // to compare equal; the tolerance stays just above that spacing.
        QVERIFY2(std::abs(instant->seconds - seconds) < 1e-6, qPrintable(QString::number(instant->seconds, 'f', 6)));
        QTEST(instant->hasDate, "hasDate");
    }

    // the UTC clock of a count since the epoch, against `date -u -d @SECONDS +%T.%3N` on the
    // count written in seconds (date cuts the fraction to milliseconds, as the clock does)
    void epochClocks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("clock");
        QTest::addColumn<QString>("seconds"); // for date; empty where the text is no count
        QTest::addRow("seconds") << u"1767262502"_qs << u"10:15:02"_qs << u"1767262502"_qs;
        QTest::addRow("seconds and a fraction") << u"1767262502.123456"_qs << u"10:15:02.123"_qs
                                                << u"1767262502.123456"_qs;
        // a double holds 1767261302.123 as 1767261302.12299990654
        QTest::addRow("seconds and milliseconds") << u"1767261302.123"_qs << u"09:55:02.123"_qs << u"1767261302.123"_qs;
        QTest::addRow("seconds and .001") << u"1767261302.001"_qs << u"09:55:02.001"_qs << u"1767261302.001"_qs;
        // The fraction is cut and not rounded: .9999 shows as .999 and must not carry over into
        // the next second.
        QTest::addRow("seconds and .9999") << u"1767261302.9999"_qs << u"09:55:02.999"_qs << u"1767261302.9999"_qs;
        QTest::addRow("seconds and a point") << u"1767261302."_qs << u"09:55:02"_qs << u"1767261302"_qs;
        // The last three of the 13 digits are the milliseconds, so the count for date is the same
        // number with a point put before them.
        QTest::addRow("milliseconds") << u"1767262502500"_qs << u"10:15:02.500"_qs << u"1767262502.500"_qs;
        QTest::addRow("milliseconds .123") << u"1767261302123"_qs << u"09:55:02.123"_qs << u"1767261302.123"_qs;
        QTest::addRow("milliseconds and a fraction") << u"1767261302123.9"_qs << u"09:55:02.123"_qs
                                                     << u"1767261302.1239"_qs;
        QTest::addRow("microseconds") << u"1767262502123456"_qs << u"10:15:02.123"_qs << u"1767262502.123456"_qs;
        // The single nanosecond disappears in the cut to milliseconds, and a fraction of zero
        // milliseconds is left off the clock altogether.
        QTest::addRow("nanoseconds") << u"1767262502000000001"_qs << u"10:15:02"_qs << u"1767262502.000000001"_qs;
        QTest::addRow("nanoseconds .999") << u"1767261302999999999"_qs << u"09:55:02.999"_qs
                                          << u"1767261302.999999999"_qs;
        // a JSON number of nanoseconds, as a double writes it back
        QTest::addRow("nanoseconds of a double") << u"1767261302123456800"_qs << u"09:55:02.123"_qs
                                                 << u"1767261302.1234568"_qs;
        // Nine digits are still read as seconds, while the eight in the next row are refused.
        // QelLogRule::parseTime() is stricter: its automatic format leaves this same number as
        // plain text.
        QTest::addRow("nine digits") << u"100000000"_qs << u"09:46:40"_qs << u"100000000"_qs;
        QTest::addRow("too few digits") << u"12345678"_qs << QString() << QString();
        QTest::addRow("past a count of nanoseconds") << u"12345678901234567890"_qs << QString() << QString();
        QTest::addRow("two points") << u"1767262502.1.2"_qs << QString() << QString();
        QTest::addRow("a sign") << u"-1767262502"_qs << QString() << QString();
        // Refused although it denotes a valid number; a count here is digits with at most one
        // point.
        QTest::addRow("an exponent") << u"1.767262502e9"_qs << QString() << QString();
        QTest::addRow("a date") << u"2026-01-01"_qs << QString() << QString();
        QTest::addRow("empty") << QString() << QString() << QString();
    }
    void epochClocks()
    {
        QFETCH(QString, text);
        QFETCH(QString, clock);
        QFETCH(QString, seconds);
        // The stated answer is checked first, so the table keeps its force on machines where the
        // comparison below is skipped.
        QCOMPARE(QelLogTime::epochClock(text), clock);
        if (seconds.isEmpty())
            return;
        const std::optional<QString> peer =
            peerOutput(u"date"_qs, {u"-u"_qs, u"-d"_qs, u"@"_qs + seconds, u"+%T.%3N"_qs});
        if (!peer)
            QSKIP("date is not on PATH; its answers are stated in the table");
        // the clock leaves out a fraction of no milliseconds
        const QString dated = peer->trimmed();
        // date prints three decimals even when they are zero, so "10:15:02.000" is shortened to
        // its first 8 characters before comparing.
        QCOMPARE(dated.endsWith(u".000") ? dated.first(8) : dated, clock);
    }

    void zones_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<int>("offset");
        // Offsets are in seconds: 5 * 3600 + 30 * 60 = 19800. The colon and the minutes are
        // optional, as the next rows show.
        QTest::newRow("+0530") << "+0530" << 19800;
        QTest::newRow("+05:30") << "+05:30" << 19800;
        QTest::newRow("+05") << "+05" << 18000;
        QTest::newRow("-08:00") << "-08:00" << -28800;
        QTest::newRow("z") << "z" << 0;
    }
    void zones()
    {
        QFETCH(QString, zone);
        QTEST(QelLogTime::zoneOffset(zone), "offset");
    }

    void orders_data()
    {
        QTest::addColumn<QStringList>("timestamps");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QList<int>>("order");
        // The two bare clocks are placed on 2024-01-02, the only date in the list, even the one
        // that stands before it. That gives 08:00, 09:00 and 10:00, so positions 2, 1, 0.
        QTest::newRow("clock borrows the first date")
            << QStringList{"10:00:00", "2024-01-02T09:00:00Z", "08:00:00"} << false << QList<int>{2, 1, 0};
        // A line without a time moves with the line before it: position 2 follows 1 wherever that
        // lands. Position 0 has nothing before it, so it comes first here and last in descending
        // order.
        QTest::newRow("untimed stay after their neighbour")
            << QStringList{"", "05:00:00", "", "04:00:00"} << false << QList<int>{0, 3, 1, 2};
        QTest::newRow("untimed lead comes last newest first")
            << QStringList{"", "05:00:00", "", "04:00:00"} << true << QList<int>{1, 2, 3, 0};
        QTest::newRow("ties oldest first") << QStringList{"12:00:00", "12:00:00"} << false << QList<int>{0, 1};
        // Descending order is not the ascending result reversed: lines with equal times keep their
        // original sequence either way.
        QTest::newRow("ties newest first") << QStringList{"12:00:00", "12:00:00"} << true << QList<int>{0, 1};
        // Without dates, a clock that falls back is not taken as the next day, so the line from
        // after midnight sorts first.
        QTest::newRow("past midnight") << QStringList{"23:59:59", "00:00:01"} << false << QList<int>{1, 0};
    }
    void orders()
    {
        QFETCH(QStringList, timestamps);
        QFETCH(bool, descending);
        QList<QelLogLine> lines;
        for (const QString &timestamp : timestamps) {
            QelLogLine line;
            // The id equals the position in the list, so the expected numbers can be read as
            // either one.
            line.id = int(lines.size());
            line.timestamp = timestamp;
            lines.append(line);
        }
        QTEST(QelLogTime::order(lines, descending), "order");
    }
};

QTEST_APPLESS_MAIN(tst_QelLogTime)
#include "tst_QelLogTime.moc"
