#include "HostPlatform/Text.h"
#include "Engines/AI/Paste/InspectionAIInput.h"

#include <QTest>

using namespace WorkspaceFeature;
using namespace Qt::Literals::StringLiterals;
using Optional = std::optional<QString>;

namespace {

QString base64url(const QByteArray &json)
{
    return QString::fromLatin1(json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString token(const QByteArray &header, const QByteArray &payload)
{
    return base64url(header) + u'.' + base64url(payload) + u".c2lnbmF0dXJl"_s;
}

qsizetype bytes(const QString &text)
{
    return HostPlatform::Text::utf8Length(text);
}

} // namespace

class InspectionAIInputTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void explainable_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("explainable");
        QTest::addRow("text error line") << u"ok\nError: disk full\n"_s << u"Text"_s << true;
        QTest::addRow("text exception name") << u"got java.io.IOException: closed"_s << u"Text"_s << true;
        QTest::addRow("text HTTP 503") << u"upstream said HTTP/1.1 503 then stopped"_s << u"Text"_s << true;
        QTest::addRow("text phrase") << u"ssh: connect: Connection refused"_s << u"Text"_s << true;
        QTest::addRow("text indented warning") << u"   warning: unused variable"_s << u"Text"_s << true;
        QTest::addRow("text stack trace")
            << u"Traceback\n  File \"a.py\", line 1, in <module>\n    x()\nNameError: name 'x' is not defined"_s
            << u"Text"_s << true;
        QTest::addRow("dotted error name") << u"at x: com.acme.Bad.Thing.Error: boom"_s << u"Text"_s << true;
        QTest::addRow("dots alone before Error:") << u"see ...Error: here"_s << u"Text"_s << false;
        QTest::addRow("warning on a later line") << u"\n\n\t warning: x"_s << u"Text"_s << true;
        QTest::addRow("text without error") << u"All systems nominal."_s << u"Text"_s << false;
        QTest::addRow("word error mid-line") << u"no error here"_s << u"Text"_s << false;
        QTest::addRow("format label case") << u"Error: disk full"_s << u"text"_s << false;
        QTest::addRow("JSON label") << u"Error: disk full"_s << u"JSON"_s << false;
        QTest::addRow("too large") << u"Error: x\n"_s + QString(128'000, u'a') << u"Text"_s << false;
        QTest::addRow("log warn level") << u"{\"level\":\"warn\",\"msg\":\"slow\"}"_s << u"Logs"_s << true;
        QTest::addRow("log info only") << u"{\"level\":\"info\",\"msg\":\"fine\"}\n{\"level\":\"debug\",\"msg\":\"ok\"}"_s
                                       << u"Logs"_s << false;
        QTest::addRow("log message pattern") << u"{\"level\":\"info\",\"msg\":\"permission denied on /x\"}"_s
                                             << u"Logs"_s << true;
        QTest::addRow("log error field") << u"{\"level\":\"info\",\"msg\":\"done\",\"error\":\"EOF\"}"_s << u"Logs"_s
                                         << true;
        QTest::addRow("log empty error field")
            << u"{\"level\":\"info\",\"msg\":\"done\",\"error\":\" null \"}"_s << u"Logs"_s << false;
        QTest::addRow("log error field false") << u"{\"level\":\"info\",\"msg\":\"done\",\"err\":false}"_s << u"Logs"_s
                                               << false;
        QTest::addRow("log status 502") << u"{\"level\":\"info\",\"msg\":\"done\",\"status\":502}"_s << u"Logs"_s
                                        << true;
        QTest::addRow("log status 200") << u"{\"level\":\"info\",\"msg\":\"done\",\"status_code\":200}"_s
                                        << u"Logs"_s << false;
        QTest::addRow("log status 600") << u"{\"level\":\"info\",\"msg\":\"done\",\"http.status_code\":\"600\"}"_s
                                        << u"Logs"_s << false;
        QTest::addRow("logfmt error level") << u"time=1 level=error msg=boom"_s << u"Logs"_s << true;
        // An entry that holds a secret is explained like any other: its secret is masked on the way.
        QTest::addRow("error with a URL password")
            << u"2026-01-01T10:00:00Z ERROR db connect failed: postgres://app:S3cretPass9@db:5432/app"_s << u"Logs"_s << true;
        QTest::addRow("logfmt error with a password")
            << u"time=1 level=error msg=\"login failed\" password=hunter2secret"_s << u"Logs"_s << true;
        QTest::addRow("JSON error with a token")
            << u"{\"level\":\"error\",\"msg\":\"auth failed\",\"token\":\"ghp_abcdefghijklmnopqrstuvwxyz0123456789\"}"_s
            << u"Logs"_s << true;
    }

    void explainable()
    {
        QFETCH(QString, source);
        QFETCH(QString, format);
        QFETCH(bool, explainable);
        QCOMPARE(containsExplainableError(source, format), explainable);
    }

    void jsonMasking_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("masked");
        QTest::addRow("keys sorted, secrets redacted")
            << u"{\"plain\": 1, \"apiKey\": {\"a\": 2}, \"Authorization\": \"Bearer abcdefgh12\"}"_s
            << u"{\"Authorization\":\"[REDACTED]\",\"apiKey\":\"[REDACTED]\",\"plain\":1}"_s;
        QTest::addRow("Bearer in a note")
            << u"{\"note\": \"sent Bearer abcdefgh12 today\"}"_s << u"{\"note\":\"sent Bearer [REDACTED] today\"}"_s;
        QTest::addRow("short credential stays")
            << u"{\"note\": \"Bearer abc\"}"_s << u"{\"note\":\"Bearer abc\"}"_s;
        QTest::addRow("pretty printed comes back compact")
            << u"{\n  \"a\" : [1, 2],\n  \"url\" : \"http://x/y\"\n}"_s << u"{\"a\":[1,2],\"url\":\"http:\\/\\/x\\/y\"}"_s;
        QTest::addRow("x-api-key header") << u"{\"x-api-key\": \"k-123\"}"_s << u"{\"x-api-key\":\"[REDACTED]\"}"_s;
        QTest::addRow("key names")
            << u"{\"accessToken\":1,\"privateKey\":2,\"SENTRY_DSN\":3,\"ssh_key\":4,\"key\":5,\"keyboard\":6,\"monkey\":7,\"auth\":8}"_s
            << u"{\"SENTRY_DSN\":\"[REDACTED]\",\"accessToken\":\"[REDACTED]\",\"auth\":\"[REDACTED]\",\"key\":\"[REDACTED]\",\"keyboard\":6,\"monkey\":7,\"privateKey\":\"[REDACTED]\",\"ssh_key\":\"[REDACTED]\"}"_s;
        QTest::addRow("array of objects")
            << u"[{\"password\": \"p\"}, \"x\"]"_s << u"[{\"password\":\"[REDACTED]\"},\"x\"]"_s;
        QTest::addRow("top-level string is text") << u"\"password=hunter22\""_s << u"\"password=[REDACTED]\""_s;
        QTest::addRow("top-level number is text") << u"42"_s << u"42"_s;
    }

    void jsonMasking()
    {
        QFETCH(QString, text);
        QFETCH(QString, masked);
        QCOMPARE(maskForInspectionAI(text), masked);
    }

    void textMasking_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("masked");
        QTest::addRow("password =") << u"login password=hunter2 ok"_s << u"login password=[REDACTED] ok"_s;
        QTest::addRow("single-quoted api_key") << u"api_key: 'abc def'"_s << u"api_key: '[REDACTED]'"_s;
        QTest::addRow("x-api-key header") << u"X-Api-Key: k-123"_s << u"X-Api-Key: [REDACTED]"_s;
        QTest::addRow("quoted name") << u"\"secret\": \"s3\""_s << u"\"secret\": \"[REDACTED]\""_s;
        QTest::addRow("URL password") << u"db postgres://app:pa55@db:5432/x"_s << u"db postgres://app:[REDACTED]@db:5432/x"_s;
        QTest::addRow("a word after token is no token") << u"the token validation failed"_s << u"the token validation failed"_s;
        QTest::addRow("AWS key id and secret in prose")
            << u"aws id AKIA"_s + u"Q3EGRZ7XKPLM4T2B secret "_s + u"wJalrXUtnFEMI/K7MDENG/bPxRfiCY"_s + u"EXAMPLEK1Y"_s
            << u"aws id [REDACTED] secret [REDACTED]"_s;
        QTest::addRow("password in prose") << u"db password is hunter2-x9"_s << u"db password is [REDACTED]"_s;
        QTest::addRow("database URL") << u"dsn postgres://admin:hunter2-x9@db/app"_s
                                      << u"dsn postgres://admin:[REDACTED]@db/app"_s;
        QTest::addRow("key id in a log line") << u"level=info aws_key=AKIA"_s + u"Q3EGRZ7XKPLM4T2B"_s
                                             << u"level=info aws_key=[REDACTED]"_s;
        QTest::addRow("scheme word kept as written") << u"BASIC dXNlcjpwYXNz"_s << u"BASIC [REDACTED]"_s;
        QTest::addRow("JWT word")
            << u"got eyJhbGciOi.eyJzdWIiOi.sig here"_s << u"got [REDACTED] here"_s;
        QTest::addRow("non-ASCII text still masked") << u"é password=geheim"_s << u"é password=[REDACTED]"_s;
        QTest::addRow("nothing secret") << u"all fine: 3 items"_s << u"all fine: 3 items"_s;
    }

    void textMasking()
    {
        QFETCH(QString, text);
        QFETCH(QString, masked);
        QCOMPARE(maskForInspectionAI(text), masked);
        QCOMPARE(maskSecretsInText(text), masked);
    }

    void backtrackingTextsEndInTime()
    {
        // Each of these once made an expression walk the rest of the text from every word.
        QString dotted = u"x "_s;
        while (dotted.size() < 120'000)
            dotted += u"a."_s;
        QVERIFY(!containsExplainableError(dotted + u" failed"_s, u"Text"_s));
        QVERIFY(containsExplainableError(dotted + u" java.lang.IllegalStateException: x"_s, u"Text"_s));
        QVERIFY(!containsExplainableError(QString(120'000, u'\n') + u"x failed"_s, u"Text"_s));
        QVERIFY(containsExplainableError(QString(1000, u'\n') + u"  Error: disk full"_s, u"Text"_s));
        QString dashed;
        while (dashed.size() < 120'000)
            dashed += u"a-"_s;
        const QString masked = maskSecretsInText(dashed + u" password"_s);
        QVERIFY(masked == dashed + u" password"_s || masked == u"[REDACTED]"_s);
    }

    void ndjsonAndLineEnds()
    {
        const QString log = u"{\"b\":1,\"token\":\"t\"}\r\nplain password=x\r\n{\"a\":\"ok\"}"_s;
        QCOMPARE(maskForInspectionAI(log),
                 u"{\"b\":1,\"token\":\"[REDACTED]\"}\n\nplain password=[REDACTED]\n\n{\"a\":\"ok\"}"_s);
        // Every newline character ends a line.
        QCOMPARE(maskForInspectionAI(u"a\u2028password=1\u0085b\u000Bc"_s), u"a\npassword=[REDACTED]\nb\nc"_s);
        // A JSON line among others is written again as the whole document would be.
        QCOMPARE(maskForInspectionAI(u"x\n{\"z\":1,\"a\":2}"_s), u"x\n{\"a\":2,\"z\":1}"_s);
    }

    void veryDeepJSONIsMaskedAsText()
    {
        const QString deep = QString(600, u'[') + u"\"password=abc\""_s + QString(600, u']');
        const QString masked = maskForInspectionAI(deep);
        QVERIFY(masked.contains(u"password=[REDACTED]"));
        QCOMPARE(jsonShapeSummary(deep), Optional());
    }

    void jwtDecoding()
    {
        const QString jwt = token(R"({"typ":"JWT","alg":"HS256"})",
                                  R"({"sub":"42","password":"pw","iat":1714564800,"exp":1714568400.9,"nbf":"x","auth_time":1714564700})");
        const Optional decoded = decodeJWTForInspection(u"  Authorization: Bearer "_s + jwt + u"\n"_s);
        QVERIFY(decoded);
        QVERIFY(decoded->startsWith(u"Decoded JWT (signature omitted, not verified)\nHeader:\n{\n"_s));
        QVERIFY(decoded->indexOf(u"\"alg\"") < decoded->indexOf(u"\"typ\""));
        QVERIFY(decoded->contains(u"\nClaims:\n{\n"_s));
        QVERIFY(decoded->endsWith(u"\nDates (UTC): exp = 2024-05-01T13:00:00Z, iat = 2024-05-01T12:00:00Z, "
                                  u"auth_time = 2024-05-01T11:58:20Z"_s));
        // The decoded text is masked line by line like any source.
        QVERIFY(maskForInspectionAI(*decoded).contains(u"\"password\" : \"[REDACTED]\""_s)
                || maskForInspectionAI(*decoded).contains(u"\"password\": \"[REDACTED]\""_s));
    }

    void jwtEdges_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("decodes");
        const QString header = base64url(R"({"alg":"none"})");
        const QString payload = base64url(R"({"sub":"1"})");
        QTest::addRow("three parts") << header + u'.' + payload + u'.' << true;
        QTest::addRow("bearer lower case") << u"bearer "_s + header + u'.' + payload + u".x"_s << true;
        QTest::addRow("two parts") << header + u'.' + payload << false;
        QTest::addRow("four parts") << header + u'.' + payload + u".x.y"_s << false;
        QTest::addRow("payload not an object") << header + u'.' + base64url("[1]") + u".x"_s << false;
        QTest::addRow("not base64") << u"a.b.c"_s << false;
    }

    void jwtEdges()
    {
        QFETCH(QString, text);
        QFETCH(bool, decodes);
        QCOMPARE(decodeJWTForInspection(text).has_value(), decodes);
    }

    void jwtDatesOutOfRange()
    {
        const Optional decoded = decodeJWTForInspection(token(R"({"alg":"none"})", R"({"exp":1e300,"iat":-1e20})"));
        QVERIFY(decoded);
        QVERIFY(!decoded->contains(u"Dates (UTC)"));
        const Optional zero = decodeJWTForInspection(token(R"({"alg":"none"})", R"({"iat":0})"));
        QVERIFY(zero->endsWith(u"Dates (UTC): iat = 1970-01-01T00:00:00Z"_s));
    }

    void shapeSummary_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Optional>("summary");
        QTest::addRow("object")
            << u"{\"b\":[1,2],\"a\":{\"x\":1.5,\"y\":null,\"z\":true},\"c\":[],\"d\":[{\"k\":1}],\"e\":\"s\",\"f\":2.0}"_s
            << Optional(u"JSON structure (values omitted):\nroot: object\n  a: object\n    x: number\n    y: null\n"
                        u"    z: boolean\n  b: array<integer> (2 items)\n  c: array<empty> (0 items)\n"
                        u"  d: array<object> (1 items)\n    k: integer\n  e: string\n  f: integer"_s);
        QTest::addRow("mixed array") << u"[{\"a\":1},2]"_s
                                     << Optional(u"JSON structure (values omitted):\nroot: array<object> (2 items)"_s);
        QTest::addRow("scalar") << u"\"hi\""_s << Optional(u"JSON structure (values omitted):\nroot: string"_s);
        QTest::addRow("not JSON") << u"{nope"_s << Optional();
    }

    void shapeSummary()
    {
        QFETCH(QString, text);
        QFETCH(Optional, summary);
        QCOMPARE(jsonShapeSummary(text), summary);
    }

    void shapeSummaryUnionDepthAndWidth()
    {
        QStringList objects;
        for (int i = 0; i < 1000; ++i)
            objects.append(u"{\"k%1\":%1}"_s.arg(i));
        const Optional wide = jsonShapeSummary(u'[' + objects.join(u',') + u']');
        QVERIFY(wide);
        const QStringList lines = wide->split(u'\n');
        QCOMPARE(lines.size(), 400); // the header counts
        QCOMPARE(lines[1], u"root: array<object> (1000 items)"_s);
        QCOMPARE(lines[2], u"  k0: integer"_s);

        QString deep = u"1"_s;
        for (int i = 0; i < 10; ++i)
            deep = u"{\"n\":"_s + deep + u'}';
        const QStringList levels = jsonShapeSummary(deep)->split(u'\n');
        QCOMPARE(levels.size(), 1 + 8); // depths 0 to 7
        QCOMPARE(levels.last(), QString(14, u' ') + u"n: object"_s);
    }

    void excerpt()
    {
        QStringList lines;
        for (int i = 0; i < 30; ++i)
            lines.append(u"info step %1 fine"_s.arg(i));
        lines[10] = u"ERROR job 1 failed"_s;
        lines[20] = u"ERROR job 22 failed"_s;
        const Optional excerpt = logExcerpt(lines.join(u'\n'), 4000);
        QCOMPARE(excerpt,
                 Optional(u"Log excerpt from 30 lines: errors, warnings and stack frames with nearby lines; repeats "
                          u"folded.\ninfo step 8 fine  (×8)\nERROR job 1 failed  (×2)"_s));
    }

    void excerptNone_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addRow("three lines") << u"error\nb\nc"_s;
        QTest::addRow("nothing matches") << u"a\nb\nc\nd\ne"_s;
        QTest::addRow("everything near a match") << u"a\nb\nerror\nd\ne"_s;
    }

    void excerptNone()
    {
        QFETCH(QString, text);
        QCOMPARE(logExcerpt(text, 4000), Optional());
    }

    void excerptHeadAndTail()
    {
        QStringList lines;
        for (int i = 0; i < 200; ++i)
            lines.append(i % 7 == 0 ? u"ERROR failure %1 %2"_s.arg(QChar(u'a' + i % 26)).arg(QString(40, QChar(u'a' + i % 26)))
                                    : u"quiet %1"_s.arg(QString(30, QChar(u'A' + i % 26))));
        const QString text = lines.join(u'\n');
        const Optional excerpt = logExcerpt(text, 600);
        QVERIFY(excerpt);
        QVERIFY(bytes(*excerpt) <= 600);
        const QStringList parts = excerpt->split(u'\n');
        QVERIFY(parts[0].startsWith(u"Log excerpt from 200 lines"_s));
        const qsizetype note = parts.indexOf(QRegularExpression(u"^… \\d+ more lines …$"_s));
        QVERIFY(note > 1);
        QVERIFY(note < parts.size() - 1);
        QVERIFY(parts.last().startsWith(u"quiet"_s) || parts.last().startsWith(u"ERROR"_s));
        // The first line alone costs more than half the room: no excerpt.
        QStringList wide = lines;
        wide[0] = u"ERROR "_s + QString(500, u'x');
        QCOMPARE(logExcerpt(wide.join(u'\n'), 600), Optional());
    }

    void excerptOneLeftOut()
    {
        // The head takes two lines; the tail skips the long line and takes the three others.
        const QStringList lines{u"ERROR a"_s, u"x"_s, u"y"_s, u"ERROR b "_s + QString(91, u'b'), u"z"_s, u"w"_s,
                                u"q"_s,       u"r"_s, u"s"_s};
        const QString header = u"Log excerpt from 9 lines: errors, warnings and stack frames with nearby lines; repeats folded."_s;
        const Optional excerpt = logExcerpt(lines.join(u'\n'), bytes(header) + 40 + 20);
        QCOMPARE(excerpt, Optional(header + u"\nERROR a\nx\n… 1 more lines …\ny\nz\nw"_s));
    }

    void prepare()
    {
        const QString exact = u"Error: x\n"_s + QString(4000 - 9, u'a');
        QCOMPARE(bytes(exact), 4000);
        QCOMPARE(prepareInspectionInput(exact, u"Text"_s, InspectionAIAction::explain, 4000), exact);

        QStringList lines;
        for (int i = 0; i < 400; ++i)
            lines.append(u"info step %1 is fine and quiet"_s.arg(i));
        lines[200] = u"FATAL out of memory"_s;
        const QString log = lines.join(u'\n');
        QVERIFY(bytes(log) > 4000);
        const QString shortened = prepareInspectionInput(log, u"Logs"_s, InspectionAIAction::explain, 4000);
        QVERIFY(shortened.startsWith(u"Log excerpt from 400 lines"_s));
        QCOMPARE(prepareInspectionInput(log, u"Logs"_s, InspectionAIAction::draftCode, 4000), log);
        QCOMPARE(prepareInspectionInput(log, u"YAML"_s, InspectionAIAction::explain, 4000), log);

        QStringList members;
        for (int i = 0; i < 150; ++i)
            members.append(u"\"key%1\":\"value value value\""_s.arg(i, 3, 10, QChar(u'0')));
        const QString json = u'{' + members.join(u',') + u'}';
        const QString summary = prepareInspectionInput(json, u"JSON · invalid"_s, InspectionAIAction::rootCause, 4000);
        QVERIFY(summary.startsWith(u"JSON structure (values omitted):\nroot: object\n  key000: string"_s));
    }

    void cap_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("limit");
        QTest::addColumn<QString>("capped");
        QTest::addRow("at the limit") << QString(4000, u'a') << qsizetype(4000) << QString(4000, u'a');
        QTest::addRow("4,500 bytes") << QString(4500, u'a') << qsizetype(4000)
                                     << QString(1960, u'a') + u"\n… (0 KB left out) …\n"_s + QString(1960, u'a');
        QTest::addRow("limit under 80") << QString(100, u'a') << qsizetype(79) << u"\n… (0 KB left out) …\n"_s;
        QTest::addRow("10 KB") << QString(10'000, u'b') << qsizetype(4000)
                               << QString(1960, u'b') + u"\n… (6 KB left out) …\n"_s + QString(1960, u'b');
    }

    void cap()
    {
        QFETCH(QString, text);
        QFETCH(qsizetype, limit);
        QFETCH(QString, capped);
        QCOMPARE(capUTF8Bytes(text, limit), capped);
    }

    void capCutsCharactersIntoReplacement()
    {
        // 1959 ASCII bytes, then a two-byte letter across the head's edge; the tail starts inside one.
        const QString text = QString(1959, u'a') + u"é"_s + QString(1000, u'm') + u"é"_s + QString(1959, u'z');
        const QString capped = capUTF8Bytes(text, 4000);
        const QString head = capped.section(u'\n', 0, 0);
        const QString tail = capped.section(u'\n', 2);
        QCOMPARE(head, QString(1959, u'a') + QChar(0xFFFD));
        QCOMPARE(tail, QString(QChar(0xFFFD)) + QString(1959, u'z'));
    }
};

QTEST_GUILESS_MAIN(InspectionAIInputTest)
#include "tst_inspectionaiinput.moc"
