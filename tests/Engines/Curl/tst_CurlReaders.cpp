// Every screen that reads a curl command reads the request curl makes of it: curl itself sends
// the command to an echo server here, and the curl tool's parser, the paste card's report and
// the curl feature screen's parser are held to that request's method, target, headers and body.

#include "Engines/Curl/CurlParser.h"
#include "Engines/Curl/CurlWords.h"
#include "Engines/Paste/PasteAnalyzer.h"
#include "Engines/Curl/QelCurlParser.h"

#include "Support/EchoServer.h"

#include <QDateTime>
#include <QProcess>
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
        // The names are compared in lower case and rely on the server giving them so. curl may add
        // Expect by itself when a body is large, so it says nothing about the command.
        if (name == "host" || name == "content-length" || name == "expect")
            continue;
        // Only the default values are dropped. An agent set with -A, or an Accept set with -H,
        // stays in the list and has to be matched by the readers.
        if ((name == "accept" && value == "*/*") || (name == "user-agent" && value.startsWith("curl/")))
            continue;
        // The form type is dropped only where the caller says the body is text data. A multipart
        // type goes in either case, because it carries a boundary that curl makes up for each
        // request.
        if (name == "content-type" && ((formBody && value == "application/x-www-form-urlencoded")
                                       || value.startsWith("multipart/form-data")))
            continue;
        // Latin-1 turns each byte into one character, so no byte of a header is lost or merged.
        headers.append(QString::fromLatin1(name + ": " + value));
    }
    // Sorting takes the order of sending out of the comparison, while a header sent twice still
    // counts as two entries.
    headers.sort();
    return headers;
}

// Gives a reader's pairs the same form as commandHeaders, so the two lists can be compared
// directly. Only names are lower-cased; a value must match in case.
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
    // A URL that doesn't begin with the origin is left whole, so it can't pass for the target curl
    // asked for.
    QString target = url.startsWith(origin) ? url.sliced(origin.size()) : url;
    target = target.section(u'#', 0, 0);
    // A URL without a path is requested as "/", which is what the server then reports.
    return target.isEmpty() ? "/" : target.toUtf8();
}

} // namespace

// sameRequestAsCurl needs curl and compares whole requests, while sameWordsAsBash sends nothing
// and compares only how a command is cut into words and whether it is taken at all. Both hold
// three readers to one outside result, so a change in one reader that the others don't share shows
// up here.
class TestCurlReaders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A skip in initTestCase skips all tests of the class, so without curl the comparison with
        // bash doesn't run either.
        if (QStandardPaths::findExecutable(u"curl"_s).isEmpty())
            QSKIP("curl is not installed");
        QVERIFY(m_dir.isValid());
    }

    void sameRequestAsCurl_data()
    {
        QTest::addColumn<QString>("command"); // ORIGIN stands for the echo server
        QTest::addColumn<bool>("featureSends"); // the feature screen, which sends requests itself, takes it
        QTest::addRow("JSON text without a type goes as a form") << u"curl ORIGIN/p -d '{\"a\":1}'"_s << true;
        // Values of --json are joined with nothing between them, whereas pieces given with -d are
        // joined with "&".
        QTest::addRow("json pieces run together") << u"curl ORIGIN/p --json '{\"a\":1}' --json '{\"b\":2}'"_s << true;
        // A leading "=" means a value without a name and isn't sent itself. The "&" inside the
        // value is encoded, so it doesn't start a new pair.
        QTest::addRow("urlencode blanks and a bare =")
            << u"curl ORIGIN/p --data-urlencode 'q=hello world' --data-urlencode '=a b&c'"_s << true;
        // --data-raw gives "@" no special meaning, so @lit is sent as text and no file is read.
        // The body is a&b&c&@lit.
        QTest::addRow("data pieces") << u"curl ORIGIN/p -d a -d b --data-binary c --data-raw @lit"_s << true;
        // "X-Semi;" asks for a header with an empty value, while "User-Agent:" with nothing after
        // it takes curl's own header away.
        QTest::addRow("header forms")
            << u"curl ORIGIN/p -H 'X-Semi;' -H 'User-Agent:' -H 'X-A: 1' -H 'x-a: 2' -H 'X-Pad:   v  '"_s << true;
        // curl sends nothing for the header that has no colon and goes on with the rest. The
        // feature parser refuses the whole command instead.
        QTest::addRow("header without a colon") << u"curl ORIGIN/p -H 'X-NoColon' -H 'X-B: 1'"_s << false;
        QTest::addRow("cookies, referer, last agent")
            << u"curl -b 'a=1' -b 'c=2' -e https://ref.test/ -A one -A two ORIGIN/p"_s << true;
        // The value has no "=", so curl takes it for the name of a file and not for cookie text.
        QTest::addRow("cookie file") << u"curl -b cookies.txt ORIGIN/p"_s << false;
        QTest::addRow("-H wins over -u") << u"curl -u ada:pw -H 'Authorization: Bearer t' ORIGIN/p"_s << true;
        QTest::addRow("-H wins over -A, -b, --json")
            << u"curl --json '{}' -H 'Content-Type: text/x' -A ua -H 'User-Agent: hdr' -b a=1 -H 'Cookie: h=2' ORIGIN/p"_s
            << true;
        // -G moves the data into the query, after the z=1 already there, and the request goes out
        // as a GET without a body.
        QTest::addRow("get with data") << u"curl -G -d a=1 --data-urlencode 'b=c d' 'ORIGIN/p?z=1'"_s << true;
        QTest::addRow("get with data and a method") << u"curl -X PUT -G -d a=1 ORIGIN/p"_s << true;
        QTest::addRow("head in a cluster") << u"curl -sI ORIGIN/p"_s << true;
        // X takes what is left of the cluster, PUT, as its value.
        QTest::addRow("method at the end of a cluster") << u"curl -sSLXPUT ORIGIN/p -d x=1"_s << true;
        // Only the first colon separates name and password, so the second one is part of the
        // password and must reach the header.
        QTest::addRow("basic") << u"curl -u 'alice:s3cr:et' ORIGIN/p"_s << true;
        QTest::addRow("bearer and --url") << u"curl --url ORIGIN/p --oauth2-bearer tok"_s << true;
        QTest::addRow("form") << u"curl -F a=1 -F 'b=two words' ORIGIN/p"_s << false;
        // The ANSI-C quotes yield a real tab, and the single-quoted and double-quoted parts after
        // -d touch, so they form the one word "say hi".
        QTest::addRow("quoting and continuations")
            << u"curl \\\n  -H $'X-Tab: a\\tb' \\\n  -H \"X-Q: \\\"q\\\" it's\" \\\n  -d 'say '\"hi\" ORIGIN/p"_s << true;
        // The backslash keeps the blank inside the word, so the header reads "Accept: x".
        QTest::addRow("attached values") << u"curl -da=b -HAccept:\\ x -XPATCH ORIGIN/p"_s << true;
        QTest::addRow("method as written") << u"curl -X post ORIGIN/p -d a=1"_s << true;
        QTest::addRow("method as written, attached") << u"curl -XpAtCh ORIGIN/p"_s << true;
        QTest::addRow("method as written, long") << u"curl --request get ORIGIN/p -H 'X-A: 1'"_s << true;
    }

    void sameRequestAsCurl()
    {
        QFETCH(QString, command);
        QFETCH(bool, featureSends);
        EchoServer server;
        QVERIFY(server.listen());
        command.replace(u"ORIGIN"_s, server.origin());
        // The options that silence curl are added for this run only; the readers get the command
        // without them.
        const std::optional<Received> curl = EchoServing::receivedFrom(
            server, u"bash"_s, {u"-c"_s, command + u" -s -o /dev/null"_s}, m_dir.path());
        QVERIFY2(curl, "curl sent nothing");
        // The boundary in a multipart body differs from run to run, so the body is left out of the
        // comparison for such a command.
        const bool multipart = curl->header("content-type").startsWith("multipart/");

        // The curl tool.
        const auto tool = DesktopWorkspace::QelCurlParser::parse(command);
        QVERIFY2(tool, qPrintable(tool ? QString() : tool.error().message));
        QCOMPARE(tool->method.toUtf8(), curl->method);
        QCOMPARE(targetOf(tool->url, server.origin()), curl->target);
        // curl adds the form type only where there is text data, so the tool's own data decides
        // whether that type may be missing from its headers.
        QCOMPARE(readHeaders(tool->headers), commandHeaders(*curl, !tool->data.isEmpty()));
        if (!multipart)
            QCOMPARE(tool->body().toUtf8(), curl->body);

        // The paste card: its summary and its Headers section.
        const auto card = WorkspaceFeature::PasteAnalyzer::curlReport(command, QDateTime::currentDateTimeUtc());
        QVERIFY(card);
        // The summary begins with the method, followed by a blank.
        QCOMPARE(card->summary.section(u' ', 0, 0).toUtf8(), curl->method);
        Headers cardNames;
        for (const WorkspaceFeature::PasteSection &section : card->sections) {
            if (section.title.startsWith(u"Headers"_s) && section.copyText && !section.copyText->isEmpty())
                cardNames = section.copyText->split(u'\n');
        }
        // The values are cut off on both sides, so this checks which headers the card lists and
        // how often, not what they contain.
        for (QString &line : cardNames)
            line = line.section(u':', 0, 0).toLower();
        cardNames.sort();
        Headers curlNames = commandHeaders(*curl, !tool->data.isEmpty());
        for (QString &line : curlNames)
            line = line.section(u':', 0, 0);
        QCOMPARE(cardNames, curlNames);

        // The feature screen adds the form type itself, as it sends the request.
        const auto feature = CurlFeature::CurlParser::parse(command);
        // For some rows a refusal is the right answer, and then there is no request left to
        // compare.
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
        // With false, a form type stays in curl's list, and it is then removed from both lists
        // whether curl or the command set it. Any other content type, such as text/x, still has to
        // match.
        Headers curlHeaders = commandHeaders(*curl, false);
        curlHeaders.removeAll(u"content-type: application/x-www-form-urlencoded"_s);
        featureHeaders.removeAll(u"content-type: application/x-www-form-urlencoded"_s);
        QCOMPARE(featureHeaders, curlHeaders);
        // A request without a body counts as one with an empty body, since the server can't tell
        // them apart here.
        QCOMPARE(feature->request.body.value_or(QByteArray()), curl->body);
    }

    // Where bash's reading and the readers' might part, bash decides: a reader takes a command
    // only where bash passes curl the very words the reader reads (bash runs printf in curl's
    // place, with TOKEN set, in an empty folder), and refuses it otherwise.
    void sameWordsAsBash_data()
    {
        QTest::addColumn<QString>("command");
        // bash puts in the value of TOKEN, so the word curl would get isn't the one written, and
        // the readers have to refuse.
        QTest::addRow("variable") << u"curl https://h.test/$TOKEN"_s;
        QTest::addRow("variable in double quotes") << u"curl -H \"Authorization: Bearer $TOKEN\" https://h.test"_s;
        QTest::addRow("braced variable") << u"curl https://h.test/${TOKEN}"_s;
        QTest::addRow("positional") << u"curl https://h.test/$1"_s;
        QTest::addRow("locale string") << u"curl $\"https://h.test\""_s;
        // Single quotes keep $TOKEN as plain text, so bash and the readers see the same word and
        // the command must be taken.
        QTest::addRow("variable in single quotes") << u"curl -H 'Authorization: Bearer $TOKEN' https://h.test"_s;
        // A "$" before "/" or before the closing quote names no variable and stays as it is.
        QTest::addRow("dollar before no name") << u"curl https://h.test/a$/b -d \"cost: 5$\""_s;
        QTest::addRow("substitution") << u"curl https://h.test/$(echo b)"_s;
        QTest::addRow("backquotes") << u"curl https://h.test/`echo b`"_s;
        QTest::addRow("backquotes in double quotes") << u"curl \"https://h.test/`echo b`\""_s;
        QTest::addRow("comment") << u"curl https://h.test #note"_s;
        // "#" opens a comment only at the start of a word. Here it follows other characters each
        // time, the last time an escaped blank.
        QTest::addRow("hash within a word") << u"curl https://h.test/a#b 'c'#d e\\ #f"_s;
        QTest::addRow("unclosed single quote") << u"curl 'https://h.test"_s;
        QTest::addRow("unclosed double quote") << u"curl -H \"a: b https://h.test"_s;
        QTest::addRow("unclosed ANSI-C quote") << u"curl $'https://h.test"_s;
        QTest::addRow("continuations") << u"curl \\\n  -H 'a: b' \\\n  https://h.test"_s;
        // Backslash and newline vanish outside quotes and in double quotes, but single quotes keep
        // both characters.
        QTest::addRow("continuation within a word") << u"curl https://h.\\\ntest \"a\\\nb\" 'c\\\nd'"_s;
        QTest::addRow("continuation in ANSI-C quotes") << u"curl $'a\\\nb' https://h.test"_s;
        QTest::addRow("semicolon") << u"curl https://h.test; echo b"_s;
        QTest::addRow("pipe") << u"curl https://h.test | cat"_s;
        QTest::addRow("and") << u"curl https://h.test && echo b"_s;
        QTest::addRow("unquoted &") << u"curl https://h.test/?a=1&b=2"_s;
        QTest::addRow("parentheses") << u"curl (https://h.test)"_s;
        QTest::addRow("quoted operators") << u"curl 'https://h.test/?a=1&b=2' -d \"a;b|c\" x\\;y"_s;
        QTest::addRow("ANSI-C escapes bash reads") << u"curl $'\\e[1m\\x4\\u00e9\\t\\'\\\"\\\\?' https://h.test"_s;
        QTest::addRow("ANSI-C bell") << u"curl $'\\a' https://h.test"_s;
        QTest::addRow("ANSI-C octal") << u"curl $'\\101' https://h.test"_s;
        QTest::addRow("ANSI-C unknown escape") << u"curl $'\\q' https://h.test"_s;
        QTest::addRow("ANSI-C hex without digits") << u"curl $'\\xg' https://h.test"_s;
        // The first byte and the last two are not valid UTF-8, while the two between them form one
        // letter. Only a comparison of bytes can check such a word.
        QTest::addRow("ANSI-C bytes that are no text") << u"curl $'\\xff\\xc3\\xa9\\xe2\\x82' https://h.test"_s;
        // The NUL cuts off the rest of the quoted part, escaped quote included, but the d after
        // the closing quote still joins the word, which becomes "ad".
        QTest::addRow("ANSI-C NUL ends the quote") << u"curl $'a\\x00b\\'c'd $'\\u0000e' https://h.test"_s;
        // In double quotes a backslash is dropped before "$" and the quote but kept before n, so
        // the word is a\nb$c" with a real backslash in it.
        QTest::addRow("backslashes in double quotes") << u"curl \"a\\nb\\$c\\\"\" https://h.test"_s;
    }

    void sameWordsAsBash()
    {
        QFETCH(QString, command);
        // An unquoted "?" or "*" is a file name pattern to bash. In an empty folder nothing
        // matches, so bash passes the word on unchanged.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QProcess bash;
        bash.setWorkingDirectory(folder.path());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"TOKEN"_s, u"t"_s + u"0k"_s);
        bash.setProcessEnvironment(environment);
        // Cuts off the four letters of "curl", so each row must begin with them. printf repeats
        // its format for each argument and ends each with NUL, the one byte an argument can't
        // contain.
        bash.start(u"bash"_s, {u"-c"_s, u"printf '%s\\0'"_s + command.sliced(4)});
        QVERIFY(bash.waitForFinished(30'000));
        const QByteArray output = bash.readAllStandardOutput();
        // Words are compared as the bytes bash passes curl: a byte of a $'\xff' escape is no text.
        QList<QByteArray> bashWords = output.split('\0');
        bashWords.removeLast(); // after the last word's NUL
        QStringList split;
        QList<QByteArray> splitBytes;
        for (const CurlFeature::CurlWord &word : CurlFeature::CurlWords::split(command)) {
            split.append(word.text);
            splitBytes.append(CurlFeature::CurlWords::bytes(word.text));
        }
        // A syntax error, such as an unclosed quote, gives an exit code other than 0 and so counts
        // as a disagreement whatever was printed. This one value is the expected answer for all
        // three readers.
        const bool bashAgrees = bash.exitStatus() == QProcess::NormalExit && bash.exitCode() == 0
            && QList<QByteArray>{"curl"} + bashWords == splitBytes;

        // The check works in both directions: refusing a command that bash reads alike fails just
        // as taking one that it reads differently.
        const auto tool = DesktopWorkspace::QelCurlParser::validate(command);
        QVERIFY2(tool.has_value() == bashAgrees,
                 qPrintable(QString::fromUtf8(bashWords.join('|')) + u" / "_s + split.join(u'|')));
        const auto feature = CurlFeature::CurlParser::tokenize(command);
        QCOMPARE(feature.has_value(), bashAgrees);
        if (feature)
            QCOMPARE(*feature, split);
        const auto card = WorkspaceFeature::PasteAnalyzer::curlReport(command, QDateTime::currentDateTimeUtc());
        QVERIFY(card);
        // The card reports a refusal by its tone and not by a missing result, and must then still
        // have a summary to show.
        QCOMPARE(card->tone != WorkspaceFeature::PasteTone::bad, bashAgrees);
        if (!bashAgrees)
            QVERIFY(!card->summary.isEmpty());
    }

private:
    // Working folder for the curl runs, shared by the rows. The tests put no file into it, so the
    // row with a cookie file finds none.
    QTemporaryDir m_dir;
};

// The echo server and the processes rely on a core application object, which this main creates
// without needing a display.
QTEST_GUILESS_MAIN(TestCurlReaders)
#include "tst_CurlReaders.moc"
