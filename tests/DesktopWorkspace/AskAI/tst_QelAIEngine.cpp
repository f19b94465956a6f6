/*
 * Tests the analysis engine from both ends: how it builds the messages it sends, and how it reads
 * the answer that comes back. Most request tests go through analyzed(), which runs analyze()
 * against a Responder and waits; the Responder keeps the messages, and request() parses the last
 * one for comparison. Parsing and rendering are tested directly on strings and values. The last
 * test uses a ScriptedChatModel behind the local chat instead of a Responder.
 */
#include "DesktopWorkspace/AskAI/QelAIEngine.h"
#include "HostPlatform/JsonSerialization.h"

#include "ScriptedChatModel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPromise>
#include <QTest>

using namespace DesktopWorkspace;
using HostPlatform::JsonValue;

namespace {

const QString secret = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
const QString bearer = QStringLiteral("Authorization: Bearer ") + secret;

template <typename T>
T await(QFuture<T> future)
{
    // Serves events while waiting, since a blocking result() alone would run none of the work that
    // needs this thread's event loop. The 20 seconds limit only the loop; result() waits by itself
    // if the future is still unfinished.
    QDeadlineTimer deadline(20'000);
    while (!future.isFinished() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return future.result();
}

// The expected end of a parsing row: a parsed analysis, or one of the two errors parseAnalysis()
// may return.
enum class Outcome { analysis, tooLarge, invalid };

// A responder that records what it was sent and answers when the test says so.
struct Responder
{
    QList<QList<QelAskAIMessage>> calls;
    // Belongs to the newest call only; another call replaces it, so a held call is released before
    // the next one is made.
    std::shared_ptr<QPromise<QelAIChatResult<QString>>> pending;
    QString answer = QStringLiteral(R"({"summary":"ok"})");
    // When false, a call is answered before completion() returns its future. When true, the test
    // calls release() itself and can act in between.
    bool hold = false;

    QelAICompletion completion()
    {
        // Captures this, so the Responder has to live until the analysis is finished.
        return [this](const QelAskAIConfiguration &, const QList<QelAskAIMessage> &messages) {
            calls.append(messages);
            pending = std::make_shared<QPromise<QelAIChatResult<QString>>>();
            pending->start();
            auto future = pending->future();
            if (!hold)
                release();
            return future;
        };
    }
    void release()
    {
        pending->addResult(answer);
        pending->finish();
    }
    // The request message of the last call, read back in its own key order.
    JsonValue request() const
    {
        // Needs a recorded call whose last message is JSON, as it reads the result without
        // checking. The last message is the request, since history comes before it.
        return *HostPlatform::JsonSerialization::read(calls.last().last().content);
    }
};

// Keeps the members' order, so comparing with a list also checks the order in which the request
// was written.
QStringList keys(const JsonValue &object)
{
    QStringList names;
    for (const auto &member : object.toObject())
        names.append(member.key);
    return names;
}

// Equal ids give equal actions, so a second action("explain_error") matches the one offered by
// jsonContext(), while a change to any field makes it a different action.
QelAIAction action(const QString &id)
{
    return {id, QStringLiteral("Title"), QStringLiteral("Reason"), QStringLiteral("Task of ") + id};
}

QelAIContext jsonContext()
{
    QelAIContext context(QStringLiteral("JSON"), {{QelAISource::Role::input, QStringLiteral(R"({"status":401})")}},
                         {{QStringLiteral("mode"), QStringLiteral("pretty")}});
    // Replaces the candidates, so explain_error is the one action on offer whatever the input
    // would suggest.
    context.candidates = {action(QStringLiteral("explain_error"))};
    return context;
}

} // namespace

// Lets QTest store the enum in a data column and fetch it again.
Q_DECLARE_METATYPE(Outcome)

class TestQelAIEngine : public QObject
{
    Q_OBJECT

    QelAIChatResult<QelAIAnalysis> analyzed(Responder &responder, const std::optional<QelAIContext> &context,
                                            const QString &question, const std::optional<QelAIAction> &chosen = {},
                                            const QList<QelAskAIMessage> &history = {},
                                            HostPlatform::CancellationToken token = {})
    {
        // The empty fourth argument is a default configuration, which the Responder ignores.
        return await(QelAIEngine::analyze(context, question, chosen, {}, history, responder.completion(), token));
    }

private Q_SLOTS:
    void parsing_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<int>("observations");
        const QString object = QStringLiteral(R"({"summary":"S","observations":["a","b"]})");
        // The limit is inclusive: 32000 characters still pass, here as prose that becomes the
        // summary.
        QTest::addRow("32000 characters pass") << QString(32000, u'x') << Outcome::analysis << QString(32000, u'x') << 0;
        // Spaces pad the object to exactly 32001 characters. Trimmed first, it would be short and
        // valid, so the error shows that the length is checked on the raw answer.
        QTest::addRow("32001 characters, before trimming") << (object + QString(32001 - object.size(), u' '))
                                                           << Outcome::tooLarge << QString() << 0;
        QTest::addRow("an object") << object << Outcome::analysis << "S" << 2;
        // Blank space around the fence is ignored, and the object inside is parsed as if it stood
        // alone.
        QTest::addRow("a json fence") << ("\n```json\n" + object + "\n```  ") << Outcome::analysis << "S" << 2;
        // Only a fence marked json in lower case is opened. Here and in the next row the whole
        // answer, fence included, becomes the summary, and no observations are read.
        QTest::addRow("a bare fence is prose") << ("```\n" + object + "\n```") << Outcome::analysis
                                               << ("```\n" + object + "\n```") << 0;
        QTest::addRow("a JSON fence in capitals is prose") << ("```JSON\n" + object + "\n```") << Outcome::analysis
                                                           << ("```JSON\n" + object + "\n```") << 0;
        QTest::addRow("only a summary") << R"({"summary":"S"})" << Outcome::analysis << "S" << 0;
        // A null list is the same as a missing one, while a value of the wrong type, in the rows
        // further down, rejects the answer.
        QTest::addRow("null is absent") << R"({"summary":"S","observations":null,"artifacts":null})"
                                        << Outcome::analysis << "S" << 0;
        QTest::addRow("other members ignored") << R"({"summary":"S","mood":3})" << Outcome::analysis << "S" << 0;
        // The \n is a JSON escape, so the summary holds only white space, which counts as missing.
        QTest::addRow("blank summary") << R"({"summary":" \n "})" << Outcome::invalid << QString() << 0;
        QTest::addRow("no summary") << R"({"observations":[]})" << Outcome::invalid << QString() << 0;
        QTest::addRow("summary not a string") << R"({"summary":5})" << Outcome::invalid << QString() << 0;
        QTest::addRow("observations a string") << R"({"summary":"S","observations":"a"})" << Outcome::invalid
                                               << QString() << 0;
        // One wrong element rejects the whole answer; the good "a" beside it is not kept.
        QTest::addRow("a number in a list") << R"({"summary":"S","hypotheses":["a",1]})" << Outcome::invalid
                                            << QString() << 0;
        QTest::addRow("an artifact without code") << R"({"summary":"S","artifacts":[{"language":"sh"}]})"
                                                  << Outcome::invalid << QString() << 0;
        // An answer that opens with a brace is taken for JSON, so a syntax error makes it invalid
        // and it does not fall back to prose.
        QTest::addRow("broken JSON") << "{oops" << Outcome::invalid << QString() << 0;
        QTest::addRow("nothing") << " \n\t" << Outcome::invalid << QString() << 0;
        QTest::addRow("an empty fence") << "```json \n ```" << Outcome::invalid << QString() << 0;
        // Prose is trimmed at both ends before it becomes the summary.
        QTest::addRow("prose") << "  It failed because the token expired.\n" << Outcome::analysis
                               << "It failed because the token expired." << 0;
    }
    void parsing()
    {
        QFETCH(QString, answer);
        QFETCH(Outcome, outcome);
        QFETCH(QString, summary);
        QFETCH(int, observations);
        const auto parsed = QelAIEngine::parseAnalysis(answer);
        if (outcome != Outcome::analysis) {
            QVERIFY(!parsed);
            // std::get throws if the error is of another kind, so this checks the kind of error as
            // well as its value.
            QCOMPARE(std::get<QelAskAIError>(parsed.error()),
                     outcome == Outcome::tooLarge ? QelAskAIError::responseTooLarge() : QelAskAIError::invalidResponse());
            return;
        }
        QVERIFY(parsed);
        QCOMPARE(parsed->summary, summary);
        QCOMPARE(parsed->observations.size(), observations);
        // No row fills these lists, so a value in one of them would mean that a member was read
        // into the wrong place.
        QVERIFY(parsed->hypotheses.isEmpty() && parsed->nextChecks.isEmpty() && parsed->missingContext.isEmpty());
    }

    // Puts the same token into prose, the summary, a list item and artifact code, since each takes
    // its own way into the result. text() joins all of them, so one search covers the four cases.
    void everyParsedTextIsMasked_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addRow("prose") << bearer;
        QTest::addRow("summary") << QStringLiteral(R"({"summary":"%1"})").arg(bearer);
        QTest::addRow("list item") << QStringLiteral(R"({"summary":"S","nextChecks":["%1"]})").arg(bearer);
        QTest::addRow("artifact code") << QStringLiteral(R"({"summary":"S","artifacts":[{"language":"sh","code":"curl -H '%1'"}]})")
                                              .arg(bearer);
    }
    void everyParsedTextIsMasked()
    {
        QFETCH(QString, answer);
        const auto parsed = QelAIEngine::parseAnalysis(answer);
        QVERIFY(parsed);
        QVERIFY(!parsed->text().contains(secret));
        // Only the start of the marker is compared, which leaves open what follows the word.
        QVERIFY(parsed->text().contains(u"[REDACTED"));
    }

    // The language is shown too: a secret there is masked before the cut to 40 characters
    // could leave part of it.
    void aSecretInALanguageIsMaskedBeforeTheCut()
    {
        // "Bearer " has 7 characters and the secret 36, together 43. A cut to 40 before masking
        // would leave 33 characters of the secret, no longer whole; hence the search for its first
        // ten below.
        const auto parsed = QelAIEngine::parseAnalysis(
            QStringLiteral(R"({"summary":"S","artifacts":[{"language":"Bearer %1","code":"x"}]})").arg(secret));
        QVERIFY(parsed);
        QVERIFY(!parsed->artifacts.first().language.contains(secret.left(10)));
        QVERIFY(parsed->artifacts.first().language.size() <= 40);
    }

    void sanitizingCutsLanguages()
    {
        const QelAIAnalysis analysis{QStringLiteral("S"), {}, {}, {}, {}, {{QString(60, u'l'), QStringLiteral("x")}}};
        // 60 characters become 40. Only the language is cut here; the code beside it stays as it
        // was.
        QCOMPARE(analysis.sanitized().artifacts.first().language, QString(40, u'l'));
        QCOMPARE(analysis.sanitized().artifacts.first().code, QStringLiteral("x"));
    }

    void rendering_data()
    {
        QTest::addColumn<QelAIAnalysis>("analysis");
        QTest::addColumn<QString>("text");
        // Sections without entries leave out their heading too, so only Observations appears.
        QTest::addRow("summary and two observations")
            << QelAIAnalysis{QStringLiteral("S"), {QStringLiteral("a"), QStringLiteral("b")}, {}, {}, {}, {}}
            << QStringLiteral("S\n\nObservations\n• a\n• b");
        // Fixes the order of the sections and their headings; artifacts come last, as fenced code
        // with the language after the fence.
        QTest::addRow("every section and an artifact")
            << QelAIAnalysis{QStringLiteral("S"), {QStringLiteral("o")}, {QStringLiteral("h")}, {QStringLiteral("n")},
                             {QStringLiteral("m")}, {{QStringLiteral("sh"), QStringLiteral("ls")}}}
            << QStringLiteral("S\n\nObservations\n• o\n\nUnverified hypotheses\n• h\n\nNext checks\n• n\n\nMissing "
                              "context\n• m\n\n```sh\nls\n```");
    }
    void rendering()
    {
        QFETCH(QelAIAnalysis, analysis);
        QFETCH(QString, text);
        QCOMPARE(analysis.text(), text);
    }

    void theGeneratedAnalysisCopiesFieldForField()
    {
        // Each list holds a different letter, so two swapped fields would show, and the two
        // artifacts show that their order is kept.
        const QelAIGeneratedAnalysis generated{QStringLiteral("S"), {"o"}, {"h"}, {"n"}, {"m"},
                                               {{QStringLiteral("sh"), QStringLiteral("ls")},
                                                {QStringLiteral("py"), QStringLiteral("x")}}};
        const QelAIAnalysis expected{QStringLiteral("S"), {"o"}, {"h"}, {"n"}, {"m"},
                                     {{QStringLiteral("sh"), QStringLiteral("ls")}, {QStringLiteral("py"), QStringLiteral("x")}}};
        QCOMPARE(QelAIAnalysis::generated(generated), expected);
    }

    void aQuestionWithoutContext()
    {
        Responder responder;
        const auto result = analyzed(responder, std::nullopt, QStringLiteral("why ") + bearer);
        QVERIFY(result);
        const JsonValue request = responder.request();
        // Without a context there is no inspected_content member at all, not an empty one, and the
        // content type falls back to Text.
        QCOMPARE(keys(request), (QStringList{"content_type", "user_request", "output_format"}));
        QCOMPARE(request.value(u"content_type").toString(), QStringLiteral("Text"));
        QVERIFY(!request.value(u"user_request").toString().contains(secret));
        // Masking replaces the token and leaves the words before it in place.
        QVERIFY(request.value(u"user_request").toString().startsWith(u"why "));
        QVERIFY(request.value(u"user_request").toString().contains(u"[REDACTED"));
        QCOMPARE(request.value(u"output_format").toString(), QelAIEngine::outputFormat());
        // The request travels alone, as a user message: no history was given and the engine adds
        // no system message.
        QCOMPARE(responder.calls.last().size(), 1);
        QCOMPARE(responder.calls.last().last().role, QStringLiteral("user"));
    }

    void aQuestionIsCutToItsLimit()
    {
        Responder responder;
        QVERIFY(analyzed(responder, std::nullopt, QString(15000, u'q')));
        // 15000 characters go in and the first 12000 are sent; the rest is dropped without an
        // error.
        QCOMPARE(responder.request().value(u"user_request").toString(), QString(12000, u'q'));
    }

    void aContextTravelsAsItsPayload()
    {
        Responder responder;
        const QelAIContext context = jsonContext();
        QVERIFY(analyzed(responder, context, QString(), context.candidates.first()));
        const JsonValue request = responder.request();
        QCOMPARE(keys(request), (QStringList{"content_type", "inspected_content", "user_request", "output_format"}));
        QCOMPARE(request.value(u"content_type").toString(), QStringLiteral("JSON"));
        const JsonValue payload = request.value(u"inspected_content");
        QCOMPARE(keys(payload), (QStringList{"content_type", "inputs", "settings", "privacy_notes"}));
        QCOMPARE(payload.value(u"inputs").toArray().size(), 1);
        // All six members are written for each input, also where this input sets nothing for them,
        // such as the diagnostic.
        QCOMPARE(keys(payload.value(u"inputs").toArray().first()),
                 (QStringList{"role", "kind", "content", "validation", "diagnostic", "truncated"}));
        QCOMPARE(payload.value(u"settings").value(u"mode").toString(), QStringLiteral("pretty"));
        QCOMPARE(payload.value(u"privacy_notes").toArray().size(), context.privacy.notes.size());
        // With an action its task is asked, not the typed question.
        QCOMPARE(request.value(u"user_request").toString(), QStringLiteral("Task of explain_error"));
    }

    void actionsTheContextDoesNotOfferAreRefused_data()
    {
        QTest::addColumn<bool>("withContext");
        QTest::addColumn<QelAIAction>("chosen");
        QelAIAction changed = action(QStringLiteral("explain_error"));
        // The id still matches the offered action, so this row shows that the whole action is
        // compared and not just its id.
        changed.reason = QStringLiteral("Another reason");
        QTest::addRow("no context") << false << action(QStringLiteral("explain_error"));
        QTest::addRow("a different reason") << true << changed;
        // analyze() refuses written questions as well; respondLocally(), tested below, lets them
        // through.
        QTest::addRow("a written question") << true << action(QStringLiteral("written_0"));
    }
    void actionsTheContextDoesNotOfferAreRefused()
    {
        QFETCH(bool, withContext);
        QFETCH(QelAIAction, chosen);
        Responder responder;
        const auto result = analyzed(responder, withContext ? std::optional(jsonContext()) : std::nullopt,
                                     QStringLiteral("q"), chosen);
        QVERIFY(!result);
        QCOMPARE(std::get<QelAskAIError>(result.error()),
                 QelAskAIError::configuration(QStringLiteral("This action is not available for the current tool input.")));
        // The refusal comes before anything is sent.
        QVERIFY(responder.calls.isEmpty());
    }

    void theHistoryIsTheLastFourMasked()
    {
        QList<QelAskAIMessage> history;
        // Gives m0 to m5, the even ones from the user and the odd ones from the assistant. The
        // last four are m2 to m5, and three of those are changed below to test one rule each.
        for (int i = 0; i < 6; ++i)
            history.append({i % 2 ? QStringLiteral("assistant") : QStringLiteral("user"), QStringLiteral("m%1").arg(i)});
        history[2].role = QStringLiteral("system");
        history[3].content = QString(3000, u'a');
        history[4].content = bearer;
        Responder responder;
        QVERIFY(analyzed(responder, std::nullopt, QStringLiteral("q"), {}, history));
        const QList<QelAskAIMessage> sent = responder.calls.last();
        // Four messages of history and then the question.
        QCOMPARE(sent.size(), 5);
        // m2 was given the role system; it is sent as a user message, so history cannot bring in
        // system instructions.
        QCOMPARE(sent[0], (QelAskAIMessage{QStringLiteral("user"), QStringLiteral("m2")}));
        // History entries have their own limit: 3000 characters are cut to 2000.
        QCOMPARE(sent[1], (QelAskAIMessage{QStringLiteral("assistant"), QString(2000, u'a')}));
        QCOMPARE(sent[2].role, QStringLiteral("user"));
        QVERIFY(!sent[2].content.contains(secret));
        QCOMPARE(sent[3], (QelAskAIMessage{QStringLiteral("assistant"), QStringLiteral("m5")}));
        QCOMPARE(sent[4].role, QStringLiteral("user"));
    }

    void cancellation()
    {
        Responder responder;
        HostPlatform::CancellationToken before;
        // Cancelled before the start: the responder must not be asked at all.
        before.cancel();
        auto result = analyzed(responder, std::nullopt, QStringLiteral("q"), {}, {}, before);
        QVERIFY(!result);
        QCOMPARE(std::get<HostPlatform::LocalModelError>(result.error()).kind, HostPlatform::LocalModelError::Kind::cancelled);
        QVERIFY(responder.calls.isEmpty());

        responder.hold = true;
        HostPlatform::CancellationToken during;
        auto future = QelAIEngine::analyze(std::nullopt, QStringLiteral("q"), {}, {}, {}, responder.completion(), during);
        // analyze() has already asked the responder when it returns, without any events being
        // served, so the cancel below falls between question and answer.
        QCOMPARE(responder.calls.size(), 1);
        // Must reach the copy of the token that analyze() was given. The good answer released next
        // is then dropped, and the result is still a cancellation.
        during.cancel();
        responder.release();
        result = await(future);
        QVERIFY(!result);
        QCOMPARE(std::get<HostPlatform::LocalModelError>(result.error()).kind, HostPlatform::LocalModelError::Kind::cancelled);
    }

    void responderErrorsPassUnchanged()
    {
        const QelAICompletion failing = [](const QelAskAIConfiguration &, const QList<QelAskAIMessage> &) {
            // A local model error, not one of the engine's own, to show that analyze() neither
            // wraps nor replaces it.
            return failedChat<QString>(HostPlatform::LocalModelError::contextExceeded());
        };
        const auto result = await(QelAIEngine::analyze(std::nullopt, QStringLiteral("q"), {}, {}, {}, failing));
        QVERIFY(!result);
        QCOMPARE(std::get<HostPlatform::LocalModelError>(result.error()), HostPlatform::LocalModelError::contextExceeded());
    }

    void respondingLocallyLetsWrittenQuestionsThrough_data()
    {
        QTest::addColumn<QelAIAction>("chosen");
        QTest::addColumn<bool>("allowed");
        // written_3 is not among the candidates of jsonContext(), yet it is allowed here. made_up
        // is missing from them too and is refused, so the written_ id makes the difference.
        QTest::addRow("written by the model") << action(QStringLiteral("written_3")) << true;
        QTest::addRow("offered") << action(QStringLiteral("explain_error")) << true;
        QTest::addRow("not offered") << action(QStringLiteral("made_up")) << false;
    }
    void respondingLocallyLetsWrittenQuestionsThrough()
    {
        QFETCH(QelAIAction, chosen);
        QFETCH(bool, allowed);
        auto model = std::make_shared<ScriptedChatModel>();
        // One step without a pause: its snapshot is also the final text that the allowed rows
        // compare with.
        model->steps = {{QStringLiteral("answer")}};
        QelLocalChat engine(model);
        QelAIChatRequest request;
        request.context = jsonContext();
        request.action = chosen;
        request.question = chosen.task;
        const auto result = await(QelAIEngine::respondLocally(request, [](const QString &) {}, {}, engine));
        if (allowed) {
            QVERIFY(result);
            QCOMPARE(result->text, QStringLiteral("answer"));
        } else {
            QVERIFY(!result);
            QCOMPARE(std::get<QelAskAIError>(result.error()),
                     QelAskAIError::configuration(QStringLiteral("This action is not available for the current input.")));
        }
    }
};

QTEST_GUILESS_MAIN(TestQelAIEngine)
#include "tst_QelAIEngine.moc"
