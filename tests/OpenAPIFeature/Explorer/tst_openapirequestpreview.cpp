/*
 * Checks the way from an endpoint and the values a user filled in to the request shown for it: its
 * URL, headers, body, the reason it cannot be run, and its text as a curl command and as
 * JavaScript. A draft holds the input and a preview is computed from endpoint and draft together.
 * The first tests compare single parts and exact texts. The last one closes the loop: it reads
 * both texts back, the curl one through the curl parser and the JavaScript one by running it, and
 * compares them with the preview. That step needs a working Node program.
 */
#include "OpenAPIFeature/Explorer/OpenAPIRequestDraft.h"
#include "OpenAPIFeature/Explorer/OpenAPIRequestPreview.h"

#include "Engines/Curl/QelCurlParser.h"
#include "HostPlatform/JsonSerialization.h"
#include "HostPlatform/NodeRuntime.h"

#include <QProcess>
#include <QTest>

using namespace OpenAPIFeature;
using Pairs = QList<std::pair<QString, QString>>;
using Values = QMap<QString, QString>;

namespace {

OpenAPISpec::Parameter parameter(const QString &location, const QString &name, bool required = false,
                                 const QString &example = {})
{
    OpenAPISpec::Parameter p;
    p.location = location;
    p.name = name;
    p.required = required;
    p.example = example;
    return p;
}

// Without requestBody the operation declares no body at all. When given, it is a comma-separated
// list of content types.
OpenAPISpec::Endpoint operation(const QString &method, const QString &path, const QList<OpenAPISpec::Parameter> &parameters,
                                std::optional<QString> requestBody = std::nullopt)
{
    OpenAPISpec::Endpoint e;
    e.method = method;
    e.path = path;
    e.parameters = parameters;
    e.requestBody = std::move(requestBody);
    return e;
}

// The values are keyed by location and name, as in "query:limit" or "path:id", so parameters of
// the same name in different places stay apart.
OpenAPIRequestDraft draft(const QString &server, const QMap<QString, QString> &values, const QString &body = {})
{
    OpenAPIRequestDraft d;
    d.server = server;
    d.values = values;
    d.body = body;
    return d;
}

const QString https = u"https://api.example.com"_qs;

// Runs the fetch text under Node with a fetch that only records what it was given.
std::optional<HostPlatform::JsonValue> recordedFetch(const QString &code)
{
    static const QString harness = uR"(
const calls = [];
globalThis.fetch = async (url, init) => { calls.push({url, init}); return {status: 200, text: async () => ''}; };
console.log = () => {};
(async () => { await eval('(async () => {' + process.argv[1] + '\n})()'); process.stdout.write(JSON.stringify(calls)); })();
)"_qs;
    QProcess node;
    // The code travels as its own argument and no shell is involved, so quotes, dollar signs and
    // line breaks reach Node unchanged.
    node.start(HostPlatform::nodeProgram(), {u"-e"_qs, harness, code});
    // The wait also fails when the program cannot be started, so a machine without Node ends here
    // with no value.
    if (!node.waitForFinished(120'000) || node.exitCode() != 0)
        return std::nullopt;
    auto calls = HostPlatform::JsonSerialization::read(QByteArrayView(node.readAllStandardOutput()));
    // Exactly one recorded call is accepted; none or several count as a failure just like
    // unreadable output.
    if (!calls || calls->toArray().size() != 1)
        return std::nullopt;
    return calls->toArray().first();
}

// Walks the members in order and returns the first one with this key, or null if there is none.
const HostPlatform::JsonValue *member(const HostPlatform::JsonValue &object, QStringView key)
{
    for (const auto &m : object.toObject()) {
        if (m.key == key)
            return &m.value;
    }
    return nullptr;
}

} // namespace

class TestOpenAPIRequestPreview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaultDraft()
    {
        OpenAPISpec spec;
        spec.serverURL = u"https://petstore.test/v1"_qs;
        const auto e = operation(u"GET"_qs, u"/pets"_qs,
                                 {parameter(u"query"_qs, u"limit"_qs, false, u"10"_qs),
                                  parameter(u"query"_qs, u"limit"_qs, false, u"20"_qs),
                                  parameter(u"header"_qs, u"X-Id"_qs)});
        // Both limit parameters share the key "query:limit", so the later example, 20, replaces
        // 10. X-Id has no example but still gets an entry, with an empty value.
        const OpenAPIRequestDraft d(spec, e);
        QCOMPARE(d.server, u"https://petstore.test/v1"_qs);
        QCOMPARE(d.values, (QMap<QString, QString>{{u"query:limit"_qs, u"20"_qs}, {u"header:X-Id"_qs, QString()}}));
        QCOMPARE(d.body, QString());
        // A document without a server gives an empty server text, not a made-up default.
        QCOMPARE(OpenAPIRequestDraft(OpenAPISpec{}, e).server, QString());
    }

    void url_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QList<OpenAPISpec::Parameter>>("parameters");
        QTest::addColumn<Values>("values");
        QTest::addColumn<QString>("url");
        const QList<OpenAPISpec::Parameter> petId{parameter(u"path"_qs, u"petId"_qs, true)};
        // The slash is encoded as %2F, so the value stays within one path segment.
        QTest::newRow("slash in path value") << https << u"/pets/{petId}"_qs << petId
                                             << QMap<QString, QString>{{u"path:petId"_qs, u"a/b"_qs}}
                                             << u"https://api.example.com/pets/a%2Fb"_qs;
        // Each occurrence of the placeholder is filled, and the value is encoded exactly once:
        // "50% off" becomes 50%25%20off, whereas a second pass would turn %25 into %2525.
        QTest::newRow("percent in path value") << https << u"/pets/{petId}/{petId}"_qs << petId
                                               << QMap<QString, QString>{{u"path:petId"_qs, u"50% off"_qs}}
                                               << u"https://api.example.com/pets/50%25%20off/50%25%20off"_qs;
        // The blanks go first and then the closing slashes, since the slashes end the text only
        // once the blanks are gone. The path brings its own slash.
        QTest::newRow("blanks and slashes trimmed") << u"  https://api.example.com//  \n"_qs << u"/pets"_qs
                                                    << QList<OpenAPISpec::Parameter>{} << QMap<QString, QString>{}
                                                    << u"https://api.example.com/pets"_qs;
        const QList<OpenAPISpec::Parameter> query{parameter(u"query"_qs, u"q"_qs), parameter(u"query"_qs, u"a&b"_qs)};
        // A plus must become %2B, because many servers read a bare plus in a query as a space.
        // Names are encoded like values, so a&b becomes a%26b. The pairs follow the parameter
        // list, q first, and not the key order of the map, where "query:a&b" would lead.
        QTest::newRow("plus, blank and separators in query")
            << https << u"/search"_qs << query
            << QMap<QString, QString>{{u"query:q"_qs, u"1+1 = 2"_qs}, {u"query:a&b"_qs, u"x#y"_qs}}
            << u"https://api.example.com/search?q=1%2B1%20%3D%202&a%26b=x%23y"_qs;
        // The pair already in the server text stays ahead of q, and its plus is encoded too. The
        // parameter a&b has no value in the map and is left out.
        QTest::newRow("server query kept first") << u"https://api.example.com?key=k+1"_qs << u"/s"_qs << query
                                                 << QMap<QString, QString>{{u"query:q"_qs, u"v"_qs}}
                                                 << u"https://api.example.com?key=k%2B1/s&q=v"_qs;
        // Without a server the URL is just the path and query. Text is encoded from its UTF-8
        // bytes, so é becomes %C3%A9.
        QTest::newRow("no server") << QString() << u"/s"_qs << query << QMap<QString, QString>{{u"query:q"_qs, u"é"_qs}}
                                   << u"/s?q=%C3%A9"_qs;
        // The space in the host makes the URL invalid. Server and path are then joined as they
        // stand, and q=v is not added.
        QTest::newRow("unparsable URL loses its query") << u"https://bad host"_qs << u"/s"_qs << query
                                                         << QMap<QString, QString>{{u"query:q"_qs, u"v"_qs}}
                                                         << u"https://bad host/s"_qs;
    }

    void url()
    {
        QFETCH(QString, server);
        QFETCH(QString, path);
        QFETCH(QList<OpenAPISpec::Parameter>, parameters);
        QFETCH(Values, values);
        QFETCH(QString, url);
        QCOMPARE(OpenAPIRequestPreview(operation(u"GET"_qs, path, parameters), draft(server, values)).url, url);
    }

    void issue_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<Values>("values");
        QTest::addColumn<std::optional<QString>>("issue");
        const QMap<QString, QString> none;
        // Has a value for each parameter that must be filled, so rows using it can only be stopped
        // by the server text.
        const QMap<QString, QString> filled{{u"path:id"_qs, u"1"_qs}, {u"query:q"_qs, u"x"_qs}, {u"body:b"_qs, u"y"_qs}};
        // Within this function the name means the message, hiding the server URL of the same name
        // at the top of the file.
        const auto https = std::optional(u"Use an HTTPS server URL to run in curl Converter."_qs);
        // A server of blanks counts as empty, and this message wins although required values are
        // missing as well.
        QTest::newRow("empty server first") << u" "_qs << none << std::optional(u"Enter a server URL to try this request."_qs);
        QTest::newRow("http") << u"http://api.example.com"_qs << filled << https;
        // The scheme is right, but with a single slash there is no host, which gives the same
        // message as a wrong scheme.
        QTest::newRow("no host") << u"https:/pets"_qs << filled << https;
        QTest::newRow("no scheme") << u"api.example.com"_qs << filled << https;
        // The scheme is compared without regard to case, so this server passes and the missing
        // values are reported, in the order of the endpoint's parameter list.
        QTest::newRow("missing in order") << u"HTTPS://api.example.com"_qs << none
                                          << std::optional(u"Fill required parameters: q, id, b"_qs);
        QTest::newRow("ready") << u"https://api.example.com"_qs << filled << std::optional<QString>();
    }

    void issue()
    {
        QFETCH(QString, server);
        QFETCH(Values, values);
        QFETCH(std::optional<QString>, issue);
        // id is not marked required, yet it is reported when empty: a path parameter always has to
        // be filled. opt is empty too but optional, so it is never named.
        const auto e = operation(u"GET"_qs, u"/a/{id}"_qs,
                                 {parameter(u"query"_qs, u"q"_qs, true), parameter(u"query"_qs, u"opt"_qs),
                                  parameter(u"path"_qs, u"id"_qs), parameter(u"body"_qs, u"b"_qs, true)});
        const OpenAPIRequestPreview preview(e, draft(server, values));
        QCOMPARE(preview.issue, issue);
        QCOMPARE(preview.method, u"GET"_qs);
    }

    void headers_data()
    {
        QTest::addColumn<QList<OpenAPISpec::Parameter>>("parameters");
        QTest::addColumn<Values>("values");
        QTest::addColumn<std::optional<QString>>("requestBody");
        QTest::addColumn<QString>("body");
        QTest::addColumn<Pairs>("headers");
        // The order here is mixed so that the rows show the order of the result. A value in a
        // location other than the known ones, such as o, ends up in no header.
        const QList<OpenAPISpec::Parameter> mixed{parameter(u"cookie"_qs, u"a"_qs), parameter(u"header"_qs, u"X-One"_qs),
                                                  parameter(u"cookie"_qs, u"b"_qs), parameter(u"other"_qs, u"o"_qs)};
        // Plain headers come first even though a cookie is listed before them. The cookies share
        // one header, joined by "; ", and Content-Type comes last with the first of the declared
        // types.
        QTest::newRow("headers, Cookie, Content-Type")
            << mixed
            << QMap<QString, QString>{{u"cookie:a"_qs, u"1"_qs}, {u"cookie:b"_qs, u"2"_qs}, {u"header:X-One"_qs, u"h"_qs},
                                      {u"other:o"_qs, u"z"_qs}}
            << std::optional(u"application/json, text/plain"_qs) << u"{}"_qs
            << Pairs{{u"X-One"_qs, u"h"_qs}, {u"Cookie"_qs, u"a=1; b=2"_qs}, {u"Content-Type"_qs, u"application/json"_qs}};
        // The typed body is kept in the preview, but with no declared type there is no
        // Content-Type to add.
        QTest::newRow("body without declared body") << QList<OpenAPISpec::Parameter>{} << QMap<QString, QString>{}
                                                    << std::optional<QString>() << u"x"_qs << Pairs{};
        QTest::newRow("declared body left empty") << QList<OpenAPISpec::Parameter>{} << QMap<QString, QString>{}
                                                  << std::optional(u"text/plain"_qs) << QString() << Pairs{};
        // A Content-Type from the user does not replace the declared one; both are kept in order.
        // This is why headers are a list of pairs and not a map.
        QTest::newRow("duplicates kept")
            << QList<OpenAPISpec::Parameter>{parameter(u"header"_qs, u"Content-Type"_qs)}
            << QMap<QString, QString>{{u"header:Content-Type"_qs, u"text/csv"_qs}} << std::optional(u"text/plain"_qs)
            << u"a,b"_qs << Pairs{{u"Content-Type"_qs, u"text/csv"_qs}, {u"Content-Type"_qs, u"text/plain"_qs}};
    }

    void headers()
    {
        QFETCH(QList<OpenAPISpec::Parameter>, parameters);
        QFETCH(Values, values);
        QFETCH(std::optional<QString>, requestBody);
        QFETCH(QString, body);
        QFETCH(Pairs, headers);
        const OpenAPIRequestPreview preview(operation(u"POST"_qs, u"/p"_qs, parameters, requestBody),
                                            draft(https, values, body));
        QCOMPARE(preview.headers, headers);
        QCOMPARE(preview.body, body);
    }

    void texts()
    {
        const auto e = operation(u"POST"_qs, u"/pets"_qs,
                                 {parameter(u"header"_qs, u"X-Path"_qs), parameter(u"header"_qs, u"Content-Type"_qs)},
                                 u"application/json"_qs);
        // The body mixes both kinds of quote, a slash and a non-ASCII letter, because the two
        // texts escape them differently.
        const OpenAPIRequestPreview preview(
            e, draft(https, {{u"header:X-Path"_qs, u"a/b"_qs}, {u"header:Content-Type"_qs, u"text/x"_qs}},
                     u"{\"name\": \"O'Neil/é\"}"_qs));
        // Inside single quotes the shell has no escape, so the quote in O'Neil is written as '\'':
        // close the string, add an escaped quote, open it again. Both Content-Type headers appear.
        QCOMPARE(preview.curlCommand(),
                 u"curl -X POST 'https://api.example.com/pets' \\\n"
                 "  -H 'X-Path: a/b' \\\n"
                 "  -H 'Content-Type: text/x' \\\n"
                 "  -H 'Content-Type: application/json' \\\n"
                 "  --data-raw '{\"name\": \"O'\\''Neil/é\"}'"_qs);
        // A JavaScript object holds a key once, so the later Content-Type, application/json,
        // replaces text/x, and the keys come out sorted. Slashes are escaped in the header object
        // but not in the body string.
        QCOMPARE(preview.fetchCode(),
                 u"const response = await fetch(\"https://api.example.com/pets\", {\n"
                 "  method: \"POST\",\n"
                 "  headers: {\n"
                 "  \"Content-Type\" : \"application\\/json\",\n"
                 "  \"X-Path\" : \"a\\/b\"\n"
                 "},\n"
                 "  body: \"{\\\"name\\\": \\\"O'Neil/é\\\"}\"\n"
                 "});\n\n"
                 "console.log(response.status);\n"
                 "console.log(await response.text());"_qs);

        // With no server, headers or body, the curl command is one line without continuations, and
        // the JavaScript has no body entry but still an empty headers object.
        const OpenAPIRequestPreview bare(operation(u"GET"_qs, u"/a"_qs, {}), draft({}, {}));
        QCOMPARE(bare.curlCommand(), u"curl -X GET '/a'"_qs);
        // The layout of an empty object is taken from the JSON writer itself, so this comparison
        // does not depend on how it is spaced.
        const QString emptyObject = *HostPlatform::JsonSerialization::writeText(
            HostPlatform::JsonValue(HostPlatform::JsonValue::Object{}), HostPlatform::JsonWritingOption::prettyPrinted);
        QCOMPARE(bare.fetchCode(), u"const response = await fetch(\"/a\", {\n  method: \"GET\",\n  headers: "_qs + emptyObject
                                       + u"\n});\n\nconsole.log(response.status);\nconsole.log(await response.text());"_qs);
    }

    void textsReadBack_data()
    {
        QTest::addColumn<QString>("headerValue");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("query");
        QTest::newRow("quotes") << u"it's \"q\""_qs << u"'a' \"b\""_qs << u"'"_qs;
        // The body ends in a carriage return and line feed, which must survive in both texts and
        // not be trimmed or normalized.
        QTest::newRow("line breaks") << u"x"_qs << u"line 1\nline 2\r\n"_qs << u"a\nb"_qs;
        // A shell expands these inside double quotes and JavaScript expands ${x} inside backticks,
        // so they must stay literal. The test never runs the command; it only parses it.
        QTest::newRow("dollar and backticks") << u"$HOME `id`"_qs << u"$(rm -rf /) ${x}"_qs << u"$1"_qs;
        // The body is four characters: a backslash, the letter n and two backslashes. It must not
        // come back as a line break.
        QTest::newRow("backslashes") << u"a\\b"_qs << u"\\n\\\\"_qs << u"\\"_qs;
        QTest::newRow("non-ASCII") << u"naïve 😀"_qs << u"{\"emoji\": \"😀\", \"ü\": 1}"_qs << u"日本"_qs;
        // Older JavaScript engines take U+2028 and U+2029 as line ends inside a string. In the
        // query, &, = and # must be encoded or they would split or cut it.
        QTest::newRow("script end") << u"</script>"_qs << u"\u2028\u2029"_qs << u"&=#"_qs;
    }

    // The cURL text read back by the curl tool's reader, and the fetch text run by Node, give
    // the very request the preview holds.
    void textsReadBack()
    {
        QFETCH(QString, headerValue);
        QFETCH(QString, body);
        QFETCH(QString, query);
        const auto e = operation(u"PUT"_qs, u"/items/{id}"_qs,
                                 {parameter(u"path"_qs, u"id"_qs), parameter(u"query"_qs, u"q"_qs),
                                  parameter(u"header"_qs, u"X-Note"_qs)},
                                 u"application/json"_qs);
        const OpenAPIRequestPreview preview(
            e, draft(https, {{u"path:id"_qs, u"ü 1"_qs}, {u"query:q"_qs, query}, {u"header:X-Note"_qs, headerValue}}, body));

        const auto curl = DesktopWorkspace::QelCurlParser::parse(preview.curlCommand());
        // The error is read only after a failed parse, since a successful result holds none.
        QVERIFY2(curl, qPrintable(curl ? QString() : curl.error().message));
        QCOMPARE(curl->method, preview.method);
        QCOMPARE(curl->url, preview.url);
        // The curl text keeps the headers in the preview's order, X-Note before Content-Type, so
        // the lists can be compared directly.
        QCOMPARE(curl->headers, preview.headers);
        QCOMPARE(curl->body(), preview.body);

        const auto call = recordedFetch(preview.fetchCode());
        QVERIFY(call);
        QCOMPARE(member(*call, u"url")->toString(), preview.url);
        const auto *init = member(*call, u"init");
        QCOMPARE(member(*init, u"method")->toString(), preview.method);
        QCOMPARE(member(*init, u"body")->toString(), preview.body);
        Pairs headers;
        for (const auto &h : member(*init, u"headers")->toObject())
            headers.append({h.key, h.value.toString()});
        // The JavaScript text has its header keys sorted, so Content-Type leads here and the
        // comparison is with a written-out list, not with preview.headers.
        QCOMPARE(headers, (Pairs{{u"Content-Type"_qs, u"application/json"_qs}, {u"X-Note"_qs, headerValue}}));
    }
};

QTEST_GUILESS_MAIN(TestOpenAPIRequestPreview)
#include "tst_openapirequestpreview.moc"
