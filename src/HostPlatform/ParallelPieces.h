#pragma once

#include "HostPlatform/Cancellation.h"
#include "HostPlatform/LargeBuffers.h"

#include <QStringView>
#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace HostPlatform {

// How many threads a job's pieces run on at most: the machine's cores, and at most 16. The
// readers' work is mostly the processor's, not the memory's, and keeps gaining up to 15
// cores; past 16, a paste (at most 20 MB, in pieces of a megabyte or more) has too few
// pieces to fill the threads, and each would keep an allocator arena of its own.
inline qsizetype pieceThreads()
{
    // Asking for the cores reads a system file: once is enough.
    static const qsizetype threads = std::min<qsizetype>(qsizetype(std::max(1u, std::thread::hardware_concurrency())), 16);
    return threads;
}

// How many pieces a job of `size` units is worth cutting into when each piece should
// hold at least `minimumPiece` units: 1 for a small job, never more than pieceThreads().
inline qsizetype pieceCount(qsizetype size, qsizetype minimumPiece)
{
    const qsizetype pieces = size / std::max<qsizetype>(1, minimumPiece);
    if (pieces < 2)
        return 1;
    return std::min(pieces, pieceThreads());
}

namespace Detail {
using PieceCall = void (*)(const void *context, qsizetype k);
// Runs call(context, 0) .. call(context, count - 1) on the calling thread and the crew's
// lasting threads, piece 0 first on the calling thread, and returns once all are done;
// false, running nothing, while another caller has the crew or when it has no threads.
bool runOnCrew(qsizetype count, PieceCall call, const void *context);
} // namespace Detail

// Runs work(0) .. work(count - 1) side by side on up to pieceThreads() threads: piece 0
// first on the calling thread, every other piece on whichever of them takes it first, so
// a thread that is slow to start, or loses its processor, leaves its pieces to the others
// (all on the calling thread when no thread can be started). Each piece runs under the
// caller's cancellation token. Once every piece is done, the exception of the first piece
// that threw is rethrown.
//
// The threads are a crew of lasting ones when it is free, else threads started for the
// round: a round of pieces starts in microseconds on a crew that is still awake from the
// round before, where starting threads, or waking sleeping ones, takes the better part of
// a millisecond.
template <typename Work>
void runPieces(qsizetype count, const Work &work)
{
    if (count <= 1) {
        if (count == 1)
            work(0);
        return;
    }
    const CancellationToken token = currentCancellationToken();
    std::vector<std::exception_ptr> errors(size_t(count), nullptr);
    const auto guarded = [&](qsizetype k) {
        try {
            CancellationScope scope(token);
            work(k);
        } catch (...) {
            errors[size_t(k)] = std::current_exception();
        }
    };
    const auto rethrow = [&] {
        for (const std::exception_ptr &error : errors) {
            if (error)
                std::rethrow_exception(error);
        }
    };
    using Guarded = decltype(guarded);
    const auto call = [](const void *context, qsizetype k) { (*static_cast<const Guarded *>(context))(k); };
    if (Detail::runOnCrew(count, call, &guarded))
        return rethrow();
    // Piece 0 here, the rest to whichever thread takes it first.
    std::atomic<qsizetype> next = 1;
    const auto takeRest = [&] {
        for (qsizetype k = next++; k < count; k = next++)
            guarded(k);
    };
    std::vector<std::thread> workers;
    const qsizetype threads = std::min(count, pieceThreads());
    workers.reserve(size_t(threads));
    for (qsizetype t = 1; t < threads; ++t) {
        try {
            workers.emplace_back(takeRest);
        } catch (const std::system_error &) {
            break; // the threads there are, the calling one at least, take the rest
        }
    }
    guarded(0);
    takeRest();
    for (std::thread &worker : workers)
        worker.join();
    rethrow();
}

// Runs work(0) .. work(count - 1) on up to `threads` threads, the calling one among them:
// each thread takes the next piece no thread has taken yet, so a thread that others slow
// down (on its core, or in the allocator) takes fewer pieces. As in runPieces, each piece
// runs under the caller's cancellation token, and once every thread is done an exception
// a piece threw is rethrown; a thread whose piece threw takes no more pieces.
template <typename Work>
void runPiecesOn(qsizetype count, qsizetype threads, const Work &work)
{
    std::atomic<qsizetype> next = 0;
    runPieces(std::clamp<qsizetype>(threads, std::min<qsizetype>(count, 1), count), [&](qsizetype) {
        for (qsizetype k = next++; k < count; k = next++)
            work(k);
    });
}

// Grows `text` by pieces of the given sizes written side by side, each straight into its
// place: write(k, at) writes piece k's sizes[k] units from `at` on. A text of megabytes gets
// its room from large pages (see reserveLarge).
template <typename Write>
void appendInPlace(QString &text, const std::vector<qsizetype> &sizes, const Write &write)
{
    std::vector<qsizetype> offsets(sizes.size() + 1, text.size());
    for (size_t k = 0; k < sizes.size(); ++k)
        offsets[k + 1] = offsets[k] + sizes[k];
    reserveLarge(text, offsets.back());
    text.resize(offsets.back());
    char16_t *const units = reinterpret_cast<char16_t *>(text.data());
    runPieces(qsizetype(sizes.size()), [&](qsizetype k) { write(k, units + offsets[size_t(k)]); });
}

// Appends `more` (which must not lie inside `text`) to `text`, copied by a few threads side
// by side when it is megabytes long: the pages of a fresh text are zeroed by the kernel for
// the thread that first writes them, and one thread copying tens of megabytes spends as long
// again waiting for that.
inline void appendLong(QString &text, QStringView more)
{
    const qsizetype pieces = pieceCount(more.size(), qsizetype(1) << 20);
    if (pieces < 2) {
        text += more;
        return;
    }
    const auto begin = [&](qsizetype k) { return more.size() * k / pieces; };
    std::vector<qsizetype> sizes(static_cast<size_t>(pieces));
    for (qsizetype k = 0; k < pieces; ++k)
        sizes[size_t(k)] = begin(k + 1) - begin(k);
    appendInPlace(text, sizes, [&](qsizetype k, char16_t *at) { std::copy_n(more.utf16() + begin(k), sizes[size_t(k)], at); });
}

// Where `unit` first occurs in `text` from `from` on, or -1. Past its first stretch, a text
// of megabytes is searched in pieces side by side.
inline qsizetype indexOfLong(QStringView text, char16_t unit, qsizetype from = 0)
{
    constexpr qsizetype nearby = qsizetype(1) << 16;
    if (from >= text.size())
        return -1;
    const QStringView near = text.sliced(from, std::min(nearby, text.size() - from));
    if (const qsizetype at = near.indexOf(QChar(unit)); at >= 0)
        return from + at;
    from += near.size();
    const QStringView rest = text.sliced(from);
    const qsizetype pieces = pieceCount(rest.size(), qsizetype(1) << 20);
    std::vector<qsizetype> found(static_cast<size_t>(pieces), -1);
    runPieces(pieces, [&](qsizetype k) {
        const qsizetype begin = rest.size() * k / pieces;
        const qsizetype at = rest.sliced(begin, rest.size() * (k + 1) / pieces - begin).indexOf(QChar(unit));
        found[size_t(k)] = at < 0 ? -1 : begin + at;
    });
    const auto hit = std::find_if(found.begin(), found.end(), [](qsizetype at) { return at >= 0; });
    return hit == found.end() ? -1 : from + *hit;
}

// Runs one piece of work on a thread of its own, under the caller's cancellation token,
// while the caller goes on with other work; wait() joins it and rethrows what it threw.
// Work too small to be worth a thread (`beside` false), or for which no thread can be
// started, is run by wait() itself. Leaving the scope without wait() (the caller threw)
// still joins the thread and drops what the work threw.
class BackgroundPiece
{
public:
    template <typename Work>
    explicit BackgroundPiece(Work work, bool beside = true)
        : m_token(currentCancellationToken())
        , m_work(std::move(work))
    {
        if (!beside)
            return;
        try {
            m_thread = std::thread([this] { run(); });
        } catch (const std::system_error &) {
        }
    }

    ~BackgroundPiece()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    void wait()
    {
        if (m_thread.joinable())
            m_thread.join();
        else if (m_work)
            run();
        m_work = nullptr;
        if (m_error)
            std::rethrow_exception(std::exchange(m_error, nullptr));
    }

    BackgroundPiece(const BackgroundPiece &) = delete;
    BackgroundPiece &operator=(const BackgroundPiece &) = delete;

private:
    void run()
    {
        try {
            CancellationScope scope(m_token);
            m_work();
        } catch (...) {
            m_error = std::current_exception();
        }
    }

    CancellationToken m_token;
    std::function<void()> m_work;
    std::exception_ptr m_error;
    std::thread m_thread;
};

namespace Detail {
void startRelease(std::function<void()> release);
}

// Destroys `value` on a thread of the shared pool, so that a caller who is done with a
// large structure need not wait while it is freed. `value` must own what it refers to.
// Given up on the main thread, it is freed a little later: what replaces it is usually
// being built there at that moment, and a pool thread freeing millions of blocks the main
// thread made holds the allocator's lock that main thread needs, a lock that stays held
// whenever that pool thread loses its processor (repaints waited up to 30 ms for it).
template <typename Value>
void releaseInBackground(Value value)
{
    auto held = std::make_shared<Value>(std::move(value));
    Detail::startRelease([held = std::move(held)]() mutable {
        dropPagesBeforeFree(*held);
        held.reset();
    });
}

// Where `count` pieces of `text` begin, each piece but the first starting just after a line
// feed, so that a reader whose matches never hold a line feed may read the pieces apart.
// Followed by text.size(); fewer pieces when the lines are too few.
inline std::vector<qsizetype> lineAlignedPieces(QStringView text, qsizetype count)
{
    std::vector<qsizetype> starts{0};
    for (qsizetype k = 1; k < count; ++k) {
        const qsizetype wanted = std::max(starts.back(), text.size() * k / count);
        const qsizetype feed = text.indexOf(u'\n', wanted);
        if (feed < 0)
            break;
        if (feed + 1 > starts.back())
            starts.push_back(feed + 1);
    }
    starts.push_back(text.size());
    return starts;
}

} // namespace HostPlatform
