#pragma once

// The wall time of a peer command line, as the benchmarks that run beside one report it.

#include <QString>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace DesktopWorkspace::QelPeerTime {

// Milliseconds the shell command took, or -1 when it is not installed or failed.
inline double milliseconds(const QString &command)
{
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.toLocal8Bit().constData());
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return status == 0 ? ms : -1;
}

// Writes the medians of our and the peer's times in milliseconds as ours_ms and peer_ms, and
// their ratio (peer / ours: above 1 is ahead; 0 when the peer did not run).
inline void reportMedians(benchmark::State &state, std::vector<double> ours, std::vector<double> theirs)
{
    std::ranges::sort(ours);
    std::ranges::sort(theirs);
    const double our = ours[ours.size() / 2];
    const double their = theirs[theirs.size() / 2];
    state.counters["ours_ms"] = our;
    state.counters["peer_ms"] = their;
    state.counters["ratio"] = their > 0 ? their / our : 0;
}

} // namespace DesktopWorkspace::QelPeerTime
