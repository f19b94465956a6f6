/*
 * Pins the numbers of the two input limit presets and the edges at which a byte count moves from
 * one size bucket to the next. Table rows feed the slots of the same name. Bucket raw values are
 * also checked in order and for the round trip.
 */
#include "CoreTypes/ByteSizeBucket.h"
#include "CoreTypes/InputLimits.h"

#include <QTest>

using namespace CoreTypes;

class TestInputLimits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void presets_data();
    void presets();
    void buckets_data();
    void buckets();
    void bucketRawValues();
};

void TestInputLimits::presets_data()
{
    QTest::addColumn<InputLimits>("preset");
    QTest::addColumn<InputLimits>("expected");
    QTest::addRow("standard") << InputLimits::standard
                              << InputLimits{20'000'000, 512, 5'000'000, 1'000'000, 10'000'000};
    // Differs from the standard row in the first and third numbers: 50 against 20 million, and 10
    // against 5 million.
    QTest::addRow("large") << InputLimits::large
                           << InputLimits{50'000'000, 512, 10'000'000, 1'000'000, 10'000'000};
}

void TestInputLimits::presets()
{
    QFETCH(InputLimits, preset);
    QFETCH(InputLimits, expected);
    // The fields are compared one by one first, so that a failure names the limit that is off; the
    // == below would just report false.
    QCOMPARE(preset.maxBytes, expected.maxBytes);
    QCOMPARE(preset.maxDepth, expected.maxDepth);
    QCOMPARE(preset.maxNodes, expected.maxNodes);
    QCOMPARE(preset.maxLineLength, expected.maxLineLength);
    QCOMPARE(preset.maxStringLength, expected.maxStringLength);
    QVERIFY(preset == expected);
    QVERIFY(!(InputLimits::standard == InputLimits::large));
}

// Units are decimal and upper bounds exclusive: 999 is still lt1KB, while 1,000 already falls in
// lt100KB, as no bucket lies between. Negative counts down to the minimum of qint64 land in the
// smallest bucket, and its maximum in the open-ended last one.
void TestInputLimits::buckets_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("bucket");
    QTest::addRow("-5") << qint64(-5) << "lt1KB";
    QTest::addRow("0") << qint64(0) << "lt1KB";
    QTest::addRow("999") << qint64(999) << "lt1KB";
    QTest::addRow("1,000") << qint64(1'000) << "lt100KB";
    QTest::addRow("99,999") << qint64(99'999) << "lt100KB";
    QTest::addRow("100,000") << qint64(100'000) << "lt1MB";
    QTest::addRow("999,999") << qint64(999'999) << "lt1MB";
    QTest::addRow("1,000,000") << qint64(1'000'000) << "lt10MB";
    QTest::addRow("10,000,000") << qint64(10'000'000) << "lt100MB";
    QTest::addRow("99,999,999") << qint64(99'999'999) << "lt100MB";
    QTest::addRow("100,000,000") << qint64(100'000'000) << "gte100MB";
    QTest::addRow("max") << std::numeric_limits<qint64>::max() << "gte100MB";
    QTest::addRow("min") << std::numeric_limits<qint64>::min() << "lt1KB";
}

void TestInputLimits::buckets()
{
    QFETCH(qint64, count);
    QFETCH(QString, bucket);
    QCOMPARE(ByteSizeBucket::forByteCount(count).rawValue(), bucket);
}

void TestInputLimits::bucketRawValues()
{
    const QStringList raw{"lt1KB", "lt100KB", "lt1MB", "lt10MB", "lt100MB", "gte100MB"};
    const QList<ByteSizeBucket> cases = ByteSizeBucket::allCases();
    // Must come before the loop: on a mismatch QCOMPARE leaves the function, so cases[i] cannot
    // run past the end of a shorter list.
    QCOMPARE(cases.size(), raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        QCOMPARE(cases[i].rawValue(), raw[i]);
        QCOMPARE(ByteSizeBucket::fromRawValue(raw[i]), std::optional<ByteSizeBucket>(cases[i]));
    }
    QVERIFY(!ByteSizeBucket::fromRawValue(u"LT1KB").has_value());
    // Follows the naming pattern of the others, yet no such bucket exists.
    QVERIFY(!ByteSizeBucket::fromRawValue(u"lt10KB").has_value());
}

QTEST_APPLESS_MAIN(TestInputLimits)
#include "tst_inputlimits.moc"
