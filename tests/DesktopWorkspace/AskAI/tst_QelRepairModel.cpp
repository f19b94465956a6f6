/*
 * Runs the repair model and the local analysis completion against a scripted chat model instead of
 * a real one. The scripted model holds a preset answer or refusal reason and records the prompts,
 * session ids, options and cancellation token it was given, so the tests check both what the
 * caller receives and what reached the model. Results come through await() and are tested for
 * success before their value or error is read.
 */
#include "DesktopWorkspace/AskAI/QelRepairModel.h"

#include "../../HostPlatform/LocalModel/LocalModelTestSupport.h"
#include "ScriptedChatModel.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace DesktopWorkspace;
using LocalModelTesting::await;

namespace {

// The error is a variant, so the test's own error type is tried first and the host platform's
// error is taken otherwise. std::get throws if the variant holds neither of the two, so a further
// alternative would need a branch here.
QString errorText(const QelAIChatError &error)
{
    if (const auto *own = std::get_if<QelAskAIError>(&error))
        return own->description();
    return std::get<HostPlatform::LocalModelError>(error).description();
}

} // namespace

class TestQelRepairModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void promptAndInstructions()
    {
        QCOMPARE(QelRepairModel::prompt(QStringLiteral("JSON"), QStringLiteral("{a:1}"), QString()),
                 QStringLiteral("Format: JSON\nParser error: unknown\n\nInput:\n{a:1}"));
        // Five parts: the format, the parser error, a blank line, "Input:" and the one line of
        // input. An input with line feeds of its own would raise the count.
        QCOMPARE(QelRepairModel::prompt(QStringLiteral("YAML"), QStringLiteral("a: [1"), QStringLiteral("line 1")).split(u'\n').size(), 5);
        QCOMPARE(QelRepairModel::instructions().count(u'\n'), 2);
        QVERIFY(!QelRepairModel::instructions().endsWith(u'\n'));
        QCOMPARE(localAnalysisInstructions().count(u'\n'), 10);
    }

    void everyFixHasASessionOfItsOwn()
    {
        auto model = std::make_shared<ScriptedChatModel>();
        model->answer = QStringLiteral("{\"a\":1}");
        QelRepairModel repair(model);
        repair.prepare();
        QTRY_VERIFY(repair.hasPreparedSession());
        // The id has to be read after the wait, when a session exists, and before fix(), which
        // uses that session up.
        const quint64 prepared = *repair.preparedSessionID();

        const auto first = await(repair.fix(QStringLiteral("JSON"), QStringLiteral("{a:1}"), QStringLiteral("bad key")));
        QVERIFY(first);
        QCOMPARE(first->answer, QStringLiteral("{\"a\":1}"));
        QCOMPARE(first->note, QString());
        QCOMPARE(model->streamedSessions.last(), prepared);
        QCOMPARE(model->prompts.last(), QStringLiteral("Format: JSON\nParser error: bad key\n\nInput:\n{a:1}"));
        // Both options stay unset, so a fix leaves temperature and answer length to the model's
        // defaults.
        QVERIFY(!model->lastOptions->temperature && !model->lastOptions->maximumResponseTokens);

        // prepare() is not called again: the first fix itself leads to a new session being made
        // ready, and the next fix must not stream in the old one.
        QTRY_VERIFY(repair.hasPreparedSession());
        QVERIFY(await(repair.fix(QStringLiteral("JSON"), QStringLiteral("{b:2}"), QString())));
        QVERIFY(model->streamedSessions.at(1) != prepared);
        // A lower bound, because the second fix may already have set off the preparation of a
        // third session.
        QCOMPARE(model->prewarmedSessions.size() >= 2, true);

        // The caller's cancellation reaches the model's answer.
        HostPlatform::CancellationToken cancellation;
        QVERIFY(await(repair.fix(QStringLiteral("JSON"), QStringLiteral("{c:3}"), QString(), cancellation)));
        QVERIFY(model->lastCancellation && !model->lastCancellation->isCancelled());
        // The fix has finished by now, yet cancelling the caller's token shows in the one the
        // model recorded, so the two share one state. The check before this line rules out a flag
        // that was set from the start.
        cancellation.cancel();
        QVERIFY(model->lastCancellation->isCancelled());
    }

    void refusals_data()
    {
        QTest::addColumn<HostPlatform::LocalModelReason>("reason");
        QTest::addColumn<QString>("fix");
        QTest::addColumn<QString>("analysis");
        // The two entry points word a missing runtime differently, "Fix with AI" against "Local
        // AI", while the disabled reason below reads the same in both. Hence two text columns for
        // one reason.
        QTest::addRow("runtime missing") << HostPlatform::LocalModelReason::runtimeMissing
                                         << QStringLiteral("Fix with AI requires Node.js 20 or later with the local model runtime installed.")
                                         << QStringLiteral("Local AI requires Node.js 20 or later with the local model runtime installed.");
        QTest::addRow("disabled") << HostPlatform::LocalModelReason::disabled
                                  << QStringLiteral("Turn on the local model in Settings → General → Local model.")
                                  << QStringLiteral("Turn on the local model in Settings → General → Local model.");
    }
    void refusals()
    {
        QFETCH(HostPlatform::LocalModelReason, reason);
        QFETCH(QString, fix);
        QFETCH(QString, analysis);
        auto model = std::make_shared<ScriptedChatModel>();
        model->reason = reason;
        QelRepairModel repair(model);
        const auto fixed = await(repair.fix(QStringLiteral("JSON"), QStringLiteral("{"), QString()));
        QVERIFY(!fixed);
        QCOMPARE(errorText(fixed.error()), fix);
        // The refusal comes before a session is streamed. This is checked ahead of the analysis
        // call, which uses the same model and could add to the list.
        QVERIFY(model->streamedSessions.isEmpty());
        const auto analysed = await(completeLocalAnalysis({}, {}, model));
        QVERIFY(!analysed);
        QCOMPARE(errorText(analysed.error()), analysis);
    }

    void analysisCompletion()
    {
        auto model = std::make_shared<ScriptedChatModel>();
        model->answer = QStringLiteral("{\"summary\":\"s\",\"observations\":[\"o\"],\"hypotheses\":[],\"nextChecks\":[],"
                                       "\"missingContext\":[],\"artifacts\":[{\"language\":\"sh\",\"code\":\"ls\"}]}");
        const auto answer = await(completeLocalAnalysis({}, {{QStringLiteral("user"), QStringLiteral("why?")}}, model));
        QVERIFY(answer);
        // The messages reach the model as compact JSON with the keys in alphabetical order, so
        // "content" stands before "role".
        QCOMPARE(model->prompts.last(), QStringLiteral("[{\"content\":\"why?\",\"role\":\"user\"}]"));
        const QJsonObject object = QJsonDocument::fromJson(answer->toUtf8()).object();
        QCOMPARE(object.value(QLatin1StringView("summary")).toString(), QStringLiteral("s"));
        // Here the model itself succeeds and its text is what fails, so the error comes from
        // reading the answer and not from the model's state.
        model->answer = QStringLiteral("not json");
        const auto unusable = await(completeLocalAnalysis({}, {}, model));
        QVERIFY(!unusable);
        QCOMPARE(errorText(unusable.error()), QStringLiteral("The on-device model did not return a usable answer."));
    }
};

QTEST_GUILESS_MAIN(TestQelRepairModel)
#include "tst_QelRepairModel.moc"
