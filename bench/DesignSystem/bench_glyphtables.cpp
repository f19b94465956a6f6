// Building each weight's glyph table from empty: every glyph name and icon key of the table run
// through its builder into a fresh path, as the first icon drawn at that weight does. The
// builder lookup tables are warmed once; the glyph table itself is built anew every iteration.

#include "DesignSystem/LibraryIcon.h"

#include <benchmark/benchmark.h>

using namespace DesignSystem;

namespace {

void buildTable(benchmark::State& state, qreal weight)
{
    LibraryIcon::buildFreshTable(weight);
    for (auto _ : state)
        benchmark::DoNotOptimize(LibraryIcon::buildFreshTable(weight));
}

void BM_HeavierTable(benchmark::State& state) { buildTable(state, 1); }
void BM_LighterTable(benchmark::State& state) { buildTable(state, 0.7); }

} // namespace

BENCHMARK(BM_HeavierTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LighterTable)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
