/*
 * Checks which submission's output a QelLatestWork shows, when its signals and futures fire, and
 * on which thread a dropped output is destroyed. The interleaving cases submit a job that blocks,
 * wait until it has started, then overtake, cancel, clear or destroy the runner before letting the
 * job return. Waiting goes through QTest::qWaitFor, which processes events while it polls, so work
 * queued to the main thread can arrive meanwhile. Every test builds its own runner and gates, so
 * no state passes from one to the next.
 */
#include "ScreenKit/QelLatestWork.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <chrono>

using DesktopWorkspace::QelLatestWork;
using namespace std::chrono_literals;

namespace {

// A job that blocks until the test opens its gate, so the test decides the interleaving.
struct Gate
{
    // Released by the job once it runs. Tests poll it with tryAcquire, because a blocking acquire
    // would stop the main thread's event loop.
    QSemaphore entered;
    // Starts at zero, so the job blocks until the test releases it. One release lets one job
    // through, which allows a gate to serve several jobs in turn.
    QSemaphore open;
};

QelLatestWork<int>::Job gatedJob(const std::shared_ptr<Gate> &gate, int output)
{
    // The shared pointer is captured by value: a job can outlast the runner that started it, and
    // its semaphores must live as long as it does.
    return [gate, output] {
        gate->entered.release();
        gate->open.acquire();
        return output;
    };
}

// An output that notes the thread its last copy is freed on.
struct Noted
{
    struct Note
    {
        explicit Note(std::atomic<QThread *> *where) : freedOn(where) {}
        // Runs on whichever thread drops the last reference. The atomic must therefore outlive
        // every Note that points to it.
        ~Note() { freedOn->store(QThread::currentThread()); }
        std::atomic<QThread *> *freedOn;
    };
    // Copies share one Note, so destroying a copy records nothing while another remains. A default
    // Noted holds null and never records a thread.
    std::shared_ptr<Note> note;
};

} // namespace

// Qt Test runs a slot ending in _data before the slot it is named after, which then runs once per
// row.
class TestQelLatestWork : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void publishesOnlyTheNewestRevision();
    void keepValueChoosesWhatShowsMeanwhile();
    void floodRunsAtMostTwoJobs();
    void cancelWhileIdleChangesNothing();
    void cancelWhileComputingDropsTheOutput_data();
    void cancelWhileComputingDropsTheOutput();
    void overtakenJobIsAskedToStop();
    void equalOutputStillNotifiesValue();
    void takenValueLeavesTheEmptyOneSilently();
    void destructionWithJobRunningReturnsAtOnce();
    void whenIdleWaitsForTheNewestPublication();
    void droppedOutputIsFreedOffTheMainThread_data();
    void droppedOutputIsFreedOffTheMainThread();
};

void TestQelLatestWork::publishesOnlyTheNewestRevision()
{
    QelLatestWork<int> work(-1);
    QSignalSpy values(&work, &QelLatestWork<int>::valueChanged);
    QSignalSpy revisions(&work, &QelLatestWork<int>::completedRevisionChanged);
    auto gate = std::make_shared<Gate>();
    work.submit(true, gatedJob(gate, 1));
    QVERIFY(work.needsSubmission() == false);
    // Job 1 must be running before the next submits, so that they meet a busy runner.
    QVERIFY(QTest::qWaitFor([&] { return gate->entered.tryAcquire(); }));
    work.submit(true, [] { return 2; }); // dropped unstarted
    work.submit(true, [] { return 3; });
    gate->open.release();
    QVERIFY(QTest::qWaitFor([&] { return !work.isWorking(); }));
    QCOMPARE(work.value(), 3);
    // Dropped submissions use up revision numbers too: three submits end at revision 3, though
    // only one output is published and each signal fires once.
    QCOMPARE(work.completedRevision(), 3u);
    QCOMPARE(revisions.size(), 1);
    QCOMPARE(values.size(), 1);
}

void TestQelLatestWork::keepValueChoosesWhatShowsMeanwhile()
{
    QelLatestWork<int> work(0);
    work.submit(false, [] { return 7; });
    QVERIFY(QTest::qWaitFor([&] { return work.value() == 7; }));

    auto gate = std::make_shared<Gate>();
    work.submit(true, gatedJob(gate, 8));
    QCOMPARE(work.value(), 7);
    QVERIFY(QTest::qWaitFor([&] { return gate->entered.tryAcquire(); }));
    gate->open.release();
    QVERIFY(QTest::qWaitFor([&] { return work.value() == 8; }));

    work.submit(false, gatedJob(gate, 9));
    // Passing false puts the constructor's value back during submit itself, so 0 replaces 8 before
    // the job has finished.
    QCOMPARE(work.value(), 0);
    QVERIFY(QTest::qWaitFor([&] { return gate->entered.tryAcquire(); }));
    gate->open.release();
    QVERIFY(QTest::qWaitFor([&] { return work.value() == 9; }));
}

void TestQelLatestWork::floodRunsAtMostTwoJobs()
{
    QelLatestWork<int> work(0);
    std::atomic_int started = 0;
    auto gate = std::make_shared<Gate>();
    work.submit(true, [&, gate] {
        ++started;
        gate->entered.release();
        gate->open.acquire();
        return 0;
    });
    QVERIFY(QTest::qWaitFor([&] { return gate->entered.tryAcquire(); }));
    for (int i = 1; i <= 1000; ++i)
        work.submit(true, [&, i] {
            ++started;
            return i;
        });
    gate->open.release();
    QVERIFY(QTest::qWaitFor([&] { return !work.isWorking(); }));
    // Of 1001 submissions only the blocked first job and the newest one run; the 999 between them
    // are replaced before they start.
    QCOMPARE(started.load(), 2);
    QCOMPARE(work.value(), 1000);
}

void TestQelLatestWork::cancelWhileIdleChangesNothing()
{
    QelLatestWork<int> work(0);
    QSignalSpy working(&work, &QelLatestWork<int>::isWorkingChanged);
    work.cancel();
    // With nothing submitted, cancel uses up no revision and emits no signal.
    QCOMPARE(work.revision(), 0u);
    QVERIFY(work.needsSubmission());
    QCOMPARE(working.size(), 0);
}

// A cancel keeps what was published; a clear, for an owner that computes a small input
// itself, lets go of it too.
void TestQelLatestWork::cancelWhileComputingDropsTheOutput_data()
{
    QTest::addColumn<bool>("clears");
    // The value expected afterwards: cancel keeps the published 5, clear goes back to the
    // constructor's 0.
    QTest::addColumn<int>("kept");
    QTest::addRow("cancel") << false << 5;
    QTest::addRow("clear") << true << 0;
}

void TestQelLatestWork::cancelWhileComputingDropsTheOutput()
{
    QFETCH(bool, clears);
    QFETCH(int, kept);
    QelLatestWork<int> work(0);
    work.submit(true, [] { return 5; });
    QVERIFY(QTest::qWaitFor([&] { return work.value() == 5; }));

    auto gate = std::make_shared<Gate>();
    work.submit(true, gatedJob(gate, 6));
    QVERIFY(QTest::qWaitFor([&] { return gate->entered.tryAcquire(); }));
    // Attached after 5 was published, so it counts from the cancel or clear onwards. Clear changes
    // the value from 5 to 0 without emitting valueChanged.
    QSignalSpy values(&work, &QelLatestWork<int>::valueChanged);
    if (clears)
        work.clear();
    else
        work.cancel();
    // The job is still blocked at its gate here, so the runner counts as idle without waiting for
    // it.
    QVERIFY(!work.isWorking());
    QVERIFY(work.needsSubmission());
    QCOMPARE(work.value(), kept);
    gate->open.release();
    // An output that must not arrive gives nothing to poll for, so a late one gets a fixed time to
    // show up.
    QTest::qWait(50);
    QCOMPARE(values.size(), 0);
    QCOMPARE(work.value(), kept);
    QCOMPARE(work.completedRevision(), 1u);
}

void TestQelLatestWork::overtakenJobIsAskedToStop()
{
    QelLatestWork<int> work(0);
    std::atomic_bool sawStop = false;
    auto entered = std::make_shared<QSemaphore>();
    work.submit(true, [&, entered] {
        entered->release();
        // Only a stop request ends this loop, so sawStop proves that the second submit sent one.
        while (!HostPlatform::isCancelled())
            QThread::msleep(1);
        sawStop = true;
        HostPlatform::checkCancellation();
        return 1;
    });
    QVERIFY(QTest::qWaitFor([&] { return entered->tryAcquire(); }));
    work.submit(true, [] { return 2; });
    QVERIFY(QTest::qWaitFor([&] { return work.value() == 2; }));
    QVERIFY(sawStop);
}

void TestQelLatestWork::equalOutputStillNotifiesValue()
{
    QelLatestWork<int> work(0);
    work.submit(true, [] { return 4; });
    QVERIFY(QTest::qWaitFor([&] { return !work.isWorking(); }));
    QSignalSpy values(&work, &QelLatestWork<int>::valueChanged);
    QSignalSpy revisions(&work, &QelLatestWork<int>::completedRevisionChanged);
    QSignalSpy working(&work, &QelLatestWork<int>::isWorkingChanged);
    work.submit(true, [] { return 4; });
    QVERIFY(QTest::qWaitFor([&] { return !work.isWorking(); }));
    // Outputs are not compared: publishing 4 over 4 still emits valueChanged.
    QCOMPARE(values.size(), 1);
    QCOMPARE(revisions.size(), 1);
    // One change when the work starts and one when it ends.
    QCOMPARE(working.size(), 2);
}

// An owner that adopts a large result takes it, so that the runner keeps no second reference
// to it once the owner lets it go.
void TestQelLatestWork::takenValueLeavesTheEmptyOneSilently()
{
    QelLatestWork<QString> work(QStringLiteral("empty"));
    work.submit(true, [] { return QStringLiteral("large"); });
    QVERIFY(QTest::qWaitFor([&] { return !work.isWorking(); }));
    const quint64 revision = work.completedRevision();
    QSignalSpy values(&work, &QelLatestWork<QString>::valueChanged);
    QSignalSpy working(&work, &QelLatestWork<QString>::isWorkingChanged);
    QCOMPARE(work.takeValue(), QStringLiteral("large"));
    QCOMPARE(work.value(), QStringLiteral("empty"));
    // The first take put the constructor's value back, so a second take returns that and not
    // "large" again.
    QCOMPARE(work.takeValue(), QStringLiteral("empty"));
    QCOMPARE(values.size(), 0);
    QCOMPARE(working.size(), 0);
    QCOMPARE(work.completedRevision(), revision);
    // The runner goes on as before: the next result is published as usual.
    work.submit(true, [] { return QStringLiteral("next"); });
    QVERIFY(QTest::qWaitFor([&] { return work.value() == QStringLiteral("next"); }));
}

void TestQelLatestWork::destructionWithJobRunningReturnsAtOnce()
{
    auto gate = std::make_shared<Gate>();
    {
        QelLatestWork<int> work(0);
        work.submit(true, gatedJob(gate, 1));
        QVERIFY(QTest::qWaitFor([&] { return gate->entered.tryAcquire(); }));
    } // must not wait for the job
    // Opened only after the runner is gone: a destructor that waited for the job would never
    // return.
    gate->open.release();
    QTest::qWait(20); // the orphaned output is delivered to nobody
}

void TestQelLatestWork::whenIdleWaitsForTheNewestPublication()
{
    QelLatestWork<int> work(0);
    QVERIFY(work.whenIdle().isFinished());

    // Overtaken while computing: idle only once the newest submission is published.
    auto gate = std::make_shared<Gate>();
    work.submit(true, gatedJob(gate, 1));
    QFuture<void> idle = work.whenIdle();
    int seen = -1;
    // The continuation has the runner as its context, so it runs on the runner's thread. Seeing 2
    // there shows that the value is set before the future finishes.
    QFuture<void> read = idle.then(&work, [&] { seen = work.value(); });
    QVERIFY(QTest::qWaitFor([&] { return gate->entered.tryAcquire(); }));
    auto second = std::make_shared<Gate>();
    work.submit(true, gatedJob(second, 2));
    gate->open.release();
    QVERIFY(QTest::qWaitFor([&] { return second->entered.tryAcquire(); }));
    // Gives the overtaken job's end time to be handled, which must not finish the future.
    QTest::qWait(20);
    QVERIFY(!idle.isFinished());
    second->open.release();
    QVERIFY(QTest::qWaitFor([&] { return read.isFinished(); }));
    QCOMPARE(seen, 2);

    // A cancel also ends the wait.
    auto third = std::make_shared<Gate>();
    work.submit(true, gatedJob(third, 3));
    QFuture<void> cancelled = work.whenIdle();
    work.cancel();
    // No events are processed after the cancel, so the future has to finish within that call.
    QVERIFY(cancelled.isFinished());
    // Lets the blocked job return instead of holding its thread.
    third->open.release();
}

QTEST_GUILESS_MAIN(TestQelLatestWork)

void TestQelLatestWork::droppedOutputIsFreedOffTheMainThread_data()
{
    QTest::addColumn<QString>("drop");
    QTest::newRow("cancelled") << QStringLiteral("cancel");
    QTest::newRow("overtaken") << QStringLiteral("overtake");
    QTest::newRow("owner gone") << QStringLiteral("destroy");
}

// A dropped output is as large as a published one, and freeing megabytes takes longer than a
// frame lasts.
void TestQelLatestWork::droppedOutputIsFreedOffTheMainThread()
{
    QFETCH(QString, drop);
    // Stays null until the Note is destroyed, so waiting for a non-null value waits for the
    // release itself.
    std::atomic<QThread *> freedOn = nullptr;
    auto gate = std::make_shared<Gate>();
    const auto job = [gate, &freedOn] {
        gate->entered.release();
        gate->open.acquire();
        return Noted{std::make_shared<Noted::Note>(&freedOn)};
    };
    {
        QelLatestWork<Noted> work(Noted{});
        work.submit(true, job);
        QVERIFY(QTest::qWaitFor([&] { return gate->entered.tryAcquire(); }));
        if (drop == QLatin1String("cancel"))
            work.cancel();
        else if (drop == QLatin1String("overtake"))
            work.submit(true, [] { return Noted{}; });
        // For "destroy" the gate stays shut until the scope ends, so that the output is produced
        // when its runner no longer exists.
        if (drop != QLatin1String("destroy")) {
            gate->open.release();
            QVERIFY(QTest::qWaitFor([&] { return freedOn.load() != nullptr; }));
        }
    }
    if (drop == QLatin1String("destroy")) {
        gate->open.release();
        QVERIFY(QTest::qWaitFor([&] { return freedOn.load() != nullptr; }));
    }
    QVERIFY(freedOn.load() != QThread::currentThread());
}

#include "tst_qellatestwork.moc"
