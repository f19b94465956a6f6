#include "../../../HostPlatform/LocalModel/LocalModelTestSupport.h"

#include "Engines/AI/Paste/AppleInspectionAIProvider.h"
#include "Engines/AI/Paste/InspectionAISessionPool.h"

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
    QTemporaryDir m_dir;
    LocalModelTesting::ModelSetup m_setup;
    std::unique_ptr<InspectionAISessionPool> m_pool;
    std::unique_ptr<AppleInspectionAIProvider> m_provider;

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
};

QTEST_GUILESS_MAIN(InspectionAILocalModelTest)
#include "tst_inspectionailocalmodel.moc"
