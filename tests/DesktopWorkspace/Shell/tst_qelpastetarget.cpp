#include "DesktopWorkspace/Shell/QelPasteTarget.h"

#include "HostPlatform/Cancellation.h"

#include <QTest>

using namespace DesktopWorkspace;

class TestQelPasteTarget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void detect_data();
    void detect();
    void handsTheToolWhatItTakes_data();
    void handsTheToolWhatItTakes();
    void blankTextIsNothing();
    void idsTitlesAndTools();
};

void TestQelPasteTarget::detect_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("target");
    const QString jwt = u"eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.eyJzdWIiOiIxMjM0In0.c2lnbmF0dXJl"_qs;

    // Tokens and commands
    QTest::addRow("jwt") << jwt << u"jwt"_qs;
    QTest::addRow("jwt after Bearer") << u"Bearer "_qs + jwt << u"jwt"_qs;
    QTest::addRow("jwt in an Authorization header") << u"Authorization: Bearer "_qs + jwt << u"jwt"_qs;
    QTest::addRow("jwt wrapped over lines") << jwt.left(40) + u"\n"_qs + jwt.mid(40) << u"jwt"_qs;
    QTest::addRow("three segments, no JSON header") << u"abc.def.ghi"_qs << u"text"_qs;
    QTest::addRow("curl") << u"curl -X POST https://api.example.com -d '{}'"_qs << u"curl"_qs;
    QTest::addRow("certificate") << u"-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----"_qs
                                 << u"certificate"_qs;
    QTest::addRow("pem key") << u"-----BEGIN PUBLIC KEY-----\nMFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAE\n"
                                "-----END PUBLIC KEY-----"_qs
                             << u"pem"_qs;
    QTest::addRow("pem markers that do not pair") << u"-----BEGIN PUBLIC KEY-----\nabc\n-----END PRIVATE KEY-----"_qs
                                                  << u"text"_qs;

    // JSON and its neighbours
    QTest::addRow("openapi json") << u"{\"openapi\": \"3.1.0\", \"paths\": {}}"_qs << u"openapi"_qs;
    QTest::addRow("swagger yaml") << u"swagger: \"2.0\"\ninfo:\n  title: x"_qs << u"openapi"_qs;
    QTest::addRow("json schema by $schema")
        << u"{\"$schema\": \"https://json-schema.org/draft/2020-12/schema\", \"type\": \"string\"}"_qs
        << u"jsonSchema"_qs;
    QTest::addRow("json schema by typed properties")
        << u"{\"type\": \"object\", \"properties\": {\"id\": {\"type\": \"integer\"}}}"_qs << u"jsonSchema"_qs;
    QTest::addRow("json with a type member") << u"{\"type\": \"object\", \"name\": \"x\"}"_qs << u"json"_qs;
    QTest::addRow("json object") << u"  {\"a\": [1, 2]}  "_qs << u"json"_qs;
    QTest::addRow("json array") << u"[1, 2, 3]"_qs << u"json"_qs;
    QTest::addRow("json lines") << u"{\"a\":1}\n{\"a\":2}\n"_qs << u"jsonLogs"_qs;
    QTest::addRow("json log lines") << u"{\"level\":\"info\",\"msg\":\"up\"}\n{\"level\":\"warn\",\"msg\":\"slow\"}"_qs
                                    << u"jsonLogs"_qs;
    // Where it goes wrong is the JSON tool's to show.
    QTest::addRow("broken json opens as json") << u"{\"a\": }"_qs << u"json"_qs;

    // Markup and messages
    QTest::addRow("html document") << u"<!DOCTYPE html>\n<html><body><p>Hi</p></body></html>"_qs << u"html"_qs;
    QTest::addRow("html fragment") << u"<div class=\"card\"><p>Hi</p></div>"_qs << u"html"_qs;
    QTest::addRow("xml") << u"<?xml version=\"1.0\"?>\n<note><to>x</to></note>"_qs << u"xml"_qs;
    QTest::addRow("xml without declaration") << u"<note><to>x</to></note>"_qs << u"xml"_qs;
    QTest::addRow("http request") << u"GET /users HTTP/1.1\r\nHost: example.com\r\n"_qs << u"http"_qs;
    QTest::addRow("http response") << u"HTTP/1.1 404 Not Found\nContent-Type: text/plain"_qs << u"http"_qs;
    QTest::addRow("git patch") << u"diff --git a/app.c b/app.c\nindex 83db48f..bf269f4 100644\n--- a/app.c\n"
                                  "+++ b/app.c\n@@ -1,2 +1,2 @@\n-int a = 1;\n+int a = 2;\n"_qs
                               << u"gitPatch"_qs;
    QTest::addRow("mailed patch") << u"From 4f9d3b1c2a7e8d6f5b4c3a2918f7e6d5c4b3a291 Mon Sep 17 00:00:00 2001\n"
                                     "From: Ada <ada@example.com>\nSubject: [PATCH] Fix"_qs
                                  << u"gitPatch"_qs;
    QTest::addRow("unified diff") << u"--- old.txt\n+++ new.txt\n@@ -1 +1 @@\n-a\n+b"_qs << u"gitPatch"_qs;
    QTest::addRow("conflict markers") << u"<<<<<<< HEAD\nport: 80\n=======\nport: 8080\n>>>>>>> feature"_qs
                                      << u"diff"_qs;

    // Logs: the Logs tool's layouts, before delimited text and .env lines
    QTest::addRow("iso logs") << u"2024-01-01 10:00:00 INFO started\n2024-01-01 10:00:01 ERROR failed"_qs << u"log"_qs;
    QTest::addRow("access log") << u"127.0.0.1 - - [10/Oct/2024:13:55:36 +0000] \"GET / HTTP/1.1\" 200 2326 \"-\" "
                                   "\"curl/8.4\"\n10.0.0.2 - bob [10/Oct/2024:13:55:37 +0000] \"POST /login HTTP/1.1\" 302 0"_qs
                                << u"log"_qs;
    QTest::addRow("syslog") << u"Oct 10 13:55:36 web01 sshd[4242]: Accepted publickey for ada\n"
                               "Oct 10 13:55:40 web01 sshd[4242]: session opened"_qs
                            << u"log"_qs;
    QTest::addRow("logfmt, not env") << u"level=info ts=2024-05-01T10:00:00Z msg=\"started\" port=8080\n"
                                        "level=warn ts=2024-05-01T10:00:02Z msg=\"slow query\" ms=950"_qs
                                     << u"log"_qs;
    QTest::addRow("comma milliseconds, not csv") << u"2024-05-01 10:00:00,123 WARN Pool is low\n"
                                                    "2024-05-01 10:00:01,456 INFO Pool refilled"_qs
                                                 << u"log"_qs;
    QTest::addRow("python logging layout") << u"2024-05-01 12:00:00,123 - app.db - ERROR - lost connection\n"
                                              "2024-05-01 12:00:01,004 - app.db - INFO - reconnected"_qs
                                           << u"log"_qs;
    QTest::addRow("timestamped csv rows, not logs") << u"2024-05-01 10:00:00,5\n2024-05-01 10:00:01,7"_qs << u"csv"_qs;
    QTest::addRow("bracketed levels") << u"[2024-05-01 10:00:00] [ERROR] disk full\n"
                                         "[2024-05-01 10:00:05] [INFO] retrying"_qs
                                      << u"log"_qs;
    QTest::addRow("stack trace") << u"Traceback (most recent call last):\n  File \"a.py\", line 1, in <module>"_qs
                                 << u"stackTrace"_qs;
    QTest::addRow("java stack trace") << u"java.lang.IllegalStateException: boom\n"
                                         "    at com.example.App.run(App.java:12)\n"
                                         "    at com.example.App.main(App.java:5)"_qs
                                      << u"stackTrace"_qs;

    // Code
    QTest::addRow("sql") << u"SELECT id, name FROM users WHERE active = 1 ORDER BY name;"_qs << u"sql"_qs;
    QTest::addRow("sql with a comment") << u"-- newest first\nselect * from orders\nlimit 10"_qs << u"sql"_qs;
    QTest::addRow("a sentence that starts like sql") << u"Select the file you want."_qs << u"text"_qs;
    QTest::addRow("graphql query") << u"query GetUser($id: ID!) {\n  user(id: $id) { name }\n}"_qs << u"graphql"_qs;
    QTest::addRow("graphql shorthand") << u"{ user(id: 1) { name email } }"_qs << u"graphql"_qs;
    QTest::addRow("graphql type") << u"type User {\n  id: ID!\n  name: String\n}"_qs << u"graphql"_qs;
    QTest::addRow("regex") << u"^[a-z0-9._%+-]+@[a-z0-9.-]+\\.[a-z]{2,}$"_qs << u"regex"_qs;
    QTest::addRow("regex literal") << u"/colou?r/gi"_qs << u"regex"_qs;
    QTest::addRow("markdown") << u"# Release notes\n\n- Faster start\n- [Docs](https://example.com)"_qs
                              << u"markdown"_qs;

    // YAML and its kinds; TOML; tables and .env
    QTest::addRow("compose") << u"services:\n  web:\n    image: nginx\n"_qs << u"compose"_qs;
    QTest::addRow("kubernetes") << u"apiVersion: v1\nkind: Pod\nmetadata:\n  name: x\n"_qs << u"kubernetes"_qs;
    QTest::addRow("yaml with a kind but no apiVersion") << u"kind: Pod\nname: x\n"_qs << u"yaml"_qs;
    QTest::addRow("compose, services after other keys")
        << u"version: \"3\"\nx-note: the services: key follows\nservices :\r\n  web:\n    image: nginx\n"_qs
        << u"compose"_qs;
    QTest::addRow("services only indented, or with a value, or as a longer key")
        << u"app:\n  services:\n    web: {}\nservices: none\nservicesx:\n  a: 1\n"_qs << u"yaml"_qs;
    QTest::addRow("kubernetes, kind before apiVersion")
        << u"metadata:\n  name: x\nkind: Deployment\napiVersion: apps/v1\n"_qs << u"kubernetes"_qs;
    QTest::addRow("kind only indented")
        << u"apiVersion: v1\nspec:\n  kind: Pod\n  mykind: x\n"_qs << u"yaml"_qs;
    QTest::addRow("yaml") << u"name: quillbox\nversion: 2\nitems:\n  - a\n"_qs << u"yaml"_qs;
    QTest::addRow("yaml, not env") << u"key: value\nother: 2"_qs << u"yaml"_qs;
    QTest::addRow("toml") << u"[server]\nport = 8080\nhost = \"localhost\""_qs << u"toml"_qs;
    QTest::addRow("a space in a header is no toml") << u"[1 2]"_qs << u"json"_qs;
    QTest::addRow("bracketed note is text") << u"[TODO] fix the login page"_qs << u"text"_qs;
    QTest::addRow("csv") << u"name,age\nada,36\nalan,41"_qs << u"csv"_qs;
    QTest::addRow("tsv") << u"name\tage\nada\t36"_qs << u"csv"_qs;
    QTest::addRow("env") << u"API_KEY=abc\n# comment\nexport PORT=8080"_qs << u"environment"_qs;
    QTest::addRow("env with a url") << u"DATABASE_URL=postgres://db/app\nDEBUG=true"_qs << u"environment"_qs;

    // Single values
    QTest::addRow("cron") << u"*/5 * * * *"_qs << u"cron"_qs;
    QTest::addRow("cron macro") << u"@daily"_qs << u"cron"_qs;
    QTest::addRow("crontab line") << u"*/15 9-17 * * 1-5 /usr/local/bin/backup.sh"_qs << u"cron"_qs;
    QTest::addRow("system crontab line") << u"0 3 * * * root /usr/bin/x"_qs << u"cron"_qs;
    QTest::addRow("macro with a command") << u"@hourly /usr/bin/sync-mail"_qs << u"cron"_qs;
    QTest::addRow("numbers then words are no schedule") << u"1 2 3 4 5 apples"_qs << u"text"_qs;
    QTest::addRow("oauth authorize url")
        << u"https://auth.example.com/authorize?response_type=code&client_id=app&redirect_uri=https%3A%2F%2Fapp%2Fcb"_qs
        << u"oauth"_qs;
    QTest::addRow("oauth callback") << u"https://app.example.com/callback?code=abc123&state=xyz"_qs << u"oauth"_qs;
    QTest::addRow("url") << u"https://example.com/path?q=1"_qs << u"url"_qs;
    QTest::addRow("ipv4") << u"192.168.1.10"_qs << u"cidr"_qs;
    QTest::addRow("cidr") << u"10.0.0.0/8"_qs << u"cidr"_qs;
    QTest::addRow("ipv6 cidr") << u"2001:db8::/32"_qs << u"cidr"_qs;
    QTest::addRow("version number is no address") << u"1.2.3"_qs << u"text"_qs;
    QTest::addRow("uuid") << u"123e4567-e89b-12d3-a456-426614174000"_qs << u"identifiers"_qs;
    QTest::addRow("ulid") << u"01ARZ3NDEKTSV4RRFFQ69G5FAV"_qs << u"identifiers"_qs;
    QTest::addRow("epoch seconds") << u"1700000000"_qs << u"ts"_qs;
    QTest::addRow("iso date") << u"2024-03-01T12:30:00Z"_qs << u"ts"_qs;
    QTest::addRow("octal mode") << u"0755"_qs << u"permissions"_qs;
    QTest::addRow("symbolic mode") << u"-rw-r--r--"_qs << u"permissions"_qs;
    QTest::addRow("hex color") << u"#1e90ff"_qs << u"color"_qs;
    QTest::addRow("rgb color") << u"rgb(30, 144, 255)"_qs << u"color"_qs;
    QTest::addRow("sha-256 digest") << u"9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08"_qs
                                    << u"hash"_qs;
    QTest::addRow("md5 digest") << u"5d41402abc4b2a76b9719d911017c592"_qs << u"hash"_qs;

    // Base64: text, binary, or neither
    QTest::addRow("base64") << u"SGVsbG8sIFdvcmxkIQ=="_qs << u"b64"_qs;
    // One "=" of padding reads like an empty variable; Base64 comes first.
    QTest::addRow("base64 with one padding") << u"aGVsbG8gd29ybGQ="_qs << u"b64"_qs;
    QTest::addRow("long base64 with one padding")
        << u"UGFzdGUgdGhpcyBpbnRvIFF1aWxsYm94IGFuZCBpdCBvcGVucyBFbmNvZGUgdG9vbC4="_qs << u"b64"_qs;
    QTest::addRow("variable with an empty value") << u"API_KEY="_qs << u"environment"_qs;
    QTest::addRow("base64 of a png")
        << u"iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg=="_qs
        << u"base64Inspector"_qs;
    QTest::addRow("data url") << u"data:image/gif;base64,R0lGODlhAQABAAAAACw="_qs << u"base64Inspector"_qs;
    QTest::addRow("short id is no base64") << u"user1234abcd"_qs << u"text"_qs;
    QTest::addRow("plain word is text") << u"Hello"_qs << u"text"_qs;
    QTest::addRow("sentence is text") << u"just some words here"_qs << u"text"_qs;
    QTest::addRow("two words far apart") << u"first\n\n\n\n\nsecond"_qs << u"text"_qs;
}

void TestQelPasteTarget::detect()
{
    QFETCH(QString, text);
    QFETCH(QString, target);
    const auto detection = QelPasteTarget::detect(text);
    QVERIFY(detection);
    QCOMPARE(detection->target.rawValue(), target);
    QVERIFY(!detection->reason.isEmpty());
}

void TestQelPasteTarget::handsTheToolWhatItTakes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("input");
    QTest::addRow("crontab line") << u"*/15 9-17 * * 1-5 /usr/local/bin/backup.sh"_qs << u"*/15 9-17 * * 1-5"_qs;
    QTest::addRow("system crontab line") << u"  0 3 * * * root /usr/bin/x\n"_qs << u"0 3 * * *"_qs;
    QTest::addRow("macro with a command") << u"@hourly /usr/bin/sync-mail"_qs << u"@hourly"_qs;
    QTest::addRow("expression alone: the whole text") << u"*/5 * * * *"_qs << QString();
    QTest::addRow("json: the whole text") << u"{\"a\": 1}"_qs << QString();
}

void TestQelPasteTarget::handsTheToolWhatItTakes()
{
    QFETCH(QString, text);
    QFETCH(QString, input);
    const auto detection = QelPasteTarget::detect(text);
    QVERIFY(detection);
    QCOMPARE(detection->input, input);
}

void TestQelPasteTarget::blankTextIsNothing()
{
    QVERIFY(!QelPasteTarget::detect(u""));
    QVERIFY(!QelPasteTarget::detect(u" \n\t "));
    HostPlatform::CancellationToken token;
    token.cancel();
    HostPlatform::CancellationScope scope(token);
    QVERIFY(!QelPasteTarget::detect(u"{\"a\":1}"));
}

void TestQelPasteTarget::idsTitlesAndTools()
{
    QCOMPARE(QelPasteTarget::allCases().size(), 52);
    QCOMPARE(QelPasteTarget::fromRawValue(u"openapi"), std::optional<QelPasteTarget>(QelPasteTarget::openAPI));
    QVERIFY(!QelPasteTarget::fromRawValue(u"openAPI"));
    QCOMPARE(QelPasteTarget(QelPasteTarget::hash).title(), u"Text");
    QCOMPARE(QelPasteTarget(QelPasteTarget::identifiers).title(), u"UUID / ULID");
    QCOMPARE(QelPasteTarget(QelPasteTarget::jsonQuery).title(), u"JSONPath / JMESPath");
    QCOMPARE(QelPasteTarget(QelPasteTarget::escape).tool(), ToolKind::base64);
    QCOMPARE(QelPasteTarget(QelPasteTarget::base64).tool(), ToolKind::base64Inspector);
    QCOMPARE(QelPasteTarget(QelPasteTarget::timestamp).tool(), ToolKind::dateTime);
    QCOMPARE(QelPasteTarget(QelPasteTarget::logs).tool(), ToolKind::logs);
    for (QelPasteTarget target : QelPasteTarget::allCases()) {
        if (const auto kind = ToolKind::fromRawValue(target.rawValue()))
            QCOMPARE(target.tool(), *kind);
    }
}

QTEST_GUILESS_MAIN(TestQelPasteTarget)
#include "tst_qelpastetarget.moc"
