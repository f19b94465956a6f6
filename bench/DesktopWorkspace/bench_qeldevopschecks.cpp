// The JSON logs reader and filter and the two manifest checkers, each beside its peer on the
// same file in the same run:
// - a 20 MB JSON Lines log (100,000 records with nested fields, one line in 500 not JSON),
//   read and filtered by `level = error or ms > 1000`, beside jq selecting the same records;
//   jq stops at the first line that is not JSON, so it reads each line raw and skips what
//   `fromjson?` cannot read, as our reader does;
// - a 5 MB file of Kubernetes manifests and a 20,000-service Compose file, checked, beside
//   Debian's `yq .` reading and writing the same file;
// - the Compose check over 2,500 to 20,000 services, which must grow linearly;
// - the JSON logs screen on the 100,000 records: the longest main-thread stall while filter
//   keystrokes are typed (each filtered off the main thread) and their results land.

#include "../OffscreenBenchmarkMain.h"
#include "DesktopWorkspace/Tools/DevOps/QelComposeEngine.h"
#include "DesktopWorkspace/Tools/DevOps/QelJSONLogsEngine.h"
#include "DesktopWorkspace/Tools/DevOps/QelJSONLogsToolView.h"
#include "DesktopWorkspace/Tools/DevOps/QelKubernetesEngine.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"
#include "QelGapProbe.h"
#include "QelPeerTime.h"
#include "SampleFile.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>

using namespace DesktopWorkspace;
using namespace QuillboxBench;

namespace {

const QuillboxBench::SampleFile &logSample()
{
    static const QuillboxBench::SampleFile sample = [] {
        QByteArray text;
        text.reserve(21'000'000);
        const char *levels[] = {"info", "debug", "warn", "error", "info"};
        for (int i = 0; i < 100'000; ++i) {
            if (i % 500 == 499) {
                text += "--- rotated log " + QByteArray::number(i) + " ---\n";
                continue;
            }
            text += "{\"ts\":\"2024-05-01T12:" + QByteArray::number(10 + i % 50) + ":" + QByteArray::number(10 + i % 49)
                    + ".123Z\",\"level\":\"" + levels[i % 5] + "\",\"msg\":\"request " + QByteArray::number(i)
                    + " handled by the gateway\",\"ms\":" + QByteArray::number((i * 37) % 2000)
                    + ",\"http\":{\"method\":\"GET\",\"path\":\"/api/v1/items/" + QByteArray::number(i)
                    + "\",\"status\":" + QByteArray::number(200 + (i % 7 == 0 ? 300 : 0))
                    + "},\"user\":{\"id\":" + QByteArray::number(i % 977) + ",\"roles\":[\"reader\",\"writer\"]},\"trace\":\""
                    + QByteArray::number(qHash(i), 16) + QByteArray::number(qHash(i + 1), 16) + "\"}\n";
        }
        return QuillboxBench::saveSample(text, QStringLiteral("app.jsonl"));
    }();
    return sample;
}

const QuillboxBench::SampleFile &manifestSample()
{
    static const QuillboxBench::SampleFile sample = [] {
        QByteArray text;
        for (int i = 0; text.size() < 5'000'000; ++i) {
            const QByteArray n = QByteArray::number(i);
            text += "apiVersion: apps/v1\nkind: Deployment\nmetadata:\n  name: app-" + n + "\n  labels:\n    app: app-" + n
                    + "\nspec:\n  replicas: 3\n  selector:\n    matchLabels:\n      app: app-" + n
                    + "\n  template:\n    metadata:\n      labels:\n        app: app-" + n
                    + "\n    spec:\n      containers:\n        - name: main\n          image: registry.local/app:" + n
                    + "\n          ports:\n            - containerPort: 8080\n          readinessProbe:\n            httpGet:\n"
                      "              path: /ready\n              port: 8080\n          resources:\n            limits:\n"
                      "              memory: 256Mi\n              cpu: 500m\n        - name: sidecar\n          image: busybox\n"
                      "---\napiVersion: v1\nkind: Service\nmetadata:\n  name: app-" + n
                    + "\nspec:\n  selector:\n    app: app-" + n + "\n  ports:\n    - port: 80\n      targetPort: 8080\n---\n";
        }
        return QuillboxBench::saveSample(text, QStringLiteral("manifests.yaml"));
    }();
    return sample;
}

QByteArray composeText(int services)
{
    QByteArray text = "services:\n";
    for (int i = 0; i < services; ++i) {
        const QByteArray n = QByteArray::number(i);
        text += "  svc" + n + ":\n    image: registry.local/svc:" + n + "\n    ports:\n      - \"" + QByteArray::number(10000 + i)
                + ":80\"\n    volumes:\n      - data" + n + ":/data\n      - ./conf:/etc/conf\n    environment:\n      MODE: production\n";
        if (i > 0)
            text += "    depends_on:\n      - svc" + QByteArray::number(i - 1) + "\n";
    }
    text += "volumes:\n  data0: {}\n";
    return text;
}

const QuillboxBench::SampleFile &composeSample()
{
    static const QuillboxBench::SampleFile sample = QuillboxBench::saveSample(composeText(20'000), QStringLiteral("compose.yaml"));
    return sample;
}

// Ours timed over `runs` runs of `work` against one run of the peer command.
template<typename Work>
void besidePeer(benchmark::State &state, const QuillboxBench::SampleFile &sample, const QString &command,
                const char *peer, int runs, Work work)
{
    double ours = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < runs; ++i)
            work(sample.text);
        ours = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / runs;
    }
    state.counters["ours_ms"] = ours;
    state.counters["MB"] = double(sample.bytes) / 1e6;
    const double theirs = QelPeerTime::milliseconds(command.arg(sample.path));
    if (theirs < 0) {
        state.SkipWithError("peer command not installed or failed");
        return;
    }
    state.counters[std::string(peer) + "_ms"] = theirs;
    state.counters[std::string(peer) + "_ratio"] = theirs / ours;
}

void BM_JSONLogsBesideJq(benchmark::State &state)
{
    qsizetype shown = 0;
    besidePeer(state, logSample(), QStringLiteral("jq -c -R 'fromjson? | select(.level==\"error\" or .ms>1000)' '%1' > /dev/null"),
               "jq", 3, [&](const QString &text) {
                   const auto parsed = QelJSONLogsEngine::parse(text);
                   const auto query = QelJSONLogsEngine::parseQuery(u"level = error or ms > 1000");
                   shown = QelJSONLogsEngine::filteredPositions(parsed.records, *query).size();
                   benchmark::DoNotOptimize(parsed);
               });
    state.counters["shown"] = double(shown);
}

void BM_KubernetesBesideYq(benchmark::State &state)
{
    besidePeer(state, manifestSample(), QStringLiteral("yq . '%1' > /dev/null"), "yq", 3, [](const QString &text) {
        const auto result = QelKubernetesEngine::check(text);
        if (!std::holds_alternative<QelKubernetesEngine::Report>(result))
            std::abort();
        benchmark::DoNotOptimize(result);
    });
}

void BM_ComposeBesideYq(benchmark::State &state)
{
    besidePeer(state, composeSample(), QStringLiteral("yq . '%1' > /dev/null"), "yq", 3, [](const QString &text) {
        const auto result = QelComposeEngine::check(text);
        if (!std::holds_alternative<QelComposeEngine::Report>(result))
            std::abort();
        benchmark::DoNotOptimize(result);
    });
}

void BM_ComposeServices(benchmark::State &state)
{
    const QString text = QString::fromUtf8(composeText(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(QelComposeEngine::check(text));
    state.SetComplexityN(state.range(0));
}

// The longest main-thread stall from a filter keystroke to its rows on screen, over a word
// typed one character at a time.
void BM_JSONLogsFilterKeystrokes(benchmark::State &state)
{
    QelDevOpsViewState &viewState = QelDevOpsViewState::shared();
    double worst = 0, worstCpu = 0;
    for (auto _ : state) {
        viewState.setLogQuery(QString());
        QelWorkbenchModel model;
        model.setText(logSample().text, ToolKind::jsonLogs);
        QelJSONLogsToolView screen(model, viewState);
        screen.resize(1400, 900);
        screen.show();
        runUntil([&] { return !screen.isWorking(); });
        GapProbe probe;
        const QString typed = QStringLiteral("level = error or ms > 1000");
        for (qsizetype i = 1; i <= typed.size(); ++i) {
            viewState.setLogQuery(typed.first(i));
            QEventLoop loop;
            QTimer::singleShot(30, &loop, &QEventLoop::quit);
            loop.exec();
        }
        runUntil([&] { return !screen.isWorking(); });
        worst = probe.worst();
        worstCpu = probe.worstCpu();
    }
    state.counters["worst_stall_ms"] = worst;
    state.counters["worst_cpu_ms"] = worstCpu;
}

} // namespace

BENCHMARK(BM_JSONLogsBesideJq)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_KubernetesBesideYq)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ComposeBesideYq)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ComposeServices)->Unit(benchmark::kMillisecond)->RangeMultiplier(2)->Range(2'500, 20'000)->Complexity();
BENCHMARK(BM_JSONLogsFilterKeystrokes)->Unit(benchmark::kMillisecond)->Iterations(1);

QUILLBOX_WIDGET_BENCHMARK_MAIN();
