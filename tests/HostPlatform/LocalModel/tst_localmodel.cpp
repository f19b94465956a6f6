#include "LocalModelTestSupport.h"

#include "HostPlatform/LocalModel/LocalModel.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace HostPlatform;
using namespace LocalModelTesting;

Q_DECLARE_METATYPE(std::optional<HostPlatform::LocalModelReason>)
Q_DECLARE_METATYPE(HostPlatform::LocalModelOptions::Sampling)

namespace {

using Reason = std::optional<LocalModelReason>;

LocalModelSchema answerSchema()
{
    return LocalModelSchema::object({
        {QStringLiteral("answer"), LocalModelSchema::string(QStringLiteral("A direct answer."))},
        {QStringLiteral("steps"), LocalModelSchema::array(LocalModelSchema::string(), {}, 1, 2)},
        {QStringLiteral("sure"), LocalModelSchema::boolean()},
    });
}

} // namespace

class LocalModelTest : public QObject
{
    Q_OBJECT

private:
    using Setup = ModelSetup;

    Setup make(const QString &dataFolder, const std::function<void(LocalModelConfiguration &)> &adjust = {},
               const QVariantMap &settings = {})
    {
        return makeSetup(m_dir.filePath(QStringLiteral("defaults-%1.ini").arg(++m_files)), dataFolder, adjust, settings);
    }

    QString folderWith(const QString &name, const QByteArray &content)
    {
        const QString folder = m_dir.filePath(QStringLiteral("folder-%1").arg(++m_files));
        QDir().mkpath(folder);
        QFile file(folder + u'/' + name);
        file.open(QIODevice::WriteOnly);
        file.write(content);
        return folder;
    }

    QTemporaryDir m_dir;
    QString m_modelFolder;
    QString m_model;
    int m_files = 0;
    std::optional<Setup> m_real;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_modelFolder = m_dir.filePath(QStringLiteral("models"));
        m_model = makeModel(m_modelFolder);
        QVERIFY2(!m_model.isEmpty(), "the test model could not be made");
        m_real = make(m_modelFolder);
    }

    void reasons_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<Reason>("expected");
        QTest::addRow("available") << "available" << Reason();
        QTest::addRow("disabled") << "disabled" << Reason(LocalModelReason::disabled);
        QTest::addRow("runtime missing (node 18)") << "node18" << Reason(LocalModelReason::runtimeMissing);
        QTest::addRow("runtime missing (no node)") << "noNode" << Reason(LocalModelReason::runtimeMissing);
        QTest::addRow("runtime missing (no package)") << "noPackage" << Reason(LocalModelReason::runtimeMissing);
        QTest::addRow("model not installed") << "empty" << Reason(LocalModelReason::modelNotInstalled);
        QTest::addRow("chosen file missing") << "missingPath" << Reason(LocalModelReason::modelNotInstalled);
        QTest::addRow("not GGUF") << "notGguf" << Reason(LocalModelReason::modelInvalid);
        QTest::addRow("refused by the loader") << "damaged" << Reason(LocalModelReason::modelInvalid);
        QTest::addRow("not enough memory") << "memory" << Reason(LocalModelReason::notEnoughMemory);
        QTest::addRow("server off loopback") << "offLoopback" << Reason(LocalModelReason::serverUnreachable);
        QTest::addRow("server not http") << "notHttp" << Reason(LocalModelReason::serverUnreachable);
    }

    // Each reason, and a call in that state failing with it: nothing is made up.
    void reasons()
    {
        QFETCH(QString, scenario);
        QFETCH(Reason, expected);
        const QString data = QStringLiteral(QUILLBOX_TEST_DATA);
        std::function<void(LocalModelConfiguration &)> adjust;
        QVariantMap settings;
        QString folder = m_modelFolder;
        if (scenario == u"disabled")
            settings.insert(QLatin1StringView(LocalModelSettings::enabled), false);
        else if (scenario == u"node18")
            adjust = [data](LocalModelConfiguration &c) { c.nodeProgram = data + QStringLiteral("/node18"); };
        else if (scenario == u"noNode")
            adjust = [data](LocalModelConfiguration &c) { c.nodeProgram = data + QStringLiteral("/no-such-node"); };
        else if (scenario == u"noPackage")
            adjust = [data](LocalModelConfiguration &c) { c.runtimeModules = data; };
        else if (scenario == u"empty")
            folder = m_dir.filePath(QStringLiteral("nothing-here"));
        else if (scenario == u"missingPath")
            settings.insert(QLatin1StringView(LocalModelSettings::modelPath), m_dir.filePath(QStringLiteral("gone.gguf")));
        else if (scenario == u"notGguf")
            folder = folderWith(QStringLiteral("model.gguf"), "PK\x03\x04 not a model");
        else if (scenario == u"damaged")
            folder = folderWith(QStringLiteral("model.gguf"), QByteArray("GGUF\x03\0\0\0", 8) + QByteArray(64, '\xff'));
        else if (scenario == u"memory")
            adjust = [data](LocalModelConfiguration &c) {
                c.workerScript = data + QStringLiteral("/memory-worker.mjs");
                c.runtimeModules.clear();
            };
        else if (scenario == u"offLoopback")
            settings.insert(QLatin1StringView(LocalModelSettings::serverURL), QStringLiteral("http://192.0.2.1:8080"));
        else if (scenario == u"notHttp")
            settings.insert(QLatin1StringView(LocalModelSettings::serverURL), QStringLiteral("file:///etc/passwd"));

        Setup setup = make(folder, adjust, settings);
        // What the settings and files say is known at once; the rest is learnt in the
        // background, and learning it is signalled.
        const bool learnt = setup.model->unavailableReason() == LocalModelReason::loading;
        QSignalSpy changed(setup.model.get(), &LocalModel::availabilityChanged);
        LocalModelSession session = setup.model->session(QStringLiteral("Be brief."));
        const auto answer = await(session.respond(QStringLiteral("Hi"), LocalModelOptions::withLimit(4)));
        if (expected) {
            QVERIFY(!answer);
            QCOMPARE(answer.error().kind, LocalModelError::Kind::unavailable);
            QCOMPARE(answer.error().reason, *expected);
        } else {
            QVERIFY2(answer.has_value(), why(answer));
        }
        QCOMPARE(settledReason(*setup.model), expected);
        if (learnt)
            QVERIFY(changed.count() >= 1);
        else
            QCOMPARE(changed.count(), 0);
    }

    void changesAreSignalled()
    {
        const QString folder = m_dir.filePath(QStringLiteral("watched"));
        QDir().mkpath(folder);
        Setup setup = make(folder);
        QSignalSpy changed(setup.model.get(), &LocalModel::availabilityChanged);
        QSignalSpy modelChanged(setup.model.get(), &LocalModel::modelChanged);
        QCOMPARE(settledReason(*setup.model), Reason(LocalModelReason::modelNotInstalled));

        // A model dropped into the data folder is found through the folder watcher.
        QVERIFY(QFile::copy(m_model, folder + QStringLiteral("/dropped.gguf")));
        QTRY_COMPARE_WITH_TIMEOUT(setup.model->unavailableReason(), Reason(), 20'000);
        QVERIFY(changed.count() >= 1);
        QVERIFY(modelChanged.count() >= 1);

        const auto expectChange = [&](const char *key, const QVariant &value, Reason reason) {
            const qsizetype before = changed.count();
            setup.defaults->setValue(QLatin1StringView(key), value);
            QTRY_COMPARE_WITH_TIMEOUT(setup.model->unavailableReason(), reason, 20'000);
            QVERIFY(changed.count() > before);
        };
        expectChange(LocalModelSettings::enabled, false, LocalModelReason::disabled);
        expectChange(LocalModelSettings::enabled, true, Reason());
        expectChange(LocalModelSettings::modelPath, m_dir.filePath(QStringLiteral("absent.gguf")), LocalModelReason::modelNotInstalled);
        expectChange(LocalModelSettings::modelPath, QString(), Reason());
        const QString notModel = folderWith(QStringLiteral("notes.gguf"), "just text");
        expectChange(LocalModelSettings::modelPath, notModel + QStringLiteral("/notes.gguf"), LocalModelReason::modelInvalid);
        expectChange(LocalModelSettings::modelPath, QString(), Reason());
        expectChange(LocalModelSettings::serverURL, QStringLiteral("http://10.1.2.3/"), LocalModelReason::serverUnreachable);
        expectChange(LocalModelSettings::serverURL, QString(), Reason());
    }

    void answersWithCountsAndLimits()
    {
        LocalModel &model = *m_real->model;
        LocalModelSession session = model.session(QStringLiteral("You are terse."));
        const auto answer = await(session.respond(QStringLiteral("Say something."), LocalModelOptions::withLimit(8)));
        QVERIFY2(answer.has_value(), why(answer));
        QVERIFY(answer->outputTokens > 0 && answer->outputTokens <= 8);
        QVERIFY(answer->promptTokens > 0);
        QCOMPARE(model.contextSize(), 2048);
        QVERIFY(!model.supportsImages()); // the worker reads text only

        const auto count = await(model.tokenCount(QStringLiteral("hello world")));
        QVERIFY(count.has_value());
        QVERIFY(*count > 0);
        const auto longer = await(model.tokenCount(QStringLiteral("hello world, hello world")));
        QVERIFY(*longer > *count);
    }

    void overflowIsRefused_data()
    {
        QTest::addColumn<int>("promptWords");
        QTest::addColumn<int>("limit");
        QTest::addRow("limit past the context") << 1 << 4000;
        QTest::addRow("prompt past the context") << 3000 << 16;
        QTest::addRow("prompt and limit together") << 400 << 1900;
    }

    void overflowIsRefused()
    {
        QFETCH(int, promptWords);
        QFETCH(int, limit);
        LocalModelSession session = m_real->model->session(QStringLiteral("Instructions."));
        QStringList words(promptWords, QStringLiteral("word"));
        const auto answer = await(session.respond(words.join(u' '), LocalModelOptions::withLimit(limit)));
        QVERIFY(!answer);
        QCOMPARE(answer.error().kind, LocalModelError::Kind::contextExceeded);
    }

    void streamsGrowingSnapshots()
    {
        LocalModelSession session = m_real->model->session(QStringLiteral("Stream."));
        QStringList snapshots;
        const auto answer = await(session.streamResponse(QStringLiteral("Tell a story."), LocalModelOptions::withLimit(40),
                                                         [&](const QString &text) { snapshots.append(text); }));
        QVERIFY2(answer.has_value(), why(answer));
        QTRY_VERIFY(!snapshots.isEmpty() && snapshots.last() == answer->text);
        QVERIFY(snapshots.size() >= 2);
        for (qsizetype i = 1; i < snapshots.size(); ++i)
            QVERIFY(snapshots[i].startsWith(snapshots[i - 1]));
        QVERIFY(answer->stoppedAtLimit);
    }

    void cancelEndsTheGenerationEarly()
    {
        LocalModelSession session = m_real->model->session(QStringLiteral("Go on."));
        CancellationToken token;
        bool started = false;
        auto future = session.streamResponse(QStringLiteral("Write at length."), LocalModelOptions::withLimit(1800),
                                             [&](const QString &) { started = true; }, token);
        QTRY_VERIFY_WITH_TIMEOUT(started, 20'000);
        QElapsedTimer clock;
        clock.start();
        token.cancel();
        const auto answer = await(future);
        QVERIFY(!answer);
        QCOMPARE(answer.error().kind, LocalModelError::Kind::cancelled);
        // The generation would run for many seconds; the wide bound keeps a loaded test machine
        // from failing a cancellation that did stop it.
        QVERIFY(clock.elapsed() < 5000);

        const auto next = await(session.respond(QStringLiteral("Again."), LocalModelOptions::withLimit(4)));
        QVERIFY2(next.has_value(), why(next));
    }

    void interactiveCallsGoAheadOfWaitingOnes()
    {
        LocalModelSession session = m_real->model->session(QStringLiteral("Queue."));
        QMutex mutex;
        QStringList finished;
        using Answer = LocalModelResult<LocalModelResponse>;
        const auto noteWhenDone = [&](QFuture<Answer> future, const QString &name) {
            return future.then(QtFuture::Launch::Sync, [&mutex, &finished, name](const Answer &answer) {
                QMutexLocker lock(&mutex);
                finished.append(name);
                return answer;
            });
        };
        bool started = false;
        CancellationToken stop;
        auto running = noteWhenDone(session.streamResponse(QStringLiteral("Write at length."), LocalModelOptions::withLimit(1800),
                                                           [&](const QString &) { started = true; }, stop),
                                    QStringLiteral("running"));
        QTRY_VERIFY_WITH_TIMEOUT(started, 20'000);
        auto background = noteWhenDone(session.respond(QStringLiteral("Later."), LocalModelOptions::withLimit(4)),
                                       QStringLiteral("background"));
        LocalModelOptions urgent = LocalModelOptions::withLimit(4);
        urgent.interactive = true;
        auto interactive = noteWhenDone(session.respond(QStringLiteral("Now."), urgent), QStringLiteral("interactive"));
        // Both wait behind the long answer until it is stopped; then the interactive one runs first.
        QTest::qWait(300);
        stop.cancel();
        QCOMPARE(await(running).error().kind, LocalModelError::Kind::cancelled);
        for (auto *future : {&background, &interactive}) {
            const auto answer = await(*future);
            QVERIFY2(answer.has_value(), why(answer));
        }
        QCOMPARE(finished, (QStringList{QStringLiteral("running"), QStringLiteral("interactive"), QStringLiteral("background")}));
    }

    void structuredAnswersKeepTheirSchema_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addRow("room enough") << 300;
        QTest::addRow("cut at the limit") << 9;
    }

    void structuredAnswersKeepTheirSchema()
    {
        QFETCH(int, limit);
        LocalModelSession session = m_real->model->session(QStringLiteral("Answer in JSON."));
        LocalModelOptions options = LocalModelOptions::withLimit(limit);
        options.sampling = LocalModelOptions::Sampling::seeded;
        options.seed = 11;
        const auto answer = await(session.respond(QStringLiteral("Why did it fail?"), answerSchema(), true, options));
        QVERIFY2(answer.has_value(), why(answer));
        QVERIFY(!answerSchema().mismatch(answer->content));
        const qsizetype steps = answer->content.value(u"steps").toArray().size();
        if (answer->response.stoppedAtLimit)
            QVERIFY(steps <= 2);
        else
            QVERIFY(steps >= 1 && steps <= 2);
        if (limit < 20)
            QVERIFY(answer->response.stoppedAtLimit);
    }

    void samplingRepeats_data()
    {
        QTest::addColumn<LocalModelOptions::Sampling>("sampling");
        QTest::addRow("greedy") << LocalModelOptions::Sampling::greedy;
        QTest::addRow("seeded") << LocalModelOptions::Sampling::seeded;
    }

    void samplingRepeats()
    {
        QFETCH(LocalModelOptions::Sampling, sampling);
        LocalModelSession session = m_real->model->session(QStringLiteral("Repeat."));
        LocalModelOptions options = LocalModelOptions::withLimit(12);
        options.sampling = sampling;
        options.seed = 42;
        const auto first = await(session.respond(QStringLiteral("Same prompt."), options));
        const auto second = await(session.respond(QStringLiteral("Same prompt."), options));
        QVERIFY(first && second);
        QCOMPARE(second->text, first->text);
    }

    void killedWorkerFailsOneCall()
    {
        LocalModelSession session = m_real->model->session(QStringLiteral("Long."));
        bool started = false;
        auto future = session.streamResponse(QStringLiteral("Keep going."), LocalModelOptions::withLimit(1800),
                                             [&](const QString &) { started = true; });
        QTRY_VERIFY_WITH_TIMEOUT(started, 20'000);
        const QList<qint64> workers = childProcesses("llama-worker.mjs");
        QCOMPARE(workers.size(), 1);
        ::kill(pid_t(workers.first()), SIGKILL);
        const auto answer = await(future);
        QVERIFY(!answer);
        // Cut off, never passed off as a whole answer; the next call starts a new worker.
        QCOMPARE(answer.error().kind, LocalModelError::Kind::interrupted);

        const auto next = await(session.respond(QStringLiteral("Back?"), LocalModelOptions::withLimit(4)));
        QVERIFY2(next.has_value(), why(next));
    }

    // With the byte-level pieces of a real vocabulary, the runtime fails inside its own batch
    // scheduling on every schema-held answer of a random model; the worker fails that call and
    // goes on serving, in the same process.
    void aRuntimeFailureFailsOnlyItsCall()
    {
        const QString folder = m_dir.filePath(QStringLiteral("wide-vocabulary"));
        QVERIFY(!makeModel(folder, QStringLiteral("wide.gguf"), QStringLiteral("tiny"), 7,
                           {QStringLiteral("--vocab"), QStringLiteral("60000")})
                     .isEmpty());
        const QList<qint64> others = childProcesses("llama-worker.mjs");
        Setup setup = make(folder);
        LocalModelSession session = setup.model->session(QStringLiteral("Answer in JSON."));
        LocalModelOptions options = LocalModelOptions::withLimit(60);
        options.sampling = LocalModelOptions::Sampling::greedy;
        QVERIFY(await(session.respond(QStringLiteral("Warm up."), LocalModelOptions::withLimit(2))).has_value());
        QList<qint64> workers = childProcesses("llama-worker.mjs");
        for (qint64 other : others)
            workers.removeAll(other);
        QCOMPARE(workers.size(), 1);

        for (int round = 0; round < 2; ++round) {
            const auto structured = await(session.respond(QStringLiteral("Why did it fail?"), answerSchema(), true, options));
            QVERIFY(!structured);
            QCOMPARE(structured.error().kind, LocalModelError::Kind::generation);
            const auto plain = await(session.respond(QStringLiteral("Still there?"), LocalModelOptions::withLimit(8)));
            QVERIFY2(plain.has_value(), why(plain));
            QVERIFY(childProcesses("llama-worker.mjs").contains(workers.first()));
        }
    }

    void brokenWorkersFailTheirCall_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addRow("hangs") << "hang-worker.mjs";
        QTest::addRow("exits") << "exit-worker.mjs";
        QTest::addRow("prints garbage") << "garbage-worker.mjs";
    }

    void brokenWorkersFailTheirCall()
    {
        QFETCH(QString, script);
        const QString data = QStringLiteral(QUILLBOX_TEST_DATA);
        Setup setup = make(m_modelFolder, [&](LocalModelConfiguration &c) {
            c.workerScript = data + u'/' + script;
            c.runtimeModules.clear();
            c.heartbeatTimeoutMs = 500;
        });
        LocalModelSession session = setup.model->session(QStringLiteral("x"));
        const auto answer = await(session.respond(QStringLiteral("Hi"), LocalModelOptions::withLimit(4)), 20'000);
        QVERIFY(!answer);
        QCOMPARE(answer.error().kind, LocalModelError::Kind::interrupted);
        QVERIFY(answer.error().description() != u"test: no answer in time");
    }

    void idleWorkerEnds()
    {
        Setup setup = make(m_modelFolder, [](LocalModelConfiguration &c) { c.idleTimeoutMs = 300; });
        const qsizetype before = childProcesses("llama-worker.mjs").size();
        LocalModelSession session = setup.model->session(QStringLiteral("x"));
        QVERIFY(await(session.respond(QStringLiteral("Hi"), LocalModelOptions::withLimit(2))).has_value());
        QTRY_COMPARE_WITH_TIMEOUT(childProcesses("llama-worker.mjs").size(), before, 5000);
        QVERIFY(await(session.respond(QStringLiteral("Hi again"), LocalModelOptions::withLimit(2))).has_value());
    }

    void cleanupTestCase()
    {
        m_real.reset();
    }
};

QTEST_GUILESS_MAIN(LocalModelTest)
#include "tst_localmodel.moc"
