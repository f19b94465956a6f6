// Credential names × the syntaxes that name a value (and the shapes that name none) × value
// shapes, generated from a seed: each cell is placed in a line of other text inside a real
// document of its format. Every cell is found by the Secret Scanner exactly over the value's
// characters; no exit (the Redactor's copy and Save, every AI masking, the cards) holds six of
// its characters in a row; and the masked document reads in its format's peer (jq, PyYAML,
// xmllint, Python's csv, configparser, netrc, shlex, ast and sqlparse) as the original with only
// the value changed. Names that look like credentials but name settings keep their values.

#include "../../HostPlatform/LocalModel/LocalModelTestSupport.h"
#include "../../PeerProgram.h"
#include "../../Support/OpenSSLFixtures.h"
#include "SecretLeaks.h"

#include "DesktopWorkspace/AskAI/QelLocalPrompt.h"
#include "DesktopWorkspace/Tools/Workbench/QelSecurityInspectors.h"
#include "Engines/AI/Paste/AppleInspectionAIProvider.h"
#include "Engines/AI/Paste/InspectionAIInput.h"
#include "Engines/AI/QelAIModelRequests.h"
#include "Engines/AI/QelAIRedaction.h"
#include "Engines/AI/Suggestions/SuggestedTaskGeneration.h"
#include "Engines/Paste/PasteAnalyzer.h"
#include "Engines/Secrets/PasteSecretMask.h"
#include "Engines/Secrets/QelSecretFinder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;
using namespace DesktopWorkspace;
using SecretLeaks::documentDifference;
using SecretLeaks::leaked;

namespace {

// What a value holds besides letters and digits.
enum class Shape { plain, semicolon, brace, hash, space, quote };

const char *shapeName(Shape shape)
{
    switch (shape) {
    case Shape::plain: return "letters and digits";
    case Shape::semicolon: return "with ;";
    case Shape::brace: return "with }";
    case Shape::hash: return "with #";
    case Shape::space: return "with a space";
    case Shape::quote: return "with a quote";
    }
    return "";
}

// One value placed in one document.
struct Cell
{
    QString document;
    qsizetype at = 0;      // where the value stands, as written
    QString written;       // the value as the document writes it (escaped, quotes doubled)
    QString secret;        // the value as its format reads it
    QString format;        // the peer that reads the document, or "text" for none
    QString kind = u"Text"_s; // the content kind the AI masking is asked with
    QStringList others;    // personal data the masks may change too (e-mail addresses)
};

// The seeded source of names and values.
class Generator
{
public:
    explicit Generator(quint32 seed)
        : m_random(seed)
    {
    }

    // Seven letters and digits with both kinds in them.
    QString piece()
    {
        static const QString letters = u"ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz"_s;
        static const QString alphabet = letters + u"23456789"_s;
        QString text;
        text += letters[m_random.bounded(int(letters.size()))];
        for (int k = 0; k < 5; ++k)
            text += alphabet[m_random.bounded(int(alphabet.size()))];
        text += QChar(u'2' + m_random.bounded(8));
        return text;
    }

    QString value(Shape shape, QChar quote = u'"')
    {
        const QString a = piece(), b = piece();
        switch (shape) {
        case Shape::plain: return a + b;
        case Shape::semicolon: return a + u';' + b;
        case Shape::brace: return a + u'}' + b;
        case Shape::hash: return a + u'#' + b;
        case Shape::space: return a + u' ' + b;
        case Shape::quote: return a + quote + b;
        }
        return a;
    }

    // A credential's name in one of the ways names are written, from words that say so.
    QString name(const QString &style)
    {
        static const QList<QStringList> words{
            {u"password"_s},           {u"db"_s, u"password"_s},    {u"passwd"_s},
            {u"smtp"_s, u"pass"_s},    {u"key"_s, u"passphrase"_s}, {u"admin"_s, u"pwd"_s},
            {u"client"_s, u"secret"_s}, {u"secret"_s},              {u"api"_s, u"key"_s},
            {u"access"_s, u"key"_s},   {u"private"_s, u"key"_s},    {u"access"_s, u"token"_s},
            {u"auth"_s, u"token"_s},   {u"token"_s},                {u"credentials"_s},
            {u"auth"_s},               {u"session"_s},              {u"session"_s, u"id"_s},
            {u"signature"_s},          {u"sig"_s},                  {u"webhook"_s, u"secret"_s},
            {u"refresh"_s, u"token"_s}, {u"service"_s, u"api"_s, u"key"_s}};
        const QStringList &chosen = words[m_random.bounded(int(words.size()))];
        return written(chosen, style);
    }

    static QString written(const QStringList &words, const QString &style)
    {
        if (style == u"camel") {
            QString text = words.first();
            for (qsizetype k = 1; k < words.size(); ++k)
                text += words[k].first(1).toUpper() + words[k].sliced(1);
            return text;
        }
        if (style == u"upper")
            return words.join(u'_').toUpper();
        if (style == u"kebab")
            return words.join(u'-');
        if (style == u"dotted")
            return words.join(u'.');
        if (style == u"title")
            return [&] {
                QStringList titled;
                for (const QString &word : words)
                    titled.append(word.first(1).toUpper() + word.sliced(1));
                return titled.join(u'-');
            }();
        return words.join(u'_');
    }

    QString style()
    {
        static const QStringList styles{u"snake"_s, u"upper"_s, u"camel"_s, u"kebab"_s, u"dotted"_s, u"title"_s};
        return styles[m_random.bounded(int(styles.size()))];
    }

private:
    QRandomGenerator m_random;
};

QString replaced(QString text, std::initializer_list<std::pair<QStringView, QStringView>> pairs)
{
    for (const auto &[from, to] : pairs)
        text.replace(from.toString(), to.toString());
    return text;
}

QString jsonEscaped(const QString &v) { return replaced(v, {{u"\\", u"\\\\"}, {u"\"", u"\\\""}}); }
QString xmlText(const QString &v) { return replaced(v, {{u"&", u"&amp;"}, {u"<", u"&lt;"}, {u">", u"&gt;"}}); }
QString xmlAttribute(const QString &v) { return replaced(v, {{u"&", u"&amp;"}, {u"<", u"&lt;"}, {u"\"", u"&quot;"}}); }
QString doubledSingle(const QString &v) { return replaced(v, {{u"'", u"''"}}); }
QString doubledDouble(const QString &v) { return replaced(v, {{u"\"", u"\"\""}}); }

// `template` with "{N}" for the name and "{V}" for the value as written.
Cell placed(const QString &format, const QString &kind, QString text, const QString &name, const QString &written,
            const QString &secret)
{
    text.replace(u"{N}"_s, name);
    const qsizetype at = text.indexOf(u"{V}");
    text.replace(at, 3, written);
    return {text, at, written, secret, format, kind, {}};
}

// A syntax: its format, the shapes a value may have in it, the name style it writes, and how a
// document of it is written around a name and a value.
struct Syntax
{
    const char *label;
    QList<Shape> shapes;
    std::function<Cell(Generator &, Shape)> make;
};

const QList<Shape> everyShape{Shape::plain, Shape::semicolon, Shape::brace, Shape::hash, Shape::space, Shape::quote};

QList<Syntax> syntaxes()
{
    const auto named = [](Generator &g, const QString &style) { return g.name(style); };
    return {
        {"JSON member", everyShape,
         [=](Generator &g, Shape s) {
             const QString v = g.value(s);
             return placed(u"json"_s, u"JSON"_s,
                           u"{\n  \"service\": \"billing\",\n  \"database\": {\"host\": \"db.internal\", \"port\": 5432, \"{N}\": \"{V}\", \"pool\": 4},\n  \"note\": \"rotated quarterly\"\n}\n"_s,
                           named(g, g.style()), jsonEscaped(v), v);
         }},
        {"JSON log line member", everyShape,
         [=](Generator &g, Shape s) {
             const QString v = g.value(s);
             return placed(u"jsonl"_s, u"Logs"_s,
                           u"{\"ts\":\"2026-03-01T10:00:00Z\",\"level\":\"info\",\"msg\":\"boot\"}\n"
                           u"{\"ts\":\"2026-03-01T10:00:01Z\",\"level\":\"error\",\"{N}\":\"{V}\",\"msg\":\"login failed\",\"keep\":\"KEEP-JL12\"}\n"
                           u"{\"ts\":\"2026-03-01T10:00:02Z\",\"level\":\"fatal\",\"msg\":\"shutting down\"}\n"_s,
                           named(g, u"snake"_s), jsonEscaped(v), v);
         }},
        {"flag in a JSON log line", {Shape::plain, Shape::brace, Shape::hash},
         [=](Generator &g, Shape s) {
             const QString v = g.value(s);
             return placed(u"jsonl"_s, u"Logs"_s,
                           u"{\"ts\":\"2026-03-01T10:00:01Z\",\"level\":\"error\",\"msg\":\"deploy --{N} {V} failed\", \"keep\": \"KEEP-JL12\"}\n"
                           u"{\"ts\":\"2026-03-01T10:00:02Z\",\"level\":\"fatal\",\"msg\":\"shutting down\"}\n"_s,
                           named(g, u"kebab"_s), jsonEscaped(v), v);
         }},
        {"YAML plain", {Shape::plain, Shape::semicolon, Shape::brace, Shape::hash, Shape::space},
         [=](Generator &g, Shape s) {
             const QString v = g.value(s);
             return placed(u"yaml"_s, u"YAML"_s,
                           u"# deploy settings\ndatabase:\n  host: db.internal\n  {N}: {V}   # rotated 2026-03\n  port: 5432\n"_s,
                           named(g, g.style()), v, v);
         }},
        {"YAML double-quoted", everyShape,
         [=](Generator &g, Shape s) {
             const QString v = g.value(s);
             return placed(u"yaml"_s, u"YAML"_s, u"database:\n  host: db.internal\n  {N}: \"{V}\"  # from the vault\n  port: 5432\n"_s,
                           named(g, g.style()), jsonEscaped(v), v);
         }},
        {"YAML single-quoted", everyShape,
         [=](Generator &g, Shape s) {
             const QString v = g.value(s, u'\'');
             return placed(u"yaml"_s, u"YAML"_s, u"database:\n  host: db.internal\n  {N}: '{V}'\n  port: 5432\n"_s,
                           named(g, g.style()), doubledSingle(v), v);
         }},
        {"YAML block scalar", everyShape,
         [=](Generator &g, Shape s) {
             const QString v = g.value(s);
             return placed(u"yaml"_s, u"YAML"_s, u"database:\n  host: db.internal\n  {N}: |\n    {V}\n  port: 5432\n"_s,
                           named(g, g.style()), v, v + u'\n');
         }},
        {"YAML flow mapping", {Shape::plain, Shape::semicolon, Shape::hash, Shape::space},
         [=](Generator &g, Shape s) {
             const QString v = g.value(s);
             return placed(u"yaml"_s, u"YAML"_s, u"database:\n  creds: {user: deploy, {N}: {V}, retries: 3}\n"_s,
                           named(g, u"snake"_s), v, v);
         }},
        {"Kubernetes env pair", everyShape,
         [=](Generator &g, Shape s) {
             const QString v = g.value(s);
             return placed(u"yaml"_s, u"YAML"_s,
                           u"spec:\n  containers:\n  - name: api\n    env:\n    - name: LOG_LEVEL\n      value: info\n    - name: {N}\n      value: \"{V}\"\n"_s,
                           named(g, u"upper"_s), jsonEscaped(v), v);
         }},
        {"XML element", everyShape,
         [=](Generator &g, Shape s) {
             const QString v = g.value(s);
             return placed(u"xml"_s, u"Text"_s,
                           u"<settings>\n  <servers>\n    <server><id>nexus</id><username>deploy</username><{N}>{V}</{N}><port>8081</port></server>\n  </servers>\n</settings>\n"_s,
                           named(g, g.style() == u"kebab" ? u"camel"_s : u"snake"_s), xmlText(v), v);
         }},
        {"XML element with CDATA", everyShape,
         [=](Generator &g, Shape s) {
             const QString v = g.value(s);
             return placed(u"xml"_s, u"Text"_s, u"<server>\n  <id>nexus</id>\n  <{N}><![CDATA[{V}]]></{N}>\n</server>\n"_s,
                           named(g, u"camel"_s), v, v);
         }},
        {".NET add key", everyShape,
         [=](Generator &g, Shape s) {
             const QString v = g.value(s);
             return placed(u"xml"_s, u"Text"_s,
                           u"<configuration>\n  <appSettings>\n    <add key=\"Region\" value=\"eu-west-1\"/><add key=\"{N}\" value=\"{V}\"/>\n  </appSettings>\n</configuration>\n"_s,
                           named(g, u"title"_s).remove(u'-'), xmlAttribute(v), v);
         }},
        {"XML property", everyShape,
         [=](Generator &g, Shape s) {
             const QString v = g.value(s);
             return placed(u"xml"_s, u"Text"_s,
                           u"<beans>\n  <bean id=\"ds\"><property name=\"url\" value=\"jdbc:h2:mem\"/><property name=\"{N}\" value=\"{V}\"/></bean>\n</beans>\n"_s,
                           named(g, u"camel"_s), xmlAttribute(v), v);
         }},
        {"XML attribute", everyShape,
         [=](Generator &g, Shape s) {
             const QString v = g.value(s);
             return placed(u"xml"_s, u"Text"_s, u"<pools>\n  <dataSource url=\"jdbc:h2:mem\" {N}=\"{V}\" size=\"4\"/>\n</pools>\n"_s,
                           named(g, u"camel"_s), xmlAttribute(v), v);
         }},
        {".NET setting value", everyShape,
         [=](Generator &g, Shape s) {
             const QString v = g.value(s);
             return placed(u"xml"_s, u"Text"_s,
                           u"<settings>\n  <setting name=\"{N}\" serializeAs=\"String\">\n    <value>{V}</value>\n  </setting>\n</settings>\n"_s,
                           named(g, u"title"_s).remove(u'-'), xmlText(v), v);
         }},
        {"INI key = value", everyShape,
         [=](Generator &g, Shape s) {
             const QString v = g.value(s);
             return placed(u"ini"_s, u"Text"_s, u"; service settings\n[database]\nhost = db.internal\n{N} = {V}\nport = 5432\n"_s,
                           named(g, u"snake"_s), v, v);
         }},
        {"INI key=value", everyShape,
         [=](Generator &g, Shape s) {
             const QString v = g.value(s);
             return placed(u"ini"_s, u"Text"_s, u"[smtp]\nhost=mail.internal\n{N}={V}\nport=587\n"_s, named(g, u"snake"_s), v, v);
         }},
        {".env", {Shape::plain, Shape::brace, Shape::hash},
         [=](Generator &g, Shape s) {
             const QString v = g.value(s);
             return placed(u"text"_s, u"Text"_s, u"# app\nexport DB_HOST=db.internal\n{N}={V}\nLOG_LEVEL=info\n"_s,
                           named(g, u"upper"_s), v, v);
         }},
        {".env quoted", everyShape,
         [=](Generator &g, Shape s) {
             const QString v = g.value(s);
             return placed(u"text"_s, u"Text"_s, u"DB_HOST=db.internal\n{N}=\"{V}\" # rotated\nLOG_LEVEL=info\n"_s,
                           named(g, u"upper"_s), jsonEscaped(v), v);
         }},
        {"logfmt", {Shape::plain},
         [=](Generator &g, Shape s) {
             const QString v = g.value(s);
             return placed(u"text"_s, u"Logs"_s,
                           u"ts=2026-03-01T10:00:00Z level=info msg=boot\nts=2026-03-01T10:00:01Z level=warn msg=\"auth failed\" {N}={V} user=deploy attempt=3\n"_s,
                           named(g, u"snake"_s), v, v);
         }},
        {"logfmt quoted", {Shape::plain, Shape::semicolon, Shape::brace, Shape::hash, Shape::space},
         [=](Generator &g, Shape s) {
             const QString v = g.value(s);
             return placed(u"text"_s, u"Logs"_s, u"ts=2026-03-01T10:00:01Z level=warn {N}=\"{V}\" user=deploy KEEP-LF2\n"_s,
                           named(g, u"snake"_s), v, v);
         }},
        {"query parameter", {Shape::plain},
         [=](Generator &g, Shape s) {
             const QString v = g.value(s);
             Cell cell = placed(u"text"_s, u"Logs"_s,
                           u"10.0.0.7 - - [01/Mar/2026:10:00:01 +0000] \"GET /v1/login?user=deploy&{N}={V}&next=%2F HTTP/1.1\" 302 0\n"_s,
                           named(g, u"snake"_s), v, v);
             cell.others = {u"10.0.0.7"_s};
             return cell;
         }},
        {"CSV column", everyShape,
         [=](Generator &g, Shape s) {
             const QString v = g.value(s);
             const bool quoted = v.contains(u',') || v.contains(u'"');
             Cell cell = placed(u"csv"_s, u"Text"_s,
                                u"id,email,{N},role\n1,ana@example.com,"_s + (quoted ? u"\"{V}\""_s : u"{V}"_s)
                                    + u",admin\n2,ben@example.com,plain-Value9,viewer\n"_s,
                                named(g, g.style()), quoted ? doubledDouble(v) : v, v);
             cell.others = {u"ana@example.com"_s, u"ben@example.com"_s, u"plain-Value9"_s};
             return cell;
         }},
        {"TSV column", {Shape::plain, Shape::semicolon, Shape::brace, Shape::hash, Shape::space},
         [=](Generator &g, Shape s) {
             const QString v = g.value(s);
             Cell cell = placed(u"tsv"_s, u"Text"_s, u"id\tuser\t{N}\tnote\n1\tdeploy\t{V}\tkept\n"_s,
                                Generator::written({u"api"_s, u"key"_s}, u"title"_s).replace(u'-', u' '), v, v);
             return cell;
         }},
        {"netrc", {Shape::plain, Shape::semicolon, Shape::brace},
         [=](Generator &g, Shape s) {
             const QString v = g.value(s);
             return placed(u"netrc"_s, u"Text"_s,
                           u"machine api.example.com login deploy password {V}\nmachine backup.example.com login ops\n"_s, {}, v, v);
         }},
        {"netrc over lines", {Shape::plain, Shape::semicolon, Shape::brace},
         [=](Generator &g, Shape s) {
             const QString v = g.value(s);
             return placed(u"netrc"_s, u"Text"_s, u"machine api.example.com\n  login deploy\n  password {V}\n"_s, {}, v, v);
         }},
        {"SQL WITH PASSWORD", everyShape,
         [=](Generator &g, Shape s) {
             const QString v = g.value(s, u'\'');
             return placed(u"sql"_s, u"Text"_s,
                           u"BEGIN;\nCREATE USER app_rw WITH LOGIN PASSWORD '{V}' VALID UNTIL '2027-01-01';\nGRANT SELECT ON ALL TABLES IN SCHEMA public TO app_rw;\nCOMMIT;\n"_s,
                           {}, doubledSingle(v), v);
         }},
        {"SQL CREATE ROLE", everyShape,
         [=](Generator &g, Shape s) {
             const QString v = g.value(s, u'\'');
             return placed(u"sql"_s, u"Text"_s, u"CREATE ROLE reporting LOGIN PASSWORD '{V}';\nALTER ROLE reporting SET search_path = app;\n"_s, {},
                           doubledSingle(v), v);
         }},
        {"SQL IDENTIFIED BY", everyShape,
         [=](Generator &g, Shape s) {
             const QString v = g.value(s, u'\'');
             return placed(u"sql"_s, u"Text"_s,
                           u"CREATE USER 'app'@'%' IDENTIFIED BY '{V}';\nGRANT ALL ON shop.* TO 'app'@'%';\n"_s, {}, doubledSingle(v), v);
         }},
        {"SQL IDENTIFIED WITH plugin BY", everyShape,
         [=](Generator &g, Shape s) {
             const QString v = g.value(s, u'\'');
             return placed(u"sql"_s, u"Text"_s,
                           u"ALTER USER 'app'@'localhost' IDENTIFIED WITH mysql_native_password BY '{V}' PASSWORD EXPIRE NEVER;\n"_s,
                           {}, doubledSingle(v), v);
         }},
        {"SQL PASSWORD =", everyShape,
         [=](Generator &g, Shape s) {
             const QString v = g.value(s, u'\'');
             return placed(u"sql"_s, u"Text"_s, u"CREATE LOGIN app WITH PASSWORD = '{V}', CHECK_POLICY = OFF;\nGO\n"_s, {},
                           doubledSingle(v), v);
         }},
        {"command-line flag", {Shape::plain, Shape::brace},
         [=](Generator &g, Shape s) {
             const QString v = g.value(s);
             return placed(u"shell"_s, u"Text"_s, u"deploy --region eu-west-1 --{N} {V} --verbose\n"_s, named(g, u"kebab"_s), v, v);
         }},
        {"command-line flag quoted", {Shape::plain, Shape::semicolon, Shape::brace, Shape::hash, Shape::space, Shape::quote},
         [=](Generator &g, Shape s) {
             const QString v = g.value(s);
             return placed(u"shell"_s, u"Text"_s, u"deploy --{N} '{V}' --region eu-west-1\n"_s, named(g, u"kebab"_s), v, v);
         }},
        {"command-line flag=value", {Shape::plain, Shape::brace},
         [=](Generator &g, Shape s) {
             const QString v = g.value(s);
             return placed(u"shell"_s, u"Text"_s, u"deploy --{N}={V} --verbose\n"_s, named(g, u"kebab"_s), v, v);
         }},
        {"single-dash flag", {Shape::plain, Shape::brace},
         [=](Generator &g, Shape s) {
             static const QStringList flags{u"storepass"_s, u"keypass"_s, u"srcstorepass"_s, u"deststorepass"_s, u"password"_s};
             const QString v = g.value(s);
             return placed(u"shell"_s, u"Text"_s, u"keytool -importkeystore -{N} {V} -alias app -noprompt\n"_s,
                           flags[int(v.front().unicode()) % flags.size()], v, v);
         }},
        {"Python auth tuple", everyShape,
         [=](Generator &g, Shape s) {
             const QString v = g.value(s);
             return placed(u"python"_s, u"Text"_s,
                           u"import requests\nresp = requests.get(url, auth=(\"deploy\", \"{V}\"), timeout=5)\nprint(resp.status_code)\n"_s,
                           {}, jsonEscaped(v), v);
         }},
        {"Python basic auth call", everyShape,
         [=](Generator &g, Shape s) {
             const QString v = g.value(s);
             return placed(u"python"_s, u"Text"_s, u"session.auth = HTTPBasicAuth(\"deploy\", \"{V}\")  # CI user\n"_s, {},
                           jsonEscaped(v), v);
         }},
        {"Python keyword argument", everyShape,
         [=](Generator &g, Shape s) {
             const QString v = g.value(s);
             return placed(u"python"_s, u"Text"_s, u"client = Client({N}=\"{V}\", region=\"eu-west-1\")\n"_s,
                           named(g, u"snake"_s), jsonEscaped(v), v);
         }},
        {"Go DSN in a log line", {Shape::plain, Shape::brace, Shape::hash},
         [=](Generator &g, Shape s) {
             const QString v = g.value(s);
             return placed(u"text"_s, u"Logs"_s,
                           u"2026-03-01T10:00:01Z ERROR db: dial failed dsn=deploy:{V}@tcp(db.internal:3306)/app?parseTime=true (attempt 3)\n"_s,
                           {}, v, v);
         }},
        {"login before a host", {Shape::plain, Shape::brace, Shape::hash},
         [=](Generator &g, Shape s) {
             const QString v = g.value(s);
             return placed(u"text"_s, u"Logs"_s, u"2026-03-01 10:00:01 WARN retrying deploy:{V}@db.internal:5432 after timeout\n"_s, {},
                           v, v);
         }},
        {".pgpass", {Shape::plain, Shape::semicolon, Shape::brace, Shape::hash, Shape::space},
         [=](Generator &g, Shape s) {
             const QString v = g.value(s);
             return placed(u"pgpass"_s, u"Text"_s, u"# hosts\ndb.internal:5432:app:deploy:{V}\n*:*:*:postgres:\n"_s, {}, v, v);
         }},
        {"ODBC braced value", everyShape,
         [=](Generator &g, Shape s) {
             const QString v = g.value(s);
             return placed(u"odbc"_s, u"Text"_s,
                           u"Driver={ODBC Driver 18 for SQL Server};Server=tcp:db,1433;Database=app;Uid=deploy;Pwd={{V}};Encrypt=yes\n"_s,
                           {}, replaced(v, {{u"}", u"}}"}}), v);
         }},
        {"ODBC plain value", {Shape::plain},
         [=](Generator &g, Shape s) {
             const QString v = g.value(s);
             return placed(u"odbc"_s, u"Text"_s, u"Server=db;Database=app;User Id=deploy;Password={V};Trusted_Connection=False\n"_s, {}, v,
                           v);
         }},
        {"word pair in a log line", {Shape::plain},
         [=](Generator &g, Shape s) {
             const QString v = g.value(s);
             return placed(u"text"_s, u"Logs"_s, u"2026-03-01 10:00:01 WARN login retry with password {V} for deploy KEEP-L7\n"_s, {}, v, v);
         }},
        {"config word pair", {Shape::plain, Shape::semicolon, Shape::brace},
         [=](Generator &g, Shape s) {
             const QString v = g.value(s);
             Cell cell = placed(u"text"_s, u"Text"_s, u"bind 127.0.0.1\nport 6379\n{N} {V}\nmaxmemory 2gb\n"_s,
                                Generator::written({u"require"_s, u"pass"_s}, u"snake"_s).remove(u'_'), v, v);
             cell.others = {u"127.0.0.1"_s};
             return cell;
         }},
        {"Authorization in a log line", {Shape::plain},
         [=](Generator &g, Shape s) {
             const QString v = g.value(s);
             return placed(u"text"_s, u"Logs"_s, u"2026-03-01 10:00:01 DEBUG upstream Authorization: Token {V} KEEP-L23\n"_s, {}, v, v);
         }},
        {"API key header in a log line", {Shape::plain},
         [=](Generator &g, Shape s) {
             const QString v = g.value(s);
             return placed(u"text"_s, u"Logs"_s, u"2026-03-01 10:00:01 DEBUG request X-Api-Key: {V} KEEP-L24\n"_s, {}, v, v);
         }},
    };
}

// One cell per syntax, shape and a rotating name, the same on every run.
QList<std::pair<QString, Cell>> matrix()
{
    Generator generator(158);
    QList<std::pair<QString, Cell>> cells;
    for (const Syntax &syntax : syntaxes()) {
        for (Shape shape : syntax.shapes) {
            for (int round = 0; round < 2; ++round) {
                const Cell cell = syntax.make(generator, shape);
                cells.append({QString::fromLatin1(syntax.label) + u" · "_s + QString::fromLatin1(shapeName(shape)) + u" · "_s
                                  + QString::number(round),
                              cell});
            }
        }
    }
    return cells;
}

// Every exit a text leaves the application by, each with what it holds.
QList<std::pair<QString, QString>> exits(const QString &text, const QString &kind)
{
    QList<std::pair<QString, QString>> out;
    for (const QString &style : {u"0"_s, u"1"_s, u"2"_s})
        out.append({u"Redactor copy, style "_s + style, QelSecretFinder::outputText(text, 1, style)});
    out.append({u"Redactor findings"_s, QelSecretFinder::outputText(text, 0, {})});
    out.append({u"Secret Scanner AI context"_s, inspectSecrets(text).text});
    out.append({u"last pass"_s, QelSecretFinder::maskedForAI(text).value_or(QString())});
    out.append({u"card"_s, WorkspaceFeature::PasteSecretMask::maskedText(text)});
    out.append({u"AI redaction "_s + kind, redactForAI(text, kind)});
    out.append({u"AI redaction Text"_s, redactForAI(text, u"Text"_s)});
    const QelAIContext context(kind, {QelAISource{QelAISource::Role::input, text}}, {});
    out.append({u"Ask AI context"_s, context.promptPayload()});
    QelAIChatRequest chat;
    chat.context = context;
    chat.question = u"Why does this fail?\n"_s + text;
    out.append({u"Ask AI prompt"_s, QelLocalPrompt::build(chat, 6000).value_or(QString())});
    WorkspaceFeature::InspectionAIRequest request;
    request.source = text;
    request.format = kind;
    request.question = text;
    const WorkspaceFeature::InspectionAIRequest prepared = WorkspaceFeature::AppleInspectionAIProvider::prepared(request);
    out.append({u"Explain"_s, WorkspaceFeature::AppleInspectionAIProvider::prompt(prepared.source, prepared, false) + prepared.question});
    out.append({u"suggestions"_s, WorkspaceFeature::SuggestedTaskRequest::prompt({text, kind, text, {}, 3})});
    out.append({u"inspection masking"_s, WorkspaceFeature::maskForInspectionAI(text)});
    return out;
}

// The python3 that has PyYAML and sqlparse: the first on the path may be one of its own.
QString python()
{
    static const QString found = [] {
        for (const QString &candidate : {u"python3"_s, u"/usr/bin/python3"_s}) {
            if (peerOutput(candidate, {u"-c"_s, u"import yaml, sqlparse; print('yes', end='')"_s}) == u"yes")
                return candidate;
        }
        return QString();
    }();
    return found;
}

// Python's readers of the formats, each document read to JSON: a list with one entry per
// document, the reading or {"error": …}.
const char *const pythonReaders = R"(
import ast, configparser, csv, io, json, netrc, os, shlex, sys, tempfile
import sqlparse, yaml

def odbc(text):
    pairs, i = [], 0
    text = text.strip()
    while i < len(text):
        j = text.index('=', i)
        key, i = text[i:j], j + 1
        if text[i:i + 1] == '{':
            value, i = '', i + 1
            while True:
                if text[i] == '}':
                    if text[i + 1:i + 2] == '}':
                        value, i = value + '}', i + 2
                        continue
                    i += 1
                    break
                value, i = value + text[i], i + 1
        else:
            j = text.find(';', i)
            j = len(text) if j < 0 else j
            value, i = text[i:j], j
        pairs.append([key, value])
        if text[i:i + 1] == ';':
            i += 1
        elif i < len(text):
            raise ValueError('text after a value at %d' % i)
    return pairs

def pgpass(text):
    rows = []
    for line in text.split('\n'):
        if not line or line.startswith('#'):
            continue
        fields, field, i = [], '', 0
        while i < len(line):
            c = line[i]
            if c == '\\' and i + 1 < len(line):
                field, i = field + line[i + 1], i + 2
                continue
            if c == ':' and len(fields) < 4:
                fields.append(field)
                field = ''
            else:
                field += c
            i += 1
        fields.append(field)
        if len(fields) != 5:
            raise ValueError('not five fields: ' + line)
        rows.append(fields)
    return rows

def python(text):
    tree = ast.parse(text)
    strings = [n.value for n in ast.walk(tree) if isinstance(n, ast.Constant) and isinstance(n.value, str)]
    for n in ast.walk(tree):
        if isinstance(n, ast.Constant) and isinstance(n.value, str):
            n.value = 'S'
    return {'shape': ast.dump(tree), 'strings': strings}

def read(fmt, text):
    if fmt == 'yaml':
        return json.loads(json.dumps(list(yaml.safe_load_all(text)), default=str))
    if fmt in ('csv', 'tsv'):
        return list(csv.reader(io.StringIO(text, newline=''), delimiter=',' if fmt == 'csv' else '\t'))
    if fmt == 'ini':
        parser = configparser.RawConfigParser()
        parser.read_string(text)
        return {s: dict(parser.items(s)) for s in parser.sections()}
    if fmt == 'netrc':
        with tempfile.NamedTemporaryFile('w', delete=False) as f:
            f.write(text)
        try:
            return {h: list(v) for h, v in netrc.netrc(f.name).hosts.items()}
        finally:
            os.unlink(f.name)
    if fmt == 'sql':
        return [[str(t.ttype), t.value] for t in sqlparse.parse(text)[0].flatten() if not t.is_whitespace] + \
               [[str(t.ttype), t.value] for s in sqlparse.parse(text)[1:] for t in s.flatten() if not t.is_whitespace]
    if fmt == 'shell':
        return [shlex.split(line) for line in text.split('\n') if line.strip()]
    if fmt == 'python':
        return python(text)
    if fmt == 'odbc':
        return odbc(text)
    if fmt == 'pgpass':
        return pgpass(text)
    raise ValueError('no reader for ' + fmt)

out = []
for doc in json.load(sys.stdin):
    try:
        out.append({'ok': read(doc['format'], doc['text'])})
    except Exception as e:
        out.append({'error': '%s: %s' % (type(e).__name__, e)})
print(json.dumps(out))
)";

// The readings of many documents by the Python readers, in order; none without Python.
std::optional<QJsonArray> pythonReadings(const QList<std::pair<QString, QString>> &documents)
{
    if (python().isEmpty())
        return std::nullopt;
    QJsonArray input;
    for (const auto &[format, text] : documents)
        input.append(QJsonObject{{u"format"_s, format}, {u"text"_s, text}});
    const std::optional<QString> printed =
        peerOutput(python(), {u"-c"_s, QString::fromUtf8(pythonReaders)}, QString::fromUtf8(QJsonDocument(input).toJson()));
    if (!printed)
        return std::nullopt;
    return QJsonDocument::fromJson(printed->toUtf8()).array();
}

// jq's reading of a JSON document or of each line of JSON lines, as one array.
std::optional<QJsonValue> jqReading(const QString &text)
{
    const std::optional<QString> printed = peerOutput(u"jq"_s, {u"-c"_s, u"-s"_s, u"."_s}, text);
    if (!printed || printed->trimmed().isEmpty())
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(printed->toUtf8());
    if (document.isNull())
        return std::nullopt;
    return QJsonValue(document.array());
}

// xmllint's canonical form of an XML document; none when it does not read it.
std::optional<QString> canonicalXML(const QString &text)
{
    QTemporaryDir folder;
    QFile file(folder.filePath(u"doc.xml"_s));
    if (!file.open(QIODevice::WriteOnly))
        return std::nullopt;
    file.write(text.toUtf8());
    file.close();
    QProcess process;
    process.start(u"xmllint"_s, {u"--c14n"_s, file.fileName()});
    if (!process.waitForFinished(60'000) || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A JSON log line whose message is the document.
QString logLine(const QString &document)
{
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{u"level"_s, u"error"_s}, {u"msg"_s, document}, {u"keep"_s, u"KEEP-JL12"_s}}).toJson(QJsonDocument::Compact));
}

// The masked copies a peer reads: the Redactor's in the neutral and the bullet style, and what
// the AI masking sends.
QList<std::pair<QString, QString>> maskedCopies(const QString &text)
{
    return {{u"Redactor copy, style 0"_s, QelSecretFinder::outputText(text, 1, u"0"_s)},
            {u"Redactor copy, style 2"_s, QelSecretFinder::outputText(text, 1, u"2"_s)},
            {u"last pass"_s, QelSecretFinder::maskedForAI(text).value_or(QString())}};
}

// The values a masked copy may change: the cell's, as read and as written, and the personal
// data around it.
QStringList changeable(const Cell &cell)
{
    return QStringList{cell.secret, cell.secret.trimmed(), cell.written} + cell.others;
}

// Names that look like credentials' and name settings, with their values, each in the
// notations of the formats.
struct Setting
{
    QString name;
    QString value;
};
const QList<Setting> &settings()
{
    static const QList<Setting> all{
        {u"DSN"_s, u"Warehouse"_s},           {u"token_type"_s, u"Bearer"_s},
        {u"password_min_length"_s, u"12"_s},  {u"auth"_s, u"basic"_s},
        {u"secret_name"_s, u"db-creds"_s},    {u"max_tokens"_s, u"1024"_s},
        {u"session_timeout"_s, u"30"_s},      {u"password_file"_s, u"/run/secrets/db_password"_s},
        {u"token_url"_s, u"https://login.example.com/oauth2/token"_s}, {u"PWD"_s, u"/home/ops"_s},
        {u"auth_method"_s, u"scram-sha-256"_s}, {u"api_key_header"_s, u"X-Api-Key"_s},
        {u"secretName"_s, u"app-tls"_s},      {u"password_policy"_s, u"strong"_s},
        {u"sessionDriver"_s, u"redis"_s},     {u"passwordless"_s, u"true"_s},
        {u"prompt_tokens"_s, u"512"_s},       {u"credential_helper"_s, u"store"_s},
        {u"signature_version"_s, u"4"_s},     {u"auth_source"_s, u"admin"_s},
    };
    return all;
}

// The document formats a setting is written in.
QList<std::pair<QString, QString>> settingDocuments(const Setting &setting)
{
    const QString &n = setting.name, &v = setting.value;
    return {
        {u".env"_s, u"LOG_LEVEL=info\n"_s + n + u'=' + v + u"\nPORT=8080\n"_s},
        {u"INI"_s, u"[app]\nhost = app.internal\n"_s + n + u" = "_s + v + u"\n"_s},
        {u"YAML"_s, u"app:\n  "_s + n + u": "_s + v + u"\n  port: 8080\n"_s},
        {u"JSON"_s, u"{\"app\": {\""_s + n + u"\": \""_s + v + u"\", \"port\": 8080}}"_s},
        {u"XML"_s, u"<app><"_s + n + u'>' + v + u"</"_s + n + u"><port>8080</port></app>"_s},
        {u"logfmt"_s, u"ts=2026-03-01T10:00:01Z level=info "_s + n + u'=' + v + u" msg=ready\n"_s},
        {u"flag"_s, u"serve --"_s + QString(n).replace(u'_', u'-') + u' ' + v + u" --verbose\n"_s},
        {u"CSV"_s, u"id,"_s + n + u",role\n1,"_s + v + u",admin\n"_s},
    };
}

} // namespace

class TestQelSecretSyntaxes : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    LocalModelTesting::TestServer m_server;
    LocalModelTesting::ModelSetup m_served;
    QString m_log;
    qsizetype m_logRead = 0;

    static void addMatrix()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<qsizetype>("at");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("others");
        for (const auto &[label, cell] : matrix())
            QTest::addRow("%s", qPrintable(label)) << cell.document << cell.at << cell.written << cell.secret << cell.kind << cell.others;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        m_log = m_folder.filePath(u"server.log"_s);
        if (!m_server.start(u"scripted"_s, {}, {u"--log"_s, m_log, u"--word-ms"_s, u"0"_s}))
            return; // the server test says why it skips
        m_served = LocalModelTesting::makeSetup(m_folder.filePath(u"d.conf"_s), m_folder.filePath(u"data"_s), {},
                                                {{QLatin1StringView(HostPlatform::LocalModelSettings::serverURL), m_server.url()}});
    }

    // The scanner finds each value as written, its characters and no others: never a quote, a
    // brace, the rest of the line or the next one.
    void scannerFindsTheValueExactly_data() { addMatrix(); }
    void scannerFindsTheValueExactly()
    {
        QFETCH(QString, document);
        QFETCH(qsizetype, at);
        QFETCH(QString, written);
        const QList<QelSecretFinder::Finding> findings = QelSecretFinder::find(document);
        const auto found = std::ranges::find_if(findings, [&](const QelSecretFinder::Finding &f) {
            return f.start < at + written.size() && at < f.start + f.length;
        });
        QVERIFY2(found != findings.end(), qPrintable(u"not found: "_s + written + u"\n"_s + document));
        QVERIFY2(found->risk == QelSecretFinder::Risk::high, qPrintable(found->type));
        QCOMPARE(found->value, written);
        QCOMPARE(found->start, at);
    }

    // No exit holds six characters of the value in a row.
    void noExitHoldsAPieceOfIt_data() { addMatrix(); }
    void noExitHoldsAPieceOfIt()
    {
        QFETCH(QString, document);
        QFETCH(QString, written);
        QFETCH(QString, secret);
        QFETCH(QString, kind);
        for (const auto &[exit, held] : exits(document, kind)) {
            QVERIFY2(!held.isEmpty(), qPrintable(exit + u" is empty"_s));
            const QString piece = leaked(document, {written, secret.trimmed()}, held);
            QVERIFY2(piece.isEmpty(), qPrintable(exit + u" holds "_s + piece + u":\n"_s + held));
        }
    }

    // Each masked copy reads in the format's peer as the original with only the value changed.
    void maskedDocumentsReadAsTheOriginal()
    {
        QList<std::pair<QString, Cell>> cells = matrix();
        QList<std::pair<QString, QString>> pythonDocuments;
        QList<std::tuple<QString, QString, const Cell *>> pythonChecks; // label, copy name, cell
        int compared = 0;
        for (const auto &[label, cell] : std::as_const(cells)) {
            if (cell.format == u"text")
                continue;
            const QList<std::pair<QString, QString>> copies = maskedCopies(cell.document);
            if (cell.format == u"json" || cell.format == u"jsonl") {
                const std::optional<QJsonValue> original = jqReading(cell.document);
                if (!original)
                    QSKIP("jq is not installed or did not read the original");
                for (const auto &[copy, masked] : copies) {
                    const std::optional<QJsonValue> read = jqReading(masked);
                    QVERIFY2(read, qPrintable(label + u", "_s + copy + u": jq does not read\n"_s + masked));
                    const QString difference = documentDifference(*original, *read, cell.document, changeable(cell), u"$"_s);
                    QVERIFY2(difference.isEmpty(), qPrintable(label + u", "_s + copy + u": "_s + difference + u"\n"_s + masked));
                    ++compared;
                }
            } else if (cell.format == u"xml") {
                const std::optional<QString> original = canonicalXML(cell.document);
                if (!original)
                    QSKIP("xmllint is not installed or did not read the original");
                for (const auto &[copy, masked] : copies) {
                    const std::optional<QString> read = canonicalXML(masked);
                    QVERIFY2(read, qPrintable(label + u", "_s + copy + u": xmllint does not read\n"_s + masked));
                    // The canonical form escapes the value as an attribute or a text holds it.
                    const QString placeholder = masked.sliced(cell.at, masked.size() - (cell.document.size() - cell.written.size()));
                    QString expected = *original;
                    for (const QString &form : {xmlAttribute(cell.secret), xmlText(cell.secret), cell.secret}) {
                        if (expected.contains(form)) {
                            expected.replace(form, placeholder);
                            break;
                        }
                    }
                    QCOMPARE(*read, expected);
                    ++compared;
                }
            } else {
                pythonDocuments.append({cell.format, cell.document});
                pythonChecks.append({label, u"original"_s, &cell});
                for (const auto &[copy, masked] : copies) {
                    pythonDocuments.append({cell.format, masked});
                    pythonChecks.append({label, copy, &cell});
                }
            }
        }
        const std::optional<QJsonArray> readings = pythonReadings(pythonDocuments);
        if (!readings)
            QSKIP("python3 with PyYAML and sqlparse is not installed");
        QCOMPARE(readings->size(), pythonDocuments.size());
        QJsonValue original;
        for (qsizetype k = 0; k < readings->size(); ++k) {
            const auto &[label, copy, cell] = pythonChecks[k];
            const QJsonObject reading = (*readings)[k].toObject();
            QVERIFY2(!reading.contains(u"error"), qPrintable(label + u", "_s + copy + u": "_s + reading.value(u"error").toString()
                                                              + u"\n"_s + pythonDocuments[k].second));
            if (copy == u"original") {
                original = reading.value(u"ok");
                continue;
            }
            const QString difference = documentDifference(original, reading.value(u"ok"), cell->document, changeable(*cell), u"$"_s);
            QVERIFY2(difference.isEmpty(),
                     qPrintable(label + u", "_s + copy + u": "_s + difference + u"\n"_s + pythonDocuments[k].second));
            ++compared;
        }
        qInfo("%d masked documents read by their peers", compared);
    }

    // Each document written into a JSON log line's message, as the JSON Logs Explorer and the
    // requests hold them: no exit holds a piece of the value.
    void cellsInAJSONLogLine_data() { addMatrix(); }
    void cellsInAJSONLogLine()
    {
        QFETCH(QString, document);
        QFETCH(QString, written);
        QFETCH(QString, secret);
        const QString line = logLine(document);
        const QString escaped = QString::fromUtf8(QJsonDocument(QJsonArray{written}).toJson(QJsonDocument::Compact)).chopped(2).sliced(2);
        for (const auto &[exit, held] : exits(line, u"Logs"_s)) {
            const QString piece = leaked(line, {escaped, secret.trimmed()}, held);
            QVERIFY2(piece.isEmpty(), qPrintable(exit + u" holds "_s + piece + u":\n"_s + held));
        }
    }

    // jq reads every masked log line as the original with only the value changed.
    void maskedJSONLogLinesReadAsTheOriginal()
    {
        QStringList lines;
        QList<const Cell *> of;
        const QList<std::pair<QString, Cell>> cells = matrix();
        for (const auto &[label, cell] : cells) {
            const QString line = logLine(cell.document);
            lines.append(line);
            of.append(&cell);
            for (const auto &[copy, masked] : maskedCopies(line)) {
                lines.append(masked);
                of.append(&cell);
            }
        }
        const std::optional<QString> printed = peerOutput(u"jq"_s, {u"-c"_s, u"."_s}, lines.join(u'\n'));
        if (!printed)
            QSKIP("jq is not installed");
        const QStringList read = printed->trimmed().split(u'\n');
        QCOMPARE(read.size(), lines.size());
        QJsonValue original;
        for (qsizetype k = 0; k < read.size(); ++k) {
            const QJsonValue value = QJsonDocument::fromJson(read[k].toUtf8()).object();
            if (k % 4 == 0) {
                original = value;
                continue;
            }
            const Cell &cell = *of[k];
            const QString difference = documentDifference(original, value, lines[k - k % 4],
                                                          QStringList{cell.secret, cell.secret.trimmed(), cell.written} + cell.others, u"$"_s);
            QVERIFY2(difference.isEmpty(), qPrintable(difference + u"\n"_s + lines[k]));
        }
    }

    // Names that look like credentials' and name settings keep their values in every format.
    void settingsKeepTheirValues_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<qsizetype>("at");
        QTest::addColumn<QString>("value");
        for (const Setting &setting : settings()) {
            for (const auto &[format, document] : settingDocuments(setting))
                QTest::addRow("%s in %s", qPrintable(setting.name), qPrintable(format))
                    << document << document.lastIndexOf(setting.value) << setting.value;
        }
    }
    void settingsKeepTheirValues()
    {
        QFETCH(QString, document);
        QFETCH(qsizetype, at);
        QFETCH(QString, value);
        QVERIFY(at >= 0);
        for (const QelSecretFinder::Finding &finding : QelSecretFinder::find(document)) {
            const bool inside = finding.start < at + value.size() && at < finding.start + finding.length;
            QVERIFY2(!inside || finding.risk == QelSecretFinder::Risk::low, qPrintable(finding.type + u": "_s + finding.value));
        }
        QVERIFY2(QelSecretFinder::maskedForAI(document).value_or(QString()).contains(value), qPrintable(document));
        QVERIFY(redactForAI(document, u"Text"_s).contains(value));
    }

    // Code, schemas, markup and prose that speak of credentials without holding one.
    void ordinaryTextHoldsNoCredential_data()
    {
        QTest::addColumn<QString>("text");
        const QStringList texts{
            u"class Settings(BaseSettings):\n    password: str = Field(default=None)\n    api_key: Optional[str] = None\n"_s,
            u"interface Login { token: string; password?: string }"_s,
            u"def check_password(password, hashed):\n    if password:\n        return bcrypt.checkpw(password.encode(), hashed)\n"_s,
            u"password = os.environ[\"DB_PASSWORD\"]\nconst token = process.env.API_TOKEN;\nsecret = get_secret(\"db\")\n"_s,
            u"CREATE TABLE users (id SERIAL, password_hash TEXT NOT NULL, api_key CHAR(64), password VARCHAR(255));"_s,
            u"ALTER USER app PASSWORD EXPIRE;\nCREATE USER ops IDENTIFIED BY RANDOM PASSWORD;"_s,
            u"<input type=\"password\" name=\"password\" autocomplete=\"current-password\">\n<label for=\"password\">Password</label>"_s,
            u"The password field is required. Reset your password from the account page.\nPassword required\n"_s,
            u"Token expired at 10:00, refreshing token now.\n2026-01-01 INFO auth ok for user=bob session=started\n"_s,
            u"password_encryption = scram-sha-256\nPasswordAuthentication no\nPubkeyAuthentication yes\n"_s,
            u"env:\n- name: DB_PASSWORD\n  valueFrom:\n    secretKeyRef:\n      name: db\n      key: password\n"_s,
            u"token_endpoint: https://login.example.com/oauth2/token\nmax_tokens: 4096\ncompletion_tokens: 12\n"_s,
            u"docker login --password-stdin < ~/.docker/token\ngit config --global credential.helper store\n"_s,
            u"if (user.password == null || token != expected) { throw new AuthError(\"missing credentials\"); }"_s,
            u"user,email,password_changed_at\nbob,bob@example.com,2026-01-01\n"_s,
            u"ODBC: Driver={ODBC Driver 18};Server=db;DSN=Warehouse;Trusted_Connection=yes"_s,
        };
        for (qsizetype k = 0; k < texts.size(); ++k)
            QTest::addRow("%lld", qlonglong(k)) << texts[k];
    }
    void ordinaryTextHoldsNoCredential()
    {
        QFETCH(QString, text);
        for (const QelSecretFinder::Finding &finding : QelSecretFinder::find(text))
            QVERIFY2(finding.risk == QelSecretFinder::Risk::low, qPrintable(finding.type + u": "_s + finding.value));
    }

    // A private key of every kind, in every place keys are kept, leaves no piece of its body
    // anywhere, while the text around it stays.
    void privateKeysLeaveNothing_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("card");
        const auto body = [](const QString &pem) {
            QStringList lines = pem.trimmed().split(u'\n');
            lines.removeIf([](const QString &line) { return line.startsWith(u"-----") || line.contains(u": ") || line.isEmpty(); });
            return lines.join(QString());
        };
        QList<std::pair<QString, QString>> keys{
            {u"RSA PKCS #8"_s, QuillboxTest::privateKeyPEM(QuillboxTest::rsaKey())},
            {u"RSA PKCS #1"_s, QuillboxTest::privateKeyPEM(QuillboxTest::rsaKey(), "type-specific")},
            {u"EC SEC 1"_s, QuillboxTest::privateKeyPEM(QuillboxTest::ecKey(), "type-specific")},
            {u"EC PKCS #8"_s, QuillboxTest::privateKeyPEM(QuillboxTest::ecKey())},
            {u"Ed25519"_s, QuillboxTest::privateKeyPEM(QuillboxTest::ed25519Key())},
        };
        // Armours of their own, with bodies of the shape they carry.
        Generator generator(7);
        QString pgp = u"-----BEGIN PGP PRIVATE KEY BLOCK-----\nVersion: GnuPG v2\nComment: deploy key\n\n"_s;
        for (int line = 0; line < 6; ++line)
            pgp += (generator.piece() + generator.piece()).repeated(4).left(64) + u'\n';
        pgp += u"="_s + generator.piece().left(4) + u"\n-----END PGP PRIVATE KEY BLOCK-----\n"_s;
        keys.append({u"PGP"_s, pgp});
        QString putty = u"PuTTY-User-Key-File-3: ssh-ed25519\nEncryption: none\nComment: deploy\nPublic-Lines: 2\n"
                        u"AAAAC3NzaC1lZDI1NTE5AAAAIEu0Jm8k3u9YlYrS5mZ9Kz0nq8vbD9mRf4b2Lq7sWx1y\nAAAA\nPrivate-Lines: 1\n"_s;
        const QString puttyBody = u"AAAAIGq"_s + (generator.piece() + generator.piece()).repeated(3).left(40);
        putty += puttyBody + u"\nPrivate-MAC: 5a1f1e6c0d4c2b1a\n"_s;
        for (const auto &[name, pem] : std::as_const(keys)) {
            const QString secret = body(pem);
            QTest::addRow("%s alone", qPrintable(name)) << pem + u"# end\n"_s << secret << u"# end"_s << u"Text"_s << true;
            QString indented = pem.trimmed();
            indented.replace(u"\n"_s, u"\n    "_s);
            QTest::addRow("%s in a YAML block", qPrintable(name))
                << u"tls:\n  key: |\n    "_s + indented + u"\n  port: 443\n"_s << secret << u"port: 443"_s << u"YAML"_s << false;
            QTest::addRow("%s in a JSON string", qPrintable(name))
                << u"{\"private_key\": \""_s + QString(pem).replace(u"\n"_s, u"\\n"_s) + u"\", \"client_email\": \"ci@example.iam\"}"_s
                << secret << u"client_email"_s << u"JSON"_s << false;
            QTest::addRow("%s with CRLF", qPrintable(name))
                << QString(pem).replace(u"\n"_s, u"\r\n"_s) + u"after the key\r\n"_s << secret << u"after the key"_s << u"Text"_s << true;
            if (name != u"PGP") {
                const QString base64 = QString::fromLatin1(pem.toUtf8().toBase64());
                QTest::addRow("%s as kubeconfig data", qPrintable(name))
                    << u"users:\n- name: admin\n  user:\n    client-certificate-data: LS0tCg==\n    client-key-data: "_s + base64
                           + u"\n    username: admin\n"_s
                    << base64 << u"username: admin"_s << u"YAML"_s << false;
                QTest::addRow("%s as Base64 DER", qPrintable(name))
                    << u"2026-03-01 DEBUG loaded key "_s + secret + u" from the keystore\n"_s << secret << u"from the keystore"_s << u"Logs"_s
                    << false;
            }
        }
        QTest::addRow("PuTTY") << u"# saved by PuTTYgen\n"_s + putty << puttyBody << u"Private-MAC"_s << u"Text"_s << false;
    }
    void privateKeysLeaveNothing()
    {
        QFETCH(QString, document);
        QFETCH(QString, body);
        QFETCH(QString, kept);
        QFETCH(QString, kind);
        QFETCH(bool, card);
        // Every six characters of the body count, wherever a line break or an indent fell in it.
        const auto joined = [](QString text) {
            text.remove(u"\\n"_s).remove(u"\\r"_s);
            text.removeIf([](QChar c) { return c.isSpace(); });
            return text;
        };
        for (const auto &[exit, held] : exits(document, kind)) {
            const QString piece = leaked(joined(document), {body}, joined(held));
            QVERIFY2(piece.isEmpty(), qPrintable(exit + u" holds "_s + piece + u":\n"_s + held));
        }
        QVERIFY2(QelSecretFinder::maskedForAI(document).value_or(QString()).contains(kept), qPrintable(document));
        if (!card)
            return;
        // The Quick Paste card of a pasted key hides it as the PEM tool does.
        const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
        const std::optional<WorkspaceFeature::PasteReport> report = WorkspaceFeature::PasteAnalyzer::analyze(document, std::nullopt, {}, now);
        QVERIFY(report);
        QString shown = report->summary;
        for (const WorkspaceFeature::PasteSection &section : report->sections) {
            shown += section.resolvedCopyText() + u'\n';
            if (const auto *text = std::get_if<WorkspaceFeature::PasteSection::Text>(&section.content))
                shown += text->text + u'\n';
        }
        QVERIFY2(leaked(joined(document), {body}, joined(shown)).isEmpty(), qPrintable(shown));
        // What the key is, as the PEM tool tells it, stays: its armour and, for DER keys, the summary.
        QVERIFY(shown.contains(u"-----BEGIN "_s));
        if (!document.contains(u"PGP"))
            QVERIFY2(shown.contains(u"Hidden: private key material isn\u2019t shown"_s), qPrintable(shown));
    }

    // The requests each cell's text makes reach the loopback model server masked: the panel's
    // automatic suggestions and ranking, the log chips' suggestions, and a question asked through
    // the last pass every request goes through.
    void requestsReachTheServerMasked()
    {
        if (!m_served.model)
            QSKIP("The loopback model server did not start (node with its packages is needed).");
        HostPlatform::LocalModel &model = *m_served.model;
        QCOMPARE(LocalModelTesting::settledReason(model), std::nullopt);
        HostPlatform::LocalModel::setOutgoingMask([](const QString &sent) { return QelSecretFinder::maskedForAI(sent); });
        const auto generator = WorkspaceFeature::suggestedTaskGenerator(model);
        QString previous;
        for (const auto &[label, cell] : matrix()) {
            // One cell of each syntax and shape.
            if (label.endsWith(u" · 1"))
                continue;
            const QelAIContext context(cell.kind, {QelAISource{QelAISource::Role::input, cell.document}}, {});
            LocalModelTesting::await(writeAISuggestions(context, {}, &model), 60'000);
            QFuture<WorkspaceFeature::AISuggestionStore::Tasks> tasks =
                generator(WorkspaceFeature::AISuggestionContext{cell.document, u"Logs"_s, cell.document, {}, 3});
            QDeadlineTimer deadline(60'000);
            while (!tasks.isFinished() && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            LocalModelTesting::await(model.session(u"Answer briefly."_s).respond(u"Explain:\n"_s + cell.document), 60'000);
            const QString sent = SecretLeaks::unescaped(loggedMessages());
            QVERIFY2(sent.contains(u"Explain:"_s), qPrintable(label));
            const QString piece = leaked(cell.document, {cell.written, cell.secret.trimmed()}, sent);
            QVERIFY2(piece.isEmpty(), qPrintable(label + u": "_s + sent.mid(std::max<qsizetype>(0, sent.indexOf(piece) - 300), 600)));
        }
        HostPlatform::LocalModel::setOutgoingMask({});
    }

private:
    // Every message content of the completions the loopback server logged since the last look.
    QString loggedMessages()
    {
        QFile file(m_log);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray all = file.readAll();
        const QByteArray fresh = all.mid(m_logRead);
        m_logRead = all.size();
        QString contents;
        for (const QByteArray &line : fresh.split('\n')) {
            if (!line.startsWith("messages "))
                continue;
            for (const QJsonValue &message : QJsonDocument::fromJson(line.sliced(9)).array())
                contents += message.toObject().value(u"content").toString() + u'\n';
        }
        return contents;
    }
};

QTEST_GUILESS_MAIN(TestQelSecretSyntaxes)
#include "tst_QelSecretSyntaxes.moc"
