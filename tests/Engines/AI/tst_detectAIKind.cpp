/*
 * Checks how a given kind and a text lead to the more exact kind name. Each row holds the kind
 * passed in, the text and the expected name, and detect() makes one call per row. Rows come in
 * groups by the form they look for, mostly with a near miss beside the match, so the edges of each
 * rule are pinned down. A text that matches nothing keeps the kind it came with.
 */
#include "Engines/AI/QelAIKind.h"

#include <QTest>

using namespace DesktopWorkspace;

class TestDetectAIKind : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void detect_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        // Blanks before the word are skipped and its case is ignored.
        QTest::addRow("explain in lower case") << u"SQL"_qs << u"  explain select 1"_qs << u"SQL EXPLAIN"_qs;
        QTest::addRow("query plan") << u"SQL"_qs << u"QUERY PLAN\n--SCAN t"_qs << u"SQL EXPLAIN"_qs;
        // EXPLAIN counts only as the first word, so one in a second statement changes nothing.
        QTest::addRow("explain later") << u"SQL"_qs << u"select 1; EXPLAIN select 2"_qs << u"SQL"_qs;
        QTest::addRow("explained is no word") << u"SQL"_qs << u"EXPLAINED"_qs << u"SQL"_qs;

        // For this kind the text decides between the two formats: the brace gives JSON, plain key
        // lines give YAML.
        QTest::addRow("converter yaml") << u"Data Converter"_qs << u"a: 1\nb: 2"_qs << u"YAML"_qs;
        QTest::addRow("converter json") << u"Data Converter"_qs << u"{\"a\": 1}"_qs << u"JSON"_qs;

        // An opening brace is enough for JSON, even when the text does not parse.
        QTest::addRow("broken json is json") << u"Text"_qs << u"{ not json"_qs << u"JSON"_qs;
        QTest::addRow("swagger") << u"Text"_qs << u"{\"swagger\": \"2.0\"}"_qs << u"OpenAPI"_qs;
        QTest::addRow("openapi") << u"Diff"_qs << u"{\"openapi\": \"3.1.0\", \"paths\": {}}"_qs << u"OpenAPI"_qs;
        // The swagger key counts only at the top level. Inside "info" it leaves the text plain
        // JSON.
        QTest::addRow("nested swagger") << u"Text"_qs << u"{\"info\": {\"swagger\": 1}}"_qs << u"JSON"_qs;
        QTest::addRow("array") << u"Text Tools"_qs << u"[1, 2]"_qs << u"JSON"_qs;

        // The word must be in lower case and be followed by a space or a line feed. The tab and
        // upper-case rows below show the limit.
        QTest::addRow("curl space") << u"Text"_qs << u"curl https://x.test"_qs << u"cURL"_qs;
        QTest::addRow("curl line feed") << u"Text"_qs << u"curl\n  -X POST"_qs << u"cURL"_qs;
        QTest::addRow("curl tab") << u"Text"_qs << u"curl\thttps://x.test"_qs << u"Text"_qs;
        QTest::addRow("CURL") << u"Text"_qs << u"CURL https://x.test"_qs << u"Text"_qs;

        // The BEGIN line may come after other lines.
        QTest::addRow("certificate after lines")
            << u"Text"_qs << u"issued:\n-----BEGIN CERTIFICATE-----\nMII\n-----END CERTIFICATE-----"_qs << u"Certificate"_qs;

        // Blanks around the address are ignored, but the address must be the whole text, as "url
        // in prose" shows.
        QTest::addRow("https url") << u"Text"_qs << u"  https://example.com/a?b=1  "_qs << u"URL"_qs;
        QTest::addRow("ftp url") << u"Text"_qs << u"ftp://example.com/a"_qs << u"Text"_qs;
        QTest::addRow("url in prose") << u"Text"_qs << u"see https://example.com"_qs << u"Text"_qs;

        // Comments, empty lines and an export prefix are all accepted between assignments. One
        // indented line rejects the whole text, and comments without an assignment are not enough.
        QTest::addRow("env") << u"Text"_qs << u"# c\nA=1\n\nexport B_2=x"_qs << u".env"_qs;
        QTest::addRow("env indented line") << u"Text"_qs << u"A=1\n  B=2"_qs << u"Text"_qs;
        QTest::addRow("env comments only") << u"Text"_qs << u"# a\n# b"_qs << u"Text"_qs;

        QTest::addRow("status line") << u"Text"_qs << u"HTTP/1.1 404 Not Found\n\n"_qs << u"HTTP Response"_qs;
        // The number after the version has to be a possible status code: 404 passes, 600 does not.
        QTest::addRow("status 600") << u"Text"_qs << u"HTTP/1.1 600 x"_qs << u"Text"_qs;
        QTest::addRow("request line") << u"Text"_qs << u"GET /a HTTP/1.1\nHost: x"_qs << u"HTTP Request"_qs;
        QTest::addRow("lower-case method") << u"Text"_qs << u"get /a HTTP/1.1"_qs << u"Text"_qs;

        QTest::addRow("java frames") << u"Text"_qs << u"Exception in main\n    at com.x.Main(Main.java:3)"_qs
                                     << u"Stack Trace"_qs;
        QTest::addRow("python traceback") << u"Text"_qs << u"oops\nTraceback (most recent call last):\n  File"_qs
                                          << u"Stack Trace"_qs;

        QTest::addRow("func") << u"Text"_qs << u"func main() {}"_qs << u"Code Snippet"_qs;
        QTest::addRow("const") << u"Text"_qs << u"const x = 1"_qs << u"Code Snippet"_qs;
        QTest::addRow("include") << u"Text"_qs << u"#include <a>"_qs << u"Code Snippet"_qs;

        // Two lines suffice when each has the same number of commas, at least two. "a,b" has one
        // comma, so three matching lines of it still stay Text.
        QTest::addRow("csv two lines") << u"Text"_qs << u"a,b,c\n1,2,3"_qs << u"CSV"_qs;
        QTest::addRow("csv one comma") << u"Text"_qs << u"a,b\n1,2\n3,4"_qs << u"Text"_qs;
        QTest::addRow("csv third differs") << u"Text"_qs << u"a,b,c\n1,2,3\n1,2"_qs << u"Text"_qs;
        // The third line is compared with the first, but the fourth is not: "7" has no comma and
        // the text is still CSV.
        QTest::addRow("csv fourth differs") << u"Text"_qs << u"a,b,c\n1,2,3\n4,5,6\n7"_qs << u"CSV"_qs;

        QTest::addRow("diff prose") << u"Diff"_qs << u"just some words"_qs << u"Diff"_qs;
        // The kinds JSON and Logs come back unchanged whatever the text holds, while Text, Text
        // Tools and Diff are open to a better name.
        QTest::addRow("json kind untested") << u"JSON"_qs << u"curl x"_qs << u"JSON"_qs;
        QTest::addRow("other kind") << u"Logs"_qs << u"{}"_qs << u"Logs"_qs;
        QTest::addRow("empty text") << u"Text"_qs << QString() << u"Text"_qs;
    }
    void detect()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(detectAIKind(kind, text), expected);
    }
};

QTEST_GUILESS_MAIN(TestDetectAIKind)
#include "tst_detectAIKind.moc"
