// Every JSON shape of the generator at 10 and 30 MB, read from a file and written back to one
// pretty-printed and minified by the JSON core, beside `jq .` and `jq -c .` on the same file in
// the same run; each laid out from its text at 10 MB (the reindent rows) beside `jq .`; and the
// paste analysis of every shape at 20 MB. Each row prints our time, the
// peer's, their ratio and the peak memory the work adds per input byte (the input bytes, the
// tree and the writer's buffers), and the processor time of both. A table of all rows,
// headed by the load average, follows the benchmark's own output.
//
//   bench_jsonshapes [--benchmark_filter=...]
//
// On a machine busy with other work the threads of the pieces wait for processors, and jq,
// one thread, waits less: `chrt -f 5 bench_jsonshapes` runs both (jq is its child) ahead of
// that work.

#include "ProcessStatus.h"
#include "QelShapes.h"

#include "Engines/JSON/QelJSON.h"
#include "Engines/Files/QelFileContents.h"
#include "HostPlatform/LargeBuffers.h"
#include "HostPlatform/TextPieces.h"
#include "Engines/Paste/PasteAnalysisWorker.h"
#include "CoreTypes/InputLimits.h"
#include "FilePlatform/PanelFileAccessService.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>

using namespace DesktopWorkspace;

namespace {

// The peak resident size from here on starts at the current size.
long resetPeakKiB()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    return QuillboxBench::processStatusKiB("VmRSS");
}

QTemporaryDir &workDir()
{
    static QTemporaryDir dir;
    return dir;
}

// Drops the output file and has the system write back what earlier rows left for the disk:
// a pretty-printed deep document is gigabytes, and the next row's writes (ours, while jq's
// came later) waited on their write-back and paid for the truncation.
void settleOutput(const QString &output)
{
    QFile::remove(output);
    ::sync();
}

// The shape's text of `bytes`, written once to a file of its own.
QString inputFile(const QuillboxShapes::Shape &shape, qsizetype bytes)
{
    const QString path = workDir().filePath(shape.name + u'-' + QString::number(bytes) + QStringLiteral(".json"));
    if (!QFile::exists(path)) {
        QFile file(path);
        const QByteArray text = shape.generate(bytes, 1);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            std::abort();
    }
    return path;
}

// Processor milliseconds (user and system) of this process's threads, or of its children
// waited for.
double processorMilliseconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    const auto ms = [](const timeval &t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Milliseconds of `jq <arguments> input > output`, or a negative number without jq.
double jqMilliseconds(QStringList arguments, const QString &input, const QString &output)
{
    QProcess jq;
    jq.setStandardOutputFile(output);
    QElapsedTimer timer;
    timer.start();
    jq.start(QStringLiteral("jq"), arguments << input);
    if (!jq.waitForFinished(600'000) || jq.exitStatus() != QProcess::NormalExit || jq.exitCode() != 0)
        return -1;
    return double(timer.nsecsElapsed()) / 1e6;
}

struct Row
{
    double ours = 0;
    double peer = -1;
    double peakPerInput = 0;
    // Processor time, which a machine busy with other work shares out but does not grow:
    // ours on all threads, and jq's.
    double oursProcessor = 0;
    double peerProcessor = 0;
};
// By "shape size mode": filled as the benchmarks run, printed at the end.
std::map<std::string, Row> &table()
{
    static std::map<std::string, Row> rows;
    return rows;
}

// The file read as the app reads one (PanelFileAccessService), its value read by the JSON core
// and written back, pretty or minified, beside `jq .` or `jq -c .`.
void formatShape(benchmark::State &state, const QuillboxShapes::Shape &shape, int megabytes, bool pretty)
{
    const QString input = inputFile(shape, qsizetype(megabytes) * 1'000'000);
    const QString output = workDir().filePath(QStringLiteral("out.json"));
    const qint64 inputBytes = QFileInfo(input).size();
    const std::optional<QByteArrayView> indent = pretty ? std::optional<QByteArrayView>("  ") : std::nullopt;
    long peakKiB = 0;
    double ms = 0;
    double processorMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        settleOutput(output);
        const long baseKiB = resetPeakKiB();
        state.ResumeTiming();
        const double processorBefore = processorMilliseconds(RUSAGE_SELF);
        QElapsedTimer timer;
        timer.start();
        {
            const AppContracts::FileReadResult read = FilePlatform::PanelFileAccessService::readLimited(
                QUrl::fromLocalFile(input), CoreTypes::InputLimits::large.maxBytes);
            if (!read)
                std::abort();
            const auto value = QelJSON::parseUtf8(read->contents);
            if (!value) {
                state.SkipWithError(value.error().message.toStdString().c_str());
                return;
            }
            QFile out(output);
            if (!out.open(QIODevice::WriteOnly) || !QelJSON::writeUtf8(*value, out, indent))
                std::abort();
            out.close();
            state.PauseTiming();
            peakKiB = std::max(peakKiB, QuillboxBench::processStatusKiB("VmHWM") - baseKiB);
            state.ResumeTiming();
        }
        ms += double(timer.nsecsElapsed()) / 1e6;
        processorMs += processorMilliseconds(RUSAGE_SELF) - processorBefore;
    }
    ms /= double(state.iterations());
    Row &row = table()[shape.name.toStdString() + ' ' + std::to_string(megabytes) + (pretty ? " pretty" : " minify")];
    row.ours = ms;
    row.oursProcessor = processorMs / double(state.iterations());
    settleOutput(output);
    const double peerBefore = processorMilliseconds(RUSAGE_CHILDREN);
    row.peer = jqMilliseconds(pretty ? QStringList{QStringLiteral(".")} : QStringList{QStringLiteral("-c"), QStringLiteral(".")},
                              input, output);
    row.peerProcessor = processorMilliseconds(RUSAGE_CHILDREN) - peerBefore;
    row.peakPerInput = double(peakKiB) * 1024 / double(inputBytes);
    state.counters["ours_ms"] = ms;
    state.counters["input_MB"] = double(inputBytes) / 1e6;
    state.counters["peak_per_input"] = row.peakPerInput;
    if (row.peer > 0) {
        state.counters["jq_ms"] = row.peer;
        state.counters["jq_ratio"] = row.peer / ms;
    }
}

// The same file read and opened as the app opens one (PanelFileAccessService, QelFileContents),
// laid out from its text (QelJSON::writeReindented, as the curl tool's Body tab lays out a body)
// and written back as UTF-8 in pieces, as the app saves a long text, beside `jq .`.
void reindentShape(benchmark::State &state, const QuillboxShapes::Shape &shape, int megabytes)
{
    const QString input = inputFile(shape, qsizetype(megabytes) * 1'000'000);
    const QString output = workDir().filePath(QStringLiteral("out.json"));
    const qint64 inputBytes = QFileInfo(input).size();
    double ms = 0;
    double processorMs = 0;
    QelJSON::Reindented how = QelJSON::Reindented::notJSON;
    for (auto _ : state) {
        state.PauseTiming();
        settleOutput(output);
        state.ResumeTiming();
        const double processorBefore = processorMilliseconds(RUSAGE_SELF);
        QElapsedTimer timer;
        timer.start();
        {
            const AppContracts::FileReadResult read = FilePlatform::PanelFileAccessService::readLimited(
                QUrl::fromLocalFile(input), CoreTypes::InputLimits::large.maxBytes);
            if (!read)
                std::abort();
            const std::optional<QelFileContents> opened = QelFileContents::fromBytes(read->contents);
            if (!opened)
                std::abort();
            const QString &text = opened->string();
            QString laidOut;
            how = QelJSON::writeReindented(text, laidOut, u"  ");
            QFile out(output);
            if (!out.open(QIODevice::WriteOnly) || out.write(HostPlatform::TextPieces::toUtf8(laidOut)) < 0)
                std::abort();
        }
        ms += double(timer.nsecsElapsed()) / 1e6;
        processorMs += processorMilliseconds(RUSAGE_SELF) - processorBefore;
    }
    ms /= double(state.iterations());
    Row &row = table()[shape.name.toStdString() + ' ' + std::to_string(megabytes) + " reindent"];
    row.ours = ms;
    row.oursProcessor = processorMs / double(state.iterations());
    settleOutput(output);
    const double peerBefore = processorMilliseconds(RUSAGE_CHILDREN);
    row.peer = jqMilliseconds({QStringLiteral(".")}, input, output);
    row.peerProcessor = processorMilliseconds(RUSAGE_CHILDREN) - peerBefore;
    state.counters["ours_ms"] = ms;
    state.counters["input_MB"] = double(inputBytes) / 1e6;
    state.counters["from_text"] = how == QelJSON::Reindented::fromText || how == QelJSON::Reindented::asWritten;
    if (row.peer > 0) {
        state.counters["jq_ms"] = row.peer;
        state.counters["jq_ratio"] = row.peer / ms;
    }
}

void analyseShape(benchmark::State &state, const QuillboxShapes::Shape &shape)
{
    // Just under the 20,000,000 bytes a paste may hold.
    QFile file(inputFile(shape, 20'000'000 - 4096));
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    const QString text = QString::fromUtf8(file.readAll());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    double ms = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto result = WorkspaceFeature::PasteAnalysisWorker::run(text, std::nullopt, WorkspaceFeature::SQLDialect::automatic, now);
        ms += double(timer.nsecsElapsed()) / 1e6;
        if (!result || !*result || !(*result)->report || (*result)->report->label != u"JSON") {
            const QString label = result && *result && (*result)->report ? (*result)->report->label : QString();
            state.SkipWithError(("unexpected report " + label.toStdString()).c_str());
            return;
        }
        // The card frees a replaced report on a pool thread, outside the time to the report.
        state.PauseTiming();
        result = {};
        QThreadPool::globalInstance()->waitForDone();
        state.ResumeTiming();
    }
    ms /= double(state.iterations());
    table()[shape.name.toStdString() + " 20 paste"].ours = ms;
    state.counters["ours_ms"] = ms;
}

void printTable()
{
    std::ifstream loadavg("/proc/loadavg");
    std::string load;
    std::getline(loadavg, load);
    std::printf("\nload average: %s\n", load.c_str());
    std::printf("%-18s %4s %-7s %9s %9s %7s %11s %11s %11s\n", "shape", "MB", "mode", "ours ms", "jq ms", "ratio",
                "peak/input", "ours cpu ms", "jq cpu ms");
    for (const auto &[key, row] : table()) {
        char shape[64], mode[16];
        int megabytes = 0;
        if (std::sscanf(key.c_str(), "%63s %d %15s", shape, &megabytes, mode) != 3)
            continue;
        if (std::string_view(mode) == "paste")
            std::printf("%-18s %4d %-7s %9.1f\n", shape, megabytes, mode, row.ours);
        else
            std::printf("%-18s %4d %-7s %9.1f %9.1f %6.1fx %11.2f %11.1f %11.1f\n", shape, megabytes, mode, row.ours,
                        row.peer, row.peer / row.ours, row.peakPerInput, row.oursProcessor, row.peerProcessor);
    }
}

} // namespace

int main(int argc, char **argv)
{
    HostPlatform::configureAllocator();
    QCoreApplication app(argc, argv);
    for (const QuillboxShapes::Shape &shape : QuillboxShapes::shapesOf(QStringLiteral("json"))) {
        const std::string name = shape.name.toStdString();
        for (const int megabytes : {10, 30}) {
            for (const bool pretty : {true, false}) {
                benchmark::RegisterBenchmark(
                    ("BM_JSONShape/" + name + '/' + std::to_string(megabytes) + "MB/" + (pretty ? "pretty" : "minify")).c_str(),
                    [shape, megabytes, pretty](benchmark::State &state) { formatShape(state, shape, megabytes, pretty); })
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(3);
            }
        }
        benchmark::RegisterBenchmark(("BM_JSONReindent/" + name + "/10MB").c_str(),
                                     [shape](benchmark::State &state) { reindentShape(state, shape, 10); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        benchmark::RegisterBenchmark(("BM_PasteAnalysis/" + name + "/20MB").c_str(),
                                     [shape](benchmark::State &state) { analyseShape(state, shape); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printTable();
    return 0;
}
