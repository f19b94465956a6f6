// The diff screen's Compare, from the request to the published result with the lists its
// views show, measured for showing (hence the application with fonts), beside
// `git diff --no-index` writing the whole diff of the same files.
//
//   100k:  two 100,000-line texts, every 100th line changed (1%)
//   1M:    two 1,000,000-line texts, ten lines changed far apart

#include "../OffscreenBenchmarkMain.h"
#include "DiffFeature/DiffBenchFixtures.h"
#include "DiffFeature/Tool/DiffToolState.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <benchmark/benchmark.h>

using DiffBench::Fixture;

namespace {

const Fixture &hundredThousand()
{
    static const Fixture fixture = DiffBench::makeFixture(100'000, 100, QStringLiteral("compare-100k"));
    return fixture;
}

const Fixture &oneMillion()
{
    static const Fixture fixture = DiffBench::makeFixture(1'000'000, 100'000, QStringLiteral("compare-1M"));
    return fixture;
}

void compareToPublished(benchmark::State &state, const Fixture &fixture)
{
    DiffFeature::DiffToolState diff;
    qsizetype rows = 0;
    for (auto _ : state) {
        diff.compare(fixture.oldText, fixture.newText);
        while (diff.isComparing())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        rows = diff.result() ? diff.result()->left.lines.size() : 0;
        state.PauseTiming();
        diff.reset(); // the old result is freed off the clock
        QThreadPool::globalInstance()->waitForDone();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
    state.SetBytesProcessed(state.iterations() * fixture.bytes);
}

void gitDiff(benchmark::State &state, const Fixture &fixture)
{
    DiffBench::timePeer(state, QStringLiteral("git"), {QStringLiteral("diff"), QStringLiteral("--no-index")}, fixture);
}

void BM_Compare_100k(benchmark::State &state) { compareToPublished(state, hundredThousand()); }
void BM_GitDiff_100k(benchmark::State &state) { gitDiff(state, hundredThousand()); }
void BM_Compare_1M(benchmark::State &state) { compareToPublished(state, oneMillion()); }
void BM_GitDiff_1M(benchmark::State &state) { gitDiff(state, oneMillion()); }

} // namespace

BENCHMARK(BM_Compare_100k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GitDiff_100k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Compare_1M)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GitDiff_1M)->Unit(benchmark::kMillisecond)->UseRealTime();

QUILLBOX_OFFSCREEN_BENCHMARK_MAIN()
