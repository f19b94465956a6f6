#include "Engines/AI/QelAISourceChecks.h"
#include "DesktopWorkspace/AskAI/QelAskAIChat.h"
#include "ManualChatStream.h"

#include "DesignSystem/CraftelAppearance.h"

#include <QDeadlineTimer>
#include <QPromise>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <memory>
#include <utility>

using namespace DesktopWorkspace;
using Role = QelAskAIChatMessage::Role;

namespace {

QelAIInput oneSource(const QString &kind, const QString &text)
{
    return QelAIInput{kind, {{QelAISource::Role::input, text}}, {}};
}

void ask(QelAskAIChat &chat, const QString &question)
{
    chat.setQuestion(question);
    chat.send();
}

// Keeps every thread of the global pool busy until released, so work started meanwhile waits.
class HeldPool
{
public:
    HeldPool()
    {
        QThreadPool *pool = QThreadPool::globalInstance();
        for (int i = 0; i < pool->maxThreadCount(); ++i)
            pool->start([started = m_started, release = m_release] {
                started->release();
                release->acquire();
            });
        m_started->acquire(pool->maxThreadCount());
    }
    ~HeldPool() { release(); }
    void release() { m_release->release(std::exchange(m_held, 0)); }

private:
    std::shared_ptr<QSemaphore> m_started = std::make_shared<QSemaphore>();
    std::shared_ptr<QSemaphore> m_release = std::make_shared<QSemaphore>();
    int m_held = QThreadPool::globalInstance()->maxThreadCount();
};

} // namespace

class TestQelAskAIChat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The application makes its appearance on the main thread as it starts; here a conversion's
    // worker could be first to ask for it, before the test's event loop has run once.
    void initTestCase() { DesignSystem::CraftelAppearance::instance(); }

    void init()
    {
        m_stream = ManualStream();
        m_chat = std::make_unique<QelAskAIChat>(QelAskAIChatOperations{m_stream.operation(), {}, nullptr});
    }

    void blankQuestionsAndBusySendsChangeNothing()
    {
        QVERIFY(!m_chat->prewarmEnabled());
        ask(*m_chat, QStringLiteral(" \n\t "));
        QVERIFY(m_chat->messages().isEmpty());
        QCOMPARE(m_chat->question(), QStringLiteral(" \n\t "));
        ask(*m_chat, QStringLiteral("first"));
        QVERIFY(m_chat->isBusy());
        ask(*m_chat, QStringLiteral("second"));
        QCOMPARE(m_chat->messages().size(), 2);
        QCOMPARE(m_chat->question(), QStringLiteral("second"));
        QCOMPARE(m_stream.calls.size(), 1);
    }

    void questionsAreCutMaskedAndTrimmed()
    {
        ask(*m_chat, QStringLiteral("  ") + QString(2500, u'q'));
        QCOMPARE(m_chat->messages().first().text, QString(1998, u'q'));
        QCOMPARE(m_chat->question(), QString());
        m_stream.finish(QStringLiteral("ok"));
        ask(*m_chat, QStringLiteral("use Authorization: Bearer abcdefghijklmnopqrstuvwxyz0123456789"));
        QVERIFY(!m_chat->messages().at(2).text.contains(u"abcdefghijklmnopqrstuvwxyz0123456789"));
        QCOMPARE(m_stream.calls.last().request.question, m_chat->messages().at(2).text);
    }

    void actions()
    {
        m_chat->setQuestion(QStringLiteral("typed"));
        const QelAIAction action{QStringLiteral("written_explain"), QStringLiteral("Explain it"), {}, QStringLiteral("Explain the input.")};
        m_chat->send(action);
        QCOMPARE(m_chat->messages().first().text, QStringLiteral("Explain it"));
        QCOMPARE(m_chat->question(), QString());
        QCOMPARE(m_stream.calls.last().request.question, QStringLiteral("Explain the input."));
        QCOMPARE(m_stream.calls.last().request.action, action);
    }

    void historySkipsErrorsAndKeepsTheLastFour()
    {
        ask(*m_chat, QStringLiteral("one"));
        m_stream.finish(QString(2100, u'a'));
        ask(*m_chat, QStringLiteral("two"));
        m_stream.fail(QelAskAIError::invalidResponse());
        ask(*m_chat, QStringLiteral("three"));
        m_stream.finish(QStringLiteral("answer three"));
        ask(*m_chat, QStringLiteral("four"));
        const QList<QelAskAIMessage> history = m_stream.calls.last().request.history;
        QCOMPARE(history.size(), 4);
        QCOMPARE(history.at(0), (QelAskAIMessage{QStringLiteral("assistant"), QString(2000, u'a')}));
        QCOMPARE(history.at(1), (QelAskAIMessage{QStringLiteral("user"), QStringLiteral("two")}));
        QCOMPARE(history.at(3), (QelAskAIMessage{QStringLiteral("assistant"), QStringLiteral("answer three")}));
    }

    void streamingAndTheLimitRule()
    {
        ask(*m_chat, QStringLiteral("list"));
        QCOMPARE(m_chat->messages().last().role, Role::assistant);
        QCOMPARE(m_chat->messages().last().text, QString());
        m_stream.calls.last().onPartial(QStringLiteral("row 1\nrow"));
        QTRY_COMPARE(m_chat->messages().last().text, QStringLiteral("row 1\nrow"));
        m_stream.finish(QStringLiteral("row 1\nrow 2\nrow"), true);
        const QelAskAIChatMessage cut = m_chat->messages().last();
        QCOMPARE(cut.text, QStringLiteral("row 1\nrow 2\n"));
        QVERIFY(cut.reachedLimit);
        QVERIFY(m_chat->canContinue(cut.id));
        QVERIFY(m_chat->lastCompletion().has_value());

        m_chat->continueAnswer(cut.id);
        QVERIFY(m_chat->isBusy());
        QCOMPARE(m_stream.calls.last().request.continuation, QStringLiteral("row 1\nrow 2\n"));
        m_stream.calls.last().onPartial(QStringLiteral("row 3"));
        QTRY_COMPARE(m_chat->messages().last().text, QStringLiteral("row 1\nrow 2\nrow 3"));
        m_stream.finish(QStringLiteral("row 3\nrow 4"));
        QCOMPARE(m_chat->messages().size(), 2);
        QCOMPARE(m_chat->messages().last().text, QStringLiteral("row 1\nrow 2\nrow 3\nrow 4"));
        QVERIFY(!m_chat->messages().last().reachedLimit);
        QVERIFY(!m_chat->canContinue(cut.id));
    }

    void partialsAreMaskedAndTheNewestShows()
    {
        ask(*m_chat, QStringLiteral("go"));
        for (int i = 1; i <= 50; ++i)
            m_stream.calls.last().onPartial(QStringLiteral("Authorization: Bearer abc123\nline %1").arg(i));
        QTRY_COMPARE(m_chat->messages().last().text, QStringLiteral("Authorization: Bearer [REDACTED]\nline 50"));
        QVERIFY(!m_chat->messages().last().text.contains(u"abc123"));

        // The whole answer is not overwritten by a partial still being masked.
        m_stream.calls.last().onPartial(QStringLiteral("line"));
        m_stream.finish(QStringLiteral("line 51"));
        QTest::qWait(50);
        QCOMPARE(m_chat->messages().last().text, QStringLiteral("line 51"));
    }

    // A long answer is masked, cut and joined beside the main thread; a stop meanwhile keeps
    // what had streamed.
    void longAnswersFinishBesideTheMainThread()
    {
        const QString line = QStringLiteral("Authorization: Bearer abc123 and some words to fill the row\n");
        QString first;
        while (first.size() < QelAskAIChat::finishBesideFrom)
            first += line;
        ask(*m_chat, QStringLiteral("go"));
        m_stream.finish(first + QStringLiteral("cut"), true);
        QTRY_VERIFY(!m_chat->isBusy());
        const QelAskAIChatMessage cut = m_chat->messages().last();
        QVERIFY(cut.reachedLimit);
        QVERIFY(!cut.text.contains(u"abc123"));
        // The token goes; the words after it are no part of a credential.
        QVERIFY(cut.text.endsWith(u"Authorization: Bearer [REDACTED] and some words to fill the row\n"));

        m_chat->continueAnswer(cut.id);
        m_stream.finish(line + line + QStringLiteral("Done."));
        QTRY_VERIFY(!m_chat->isBusy());
        QCOMPARE(m_chat->messages().last().text, cut.text + QStringLiteral("Done."));
        QVERIFY(!m_chat->messages().last().reachedLimit);

        ask(*m_chat, QStringLiteral("again"));
        m_stream.calls.last().onPartial(QStringLiteral("partial"));
        QTRY_COMPARE(m_chat->messages().last().text, QStringLiteral("partial"));
        QelAIChatCompletion whole;
        whole.text = first;
        // The pool is held so that the stop surely comes while the answer is being finished.
        HeldPool held;
        m_stream.calls.last().promise->addResult(whole);
        m_stream.calls.last().promise->finish();
        m_chat->cancel();
        held.release();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QCOMPARE(m_chat->messages().last().text, QStringLiteral("partial"));
        QVERIFY(!m_chat->isBusy());
    }

    void answerWithoutLineBreakStaysWholeAndAContinuationAddingNothingEndsTheChain()
    {
        ask(*m_chat, QStringLiteral("go"));
        m_stream.finish(QStringLiteral("no line break"), true);
        const QUuid id = m_chat->messages().last().id;
        QCOMPARE(m_chat->messages().last().text, QStringLiteral("no line break"));
        QVERIFY(m_chat->messages().last().reachedLimit);
        m_chat->continueAnswer(id);
        m_stream.finish(QStringLiteral("no line"), true);
        QCOMPARE(m_chat->messages().last().text, QStringLiteral("no line break"));
        QVERIFY(!m_chat->messages().last().reachedLimit);
    }

    void failureDuringAContinuationRestoresIt()
    {
        ask(*m_chat, QStringLiteral("go"));
        m_stream.finish(QStringLiteral("line\n"), true);
        const QUuid id = m_chat->messages().last().id;
        m_chat->continueAnswer(id);
        m_stream.fail(HostPlatform::LocalModelError::generation(QStringLiteral("worker ended")));
        QCOMPARE(m_chat->messages().size(), 3);
        QVERIFY(m_chat->messages().at(1).reachedLimit);
        QCOMPARE(m_chat->messages().last().text, QStringLiteral("The AI request failed: worker ended."));
        QVERIFY(!m_chat->canTryAgain(m_chat->messages().last().id)); // Continue asks it again
        QVERIFY(!m_chat->isBusy());
    }

    // An answer that stops before its end keeps what had come, says why it is incomplete, and
    // Try again asks the same request again into the same message.
    void cutOffAnswersAreMarkedIncomplete_data()
    {
        QTest::addColumn<QelAIChatError>("error");
        QTest::addColumn<bool>("continuing");
        QTest::addColumn<QString>("text");
        const QelAIChatError died = HostPlatform::LocalModelError::interrupted(QStringLiteral("the server closed the connection early"));
        QTest::addRow("server died") << died << false << QStringLiteral("This answer is incomplete: the server closed the connection early.");
        QTest::addRow("own failure") << QelAIChatError(QelAskAIError::responseTooLarge()) << false
                                     << QStringLiteral("This answer is incomplete. The on-device model's answer exceeded the size limit.");
        QTest::addRow("in a continuation") << died << true << QStringLiteral("This answer is incomplete: the server closed the connection early.");
    }

    void cutOffAnswersAreMarkedIncomplete()
    {
        QFETCH(QelAIChatError, error);
        QFETCH(bool, continuing);
        QFETCH(QString, text);
        ask(*m_chat, QStringLiteral("steps?"));
        QString before;
        if (continuing) {
            m_stream.finish(QStringLiteral("Steps:\n"), true);
            before = QStringLiteral("Steps:\n");
            m_chat->continueAnswer(m_chat->messages().last().id);
        }
        m_stream.calls.last().onPartial(QStringLiteral("Here ar"));
        QTRY_COMPARE(m_chat->messages().last().text, before + QStringLiteral("Here ar"));
        m_stream.fail(error);
        QCOMPARE(m_chat->messages().size(), 2);
        const QelAskAIChatMessage cut = m_chat->messages().last();
        QCOMPARE(cut.role, Role::assistant);
        QCOMPARE(cut.text, before + QStringLiteral("Here ar"));
        QCOMPARE(cut.incomplete, std::optional(text));
        QVERIFY(!cut.reachedLimit);
        QVERIFY(!m_chat->isBusy());
        QVERIFY(m_chat->canTryAgain(cut.id));

        const qsizetype calls = m_stream.calls.size();
        m_chat->tryAgain(cut.id);
        QVERIFY(m_chat->isBusy());
        QCOMPARE(m_stream.calls.size(), calls + 1);
        QCOMPARE(m_stream.calls.last().request.question, m_stream.calls.first().request.question);
        QCOMPARE(m_stream.calls.last().request.continuation, continuing ? std::optional(before) : std::nullopt);
        QCOMPARE(m_chat->messages().last().text, before);
        QVERIFY(!m_chat->messages().last().incomplete);
        m_stream.finish(QStringLiteral("Here are the steps."));
        QCOMPARE(m_chat->messages().size(), 2);
        QCOMPARE(m_chat->messages().last().text, before + QStringLiteral("Here are the steps."));
        QVERIFY(!m_chat->messages().last().incomplete);
        QVERIFY(!m_chat->canTryAgain(cut.id));
    }

    void errorsReplaceTheEmptyPlaceholder_data()
    {
        QTest::addColumn<QelAIChatError>("error");
        QTest::addColumn<QString>("text");
        QTest::addRow("unavailable") << QelAIChatError(QelAskAIError::unavailable(QStringLiteral("No model."))) << QStringLiteral("No model.");
        QTest::addRow("configuration") << QelAIChatError(QelAskAIError::configuration(QStringLiteral("Too long."))) << QStringLiteral("Too long.");
        QTest::addRow("invalid") << QelAIChatError(QelAskAIError::invalidResponse())
                                 << QStringLiteral("The on-device model did not return a usable answer.");
        QTest::addRow("too large") << QelAIChatError(QelAskAIError::responseTooLarge())
                                   << QStringLiteral("The on-device model's answer exceeded the size limit.");
        QTest::addRow("server status") << QelAIChatError(HostPlatform::LocalModelError::generation(QStringLiteral("the server answered 500")))
                                       << QStringLiteral("The AI request failed: the server answered 500.");
        QTest::addRow("nothing said") << QelAIChatError(HostPlatform::LocalModelError::generation(QString()))
                                      << QStringLiteral("The AI request failed. Check your provider settings and try again.");
    }
    void errorsReplaceTheEmptyPlaceholder()
    {
        QFETCH(QelAIChatError, error);
        QFETCH(QString, text);
        ask(*m_chat, QStringLiteral("hello"));
        m_stream.fail(error);
        QCOMPARE(m_chat->messages().size(), 2);
        QCOMPARE(m_chat->messages().last().role, Role::error);
        QCOMPARE(m_chat->messages().last().text, text);

        // Try again asks the same question again, answered in the error line's place.
        const QUuid line = m_chat->messages().last().id;
        QVERIFY(m_chat->canTryAgain(line));
        m_chat->tryAgain(line);
        QVERIFY(m_chat->isBusy());
        QCOMPARE(m_stream.calls.size(), 2);
        QCOMPARE(m_stream.calls.last().request.question, m_stream.calls.first().request.question);
        m_stream.finish(QStringLiteral("Hello."));
        QCOMPARE(m_chat->messages().size(), 2);
        QCOMPARE(m_chat->messages().last().id, line);
        QCOMPARE(m_chat->messages().last().role, Role::assistant);
        QCOMPARE(m_chat->messages().last().text, QStringLiteral("Hello."));
        QVERIFY(!m_chat->canTryAgain(line));
    }

    // Stop keeps what had come, marked as stopped, and Try again asks it again; a stop before
    // any text marks the question's answer as never come, with Try again too.
    void stoppedAnswersAreMarked()
    {
        ask(*m_chat, QStringLiteral("steps?"));
        m_stream.calls.last().onPartial(QStringLiteral("Here ar"));
        QTRY_COMPARE(m_chat->messages().last().text, QStringLiteral("Here ar"));
        m_chat->stop();
        QVERIFY(!m_chat->isBusy());
        QVERIFY(m_stream.calls.last().token.isCancelled());
        const QelAskAIChatMessage stopped = m_chat->messages().last();
        QCOMPARE(stopped.text, QStringLiteral("Here ar"));
        QCOMPARE(stopped.incomplete, std::optional(QStringLiteral("This answer was stopped before its end.")));
        QVERIFY(m_chat->canTryAgain(stopped.id));
        m_chat->tryAgain(stopped.id);
        m_stream.finish(QStringLiteral("Here are the steps."));
        QCOMPARE(m_chat->messages().last().text, QStringLiteral("Here are the steps."));
        QVERIFY(!m_chat->messages().last().incomplete);

        m_chat->stop(); // nothing in flight
        QVERIFY(!m_chat->messages().last().incomplete);
        ask(*m_chat, QStringLiteral("more?"));
        m_chat->stop();
        const QelAskAIChatMessage unanswered = m_chat->messages().last();
        QCOMPARE(unanswered.role, QelAskAIChatMessage::Role::assistant);
        QCOMPARE(unanswered.text, QString());
        QCOMPARE(unanswered.incomplete, std::optional(QelAskAIChat::stoppedBeforeAnswerText()));
        QVERIFY(m_chat->canTryAgain(unanswered.id));
        m_chat->tryAgain(unanswered.id);
        m_stream.finish(QStringLiteral("More steps."));
        QCOMPARE(m_chat->messages().last().text, QStringLiteral("More steps."));
        QVERIFY(!m_chat->messages().last().incomplete);

        // Stopped or cut in the middle of a heading or a code block, what came reads soundly.
        ask(*m_chat, QStringLiteral("cause?"));
        m_stream.calls.last().onPartial(QStringLiteral("The cause.\n\n##"));
        QTRY_COMPARE(m_chat->messages().last().text, QStringLiteral("The cause.\n\n##"));
        m_chat->stop();
        QCOMPARE(m_chat->messages().last().text, QStringLiteral("The cause."));
        ask(*m_chat, QStringLiteral("fix?"));
        m_stream.calls.last().onPartial(QStringLiteral("Run:\n```sh\nls"));
        QTRY_COMPARE(m_chat->messages().last().text, QStringLiteral("Run:\n```sh\nls"));
        m_stream.fail(HostPlatform::LocalModelError::interrupted(QStringLiteral("the server closed the connection early")));
        QCOMPARE(m_chat->messages().last().text, QStringLiteral("Run:\n```sh\nls\n```"));
        QVERIFY(m_chat->messages().last().incomplete);
    }

    void staleWorkIsDropped()
    {
        ask(*m_chat, QStringLiteral("hello"));
        const quint64 before = m_chat->revision();
        m_stream.calls.last().onPartial(QStringLiteral("partial"));
        m_chat->cancel();
        QCOMPARE(m_chat->revision(), before + 1);
        QVERIFY(m_stream.calls.last().token.isCancelled());
        m_stream.calls.last().onPartial(QStringLiteral("partial and more"));
        m_stream.fail(HostPlatform::LocalModelError::cancelled());
        QCOMPARE(m_chat->messages().size(), 2);
        QCOMPARE(m_chat->messages().last().text, QStringLiteral("partial"));
        m_chat->cancel();
        QCOMPARE(m_chat->revision(), before + 2);
        QVERIFY(!m_chat->isBusy());
    }

    void directConversions()
    {
        m_chat->load(oneSource(QStringLiteral("CSV"), QStringLiteral("a,b\n1,2")), {});
        ask(*m_chat, QStringLiteral("convert to json"));
        QTRY_VERIFY(!m_chat->isBusy());
        QVERIFY(m_stream.calls.isEmpty());
        const QelAskAIChatMessage answer = m_chat->messages().last();
        QVERIFY(answer.directReply.has_value());
        QCOMPARE(answer.text, QStringLiteral("Converted locally \u00B7 JSON\n\n```json\n[\n  {\n    \"a\": \"1\",\n    \"b\": \"2\"\n  }\n]\n```"));
        QVERIFY(m_chat->lastRequestWasDirect());

        m_chat->load(oneSource(QStringLiteral("JSON"), QStringLiteral("[9007199254740993]")), {});
        ask(*m_chat, QStringLiteral("yaml"));
        QTRY_VERIFY(!m_chat->isBusy());
        QCOMPARE(m_chat->messages().last().text,
                 QStringLiteral("Could not convert this input safely. Check its source format, column counts and numeric "
                                "precision. No input was changed."));
    }

    void twoSourcesGoToTheModel()
    {
        QelAIInput input = oneSource(QStringLiteral("JSON"), QStringLiteral("{}"));
        input.sources.append({QelAISource::Role::after, QStringLiteral("{}")});
        settle(m_chat->load(input, {}));
        ask(*m_chat, QStringLiteral("yaml"));
        QTRY_COMPARE(m_stream.calls.size(), 1);
        QVERIFY(m_stream.calls.last().request.context.has_value());
        QCOMPARE(m_stream.calls.last().request.context->sources.size(), 2);
    }

    void loadRules()
    {
        QSignalSpy contexts(m_chat.get(), &QelAskAIChat::contextChanged);
        m_chat->load(oneSource(QStringLiteral("JSON"), QStringLiteral("{\"first\":1}")), {});
        settle(m_chat->load(oneSource(QStringLiteral("JSON"), QStringLiteral("{\"second\":2}")), {}));
        QTest::qWait(50);
        QVERIFY(m_chat->context().has_value());
        QCOMPARE(m_chat->context()->sources.first().content, QStringLiteral("{\"second\":2}"));
        // The first build may end before the second load on a busy machine; whatever it
        // published, the newer load's context is the one left, and nothing changes it later.
        QVERIFY(contexts.count() >= 1);
        const qsizetype published = contexts.count();
        QTest::qWait(50);
        QCOMPARE(contexts.count(), published);
        QCOMPARE(m_chat->context()->sources.first().content, QStringLiteral("{\"second\":2}"));

        // A send while the context is being built goes without it, and the context is dropped.
        // The pattern's check stands in for a slow worker, so the build is surely still running.
        const auto installed = QelAISourceChecks::installed();
        QelAISourceChecks slow = *installed;
        slow.regexCompiles = [](const QString &, const QString &) {
            QThread::msleep(300);
            return true;
        };
        QelAISourceChecks::install(slow);
        auto loading = m_chat->load(oneSource(QStringLiteral("Regex"), QStringLiteral("a+")), {});
        ask(*m_chat, QStringLiteral("what"));
        settle(loading);
        QelAISourceChecks::install(*installed);
        QVERIFY(!m_stream.calls.last().request.context.has_value());
        QVERIFY(!m_chat->context().has_value());
    }

    // A new input starts the conversation afresh, and the empty chat says why; the same input
    // loaded again, or an empty chat, has nothing to tell.
    void aNewInputSaysItClearedTheChat()
    {
        settle(m_chat->load(oneSource(QStringLiteral("JSON"), QStringLiteral("{\"a\":1}")), {}));
        QVERIFY(!m_chat->wasClearedForNewInput());
        ask(*m_chat, QStringLiteral("what is a?"));
        m_stream.finish(QStringLiteral("a number\n"), true);

        QelAskAIConfiguration detailed;
        detailed.localMode = QelLocalResponseMode::detailed;
        settle(m_chat->load(oneSource(QStringLiteral("JSON"), QStringLiteral("{\"a\":1}")), detailed));
        QVERIFY(!m_chat->wasClearedForNewInput());

        ask(*m_chat, QStringLiteral("and now?"));
        m_stream.finish(QStringLiteral("still\n"), true);
        settle(m_chat->load(oneSource(QStringLiteral("JSON"), QStringLiteral("{\"b\":2}")), detailed));
        QVERIFY(m_chat->messages().isEmpty());
        QVERIFY(m_chat->wasClearedForNewInput());

        ask(*m_chat, QStringLiteral("what is b?"));
        QVERIFY(!m_chat->wasClearedForNewInput());
        m_stream.finish(QStringLiteral("two\n"), true);
        settle(m_chat->load(oneSource(QStringLiteral("JSON"), QStringLiteral("{\"c\":3}")), detailed));
        QVERIFY(m_chat->wasClearedForNewInput());
        m_chat->reset();
        QVERIFY(!m_chat->wasClearedForNewInput());
    }

    void resetKeepsInputAndConfiguration()
    {
        QelAskAIConfiguration detailed;
        detailed.localMode = QelLocalResponseMode::detailed;
        settle(m_chat->load(oneSource(QStringLiteral("JSON"), QStringLiteral("{}")), detailed));
        ask(*m_chat, QStringLiteral("x"));
        m_stream.finish(QStringLiteral("y\n"), true);
        m_chat->reset();
        QVERIFY(m_chat->messages().isEmpty());
        QVERIFY(m_chat->input().has_value());
        QVERIFY(m_chat->context().has_value());
        QCOMPARE(m_chat->configuration(), detailed);
        QVERIFY(!m_chat->lastCompletion().has_value());
    }

    void notifications()
    {
        QSignalSpy question(m_chat.get(), &QelAskAIChat::questionChanged);
        QSignalSpy completion(m_chat.get(), &QelAskAIChat::lastCompletionChanged);
        m_chat->setQuestion(QString());
        QCOMPARE(question.count(), 0);
        m_chat->reset();
        QCOMPARE(completion.count(), 1);
    }

private:
    ManualStream m_stream;
    std::unique_ptr<QelAskAIChat> m_chat;
};

QTEST_GUILESS_MAIN(TestQelAskAIChat)
#include "tst_QelAskAIChat.moc"
