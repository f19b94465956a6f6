#include "DesktopWorkspace/AskAI/QelLocalChat.h"

#include "../../HostPlatform/LocalModel/LocalModelTestSupport.h"
#include "ScriptedChatModel.h"

#include <QTest>
#include <QTimer>

using namespace DesktopWorkspace;
using LocalModelTesting::await;

namespace {

QelAIChatRequest question(std::optional<QelLocalResponseMode> mode = {})
{
    QelAIChatRequest request;
    request.question = QStringLiteral("What does this do?");
    request.configuration.localMode = mode;
    return request;
}

struct Run
{
    QelAIChatResult<QelAIChatCompletion> result;
    QStringList updates;
};

Run respond(QelLocalChat &chat, const QelAIChatRequest &request = question(), HostPlatform::CancellationToken token = {})
{
    auto updates = std::make_shared<QStringList>();
    auto result = await(chat.respond(request, [updates](const QString &text) { updates->append(text); }, token));
    return Run{result, *updates};
}

QString errorText(const QelAIChatError &error)
{
    if (const auto *own = std::get_if<QelAskAIError>(&error))
        return own->description();
    return std::get<HostPlatform::LocalModelError>(error).description();
}

} // namespace

class TestQelLocalChat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void instructionsAndBudgets()
    {
        QCOMPARE(QelLocalChat::instructions().toUtf8().size(), 1491);
        QCOMPARE(QelLocalChat::instructions().count(u'\n'), 6);
        QCOMPARE(QelLocalChat::excerptBudget(std::nullopt), 3000);
        QCOMPARE(QelLocalChat::excerptBudget(QelLocalResponseMode::balanced), 4500);
        QCOMPARE(QelLocalChat::excerptBudget(QelLocalResponseMode::detailed), 6000);
        QVERIFY(QelLocalChat::reachedLimit(1016, 1024));
        QVERIFY(!QelLocalChat::reachedLimit(1015, 1024));
    }

    void fitting_data()
    {
        QTest::addColumn<std::optional<QelLocalResponseMode>>("mode");
        QTest::addColumn<int>("room");
        QTest::addColumn<QList<int>>("tried");
        QTest::addColumn<int>("budget");
        const std::optional<QelLocalResponseMode> fast;
        QTest::addRow("384 accepted at once") << fast << 384 << QList<int>{3000} << 384;
        QTest::addRow("383 shrinks to 187") << fast << 383 << QList<int>{3000, 1500, 750, 375, 187} << 383;
        QTest::addRow("balanced shrinks to 140") << std::optional(QelLocalResponseMode::balanced) << 383
                                                 << QList<int>{4500, 2250, 1125, 562, 281, 140} << 383;
        QTest::addRow("detailed shrinks to 187") << std::optional(QelLocalResponseMode::detailed) << 200
                                                 << QList<int>{6000, 3000, 1500, 750, 375, 187} << 200;
        QTest::addRow("128 is the least room") << fast << 128 << QList<int>{3000, 1500, 750, 375, 187} << 128;
        QTest::addRow("127 fails") << fast << 127 << QList<int>{3000, 1500, 750, 375, 187} << -1;
        QTest::addRow("capped at 4096") << fast << 9000 << QList<int>{3000} << 4096;
    }
    void fitting()
    {
        QFETCH(std::optional<QelLocalResponseMode>, mode);
        QFETCH(int, room);
        QFETCH(QList<int>, tried);
        QFETCH(int, budget);
        const int context = 10'000;
        QList<int> budgets;
        const auto result = QelLocalChat::fit(
            question(mode), context,
            [&](const QString &text) -> HostPlatform::LocalModelResult<int> {
                if (!text.startsWith(QelLocalChat::instructions()))
                    return std::unexpected(HostPlatform::LocalModelError::generation(QStringLiteral("not concatenated")));
                return context - 256 - room;
            },
            [&](const QelAIChatRequest &, int excerpt) -> std::expected<QString, HostPlatform::JsonError> {
                budgets.append(excerpt);
                return QString::number(excerpt);
            });
        QCOMPARE(budgets, tried);
        if (budget < 0) {
            QVERIFY(!result);
            QCOMPARE(errorText(result.error()),
                     QStringLiteral("This request exceeds the local model's context. Shorten the question or input."));
            return;
        }
        QVERIFY(result);
        QCOMPARE(result->responseBudget, budget);
        QCOMPARE(result->excerptBudget, tried.last());
        QCOMPARE(result->inputTokens, context - 256 - room);
    }

    void firstSnapshotAtOnceFinalAlways()
    {
        auto model = std::make_shared<ScriptedChatModel>();
        model->steps = {{QString()}, {QStringLiteral("a")}, {QStringLiteral("ab")}, {QStringLiteral("abc")}};
        QelLocalChat chat(model);
        const Run run = respond(chat);
        QVERIFY(run.result);
        // The first text goes at once; what follows within 80 ms only replaces it; the end is always delivered.
        QCOMPARE(run.updates, (QStringList{QStringLiteral("a"), QStringLiteral("abc")}));
        QCOMPARE(run.result->text, QStringLiteral("abc"));
        QVERIFY(run.result->firstTokenMilliseconds.has_value());
        QVERIFY(run.result->elapsedMilliseconds >= *run.result->firstTokenMilliseconds);
        QCOMPARE(model->lastOptions->temperature, 0.2);
        QVERIFY(model->lastOptions->interactive);
        QCOMPARE(model->lastOptions->maximumResponseTokens, run.result->responseBudget);
    }

    void heldSnapshotGoesWhenItsWindowEnds()
    {
        auto model = std::make_shared<ScriptedChatModel>();
        model->steps = {{QStringLiteral("a")}, {QStringLiteral("ab"), 400}};
        QelLocalChat chat(model);
        const Run run = respond(chat);
        QVERIFY(run.result);
        QCOMPARE(run.updates, (QStringList{QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("ab")}));
    }

    void answersAreMasked()
    {
        auto model = std::make_shared<ScriptedChatModel>();
        model->steps = {{QStringLiteral("Authorization: Bearer abcdefghijklmnopqrstuvwxyz0123456789")}};
        QelLocalChat chat(model);
        const Run run = respond(chat);
        QVERIFY(run.result);
        QVERIFY(!run.result->text.contains(u"abcdefghijklmnopqrstuvwxyz0123456789"));
        QVERIFY(!run.updates.join(u' ').contains(u"abcdefghijklmnopqrstuvwxyz0123456789"));
    }

    void failures_data()
    {
        QTest::addColumn<QList<ScriptedChatModel::Step>>("steps");
        QTest::addColumn<std::optional<HostPlatform::LocalModelReason>>("reason");
        QTest::addColumn<QString>("message");
        const std::optional<HostPlatform::LocalModelReason> none;
        QTest::addRow("only empty snapshots") << QList<ScriptedChatModel::Step>{{QString()}, {QString()}} << none
                                              << QStringLiteral("The on-device model did not return a usable answer.");
        QTest::addRow("only white space") << QList<ScriptedChatModel::Step>{{QStringLiteral(" \n\t")}} << none
                                          << QStringLiteral("The on-device model did not return a usable answer.");
        QTest::addRow("too large") << QList<ScriptedChatModel::Step>{{QString(1'000'001, u'x')}} << none
                                   << QStringLiteral("The on-device model's answer exceeded the size limit.");
        QTest::addRow("runtime missing") << QList<ScriptedChatModel::Step>{} << std::optional(HostPlatform::LocalModelReason::runtimeMissing)
                                         << QStringLiteral("Local AI requires Node.js 20 or later with the local model runtime installed.");
        QTest::addRow("disabled") << QList<ScriptedChatModel::Step>{} << std::optional(HostPlatform::LocalModelReason::disabled)
                                  << QStringLiteral("Turn on the local model in Settings → General → Local model.");
    }
    void failures()
    {
        QFETCH(QList<ScriptedChatModel::Step>, steps);
        QFETCH(std::optional<HostPlatform::LocalModelReason>, reason);
        QFETCH(QString, message);
        auto model = std::make_shared<ScriptedChatModel>();
        model->steps = steps;
        model->reason = reason;
        QelLocalChat chat(model);
        const Run run = respond(chat);
        QVERIFY(!run.result);
        QCOMPARE(errorText(run.result.error()), message);
        QVERIFY(!chat.hasPreparedSession());
    }

    void cancelStopsTheStream()
    {
        auto model = std::make_shared<ScriptedChatModel>();
        model->steps = {{QStringLiteral("a"), 5000}, {QStringLiteral("ab")}};
        QelLocalChat chat(model);
        HostPlatform::CancellationToken token;
        QTimer::singleShot(200, [token] { token.cancel(); });
        const Run run = respond(chat, question(), token);
        QVERIFY(!run.result);
        QVERIFY(isCancellation(run.result.error()));
        QTRY_VERIFY(model->cancelSeen.load());
    }

    void preparedSessionsFollowThe45SecondRule()
    {
        auto model = std::make_shared<ScriptedChatModel>();
        model->steps = {{QStringLiteral("ok")}};
        QelLocalChat chat(model);
        auto now = std::make_shared<QelLocalChat::Clock::time_point>(QelLocalChat::Clock::now());
        chat.setClock([now] { return *now; });

        chat.prewarm();
        QTRY_VERIFY(chat.hasPreparedSession());
        const quint64 prepared = *chat.preparedSessionID();
        *now += std::chrono::milliseconds(44'999);
        QVERIFY(respond(chat).result);
        QCOMPARE(model->streamedSessions.last(), prepared);
        // Every answer prepares the session for the next one.
        QVERIFY(chat.hasPreparedSession());
        const quint64 next = *chat.preparedSessionID();
        QVERIFY(next != prepared);
        QVERIFY(respond(chat).result);
        QCOMPARE(model->streamedSessions.last(), next);

        const quint64 stale = *chat.preparedSessionID();
        *now += std::chrono::seconds(45);
        QVERIFY(respond(chat).result);
        QVERIFY(model->streamedSessions.last() != stale);

        chat.discardPrepared();
        QTRY_VERIFY(!chat.hasPreparedSession());
    }
};

QTEST_GUILESS_MAIN(TestQelLocalChat)
#include "tst_QelLocalChat.moc"
