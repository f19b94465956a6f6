// Parses a generated 200 MB log of 1,000,000 mixed lines (JSON, logfmt, access-log
// lines and prefixed error entries followed by Java stack frames) in automatic mode, and
// reports lines per second and the peak memory the parse adds.

#include "LogFeature/Engine/LogParser.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

constexpr int kLines = 1'000'000;
constexpr qsizetype kTargetBytes = 200LL * 1000 * 1000;

// Filler words so every line carries a realistic message length.
QByteArray filler(int seed, int length)
{
    static const char *words[] = {"request", "cache", "user", "session", "handler", "retry", "upstream",
                                  "payload", "queue", "worker", "timeout", "commit", "index", "shard"};
    QByteArray text;
    int i = seed;
    while (text.size() < length) {
        if (!text.isEmpty())
            text += ' ';
        text += words[(i * 7 + 3) % 14];
        ++i;
    }
    text.truncate(length);
    return text;
}

// `only` picks one kind of line (0 JSON, 1 logfmt, 2 access log, 3 error entry), -1 mixes them.
QByteArray generate(int lineCount = kLines, int only = -1)
{
    QByteArray log;
    log.reserve(qsizetype(double(kTargetBytes) * lineCount / kLines) + 1024 * 1024);
    int line = 0;
    int n = 0;
    // the six-line error entries are shorter, so the other lines carry a little more
    const int lineBytes = int(kTargetBytes / kLines) + 40;
    static constexpr int firstOfKind[] = {0, 8, 14, 19};
    while (line < lineCount) {
        const int kind = only < 0 ? n % 20 : firstOfKind[only];
        QByteArray text;
        if (kind < 8) {
            text = "{\"ts\":\"2024-05-01T12:00:" + QByteArray::number(10 + n % 50) + ".123Z\",\"level\":\""
                + (n % 7 == 0 ? "error" : "info") + "\",\"msg\":\"";
            QByteArray tail = "\",\"status\":" + QByteArray::number(200 + n % 5) + ",\"duration_ms\":"
                + QByteArray::number(n % 900) + ",\"user\":{\"id\":" + QByteArray::number(n % 1000) + "}}";
            text += filler(n, lineBytes - int(text.size()) - int(tail.size()) - 1) + tail;
        } else if (kind < 14) {
            text = "time=2024-05-01T12:00:00Z level=" + QByteArray(n % 5 == 0 ? "warn" : "info")
                + " caller=svc/handler.go:" + QByteArray::number(n % 300) + " status=200 msg=\"";
            QByteArray tail = "\" latency_ms=" + QByteArray::number(n % 400);
            text += filler(n, lineBytes - int(text.size()) - int(tail.size()) - 1) + tail;
        } else if (kind < 19) {
            text = "10.0." + QByteArray::number(n % 255) + ".7 - - [10/Oct/2024:13:55:36 +0000] \"GET /api/items/"
                + QByteArray::number(n) + "?q=";
            QByteArray tail = " HTTP/1.1\" " + QByteArray::number(n % 13 == 0 ? 500 : 200) + " 2326 \"-\" \"bench/1.0\" 0.042";
            text += filler(n, lineBytes - int(text.size()) - int(tail.size()) - 1).replace(' ', '+') + tail;
        } else {
            // an error entry with its trace: six lines
            text = "2024-05-01 12:00:00,123 - app.worker - ERROR - job failed: "
                + filler(n, 90) + "\njava.lang.IllegalStateException: boom\n"
                "\tat com.example.Worker.run(Worker.java:42)\n"
                "\tat com.example.Pool.lambda$submit$0(Pool.java:88)\n"
                "\tat java.base/java.util.concurrent.ThreadPoolExecutor.runWorker(ThreadPoolExecutor.java:1136)\n"
                "\tat java.base/java.lang.Thread.run(Thread.java:833)";
            if (line + 6 > lineCount)
                text = "level=info msg=tail";
            line += int(text.count('\n'));
        }
        log += text;
        log += '\n';
        ++line;
        ++n;
    }
    return log;
}

long rssKilobytes(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    }
    return 0;
}

void resetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

void BM_ParseMixedLog(benchmark::State &state)
{
    const QByteArray bytes = generate();
    const QString text = QString::fromUtf8(bytes);
    qsizetype lines = bytes.count('\n');
    LogFeature::LogSnapshot snapshot;
    for (auto _ : state) {
        snapshot = {};
        resetPeak();
        const long before = rssKilobytes("VmRSS");
        snapshot = LogFeature::LogParser::parse(text, LogFeature::LogInputFormat::automatic, int(state.range(0)));
        const long peak = rssKilobytes("VmHWM");
        benchmark::DoNotOptimize(snapshot);
        state.counters["rows"] = double(snapshot.rows.size());
        state.counters["peak_added_MB"] = double(peak - before) / 1024.0;
        state.counters["peak_added_per_utf8_input"] = double(peak - before) * 1024.0 / double(bytes.size());
        state.counters["peak_added_per_text_input"] = double(peak - before) * 1024.0 / double(text.size() * 2);
    }
    state.counters["input_MB"] = double(bytes.size()) / 1e6;
    state.counters["lines_per_s"] = benchmark::Counter(double(lines) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["threads"] = double(state.range(0));
    state.SetBytesProcessed(int64_t(bytes.size()) * state.iterations());
}

// One kind of line at a time, 100,000 lines on one thread, to see what each costs.
void BM_ParseOneKind(benchmark::State &state)
{
    const QByteArray bytes = generate(100'000, int(state.range(0)));
    const QString text = QString::fromUtf8(bytes);
    const qsizetype lines = bytes.count('\n');
    for (auto _ : state) {
        LogFeature::LogSnapshot snapshot = LogFeature::LogParser::parse(text, LogFeature::LogInputFormat::automatic, 1);
        benchmark::DoNotOptimize(snapshot);
    }
    state.counters["lines_per_s"] = benchmark::Counter(double(lines) * state.iterations(), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_ParseOneKind)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(3);
// Arg: the threads the parse may use (1 is the serial reading).
BENCHMARK(BM_ParseMixedLog)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

BENCHMARK_MAIN();
