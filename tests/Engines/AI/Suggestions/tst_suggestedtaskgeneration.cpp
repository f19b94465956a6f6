/*
 * Checks the step between the suggestion store and the local model: building the prompt and answer
 * schema, masking and cutting the input, and turning the model's JSON back into tasks. The early
 * tests need no model and call SuggestedTaskRequest and AISuggestionStore directly. The last ones
 * run suggestedTaskGenerator on the event loop through settle, first with no model, then with a
 * tiny one that m_dir and m_setup keep for the tests that follow. Those tests depend on the order
 * in which they are declared.
 */
#include "../../../HostPlatform/LocalModel/LocalModelTestSupport.h"

#include "Engines/AI/Paste/InspectionAIRequest.h"
#include "Engines/AI/Suggestions/AISuggestionStore.h"
#include "Engines/AI/Suggestions/SuggestedTaskGeneration.h"

#include "HostPlatform/Text.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace WorkspaceFeature;
using HostPlatform::JsonValue;
using Tasks = AISuggestionStore::Tasks;

namespace {

AISuggestionContext context(int count, QStringList exclude = {}, QString format = u"Logs"_s)
{
    return {u"ERROR payment failed"_s, std::move(format), std::nullopt, std::move(exclude), count};
}

JsonValue generated(bool usesAllErrors)
{
    return JsonValue::Object{{u"title"_s, u"Find the cause"_s},
                             {u"detail"_s, u"Reads the trace"_s},
                             {u"question"_s, u"Why did the payment fail?"_s},
                             {u"generatesCode"_s, false},
                             {u"usesAllErrors"_s, usesAllErrors}};
}

// Waits for the future on the event loop; the failure's exception, if any, is rethrown to `onFailure`.
std::optional<Tasks> settle(QFuture<Tasks> future, std::exception_ptr *failure = nullptr, int milliseconds = 300'000)
{
    // Returns nullopt for a time-out, an exception, and a future that finished without a result;
    // only the exception sets *failure, so a caller can tell it from the other two.
    QDeadlineTimer deadline(milliseconds);
    while (!future.isFinished() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!future.isFinished())
        return std::nullopt;
    try {
        // The future has finished by now, so this does not block; it is here to rethrow a stored
        // exception before the result count is read.
        future.waitForFinished();
    } catch (...) {
        if (failure)
            *failure = std::current_exception();
        return std::nullopt;
    }
    return future.resultCount() > 0 ? std::optional<Tasks>(future.result()) : std::nullopt;
}

} // namespace

class SuggestedTaskGenerationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void instructionsAreWordForWord()
    {
        // Length, opening words and line count together pin the text: three newlines make four
        // lines, and an edit that changes the length fails here.
        QCOMPARE(SuggestedTaskRequest::instructions().size(), 481);
        QVERIFY(SuggestedTaskRequest::instructions().startsWith(u"Recommend exactly the requested number"_s));
        QCOMPARE(SuggestedTaskRequest::instructions().count(u'\n'), 3);
    }

    void promptAndAnswerFollowTheCount_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<int>("tokens");
        QTest::addColumn<int>("listLength"); // 0: one task, no list
        // The count is held between 1 and 3, so 0 acts as 1 and 7 as 3. The token limits in the
        // rows follow 30 + 110 per task: 140, 250 and 360.
        QTest::newRow("0") << 0 << u"Suggest 1 task."_s << 140 << 0;
        QTest::newRow("1") << 1 << u"Suggest 1 task."_s << 140 << 0;
        QTest::newRow("2") << 2 << u"Suggest 2 tasks."_s << 250 << 2;
        QTest::newRow("3") << 3 << u"Suggest 3 tasks."_s << 360 << 3;
        QTest::newRow("7") << 7 << u"Suggest 3 tasks."_s << 360 << 3;
    }
    void promptAndAnswerFollowTheCount()
    {
        QFETCH(int, count);
        QFETCH(QString, firstLine);
        QFETCH(int, tokens);
        QFETCH(int, listLength);
        QCOMPARE(SuggestedTaskRequest::prompt(context(count)),
                 firstLine + u"\nFormat: Logs\nInspected data:\nERROR payment failed"_s);
        const auto shape = SuggestedTaskRequest::answerShape(count);
        QCOMPARE(shape.maximumResponseTokens, tokens);
        QCOMPARE(shape.single, listLength == 0);
        // A single task is the top-level object itself, with its five fields; from two on, the
        // object holds a tasks list.
        if (listLength == 0) {
            QCOMPARE(shape.schema.type(), HostPlatform::LocalModelSchema::Type::object);
            QCOMPARE(shape.schema.properties().size(), 5);
            QCOMPARE(shape.schema.properties()[4].name, u"usesAllErrors"_s);
            return;
        }
        const auto *list = shape.schema.property(u"tasks");
        QVERIFY(list);
        QCOMPARE(list->minimumCount(), listLength);
        QCOMPARE(list->maximumCount(), listLength);
        QCOMPARE(list->items()->property(u"title")->description(), u"A concise task title of at most six words."_s);
    }

    void exclusionsStandBeforeTheData()
    {
        // The titles are joined with a semicolon on a line of their own; with no exclusions, as in
        // the rows above, the line is left out.
        QCOMPARE(SuggestedTaskRequest::prompt(context(3, {u"Find likely causes"_s, u"Summarise errors"_s})),
                 u"Suggest 3 tasks.\nFormat: Logs\nAlready suggested (suggest different tasks): Find likely causes; "
                 u"Summarise errors\nInspected data:\nERROR payment failed"_s);
    }

    void inputIsMaskedThenCut()
    {
        // 5,000 characters: the first 2,000 are taken; in two-byte letters they are cut again
        // to whole lines within 2,000 bytes.
        QString source;
        // Each line has 43 characters, so 117 lines make 5,031. In plain ASCII the first 2,000
        // characters are also 2,000 bytes and stay, even though they end in mid-line.
        for (int line = 0; source.size() < 5000; ++line)
            source += u"line %1 of the log with some words in it\n"_s.arg(line, 4, 10, QChar(u'0'));
        QCOMPARE(SuggestedTaskRequest::inputText(source), source.left(2000));
        // Four letters per line now take two bytes, so a line has 47 bytes and at most 42 whole
        // lines, 1,974 bytes, fit in 2,000.
        source.replace(u'o', u'\u00f6');
        const QString input = SuggestedTaskRequest::inputText(source);
        QVERIFY(HostPlatform::Text::utf8Length(input) <= 2000);
        QVERIFY(input.size() < 2000);
        QVERIFY(input.endsWith(u'\n'));
        QVERIFY(source.startsWith(input));
        // A secret under a key only the whole document shows as JSON: masked before the cut.
        QString document = u"{\"ssh_key\": \"AAAAB3NzaC1yc2EsecretMaterial\", \"SENTRY_DSN\": \"https://k3y@host/1\", \"pad\": \""_s
                           + QString(3000, u'x') + u"\"}"_s;
        // The padding puts the closing brace past character 2,000, so after a cut the text would
        // no longer parse as JSON and the keys could not be used to find the values to mask.
        const QString masked = SuggestedTaskRequest::inputText(document);
        QVERIFY2(!masked.contains(u"secretMaterial"_s), qPrintable(masked.left(200)));
        QVERIFY2(!masked.contains(u"k3y@host"_s), qPrintable(masked.left(200)));
        // The store's excerpt is a separate entry point, so the same masking and the same
        // 2,000-byte limit are checked there.
        const QString excerpt = AISuggestionStore::sourceExcerpt({document, u"JSON"_s, std::nullopt, {}, 3});
        QVERIFY(!excerpt.contains(u"secretMaterial"_s));
        QVERIFY(!excerpt.contains(u"k3y@host"_s));
        QVERIFY(HostPlatform::Text::utf8Length(excerpt) <= 2000);
    }

    void allErrorsOnlyForLogs_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("kept");
        QTest::newRow("Logs") << u"Logs"_s << true;
        QTest::newRow("logs") << u"logs"_s << false;
        QTest::newRow("JSON") << u"JSON"_s << false;
    }
    void allErrorsOnlyForLogs()
    {
        QFETCH(QString, format);
        QFETCH(bool, kept);
        const auto single = SuggestedTaskRequest::tasksFromAnswer(generated(true), SuggestedTaskRequest::answerShape(1), format);
        QVERIFY(single);
        QCOMPARE(single->size(), 1);
        // The model may set the flag for any text, but it is kept just for the exact format name
        // Logs; lower-case logs loses it.
        QCOMPARE(single->first().usesAllErrors, kept);
        const JsonValue list = JsonValue::Object{{u"tasks"_s, JsonValue::Array{generated(true), generated(false)}}};
        const auto two = SuggestedTaskRequest::tasksFromAnswer(list, SuggestedTaskRequest::answerShape(2), format);
        QVERIFY(two);
        QCOMPARE(two->size(), 2);
        QCOMPARE(two->at(0).usesAllErrors, kept);
        QVERIFY(!two->at(1).usesAllErrors);
        // A number as the title, with the other fields absent, gives no tasks at all rather than a
        // partly filled one.
        QVERIFY(!SuggestedTaskRequest::tasksFromAnswer(JsonValue::Object{{u"title"_s, 3}},
                                                       SuggestedTaskRequest::answerShape(1), format));
    }

    void validationBounds_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("sharedQuestion");
        QTest::addColumn<bool>("valid");
        const QString e = u"e\u0301"_s; // one character, two code units
        const QString title = u"Find the cause"_s;
        const QString detail = u"Reads the trace"_s;
        const QString q = u"Why?"_s;
        QTest::newRow("3 pass") << 3 << title << detail << q << false << true;
        QTest::newRow("6 pass") << 6 << title << detail << q << false << true;
        QTest::newRow("2 fail") << 2 << title << detail << q << false << false;
        QTest::newRow("7 fail") << 7 << title << detail << q << false << false;
        // Length counts what a reader sees as one character: 80 pairs of e and accent are 160 code
        // units and still pass, 81 fail. The detail is counted the same way up to 160.
        QTest::newRow("title 80") << 3 << e.repeated(80) << detail << q << false << true;
        QTest::newRow("title 81") << 3 << e.repeated(81) << detail << q << false << false;
        QTest::newRow("title of spaces") << 3 << u"   "_s << detail << q << false << false;
        QTest::newRow("detail 160") << 3 << title << e.repeated(160) << q << false << true;
        QTest::newRow("detail 161") << 3 << title << e.repeated(161) << q << false << false;
        QTest::newRow("empty detail") << 3 << title << QString() << q << false << true;
        // Questions are limited in UTF-8 bytes: 449 two-byte letters and two question marks make
        // 898 + 2 = 900, while 450 letters and one mark make 901.
        QTest::newRow("question 900 bytes") << 3 << title << detail << u"\u00e9"_s.repeated(449) + u"??"_s << false << true;
        QTest::newRow("question 901 bytes") << 3 << title << detail << u"\u00e9"_s.repeated(450) + u"?"_s << false << false;
        QTest::newRow("blank question") << 3 << title << detail << u" \n"_s << false << false;
        QTest::newRow("a shared question") << 3 << title << detail << q << true << false;
    }
    void validationBounds()
    {
        QFETCH(int, count);
        QFETCH(QString, title);
        QFETCH(QString, detail);
        QFETCH(QString, question);
        QFETCH(bool, sharedQuestion);
        QFETCH(bool, valid);
        Tasks list;
        // Just the first task carries the values under test. The others get numbered titles and
        // questions and an empty detail, which is allowed, so a failure comes from the row's own
        // bound.
        for (int i = 0; i < count; ++i)
            list.append({i == 0 ? title : u"Other %1"_s.arg(i), i == 0 ? detail : QString(),
                         i == 0 ? question : u"Other question %1?"_s.arg(i), false, false});
        if (sharedQuestion)
            list[1].question = list[0].question;
        QCOMPARE(AISuggestionStore::validateSuggestions(list), valid);
    }

    void fallbackGroups_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("firstTitle");
        QTest::addColumn<QString>("firstQuestion");
        QTest::newRow("JSON") << u"JSON"_s << u"Explain structure"_s << QString();
        // A suffix after the format name still finds the JSON group, and case does not matter, as
        // http request shows below; json5 is not taken for JSON and gets the general group.
        QTest::newRow("JSON · invalid") << u"JSON \u00b7 Invalid"_s << u"Explain structure"_s << QString();
        QTest::newRow("Logs") << u"Logs"_s << u"Find likely causes"_s << QString();
        QTest::newRow("SQL") << u"SQL"_s << u"Explain query"_s << QString();
        QTest::newRow("JWT") << u"JWT"_s << u"Explain claims"_s << QString();
        QTest::newRow("curl") << u"curl"_s << u"Explain request"_s << QString();
        QTest::newRow("HTTP Response") << u"HTTP Response"_s << u"Explain request"_s << QString();
        QTest::newRow("HTTP Request") << u"http request"_s << u"Explain request"_s << QString();
        QTest::newRow("REGEX") << u"REGEX"_s << u"Explain pattern"_s << QString();
        QTest::newRow("YAML") << u"YAML"_s << u"Explain this content"_s
                              << u"Explain this YAML content using only the available evidence."_s;
        QTest::newRow("json5") << u"json5"_s << u"Explain this content"_s
                               << u"Explain this json5 content using only the available evidence."_s;
    }
    void fallbackGroups()
    {
        QFETCH(QString, format);
        QFETCH(QString, firstTitle);
        QFETCH(QString, firstQuestion);
        const Tasks set = AISuggestionStore::fallbackTasks(context(3, {}, format));
        QCOMPARE(set.size(), 3);
        QCOMPARE(set.first().title, firstTitle);
        if (!firstQuestion.isEmpty())
            QCOMPARE(set.first().question, firstQuestion);
        // The fallback is held to the same bounds as a model answer, such as at least three tasks
        // and no shared question.
        QVERIFY(AISuggestionStore::validateSuggestions(set));
    }

    void fallbackFlags()
    {
        const Tasks logs = AISuggestionStore::fallbackTasks(context(3));
        QCOMPARE(logs[1].title, u"Summarise errors"_s);
        QVERIFY(logs[1].usesAllErrors);
        QVERIFY(!logs[0].usesAllErrors && !logs[2].usesAllErrors);
        const Tasks http = AISuggestionStore::fallbackTasks(context(3, {}, u"curl"_s));
        QVERIFY(http[2].generatesCode);
        QVERIFY(http[2].question.startsWith(u"Write a JavaScript test using fetch and node:assert"_s));
        const Tasks json = AISuggestionStore::fallbackTasks(context(3, {}, u"json"_s));
        QVERIFY(!json[0].generatesCode && json[1].generatesCode && json[2].generatesCode);
    }

    void withoutAModelItFailsAtOnce()
    {
        QTemporaryDir dir;
        auto setup = LocalModelTesting::makeSetup(dir.filePath(u"defaults.ini"_s), dir.filePath(u"empty"_s));
        std::exception_ptr failure;
        QVERIFY(!settle(suggestedTaskGenerator(*setup.model)(context(3)), &failure, 20'000));
        // settle also gives nullopt on a time-out; the exception shows that the call failed and
        // did not just hang for 20 seconds.
        QVERIFY(failure);
        try {
            std::rethrow_exception(failure);
        } catch (const InspectionAIError &error) {
            QCOMPARE(error.kind, InspectionAIError::Kind::unavailable);
            QCOMPARE(error.message, u"The local model is unavailable"_s);
        } catch (...) {
            QFAIL("not the unavailable error");
        }
    }

    // Random weights answer noise, but an answer is tasks, at most as many as asked, or a failure.
    void theTestModelAnswersOrFails_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("1") << 1;
        QTest::newRow("2") << 2;
        QTest::newRow("3") << 3;
    }
    void theTestModelAnswersOrFails()
    {
        QFETCH(int, count);
        // Built for the first row and kept in the members, so the other rows and the cancel test
        // share one model.
        if (!m_setup.model) {
            const QString folder = m_dir.filePath(u"data"_s);
            QVERIFY(!LocalModelTesting::makeModel(folder, u"tiny.gguf"_s, u"tiny"_s, 7, {u"--context"_s, u"6144"_s}).isEmpty());
            m_setup = LocalModelTesting::makeSetup(m_dir.filePath(u"defaults.ini"_s), folder);
            QCOMPARE(LocalModelTesting::settledReason(*m_setup.model), std::nullopt);
        }
        std::exception_ptr failure;
        const auto answer = settle(suggestedTaskGenerator(*m_setup.model)(context(count)), &failure);
        // A time-out gives neither of the two, so this also fails a call that does not end.
        QVERIFY(answer || failure);
        // An answer cut at its token limit is closed early, so it may hold fewer.
        if (answer)
            QVERIFY(answer->size() <= count);
    }

    void aCancelledCallGivesNoTasks()
    {
        // Needs the model that the previous test set up. Qt Test runs the slots in the order they
        // are declared, so this test must stay after it.
        QVERIFY(m_setup.model);
        QFuture<Tasks> future = suggestedTaskGenerator(*m_setup.model)(context(3));
        future.cancel();
        QVERIFY(!settle(future));
    }

private:
    // Declared before m_setup and so destroyed after it, which keeps the model's folder on disk
    // until the setup is gone.
    QTemporaryDir m_dir;
    LocalModelTesting::ModelSetup m_setup;
};

QTEST_GUILESS_MAIN(SuggestedTaskGenerationTest)
#include "tst_suggestedtaskgeneration.moc"
