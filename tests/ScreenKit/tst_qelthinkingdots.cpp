/*
 * Checks the dots' shared curve at chosen times, then that animation runs while the widget is
 * shown. A dot rises for 0.48 s, sinks for as long and rests until 1.2 s; opacity and lift follow
 * from that level.
 */
#include "ScreenKit/QelThinkingDots.h"

#include <QTest>

using namespace DesktopWorkspace;

class TestQelThinkingDots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void phase_data()
    {
        QTest::addColumn<int>("dot");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<double>("level");
        QTest::newRow("start of the cycle") << 0 << 0.0 << 0.0;
        QTest::newRow("rising") << 0 << 0.24 << 0.5;
        QTest::newRow("top") << 0 << 0.48 << 1.0;
        QTest::newRow("sinking") << 0 << 0.72 << 0.5;
        QTest::newRow("resting") << 0 << 1.08 << 0.0;
        // 1.68 - 1.2 = 0.48, the top again.
        QTest::newRow("next cycle") << 0 << 1.68 << 1.0;
        // 0.63 - 0.15 = 0.48, so dot 1 peaks here.
        QTest::newRow("second dot trails by 0.15 s") << 1 << 0.63 << 1.0;
        QTest::newRow("third dot trails by 0.3 s") << 2 << 0.78 << 1.0;
        // Before its first cycle a trailing dot's phase is negative, taken toward zero.
        QTest::newRow("negative phase rests") << 2 << 0.0 << 0.0;
    }

    void phase()
    {
        QFETCH(int, dot);
        QFETCH(double, seconds);
        QFETCH(double, level);
        QVERIFY(qAbs(QelThinkingDots::level(dot, seconds) - level) < 1e-9);
        // Opacity runs from 0.25 at rest to 1 at the top.
        QVERIFY(qAbs(QelThinkingDots::opacity(dot, seconds) - (0.25 + 0.75 * level)) < 1e-9);
        QVERIFY(qAbs(QelThinkingDots::lift(dot, seconds) - 2 * level) < 1e-9);
    }

    void framesRunOnlyWhileShown()
    {
        // The clock is passed in, so the test does not depend on real time.
        QelThinkingDots dots([] { return 0.48; }, nullptr);
        QCOMPARE(dots.accessibleName(), u"Thinking"_qs);
        QVERIFY(!dots.isAnimating());
        dots.show();
        QVERIFY(dots.isAnimating());
        dots.hide();
        QVERIFY(!dots.isAnimating());
    }
};

QTEST_MAIN(TestQelThinkingDots)
#include "tst_qelthinkingdots.moc"
