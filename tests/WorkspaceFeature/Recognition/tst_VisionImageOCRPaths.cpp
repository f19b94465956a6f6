/*
 * Pins the scores that jsonLikeness() gives to short texts: key-and-value pairs raise the score,
 * misplaced spaces lower it.
 */
#include "WorkspaceFeature/Recognition/VisionImageOCRPaths.h"

#include <QtTest>

using namespace WorkspaceFeature;

class TestVisionImageOCRPaths : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void jsonLikeness_data();
    void jsonLikeness();
};

void TestVisionImageOCRPaths::jsonLikeness_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("score");
    QTest::addRow("prose") << "The build finished without errors today." << 0;
    // One quoted key followed by a colon and a value earns 10.
    QTest::addRow("one key and a number") << "The build finished with \"code\": 0 today." << 10;
    QTest::addRow("space before a comma") << "apples , pears" << -4;
    // The lost closing quote lets "info , " stand as the value and hides the next key.
    QTest::addRow("record with a stray space") << R"({"id": 1, "level": "info , "ok": true})" << 16;
    QTest::addRow("space before a colon and quote") << R"(x :"y")" << -4;
}

void TestVisionImageOCRPaths::jsonLikeness()
{
    QFETCH(QString, text);
    QFETCH(int, score);
    QCOMPARE(VisionImageOCR::jsonLikeness(text), score);
}

// Scoring strings needs no display, so a core application is enough.
QTEST_GUILESS_MAIN(TestVisionImageOCRPaths)
#include "tst_VisionImageOCRPaths.moc"
