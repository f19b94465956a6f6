// A 10 MB copy-as-cURL command (30 headers, a --data-raw JSON body) parsed into the
// curl tool's view and written as code for all seven targets, or as Python alone; and
// one keystroke's rebuild of a 100 KB command, which runs on the main thread.
//
// `besideCurlconverter` times both against npm curlconverter converting the same command
// to Python in the same run (run with NODE_PATH set when the package lives elsewhere).
// `bench_qelcurl --write-command=PATH` also writes the 10 MB command to PATH.

#include "Engines/Curl/QelCurlCode.h"
#include "Engines/Curl/QelCurlInspection.h"

#include <benchmark/benchmark.h>

#include "HostSteal.h"
#include "NodePeer.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <cstring>
#include <optional>

using namespace DesktopWorkspace;

namespace {

QString makeCommand(qsizetype bodyBytes)
{
    QString command = QStringLiteral("curl 'https://api.example.test/v2/orders?page=2&per_page=100' \\\n");
    for (int i = 0; i < 30; ++i)
        command += QStringLiteral("  -H 'x-header-%1: value-%2-abcdefghijklmnopqrstuvwxyz' \\\n").arg(i).arg(i * 7919);
    command += QStringLiteral("  -H 'authorization: Bearer abc.def.ghi' \\\n  --data-raw '[");
    for (int i = 0; command.size() < bodyBytes; ++i)
        command += QStringLiteral("%1{\"id\":%2,\"name\":\"Item %2\",\"price\":%3.5,\"tags\":[\"a\",\"b\"],\"ok\":true}")
                       .arg(i ? "," : "")
                       .arg(i)
                       .arg(i % 1000);
    command += QStringLiteral("]' \\\n  --compressed");
    return command;
}

const QString &largeCommand()
{
    static const QString text = makeCommand(10'000'000);
    return text;
}

// The whole pipeline: the parsed view and all seven programs.
void runPipeline(const QString &text)
{
    const QelCurlParsed parsed = buildCurlParsed(text, 0, 1.7e9);
    for (int target = 0; target < QelCurlCode::targetCount; ++target) {
        QString code = QelCurlCode::generate(QelCurlCode::Target(target), parsed.request, *parsed.url, true);
        benchmark::DoNotOptimize(code);
    }
}

void parseAndGenerate(benchmark::State &state)
{
    const QString &text = largeCommand();
    for (auto _ : state)
        runPipeline(text);
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(parseAndGenerate)->Unit(benchmark::kMillisecond);

// The peer's task alone: the command read and written as Python (the parsed view of
// output format 2, with its fetch text and body preview).
void parseToPython(benchmark::State &state)
{
    const QString &text = largeCommand();
    for (auto _ : state) {
        QelCurlParsed parsed = buildCurlParsed(text, 2, 1.7e9);
        benchmark::DoNotOptimize(parsed.code);
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(parseToPython)->Unit(benchmark::kMillisecond);

template<typename Work>
double meanMilliseconds(int runs, const Work &work)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i)
        work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / runs;
}

// Ours and curlconverter's toPython on the same file, each the mean of the same number
// of runs after a warm-up, each with the time the host took from the machine meanwhile
// (HostSteal; for curlconverter over its whole process). tree-sitter's binding parses a
// text no longer than its buffer, so the script sizes the buffer to the command.
void besideCurlconverter(benchmark::State &state)
{
    const QString &text = largeCommand();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("command.sh"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
            std::abort();
    }
    constexpr int runs = 5;
    double pipeline = 0;
    double python = 0;
    std::optional<double> ourSteal;
    for (auto _ : state) {
        runPipeline(text);
        const QuillboxBench::HostSteal steal;
        pipeline = meanMilliseconds(runs, [&] { runPipeline(text); });
        ourSteal = steal.percent();
        python = meanMilliseconds(runs, [&] { benchmark::DoNotOptimize(buildCurlParsed(text, 2, 1.7e9).code); });
    }
    const QuillboxBench::HostSteal peerSteal;
    const auto theirs = QuillboxBench::nodePeerMilliseconds(
        QStringLiteral("const path = require('path');"
                       "const {toPython} = require('curlconverter');"
                       "const Parser = require(require.resolve('tree-sitter',"
                       "  {paths: [path.dirname(require.resolve('curlconverter'))]}));"
                       "const parse = Parser.prototype.parse;"
                       "Parser.prototype.parse = function (input, old, options = {}) {"
                       "  return parse.call(this, input, old, {...options, bufferSize: 2 * input.length + 1024});"
                       "};"
                       "const text = require('fs').readFileSync(process.argv[1], 'utf8');"
                       "toPython(text);"
                       "const runs = Number(process.argv[2]);"
                       "const start = process.hrtime.bigint();"
                       "for (let i = 0; i < runs; ++i) toPython(text);"
                       "console.log(Number(process.hrtime.bigint() - start) / 1e6 / runs);"),
        path, runs);
    state.counters["pipeline_ms"] = pipeline;
    state.counters["python_ms"] = python;
    if (ourSteal)
        state.counters["pipeline_steal_pct"] = *ourSteal;
    if (const auto steal = peerSteal.percent())
        state.counters["curlconverter_steal_pct"] = *steal;
    if (!theirs) {
        state.SkipWithError("node or npm curlconverter not found");
        return;
    }
    state.counters["curlconverter_ms"] = *theirs;
    state.counters["pipeline_ratio"] = *theirs / pipeline;
    state.counters["python_ratio"] = *theirs / python;
}
BENCHMARK(besideCurlconverter)->Unit(benchmark::kMillisecond)->Iterations(1);

// What one keystroke costs below the background threshold: the view and the reads the
// screen makes of it.
void keystroke100KB(benchmark::State &state)
{
    QString text = makeCommand(100'000);
    for (auto _ : state) {
        text.insert(text.size() - 20, QLatin1Char('x'));
        const QelCurlParsed parsed = buildCurlParsed(text, 0, 1.7e9);
        QelCurlStatus status = QelCurlInspection::statusLine(parsed, {});
        auto headers = QelCurlInspection::rows(parsed, QelCurlInspectionTab::headers);
        auto lines = QelCurlInspection::highlightedLines(parsed, text, QelCurlInspectionTab::headers);
        benchmark::DoNotOptimize(status);
        benchmark::DoNotOptimize(headers);
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(keystroke100KB)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    std::vector<char *> arguments;
    for (int i = 0; i < argc; ++i) {
        constexpr const char *option = "--write-command=";
        if (std::strncmp(argv[i], option, std::strlen(option)) == 0) {
            QFile file(QString::fromLocal8Bit(argv[i] + std::strlen(option)));
            if (!file.open(QIODevice::WriteOnly) || file.write(largeCommand().toUtf8()) < 0)
                return 1;
            continue;
        }
        arguments.push_back(argv[i]);
    }
    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
