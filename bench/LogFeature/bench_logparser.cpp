// Parses a generated 200 MB log of 1,000,000 mixed lines (JSON, logfmt, access-log
// lines and prefixed error entries followed by Java stack frames) in automatic mode, and
// reports lines per second and the peak memory the parse adds.

#include "Engines/Log/LogParser.h"
#include "LogBenchLog.h"

#include <benchmark/benchmark.h>


namespace {

using namespace LogBench;

void BM_ParseMixedLog(benchmark::State &state)
{
    const QByteArray bytes = generate();
    const QString text = QString::fromUtf8(bytes);
    qsizetype lines = bytes.count('\n');
    LogFeature::LogSnapshot snapshot;
    for (auto _ : state) {
        snapshot = {};
        resetPeak();
        const long before = rssKilobytes("VmRSS");
        snapshot = LogFeature::LogParser::parse(text, LogFeature::LogInputFormat::automatic, int(state.range(0)));
        const long peak = rssKilobytes("VmHWM");
        benchmark::DoNotOptimize(snapshot);
        state.counters["rows"] = double(snapshot.rows.size());
        state.counters["peak_added_MB"] = double(peak - before) / 1024.0;
        state.counters["peak_added_per_utf8_input"] = double(peak - before) * 1024.0 / double(bytes.size());
        state.counters["peak_added_per_text_input"] = double(peak - before) * 1024.0 / double(text.size() * 2);
    }
    state.counters["input_MB"] = double(bytes.size()) / 1e6;
    state.counters["lines_per_s"] = benchmark::Counter(double(lines) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["threads"] = double(state.range(0));
    state.SetBytesProcessed(int64_t(bytes.size()) * state.iterations());
}

// One kind of line at a time, 100,000 lines on one thread, to see what each costs.
void BM_ParseOneKind(benchmark::State &state)
{
    const QByteArray bytes = generate(100'000, int(state.range(0)));
    const QString text = QString::fromUtf8(bytes);
    const qsizetype lines = bytes.count('\n');
    for (auto _ : state) {
        LogFeature::LogSnapshot snapshot = LogFeature::LogParser::parse(text, LogFeature::LogInputFormat::automatic, 1);
        benchmark::DoNotOptimize(snapshot);
    }
    state.counters["lines_per_s"] = benchmark::Counter(double(lines) * state.iterations(), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_ParseOneKind)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(3);
// Arg: the threads the parse may use (1 is the serial reading).
BENCHMARK(BM_ParseMixedLog)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

BENCHMARK_MAIN();
