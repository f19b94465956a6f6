/*
 * Checks the curl command that OpenAPICurl builds from an OpenAPICurlRequest, along with its
 * address and the names of its shell variables. The address and name tests compare plain text. The
 * other two run the command in bash against a local echo server and compare the request that
 * arrives with the one described, which shows that the quoting survives both bash and curl. Those
 * two are skipped where curl is not installed.
 */
#include "Engines/OpenAPI/OpenAPICurlCommand.h"

#include "Support/EchoServer.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace OpenAPIFeature;
using namespace Qt::StringLiterals;
using Items = QList<OpenAPICurlRequest::Item>;

// Test table columns hold their values through Qt's meta type system, which has to know this list
// type.
Q_DECLARE_METATYPE(Items)

class TestOpenAPICurlCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void address_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("path");
        QTest::addColumn<Items>("query");
        QTest::addColumn<QString>("address");
        // The two slashes that end the server and the one that starts the path become a single
        // slash.
        QTest::addRow("slashes joined") << u"https://a.test/v1//"_s << u"/pets"_s << Items{} << u"https://a.test/v1/pets"_s;
        QTest::addRow("a whole URL as the server") << u"https://a.test/"_s << QString() << Items{}
                                                   << u"https://a.test/"_s;
        // A closed pair such as {id} turns into the placeholder :id. Stray brackets and the
        // unclosed brace are percent-encoded, since curl would otherwise read them as a URL
        // pattern.
        QTest::addRow("templates and stray brackets")
            << u"https://a.test"_s << u"/a/{id}/{kind-id}/b[1]{x"_s << Items{} << u"https://a.test/a/:id/:kind-id/b%5B1%5D%7Bx"_s;
        // Brackets in the server part stay as they are, because an IPv6 address needs them.
        QTest::addRow("IPv6 host kept") << u"http://[::1]:8080"_s << u"/{id}"_s << Items{} << u"http://[::1]:8080/:id"_s;
        // The server already brings a ?, so the first item is joined with &. The plus sign becomes
        // %2B, since servers commonly read a bare + in a query as a blank. An item without a value
        // gets its own name after a colon.
        QTest::addRow("query after the server's")
            << u"https://a.test?key=k"_s << u"/s"_s << Items{{u"q"_s, u"1+1 = 2"_s}, {u"filter[a]"_s, std::nullopt}}
            << u"https://a.test?key=k/s&q=1%2B1%20%3D%202&filter%5Ba%5D=:filter%5Ba%5D"_s;
    }
    void address()
    {
        QFETCH(QString, server);
        QFETCH(QString, path);
        QFETCH(Items, query);
        QFETCH(QString, address);
        QCOMPARE(OpenAPICurl::address({u"GET"_s, server, path, query, {}, std::nullopt}), address);
    }

    // Run by bash as a user pastes it, the command sends the request it shows.
    void bashRunsIt_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<Items>("query");
        QTest::addColumn<Items>("headers");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("sentHeaders"); // "name: value" lines
        // $TOKEN has to arrive letter for letter, which shows that bash did not expand it.
        QTest::addRow("placeholders") << u"/orders/{id}"_s << Items{{u"expand"_s, std::nullopt}}
                                      << Items{{u"Authorization"_s, u"Bearer $TOKEN"_s}} << QString()
                                      << QByteArray("/orders/:id?expand=:expand")
                                      << QByteArray("authorization: Bearer $TOKEN");
        // Left as they are, {1,2} and [1-2] would make curl send several requests. The comma is
        // encoded inside the placeholder name, but stays bare in the query value.
        QTest::addRow("glob characters") << u"/a/{x,y}/[1-2]"_s << Items{{u"f[a]"_s, u"{1,2}"_s}}
                                         << Items{{u"X-Set"_s, std::nullopt}} << QString()
                                         << QByteArray("/a/:x%2Cy/%5B1-2%5D?f%5Ba%5D=%7B1,2%7D")
                                         << QByteArray("x-set: :X-Set");
        // curl's usual data option takes a leading @ as the name of a file to send, so this body
        // shows that the text itself is sent. The quotes, backticks and $(id) would break or run
        // if the shell quoting slipped.
        QTest::addRow("quotes and a leading @")
            << u"/it's"_s << Items{{u"q"_s, u"it's $(id)"_s}} << Items{{u"X-Note"_s, u"O'Neil `id`"_s}}
            << u"@body.json it's $HOME"_s << QByteArray("/it's?q=it's%20$(id)")
            << QByteArray("x-note: O'Neil `id`");
    }
    void bashRunsIt()
    {
        QFETCH(QString, path);
        QFETCH(Items, query);
        QFETCH(Items, headers);
        QFETCH(QString, body);
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, sentHeaders);
        if (QStandardPaths::findExecutable(u"curl"_s).isEmpty())
            QSKIP("curl is not installed");
        EchoServing::EchoServer server;
        QVERIFY(server.listen());
        // An empty body column stands for no body at all, not for a body of length zero.
        const OpenAPICurlRequest request{u"PATCH"_s, server.origin(), path, query, headers,
                                         body.isEmpty() ? std::nullopt : std::optional(body)};
        const QString command = OpenAPICurl::command(request);
        QTemporaryDir folder;
        // The added options silence curl's progress output and drop the response. They come after
        // the command, so it must end where further curl options can follow.
        const auto received =
            EchoServing::receivedFrom(server, u"bash"_s, {u"-c"_s, command + u" -s -o /dev/null"_s}, folder.path());
        QVERIFY2(received, qPrintable(command));
        QCOMPARE(received->method, QByteArray("PATCH"));
        QCOMPARE(received->target, target);
        // The value starts two characters after the first colon: in "authorization: Bearer $TOKEN"
        // the colon is at 13 and the value at 15. A row whose line lacks ": " would break this.
        for (const QByteArray &line : sentHeaders.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            QCOMPARE(received->header(line.first(colon)), line.sliced(colon + 2));
        }
        QCOMPARE(received->body, body.toUtf8());
    }

    void variableNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("variable");
        QTest::addRow("camel case") << u"ApiKeyAuth"_s << u"API_KEY_AUTH"_s;
        QTest::addRow("snake case") << u"api_key"_s << u"API_KEY"_s;
        // Capitals in a row stay together, so API is not split into single letters.
        QTest::addRow("dashes") << u"X-API-Key"_s << u"X_API_KEY"_s;
        // A shell variable cannot start with a digit, hence the underscore in front.
        QTest::addRow("digits first") << u"2fa token"_s << u"_2FA_TOKEN"_s;
        // Neither letter can be used in a variable name, so the fallback passed as second argument
        // is returned.
        QTest::addRow("nothing left") << u"\u00e9\u00e9"_s << u"API_KEY"_s;
    }
    void variableNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, variable);
        QCOMPARE(OpenAPICurl::variableName(name, u"API_KEY"_s), variable);
    }

    // Each kind of credential, with a name from the document that holds quotes and a value from
    // the shell that holds blanks, quotes and $, reaches the server as curl sends it.
    void credentialsReachTheServer_data()
    {
        using Kind = OpenAPICurlRequest::Credential::Kind;
        // The enum travels through the table as an int and is cast back in the test.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("header"); // "name: value"
        // Basic authentication joins user and password with a colon before encoding them in
        // Base64. Both halves must match the shell variables set in the test.
        QTest::addRow("basic") << int(Kind::basic) << QString() << QByteArray("/p")
                               << "authorization: Basic " + QByteArray("u s'r:p $w\"d").toBase64();
        QTest::addRow("bearer") << int(Kind::bearer) << QString() << QByteArray("/p")
                                << QByteArray("authorization: Bearer t'k $n");
        QTest::addRow("header") << int(Kind::header) << u"X-Key'1"_s << QByteArray("/p") << QByteArray("x-key'1: t'k $n");
        // curl encodes the value only.
        QTest::addRow("query") << int(Kind::query) << u"k'ey"_s << QByteArray("/p?k'ey=t%27k+%24n") << QByteArray();
        // The credential and the ordinary cookie share one Cookie header, with the credential
        // first. The cookie without a value shows as :lang.
        QTest::addRow("cookie beside others") << int(Kind::cookie) << u"s'id"_s << QByteArray("/p")
                                              << QByteArray("cookie: s'id=t'k $n; lang=:lang");
    }
    void credentialsReachTheServer()
    {
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, header);
        if (QStandardPaths::findExecutable(u"curl"_s).isEmpty())
            QSKIP("curl is not installed");
        EchoServing::EchoServer server;
        QVERIFY(server.listen());
        OpenAPICurlRequest request{u"GET"_s, server.origin(), u"/p"_s, {}, {}, std::nullopt};
        const auto credentialKind = OpenAPICurlRequest::Credential::Kind(kind);
        // SECRET and PASSWORD are names of shell variables, not the values themselves; bash fills
        // them in when it runs the command.
        request.credentials.append({credentialKind, name, u"SECRET"_s, u"PASSWORD"_s});
        if (credentialKind == OpenAPICurlRequest::Credential::Kind::cookie)
            request.cookies.append({u"lang"_s, std::nullopt});
        // The line break in the note must turn into a blank, or bash would run the second line as
        // a command.
        request.notes.append(u"A note\nover two lines"_s);
        const QString command = OpenAPICurl::command(request);
        QVERIFY(command.startsWith(u"# A note over two lines\ncurl "_s));
        QTemporaryDir folder;
        // The assignments end with a line break, so the variables are set before bash expands the
        // curl line. The single quotes and the \$ keep $w and $n as plain text.
        const QString variables = credentialKind == OpenAPICurlRequest::Credential::Kind::basic
            ? u"SECRET=\"u s'r\" PASSWORD='p $w\"d'\n"_s
            : u"SECRET=\"t'k \\$n\"\n"_s;
        const auto received = EchoServing::receivedFrom(server, u"bash"_s, {u"-c"_s, variables + command + u" -s -o /dev/null"_s},
                                                        folder.path());
        QVERIFY2(received, qPrintable(command));
        QCOMPARE(received->target, target);
        // The query credential has no header to look for: it shows up in the target compared
        // above.
        if (!header.isEmpty()) {
            const qsizetype colon = header.indexOf(':');
            QCOMPARE(received->header(header.first(colon)), header.sliced(colon + 2));
        }
    }
};

QTEST_GUILESS_MAIN(TestOpenAPICurlCommand)
#include "tst_openapicurlcommand.moc"
