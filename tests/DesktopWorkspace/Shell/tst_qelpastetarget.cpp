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
    void blankTextIsNothing();
    void idsTitlesAndTools();
};

void TestQelPasteTarget::detect_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("target");
    const QString jwt = u"eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.eyJzdWIiOiIxMjM0In0.c2lnbmF0dXJl"_qs;
    QTest::addRow("jwt") << jwt << u"jwt"_qs;
    QTest::addRow("three segments, no JSON header") << u"abc.def.ghi"_qs << u"text"_qs;
    QTest::addRow("curl") << u"curl -X POST https://api.example.com -d '{}'"_qs << u"curl"_qs;
    QTest::addRow("openapi json") << u"{\"openapi\": \"3.1.0\", \"paths\": {}}"_qs << u"openapi"_qs;
    QTest::addRow("swagger yaml") << u"swagger: \"2.0\"\ninfo:\n  title: x"_qs << u"openapi"_qs;
    QTest::addRow("json object") << u"  {\"a\": [1, 2]}  "_qs << u"json"_qs;
    QTest::addRow("json array") << u"[1, 2, 3]"_qs << u"json"_qs;
    QTest::addRow("json lines") << u"{\"a\":1}\n{\"a\":2}\n"_qs << u"jsonLogs"_qs;
    QTest::addRow("broken json is not json") << u"{\"a\": }"_qs << u"text"_qs;
    QTest::addRow("xml") << u"<?xml version=\"1.0\"?>\n<note><to>x</to></note>"_qs << u"xml"_qs;
    QTest::addRow("http request") << u"GET /users HTTP/1.1\r\nHost: example.com\r\n"_qs << u"http"_qs;
    QTest::addRow("http response") << u"HTTP/1.1 404 Not Found\nContent-Type: text/plain"_qs << u"http"_qs;
    QTest::addRow("compose") << u"services:\n  web:\n    image: nginx\n"_qs << u"compose"_qs;
    QTest::addRow("kubernetes") << u"apiVersion: v1\nkind: Pod\nmetadata:\n  name: x\n"_qs << u"kubernetes"_qs;
    QTest::addRow("yaml") << u"name: quillbox\nversion: 2\nitems:\n  - a\n"_qs << u"yaml"_qs;
    QTest::addRow("toml") << u"[server]\nport = 8080\nhost = \"localhost\""_qs << u"toml"_qs;
    QTest::addRow("csv") << u"name,age\nada,36\nalan,41"_qs << u"csv"_qs;
    QTest::addRow("tsv") << u"name\tage\nada\t36"_qs << u"csv"_qs;
    QTest::addRow("env") << u"API_KEY=abc\n# comment\nexport PORT=8080"_qs << u"environment"_qs;
    QTest::addRow("cron") << u"*/5 * * * *"_qs << u"cron"_qs;
    QTest::addRow("cron macro") << u"@daily"_qs << u"cron"_qs;
    QTest::addRow("url") << u"https://example.com/path?q=1"_qs << u"url"_qs;
    QTest::addRow("uuid") << u"123e4567-e89b-12d3-a456-426614174000"_qs << u"identifiers"_qs;
    QTest::addRow("ulid") << u"01ARZ3NDEKTSV4RRFFQ69G5FAV"_qs << u"identifiers"_qs;
    QTest::addRow("epoch seconds") << u"1700000000"_qs << u"ts"_qs;
    QTest::addRow("iso date") << u"2024-03-01T12:30:00Z"_qs << u"ts"_qs;
    QTest::addRow("base64") << u"SGVsbG8sIFdvcmxkIQ=="_qs << u"b64"_qs;
    QTest::addRow("plain word is text") << u"Hello"_qs << u"text"_qs;
    QTest::addRow("sentence is text") << u"just some words here"_qs << u"text"_qs;
    QTest::addRow("certificate") << u"-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----"_qs
                                 << u"certificate"_qs;
    QTest::addRow("logs") << u"2024-01-01 10:00:00 INFO started\n2024-01-01 10:00:01 ERROR failed"_qs << u"log"_qs;
    QTest::addRow("stack trace") << u"Traceback (most recent call last):\n  File \"a.py\", line 1, in <module>"_qs
                                 << u"stackTrace"_qs;
    QTest::addRow("yaml, not env") << u"key: value\nother: 2"_qs << u"yaml"_qs;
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
    QCOMPARE(QelPasteTarget(QelPasteTarget::timestamp).tool(), ToolKind::dateTime);
    QCOMPARE(QelPasteTarget(QelPasteTarget::logs).tool(), ToolKind::logs);
    for (QelPasteTarget target : QelPasteTarget::allCases()) {
        if (const auto kind = ToolKind::fromRawValue(target.rawValue()))
            QCOMPARE(target.tool(), *kind);
    }
}

QTEST_GUILESS_MAIN(TestQelPasteTarget)
#include "tst_qelpastetarget.moc"
