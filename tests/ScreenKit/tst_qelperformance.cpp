/*
 * Checks the performance records that the pipeline emits, by listening to the shared signposter
 * rather than to a system tool. A Recorder collects begin, end and event records in order, and the
 * tests compare their names, ids and messages. The records come from three sources: code wrapped
 * in an interval, the runner that keeps only the newest work, and the layout probe that reports
 * when a revision first reaches a layout. Semaphores hold background work in place, so that the
 * order of records does not depend on timing.
 */
#include "ScreenKit/QelLatestWork.h"
#include "ScreenKit/QelLayoutProbe.h"
#include "ScreenKit/QelPerformance.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

using namespace DesktopWorkspace;

namespace {

// Every record of the pipeline signposter while it lives, in order.
struct Recorder
{
    struct Record
    {
        QString kind; // "begin", "end", "event"
        QString name;
        quint64 id;
        QString message;
    };
    QList<Record> records;
    // The lambdas capture this and have no context object that would disconnect them, while the
    // signposter is shared and outlives the recorder. The destructor must therefore disconnect
    // them, or a later record would be written into a destroyed object.
    QList<QMetaObject::Connection> connections;

    Recorder()
    {
        QelPipelineSignposter &signposter = QelPipelineSignposter::shared();
        // Builds one slot per signal that differs only in the kind it notes. The pointer to kind
        // may be kept because it refers to a string literal.
        auto add = [this](const char *kind) {
            return [this, kind](const QString &name, quint64 id, const QString &message) {
                records.append({QString::fromLatin1(kind), name, id, message});
            };
        };
        connections << QObject::connect(&signposter, &QelPipelineSignposter::intervalBegan, add("begin"))
                    << QObject::connect(&signposter, &QelPipelineSignposter::intervalEnded, add("end"))
                    << QObject::connect(&signposter, &QelPipelineSignposter::eventEmitted, add("event"));
    }
    ~Recorder()
    {
        for (const auto &connection : connections)
            QObject::disconnect(connection);
    }

    QList<Record> named(const QString &name) const
    {
        QList<Record> found;
        for (const Record &record : records)
            if (record.name == name)
                found.append(record);
        return found;
    }
};

} // namespace

class TestQelPerformance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void intervalBracketsBodyAndPassesResult();
    void intervalEndsWhenBodyThrows();
    void endingTwiceReportsAlreadyEnded();
    void silentWithoutListeners();
    void runnerIntervalsNeverOverlap();
    void runnerCancelEndsTheInterval();
    void probeEmitsOncePerRevisionAtTheNextLayout();
    void probeFollowsARunner();
};

void TestQelPerformance::intervalBracketsBodyAndPassesResult()
{
    // The recorder has to exist before the interval starts, since nothing is recorded while nobody
    // listens.
    Recorder recorder;
    const int result = withSignpostInterval("Diff compute", [] { return 42; });
    QCOMPARE(result, 42);
    QCOMPARE(recorder.records.size(), 2);
    QCOMPARE(recorder.records[0].kind, u"begin");
    QCOMPARE(recorder.records[0].name, u"Diff compute");
    QCOMPARE(recorder.records[1].kind, u"end");
    // Begin and end are paired by id, as intervals of the same name may be open at the same time.
    QCOMPARE(recorder.records[1].id, recorder.records[0].id);
    QCOMPARE(recorder.records[1].message, QString());
    QVERIFY(recorder.records[0].id != 0);
}

void TestQelPerformance::intervalEndsWhenBodyThrows()
{
    Recorder recorder;
    // The exception must pass through to the caller, and the interval must be closed on the way
    // out, or it would stay open in the trace.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, withSignpostInterval("Regex evaluate", []() -> int {
                                 throw std::runtime_error("boom");
                             }));
    QCOMPARE(recorder.records.size(), 2);
    QCOMPARE(recorder.records[1].kind, u"end");
    QCOMPARE(recorder.records[1].name, u"Regex evaluate");
}

void TestQelPerformance::endingTwiceReportsAlreadyEnded()
{
    Recorder recorder;
    QelPipelineSignposter &signposter = QelPipelineSignposter::shared();
    QelSignpostIntervalState state = signposter.beginInterval("Paste detect", signposter.makeSignpostID());
    // Copies share whether the interval has ended, so ending one also marks the other.
    QelSignpostIntervalState copy = state;
    endSignpostInterval("Paste detect", state);
    QVERIFY(copy.isEnded());
    endSignpostInterval("Paste detect", copy);
    const auto ends = recorder.named(QStringLiteral("Paste detect"));
    // The list holds the begin, the proper end and the second end, so index 1 is the one without
    // an error text.
    QCOMPARE(ends.size(), 3);
    QCOMPARE(ends[1].message, QString());
    QCOMPARE(ends[2].message, u"[Error] Interval already ended");
}

void TestQelPerformance::silentWithoutListeners()
{
    // With the logging category off and nobody connected nothing records.
    QVERIFY(!QelPipelineSignposter::shared().isEnabled());
    QCOMPARE(withSignpostInterval("JSON parse", [] { return 1; }), 1);
}

void TestQelPerformance::runnerIntervalsNeverOverlap()
{
    Recorder recorder;
    QelLatestWork<int> work(0);
    // The semaphores are shared with the job, which blocks on another thread and may still use
    // them after the locals of this function are gone.
    auto entered = std::make_shared<QSemaphore>();
    auto open = std::make_shared<QSemaphore>();
    work.submit(true, [entered, open] {
        entered->release();
        open->acquire();
        return 1;
    });
    // Waiting until the first job really runs ensures that the second submission meets running
    // work.
    QVERIFY(QTest::qWaitFor([&] { return entered->tryAcquire(); }));
    work.submit(true, [] { return 2; });
    open->release();
    QVERIFY(QTest::qWaitFor([&] { return !work.isWorking(); }));
    QCOMPARE(work.value(), 2);

    const auto pipeline = recorder.named(QStringLiteral("Input to publication"));
    QCOMPARE(pipeline.size(), 4);
    QStringList sequence;
    for (const auto &record : pipeline) {
        // The runner uses one id for all its intervals. Two open intervals with equal name and id
        // could not be told apart, which is why they must not overlap.
        QCOMPARE(record.id, work.signpostID().value);
        sequence << record.kind + u' ' + record.message;
    }
    // An end carries no message, so the joined text is "end" followed by a space. Revision 1 has
    // to end before revision 2 begins, even though its result is never published.
    QCOMPARE(sequence, (QStringList{u"begin revision: 1"_qs, u"end "_qs, u"begin revision: 2"_qs, u"end "_qs}));

    const auto publish = recorder.named(QStringLiteral("Publish"));
    QCOMPARE(publish.size(), 2); // only the newest output is published
    QCOMPARE(publish[0].kind, u"begin");
    QCOMPARE(publish[1].id, publish[0].id);
    QVERIFY(publish[0].id != work.signpostID().value);
    // "Publish" lies inside the last "Input to publication": that interval ends last.
    QCOMPARE(recorder.records.last().name, u"Input to publication");
    QCOMPARE(recorder.records[recorder.records.size() - 2].name, u"Publish");
}

void TestQelPerformance::runnerCancelEndsTheInterval()
{
    Recorder recorder;
    QelLatestWork<int> work(0);
    auto open = std::make_shared<QSemaphore>();
    work.submit(true, [open] {
        open->acquire();
        return 1;
    });
    work.cancel();
    work.cancel(); // idle now: nothing more
    // The job is still blocked after the cancel. It is let go now so that its thread can finish,
    // and the wait gives the late result time to show up if it were wrongly published.
    open->release();
    QTest::qWait(30);
    const auto pipeline = recorder.named(QStringLiteral("Input to publication"));
    QCOMPARE(pipeline.size(), 2);
    QCOMPARE(pipeline[1].kind, u"end");
    QCOMPARE(pipeline[1].message, QString());
    QVERIFY(recorder.named(QStringLiteral("Publish")).isEmpty());
}

void TestQelPerformance::probeEmitsOncePerRevisionAtTheNextLayout()
{
    Recorder recorder;
    QelLayoutProbe probe;
    const QelSignpostID id = QelPipelineSignposter::shared().makeSignpostID();

    // Revision 0 means that no work has been done yet, so it must not produce a record.
    probe.setRevision(0, id);
    QCoreApplication::processEvents();
    QVERIFY(recorder.named(QStringLiteral("First layout")).isEmpty());

    probe.setRevision(3, id);
    QVERIFY(recorder.named(QStringLiteral("First layout")).isEmpty()); // not at the update itself
    QCoreApplication::processEvents();
    auto events = recorder.named(QStringLiteral("First layout"));
    QCOMPARE(events.size(), 1);
    QCOMPARE(events[0].kind, u"event");
    QCOMPARE(events[0].id, id.value);
    QCOMPARE(events[0].message, u"revision: 3");

    // Setting the same revision again and then causing real layouts by resizing and showing the
    // probe must add nothing; the count stays at 1 until revision 4 arrives.
    probe.setRevision(3, id);
    probe.resize(200, 100);
    probe.show();
    QVERIFY(QTest::qWaitForWindowExposed(&probe));
    QCoreApplication::processEvents();
    QCOMPARE(recorder.named(QStringLiteral("First layout")).size(), 1);

    probe.setRevision(4, id);
    QCoreApplication::processEvents();
    events = recorder.named(QStringLiteral("First layout"));
    QCOMPARE(events.size(), 2);
    QCOMPARE(events[1].message, u"revision: 4");
}

void TestQelPerformance::probeFollowsARunner()
{
    Recorder recorder;
    QelLatestWork<int> work(0);
    QelLayoutProbe probe;
    // From here on the probe takes revision and id from the runner, so its record can be matched
    // to the runner's intervals. The probe is declared after the runner and is destroyed before
    // it.
    probe.follow(&work);
    work.submit(true, [] { return 1; });
    QVERIFY(QTest::qWaitFor([&] { return work.completedRevision() == 1; }));
    // The completed revision only schedules the record; it appears when the next layout event is
    // handled, even though the probe is never shown.
    QCoreApplication::processEvents();
    const auto events = recorder.named(QStringLiteral("First layout"));
    QCOMPARE(events.size(), 1);
    QCOMPARE(events[0].id, work.signpostID().value);
    QCOMPARE(probe.recorded(), 1u);
}

QTEST_MAIN(TestQelPerformance)
#include "tst_qelperformance.moc"
