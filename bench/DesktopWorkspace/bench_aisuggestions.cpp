// The two suggestion requests on a model of the Qwen2.5-0.5B shape (Q8_0, random weights,
// written to the temp folder at the first run, shared with the layer's benchmark) for an HTTP
// 401 JSON error with a 1,500-character excerpt, beside the same instructions, prompt and
// schema straight over node-llama-cpp in a bare script, in the same run. Each request is timed
// from the call to its result on the main thread, whether an answer or a failure. A second
// benchmark lets the suggestions wait on a provider that never answers and reports when the
// defaults show against the ten-second deadline. Both report the longest stall of a 1 ms timer
// on the main thread.

#include "../CoreBenchmarkMain.h"
#include "../../tests/Engines/AI/AISampleContexts.h"
#include "../../tests/HostPlatform/LocalModel/LocalModelTestSupport.h"
#include "../HostPlatform/LocalModel/LocalModelBench.h"

#include "Engines/AI/QelAISuggestions.h"
#include "HostPlatform/ContinuousClock.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPromise>
#include <QTemporaryDir>
#include <QTimer>

using namespace DesktopWorkspace;
using HostPlatform::LocalModel;
using namespace LocalModelBench;

namespace {

// Runs the ranking and writing requests through one warmed LocalModel first, and only then hands
// the same requests to a Node script as a JSON file and reads its times back from standard output.
// That order keeps the script's work out of the layer's times and out of the stall figure. The
// deadline benchmark loads no model: its providers return futures that stay unfinished, and an
// event loop runs until the suggestions report a change of source.
constexpr int rounds = 3; // of each request, alternating

QJsonObject bareRequest(const QString &instructions, const HostPlatform::LocalModelSchema &schema,
                        const QelAIContext &context)
{
    // The schema goes in twice, as part of the prompt text and as an object of its own. It is
    // written to bytes and parsed again because only a QJsonObject can be nested here.
    return {{QStringLiteral("instructions"), instructions},
            {QStringLiteral("prompt"), HostPlatform::LocalModelSession::promptWithSchema(context.promptPayload(), schema)},
            {QStringLiteral("schema"),
             QJsonDocument::fromJson(*HostPlatform::JsonSerialization::write(schema.toJson())).object()}};
}

template <typename T>
double timed(QFuture<QelAIRequestResult<T>> future, bool &ok)
{
    QElapsedTimer clock;
    clock.start();
    const auto result = LocalModelTesting::await(future, 1'800'000);
    // A failure only clears ok; its time is returned and added to the sums like that of an answer.
    ok = result.has_value();
    return double(clock.nsecsElapsed()) / 1e6;
}

void BM_RequestsThroughLayerAndBare(benchmark::State &state)
{
    const QString model = benchModel();
    const QelAIContext context = AISamples::unauthorizedContext();
    for (auto _ : state) {
        // Holds the defaults file and the request list of this iteration, and is declared first so
        // that it is removed after everything that uses it.
        QTemporaryDir dir;
        HostPlatform::UserDefaults defaults(dir.filePath(QStringLiteral("defaults.ini")));
        HostPlatform::LocalModelConfiguration configuration = HostPlatform::LocalModelConfiguration::standard();
        // Only a pointer is handed over, so defaults has to stay declared before layer, which is
        // then destroyed first.
        configuration.defaults = &defaults;
        configuration.dataFolder = modelFolder();
        LocalModel layer(configuration);
        // One short answer makes the model load before anything is timed; otherwise the first
        // ranking would carry the loading time.
        const auto warm = LocalModelTesting::await(
            layer.session(QString()).respond(QStringLiteral("Hi"), HostPlatform::LocalModelOptions::withLimit(1)), 1'800'000);
        if (!warm) {
            state.SkipWithError(warm.error().description().toStdString().c_str());
            return;
        }
        StallProbe probe;
        double rankMs = 0;
        double writeMs = 0;
        int answered = 0;
        for (int i = 0; i < rounds; ++i) {
            bool ok = false;
            rankMs += timed(rankAIActions(context, {}, &layer), ok);
            // A bool adds 0 or 1, so three rounds of two successful requests give 6.
            answered += ok;
            writeMs += timed(writeAISuggestions(context, {}, &layer), ok);
            answered += ok;
        }
        // Read before the script runs, because waitForFinished blocks this thread and would count
        // as a stall.
        const qint64 stall = probe.longestMs();

        QJsonArray requests;
        // Same order as above: rankings land on even indexes and writings on odd ones, which the
        // sums below depend on.
        for (int i = 0; i < rounds; ++i) {
            requests.append(bareRequest(QelAIModelRequests::rankingInstructions(), QelAIModelRequests::rankingSchema(), context));
            requests.append(bareRequest(QelAIModelRequests::writingInstructions(),
                                        QelAIModelRequests::writtenSuggestionsSchema(), context));
        }
        QFile list(dir.filePath(QStringLiteral("requests.json")));
        list.open(QIODevice::WriteOnly);
        list.write(QJsonDocument(requests).toJson(QJsonDocument::Compact));
        // Closing flushes the buffered bytes, so the script finds the whole list.
        list.close();
        QProcess bare;
        bare.setWorkingDirectory(root());
        bare.start(HostPlatform::nodeProgram(),
                   {root() + QStringLiteral("/bench/DesktopWorkspace/bare-ai-request.mjs"), model, list.fileName()});
        // -1 turns off the default limit of 30 seconds, which model runs can exceed.
        bare.waitForFinished(-1);
        // Output that is not the expected JSON becomes an empty array here, and bare_answered then
        // stays 0.
        const QJsonArray measured =
            QJsonDocument::fromJson(bare.readAllStandardOutput()).object().value(QStringLiteral("results")).toArray();
        double bareRank = 0;
        double bareWrite = 0;
        int bareAnswered = 0;
        for (int i = 0; i < measured.size(); ++i) {
            (i % 2 ? bareWrite : bareRank) += measured[i].toObject().value(QStringLiteral("ms")).toDouble();
            bareAnswered += measured[i].toObject().value(QStringLiteral("ok")).toBool();
        }

        // Covers the layer's requests alone, in seconds: 9,000 ms of ranking and 6,000 ms of
        // writing give 15.
        state.SetIterationTime((rankMs + writeMs) / 1000);
        state.counters["rank_ms"] = rankMs / rounds;
        state.counters["write_ms"] = writeMs / rounds;
        state.counters["answered"] = answered;
        state.counters["bare_rank_ms"] = bareRank / rounds;
        state.counters["bare_write_ms"] = bareWrite / rounds;
        state.counters["bare_answered"] = bareAnswered;
        // Both sums cover the same number of rounds, so their ratio is that of the means: 3,300 ms
        // against 3,000 ms gives 1.1, the layer being a tenth slower.
        state.counters["rank_vs_bare"] = rankMs / bareRank;
        state.counters["write_vs_bare"] = writeMs / bareWrite;
        state.counters["longest_stall_ms"] = double(stall);
    }
}
BENCHMARK(BM_RequestsThroughLayerAndBare)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DefaultsAtTheDeadline(benchmark::State &state)
{
    // Keeps the promises alive, since destroying an unfinished QPromise cancels and finishes its
    // future, which would end the wait early. The void pointers let promises of both result types
    // share one list.
    QList<std::shared_ptr<void>> unanswered;
    // The type_identity argument carries no data; it only lets the call choose T for the provider.
    const auto silent = [&unanswered]<typename T>(std::type_identity<T>) {
        return [&unanswered](const QelAIContext &, HostPlatform::CancellationToken) {
            auto promise = std::make_shared<QPromise<QelAIRequestResult<T>>>();
            promise->start();
            unanswered.append(promise);
            return promise->future();
        };
    };
    const QelAIContext context = AISamples::unauthorizedContext();
    for (auto _ : state) {
        QelAISuggestions suggestions(QelAISuggestions::panelTimeout, silent(std::type_identity<QStringList>()),
                                     silent(std::type_identity<QList<QelAIAction>>()));
        StallProbe probe;
        // Taken before refresh, so the time spent inside that call counts towards the deadline
        // figure.
        const qint64 started = HostPlatform::continuousClockMilliseconds();
        QElapsedTimer refreshTime;
        refreshTime.start();
        suggestions.refresh(context);
        const double refreshMs = double(refreshTime.nsecsElapsed()) / 1e6;
        qint64 shownAt = 0;
        QEventLoop loop;
        QObject::connect(&suggestions, &QelAISuggestions::sourceChanged, &loop, [&] {
            shownAt = HostPlatform::continuousClockMilliseconds();
            loop.quit();
        });
        // Keeps the loop from running forever if no change comes, and leaves five seconds beyond
        // the deadline for a late one.
        QTimer::singleShot(15'000, &loop, &QEventLoop::quit);
        loop.exec();
        // Defaults shown 10,004 ms after the start against a limit of 10,000 ms are 4 ms late.
        const double late = double(shownAt - started) - double(QelAISuggestions::panelTimeout.count());
        state.SetIterationTime(double(shownAt - started) / 1000);
        state.counters["defaults_after_ms"] = double(shownAt - started);
        state.counters["late_by_ms"] = late;
        state.counters["refresh_ms"] = refreshMs;
        state.counters["longest_stall_ms"] = double(probe.longestMs());
        // 1 if the source is the defaults once the loop has ended, otherwise 0.
        state.counters["defaults_shown"] = suggestions.source() == QelAISuggestions::Source::defaults;
    }
}
BENCHMARK(BM_DefaultsAtTheDeadline)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

QUILLBOX_CORE_BENCHMARK_MAIN()
