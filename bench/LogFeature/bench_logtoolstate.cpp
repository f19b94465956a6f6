// LogToolState.update of the generated 1,000,000-line mixed log with a search, until the
// filtered rows are published, beside `lnav -n` with the same `:filter-in` counting the lines
// it prints (lnav_ms, lnav_ratio: how many times longer lnav takes). BM_FilterAlone times one
// filter run of the parsed log, from the search edit to its publication.

#include "../CoreBenchmarkMain.h"
#include "LogFeature/Tool/LogToolState.h"

#include "../DesktopWorkspace/QelGapProbe.h"
#include "../DesktopWorkspace/QelPeerTime.h"
#include "../SampleFile.h"
#include "LogBenchLog.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

namespace {

const QString searchWord = QStringLiteral("timeout");

const QuillboxBench::SampleFile &sample()
{
    static const auto file = QuillboxBench::saveSample(LogBench::generate(), u"mixed.log"_qs);
    return file;
}

void BM_UpdateWithSearch(benchmark::State &state)
{
    const auto &log = sample();
    const double lnavMs = DesktopWorkspace::QelPeerTime::milliseconds(
        u"lnav -n -c ':filter-in %1' '%2' | wc -l > /dev/null"_qs.arg(searchWord, log.path));
    double ms = 0;
    for (auto _ : state) {
        LogFeature::LogToolState tool;
        tool.setSearch(searchWord);
        QElapsedTimer timer;
        timer.start();
        tool.update(log.text, false);
        const double stall = QuillboxBench::longestStall([&] { return !tool.isParsing() && !tool.isFiltering(); });
        ms = double(timer.nsecsElapsed()) / 1e6;
        state.counters["rows"] = double(tool.snapshot().rows.size());
        state.counters["matches"] = double(tool.visibleRows().size());
        state.counters["main_thread_stall_ms"] = stall;
    }
    state.counters["update_ms"] = ms;
    state.counters["input_MB"] = double(log.bytes) / 1e6;
    if (lnavMs >= 0) {
        state.counters["lnav_ms"] = lnavMs;
        state.counters["lnav_ratio"] = lnavMs / ms;
    }
}

void BM_FilterAlone(benchmark::State &state)
{
    LogFeature::LogToolState tool;
    tool.update(sample().text, false);
    QuillboxBench::runUntil([&] { return !tool.isParsing(); });
    double ms = 0;
    double stall = 0;
    for (auto _ : state) {
        tool.setSearch(QString());
        QElapsedTimer timer;
        timer.start();
        tool.setSearch(searchWord);
        stall = QuillboxBench::longestStall([&] { return !tool.isFiltering(); });
        ms = double(timer.nsecsElapsed()) / 1e6;
    }
    state.counters["filter_publish_ms"] = ms;
    state.counters["matches"] = double(tool.visibleRows().size());
    state.counters["main_thread_stall_ms"] = stall;
}

} // namespace

BENCHMARK(BM_UpdateWithSearch)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_FilterAlone)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

QUILLBOX_CORE_BENCHMARK_MAIN()
