#include "DesktopWorkspace/AskAI/QelAskAIChat.h"

#include "../../HostPlatform/LocalModel/LocalModelTestSupport.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace DesktopWorkspace;
using Role = QelAskAIChatMessage::Role;

namespace {

// The layer, with a record of the sessions that answered.
class RecordingModel final : public QelLocalChatModel
{
public:
    explicit RecordingModel(HostPlatform::LocalModel &model) : m_layer(QelLocalChatModel::layer(model)) {}

    std::mutex mutex;
    QList<quint64> streamed;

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
            std::lock_guard lock(mutex);
            streamed.append(session.id);
        }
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

bool waitUntil(const std::function<bool()> &condition, int milliseconds = 120'000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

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
        if (m_modelFile.isEmpty())
            QSKIP("the model generator needs node");
        m_setup = LocalModelTesting::makeSetup(m_folder.filePath(QStringLiteral("defaults.conf")),
                                               m_folder.filePath(QStringLiteral("data")));
        QCOMPARE(LocalModelTesting::settledReason(*m_setup.model), std::nullopt);
        m_recording = std::make_shared<RecordingModel>(*m_setup.model);
        m_engine = std::make_unique<QelLocalChat>(m_recording);
    }
    void cleanupTestCase()
    {
        m_engine.reset();
        m_setup = {};
    }

    void answerStreamsIntoTheChatOnTheWarmSession()
    {
        QelAskAIChat chat(QelAskAIChatOperations{{}, {}, m_engine.get()});
        QVERIFY(chat.prewarmEnabled());
        QSignalSpy messages(&chat, &QelAskAIChat::messagesChanged);
        chat.load(QelAIInput{QStringLiteral("JSON"), {{QelAISource::Role::input, QStringLiteral("{\"a\":1}")}}, {}}, {});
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
        std::lock_guard lock(m_recording->mutex);
        QCOMPARE(m_recording->streamed.last(), warm);
    }

    void stopEndsGenerationAndContinueMerges()
    {
        QelAskAIChat chat(QelAskAIChatOperations{{}, {}, m_engine.get()});
        chat.load(std::nullopt, {});
        chat.setQuestion(QStringLiteral("Write a long list."));
        chat.send();
        QVERIFY(waitUntil([&] { return chat.messages().size() == 2 && !chat.messages().last().text.isEmpty(); }));
        const QString shown = chat.messages().last().text;
        chat.cancel();
        QVERIFY(!chat.isBusy());
        QTest::qWait(300);
        QCOMPARE(chat.messages().size(), 2);
        QVERIFY(chat.messages().last().text.startsWith(shown.left(1)));

        // The worker is free at once: the next answer runs to its limit and can be continued.
        chat.setQuestion(QStringLiteral("Go on listing."));
        chat.send();
        QVERIFY(waitUntil([&] { return !chat.isBusy(); }, 240'000));
        const QelAskAIChatMessage cut = chat.messages().last();
        QVERIFY2(cut.role == Role::assistant, qPrintable(cut.text));
        if (!cut.reachedLimit)
            QSKIP("the model ended its answer before its limit");
        QVERIFY(chat.canContinue(cut.id));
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
        QelLocalChat engine(QelLocalChatModel::layer(*setup.model));
        QelAskAIChat chat(QelAskAIChatOperations{{}, {}, &engine});
        chat.setQuestion(QStringLiteral("hello"));
        chat.send();
        QVERIFY(waitUntil([&] { return !chat.isBusy(); }));
        QCOMPARE(chat.messages().size(), 2);
        QCOMPARE(chat.messages().last().role, Role::error);
        QVERIFY2(chat.messages().last().text.startsWith(QStringLiteral("No local model is set up.")),
                 qPrintable(chat.messages().last().text));
    }

private:
    QTemporaryDir m_folder;
    QString m_modelFile;
    LocalModelTesting::ModelSetup m_setup;
    std::shared_ptr<RecordingModel> m_recording;
    std::unique_ptr<QelLocalChat> m_engine;
};

QTEST_GUILESS_MAIN(TestQelAskAILocalModel)
#include "tst_QelAskAILocalModel.moc"
