/*
 * Checks the running of numbered pieces of work on several threads, a character search over long
 * texts, and the freeing of values away from the thread that gives them up. The piece tests count
 * runs in atomics and read them after the call returns, which holds only if the call waits for its
 * pieces. The release tests count destructor calls by thread. The program starts without an
 * application object, since the last test makes and ends one itself.
 */
#include "HostPlatform/Cancellation.h"
#include "HostPlatform/ParallelPieces.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

class TestParallelPieces : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sharedPiecesRunOnce_data();
    void sharedPiecesRunOnce();
    void sharedPiecesCarryTokenAndErrors();
    void roundsAfterRoundsRunEachPieceOnce();
    void manyPiecesShareTheThreads_data();
    void manyPiecesShareTheThreads();
    void longSearchFindsTheFirstPlace_data();
    void longSearchFindsTheFirstPlace();
    void releasedValuesAreFreedOnThePool();
    void mainThreadReleasesWaitForTheStepToEnd();
};

void TestParallelPieces::sharedPiecesRunOnce_data()
{
    QTest::addColumn<qsizetype>("count");
    QTest::addColumn<qsizetype>("threads");
    QTest::newRow("more pieces than threads") << qsizetype(37) << qsizetype(4);
    QTest::newRow("more threads than pieces") << qsizetype(3) << qsizetype(8);
    QTest::newRow("one thread") << qsizetype(5) << qsizetype(1);
    // Zero threads must still run the five pieces instead of returning with nothing done.
    QTest::newRow("no threads asked") << qsizetype(5) << qsizetype(0);
    QTest::newRow("no pieces") << qsizetype(0) << qsizetype(4);
}

void TestParallelPieces::sharedPiecesRunOnce()
{
    QFETCH(qsizetype, count);
    QFETCH(qsizetype, threads);
    // One counter per piece, so a piece that is skipped or run twice shows as 0 or 2 and cannot be
    // hidden by a correct total.
    std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
    HostPlatform::runPiecesOn(count, threads, [&](qsizetype k) { ++runs[size_t(k)]; });
    for (const std::atomic<int> &run : runs)
        QCOMPARE(run.load(), 1);
}

void TestParallelPieces::sharedPiecesCarryTokenAndErrors()
{
    HostPlatform::CancellationToken token;
    token.cancel();
    // The scope makes the token current on this thread only by being alive here. The pieces must
    // see the same token on whichever thread they run, so cancelledRuns has to equal runs.
    HostPlatform::CancellationScope scope(token);
    std::atomic<int> cancelledRuns = 0;
    std::atomic<int> runs = 0;
    bool thrown = false;
    try {
        // The token is cancelled before the first piece, yet at least 37 of the 40 pieces must
        // run: cancellation is something a piece asks about, not something that stops pieces from
        // being handed out.
        HostPlatform::runPiecesOn(40, 4, [&](qsizetype k) {
            ++runs;
            if (HostPlatform::isCancelled())
                ++cancelledRuns;
            if (k == 5)
                throw std::runtime_error("piece failed");
        });
    } catch (const std::runtime_error &) {
        // The exception may be thrown on another thread, but it has to come out of runPiecesOn on
        // the caller.
        thrown = true;
    }
    QVERIFY(thrown);
    // only the thread that threw stops taking pieces
    QVERIFY(runs >= 37);
    QCOMPARE(cancelledRuns.load(), runs.load());
}

// Rounds of every size in quick succession, from two callers at once, some with a round of
// their own inside a piece: each piece of each round runs once, and within its round.
void TestParallelPieces::roundsAfterRoundsRunEachPieceOnce()
{
    constexpr int rounds = 1000;
    constexpr qsizetype widest = 12;
    // Gives 2 to 12 pieces: round 0 has 2, round 10 has 12 and round 11 starts again at 2.
    const auto countOf = [](int round) { return 2 + round % (widest - 1); };
    const auto callRounds = [&](std::vector<int> &runs, bool nested) {
        for (int round = 0; round < rounds; ++round) {
            const qsizetype count = countOf(round);
            // The counters live for a single round, so runPieces must not return while a piece may
            // still touch them.
            std::vector<std::atomic<int>> ran(static_cast<size_t>(count));
            HostPlatform::runPieces(count, [&](qsizetype k) {
                ++ran[size_t(k)];
                // Piece 1 exists in each round because the smallest count is 2.
                if (nested && k == 1 && round % 7 == 0) {
                    std::atomic<int> inner = 0;
                    HostPlatform::runPieces(3, [&](qsizetype) { ++inner; });
                    // A wrong inner total is turned into an extra run of the outer piece, so it
                    // surfaces in the comparison at the end of the test.
                    if (inner != 3)
                        ++ran[size_t(k)];
                }
            });
            // Plain ints are enough for the totals: each caller adds to its own vector, after its
            // round is over.
            for (qsizetype k = 0; k < count; ++k)
                runs[size_t(k)] += ran[size_t(k)].exchange(0);
        }
    };
    std::vector<int> here(widest + 1, 0);
    std::vector<int> beside(widest + 1, 0);
    std::thread other([&] { callRounds(beside, false); });
    callRounds(here, true);
    other.join();
    // Piece k runs in the rounds that have more than k pieces. Pieces 0 and 1 run in all 1000
    // rounds and piece 11 in the 90 rounds of 12 pieces, while index 12 must stay at 0.
    for (qsizetype k = 0; k <= widest; ++k) {
        int expected = 0;
        for (int round = 0; round < rounds; ++round)
            expected += countOf(round) > k;
        QCOMPARE(here[size_t(k)], expected);
        QCOMPARE(beside[size_t(k)], expected);
    }
}

void TestParallelPieces::manyPiecesShareTheThreads_data()
{
    QTest::addColumn<bool>("nested");
    QTest::newRow("a round of its own") << false;
    QTest::newRow("a round inside a piece") << true;
}

// Pieces beyond the threads wait for a thread that is done, rather than each getting one;
// piece 0 runs on the caller.
void TestParallelPieces::manyPiecesShareTheThreads()
{
    QFETCH(bool, nested);
    constexpr qsizetype count = 40;
    std::vector<std::atomic<int>> ran(static_cast<size_t>(count));
    // Each piece writes only its own element, so the vector needs no lock.
    std::vector<std::thread::id> threads(static_cast<size_t>(count));
    std::thread::id caller;
    const auto round = [&] {
        // Taken inside the round, because the nested case may start it on a thread other than the
        // test's.
        caller = std::this_thread::get_id();
        HostPlatform::runPieces(count, [&](qsizetype k) {
            ++ran[size_t(k)];
            threads[size_t(k)] = std::this_thread::get_id();
            // The pause keeps a piece busy long enough for other threads to take part; without it
            // a few threads might finish the whole round.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        });
    };
    if (nested)
        HostPlatform::runPieces(2, [&](qsizetype k) {
            if (k == 1)
                round();
        });
    else
        round();
    for (const std::atomic<int> &run : ran)
        QCOMPARE(run.load(), 1);
    // Must come before the sort, which breaks the link between index and piece.
    QCOMPARE(threads[0], caller);
    // std::unique drops only neighbouring duplicates, so equal ids have to be brought together
    // first.
    std::sort(threads.begin(), threads.end());
    const auto distinct = std::unique(threads.begin(), threads.end()) - threads.begin();
    QVERIFY2(distinct <= HostPlatform::pieceThreads(), qPrintable(QString::number(distinct)));
}

void TestParallelPieces::longSearchFindsTheFirstPlace_data()
{
    constexpr qsizetype size = 9'000'000; // the first stretch, then eight pieces
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<QList<qsizetype>>("places");
    QTest::addColumn<qsizetype>("from");
    QTest::newRow("in the first stretch") << size << QList<qsizetype>{100, 5'000'000} << qsizetype(0);
    QTest::newRow("just past the first stretch") << size << QList<qsizetype>{65'536, 65'537} << qsizetype(0);
    QTest::newRow("the earlier of two pieces") << size << QList<qsizetype>{2'500'000, 8'000'000} << qsizetype(0);
    QTest::newRow("the last unit") << size << QList<qsizetype>{size - 1} << qsizetype(0);
    // The search starts one past the match at 100, so the answer is 4,000,000.
    QTest::newRow("from past a place") << size << QList<qsizetype>{100, 4'000'000} << qsizetype(101);
    // Starting at 3,000,001 skips the match just before it, although both lie well inside the long
    // text.
    QTest::newRow("from inside a piece") << size << QList<qsizetype>{3'000'000, 6'000'000} << qsizetype(3'000'001);
    QTest::newRow("none") << size << QList<qsizetype>{} << qsizetype(0);
    // No unit is left from the end on, so the expected answer is -1.
    QTest::newRow("from the end") << size << QList<qsizetype>{10} << size;
    QTest::newRow("a short text") << qsizetype(50) << QList<qsizetype>{7} << qsizetype(3);
}

void TestParallelPieces::longSearchFindsTheFirstPlace()
{
    QFETCH(qsizetype, size);
    QFETCH(QList<qsizetype>, places);
    QFETCH(qsizetype, from);
    QString text(size, u'a');
    for (qsizetype place : places)
        text[place] = u'\'';
    // Qt's own search is the reference, for the not-found result as well as for the positions.
    QCOMPARE(HostPlatform::indexOfLong(text, u'\'', from), QStringView(text).indexOf(u'\'', from));
}

namespace {

// Counts where it is destroyed: on the thread that made it, or elsewhere.
struct Tracked
{
    // Held through a shared pointer so that the totals outlive the tracked values and can be read
    // after these are freed.
    struct Counts
    {
        std::atomic<int> onCaller = 0;
        std::atomic<int> elsewhere = 0;
    };
    std::shared_ptr<Counts> counts; // empty once moved from
    // A move copies this id, so a value that has travelled to another thread is still compared
    // with the thread that first made it.
    Qt::HANDLE caller = QThread::currentThreadId();

    explicit Tracked(std::shared_ptr<Counts> counts) : counts(std::move(counts)) {}
    // Moving empties the source's shared pointer, and the destructor skips such a shell. However
    // often a value is moved, it is counted once, where its last holder dies.
    Tracked(Tracked &&) = default;
    Tracked(const Tracked &) = delete;

    ~Tracked()
    {
        if (counts)
            ++(QThread::currentThreadId() == caller ? counts->onCaller : counts->elsewhere);
    }
};

} // namespace

void TestParallelPieces::releasedValuesAreFreedOnThePool()
{
    // The caller's own copy must not outlive the pool's task, or a task that ends first
    // leaves the caller to free the value.
    const auto counts = std::make_shared<Tracked::Counts>();
    constexpr int releases = 500;
    for (int i = 0; i < releases; ++i)
        HostPlatform::releaseInBackground(Tracked{counts});
    // The counts are final only when the pool is idle; a wait longer than ten seconds fails the
    // test.
    QVERIFY(QThreadPool::globalInstance()->waitForDone(10'000));
    QCOMPARE(counts->onCaller.load(), 0);
    QCOMPARE(counts->elsewhere.load(), releases);
}

namespace {

// Releases `inner` when it is itself freed, as a report releases the parts it shares.
struct ReleasesAnother
{
    // Moving the outer object leaves this null, so only its last holder releases the inner value.
    std::unique_ptr<Tracked> inner;

    explicit ReleasesAnother(std::unique_ptr<Tracked> inner) : inner(std::move(inner)) {}
    ReleasesAnother(ReleasesAnother &&) = default;
    ~ReleasesAnother()
    {
        // Moves the value out of the heap object; the shell left behind is freed right here
        // without being counted.
        if (inner)
            HostPlatform::releaseInBackground(std::move(*inner));
    }
};

} // namespace

void TestParallelPieces::mainThreadReleasesWaitForTheStepToEnd()
{
    // QCoreApplication keeps referring to argc and argv, so both are declared outside the block
    // and outlive it.
    int argc = 1;
    char name[] = "tst_parallelpieces";
    char *argv[] = {name, nullptr};
    const auto counts = std::make_shared<Tracked::Counts>();
    {
        QCoreApplication application(argc, argv);
        HostPlatform::releaseInBackground(Tracked{counts});
        // With the pool idle, a count of 0 means that the value has not been given to the pool
        // yet, not merely that the pool is slow.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(10'000));
        QCOMPARE(counts->elsewhere.load(), 0); // still held while the step goes on
        // Runs the event loop, which ends the current step and lets the held value go.
        QTRY_COMPARE(counts->elsewhere.load(), 1);

        // Given up just before the application ends, it is freed all the same, and what its
        // own end releases too.
        HostPlatform::releaseInBackground(ReleasesAnother{std::make_unique<Tracked>(counts)});
    } // the application's end waits for the pool
    // One for the first value and one for the inner value, whose release began while the outer one
    // was being freed.
    QCOMPARE(counts->elsewhere.load(), 2);
    QCOMPARE(counts->onCaller.load(), 0);
}

QTEST_APPLESS_MAIN(TestParallelPieces)
#include "tst_parallelpieces.moc"
