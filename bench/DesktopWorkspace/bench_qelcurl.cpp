// A 10 MB copy-as-cURL command (30 headers, a --data-raw JSON body) parsed into the
// curl tool's view and written as code for all seven targets, or as Python alone; and
// one keystroke's rebuild of a 100 KB command, which runs on the main thread.
//
// `bench_qelcurl --write-command=PATH` also writes the 10 MB command to PATH, so a peer
// converter can be timed on the same text.

#include "DesktopWorkspace/Engines/QelCurlCode.h"
#include "DesktopWorkspace/Engines/QelCurlInspection.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QString>

#include <cstring>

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

void parseAndGenerate(benchmark::State &state)
{
    const QString &text = largeCommand();
    for (auto _ : state) {
        const QelCurlParsed parsed = buildCurlParsed(text, 0, 1.7e9);
        for (int target = 0; target < QelCurlCode::targetCount; ++target) {
            QString code = QelCurlCode::generate(QelCurlCode::Target(target), parsed.request, *parsed.url,
                                                 parsed.bodyJSON, true);
            benchmark::DoNotOptimize(code);
        }
    }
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
