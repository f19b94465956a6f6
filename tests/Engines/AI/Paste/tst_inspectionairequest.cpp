/*
 * Checks the rules around an inspection request without generating any answer: which requests are
 * refused and with what sentence, how a question picks its action, which log rows count as errors,
 * and how test templates are filled in. Most tests are tables, where a _data slot supplies rows
 * and the slot of the same name runs once per row. Expected sentences and templates are written
 * out in full, so a change of wording fails here. The two gate tests go further and build a real
 * local model setup over a temporary folder, to compare the reason it reports with the sentence
 * the user gets.
 */
#include "../../../HostPlatform/LocalModel/LocalModelTestSupport.h"

#include "HostPlatform/PlatformWords.h"
#include "Engines/AI/Paste/InspectionAIAvailability.h"
#include "Engines/AI/Paste/InspectionAIRequest.h"
#include "Engines/AI/Paste/ReproductionTestTemplates.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace HostPlatform;
using namespace WorkspaceFeature;
using namespace Qt::Literals::StringLiterals;
using Action = InspectionAIAction;
using Message = std::optional<QString>;

// QTest keeps column values as metatypes, so the types used in addColumn and QFETCH are declared
// here. The macro has to stand at global scope, outside the anonymous namespace below.
Q_DECLARE_METATYPE(WorkspaceFeature::InspectionAIAction)
Q_DECLARE_METATYPE(WorkspaceFeature::InspectionAIRequest)
Q_DECLARE_METATYPE(LogFeature::LogSummaryRow)

namespace {

// The two sources differ in what the error test sees: the first has an ERROR level and passes as a
// log, the second is refused for explain but still accepted for a free question.
const QString errorLog = u"2024-05-01T12:00:00Z ERROR payment failed: connection refused"_s;
const QString noErrorText = u"All systems nominal. Nothing to see here."_s;

// Expected refusals, compared word for word. An accepted request has no message at all, which the
// rows write as Message().
const QString emptySource = u"Inspect some text before asking for an explanation."_s;
const QString tooLarge = u"Inspect an excerpt of up to 128,000 UTF-8 bytes for on-device explanation."_s;
const QString notExplainable = u"Explain with AI supports error text, stack traces, and logs containing errors or warnings."_s;
const QString noQuestion = u"Enter a question about this error."_s;
const QString longQuestion = u"Keep the question under 1,000 UTF-8 bytes."_s;
const QString noTemplate = u"Test templates currently support Python, JavaScript and Java stack traces."_s;

// Fills the struct by position, so the arguments must follow its field order. Source and format
// are both strings, and swapping them would still compile. The last two fields start out unset.
InspectionAIRequest request(QString source, QString format, Action action, QString question = {},
                            QString language = {})
{
    return {std::move(source), std::move(format), action, std::move(question), std::move(language), std::nullopt, {}};
}

// Text of an exact UTF-8 size that shows an error.
QString errorTextOfBytes(qsizetype bytes)
{
    // The head is 26 ASCII characters, so characters and UTF-8 bytes agree: a size of 128,000
    // gives 127,974 letters after it. Sizes below 26 can't be met, as the head is kept whole.
    const QString head = u"TypeError: x is undefined\n"_s;
    return head + QString(bytes - head.size(), u'a');
}

// Builds a row with just the fields the error filter is tested on. With stack set, the row also
// gets a shared, constant trace with one empty frame, so its presence can be tested apart from
// level and status.
LogFeature::LogSummaryRow summaryRow(QString level, QString status, QString raw, bool stack = false)
{
    LogFeature::LogSummaryRow row;
    row.level = std::move(level);
    row.status = std::move(status);
    row.raw = std::move(raw);
    if (stack)
        row.stackTrace = std::make_shared<const LogFeature::LogStackTrace>(
            LogFeature::LogStackTrace{u"Python"_s, u"ValueError: bad"_s, {LogFeature::LogStackFrame{}}});
    return row;
}

} // namespace

class InspectionAIRequestTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void actionsTable()
    {
        // Both lists run parallel to InspectionAIActions::all, so position i must mean the same
        // action in all three. A new action needs an entry in each list at the same place; the
        // size check catches a forgotten name before the loop indexes past the end.
        const QStringList raws{u"explain"_s,    u"rootCause"_s, u"suggestFix"_s,      u"writeTest"_s, u"nextChecks"_s,
                               u"timeline"_s,   u"summarizeErrors"_s, u"question"_s,  u"draftCode"_s};
        const QList<int> budgets{300, 450, 700, 700, 450, 450, 450, 1000, 900};
        QCOMPARE(qsizetype(InspectionAIActions::all.size()), raws.size());
        for (size_t i = 0; i < InspectionAIActions::all.size(); ++i) {
            const Action action = InspectionAIActions::all[i];
            QCOMPARE(InspectionAIActions::rawValue(action), raws[qsizetype(i)]);
            QCOMPARE(InspectionAIActions::fromRawValue(raws[qsizetype(i)]), std::optional(action));
            QCOMPARE(InspectionAIActions::outputTokenBudget(action), budgets[qsizetype(i)]);
        }
        // Raw names match exactly: a capital letter or an empty string yields no action. A value
        // outside the enum still gets a budget, 450, instead of failing.
        QCOMPARE(InspectionAIActions::fromRawValue(u"Explain"), std::nullopt);
        QCOMPARE(InspectionAIActions::fromRawValue(u""), std::nullopt);
        QCOMPARE(InspectionAIActions::outputTokenBudget(Action(42)), 450);

        // Collected as sets so that the order of the actions doesn't matter. Both sets are
        // compared whole, so an action wrongly added fails as surely as one missing. draftCode is
        // in both.
        QSet<Action> code, freeForm;
        for (Action action : InspectionAIActions::all) {
            if (InspectionAIActions::producesCode(action))
                code.insert(action);
            if (InspectionAIActions::isFreeForm(action))
                freeForm.insert(action);
        }
        QCOMPARE(code, (QSet<Action>{Action::suggestFix, Action::writeTest, Action::draftCode}));
        QCOMPARE(freeForm, (QSet<Action>{Action::question, Action::draftCode}));
    }

    // The rows also fix the order of the checks, because a request can break several rules and
    // only one sentence is shown: blank source, then source size, then the error test, then the
    // question. The rows named "before" break two rules at once and expect the earlier one.
    void validation_data()
    {
        QTest::addColumn<InspectionAIRequest>("request");
        QTest::addColumn<Message>("message");

        // Five whitespace characters plus 128,001 spaces make 128,006 bytes, which is over the
        // limit as well. Expecting the empty-source sentence proves that blankness is tested
        // first.
        QTest::addRow("blank source, before the size test")
            << request(u"  \n \n"_s + QString(128'001, u' '), u"Text"_s, Action::explain) << Message(emptySource);
        QTest::addRow("128,000 bytes") << request(errorTextOfBytes(128'000), u"Text"_s, Action::explain) << Message();
        QTest::addRow("128,001 bytes") << request(errorTextOfBytes(128'001), u"Text"_s, Action::explain)
                                       << Message(tooLarge);
        // Nine ASCII bytes plus 63,996 letters of two bytes each make 128,001 bytes, but only
        // 64,005 characters. A limit that counted characters would let this through.
        QTest::addRow("128,001 bytes of two-byte letters")
            << request(u"Error: x\n"_s + QString(63'996, u'é'), u"Text"_s, Action::question, u"why?"_s)
            << Message(tooLarge);
        QTest::addRow("explain without an error") << request(noErrorText, u"Text"_s, Action::explain)
                                                  << Message(notExplainable);
        QTest::addRow("free question without an error")
            << request(noErrorText, u"Text"_s, Action::question, u"what is this?"_s) << Message();
        // The source is the same log line that passes as "Logs", so the refusal comes from the
        // format alone.
        QTest::addRow("explain with an unknown format") << request(errorLog, u"JSON"_s, Action::explain)
                                                        << Message(notExplainable);
        QTest::addRow("explain, empty question") << request(errorLog, u"Logs"_s, Action::explain) << Message();
        // A question of nothing but whitespace counts as missing. The row before shows that
        // explain needs no question.
        QTest::addRow("question, empty question") << request(errorLog, u"Logs"_s, Action::question, u" \n "_s)
                                                  << Message(noQuestion);
        QTest::addRow("draftCode, empty question") << request(errorLog, u"Logs"_s, Action::draftCode)
                                                   << Message(noQuestion);
        QTest::addRow("question of 1,000 bytes")
            << request(errorLog, u"Logs"_s, Action::question, QString(1000, u'q')) << Message();
        QTest::addRow("question of 1,001 bytes")
            << request(errorLog, u"Logs"_s, Action::question, QString(1001, u'q')) << Message(longQuestion);
        // The length limit holds for fixed actions too, although they don't require a question.
        QTest::addRow("fixed action, question of 1,001 bytes")
            << request(errorLog, u"Logs"_s, Action::rootCause, QString(1001, u'q')) << Message(longQuestion);
        QTest::addRow("question of 1,002 bytes in 501 two-byte letters")
            << request(errorLog, u"Logs"_s, Action::question, QString(501, u'é')) << Message(longQuestion);
        // Language names are matched exactly here, which is stricter than testTemplate: that one
        // gives lower-case javascript and TypeScript the JavaScript template, as the template rows
        // below show.
        QTest::addRow("writeTest, python in lower case")
            << request(errorLog, u"Logs"_s, Action::writeTest, {}, u"python"_s) << Message(noTemplate);
        QTest::addRow("writeTest, TypeScript")
            << request(errorLog, u"Logs"_s, Action::writeTest, {}, u"TypeScript"_s) << Message(noTemplate);
        QTest::addRow("writeTest, no language") << request(errorLog, u"Logs"_s, Action::writeTest) << Message(noTemplate);
        for (const QString &language : {u"Python"_s, u"JavaScript"_s, u"Java"_s})
            QTest::addRow("writeTest, %s", qPrintable(language))
                << request(errorLog, u"Logs"_s, Action::writeTest, {}, language) << Message();
        // The letters contain no error, so the error test would refuse this as well; the size
        // sentence must win.
        QTest::addRow("size before the error test")
            << request(QString(128'001, u'a'), u"Text"_s, Action::explain) << Message(tooLarge);
        QTest::addRow("error test before the question size")
            << request(noErrorText, u"Text"_s, Action::explain, QString(1001, u'q')) << Message(notExplainable);
    }

    // The fetched variable hides the helper function of the same name inside this slot. The
    // comparison covers both cases, as an empty optional equals only an empty optional.
    void validation()
    {
        QFETCH(InspectionAIRequest, request);
        QFETCH(Message, message);
        QCOMPARE(request.validationMessage(), message);
    }

    // Two things turn a question into draftCode in these rows: a verb such as convert or write
    // standing as its own word, or a format name right after "as", "to" or "into a". Otherwise it
    // stays a plain question.
    void classifier_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<Action>("action");
        QTest::addRow("convert") << u"Convert this to something"_s << Action::draftCode;
        QTest::addRow("as yaml") << u"show it as YAML"_s << Action::draftCode;
        QTest::addRow("into a table") << u"put the rows into a table"_s << Action::draftCode;
        QTest::addRow("to curl") << u"turn the request to curl"_s << Action::draftCode;
        QTest::addRow("write anywhere") << u"could you write a retry loop?"_s << Action::draftCode;
        QTest::addRow("write first") << u"write"_s << Action::draftCode;
        // The letters of "write" don't occur as a separate word here, so the verb must be matched
        // on word boundaries.
        QTest::addRow("rewritten") << u"why was the file rewritten?"_s << Action::question;
        // Exactly one space may stand between the preposition and the format; with two the phrase
        // isn't recognised, though the words are the same as in the YAML row.
        QTest::addRow("two spaces before the format") << u"show it as  yaml"_s << Action::question;
        QTest::addRow("format word alone") << u"is this json valid?"_s << Action::question;
        QTest::addRow("to a word that is no format") << u"what led to the crash?"_s << Action::question;
        QTest::addRow("to going") << u"as going"_s << Action::question;
        QTest::addRow("empty") << QString() << Action::question;
    }

    void classifier()
    {
        QFETCH(QString, question);
        QFETCH(Action, action);
        QCOMPARE(InspectionAIActions::forQuestion(question), action);
    }

    // A row is an error if one of three signs is present: an error level, a stack trace, or a
    // status from 400 to 599 with both ends included. Levels match in either case and 50 counts as
    // one, while a warning alone does not.
    void errorEntriesText_data()
    {
        QTest::addColumn<LogFeature::LogSummaryRow>("row");
        QTest::addColumn<bool>("included");
        QTest::addRow("error level") << summaryRow(u"error"_s, {}, u"e"_s) << true;
        QTest::addRow("fatal level") << summaryRow(u"FATAL"_s, {}, u"e"_s) << true;
        QTest::addRow("numeric 50") << summaryRow(u"50"_s, {}, u"e"_s) << true;
        QTest::addRow("warn level") << summaryRow(u"WARN"_s, {}, u"w"_s) << false;
        QTest::addRow("stack trace") << summaryRow(u"INFO"_s, {}, u"s"_s, true) << true;
        QTest::addRow("status 400") << summaryRow(u"INFO"_s, u"400"_s, u"s"_s) << true;
        QTest::addRow("status 599") << summaryRow({}, u"599"_s, u"s"_s) << true;
        // The status is read as a whole signed number, so a plus sign is accepted, but a trailing
        // letter or a leading space makes it no number and the row is left out.
        QTest::addRow("status +404") << summaryRow({}, u"+404"_s, u"s"_s) << true;
        QTest::addRow("status 399") << summaryRow({}, u"399"_s, u"s"_s) << false;
        QTest::addRow("status 600") << summaryRow({}, u"600"_s, u"s"_s) << false;
        QTest::addRow("status with a letter") << summaryRow({}, u"50x"_s, u"s"_s) << false;
        QTest::addRow("status with spaces") << summaryRow({}, u" 500"_s, u"s"_s) << false;
        QTest::addRow("empty status") << summaryRow({}, {}, u"s"_s) << false;
        // The value ends in 500 but doesn't fit into 64 bits. It must be treated as no number, not
        // cut down or wrapped into the error range.
        QTest::addRow("status past 64 bits") << summaryRow({}, u"99999999999999999999500"_s, u"s"_s) << false;
    }

    void errorEntriesText()
    {
        QFETCH(LogFeature::LogSummaryRow, row);
        QFETCH(bool, included);
        // One row gives its raw text without a line feed, and an excluded row gives an empty
        // string. Qt compares null and empty strings as equal, so either form passes.
        QCOMPARE(logErrorEntriesText({row}), included ? row.raw : QString());
    }

    void errorEntriesJoinedInOrder()
    {
        const QList<LogFeature::LogSummaryRow> rows{summaryRow(u"ERROR"_s, {}, u"first"_s),
                                                    summaryRow(u"INFO"_s, u"200"_s, u"skipped"_s),
                                                    summaryRow(u"INFO"_s, u"503"_s, u"second"_s)};
        // The middle row leaves no gap: entries are joined by one line feed, with none at the end.
        QCOMPARE(logErrorEntriesText(rows), u"first\nsecond"_s);
        QCOMPARE(logErrorEntriesText({}), QString());
    }

    // Changes one field at a time and checks equality and hash together, so that a field left out
    // of either shows up. Equal requests must hash alike, or lookups in a hash container would
    // miss them.
    void requestsCompareAndHashAsAWhole()
    {
        InspectionAIRequest a = request(errorLog, u"Logs"_s, Action::explain);
        InspectionAIRequest b = a;
        QCOMPARE(qHash(a), qHash(b));
        b.displayTitle = u"Explain"_s;
        QVERIFY(a != b);
        // Unequal values may share a hash in general. These fixed texts are expected to differ,
        // which shows that the title takes part in the hash.
        QVERIFY(qHash(a) != qHash(b));
        a.displayTitle = u""_s;
        QVERIFY(a != b); // an empty title is still a title
        // Compares an empty title with no title at all; the two must differ in the hash as well as
        // in equality.
        QVERIFY(qHash(a) != qHash(InspectionAIRequest(request(errorLog, u"Logs"_s, Action::explain))));
        b.displayTitle = u""_s;
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        b.continuing = u"so far"_s;
        QVERIFY(a != b);
        // Fields feed the hash in order, so swapped texts hash apart.
        const InspectionAIRequest swapped{u"Logs"_s, errorLog, Action::explain, {}, {}, std::nullopt, {}};
        QVERIFY(qHash(swapped) != qHash(request(errorLog, u"Logs"_s, Action::explain)));
    }

    void errorDescriptions()
    {
        // The unavailable error passes its sentence through unchanged, while contextExceeded
        // carries a fixed one.
        QCOMPARE(InspectionAIError::unavailable(u"Because."_s).description(), u"Because."_s);
        QCOMPARE(InspectionAIError::contextExceeded().description(),
                 u"The local model could not fit this content into its context window. Try a smaller excerpt."_s);
    }

    // Three of the reasons, not installed, invalid and server unreachable, put the data folder
    // into the sentence, so the path given to the function below must match the one written in
    // these rows.
    void reasonSentences_data()
    {
        QTest::addColumn<LocalModelReason>("reason");
        QTest::addColumn<QString>("sentence");
        const QString folder = u"/home/me/.local/share/Quillbox"_s;
        QTest::addRow("runtime missing")
            << LocalModelReason::runtimeMissing
            << u"Explain with AI requires Node.js 20 or later with the local model runtime installed."_s;
        QTest::addRow("not enough memory")
            << LocalModelReason::notEnoughMemory
            << u"This computer does not have enough free memory for the local model."_s;
        QTest::addRow("disabled") << LocalModelReason::disabled
                                  << u"Turn on the local model in Settings → General → Local model."_s;
        QTest::addRow("loading") << LocalModelReason::loading
                                 << u"The local model is loading. Try again when it is ready."_s;
        QTest::addRow("not installed")
            << LocalModelReason::modelNotInstalled
            << u"No local model is set up. Choose a GGUF model file in Settings → General → Local model, or put one "
               u"in the data folder (/home/me/.local/share/Quillbox)."_s;
        QTest::addRow("invalid")
            << LocalModelReason::modelInvalid
            << u"The local model file is not a GGUF model that can be loaded. Choose another in Settings → General → "
               u"Local model, or put one in the data folder (/home/me/.local/share/Quillbox)."_s;
        QTest::addRow("server unreachable")
            << LocalModelReason::serverUnreachable
            << u"The local model server does not answer. Check its URL in Settings → General → Local model, or clear "
               u"it to use a model file in the data folder (/home/me/.local/share/Quillbox)."_s;
        // A value outside the enum gets the general sentence, which covers reasons added without a
        // text of their own.
        QTest::addRow("any other") << LocalModelReason(99)
                                   << u"The local model is currently unavailable. Try again later."_s;
    }

    void reasonSentences()
    {
        QFETCH(LocalModelReason, reason);
        QFETCH(QString, sentence);
        QCOMPARE(localModelUnavailableSentence(reason, u"/home/me/.local/share/Quillbox"_s), sentence);
    }

    // Walks the whole word table, so an entry added later is checked without touching this test.
    // On failure the offending text itself is printed.
    void sentencesNameNoOtherSystem()
    {
        for (const PlatformWords::Entry &entry : PlatformWords::table()) {
            QVERIFY2(!entry.here.contains(u"Apple Intelligence") && !entry.here.contains(u"Mac"),
                     qPrintable(entry.here));
        }
    }

    // Each row reaches its reason by one change from an empty setup: the switch turned off, a file
    // with the right extension but wrong content, or a server address outside loopback. The
    // untouched setup reports that no model is installed.
    void gateFollowsTheModel_data()
    {
        QTest::addColumn<QVariantMap>("settings");
        QTest::addColumn<bool>("invalidFile");
        QTest::addColumn<LocalModelReason>("reason");
        QTest::addRow("new user: nothing set up") << QVariantMap() << false << LocalModelReason::modelNotInstalled;
        QTest::addRow("turned off") << QVariantMap{{QString::fromLatin1(LocalModelSettings::enabled), false}} << false
                                    << LocalModelReason::disabled;
        QTest::addRow("not a GGUF file") << QVariantMap() << true << LocalModelReason::modelInvalid;
        QTest::addRow("server off loopback")
            << QVariantMap{{QString::fromLatin1(LocalModelSettings::serverURL), u"http://10.0.0.1:8080"_s}} << false
            << LocalModelReason::serverUnreachable;
    }

    void gateFollowsTheModel()
    {
        QFETCH(QVariantMap, settings);
        QFETCH(bool, invalidFile);
        QFETCH(LocalModelReason, reason);
        QTemporaryDir dir;
        const QString folder = dir.filePath(u"data"_s);
        QDir().mkpath(folder);
        // The file lives in its own block so that its destructor flushes and closes it before the
        // setup looks into the folder.
        if (invalidFile) {
            QFile file(folder + u"/broken.gguf"_s);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a model");
        }
        LocalModelTesting::ModelSetup setup =
            LocalModelTesting::makeSetup(dir.filePath(u"defaults.ini"_s), folder, {}, settings);
        // The reason has to settle first, because the message is read straight from the model's
        // current state. The folder passed on the next line is the setup's own, as some sentences
        // quote it.
        QCOMPARE(LocalModelTesting::settledReason(*setup.model), std::optional(reason));
        QCOMPARE(appleIntelligenceUnavailableMessage(*setup.model), localModelUnavailableSentence(reason, folder));
    }

    void gateOpensForADroppedModel()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(u"data"_s);
        QDir().mkpath(folder);
        LocalModelTesting::ModelSetup setup = LocalModelTesting::makeSetup(dir.filePath(u"defaults.ini"_s), folder);
        // Starts from a refusal, so that the later opening can only come from the file added in
        // between.
        QCOMPARE(appleIntelligenceUnavailableMessage(*setup.model),
                 localModelUnavailableSentence(LocalModelReason::modelNotInstalled, folder));
        QVERIFY(!LocalModelTesting::makeModel(folder).isEmpty());
        // Read on every call: the dropped file is seen without asking anything else.
        QTRY_COMPARE_WITH_TIMEOUT(appleIntelligenceUnavailableMessage(*setup.model), Message(), 30'000);
    }

    // Expected files are complete, including blank lines and indentation. Python indents setup by
    // 8 and the operation by 12 spaces, Java by 8 and 12, JavaScript by 2 and 4.
    void templates_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QStringList>("operation");
        QTest::addColumn<QString>("file");
        QTest::addRow("Python, KeyError")
            << u"Python"_s << u"Traceback (most recent call last):\nKeyError: 'id'"_s << QStringList{u"data = {}"_s}
            << QStringList{u"data['id']"_s}
            << u"import unittest\n\nclass ErrorReproduction(unittest.TestCase):\n    def test_reported_failure(self):\n"
               u"        data = {}\n        with self.assertRaises(KeyError):\n            data['id']\n\n"
               u"if __name__ == \"__main__\":\n    unittest.main()"_s;
        // ValueError comes first in the text, yet TypeError is expected: the order of the known
        // names decides, not their position in the source. The empty setup still leaves its line,
        // hence the blank one before "with".
        QTest::addRow("Python, table order wins")
            << u"Python"_s << u"ValueError raised while handling TypeError"_s << QStringList{} << QStringList{u"f()"_s}
            << u"import unittest\n\nclass ErrorReproduction(unittest.TestCase):\n    def test_reported_failure(self):\n"
               u"\n        with self.assertRaises(TypeError):\n            f()\n\n"
               u"if __name__ == \"__main__\":\n    unittest.main()"_s;
        // The known name IndexOutOfBoundsException is found inside the longer
        // ArrayIndexOutOfBoundsException. The empty second operation line becomes a line of 12
        // spaces.
        QTest::addRow("Java, substring")
            << u"Java"_s << u"java.lang.ArrayIndexOutOfBoundsException: 5"_s << QStringList{u"int[] a = new int[1];"_s}
            << QStringList{u"a[5] = 1;"_s, QString()}
            << u"import org.junit.jupiter.api.Test;\nimport static org.junit.jupiter.api.Assertions.assertThrows;\n\n"
               u"class ErrorReproductionTest {\n    @Test void reproducesReportedFailure() {\n"
               u"        int[] a = new int[1];\n        assertThrows(IndexOutOfBoundsException.class, () -> {\n"
               u"            a[5] = 1;\n            \n        });\n    }\n}"_s;
        QTest::addRow("JavaScript, no known name")
            << u"JavaScript"_s << u"boom"_s << QStringList{u"const x = 1;"_s} << QStringList{u"explode(x);"_s}
            << u"import test from 'node:test';\nimport assert from 'node:assert/strict';\n\n"
               u"test('reproduces reported failure', () => {\n  const x = 1;\n  assert.throws(() => {\n"
               u"    explode(x);\n  }, Error);\n});"_s;
        QTest::addRow("javascript in lower case takes the JavaScript template")
            << u"javascript"_s << u"RangeError: bad length"_s << QStringList{} << QStringList{}
            << u"import test from 'node:test';\nimport assert from 'node:assert/strict';\n\n"
               u"test('reproduces reported failure', () => {\n\n  assert.throws(() => {\n\n  }, RangeError);\n});"_s;
        // An operation of one empty string gives a line of four spaces, while the empty list in
        // the row above gives a line with nothing on it. ZeroDivisionError isn't a name known for
        // JavaScript, so Error is used.
        QTest::addRow("TypeScript takes the JavaScript template, Error default")
            << u"TypeScript"_s << u"ZeroDivisionError"_s << QStringList{} << QStringList{u""_s}
            << u"import test from 'node:test';\nimport assert from 'node:assert/strict';\n\n"
               u"test('reproduces reported failure', () => {\n\n  assert.throws(() => {\n    \n  }, Error);\n});"_s;
    }

    void templates()
    {
        QFETCH(QString, language);
        QFETCH(QString, source);
        QFETCH(QStringList, setup);
        QFETCH(QStringList, operation);
        QFETCH(QString, file);
        QCOMPARE(testTemplate(language, source, setup, operation), file);
    }

    void templateHelpers()
    {
        QCOMPARE(testTemplateLanguages(), (QSet<QString>{u"JavaScript"_s, u"Python"_s, u"Java"_s}));
        QCOMPARE(indentedLines({}, 4), QString());
        // Lines are padded even when empty, and no line feed follows the last one.
        QCOMPARE(indentedLines({u"a"_s, QString(), u"b"_s}, 2), u"  a\n  \n  b"_s);
        // Names are found as case-sensitive substrings, tried in list order; the last argument is
        // returned when none occurs.
        QCOMPARE(firstNamedException(u"xKeyErrorx"_s, {u"TypeError"_s, u"KeyError"_s}, u"E"_s), u"KeyError"_s);
        QCOMPARE(firstNamedException(u"keyerror"_s, {u"KeyError"_s}, u"E"_s), u"E"_s);
    }
};

QTEST_GUILESS_MAIN(InspectionAIRequestTest)
#include "tst_inspectionairequest.moc"
