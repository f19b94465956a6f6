/*
 * Checks which lines of a second reading are added to those of a first: blank ones and ones that
 * largely cover an existing box are left out, and kept ones follow the base.
 */
#include "Engines/Recognition/VisionImageOCR.h"

#include <QtTest>

using namespace WorkspaceFeature;
using VisionImageOCR::Line;

class TestVisionImageOCR : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mergingKeepsOnlyNewLines_data();
    void mergingKeepsOnlyNewLines();
};

void TestVisionImageOCR::mergingKeepsOnlyNewLines_data()
{
    QTest::addColumn<Line>("extra");
    QTest::addColumn<bool>("kept");
    // The base box is 0.1 × 0.1 at the origin; the extra boxes are as large.
    QTest::addRow("covers 31 percent") << Line{QStringLiteral("b"), QRectF(0.069, 0, 0.1, 0.1)} << false;
    // The overlap is 0.1 - 0.071 = 0.029 wide and of full height, so 29 percent of the box. The 31
    // percent row above lies just past the limit.
    QTest::addRow("covers 29 percent") << Line{QStringLiteral("b"), QRectF(0.071, 0, 0.1, 0.1)} << true;
    QTest::addRow("only touches") << Line{QStringLiteral("b"), QRectF(0.1, 0, 0.1, 0.1)} << true;
    QTest::addRow("blank") << Line{QStringLiteral(" \t"), QRectF(0.5, 0.5, 0.1, 0.1)} << false;
    // Spaces and tabs alone count as blank, but a line break doesn't, so a plain trim would drop
    // this line.
    QTest::addRow("a line break is text") << Line{QStringLiteral("\n"), QRectF(0.5, 0.5, 0.1, 0.1)} << true;
}

void TestVisionImageOCR::mergingKeepsOnlyNewLines()
{
    QFETCH(Line, extra);
    QFETCH(bool, kept);
    const Line base{QStringLiteral("a"), QRectF(0, 0, 0.1, 0.1)};
    const QList<Line> merged = VisionImageOCR::merging({base}, {extra});
    const QList<Line> expected = kept ? QList<Line>({base, extra}) : QList<Line>({base});
    QCOMPARE(merged, expected);
}

QTEST_GUILESS_MAIN(TestVisionImageOCR)
#include "tst_VisionImageOCR.moc"
