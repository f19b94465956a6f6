#include "Engines/Curl/QelCurlTool.h"

#include "Engines/Curl/CurlBodyFormatter.h"

#include <QDateTime>

#include <QTest>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;

namespace {

QString segment(const QByteArray &json)
{
    return QString::fromLatin1(json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString jwt(const QByteArray &header, const QByteArray &payload)
{
    return segment(header) + QStringLiteral(".") + segment(payload) + QStringLiteral(".c2ln");
}

const double now = 1'700'000'000;

} // namespace

class TestQelCurlTool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void base64URLJSON_data()
    {
        QTest::addColumn<QString>("segment");
        QTest::addColumn<QString>("json"); // compact text of the value; empty for none
        // {"alg":"HS256","typ":"JWT"}
        QTest::addRow("jwt header") << "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9"
                                    << R"({"alg":"HS256","typ":"JWT"})";
        // "_" and "-" of the URL-safe alphabet, padding left out
        QTest::addRow("url-safe unpadded") << "WyI_Pz4iXQ" << R"(["??>"])";
        QTest::addRow("url-safe dash") << "In5-PyI" << R"("~~?")";
        QTest::addRow("standard padded") << QString::fromLatin1(QByteArray("[1,2]").toBase64()) << "[1,2]";
        QTest::addRow("utf-8 text") << QString::fromLatin1(QByteArray("\"\xc3\xa9\"").toBase64()) << "\"é\"";
        QTest::addRow("not base64") << "eyJ!" << "";
        QTest::addRow("invalid utf-8") << QString::fromLatin1(QByteArray("\"\xff\"").toBase64()) << "";
        QTest::addRow("not json") << QString::fromLatin1(QByteArray("{a}").toBase64()) << "";
        QTest::addRow("empty") << "" << "";
    }

    void base64URLJSON()
    {
        QFETCH(QString, segment);
        QFETCH(QString, json);
        const std::optional<QelJSON> value = decodeBase64URLJSON(segment);
        QCOMPARE(value.has_value(), !json.isEmpty());
        if (value)
            QCOMPARE(value->toJSONText(), json);
    }

    void indentedJSON_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<int>("blanks");
        QTest::addColumn<QString>("expected");
        QTest::addRow("empty object") << "{}" << 4 << "{}";
        QTest::addRow("no blanks") << R"({"a":[1]})" << 0 << "{\n  \"a\": [\n    1\n  ]\n}";
        QTest::addRow("two blanks") << R"({"a":1,"b":2})" << 2 << "{\n    \"a\": 1,\n    \"b\": 2\n  }";
    }

    void indentedJSON()
    {
        QFETCH(QString, json);
        QFETCH(int, blanks);
        QFETCH(QString, expected);
        QCOMPARE(indentedJSONText(*QelJSON::parse(json), blanks), expected);
    }

    void urlParts_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QStringList>("parts"); // protocol, host, port, origin, pathname, fragment, user
        QTest::addColumn<QString>("query");     // name=value pairs joined with "|"
        QTest::addRow("mixed case") << "HTTPS://Api.H.test:443/a%20b?x=1&y=a+b&z=%E2%82%AC#frag"
                                    << QStringList{"https", "api.h.test", "", "https://api.h.test", "/a%20b", "frag", ""}
                                    << "x=1|y=a b|z=€";
        QTest::addRow("port") << "http://h.test:8080"
                              << QStringList{"http", "h.test", "8080", "http://h.test:8080", "/", "", ""} << "";
        QTest::addRow("file") << "file:///tmp/x" << QStringList{"file", "", "", "null", "/tmp/x", "", ""} << "";
        QTest::addRow("mailto") << "mailto:a" << QStringList{"mailto", "", "", "null", "a", "", ""} << "";
        QTest::addRow("blank in path") << "https://h.test/a b"
                                       << QStringList{"https", "h.test", "", "https://h.test", "/a%20b", "", ""} << "";
        QTest::addRow("user kept, password not") << "https://ann:pw@h.test/"
                                                 << QStringList{"https", "h.test", "", "https://h.test", "/", "", "ann"}
                                                 << "";
    }

    void urlParts()
    {
        QFETCH(QString, url);
        QFETCH(QStringList, parts);
        QFETCH(QString, query);
        const std::optional<QelURLParts> read = QelURLParts::parse(url);
        QVERIFY(read);
        QCOMPARE((QStringList{read->protocolName, read->host, read->port, read->origin, read->pathname, read->fragment,
                              read->user}),
                 parts);
        QStringList pairs;
        for (const auto &[name, value] : read->query)
            pairs.append(name + u'=' + value);
        QCOMPARE(pairs.join(u'|'), query);
    }

    void urlRefused_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addRow("no scheme") << "h.test/path";
        QTest::addRow("no host") << "http:/x";
        QTest::addRow("empty") << "";
    }

    void urlRefused()
    {
        QFETCH(QString, url);
        QVERIFY(!QelURLParts::parse(url));
    }

    void query()
    {
        const QList<QelCurlPair> expected = {{"a", "1"}, {"b", ""}, {"", "c"}, {"d", "%zz"}};
        QCOMPARE(QelURLParts::parseQuery(u"a=1&&b&=c&d=%zz"), expected);
    }

    void expiry_data()
    {
        QTest::addColumn<double>("ms");
        QTest::addColumn<QString>("text");
        QTest::addRow("days") << 90'061'000.0 << "expires in 1d 1h";
        QTest::addRow("minutes ago") << -125'000.0 << "expired 2m 5s ago";
        QTest::addRow("hours") << 3'660'000.0 << "expires in 1h 1m";
        QTest::addRow("zero") << 0.0 << "expired 0m 0s ago";
        QTest::addRow("beyond 64 bits") << 1e300 << "expires in a very long time";
        QTest::addRow("not finite") << -qInf() << "expired a very long time ago";
    }

    void expiry()
    {
        QFETCH(double, ms);
        QFETCH(QString, text);
        QCOMPARE(QelCurlRows::expiryText(ms), text);
    }

    void tokens()
    {
        const QString token = jwt(R"({"alg":"HS256"})", R"({"sub":"ann","exp":1700090061,"iat":1700000000,"n":1.5})");
        const QelCurlRow row = QelCurlRows::makeRow(3, "Authorization", "bearer " + token, now);
        QCOMPARE(row.id, 3);
        QVERIFY(row.token);
        QCOMPARE(row.token->raw, token);
        QCOMPARE(row.token->summary, "JWT · HS256 · expires in 1d 1h · sub ann");
        QCOMPARE(row.token->shown, "Bearer " + token.first(5) + "••••" + token.last(6));
        QVERIFY(!row.token->expired);
        QCOMPARE(row.token->claims.size(), 4);
        QCOMPARE(row.token->claims[1].key, "exp");
        QVERIFY(row.token->claims[1].isTime);
        QCOMPARE(row.token->claims[1].hint,
                 QDateTime::fromSecsSinceEpoch(1700090061).toString(u"d MMM, HH:mm:ss"));
        QCOMPARE(row.token->claims[3].value, "1.5");
        QVERIFY(!row.token->claims[3].isTime);

        const QelCurlRow expired = QelCurlRows::makeRow(0, "t", jwt(R"({"alg":{"x":1}})", R"({"exp":1699999875,"iat":"x"})"), now);
        QVERIFY(expired.token && expired.token->expired);
        QCOMPARE(expired.token->summary, R"(JWT · {"x":1} · expired 2m 5s ago)");
        QVERIFY(!expired.token->claims[1].isTime);
        QCOMPARE(expired.token->claims[1].hint, "");

        const QelCurlRow noExpiry = QelCurlRows::makeRow(0, "t", jwt(R"({"typ":"x"})", "[1]"), now);
        QVERIFY(noExpiry.token && !noExpiry.token->expired);
        QCOMPARE(noExpiry.token->summary, "JWT · no expiry");
        QVERIFY(noExpiry.token->claims.isEmpty());
    }

    void notTokens_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addRow("payload not JSON") << segment(R"({"typ":"x"})") + ".bm90.c2ln";
        QTest::addRow("one segment") << "eyJhbGciOiJIUzI1NiJ9";
        QTest::addRow("text around") << "x " + jwt(R"({"typ":"x"})", "{}");
        QTest::addRow("four segments") << jwt(R"({"typ":"x"})", "{}") + ".x";
    }

    void notTokens()
    {
        QFETCH(QString, value);
        QVERIFY(!QelCurlRows::makeRow(0, "k", value, now).token);
    }

    void formats_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("expected");
        QTest::addRow("fetch") << 1 << "const res = await fetch(\"https://h.test/api?page=2\", {\n"
                                       "  method: \"POST\",\n"
                                       "  headers: {\n"
                                       "    \"Content-Type\": \"application/json\"\n"
                                       "  },\n"
                                       "  body: \"{\\\"a\\\":1}\",\n"
                                       "});\n"
                                       "const data = await res.json();";
        QTest::addRow("python") << 2 << "import requests\n"
                                        "\n"
                                        "res = requests.post(\n"
                                        "    \"https://h.test/api\",\n"
                                        "    params={\n"
                                        "      \"page\": \"2\"\n"
                                        "    },\n"
                                        "    headers={\n"
                                        "      \"Content-Type\": \"application/json\"\n"
                                        "    },\n"
                                        "    data=\"{\\\"a\\\":1}\",\n"
                                        ")\n"
                                        "data = res.json()";
        QTest::addRow("httpie") << 3 << "http --ignore-stdin POST 'https://h.test/api?page=2' \\\n"
                                        "  'Content-Type:application/json' \\\n"
                                        "  --raw '{\"a\":1}'";
        QTest::addRow("parsed") << 0 << "";
        QTest::addRow("past the end") << 4 << "";
    }

    void formats()
    {
        QFETCH(int, format);
        QFETCH(QString, expected);
        const QelCurlParsed parsed = buildCurlParsed(
            u"curl https://h.test/api?page=2 -H 'Content-Type: application/json' -d '{\"a\":1}'", format, now);
        QCOMPARE(parsed.code, expected);
        QCOMPARE(parsed.fetchCode.startsWith(u"const res = await fetch("), true);
    }

    void formatEdges()
    {
        const auto code = [](const QString &command, int format) { return buildCurlParsed(command, format, now).code; };
        QVERIFY(code("curl u://h", 1).contains("\n  headers: {},\n"));
        QVERIFY(code("curl u://h", 2).contains("\n    headers={},\n"));
        QVERIFY(code("curl u://h -d 'a=1&b=2'", 1).contains("\n  body: \"a=1&b=2\",\n"));
        QVERIFY(code("curl u://h -d 'a=1&b=2'", 2).contains("\n    data=\"a=1&b=2\",\n"));
        // A JSON body goes as the text it is, not as a value written again.
        QVERIFY(code("curl u://h -H 'Content-Type: application/json' -d '{\"n\":null,\"big\":9007199254740993,\"p\":2.50}'", 2)
                    .contains("\n    data=\"{\\\"n\\\":null,\\\"big\\\":9007199254740993,\\\"p\\\":2.50}\",\n"));
        QVERIFY(code("curl -X PURGE u://h", 2).contains("res = requests.request(\"PURGE\",\n"));
        // fetch() keeps one value per name: both go, joined, and the program says so.
        QVERIFY(code("curl u://h -H 'Accept: a' -H 'X: 1' -H 'Accept: b'", 1)
                    .contains("\"Accept\": \"a, b\",\n    \"X\": \"1\"\n"));
        QVERIFY(code("curl u://h -H 'Accept: a' -H 'X: 1' -H 'Accept: b'", 2)
                    .startsWith("# curl sends the header Accept 2 times; requests sends it once, its values joined by \", \".\n"));
        QVERIFY(code("curl u://h -H 'Accept: a' -H 'Accept: b'", 3).contains("'Accept:a' \\\n  'Accept:b'"));
        QVERIFY(code("curl u://h -H \"A: it's\"", 3).contains("'A:it'\\''s'"));
        QCOMPARE(code("curl -X M-SEARCH http://h", 3), "http --ignore-stdin 'M-SEARCH' 'http://h'");
        QCOMPARE(code("curl http://h", 3), "http --ignore-stdin GET 'http://h'");
    }

    void parsedView()
    {
        const QelCurlParsed blank = buildCurlParsed(u" \n ", 0, now);
        QCOMPARE(blank.error, QString(""));
        QVERIFY(!blank.failure && !blank.url && blank.request == QelCurlRequest());

        const QelCurlParsed noScheme = buildCurlParsed(u"curl h.test/x", 0, now);
        QCOMPARE(noScheme.error, QString("Invalid URL"));
        QVERIFY(!noScheme.failure && noScheme.request == QelCurlRequest());

        const QelCurlParsed unclosed = buildCurlParsed(u"curl 'x", 0, now);
        QCOMPARE(unclosed.error, QString("Unterminated shell quote."));
        QCOMPARE(unclosed.failure->missingQuote, QString("'"));

        const auto pairs = [](const QList<QelCurlRow> &rows) {
            QStringList out;
            for (const QelCurlRow &row : rows)
                out.append(QString::number(row.id) + u':' + row.key + u'=' + row.value);
            return out;
        };
        const QelCurlParsed cookies = buildCurlParsed(u"curl u://h -b 'a=1; b=%20x; ; =z' -b c=3", 0, now);
        QCOMPARE(pairs(cookies.cookies), (QStringList{"0:a=1", "1:b= x", "2:c=3"}));
        const QelCurlParsed multipart = buildCurlParsed(u"curl u://h -F 'file=@photo.png' -F 'note'", 0, now);
        QCOMPARE(pairs(multipart.form), (QStringList{"0:file=@photo.png", "1:note="}));
        QVERIFY(multipart.request.isMultipart);
        QCOMPARE(pairs(buildCurlParsed(u"curl u://h -d 'a=1&b=two+words'", 0, now).form),
                 (QStringList{"0:a=1", "1:b=two words"}));
        const QelCurlParsed json = buildCurlParsed(u"curl u://h -d '{\"a\":\"b=c\"}'", 0, now);
        QVERIFY(json.bodyPreviewJSON && json.bodyJSON && json.form.isEmpty());
        QVERIFY(buildCurlParsed(u"curl u://h -d plain", 0, now).form.isEmpty());
    }

    // A body of megabytes is previewed, read and written on several threads: the view
    // is the one its parts give, and the form rows still wait for the preview.
    // The preview of a JSON body is its layout, whether the body's program text, which
    // then is that layout too, keeps every token as written or spells some anew.
    void jsonPreview_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("shared");
        const QString filler(1 << 20, u'x');
        QTest::addRow("as written") << u"{\"a\": [1, \"x\\\"y\"], \"b\": {}}"_s << true;
        QTest::addRow("escaped solidus") << u"{\"a\":\"b\\/c\"}"_s << false;
        QTest::addRow("unit escape") << u"[\"\\u00e9\"]"_s << false;
        QTest::addRow("number as written") << u"[1.0,2.50,1e3]"_s << true;
        QTest::addRow("parsed") << u"{\"b\":1,\"2\":3}"_s << false;
        QTest::addRow("large, as written") << u"[\""_s + filler + u"\",{\"a\":[]},true]"_s << true;
        QTest::addRow("large, escape far in") << u"[\""_s + filler + u"\",\"\\/\",true]"_s << false;
    }

    void jsonPreview()
    {
        QFETCH(QString, json);
        QFETCH(bool, shared);
        for (const int format : {0, int(pythonFormat)}) {
            const QelCurlParsed parsed = buildCurlParsed(u"curl u://h -d '"_s + json + u'\'', format, now);
            QVERIFY(parsed.bodyJSON && parsed.bodyPreviewJSON);
            QCOMPARE(*parsed.bodyPreviewJSON, *CurlFeature::CurlBodyFormatter::format(json));
            QCOMPARE(parsed.bodyPreviewJSON->isSharedWith(parsed.bodyJSON->text()), shared);
        }
    }

    void largeBody()
    {
        const QString filler(1 << 20, u'x');
        const QString json = u"[\""_s + filler + u"\",true]"_s;
        const QelCurlParsed parsed = buildCurlParsed(u"curl u://h -d '"_s + json + u'\'', pythonFormat, now);
        QCOMPARE(parsed.bodyPreviewJSON, CurlFeature::CurlBodyFormatter::format(json));
        QVERIFY(parsed.bodyJSON && parsed.form.isEmpty());
        QCOMPARE(parsed.code, curlOutputCode(parsed.request, *parsed.url, pythonFormat));
        QCOMPARE(parsed.fetchCode, curlOutputCode(parsed.request, *parsed.url, fetchFormat));
        QCOMPARE(buildCurlParsed(u"curl u://h -d '"_s + json + u'\'', fetchFormat, now).code, parsed.fetchCode);

        const QelCurlParsed form = buildCurlParsed(u"curl u://h -d 'a="_s + filler + u"&b=2'"_s, 0, now);
        QVERIFY(!form.bodyPreviewJSON);
        QCOMPARE(form.form.size(), 2);
        QCOMPARE(form.form[1].value, u"2"_s);
    }

    // A long JSON body goes into the fetch and Python programs as the text it is, whole.
    void largeJSONBody()
    {
        constexpr int count = 50000;
        const QString body = u'[' + QStringList(count, u"{\"n\":null,\"t\":[true,2.50]}"_s).join(u',') + u']';
        const QString quoted = QString(body).replace(u"\""_s, u"\\\""_s);
        QVERIFY(buildCurlParsed(u"curl u://h --json '"_s + body + u'\'', pythonFormat, now).code.contains(u"    data=\""_s + quoted + u"\",\n"_s));
        QVERIFY(buildCurlParsed(u"curl u://h --json '"_s + body + u'\'', fetchFormat, now).code.contains(u"  body: \""_s + quoted + u"\",\n"_s));
    }
};

QTEST_GUILESS_MAIN(TestQelCurlTool)
#include "tst_QelCurlTool.moc"
