/*
 * Checks that a handler attached to a QFuture runs once, on the thread of its context object, with
 * the future's result. The cases race the finish against the attaching, destroy the context before
 * the result arrives, and end a future with and without a result. Handlers write to plain locals
 * of the test, which works because they run on the test's own thread.
 */
#include "HostPlatform/WhenFinished.h"

#include <QPromise>
#include <QTest>
#include <QThreadPool>

#include <memory>

namespace {

// A future whose work ends on the pool at once, most often while the caller is still
// attaching what waits for it.
QFuture<int> endingAtOnce(int value)
{
    // QPromise can only be moved, while the pool takes a copyable function, so the job shares
    // ownership of it.
    auto promise = std::make_shared<QPromise<int>>();
    QFuture<int> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, value] {
        promise->addResult(value);
        promise->finish();
    });
    return future;
}

} // namespace

class TestWhenFinished : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachHandlerRunsOnceWithItsResult()
    {
        constexpr int jobs = 20000;
        QObject context;
        QList<int> seen(jobs, 0);
        int calls = 0;
        for (int i = 0; i < jobs; ++i) {
            HostPlatform::whenFinished(endingAtOnce(i), &context, [&, i](int value) {
                QCOMPARE(QThread::currentThread(), context.thread());
                QCOMPARE(value, i);
                ++seen[i];
                ++calls;
            });
        }
        QTRY_COMPARE_WITH_TIMEOUT(calls, jobs, 60'000);
        // A surplus call would still be queued here; running it raises its entry in seen to 2.
        QCoreApplication::processEvents();
        QCOMPARE(seen, QList<int>(jobs, 1));
    }

    void nothingRunsOnceTheContextIsGone()
    {
        QPromise<int> promise;
        promise.start();
        bool called = false;
        {
            QObject context;
            HostPlatform::whenFinished(promise.future(), &context, [&](int) { called = true; });
        }
        // The result comes after the context's scope has closed, yet called is still alive to
        // record a wrong call.
        promise.addResult(1);
        promise.finish();
        QTest::qWait(50);
        QVERIFY(!called);
    }

    void aCancelledFutureWithoutResultIsSkipped_data()
    {
        QTest::addColumn<bool>("voidFuture");
        QTest::newRow("with a result type") << false;
        QTest::newRow("void") << true;
    }
    void aCancelledFutureWithoutResultIsSkipped()
    {
        QFETCH(bool, voidFuture);
        QObject context;
        int calls = 0;
        if (voidFuture) {
            QPromise<void> promise;
            promise.start();
            HostPlatform::whenFinished(promise.future(), &context, [&] { ++calls; });
            promise.finish();
            QTRY_COMPARE(calls, 1); // a void future has nothing to miss
        } else {
            QPromise<int> promise;
            promise.start();
            HostPlatform::whenFinished(promise.future(), &context, [&](int) { ++calls; });
            // Cancelling before finish() leaves the future finished with no result to hand over.
            promise.future().cancel();
            promise.finish();
            QTest::qWait(50);
            QCOMPARE(calls, 0);
        }
    }
};

QTEST_GUILESS_MAIN(TestWhenFinished)
#include "tst_whenfinished.moc"
