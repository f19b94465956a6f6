/*
 * Runs the input repair end to end against a local model, first a generated one with random
 * weights and then test servers that answer, hang or fail in a chosen way. The generated model is
 * set up once for the class, while the server tests start their own server and point a setup of
 * their own at it. The tests that go through the controller open the same unfinished YAML list in
 * a workspace, start a repair and check the state, the message and the tool's input. What a server
 * received is read back from its log file. Both the model generator and the servers need node, and
 * tests are skipped without it.
 */
#include "Engines/AI/QelAIContext.h"
#include "DesktopWorkspace/AskAI/QelRepairModel.h"
#include "DesktopWorkspace/Shell/QelInputRepairController.h"
#include "DesktopWorkspace/Shell/QelvarWorkspace.h"

#include "../../HostPlatform/LocalModel/LocalModelTestSupport.h"
#include "HostPlatform/LocalModel/ServerBackend.h"

#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace DesktopWorkspace;
using namespace Qt::Literals::StringLiterals;

// The repair on the generated random-weight model: its answers are noise, so what is checked is
// the structure only. No answer that fails a check reaches the tool, and the flow ends in one
// sentence with the input as it was.
class tst_QelInputRepairLocalModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before all tests. A skip here skips the whole class, including the tests that use
    // only a server.
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        const QString file = LocalModelTesting::makeModel(m_folder.filePath(QStringLiteral("data")));
        if (file.isEmpty())
            QSKIP("the model generator needs node");
        m_setup = LocalModelTesting::makeSetup(m_folder.filePath(QStringLiteral("defaults.conf")),
                                               m_folder.filePath(QStringLiteral("data")));
        // No reason means the model is ready for use. The call also waits for that to be settled,
        // so the tests do not race against loading.
        QCOMPARE(LocalModelTesting::settledReason(*m_setup.model), std::nullopt);
        m_repair = std::make_unique<QelRepairModel>(QelLocalChatModel::layer(*m_setup.model));
    }

    // The repair model is built on a layer over the setup's model, so it has to go first.
    void cleanupTestCase()
    {
        m_repair.reset();
        m_setup = {};
    }

    void answerFailingAChecksNeverChangesTheInput()
    {
        QTemporaryDir dir;
        HostPlatform::UserDefaults defaults(dir.filePath(QStringLiteral("defaults.ini")));
        QelvarWorkspace workspace(&defaults);
        QelInputRepairController controller(workspace);
        // The engine is put together by hand here, so that it uses the repair model of the class.
        // The options are copied into the lambda, which keeps the engine independent of this
        // local.
        QelInputRepairOptions options{true, QelInputRepairController::modelCall(*m_repair)};
        controller.setEngine([options](const QelAIInput &input) { return proposeInputRepair(input, options); });

        const QString broken = QStringLiteral("name: quill\nitems: [a, b");
        workspace.selectTool(ToolKind::yaml);
        workspace.openToolWithInput(broken, ToolKind::yaml);
        // Taken before the repair starts, as the reference for "unchanged" in the checks below.
        const QelAIInput before = *workspace.aiInput();
        controller.startInputRepair();
        // Up to ten minutes, since a model run on the test machine can be slow and noise may go on
        // for long.
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isWorking(), 600'000);

        // A repair that has ended must leave a state: failed, waiting for review, or fixed.
        const QelInputRepairState &state = *controller.state();
        // The likely end for noise, and a good one as long as there is a sentence to show and the
        // input is as it was.
        if (const auto *failed = std::get_if<QelInputRepairState::Failed>(&state.value)) {
            QVERIFY(!failed->message.isEmpty());
            QCOMPARE(*workspace.aiInput(), before);
            return;
        }
        // Whatever was offered or written parses as the page's kind.
        const QelInputRepairProposal *proposal = nullptr;
        if (const auto *review = std::get_if<QelInputRepairState::Review>(&state.value))
            proposal = &review->pending;
        else if (const auto *fixed = std::get_if<QelInputRepairState::Fixed>(&state.value))
            proposal = &fixed->proposal;
        QVERIFY(proposal);
        QVERIFY(proposal->usedModel);
        // Each proposed text is parsed again on its own, independently of the checks the repair
        // made.
        for (const QelInputRepairProposal::Change &change : proposal->changes)
            QVERIFY(!QelAIContext(QStringLiteral("YAML"), {{change.role, change.after}}, {}).hasInvalidSource());
        // Only a review can be compared with the old input; a fixed state has already written its
        // change.
        if (std::holds_alternative<QelInputRepairState::Review>(state.value))
            QCOMPARE(*workspace.aiInput(), before);
    }

    // A server that was down at the last look and is back: the first Fix with AI asks it, and
    // does not fall back to the rules' refusal on what the look found.
    void theFirstFixAfterTheServerIsBackAsksIt()
    {
        // Started only to obtain a port that can be used, then stopped, so that the setup gets an
        // address where nothing answers.
        LocalModelTesting::TestServer gone;
        if (!gone.start(u"scripted"_s))
            QSKIP("the test server needs node");
        const int port = gone.port();
        const QString url = gone.url();
        gone.stop();
        LocalModelTesting::ModelSetup setup = LocalModelTesting::makeSetup(
            m_folder.filePath(u"server.conf"_s), m_folder.filePath(u"none"_s), {},
            {{QString::fromLatin1(HostPlatform::LocalModelSettings::serverURL), url}});
        // Confirms the starting point: the last look at the server failed. The fix must not take
        // this for the present state.
        QCOMPARE(LocalModelTesting::settledReason(*setup.model), HostPlatform::LocalModelReason::serverUnreachable);

        const QString answer = m_folder.filePath(u"fix.txt"_s);
        QFile file(answer);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("name: quill\nitems: [a, b]\n");
        // Closed before the server starts, so the whole answer is on disk when the server reads
        // it.
        file.close();
        const QString log = m_folder.filePath(u"fix.log"_s);
        LocalModelTesting::TestServer server;
        // The same port as before, because the setup still holds the first server's address.
        QVERIFY(server.start(u"scripted"_s, {}, {u"--port"_s, QString::number(port), u"--log"_s, log, u"--answer"_s, answer}));
        QelRepairModel repair(QelLocalChatModel::layer(*setup.model));
        // The engine gets the repair model through a callback that returns a reference, so the
        // model must outlive the engine.
        const QelInputRepairController::Engine engine =
            QelInputRepairController::standardEngine(*setup.model, [&]() -> QelRepairModel & { return repair; });
        // A list left open, which the rules do not close.
        const QelAIInput broken{u"YAML"_s, {{QelAISource::Role::input, u"name: quill\nitems: [a, b"_s}}, {}};
        // The engine waits for the model on its own thread, as the repair runs it.
        std::optional<std::expected<QelInputRepairProposal, QelInputRepairError>> result;
        std::unique_ptr<QThread> run(QThread::create([&] { result = engine(broken); }));
        run->start();
        // The wait keeps this thread's event loop running while the engine blocks its own thread.
        QTRY_VERIFY_WITH_TIMEOUT(run->isFinished(), 30'000);
        QFile written(log);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // Shows that the server was asked after its return, and that the fix was not settled from
        // the earlier failure.
        QVERIFY(QString::fromUtf8(written.readAll()).contains(u"request POST /v1/chat/completions"_s));
        QVERIFY(result);
        const auto &outcome = *result;
        QVERIFY(outcome);
        QVERIFY(outcome->usedModel);
        QCOMPARE(outcome->changes.size(), 1);
        // The server's answer ends with a line break, but the input did not, and the change does
        // not add one.
        QCOMPARE(outcome->changes.first().after, u"name: quill\nitems: [a, b]"_s);
    }

    // A server that never finishes its answer: Cancel, or leaving the page, ends the request at
    // the server within 2 s, and no banner is left for the next tool.
    void aCancelledFixClosesTheServersStream_data()
    {
        QTest::addColumn<bool>("leavesThePage");
        QTest::newRow("Cancel") << false;
        QTest::newRow("another tool") << true;
    }
    void aCancelledFixClosesTheServersStream()
    {
        QFETCH(bool, leavesThePage);
        // The row's name gives each run its own log, such as "Cancel.log", so the lines of one row
        // cannot satisfy the waits of the other.
        const QString log = m_folder.filePath(QString::fromLatin1(QTest::currentDataTag()) + u".log"_s);
        LocalModelTesting::TestServer server;
        if (!server.start(u"hold"_s, {}, {u"--log"_s, log}))
            QSKIP("the test server needs node");
        LocalModelTesting::ModelSetup setup = LocalModelTesting::makeSetup(
            m_folder.filePath(u"hold.conf"_s), m_folder.filePath(u"none"_s), {},
            {{QString::fromLatin1(HostPlatform::LocalModelSettings::serverURL), server.url()}});
        QCOMPARE(LocalModelTesting::settledReason(*setup.model), std::nullopt);
        QelRepairModel repair(QelLocalChatModel::layer(*setup.model));

        QTemporaryDir dir;
        HostPlatform::UserDefaults defaults(dir.filePath(u"defaults.ini"_s));
        QelvarWorkspace workspace(&defaults);
        QelInputRepairController controller(workspace);
        controller.setEngine(QelInputRepairController::standardEngine(*setup.model, [&]() -> QelRepairModel & { return repair; }));
        workspace.selectTool(ToolKind::yaml);
        workspace.openToolWithInput(u"name: quill\nitems: [a, b"_s, ToolKind::yaml);
        controller.startInputRepair();
        // Gives an empty text while the log cannot be opened, for instance before it exists, so
        // the waits below simply try again.
        const auto logged = [&] {
            QFile file(log);
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        };
        // The request has to be at the server before the cancel, or there would be no open stream
        // to close.
        QTRY_VERIFY_WITH_TIMEOUT(logged().contains(u"request POST /v1/chat/completions"_s), 30'000);
        QVERIFY(controller.isWorking());

        QElapsedTimer clock;
        // Started before the cancel itself, so time spent inside selectTool or dismissRepair
        // counts towards the 2 s as well.
        clock.start();
        if (leavesThePage)
            workspace.selectTool(ToolKind::json);
        else
            controller.dismissRepair();
        // The server's own log is the proof: clearing the state in the controller alone would not
        // show that the connection was closed.
        QTRY_VERIFY_WITH_TIMEOUT(logged().contains(u"closed by client"_s), 2000);
        QVERIFY2(clock.elapsed() <= 2000, qPrintable(QString::number(clock.elapsed())));
        QTRY_VERIFY(!controller.isWorking());
        // At this point the row that left is on the JSON page, which must not show the YAML page's
        // repair.
        QVERIFY(!controller.state());
        // Back on the page, a fix that leaving stopped says so; a cancelled one says nothing.
        workspace.selectTool(ToolKind::yaml);
        if (leavesThePage)
            QCOMPARE(controller.state(),
                     std::optional(QelInputRepairState{QelInputRepairState::Failed{QelInputRepairMessages::stoppedOnLeaving}}));
        else
            QVERIFY(!controller.state());
    }

    // What the server did ends the fix in its own words: the status and its message, a
    // garbled answer, a cut stream, a stall.
    void aFailedFixSaysWhatTheServerDid_data()
    {
        // The expected words are a part of the message, not all of it, so a row can leave out what
        // surrounds them.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("said");
        QTest::addRow("500 with a message") << u"completion500"_s
                                            << u"the server answered 500: model runner crashed: out of memory while loading tensors."_s;
        QTest::addRow("everything 500") << u"500"_s << u"The local model server answered 500: model runner crashed"_s;
        QTest::addRow("garbage") << u"garbage"_s << u"the server's answer could not be read as an OpenAI-compatible stream."_s;
        QTest::addRow("cut") << u"cut"_s << u"the server closed the connection"_s;
        // The 1 s in the sentence comes from the limit of 1000 ms that the test sets.
        QTest::addRow("stall") << u"stall"_s << u"the server sent nothing for 1 s, so the request was stopped."_s;
    }
    void aFailedFixSaysWhatTheServerDid()
    {
        QFETCH(QString, mode);
        QFETCH(QString, said);
        // Shortens the wait for a silent server to 1 s and keeps the old limit. The limit is
        // static and shared by all backends, so the guard puts it back on every way out, including
        // a failed check or a skip.
        const int silence = std::exchange(HostPlatform::ServerBackend::silenceLimitMs, 1000);
        const auto restore = qScopeGuard([silence] { HostPlatform::ServerBackend::silenceLimitMs = silence; });
        LocalModelTesting::TestServer server;
        if (!server.start(mode))
            QSKIP("the test server needs node");
        LocalModelTesting::ModelSetup setup = LocalModelTesting::makeSetup(
            m_folder.filePath(mode + u".conf"_s), m_folder.filePath(u"none"_s), {},
            {{QString::fromLatin1(HostPlatform::LocalModelSettings::serverURL), server.url()}});
        // Waits for the first look at the server to end. The reason is not compared here, as the
        // rows differ in how the server behaves; what counts is the message of the fix.
        LocalModelTesting::settledReason(*setup.model);
        QelRepairModel repair(QelLocalChatModel::layer(*setup.model));
        QTemporaryDir dir;
        HostPlatform::UserDefaults defaults(dir.filePath(u"defaults.ini"_s));
        QelvarWorkspace workspace(&defaults);
        QelInputRepairController controller(workspace);
        controller.setEngine(QelInputRepairController::standardEngine(*setup.model, [&]() -> QelRepairModel & { return repair; }));
        workspace.selectTool(ToolKind::yaml);
        workspace.openToolWithInput(u"name: quill\nitems: [a, b"_s, ToolKind::yaml);
        const QelAIInput before = *workspace.aiInput();
        controller.startInputRepair();
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isWorking(), 30'000);
        const auto *failed = std::get_if<QelInputRepairState::Failed>(&controller.state()->value);
        QVERIFY(failed);
        QVERIFY2(failed->message.contains(said), qPrintable(failed->message));
        QVERIFY(failed->message != u"Could not prepare a fix. No input was changed."_s);
        // However the server fails, the tool's input stays as it was.
        QCOMPARE(*workspace.aiInput(), before);
    }

private:
    // Shared by all tests, which keep apart by using different file names in it. It is declared
    // first so that it is removed last, after the model and setup that use its files.
    QTemporaryDir m_folder;
    LocalModelTesting::ModelSetup m_setup;
    std::unique_ptr<QelRepairModel> m_repair;
};

QTEST_GUILESS_MAIN(tst_QelInputRepairLocalModel)
#include "tst_qelinputrepairlocalmodel.moc"
