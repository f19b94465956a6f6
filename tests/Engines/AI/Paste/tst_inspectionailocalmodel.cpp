/*
 * Drives the inspection answer provider end to end against a generated local model, and against a
 * loopback test server that can be told to fail. The shared chain is built once before the tests:
 * a model folder, a setup over it, a session pool over the setup's model, and a provider over
 * both. Tests send requests through that provider and check the outcome, the partial texts
 * streamed on the way and the failure sentence. The server test builds a chain of its own, so its
 * settings and failing server stay apart from the shared one.
 */
#include "../../../HostPlatform/LocalModel/LocalModelTestSupport.h"

#include "Engines/AI/Paste/AppleInspectionAIProvider.h"
#include "Engines/AI/Paste/InspectionAISessionPool.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace WorkspaceFeature;

// The answer generation on a model generated at test time: random weights, so the answers
// are noise, but every action must end in text or in one sentence, never hang or crash.
class InspectionAILocalModelTest : public QObject
{
    Q_OBJECT

private:
    // Declaration order matters here: members are destroyed in reverse, so the provider goes
    // first, then the pool, then the setup whose model both were built on, and last the folder
    // that holds the model file.
    QTemporaryDir m_dir;
    LocalModelTesting::ModelSetup m_setup;
    std::unique_ptr<InspectionAISessionPool> m_pool;
    std::unique_ptr<AppleInspectionAIProvider> m_provider;

    // The source shows an error and the language is Python because validation refuses explain
    // without an error and writeTest without a supported language. The question may stay empty
    // only for actions that don't need one.
    static InspectionAIRequest request(InspectionAIAction action, const QString &question = {})
    {
        InspectionAIRequest r;
        r.source = u"Traceback (most recent call last):\n  File \"app.py\", line 3, in <module>\n    int(value)\n"
                   u"ValueError: invalid literal for int() with base 10: 'abc'"_s;
        r.format = u"Logs"_s;
        r.action = action;
        r.question = question;
        r.language = u"Python"_s;
        return r;
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString folder = m_dir.filePath(u"data"_s);
        QVERIFY(!LocalModelTesting::makeModel(folder, u"tiny.gguf"_s, u"tiny"_s, 7, {u"--context"_s, u"6144"_s}).isEmpty());
        m_setup = LocalModelTesting::makeSetup(m_dir.filePath(u"defaults.ini"_s), folder);
        QCOMPARE(LocalModelTesting::settledReason(*m_setup.model), std::nullopt);
        m_pool = std::make_unique<InspectionAISessionPool>(*m_setup.model);
        m_provider = std::make_unique<AppleInspectionAIProvider>(InspectionAIModel::layer(*m_setup.model, *m_pool));
    }

    void everyActionEndsInTextOrOneSentence_data()
    {
        QTest::addColumn<InspectionAIAction>("action");
        QTest::addColumn<QString>("question");
        QTest::newRow("explain") << InspectionAIAction::explain << QString();
        QTest::newRow("rootCause") << InspectionAIAction::rootCause << QString();
        QTest::newRow("suggestFix") << InspectionAIAction::suggestFix << QString();
        QTest::newRow("writeTest") << InspectionAIAction::writeTest << QString();
        QTest::newRow("question") << InspectionAIAction::question << u"Which value failed?"_s;
        QTest::newRow("draftCode") << InspectionAIAction::draftCode << u"Write a guard for this"_s;
    }
    // Both endings pass, since random weights decide which one occurs. A success must carry text,
    // and free-form actions must also have streamed at least one partial; a failure must map to a
    // non-empty sentence. The counter is captured by reference, which works because the await ends
    // before the local goes out of scope.
    void everyActionEndsInTextOrOneSentence()
    {
        QFETCH(InspectionAIAction, action);
        QFETCH(QString, question);
        int partials = 0;
        const auto outcome = LocalModelTesting::await(
            m_provider->answer(request(action, question), {{}, [&](const QString &) { ++partials; }}), 300'000);
        if (outcome) {
            QVERIFY(!outcome->isEmpty());
            if (InspectionAIActions::isFreeForm(action))
                QVERIFY(partials > 0);
        } else {
            const auto sentence = failureSentence(outcome.error());
            QVERIFY2(sentence && !sentence->isEmpty(), "a failure must be one sentence");
            QVERIFY2(!sentence->contains(u"Apple"_s), qPrintable(*sentence));
        }
    }

    void cancellingMidStreamEndsTheRun()
    {
        HostPlatform::CancellationToken token;
        QString last;
        auto future = m_provider->answer(request(InspectionAIAction::question, u"What does the trace say?"_s),
                                         {{}, [&](const QString &text) { last = text; }}, token);
        // The loop pumps events in slices of at most 10 ms and stops at the first partial, at an
        // early finish or after two minutes. The check after it makes sure the cancel really comes
        // after streamed text.
        QDeadlineTimer deadline(120'000);
        while (last.isEmpty() && !future.isFinished() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QVERIFY(!last.isEmpty());
        token.cancel();
        const auto outcome = LocalModelTesting::await(future, 30'000);
        QVERIFY(future.isFinished());
        QVERIFY(!outcome && isCancellation(outcome.error()));
        QVERIFY(!last.isEmpty()); // what streamed in stays with the caller
    }

    // A server whose look answered 500 is asked again by the next question: back meanwhile, it
    // answers; still failing, the sentence quotes what it said, never "does not answer".
    void aQuestionAfterA500OnTheLookAsksAgain_data()
    {
        QTest::addColumn<QString>("then");
        QTest::newRow("back") << u"scripted"_s;
        QTest::newRow("still failing") << u"500"_s;
    }
    void aQuestionAfterA500OnTheLookAsksAgain()
    {
        // The row value serves three purposes: it names this row's files, it is the mode the
        // server is switched to later, and it selects the expected ending.
        QFETCH(QString, then);
        const QString modeFile = m_dir.filePath(then + u".mode"_s);
        const QString log = m_dir.filePath(then + u".log"_s);
        const auto write = [&](const QString &mode) {
            QFile file(modeFile);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(mode.toUtf8());
        };
        write(u"500"_s);
        LocalModelTesting::TestServer server;
        if (!server.start(u"500"_s, {}, {u"--mode-file"_s, modeFile, u"--log"_s, log}))
            QSKIP("the loopback test server needs node");
        LocalModelTesting::ModelSetup setup = LocalModelTesting::makeSetup(
            m_dir.filePath(then + u".ini"_s), m_dir.filePath(u"none"_s), {},
            {{QString::fromLatin1(HostPlatform::LocalModelSettings::serverURL), server.url()}});
        QCOMPARE(LocalModelTesting::settledReason(*setup.model), HostPlatform::LocalModelReason::serverUnreachable);
        QVERIFY(setup.model->unavailableDetail().startsWith(u"answered 500: "_s));
        // The switch happens after the model has settled on serverUnreachable and before the
        // question, so an answer can only come from a new look at the server.
        write(then);
        InspectionAISessionPool pool(*setup.model);
        AppleInspectionAIProvider provider(InspectionAIModel::layer(*setup.model, pool));
        const auto outcome = LocalModelTesting::await(provider.answer(request(InspectionAIAction::question, u"Why?"_s), {}), 30'000);
        QFile written(log);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QString said = QString::fromUtf8(written.readAll());
        // The log shows how far the question got: a chat request arrives only if the repeated look
        // succeeded. With the server still failing, the run must end before that request is sent.
        QCOMPARE(said.contains(u"request POST /v1/chat/completions"_s), then == u"scripted");
        if (then == u"scripted") {
            QVERIFY2(outcome.has_value(), outcome ? "" : qPrintable(failureSentence(outcome.error()).value_or(QString())));
            return;
        }
        QVERIFY(!outcome);
        const std::optional<QString> sentence = failureSentence(outcome.error());
        QVERIFY(sentence);
        QVERIFY2(sentence->contains(u"answered 500: model runner crashed"_s), qPrintable(*sentence));
    }
};

QTEST_GUILESS_MAIN(InspectionAILocalModelTest)
#include "tst_inspectionailocalmodel.moc"
