// URLs as browsers read them, against JavaScript's URL in node (the WHATWG URL standard): a
// seeded generator walks schemes, user names and passwords, hosts (international names,
// IPv4 numbers in every base, IPv6 with zones), ports, paths (dot segments, escapes, characters
// each component encodes), queries and fragments, and every URL reads as node reads it, or is
// refused where node refuses it.

#include "Engines/Network/QelWebURL.h"

#include "HostPlatform/NodeRuntime.h"
#include "PeerProgram.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTest>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;

namespace {

// What node's URL gives for each text of the JSON array on its standard input.
const QString nodeReadings = uR"js(
let input = '';
process.stdin.setEncoding('utf8').on('data', (d) => (input += d)).on('end', () => {
    const out = JSON.parse(input).map((text) => {
        try {
            const u = new URL(text);
            return { href: u.href, username: u.username, password: u.password, host: u.hostname, port: u.port,
                     pathname: u.pathname, search: u.search, hash: u.hash };
        } catch (error) {
            return { refused: true };
        }
    });
    console.log(JSON.stringify(out));
});
)js"_s;

QJsonObject ours(const QString &text)
{
    const auto url = QelWebURL::parse(text);
    if (!url)
        return {{u"refused"_s, true}};
    return {{u"href"_s, url->href()},
            {u"username"_s, url->username},
            {u"password"_s, url->password},
            {u"host"_s, url->host.value_or(QString())},
            {u"port"_s, url->port ? QString::number(*url->port) : QString()},
            {u"pathname"_s, url->path},
            {u"search"_s, url->query.value_or(QString()).isEmpty() ? QString() : u'?' + *url->query},
            {u"hash"_s, url->fragment.value_or(QString()).isEmpty() ? QString() : u'#' + *url->fragment}};
}

QStringList generatedURLs()
{
    const QStringList schemes{u"http"_s, u"https"_s, u"HTTPS"_s, u"ws"_s, u"wss"_s, u"ftp"_s, u"file"_s, u"foo"_s, u"git+ssh"_s};
    const QStringList userinfo{u""_s, u"user@"_s, u"user:pass@"_s, u"\u00fc:p@ss@"_s, u"a b:c%20d@"_s, u":only@"_s,
                               u"x:y:z@"_s, u"a@b@"_s, u"us^er:pa|ss@"_s, u"@"_s};
    const QStringList hosts{u"example.com"_s,    u"EXAMPLE.com"_s,        u"b\u00fccher.example"_s, u"fa\u00df.de"_s,
                            u"\uff21\uff22\uff23.com"_s, u"xn--bcher-kva.example"_s, u"\u65e5\u672c.jp"_s,
                            u"B\u00fccher.\u4f8b\u3048.\u30c6\u30b9\u30c8"_s, u"127.0.0.1"_s, u"0x7f.1"_s, u"1.2.3.256"_s,
                            u"192.168.0.1."_s, u"0300.0250.0.1"_s, u"4294967295"_s, u"[::1]"_s, u"[FE80::1]"_s,
                            u"[1:0:0:0:0:0:0:1]"_s, u"[::ffff:1.2.3.4]"_s, u"[fe80::1%25eth0]"_s, u"[::1"_s,
                            u"[1:2::3:4:5:6:7:8]"_s, u"ex%41mple.com"_s, u"ex^mple.com"_s, u"a_b.example"_s, u""_s,
                            u"caf\u00e9.example."_s};
    const QStringList ports{u""_s, u":8080"_s, u":443"_s, u":80"_s, u":65536"_s, u":0"_s, u":"_s, u":0080"_s, u":8a"_s};
    const QStringList paths{u""_s, u"/"_s, u"/a/b"_s, u"/p\u00e4th"_s, u"/a%20b"_s, u"/a/../b"_s, u"/./a/./b/."_s,
                            u"/a/%2e%2E/b"_s, u"/%zz"_s, u"/c^d`e{f}|g"_s, u"\\a\\b"_s, u"//double"_s, u"/a/b/.."_s,
                            u"/\U0001F600"_s, u"/a\"b<c>"_s, u"/C:/x/../y"_s, u"/.%2e/x"_s};
    const QStringList queries{u""_s, u"?q=\u00e4 b"_s, u"?x='1'"_s, u"?a=1&b=%20"_s, u"?"_s, u"?a=\"<>\""_s, u"?%zz#"_s};
    const QStringList fragments{u""_s, u"#x%20y z"_s, u"#/route?x=1"_s, u"#"_s, u"#\u00e4`"_s, u"#a#b"_s};
    QRandomGenerator random(2024);
    const auto pick = [&](const QStringList &from) { return from[qsizetype(random.bounded(quint32(from.size())))]; };
    QStringList urls{u"mailto:\u00c4 b@x"_s, u"urn:isbn:1"_s, u"localhost:8080"_s, u"non-spec:/.//p"_s,
                     u"http:/x"_s, u"https:"_s, u"https://"_s, u"http://h:/"_s, u"javascript:alert(1)"_s,
                     u"data:text/plain,a b"_s, u"file://host/C:/x"_s, u"file:C|/x"_s, u"sc://\u00f1/x?\u00f1#\u00f1"_s};
    for (int i = 0; i < 2000; ++i) {
        const QString scheme = pick(schemes);
        const bool authority = random.bounded(8) != 0;
        urls.append(scheme + (authority ? u"://"_s + pick(userinfo) + pick(hosts) + pick(ports) : u":"_s) + pick(paths)
                    + pick(queries) + pick(fragments));
    }
    return urls;
}

} // namespace

class TestQelWebURL : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reads_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("href");
        QTest::addRow("international host, user and path") << u"https://us er:p@ss@b\u00fccher.example/p\u00e4th/a%20b"_s
                                                           << u"https://us%20er:p%40ss@xn--bcher-kva.example/p%C3%A4th/a%20b"_s;
        QTest::addRow("escape kept, not encoded twice") << u"https://h/a%20b#x%20y"_s << u"https://h/a%20b#x%20y"_s;
        QTest::addRow("question mark in the fragment") << u"https://h/#/route?x=1"_s << u"https://h/#/route?x=1"_s;
        QTest::addRow("dot segments") << u"https://h/a/../b/./c"_s << u"https://h/b/c"_s;
        QTest::addRow("IPv6 with a broken escape in the path") << u"http://[::1]/a%zz"_s << u"http://[::1]/a%zz"_s;
        QTest::addRow("IPv4 in hexadecimal") << u"http://0x7f.1/"_s << u"http://127.0.0.1/"_s;
        QTest::addRow("IPv6 compressed") << u"http://[1:0:0:0:0:0:0:1]/"_s << u"http://[1::1]/"_s;
        QTest::addRow("backslashes") << u"http:\\\\h\\a"_s << u"http://h/a"_s;
        QTest::addRow("default port") << u"https://h:443/"_s << u"https://h/"_s;
        QTest::addRow("opaque path") << u"mailto:\u00c4 b@x"_s << u"mailto:%C3%84 b@x"_s;
    }

    void reads()
    {
        QFETCH(QString, text);
        QFETCH(QString, href);
        const auto url = QelWebURL::parse(text);
        QVERIFY(url);
        QCOMPARE(url->href(), href);
    }

    void refusals_data()
    {
        using Reason = QelWebURL::Failure::Reason;
        QTest::addColumn<QString>("text");
        QTest::addColumn<Reason>("reason");
        QTest::addColumn<qsizetype>("position");
        QTest::addRow("zone in an IPv6 host") << u"http://[fe80::1%25eth0]/"_s << Reason::zoneInHost << qsizetype(7);
        QTest::addRow("bad IPv6") << u"http://[1::2::3]/"_s << Reason::invalidIPv6 << qsizetype(7);
        QTest::addRow("IPv4 part past 255") << u"http://1.2.3.256/"_s << Reason::invalidIPv4 << qsizetype(7);
        QTest::addRow("port past 65535") << u"http://h:65536/"_s << Reason::invalidPort << qsizetype(9);
        QTest::addRow("letter in the port") << u"http://h:8a/"_s << Reason::invalidPort << qsizetype(10);
        QTest::addRow("forbidden host character") << u"http://a^b/"_s << Reason::forbiddenHostCharacter << qsizetype(7);
        QTest::addRow("no host") << u"https://"_s << Reason::missingHost << qsizetype(8);
        QTest::addRow("no scheme") << u"//h/x"_s << Reason::noScheme << qsizetype(0);
    }

    void refusals()
    {
        using Reason = QelWebURL::Failure::Reason;
        QFETCH(QString, text);
        QFETCH(Reason, reason);
        QFETCH(qsizetype, position);
        const auto url = QelWebURL::parse(text);
        QVERIFY(!url);
        QCOMPARE(url.error().reason, reason);
        QCOMPARE(url.error().position, position);
    }

    void generatedURLsReadAsNodeReadsThem()
    {
        const QStringList urls = generatedURLs();
        QJsonArray texts;
        for (const QString &url : urls)
            texts.append(url);
        const auto printed = peerOutput(HostPlatform::nodeProgram(), {u"-e"_s, nodeReadings},
                                        QString::fromUtf8(QJsonDocument(texts).toJson()));
        if (!printed || HostPlatform::nodeProblem())
            QSKIP("node is not available");
        const QJsonArray readings = QJsonDocument::fromJson(printed->toUtf8()).array();
        QCOMPARE(readings.size(), texts.size());
        int refused = 0;
        for (qsizetype i = 0; i < urls.size(); ++i) {
            const QJsonObject node = readings[i].toObject();
            refused += node.contains(u"refused"_s);
            const QJsonObject mine = ours(urls[i]);
            QVERIFY2(mine == node, qPrintable(urls[i] + u"\nours: "_s + QString::fromUtf8(QJsonDocument(mine).toJson())
                                              + u"node: "_s + QString::fromUtf8(QJsonDocument(node).toJson())));
        }
        QVERIFY(refused > 0 && refused < urls.size() / 2);
    }
};

QTEST_APPLESS_MAIN(TestQelWebURL)
#include "tst_QelWebURL.moc"
