/*
 * Checks that dates are read strictly, that AM/PM symbols can be replaced, and that formatting
 * follows the process time zone. The cases share the TZ environment variable: the first slot sets
 * it for the reading rows, and the last one changes it between two calls.
 */
#include "HostPlatform/DateFormatter.h"

#include <QLocale>
#include <QTest>

#include <ctime>

using HostPlatform::DateFormatter;

// QFETCH and addColumn need the type to be known to Qt's meta-type system.
Q_DECLARE_METATYPE(std::optional<QDateTime>)

class TestDateFormatter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // tzset() makes the C library read TZ again; changing the variable alone may not be
        // noticed.
        qputenv("TZ", "Asia/Kolkata");
        tzset();
    }

    void strictReading_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QDateTime>>("expected");
        const std::optional<QDateTime> none;
        const QDateTime noonUTC(QDate(2024, 3, 5), QTime(12, 0), Qt::UTC);
        QTest::addRow("UTC") << "yyyy-MM-dd HH:mm" << "UTC" << "2024-03-05 12:00" << std::optional(noonUTC);
        QTest::addRow("named zone") << "yyyy-MM-dd HH:mm" << "Europe/Berlin" << "2024-03-05 13:00"
                                    << std::optional(noonUTC);
        // Kolkata is 5:30 ahead of UTC, so 17:30 there is 12:00 UTC. The row relies on
        // initTestCase().
        QTest::addRow("current zone follows TZ") << "yyyy-MM-dd HH:mm" << "" << "2024-03-05 17:30"
                                                 << std::optional(noonUTC);
        QTest::addRow("trailing text") << "yyyy-MM-dd HH:mm" << "UTC" << "2024-03-05 12:00 x" << none;
        // A lenient reader would roll February 30 over to March 1.
        QTest::addRow("not lenient") << "yyyy-MM-dd HH:mm" << "UTC" << "2024-02-30 12:00" << none;
        QTest::addRow("empty") << "''" << "UTC" << "" << none;
    }

    void strictReading()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, zone);
        QFETCH(QString, text);
        QFETCH(std::optional<QDateTime>, expected);
        QCOMPARE(DateFormatter(pattern, zone, u"en_US_POSIX").parse(text), expected);
    }

    void amPmSymbolsReadAndWrite()
    {
        DateFormatter formatter(u"h a", u"UTC", u"en_US_POSIX");
        const QDateTime evening(QDate(2024, 3, 5), QTime(18, 0), Qt::UTC);
        QCOMPARE(formatter.format(evening), u"6 PM"_qs);
        formatter.setAmPmSymbols(u"am", u"pm");
        QCOMPARE(formatter.format(evening), u"6 pm"_qs);
        // The symbols set before must survive the new pattern. The quoted h is plain text, while
        // HH gives 18.
        formatter.setPattern(u"HH 'h' a");
        QCOMPARE(formatter.format(evening), u"18 h pm"_qs);
    }

    // The formatter kept between calls must follow a change of zone.
    void mediumDateTimeFollowsTheZone()
    {
        const QDateTime noonUTC(QDate(2024, 3, 5), QTime(12, 0), Qt::UTC);
        // A fixed locale keeps the expected 12-hour text independent of the machine.
        QLocale::setDefault(QLocale(u"en_US"_qs));
        qputenv("TZ", "UTC");
        tzset();
        QVERIFY(DateFormatter::mediumDateTime(noonUTC).contains(u"12:00:00"));
        qputenv("TZ", "Asia/Kolkata");
        tzset();
        // The instant is unchanged; 12:00 UTC is 17:30 in Kolkata, written as 5:30:00.
        QVERIFY(DateFormatter::mediumDateTime(noonUTC).contains(u"5:30:00"));
    }
};

QTEST_APPLESS_MAIN(TestDateFormatter)
#include "tst_dateformatter.moc"
