/*
 * Checks the placement arithmetic with plain rectangles, without any widget or real screen. A
 * saved point is the middle of the panel's top edge, so a panel 880 wide has its left at x − 440.
 * Points a little outside the visible area are pulled to a limit, while those too far out fall
 * back to the default place. The remaining tests cover the choice of screen and the text form in
 * which a point is stored.
 */
#include "WorkspaceFeature/QuickPaste/QuickPastePlacement.h"

#include <QTest>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

namespace {
// 1440 × 875 points visible, 25 points of top bar above it.
const QRect visible(0, 25, 1440, 875);
}

class TestQuickPastePlacement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void frames_data();
    void frames();
    void heightFollowsTheScreen_data();
    void heightFollowsTheScreen();
    void screens();
    void pointForms_data();
    void pointForms();
};

void TestQuickPastePlacement::frames_data()
{
    QTest::addColumn<std::optional<QPointF>>("saved");
    QTest::addColumn<QRect>("frame");
    // Left 280; top 0.2 × 875 − 40 = 135 below the visible top.
    QTest::addRow("default") << std::optional<QPointF>() << QRect(280, 25 + 135, 880, 760);
    // 900 − 440 = 460; nothing needs limiting, so the top stays at 300.
    QTest::addRow("saved, well inside") << std::optional(QPointF(900, 300)) << QRect(460, 300, 880, 760);
    // The top may lie above the visible area by a small amount: 30 is kept as it is, while 41, in
    // the last row, gives the default place.
    QTest::addRow("30 above the top") << std::optional(QPointF(720, 25 - 30)) << QRect(280, -5, 880, 760);
    // The visible area ends at 25 + 875 = 900, and the top is held at 700 so that 200 of the panel
    // stay in view.
    QTest::addRow("near the bottom") << std::optional(QPointF(720, 880)) << QRect(280, 900 - 200, 880, 760);
    // −10 − 440 = −450 would put most of the panel off the screen, so the left is held at 40
    // outside the edge.
    QTest::addRow("10 left of the screen") << std::optional(QPointF(-10, 300)) << QRect(-40, 300, 880, 760);
    // 1470 − 440 = 1030 would end at 1910; the right side may reach only 1480, which puts the left
    // at 600.
    QTest::addRow("right edge") << std::optional(QPointF(1470, 300)) << QRect(1440 + 40 - 880, 300, 880, 760);
    QTest::addRow("far away") << std::optional(QPointF(5000, 300)) << QRect(280, 160, 880, 760);
    QTest::addRow("41 above the top") << std::optional(QPointF(720, 25 - 41)) << QRect(280, 160, 880, 760);
}

void TestQuickPastePlacement::frames()
{
    QFETCH(std::optional<QPointF>, saved);
    QFETCH(QRect, frame);
    QCOMPARE(QuickPastePlacement::panelFrame(saved, visible), frame);
}

void TestQuickPastePlacement::heightFollowsTheScreen_data()
{
    QTest::addColumn<int>("visibleHeight");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("top");
    // The height is 0.9 × 700 = 630 and the top 0.2 × 700 − 40 = 100. In the next row 0.9 × 1000 =
    // 900 exceeds the full height of 760, which is the upper limit.
    QTest::addRow("700") << 700 << 630 << 100;
    QTest::addRow("1000") << 1000 << 760 << 160;
    // A short screen: 0.2 × 150 − 40 lies above the top, so the top is the visible top.
    QTest::addRow("150") << 150 << 135 << 0;
}

void TestQuickPastePlacement::heightFollowsTheScreen()
{
    QFETCH(int, visibleHeight);
    QFETCH(int, height);
    QFETCH(int, top);
    const QRect frame = QuickPastePlacement::panelFrame(std::nullopt, QRect(0, 0, 1440, visibleHeight));
    QCOMPARE(frame.height(), height);
    QCOMPARE(frame.top(), top);
}

void TestQuickPastePlacement::screens()
{
    const QList<QRect> two{QRect(0, 0, 1440, 900), QRect(1440, 0, 1920, 1080)};
    const QPointF onFirst(100, 100);
    // The saved point decides even though the pointer is on the other screen.
    QCOMPARE(QuickPastePlacement::screenFor(QPointF(2000, 500), two, onFirst), std::optional<qsizetype>(1));
    // A saved point on no screen: the one under the pointer.
    QCOMPARE(QuickPastePlacement::screenFor(QPointF(9000, 500), two, QPointF(1500, 10)), std::optional<qsizetype>(1));
    // With no saved point and the pointer on no screen either, the first screen is used; only an
    // empty list gives no result.
    QCOMPARE(QuickPastePlacement::screenFor(std::nullopt, two, QPointF(-50, -50)), std::optional<qsizetype>(0));
    QVERIFY(!QuickPastePlacement::screenFor(QPointF(1, 1), {}, onFirst));
}

void TestQuickPastePlacement::pointForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QPointF>("point");
    // Built with pointText(), so this row checks that writing and reading agree, with a fraction
    // and a negative number.
    QTest::addRow("written") << QuickPastePlacement::pointText(QPointF(720.5, -12)) << QPointF(720.5, -12);
    QTest::addRow("spaces") << u" { 3 ,4 } "_s << QPointF(3, 4);
    QTest::addRow("no braces") << u"5, 6"_s << QPointF(5, 6);
    // Text that cannot be read gives the origin, the same result as a stored {0, 0}, so a caller
    // cannot tell the two apart by the value.
    QTest::addRow("not a point") << u"left"_s << QPointF();
    QTest::addRow("one number") << u"{7}"_s << QPointF();
    // "inf" does parse as a double in Qt, so it takes a separate check for finite numbers to turn
    // this away.
    QTest::addRow("infinite") << u"{inf, 1}"_s << QPointF();
    QTest::addRow("empty") << QString() << QPointF();
}

void TestQuickPastePlacement::pointForms()
{
    QFETCH(QString, text);
    QFETCH(QPointF, point);
    QCOMPARE(QuickPastePlacement::pointFrom(text), point);
}

QTEST_MAIN(TestQuickPastePlacement)
#include "tst_QuickPastePlacement.moc"
