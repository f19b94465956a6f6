// The data converter on 20 MB inputs, beside the peer tools on the same files in the same run:
// CSV to JSON and JSON to CSV against Miller (`mlr --icsv --ojson cat`, `mlr --ijson --ocsv
// cat`), JSON to YAML against Debian's yq (`yq -y .`). The input is 20 MB of CSV records with
// quoted fields, and 20 MB of nested customer records as JSON.

#include "Engines/Conversion/ConverterFormats.h"
#include "QelSampleRecords.h"
#include "SampleFile.h"

#include <benchmark/benchmark.h>

#include <QProcess>
#include <QStandardPaths>

#include <cstdio>

using namespace DesktopWorkspace;

namespace {

using QuillboxBench::SampleFile;

// Times in-process conversions and, on the same data, external programs doing the same job. Each
// sample is built once, on first use, and kept both as text in memory and as a file on disk:
// convert() reads the text, while peer() passes the file's path to a child process. The BM_
// functions pair a sample with a direction and fetch it as an argument, so it is ready before the
// timed loop starts. Both helpers count input bytes, which keeps their throughput figures
// comparable.
const SampleFile &csvSample()
{
    static const SampleFile sample = [] {
        QByteArray out("id,sku,name,city,price,stock,active,note\n");
        out.reserve(21'000'000);
        char buffer[512];
        for (int i = 0; out.size() < 20'000'000; ++i) {
            // Record 450 becomes 450,SKU-0000450,"Item 450, large",Lisbon,50.50,450,false,"said
            // ""hi""". The quoted comma and the doubled quotes make a parser handle quoting rather
            // than just split at commas.
            const int n = std::snprintf(buffer, sizeof buffer,
                "%d,SKU-%07d,\"Item %d, large\",Lisbon,%d.%02d,%d,%s,\"%s\"\n", i, i, i, i % 400, i % 100, i % 900,
                i % 3 ? "true" : "false", i % 10 == 0 ? "said \"\"hi\"\"" : "plain note text here");
            out.append(buffer, n);
        }
        return QuillboxBench::saveSample(out, QStringLiteral("sample.csv"));
    }();
    return sample;
}

const SampleFile &jsonSample()
{
    static const SampleFile sample = QuillboxBench::saveSample(QelSampleRecords::make(85'000), QStringLiteral("sample.json"));
    return sample;
}

// An error ends the benchmark at once, before any counters are set. Otherwise output_MB comes from
// the last pass alone, since each pass converts the same text.
void convert(benchmark::State &state, const SampleFile &sample, ConverterFormat from, ConverterFormat to)
{
    qsizetype written = 0;
    for (auto _ : state) {
        const ConverterResult result = ConverterFormat::convert(sample.text, from, to);
        if (result.error) {
            state.SkipWithError(qPrintable(*result.error));
            return;
        }
        written = result.output.size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["output_MB"] = double(written) / 1e6;
    state.SetBytesProcessed(state.iterations() * sample.bytes);
}

// Takes the arguments by value because the sample's path is appended as the last one. A missing
// program marks the benchmark as skipped with a message instead of timing a failed start.
void peer(benchmark::State &state, const SampleFile &sample, const QString &name, QStringList arguments,
          const char *package)
{
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty()) {
        state.SkipWithError((name + QStringLiteral(" is not installed (Debian: ") + QLatin1StringView(package) + u')')
                                .toUtf8()
                                .constData());
        return;
    }
    arguments.append(sample.path);
    for (auto _ : state) {
        // A new process per iteration puts program startup and file reading into the measured
        // time.
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(program, arguments);
        // -1 turns off QProcess's default 30-second limit, which a slow peer could exceed.
        process.waitForFinished(-1);
        benchmark::DoNotOptimize(process.exitCode());
    }
    state.SetBytesProcessed(state.iterations() * sample.bytes);
}

void BM_ConvertCSVToJSON(benchmark::State &state)
{
    convert(state, csvSample(), ConverterFormat::csv, ConverterFormat::json);
}

void BM_MillerCSVToJSON(benchmark::State &state)
{
    peer(state, csvSample(), QStringLiteral("mlr"), {QStringLiteral("--icsv"), QStringLiteral("--ojson"), QStringLiteral("cat")},
         "miller");
}

void BM_ConvertJSONToCSV(benchmark::State &state)
{
    convert(state, jsonSample(), ConverterFormat::json, ConverterFormat::csv);
}

void BM_MillerJSONToCSV(benchmark::State &state)
{
    peer(state, jsonSample(), QStringLiteral("mlr"), {QStringLiteral("--ijson"), QStringLiteral("--ocsv"), QStringLiteral("cat")},
         "miller");
}

void BM_ConvertJSONToYAML(benchmark::State &state)
{
    convert(state, jsonSample(), ConverterFormat::json, ConverterFormat::yaml);
}

void BM_YqJSONToYAML(benchmark::State &state)
{
    peer(state, jsonSample(), QStringLiteral("yq"), {QStringLiteral("-y"), QStringLiteral(".")}, "yq");
}

} // namespace

// Real time matters for the peers: their work happens in a child process, which this process's CPU
// time would not show.
BENCHMARK(BM_ConvertCSVToJSON)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_MillerCSVToJSON)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_ConvertJSONToCSV)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_MillerJSONToCSV)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_ConvertJSONToYAML)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
// A fixed single iteration replaces the two-second minimum, so yq converts the file just once.
BENCHMARK(BM_YqJSONToYAML)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

BENCHMARK_MAIN();
