// Explaining with the local model, on a model of the Qwen2.5-0.5B shape (random weights, written
// to the temp folder at the first run), beside a bare node script running the same final
// prompt with the same instructions in the same run:
// - explain on a 128,000-byte log: the whole structured answer through AppleInspectionAIProvider,
//   preparation and fitting included, beside the bare run of its final prompt held to the same
//   schema at its budget. Random weights may end both runs on a token the schema's grammar
//   cannot take; either run is then timed to that end, and `answered` tells which;
// - a free question on an 8,000-byte entry: the first partial through the provider (the run is
//   then cancelled, as its budget of up to 4,096 tokens takes minutes here) beside the bare
//   run's first token. The two runs' prefill differs by seconds on a shared machine, so the
//   provider's own share is also timed on the very same call: from `answer` to the layer's
//   stream call, and from the layer's first snapshot to the partial on the main thread.

#include "../CoreBenchmarkMain.h"
#include "../../tests/HostPlatform/LocalModel/LocalModelTestSupport.h"
#include "HostPlatform/LocalModel/LocalModelBench.h"

#include "HostPlatform/JsonSerialization.h"
#include "HostPlatform/UserDefaults.h"
#include "Engines/AI/Paste/AppleInspectionAIProvider.h"
#include "Engines/AI/Paste/InspectionAIAnswers.h"
#include "Engines/AI/Paste/InspectionAISessionPool.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>

using namespace Qt::StringLiterals;
using namespace WorkspaceFeature;
using HostPlatform::LocalModel;

namespace {

QString logOf(qsizetype bytes)
{
    QString log;
    for (int i = 0; log.size() < bytes; ++i)
        log += i % 9 == 4 ? u"2026-01-01T10:%1:00Z ERROR worker-%1 failed: ValueError: invalid literal for int()\n"_s.arg(i % 60, 2, 10, QChar(u'0'))
                          : u"2026-01-01T10:%1:00Z INFO worker-%1 handled order %2 in 12 ms\n"_s.arg(i % 60, 2, 10, QChar(u'0')).arg(i);
    return log.first(bytes - 1) + u'\n';
}

QJsonObject bare(const QString &script, const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(LocalModelTesting::sourceRoot());
    process.start(HostPlatform::nodeProgram(), QStringList{LocalModelTesting::sourceRoot() + script} + arguments);
    process.waitForFinished(-1);
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

// The layer, with the instants of the stream call and of its first snapshot.
class TimedModel final : public InspectionAIModel
{
public:
    TimedModel(std::shared_ptr<InspectionAIModel> inner, const QElapsedTimer &clock) : m_inner(std::move(inner)), m_clock(clock) {}

    std::atomic<qint64> streamAt{-1};
    std::atomic<qint64> firstSnapshotAt{-1};

    std::optional<QString> unavailableMessage() override { return m_inner->unavailableMessage(); }
    int contextSize() override { return m_inner->contextSize(); }
    int responseBudget(const QString &prompt) override { return m_inner->responseBudget(prompt); }
    bool reachedResponseLimit(const QString &text, int limit) override { return m_inner->reachedResponseLimit(text, limit); }
    HostPlatform::LocalModelResult<QString> respond(const QString &prompt, int limit,
                                                    HostPlatform::CancellationToken cancellation) override
    {
        return m_inner->respond(prompt, limit, cancellation);
    }
    HostPlatform::LocalModelResult<HostPlatform::JsonValue> respond(const QString &prompt,
                                                                    const HostPlatform::LocalModelSchema &schema, int limit,
                                                                    HostPlatform::CancellationToken cancellation) override
    {
        return m_inner->respond(prompt, schema, limit, cancellation);
    }
    HostPlatform::LocalModelResult<QString> stream(const QString &prompt, int limit,
                                                   std::function<void(const QString &)> onSnapshot,
                                                   HostPlatform::CancellationToken cancellation) override
    {
        streamAt = m_clock.nsecsElapsed();
        return m_inner->stream(prompt, limit, [this, onSnapshot = std::move(onSnapshot)](const QString &snapshot) {
            qint64 none = -1;
            firstSnapshotAt.compare_exchange_strong(none, m_clock.nsecsElapsed());
            onSnapshot(snapshot);
        }, cancellation);
    }

private:
    std::shared_ptr<InspectionAIModel> m_inner;
    const QElapsedTimer &m_clock;
};

struct Setup
{
    QTemporaryDir dir;
    HostPlatform::UserDefaults defaults{dir.filePath(u"defaults.ini"_s)};
    std::unique_ptr<LocalModel> model;
    std::unique_ptr<InspectionAISessionPool> pool;
    std::unique_ptr<AppleInspectionAIProvider> provider;
    QElapsedTimer clock;
    std::shared_ptr<TimedModel> timed;

    Setup()
    {
        auto configuration = HostPlatform::LocalModelConfiguration::standard();
        configuration.defaults = &defaults;
        configuration.dataFolder = LocalModelBench::modelFolder();
        model = std::make_unique<LocalModel>(configuration);
        pool = std::make_unique<InspectionAISessionPool>(*model);
        timed = std::make_shared<TimedModel>(InspectionAIModel::layer(*model, *pool), clock);
        provider = std::make_unique<AppleInspectionAIProvider>(timed);
        // The same warm-up as the bare script: the model loaded, the instructions evaluated,
        // and the pool's session prepared as the log-entry detail prepares it.
        LocalModelTesting::await(model->session(inspectionInstructions()).respond(u"Hi"_s, HostPlatform::LocalModelOptions::withLimit(1)),
                                 1'800'000);
        pool->prewarm();
    }
};

void BM_ExplainLogBesideBare(benchmark::State &state)
{
    const QString model = LocalModelBench::benchModel();
    for (auto _ : state) {
        Setup setup;
        InspectionAIRequest request;
        request.source = logOf(128'000);
        request.format = u"Logs"_s;
        QElapsedTimer clock;
        clock.start();
        const auto answer = LocalModelTesting::await(setup.provider->answer(request, {}), 1'800'000);
        const double wholeMs = clock.nsecsElapsed() / 1e6;
        if (!answer && !std::holds_alternative<HostPlatform::LocalModelError>(answer.error())) {
            state.SkipWithError(failureSentence(answer.error())->toStdString().c_str());
            return;
        }
        const InspectionAIRequest ready = AppleInspectionAIProvider::prepared(request);
        const HostPlatform::LocalModelSchema &schema = InspectionAIAnswers::schema(request.action);
        const QJsonObject measured = bare(
            u"/bench/WorkspaceFeature/bare-structured-generation.mjs"_s,
            {model, inspectionInstructions(),
             HostPlatform::LocalModelSession::promptWithSchema(AppleInspectionAIProvider::prompt(ready.source, ready, false), schema),
             QString::fromUtf8(*HostPlatform::JsonSerialization::write(schema.toJson())),
             QString::number(InspectionAIActions::outputTokenBudget(request.action))});
        const double bareMs = measured.value(u"answerMs"_s).toDouble();
        state.SetIterationTime(wholeMs / 1000);
        state.counters["answer_ms"] = wholeMs;
        state.counters["answered"] = answer.has_value();
        state.counters["bare_ms"] = bareMs;
        state.counters["bare_answered"] = !measured.value(u"failed"_s).toBool();
        state.counters["bare_tokens"] = measured.value(u"tokens"_s).toDouble();
        state.counters["behind_bare_ms"] = wholeMs - bareMs;
    }
}

void BM_QuestionFirstPartialBesideBare(benchmark::State &state)
{
    const QString model = LocalModelBench::benchModel();
    for (auto _ : state) {
        Setup setup;
        InspectionAIRequest request;
        request.source = logOf(8'000);
        request.format = u"Logs"_s;
        request.action = InspectionAIAction::question;
        request.question = u"Which worker failed first?"_s;
        HostPlatform::CancellationToken cancellation;
        QElapsedTimer &clock = setup.clock;
        double firstMs = 0;
        clock.start();
        auto future = setup.provider->answer(request, {{}, [&](const QString &) {
                                                          if (!firstMs)
                                                              firstMs = clock.nsecsElapsed() / 1e6;
                                                          cancellation.cancel();
                                                      }},
                                             cancellation);
        LocalModelTesting::await(future, 1'800'000);
        const InspectionAIRequest ready = AppleInspectionAIProvider::prepared(request);
        const QJsonObject measured = bare(u"/bench/HostPlatform/LocalModel/bare-generation.mjs"_s,
                                          {model, inspectionInstructions(),
                                           AppleInspectionAIProvider::prompt(ready.source, ready, false), u"4"_s});
        const double bareFirst = measured.value(u"firstTokenMs"_s).toDouble();
        state.SetIterationTime(firstMs / 1000);
        state.counters["first_partial_ms"] = firstMs;
        state.counters["bare_first_token_ms"] = bareFirst;
        state.counters["behind_bare_ms"] = firstMs - bareFirst;
        // On the same call: what the provider adds before the layer streams, the layer's own
        // first snapshot, and the hand-over of that snapshot to the main thread.
        const double streamMs = setup.timed->streamAt / 1e6;
        const double layerFirstMs = setup.timed->firstSnapshotAt / 1e6;
        state.counters["before_stream_ms"] = streamMs;
        state.counters["layer_first_ms"] = layerFirstMs - streamMs;
        state.counters["hand_over_ms"] = firstMs - layerFirstMs;
        state.counters["added_ms"] = streamMs + (firstMs - layerFirstMs);
    }
}

} // namespace

BENCHMARK(BM_ExplainLogBesideBare)->Iterations(1)->Repetitions(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuestionFirstPartialBesideBare)->Iterations(1)->Repetitions(2)->UseManualTime()->Unit(benchmark::kMillisecond);

QUILLBOX_CORE_BENCHMARK_MAIN()
