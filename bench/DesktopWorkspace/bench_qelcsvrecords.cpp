// The shared delimited-text splitter on 20 MB of CSV (200,000 records of eight fields, some
// quoted with commas, doubled quotes and line breaks inside), beside Miller reading the same
// file as CSV and writing JSON (`mlr --icsv --ojson cat`, Debian's miller) in the same run.

#include "Engines/CSV/QelCSVRecords.h"
#include "QelMillerPeer.h"
#include "SampleFile.h"

#include <benchmark/benchmark.h>


#include <cstdio>

using namespace DesktopWorkspace;

namespace {

using QuillboxBench::SampleFile;

const SampleFile &sample()
{
    static const SampleFile made = [] {
        QByteArray out("id,sku,name,city,price,stock,active,note\n");
        out.reserve(21'000'000);
        char buffer[512];
        for (int i = 0; out.size() < 20'000'000; ++i) {
            const int n = std::snprintf(buffer, sizeof buffer,
                "%d,SKU-%07d,\"Item %d, large\",Lisbon,%d.%02d,%d,%s,\"%s\"\n", i, i, i, i % 400, i % 100, i % 900,
                i % 3 ? "true" : "false", i % 10 == 0 ? "said \"\"hi\"\"\nand left" : "plain note text here");
            out.append(buffer, n);
        }
        return QuillboxBench::saveSample(out, QStringLiteral("sample.csv"));
    }();
    return made;
}

void BM_SplitCSVRecords(benchmark::State &state)
{
    const SampleFile &s = sample();
    qsizetype records = 0;
    for (auto _ : state) {
        const auto split = splitCSVRecords(s.text, u',');
        records = split ? split->size() : -1;
        benchmark::DoNotOptimize(split);
    }
    state.counters["records"] = double(records);
    state.SetBytesProcessed(state.iterations() * s.bytes);
}

void BM_MillerCSVToJSON(benchmark::State &state)
{
    QuillboxBench::runMiller(state, sample(), {QStringLiteral("--icsv"), QStringLiteral("--ojson"), QStringLiteral("cat")});
}

} // namespace

BENCHMARK(BM_SplitCSVRecords)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_MillerCSVToJSON)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

BENCHMARK_MAIN();
