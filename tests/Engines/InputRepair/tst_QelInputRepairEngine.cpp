#include "Engines/InputRepair/QelInputRepairEngine.h"
#include "HostPlatform/Cancellation.h"

#include <QTest>

using namespace DesktopWorkspace;
using QelJSONRepair::Failure;

namespace {

// A model that answers from a script and records what it was sent.
struct ScriptedModel
{
    struct Call
    {
        QString format, text, error;
    };
    QStringList answers;
    QList<Call> calls;
    std::function<void()> onCall;

    QelRepairModelCall call()
    {
        return [this](const QString &format, const QString &text, const QString &error)
                   -> std::expected<QelRepairAnswer, QelInputRepairError> {
            calls.append({format, text, error});
            if (onCall)
                onCall();
            if (calls.size() > answers.size())
                return std::unexpected(QelAskAIError::invalidResponse());
            return QelRepairAnswer{answers[calls.size() - 1], QString()};
        };
    }
    QelInputRepairOptions options() { return {true, call()}; }
};

QelAIInput inputOf(const QString &kind, const QString &text)
{
    return {kind, {QelAISource{QelAISource::Role::input, text}}, {}};
}

QString lines(int count, const QString &prefix = u"line"_qs)
{
    QStringList list;
    for (int i = 1; i <= count; ++i)
        list.append(prefix + QString::number(i));
    return list.join(u'\n');
}

std::optional<Failure> failureOf(const std::expected<QelInputRepairProposal, QelInputRepairError> &result)
{
    if (result)
        return std::nullopt;
    if (const auto *failure = std::get_if<Failure>(&result.error()))
        return *failure;
    return std::nullopt;
}

const QString brokenYAML = u"name: quill\nitems: [a, b\n"_qs;

} // namespace

class tst_QelInputRepairEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rulesFixLargeJSON();
    void rulesRefuseKinds_data();
    void rulesRefuseKinds();
    void withoutModelRulesOnly();
    void modelFixKeepsContent();
    void modelAnswerLosingContentNeedsReview_data();
    void modelAnswerLosingContentNeedsReview();
    void onlyInvalidSourcesGoToModel();
    void maskedSecretsNeverSent_data();
    void maskedSecretsNeverSent();
    void overBudgetFailsWithRulesError();
    void errorWindow_data();
    void errorWindow();
    void windowSplicedBack();
    void threeModelCallsAtMost();
    void stripsFences_data();
    void stripsFences();
    void emptyOrMaskedAnswerIsNoFix();
    void cancelledBeforeWholeTextCall();
};

void tst_QelInputRepairEngine::rulesFixLargeJSON()
{
    // 7 KB, past the AI budget: the rules still fix it.
    QString text = u"["_qs;
    for (int i = 0; i < 800; ++i)
        text += u"'item', "_qs;
    text += u"1,]"_qs;
    QVERIFY(text.size() > 6000);
    ScriptedModel model;
    const auto result = proposeInputRepair(inputOf(u"JSON"_qs, text), model.options());
    QVERIFY(result);
    QCOMPARE(result->usedModel, false);
    QCOMPARE(result->needsReview, false);
    QCOMPARE(result->changes.size(), 1);
    QCOMPARE(result->notes, (QStringList{u"Changed single-quoted strings to JSON strings."_qs,
                                         u"Removed trailing commas."_qs}));
    QVERIFY(model.calls.isEmpty());
}

void tst_QelInputRepairEngine::rulesRefuseKinds_data()
{
    QTest::addColumn<QelAIInput>("input");
    QTest::addRow("kind the rules do not take") << inputOf(u"YAML"_qs, u"{a: 1,}"_qs);
    QTest::addRow("converter from YAML") << QelAIInput{u"Data Converter"_qs,
                                                        {QelAISource{QelAISource::Role::input, u"{a: 1,}"_qs}},
                                                        {{u"source_format"_qs, u"YAML"_qs}}};
    QTest::addRow("text that does not look like JSON") << inputOf(u"Text"_qs, u"a: 1,"_qs);
    QTest::addRow("nothing to change") << inputOf(u"JSON"_qs, u"{\"a\": 1}"_qs);
}

void tst_QelInputRepairEngine::rulesRefuseKinds()
{
    QFETCH(QelAIInput, input);
    QCOMPARE(failureOf(ruleBasedInputRepair(input)), Failure::of(Failure::Case::unsupported));
}

void tst_QelInputRepairEngine::withoutModelRulesOnly()
{
    ScriptedModel model;
    model.answers = {u"name: quill\nitems: [a, b]\n"_qs};
    QelInputRepairOptions options = model.options();
    options.modelCanRun = false;
    QCOMPARE(failureOf(proposeInputRepair(inputOf(u"YAML"_qs, brokenYAML), options)),
             Failure::of(Failure::Case::unsupported));
    QVERIFY(model.calls.isEmpty());
}

void tst_QelInputRepairEngine::modelFixKeepsContent()
{
    ScriptedModel model;
    model.answers = {u"```yaml\nname: quill\nitems: [a, b]\n```"_qs};
    const auto result = proposeInputRepair(inputOf(u"YAML"_qs, brokenYAML), model.options());
    QVERIFY(result);
    QCOMPARE(result->usedModel, true);
    QCOMPARE(result->needsReview, false);
    // Without its fences, and ending as the input does.
    QCOMPARE(result->changes.front().after, u"name: quill\nitems: [a, b]\n"_qs);
    QCOMPARE(model.calls.size(), 1);
    QCOMPARE(model.calls.front().text, brokenYAML);
}

void tst_QelInputRepairEngine::modelAnswerLosingContentNeedsReview_data()
{
    const QString kept = u"name: quill\nitems: [a, b]"_qs;
    const QString dropped = u"name: quill"_qs;
    const QString invalid = u"items: [a, b"_qs;
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("after");      // empty: a failure
    QTest::addColumn<bool>("needsReview");
    QTest::addColumn<int>("failure");         // -1: none
    QTest::addColumn<QString>("detail");      // the failure's
    QTest::addRow("second answer keeps the lines") << QStringList{dropped, kept} << kept << false << -1 << QString();
    QTest::addRow("second answer drops too") << QStringList{dropped, u"items: [a, b]"_qs} << u"items: [a, b]"_qs
                                             << true << -1 << QString();
    QTest::addRow("first valid answer kept") << QStringList{dropped, invalid} << dropped << true << -1 << QString();
    QTest::addRow("no valid answer") << QStringList{invalid, invalid} << QString() << false
                                     << int(Failure::Case::removedContent) << QString();
    QTest::addRow("still invalid") << QStringList{u"name: quill\nitems: [a, b\nx: ["_qs, u"name: quill\nitems: [a, b\nx: ["_qs}
                                   << QString() << false << int(Failure::Case::stillInvalid) << QString();
    const QString added = kept + u"\nowner: mallory"_qs;
    QTest::addRow("adds a member twice") << QStringList{added, added} << added << true << -1 << QString();
    QTest::addRow("adds, then keeps") << QStringList{added, kept} << kept << false << -1 << QString();
    // Refused for what it brought in, the answer is not said to have removed anything.
    const QString addedInvalid = u"name: quill\nitems: [a, b\nowner: mallory"_qs;
    QTest::addRow("adds, and no valid answer") << QStringList{addedInvalid, addedInvalid} << QString() << false
                                               << int(Failure::Case::removedContent)
                                               << u"adds words the input never held (owner, mallory)"_qs;
}

void tst_QelInputRepairEngine::modelAnswerLosingContentNeedsReview()
{
    QFETCH(QStringList, answers);
    QFETCH(QString, after);
    QFETCH(bool, needsReview);
    QFETCH(int, failure);
    QFETCH(QString, detail);
    ScriptedModel model;
    model.answers = answers;
    const auto result = proposeInputRepair(inputOf(u"YAML"_qs, brokenYAML), model.options());
    if (failure >= 0) {
        QCOMPARE(failureOf(result), (Failure{Failure::Case(failure), detail}));
    } else {
        QVERIFY(result);
        // The input's final line break stays, though the answers come without one.
        QCOMPARE(result->changes.front().after, after + u'\n');
        QCOMPARE(result->needsReview, needsReview);
        // A proposal for review says why.
        QCOMPARE(result->reviewReason.isEmpty(), !needsReview);
    }
    QCOMPARE(model.calls.size(), 2);
    // The second attempt after a content loss carries the suffix and the original text.
    if (model.calls[0].text != model.calls[1].text)
        return;
    QVERIFY(model.calls[1].error.endsWith(u" Keep every line and value of the input; fix only the syntax."_qs));
}

void tst_QelInputRepairEngine::onlyInvalidSourcesGoToModel()
{
    ScriptedModel model;
    model.answers = {u"{\"b\": true}"_qs};
    const QelAIInput input{u"Diff"_qs,
                           {QelAISource{QelAISource::Role::before, u"{\"a\": 1}"_qs},
                            QelAISource{QelAISource::Role::after, u"{\"b\": tru}"_qs}},
                           {}};
    // The rules give up on the bare word; the valid side stays out of the model's way.
    const auto result = proposeInputRepair(input, model.options());
    QVERIFY(result);
    QCOMPARE(result->changes.size(), 1);
    QCOMPARE(result->changes.front().role, QelAISource::Role::after);
    QCOMPARE(model.calls.size(), 1);
    QCOMPARE(model.calls.front().text, u"{\"b\": tru}"_qs);
}

void tst_QelInputRepairEngine::maskedSecretsNeverSent_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("held");
    QTest::addRow("secret assignment") << u"YAML"_qs << u"password: hunter2secret\nitems: [a, b\n"_qs
                                       << u"a secret (Password, line 1)"_qs;
    QTest::addRow("private key beside a certificate")
        << u"Certificate"_qs
        << u"-----BEGIN PRIVATE KEY-----\nMIIBVQIBADANBgkqhkiG9w0BAQEFAASCAT8wggE7AgEAAkEA\n-----END PRIVATE KEY-----\n"_qs
        << u"a secret (Private key, line 1)"_qs;
}

void tst_QelInputRepairEngine::maskedSecretsNeverSent()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    ScriptedModel model;
    model.answers = {text};
    QFETCH(QString, held);
    const auto result = proposeInputRepair(inputOf(kind, text), model.options());
    // Said as it is, rather than as a syntax error the user would go looking for.
    QCOMPARE(failureOf(result), (Failure{Failure::Case::holdsSecret, held}));
    QCOMPARE(failureOf(result)->errorDescription(),
             u"This input holds "_qs + held
                 + u", so it was not sent to the AI. The rule-based fix found nothing to repair; correct it by hand."_qs);
    QVERIFY(model.calls.isEmpty());
}

void tst_QelInputRepairEngine::overBudgetFailsWithRulesError()
{
    ScriptedModel model;
    const QString text = brokenYAML + u"# "_qs + QString(6100, u'x');
    QCOMPARE(failureOf(proposeInputRepair(inputOf(u"YAML"_qs, text), model.options())),
             Failure::of(Failure::Case::unsupported));
    QVERIFY(model.calls.isEmpty());
}

void tst_QelInputRepairEngine::errorWindow_data()
{
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("first"); // 1-based first window line; 0: no window
    QTest::addColumn<int>("last");
    QTest::addRow("line 50 of 100") << u"Parse error on line 50: x"_qs << 100 << 38 << 62;
    QTest::addRow("Line: 3 of 100") << u"Line: 3"_qs << 100 << 1 << 15;
    QTest::addRow("last line") << u"line 100"_qs << 100 << 88 << 100;
    QTest::addRow("line 0") << u"line 0"_qs << 100 << 0 << 0;
    QTest::addRow("beyond the text") << u"line 101"_qs << 100 << 0 << 0;
    QTest::addRow("40 lines") << u"line 20"_qs << 40 << 0 << 0;
    QTest::addRow("no line named") << u"bad"_qs << 100 << 0 << 0;
}

void tst_QelInputRepairEngine::errorWindow()
{
    QFETCH(QString, error);
    QFETCH(int, count);
    QFETCH(int, first);
    QFETCH(int, last);
    const QString text = lines(count);
    const auto window = QelRepairText::errorWindow(error, text);
    if (first == 0) {
        QVERIFY(!window);
        return;
    }
    QVERIFY(window);
    const QStringList shown = window->window.split(u'\n');
    QCOMPARE(shown.front(), u"line"_qs + QString::number(first));
    QCOMPARE(shown.back(), u"line"_qs + QString::number(last));
    QCOMPARE(window->head + window->window + window->tail, text);
}

void tst_QelInputRepairEngine::windowSplicedBack()
{
    QString text = lines(100, u"key"_qs);
    text.replace(u"key50\n"_qs, u"key50: [\n"_qs);
    const auto window = QelRepairText::errorWindow(u"line 50"_qs, text);
    QVERIFY(window);
    ScriptedModel model;
    QString fixed = window->window;
    fixed.replace(u"key50: ["_qs, u"key50: []"_qs);
    model.answers = {fixed};
    const auto result = aiRepairSource(text, u"Text"_qs, u"line 50"_qs, {}, model.call());
    QVERIFY(result);
    QCOMPARE(model.calls.size(), 1);
    QCOMPARE(model.calls.front().text.split(u'\n').size(), 25);
    QCOMPARE(result->text, window->head + fixed + window->tail);
    QCOMPARE(result->needsReview, false);
}

void tst_QelInputRepairEngine::threeModelCallsAtMost()
{
    QString text = lines(100, u"key"_qs).replace(u"key"_qs, u"k"_qs);
    QStringList yaml;
    for (const QString &line : text.split(u'\n'))
        yaml.append(line + u": value"_qs);
    yaml[49] = u"k50: ["_qs;
    text = yaml.join(u'\n');
    ScriptedModel model;
    model.answers = {u"k50: []"_qs, u"x: ["_qs, u"x: ["_qs, u"x: ["_qs};
    const auto result = aiRepairSource(text, u"YAML"_qs, u"line 50"_qs, {}, model.call());
    QVERIFY(!result);
    QCOMPARE(std::get<Failure>(result.error()), Failure::of(Failure::Case::removedContent));
    QCOMPARE(model.calls.size(), 3);
    QCOMPARE(model.calls[1].text, text);
    QCOMPARE(model.calls[2].text, text);
    QCOMPARE(model.calls[2].error, u"line 50 Keep every line and value of the input; fix only the syntax."_qs);
}

void tst_QelInputRepairEngine::stripsFences_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("cleaned");
    QTest::addRow("fenced with language") << u"```json\n{\"a\": 1}\n```"_qs << u"{\"a\": 1}"_qs;
    QTest::addRow("surrounding space") << u"\n  ```\n[1]\n```  \n"_qs << u"[1]"_qs;
    QTest::addRow("no fence") << u"[1]"_qs << u"[1]"_qs;
    QTest::addRow("only an opening fence") << u"```\n[1]"_qs << u"[1]"_qs;
}

void tst_QelInputRepairEngine::stripsFences()
{
    QFETCH(QString, answer);
    QFETCH(QString, cleaned);
    QCOMPARE(QelRepairText::stripCodeFences(answer), cleaned);
}

void tst_QelInputRepairEngine::emptyOrMaskedAnswerIsNoFix()
{
    for (const QString &answer : {u"  \n "_qs, u"name: [REDACTED]\nitems: [a, b]"_qs}) {
        ScriptedModel model;
        model.answers = {answer};
        QCOMPARE(failureOf(proposeInputRepair(inputOf(u"YAML"_qs, brokenYAML), model.options())), Failure::noFix());
        QCOMPARE(model.calls.size(), 1);
    }
}

void tst_QelInputRepairEngine::cancelledBeforeWholeTextCall()
{
    ScriptedModel model;
    model.answers = {u"name: quill"_qs, u"name: quill\nitems: [a, b]"_qs};
    const HostPlatform::CancellationToken token;
    model.onCall = [&] { token.cancel(); };
    HostPlatform::CancellationScope scope(token);
    bool cancelled = false;
    try {
        (void)proposeInputRepair(inputOf(u"YAML"_qs, brokenYAML), model.options());
    } catch (const HostPlatform::Cancelled &) {
        cancelled = true;
    }
    QVERIFY(cancelled);
    QCOMPARE(model.calls.size(), 1);
}

QTEST_GUILESS_MAIN(tst_QelInputRepairEngine)
#include "tst_QelInputRepairEngine.moc"
