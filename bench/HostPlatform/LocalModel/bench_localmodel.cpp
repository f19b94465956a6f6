// Streaming through the local model layer against the same generation in a bare node script
// over the runtime, on a model of the Qwen2.5-0.5B shape (Q8_0, random weights, about 530 MB,
// written to the temp folder at the first run). Reports the layer's first token and
// tokens/s beside the bare script's, the model's load time and the worker's resident memory,
// and the longest stall of a 1 ms timer on the main thread while the model loads and streams.

#include "../../CoreBenchmarkMain.h"
#include "../../../tests/HostPlatform/LocalModel/LocalModelTestSupport.h"
#include "LocalModelBench.h"

#include "HostPlatform/LocalModel/LocalModel.h"
#include "HostPlatform/UserDefaults.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

using namespace HostPlatform;
using namespace LocalModelBench;

namespace {

// Limit on the answer's length, given to both the layer and the bare script so that the two rates
// cover the same amount of work.
constexpr int responseTokens = 1000;
const QString instructions = QStringLiteral("You help developers understand logs. Be concise.");
const QString prompt = QStringLiteral("Explain this error: ERROR 2025-01-01T10:00:00Z db timeout after 30s on query users.");

// Resident memory of the first worker process whose status can be read, or 0 if there is none, as
// on systems without /proc. The kernel gives the value in kB: "VmRSS: 614400 kB" loses its
// six-character label, the first word is 614400, and dividing by 1024 gives 600.
double workerRssMegabytes()
{
    for (const qint64 pid : LocalModelTesting::childProcesses("llama-worker.mjs")) {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        // A process can end between being listed and being opened; the next one is tried then.
        if (!status.open(QIODevice::ReadOnly))
            continue;
        // Files in /proc report a size of 0, so the whole content is read first instead of relying
        // on the size to find the end.
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                return line.sliced(6).trimmed().split(' ').value(0).toDouble() / 1024;
        }
    }
    return 0;
}

void BM_StreamThroughLayerAndBare(benchmark::State &state)
{
    // Fetched before the loop, since the first run may have to generate the file.
    const QString model = benchModel();
    for (auto _ : state) {
        QTemporaryDir dir;
        // A settings file in a fresh folder keeps the user's own settings out of the run. The
        // configuration holds a plain pointer to this object, so it is declared before the layer
        // and outlives it.
        UserDefaults defaults(dir.filePath(QStringLiteral("defaults.ini")));
        LocalModelConfiguration configuration = LocalModelConfiguration::standard();
        configuration.defaults = &defaults;
        configuration.dataFolder = modelFolder();
        LocalModel layer(configuration);
        LocalModelSession session = layer.session(instructions);
        // Its timer ticks only while this thread handles events, so a blocked thread shows up as a
        // long gap between two ticks.
        StallProbe probe;

        QElapsedTimer clock;
        clock.start();
        // A one-token answer makes the model load before the real measurement. The load time
        // therefore also includes this short prompt and its single token.
        const auto warm = LocalModelTesting::await(session.respond(QStringLiteral("Hi"), LocalModelOptions::withLimit(1)), 1'800'000);
        const double loadMs = double(clock.elapsed());
        const qint64 loadStall = probe.longestMs();
        const int loadStalls = probe.stallsOver16Ms();
        // Clears the figures after they were copied above, so that stalls while loading are not
        // counted again while streaming.
        probe.restart();
        if (!warm) {
            state.SkipWithError(warm.error().description().toStdString().c_str());
            return;
        }

        LocalModelOptions options = LocalModelOptions::withLimit(responseTokens);
        // Greedy sampling takes the likeliest token each time, so chance does not change the
        // answer from run to run.
        options.sampling = LocalModelOptions::Sampling::greedy;
        qint64 first = 0;
        qint64 last = 0;
        clock.restart();
        const auto answer = LocalModelTesting::await(session.streamResponse(prompt, options, [&](const QString &) {
            // The first piece of text sets both times and later ones move only the last, with 0
            // standing for nothing received yet. Both are nanoseconds since the request.
            last = clock.nsecsElapsed();
            if (!first)
                first = last;
        }), 1'800'000);
        // Read while the layer still exists, as its worker holds the model.
        const double rss = workerRssMegabytes();
        if (!answer) {
            state.SkipWithError(answer.error().description().toStdString().c_str());
            return;
        }
        const double layerFirstMs = double(first) / 1e6;
        // The interval begins when the first token is already there, so that one is left out. For
        // 1,000 tokens, with the first at 0.5 s and the last at 20.5 s, this gives 999 / 20 =
        // 49.95 tokens per second.
        const double layerRate = (answer->outputTokens - 1) / (double(last - first) / 1e9);
        // Copied before the bare run, whose waitForFinished blocks this thread.
        const qint64 stall = probe.longestMs();
        const int stalls = probe.stallsOver16Ms();

        QProcess bare;
        bare.setWorkingDirectory(root());
        bare.start(HostPlatform::nodeProgram(), {QStringLiteral(QUILLBOX_BENCH_DIR) + QStringLiteral("/bare-generation.mjs"), model,
                                            instructions, prompt, QString::number(responseTokens)});
        bare.waitForFinished(-1);
        // The script prints its figures as one JSON object. Output that does not parse gives an
        // empty object, and each figure then reads as 0.
        const QJsonObject measured = QJsonDocument::fromJson(bare.readAllStandardOutput()).object();

        // The iteration's time runs from the streaming request to its last piece of text; loading
        // and the bare run are left out.
        state.SetIterationTime(double(last) / 1e9);
        state.counters["load_ms"] = loadMs;
        state.counters["worker_rss_mb"] = rss;
        state.counters["tokens"] = answer->outputTokens;
        state.counters["first_token_ms"] = layerFirstMs;
        state.counters["tokens_per_s"] = layerRate;
        state.counters["bare_load_ms"] = measured.value(QStringLiteral("loadMs")).toDouble();
        state.counters["bare_first_token_ms"] = measured.value(QStringLiteral("firstTokenMs")).toDouble();
        state.counters["bare_tokens_per_s"] = measured.value(QStringLiteral("tokensPerSecond")).toDouble();
        // Above 1 means that the layer streamed faster than the bare script.
        state.counters["rate_vs_bare"] = layerRate / measured.value(QStringLiteral("tokensPerSecond")).toDouble();
        state.counters["load_longest_stall_ms"] = double(loadStall);
        state.counters["load_stalls_over_16ms"] = loadStalls;
        state.counters["stream_longest_stall_ms"] = double(stall);
        state.counters["stream_stalls_over_16ms"] = stalls;
    }
}
// Two runs, as the machine's other work makes one run's rates vary by a few percent.
BENCHMARK(BM_StreamThroughLayerAndBare)->Iterations(1)->Repetitions(2)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

QUILLBOX_CORE_BENCHMARK_MAIN()
