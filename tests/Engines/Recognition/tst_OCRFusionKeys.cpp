/*
 * Gives completeQuotedKeys a line whose key was cut short, such as {"lev: 1}, and a region line
 * that may show the whole key, and checks when the missing letters and quote are filled in. The
 * region line must lie on the same row, and a key may grow by a few letters at most. The choice
 * between several words that begin with the cut key is tested on completion itself.
 */
#include "Engines/Recognition/OCRFusionKeys.h"

#include <QtTest>

using namespace WorkspaceFeature;

class TestOCRFusionKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void completesClippedKeys_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("expected");
        QTest::newRow("key before a number") << "{\"duration_m: 12," << "{\"duration_ms\": 12," << "{\"duration_ms\": 12,";
        QTest::newRow("key ending at the colon") << "{\"lev: \"ERROR\"}" << "{\"level\": \"ERROR\"}" << "{\"level\": \"ERROR\"}";
        QTest::newRow("colon and quote lost") << "{\"lev \"ERROR\"}" << "{\"level\": \"ERROR\"}" << "{\"level\": \"ERROR\"}";
        QTest::newRow("no key end") << "{\"lev ERROR" << "{\"level\": \"ERROR\"}" << "{\"lev ERROR";
        QTest::newRow("four extra letters") << "{\"dur: 12}" << "{\"duration\": 12}" << "{\"dur: 12}";
        // A two-letter key may grow by two letters, id to idxy, but not by three.
        QTest::newRow("two-letter key takes two at most") << "{\"id: 7}" << "{\"idxy\": 7}" << "{\"idxy\": 7}";
        QTest::newRow("two-letter key, three extra") << "{\"id: 7}" << "{\"idxyz\": 7}" << "{\"id: 7}";
        QTest::newRow("one-letter key never") << "{\"i: 7}" << "{\"id\": 7}" << "{\"i: 7}";
        // The region also shows lev as a whole key, so the line may not be cut at all and is left
        // alone.
        QTest::newRow("seen at its clipped length") << "{\"lev: 1}" << "{\"lev\": 1} {\"level\": 1}" << "{\"lev: 1}";
        // The region reads the letter O, but after the digit 1 it is taken as a zero.
        QTest::newRow("digit after a digit") << "{\"v1: 2}" << "{\"v1O\": 2}" << "{\"v10\": 2}";
        // The quote before lev follows the x of a value, so it closes that value and does not open
        // a key.
        QTest::newRow("quote after a letter") << "{\"a\": \"x\"lev: 1}" << "{\"level\": 1}" << "{\"a\": \"x\"lev: 1}";
    }
    void completesClippedKeys()
    {
        QFETCH(QString, line);
        QFETCH(QString, region);
        QFETCH(QString, expected);
        QSet<QString> flagged{"duration_m", "lev"};
        const QRectF box(0.1, 0.5, 0.8, 0.04);
        const QList<VisionImageOCR::Line> completed =
            OCRFusion::completeQuotedKeys({{line, box}}, {{region, QRectF(0.1, 0.505, 0.8, 0.03)}}, flagged);
        QCOMPARE(completed.size(), 1);
        QCOMPARE(completed.first().text, expected);
        QCOMPARE(completed.first().bounds, box);
        // Completing a key must also withdraw the doubt noted under its cut form.
        if (expected != line && line.contains(u"duration_m"))
            QVERIFY(!flagged.contains("duration_m"));
    }

    void regionLinesOnOtherRowsAreIgnored()
    {
        QSet<QString> flagged;
        const QList<VisionImageOCR::Line> completed = OCRFusion::completeQuotedKeys(
            {{"{\"lev: 1}", QRectF(0.1, 0.5, 0.8, 0.04)}}, {{"{\"level\": 1}", QRectF(0.1, 0.2, 0.8, 0.04)}}, flagged);
        QCOMPARE(completed.first().text, QString("{\"lev: 1}"));
    }

    void nearestExtensionWinsATie()
    {
        // Both words extend lev by two letters. From position 0.1, lever at 0.12 is 0.02 away and
        // level at 0.8 is 0.7 away, so er is added.
        const QList<OCRFusion::WholeWord> words{{{"l", "e", "v", "e", "l"}, true, 0.8}, {{"l", "e", "v", "e", "r"}, true, 0.12}};
        const std::optional<OCRFusion::Completion> found = OCRFusion::completion({"l", "e", "v"}, words, 0.1);
        QVERIFY(found);
        QCOMPARE(found->suffix, QString("er"));
        QVERIFY(found->isKey);
    }
};

QTEST_GUILESS_MAIN(TestOCRFusionKeys)
#include "tst_OCRFusionKeys.moc"
