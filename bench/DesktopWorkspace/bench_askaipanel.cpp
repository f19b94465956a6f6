// The Ask AI panel's main thread while it shows big answers, measured with the 1 ms timer
// probe on a shown panel:
// - a long streamed answer with code blocks (about 4,096 tokens, cut at its limit and continued
//   twice), its text handed over every 80 ms as the local chat engine does;
// - a direct conversion of a 20 MB one-line JSON input to YAML, from Return to the answer shown;
// - answers of 100 KB in three shapes, streamed in as fast as the panel takes them and then
//   laid out again at another width (wall clock of each).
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
#include <QElapsedTimer>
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

// Answers of 100 KB in three shapes: headings, short items and a code block now and then;
// paragraphs of 100-character lines; long numbered items with nested items and quotes, all
// wrapping across the panel.
QString answerOf100KB(int shape)
{
    QString text;
    for (int i = 1; text.size() < 100'000; ++i) {
        if (shape == 0) {
            text += QStringLiteral("### Section %1\n\nStep %1 explained with **bold** words and `code` so that the "
                                   "line wraps across the panel.\n\n- Check field %1.\n- Validate its type.\n\n")
                        .arg(i);
            if (i % 5 == 0)
                text += QStringLiteral("```python\nreturn {'status': %1, 'body': 'item processed with a fairly long "
                                       "line of text that runs on'}\n```\n\n")
                            .arg(i);
        } else if (shape == 1) {
            text += QStringLiteral("word%1 ").arg(i).repeated(12).left(100) + u'\n';
        } else {
            text += QStringLiteral("1. ") + QStringLiteral("item text that goes on ").repeated(6)
                + QStringLiteral("\n   - nested ") + QStringLiteral("bullet words ").repeated(10)
                + QStringLiteral("\n> a quote ") + QStringLiteral("quoted ").repeated(20) + u'\n';
        }
    }
    return text;
}

// A 100 KB answer streamed into the panel in 40 steps as fast as the panel takes them, then
// the panel made wider and narrower again: the time of each, on the main thread.
void BM_LayOutAnswerOf100KB(benchmark::State &state)
{
    const QString answer = answerOf100KB(int(state.range(0)));
    constexpr int steps = 40;
    for (auto _ : state) {
        std::function<void(const QString &)> feed;
        auto promise = std::make_shared<QPromise<QelAIChatResult<QelAIChatCompletion>>>();
        QelAIChatStream stream = [&](const QelAIChatRequest &, std::function<void(const QString &)> onPartial,
                                     HostPlatform::CancellationToken) {
            feed = std::move(onPartial);
            promise->start();
            return promise->future();
        };
        Panel p(QStringLiteral("{\"id\": 1}"), stream);
        p.panel->resize(400, 900);
        p.ask(QStringLiteral("Explain every field"));
        runUntil([&] { return bool(feed); });
        QElapsedTimer clock;
        clock.start();
        for (int step = 1; step <= steps; ++step) {
            feed(answer.first(answer.size() * step / steps));
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        QelAIChatCompletion completion;
        completion.text = answer;
        promise->addResult(completion);
        promise->finish();
        runUntil([&] { return !p.panel->chat().isBusy(); });
        QCoreApplication::processEvents();
        state.counters["stream_ms"] = double(clock.restart());
        p.panel->resize(640, 900);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        p.panel->resize(400, 900);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        state.counters["resize_ms"] = double(clock.elapsed());
        state.counters["column_px"] = double(p.panel->messageList()->widget()->height());
    }
}

} // namespace

BENCHMARK(BM_LayOutAnswerOf100KB)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StreamLongAnswerContinuedTwice)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReplyViewOfTheSameGrowth)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MaskOneStreamedText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CodeCardOf20MB)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DirectReplyOf20MB)->Unit(benchmark::kMillisecond)->Iterations(1);

QUILLBOX_WIDGET_BENCHMARK_MAIN()
