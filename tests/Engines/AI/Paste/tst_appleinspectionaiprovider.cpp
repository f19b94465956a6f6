#include "ScriptedInspectionModel.h"

#include "HostPlatform/PlatformWords.h"
#include "HostPlatform/Text.h"
#include "Engines/AI/Paste/InspectionAISessionPool.h"
#include "Engines/AI/Paste/AppleInspectionAIProvider.h"
#include "Engines/AI/Paste/InspectionAIAnswers.h"
#include "Engines/AI/Paste/InspectionAIAvailability.h"
#include "Engines/AI/Paste/InspectionAIInput.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace WorkspaceFeature;
using HostPlatform::JsonValue;
using HostPlatform::LocalModelError;
using Kind = ScriptedInspectionModel::Call::Kind;

Q_DECLARE_METATYPE(HostPlatform::LocalModelError)

namespace {

const QString traceback = u"Traceback (most recent call last):\n  File \"app.py\", line 3, in <module>\n    parse(x)\n"
                          u"ValueError: invalid literal for int() with base 10: 'abc'"_s;

InspectionAIRequest request(InspectionAIAction action, QString question = {}, QString source = traceback)
{
    InspectionAIRequest r;
    r.source = std::move(source);
    r.format = u"Logs"_s;
    r.action = action;
    r.question = std::move(question);
    r.language = u"Python"_s;
    return r;
}

JsonValue object(std::initializer_list<std::pair<QString, JsonValue>> members)
{
    JsonValue::Object result;
    for (const auto &[key, value] : members)
        result.append({key, value});
    return result;
}

JsonValue strings(const QStringList &items)
{
    JsonValue::Array array;
    for (const QString &item : items)
        array.append(item);
    return array;
}

QString unavailableText(const InspectionAIOutcome &outcome)
{
    if (outcome)
        return u"(answered) "_s + *outcome;
    return failureSentence(outcome.error()).value_or(u"(cancelled)"_s);
}

} // namespace

class AppleInspectionAIProviderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void budgets_data()
    {
        QTest::addColumn<InspectionAIAction>("action");
        QTest::addColumn<int>("context");
        QTest::addColumn<qsizetype>("cap");
        QTest::addColumn<qsizetype>("excerpt");
        QTest::newRow("explain") << InspectionAIAction::explain << 8192 << qsizetype(20'676) << qsizetype(10'338);
        QTest::newRow("suggestFix") << InspectionAIAction::suggestFix << 8192 << qsizetype(19'476) << qsizetype(9'738);
        QTest::newRow("question") << InspectionAIAction::question << 8192 << qsizetype(18'576) << qsizetype(9'288);
        QTest::newRow("small context") << InspectionAIAction::explain << 1600 << qsizetype(900) << qsizetype(1000);
    }
    void budgets()
    {
        QFETCH(InspectionAIAction, action);
        QFETCH(int, context);
        const auto budget = AppleInspectionAIProvider::budget(action, context);
        QTEST(budget.inputCap, "cap");
        QTEST(budget.excerptSize, "excerpt");
    }

    void refusalsComeBeforeTheLocalAnswerAndTheModel()
    {
        auto model = std::make_shared<ScriptedInspectionModel>();
        AppleInspectionAIProvider provider(model);
        const QString json = uR"({"name":"quill","tags":["a","b"]})"_s;

        auto empty = request(InspectionAIAction::question, u"as yaml"_s, u"  "_s);
        QCOMPARE(unavailableText(provider.answerNow(empty, {}, {})), u"Inspect some text before asking for an explanation."_s);

        model->unavailable = u"The local model is loading. Try again when it is ready."_s;
        QCOMPARE(unavailableText(provider.answerNow(request(InspectionAIAction::question, u"as yaml"_s, json), {}, {})),
                 *model->unavailable);

        model->unavailable.reset();
        const auto local = provider.answerNow(request(InspectionAIAction::question, u"as yaml"_s, json), {}, {});
        QVERIFY(local);
        QVERIFY2(local->contains(u" on your computer, in full.\n\n```yaml\n"_s), qPrintable(*local));
        QVERIFY(model->calls().isEmpty());
    }

    void fixedActionsAskForTheirTypeUnderTheirBudget()
    {
        auto model = std::make_shared<ScriptedInspectionModel>();
        AppleInspectionAIProvider provider(model);
        model->script(object({{u"whatHappened"_s, u"int() got letters."_s}, {u"likelyCause"_s, u""_s},
                              {u"howToFix"_s, u"Validate the input."_s}}));
        const auto answer = provider.answerNow(request(InspectionAIAction::explain), {}, {});
        QVERIFY(answer);
        QCOMPARE(*answer, u"What happened\nint() got letters.\n\nLikely cause\n\n\nHow to fix\nValidate the input."_s);
        const auto calls = model->calls();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].kind, Kind::structured);
        QCOMPARE(calls[0].limit, InspectionAIActions::outputTokenBudget(InspectionAIAction::explain));
        const QString input = AppleInspectionAIProvider::prepared(request(InspectionAIAction::explain)).source;
        QCOMPARE(calls[0].prompt,
                 u"Task: Explain what happened, the likely cause, and how to fix it. Keep prose under 150 words and code "
                 u"under 40 lines. Separate facts from assumptions.\nDetected format: Logs. Programming language: "
                 u"Python.\n\nBEGIN INSPECTED DATA\n"_s
                     + input + u"\nEND INSPECTED DATA"_s);
    }

    void instructions_data()
    {
        QTest::addColumn<InspectionAIAction>("action");
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("suffixed");
        QTest::newRow("rootCause") << InspectionAIAction::rootCause << u"Rank possible causes using the error evidence."_s << true;
        QTest::newRow("suggestFix") << InspectionAIAction::suggestFix << u"Suggest a minimal code fix."_s << true;
        QTest::newRow("writeTest") << InspectionAIAction::writeTest << u"Write a minimal automated test"_s << true;
        QTest::newRow("nextChecks") << InspectionAIAction::nextChecks << u"Prioritize concrete diagnostic checks"_s << true;
        QTest::newRow("timeline") << InspectionAIAction::timeline << u"Build a timeline using only timestamps"_s << true;
        QTest::newRow("summarizeErrors") << InspectionAIAction::summarizeErrors << u"Summarize the supplied error entries"_s << true;
        QTest::newRow("question") << InspectionAIAction::question << u"Answer in short sentences or bullets."_s << false;
        QTest::newRow("draftCode") << InspectionAIAction::draftCode << u"Reply with what the request asks for — new code"_s << false;
    }
    void instructions()
    {
        QFETCH(InspectionAIAction, action);
        QFETCH(QString, start);
        QFETCH(bool, suffixed);
        const QString text = AppleInspectionAIProvider::instruction(action, false);
        QVERIFY2(text.startsWith(start), qPrintable(text));
        QCOMPARE(text.endsWith(u" Keep prose under 150 words and code under 40 lines. Separate facts from assumptions."_s),
                 suffixed);
        QCOMPARE(AppleInspectionAIProvider::instruction(action, true),
                 u"Summarize this excerpt in at most 60 words. Keep errors, warnings, timestamps, identifiers, counts "
                 u"and stack locations. Do not diagnose."_s);
    }

    void displayTexts_data()
    {
        QTest::addColumn<InspectionAIAction>("action");
        QTest::addColumn<JsonValue>("content");
        QTest::addColumn<QString>("expected");
        const JsonValue none = strings({});
        QTest::newRow("answer only") << InspectionAIAction::rootCause
                                     << object({{u"answer"_s, u"Bad input."_s}, {u"code"_s, u""_s}, {u"missingContext"_s, none}})
                                     << u"Answer\nBad input."_s;
        QTest::newRow("code of one space") << InspectionAIAction::nextChecks
                                           << object({{u"answer"_s, u"A"_s}, {u"code"_s, u" "_s}, {u"missingContext"_s, none}})
                                           << u"Answer\nA\n\nSuggested code\n "_s;
        QTest::newRow("missing items") << InspectionAIAction::timeline
                                       << object({{u"answer"_s, u"A"_s}, {u"code"_s, u""_s},
                                                  {u"missingContext"_s, strings({u"logs"_s, u""_s})}})
                                       << u"Answer\nA\n\nMissing context\n\u2022 logs\n\u2022 "_s;
        QTest::newRow("code with blank lines") << InspectionAIAction::suggestFix
                                               << object({{u"codeLines"_s, strings({u"x = int(s)"_s, u""_s, u"  "_s})},
                                                          {u"explanation"_s, u"Template."_s}, {u"missingContext"_s, none}})
                                               << u"Answer\nTemplate.\n\nSuggested code\nx = int(s)\n\n  "_s;
        QTest::newRow("no code") << InspectionAIAction::suggestFix
                                 << object({{u"codeLines"_s, strings({u""_s, u" "_s})}, {u"explanation"_s, u"E"_s},
                                            {u"missingContext"_s, none}})
                                 << u"The local model did not produce a code example. Add source context or try again."_s;
        QTest::newRow("missing property") << InspectionAIAction::rootCause << object({{u"answer"_s, u"A"_s}})
                                          << u"The local model could not explain this content. Try a smaller excerpt or try again later."_s;
    }
    void displayTexts()
    {
        QFETCH(InspectionAIAction, action);
        QFETCH(JsonValue, content);
        const auto text = InspectionAIAnswers::displayText(action, content, request(action));
        QTEST(text ? *text : *failureSentence(text.error()), "expected");
    }

    void testAnswerIsAlwaysATemplate()
    {
        const JsonValue content = object({{u"setupLines"_s, strings({u"value = 'abc'"_s})},
                                          {u"operationLines"_s, strings({u"int(value)"_s})},
                                          {u"explanation"_s, u"Checks the parse."_s},
                                          {u"missingContext"_s, strings({})}});
        const auto text = InspectionAIAnswers::displayText(InspectionAIAction::writeTest, content,
                                                           request(InspectionAIAction::writeTest));
        QVERIFY(text);
        QVERIFY(text->startsWith(u"Answer\nIllustrative template. Checks the parse.\n\nSuggested code\n"_s));
        QVERIFY(text->contains(u"assertRaises(ValueError)"_s));
        QVERIFY(text->endsWith(u"\n\nMissing context\n\u2022 Actual application source and test environment"_s));
    }

    void freeQuestionStreamsAndTrims()
    {
        auto model = std::make_shared<ScriptedInspectionModel>();
        AppleInspectionAIProvider provider(model);
        model->budget = 777;
        model->snapshots = {u"The"_s, u"The `base`"_s};
        model->script(JsonValue(u"  The `base` argument is 10.\n"_s));
        QStringList partials;
        const InspectionAICallbacks callbacks{{}, [&](const QString &text) { partials.append(text); }};
        const auto answer = provider.answerNow(request(InspectionAIAction::question, u"What base is used?"_s), callbacks, {});
        QCOMPARE(answer.value_or(QString()), u"The `base` argument is 10."_s);
        QCOMPARE(partials, (QStringList{u"The"_s, u"The `base`"_s}));
        const auto calls = model->calls();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].kind, Kind::stream);
        QCOMPARE(calls[0].limit, 777);
        const QString input = AppleInspectionAIProvider::prepared(request(InspectionAIAction::question)).source;
        QCOMPARE(calls[0].prompt, u"Request: What base is used?\n\nThe Logs input it is about: Programming language: "
                                  u"Python.\nBEGIN INPUT\n"_s
                                      + input
                                      + u"\nEND INPUT\n\nNow do this request: What base is used?\n"_s
                                      + AppleInspectionAIProvider::instruction(InspectionAIAction::question, false));
    }

    void cutAnswerEndsWithTheMarker()
    {
        auto model = std::make_shared<ScriptedInspectionModel>();
        AppleInspectionAIProvider provider(model);
        model->atLimit = true;
        model->script(JsonValue(u"First line\nsecond "_s));
        const auto answer = provider.answerNow(request(InspectionAIAction::question, u"Explain the trace"_s), {}, {});
        QCOMPARE(answer.value_or(QString()), u"First line\nsecond"_s + cutOffMarker);
        QCOMPARE(cutOffMarker.size(), 8);
    }

    void continuationPromptAndMerge()
    {
        auto model = std::make_shared<ScriptedInspectionModel>();
        AppleInspectionAIProvider provider(model);
        auto continued = request(InspectionAIAction::question, u"as yaml"_s, uR"({"a":1})"_s);
        continued.format = u"JSON"_s;
        continued.language.clear();
        continued.continuing = u"- one\n- two\n- thr"_s;
        model->script(JsonValue(u"- three\n"_s));
        const auto answer = provider.answerNow(continued, {}, {});
        QVERIFY(answer);
        QCOMPARE(*answer, mergeContinuation(u"- one\n- two\n"_s, u"- three\n"_s));
        const auto calls = model->calls();
        QCOMPARE(calls.size(), 1); // the local answer is never taken for a continuation
        QVERIFY(calls[0].prompt.endsWith(
            u"\n\nYou already answered part of this; the answer stopped at the length limit. Its last part:\nBEGIN "
            u"ANSWER SO FAR\n- one\n- two\n\nEND ANSWER SO FAR\nThe last line written was: - two\nContinue with the "
            u"line that comes right after it, through to the end. Do not start over, do not repeat lines already "
            u"written, and do not open a new code block."_s));

        continued.continuing = u"no line feed"_s;
        model->script(JsonValue(u"no line feed at all"_s));
        QVERIFY(provider.answerNow(continued, {}, {}));
        QVERIFY(model->calls().last().prompt.contains(
            u"BEGIN ANSWER SO FAR\nno line feed\nEND ANSWER SO FAR\nThe last line written was: no line feed\n"_s));
    }

    void repeatsInput_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("repeats");
        const QString forty(40, u'x');
        QTest::newRow("40 characters") << forty << u"a"_s + forty + u"b"_s << false;
        QTest::newRow("41 characters") << forty + u'x' << u"a"_s + forty + u"xb"_s << true;
        QTest::newRow("41 characters not in input") << forty + u'y' << forty << false;
        QTest::newRow("lines mostly copied") << u"  alpha line one here\n\tbeta line two here\nnew words here ok"_s
                                             << u"alpha line one here\nbeta line two here\n"_s << true;
        QTest::newRow("lines half copied") << u"alpha line one here\nnot from the input x"_s
                                           << u"alpha line one here"_s << false;
        QTest::newRow("emoji count as one") << QString(u"\U0001F600"_s).repeated(41) << QString(u"\U0001F600"_s).repeated(50) << true;
    }
    void repeatsInput()
    {
        QFETCH(QString, answer);
        QFETCH(QString, input);
        QTEST(AppleInspectionAIProvider::repeatsInput(answer, input), "repeats");
    }

    void repetitionIsRefusedUnlessTheQuestionAsksForIt_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("refused");
        QTest::newRow("meaning") << u"What does this mean?"_s << true;
        QTest::newRow("convert") << u"Please convert it"_s << false;
        QTest::newRow("only") << u"the trace ONLY"_s << false;
        QTest::newRow("inside a word") << u"is it csvish?"_s << true;
    }
    void repetitionIsRefusedUnlessTheQuestionAsksForIt()
    {
        QFETCH(QString, question);
        QFETCH(bool, refused);
        auto model = std::make_shared<ScriptedInspectionModel>();
        AppleInspectionAIProvider provider(model);
        model->script(JsonValue(traceback));
        const auto answer = provider.answerNow(request(InspectionAIAction::question, question), {}, {});
        QCOMPARE(!answer.has_value(), refused);
        if (refused)
            QCOMPARE(*failureSentence(answer.error()),
                     u"The local model repeated the input instead of answering. Try again or rephrase the question."_s);
    }

    void aFailingServerIsSaidAsSuch_data()
    {
        QTest::addColumn<LocalModelError>("error");
        QTest::addColumn<QString>("sentence");
        const QString dataFolder = HostPlatform::LocalModel::shared().dataFolder();
        QTest::newRow("refused") << LocalModelError::unavailable(HostPlatform::LocalModelReason::serverUnreachable)
                                 << localModelUnavailableSentence(HostPlatform::LocalModelReason::serverUnreachable, dataFolder);
        QTest::newRow("loading") << LocalModelError::unavailable(HostPlatform::LocalModelReason::loading)
                                 << localModelUnavailableSentence(HostPlatform::LocalModelReason::loading, dataFolder);
        QTest::newRow("HTTP 500") << LocalModelError::generation(u"the server answered 500"_s)
                                  << u"The local model could not answer: the server answered 500. Try again."_s;
        QTest::newRow("a sentence of its own")
            << LocalModelError::generation(u"The text could not be checked for secrets in time, so it was not sent."_s)
            << u"The text could not be checked for secrets in time, so it was not sent. Try again."_s;
        QTest::newRow("no words") << LocalModelError::generation({})
                                  << u"The local model could not explain this content. Try a smaller excerpt or try again later."_s;
    }
    void aFailingServerIsSaidAsSuch()
    {
        QFETCH(LocalModelError, error);
        auto model = std::make_shared<ScriptedInspectionModel>();
        AppleInspectionAIProvider provider(model);
        model->script(std::unexpected(error));
        const auto answer = provider.answerNow(request(InspectionAIAction::explain), {}, {});
        QVERIFY(!answer);
        QTEST(*failureSentence(answer.error()), "sentence");
    }

    void overflowAtEverySizeIsTheContextError()
    {
        auto model = std::make_shared<ScriptedInspectionModel>();
        AppleInspectionAIProvider provider(model);
        for (int i = 0; i < 3; ++i)
            model->script(std::unexpected(LocalModelError::contextExceeded()));
        QStringList statuses;
        const auto answer = provider.answerNow(request(InspectionAIAction::rootCause),
                                               {[&](const QString &s) { statuses.append(s); }, {}}, {});
        QVERIFY(!answer);
        QCOMPARE(*failureSentence(answer.error()),
                 u"The local model could not fit this content into its context window. Try a smaller excerpt."_s);
        QCOMPARE(statuses.count(u"Adjusting content to fit the local model…"_s), 3);
        QCOMPARE(model->calls().size(), 3);
    }

    void freeFormOverflowIsTheAskSentence()
    {
        auto model = std::make_shared<ScriptedInspectionModel>();
        AppleInspectionAIProvider provider(model);
        model->script(std::unexpected(LocalModelError::contextExceeded()));
        const auto answer = provider.answerNow(request(InspectionAIAction::question, u"What is it?"_s), {}, {});
        QCOMPARE(unavailableText(answer), u"This is too long for the local model. Select a smaller part and ask again."_s);
    }

    void excerptSummariesOfATestRequestArePlainText()
    {
        auto model = std::make_shared<ScriptedInspectionModel>();
        model->context = 1600; // excerpts of 1000 bytes
        AppleInspectionAIProvider provider(model);
        QString log;
        for (int i = 0; log.size() < 6000; ++i)
            log += u"2026-01-01T00:00:%1Z ERROR worker %1 failed: ValueError: bad %1\n"_s.arg(i);
        auto test = request(InspectionAIAction::writeTest, {}, log);
        const QString input = AppleInspectionAIProvider::prepared(test).source;
        const int parts = int(splitIntoExcerptsCount(input));
        for (int i = 0; i < parts; ++i)
            model->script(JsonValue(u"Worker failed."_s));
        model->script(object({{u"setupLines"_s, strings({u"v = 'x'"_s})}, {u"operationLines"_s, strings({u"int(v)"_s})},
                              {u"explanation"_s, u"E"_s}, {u"missingContext"_s, strings({})}}));
        const auto answer = provider.answerNow(test, {}, {});
        QVERIFY2(answer, qPrintable(unavailableText(answer)));
        const auto calls = model->calls();
        QCOMPARE(calls.size(), parts + 1);
        QCOMPARE(calls[0].kind, Kind::plain);
        QCOMPARE(calls[0].limit, 150);
        QVERIFY(calls[0].prompt.startsWith(u"Task: Summarize this excerpt in at most 60 words."_s));
        QCOMPARE(calls.last().kind, Kind::structured);
        QVERIFY(calls.last().prompt.contains(u"BEGIN INSPECTED DATA\nSummaries of all excerpts (details may be missing):\nExcerpt 1:\nWorker failed."_s));
    }

    void preparation()
    {
        // A long log is shortened for a fixed action and left whole (masked) for draftCode.
        QString log;
        for (int i = 0; log.size() < 10'000; ++i)
            log += u"INFO step %1 token=abcdef123456 ok\nERROR step %1 failed\n"_s.arg(i);
        const auto fixed = AppleInspectionAIProvider::prepared(request(InspectionAIAction::explain, {}, log));
        QVERIFY(HostPlatform::Text::utf8Length(fixed.source) <= 4000);
        const auto code = AppleInspectionAIProvider::prepared(request(InspectionAIAction::draftCode, u"a test"_s, log));
        QCOMPARE(code.source, maskForInspectionAI(log));

        const QString jwt = u"eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0NSJ9.c2lnbmF0dXJl"_s;
        auto token = request(InspectionAIAction::question, u"what is sub"_s, jwt);
        token.format = u"jwt"_s;
        QCOMPARE(AppleInspectionAIProvider::prepared(token).source,
                 prepareInspectionInput(maskForInspectionAI(*decodeJWTForInspection(jwt)), u"jwt"_s,
                                        InspectionAIAction::question, 4000));
        token.format = u"JWT token"_s;
        QCOMPARE(AppleInspectionAIProvider::prepared(token).source,
                 prepareInspectionInput(maskForInspectionAI(jwt), u"JWT token"_s, InspectionAIAction::question, 4000));
    }

    void answerOnTheMainThreadForwardsTheLastPartialBeforeItEnds()
    {
        auto model = std::make_shared<ScriptedInspectionModel>();
        AppleInspectionAIProvider provider(model);
        for (int i = 1; i <= 200; ++i)
            model->snapshots.append(u"word "_s.repeated(i));
        model->script(JsonValue(u"word "_s.repeated(200)));
        QStringList partials;
        QStringList statuses;
        bool partialAfterEnd = false;
        bool ended = false;
        auto future = provider.answer(request(InspectionAIAction::question, u"What does it say?"_s),
                                      {[&](const QString &s) { statuses.append(s); },
                                       [&](const QString &p) {
                                           partialAfterEnd |= ended;
                                           partials.append(p);
                                       }});
        QThread *main = QThread::currentThread();
        bool onMain = false;
        future.then(this, [&](const InspectionAIOutcome &) {
            ended = true;
            onMain = QThread::currentThread() == main;
        });
        QTRY_VERIFY_WITH_TIMEOUT(ended, 10'000);
        QVERIFY(onMain);
        QVERIFY(!partialAfterEnd);
        QVERIFY(!partials.isEmpty());
        QVERIFY(partials.size() < 200); // at most one per frame
        QCOMPARE(partials.last(), u"word "_s.repeated(200));
        QCOMPARE(statuses, QStringList{u"Thinking…"_s});
        QCOMPARE(future.result().value_or(QString()), u"word "_s.repeated(200).trimmed());
    }

    void cancellingKeepsNothingButTheCancellation()
    {
        auto model = std::make_shared<ScriptedInspectionModel>();
        AppleInspectionAIProvider provider(model);
        model->snapshots = {u"a"_s, u"ab"_s, u"abc"_s};
        model->snapshotPauseMs = 50;
        model->script(JsonValue(u"abc"_s));
        HostPlatform::CancellationToken token;
        QStringList partials;
        auto future = provider.answer(request(InspectionAIAction::question, u"What does it say?"_s),
                                      {{}, [&](const QString &p) { partials.append(p); }}, token);
        QTRY_VERIFY_WITH_TIMEOUT(!partials.isEmpty(), 5000);
        token.cancel();
        QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 5000);
        QVERIFY(!future.result());
        QVERIFY(isCancellation(future.result().error()));
        QCOMPARE(failureSentence(future.result().error()), std::nullopt);
    }

private:
    static qsizetype splitIntoExcerptsCount(const QString &input);
};

#include "Engines/AI/Paste/InspectionAIFitting.h"

qsizetype AppleInspectionAIProviderTest::splitIntoExcerptsCount(const QString &input)
{
    return splitIntoExcerpts(input, 1000).size();
}

QTEST_GUILESS_MAIN(AppleInspectionAIProviderTest)
#include "tst_appleinspectionaiprovider.moc"
