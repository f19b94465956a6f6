// What the AI input preparation costs on the largest input the requests allow (128,000 bytes),
// beside the command-line tool doing the nearest job on the same bytes in the same run:
//   BM_MaskNDJSON: maskForInspectionAI of a 2,000-line NDJSON log holding tokens, passwords and
//     URLs, beside `jq -c -S .` (tool_ms, tool_ratio: the tool's time over ours; the target is 2
//     or more). jq's time includes starting the process, as a user running it would see.
//   BM_PrepareTextLog: prepareInspectionInput of a text log with errors among its lines, beside
//     `grep -n -C2 -i -E 'error|warn|fatal|exception'` (target: a ratio of 1 or more).
//   BM_ContainsExplainableError: the gate on 128,000-byte logs without errors (plain lines, and
//     an access log), so that every entry is looked at; the entry detail calls it on the main thread (target: under 16 ms).

#include "HostPlatform/Text.h"
#include "Engines/AI/Paste/InspectionAIInput.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

using namespace WorkspaceFeature;

namespace {

constexpr qsizetype targetBytes = 128'000;

// Lines of about 64 bytes until the text holds exactly `targetBytes` (the last line padded).
QString fill(const std::function<QString(int)> &line)
{
    QString text;
    for (int i = 0;; ++i) {
        QString next = line(i);
        const qsizetype room = targetBytes - HostPlatform::Text::utf8Length(text) - 1;
        if (HostPlatform::Text::utf8Length(next) >= room) {
            return text;
        }
        if (!text.isEmpty())
            text += u'\n';
        text += next;
    }
}

// 2,000 lines of 64 bytes with their line feeds, each padded by a "p" member.
QString ndjsonLog()
{
    QStringList lines;
    for (int i = 0; i < 2000; ++i) {
        QString line;
        switch (i % 4) {
        case 0: line = QStringLiteral(R"({"ts":%1,"level":"info","token":"tk_%1abc")").arg(i); break;
        case 1: line = QStringLiteral(R"({"ts":%1,"user":"u%1","password":"pw%1")").arg(i); break;
        case 2: line = QStringLiteral(R"({"ts":%1,"url":"https://me:pw@host/x?q=%1")").arg(i); break;
        default: line = QStringLiteral(R"({"ts":%1,"msg":"Bearer abcdefgh%1")").arg(i); break;
        }
        const qsizetype pad = 63 - line.size() - 8 + (i == 1999 ? 1 : 0);
        lines.append(line + QStringLiteral(R"(,"p":")") + QString(pad, u'x') + QStringLiteral(R"("})"));
    }
    return lines.join(u'\n');
}

QString textLog()
{
    return fill([](int i) {
        if (i % 97 == 0)
            return QStringLiteral("2024-05-01 12:%1 ERROR payment %1 failed: connection refused").arg(i % 60, 2, 10, QChar(u'0'));
        if (i % 53 == 0)
            return QStringLiteral("2024-05-01 12:%1 WARN retrying request %1 after timeout").arg(i % 60, 2, 10, QChar(u'0'));
        return QStringLiteral("2024-05-01 12:%1 INFO request %1 served in 12 ms ok").arg(i % 60, 2, 10, QChar(u'0'));
    });
}

QString quietAccessLog()
{
    return fill([](int i) {
        return QStringLiteral("10.0.0.%1 - - [01/May/2024:12:00:00 +0000] \"GET /api/items/%2 HTTP/1.1\" 200 512").arg(i % 250).arg(i);
    });
}

QString quietLog()
{
    return fill([](int i) {
        return QStringLiteral("2024-05-01T12:00:%1Z INFO request %2 served in 12 ms, all fine").arg(i % 60, 2, 10, QChar(u'0')).arg(i);
    });
}

// The tool's mean time over five runs on the text written to a file, in ms; -1 when it fails.
double toolMilliseconds(const QString &program, const QStringList &arguments, const QString &text)
{
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("input.txt"));
    QFile file(input);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    file.write(text.toUtf8());
    file.close();
    double total = 0;
    for (int run = 0; run < 5; ++run) {
        QProcess process;
        process.setStandardOutputFile(dir.filePath(QStringLiteral("output.txt")));
        QElapsedTimer timer;
        timer.start();
        process.start(program, arguments + QStringList{input});
        if (!process.waitForFinished(60'000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() > 1)
            return -1;
        total += double(timer.nsecsElapsed()) / 1e6;
    }
    return total / 5;
}

// Runs `work` as the benchmark's loop, then the tool on the same text, and reports both means.
void compare(benchmark::State &state, const QString &text, const std::function<void()> &work, const QString &program,
             const QStringList &arguments)
{
    double total = 0;
    qint64 runs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        work();
        total += double(timer.nsecsElapsed()) / 1e6;
        ++runs;
    }
    const double ours = total / double(runs);
    state.counters["bytes"] = double(HostPlatform::Text::utf8Length(text));
    state.counters["lines"] = double(text.count(u'\n') + 1);
    state.counters["ours_ms"] = ours;
    if (const double tool = toolMilliseconds(program, arguments, text); tool > 0) {
        state.counters["tool_ms"] = tool;
        state.counters["tool_ratio"] = tool / ours;
    }
}

void BM_MaskNDJSON(benchmark::State &state)
{
    const QString log = ndjsonLog();
    compare(state, log, [&log] { benchmark::DoNotOptimize(maskForInspectionAI(log)); }, QStringLiteral("jq"),
            {QStringLiteral("-c"), QStringLiteral("-S"), QStringLiteral(".")});
}

void BM_PrepareTextLog(benchmark::State &state)
{
    const QString log = textLog();
    compare(
        state, log,
        [&log] {
            benchmark::DoNotOptimize(prepareInspectionInput(log, QStringLiteral("Logs"), InspectionAIAction::explain, 4000));
        },
        QStringLiteral("grep"),
        {QStringLiteral("-n"), QStringLiteral("-C2"), QStringLiteral("-i"), QStringLiteral("-E"),
         QStringLiteral("error|warn|fatal|exception")});
}

void BM_ContainsExplainableError(benchmark::State &state)
{
    const QString log = state.range(0) == 0 ? quietLog() : quietAccessLog();
    double worst = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(containsExplainableError(log, QStringLiteral("Logs")));
        worst = std::max(worst, double(timer.nsecsElapsed()) / 1e6);
    }
    state.counters["bytes"] = double(HostPlatform::Text::utf8Length(log));
    state.counters["worst_ms"] = worst;
}

} // namespace

BENCHMARK(BM_MaskNDJSON)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PrepareTextLog)->Unit(benchmark::kMillisecond)->MinTime(1.0);
// 0: JSON-free text lines; 1: an access log naming HTTP on every line.
BENCHMARK(BM_ContainsExplainableError)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Arg(0)->Arg(1);

BENCHMARK_MAIN();
