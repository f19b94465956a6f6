// From the chat's send to its first partial answer on the main thread, beside the layer's own
// first token for the same prompt and options, on the generated test model (tiny shape, 6144
// tokens of context, random weights). Both start on a warm session and stop after the first
// text. The chat's figure is also split by the "Local AI" signposts: send to the interval's
// start (fitting the prompt) and the first-token event to the partial on the main thread; their
// sum is what the chat adds to the layer's first token on the very same call. The panel's figure
// runs from Return in the composer of a shown Ask AI panel to the first paint of the answer's
// first text, with the chips shown.

#include "../../tests/HostPlatform/LocalModel/LocalModelTestSupport.h"

#include "DesktopWorkspace/AskAI/QelAskAIChat.h"
#include "DesktopWorkspace/AskAI/QelAskAIComposer.h"
#include "DesktopWorkspace/AskAI/QelAskAIMessageList.h"
#include "DesktopWorkspace/AskAI/QelAskAIPanel.h"
#include "HostPlatform/UserDefaults.h"
#include "DesktopWorkspace/AskAI/QelLocalPrompt.h"
#include "ScreenKit/QelPerformance.h"

#include "OffscreenBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>

using namespace DesktopWorkspace;

namespace {

// Puts one question about one small input to the chat, to a whole panel and to the bare model
// session, all on a shared Fixture that the first benchmark to run builds and the later ones
// reuse. Answers arrive while spin processes events on the main thread, so the waits go through it
// and end on a condition or a time limit. A warm-up comes before the clock starts, and the answer
// is cancelled once its first text has been timed.
const QString question = QStringLiteral("What does this input hold?");
const QelAIInput input{QStringLiteral("JSON"), {{QelAISource::Role::input, QStringLiteral("{\"id\":7,\"name\":\"Ada\"}")}}, {}};

struct Fixture
{
    QTemporaryDir folder;
    LocalModelTesting::ModelSetup setup;
    std::unique_ptr<QelLocalChat> engine;

    // The engine is created last and so marks a complete setup: later calls return at once, while
    // a failed attempt leaves it null and is made again by the next benchmark.
    bool ready()
    {
        if (engine)
            return true;
        const QString data = folder.filePath(QStringLiteral("data"));
        if (LocalModelTesting::makeModel(data, QStringLiteral("tiny.gguf"), QStringLiteral("tiny"), 7,
                                         {QStringLiteral("--context"), QStringLiteral("6144")})
                .isEmpty())
            return false;
        setup = LocalModelTesting::makeSetup(folder.filePath(QStringLiteral("d.conf")), data);
        // Any reason returned here means that the model can't be used, so no engine is built on
        // it.
        if (LocalModelTesting::settledReason(*setup.model))
            return false;
        // The engine is built on setup's model, so setup must be filled before this and outlive
        // the engine.
        engine = std::make_unique<QelLocalChat>(QelLocalChatModel::layer(*setup.model));
        return true;
    }
};

Fixture &fixture()
{
    // Never deleted, so the model and engine are not torn down among the static objects at exit.
    static Fixture *const instance = new Fixture;
    return *instance;
}

// Returns nothing about how it ended, so callers check their own result afterwards. With a
// condition that is always false it serves as a pause during which events still run.
void spin(const std::function<bool()> &until, int milliseconds = 120'000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!until() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

void BM_ChatSendToFirstPartial(benchmark::State &state)
{
    Fixture &f = fixture();
    if (!f.ready())
        return state.SkipWithError("the test model could not be made or loaded");
    QelPipelineSignposter &signposter = QelPipelineSignposter::shared();
    // Restarted at every send, so the two signpost times and the time of the partial share one
    // zero point.
    QElapsedTimer clock;
    qint64 intervalAt = -1;
    qint64 firstTokenAt = -1;
    const auto began = QObject::connect(&signposter, &QelPipelineSignposter::intervalBegan,
                                        [&](const QString &name, quint64, const QString &) {
                                            // Signposts are told apart by name alone, and a later
                                            // one of the same name overwrites the time.
                                            if (name == u"Local AI")
                                                intervalAt = clock.nsecsElapsed();
                                        });
    const auto token = QObject::connect(&signposter, &QelPipelineSignposter::eventEmitted,
                                        [&](const QString &name, quint64, const QString &) {
                                            if (name == u"Local AI first token")
                                                firstTokenAt = clock.nsecsElapsed();
                                        });
    double fitting = 0;
    double handOver = 0;
    for (auto _ : state) {
        // Only the engine is supplied; the other two operations stay empty.
        QelAskAIChat chat(QelAskAIChatOperations{{}, {}, f.engine.get()});
        chat.load(input, {});
        // Sending before the session is prepared would add its preparation to the measured time.
        spin([&] { return chat.context().has_value() && f.engine->hasPreparedSession(); });
        QThread::msleep(300); // the warm-up itself
        bool shown = false;
        qint64 shownAt = 0;
        const auto changed = QObject::connect(&chat, &QelAskAIChat::messagesChanged, [&] {
            // Two messages are the question and its answer. The flag keeps the time of the first
            // text when later partials arrive.
            if (!shown && chat.messages().size() == 2 && !chat.messages().last().text.isEmpty()) {
                shown = true;
                shownAt = clock.nsecsElapsed();
            }
        });
        chat.setQuestion(question);
        clock.start();
        chat.send();
        // Also ends when the chat stops without any text, which is then reported as an error
        // instead of waiting out the limit.
        spin([&] { return shown || !chat.isBusy(); });
        // The slot writes to shown and shownAt, which are destroyed before chat, so it is removed
        // before cancelling can change the messages again.
        QObject::disconnect(changed);
        chat.cancel();
        if (!shown)
            return state.SkipWithError("no partial answer");
        state.SetIterationTime(double(shownAt) / 1e9);
        fitting += double(intervalAt) / 1e6;
        // With the interval at 3 ms, the first token at 41.5 ms and the partial at 42 ms, fitting
        // gains 3 and this gains 0.5. The chat has added 3.5 ms, and the 38.5 ms between are left
        // to the model.
        handOver += double(shownAt - firstTokenAt) / 1e6;
        // Gives the engine up to two seconds to prepare its next session; running out of time is
        // no error here.
        spin([&] { return f.engine->hasPreparedSession(); }, 2000);
    }
    // The signposter is shared and lives on, while these slots refer to locals of this function.
    QObject::disconnect(began);
    QObject::disconnect(token);
    state.counters["fit_ms"] = fitting / double(state.iterations());
    state.counters["token_to_partial_ms"] = handOver / double(state.iterations());
    // What the chat adds to the layer's own time on the same call, apart from the model's spread.
    state.counters["added_ms"] = (fitting + handOver) / double(state.iterations());
}

// The first paint inside the message list once the answer has text.
class PaintWatch final : public QObject
{
public:
    QWidget *list = nullptr;
    bool armed = false;
    // -1 means that no paint has been seen since the last reset.
    qint64 paintedAt = -1;
    QElapsedTimer *clock = nullptr;

protected:
    // Installed on the application, it sees a paint event before the widget does, so the time is
    // that of the paint's start. isAncestorOf leaves out the list itself, so only widgets inside
    // it count. Returning false lets the event go on to its receiver.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (armed && paintedAt < 0 && event->type() == QEvent::Paint && watched->isWidgetType()
            && list->isAncestorOf(static_cast<QWidget *>(watched)))
            paintedAt = clock->nsecsElapsed();
        return false;
    }
};

void BM_PanelReturnToFirstTokenPainted(benchmark::State &state)
{
    Fixture &f = fixture();
    if (!f.ready())
        return state.SkipWithError("the test model could not be made or loaded");
    HostPlatform::UserDefaults defaults(f.folder.filePath(QStringLiteral("panel.conf")));
    QelAskAISettings settings(defaults);
    QElapsedTimer clock;
    PaintWatch watch;
    watch.clock = &clock;
    qApp->installEventFilter(&watch);
    for (auto _ : state) {
        QelAskAIPanel panel(input, QStringLiteral("JSON Formatter"), settings, {}, nullptr,
                            QelAskAIChatOperations{{}, {}, f.engine.get()});
        panel.resize(400, 800);
        panel.show();
        spin([&] { return panel.isReady() && f.engine->hasPreparedSession(); });
        QThread::msleep(300); // the warm-up itself
        // Lets paints still pending from showing the panel run before the list is watched.
        spin([] { return false; }, 50);
        watch.list = panel.messageList();
        watch.paintedAt = -1;
        // Arms the watch only once the answer has text, so that painting the question or an empty
        // answer is not taken for the first token.
        const auto changed = QObject::connect(&panel.chat(), &QelAskAIChat::messagesChanged, [&] {
            if (panel.chat().messages().size() == 2 && !panel.chat().messages().last().text.isEmpty())
                watch.armed = true;
        });
        panel.chat().setQuestion(question);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        clock.start();
        // sendEvent delivers the key before it returns, so the composer's own handling of Return
        // is part of the measured time.
        QApplication::sendEvent(panel.composer()->field(), &press);
        spin([&] { return watch.paintedAt >= 0 || !panel.chat().isBusy(); });
        QObject::disconnect(changed);
        // The list dies with this panel. The filter tests armed first, so it doesn't touch the old
        // pointer before the next panel's list is set.
        watch.armed = false;
        panel.chat().cancel();
        if (watch.paintedAt < 0)
            return state.SkipWithError("no answer painted");
        state.SetIterationTime(double(watch.paintedAt) / 1e9);
        spin([&] { return f.engine->hasPreparedSession(); }, 2000);
    }
    qApp->removeEventFilter(&watch);
}

void BM_LayerFirstToken(benchmark::State &state)
{
    Fixture &f = fixture();
    if (!f.ready())
        return state.SkipWithError("the test model could not be made or loaded");
    QelAIChatRequest request;
    request.question = question;
    request.context = QelAIContext(input);
    const QString prompt = *QelLocalPrompt::build(request, 3000);
    const int tokens = *LocalModelTesting::await(f.setup.model->tokenCount(QelLocalChat::instructions() + prompt));
    HostPlatform::LocalModelOptions options;
    options.temperature = QelLocalChat::temperature;
    // The answer may use what the context has left, up to the chat's own cap: with 6,144 tokens of
    // context and 900 in the instructions and prompt, 5,244 less the reserve remain.
    options.maximumResponseTokens = std::min(f.setup.model->contextSize() - tokens - QelLocalChat::reservedTokens,
                                             QelLocalChat::largestResponseBudget);
    for (auto _ : state) {
        // A fresh session for each run, warmed before the clock starts, so that no earlier answer
        // is part of its conversation.
        const HostPlatform::LocalModelSession session = f.setup.model->session(QelLocalChat::instructions());
        session.prewarm(QelLocalPrompt::prewarmPrefix());
        spin([] { return false; }, 300);
        HostPlatform::CancellationToken stop;
        QElapsedTimer clock;
        qint64 firstAt = -1;
        clock.start();
        auto answer = session.streamResponse(
            prompt, options,
            [&](const QString &text) {
                // Only the first text that isn't empty is timed. Cancelling there spares the rest
                // of an answer that could run to the full budget.
                if (firstAt < 0 && !text.isEmpty()) {
                    firstAt = clock.nsecsElapsed();
                    stop.cancel();
                }
            },
            stop);
        // Waits for the end of the request and not just for the first text, because the callback
        // refers to locals of this iteration.
        spin([&] { return answer.isFinished(); });
        if (firstAt < 0)
            return state.SkipWithError("no first token");
        state.SetIterationTime(double(firstAt) / 1e9);
    }
}

} // namespace

// The layer's benchmark is registered three times, around and between the other two. They run in
// this order, so each has a baseline just before and just after it, and a drift of the machine
// shows up as a difference between the baselines.
BENCHMARK(BM_LayerFirstToken)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);
BENCHMARK(BM_ChatSendToFirstPartial)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);
BENCHMARK(BM_LayerFirstToken)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);
BENCHMARK(BM_PanelReturnToFirstTokenPainted)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);
BENCHMARK(BM_LayerFirstToken)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);

QUILLBOX_WIDGET_BENCHMARK_MAIN()
