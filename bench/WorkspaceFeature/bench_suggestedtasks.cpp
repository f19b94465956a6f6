// Follow-up task suggestions on a model of the Qwen2.5-0.5B shape (random weights, written to the
// temp folder at the first run), beside the bare node script answering the same prompt with the
// same schema, instructions and limit in the same run. Measured is the time from the store's load
// to the first model suggestion reaching it:
// - a normal load of 3 on a 2,000-byte error entry (the whole answer of three);
// - a large-source load on a 9,000-byte entry (its first step's single suggestion, the excerpt
//   made and masked on the way).
// Both are set beside the chips' budget of 6 seconds.

#include "../CoreBenchmarkMain.h"
#include "../../tests/HostPlatform/LocalModel/LocalModelTestSupport.h"
#include "HostPlatform/LocalModel/LocalModelBench.h"

#include "HostPlatform/UserDefaults.h"
#include "Engines/AI/Suggestions/AISuggestionStore.h"
#include "Engines/AI/Suggestions/SuggestedTaskGeneration.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace WorkspaceFeature;
using HostPlatform::LocalModel;

namespace {

QString entryOf(qsizetype bytes)
{
    QString entry = u"2026-01-01T10:00:00Z ERROR checkout failed: ValueError: invalid literal for int() with base 10\n"_s;
    for (int i = 0; entry.size() < bytes; ++i)
        entry += u"  File \"/srv/app/orders.py\", line %1, in handle_%1\n"_s.arg(i);
    return entry.first(bytes - 1) + u'\n';
}

QJsonObject bare(const QString &model, const AISuggestionContext &asked)
{
    const auto shape = SuggestedTaskRequest::answerShape(asked.count);
    const QString prompt = HostPlatform::LocalModelSession::promptWithSchema(SuggestedTaskRequest::prompt(asked), shape.schema);
    QProcess process;
    process.setWorkingDirectory(LocalModelTesting::sourceRoot());
    process.start(HostPlatform::nodeProgram(), {LocalModelTesting::sourceRoot() + u"/bench/WorkspaceFeature/bare-structured-generation.mjs"_s, model,
                             SuggestedTaskRequest::instructions(), prompt,
                             QString::fromUtf8(*HostPlatform::JsonSerialization::write(shape.schema.toJson())),
                             QString::number(shape.maximumResponseTokens)});
    process.waitForFinished(-1);
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

void firstSuggestionBesideBare(benchmark::State &state, qsizetype bytes)
{
    const QString model = LocalModelBench::benchModel();
    for (auto _ : state) {
        QTemporaryDir dir;
        HostPlatform::UserDefaults defaults{dir.filePath(u"defaults.ini"_s)};
        auto configuration = HostPlatform::LocalModelConfiguration::standard();
        configuration.defaults = &defaults;
        configuration.dataFolder = LocalModelBench::modelFolder();
        LocalModel local(configuration);
        // The bare script's warm-up: the model loaded and the instructions evaluated once.
        LocalModelTesting::await(local.session(SuggestedTaskRequest::instructions())
                                     .respond(u"Hi"_s, HostPlatform::LocalModelOptions::withLimit(1)),
                                 1'800'000);
        AISuggestionStore store;
        QFutureWatcher<AISuggestionStore::Tasks> watcher;
        QElapsedTimer clock;
        double firstMs = 0;
        bool answered = false;
        std::optional<AISuggestionContext> first;
        const AISuggestionStore::Generator generate = suggestedTaskGenerator(local);
        store.load({entryOf(bytes), u"Logs"_s, std::nullopt, {}, 3}, std::chrono::seconds(6),
                   [&](const AISuggestionContext &asked) {
                       auto future = generate(asked);
                       if (!first) {
                           first = asked;
                           QObject::connect(&watcher, &QFutureWatcherBase::finished, &store, [&] {
                               firstMs = clock.nsecsElapsed() / 1e6;
                               answered = watcher.future().resultCount() > 0;
                           });
                           watcher.setFuture(future);
                       }
                       return future;
                   });
        clock.start();
        QDeadlineTimer deadline(1'800'000);
        while (!firstMs && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const QJsonObject measured = bare(model, *first);
        const double bareMs = measured.value(u"answerMs"_s).toDouble();
        state.SetIterationTime(firstMs / 1000);
        state.counters["first_suggestion_ms"] = firstMs;
        // Random weights may end either run early on a token the schema's grammar cannot take.
        state.counters["answered"] = answered;
        state.counters["bare_answered"] = !measured.value(u"failed"_s).toBool();
        state.counters["bare_ms"] = bareMs;
        state.counters["over_bare_pct"] = (firstMs / bareMs - 1) * 100;
        state.counters["budget_ms"] = 6000;
        store.cancel();
    }
}

void BM_NormalLoadOfThree(benchmark::State &state)
{
    firstSuggestionBesideBare(state, 2'000);
}

void BM_LargeSourceLoad(benchmark::State &state)
{
    firstSuggestionBesideBare(state, 9'000);
}

} // namespace

BENCHMARK(BM_NormalLoadOfThree)->Iterations(1)->Repetitions(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeSourceLoad)->Iterations(1)->Repetitions(2)->UseManualTime()->Unit(benchmark::kMillisecond);

QUILLBOX_CORE_BENCHMARK_MAIN()
