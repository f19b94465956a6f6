/*
 * Checks the text forms of byte counts and grouped integers, which must come out the same under
 * any user locale. Byte sizes and digit strings run from row tables, while the locale check
 * changes the process-wide default and then sets the C locale.
 */
#include "Engines/Text/QelNetworkKit.h"

#include <QLocale>
#include <QTest>

#include <limits>

using namespace DesktopWorkspace;

class TestQelNetworkKit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void byteSize_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addRow("zero") << qint64(0) << "0 B";
        QTest::addRow("negative stays in bytes") << qint64(-5) << "-5 B";
        QTest::addRow("999") << qint64(999) << "999 B";
        QTest::addRow("1000") << qint64(1000) << "1 KB";
        // Inexact values below 100 units get one decimal, so 1.049 shows as 1.0, while exactly
        // 1000 shows as 1.
        QTest::addRow("1049") << qint64(1049) << "1.0 KB";
        QTest::addRow("1500") << qint64(1500) << "1.5 KB";
        // The decimal is decided before rounding: 99.999 is below 100, keeps its decimal and
        // rounds up to 100.0.
        QTest::addRow("99,999") << qint64(99'999) << "100.0 KB";
        QTest::addRow("123,456") << qint64(123'456) << "123 KB";
        // 999,950 is below a million, so the unit stays KB although 999.95 rounds to 1000.
        QTest::addRow("unit before rounding") << qint64(999'950) << "1000 KB";
        QTest::addRow("1 MB") << qint64(1'000'000) << "1 MB";
        QTest::addRow("2.5 GB") << qint64(2'500'000'000) << "2.5 GB";
        // 2^63 - 1 bytes is about 9,223,372 times 10^12. TB is the last unit, so the number just
        // grows.
        QTest::addRow("largest") << std::numeric_limits<qint64>::max() << "9223372 TB";
    }
    void byteSize()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(formatByteSize(bytes), text);
    }

    void digitGroups_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QString>("grouped");
        QTest::addRow("empty") << "" << "";
        QTest::addRow("12") << "12" << "12";
        QTest::addRow("123") << "123" << "123";
        QTest::addRow("1000") << "1000" << "1,000";
        QTest::addRow("1234") << "1234" << "1,234";
        // At 39 digits this exceeds 64-bit integers, so grouping has to work on the text itself.
        QTest::addRow("2^128") << "340282366920938463463374607431768211456"
                               << "340,282,366,920,938,463,463,374,607,431,768,211,456";
    }
    void digitGroups()
    {
        QFETCH(QString, digits);
        QFETCH(QString, grouped);
        QCOMPARE(groupDigitText(digits), grouped);
    }

    void englishGrouping()
    {
        // The user's locale never changes the separators.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(formatGroupedIntegerEN(1234567), u"1,234,567"_qs);
        // The sign is not counted as a digit when groups are formed.
        QCOMPARE(formatGroupedIntegerEN(-1234), u"-1,234"_qs);
        QCOMPARE(formatGroupedIntegerEN(112), u"112"_qs);
        QLocale::setDefault(QLocale::c());
    }
};

QTEST_APPLESS_MAIN(TestQelNetworkKit)
#include "tst_QelNetworkKit.moc"
