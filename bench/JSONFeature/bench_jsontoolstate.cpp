// JSONToolState.load of the 46.7 MB sample (200,000 customer records) until its first rows
// are published, beside `jq -c '[paths] | length'` over the same file in the same run
// (jq_ms, jq_ratio: how many times longer jq takes). Reports the peak memory the load adds.

#include "../CoreBenchmarkMain.h"
#include "JSONFeature/Tool/JSONToolState.h"

#include "../DesktopWorkspace/QelGapProbe.h"
#include "../DesktopWorkspace/QelPeerTime.h"
#include "../DesktopWorkspace/QelSampleRecords.h"
#include "../LogFeature/LogBenchLog.h"
#include "../SampleFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

namespace {

void BM_LoadToFirstRows(benchmark::State &state)
{
    const auto sample = QuillboxBench::saveSample(DesktopWorkspace::QelSampleRecords::make(200'000), u"records.json"_qs);
    const double jqMs = DesktopWorkspace::QelPeerTime::milliseconds(
        u"jq -c '[paths] | length' '%1' > /dev/null"_qs.arg(sample.path));
    double ms = 0;
    for (auto _ : state) {
        JSONFeature::JSONToolState tool;
        LogBench::resetPeak();
        const long before = LogBench::rssKilobytes("VmRSS");
        QElapsedTimer timer;
        timer.start();
        tool.load(sample.text);
        const double stall = QuillboxBench::longestStall([&] { return !tool.isParsing(); });
        ms = double(timer.nsecsElapsed()) / 1e6;
        const long peak = LogBench::rssKilobytes("VmHWM");
        state.counters["rows"] = double(tool.visibleRows().size());
        state.counters["peak_added_MB"] = double(peak - before) / 1024.0;
        state.counters["main_thread_stall_ms"] = stall;
    }
    state.counters["load_ms"] = ms;
    state.counters["input_MB"] = double(sample.bytes) / 1e6;
    if (jqMs >= 0) {
        state.counters["jq_ms"] = jqMs;
        state.counters["jq_ratio"] = jqMs / ms;
    }
}

// The outline alone, to show what of the load is the engine's.
void BM_SnapshotOnly(benchmark::State &state)
{
    const QString text = QString::fromUtf8(DesktopWorkspace::QelSampleRecords::make(200'000));
    for (auto _ : state) {
        auto snapshot = JSONFeature::JSONTreeSnapshot::make(text);
        benchmark::DoNotOptimize(snapshot);
        state.PauseTiming();
        snapshot = std::unexpected(HostPlatform::JsonError());
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_SnapshotOnly)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_LoadToFirstRows)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

QUILLBOX_CORE_BENCHMARK_MAIN()
