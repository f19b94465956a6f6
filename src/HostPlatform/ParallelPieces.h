#pragma once

#include "HostPlatform/Cancellation.h"

#include <QtGlobal>

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace HostPlatform {

// How many pieces a job of `size` units is worth cutting into when each piece should
// hold at least `minimumPiece` units: 1 for a small job, never more than the machine's
// cores (and at most 8, past which memory bandwidth, not cores, is the limit).
inline qsizetype pieceCount(qsizetype size, qsizetype minimumPiece)
{
    const qsizetype cores = qsizetype(std::max(1u, std::thread::hardware_concurrency()));
    return std::clamp<qsizetype>(size / std::max<qsizetype>(1, minimumPiece), 1, std::min<qsizetype>(cores, 8));
}

// Runs work(0) .. work(count - 1) at once: piece 0 on the calling thread, every other
// piece on a thread of its own (on the calling thread when no thread can be started).
// Each piece runs under the caller's cancellation token. Once every piece is done, the
// exception of the first piece that threw is rethrown.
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
    std::vector<std::thread> workers;
    workers.reserve(size_t(count));
    std::vector<qsizetype> here;
    here.reserve(size_t(count)); // nothing below may throw while threads run
    here.push_back(0);
    for (qsizetype k = 1; k < count; ++k) {
        try {
            workers.emplace_back(guarded, k);
        } catch (const std::system_error &) {
            here.push_back(k);
        }
    }
    for (qsizetype k : here)
        guarded(k);
    for (std::thread &worker : workers)
        worker.join();
    for (const std::exception_ptr &error : errors) {
        if (error)
            std::rethrow_exception(error);
    }
}

} // namespace HostPlatform
