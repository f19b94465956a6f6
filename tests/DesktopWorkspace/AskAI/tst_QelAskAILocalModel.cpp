/*
 * Runs the chat end to end, from QelAskAIChat through its QelLocalChat engine and a model layer
 * down to a real backend. That backend is either a worker process on a tiny generated model or a
 * test server process started for one test. The tests set a question, send it and run the event
 * loop until the chat is no longer busy, then read the last message, where answers and failures
 * both arrive. The worker-backed tests share one engine built in initTestCase(), so each starts
 * from the state the one before left behind. Each server test builds its own chain through
 * OverServer.
 */
#include "DesktopWorkspace/AskAI/QelAskAIChat.h"

#include "../../HostPlatform/LocalModel/LocalModelTestSupport.h"
#include "HostPlatform/LocalModel/ServerBackend.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace DesktopWorkspace;
using Role = QelAskAIChatMessage::Role;

namespace {

// The layer, with a record of the sessions that answered.
class RecordingModel final : public QelLocalChatModel
{
public:
    // Wraps the layer made for this model, so an engine given this object reaches the same backend
    // as one given the layer itself.
    explicit RecordingModel(HostPlatform::LocalModel &model) : m_layer(QelLocalChatModel::layer(model)) {}

    // Guards streamed: stream() appends under it and a test reads under it, so the two may be on
    // different threads.
    std::mutex mutex;
    // Session ids in the order stream() was called. Calls to respond() leave no entry.
    QList<quint64> streamed;

    // Everything except stream() is passed on with nothing added.
    std::optional<HostPlatform::LocalModelReason> unavailableReason() override { return m_layer->unavailableReason(); }
    QString dataFolder() override { return m_layer->dataFolder(); }
    int contextSize() override { return m_layer->contextSize(); }
    HostPlatform::LocalModelResult<int> tokenCount(const QString &text) override { return m_layer->tokenCount(text); }
    Session makeSession(const QString &instructions) override { return m_layer->makeSession(instructions); }
    void prewarm(const Session &session, const QString &prefix) override { m_layer->prewarm(session, prefix); }
    HostPlatform::LocalModelResult<HostPlatform::LocalModelResponse>
    stream(const Session &session, const QString &prompt, const HostPlatform::LocalModelOptions &options,
           std::function<void(const QString &)> onSnapshot, HostPlatform::CancellationToken cancellation) override
    {
        {
            // The lock covers the append alone. Held across the whole answer, it would block a
            // test that wants to read the list until generation ends. The id goes in before the
            // call, so an answer that fails or is cancelled is recorded too.
            std::lock_guard lock(mutex);
            streamed.append(session.id);
        }
        // The callback and the token came by value and are not used again here, so they are moved
        // on.
        return m_layer->stream(session, prompt, options, std::move(onSnapshot), std::move(cancellation));
    }
    HostPlatform::LocalModelResult<HostPlatform::LocalModelResponse>
    respond(const Session &session, const QString &prompt, const HostPlatform::LocalModelOptions &options,
            const std::optional<HostPlatform::LocalModelSchema> &schema, HostPlatform::CancellationToken cancellation) override
    {
        return m_layer->respond(session, prompt, options, schema, cancellation);
    }

private:
    std::shared_ptr<QelLocalChatModel> m_layer;
};

// Polls a condition while delivering events, which the chat needs to make progress on this thread.
// Gives up after two minutes unless told otherwise, because a real model may be slow.
bool waitUntil(const std::function<bool()> &condition, int milliseconds = 120'000)
{
    QDeadlineTimer deadline(milliseconds);
    // processEvents() returns when nothing is pending, or after about 10 ms of work, so a stream
    // of events cannot keep the loop from looking at the condition and the deadline.
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Asked once more after the loop, so a condition met during the very last pass still counts.
    return condition();
}

// A log that cannot be opened reads as empty, so polling for a line in a log not yet written gives
// false. For the same reason a check that something is absent proves little without one that
// something is present.
QString logged(const QString &file)
{
    QFile log(file);
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

// The chat over the layer over a test server: the server's log, the layer and the engine.
struct OverServer
{
    // The members are destroyed in reverse: the engine first, then the setup with the model it
    // works on, and the server last.
    LocalModelTesting::TestServer server;
    QString log;
    LocalModelTesting::ModelSetup setup;
    std::unique_ptr<QelLocalChat> engine;

    // The mode chooses how the server behaves and also names the files: "hold" gives
    // server-hold.log and hold.conf, so modes that share a folder keep apart. On false the setup
    // and the engine stay empty and must not be used.
    bool start(const QString &folder, const QString &mode)
    {
        log = folder + QStringLiteral("/server-") + mode + QStringLiteral(".log");
        if (!server.start(mode, {}, {QStringLiteral("--log"), log}))
            return false;
        // Only a started server has a URL to give, so the settings are made after it.
        setup = LocalModelTesting::makeSetup(folder + QStringLiteral("/") + mode + QStringLiteral(".conf"), folder, {},
                                             {{QLatin1StringView(HostPlatform::LocalModelSettings::serverURL), server.url()}});
        engine = std::make_unique<QelLocalChat>(QelLocalChatModel::layer(*setup.model));
        return true;
    }
};

// The full answer expected from the server's scripted mode. Its first 13 characters, "Here are the
// ", are what the tests with the hold and die modes see before the answer breaks off.
const QString scriptedAnswer = QStringLiteral("Here are the steps:\n\n- Check the **input**.\n- Fix the error.\n- Run it again.\n");

} // namespace

class TestQelAskAILocalModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        // The chat's instructions alone take most of the tiny shape's 2048 tokens; a little more leaves
        // a few hundred for the answer, so answers reach their limit soon.
        m_modelFile = LocalModelTesting::makeModel(m_folder.filePath(QStringLiteral("data")), QStringLiteral("tiny.gguf"),
                                                   QStringLiteral("tiny"), 7, {QStringLiteral("--context"), QStringLiteral("6144")});
        // An empty path means that no model was made. A skip in initTestCase() skips the whole
        // class, the server tests included.
        if (m_modelFile.isEmpty())
            QSKIP("the model generator needs node");
        m_setup = LocalModelTesting::makeSetup(m_folder.filePath(QStringLiteral("defaults.conf")),
                                               m_folder.filePath(QStringLiteral("data")));
        // No reason means that the model is usable. This is settled before the engine is built, so
        // the tests do not race the first look at the model.
        QCOMPARE(LocalModelTesting::settledReason(*m_setup.model), std::nullopt);
        m_recording = std::make_shared<RecordingModel>(*m_setup.model);
        m_engine = std::make_unique<QelLocalChat>(m_recording);
    }
    void cleanupTestCase()
    {
        // The engine goes before the setup that holds the model under its layer.
        m_engine.reset();
        m_setup = {};
    }

    void answerStreamsIntoTheChatOnTheWarmSession()
    {
        // Only the engine is given; the two operations before it stay empty, so answers come
        // through the engine.
        QelAskAIChat chat(QelAskAIChatOperations{{}, {}, m_engine.get()});
        QVERIFY(chat.prewarmEnabled());
        QSignalSpy messages(&chat, &QelAskAIChat::messagesChanged);
        chat.load(QelAIInput{QStringLiteral("JSON"), {{QelAISource::Role::input, QStringLiteral("{\"a\":1}")}}, {}}, {});
        // Loading an input prepares a session in the background. Its id is taken before the
        // question is sent, so it names the session that was warm at that moment.
        QVERIFY(waitUntil([&] { return m_engine->hasPreparedSession(); }));
        const quint64 warm = *m_engine->preparedSessionID();

        chat.setQuestion(QStringLiteral("What is this?"));
        chat.send();
        QVERIFY(waitUntil([&] { return !chat.isBusy(); }));
        QCOMPARE(chat.messages().size(), 2);
        const QelAskAIChatMessage answer = chat.messages().last();
        QVERIFY2(answer.role == Role::assistant, qPrintable(answer.text));
        QVERIFY(!answer.text.isEmpty());
        QVERIFY(messages.count() >= 3); // the user message, the placeholder, partials and the end
        QVERIFY(chat.lastCompletion().has_value());
        QVERIFY(chat.lastCompletion()->outputTokens > 0);
        qInfo("input %d tokens, budget %d, output %d, first token %.0f ms, all %.0f ms", chat.lastCompletion()->inputTokens,
              chat.lastCompletion()->responseBudget, chat.lastCompletion()->outputTokens,
              *chat.lastCompletion()->firstTokenMilliseconds, chat.lastCompletion()->elapsedMilliseconds);
        QVERIFY(chat.lastCompletion()->firstTokenMilliseconds.has_value());
        // The record is shared by the class, so only its last entry belongs to this answer. It
        // must be the warm session: another id would mean that the preparation was wasted.
        std::lock_guard lock(m_recording->mutex);
        QCOMPARE(m_recording->streamed.last(), warm);
    }

    void stopEndsGenerationAndContinueMerges()
    {
        QelAskAIChat chat(QelAskAIChatOperations{{}, {}, m_engine.get()});
        chat.load(std::nullopt, {});
        chat.setQuestion(QStringLiteral("Write a long list."));
        chat.send();
        // Waits for the first visible text rather than the end, so that the cancel falls in the
        // middle of an answer.
        QVERIFY(waitUntil([&] { return chat.messages().size() == 2 && !chat.messages().last().text.isEmpty(); }));
        const QString shown = chat.messages().last().text;
        chat.cancel();
        QVERIFY(!chat.isBusy());
        // Runs the event loop for a while, so that a late piece or a late end of the cancelled
        // answer would arrive and show up as a change in the messages.
        QTest::qWait(300);
        QCOMPARE(chat.messages().size(), 2);
        QVERIFY(chat.messages().last().text.startsWith(shown.left(1)));

        // The worker is free at once: the next answer runs to its limit and can be continued.
        chat.setQuestion(QStringLiteral("Go on listing."));
        chat.send();
        QVERIFY(waitUntil([&] { return !chat.isBusy(); }, 240'000));
        const QelAskAIChatMessage cut = chat.messages().last();
        QVERIFY2(cut.role == Role::assistant, qPrintable(cut.text));
        // Whether the tiny model fills its budget depends on what it happens to write. Without a
        // cut answer there is nothing to continue.
        if (!cut.reachedLimit)
            QSKIP("the model ended its answer before its limit");
        QVERIFY(chat.canContinue(cut.id));
        // Copies are kept because the continuation changes the message in place: the id has to
        // stay, and the new text has to begin with the old.
        const QString before = cut.text;
        chat.continueAnswer(cut.id);
        QVERIFY(waitUntil([&] { return !chat.isBusy(); }, 240'000));
        const QelAskAIChatMessage continued = chat.messages().last();
        QVERIFY2(continued.id == cut.id, qPrintable(continued.text));
        QVERIFY(continued.text.startsWith(before));
    }

    void unavailableReasonsBecomeTheErrorLine()
    {
        QTemporaryDir empty;
        auto setup = LocalModelTesting::makeSetup(empty.filePath(QStringLiteral("d.conf")), empty.filePath(QStringLiteral("data")));
        // Declared before the chat, which is given a plain pointer to it, so the engine outlives
        // the chat. It has a setup of its own over an empty folder and leaves the shared engine
        // alone.
        QelLocalChat engine(QelLocalChatModel::layer(*setup.model));
        QelAskAIChat chat(QelAskAIChatOperations{{}, {}, &engine});
        chat.setQuestion(QStringLiteral("hello"));
        chat.send();
        QVERIFY(waitUntil([&] { return !chat.isBusy(); }));
        // The question and one error message: the failure takes the answer's place instead of
        // adding a third message.
        QCOMPARE(chat.messages().size(), 2);
        QCOMPARE(chat.messages().last().role, Role::error);
        QVERIFY2(chat.messages().last().text.startsWith(QStringLiteral("No local model is set up.")),
                 qPrintable(chat.messages().last().text));
    }

    // A worker that dies mid-answer leaves what it had written marked incomplete; Try again
    // starts a new worker and answers in the same message.
    void killedWorkerLeavesAnIncompleteAnswer()
    {
        QelAskAIChat chat(QelAskAIChatOperations{{}, {}, m_engine.get()});
        chat.load(std::nullopt, {});
        chat.setQuestion(QStringLiteral("Write a long list."));
        chat.send();
        QVERIFY(waitUntil([&] { return chat.messages().size() == 2 && !chat.messages().last().text.isEmpty(); }));
        // There must be exactly one, so that the signal hits the worker writing this answer.
        // SIGKILL cannot be caught, so the worker has no chance to report its end and the chat has
        // to learn of it from the lost process.
        const QList<qint64> workers = LocalModelTesting::childProcesses("llama-worker.mjs");
        QCOMPARE(workers.size(), 1);
        ::kill(pid_t(workers.first()), SIGKILL);
        QVERIFY(waitUntil([&] { return !chat.isBusy(); }, 20'000));
        const QelAskAIChatMessage cut = chat.messages().last();
        QCOMPARE(cut.role, Role::assistant);
        QVERIFY(!cut.text.isEmpty());
        QCOMPARE(cut.incomplete, std::optional(QStringLiteral("This answer is incomplete: the model worker ended.")));

        // The new answer goes into the same message, so the count stays at two and the incomplete
        // mark must be gone afterwards.
        chat.tryAgain(cut.id);
        QVERIFY(waitUntil([&] { return !chat.isBusy(); }, 240'000));
        QCOMPARE(chat.messages().size(), 2);
        QVERIFY2(chat.messages().last().role == Role::assistant, qPrintable(chat.messages().last().text));
        QVERIFY(!chat.messages().last().incomplete);
        QVERIFY(!chat.messages().last().text.isEmpty());
        // One worker again: the dead one was replaced once, and the shared engine is left usable
        // for other tests.
        QCOMPARE(LocalModelTesting::childProcesses("llama-worker.mjs").size(), 1);
    }

    // Stop closes the stream at the server, and nothing streams in after it.
    void stopClosesTheServersStream()
    {
        OverServer over;
        QVERIFY(over.start(m_folder.path(), QStringLiteral("hold")));
        QelAskAIChat chat(QelAskAIChatOperations{{}, {}, over.engine.get()});
        chat.setQuestion(QStringLiteral("Steps?"));
        chat.send();
        // The exact text is awaited, so Stop comes after everything the server sends before it
        // holds the stream open.
        QVERIFY(waitUntil([&] { return chat.messages().last().text == QStringLiteral("Here are the "); }, 20'000));
        chat.stop();
        QVERIFY(!chat.isBusy());
        // The server notices the closed connection in its own process and time, so its log is
        // polled rather than read once.
        QVERIFY(waitUntil([&] { return logged(over.log).contains(QStringLiteral("closed by client")); }, 5000));
        QTest::qWait(100);
        QCOMPARE(chat.messages().size(), 2);
        QCOMPARE(chat.messages().last().text, QStringLiteral("Here are the "));
        QCOMPARE(chat.messages().last().incomplete, std::optional(QelAskAIChat::stoppedText()));
    }

    // The server dies mid-answer: what came stays, marked incomplete; questions asked while it
    // is down say so; once it is back (on the same port) Try again and a new chat are answered.
    // Secrets of the input reach the server masked all along.
    void serverThatDiesAndComesBack()
    {
        OverServer over;
        QVERIFY(over.start(m_folder.path(), QStringLiteral("die")));
        // Taken while the first server is known to run; its replacement has to listen on the same
        // port, because the engine keeps the URL it was set up with.
        const int port = over.server.port();
        QelAskAIChat chat(QelAskAIChatOperations{{}, {}, over.engine.get()});
        const QString input = QStringLiteral(R"({"user":"ada","password":"hunter2secret","api_token":"tok_live_abcdef123456"})");
        chat.load(QelAIInput{QStringLiteral("JSON"), {{QelAISource::Role::input, input}}, {}}, {});
        // The context is built after load() returns. The question waits for it so that the request
        // carries the input, without which the masking checks would have nothing to look at.
        QVERIFY(waitUntil([&] { return chat.context().has_value(); }));
        chat.setQuestion(QStringLiteral("Steps?"));
        chat.send();
        QVERIFY(waitUntil([&] { return !chat.isBusy(); }, 20'000));
        QCOMPARE(chat.messages().size(), 2);
        const QelAskAIChatMessage cut = chat.messages().last();
        QCOMPARE(cut.role, Role::assistant);
        QCOMPARE(cut.text, QStringLiteral("Here are the "));
        QCOMPARE(cut.incomplete, std::optional(QStringLiteral("This answer is incomplete: the server closed the connection early.")));
        QVERIFY(chat.canTryAgain(cut.id));
        const QString first = logged(over.log);
        // This shows that the input did reach the server; on an empty log the checks that the
        // secrets are absent would pass too.
        QVERIFY(first.contains(QStringLiteral("[REDACTED]")));
        QVERIFY(!first.contains(QStringLiteral("hunter2secret")) && !first.contains(QStringLiteral("tok_live_abcdef123456")));

        // With nothing streamed there is no partial answer to keep, so this failure becomes an
        // error message and not an incomplete one.
        chat.setQuestion(QStringLiteral("Still there?"));
        chat.send();
        QVERIFY(waitUntil([&] { return !chat.isBusy(); }, 20'000));
        QCOMPARE(chat.messages().last().role, Role::error);
        QVERIFY2(chat.messages().last().text.startsWith(QStringLiteral("The local model server does not answer.")),
                 qPrintable(chat.messages().last().text));
        // Empty parentheses would be a detail with no text in it.
        QVERIFY2(!chat.messages().last().text.contains(QStringLiteral("()")), qPrintable(chat.messages().last().text));

        LocalModelTesting::TestServer back;
        const QString log = m_folder.filePath(QStringLiteral("server-back.log"));
        QVERIFY(back.start(QStringLiteral("scripted"), {}, {QStringLiteral("--log"), log, QStringLiteral("--port"), QString::number(port)}));
        chat.tryAgain(cut.id);
        QVERIFY(chat.isBusy());
        QVERIFY(waitUntil([&] { return !chat.isBusy(); }, 20'000));
        // The second question and its error came after this answer, so it is no longer the last
        // message and is found by its id.
        const QelAskAIChatMessage retried = *std::find_if(chat.messages().cbegin(), chat.messages().cend(),
                                                          [&](const QelAskAIChatMessage &m) { return m.id == cut.id; });
        QCOMPARE(retried.text, scriptedAnswer);
        QVERIFY(!retried.incomplete);

        chat.reset();
        chat.setQuestion(QStringLiteral("Again?"));
        chat.send();
        QVERIFY(waitUntil([&] { return !chat.isBusy(); }, 20'000));
        QCOMPARE(chat.messages().last().text, scriptedAnswer);
        const QString second = logged(log);
        // One request for Try again and one for the new chat; the replacement server logs to a
        // file of its own, so the first server's requests are not counted.
        QCOMPARE(second.count(QStringLiteral("request POST /v1/chat/completions")), 2);
        QVERIFY(second.contains(QStringLiteral("[REDACTED]")) && !second.contains(QStringLiteral("hunter2secret")));
    }

    // Each way a server fails is said in the chat as it happened: a 500 on its look or on the
    // answer with the server's own message, an answer that is no stream, a stall.
    void failuresAreSaidAsTheyHappened_data()
    {
        // The second column is looked for inside the shown text, so a row need only give the part
        // that matters. "500" fails every request, while "completion500" lets the first look pass
        // and fails the answer, which is why the two read differently.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("said");
        QTest::addRow("500 everywhere") << QStringLiteral("500")
                                        << QStringLiteral("The local model server answered 500: model runner crashed");
        QTest::addRow("500 on the answer") << QStringLiteral("completion500")
                                           << QStringLiteral("The AI request failed: the server answered 500: model runner crashed");
        QTest::addRow("garbage") << QStringLiteral("garbage")
                                 << QStringLiteral("could not be read as an OpenAI-compatible stream");
        // The "1 s" is the silence limit of 1000 ms that the test sets below.
        QTest::addRow("stall") << QStringLiteral("stall") << QStringLiteral("the server sent nothing for 1 s");
    }
    void failuresAreSaidAsTheyHappened()
    {
        QFETCH(QString, mode);
        QFETCH(QString, said);
        // The limit is one static value for the process. The guard puts the old one back on every
        // way out, including the early return of a failed check.
        const int silence = std::exchange(HostPlatform::ServerBackend::silenceLimitMs, 1000);
        const auto restore = qScopeGuard([silence] { HostPlatform::ServerBackend::silenceLimitMs = silence; });
        OverServer over;
        QVERIFY(over.start(m_folder.path(), mode));
        // Only waits for the first look at the server to finish. The reason is not checked, since
        // it differs by mode.
        LocalModelTesting::settledReason(*over.setup.model);
        QelAskAIChat chat(QelAskAIChatOperations{{}, {}, over.engine.get()});
        chat.setQuestion(QStringLiteral("Steps?"));
        chat.send();
        QVERIFY(waitUntil([&] { return !chat.isBusy(); }, 20'000));
        const QelAskAIChatMessage &last = chat.messages().last();
        // A failure after some text is told in the incomplete mark, one before any text in the
        // message itself. Either is accepted here.
        const QString shown = last.incomplete.value_or(last.text);
        QVERIFY2(shown.contains(said), qPrintable(shown));
        // The particular cause must be shown and not the general wording about an answer that
        // ended early.
        QVERIFY2(!shown.contains(QStringLiteral("before the answer's end")), qPrintable(shown));
    }

private:
    // Declared first and so destroyed last: the model file and the settings lie in it while the
    // other members may still use them.
    QTemporaryDir m_folder;
    QString m_modelFile;
    LocalModelTesting::ModelSetup m_setup;
    // Shared with the engine, so the tests can read the record while the engine uses the model.
    std::shared_ptr<RecordingModel> m_recording;
    std::unique_ptr<QelLocalChat> m_engine;
};

// Nothing here makes a widget, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestQelAskAILocalModel)
#include "tst_QelAskAILocalModel.moc"
