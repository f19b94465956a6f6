/*
 * Checks the code written for an HTTP request draft in four forms: Python requests, HTTPie, Go
 * net/http and JavaScript fetch. Drafts come from a curl command by way of the parser, or are
 * built directly where a test needs exact headers or body bytes. Python and JavaScript write a
 * JSON body as a literal of their own language, while HTTPie and Go pass on its text unchanged. A
 * body that does not count as JSON is written as a plain string instead. Whole snippets are
 * compared where layout matters, and fragments elsewhere.
 */
#include "Engines/Inspection/PasteRequestSnippets.h"

#include "Engines/Curl/CurlParser.h"

#include <QTest>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

namespace {

// A command that does not parse is logged and gives an empty draft, so the test fails at its
// comparisons with the parser's message in the log.
AppContracts::HTTPRequestDraft parsed(const QString &command)
{
    const auto result = CurlFeature::CurlParser::parse(command);
    if (!result)
        qWarning() << result.error().message;
    return result ? result->request : AppContracts::HTTPRequestDraft{};
}

AppContracts::HTTPRequestDraft draft(const QString &method, const QString &url,
                                     const QList<std::pair<QString, QString>> &headers,
                                     std::optional<QByteArray> body = std::nullopt)
{
    AppContracts::HTTPRequestDraft request;
    request.method = method;
    request.url = QUrl(url);
    // Each header gets a fresh random id, so two drafts built from the same arguments are not
    // identical; the tests compare only the text written from them.
    for (const auto &[name, value] : headers)
        request.headers.append(AppContracts::HTTPHeader{QUuid::createUuid(), name, value});
    request.body = std::move(body);
    return request;
}

QString lines(const QStringList &list)
{
    // Nothing follows the last line, so a snippet with a final line feed would not compare equal.
    return list.join(u'\n');
}

} // namespace

class TestPasteRequestSnippets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writesABareGet()
    {
        const auto request = draft(u"GET"_s, u"https://api.test/items"_s, {});
        QCOMPARE(PasteRequestSnippets::pythonRequests(request),
                 lines({u"import requests"_s, QString(), u"response = requests.get(\"https://api.test/items\")"_s,
                        u"print(response.status_code, response.text)"_s}));
        // The method is written out even for GET, and the last line carries no backslash because
        // nothing continues it.
        QCOMPARE(PasteRequestSnippets::httpie(request),
                 lines({u"http \\"_s, u"  GET \\"_s, u"  'https://api.test/items'"_s}));
        // With no body the request takes nil and "strings" is not imported; Go refuses to compile
        // a file with an unused import.
        QCOMPARE(PasteRequestSnippets::goNetHTTP(request),
                 lines({u"package main"_s, QString(), u"import ("_s, u"\t\"fmt\""_s, u"\t\"io\""_s, u"\t\"net/http\""_s,
                        u")"_s, QString(), u"func main() {"_s,
                        u"\treq, err := http.NewRequest(`GET`, `https://api.test/items`, nil)"_s,
                        u"\tif err != nil {"_s, u"\t\tpanic(err)"_s, u"\t}"_s,
                        u"\tres, err := http.DefaultClient.Do(req)"_s, u"\tif err != nil {"_s, u"\t\tpanic(err)"_s,
                        u"\t}"_s, u"\tdefer res.Body.Close()"_s, u"\tdata, _ := io.ReadAll(res.Body)"_s,
                        u"\tfmt.Println(res.Status, string(data))"_s, u"}"_s}));
        QCOMPARE(PasteRequestSnippets::javaScriptFetch(request),
                 lines({u"const res = await fetch(\"https://api.test/items\", {"_s, u"  method: \"GET\","_s, u"});"_s,
                        u"console.log(res.status, await res.text());"_s}));
    }

    void writesHeadersAndAJSONBody()
    {
        // The body covers the cases a literal writer must tell apart: both booleans, null, empty
        // and nested containers, and a number with a final zero. The content type is in unusual
        // case, so matching it must ignore case.
        const auto request = parsed(u"curl -X POST https://api.test/v1/users -H 'Content-Type: Application/JSON' "
                                    u"-H 'X-Trace: a1' -d '{\"name\":\"Ada\",\"admin\":true,\"tags\":[],\"meta\":{},"
                                    u"\"score\":1.50,\"boss\":null,\"langs\":[\"en\",{\"x\":false}]}'"_s);
        // The content type is gone because json= makes requests set it. The values become True,
        // None and False, 1.50 keeps its zero, and empty containers stay on one line.
        QCOMPARE(PasteRequestSnippets::pythonRequests(request),
                 lines({u"import requests"_s, QString(), u"headers = {"_s, u"    \"X-Trace\": \"a1\","_s, u"}"_s,
                        u"payload = {"_s, u"    \"name\": \"Ada\","_s, u"    \"admin\": True,"_s, u"    \"tags\": [],"_s,
                        u"    \"meta\": {},"_s, u"    \"score\": 1.50,"_s, u"    \"boss\": None,"_s,
                        u"    \"langs\": ["_s, u"        \"en\","_s, u"        {"_s, u"            \"x\": False,"_s,
                        u"        },"_s, u"    ],"_s, u"}"_s, QString(),
                        u"response = requests.post(\"https://api.test/v1/users\", headers=headers, json=payload)"_s,
                        u"print(response.status_code, response.text)"_s}));
        const QString body = u"{\"name\":\"Ada\",\"admin\":true,\"tags\":[],\"meta\":{},\"score\":1.50,\"boss\":null,"
                             u"\"langs\":[\"en\",{\"x\":false}]}"_s;
        // HTTPie reads the body from standard input, so the text is piped in by echo, and the
        // headers follow as name:value arguments.
        QCOMPARE(PasteRequestSnippets::httpie(request),
                 u"echo '"_s + body + u"' | "_s
                     + lines({u"http \\"_s, u"  POST \\"_s, u"  'https://api.test/v1/users' \\"_s,
                              u"  'Content-Type:Application/JSON' \\"_s, u"  'X-Trace:a1'"_s}));
        const QString go = PasteRequestSnippets::goNetHTTP(request);
        // The body needs strings.NewReader, so the import appears here, as the last one in the
        // block.
        QVERIFY(go.contains(u"\t\"strings\"\n)"_s));
        QVERIFY(go.contains(u"\tbody := strings.NewReader(`"_s + body + u"`)\n"_s));
        QVERIFY(go.contains(u"\treq, err := http.NewRequest(`POST`, `https://api.test/v1/users`, body)\n"_s));
        QVERIFY(go.contains(u"\treq.Header.Set(`Content-Type`, `Application/JSON`)\n"
                            u"\treq.Header.Set(`X-Trace`, `a1`)\n"_s));
        // Unlike Python, the content type stays, since fetch does not derive a JSON type from a
        // string body. The last member of each object or array inside JSON.stringify has no comma
        // after it.
        QCOMPARE(PasteRequestSnippets::javaScriptFetch(request),
                 lines({u"const res = await fetch(\"https://api.test/v1/users\", {"_s, u"  method: \"POST\","_s,
                        u"  headers: {"_s, u"    \"Content-Type\": \"Application/JSON\","_s,
                        u"    \"X-Trace\": \"a1\","_s, u"  },"_s, u"  body: JSON.stringify({"_s,
                        u"    \"name\": \"Ada\","_s, u"    \"admin\": true,"_s, u"    \"tags\": [],"_s,
                        u"    \"meta\": {},"_s, u"    \"score\": 1.50,"_s, u"    \"boss\": null,"_s,
                        u"    \"langs\": ["_s, u"      \"en\","_s, u"      {"_s, u"        \"x\": false"_s, u"      }"_s,
                        u"    ]"_s, u"  }),"_s, u"});"_s, u"console.log(res.status, await res.text());"_s}));
    }

    void writesAFormBody()
    {
        // The quoting around the apostrophe is the shell's way of putting one into a single-quoted
        // word, so the second value is note=it's. The two -d values are joined with an ampersand,
        // and the method becomes POST without -X.
        const auto request = parsed(u"curl https://api.test/login -H 'Content-Type: application/json' -d user=ada -d 'note=it'\"'\"'s'"_s);
        const QString python = PasteRequestSnippets::pythonRequests(request);
        // The body is no JSON, so the JSON content type stays and the body goes as data.
        QVERIFY(python.contains(u"headers = {\n    \"Content-Type\": \"application/json\",\n}\n"_s));
        QVERIFY(python.contains(u"data = \"user=ada&note=it's\"\n\nresponse = requests.post(\"https://api.test/login\", "
                                u"headers=headers, data=data)"_s));
        // A single-quoted shell word cannot contain a single quote: '\'' closes the word, adds an
        // escaped quote and opens the word again.
        QCOMPARE(PasteRequestSnippets::httpie(request),
                 u"echo 'user=ada&note=it'\\''s' | http \\\n  POST \\\n  'https://api.test/login' \\\n"
                 u"  'Content-Type:application/json'"_s);
        QVERIFY(PasteRequestSnippets::goNetHTTP(request).contains(u"strings.NewReader(`user=ada&note=it's`)"_s));
        QVERIFY(PasteRequestSnippets::javaScriptFetch(request).contains(u"\n  body: \"user=ada&note=it's\",\n});"_s));
    }

    void writesBasicAuthorization()
    {
        const auto request = parsed(u"curl -u 'ada:pa`ss' https://api.test/me"_s);
        bool found = false;
        for (const auto &header : request.headers)
            found = found || (header.name.compare(u"Authorization", Qt::CaseInsensitive) == 0
                              && header.value.startsWith(u"Basic "));
        QVERIFY2(found, "the curl parser turns -u into an Authorization header");
        // The credentials are compared in Base64, so the backtick in the password never reaches
        // the snippets and Go can keep its raw string.
        const QString credentials = u"Basic "_s + QString::fromLatin1(QByteArray("ada:pa`ss").toBase64());
        // Takes the header name as the parser spelled it, so the checks below do not depend on its
        // capitalization. If no header matched, the name stays empty and those checks fail.
        QString name;
        for (const auto &header : request.headers)
            if (header.value == credentials)
                name = header.name;
        QVERIFY(PasteRequestSnippets::pythonRequests(request).contains(u"    \""_s + name + u"\": \""_s + credentials
                                                                         + u"\",\n}"_s));
        // The header is the last argument and there is no body, so the command ends right after
        // its closing quote.
        QVERIFY(PasteRequestSnippets::httpie(request).endsWith(u"  '"_s + name + u':' + credentials + u'\''));
        QVERIFY(PasteRequestSnippets::goNetHTTP(request).contains(u"\treq.Header.Set(`"_s + name + u"`, `"_s
                                                                    + credentials + u"`)"_s));
        QVERIFY(PasteRequestSnippets::javaScriptFetch(request).contains(u"    \""_s + name + u"\": \""_s + credentials
                                                                          + u"\","_s));
    }

    void quotesAwkwardTexts()
    {
        // The texts mix a single quote, backticks and line feeds, each of which is awkward in at
        // least one of the target languages.
        const auto request = draft(u"PUT"_s, u"https://api.test/x"_s,
                                   {{u"X-Note"_s, u"it's `raw`"_s}, {u"X-Multi"_s, u"a\nb"_s}},
                                   QByteArray("line1\nline2 `q`"));
        const QString go = PasteRequestSnippets::goNetHTTP(request);
        // A raw string in Go cannot contain a backtick, so this value falls back to a
        // double-quoted literal, while the header name beside it stays raw.
        QVERIFY(go.contains(u"\treq.Header.Set(`X-Note`, \"it's `raw`\")"_s));
        // A line feed also leads to the double-quoted form, where it is written as \n and the
        // statement stays on one line.
        QVERIFY(go.contains(u"\treq.Header.Set(`X-Multi`, \"a\\nb\")"_s));
        QVERIFY(go.contains(u"strings.NewReader(\"line1\\nline2 `q`\")"_s));
        // Backticks mean nothing to the shell inside single quotes, so only the apostrophe needs
        // treatment.
        QVERIFY(PasteRequestSnippets::httpie(request).contains(u"'X-Note:it'\\''s `raw`'"_s));
        QVERIFY(PasteRequestSnippets::pythonRequests(request).contains(u"data = \"line1\\nline2 `q`\""_s));
    }

    void dropsOnlyAJSONContentTypeBeforeAJSONBody()
    {
        // The header name is lower case and the type has a +JSON suffix; both must still be
        // recognized as a JSON content type. Accept also names JSON but describes the response, so
        // it has to stay.
        const auto json = draft(u"POST"_s, u"https://a.test"_s,
                                {{u"content-type"_s, u"application/vnd.api+JSON"_s}, {u"Accept"_s, u"application/json"_s}},
                                QByteArray(" [1, 2] \r\n"));
        const QString python = PasteRequestSnippets::pythonRequests(json);
        QVERIFY(!python.contains(u"content-type"_s));
        QVERIFY(python.contains(u"\"Accept\": \"application/json\""_s));
        // Spaces and line ends around the value do not stop the body from counting as JSON.
        QVERIFY(python.contains(u"payload = [\n    1,\n    2,\n]"_s));
        // The object is complete, but the x after it makes the whole body something other than
        // JSON. It therefore goes out as data and keeps its content type.
        const auto trailing = draft(u"POST"_s, u"https://a.test"_s, {{u"Content-Type"_s, u"application/json"_s}},
                                    QByteArray("{\"a\":1} x"));
        QVERIFY(PasteRequestSnippets::pythonRequests(trailing).contains(u"\"Content-Type\": \"application/json\""_s));
        QVERIFY(PasteRequestSnippets::pythonRequests(trailing).contains(u"data=data"_s));
    }

    void refusesBodiesNestedTooDeep()
    {
        // These 300 levels are well-formed JSON but past the depth the writers accept, so both
        // fall back to a string with the text unchanged.
        const QByteArray deep = QByteArray(300, '[') + QByteArray(300, ']');
        const auto request = draft(u"POST"_s, u"https://a.test"_s, {}, deep);
        QVERIFY(PasteRequestSnippets::pythonRequests(request).contains(u"data = \"[[[["_s));
        QVERIFY(PasteRequestSnippets::javaScriptFetch(request).contains(u"  body: \"[[[["_s));
        // 200 levels are still written as a literal. The two sizes bracket the limit without
        // fixing its exact value.
        const QByteArray allowed = QByteArray(200, '[') + QByteArray(200, ']');
        QVERIFY(PasteRequestSnippets::pythonRequests(draft(u"POST"_s, u"https://a.test"_s, {}, allowed))
                    .contains(u"json=payload"_s));
    }

    void decodesBodiesLeniently()
    {
        // The literal is split because a hex escape takes every hex digit that follows: written
        // together, \xffb would be read as a single escape.
        const auto request = draft(u"POST"_s, u"https://a.test"_s, {}, QByteArray("a\xff" "b"));
        // The byte 0xFF is never valid in UTF-8 and becomes one replacement character; the letters
        // around it survive.
        QCOMPARE(PasteRequestSnippets::requestBodyText(request), std::optional<QString>(u"a\uFFFDb"_s));
        // An empty body and an absent one are treated alike: neither gives a text.
        QVERIFY(!PasteRequestSnippets::requestBodyText(draft(u"POST"_s, u"https://a.test"_s, {}, QByteArray())));
        QVERIFY(!PasteRequestSnippets::requestBodyText(draft(u"POST"_s, u"https://a.test"_s, {})));
    }
};

QTEST_GUILESS_MAIN(TestPasteRequestSnippets)
#include "tst_PasteRequestSnippets.moc"
