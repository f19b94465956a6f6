// Parse and pretty-print a JSON array of 200,000 small records (about 46 MB), the size
// of a large paste or an API dump, and report throughput and peak memory.
//
// Peak memory is the process's resident high-water mark while the work runs, reset
// just before it; it includes the input bytes themselves and the pages of the libraries
// (base_RSS_MB is what is resident when the work starts, tree_MB what parsing adds).
// BM_ParseAndPrettyPrint holds the pretty text in memory, as a tool showing it does;
// BM_ParseAndPrettyPrintToFile writes it to a file in pieces, as `jq . > file` does.
//
// BM_GeoJSONToFile reads a 36 MB GeoJSON FeatureCollection (an object whose one long
// array holds number-heavy features) and pretty-prints it to a file; `jq . > file` does
// the same with the same file in the same run, when jq is installed (jq_s, jq_ratio).

#include "Engines/JSON/QelJSON.h"

#include "QelSampleRecords.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <chrono>
#include <cstdio>
#include <optional>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>

using namespace DesktopWorkspace;

namespace {

constexpr int recordCount = 200000;

QByteArray makeRecords()
{
    return QelSampleRecords::make(recordCount);
}

QByteArray makeGeoJSON()
{
    QByteArray out = R"({"type":"FeatureCollection","name":"parcels","features":[)";
    quint32 seed = 777;
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    char buffer[512];
    for (int i = 0; out.size() < (qsizetype(36) << 20); ++i) {
        const double x = -120.0 + (next() % 1000000) / 1e5, y = 30.0 + (next() % 1000000) / 1e5;
        const int n = std::snprintf(buffer, sizeof buffer,
            "%s{\"type\":\"Feature\",\"id\":%d,\"properties\":{\"area\":%.3f,\"zone\":\"R%u\"},"
            "\"geometry\":{\"type\":\"Polygon\",\"coordinates\":[[[%.6f,%.6f],[%.6f,%.6f],[%.6f,%.6f],"
            "[%.6f,%.6f],[%.6f,%.6f]]]}}",
            i ? "," : "", i, (next() % 100000) / 7.0, next() % 9, x, y, x + 0.001, y, x + 0.001, y + 0.001, x,
            y + 0.001, x, y);
        out.append(buffer, n);
    }
    out.append("]}");
    return out;
}

long residentKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

void resetPeak()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

const QByteArray &records()
{
    static const QByteArray input = makeRecords();
    return input;
}

// Parse and pretty-print with `print` (given the tree, returns the output size); freeing
// the tree and the output afterwards is reported apart (teardown_ms), since a tool keeps
// both while it shows them.
template <typename Print>
void parseAndPrint(benchmark::State &state, const Print &print)
{
    const QByteArray &input = records();
    long peak = 0, baseKiB = 0, treeKiB = 0;
    qsizetype outputSize = 0;
    double teardownMs = 0, parseMs = 0, writeMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetPeak();
        baseKiB = residentKiB("VmRSS:");
        state.ResumeTiming();
        const auto parseStart = std::chrono::steady_clock::now();
        auto value = std::make_optional(QelJSON::parseUtf8(input));
        if (!*value) {
            state.SkipWithError((*value).error().message.toUtf8().constData());
            return;
        }
        const auto writeStart = std::chrono::steady_clock::now();
        state.PauseTiming();
        treeKiB = residentKiB("VmRSS:") - baseKiB;
        state.ResumeTiming();
        auto output = print(**value);
        const auto writeEnd = std::chrono::steady_clock::now();
        parseMs += std::chrono::duration<double, std::milli>(writeStart - parseStart).count();
        writeMs += std::chrono::duration<double, std::milli>(writeEnd - writeStart).count();
        outputSize = output->size();
        state.PauseTiming();
        peak = std::max(peak, residentKiB("VmHWM:"));
        const auto start = std::chrono::steady_clock::now();
        value.reset();
        output.reset();
        teardownMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * input.size());
    state.counters["input_MB"] = double(input.size()) / 1e6;
    state.counters["output_MB"] = double(outputSize) / 1e6;
    state.counters["base_RSS_MB"] = double(baseKiB) * 1024 / 1e6;
    state.counters["tree_MB"] = double(treeKiB) * 1024 / 1e6;
    state.counters["peak_RSS_MB"] = double(peak) * 1024 / 1e6;
    state.counters["peak_per_input"] = double(peak) * 1024 / double(input.size());
    state.counters["teardown_ms"] = teardownMs / double(state.iterations());
    state.counters["parse_ms"] = parseMs / double(state.iterations());
    state.counters["write_ms"] = writeMs / double(state.iterations());
}

void BM_ParseAndPrettyPrint(benchmark::State &state)
{
    parseAndPrint(state, [](const QelJSON &value) {
        auto output = std::make_optional<QByteArray>();
        QelJSON::writeUtf8(value, *output, QByteArrayView("  "));
        benchmark::DoNotOptimize(output->data());
        return output;
    });
}

void BM_ParseAndPrettyPrintToFile(benchmark::State &state)
{
    parseAndPrint(state, [](const QelJSON &value) {
        auto file = std::make_unique<QTemporaryFile>();
        if (!file->open() || !QelJSON::writeUtf8(value, *file, QByteArrayView("  ")))
            std::abort();
        file->flush();
        return file;
    });
}

void BM_Parse(benchmark::State &state)
{
    const QByteArray &input = records();
    for (auto _ : state) {
        auto value = QelJSON::parseUtf8(input);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * input.size());
}

void BM_PrettyPrint(benchmark::State &state)
{
    const auto value = QelJSON::parseUtf8(records());
    qsizetype outputSize = 0;
    for (auto _ : state) {
        QByteArray output;
        QelJSON::writeUtf8(*value, output, QByteArrayView("  "));
        outputSize = output.size();
        benchmark::DoNotOptimize(output.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * outputSize);
}

// The same through the UTF-16 entry points the tools use for text they already hold.
void BM_ParseAndPrettyPrintText(benchmark::State &state)
{
    const QString text = QString::fromUtf8(records());
    for (auto _ : state) {
        auto value = QelJSON::parse(text);
        QString output;
        QelJSON::write(*value, output, u"  ");
        benchmark::DoNotOptimize(output.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * records().size());
}

void BM_GeoJSONToFile(benchmark::State &state)
{
    static const QByteArray input = makeGeoJSON();
    QTemporaryDir dir;
    const QString inputPath = dir.filePath(QStringLiteral("in.json"));
    const QString outputPath = dir.filePath(QStringLiteral("out.json"));
    {
        QFile file(inputPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(input) != input.size())
            std::abort();
    }
    long peak = 0, baseKiB = 0, readKiB = 0, treeKiB = 0;
    double ms = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetPeak();
        baseKiB = residentKiB("VmRSS:");
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        QFile in(inputPath);
        if (!in.open(QIODevice::ReadOnly))
            std::abort();
        const QByteArray bytes = in.readAll();
        state.PauseTiming();
        readKiB = std::max(readKiB, residentKiB("VmHWM:") - baseKiB);
        state.ResumeTiming();
        const auto value = QelJSON::parseUtf8(bytes);
        state.PauseTiming();
        treeKiB = std::max(treeKiB, residentKiB("VmHWM:") - baseKiB);
        state.ResumeTiming();
        QFile out(outputPath);
        if (!value || !out.open(QIODevice::WriteOnly) || !QelJSON::writeUtf8(*value, out, QByteArrayView("  ")))
            std::abort();
        out.close();
        ms += double(timer.nsecsElapsed()) / 1e6;
        state.PauseTiming();
        peak = std::max(peak, residentKiB("VmHWM:") - baseKiB);
        state.ResumeTiming();
    }
    ms /= double(state.iterations());
    QProcess jq;
    jq.setStandardOutputFile(outputPath);
    QElapsedTimer timer;
    timer.start();
    jq.start(QStringLiteral("jq"), {QStringLiteral("."), inputPath});
    if (jq.waitForFinished(600'000) && jq.exitStatus() == QProcess::NormalExit && jq.exitCode() == 0) {
        const double jqMs = double(timer.nsecsElapsed()) / 1e6;
        state.counters["jq_s"] = jqMs / 1e3;
        state.counters["jq_ratio"] = jqMs / ms;
    }
    state.counters["input_MB"] = double(input.size()) / 1e6;
    state.counters["peak_added_per_input"] = double(peak) * 1024 / double(input.size());
    // The same high-water mark once the file is read, and once its tree is built.
    state.counters["read_per_input"] = double(readKiB) * 1024 / double(input.size());
    state.counters["parsed_per_input"] = double(treeKiB) * 1024 / double(input.size());
}

} // namespace

BENCHMARK(BM_ParseAndPrettyPrint)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ParseAndPrettyPrintToFile)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrettyPrint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAndPrettyPrintText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeoJSONToFile)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    // With --write-input=PATH, write the generated input for comparison with other tools.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--write-input=", 0) == 0) {
            QFile file(QString::fromStdString(arg.substr(14)));
            if (!file.open(QIODevice::WriteOnly))
                return 1;
            file.write(records());
            return 0;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
