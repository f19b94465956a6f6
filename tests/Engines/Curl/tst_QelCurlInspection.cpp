#include "Engines/Curl/QelCurlInspection.h"
#include "Engines/Text/QelNetworkKit.h"

#include <QTest>

using namespace DesktopWorkspace;
using Tab = QelCurlInspectionTab;
namespace I = QelCurlInspection;

namespace {

const double now = 1'700'000'000;

QString segment(const QByteArray &json)
{
    return QString::fromLatin1(json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString jwt(const QByteArray &payload)
{
    return segment(R"({"alg":"HS256"})") + QStringLiteral(".") + segment(payload) + QStringLiteral(".c2ln");
}

QelCurlParsed parse(const QString &command)
{
    return buildCurlParsed(command, 0, now);
}

QStringList keys(const QList<QelCurlRow> &rows)
{
    QStringList out;
    for (const QelCurlRow &row : rows)
        out.append(QString::number(row.id) + u':' + row.key + u'=' + row.value);
    return out;
}

QelCurlRequest request(QStringList flags, QStringList data = {}, std::optional<QString> method = std::nullopt)
{
    QelCurlRequest r;
    r.flags = std::move(flags);
    r.data = std::move(data);
    r.explicitMethod = std::move(method);
    return r;
}

} // namespace

class TestQelCurlInspection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tabs()
    {
        QCOMPARE(I::tabFromRawValue(u"Authorization"), Tab::auth);
        QVERIFY(!I::tabFromRawValue(u"Auth"));
        QCOMPARE(I::title(Tab::auth), "Auth");
        QCOMPARE(I::effectiveTab(parse("curl 'u://h?a=1'"), {}), Tab::params);
        QCOMPARE(I::effectiveTab(parse("curl u://h"), {}), Tab::headers);

        const QelCurlParsed parsed
            = parse("curl u://h -H 'Authorization: x' -H 'Accept: y' -H 'Proxy-Authorization: z'");
        QCOMPARE(keys(I::rows(parsed, Tab::headers)), QStringList{"0:Accept=y"});
        QCOMPARE(I::tabCount(parsed, Tab::headers), 1);
        QCOMPARE(I::tabCount(parse("curl u://h -H 'Authorization: x'"), Tab::headers), 0);
        QCOMPARE(I::tabCount(parsed, Tab::auth), std::nullopt);
        QCOMPARE(I::tabCount(parse("curl"), Tab::params), std::nullopt);
    }

    void texts()
    {
        QelCurlSettings settings;
        const QelCurlParsed data = parse("curl u://h -d a=1 -d b=2");
        settings.inspectionTab = Tab::body;
        QCOMPARE(I::bodyText(data, settings), "a=1&b=2");
        QCOMPARE(I::copyText(data, settings), "a=1&b=2");
        const QelCurlParsed json = parse("curl u://h -d '{\"a\":1}'");
        QCOMPARE(I::bodyText(json, settings), "{\n  \"a\": 1\n}");
        QCOMPARE(I::copyText(json, settings), "{\"a\":1}");
        settings.showsRawBody = true;
        QCOMPARE(I::bodyText(json, settings), "{\"a\":1}");

        settings.inspectionTab = Tab::options;
        QCOMPARE(I::copyText(parse("curl u://h -k -m 10"), settings), "-k\n-m 10");
        settings.inspectionTab = Tab::params;
        QCOMPARE(I::copyText(parse("curl 'u://h?a=1&b=2'"), settings), "a: 1\nb: 2");
        const QelCurlParsed fetch = buildCurlParsed(u"curl 'u://h?a=1'", 1, now);
        settings.format = 1;
        QCOMPARE(I::copyText(fetch, settings), fetch.code);
        QCOMPARE(I::copyText(parse("curl 'x"), settings), "");

        settings = {};
        settings.codeTarget = 9;
        QVERIFY(I::code(parse("curl u://h"), settings).startsWith("http --ignore-stdin GET"));
        settings.codeTarget = 0;
        QVERIFY(I::code(parse("curl u://h"), settings).startsWith("const res = await fetch("));
        QCOMPARE(I::code(parse("curl h"), settings), "");
    }

    void lines()
    {
        const QString text = "curl https://h.test/x \\\n  -H 'Authorization: Bearer t' \\\n  -sS";
        const QelCurlParsed parsed = parse(text);
        QCOMPARE(I::highlightedLines(parsed, text, Tab::params), QList<int>{1});
        QCOMPARE(I::highlightedLines(parsed, text, Tab::auth), QList<int>{2});
        QCOMPARE(I::highlightedLines(parsed, text, Tab::headers), QList<int>{});
        QCOMPARE(I::highlightedLines(parsed, text, Tab::options), QList<int>{3});
        QCOMPARE(I::highlightedLines(parsed, text, Tab::body), QList<int>{});
        const QString more = "curl u://h\n-H 'Accept: x'\n--data-raw y\n-uann:pw";
        QCOMPARE(I::highlightedLines(parse(more), more, Tab::headers), QList<int>{2});
        QCOMPARE(I::highlightedLines(parse(more), more, Tab::body), QList<int>{3});
        QCOMPARE(I::highlightedLines(parse(more), more, Tab::auth), QList<int>{4});
        QCOMPARE(I::highlightedLines(parse("curl 'x"), "curl 'x", Tab::params), QList<int>{});
    }

    void options_data()
    {
        QTest::addColumn<QelCurlRequest>("request");
        QTest::addColumn<QStringList>("rows"); // flag|value|meaning|notNeeded
        QTest::addRow("GET not needed") << request({}, {}, "GET") << QStringList{"-X|GET|Not needed|1"};
        QTest::addRow("POST override") << request({}, {}, "POST") << QStringList{"-X|POST|Method override|0"};
        QTest::addRow("POST with data") << request({}, {"a"}, "POST") << QStringList{"-X|POST|Not needed|1"};
        QTest::addRow("HEAD with -sI") << request({"-sI"}, {}, "HEAD")
                                       << QStringList{"-X|HEAD|Not needed|1", "-sI||Silent, HEAD request|0"};
        QTest::addRow("-o value not a flag") << request({"-o Index.html"}, {}, "GET")
                                             << QStringList{"-X|GET|Not needed|1", "-o|Index.html|Save to Index.html|0"};
        QTest::addRow("value meanings")
            << request({"-m 10", "--retry 3", "--limit-rate 100K", "-x http://p:3128"})
            << QStringList{"-m|10|Timeout 10 s|0", "--retry|3|Retry 3×|0", "--limit-rate|100K|Max 100K/s|0",
                           "-x|http://p:3128|Proxy|0"};
        QTest::addRow("clusters") << request({"-sSL", "-sZ", "-Z", "--http2-prior-knowledge"})
                                  << QStringList{"-sSL||Silent, Show errors, Follow redirects|0", "-sZ||Silent|0",
                                                 "-Z|||0", "--http2-prior-knowledge|||0"};
    }

    void options()
    {
        QFETCH(QelCurlRequest, request);
        QFETCH(QStringList, rows);
        QStringList actual;
        int id = 0;
        for (const QelCurlOptionRow &row : I::optionRows(request)) {
            QCOMPARE(row.id, id++);
            actual.append(QStringList{row.flag, row.value, row.meaning, row.notNeeded ? "1" : "0"}.join(u'|'));
        }
        QCOMPARE(actual, rows);
    }

    void defaults_data()
    {
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<QStringList>("values");
        QTest::addRow("none") << QStringList{} << QStringList{"curl default", "On", "None set", "Not followed"};
        QTest::addRow("-kL -0") << QStringList{"-kL", "-0"} << QStringList{"HTTP/1.0", "Off", "None set", "Followed"};
        QTest::addRow("proxy") << QStringList{"--proxy http://p:8080", "--http1.1"}
                               << QStringList{"HTTP/1.1", "On", "http://p:8080", "Not followed"};
        QTest::addRow("prior knowledge") << QStringList{"--http2-prior-knowledge", "--http3"}
                                         << QStringList{"HTTP/2", "On", "None set", "Not followed"};
    }

    void defaults()
    {
        QFETCH(QStringList, flags);
        QFETCH(QStringList, values);
        const QList<QelCurlDefaultRow> rows = I::defaultRows(request(flags));
        QStringList actual;
        for (const QelCurlDefaultRow &row : rows)
            actual.append(row.value);
        QCOMPARE(actual, values);
        QCOMPARE(rows[1].state, std::optional(values[1] == u"On"));
        QCOMPARE(rows[0].state, std::nullopt);
    }

    void auth()
    {
        using Kind = QelCurlAuthInfo::Kind;
        using Tone = QelCurlAuthInfo::Tone;
        const QString live = jwt(R"({"exp":1800000000})");
        QelCurlAuthInfo bearer = I::authInfo(parse("curl u://h -H 'Authorization: Bearer " + live + "'"));
        QCOMPARE(bearer.kind, Kind::bearer);
        QCOMPARE(bearer.title, "Bearer Token");
        QCOMPARE(bearer.secret, live);
        QCOMPARE(bearer.warnings, (QList<QelCurlAuthInfo::Warning>{{Tone::warning, "Live token, not expired"}}));
        QCOMPARE(keys(parse("curl u://h -H 'Authorization: Bearer " + live + "'").auth),
                 (QStringList{"0:Type=Bearer JWT", "1:Authorization=Bearer " + live}));

        const QString admin = jwt(R"({"exp":1800000000,"scope":"read Admin"})");
        QCOMPARE(I::authInfo(parse("curl u://h -H 'Authorization: Bearer " + admin + "'")).warningTexts(),
                 QStringList{"Live admin token"});
        const QString expired = jwt(R"({"exp":1699992500})");
        const QelCurlParsed expiredParsed = parse("curl u://h -H 'Authorization: Bearer " + expired + "'");
        QCOMPARE(I::authInfo(expiredParsed).warnings,
                 (QList<QelCurlAuthInfo::Warning>{{Tone::info, "Token expired 2h 5m ago"}}));
        QCOMPARE(I::statusLine(expiredParsed, {}).tone, QelStatusTone::ok);

        const QString credential = QString::fromLatin1(QByteArray("ann:pa:ss").toBase64());
        const QelCurlParsed basic = parse("curl u://h -H 'authorization: basic " + credential + "' -d x");
        const QelCurlAuthInfo info = I::authInfo(basic);
        QCOMPARE(info.kind, Kind::basic);
        QCOMPARE(info.username, "ann");
        QCOMPARE(info.password, "pa:ss");
        QCOMPARE(info.sentAs, "authorization: Basic " + QString(12, QChar(0x2022)));
        QCOMPARE(keys(basic.auth), (QStringList{"0:Type=basic", "1:Username=ann", "2:authorization=basic " + credential}));
        QCOMPARE(I::statusLine(basic, {}), (QelCurlStatus{"Valid cURL", {"POST", "Basic"}, QelStatusTone::warning}));
        QCOMPARE(I::authInfo(parse("curl u://h -H 'Authorization: Basic YWJj'")).sentAs,
                 "Authorization: Basic " + QString(8, QChar(0x2022)));
        QCOMPARE(I::authInfo(parse("curl u://h -H 'Authorization: Basic YWJjZGVmZ2hpamtsbW5vcHFy'")).sentAs,
                 "Authorization: Basic YWJjZG…bW5vcHFy");

        const QelCurlParsed other = parse("curl u://h -H 'Authorization: Token abc'");
        QCOMPARE(I::authInfo(other).title, "Token");
        QCOMPARE(I::authInfo(other).secret, "abc");
        QCOMPARE(keys(other.auth).first(), "0:Type=Token");

        const QelCurlParsed access = parse("curl u://h -H 'X-Access-Token: sk_live_1'");
        QCOMPARE(I::authInfo(access).kind, Kind::apiKey);
        QCOMPARE(I::authInfo(access).warningTexts(), QStringList{"Live API key"});
        QCOMPARE(keys(access.auth), QStringList{"0:Type=No auth"});

        QCOMPARE(I::authInfo(parse("curl 'u://h?client_secret=x'")).warningTexts(),
                 QStringList{"Token in the URL: it ends up in logs"});
        QCOMPARE(I::authInfo(parse("curl 'u://h?page_token=x'")).kind, Kind::query);
        QCOMPARE(I::authInfo(parse("curl 'u://h?tokens=x'")).kind, Kind::none);
        QCOMPARE(I::authInfo(parse("curl u://h -H 'Proxy-Authorization: Bearer q'")).kind, Kind::bearer);
        QCOMPARE(keys(parse("curl u://h -H 'Proxy-Authorization: Bearer q'").auth), QStringList{"0:Type=No auth"});
        QCOMPARE(I::authInfo(parse("curl 'x")).title, "No Auth");
        QCOMPARE(I::authInfo(parse("curl u://h -b 's=" + live + "'")).kind, Kind::cookie);
    }

    void autoHeaders_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("headers");
        QTest::addRow("plain") << "curl https://h:8443/"
                               << QStringList{"Host=h:8443 (Added by curl)", "User-Agent=curl/<version> (Added by curl)",
                                              "Accept=*/* (Added by curl)"};
        QTest::addRow("own headers") << "curl https://h/ -H 'host: x' -H 'ACCEPT: y'"
                                     << QStringList{"User-Agent=curl/<version> (Added by curl)"};
        QTest::addRow("compressed") << "curl https://h/ -H 'Host: h' -A a -H 'Accept: b' --compressed"
                                    << QStringList{"Accept-Encoding=encodings curl supports (From --compressed)"};
        QTest::addRow("compressed, own") << "curl https://h/ -H 'Host: h' -A a -H 'Accept: b' --compressed "
                                            "-H 'Accept-Encoding: gzip'"
                                         << QStringList{};
        QTest::addRow("data") << "curl https://h/ -H 'Host: h' -A a -H 'Accept: b' -d a=1 -d b=22"
                              << QStringList{"Content-Type=application/x-www-form-urlencoded (From -d)",
                                             "Content-Length=8 (Added by curl)"};
        QTest::addRow("multipart") << "curl https://h/ -H 'Host: h' -A a -H 'Accept: b' -F a=1"
                                   << QStringList{"Content-Type=multipart/form-data; boundary=… (From -F)"};
        QTest::addRow("own type") << "curl https://h/ -H 'Host: h' -A a -H 'Accept: b' -H 'Content-Type: x' -d '{}'"
                                  << QStringList{"Content-Length=2 (Added by curl)"};
        QTest::addRow("utf-8 length") << "curl https://h/ -H 'Host: h' -A a -H 'Accept: b' -H 'Content-Type: x' -d é"
                                      << QStringList{"Content-Length=2 (Added by curl)"};
        QTest::addRow("error") << "curl 'x" << QStringList{};
    }

    void autoHeaders()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, headers);
        QStringList actual;
        for (const QelCurlAutoHeader &header : I::autoHeaders(parse(command))) {
            QCOMPARE(header.id, actual.size());
            actual.append(header.name + u'=' + header.value + QStringLiteral(" (") + header.note + u')');
        }
        QCOMPARE(actual, headers);
    }

    void status_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("tab"); // -1 none
        QTest::addColumn<int>("target");
        QTest::addColumn<QelCurlStatus>("status");
        QTest::addRow("unclosed") << "curl 'https://h" << -1 << 0
                                  << QelCurlStatus{"Unclosed quote", {"Line 1, column 6"}, QelStatusTone::error};
        QTest::addRow("not curl") << "wget x" << -1 << 0 << QelCurlStatus{"Not a cURL command", {}, QelStatusTone::error};
        QTest::addRow("missing value") << "curl u://h -H" << -1 << 0
                                       << QelCurlStatus{"Missing value for -H", {}, QelStatusTone::error};
        QTest::addRow("invalid URL") << "curl h" << -1 << 0 << QelCurlStatus{"Invalid URL", {}, QelStatusTone::error};
        QTest::addRow("empty") << "  " << -1 << 0 << QelCurlStatus{};
        QTest::addRow("get") << "curl u://h" << -1 << 0 << QelCurlStatus{"Valid cURL", {"GET"}, QelStatusTone::ok};
        QTest::addRow("post") << "curl u://h -d a=1" << -1 << 0
                              << QelCurlStatus{"Valid cURL", {"POST", "3 B"}, QelStatusTone::ok};
        QTest::addRow("multipart") << "curl u://h -F a=1" << -1 << 0
                                   << QelCurlStatus{"Valid cURL", {"POST", "multipart"}, QelStatusTone::ok};
        // curl itself makes two requests of two commands on two lines; the second is not merged in.
        QTest::addRow("two commands") << "curl https://a.test/x -H 'A: 1'\ncurl https://b.test/y -H 'B: 2'" << -1 << 0
                                      << QelCurlStatus{"Valid cURL",
                                                       {"GET", "Only the first command is read; another starts on line 2"},
                                                       QelStatusTone::warning};
        QTest::addRow("continued line is one command") << "curl https://a.test/x \\\n  -H 'A: 1'" << -1 << 0
                                                       << QelCurlStatus{"Valid cURL", {"GET"}, QelStatusTone::ok};
        QTest::addRow("curl inside a quote") << "curl https://a.test -d 'x\ncurl y'" << -1 << 0
                                             << QelCurlStatus{"Valid cURL", {"POST", "8 B"}, QelStatusTone::ok};
        QTest::addRow("URL with a space") << "curl 'https://a.test/a b'" << -1 << 0
                                          << QelCurlStatus{"Valid cURL", {"GET", "The URL holds a space; write it as %20"},
                                                           QelStatusTone::warning};
        // A file curl reads is named, its size unknown here.
        QTest::addRow("encoded file") << "curl u://h -d a=1 --data-urlencode note@up.txt" << -1 << 0
                                      << QelCurlStatus{"Valid cURL", {"POST", "9 B + up.txt, URL-encoded"}, QelStatusTone::ok};
        QTest::addRow("upload") << "curl -T up.txt u://h/" << -1 << 0
                                << QelCurlStatus{"Valid cURL", {"PUT", "up.txt"}, QelStatusTone::ok};
        QTest::addRow("code python") << "curl u://h" << int(Tab::code) << 2
                                     << QelCurlStatus{"cURL → Python requests", {"7 lines"}, QelStatusTone::ok};
        QTest::addRow("code past the end") << "curl u://h" << int(Tab::code) << 8
                                           << QelCurlStatus{"cURL → HTTPie", {"1 lines"}, QelStatusTone::ok};
    }

    void status()
    {
        QFETCH(QString, command);
        QFETCH(int, tab);
        QFETCH(int, target);
        QFETCH(QelCurlStatus, status);
        QelCurlSettings settings;
        if (tab >= 0)
            settings.inspectionTab = Tab(tab);
        settings.codeTarget = target;
        QCOMPARE(I::statusLine(parse(command), settings), status);
    }

    // --data-urlencode name@file sends name=<the file's content, encoded>: the Body tab says so.
    void bodyRowsOfAnEncodedFile()
    {
        const QList<QelCurlRow> rows = I::rows(parse("curl u://h -d a=1 --data-urlencode note@up.txt"), Tab::body);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].key, "a");
        QCOMPARE(rows[0].value, "1");
        QCOMPARE(rows[1].key, "note");
        QCOMPARE(rows[1].value, "(the content of up.txt, URL-encoded)");
    }

    void statusWithoutColumnOrTitle()
    {
        QelCurlParsed parsed;
        parsed.error = "Unterminated shell quote.";
        parsed.failure = QelCurlParser::Failure{"Unterminated shell quote.", "Unclosed quote", 1, std::nullopt, "'"};
        QCOMPARE(I::statusLine(parsed, {}).facts, QStringList{"Line 1"});
        parsed.failure->title.reset();
        QCOMPARE(I::statusLine(parsed, {}).text, "Can’t read this cURL");
    }

    void quoteFix()
    {
        const QString text = "curl 'https://h/  \n";
        QCOMPARE(I::fixedMissingQuote(parse(text), text), QString("curl 'https://h/'"));
        QCOMPARE(I::fixedMissingQuote(parse("curl u://h -H"), "curl u://h -H"), std::nullopt);
        const QString dbl = "curl \"u://h\" -d \"a";
        QCOMPARE(I::fixedMissingQuote(parse(dbl), dbl), dbl + u'"');
        QVERIFY(parse(*I::fixedMissingQuote(parse(dbl), dbl)).error == std::nullopt);
    }

    void byteSize_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addRow("0") << qint64(0) << "0 B";
        QTest::addRow("-5") << qint64(-5) << "-5 B";
        QTest::addRow("999") << qint64(999) << "999 B";
        QTest::addRow("1000") << qint64(1000) << "1 KB";
        QTest::addRow("1049") << qint64(1049) << "1.0 KB";
        QTest::addRow("1500") << qint64(1500) << "1.5 KB";
        QTest::addRow("99999") << qint64(99'999) << "100.0 KB";
        QTest::addRow("123456") << qint64(123'456) << "123 KB";
        QTest::addRow("999950") << qint64(999'950) << "1000 KB";
        QTest::addRow("2.5 GB") << qint64(2'500'000'000) << "2.5 GB";
        QTest::addRow("max") << std::numeric_limits<qint64>::max() << "9223372 TB";
    }

    void byteSize()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(formatByteSize(bytes), text);
    }
};

QTEST_GUILESS_MAIN(TestQelCurlInspection)
#include "tst_QelCurlInspection.moc"
