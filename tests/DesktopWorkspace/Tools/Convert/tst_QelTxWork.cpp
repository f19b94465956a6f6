/*
 * Checks the memo that answers small inputs at once and computes large ones on another thread,
 * then the change signals of the state object that owns such a memo. ask() requests a result under
 * one fixed name, Probe records and holds up the computation, and landed() runs the event loop
 * until a background result has been taken in. The tests with a gated run follow one order: ask,
 * wait until the run has entered, change something, open the gate, and look at what landed.
 */
#include "DesktopWorkspace/Tools/Convert/QelTextConvertState.h"
#include "DesktopWorkspace/Tools/Convert/QelTxWork.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;

namespace {

using Answer = std::optional<QelTxWork::Answer<QString>>;

// Counts runs of a computation and where they ran; a gated one blocks until the test
// opens its gate, so the test decides when a background result lands.
struct Probe
{
    // Atomic because a background run writes these while the test's thread reads them.
    std::atomic_int runs{0};
    std::atomic_bool ranOnMainThread{false};
    QSemaphore entered;
    QSemaphore gate;
    std::atomic_bool gated{false};

    // The returned function holds a pointer to this Probe, which must outlive any run still using
    // it.
    std::function<QString()> computing(const QString &result)
    {
        return [this, result] {
            ++runs;
            if (QThread::currentThread() == qApp->thread())
                ranOnMainThread = true;
            // Read when the run starts, not when it is asked for. A test that clears the flag for
            // a later run must first see entered, or the earlier run might pass ungated.
            if (gated) {
                entered.release();
                gate.acquire();
            }
            return result;
        };
    }
};

// Name and option word are fixed, so all inputs compete for the same stored result. The size is
// passed apart from the text, which lets a one-letter input count as 40,000 bytes.
Answer ask(QelTxWork &work, Probe &probe, const QString &input, qsizetype size)
{
    return work.memo<QString>(u"convert"_s, {input, u"auto"_s}, size, probe.computing(u"out:"_s + input));
}

// Waits by running events rather than blocking, so the finished result can be delivered to this
// thread. Returns false if the count isn't reached in time.
bool landed(QelTxWork &work, int completed)
{
    return QTest::qWaitFor([&] { return work.completed() == completed; });
}

} // namespace

class tst_QelTxWork : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sizeDecidesWhereItRuns_data();
    void sizeDecidesWhereItRuns();
    void staleWhileNewerComputes();
    void oneRunPerPendingInput();
    void onlyTheNewestLargeInputLands();
    void smallInputMeanwhileKeepsTheAwaitedOne();
    void forgetLetsGoOfTheOldWork();
    void optionWordsAndTypesAreIdentity();
    void stateWritesNotifyOnChange();
};

void tst_QelTxWork::sizeDecidesWhereItRuns_data()
{
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<bool>("background");
    // The threshold is 32,000: one byte less is computed within the call, and exactly 32,000 goes
    // to the background.
    QTest::addRow("31,999 bytes") << qsizetype(31999) << false;
    QTest::addRow("32,000 bytes") << qsizetype(32000) << true;
}

void tst_QelTxWork::sizeDecidesWhereItRuns()
{
    QFETCH(qsizetype, size);
    QFETCH(bool, background);
    QelTxWork work;
    Probe probe;
    const Answer first = ask(work, probe, u"a"_s, size);
    // Nothing was stored before, so a background request has no older value to offer and answers
    // empty.
    QCOMPARE(first.has_value(), !background);
    if (background) {
        QVERIFY(landed(work, 1));
        QVERIFY(!probe.ranOnMainThread);
    } else {
        QCOMPARE(first->value, u"out:a"_s);
        QCOMPARE(work.completed(), 0);
    }
    const Answer again = ask(work, probe, u"a"_s, size);
    QVERIFY(again);
    QCOMPARE(again->value, u"out:a"_s);
    QVERIFY(!again->stale);
    // The second ask was served from the store, whichever thread computed the first.
    QCOMPARE(probe.runs.load(), 1);
}

void tst_QelTxWork::staleWhileNewerComputes()
{
    QelTxWork work;
    Probe probe;
    QVERIFY(ask(work, probe, u"a"_s, 10));
    probe.gated = true;
    // Answers with the result for "a", marked stale, while "b" waits at the gate.
    const Answer meanwhile = ask(work, probe, u"b"_s, 40000);
    QVERIFY(meanwhile);
    QCOMPARE(meanwhile->value, u"out:a"_s);
    QVERIFY(meanwhile->stale);
    // The old input is still answered as current while the new one computes.
    QVERIFY(!ask(work, probe, u"a"_s, 10)->stale);
    QVERIFY(QTest::qWaitFor([&] { return probe.entered.tryAcquire(); }));
    probe.gate.release();
    QVERIFY(landed(work, 1));
    const Answer done = ask(work, probe, u"b"_s, 40000);
    QCOMPARE(done->value, u"out:b"_s);
    QVERIFY(!done->stale);
}

void tst_QelTxWork::oneRunPerPendingInput()
{
    QelTxWork work;
    Probe probe;
    probe.gated = true;
    // Repeated asks for an input that is already pending join its run: five asks, one computation.
    for (int i = 0; i < 5; ++i)
        QVERIFY(!ask(work, probe, u"big"_s, 50000));
    QVERIFY(QTest::qWaitFor([&] { return probe.entered.tryAcquire(); }));
    probe.gate.release();
    QVERIFY(landed(work, 1));
    QCOMPARE(probe.runs.load(), 1);
}

void tst_QelTxWork::onlyTheNewestLargeInputLands()
{
    QelTxWork work;
    QSignalSpy completions(&work, &QelTxWork::completedChanged);
    Probe probe;
    probe.gated = true;
    QVERIFY(!ask(work, probe, u"one"_s, 50000));
    QVERIFY(QTest::qWaitFor([&] { return probe.entered.tryAcquire(); })); // "one" is computing
    QVERIFY(!ask(work, probe, u"two"_s, 50000));
    QVERIFY(!ask(work, probe, u"three"_s, 50000)); // "two" waited and is dropped unstarted
    // One permit for "one", which is at the gate, and one for "three", which starts after it. The
    // result of "one" is thrown away, hence two runs but a single completion.
    probe.gate.release(2);
    QVERIFY(landed(work, 1));
    QCOMPARE(ask(work, probe, u"three"_s, 50000)->value, u"out:three"_s);
    QCOMPARE(completions.count(), 1);
    QCOMPARE(probe.runs.load(), 2);
}

void tst_QelTxWork::smallInputMeanwhileKeepsTheAwaitedOne()
{
    QelTxWork work;
    Probe probe;
    probe.gated = true;
    QVERIFY(!ask(work, probe, u"large"_s, 50000));
    QVERIFY(QTest::qWaitFor([&] { return probe.entered.tryAcquire(); }));
    // The small input runs on this thread; were the gate still on, it would block here and never
    // reach the release below.
    probe.gated = false;
    QCOMPARE(ask(work, probe, u"small"_s, 5)->value, u"out:small"_s);
    probe.gate.release();
    // The large result still lands, replacing the small one; asking for the small input
    // again computes it afresh.
    QVERIFY(landed(work, 1));
    QCOMPARE(ask(work, probe, u"large"_s, 50000)->value, u"out:large"_s);
    QCOMPARE(ask(work, probe, u"small"_s, 5)->value, u"out:small"_s);
    // One run for the large input and two for the small one, whose first result was replaced.
    QCOMPARE(probe.runs.load(), 3);
}

// Clear Input: the stored result goes, and a run still computing is stopped and never lands, so
// neither holds the old input's memory; the page asks afresh after.
void tst_QelTxWork::forgetLetsGoOfTheOldWork()
{
    QelTxWork work;
    Probe probe;
    QVERIFY(ask(work, probe, u"a"_s, 10));
    probe.gated = true;
    QVERIFY(ask(work, probe, u"b"_s, 40000)->stale);
    QVERIFY(QTest::qWaitFor([&] { return probe.entered.tryAcquire(); }));
    work.forget(u"convert"_s);
    probe.gate.release();
    // Gives a result that was wrongly kept the chance to arrive; checking at once would pass even
    // if it were still on its way.
    QTest::qWait(100);
    QCOMPARE(work.completed(), 0);
    probe.gated = false;
    QVERIFY(!ask(work, probe, u"b"_s, 40000)); // nothing stale is left to show
    QVERIFY(landed(work, 1));
    QCOMPARE(ask(work, probe, u"b"_s, 40000)->value, u"out:b"_s);
}

void tst_QelTxWork::optionWordsAndTypesAreIdentity()
{
    QelTxWork work;
    // A plain int will do, as a size of 3 keeps these runs on this thread.
    int runs = 0;
    auto html = [&](const QString &flavor) {
        return work.memo<QString>(u"markdown.html"_s, {u"# a"_s, flavor}, 3, [&] { ++runs; return flavor; });
    };
    QCOMPARE(html(u"gfm"_s)->value, u"gfm"_s);
    QCOMPARE(html(u"cm"_s)->value, u"cm"_s);
    QCOMPARE(runs, 2);
    // A stored value of another type counts as absent.
    QCOMPARE(work.memo<int>(u"markdown.html"_s, {u"# a"_s, u"cm"_s}, 3, [] { return 7; })->value, 7);
}

void tst_QelTxWork::stateWritesNotifyOnChange()
{
    QelTextConvertState state;
    QSignalSpy changes(&state, &QelModel::changed);
    QCOMPARE(state.colorText(), u"#FFFFFF"_s);
    // Unit category to the index of its source unit.
    QCOMPARE(state.unitFrom(), (QMap<int, int>{{0, 3}, {1, 3}, {2, 1}, {3, 0}, {4, 0}}));
    QCOMPARE(state.textView().kind, QelTextToolView::pipeline);
    // These four writes repeat the values already held, so none of them may signal.
    state.setColorText(u"#FFFFFF"_s);
    state.setEnvList(std::nullopt);
    state.setTextSteps({});
    state.setTextView({QelTextToolView::pipeline, {}});
    QCOMPARE(changes.count(), 0);
    // An empty text is not the same as no text: going from nullopt to an empty string counts as a
    // change.
    state.setEnvList(QString());
    state.setTextView({QelTextToolView::cases, u"camel"_s});
    // The kind stays the same and only the word differs, which still signals. With the env list,
    // the first view and the steps that makes four.
    state.setTextView({QelTextToolView::cases, u"snake"_s});
    state.setTextSteps({QelTextStep::sort});
    QCOMPARE(changes.count(), 4);
    QelTxWork *work = state.work();
    // Owned through its QObject parent, so it goes with the state and must not be deleted by a
    // caller.
    QCOMPARE(work->parent(), &state);
}

QTEST_MAIN(tst_QelTxWork)
#include "tst_QelTxWork.moc"
