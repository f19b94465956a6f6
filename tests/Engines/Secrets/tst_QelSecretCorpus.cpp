// One corpus of secrets in the places they are pasted from, held against every user of the one
// detector: the Secret Scanner finds each, and none leaves a telltale piece in the redacted copy,
// in what any AI entry point builds for the model or what reaches the loopback model server,
// or in the masked copies of the screens and cards. Every secret is put together from pieces at
// run time, so that no scanner of the repository takes one for real.

#include "../../HostPlatform/LocalModel/LocalModelTestSupport.h"

#include "Engines/AI/QelAIModelRequests.h"
#include "Engines/AI/QelAIRedaction.h"
#include "DesktopWorkspace/AskAI/QelLocalPrompt.h"
#include "Engines/Env/QelEnvCompute.h"
#include "Engines/InputRepair/QelInputRepairEngine.h"
#include "Engines/Secrets/QelSecretFinder.h"
#include "DesktopWorkspace/Tools/Network/QelHTTPInspectorView.h"
#include "Engines/Paste/PasteAnalyzer.h"
#include "Engines/AI/Paste/AppleInspectionAIProvider.h"
#include "Engines/AI/Paste/InspectionAIInput.h"
#include "Engines/AI/Suggestions/SuggestedTaskGeneration.h"
#include "WorkspaceFeature/OCRAIFix/OCRAIFix.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace DesktopWorkspace;
using WorkspaceFeature::AISuggestionContext;
using WorkspaceFeature::InspectionAIRequest;

namespace {

QString joined(std::initializer_list<QStringView> pieces)
{
    QString text;
    for (QStringView piece : pieces)
        text += piece;
    return text;
}

// Vendor-shaped values, each a prefix and a body that only meet here.
QString awsKeyId() { return joined({u"AK", u"IA", u"Q3EGRZ7X", u"KPLM4T2B"}); }
QString awsSecret() { return joined({u"wJalrXUtn", u"FEMI/K7MDENG/", u"bPxRfiCYzEXAMPLE12"}); }
QString githubToken() { return joined({u"gh", u"p_", u"a1B2c3D4e5F6g7H8i9J0", u"k1L2m3N4o5P6q7R8"}); }
QString gitlabToken() { return joined({u"gl", u"pat-", u"Zq8Xw7Vv6Uu5Tt4Ss3Rr"}); }
QString slackToken() { return joined({u"xo", u"xb-", u"1234567890-", u"aBcDeFgHiJkL"}); }
QString stripeKey() { return joined({u"sk", u"_live_", u"4eC39HqLyjWD", u"arjtT1zdp7dc"}); }
QString googleKey() { return joined({u"AI", u"za", u"SyA1234567890", u"abcdefghijklmnopqrstuv"}); }
QString npmToken() { return joined({u"np", u"m_", u"a1B2c3D4e5F6g7H8i9J0", u"k1L2m3N4o5P6q7R8"}); }
QString openAIKey() { return joined({u"sk", u"-proj-", u"Qw3rTy7uIo9pAs", u"Df2gHj4kL"}); }
QString jwt()
{
    return joined({u"ey", u"JhbGciOiJIUzI1NiJ9", u".", u"ey", u"JzdWIiOiIxMjM0In0", u".", u"dozjgNryP4J3jVmNHl0w5N"});
}
QString keyBody() { return joined({u"MIIEow", u"IBAAKCAQEAxY12abQ9"}); }
QString keyBlock(QStringView lineBreak)
{
    return joined({u"-----BEGIN RSA ", u"PRIVATE KEY-----", lineBreak, keyBody(), lineBreak, u"Zm9vYmFyYmF6cXV4", lineBreak,
                   u"-----END RSA ", u"PRIVATE KEY-----"});
}

struct Row
{
    const char *name;
    QString text;
    QStringList secrets;
};

QList<Row> corpus()
{
    const QString pw1 = joined({u"L5DZ", u"q9Vx", u"2mTa"});
    const QString pw2 = joined({u"Pg#8", u"kLm2", u"Qz!x"});
    const QString pw3 = joined({u"Wq9#", u"hTz2", u"Lp-77xR"});
    const QString pw4 = joined({u"hunter2-", u"Xk9", u"vQ"});
    const QString pw5 = joined({u"Tr0ub4", u"dor&3"});
    const QString cookie = joined({u"s%3A9f8e", u"7d6c5b4a"});
    return {
        {"redis URL", u"REDIS_URL=redis://:"_s + pw1 + u"@10.0.3.17:6379/0"_s, {pw1, u"10.0.3.17"_s}},
        {"JDBC password in a Java log",
         u"2026-12-30 10:00:01 ERROR HikariPool - Cannot connect jdbc:postgresql://db.internal:5432/app?user=app_user&password="_s
             + pw2 + u"\n\tat org.postgresql.Driver.connect(Driver.java:285)"_s,
         {pw2}},
        {"YAML DB_PASSWORD", u"database:\n  DB_PASSWORD: \""_s + pw3 + u"\"\n  host: db\n"_s, {pw3}},
        {"YAML password", u"smtp:\n  password: '"_s + pw5 + u"'\n"_s, {pw5}},
        {"JSON member", u"{\"db\":{\"user\":\"app\",\"password\":\""_s + pw3 + u"\"}}"_s, {pw3}},
        {"TOML token", u"[service]\napi_token = \""_s + pw1 + u"\"\n"_s, {pw1}},
        {".env key", u"API_KEY="_s + pw2 + u"\nDEBUG=true\n"_s, {pw2}},
        {"INI password", u"[db]\nPassword = "_s + pw4 + u"\n"_s, {pw4}},
        {"logfmt secret", u"level=info msg=\"login\" client_secret="_s + pw1 + u" user=bob"_s, {pw1}},
        {"XML attribute", u"<dataSource user=\"app\" password=\""_s + pw5 + u"\" url=\"jdbc:h2:mem\"/>"_s, {pw5}},
        {"query string", u"GET /login?user=bob&password="_s + pw4 + u" HTTP/1.1"_s, {pw4}},
        {"postgres URL in a log", u"ERROR could not connect to postgres://admin:"_s + pw4 + u"@db:5432/app"_s, {pw4}},
        {"mysql URL", u"url: mysql://root:"_s + pw1 + u"@mysql.internal/shop"_s, {pw1}},
        {"mongodb+srv URL", u"MONGO=mongodb+srv://app:"_s + pw4 + u"@cluster0.example.net/db"_s, {pw4}},
        {"amqp URL", u"broker amqp://guest:"_s + pw1 + u"@rabbit:5672/"_s, {pw1}},
        {"ftp URL", u"mirror ftp://deploy:"_s + pw4 + u"@files.example.org/pub"_s, {pw4}},
        {"smtp URL", u"MAIL_URL=smtp://mailer:"_s + pw1 + u"@smtp.example.org:587"_s, {pw1}},
        {"AWS key id and secret in prose", u"my aws id is "_s + awsKeyId() + u" and the secret "_s + awsSecret(),
         {awsKeyId(), awsSecret()}},
        {"aws_key in a log line", u"2026-12-30T10:00:00Z level=warn aws_key="_s + awsKeyId() + u" retry=3"_s, {awsKeyId()}},
        {"GitHub token", u"git push with "_s + githubToken(), {githubToken()}},
        {"GitLab token", u"CI_TOKEN is "_s + gitlabToken(), {gitlabToken()}},
        {"Slack token", u"slack bot "_s + slackToken(), {slackToken()}},
        {"Stripe key", u"charge with "_s + stripeKey(), {stripeKey()}},
        {"Google key", u"maps key "_s + googleKey(), {googleKey()}},
        {"npm token", u"//registry.npmjs.org/:_authToken "_s + npmToken(), {npmToken()}},
        {"OpenAI key", u"openai "_s + openAIKey(), {openAIKey()}},
        {"JWT in plain text", u"the token was "_s + jwt() + u" yesterday"_s, {jwt()}},
        {"password in prose", u"the db password is "_s + pw4 + u", keep it safe"_s, {pw4}},
        {"private key block", u"key:\n"_s + keyBlock(u"\n"), {keyBody()}},
        {"private key escaped in JSON", u"{\"private_key_pem\":\""_s + keyBlock(u"\\n") + u"\\n\"}"_s, {keyBody()}},
        {"Bearer header", u"Authorization: Bearer "_s + pw1 + pw4, {pw1 + pw4}},
        {"Set-Cookie header", u"Set-Cookie: session="_s + cookie + u"; Path=/; HttpOnly"_s, {cookie}},
        {"IPv6 address", u"accepted from 2001:db8::1 port 22"_s, {u"2001:db8::1"_s}},
    };
}

// The pieces of `secret` that give it away: every run of six of its characters (the whole when
// shorter) that the text holds nowhere but in the secret itself.
QStringList telltales(const QString &text, const QString &secret)
{
    QString rest = text;
    rest.replace(secret, u"\u0001"_s);
    const qsizetype width = std::min<qsizetype>(6, secret.size());
    QStringList pieces;
    for (qsizetype at = 0; at + width <= secret.size(); ++at) {
        const QString piece = secret.sliced(at, width);
        if (!rest.contains(piece) && !pieces.contains(piece))
            pieces.append(piece);
    }
    return pieces;
}

// A request body reads its text JSON-escaped; both forms are searched.
QString unescaped(QString text)
{
    text.replace(u"\\/"_s, u"/"_s).replace(u"\\\""_s, u"\""_s).replace(u"\\n"_s, u"\n"_s).replace(u"\\\\"_s, u"\\"_s);
    return text;
}

// The first telltale of the row's secrets that `sent` holds, or an empty string.
QString leaked(const QString &text, const QStringList &secrets, const QString &sent)
{
    const QString plain = unescaped(sent);
    for (const QString &secret : secrets) {
        for (const QString &piece : telltales(text, secret)) {
            if (sent.contains(piece) || plain.contains(piece))
                return piece;
        }
    }
    return {};
}

void addCorpus()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("secrets");
    for (const Row &row : corpus())
        QTest::addRow("%s", row.name) << row.text << row.secrets;
}

// Every message content of the completions the loopback server logged since `from`.
QString loggedMessages(const QString &logFile, qsizetype *from)
{
    QFile file(logFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = file.readAll();
    const QByteArray fresh = all.mid(*from);
    *from = all.size();
    QString contents;
    for (const QByteArray &line : fresh.split('\n')) {
        if (!line.startsWith("messages "))
            continue;
        for (const QJsonValue &message : QJsonDocument::fromJson(line.sliced(9)).array())
            contents += message.toObject().value(u"content").toString() + u'\n';
    }
    return contents;
}

// An OCR model that records whether it was asked.
class RecordingOCRModel : public WorkspaceFeature::OCRFixModel
{
public:
    int asked = 0;
    std::optional<QString> unavailableMessage() override { return std::nullopt; }
    int contextSize() override { return 8192; }
    bool supportsImages() override { return false; }
    QFuture<HostPlatform::LocalModelResult<Answer>> respond(const Request &, HostPlatform::CancellationToken) override
    {
        ++asked;
        return QtFuture::makeReadyFuture(HostPlatform::LocalModelResult<Answer>(Answer{}));
    }
};

} // namespace

class TestQelSecretCorpus : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    LocalModelTesting::TestServer m_server;
    LocalModelTesting::ModelSetup m_served;
    QString m_log;
    qsizetype m_logRead = 0;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        m_log = m_folder.filePath(u"server.log"_s);
        if (!m_server.start(u"scripted"_s, {}, {u"--log"_s, m_log, u"--word-ms"_s, u"0"_s}))
            return; // the server tests say why they skip
        m_served = LocalModelTesting::makeSetup(m_folder.filePath(u"d.conf"_s), m_folder.filePath(u"data"_s), {},
                                                {{QLatin1StringView(HostPlatform::LocalModelSettings::serverURL), m_server.url()}});
    }

    void scannerFindsEverySecret_data() { addCorpus(); }
    void scannerFindsEverySecret()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, secrets);
        const QList<QelSecretFinder::Finding> findings = QelSecretFinder::find(text);
        for (const QString &secret : secrets) {
            const qsizetype at = text.indexOf(secret);
            QVERIFY(at >= 0);
            const bool covered = std::ranges::any_of(findings, [&](const QelSecretFinder::Finding &f) {
                return f.start <= at && at + secret.size() <= f.start + f.length;
            });
            QVERIFY2(covered, qPrintable(u"not found whole: "_s + secret));
        }
    }

    // The copy the Redactor offers in each placeholder style, and its findings list.
    void redactedCopyHoldsNoneOfIt_data() { addCorpus(); }
    void redactedCopyHoldsNoneOfIt()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, secrets);
        for (const QString &style : {u"0"_s, u"1"_s, u"2"_s}) {
            const QString copy = QelSecretFinder::outputText(text, 1, style);
            QVERIFY(!copy.isEmpty());
            QCOMPARE(leaked(text, secrets, copy), QString());
        }
        QCOMPARE(leaked(text, secrets, QelSecretFinder::outputText(text, 0, {})), QString());
    }

    // What each entry point builds for the model: the Ask AI context and its chat prompt (the
    // question holding the text too), the automatic suggestions of the panel and of the log
    // chips, the explanations of the inspection and the input masking under all of them.
    void everyEntryPointMasksItsRequest_data() { addCorpus(); }
    void everyEntryPointMasksItsRequest()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, secrets);
        QMap<QString, QString> sent;
        for (const QString &kind : {u"Text"_s, u"Logs"_s, u"JSON"_s, u"YAML"_s}) {
            const QelAIContext context(kind, {QelAISource{QelAISource::Role::input, text}}, {});
            sent.insert(u"context "_s + kind, context.promptPayload());
            sent.insert(u"redaction "_s + kind, redactForAI(text, kind));
            QelAIChatRequest chat;
            chat.context = context;
            chat.question = u"Why does this fail? "_s + text;
            const auto prompt = QelLocalPrompt::build(chat, 6000);
            QVERIFY(prompt.has_value());
            sent.insert(u"chat "_s + kind, *prompt);

            InspectionAIRequest request;
            request.source = text;
            request.format = kind;
            request.question = text;
            const InspectionAIRequest prepared = WorkspaceFeature::AppleInspectionAIProvider::prepared(request);
            sent.insert(u"explain "_s + kind,
                        WorkspaceFeature::AppleInspectionAIProvider::prompt(prepared.source, prepared, false) + prepared.question);
            const AISuggestionContext suggestion{text, kind, text, {}, 3};
            sent.insert(u"suggestions "_s + kind, WorkspaceFeature::SuggestedTaskRequest::prompt(suggestion));
        }
        sent.insert(u"inspection masking"_s, WorkspaceFeature::maskForInspectionAI(text));
        for (auto it = sent.cbegin(); it != sent.cend(); ++it)
            QVERIFY2(leaked(text, secrets, it.value()).isEmpty(), qPrintable(it.key() + u": "_s + it.value()));
    }

    // The requests as the loopback server receives them: the panel's automatic suggestions and
    // ranking and the log chips' suggestions as their screens send them, and a prompt sent raw
    // through the application's last pass, which every request of every screen goes through.
    void requestsReachTheServerMasked_data() { addCorpus(); }
    void requestsReachTheServerMasked()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, secrets);
        if (!m_served.model)
            QSKIP("The loopback model server did not start (node with its packages is needed).");
        HostPlatform::LocalModel &model = *m_served.model;
        QCOMPARE(LocalModelTesting::settledReason(model), std::nullopt);
        const QelAIContext context(u"Text"_s, {QelAISource{QelAISource::Role::input, text}}, {});
        LocalModelTesting::await(writeAISuggestions(context, {}, &model), 60'000);
        LocalModelTesting::await(rankAIActions(context, {}, &model), 60'000);
        const auto generator = WorkspaceFeature::suggestedTaskGenerator(model);
        QFuture<WorkspaceFeature::AISuggestionStore::Tasks> tasks = generator(AISuggestionContext{text, u"Logs"_s, text, {}, 3});
        QDeadlineTimer deadline(60'000);
        while (!tasks.isFinished() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const QString byScreens = loggedMessages(m_log, &m_logRead);
        QVERIFY(!byScreens.isEmpty());
        QCOMPARE(leaked(text, secrets, byScreens), QString());

        HostPlatform::LocalModel::setOutgoingMask([](const QString &sent) { return QelSecretFinder::maskedForAI(sent); });
        LocalModelTesting::await(model.session(u"Answer briefly."_s).respond(u"Explain: "_s + text), 60'000);
        HostPlatform::LocalModel::setOutgoingMask({});
        const QString raw = loggedMessages(m_log, &m_logRead);
        QVERIFY(raw.contains(u"Explain: "_s));
        QCOMPARE(leaked(text, secrets, raw), QString());
    }

    // The fixes that replace the whole text cannot work on a masked copy: they send nothing and
    // say why, rather than blaming the syntax.
    void fixesThatReplaceTheTextSendNothing_data() { addCorpus(); }
    void fixesThatReplaceTheTextSendNothing()
    {
        QFETCH(QString, text);
        RecordingOCRModel ocr;
        auto outcome = WorkspaceFeature::OCRAIFix::fix(text, std::nullopt, u"Text"_s, false, ocr, {});
        QTRY_VERIFY(outcome.isFinished());
        QCOMPARE(ocr.asked, 0);
        QVERIFY(!outcome.result().has_value());
        QVERIFY2(outcome.result().error().error.description().contains(u"so it was not sent to the AI"),
                 qPrintable(outcome.result().error().error.description()));

        int repairAsked = 0;
        QelInputRepairOptions options;
        options.modelCanRun = true;
        options.fix = [&](const QString &, const QString &, const QString &) -> std::expected<QelRepairAnswer, QelInputRepairError> {
            ++repairAsked;
            return QelRepairAnswer{};
        };
        // Broken JSON around the text, so the rules give up and the model would be next.
        const QString broken = u"{\"note\": "_s + QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact))
                               + u",, \"x\": [1 2]"_s;
        const auto repair = proposeInputRepair(QelAIInput{u"JSON"_s, {QelAISource{QelAISource::Role::input, broken}}, {}}, options);
        QCOMPARE(repairAsked, 0);
        QVERIFY(!repair);
        const auto *failure = std::get_if<QelJSONRepair::Failure>(&repair.error());
        QVERIFY(failure);
        QCOMPARE(failure->kind, QelJSONRepair::Failure::Case::holdsSecret);
        QVERIFY2(failure->errorDescription().startsWith(u"This input holds "_s), qPrintable(failure->errorDescription()));
        QVERIFY(failure->errorDescription().contains(u"so it was not sent to the AI"));
    }

    // The card's Fix with AI on input holding a secret sends nothing, but mends with the rules
    // what the tools' rule-based fix mends, and says so when they cannot.
    void cardFixFallsBackToTheRules_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("mended");
        const QString pw = joined({u"Wq9#", u"hTz2", u"Lp-77xR"});
        QTest::addRow("bare keys and Python words") << u"JSON"_s
                                                    << u"{user: 'app', password: '"_s + pw + u"', debug: True, retries: None}"_s
                                                    << true;
        QTest::addRow("trailing comma beside a redis URL")
            << u"JSON"_s << u"{\"redis\": \"redis://:"_s + pw + u"@10.0.3.17:6379\",}"_s << true;
        QTest::addRow("JSON the rules cannot mend") << u"JSON"_s << u"{\"password\": \""_s + pw + u"\", \"port\": 5432 +}"_s
                                                    << false;
        QTest::addRow("YAML, which the rules do not take") << u"YAML"_s << u"db:\n  DB_PASSWORD: \""_s + pw + u"\"\n   x: [1"_s
                                                           << false;
    }
    void cardFixFallsBackToTheRules()
    {
        QFETCH(QString, format);
        QFETCH(QString, text);
        QFETCH(bool, mended);
        RecordingOCRModel model;
        auto outcome = WorkspaceFeature::OCRAIFix::fix(text, std::nullopt, format, true, model, {});
        QTRY_VERIFY(outcome.isFinished());
        QCOMPARE(model.asked, 0);
        QCOMPARE(outcome.result().has_value(), mended);
        if (mended) {
            QVERIFY(outcome.result()->byRules);
            QVERIFY(QJsonDocument::fromJson(outcome.result()->text.toUtf8()).isObject());
        } else {
            const QString said = outcome.result().error().error.description();
            QVERIFY2(said.startsWith(u"This text holds a secret"_s), qPrintable(said));
            QVERIFY2(said.contains(u"so it was not sent to the AI. The rule-based fix found nothing to repair"_s),
                     qPrintable(said));
        }
    }

    // Copy Output of the screens that mask, and the cards, hold what the screen shows.
    void maskedCopiesHoldNoneOfIt_data()
    {
        QTest::addColumn<QString>("copy");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("secrets");
        const QString cookie = joined({u"s%3A9f8e", u"7d6c5b4a"});
        const QString token = joined({u"Zx81", u"Qw73", u"Er65Ty49"});
        const QString response = u"HTTP/1.1 200 OK\nSet-Cookie: session="_s + cookie
                                 + u"; Path=/; HttpOnly\nContent-Type: text/plain\n\nok"_s;
        QTest::addRow("HTTP Inspector response")
            << QelHTTPInspectorView::outputText(QelHTTPInspector::parse(response, 0)) << response << QStringList{cookie};
        const QString request = u"GET /v1/me HTTP/1.1\nHost: api.example.com\nAuthorization: Bearer "_s + token
                                + u"\nCookie: sid="_s + cookie + u"\n\n"_s;
        QTest::addRow("HTTP Inspector request")
            << QelHTTPInspectorView::outputText(QelHTTPInspector::parse(request, 0)) << request << QStringList{token, cookie};

        const QString env = u"STRIPE_SECRET_KEY="_s + stripeKey() + u"\nPAYMENT_PROVIDER_KEY_X="_s + openAIKey()
                            + u"\nDATABASE_URL=postgres://app:"_s + token + u"@db/app\nLOG_LEVEL=info\n"_s;
        const QStringList envSecrets{stripeKey(), openAIKey(), token};
        // The list shows a hidden key by its kind and last four characters, as key consoles do,
        // and copies what it shows; the exports keep a reference to the variable instead.
        const QStringList keyBodies{stripeKey().sliced(8).chopped(4), openAIKey().sliced(8).chopped(4), token.chopped(4)};
        for (int format = 0; format <= 4; ++format)
            QTest::addRow("Environment Variables format %d", format)
                << QelEnvCompute::compute(env, format, true, std::nullopt).copyText << env
                << (format == 0 ? keyBodies : envSecrets);

        const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
        const WorkspaceFeature::PasteReport envCard = WorkspaceFeature::PasteAnalyzer::envReport(env, now);
        QString envShown;
        for (const WorkspaceFeature::PasteSection &section : envCard.sections) {
            envShown += section.resolvedCopyText() + u'\n';
            if (const auto *rows = std::get_if<WorkspaceFeature::PasteSection::Rows>(&section.content)) {
                for (const WorkspaceFeature::PasteRow &row : rows->rows)
                    envShown += row.value + u' ' + row.sub + u'\n';
            }
        }
        QTest::addRow(".env card") << envShown << env << envSecrets;

        const QString curl = u"curl -H 'Authorization: Bearer "_s + token + u"' -H 'X-Api-Key: "_s + githubToken()
                             + u"' -b 'sid="_s + cookie + u"' 'https://api.example.com/v1/me?access_token="_s + jwt() + u"'"_s;
        const auto curlCard = WorkspaceFeature::PasteAnalyzer::curlReport(curl, now);
        QString curlShown;
        if (curlCard) {
            curlShown = curlCard->summary + u'\n';
            for (const WorkspaceFeature::PasteSection &section : curlCard->sections) {
                if (const auto *rows = std::get_if<WorkspaceFeature::PasteSection::Rows>(&section.content)) {
                    curlShown += section.resolvedCopyText() + u'\n';
                    for (const WorkspaceFeature::PasteRow &row : rows->rows)
                        curlShown += row.value + u'\n';
                }
                // The Code tab's fetch() program sits beside the masked Headers and Params.
                if (const auto *program = std::get_if<WorkspaceFeature::PasteSection::Text>(&section.content))
                    curlShown += program->text + u'\n';
            }
        }
        QTest::addRow("curl card") << curlShown << curl << QStringList{token, githubToken(), cookie, jwt()};
    }
    void maskedCopiesHoldNoneOfIt()
    {
        QFETCH(QString, copy);
        QFETCH(QString, text);
        QFETCH(QStringList, secrets);
        QVERIFY(!copy.trimmed().isEmpty());
        QVERIFY2(leaked(text, secrets, copy).isEmpty(), qPrintable(copy));
    }
};

QTEST_GUILESS_MAIN(TestQelSecretCorpus)
#include "tst_QelSecretCorpus.moc"
