/*
 * Feeds hand-built endpoints to the code behind the pasted API endpoint list and compares what it
 * shows and copies: search hits, the collapsed list, row texts, tones and curl commands. Small
 * helpers build the PasteAPIEndpoint values, and the data functions put one case in each row,
 * often with several results packed into one string to compare at once. The curl command is
 * checked twice, as text and then by running it in bash against a local echo server. A last test
 * goes the whole way from an OpenAPI document to its report, its endpoint and the command for it.
 */
#include "Engines/OpenAPI/OpenAPIParser.h"
#include "Engines/Paste/OpenAPIPasteReport.h"
#include "Engines/Paste/PasteEndpointExplorer.h"

#include "Support/EchoServer.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace WorkspaceFeature;
using OpenAPIFeature::OpenAPIMedia;
using OpenAPIFeature::OpenAPISpec;
using Parameter = OpenAPISpec::Parameter;

namespace {

// Only these three fields are set. Parameters, tags, body and the rest keep their defaults, so a
// test adds just the ones its case is about.
PasteAPIEndpoint endpoint(const QString &method, const QString &path, const QString &summary = {})
{
    PasteAPIEndpoint e;
    e.method = method;
    e.path = path;
    e.summary = summary;
    return e;
}

// Even positions are POST and odd ones GET, so three endpoints are POST /items/0, GET /items/1 and
// POST /items/2. Each path holds "items", so a query for that word matches the whole list, and a
// count of 0 gives an empty list.
QList<PasteAPIEndpoint> manyEndpoints(int count)
{
    QList<PasteAPIEndpoint> list;
    for (int i = 0; i < count; ++i)
        list.append(endpoint(i % 2 ? u"GET"_s : u"POST"_s, u"/items/"_s + QString::number(i)));
    return list;
}

// Takes the endpoint by value, so a fresh endpoint(...) can be passed straight in and handed back
// changed. The example and the media type are set apart from each other: std::nullopt gives a body
// whose type is not stated.
PasteAPIEndpoint withBody(PasteAPIEndpoint e, const QString &example, std::optional<QString> mediaType)
{
    e.body = OpenAPIFeature::Lazy<OpenAPIMedia>(OpenAPIMedia{{}, example});
    e.requestBody = std::move(mediaType);
    return e;
}

} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first. The test then runs once for each row, and QFETCH reads the columns by the names given
// there, so a renamed column must change in both places.
class tst_PasteEndpointExplorer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void search_data();
    void search();
    void listing_data();
    void listing();
    void curl_data();
    void curl();
    void copiedCurlRuns_data();
    void copiedCurlRuns();
    void rowTexts();
    void tones();
    void media_data();
    void media();
    void reportCarriesTheDocumentsEndpoints();
};

void tst_PasteEndpointExplorer::search_data()
{
    QTest::addColumn<QString>("query");
    // The ids of the endpoints expected, joined by "|" in list order. The order counts, because
    // the test compares one string.
    QTest::addColumn<QString>("ids");
    // Both words must occur, but they may lie in different fields: POST /pets has "post" as its
    // method, GET /pets has it inside "posts" in its summary. GET /pets/{petId} has only "pets"
    // and drops out.
    QTest::addRow("words in any order") << u"pets post"_s << u"POST /pets|GET /pets"_s;
    QTest::addRow("upper case query") << u"PETS"_s << u"POST /pets|GET /pets|GET /pets/{petId}"_s;
    QTest::addRow("inside a longer word") << u"pet"_s << u"POST /pets|GET /pets|GET /pets/{petId}"_s;
    // The hit comes from the tag "Admin", matched without regard to case. The operation id and the
    // description have rows of their own below.
    QTest::addRow("tag, operation id, description") << u"admin"_s << u"DELETE /users/{id}"_s;
    QTest::addRow("operation id") << u"showpetbyid"_s << u"GET /pets/{petId}"_s;
    QTest::addRow("description") << u"irreversible"_s << u"DELETE /users/{id}"_s;
    // Spaces alone hold no word to look for, so all four endpoints pass.
    QTest::addRow("only spaces") << u"   "_s << u"POST /pets|GET /pets|GET /pets/{petId}|DELETE /users/{id}"_s;
    QTest::addRow("nothing") << u"Zzz"_s << QString();
}

void tst_PasteEndpointExplorer::search()
{
    QFETCH(QString, query);
    QFETCH(QString, ids);
    QList<PasteAPIEndpoint> endpoints = {endpoint(u"POST"_s, u"/pets"_s, u"Create a pet"_s),
                                         endpoint(u"GET"_s, u"/pets"_s, u"List posts of pets"_s),
                                         endpoint(u"GET"_s, u"/pets/{petId}"_s),
                                         endpoint(u"DELETE"_s, u"/users/{id}"_s)};
    endpoints[2].operationID = u"showPetById"_s;
    endpoints[3].tags = {u"Admin"_s};
    endpoints[3].description = u"Irreversible."_s;
    const auto listing = EndpointExplorerModel::listing(endpoints, query, false);
    // The listing holds positions in the endpoint list, not endpoints, so they have to be looked
    // up in the same list that was passed in.
    QStringList found;
    for (const qsizetype i : listing.filtered)
        found.append(endpoints[i].id());
    QCOMPARE(found.join(u'|'), ids);
}

void tst_PasteEndpointExplorer::listing_data()
{
    QTest::addColumn<int>("endpoints");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("showAll");
    QTest::addColumn<QString>("expected"); // shown, button, count, no-match line
    // One more than the 60 rows a collapsed list shows: 60 are shown, the button offers all 61,
    // the count is 61, and the empty last field means there is no no-match line.
    QTest::addRow("61 collapsed") << 61 << QString() << false << u"60|Show all 61|61|"_s;
    QTest::addRow("61 shown") << 61 << QString() << true << u"61|Show less|61|"_s;
    // At exactly 60 nothing is hidden, so there is no button.
    QTest::addRow("exactly 60") << 60 << QString() << false << u"60||60|"_s;
    // A query lifts the limit of 60: all 100 matches are shown without a button, and the count
    // becomes matches/total.
    QTest::addRow("searching 70 of 100") << 100 << u"items"_s << false << u"100||100/100|"_s;
    // Three spaces filter nothing out, yet they count as a query, so the count reads 42/42 and not
    // 42.
    QTest::addRow("three spaces") << 42 << u"   "_s << false << u"42||42/42|"_s;
    QTest::addRow("no match") << 42 << u"Zzz"_s << false << u"0||0/42|No endpoints match \u201CZzz\u201D"_s;
    // An empty list gets the no-match line even without a query, with nothing between the quotes,
    // while the count stays a plain 0.
    QTest::addRow("no endpoints") << 0 << QString() << false << u"0||0|No endpoints match \u201C\u201D"_s;
}

void tst_PasteEndpointExplorer::listing()
{
    QFETCH(int, endpoints);
    QFETCH(QString, query);
    QFETCH(bool, showAll);
    QFETCH(QString, expected);
    const auto listing = EndpointExplorerModel::listing(manyEndpoints(endpoints), query, showAll);
    // The last three texts go in with one arg() call, which replaces them in a single pass, so a
    // "%" in one of them is not taken for a placeholder. An optional without a value becomes an
    // empty field.
    QCOMPARE(u"%1|%2|%3|%4"_s.arg(listing.shownCount)
                 .arg(listing.toggleTitle.value_or(QString()), listing.count, listing.noMatchText.value_or(QString())),
             expected);
}

void tst_PasteEndpointExplorer::curl_data()
{
    QTest::addColumn<PasteAPIEndpoint>("endpoint");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("command");

    PasteAPIEndpoint pet = endpoint(u"GET"_s, u"/pets/{petId}"_s);
    // A parameter without an example gets a placeholder, limit=:limit, and one with an example
    // gets that value, page=2. The path parameter adds nothing to the query, since it already
    // stands in the path as :petId.
    pet.parameters = {Parameter{u"limit"_s, u"query"_s, u"integer"_s, true, {}, {}},
                      Parameter{u"page"_s, u"query"_s, u"integer"_s, false, {}, u"2"_s},
                      Parameter{u"X-Trace"_s, u"header"_s, u"string"_s, false, {}, u"abc"_s},
                      Parameter{u"petId"_s, u"path"_s, u"string"_s, true, {}, {}}};
    QTest::addRow("query and header, no server")
        << pet << QString() << u"curl -X GET '/pets/:petId?limit=:limit&page=2' \\\n  -H 'X-Trace: abc'"_s;

    QTest::addRow("slashes at both ends of the server") << endpoint(u"GET"_s, u"/pets"_s) << u"https://api.test/v1//"_s
                                                        << u"curl -X GET 'https://api.test/v1/pets'"_s;

    // Inside single quotes bash has no escape, so each quote in the text becomes '\'' (close,
    // escaped quote, open again). This must hold for the server, the path and the header alike.
    PasteAPIEndpoint quoted = endpoint(u"GET"_s, u"/it's"_s);
    quoted.parameters = {Parameter{u"X-Name"_s, u"header"_s, {}, true, {}, u"O'Brien"_s}};
    QTest::addRow("single quotes") << quoted << u"http://o'host"_s
                                   << u"curl -X GET 'http://o'\\''host/it'\\''s' \\\n  -H 'X-Name: O'\\''Brien'"_s;

    // A body that parses as JSON is written compactly: line breaks and indentation go, key order
    // stays and "a/b" keeps its plain slash. The server "/" adds nothing before the path.
    QTest::addRow("pretty JSON body with a quote")
        << withBody(endpoint(u"POST"_s, u"/pets"_s), u"\n{\n  \"name\": \"Rex's\",\n  \"tags\": [\"a/b\"]\n}\n"_s,
                    u"application/vnd.pet+json"_s)
        << u"/"_s
        << u"curl -X POST '/pets' \\\n  -H 'Content-Type: application/vnd.pet+json' \\\n"
           u"  --data-raw '{\"name\":\"Rex'\\''s\",\"tags\":[\"a/b\"]}'"_s;
    // Text that is not JSON is only trimmed at its ends, so the space inside "hello world" stays.
    // Without a media type the header falls back to application/json.
    QTest::addRow("plain text body, no media type")
        << withBody(endpoint(u"PUT"_s, u"/note"_s), u"  hello world \n"_s, std::nullopt) << QString()
        << u"curl -X PUT '/note' \\\n  -H 'Content-Type: application/json' \\\n  --data-raw 'hello world'"_s;
    QTest::addRow("bare JSON string") << withBody(endpoint(u"PUT"_s, u"/s"_s), u"\"word\""_s, std::nullopt) << QString()
                                      << u"curl -X PUT '/s' \\\n  -H 'Content-Type: application/json' \\\n  --data-raw '\"word\"'"_s;
}

void tst_PasteEndpointExplorer::curl()
{
    QFETCH(PasteAPIEndpoint, endpoint);
    QFETCH(QString, server);
    QFETCH(QString, command);
    // A null QString in the row stands for "no server" and becomes std::nullopt. An empty string
    // that is not null would still be passed on as a server.
    QCOMPARE(EndpointRowText::curlCommand(endpoint, server.isNull() ? std::nullopt : std::optional(server)), command);
}

// "Copy as curl", run by bash as a user pastes it, sends the request the row shows: curl reads
// no placeholder or bracket as a glob and no body as a file name.
void tst_PasteEndpointExplorer::copiedCurlRuns_data()
{
    QTest::addColumn<PasteAPIEndpoint>("endpoint");
    QTest::addColumn<QString>("base"); // after the echo server's origin
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("header"); // "name: value" the request carries; empty for none
    QTest::addColumn<QByteArray>("body");

    // petId is not among the parameters here, yet the target must hold :petId: the placeholder
    // comes from the braces in the path, not from the parameter list.
    PasteAPIEndpoint pet = endpoint(u"GET"_s, u"/pets/{petId}"_s);
    pet.parameters = {Parameter{u"limit"_s, u"query"_s, u"integer"_s, true, {}, {}},
                      Parameter{u"page"_s, u"query"_s, u"integer"_s, false, {}, u"2"_s},
                      Parameter{u"X-Trace"_s, u"header"_s, u"string"_s, false, {}, u"abc"_s}};
    QTest::addRow("placeholders, every query parameter") << pet << u"/v1/"_s
                                                         << QByteArray("/v1/pets/:petId?limit=:limit&page=2")
                                                         << QByteArray("x-trace: abc") << QByteArray();

    // Names and values in the query are percent-encoded. A bare "&" in "a b&c+d" would start
    // another parameter, and a bare "+" is commonly read as a space. The header value goes out as
    // it is, braces and quote included.
    PasteAPIEndpoint search = endpoint(u"GET"_s, u"/search/{kind-id}"_s);
    search.parameters = {Parameter{u"filter[kind]"_s, u"query"_s, {}, false, {}, u"a b&c+d"_s},
                         Parameter{u"X-Name"_s, u"header"_s, {}, true, {}, u"O'Brien {x}"_s}};
    QTest::addRow("brackets, braces and separators") << search << QString()
                                                     << QByteArray("/search/:kind-id?filter%5Bkind%5D=a%20b%26c%2Bd")
                                                     << QByteArray("x-name: O'Brien {x}") << QByteArray();

    // The single quotes around the body keep bash from expanding $HOME, and the line break at its
    // end is trimmed before sending.
    QTest::addRow("body that starts with @") << withBody(endpoint(u"POST"_s, u"/notes"_s), u"@home $HOME\n"_s,
                                                         u"text/plain"_s)
                                             << QString() << QByteArray("/notes") << QByteArray("content-type: text/plain")
                                             << QByteArray("@home $HOME");
    QTest::addRow("JSON body") << withBody(endpoint(u"PUT"_s, u"/pets/{id}"_s), u"{\n  \"name\": \"Rex's\"\n}"_s,
                                           std::nullopt)
                               << QString() << QByteArray("/pets/:id") << QByteArray("content-type: application/json")
                               << QByteArray("{\"name\":\"Rex's\"}");
    // A form goes as a form, its example's fields encoded by curl.
    QTest::addRow("form body") << withBody(endpoint(u"POST"_s, u"/orders"_s), u"{\"sku\": \"A&B 1\", \"qty\": 2}"_s,
                                           u"application/x-www-form-urlencoded"_s)
                               << QString() << QByteArray("/orders")
                               << QByteArray("content-type: application/x-www-form-urlencoded")
                               << QByteArray("sku=A%26B+1&qty=2");
}

void tst_PasteEndpointExplorer::copiedCurlRuns()
{
    QFETCH(PasteAPIEndpoint, endpoint);
    QFETCH(QString, base);
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, body);
    // Without curl the row is skipped, not failed, so the other tests still count on such a
    // machine.
    if (QStandardPaths::findExecutable(u"curl"_s).isEmpty())
        QSKIP("curl is not installed");
    EchoServing::EchoServer server;
    QVERIFY(server.listen());
    const QString command = EndpointRowText::curlCommand(endpoint, server.origin() + base);
    QTemporaryDir folder;
    // The extra options silence curl's progress output and throw the response away. They can
    // simply be appended, because the copied command ends with a finished argument and no line
    // break.
    const auto received =
        EchoServing::receivedFrom(server, u"bash"_s, {u"-c"_s, command + u" -s -o /dev/null"_s}, folder.path());
    // Stops here when no request came in, since the lines below read through received. The message
    // shows the command that was run.
    QVERIFY2(received, qPrintable(command));
    QCOMPARE(received->method, endpoint.method.toLatin1());
    QCOMPARE(received->target, target);
    if (!header.isEmpty()) {
        // For "x-trace: abc" the colon is at 7, so the name is the first 7 characters and the
        // value starts at 9, past the colon and the space. The rows use lower-case names while the
        // command sends X-Trace, so the lookup must ignore case.
        const qsizetype colon = header.indexOf(':');
        QCOMPARE(received->header(header.first(colon)), header.sliced(colon + 2));
    }
    QCOMPARE(received->body, body);
}

void tst_PasteEndpointExplorer::rowTexts()
{
    PasteAPIEndpoint e = endpoint(u"POST"_s, u"/pets"_s, u"Create"_s);
    QCOMPARE(EndpointRowText::headerCopyText(e), u"POST /pets"_s);
    // The summary follows a tab, and the tab is left out when there is no summary, as the next
    // check shows.
    QCOMPARE(EndpointExplorerModel::selectionText(e), u"POST /pets\tCreate"_s);
    QCOMPARE(EndpointExplorerModel::selectionText(endpoint(u"GET"_s, u"/a"_s)), u"GET /a"_s);
    QCOMPARE(EndpointRowText::requestBodyTitle(e), u"REQUEST BODY"_s);
    e.requestBody = u"application/json"_s;
    e.bodyRequired = true;
    QCOMPARE(EndpointRowText::requestBodyTitle(e), u"REQUEST BODY \u00B7 application/json \u00B7 required"_s);
    // Empty cells keep their tabs, so the example 7 stays in the fourth column although the two
    // cells before it are empty.
    QCOMPARE(EndpointRowText::parameterCopyText(Parameter{u"id"_s, u"path"_s, {}, true, {}, u"7"_s}), u"id\t\t\t7"_s);
    OpenAPISpec::Response response;
    response.status = u"200"_s;
    response.description = u"OK"_s;
    QCOMPARE(EndpointRowText::responseCopyText(response), u"200\tOK\t"_s);
}

void tst_PasteEndpointExplorer::tones()
{
    using EndpointRowText::methodTone;
    using EndpointRowText::statusTone;
    QCOMPARE(methodTone(u"GET"), PasteTone::info);
    // Compares the two methods with each other, so they may change tone, but only together.
    QCOMPARE(methodTone(u"PATCH"), methodTone(u"PUT"));
    QCOMPARE(methodTone(u"DELETE"), PasteTone::bad);
    // Methods are matched in upper case only, and one without a tone gives std::nullopt, not a
    // default tone.
    QCOMPARE(methodTone(u"get"), std::nullopt);
    QCOMPARE(methodTone(u"HEAD"), std::nullopt);
    QCOMPARE(statusTone(u"201"), PasteTone::ok);
    QCOMPARE(statusTone(u"404"), PasteTone::warn);
    QCOMPARE(statusTone(u"503"), PasteTone::bad);
    QCOMPARE(statusTone(u"302"), PasteTone::info);
    // A status that is no number, such as "default", gets the same tone as 302.
    QCOMPARE(statusTone(u"default"), PasteTone::info);
}

void tst_PasteEndpointExplorer::media_data()
{
    QTest::addColumn<QString>("example");
    QTest::addColumn<QString>("schema");
    QTest::addColumn<bool>("showsSchema");
    QTest::addColumn<QString>("expected"); // switchable, json, text
    QTest::addRow("example first") << u"{\"a\":1}"_s << u"{ }"_s << false << u"1 1 {\"a\":1}"_s;
    // With both texts present the flag picks the schema. "<x/>" is not JSON, so the second digit
    // is 0, while switching stays possible.
    QTest::addRow("schema chosen") << u"{\"a\":1}"_s << u"<x/>"_s << true << u"1 0 <x/>"_s;
    // With only one text there is nothing to switch, and the schema is shown although the flag is
    // false. The second space in the result is the schema's own, which is kept and does not stop
    // it from counting as JSON.
    QTest::addRow("schema only") << QString() << u" [1]"_s << false << u"0 1  [1]"_s;
    // An example of nothing but white space counts as missing, so the text is empty and the result
    // ends in the separating space.
    QTest::addRow("blank example, no schema") << u"  \n"_s << QString() << false << u"0 0 "_s;
    QTest::addRow("quoted text") << u"\"x\""_s << QString() << false << u"0 1 \"x\""_s;
}

void tst_PasteEndpointExplorer::media()
{
    QFETCH(QString, example);
    QFETCH(QString, schema);
    QFETCH(bool, showsSchema);
    QFETCH(QString, expected);
    const auto media = EndpointRowText::media(example, schema, showsSchema);
    // The text goes in last, so that nothing in it can be taken for a placeholder.
    QCOMPARE(u"%1 %2 %3"_s.arg(int(media.switchable)).arg(int(media.json)).arg(media.text), expected);
}

void tst_PasteEndpointExplorer::reportCarriesTheDocumentsEndpoints()
{
    const QString document = uR"({"openapi":"3.0.3","info":{"title":"Pets","version":"1"},
        "servers":[{"url":"https://pets.test/"}],
        "paths":{"/pets":{"post":{"summary":"Create","operationId":"createPet","tags":["pets"],
          "requestBody":{"required":true,"content":{"application/json":{"example":{"name":"Rex"}}}},
          "responses":{"201":{"description":"Made"}}}}}})"_s;
    const auto report = openAPIPasteReport(document);
    QVERIFY(report);
    // The endpoints must be the last section: any other content there gives a null pointer and
    // fails the next line. The pointer leads into report, which has to outlive it.
    const auto *section = std::get_if<PasteSection::Endpoints>(&report->sections.last().content);
    QVERIFY(section);
    QCOMPARE(section->endpoints.size(), 1);
    const PasteAPIEndpoint &post = section->endpoints[0];
    QCOMPARE(post.operationID, u"createPet"_s);
    QCOMPARE(EndpointRowText::curlCommand(post, section->server),
             u"curl -X POST 'https://pets.test/pets' \\\n  -H 'Content-Type: application/json' \\\n  --data-raw '{\"name\":\"Rex\"}'"_s);
    // The section copies method and path only, without the summary "Create" that selectionText()
    // would add.
    QCOMPARE(report->sections.last().resolvedCopyText(), u"POST /pets"_s);
    // Reading the same text twice must give equal reports, even though the first one has already
    // been used to build a command.
    QVERIFY(*openAPIPasteReport(document) == *report);
}

QTEST_GUILESS_MAIN(tst_PasteEndpointExplorer)
#include "tst_PasteEndpointExplorer.moc"
