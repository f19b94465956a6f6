// Every screen that reads a curl command reads the request curl makes of it: curl itself sends
// the command to an echo server here, and the curl tool's parser, the paste card's report and
// the curl feature screen's parser are held to that request's method, target, headers and body.

#include "Engines/Curl/CurlParser.h"
#include "Engines/Inspection/PasteAnalyzer.h"
#include "Engines/Tools/QelCurlParser.h"

#include "Support/EchoServer.h"

#include <QDateTime>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using EchoServing::EchoServer;
using EchoServing::Received;

namespace {

using Headers = QStringList; // "name: value", names lower-cased, sorted

// The headers of curl's request that the command sets: curl's own Host, Content-Length,
// User-Agent and Accept defaults aside, and the form type it gives a text body, which the
// readers leave to the screens that send it.
Headers commandHeaders(const Received &request, bool formBody)
{
    Headers headers;
    for (const auto &[name, value] : request.headers) {
        if (name == "host" || name == "content-length" || name == "expect")
            continue;
        if ((name == "accept" && value == "*/*") || (name == "user-agent" && value.startsWith("curl/")))
            continue;
        if (name == "content-type" && ((formBody && value == "application/x-www-form-urlencoded")
                                       || value.startsWith("multipart/form-data")))
            continue;
        headers.append(QString::fromLatin1(name + ": " + value));
    }
    headers.sort();
    return headers;
}

Headers readHeaders(const QList<std::pair<QString, QString>> &pairs)
{
    Headers headers;
    for (const auto &[name, value] : pairs)
        headers.append(name.toLower() + u": "_s + value);
    headers.sort();
    return headers;
}

// The request target of a URL the reader gives: its path and query, before any "#".
QByteArray targetOf(const QString &url, const QString &origin)
{
    QString target = url.startsWith(origin) ? url.sliced(origin.size()) : url;
    target = target.section(u'#', 0, 0);
    return target.isEmpty() ? "/" : target.toUtf8();
}

} // namespace

class TestCurlReaders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(u"curl"_s).isEmpty())
            QSKIP("curl is not installed");
        QVERIFY(m_dir.isValid());
    }

    void sameRequestAsCurl_data()
    {
        QTest::addColumn<QString>("command"); // ORIGIN stands for the echo server
        QTest::addColumn<bool>("featureSends"); // the feature screen, which sends requests itself, takes it
        QTest::addRow("JSON text without a type goes as a form") << u"curl ORIGIN/p -d '{\"a\":1}'"_s << true;
        QTest::addRow("json pieces run together") << u"curl ORIGIN/p --json '{\"a\":1}' --json '{\"b\":2}'"_s << true;
        QTest::addRow("urlencode blanks and a bare =")
            << u"curl ORIGIN/p --data-urlencode 'q=hello world' --data-urlencode '=a b&c'"_s << true;
        QTest::addRow("data pieces") << u"curl ORIGIN/p -d a -d b --data-binary c --data-raw @lit"_s << true;
        QTest::addRow("header forms")
            << u"curl ORIGIN/p -H 'X-Semi;' -H 'User-Agent:' -H 'X-A: 1' -H 'x-a: 2' -H 'X-Pad:   v  '"_s << true;
        QTest::addRow("header without a colon") << u"curl ORIGIN/p -H 'X-NoColon' -H 'X-B: 1'"_s << false;
        QTest::addRow("cookies, referer, last agent")
            << u"curl -b 'a=1' -b 'c=2' -e https://ref.test/ -A one -A two ORIGIN/p"_s << true;
        QTest::addRow("cookie file") << u"curl -b cookies.txt ORIGIN/p"_s << false;
        QTest::addRow("-H wins over -u") << u"curl -u ada:pw -H 'Authorization: Bearer t' ORIGIN/p"_s << true;
        QTest::addRow("-H wins over -A, -b, --json")
            << u"curl --json '{}' -H 'Content-Type: text/x' -A ua -H 'User-Agent: hdr' -b a=1 -H 'Cookie: h=2' ORIGIN/p"_s
            << true;
        QTest::addRow("get with data") << u"curl -G -d a=1 --data-urlencode 'b=c d' 'ORIGIN/p?z=1'"_s << true;
        QTest::addRow("get with data and a method") << u"curl -X PUT -G -d a=1 ORIGIN/p"_s << true;
        QTest::addRow("head in a cluster") << u"curl -sI ORIGIN/p"_s << true;
        QTest::addRow("method at the end of a cluster") << u"curl -sSLXPUT ORIGIN/p -d x=1"_s << true;
        QTest::addRow("basic") << u"curl -u 'alice:s3cr:et' ORIGIN/p"_s << true;
        QTest::addRow("bearer and --url") << u"curl --url ORIGIN/p --oauth2-bearer tok"_s << true;
        QTest::addRow("form") << u"curl -F a=1 -F 'b=two words' ORIGIN/p"_s << false;
        QTest::addRow("quoting and continuations")
            << u"curl \\\n  -H $'X-Tab: a\\tb' \\\n  -H \"X-Q: \\\"q\\\" it's\" \\\n  -d 'say '\"hi\" ORIGIN/p"_s << true;
        QTest::addRow("attached values") << u"curl -da=b -HAccept:\\ x -XPATCH ORIGIN/p"_s << true;
    }

    void sameRequestAsCurl()
    {
        QFETCH(QString, command);
        QFETCH(bool, featureSends);
        EchoServer server;
        QVERIFY(server.listen());
        command.replace(u"ORIGIN"_s, server.origin());
        const std::optional<Received> curl = EchoServing::receivedFrom(
            server, u"bash"_s, {u"-c"_s, command + u" -s -o /dev/null"_s}, m_dir.path());
        QVERIFY2(curl, "curl sent nothing");
        const bool multipart = curl->header("content-type").startsWith("multipart/");

        // The curl tool.
        const auto tool = DesktopWorkspace::QelCurlParser::parse(command);
        QVERIFY2(tool, qPrintable(tool ? QString() : tool.error().message));
        QCOMPARE(tool->method.toUtf8(), curl->method);
        QCOMPARE(targetOf(tool->url, server.origin()), curl->target);
        QCOMPARE(readHeaders(tool->headers), commandHeaders(*curl, !tool->data.isEmpty()));
        if (!multipart)
            QCOMPARE(tool->body().toUtf8(), curl->body);

        // The paste card: its summary and its Headers section.
        const auto card = WorkspaceFeature::PasteAnalyzer::curlReport(command, QDateTime::currentDateTimeUtc());
        QVERIFY(card);
        QCOMPARE(card->summary.section(u' ', 0, 0).toUtf8(), curl->method);
        Headers cardNames;
        for (const WorkspaceFeature::PasteSection &section : card->sections) {
            if (section.title.startsWith(u"Headers"_s) && section.copyText && !section.copyText->isEmpty())
                cardNames = section.copyText->split(u'\n');
        }
        for (QString &line : cardNames)
            line = line.section(u':', 0, 0).toLower();
        cardNames.sort();
        Headers curlNames = commandHeaders(*curl, !tool->data.isEmpty());
        for (QString &line : curlNames)
            line = line.section(u':', 0, 0);
        QCOMPARE(cardNames, curlNames);

        // The feature screen adds the form type itself, as it sends the request.
        const auto feature = CurlFeature::CurlParser::parse(command);
        QCOMPARE(feature.has_value(), featureSends);
        if (!feature)
            return;
        QCOMPARE(feature->request.method.toUtf8(), curl->method);
        QCOMPARE(feature->request.url.toString(QUrl::FullyEncoded).toUtf8(),
                 server.origin().toUtf8() + curl->target);
        Headers featureHeaders;
        for (const AppContracts::HTTPHeader &header : feature->request.headers)
            featureHeaders.append(header.name.toLower() + u": "_s + header.value);
        featureHeaders.sort();
        Headers curlHeaders = commandHeaders(*curl, false);
        curlHeaders.removeAll(u"content-type: application/x-www-form-urlencoded"_s);
        featureHeaders.removeAll(u"content-type: application/x-www-form-urlencoded"_s);
        QCOMPARE(featureHeaders, curlHeaders);
        QCOMPARE(feature->request.body.value_or(QByteArray()), curl->body);
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestCurlReaders)
#include "tst_CurlReaders.moc"
