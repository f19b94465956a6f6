// The CSV tool on 20 MB of CSV (300,000 rows of six columns, two of them quoted and holding
// commas) beside Miller in the same run: reading with the screen's numeric sort, descending
// (`mlr --icsv --ocsv sort -nr amount`), and reading into the JSON view's text
// (`mlr --icsv --ojson cat`). Miller is Debian's miller.

#include "DesktopWorkspace/Tools/CSV/QelCSVScreen.h"
#include "QelCSVSample.h"
#include "QelMillerPeer.h"

#include <benchmark/benchmark.h>

#include <numeric>

using namespace DesktopWorkspace;

namespace {

using QuillboxBench::SampleFile;

// The Miller runs are given this same sample, so the text read here and the file Miller opens are
// one input.
const SampleFile &sample()
{
    return QuillboxBench::csvToolSample();
}

// Leaves the delimiter to be detected, so finding it is part of each timed read, as it is when
// text arrives without a chosen delimiter.
QelCSV::Options options()
{
    QelCSV::Options options;
    options.delimiter = QelCSVDelimiter::autoDetect;
    return options;
}

void BM_Read(benchmark::State &state)
{
    const SampleFile &s = sample();
    for (auto _ : state) {
        // The table is built and destroyed inside the loop, so freeing its rows counts towards the
        // time as well.
        const QelCSV::Table table = QelCSV::parse(s.text, options());
        benchmark::DoNotOptimize(table);
    }
    state.SetBytesProcessed(state.iterations() * s.bytes);
}

void BM_ReadAndSortNumeric(benchmark::State &state)
{
    const SampleFile &s = sample();
    qsizetype rows = 0;
    for (auto _ : state) {
        const QelCSV::Table table = QelCSV::parse(s.text, options());
        // Column 3, counted from zero, is the amount column, and false asks for high to low, which
        // matches Miller's `-nr amount`. The result is a list of row positions, so the table
        // itself keeps its file order.
        const QList<int> order = QelCSVScreen::visibleRows(table, {}, QelCSVScreen::Sort{3, false}, table.numeric);
        rows = order.size();
        benchmark::DoNotOptimize(order);
    }
    state.counters["rows"] = double(rows);
    state.SetBytesProcessed(state.iterations() * s.bytes);
}

// Miller also writes the sorted rows out as CSV here, while the run above stops at the row order;
// keep that in mind when comparing the two times.
void BM_MillerSortNumeric(benchmark::State &state)
{
    QuillboxBench::runMiller(state, sample(), {QStringLiteral("--icsv"), QStringLiteral("--ocsv"), QStringLiteral("sort"), QStringLiteral("-nr"),
                      QStringLiteral("amount")});
}

void BM_ReadToJSONText(benchmark::State &state)
{
    const SampleFile &s = sample();
    qsizetype length = 0;
    for (auto _ : state) {
        const QelCSV::Table table = QelCSV::parse(s.text, options());
        // The JSON writer takes row positions, so the identity order is filled in: a table of
        // three rows gives 0, 1, 2, which keeps file order without a sort.
        QList<int> all(table.rows.size());
        std::iota(all.begin(), all.end(), 0);
        const QString json = QelCSVScreen::jsonOutputText(table, all, table.numeric, true);
        // Counts UTF-16 units of the output, whereas the byte rate below is based on the size of
        // the input.
        length = json.size();
        benchmark::DoNotOptimize(json);
    }
    state.counters["chars"] = double(length);
    state.SetBytesProcessed(state.iterations() * s.bytes);
}

void BM_MillerToJSON(benchmark::State &state)
{
    QuillboxBench::runMiller(state, sample(), {QStringLiteral("--icsv"), QStringLiteral("--ojson"), QStringLiteral("cat")});
}

} // namespace

// Wall-clock time is used throughout because Miller's work happens in another process, which this
// process's CPU time would leave out.
BENCHMARK(BM_Read)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_ReadAndSortNumeric)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_MillerSortNumeric)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_ReadToJSONText)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_MillerToJSON)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

BENCHMARK_MAIN();
