/*
 * Checks the text shown for file sizes, one row per size. Units step by 1000, not 1024, and the
 * number of decimals grows with the unit.
 */
#include "HostPlatform/ByteCountFormatter.h"

#include <QTest>

class TestByteCountFormatter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fileStyle_data();
    void fileStyle();
};

void TestByteCountFormatter::fileStyle_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addRow("zero") << qint64(0) << u"Zero KB"_qs;
    QTest::addRow("one") << qint64(1) << u"1 byte"_qs;
    QTest::addRow("bytes") << qint64(999) << u"999 bytes"_qs;
    QTest::addRow("kilobyte") << qint64(1000) << u"1 KB"_qs;
    QTest::addRow("kilobytes round") << qint64(1500) << u"2 KB"_qs;
    // 999,999 bytes would round to 1000 KB, so the next unit is used. Kilobytes are whole (1500
    // gives 2 KB), while 20.5 MB and 1.25 GB keep one and two decimals.
    QTest::addRow("rounds up a unit") << qint64(999'999) << u"1 MB"_qs;
    QTest::addRow("paste limit") << qint64(20'000'000) << u"20 MB"_qs;
    QTest::addRow("just over") << qint64(20'000'001) << u"20 MB"_qs;
    QTest::addRow("one decimal") << qint64(20'500'000) << u"20.5 MB"_qs;
    QTest::addRow("gigabytes") << qint64(1'250'000'000) << u"1.25 GB"_qs;
}

void TestByteCountFormatter::fileStyle()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(HostPlatform::formatFileByteCount(bytes), text);
}

QTEST_APPLESS_MAIN(TestByteCountFormatter)
#include "tst_bytecountformatter.moc"
