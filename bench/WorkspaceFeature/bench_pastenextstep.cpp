// The card's JSON text functions on a 20 MB pretty-printed array of 100,000 records:
// minifying beside `jq -c .`, the records as CSV beside `mlr --ijson --ocsv cat`, the tab
// layout, and the main-thread cost of choosing the next steps for that paste.

#include "Engines/Paste/PasteJSONLayout.h"
#include "Engines/Paste/PasteNextStep.h"

#include "../PeerCommand.h"
#include "../SampleFile.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;
using namespace WorkspaceFeature;

namespace {

// Four benchmarks share one sample, which records() builds on first use and keeps until the
// process ends. Every text they work on comes from that sample, either directly or through a
// report that jsonReport() wraps around it. Reports, column lists and inputs are prepared before
// each timed loop, so a loop measures a single call. Where a command-line peer exists, addPeer()
// adds its seconds as a counter after the loop.
constexpr int kRecords = 100'000;

const QuillboxBench::SampleFile &records()
{
    static const QuillboxBench::SampleFile sample = [] {
        QByteArray out = "[\n";
        for (int i = 0; i < kRecords; ++i) {
            // One arg() call fills every %1, so id, name and email agree. Record 1234 gets
            // "active": true (1234 % 3 is 1) and "score": 234.25. The escaped quotes and the
            // double space lie inside a string, where minifying has to keep them.
            out += QStringLiteral("  {\n    \"id\": %1,\n    \"name\": \"User %1\",\n    \"email\": \"user%1@example.com\",\n"
                                  "    \"active\": %2,\n    \"score\": %3.25,\n    \"note\": \"said \\\"hi\\\", left  early\",\n"
                                  "    \"tags\": [\"a\", \"b/c\"],\n    \"city\": \"Springfield\"\n  }")
                       .arg(i)
                       .arg(i % 3 ? u"true"_s : u"false"_s)
                       .arg(i % 1000)
                       .toUtf8();
            // JSON allows no comma after the last element, so record 99,999 gets a bare newline.
            out += i + 1 < kRecords ? ",\n" : "\n";
        }
        out += "]\n";
        return QuillboxBench::saveSample(out, u"records.json"_s);
    }();
    return sample;
}

PasteReport jsonReport()
{
    PasteReport report;
    report.label = u"JSON"_s;
    report.formattedJSON = records().text;
    report.sections = {{u"JSON"_s, PasteSection::Json{records().text}}};
    return report;
}

void addPeer(benchmark::State &state, const char *name, const QString &program, const QStringList &arguments)
{
    // A result of zero or less leaves the counter out instead of showing a misleading time.
    const double seconds = QuillboxBench::peerCommandSeconds(program, arguments);
    if (seconds > 0)
        state.counters[name] = seconds;
}

void BM_MinifyJSONText(benchmark::State &state)
{
    const QString &text = records().text;
    for (auto _ : state)
        benchmark::DoNotOptimize(minifyJSONText(text).size());
    // The library multiplies this by the iterations and divides by the elapsed time: 20 MB at 50
    // ms an iteration shows as 400 MB/s.
    state.counters["MB/s"] = benchmark::Counter(double(records().bytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    addPeer(state, "jq -c s", u"jq"_s, {u"-c"_s, u"."_s, records().path});
}

void BM_JSONRecordsCSV(benchmark::State &state)
{
    const PasteReport report = jsonReport();
    const QStringList columns = {u"id"_s, u"name"_s, u"email"_s, u"active"_s, u"score"_s, u"note"_s, u"tags"_s, u"city"_s};
    for (auto _ : state)
        benchmark::DoNotOptimize(jsonRecordsCSV(report, columns, {}).size());
    addPeer(state, "mlr s", u"mlr"_s, {u"--ijson"_s, u"--ocsv"_s, u"cat"_s, records().path});
}

void BM_LayoutTabs(benchmark::State &state)
{
    const PasteReport report = jsonReport();
    for (auto _ : state)
        benchmark::DoNotOptimize(PasteJSONLayouts::apply(report, PasteJSONLayout::tabs).sections.size());
}

// What the card pays on the main thread to list the steps; their texts are made when chosen.
void BM_NextSteps(benchmark::State &state)
{
    const PasteReport report = jsonReport();
    // Minifying happens here, outside the timed loop, and only for argument 1.
    const QString input = state.range(0) ? minifyJSONText(records().text) : records().text;
    // Stays empty, so the steps are chosen with no structured data at hand.
    const std::optional<PasteStructuredData> data;
    for (auto _ : state)
        benchmark::DoNotOptimize(PasteNextStep::steps(report, {input, false, &data}).size());
    state.SetLabel(state.range(0) ? "minified paste" : "pretty-printed paste");
}

} // namespace

BENCHMARK(BM_MinifyJSONText)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JSONRecordsCSV)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LayoutTabs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NextSteps)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
