// What a round of pieces costs apart from its work: eight pieces that do nothing, one round
// straight after another and one after a pause (in microseconds) long enough for every
// thread to sleep, beside the same rounds on seven threads started for each.

#include "HostPlatform/ParallelPieces.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

constexpr qsizetype pieces = 8;

void nothing(qsizetype k)
{
    benchmark::DoNotOptimize(k);
}

void roundAfterRound(benchmark::State &state)
{
    for (auto _ : state)
        HostPlatform::runPieces(pieces, nothing);
}
BENCHMARK(roundAfterRound)->Unit(benchmark::kMicrosecond);

void roundAfterSleep(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::microseconds(state.range(0)));
        state.ResumeTiming();
        HostPlatform::runPieces(pieces, nothing);
    }
}
BENCHMARK(roundAfterSleep)->Unit(benchmark::kMicrosecond)->Arg(5000)->Iterations(200);

void roundOnStartedThreads()
{
    std::vector<std::thread> threads;
    for (qsizetype k = 1; k < pieces; ++k)
        threads.emplace_back(nothing, k);
    nothing(0);
    for (std::thread &thread : threads)
        thread.join();
}

void threadsAfterSleep(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::microseconds(state.range(0)));
        state.ResumeTiming();
        roundOnStartedThreads();
    }
}
BENCHMARK(threadsAfterSleep)->Unit(benchmark::kMicrosecond)->Arg(5000)->Iterations(200);

void threadsStartedPerRound(benchmark::State &state)
{
    for (auto _ : state)
        roundOnStartedThreads();
}
BENCHMARK(threadsStartedPerRound)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
