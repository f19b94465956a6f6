/*
 * Checks two measures of how well a text was read. One collects the values whose closing quote
 * seems to be lost. The other gives a text a rank and a detail number, so that two readings can be
 * compared and the better one found. Lists from the value table become sets before the comparison,
 * so their order has no meaning.
 */
#include "Engines/Paste/OCRRepair.h"

#include <QtTest>

using namespace WorkspaceFeature;
using OCRRepair::ParseQuality;
using namespace Qt::StringLiterals;

class TestOCRRepairQuality : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unclosedQuoteValues_data();
    void unclosedQuoteValues();
    void parseQualityRanks_data();
    void parseQualityRanks();
    void moreFieldsScoreHigher();
};

void TestOCRRepairQuality::unclosedQuoteValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("values");
    // The space before the comma stands where the quote should be, and the value is reported
    // without it.
    QTest::addRow("quote read as a space") << u"{\"level\": \"info , 3}"_s << QStringList{"info"};
    // The third pattern lets a comma into the value, so before a quoted key both readings count.
    QTest::addRow("quote read as a space before a key")
        << u"{\"level\": \"info , \"msg\": \"ok\"}"_s << QStringList{"info", "info ,"};
    QTest::addRow("not a record line") << u"level: \"info , next"_s << QStringList{};
    // Indentation before the brace and a single opening quote are both accepted.
    QTest::addRow("quote missing before the comma")
        << u"  {\"user\": 'bob, \"id\": 4}"_s << QStringList{"bob"};
    // The next quote belongs to the key duration_ms and does not close the value, so started is
    // still reported.
    QTest::addRow("quote and comma missing")
        << u"{\"msg\": \"started \"duration_ms\": 4}"_s << QStringList{"started"};
    // One character is too short to report, and the 81 characters of the next row are too many.
    QTest::addRow("one character") << u"{\"a\": \"x , 1}"_s << QStringList{};
    QTest::addRow("81 characters") << u"{\"a\": \""_s + QString(81, u'x') + u" , 1}"_s << QStringList{};
    QTest::addRow("closed properly") << u"{\"level\": \"info\", \"msg\": \"ok\"}"_s << QStringList{};
    // The two lines end differently, one with a carriage return, and both give warn, which a set
    // holds once.
    QTest::addRow("found twice, kept once")
        << u"{\"level\": \"warn , 1}\r\n{\"user\": \"warn , 2}"_s << QStringList{"warn"};
}

void TestOCRRepairQuality::unclosedQuoteValues()
{
    QFETCH(QString, text);
    QFETCH(QStringList, values);
    QCOMPARE(OCRRepair::unclosedQuoteValues(text), QSet<QString>(values.begin(), values.end()));
}

// Rank 0 is text with no known form, 1 is JSON that does not parse, and 2 is a format that was
// recognized. In the JSON rows of rank 2 the detail is the number of keys.
void TestOCRRepairQuality::parseQualityRanks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rank");
    QTest::addColumn<qint64>("detail");
    QTest::addRow("plain text") << u"just some words here"_s << 0 << qint64(0);
    QTest::addRow("blank") << u"  \n"_s << 0 << qint64(0);
    QTest::addRow("broken JSON") << u"{\"a\": 1, \"b\": }"_s << 1 << qint64(0);
    // The keys are a, b, c and d. The nested c counts, and the colon inside the string x:y does
    // not.
    QTest::addRow("four keys") << u"{\"a\": 1, \"b\": {\"c\": 2}, \"d\": \"x:y\"}"_s << 2 << qint64(4);
    // Without its value d makes the JSON invalid. The rank falls to 1 and the detail to 0, so the
    // three keys that were read earn nothing.
    QTest::addRow("a key lost") << u"{\"a\": 1, \"b\": {\"c\": 2}, \"d\"}"_s << 1 << qint64(0);
    QTest::addRow("three keys") << u"{\"a\": 1, \"b\": {\"c\": 2}}"_s << 2 << qint64(3);
    QTest::addRow("a format without log entries") << u"https://example.com/path?q=1"_s << 2 << qint64(0);
}

void TestOCRRepairQuality::parseQualityRanks()
{
    QFETCH(QString, text);
    QFETCH(int, rank);
    QFETCH(qint64, detail);
    const ParseQuality quality = OCRRepair::parseQuality(text);
    QCOMPARE(quality.rank, rank);
    QCOMPARE(quality.detail, detail);
}

void TestOCRRepairQuality::moreFieldsScoreHigher()
{
    const ParseQuality fewer = OCRRepair::parseQuality(u"level=info msg=started\nlevel=warn msg=slow\n"_s);
    const ParseQuality more =
        OCRRepair::parseQuality(u"level=info msg=started user=ann\nlevel=warn msg=slow duration=4ms\n"_s);
    QCOMPARE(fewer.rank, 2);
    // The exact detail is left open for log lines. What matters is that it is above zero and grows
    // when the same lines gain the user and duration fields.
    QVERIFY(fewer.detail > 0);
    QVERIFY(more > fewer);
    // The parentheses keep the commas inside the braces from splitting the macro's argument.
    QVERIFY((ParseQuality{2, 3}) < (ParseQuality{2, 4}));
    // The rank is compared first: a detail of 9 at rank 1 still loses to 0 at rank 2.
    QVERIFY((ParseQuality{1, 9}) < (ParseQuality{2, 0}));
}

QTEST_GUILESS_MAIN(TestOCRRepairQuality)
#include "tst_OCRRepairQuality.moc"
