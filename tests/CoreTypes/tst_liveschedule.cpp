/*
 * Checks how the pause before the next evaluation follows from the cost of the last one and the
 * size of the edit, and how that pause is slept and cancelled. LiveSchedule::wait() is handed no
 * token; it answers to the one that the surrounding CancellationScope put in place. The wait tests
 * measure real time, so their bounds leave room for a busy machine.
 */
#include "CoreTypes/LiveSchedule.h"

#include "HostPlatform/Cancellation.h"

#include <QElapsedTimer>
#include <QTest>

#include <thread>

using namespace CoreTypes;
using namespace std::chrono_literals;

class TestLiveSchedule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void delay_data();
    void delay();
    void isSlow();
    void waitWithoutDelay();
    void waitCancelledDuringSleep();
    void waitRunsItsCourse();
};

// An edit of up to 8 characters either way is delayed, a larger one is not. The delay is nothing
// for a cost below 8 ms, at least 16 ms from there on, then the cost itself up to a ceiling of 150
// ms. So 10 ms gives 16, 40 gives 40 and 400 gives 150.
void TestLiveSchedule::delay_data()
{
    QTest::addColumn<qint64>("previous"); // -1: no previous text
    QTest::addColumn<qint64>("current");
    QTest::addColumn<qint64>("lastCostMicroseconds");
    QTest::addColumn<qint64>("delayMicroseconds");
    // Without a previous text there is no delay, even after a cost of a full second.
    QTest::addRow("first evaluation, slow cost") << qint64(-1) << qint64(5) << qint64(1'000'000) << qint64(0);
    QTest::addRow("grew by 9") << qint64(100) << qint64(109) << qint64(40'000) << qint64(0);
    QTest::addRow("shrank by 8") << qint64(100) << qint64(92) << qint64(40'000) << qint64(40'000);
    QTest::addRow("shrank by 9") << qint64(100) << qint64(91) << qint64(40'000) << qint64(0);
    QTest::addRow("unchanged length") << qint64(10) << qint64(10) << qint64(40'000) << qint64(40'000);
    QTest::addRow("cost just under 8 ms") << qint64(10) << qint64(11) << qint64(7'999) << qint64(0);
    QTest::addRow("cost 8 ms") << qint64(10) << qint64(11) << qint64(8'000) << qint64(16'000);
    QTest::addRow("cost 10 ms") << qint64(10) << qint64(11) << qint64(10'000) << qint64(16'000);
    QTest::addRow("cost 16 ms") << qint64(10) << qint64(11) << qint64(16'000) << qint64(16'000);
    QTest::addRow("cost 150 ms") << qint64(10) << qint64(11) << qint64(150'000) << qint64(150'000);
    QTest::addRow("cost 400 ms") << qint64(10) << qint64(11) << qint64(400'000) << qint64(150'000);
    QTest::addRow("zero cost") << qint64(10) << qint64(11) << qint64(0) << qint64(0);
}

void TestLiveSchedule::delay()
{
    QFETCH(qint64, previous);
    QFETCH(qint64, current);
    QFETCH(qint64, lastCostMicroseconds);
    QFETCH(qint64, delayMicroseconds);
    const LiveSchedule schedule{std::chrono::microseconds(lastCostMicroseconds)};
    // Turns the table's -1 into an absent length; 0 stays a real length.
    const std::optional<qint64> previousLength = previous < 0 ? std::nullopt : std::optional<qint64>(previous);
    QCOMPARE(schedule.delay(previousLength, current), LiveSchedule::Duration(std::chrono::microseconds(delayMicroseconds)));
    // For small edits the delay rests on the cost alone, so costDelay(), which takes no lengths,
    // must agree. First evaluations and larger edits are left out because their delay is 0
    // whatever the cost.
    if (previous >= 0 && std::abs(current - previous) <= LiveSchedule::editSizeLimit)
        QCOMPARE(schedule.costDelay(), schedule.delay(previousLength, current));
}

void TestLiveSchedule::isSlow()
{
    // The threshold is inclusive: 49 ms is not slow, 50 ms is.
    QVERIFY(!LiveSchedule{49ms}.isSlow());
    QVERIFY(LiveSchedule{50ms}.isSlow());
    QCOMPARE(LiveSchedule().lastCost, LiveSchedule::Duration::zero());
}

void TestLiveSchedule::waitWithoutDelay()
{
    // With no scope in place, a zero or negative wait returns true, meaning go on.
    QVERIFY(LiveSchedule::wait(0ms));
    QVERIFY(LiveSchedule::wait(-5ms));
    HostPlatform::CancellationToken token;
    HostPlatform::CancellationScope scope(token);
    QVERIFY(LiveSchedule::wait(0ms));
    token.cancel();
    QElapsedTimer timer;
    timer.start();
    // Cancellation is looked at even when there is nothing to sleep.
    QVERIFY(!LiveSchedule::wait(0ms));
    QVERIFY(!LiveSchedule::wait(100ms)); // already cancelled: no sleep at all
    QVERIFY(timer.elapsed() < 50);
}

void TestLiveSchedule::waitCancelledDuringSleep()
{
    HostPlatform::CancellationToken token;
    // The lambda holds its own copy of the token, so the test also relies on cancel() reaching the
    // scope through a copy.
    std::thread canceller([token] {
        std::this_thread::sleep_for(20ms);
        token.cancel();
    });
    QElapsedTimer timer;
    timer.start();
    bool goOn = true;
    {
        HostPlatform::CancellationScope scope(token);
        goOn = LiveSchedule::wait(2s);
    }
    const qint64 elapsed = timer.elapsed();
    // Join before the checks: a failing QVERIFY returns at once, and destroying a thread that is
    // still joinable ends the process. The elapsed time is read first so that joining does not
    // count.
    canceller.join();
    QVERIFY(!goOn);
    // The cancel comes after about 20 ms; a wait that slept on would take the full 2 s.
    QVERIFY2(elapsed < 1000, qPrintable(QString::number(elapsed)));
}

void TestLiveSchedule::waitRunsItsCourse()
{
    QElapsedTimer timer;
    timer.start();
    // The braces matter, as parentheses here would declare a function and put no scope in place.
    // Nothing cancels this token, so the wait must run to its end.
    HostPlatform::CancellationScope scope{HostPlatform::CancellationToken()};
    QVERIFY(LiveSchedule::wait(100ms));
    // Just a lower bound, since a sleep may overrun but must not end early.
    QVERIFY(timer.nsecsElapsed() >= 100'000'000);
}

QTEST_APPLESS_MAIN(TestLiveSchedule)
#include "tst_liveschedule.moc"
