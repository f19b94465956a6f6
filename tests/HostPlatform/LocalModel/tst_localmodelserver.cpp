#include "LocalModelTestSupport.h"

#include "HostPlatform/LocalModel/LoopbackHttp.h"
#include "HostPlatform/LocalModel/LocalModelBackend.h"
#include "HostPlatform/LocalModel/ServerBackend.h"

#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QTest>

#include <memory>

using namespace HostPlatform;
using namespace LocalModelTesting;

Q_DECLARE_METATYPE(std::optional<HostPlatform::LocalModelReason>)

namespace {

using Reason = std::optional<LocalModelReason>;

// The lines the test server wrote to its log so far.
QStringList logged(const QString &file)
{
    QFile log(file);
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// Answers the next connection's request at `server`, which the test plays itself.
bool answerNext(QTcpServer &server, const QByteArray &status, const QByteArray &body)
{
    // The model's thread connects; this one keeps its events going meanwhile.
    if (!QTest::qWaitFor([&] { return server.hasPendingConnections(); }, 5000))
        return false;
    QTcpSocket *socket = server.nextPendingConnection();
    QByteArray request = socket->readAll();
    while (!request.contains("\r\n\r\n") && socket->waitForReadyRead(5000))
        request += socket->readAll();
    socket->write("HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size())
                  + "\r\nConnection: close\r\n\r\n" + body);
    socket->waitForBytesWritten(5000);
    socket->disconnectFromHost();
    return request.startsWith("GET ");
}

} // namespace

class LocalModelServerTest : public QObject
{
    Q_OBJECT

private:
    // The data folder holds a model too: the server setting wins over it.
    ModelSetup overServer(const QString &url, const std::function<void(LocalModelConfiguration &)> &adjust = {})
    {
        return makeSetup(m_dir.filePath(QStringLiteral("defaults-%1.ini").arg(++m_files)), m_modelFolder, adjust,
                         {{QLatin1StringView(LocalModelSettings::serverURL), url}});
    }

    // A scripted server logging to a file of its own; `extra` adds options such as "--port".
    QString startLogged(TestServer &server, const QString &mode, const QStringList &extra = {})
    {
        const QString log = m_dir.filePath(QStringLiteral("server-%1.log").arg(++m_files));
        return server.start(mode, {}, QStringList{QStringLiteral("--log"), log} + extra) ? log : QString();
    }

    QTemporaryDir m_dir;
    QString m_modelFolder;
    QString m_model;
    int m_files = 0;
    TestServer m_server;

private Q_SLOTS:
    void initTestCase()
    {
        m_modelFolder = m_dir.filePath(QStringLiteral("models"));
        m_model = makeModel(m_modelFolder);
        QVERIFY(!m_model.isEmpty());
        QVERIFY(m_server.start(QStringLiteral("ok"), m_model));
    }

    void streamsFromTheServer()
    {
        ModelSetup setup = overServer(m_server.url());
        QCOMPARE(settledReason(*setup.model), Reason());
        QCOMPARE(setup.model->contextSize(), 2048);
        LocalModelSession session = setup.model->session(QStringLiteral("Be brief."));
        QStringList snapshots;
        const auto answer = await(session.streamResponse(QStringLiteral("Hello"), LocalModelOptions::withLimit(24),
                                                         [&](const QString &text) { snapshots.append(text); }));
        QVERIFY2(answer.has_value(), why(answer));
        QTRY_VERIFY(!snapshots.isEmpty() && snapshots.last() == answer->text);
        for (qsizetype i = 1; i < snapshots.size(); ++i)
            QVERIFY(snapshots[i].startsWith(snapshots[i - 1]));
        QVERIFY(answer->stoppedAtLimit);
        QVERIFY(answer->outputTokens > 0 && answer->outputTokens <= 24);

        const auto count = await(setup.model->tokenCount(QStringLiteral("hello world")));
        QVERIFY(count.has_value());
        QVERIFY(*count > 0);
    }

    void answersWithItsSchema_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addRow("room enough") << 200;
        QTest::addRow("cut at the limit") << 8;
    }

    void answersWithItsSchema()
    {
        QFETCH(int, limit);
        ModelSetup setup = overServer(m_server.url());
        const LocalModelSchema schema = LocalModelSchema::object({
            {QStringLiteral("title"), LocalModelSchema::string(QStringLiteral("A short title."))},
            {QStringLiteral("items"), LocalModelSchema::array(LocalModelSchema::string(), {}, 1, 2)},
        });
        LocalModelOptions options = LocalModelOptions::withLimit(limit);
        options.sampling = LocalModelOptions::Sampling::seeded;
        options.seed = 5;
        const auto answer = await(setup.model->session(QStringLiteral("JSON.")).respond(QStringLiteral("Go"), schema, true, options));
        QVERIFY2(answer.has_value(), why(answer));
        QVERIFY(!schema.mismatch(answer->content));
    }

    void scriptedFailures_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<Reason>("reason");
        QTest::addColumn<LocalModelError::Kind>("failure");
        QTest::addRow("503 while loading") << "loading" << Reason(LocalModelReason::loading) << LocalModelError::Kind::unavailable;
        QTest::addRow("400 for an overlong prompt") << "overlong" << Reason() << LocalModelError::Kind::contextExceeded;
        QTest::addRow("redirect refused") << "redirect" << Reason(LocalModelReason::serverUnreachable) << LocalModelError::Kind::unavailable;
        QTest::addRow("an answer that is no stream") << "garbage" << Reason() << LocalModelError::Kind::generation;
    }

    void scriptedFailures()
    {
        QFETCH(QString, mode);
        QFETCH(Reason, reason);
        QFETCH(LocalModelError::Kind, failure);
        TestServer server;
        QVERIFY(server.start(mode, mode == u"overlong" ? m_model : QString()));
        ModelSetup setup = overServer(server.url());
        if (reason == LocalModelReason::loading) {
            QTRY_COMPARE_WITH_TIMEOUT(setup.model->unavailableReason(), reason, 20'000);
        } else {
            QCOMPARE(settledReason(*setup.model), reason);
        }
        const auto answer = await(setup.model->session({}).respond(QStringLiteral("Hi"), LocalModelOptions::withLimit(4)));
        QVERIFY(!answer);
        QVERIFY2(answer.error().kind == failure, qPrintable(answer.error().description()));
        if (failure == LocalModelError::Kind::unavailable)
            QCOMPARE(answer.error().reason, *reason);
        if (mode == u"garbage")
            QCOMPARE(answer.error().message, QStringLiteral("the server's answer could not be read as an OpenAI-compatible stream"));
    }

    // Every way a server fails says what happened, in the server's own words where it gave
    // some: the status and its message, a stall, a body that is no stream, a cut connection.
    void failuresSayWhatHappened_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<LocalModelError::Kind>("failure");
        QTest::addColumn<QString>("message"); // the error's message, or what the look heard
        const QString said = QStringLiteral("model runner crashed: out of memory while loading tensors");
        QTest::addRow("completions answer 500") << "completion500" << LocalModelError::Kind::generation
                                                << QStringLiteral("the server answered 500: ") + said;
        QTest::addRow("everything answers 500") << "500" << LocalModelError::Kind::unavailable
                                                << QStringLiteral("answered 500: ") + said;
        QTest::addRow("garbage") << "garbage" << LocalModelError::Kind::generation
                                 << QStringLiteral("the server's answer could not be read as an OpenAI-compatible stream");
        QTest::addRow("events of no known shape") << "shapeless" << LocalModelError::Kind::generation
                                                  << QStringLiteral("the server's answer could not be read as an OpenAI-compatible stream");
        QTest::addRow("cut mid-stream") << "cut" << LocalModelError::Kind::interrupted << QString();
        QTest::addRow("stall") << "stall" << LocalModelError::Kind::interrupted
                               << QStringLiteral("the server sent nothing for 1 s, so the request was stopped");
        QTest::addRow("down") << "down" << LocalModelError::Kind::unavailable << QString();
    }

    void failuresSayWhatHappened()
    {
        QFETCH(QString, mode);
        QFETCH(LocalModelError::Kind, failure);
        QFETCH(QString, message);
        const int silence = std::exchange(ServerBackend::silenceLimitMs, 1000);
        const auto restore = qScopeGuard([silence] { ServerBackend::silenceLimitMs = silence; });
        TestServer server;
        const QString log = startLogged(server, mode);
        QVERIFY(!log.isEmpty());
        ModelSetup setup = overServer(server.url());
        settledReason(*setup.model);
        QString shown;
        const auto answer = await(setup.model->session({}).streamResponse(
            QStringLiteral("Steps?"), LocalModelOptions::withLimit(100), [&](const QString &text) { shown = text; }), 20'000);
        QVERIFY(!answer);
        QVERIFY2(answer.error().kind == failure, qPrintable(answer.error().description()));
        if (failure == LocalModelError::Kind::unavailable) {
            QCOMPARE(answer.error().reason, LocalModelReason::serverUnreachable);
            QCOMPARE(setup.model->unavailableDetail(), message);
            return;
        }
        if (!message.isEmpty())
            QCOMPARE(answer.error().message, message);
        QVERIFY(!answer.error().message.isEmpty());
        if (mode == u"cut")
            QCOMPARE(shown, QStringLiteral("Here are the "));
        if (mode == u"stall")
            QTRY_VERIFY_WITH_TIMEOUT(logged(log).contains(QStringLiteral("closed by client")), 5000);
    }

    // A server that says its model reads images gets the picture as an image part ahead of the
    // prompt; one that does not is never sent it.
    void anImageGoesOnlyToAModelThatReadsImages_data()
    {
        QTest::addColumn<bool>("vision");
        QTest::addRow("reads images") << true;
        QTest::addRow("text only") << false;
    }

    void anImageGoesOnlyToAModelThatReadsImages()
    {
        QFETCH(bool, vision);
        TestServer server;
        const QString log = startLogged(server, QStringLiteral("scripted"),
                                        vision ? QStringList{QStringLiteral("--vision")} : QStringList());
        QVERIFY(!log.isEmpty());
        ModelSetup setup = overServer(server.url());
        QCOMPARE(settledReason(*setup.model), Reason());
        QCOMPARE(setup.model->supportsImages(), vision);
        LocalModelOptions options = LocalModelOptions::withLimit(20);
        options.image = LocalModelOptions::Image{QByteArray("\x89PNG\r\n\x1a\nnot really"), QStringLiteral("Screenshot")};
        const auto answer = await(setup.model->session({}).respond(QStringLiteral("Compare."), options));
        QVERIFY2(answer.has_value(), why(answer));
        const QString messages = logged(log).filter(QStringLiteral("messages ")).join(u'\n');
        QCOMPARE(messages.contains(QStringLiteral("\"type\":\"image_url\"")), vision);
        QCOMPARE(messages.contains(QStringLiteral("<image ")), vision);
        QVERIFY(messages.contains(QStringLiteral("Compare.")));
    }

    void closedPortIsUnreachable()
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        ModelSetup setup = overServer(QStringLiteral("http://127.0.0.1:%1").arg(port));
        QCOMPARE(settledReason(*setup.model), Reason(LocalModelReason::serverUnreachable));
        const auto answer = await(setup.model->session({}).respond(QStringLiteral("Hi")));
        QVERIFY(!answer);
        QCOMPARE(answer.error().reason, LocalModelReason::serverUnreachable);
    }

    void onlyLoopbackIsAccepted_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("accepted");
        QTest::addRow("127.0.0.1") << "http://127.0.0.1:8080/" << true;
        QTest::addRow("127.8.9.10") << "http://127.8.9.10:8080" << true;
        QTest::addRow("::1") << "http://[::1]:8080" << true;
        QTest::addRow("localhost") << "http://localhost:8080" << true;
        QTest::addRow("private range") << "http://192.168.1.2:8080" << false;
        QTest::addRow("public") << "http://198.51.100.7/" << false;
        QTest::addRow("mapped v4 off loopback") << "http://[::ffff:10.0.0.1]/" << false;
        QTest::addRow("https") << "https://127.0.0.1/" << false;
        QTest::addRow("user info") << "http://user:secret@127.0.0.1/" << false;
        QTest::addRow("not a URL") << "127.0.0.1:8080" << false;
    }

    // Refused before any connection: nothing is sent off this machine.
    void onlyLoopbackIsAccepted()
    {
        QFETCH(QString, url);
        QFETCH(bool, accepted);
        QCOMPARE(LoopbackEndpoint::resolve(QUrl(url)).has_value(), accepted);
    }

    void serverWithoutTokenizerEstimates()
    {
        TestServer server;
        QVERIFY(server.start(QStringLiteral("ok"), m_model, {QStringLiteral("--no-tokenize")}));
        ModelSetup setup = overServer(server.url());
        const QString text(300, u'a');
        const auto count = await(setup.model->tokenCount(text));
        QVERIFY(count.has_value());
        QCOMPARE(*count, estimatedTokenCount(text));
        QCOMPARE(*count, 200);
    }

    void cancelStopsTheServerStream()
    {
        ModelSetup setup = overServer(m_server.url());
        CancellationToken token;
        bool started = false;
        auto future = setup.model->session({}).streamResponse(QStringLiteral("Long"), LocalModelOptions::withLimit(1500),
                                                               [&](const QString &) { started = true; }, token);
        QTRY_VERIFY_WITH_TIMEOUT(started, 20'000);
        token.cancel();
        const auto answer = await(future, 5000);
        QVERIFY(!answer);
        QCOMPARE(answer.error().kind, LocalModelError::Kind::cancelled);
        const auto next = await(setup.model->session({}).respond(QStringLiteral("Next"), LocalModelOptions::withLimit(3)));
        QVERIFY2(next.has_value(), why(next));
    }

    // A failed call marks the server unreachable, and the next call asks it again: once it is
    // back (on the same port) the question reaches it and is answered.
    void askedAgainAfterAFailure_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addRow("by the next request") << "request";
        QTest::addRow("by the periodic look of an open screen") << "watch";
        QTest::addRow("by reading the availability again") << "read";
    }

    void askedAgainAfterAFailure()
    {
        QFETCH(QString, how);
        TestServer first;
        QVERIFY(!startLogged(first, QStringLiteral("scripted")).isEmpty());
        const int port = first.port();
        ModelSetup setup = overServer(first.url(), [](LocalModelConfiguration &c) { c.recheckIntervalMs = 200; });
        QCOMPARE(settledReason(*setup.model), Reason());
        first.stop();

        LocalModelSession session = setup.model->session({});
        const auto failed = await(session.respond(QStringLiteral("Hi")));
        QVERIFY(!failed);
        QCOMPARE(failed.error().kind, LocalModelError::Kind::unavailable);
        QCOMPARE(failed.error().reason, LocalModelReason::serverUnreachable);
        QCOMPARE(setup.model->unavailableReason(), Reason(LocalModelReason::serverUnreachable));

        TestServer back;
        const QString log = startLogged(back, QStringLiteral("scripted"), {QStringLiteral("--port"), QString::number(port)});
        QVERIFY(!log.isEmpty());
        if (how == u"watch") {
            LocalModelWatch watch(*setup.model);
            QTRY_COMPARE_WITH_TIMEOUT(setup.model->unavailableReason(), Reason(), 5000);
            QVERIFY(logged(log).contains(QStringLiteral("request GET /v1/models")));
        } else if (how == u"read") {
            QSignalSpy changed(setup.model.get(), &LocalModel::availabilityChanged);
            QTRY_COMPARE_WITH_TIMEOUT(setup.model->unavailableReason(), Reason(), 10'000);
            QVERIFY(changed.count() >= 1);
        }
        const auto answer = await(session.respond(QStringLiteral("Hi again")));
        QVERIFY2(answer.has_value(), why(answer));
        QCOMPARE(answer->text, QStringLiteral("Here are the steps:\n\n- Check the **input**.\n- Fix the error.\n- Run it again.\n"));
        QVERIFY(logged(log).contains(QStringLiteral("request POST /v1/chat/completions")));
        QCOMPARE(setup.model->unavailableReason(), Reason());
    }

    // Cancelling closes the stream: the server sees its client go, and no text follows.
    void cancelClosesTheConnection()
    {
        TestServer server;
        const QString log = startLogged(server, QStringLiteral("hold"));
        QVERIFY(!log.isEmpty());
        ModelSetup setup = overServer(server.url());
        CancellationToken token;
        QStringList snapshots;
        auto future = setup.model->session({}).streamResponse(QStringLiteral("Hold"), LocalModelOptions::withLimit(100),
                                                               [&](const QString &text) { snapshots.append(text); }, token);
        QTRY_COMPARE_WITH_TIMEOUT(snapshots.size(), 3, 10'000);
        token.cancel();
        const auto answer = await(future, 5000);
        QVERIFY(!answer);
        QCOMPARE(answer.error().kind, LocalModelError::Kind::cancelled);
        QTRY_VERIFY_WITH_TIMEOUT(logged(log).contains(QStringLiteral("closed by client")), 5000);
        QCOMPARE(snapshots.size(), 3);
    }

    // Changing the server while a question or a look is under way: the question ends, the
    // look (about the old server) is dropped, and the new server is looked at and answers.
    void changingTheServerEndsWhatRanOnTheOldOne()
    {
        TestServer held;
        QVERIFY(!startLogged(held, QStringLiteral("hold")).isEmpty());
        QTcpServer silent; // takes connections and never answers
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        ModelSetup setup = overServer(held.url());
        QCOMPARE(settledReason(*setup.model), Reason());
        bool started = false;
        auto future = setup.model->session({}).streamResponse(QStringLiteral("Hold"), LocalModelOptions::withLimit(100),
                                                               [&](const QString &) { started = true; });
        QTRY_VERIFY_WITH_TIMEOUT(started, 10'000);

        const QString setting = QLatin1StringView(LocalModelSettings::serverURL);
        setup.defaults->setValue(setting, QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort()));
        const auto answer = await(future, 5000);
        QVERIFY(!answer);
        QCOMPARE(answer.error().message, QStringLiteral("the model changed"));
        QTRY_VERIFY(silent.hasPendingConnections());

        setup.defaults->setValue(setting, m_server.url());
        QCOMPARE(settledReason(*setup.model), Reason());
        const auto next = await(setup.model->session({}).respond(QStringLiteral("Next"), LocalModelOptions::withLimit(3)));
        QVERIFY2(next.has_value(), why(next));
    }

    // A look asked for while one runs follows it: the running one may have begun before the
    // server came back, as when Try again is pressed just after the server starts.
    void aRecheckDuringALookLooksAgain()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        ModelSetup setup = overServer(QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()));
        QTRY_VERIFY(server.hasPendingConnections());
        setup.model->recheck();
        QVERIFY(answerNext(server, "503 Service Unavailable", "{}"));
        QVERIFY(answerNext(server, "200 OK", R"({"data":[{"id":"m"}]})"));
        QVERIFY(answerNext(server, "404 Not Found", {}));
        QTRY_COMPARE_WITH_TIMEOUT(setup.model->unavailableReason(), Reason(), 5000);
    }

    // A server that takes the connection and never answers is not waited for without end.
    void aServerThatNeverAnswersIsUnreachable()
    {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        ModelSetup setup = overServer(QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort()));
        QTRY_COMPARE_WITH_TIMEOUT(setup.model->unavailableReason(), Reason(LocalModelReason::serverUnreachable),
                                  ServerBackend::probeTimeoutMs + 5000);
    }

    // A question asked while a look waits on a server that stalled is not answered by that
    // look's "does not answer": the server, back meanwhile, is looked at afresh and asked.
    void aQuestionAfterAStallReachesTheServerBack()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        ModelSetup setup = overServer(QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()));
        QTRY_VERIFY(server.hasPendingConnections());
        std::unique_ptr<QTcpSocket> stalled(server.nextPendingConnection()); // the first look, never answered
        QTest::qWait(ServerBackend::staleLookMs + 200);

        QFuture<LocalModelResult<LocalModelResponse>> pending =
            setup.model->session({}).respond(QStringLiteral("Hi"), LocalModelOptions::withLimit(4));
        QByteArray asked;
        QElapsedTimer clock;
        clock.start();
        while (!pending.isFinished() && clock.elapsed() < ServerBackend::probeTimeoutMs / 2) {
            if (!QTest::qWaitFor([&] { return server.hasPendingConnections() || pending.isFinished(); }, 200))
                continue;
            if (pending.isFinished())
                break;
            QTcpSocket *socket = server.nextPendingConnection();
            QByteArray request = socket->readAll();
            while (!request.contains("\r\n\r\n") && socket->waitForReadyRead(2000))
                request += socket->readAll();
            const QByteArray line = request.left(request.indexOf("\r\n"));
            asked += line + '\n';
            const bool models = line.startsWith("GET /v1/models");
            const QByteArray status = models ? "200 OK" : line.startsWith("POST /v1/chat") ? "500 Internal Server Error" : "404 Not Found";
            const QByteArray body = models ? R"({"data":[{"id":"m"}]})" : "{}";
            socket->write("HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size())
                          + "\r\nConnection: close\r\n\r\n" + body);
            socket->waitForBytesWritten(2000);
            socket->disconnectFromHost();
        }
        const auto answer = await(pending, 5000);
        QVERIFY(!answer);
        QVERIFY2(answer.error().kind == LocalModelError::Kind::generation, qPrintable(answer.error().description()));
        QVERIFY2(asked.contains("POST /v1/chat/completions"), asked.constData());
    }

    // A stream that stops without "[DONE]" or a finish reason is never passed off as a whole
    // answer, even when its body ended as an unframed body does, with the connection.
    void cutOffStreamIsInterrupted_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addRow("chunked") << QStringList();
        QTest::addRow("unframed") << QStringList{QStringLiteral("--unframed")};
    }

    void cutOffStreamIsInterrupted()
    {
        QFETCH(QStringList, options);
        TestServer server;
        QVERIFY(!startLogged(server, QStringLiteral("die"), options).isEmpty());
        ModelSetup setup = overServer(server.url());
        QString shown;
        const auto answer = await(setup.model->session({}).streamResponse(
            QStringLiteral("Steps?"), LocalModelOptions::withLimit(100), [&](const QString &text) { shown = text; }));
        QVERIFY(!answer);
        QCOMPARE(answer.error().kind, LocalModelError::Kind::interrupted);
        QTRY_COMPARE(shown, QStringLiteral("Here are the "));
        // The server is gone, and the model says so without another question.
        QTRY_COMPARE_WITH_TIMEOUT(setup.model->unavailableReason(), Reason(LocalModelReason::serverUnreachable), 5000);
    }
};

QTEST_GUILESS_MAIN(LocalModelServerTest)
#include "tst_localmodelserver.moc"
