// The Ask AI panel's main thread while it shows big answers, measured with the 1 ms timer
// probe on a shown panel:
// - a long streamed answer with code blocks (about 4,096 tokens, cut at its limit and continued
//   twice), its text handed over every 80 ms as the local chat engine does;
// - a direct conversion of a 20 MB one-line JSON input to YAML, from Return to the answer shown.
// Each reports the longest gap (wall clock, which on a loaded machine also holds waits for a
// processor) and the longest stretch of the main thread's own CPU time.

#include "DesktopWorkspace/QelGapProbe.h"
#include "DesktopWorkspace/QelSampleRecords.h"

#include "Engines/AI/QelAIRedaction.h"
#include "DesktopWorkspace/AskAI/QelAskAIComposer.h"
#include "DesktopWorkspace/AskAI/QelAskAIReply.h"
#include "DesktopWorkspace/AskAI/QelAskAIMessageList.h"
#include "DesktopWorkspace/AskAI/QelAskAIPanel.h"
#include "HostPlatform/UserDefaults.h"

#include "OffscreenBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPromise>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>

using namespace DesktopWorkspace;
using namespace QuillboxBench;

namespace {

constexpr int streamSteps = 100;       // 8 s of updates per answer
constexpr qsizetype answerChars = 16'384; // about 4,096 tokens

// A long answer of prose and fenced JSON and shell blocks.
QString longAnswer(int part)
{
    QString text;
    for (int block = 0; text.size() < answerChars; ++block) {
        text += QStringLiteral("Part %1, step %2: the records keep their ids and the address holds the city "
                               "and the zip code, so a reader can follow every field.\n\n")
                    .arg(part)
                    .arg(block);
        if (block % 3 == 0) {
            text += QStringLiteral("```json\n{\n  \"id\": %1,\n  \"name\": \"Customer %1\",\n  \"tags\": [\"alpha\", \"beta\"]\n}\n```\n\n")
                        .arg(block);
        } else if (block % 3 == 1) {
            text += QStringLiteral("```sh\njq '.[] | select(.id == %1)' records.json\n```\n\n").arg(block);
        }
    }
    return text;
}

// Streams the answer of each call in steps on the main thread, cut at its limit.
QelAIChatStream scriptedStream()
{
    auto calls = std::make_shared<int>(0);
    return [calls](const QelAIChatRequest &, std::function<void(const QString &)> onPartial,
                   HostPlatform::CancellationToken token) {
        const QString answer = longAnswer((*calls)++);
        auto promise = std::make_shared<QPromise<QelAIChatResult<QelAIChatCompletion>>>();
        promise->start();
        auto *timer = new QTimer;
        auto step = std::make_shared<int>(0);
        QObject::connect(timer, &QTimer::timeout, [=] {
            if (token.isCancelled() || *step == streamSteps) {
                QelAIChatCompletion completion;
                completion.text = answer;
                completion.reachedLimit = true;
                promise->addResult(completion);
                promise->finish();
                timer->deleteLater();
                return;
            }
            ++*step;
            onPartial(answer.first(answer.size() * *step / streamSteps));
        });
        timer->start(80);
        return promise->future();
    };
}

struct Panel
{
    QTemporaryDir folder;
    HostPlatform::UserDefaults defaults{folder.filePath(QStringLiteral("panel.conf"))};
    QelAskAISettings settings{defaults};
    std::unique_ptr<QelAskAIPanel> panel;

    Panel(const QString &text, QelAIChatStream stream)
    {
        panel = std::make_unique<QelAskAIPanel>(
            QelAIInput{QStringLiteral("JSON"), {{QelAISource::Role::input, text}}, {}}, QStringLiteral("JSON Formatter"),
            settings, std::function<void()>(), nullptr, QelAskAIChatOperations{std::move(stream), {}, nullptr},
            new QelAISuggestions(QelAISuggestions::panelTimeout, {}, {}));
        panel->resize(480, 900);
        panel->show();
        runUntil([this] { return panel->isReady(); });
    }

    void ask(const QString &question)
    {
        panel->chat().setQuestion(question);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(panel->composer()->field(), &press);
    }
};

void report(benchmark::State &state, const GapProbe &probe)
{
    state.counters["longest_gap_ms"] = probe.worst();
    state.counters["longest_cpu_ms"] = probe.worstCpu();
    fprintf(stderr, "worst began %.4f\n", probe.worstBegan());
}

void BM_StreamLongAnswerContinuedTwice(benchmark::State &state)
{
    for (auto _ : state) {
        Panel p(QStringLiteral("{\"id\": 1}"), scriptedStream());
        GapProbe probe;
        p.ask(QStringLiteral("Explain every field"));
        for (int round = 0; round < 3; ++round) {
            runUntil([&] { return !p.panel->chat().isBusy(); });
            if (round < 2)
                p.panel->chat().continueAnswer(p.panel->chat().messages().last().id);
        }
        probe.tick();
        report(state, probe);
        state.counters["answer_chars"] = double(p.panel->chat().messages().last().text.size());
    }
}

// The same growth shown by the answer view alone, without the chat's work on each text.
void BM_ReplyViewOfTheSameGrowth(benchmark::State &state)
{
    QString whole;
    for (int part = 0; part < 3; ++part)
        whole += longAnswer(part);
    for (auto _ : state) {
        QScrollArea area;
        area.setWidgetResizable(true);
        auto *reply = new QelAskAIReply;
        area.setWidget(reply);
        area.resize(480, 900);
        area.show();
        runUntil([] { return true; });
        GapProbe probe;
        int step = 0;
        QTimer feed;
        QObject::connect(&feed, &QTimer::timeout, [&] {
            ++step;
            reply->setText(whole.first(whole.size() * step / (3 * streamSteps)));
        });
        feed.start(80);
        runUntil([&] { return step >= 3 * streamSteps; });
        probe.tick();
        report(state, probe);
    }
}

// What the chat does to each streamed text on the main thread before the view sees it.
void BM_MaskOneStreamedText(benchmark::State &state)
{
    const QString text = longAnswer(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(redactForAI(text, u"Text"));
    state.counters["chars"] = double(text.size());
}

// The card of a 20 MB reply alone: built, shown and painted.
void BM_CodeCardOf20MB(benchmark::State &state)
{
    const QString code = QString::fromUtf8(QelSampleRecords::make(86'000)).replace(u"},{"_qs, u"},\n{"_qs);
    for (auto _ : state) {
        QWidget host;
        host.resize(480, 900);
        host.show();
        runUntil([] { return true; });
        GapProbe probe;
        auto *card = new QelAskAICodeCard(code, u"json"_qs, &host);
        card->resize(460, 880);
        card->show();
        runUntil([] { return true; });
        probe.tick();
        report(state, probe);
    }
}

void BM_DirectReplyOf20MB(benchmark::State &state)
{
    const QString input = QString::fromUtf8(QelSampleRecords::make(86'000));
    for (auto _ : state) {
        Panel p(input, scriptedStream());
        GapProbe probe;
        p.ask(QStringLiteral("convert to yaml"));
        runUntil([&] { return !p.panel->chat().isBusy(); });
        probe.tick();
        report(state, probe);
        state.counters["input_MB"] = double(input.size()) / 1e6;
        state.counters["reply_MB"] = p.panel->chat().messages().last().directReply
            ? double(p.panel->chat().messages().last().directReply->artifact.code.size()) / 1e6
            : 0;
    }
}

} // namespace

BENCHMARK(BM_StreamLongAnswerContinuedTwice)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReplyViewOfTheSameGrowth)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MaskOneStreamedText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CodeCardOf20MB)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DirectReplyOf20MB)->Unit(benchmark::kMillisecond)->Iterations(1);

QUILLBOX_WIDGET_BENCHMARK_MAIN()
