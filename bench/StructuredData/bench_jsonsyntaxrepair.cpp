// The repair on about 5 MB of JSON: plain (the quick test alone), and the same with a
// line comment and a trailing comma in every record (the full walk and the strict check).

#include "Engines/Paste/InputAnalysisUseCase.h"
#include "Engines/JSON/JSONSyntaxRepair.h"

#include <benchmark/benchmark.h>

using namespace StructuredData;

namespace {

QString records(bool commented)
{
    QString out = u"[\n"_qs;
    for (int i = 0; i < 50'000; ++i) {
        out += u"  {\"id\": %1, \"name\": \"record %1\", \"values\": [1, 2, 3]"_qs.arg(i);
        out += commented ? u", // record\n  },\n"_qs : (i + 1 < 50'000 ? u"},\n"_qs : u"}\n"_qs);
    }
    out += u"]"_qs;
    return out;
}

void repairPlain(benchmark::State &state)
{
    const QString text = records(false);
    for (auto _ : state)
        benchmark::DoNotOptimize(JSONSyntaxRepair::repair(text));
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(repairPlain)->Unit(benchmark::kMillisecond);

void repairCommented(benchmark::State &state)
{
    const QString text = records(true);
    if (!JSONSyntaxRepair::repair(text))
        state.SkipWithError("the document did not repair");
    for (auto _ : state)
        benchmark::DoNotOptimize(JSONSyntaxRepair::repair(text));
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(repairCommented)->Unit(benchmark::kMillisecond);

void analyzeHere(benchmark::State &state)
{
    const QString text = records(true);
    for (auto _ : state)
        benchmark::DoNotOptimize(InputAnalysisUseCase::analyzeHere(text));
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(analyzeHere)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
