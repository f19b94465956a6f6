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
#include "DesktopWorkspace/Tools/Workbench/QelSecurityInspectors.h"
#include "Engines/Paste/PasteAnalyzer.h"
#include "Engines/AI/Paste/AppleInspectionAIProvider.h"
#include "Engines/AI/Paste/InspectionAIInput.h"
#include "Engines/AI/Suggestions/SuggestedTaskGeneration.h"
#include "Engines/Paste/HTTPMessageInspector.h"
#include "WorkspaceFeature/OCRAIFix/OCRAIFix.h"
#include "../../PeerProgram.h"
#include "SecretLeaks.h"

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
using SecretLeaks::documentDifference;
using SecretLeaks::leaked;
using SecretLeaks::unescaped;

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
QString webhookToken() { return joined({u"Xk9vQ2", u"mTa7Lp", u"Zq8Wc3Rb"}); }
QString discordToken() { return joined({u"Qw3rTy", u"-7uIo9pAsDf2", u"gHj4kL_zXcVbNm81"}); }
QString teamsKey() { return joined({u"9f8e7d6c", u"5b4a39281706f5e4", u"d3c2b1a0"}); }
QString sasSignature() { return joined({u"Zx81Qw73", u"Er65Ty49", u"%2BUi07Op%3D"}); }
QString sentryKey() { return joined({u"0a1b2c3d", u"4e5f60718293", u"a4b5c6d7e8f9"}); }
QString sonarToken() { return joined({u"sq", u"u_", u"0a1b2c3d4e5f6071", u"8293a4b5c6d7e8f90a1b2c3d"}); }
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
        {"Kubernetes env pair", u"env:\n  - name: DB_PASSWORD\n    value: \""_s + pw3 + u"\"\n  - name: LOG_LEVEL\n    value: info\n"_s,
         {pw3}},
        {"Kubernetes session secret, plain", u"        - name: SESSION_SECRET\n          value: "_s + pw1 + u"\n"_s, {pw1}},
        {"Kubernetes flow pair", u"env: [{name: API_TOKEN, value: "_s + pw4 + u"}, {name: MODE, value: x}]"_s, {pw4}},
        {"ECS JSON pair", u"\"environment\": [\n  {\n    \"name\": \"DB_PASSWORD\",\n    \"value\": \""_s + pw2
                              + u"\"\n  }\n]"_s,
         {pw2}},
        {"mysql -p in shell history", u"  501  mysql -u root -p"_s + pw3 + u" shop < dump.sql"_s, {pw3}},
        {"mysql -p quoted", u"mysql -h db -u root -p'"_s + pw2 + u"' -e 'show tables'"_s, {pw2}},
        {"mysql -p in a JSON member", u"{\"init\":\"mysql -u root -p"_s + pw3 + u" -e 'select 1'\"}"_s, {pw3}},
        {"zsh history", u": 1735689600:0;mysql -u root -p"_s + pw2 + u" app\n: 1735689700:0;docker login -u ci -p "_s + pw4
                            + u" ghcr.io\n: 1735689800:0;ls\n"_s,
         {pw2, pw4}},
        {"docker login -p", u"docker login -u deploy -p "_s + pw1 + u" registry.example.com"_s, {pw1}},
        {"docker login --password", u"docker login --password "_s + pw4 + u" --username ci ghcr.io"_s, {pw4}},
        {"sshpass -p", u"sshpass -p '"_s + pw2 + u"' ssh ops@bastion uptime"_s, {pw2}},
        {"redis-cli -a", u"redis-cli -h cache -a "_s + pw4 + u" INFO"_s, {pw4}},
        {"htpasswd -b", u"htpasswd -b /etc/nginx/.htpasswd admin "_s + pw4 + u"\n"_s, {pw4}},
        {"htpasswd -nb", u"htpasswd -nbB admin "_s + pw1 + u" > users"_s, {pw1}},
        {"chat webhook on a misread host", u"https://hooks.stack.com/services/T01ABCD2EF/B03GHIJ4KL/"_s + webhookToken(), {webhookToken()}},
        {"Discord webhook", u"DISCORD=https://discord.com/api/webhooks/112233445566778899/"_s + discordToken(), {discordToken()}},
        {"Teams webhook", u"https://acme.webhook.office.com/webhookb2/7c1f-4e2a@9d3b-11aa/IncomingWebhook/"_s + teamsKey()
                              + u"/5e6f-7a8b-9c0d"_s,
         {teamsKey()}},
        {"Azure SAS sig", u"https://acct.blob.core.windows.net/backups/db.bak?sv=2022-11-02&sr=b&sp=r&sig="_s + sasSignature()
                              + u"&se=2027-01-01"_s,
         {sasSignature()}},
        {"an .env of eleven variables",
         u"# app\nexport DB_HOST=db.internal\nDB_PASSWORD='"_s + pw2 + u"'\nDATABASE_URL=\"postgres://app:"_s + pw1
             + u"@db.internal:5432/app?sslmode=require&useSSL=true\"\nAPI_TOKEN="_s + pw4 + u"\nMYSQL_INIT=\"mysql -u root -p"_s + pw3
             + u" -e 'create database app'\"\nSLACK_WEBHOOK_URL=https://hooks.slack.com/services/T01ABCD2EF/B03GHIJ4KL/"_s + webhookToken()
             + u"\nUPSTREAM_AUTH=\"Basic "_s + joined({u"YWRtaW46", u"cGFzc3dvcmQxMjM="}) + u"\"\nSESSION_SECRET="_s + pw5
             + u"\nLOG_LEVEL=info\nPATH=/usr/local/bin:/usr/bin\n"_s,
         {pw2, pw1, pw4, pw3, webhookToken(), joined({u"YWRtaW46", u"cGFzc3dvcmQxMjM="}), pw5}},
        {"Sentry DSN", u"Sentry.init({ dsn: \"https://"_s + sentryKey() + u"@o123456.ingest.sentry.io/678\" })"_s, {sentryKey()}},
        // Where people keep credentials without a name the old rules knew.
        {".pgpass of three passwords",
         u"# ~/.pgpass\ndb.internal:5432:app:deploy:"_s + pw1 + u"\n*:*:*:postgres:"_s + pw2 + u"\nreplica:5433:*:ops:"_s + pw3 + u"\n"_s,
         {pw1, pw2, pw3}},
        {".netrc", u"machine api.example.com login deploy password "_s + pw1 + u"\nmachine backup.example.com\n  login ops\n  password "_s
                       + pw4 + u"\n"_s,
         {pw1, pw4}},
        {"Maven settings.xml",
         u"<settings>\n  <servers>\n    <server>\n      <id>nexus</id>\n      <username>deploy</username>\n      <password>"_s + pw5
             + u"&amp;"_s + pw1 + u"</password>\n      <passphrase>"_s + pw3 + u"</passphrase>\n    </server>\n  </servers>\n"
               u"  <profiles><profile><properties><sonar.login>"_s + sonarToken() + u"</sonar.login></properties></profile></profiles>\n</settings>\n"_s,
         {pw5, pw1, pw3, sonarToken()}},
        {".NET appSettings", u"<appSettings>\n  <add key=\"Region\" value=\"eu-west-1\"/>\n  <add key=\"ApiKey\" value=\""_s + pw2
                                 + u"\"/>\n</appSettings>\n"_s,
         {pw2}},
        {"SQL migration", u"CREATE USER app_rw WITH PASSWORD '"_s + pw1 + u"';\nCREATE ROLE reporting LOGIN PASSWORD '"_s + pw4
                              + u"';\nCREATE USER 'shop'@'%' IDENTIFIED BY '"_s + pw3 + u"';\n"_s,
         {pw1, pw4, pw3}},
        {"YAML block scalar", u"smtp:\n  host: mail.internal\n  password: |\n    "_s + pw3 + u"\n  port: 587\n"_s, {pw3}},
        {"CSV password column", u"id,email,password\n1,ana@example.com,"_s + pw1 + u"\n2,ben@example.com,"_s + pw4 + u"\n3,cy@example.com,"_s
                                    + pw5 + u"\n"_s,
         {pw1, pw4, pw5}},
        {"Python auth tuple", u"resp = requests.get(url, auth=(\"deploy\", \""_s + pw2 + u"\"), timeout=5)"_s, {pw2}},
        {"Go DSN in a log line", u"2026-12-30T10:00:01Z ERROR dial failed dsn=app:"_s + pw4 + u"@tcp(db.internal:3306)/shop?parseTime=true"_s,
         {pw4}},
        {"kubeconfig client key", u"users:\n- name: admin\n  user:\n    client-key-data: "_s
                                      + QString::fromLatin1(keyBlock(u"\n").toLatin1().toBase64()) + u"\n"_s,
         {QString::fromLatin1(keyBlock(u"\n").toLatin1().toBase64())}},
        {"PGP private key block", u"-----BEGIN PGP PRIVATE KEY BLOCK-----\nVersion: GnuPG v2\n\n"_s + keyBody() + u"\n"_s + webhookToken()
                                      + u"\n=Zq8W\n-----END PGP PRIVATE KEY BLOCK-----\n"_s,
         {keyBody(), webhookToken()}},
        {"ODBC braced password", u"Driver={ODBC Driver 18};Server=db;Uid=deploy;Pwd={"_s + pw3 + u";"_s + pw1 + u"};DSN=Warehouse"_s,
         {pw3 + u";"_s + pw1}},
    };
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

    // Masks are applied again on the way (a tool's masked context is masked once more as the
    // request is built): a masked text masks to itself, in every style.
    void maskingTwiceChangesNothing_data() { addCorpus(); }
    void maskingTwiceChangesNothing()
    {
        QFETCH(QString, text);
        for (const QString &style : {u"0"_s, u"1"_s, u"2"_s}) {
            const QString once = QelSecretFinder::outputText(text, 1, style);
            QCOMPARE(QelSecretFinder::outputText(once, 1, style), once);
        }
        const QString masked = QelSecretFinder::maskedForAI(text).value_or(QString());
        QCOMPARE(inspectSecrets(masked).text.count(u'\n'), masked.count(u'\n'));
    }

    // Every request passes the detector once more as it leaves, over the whole prompt: a text
    // masked already, written into the prompt's JSON (once or twice escaped), comes out as it
    // went in. Its placeholders followed by escapes (`[REDACTED]\\n…`, `[REDACTED]\\\"`) were
    // taken for values again, and the lines after them, and a quote's backslash, went with them.
    void theLastPassLeavesAMaskedPromptAsItWas_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        const QString notes = u"# deploy notes\naws_access_key_id = AKIAZ7QX4N2LMP8RWE3T\n"
                              u"aws_secret_access_key = q8Vt3kLm9Zx2Rp7Yw4Nb6Hs1Dj5Fg0Ac8Eu3Ti7\n"
                              u"DATABASE_URL=postgres://billing:Pg-Vault-9x7Lq2@db.internal:5432/billing?sslmode=require&useSSL=true\n"
                              u"curl -H \"Authorization: Bearer sk_live_Tq93Lm2Xv8Rz1Yw7Np4Kd6Hs\" https://api.example.com/v1\n"
                              u"curl -H \"Authorization: Basic YmlsbGluZzpCYXNpYy1QYXNzLTQ0Nzc=\" https://api.example.com\n"
                              u"mysql -u root -pMy5ql-R00t-Zeb7 billing\n"
                              u"env:\n  - name: DB_PASSWORD\n    value: \"Kv9-Zq7Lm2-Val-83Xq\"\n"
                              u"token=Zq8Lm3Xv7Rt2Yw9Np4Kd6Hs1 password: hunter2-Qx7 secret=Lm3Xv7Rt2Yw9\n"
                              u"2026-01-01T10:00:01Z FATAL service shutting down\n"_s;
        QTest::addRow("text") << u"Text"_s << notes;
        QJsonObject document{{u"deploy"_s, notes}, {u"replicas"_s, 3}};
        QTest::addRow("JSON") << u"JSON"_s << QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Compact));
    }
    void theLastPassLeavesAMaskedPromptAsItWas()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        const QString masked = redactForAI(text, kind);
        QVERIFY(masked.contains(u"FATAL service shutting down"));
        QVERIFY(masked.contains(u"useSSL=true"));
        QCOMPARE(QelSecretFinder::maskedForAI(masked).value_or(QString()), masked);
        const QString once = QString::fromUtf8(QJsonDocument(QJsonObject{{u"excerpt"_s, masked}}).toJson(QJsonDocument::Compact));
        QCOMPARE(QelSecretFinder::maskedForAI(once).value_or(QString()), once);
        const QString twice = QString::fromUtf8(QJsonDocument(QJsonObject{{u"content"_s, once}}).toJson(QJsonDocument::Compact));
        QCOMPARE(QelSecretFinder::maskedForAI(twice).value_or(QString()), twice);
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

        // The HTTP message card shows what the HTTP Inspector shows, its other lines as written.
        const QString message = u"POST /v1/login?user=bob&access_token="_s + jwt() + u" HTTP/1.1\nHost: api.example.com\nCookie: session="_s
                                + cookie + u"\nAuthorization: Bearer "_s + token + u"\nAccess-Control-Allow-Credentials: true\n"
                                  u"Content-Type: application/json\n\n{\"user\": \"bob\", \"password\": \""_s + githubToken() + u"\"}"_s;
        QString messageShown;
        if (const auto card = WorkspaceFeature::httpMessageReport(message)) {
            messageShown = card->summary + u'\n';
            for (const WorkspaceFeature::PasteHighlight &highlight : card->highlights)
                messageShown += highlight.value + u'\n';
            for (const WorkspaceFeature::PasteSection &section : card->sections) {
                messageShown += section.resolvedCopyText() + u'\n';
                if (section.rawJSONBody)
                    messageShown += *section.rawJSONBody + u'\n';
                if (const auto *rows = std::get_if<WorkspaceFeature::PasteSection::Rows>(&section.content)) {
                    for (const WorkspaceFeature::PasteRow &row : rows->rows)
                        messageShown += row.value + u'\n';
                }
            }
        }
        QVERIFY(messageShown.contains(u"Access-Control-Allow-Credentials: true"_s));
        QVERIFY(messageShown.contains(u"Host: api.example.com"_s));
        QTest::addRow("HTTP message card") << messageShown << message << QStringList{jwt(), cookie, token, githubToken()};
    }
    void maskedCopiesHoldNoneOfIt()
    {
        QFETCH(QString, copy);
        QFETCH(QString, text);
        QFETCH(QStringList, secrets);
        QVERIFY(!copy.trimmed().isEmpty());
        QVERIFY2(leaked(text, secrets, copy).isEmpty(), qPrintable(copy));
    }
    // A mask replaces the secret's characters and nothing else: every other line, key,
    // parameter and escape of the text stays as written, a plain YAML value becomes a quoted
    // string, and a value never runs into the next line of an escaped text.
    void maskChangesOnlyTheSecret_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("masked");
        const QString basic = joined({u"YWRtaW46", u"cGFzc3dvcmQxMjM="});
        const QString pw = joined({u"My5ql-", u"R00t-Zeb7"});
        const QString pw3 = joined({u"Wq9#", u"hTz2", u"Lp-77xR"});
        QTest::addRow("log after a Basic header")
            << u"10:00:00 INFO start\n10:00:01 DEBUG Authorization: Basic "_s + basic
                   + u"\n10:00:02 WARN slow\n10:00:03 FATAL shutting down\n"_s
            << u"10:00:00 INFO start\n10:00:01 DEBUG Authorization: Basic [REDACTED]\n10:00:02 WARN slow\n10:00:03 FATAL shutting down\n"_s;
        QTest::addRow("one-line key without its end")
            << u"key -----BEGIN PRIVATE KEY-----"_s + keyBody() + u"\nTODO: rotate it\n10:00:03 FATAL shutting down\n"_s
            << u"key [REDACTED]\nTODO: rotate it\n10:00:03 FATAL shutting down\n"_s;
        QTest::addRow("key without its end over lines")
            << u"-----BEGIN RSA PRIVATE KEY-----\n"_s + keyBody() + u"\n"_s + keyBody() + u"\nnext: line\n"_s
            << u"[REDACTED]\nnext: line\n"_s;
        QTest::addRow("query after a password")
            << u"jdbc:mysql://db/app?user=app&password="_s + pw3 + u"&useSSL=true&channel=ops"_s
            << u"jdbc:mysql://db/app?user=app&password=[REDACTED]&useSSL=true&channel=ops"_s;
        QTest::addRow("query after a token")
            << u"https://slack.com/api/chat.postMessage?token="_s + pw3 + u"&channel=ops&text=hi"_s
            << u"https://slack.com/api/chat.postMessage?token=[REDACTED]&channel=ops&text=hi"_s;
        QTest::addRow(".env lines stay")
            << u"DATABASE_URL=postgres://app:"_s + pw3 + u"@db:5432/app?sslmode=require\nAPI_TOKEN="_s + pw + u"\nLOG_LEVEL=info\n"_s
            << u"DATABASE_URL=postgres://app:[REDACTED]@db:5432/app?sslmode=require\nAPI_TOKEN=[REDACTED]\nLOG_LEVEL=info\n"_s;
        QTest::addRow(".env written into a JSON string")
            << u"{\"env\":\"DB_PASSWORD="_s + pw3 + u"\\nMYSQL_INIT=\\\"mysql -u root -p"_s + pw
                   + u"\\\"\\nLOG_LEVEL=info\\nPATH=/usr/bin\"}"_s
            << u"{\"env\":\"DB_PASSWORD=[REDACTED]\\nMYSQL_INIT=\\\"mysql -u root -p[REDACTED]\\\"\\nLOG_LEVEL=info\\nPATH=/usr/bin\"}"_s;
        QTest::addRow("headers written into a JSON string")
            << u"{\"h\":\"curl -H \\\"Cookie: sid="_s + pw3 + u"\\\" -H \\\"Authorization: Bearer "_s + pw
                   + u"\\\" -H \\\"Authorization: Basic "_s + basic + u"\\\" https://x\"}"_s
            << u"{\"h\":\"curl -H \\\"Cookie: [REDACTED]\\\" -H \\\"Authorization: Bearer [REDACTED]\\\" -H \\\"Authorization: Basic [REDACTED]\\\" https://x\"}"_s;
        QTest::addRow("key = value lines written into a JSON string")
            << u"{\"deploy\":\"aws_secret_access_key = "_s + pw3 + u"\\nDATABASE_URL=postgres://app:"_s + pw
                   + u"@db/app?sslmode=require&useSSL=true\\ncurl -H \\\"Authorization: Bearer "_s + pw3
                   + u"\\\" https://x\\nLOG_LEVEL=info\"}"_s
            << u"{\"deploy\":\"aws_secret_access_key = [REDACTED]\\nDATABASE_URL=postgres://app:[REDACTED]"
               u"@db/app?sslmode=require&useSSL=true\\ncurl -H \\\"Authorization: Bearer [REDACTED]\\\" https://x\\nLOG_LEVEL=info\"}"_s;
        QTest::addRow("plain YAML value stays a string")
            << u"env:\n- name: API_TOKEN\n  value: "_s + pw + u"\n- {name: SESSION_SECRET, value: "_s + pw3 + u"}\n"_s
            << u"env:\n- name: API_TOKEN\n  value: \"[REDACTED]\"\n- {name: SESSION_SECRET, value: \"[REDACTED]\"}\n"_s;
        QTest::addRow("a reference is no secret")
            << u"env:\n- name: DB_PASSWORD\n  valueFrom:\n    secretKeyRef: {name: db, key: password}\n"_s
            << u"env:\n- name: DB_PASSWORD\n  valueFrom:\n    secretKeyRef: {name: db, key: password}\n"_s;
        QTest::addRow("CORS credentials switch")
            << u"HTTP/1.1 200 OK\nAccess-Control-Allow-Credentials: true\n"_s
            << u"HTTP/1.1 200 OK\nAccess-Control-Allow-Credentials: true\n"_s;
        QTest::addRow("Sentry key, host kept") << u"dsn https://"_s + sentryKey() + u"@o123.ingest.sentry.io/678"_s
                                                << u"dsn https://[REDACTED]@o123.ingest.sentry.io/678"_s;
        QTest::addRow("SAS, other parameters kept")
            << u"?sv=2022-11-02&sig="_s + sasSignature() + u"&se=2027-01-01"_s << u"?sv=2022-11-02&sig=[REDACTED]&se=2027-01-01"_s;
        QTest::addRow("docker run ports are no password") << u"docker run -p 8080:80 nginx"_s << u"docker run -p 8080:80 nginx"_s;
        QTest::addRow("a password variable is no password") << u"mysql -u root -p$MYSQL_PWD"_s << u"mysql -u root -p$MYSQL_PWD"_s;
        QTest::addRow("a flag in a JSON log line")
            << u"{\"ts\":\"2026-12-30T10:00:01Z\",\"msg\":\"deploy --password "_s + pw3 + u" failed\", \"keep\": \"KEEP-JL12\"}"_s
            << u"{\"ts\":\"2026-12-30T10:00:01Z\",\"msg\":\"deploy --password [REDACTED] failed\", \"keep\": \"KEEP-JL12\"}"_s;
        QTest::addRow("an authorization in a log line")
            << u"2026-12-30 10:00:01 DEBUG Authorization: Token "_s + pw + u" KEEP-L23\n"_s
            << u"2026-12-30 10:00:01 DEBUG Authorization: Token [REDACTED] KEEP-L23\n"_s;
        QTest::addRow("a braced ODBC password")
            << u"Driver={ODBC Driver 18};Server=db;Pwd={Odbc!"_s + pw + u";word};Encrypt=yes"_s
            << u"Driver={ODBC Driver 18};Server=db;Pwd={[REDACTED]};Encrypt=yes"_s;
        QTest::addRow("a YAML block scalar")
            << u"db:\n  password: |\n    "_s + pw3 + u"\n  port: 5432\n"_s << u"db:\n  password: |\n    [REDACTED]\n  port: 5432\n"_s;
        QTest::addRow("an auth tuple") << u"requests.get(url, auth=(\"deploy\", \""_s + pw + u"\"))"_s
                                       << u"requests.get(url, auth=(\"deploy\", \"[REDACTED]\"))"_s;
        QTest::addRow("settings named like secrets")
            << u"DSN=Warehouse;Uid=app\ntoken_type=Bearer expires_in=3600\npassword_min_length=12\nauth=basic\n"_s
            << u"DSN=Warehouse;Uid=app\ntoken_type=Bearer expires_in=3600\npassword_min_length=12\nauth=basic\n"_s;
    }
    void maskChangesOnlyTheSecret()
    {
        QFETCH(QString, text);
        QFETCH(QString, masked);
        QCOMPARE(QelSecretFinder::maskedForAI(text).value_or(QString()), masked);
        QCOMPARE(QelSecretFinder::outputText(text, 1, u"0"_s), masked);
        // The Secret Scanner's AI context keeps every line too.
        QCOMPARE(inspectSecrets(masked).text.count(u'\n'), masked.count(u'\n'));
    }

    // A log with credentials among its lines reaches the model whole: the lines after a masked
    // Basic header or a key without its end line are there, in the question, with an action
    // and in the suggestions' payload, and none of the secrets is.
    void logContextHoldsEveryLine()
    {
        const QString basic = joined({u"YWRtaW46", u"cGFzc3dvcmQxMjM="});
        const QString pw = joined({u"My5ql-", u"R00t-Zeb7"});
        const QString log = u"2026-12-30T10:00:00Z INFO api starting on :8080\n"
                            u"2026-12-30T10:00:01Z DEBUG upstream request Authorization: Basic "_s + basic + u"\n"
                            u"2026-12-30T10:00:02Z WARN pool warming slowly\n"
                            u"2026-12-30T10:00:03Z DEBUG signing key -----BEGIN PRIVATE KEY-----"_s + keyBody() + u"\n"
                            u"2026-12-30T10:00:04Z INFO init mysql -u root -p"_s + pw + u" -e 'select 1'\n"
                            u"2026-12-30T10:00:05Z ERROR cache miss storm\n"
                            u"2026-12-30T10:00:06Z FATAL shutting down: out of memory\n"_s;
        const QStringList secrets{basic, keyBody(), pw};
        const QelAIContext context(u"Logs"_s, {QelAISource{QelAISource::Role::input, log}}, {});
        QelAIChatRequest chat;
        chat.context = context;
        chat.question = u"Why did the service shut down?"_s;
        const auto asked = QelLocalPrompt::build(chat, 6000);
        QVERIFY(asked);
        chat.action = QelAIAction{u"debug_logs"_s, u"Debug"_s, {}, u"Suggest next checks."_s};
        const auto acted = QelLocalPrompt::build(chat, 6000);
        QVERIFY(acted);
        for (const QString &sent : {*asked, *acted, context.promptPayload()}) {
            QCOMPARE(leaked(log, secrets, sent), QString());
            for (const QString &line : {u"api starting"_s, u"pool warming slowly"_s, u"cache miss storm"_s,
                                        u"FATAL shutting down: out of memory"_s, u"-e 'select 1'"_s})
                QVERIFY2(unescaped(sent).contains(line), qPrintable(line + u" missing from "_s + sent));
        }
        QVERIFY(asked->contains(u"fits within the excerpt budget"_s));
        QVERIFY(asked->contains(u"placeholders before sending"_s));
    }

    // Masked documents read back by the peer as the same document: the same keys, types and
    // values, with only the values that held a secret changed, and those still strings.
    void maskedDocumentsReadBackAsTheSame_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("secrets");
        const QString pw1 = joined({u"L5DZ", u"q9Vx", u"2mTa"});
        const QString pw3 = joined({u"Wq9#", u"hTz2", u"Lp-77xR"});
        const QString pw = joined({u"My5ql-", u"R00t-Zeb7"});
        const QString basic = joined({u"YWRtaW46", u"cGFzc3dvcmQxMjM="});
        const QString bearer = joined({u"Zx81Qw73", u"Er65Ty49abc"});
        QTest::addRow("Deployment and Secret")
            << u"yaml"_s
            << u"apiVersion: apps/v1\nkind: Deployment\nspec:\n  template:\n    spec:\n      containers:\n      - name: api\n"
               u"        image: api:1.2\n        args: [\"--init\", \"mysql -u root -p"_s + pw + u"\"]\n        env:\n"
               u"        - name: DB_PASSWORD\n          value: \""_s + pw3 + u"\"\n        - name: SESSION_SECRET\n"
               u"          value: "_s + pw1 + u"\n        - {name: API_TOKEN, value: "_s + bearer + u"}\n"
               u"        - name: REPLICAS\n          value: \"3\"\n        - name: SLACK\n          value: https://hooks.slack.com/services/T01ABCD2EF/B03GHIJ4KL/"_s
               + webhookToken() + u"\n---\napiVersion: v1\nkind: Secret\nstringData:\n  password: "_s + pw1 + u"\n  port: 5432\n"_s
            << QStringList{pw, pw3, pw1, bearer, u"T01ABCD2EF/B03GHIJ4KL/"_s + webhookToken()};
        QTest::addRow("JSON with escaped headers")
            << u"json"_s
            << u"{\"request\": {\"headers\": \"Authorization: Basic "_s + basic + u"\\nX-Trace: 1\", \"curl\": \"curl -H \\\"Authorization: Bearer "_s
                   + bearer + u"\\\" https://x\", \"env\": [{\"name\": \"DB_PASSWORD\", \"value\": \""_s + pw3
                   + u"\"}, {\"name\": \"PORT\", \"value\": \"8080\"}], \"retries\": 3, \"url\": \"jdbc:mysql://db/app?password="_s + pw1
                   + u"&useSSL=true\"}}"_s
            << QStringList{basic, bearer, pw3, pw1};
    }
    void maskedDocumentsReadBackAsTheSame()
    {
        QFETCH(QString, format);
        QFETCH(QString, text);
        QFETCH(QStringList, secrets);
        // yq prints each YAML document as one line of JSON; python's json module reads JSON.
        const QString program = format == u"yaml" ? u"yq"_s : u"python3"_s;
        const QStringList arguments = format == u"yaml"
            ? QStringList{u"-c"_s, u"."_s}
            : QStringList{u"-c"_s, u"import json, sys; print(json.dumps(json.load(sys.stdin)))"_s};
        const std::optional<QString> original = peerOutput(program, arguments, text);
        if (!original)
            QSKIP(qPrintable(program + u" is not installed: the masked document cannot be read back by the peer."_s));
        QVERIFY2(!original->trimmed().isEmpty(), qPrintable(program + u" did not read the original"_s));
        for (const QString &style : {u"0"_s, u"1"_s, u"2"_s}) {
            const QString masked = QelSecretFinder::outputText(text, 1, style);
            QCOMPARE(leaked(text, secrets, masked), QString());
            const std::optional<QString> read = peerOutput(program, arguments, masked);
            QVERIFY(read);
            const QStringList before = original->trimmed().split(u'\n');
            const QStringList after = read->trimmed().split(u'\n');
            QCOMPARE(after.size(), before.size());
            for (qsizetype k = 0; k < before.size(); ++k) {
                const QJsonValue a = QJsonDocument::fromJson((u"["_s + before[k] + u"]"_s).toUtf8()).array().first();
                const QJsonValue b = QJsonDocument::fromJson((u"["_s + after[k] + u"]"_s).toUtf8()).array().first();
                const QString difference = documentDifference(a, b, text, secrets, u"$"_s);
                QVERIFY2(difference.isEmpty(), qPrintable(u"style "_s + style + u": "_s + difference + u"\n"_s + masked));
            }
        }
    }

    // Text recognised from an image is held to the stricter rule: misread words beside a value
    // and runs of secret-like entropy are masked, and what is found stays found.
    void recognisedTextIsMaskedStrictly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("secrets");
        QTest::addColumn<QStringList>("kept");
        const QString awsTail = joined({u"fe2/MQQ2", u"ipEH+YuHE"});
        const QString pw = joined({u"Pl4typ-", u"Us3r"});
        const QString mysql = joined({u"My5ql-", u"R00t-Zeb7"});
        QTest::addRow("key split by a misread space")
            << u"AWS SECRET ACCESS KEY="_s + awsSecret().first(22) + u" "_s + awsTail + u"\nregion: eu-west-1\n"_s
            << QStringList{awsSecret().first(22), awsTail} << QStringList{u"region: eu-west-1"_s};
        QTest::addRow("webhook on a misread host")
            << u"SLACK_WEBHOOK_URL=https://hooks.stack.com/services/T01ABCD2EF/B03GHIJ4KL/"_s + webhookToken() + u"\n"_s
            << QStringList{webhookToken()} << QStringList{u"hooks.stack.com/services/"_s};
        QTest::addRow("URL with its scheme misread")
            << u"DATABASE_URL=postgres//app:"_s + pw + u"@db.internal:5432/app\n"_s << QStringList{pw}
            << QStringList{u"DATABASE_URL=postgres//app:"_s, u":5432/app"_s};
        QTest::addRow("URL password read in two pieces")
            << u"DATABASE_URL=postgres://billing:Pg-Vault -9x7Lq2@db. internal :5432/billing\n"_s
            << QStringList{u"Pg-Vault"_s, u"9x7Lq2"_s} << QStringList{u"DATABASE_URL=postgres://billing:"_s, u"@db. internal :5432/billing"_s};
        QTest::addRow("misread password name")
            << u"- name: DB_PA5SWORD\n  value: "_s + pw + u"\n- name: LOG_LEVEL\n  value: info\n"_s << QStringList{pw}
            << QStringList{u"LOG_LEVEL"_s, u"value: info"_s};
        QTest::addRow("misread command") << u"$ rnysql -u root -p"_s + mysql + u" shop\n"_s << QStringList{mysql}
                                         << QStringList{u"rnysql -u root -p"_s, u" shop"_s};
        QTest::addRow("token beside a misread word") << u"t0ken: "_s + mysql + u"\n"_s << QStringList{mysql} << QStringList{u"t0ken: "_s};
        QTest::addRow("entropy alone") << u"copied "_s + awsSecret() + u" from the console"_s << QStringList{awsSecret()}
                                       << QStringList{u"copied "_s, u" from the console"_s};
        QTest::addRow("ordinary text stays")
            << u"ERROR 1045 (28000): Access denied for user 'root'@'localhost'\nSee the build log for details.\n"_s << QStringList{}
            << QStringList{u"ERROR 1045 (28000): Access denied for user 'root'@'localhost'\nSee the build log for details.\n"_s};
    }
    void recognisedTextIsMaskedStrictly()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, secrets);
        QFETCH(QStringList, kept);
        const std::optional<QString> masked = QelSecretFinder::maskedRecognisedForAI(text);
        QVERIFY(masked);
        QCOMPARE(leaked(text, secrets, *masked), QString());
        for (const QString &part : kept)
            QVERIFY2(masked->contains(part), qPrintable(*masked));
        // Whatever the ordinary rules find, the stricter rule finds too.
        for (const QelSecretFinder::Finding &finding : QelSecretFinder::find(text))
            QVERIFY(!masked->contains(finding.value));
        // A text that holds one goes to no fix that would replace it.
        QCOMPARE(QelSecretFinder::heldSecretDescription(text, true).has_value(), !secrets.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestQelSecretCorpus)
#include "tst_QelSecretCorpus.moc"
