#include "HostPlatform/ParallelPieces.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace HostPlatform::Detail {

namespace {

// A job's rounds of pieces mostly come a few hundred microseconds apart: a crew thread
// stays awake this long after its piece, and the caller as long for the last piece,
// before sleeping.
constexpr std::chrono::microseconds stayAwake{1000};

void relax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Whether `ready` turned true within stayAwake. Past its first stretch the wait gives its
// processor to any other thread ready to run there: on a busy machine that may be the very
// thread waited for.
template<typename Ready>
bool awaitAwake(const Ready &ready)
{
    constexpr auto alone = std::chrono::microseconds(50);
    const auto begin = std::chrono::steady_clock::now();
    for (;;) {
        for (int i = 0; i < 64; ++i) {
            if (ready())
                return true;
            relax();
        }
        const auto waited = std::chrono::steady_clock::now() - begin;
        if (waited >= stayAwake)
            return false;
        if (waited >= alone)
            std::this_thread::yield();
    }
}

// Threads that run the pieces of one round at a time beside its caller. A round is
// published in one word, a serial number and the round's piece count; each piece goes to
// whichever thread claims it first, so a thread that is slow to wake, or loses its
// processor, leaves its piece to those that are done with theirs.
class Crew
{
public:
    static Crew &instance()
    {
        // Never destroyed: its threads wait on it until the process ends.
        static Crew *const crew = new Crew;
        return *crew;
    }

    bool run(qsizetype count, PieceCall call, const void *context)
    {
        if (count > maximumCount || m_taken.exchange(true, std::memory_order_acquire))
            return false;
        if (start() == 0) {
            m_taken.store(false, std::memory_order_release);
            return false;
        }
        m_call = call;
        m_context = context;
        m_left.store(std::uint32_t(count), std::memory_order_relaxed);
        m_serial = (m_serial + 1) & 0xffffff;
        const std::uint32_t round = m_serial << 8 | std::uint32_t(count);
        // Piece 0 is the caller's own.
        m_claims.store(m_serial << 8 | 1, std::memory_order_relaxed);
        m_round.store(round, std::memory_order_release);
        m_round.notify_all();
        finish(0);
        runClaimed(round);
        for (std::uint32_t left; (left = m_left.load(std::memory_order_acquire)) != 0;) {
            if (!awaitAwake([&] { return m_left.load(std::memory_order_acquire) == 0; }))
                m_left.wait(left, std::memory_order_acquire);
        }
        m_taken.store(false, std::memory_order_release);
        return true;
    }

private:
    // Piece indexes share a word with the serial number.
    static constexpr qsizetype maximumCount = 0xff;

    // The crew's size; its threads are started on first use, by the caller holding it.
    qsizetype start()
    {
        if (std::exchange(m_started, true))
            return m_size;
        const qsizetype wanted = pieceThreads() - 1;
        for (qsizetype k = 1; k <= wanted; ++k) {
            try {
                std::thread([this] { serve(); }).detach();
            } catch (const std::system_error &) {
                break;
            }
            m_size = k;
        }
        return m_size;
    }

    // Runs the pieces of `round` no thread has claimed yet. A claim names its round, so a
    // thread that read an earlier round's word claims nothing of a later one.
    void runClaimed(std::uint32_t round)
    {
        const std::uint32_t serial = round >> 8;
        const std::uint32_t count = round & 0xff;
        std::uint32_t claims = m_claims.load(std::memory_order_acquire);
        while (claims >> 8 == serial && (claims & 0xff) < count) {
            if (m_claims.compare_exchange_weak(claims, claims + 1, std::memory_order_acq_rel))
                finish(qsizetype(claims & 0xff));
        }
    }

    void finish(qsizetype k)
    {
        m_call(m_context, k);
        if (m_left.fetch_sub(1, std::memory_order_acq_rel) == 1)
            m_left.notify_one();
    }

    [[noreturn]] void serve()
    {
        std::uint32_t seen = 0;
        for (;;) {
            std::uint32_t round = m_round.load(std::memory_order_acquire);
            if (round == seen
                && !awaitAwake([&] { return (round = m_round.load(std::memory_order_acquire)) != seen; })) {
                m_round.wait(seen, std::memory_order_acquire);
                continue;
            }
            seen = round;
            runClaimed(round);
        }
    }

    std::atomic<bool> m_taken = false;
    std::atomic<std::uint32_t> m_round = 0;
    std::atomic<std::uint32_t> m_claims = 0;
    std::atomic<std::uint32_t> m_left = 0;
    // Written by the caller holding the crew, before it publishes the round.
    PieceCall m_call = nullptr;
    const void *m_context = nullptr;
    std::uint32_t m_serial = 0;
    bool m_started = false;
    qsizetype m_size = 0;
};

// Long enough for the main thread to finish the step that gave the values up and draw it.
constexpr int mainThreadReleaseDelayMs = 150;

// Once the application is gone, so is the shared pool: what is released then is freed here.
void startOnPool(std::function<void()> release)
{
    if (QThreadPool *const pool = QThreadPool::globalInstance())
        pool->start(std::move(release));
    else
        release();
}

// Values the main thread gave up, waiting to go to the pool. Main thread only.
struct WaitingReleases
{
    std::vector<std::function<void()>> releases;
    bool timerSet = false;
    bool exitRoutineAdded = false;
};

WaitingReleases &waitingReleases()
{
    static WaitingReleases waiting;
    return waiting;
}

void startWaitingReleases()
{
    WaitingReleases &waiting = waitingReleases();
    waiting.timerSet = false;
    for (std::function<void()> &release : std::exchange(waiting.releases, {}))
        startOnPool(std::move(release));
}

// The application's end goes before the pool's last wait, so nothing is left unfreed.
void startWaitingReleasesAtExit()
{
    waitingReleases().exitRoutineAdded = false;
    startWaitingReleases();
}

} // namespace

bool runOnCrew(qsizetype count, PieceCall call, const void *context)
{
    return Crew::instance().run(count, call, context);
}

void startRelease(std::function<void()> release)
{
    QCoreApplication *const application = QCoreApplication::instance();
    if (!application || QCoreApplication::closingDown() || QThread::currentThread() != application->thread()) {
        startOnPool(std::move(release));
        return;
    }
    WaitingReleases &waiting = waitingReleases();
    if (!waiting.exitRoutineAdded) {
        qAddPostRoutine(startWaitingReleasesAtExit);
        waiting.exitRoutineAdded = true;
    }
    waiting.releases.push_back(std::move(release));
    if (!waiting.timerSet) {
        QTimer::singleShot(mainThreadReleaseDelayMs, application, startWaitingReleases);
        waiting.timerSet = true;
    }
}

} // namespace HostPlatform::Detail
