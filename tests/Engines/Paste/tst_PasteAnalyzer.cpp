#include "Engines/Paste/OCRRepair.h"
#include "Engines/Paste/PasteAnalysisWorker.h"
#include "Engines/Paste/PasteAnalyzer.h"
#include "Engines/Secrets/QelSecretFinder.h"
#include "Engines/Paste/PasteFormat.h"
#include "Engines/SQL/SQLPasteReport.h"

#include "HostPlatform/JsonSerialization.h"

#include <QTest>

#include <atomic>
#include <thread>
#include <vector>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

namespace {

const QDateTime kNow = QDateTime(QDate(2026, 1, 15), QTime(12, 0), Qt::UTC);

QString base64URL(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString token(const QByteArray &header, const QByteArray &payload, const QString &signature = u"c2lnbmF0dXJl"_s)
{
    return base64URL(header) + u'.' + base64URL(payload) + u'.' + signature;
}

const QString kToken = token(R"({"alg":"HS256","typ":"JWT"})", R"({"sub":"42","exp":1768482000})");

PasteReport automatic(const QString &text)
{
    const auto report = PasteAnalyzer::analyze(text, std::nullopt, SQLDialect::automatic, kNow);
    return report.value_or(PasteReport{});
}

PasteReport forced(const QString &text, PasteKind kind)
{
    return PasteAnalyzer::analyze(text, kind, SQLDialect::automatic, kNow).value_or(PasteReport{});
}

QString highlightValue(const PasteReport &report, const QString &label)
{
    const auto found = report.highlight(label);
    return found ? found->value : u"<none>"_s;
}

} // namespace

class tst_PasteAnalyzer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void classification_data();
    void classification();
    void forcedKinds_data();
    void forcedKinds();
    void failureReportDetectsThroughTheSQLSniff();
    void untrimmedTextKeptForMarkdownCSVAndHTTP();
    void blankAndOversizedInput_data();
    void blankAndOversizedInput();
    void everyKindSurvivesAnOversizedPaste();
    void workerRunsOffTheCallingThread();
    void sqlSniff_data();
    void sqlSniff();
    void jsonReportSections();
    void objectOfManyObjects();
    void jsonCorrection();
    void jsonErrorCauses_data();
    void jsonErrorCauses();
    void jsonErrorContextAndHeadline();
    void jwtRecognition();
    void jwtSegmentRepair();
    void wrappedTokens_data();
    void wrappedTokens();
    void textReportMeasuresAndHints();
    void detectors();
    void secretNamesAndCallbacks();
    void concurrentAnalysesAgree();
};

void tst_PasteAnalyzer::classification_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("summary"); // empty: not checked

    const QString jsonLines = u"{\"level\":\"info\",\"msg\":\"a\"}\n{\"level\":\"warn\",\"msg\":\"b\"}"_s;
    QTest::addRow("json object") << u"{\"a\": 1, \"b\": [1, 2]}"_s << u"JSON"_s << u"object{2} · 2 keys · depth 2"_s;
    QTest::addRow("json array") << u"[{\"id\": 1}, {\"id\": 2}]"_s << u"JSON"_s << u"array[2] · 2 keys · depth 2"_s;
    QTest::addRow("json single log line") << u"{\"level\":\"info\",\"msg\":\"a\"}"_s << u"JSON"_s << QString();
    QTest::addRow("json lines") << jsonLines << u"Logs"_s << u"2 entries · 1 warning"_s;
    QTest::addRow("json object lines without level") << u"{\"a\":1}\n{\"b\":2}"_s << u"Logs"_s << QString();
    QTest::addRow("json invalid") << u"[1, 2"_s << u"JSON · invalid"_s
                                  << u"Line 1, column 6 · Unexpected end — missing closing bracket or quote"_s;
    QTest::addRow("json with comment") << u"{\"a\": 1 // one\n}"_s << u"JSON"_s << u"object{1} · 1 key · depth 1"_s;
    QTest::addRow("markdown link in brackets") << u"[label](https://example.com) and more words"_s << u"Markdown"_s
                                               << u"Rendered preview"_s;
    QTest::addRow("xml") << u"<note><to>Tove</to></note>"_s << u"XML"_s << u"<note> · 2 elements · depth 2"_s;
    QTest::addRow("yaml") << u"name: quillbox\nversion: 1\nitems:\n  - a\n  - b"_s << u"YAML"_s
                          << u"object{3} · 3 keys · depth 2"_s;
    // yq reads both as documents of one stream: {"name":"web","image":"nginx"} then
    // {"name":"db","image":"postgres"}; the "---" under a key line is no heading underline.
    QTest::addRow("yaml stream opening with a marker")
        << u"---\nname: web\nimage: nginx\n---\nname: db\nimage: postgres"_s << u"YAML"_s << QString();
    QTest::addRow("markdown under front matter")
        << u"---\ntitle: Notes\n---\nSome prose with **bold** words.\nAnd a second line."_s << u"Markdown"_s
        << QString();
    // The line after the closing marker decides, however far the marker is: a comment
    // there is passed over, a marker may carry blanks, and any line break ends a line.
    // yq reads the first as two documents, {"a":1,"b":2} then {"c":3}, and the next two as
    // {"title":"Notes"} then the prose as one string; it refuses the front matter never
    // closed and the long one ("could not find expected ':'"), which the cues read as prose.
    QTest::addRow("stream whose second document opens with a comment")
        << u"---\na: 1\nb: 2\n---\n# third key\nc: 3"_s << u"YAML"_s << QString();
    QTest::addRow("front matter closed by a marker with blanks")
        << u"---\ntitle: Notes\n---  \t\nSome prose with **bold** words.\nAnd a second line."_s << u"Markdown"_s << QString();
    QTest::addRow("front matter over CR breaks")
        << u"---\rtitle: Notes\r---\rSome prose with **bold** words.\rAnd a second line."_s << u"Markdown"_s << QString();
    QTest::addRow("front matter never closed")
        << u"---\ntitle: Notes\nSome prose with **bold** words.\nAnd a second line."_s << u"Markdown"_s << QString();
    QString longFrontMatter = u"---\ntitle: Notes\n"_s;
    for (int i = 0; i < 3000; ++i)
        longFrontMatter += u"tag-"_s + QString::number(i) + u": a-b -- c ---x\n  - item\n----\n"_s;
    // A long text is decided by its first 64 KB, as Home decides it: the marker and the
    // prose stand past them.
    QTest::addRow("long front matter") << longFrontMatter + u" ---\nSome prose with **bold** words.\nAnd more."_s
                                       << u"Text"_s << QString();
    // Read as Home reads them ("A PEM certificate", "A PEM key or block"), not as prose.
    const QString certificate = u"-----BEGIN CERTIFICATE-----\nMIIBszCCAVmgAwIBAgIU\n-----END CERTIFICATE-----"_s;
    QTest::addRow("pem certificate") << certificate << u"PEM certificate"_s << u"1 block"_s;
    QTest::addRow("pem chain") << certificate + u'\n' + certificate << u"PEM certificate"_s << u"2 blocks"_s;
    QTest::addRow("pem key") << u"-----BEGIN PUBLIC KEY-----\nMFkwEwYHKoZIzj0CAQ\n-----END PUBLIC KEY-----"_s
                             << u"PEM key or block"_s << u"1 block"_s;
    // Home opens the YAML Formatter on a single key line, and the card reads it as YAML too.
    QTest::addRow("yaml single line") << u"name: value"_s << u"YAML"_s << u"object{1} · 1 key · depth 1"_s;
    QTest::addRow("env") << u"DATABASE_URL=postgres://localhost/db\nAPI_KEY=abc"_s << u".env"_s << u"2 variables"_s;
    QTest::addRow("env single line") << u"KEY=value"_s << u".env"_s << u"1 variable"_s;
    // Home reads it as Base64 too: the one "=" of padding makes no variable.
    QTest::addRow("short padded base64") << u"SGVsbG8="_s << u"Base64"_s << u"base64 → text"_s;
    QTest::addRow("sql") << u"SELECT * FROM users"_s << u"SQL"_s << u"MySQL · 1 statement · 1 table · 0 columns"_s;
    QTest::addRow("sql sentence") << u"Select the best option."_s << u"Text"_s << QString();
    QTest::addRow("markdown") << u"# Title\n\nSome paragraph of prose here."_s << u"Markdown"_s << u"Rendered preview"_s;
    QTest::addRow("heading then key line") << u"# Settings\nname: value\nother: thing"_s << u"YAML"_s << QString();
    QTest::addRow("hex colour") << u"#38bdf8"_s << u"CSS Color"_s << u"#38BDF8"_s;
    QTest::addRow("short hex colour") << u"#fff"_s << u"CSS Color"_s << u"#FFFFFF"_s;
    QTest::addRow("six hex letters") << u"deadbe"_s << u"CSS Color"_s << u"#DEADBE"_s;
    QTest::addRow("letters and digits") << u"12ab"_s << u"CSS Color"_s << u"#1122AABB"_s;
    QTest::addRow("one repeated letter") << u"AAAA"_s << u"CSS Color"_s << u"#AAAAAAAA"_s;
    QTest::addRow("rgb") << u"rgb(255, 0, 0)"_s << u"CSS Color"_s << u"#FF0000"_s;
    QTest::addRow("hex word face") << u"face"_s << u"Text"_s << QString();
    QTest::addRow("hex word cafe") << u"cafe"_s << u"Text"_s << QString();
    QTest::addRow("digits only") << u"123456"_s << u"Text"_s << QString();
    QTest::addRow("jwt") << kToken << u"JWT"_s << u"JWT · HS256 · 2 claims"_s;
    QTest::addRow("bearer jwt") << u"Authorization: Bearer "_s + kToken << u"JWT"_s << u"JWT · HS256 · 2 claims"_s;
    QTest::addRow("wrapped jwt")
        << kToken.left(20) + u"\n"_s + kToken.mid(20, 30) + u"\n"_s + kToken.mid(50) << u"JWT"_s << QString();
    QTest::addRow("curl") << u"curl https://example.com/api"_s << u"curl"_s << u"GET https://example.com/api"_s;
    QTest::addRow("url") << u"https://example.com/path?q=1"_s << u"URL"_s << u"example.com/path"_s;
    QTest::addRow("oauth callback") << u"https://app.example.com/callback?code=abc&state=xyz"_s << u"URL"_s
                                    << u"OAuth callback"_s;
    QTest::addRow("openapi") << u"openapi: 3.0.0\ninfo:\n  title: Pets\n  version: 1.0.0\npaths: {}"_s << u"OpenAPI"_s
                             << u"Pets 1.0.0"_s;
    QTest::addRow("openapi keys after other keys")
        << u"info:\n  title: Pets\n  version: 1.0.0\nopenapi: 3.0.0\npaths: {}"_s << u"OpenAPI"_s << u"Pets 1.0.0"_s;
    // Text in brackets is JSON or invalid JSON, whatever else it reads as: yq reads this flow
    // mapping as YAML ({"users": [{"id": 0, "name": "User 0", "active": true, "tags":
    // ["a", "b"]}, ...]}).
    QTest::addRow("flow mapping over several lines")
        << u"{users: [\n  {id: 0, name: \"User 0\", active: true, tags: [a, b]},\n"
           "  {id: 1, name: \"User 1\", active: false, tags: [a, b]}\n]}"_s
        << u"JSON · invalid"_s << u"Line 1, column 2 · Unquoted object key"_s;
    QTest::addRow("log lines") << u"2024-01-01T10:00:00Z INFO started\n2024-01-01T10:00:01Z ERROR failed"_s << u"Logs"_s
                               << QString();
    QTest::addRow("level lines 2 of 3") << u"ERROR x\nWARN y\nhello"_s << u"Logs"_s << QString();
    QTest::addRow("level lines 1 of 3") << u"ERROR x\nhello\nworld"_s << u"Text"_s << QString();
    QTest::addRow("logfmt") << u"level=info msg=started\nlevel=warn msg=slow"_s << u"Logs"_s << QString();
    QTest::addRow("pairs without log keys") << u"a=1 b=2\nc=3 d=4"_s << u".env"_s << QString();
    QTest::addRow("cron") << u"0 9 * * 1-5"_s << u"Cron"_s << u"0 9 * * 1-5"_s;
    QTest::addRow("unix seconds") << u"1700000000"_s << u"Timestamp"_s << u"unix seconds"_s;
    QTest::addRow("unix milliseconds") << u"1700000000000"_s << u"Timestamp"_s << u"unix milliseconds"_s;
    QTest::addRow("iso date") << u"2024-03-01T12:00:00Z"_s << u"Timestamp"_s << u"date string"_s;
    QTest::addRow("uuid") << u"550e8400-e29b-41d4-a716-446655440000"_s << u"UUID"_s << u"random"_s;
    QTest::addRow("base64 text") << u"SGVsbG8sIHdvcmxkIQ=="_s << u"Base64"_s << u"base64 → text"_s;
    QTest::addRow("base64 of binary") << u"AAECAwQFBgcICQoL"_s << u"Text"_s << QString();
    QTest::addRow("text") << u"just some words here"_s << u"Text"_s << u"no known format — showing basics"_s;
    QTest::addRow("http request") << u"GET /index.html HTTP/1.1\nHost: example.com"_s << u"HTTP Request"_s << QString();
    QTest::addRow("http response with json")
        << u"HTTP/1.1 200 OK\nContent-Type: application/json\n\n{\"a\":1}"_s << u"HTTP Response"_s << QString();
    QTest::addRow("csv") << u"name,age\nalice,30\nbob,25"_s << u"CSV"_s << QString();
    // Python's csv module reads records of 3, 2, 4 and 1 fields here; Miller refuses them
    // ("CSV header/data length mismatch 3 != 2") unless told to allow ragged input. A table
    // needs one width throughout.
    QTest::addRow("ragged records") << u"id,name,qty\n1,apple\n2,pear,3,extra\n3\n"_s << u"Text"_s << QString();
    // Java's and Python's default layouts put a comma before the milliseconds; the rows
    // below would otherwise read as a three-column table.
    QTest::addRow("java log with comma milliseconds")
        << u"2024-05-01 10:00:00,123 INFO  [main] com.example.App - Started, ready\n"
           "2024-05-01 10:00:01,456 ERROR [main] com.example.App - Failed, retrying"_s
        << u"Logs"_s << QString();
    QTest::addRow("python log with comma milliseconds")
        << u"2024-05-01 10:00:00,123 INFO started\n2024-05-01 10:00:01,456 WARNING slow\n"
           "2024-05-01 10:00:02,789 INFO done"_s
        << u"Logs"_s << QString();
    // Each key two spaces deeper than the one before, past the YAML reader's depth: the
    // Markdown and YAML checks read such a text once, however deep its indents.
    QString deepKeys;
    for (int depth = 0; depth < 300; ++depth)
        deepKeys += QString(2 * depth, u' ') + u"k"_s + QString::number(depth) + u":\n"_s;
    QTest::addRow("keys nested past the depth limit") << deepKeys + u"leaf"_s << u"YAML · invalid"_s << QString();
    QTest::addRow("csv led by timestamps") << u"2024-05-01 10:00:00,123,ok\n2024-05-01 10:00:01,456,ok"_s
                                           << u"CSV"_s << QString();
    QTest::addRow("ipv4 cidr") << u"192.168.1.0/24"_s << u"IP / CIDR"_s << QString();
    QTest::addRow("ipv6") << u"2001:db8::1"_s << u"IP / CIDR"_s << QString();
    QTest::addRow("regex") << u"^\\d{3}-\\d{4}$"_s << u"Regex"_s << u"^\\d{3}-\\d{4}$"_s;
    QTest::addRow("regex literal") << u"/ab+c/gi"_s << u"Regex"_s << u"ab+c"_s;
    QTest::addRow("code") << u"function add(a, b) {\n  return a + b;\n}"_s << u"Code"_s << u"3 lines"_s;
    // A stack trace needs a frame for every two lines, whether its frames come first or
    // last, and counts frames past the lines that set that share.
    const QString notes = u"Something broke during startup\nThe worker stopped\nNobody noticed\n"_s;
    const QString frames = u"\tat com.example.App.run(App.java:10)\n\tat com.example.App.main(App.java:5)\n"
                           "\tat java.lang.Thread.run(Thread.java:829)"_s;
    QTest::addRow("trace reaching half the lines at its end") << notes + frames << u"Logs"_s << QString();
    // Home opens a trace among notes in the Stack Trace Parser, so the card reads it as a log
    // whatever share of the lines its frames are; the share rule decides texts Home leaves as text.
    QTest::addRow("trace one frame short") << notes + u"Then it restarted\n"_s + frames << u"Logs"_s << QString();
    QTest::addRow("trace of two frames in three lines")
        << u"Crash report\n\tat a.B.c(B.java:1)\n\tat a.B.d(B.java:2)"_s << u"Logs"_s << QString();
    QTest::addRow("trace over CR LF") << QString(notes + frames).replace(u"\n"_s, u"\r\n"_s) << u"Logs"_s << QString();
    QString longNotes;
    for (int i = 0; i < 499; ++i)
        longNotes += u"Note number "_s + QString::number(i) + u" about the outage\n"_s;
    QString longTrace;
    for (int i = 0; i < 300; ++i)
        longTrace += u"\tat com.example.Step.run"_s + QString::number(i) + u"(Step.java:"_s + QString::number(i + 1) + u")\n"_s;
    QTest::addRow("trace past the counted lines") << longNotes + longTrace << u"Logs"_s << QString();
    QTest::addRow("trace past the counted lines too short") << longNotes + longTrace.left(longTrace.size() / 2)
                                                            << u"Logs"_s << QString();
    // Texts of megabytes are decided by their first 64 KB, as Home decides them, and read
    // whole as that kind. yq reads the first as {"openapi":"3.0.0","info":{...},
    // "paths":{}} and the plain keys as one mapping of 120,000 keys; it refuses the keys
    // followed by frames ("found a tab character that violates indentation"), and so does
    // the card's YAML reader.
    QString description;
    for (int i = 0; i < 60'000; ++i)
        description += u"    Line "_s + QString::number(i) + u" of a long description: see https://example.com\n"_s;
    QTest::addRow("long openapi keys far apart")
        << u"openapi: 3.0.0\ninfo:\n  title: Pets\n  version: 1.0.0\n  description: |\n"_s + description + u"paths: {}"_s
        << u"OpenAPI"_s << u"Pets 1.0.0"_s;
    QString longKeys;
    for (int i = 0; i < 120'000; ++i)
        longKeys += u"key_"_s + QString::number(i) + u": value "_s + QString::number(i) + u"\n"_s;
    QTest::addRow("long yaml ending in a trace") << longKeys + longTrace << u"YAML · invalid"_s << QString();
    QTest::addRow("long yaml ending in a short trace") << longKeys + longTrace.left(longTrace.size() / 3)
                                                       << u"YAML · invalid"_s << QString();
    QTest::addRow("long yaml") << longKeys << u"YAML"_s << QString();
    QTest::addRow("arrow function") << u"const add = (a, b) => a + b;"_s << u"Code"_s << u"1 line"_s;
}

void tst_PasteAnalyzer::classification()
{
    QFETCH(QString, text);
    QFETCH(QString, label);
    QFETCH(QString, summary);
    const PasteReport report = automatic(text);
    QCOMPARE(report.label, label);
    if (!summary.isEmpty())
        QCOMPARE(report.summary, summary);
}

void tst_PasteAnalyzer::forcedKinds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<PasteKind>("kind");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("reason"); // "<none>": not a failure report

    QTest::addRow("json on a word") << u"hello"_s << PasteKind::json << u"JSON · invalid"_s << QString() << u"<none>"_s;
    QTest::addRow("xml on a word") << u"hello"_s << PasteKind::xml << u"XML"_s << u"can't read as XML"_s
                                   << u"XML starts with an element, e.g. <root>…</root>"_s;
    QTest::addRow("request on a response")
        << u"HTTP/1.1 200 OK\nContent-Type: text/plain\n\nhi"_s << PasteKind::httpRequest << u"HTTP Request"_s
        << u"can't read as HTTP Request"_s << u"Expected HTTP Request"_s;
    QTest::addRow("base64 outside the alphabet") << u"!!!!"_s << PasteKind::base64 << u"Base64"_s
                                                 << u"can't read as Base64"_s << u"not valid base64 text"_s;
    QTest::addRow("url-safe base64 without padding")
        << u"SGVsbG8_Pz8"_s << PasteKind::base64 << u"Base64"_s << u"base64url → text"_s << u"<none>"_s;
    QTest::addRow("colour name") << u"red"_s << PasteKind::color << u"CSS Color"_s << u"can't read as CSS Color"_s
                                 << u"Use hex (#38BDF8), rgb() or hsl()."_s;
    QTest::addRow("lower-case hex") << u"#38bdf8"_s << PasteKind::color << u"CSS Color"_s << u"#38BDF8"_s << u"<none>"_s;
    QTest::addRow("code of three lines") << u"a\nb\nc"_s << PasteKind::code << u"Code"_s << u"3 lines"_s << u"<none>"_s;
    QTest::addRow("code of one line") << u"a"_s << PasteKind::code << u"Code"_s << u"1 line"_s << u"<none>"_s;
    QTest::addRow("jwt with bearer") << u"bearer "_s + kToken << PasteKind::jwt << u"JWT"_s << QString() << u"<none>"_s;
    QTest::addRow("jwt on text") << u"hello"_s << PasteKind::jwt << u"JWT"_s << u"can't read as JWT"_s
                                 << u"not a three-part JWT with an alg header"_s;
    QTest::addRow("cron on text") << u"hello"_s << PasteKind::cron << u"Cron"_s << u"can't read as Cron"_s
                                  << u"use five fields: minute hour day month weekday"_s;
    QTest::addRow("uuid on text") << u"hello"_s << PasteKind::uuid << u"UUID"_s << u"can't read as UUID"_s
                                  << u"not a UUID"_s;
    QTest::addRow("sql on anything") << u"hello"_s << PasteKind::sql << u"SQL"_s << QString() << u"<none>"_s;
    QTest::addRow("text on json") << u"{\"a\":1}"_s << PasteKind::text << u"Text"_s << QString() << u"<none>"_s;
}

void tst_PasteAnalyzer::forcedKinds()
{
    QFETCH(QString, text);
    QFETCH(PasteKind, kind);
    QFETCH(QString, label);
    QFETCH(QString, summary);
    QFETCH(QString, reason);
    const PasteReport report = forced(text, kind);
    QCOMPARE(report.label, label);
    if (!summary.isEmpty())
        QCOMPARE(report.summary, summary);
    QCOMPARE(highlightValue(report, u"Reason"_s), reason);
    if (reason != u"<none>") {
        QCOMPARE(report.tone, PasteTone::bad);
        QCOMPARE(highlightValue(report, u"Status"_s), u"Not valid "_s + label);
        QCOMPARE(report.sections.size(), 1);
        QCOMPARE(report.sections.first().title, u"Input"_s);
        QCOMPARE(std::get<PasteSection::Text>(report.sections.first().content).text, text);
    }
}

void tst_PasteAnalyzer::failureReportDetectsThroughTheSQLSniff()
{
    QCOMPARE(highlightValue(forced(u"hello"_s, PasteKind::xml), u"Detected as"_s), u"Text"_s);
    // Forcing UUID on a query: the hint names what automatic analysis gives, SQL.
    const PasteReport report = forced(u"  SELECT * FROM users  "_s, PasteKind::uuid);
    QCOMPARE(highlightValue(report, u"Detected as"_s), u"SQL"_s);
    QCOMPARE(std::get<PasteSection::Text>(report.sections.first().content).text, u"SELECT * FROM users"_s);
}

void tst_PasteAnalyzer::untrimmedTextKeptForMarkdownCSVAndHTTP()
{
    const QString markdown = u"    indented code\n\n# Heading\n\nProse follows here.\n"_s;
    QCOMPARE(forced(markdown, PasteKind::markdown).sections.first().copyText, markdown);
    const QString csv = u"name,age\nalice,30\n"_s;
    QCOMPARE(automatic(csv).label, u"CSV"_s);
    QCOMPARE(automatic(u"\n\nGET / HTTP/1.1\nHost: a.example\n"_s).label, u"HTTP Request"_s);
}

void tst_PasteAnalyzer::blankAndOversizedInput_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("tooLarge");
    QTest::addRow("empty") << QString() << false;
    QTest::addRow("whitespace") << u" \t\n\r\n  \u2028"_s << false;
    QTest::addRow("byte order marks") << u"\uFEFF\uFEFF \uFEFF"_s << false;
    QTest::addRow("20,000,001 bytes") << QString(20'000'001, u'a') << true;
    QTest::addRow("20,000,000 bytes of two-byte characters") << QString(10'000'000, u'é') << false;
}

void tst_PasteAnalyzer::blankAndOversizedInput()
{
    QFETCH(QString, text);
    QFETCH(bool, tooLarge);
    if (tooLarge) {
        const auto result = PasteAnalysisWorker::run(text, std::nullopt, SQLDialect::automatic, kNow);
        QVERIFY(!result);
        QCOMPARE(result.error().kind, CoreTypes::ErrorKind::tooLarge);
        QCOMPARE(result.error().code, u"paste.tooLarge"_s);
        QVERIFY(PasteAnalysisWorker::run(text, PasteKind::json, SQLDialect::automatic, kNow).error().kind
                == CoreTypes::ErrorKind::tooLarge);
        return;
    }
    if (text.size() > 1000) {
        QVERIFY(!PasteAnalysisWorker::limitError(text));
        return;
    }
    QVERIFY(!PasteAnalyzer::analyze(text, std::nullopt, SQLDialect::automatic, kNow));
    for (PasteKind kind : PasteKinds::allCases)
        QVERIFY(!PasteAnalyzer::analyze(text, kind, SQLDialect::automatic, kNow));
    const auto result = PasteAnalysisWorker::run(text, PasteKind::csv, SQLDialect::automatic, kNow);
    QVERIFY(result);
    QVERIFY(*result);
    QVERIFY(!(*result)->report);
}

void tst_PasteAnalyzer::everyKindSurvivesAnOversizedPaste()
{
    // Past the worker's limit the engine itself still answers.
    const QString text = u"{\"k\": \""_s + QString(20'000'001, u'x') + u"\"}"_s;
    const PasteReport json = automatic(text);
    QCOMPARE(json.label, u"JSON"_s);
    QCOMPARE(highlightValue(json, u"Root"_s), u"object{1}"_s);
    const PasteReport cut = forced(u"["_s + u"1, "_s.repeated(7'000'000), PasteKind::json);
    QCOMPARE(cut.label, u"JSON · invalid"_s);
    QCOMPARE(highlightValue(cut, u"Likely cause"_s), u"Unexpected end — missing closing bracket or quote"_s);
}

void tst_PasteAnalyzer::workerRunsOffTheCallingThread()
{
    auto yaml = PasteAnalysisWorker::shared().analyze(u"name: a\nlist:\n  - 1\n  - 2"_s, std::nullopt,
                                                       SQLDialect::automatic);
    auto json = PasteAnalysisWorker::shared().analyze(u"{\"a\": 1}"_s, std::nullopt, SQLDialect::automatic);
    json.waitForFinished();
    yaml.waitForFinished();
    const auto yamlResult = yaml.result();
    QVERIFY(yamlResult && *yamlResult);
    QCOMPARE((*yamlResult)->report->label, u"YAML"_s);
    QVERIFY((*yamlResult)->structured);
    QCOMPARE((*yamlResult)->structured->tree.rows.first().key, u"object"_s);
    const auto jsonResult = json.result();
    QCOMPARE((*jsonResult)->report->label, u"JSON"_s);
    QVERIFY(!(*jsonResult)->structured);

    auto onRequest = PasteAnalysisWorker::shared().structuredModel(*(*yamlResult)->report);
    onRequest.waitForFinished();
    QCOMPARE(onRequest.result(), (*yamlResult)->structured);
    // JSON gets its tree and table only when asked for.
    auto fromJSON = PasteAnalysisWorker::shared().structuredModel(*(*jsonResult)->report);
    fromJSON.waitForFinished();
    QVERIFY(fromJSON.result());
    QCOMPARE(fromJSON.result()->table.columns, QStringList{u"a"_s});

    HostPlatform::CancellationToken token;
    token.cancel();
    auto cancelled = PasteAnalysisWorker::shared().analyze(u"{\"a\": 1}"_s, std::nullopt, SQLDialect::automatic, token);
    cancelled.waitForFinished();
    QVERIFY(cancelled.result() && !*cancelled.result());
}

void tst_PasteAnalyzer::sqlSniff_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("sql");
    QTest::addRow("comments then select") << u"-- note\n/* block */\nSELECT 1"_s << true;
    QTest::addRow("standardSQL line") << u"#standardSQL\nselect * from t"_s << true;
    QTest::addRow("sentence with stop") << u"Select the best option."_s << false;
    QTest::addRow("sentence without stop") << u"Select the best option"_s << false;
    QTest::addRow("select name") << u"select id"_s << true;
    QTest::addRow("one line ending in a stop") << u"SELECT name FROM users WHERE id = 1."_s << false;
    QTest::addRow("two lines ending in a stop") << u"SELECT name FROM users\nWHERE id = 1."_s << true;
    QTest::addRow("with cte") << u"WITH t AS (SELECT 1) SELECT * FROM t"_s << true;
    QTest::addRow("update") << u"UPDATE users SET a = 1"_s << true;
    QTest::addRow("begin") << u"BEGIN;"_s << true;
    QTest::addRow("prose") << u"Update me later"_s << false;
    QTest::addRow("mysqldump opening")
        << u"-- MySQL dump 10.13\n/*!40101 SET @OLD_CHARACTER_SET_CLIENT=@@CHARACTER_SET_CLIENT */;\nSET NAMES utf8mb4;\nDROP TABLE t;"_s
        << true;
    QTest::addRow("pg_dump opening") << u"--\n-- PostgreSQL database dump\n--\n\nSET statement_timeout = 0;\n"_s << true;
    QTest::addRow("sqlite3 .dump opening") << u"PRAGMA foreign_keys=OFF;\nBEGIN TRANSACTION;\n"_s << true;
    QTest::addRow("pragma call") << u"PRAGMA table_info(orders);"_s << true;
    QTest::addRow("set in prose") << u"Set aside an hour for the review; bring the notes."_s << false;
    QTest::addRow("set without a value") << u"set up the server;"_s << false;
    QTest::addRow("prose over two lines naming FROM")
        << u"Select the rows you want to remove from the table\u2026\nThen update the index."_s << false;
    QTest::addRow("stops in a string and a comment")
        << u"SELECT 'Done.' AS note -- nightly. Really!\nFROM t"_s << true;
}

void tst_PasteAnalyzer::sqlSniff()
{
    QFETCH(QString, text);
    QFETCH(bool, sql);
    QCOMPARE(looksLikeSQL(text), sql);
}

void tst_PasteAnalyzer::jsonReportSections()
{
    QString members;
    for (int i = 0; i < 250; ++i)
        members += (i ? u","_s : QString()) + u"\"k%1\": %2"_s.arg(i, 3, 10, QChar(u'0')).arg(i);
    const PasteReport wide = automatic(u"{"_s + members + u"}"_s);
    QCOMPARE(std::get<PasteSection::Rows>(wide.sections.first().content).rows.size(), 200);
    QCOMPARE(wide.sections.first().copyText->split(u'\n').size(), 250);

    const QString text = u"{\"users\": [{\"id\": 1, \"email\": \"a@b.c\"}, {\"id\": 2, \"email\": null}],"
                         u" \"nested\": {\"b\": 1, \"a\": 2, \"c\": 3, \"d\": 4, \"e\": 5},"
                         u" \"auth\": {\"tokens\": [\""_s + kToken + u"\"]}}"_s;
    const PasteReport report = automatic(text);
    QCOMPARE(report.label, u"JSON"_s);
    QStringList titles;
    for (const auto &section : report.sections)
        titles.append(section.title);
    QCOMPARE(titles, (QStringList{u"Top-level"_s, u"Detected inside"_s, u"Fields · $.users · 2 items"_s, u"Formatted"_s}));
    const auto &top = std::get<PasteSection::Rows>(report.sections.at(0).content).rows;
    QCOMPARE(top.at(1).key, u"nested"_s);
    QCOMPARE(top.at(1).value, u"{ a, b, c, d, … }"_s);
    QCOMPARE(top.at(1).sub, u"object"_s);
    const auto &tokens = std::get<PasteSection::Rows>(report.sections.at(1).content).rows;
    QCOMPARE(tokens.size(), 1);
    QCOMPARE(tokens.first().key, u"$.auth.tokens[0]"_s);
    QCOMPARE(tokens.first().sub, u"JWT · HS256 · expires in 1h · sub 42"_s);
    QCOMPARE(tokens.first().action, kToken);
    const QString fields = std::get<PasteSection::Json>(report.sections.at(2).content).text;
    QVERIFY(fields.contains(u"\"email\" : \"string | null\""_s));
    QVERIFY(report.sections.at(2).initiallyCollapsed);
    const auto &formatted = std::get<PasteSection::AnnotatedJson>(report.sections.at(3).content);
    QCOMPARE(formatted.annotations.size(), 1);
    QCOMPARE(formatted.annotations.first().action, kToken);
    QVERIFY(formatted.text.split(u'\n').at(formatted.annotations.first().line).contains(kToken));
    QCOMPARE(report.formattedJSON, formatted.text);

    const PasteReport scalar = forced(u"42"_s, PasteKind::json);
    QCOMPARE(highlightValue(scalar, u"Root"_s), u"number"_s);
    QCOMPARE(highlightValue(scalar, u"Keys"_s), u"0"_s);
    QCOMPARE(highlightValue(scalar, u"Depth"_s), u"0"_s);
    QCOMPARE(scalar.sections.size(), 1);
    const PasteReport empty = automatic(u"{}"_s);
    QCOMPARE(highlightValue(empty, u"Root"_s), u"object{0}"_s);
    QCOMPARE(empty.sections.first().copyText, QString());
    QCOMPARE(automatic(u"{\"s\": \""_s + QString(100, u'x') + u"\"}"_s).sections.first().content,
             PasteSection::Content(PasteSection::Rows{{PasteRow{u"s"_s, u"\""_s + QString(89, u'x') + u"…"_s,
                                                                u"string"_s, PasteTone::fg, PasteTone::dim, false,
                                                                std::nullopt}}}));
    // Above 5,000,000 bytes the writer re-prints the document; the minified size is
    // still the compact writer's.
    QString large = u"["_s;
    for (int i = 0; large.size() < 5'100'000; ++i)
        large += (i ? u", "_s : QString()) + u"{\"s\": \"caf\\u00e9 \\/ \\n \\\" x\", \"n\": 1.50, \"i\": %1}"_s.arg(i);
    large += u"]"_s;
    const auto value = HostPlatform::JsonSerialization::read(QByteArrayView(large.toUtf8()));
    QVERIFY(value);
    const auto compact = HostPlatform::JsonSerialization::write(
        *value, HostPlatform::JsonWritingOption::fragmentsAllowed | HostPlatform::JsonWritingOption::withoutEscapingSlashes);
    const PasteReport big = automatic(large);
    QVERIFY(highlightValue(big, u"Size"_s).endsWith(u" → "_s + PasteFormat::byteSize(compact->size()) + u" min"_s));
    QVERIFY(big.formattedJSON->startsWith(u"[\n"_s));

    // An OpenAPI object goes to its report; without paths it stays JSON.
    QCOMPARE(automatic(u"{\"openapi\": \"3.0.0\", \"info\": {\"title\": \"T\", \"version\": \"1\"}, \"paths\": {}}"_s).label,
             u"OpenAPI"_s);
    QCOMPARE(automatic(u"{\"openapi\": \"3.0.0\"}"_s).label, u"JSON"_s);
}

void tst_PasteAnalyzer::objectOfManyObjects()
{
    // An object of many small objects (a package index) is walked member by member: looking
    // every name up again took hours for these 200,000 members. Its record array is found
    // under the first name that holds one.
    QString text = u"{"_s;
    for (int i = 0; i < 200'000; ++i)
        text += u"\"pkg-%1\":{\"version\":\"1.0.%1\"},"_s.arg(i);
    text += u"\"zz\":[{\"id\":1}]}"_s;
    const PasteReport report = automatic(text);
    QCOMPARE(report.label, u"JSON"_s);
    QStringList titles;
    for (const auto &section : report.sections)
        titles.append(section.title);
    QCOMPARE(titles, (QStringList{u"Top-level"_s, u"Fields · $.zz · 1 item"_s, u"Formatted"_s}));
}

void tst_PasteAnalyzer::jsonCorrection()
{
    const QString text = u"{\"a\": 1, // first\n \"b\": [1, 2,],\n}"_s;
    const PasteReport report = automatic(text);
    QCOMPARE(report.label, u"JSON"_s);
    QCOMPARE(report.highlights.last().label, u"Correction"_s);
    QCOMPARE(report.highlights.at(report.highlights.size() - 2).label, u"Size"_s);
    QCOMPARE(report.headlineHighlight()->label, u"Correction"_s);
    QCOMPARE(report.sections.last().title, u"Original input"_s);
    QVERIFY(report.sections.last().initiallyCollapsed);
    QCOMPARE(std::get<PasteSection::Text>(report.sections.last().content).text, text);
    QCOMPARE(report.sections.at(report.sections.size() - 2).title, u"Formatted"_s);

    const PasteReport slashes = automatic(u"{\"url\": \"https://example.com\"}"_s);
    QVERIFY(!slashes.highlight(u"Correction"_s));
}

void tst_PasteAnalyzer::jsonErrorCauses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cause");
    QTest::addRow("trailing comma") << u"{\"a\": 1,}"_s << u"Trailing comma"_s;
    QTest::addRow("missing value") << u"{\"a\":}"_s << u"Missing value"_s;
    QTest::addRow("unquoted key") << u"{\"a\": 1, b: 2}"_s << u"Unquoted object key"_s;
    QTest::addRow("single-quoted value") << u"{\"a\": 'x'}"_s << u"Single quotes — JSON needs double quotes"_s;
    QTest::addRow("comment") << u"{\"a\": 1 # c\n}"_s << u"Unexpected character"_s;
    QTest::addRow("line comment") << u"{\"a\": 1 // c\n}"_s << u"Comments are not allowed in JSON"_s;
    QTest::addRow("block comment") << u"{\"a\": 1, /* c */ \"b\": 2}"_s << u"Comments are not allowed in JSON"_s;
    QTest::addRow("slashes elsewhere") << u"{\"a\": 1 / 2, \"u\": \"//\"}"_s << u"Unexpected character"_s;
    QTest::addRow("stray plus beside a URL") << u"{\"url\": \"https://example.com\", \"n\": +1}"_s
                                            << u"Unexpected character"_s;
    QTest::addRow("cut off") << u"{\"a\": [1, 2"_s << u"Unexpected end — missing closing bracket or quote"_s;
}

void tst_PasteAnalyzer::jsonErrorCauses()
{
    QFETCH(QString, text);
    QFETCH(QString, cause);
    const auto read = HostPlatform::JsonSerialization::read(QByteArrayView(text.toUtf8()));
    QVERIFY(!read);
    const PasteReport report = PasteAnalyzer::jsonErrorDiagnosis(text, read.error());
    QCOMPARE(report.label, u"JSON · invalid"_s);
    QCOMPARE(highlightValue(report, u"Likely cause"_s), cause);
}

void tst_PasteAnalyzer::jsonErrorContextAndHeadline()
{
    QStringList lines;
    for (int i = 1; i <= 20; ++i)
        lines.append(i == 10 ? u"  \"k\": x,"_s : u"  \"k%1\": 1,"_s.arg(i));
    const QString text = u"{\n"_s + lines.join(u'\n') + u"\n}"_s;
    const PasteReport report = forced(text, PasteKind::json);
    QCOMPARE(report.label, u"JSON · invalid"_s);
    QCOMPARE(highlightValue(report, u"Line"_s), u"11"_s);
    QCOMPARE(highlightValue(report, u"Column"_s), u"8"_s);
    const auto &context = std::get<PasteSection::Lines>(report.sections.first().content).lines;
    QCOMPARE(context.size(), 8); // lines 8 to 14 and the caret
    QCOMPARE(context.first().text, u"   8    \"k7\": 1,\n"_s);
    QCOMPARE(context.at(3).text, u"  11    \"k\": x,\n"_s);
    QCOMPARE(context.at(3).tone, PasteTone::bad);
    QCOMPARE(context.at(4).text, QString(13, u' ') + u"^\n"_s);
    QCOMPARE(report.sections.first().title, u"Line 11, column 8 — Unexpected character"_s);
    QCOMPARE(report.sections.at(1).title, u"Parser message"_s);
    // The owner's headline: cause first, then the position.
    QCOMPARE(report.headlineHighlight()->value, u"Unexpected character · line 11, col 8"_s);

    const PasteReport start = forced(u"]"_s, PasteKind::json);
    QCOMPARE(highlightValue(start, u"Line"_s), u"1"_s);
    QCOMPARE(highlightValue(start, u"Column"_s), u"1"_s);
}

void tst_PasteAnalyzer::jwtRecognition()
{
    const auto parts = PasteAnalyzer::jwtParts(kToken);
    QVERIFY(parts);
    QCOMPARE(parts->header.value(u"alg").toString(), u"HS256"_s);
    QCOMPARE(parts->corrected, 0);
    QVERIFY(PasteAnalyzer::jwtParts(kToken.left(kToken.lastIndexOf(u'.') + 1)));           // empty signature
    QVERIFY(!PasteAnalyzer::jwtParts(kToken + u"\n"_s));                                       // line break
    QVERIFY(!PasteAnalyzer::jwtParts(kToken + u"=="_s));                                       // padding
    QVERIFY(!PasteAnalyzer::jwtParts(kToken + u".more"_s));                                    // fourth segment
    QVERIFY(!PasteAnalyzer::jwtParts(token(R"({"typ":"JWT"})", R"({"sub":"1"})")));            // no alg
    QVERIFY(!PasteAnalyzer::jwtParts(u"eyJhbGc.eyJzdWIiOiIxIn0.x"_s));                         // 7 characters
    QVERIFY(PasteAnalyzer::jwtParts(token(R"({"alg":"none"})", "{}", QString()).replace(u"e30"_s, u"e30gICAgICA"_s))); // empty payload

    const QString plain = token(R"({"alg":"RS256"})", R"({"a":1})");
    QCOMPARE(PasteAnalyzer::jwtSummary(plain, kNow), u"JWT · RS256"_s);
    const QString now = token(R"({"alg":"RS256"})", QByteArray(R"({"exp":)") + QByteArray::number(kNow.toSecsSinceEpoch()) + "}");
    QCOMPARE(PasteAnalyzer::jwtSummary(now, kNow), u"JWT · RS256 · expired in 0s"_s);
    const QString later = token(R"({"alg":"RS256"})", QByteArray(R"({"exp":)") + QByteArray::number(kNow.toSecsSinceEpoch() + 3900) + R"(,"sub":7})");
    QCOMPARE(PasteAnalyzer::jwtSummary(later, kNow), u"JWT · RS256 · expires in 1h 5m · sub 7"_s);
    QCOMPARE(PasteAnalyzer::jwtSummary(u"nope"_s, kNow), QString());
    // Claims far outside the calendar still read as a time, not as an overflow.
    QCOMPARE(PasteAnalyzer::jwtSummary(token(R"({"alg":"RS256"})", R"({"exp":1e300})"), kNow),
             u"JWT · RS256 · expires in the far future"_s);
    QCOMPARE(PasteAnalyzer::jwtSummary(token(R"({"alg":"RS256"})", R"({"exp":-1e300})"), kNow),
             u"JWT · RS256 · expired long ago"_s);

    const HostPlatform::JsonValue yes(true);
    const HostPlatform::JsonValue digits(u"12"_s);
    const HostPlatform::JsonValue number(12.5);
    QVERIFY(!PasteAnalyzer::claimNumber(&yes));
    QVERIFY(!PasteAnalyzer::claimNumber(&digits));
    QVERIFY(!PasteAnalyzer::claimNumber(nullptr));
    QCOMPARE(*PasteAnalyzer::claimNumber(&number), 12.5);
}

void tst_PasteAnalyzer::jwtSegmentRepair()
{
    const QString header = base64URL(R"({"alg":"HS256","typ":"JWT"})"); // eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9
    const auto clean = OCRRepair::decodeJWTSegment(header);
    QVERIFY(clean);
    QCOMPARE(clean->corrected, 0);

    for (const auto &[from, to] : {std::pair{u'c', u'C'}, std::pair{u'O', u'0'}, std::pair{u's', u'S'}}) {
        QString damaged = header;
        const qsizetype at = damaged.indexOf(from);
        QVERIFY(at >= 0);
        damaged[at] = to;
        QVERIFY2(!HostPlatform::JsonSerialization::read(QByteArray::fromBase64(damaged.toLatin1(), QByteArray::Base64UrlEncoding)),
                 qPrintable(damaged));
        const auto repaired = OCRRepair::decodeJWTSegment(damaged);
        QVERIFY2(repaired, qPrintable(damaged));
        QCOMPARE(repaired->corrected, 1);
        QCOMPARE(repaired->object, clean->object);
    }
    // A damaged header still reaches the JWT report, which counts the correction.
    QString damaged = kToken;
    damaged[damaged.indexOf(u'c')] = u'C';
    QCOMPARE(PasteAnalyzer::jwtParts(damaged)->corrected, 1);

    QVERIFY(!OCRRepair::decodeJWTSegment(u"abcde"_s)); // remainder 1
    QVERIFY(!OCRRepair::decodeJWTSegment(QString()));
    QVERIFY(!OCRRepair::decodeJWTSegment(base64URL("[1,2]")));
    QVERIFY(!OCRRepair::decodeJWTSegment(QString(20'001, u'A')));
    QVERIFY(!OCRRepair::bestLookalikeReading(QString(20'001, u'A')));
    // A misread that still decodes is taken as read.
    QString stillJSON = header;
    stillJSON.replace(u"JIUz"_s, u"JlUz"_s);
    const auto asRead = OCRRepair::decodeJWTSegment(stillJSON);
    QVERIFY(asRead);
    QCOMPARE(asRead->corrected, 0);
    QCOMPARE(asRead->object.value(u"alg").toString(), u"eS256"_s);
    // Past the search's limit a segment still decodes when it was read right.
    const QString long_ = base64URL("{\"k\":\"" + QByteArray(15'100, 'x') + "\"}");
    QVERIFY(long_.size() > 20'001);
    const auto longDecoded = OCRRepair::decodeJWTSegment(long_);
    QVERIFY(longDecoded);
    QCOMPARE(longDecoded->corrected, 0);
    QCOMPARE(OCRRepair::lookalikeVariants(u"l0").size(), 9);
    QCOMPARE(OCRRepair::lookalikeVariants(u"l0").first(), u"l0"_s);
    QCOMPARE(OCRRepair::lookalikeVariants(u"Il1O").size(), 81);
}

void tst_PasteAnalyzer::wrappedTokens_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("joined"); // empty: none
    QTest::addRow("one stop in all") << u"aaa.bbb\nccc"_s << QString();
    QTest::addRow("two stops over three lines") << u"aaa.bb\nb.cc\nc"_s << u"aaa.bbb.ccc"_s;
    QTest::addRow("blank lines and spaces") << u"aaa.bb  \r\n\r\n  b.ccc"_s << u"aaa.bbb.ccc"_s;
    QTest::addRow("single line") << u"aaa.bbb.ccc"_s << QString();
    QTest::addRow("foreign character") << u"aaa.bb=\nb.ccc"_s << QString();
    QTest::addRow("space inside a line") << u"aa a.bbb\nb.ccc"_s << QString();
    QTest::addRow("slash") << u"aaa.bb/\nb.ccc"_s << QString();
    QTest::addRow("quote") << u"aaa.bb\"\nb.ccc"_s << QString();
    QTest::addRow("two lines, two stops") << u"aaa.bbb.\nccc"_s << u"aaa.bbb.ccc"_s;
}

void tst_PasteAnalyzer::wrappedTokens()
{
    QFETCH(QString, text);
    QFETCH(QString, joined);
    QCOMPARE(OCRRepair::joinWrappedToken(text).value_or(QString()), joined);
}

void tst_PasteAnalyzer::textReportMeasuresAndHints()
{
    const PasteReport empty = PasteAnalyzer::textReport(QString());
    QCOMPARE(highlightValue(empty, u"Characters"_s), u"0"_s);
    QCOMPARE(highlightValue(empty, u"Words"_s), u"0"_s);
    QCOMPARE(highlightValue(empty, u"Lines"_s), u"1"_s);
    QCOMPARE(highlightValue(empty, u"Bytes"_s), u"0 B"_s);

    QCOMPARE(highlightValue(PasteAnalyzer::textReport(u"a\r\nb"_s), u"Lines"_s), u"3"_s);
    QCOMPARE(highlightValue(PasteAnalyzer::textReport(QStringList(1234, u"w"_s).join(u' ')), u"Words"_s),
             QLocale().toString(1234));

    // Megabytes are counted in pieces cut after line feeds; the counts are the whole text's:
    // "e" with a combining accent and a thumb with its skin tone are one character each, CR
    // LF one character and two line breaks, and an unpaired surrogate one byte.
    const QString line = u"caf\u00e9 e\u0301 \U0001F44D\U0001F3FD word\r\n"_s;
    const QString many = line.repeated(200'000) + QChar(0xD800);
    const PasteReport counted = PasteAnalyzer::textReport(many);
    QCOMPARE(highlightValue(counted, u"Characters"_s), QLocale().toString(200'000 * 14 + 1));
    QCOMPARE(highlightValue(counted, u"Words"_s), QLocale().toString(200'000 * 4 + 1));
    QCOMPARE(highlightValue(counted, u"Lines"_s), QString::number(400'001));
    QCOMPARE(highlightValue(counted, u"Bytes"_s), PasteFormat::byteSize(many.toUtf8().size()));

    const PasteReport long_ = PasteAnalyzer::textReport(QString(300, u' '));
    const auto &encoded = std::get<PasteSection::Rows>(long_.sections.at(1).content).rows;
    QCOMPARE(encoded.at(1).key, u"url"_s);
    QCOMPARE(encoded.at(1).value, QString(400 / 3, u' ').replace(u" "_s, u"%20"_s) + u"%"_s + u"…"_s);
    QCOMPARE(encoded.at(2).value, u"\""_s + QString(299, u' ') + u"…"_s.left(0) + QString(1, u' ') + u"\""_s);

    const PasteReport hidden = PasteAnalyzer::textReport(u"my token is\n"_s + kToken.left(30) + u"\n"_s + kToken.mid(30)
                                                         + u"\nthanks\n"_s + kToken);
    QCOMPARE(hidden.sections.last().title, u"Detected"_s);
    const auto &rows = std::get<PasteSection::Rows>(hidden.sections.last().content).rows;
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.first().value, kToken);
    QVERIFY(rows.first().sub.startsWith(u"JWT · HS256"_s));
    const PasteReport joinedWithFile = PasteAnalyzer::textReport(kToken + u"\nreport.pdf.backup"_s);
    QCOMPARE(joinedWithFile.sections.last().title, u"Encoded"_s);
}

void tst_PasteAnalyzer::detectors()
{
    using namespace PasteAnalyzer;
    QVERIFY(isUnixTimestamp(u"1700000000"_s));
    QVERIFY(isUnixTimestamp(u"1700000000123"_s));
    QVERIFY(isUnixTimestamp(u"1700000000123456"_s));
    QVERIFY(isUnixTimestamp(u"1700000000123456789"_s));
    QVERIFY(isUnixTimestamp(u"1700000000.5"_s));
    QVERIFY(!isUnixTimestamp(u"170000000"_s));
    QVERIFY(!isUnixTimestamp(u"9999999999"_s));
    QVERIFY(!isUnixTimestamp(u"0000000000"_s));

    QVERIFY(isLogfmtLine(u"level=info msg=started"_s));
    QVERIFY(!isLogfmtLine(u"a=1 b=2"_s));
    QVERIFY(!isLogfmtLine(u"level=info"_s));
    QVERIFY(isLogfmtLine(u"MSG=\"hello there\" LEVEL=warn"_s));

    QVERIFY(isJSONLogLine(u"{\"Level\":\"x\"}"_s));
    QVERIFY(!isJSONLogLine(u"{\"time\":\"x\"}"_s));
    QVERIFY(!isJSONLogLine(u"[1]"_s));

    QVERIFY(looksLikeCode(u"export async function load(a) {"_s));
    QVERIFY(!looksLikeCode(u"function load(a)"_s));
    QVERIFY(looksLikeCode(u"const f = (x) => x"_s));

    QVERIFY(isJSONLines(u"{\"a\":1}\n\n{\"b\":2}"_s));
    QVERIFY(!isJSONLines(u"{\"a\":1}"_s));
    QVERIFY(isJSONLines(u"{}\n{}\n{}\n{}\n{}\ngarbage"_s));
    QVERIFY(!isJSONLines(u"{}\n[1]\n{}"_s));

    QVERIFY(!hasControlCharacters(u"a\tb\r\nc"_s));
    QVERIFY(hasControlCharacters(u"a\u0000b"_s));
    QVERIFY(hasControlCharacters(u"\u001B[0m"_s));

    QVERIFY(!isMarkdownDocument(u"# Title\nname: value"_s));
    QVERIFY(isMarkdownDocument(u"# Title\nSome prose follows the heading."_s));
    QVERIFY(!isMarkdownDocument(u"[# not](markdown)"_s));

    QVERIFY(!csvReport(u"a,b,c"_s));
    QVERIFY(csvReport(u"a;b\nc;d"_s)); // as Home calls it
    QVERIFY(csvReport(u"a,b\n1,2"_s));
    // A fault past the first lines, which only the whole reading meets.
    QString longTable = u"id,qty\n"_s;
    while (longTable.size() < 40'000)
        longTable += u"7,36\n"_s;
    QVERIFY(csvReport(longTable));
    QVERIFY(!csvReport(longTable + u"1,2,3\n"_s));
    QVERIFY(!csvReport(longTable + u"9,\"x\"y\n"_s));

    // Ten lines, six of them logfmt with a level key: logs; five: not by that step.
    QStringList six{u"prose line comes first"_s};
    for (int i = 0; i < 6; ++i)
        six.append(u"level=info msg=m%1"_s.arg(i));
    for (int i = 0; i < 3; ++i)
        six.append(u"just words %1"_s.arg(i));
    QCOMPARE(automatic(six.join(u'\n')).label, u"Logs"_s);
}

void tst_PasteAnalyzer::secretNamesAndCallbacks()
{
    for (const QString &name : {u"API_KEY"_s, u"apikey"_s, u"Client_Secret"_s, u"SENTRY_DSN"_s, u"key"_s, u"KEY"_s,
                                u"PRIVATE_KEY"_s, u"x-api-key"_s})
        QVERIFY2(DesktopWorkspace::QelSecretFinder::isSensitiveName(name), qPrintable(name));
    for (const QString &name : {u"monkey"_s, u"keys"_s, u"state"_s, u"code"_s})
        QVERIFY2(!DesktopWorkspace::QelSecretFinder::isSensitiveName(name), qPrintable(name));
    QVERIFY(isSecretParameter(u"State"_s));

    QCOMPARE(redactedURL(u"https://user:pw@example.com/cb#access_token=abc&token_type=bearer&x=1"_s),
             u"https://user:%5Bredacted%5D@example.com/cb#access_token=%5Bredacted%5D&token_type=%5Bredacted%5D&x=1"_s);
    QCOMPARE(redactedURL(u"http://exa mple.com"_s), u"[redacted]"_s);

    QVERIFY(isOAuthCallbackURL(u"?code=a&state=b"_s));
    QVERIFY(isOAuthCallbackURL(u"#access_token=a"_s));
    QVERIFY(!isOAuthCallbackURL(u"callback?code=a&state=b"_s));
    QVERIFY(!isOAuthCallbackURL(u"https://a.example/cb?code=a&state=b c"_s));
    QCOMPARE(isOAuthCallbackURL(u"https://a.example/callback?code=1#state=2"_s)->size(), 2);
}

void tst_PasteAnalyzer::concurrentAnalysesAgree()
{
    // The engine is pure and shares only its expression cache: eight threads analysing
    // the same pastes at once give what one thread gives.
    const QStringList pastes = {kToken, u"{\"a\": [1, 2, {\"b\": null}]}"_s, u"name: a\nlist:\n  - 1\n  - 2"_s,
                                u"level=info msg=a\nlevel=warn msg=b"_s, u"0 9 * * 1-5"_s, u"[1, 2"_s,
                                u"SGVsbG8sIHdvcmxkIQ=="_s, u"A=1\nB=2"_s, u"#38bdf8"_s, u"just words"_s};
    QList<PasteReport> expected;
    for (const QString &paste : pastes)
        expected.append(automatic(paste));
    std::atomic_int mismatches = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int round = 0; round < 20; ++round)
                for (qsizetype i = 0; i < pastes.size(); ++i)
                    if (!(automatic(pastes.at(i)) == expected.at(i)))
                        ++mismatches;
        });
    for (auto &thread : threads)
        thread.join();
    QCOMPARE(mismatches.load(), 0);
}

QTEST_GUILESS_MAIN(tst_PasteAnalyzer)
#include "tst_PasteAnalyzer.moc"
