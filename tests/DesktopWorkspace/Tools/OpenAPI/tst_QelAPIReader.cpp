/*
 * Checks QelAPIEngine by feeding it small OpenAPI 3 and Swagger 2.0 documents, in YAML or JSON,
 * and comparing what comes back with literal answers. Most tests go through read(), which returns
 * a QelAPIDerived holding endpoints, tags, warnings and any error; a few call resolveRef(),
 * typeText() or bodyFields() directly on parsed JSON. The helpers names() and aspect() flatten
 * nested results into short strings, so one comparison covers content and order together. The
 * vehicles document is also piped to an external jq process, which has to reach the same answers.
 * The tests share only constant text, so they can run alone or in any order.
 */
#include "DesktopWorkspace/Tools/OpenAPI/QelAPIEngine.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace DesktopWorkspace;

// The line column of failures_data() holds this type, and QTest::addColumn() and QFETCH pass
// values through Qt's meta-type system. The macro belongs at global scope, outside the unnamed
// namespace below.
Q_DECLARE_METATYPE(std::optional<int>)

namespace {

QelAPIDerived read(const QString &text)
{
    return QelAPIEngine::parse(text);
}

// Writes a field as name:type, with a trailing ! when it is required, for example
// items[].sku:string! in bodyFields(). A missing list and an empty one both come out as an empty
// QStringList, so a test that cares about the difference has to compare with std::nullopt itself.
QStringList names(const std::optional<QList<QelAPIField>> &fields)
{
    QStringList out;
    for (const QelAPIField &f : fields.value_or(QList<QelAPIField>{}))
        out.append(f.name + u':' + f.type + (f.required ? u"!"_qs : QString()));
    return out;
}

// The parse result is dereferenced without a check, so the text passed in must be valid JSON.
// Malformed input is tested through read() instead.
QelJSON json(const QString &text)
{
    return *QelJSON::parse(text);
}

// One aspect of the reading, written as the peer's filter writes it.
QString aspect(const QelAPIDerived &d, const QString &name)
{
    // A name that matches none of the branches gives an empty string. Apart from dangling, entries
    // keep the order of the endpoints and their fields, so the comparison pins the document's
    // order too.
    QStringList out;
    for (const QelAPIEndpoint &e : d.endpoints) {
        if (name == u"deprecated" && e.deprecated)
            out.append(e.id());
        if (name == u"webhooks" && e.webhook)
            out.append(e.id());
        if (name == u"patterns")
            for (const QelAPIField &f : e.body.value_or(QList<QelAPIField>{}))
                if (!f.pattern.isEmpty())
                    out.append(f.name + u'=' + f.pattern);
        // The reference is cut out of the warning's wording: what follows the first opening curly
        // quote, up to the next closing one. “#/components/schemas/Sale” in a warning thus gives
        // #/components/schemas/Sale. The contains() test drops repeats, as unique does in the jq
        // filter, because several operations can lead to the same missing target.
        if (name == u"dangling")
            for (const QString &w : e.warnings)
                if (!out.contains(w.section(u'\u201C', 1).section(u'\u201D', 0, 0)))
                    out.append(w.section(u'\u201C', 1).section(u'\u201D', 0, 0));
        // Responses without a field list add nothing, so in vehicles only the 200 of GET /vehicles
        // contributes.
        if (name == u"responseFields")
            for (const QelAPIResponse &r : e.responses)
                for (const QelAPIField &f : r.fields.value_or(QList<QelAPIField>{}))
                    out.append(r.code + u':' + f.name);
    }
    // The filter's unique sorts as well as removing repeats, so the order in which warnings were
    // met must not show here.
    if (name == u"dangling")
        out.sort();
    return out.join(u',');
}

// Kept as JSON because the same bytes go to the reader and to jq. Three references have no target:
// the Gone response and the Owner and Sale schemas. Key order matters too: vin before owner, and
// /vehicles before /old, are what the expected answers list. The raw string ends at the first
// closing parenthesis followed by a double quote, so the text may not contain that pair.
const QString vehicles = uR"({"openapi": "3.1.0",
 "paths": {
  "/vehicles": {
   "get": {"responses": {"200": {"description": "ok", "content": {"application/json":
            {"schema": {"$ref": "#/components/schemas/Vehicle"}}}}}},
   "post": {"deprecated": true,
            "requestBody": {"content": {"application/json": {"schema": {"$ref": "#/components/schemas/Vehicle"}}}},
            "responses": {"201": {"$ref": "#/components/responses/Gone"}}}},
  "/old": {"delete": {"deprecated": true, "responses": {"204": {"description": "gone"}}}}},
 "webhooks": {"vehicleSold": {"post": {"requestBody": {"content": {"application/json":
              {"schema": {"$ref": "#/components/schemas/Sale"}}}}, "responses": {"200": {"description": "ok"}}}}},
 "components": {"schemas": {"Vehicle": {"type": "object", "required": ["vin"], "properties": {
     "vin": {"type": "string", "pattern": "^[A-HJ-NPR-Z0-9]{17}$"},
     "owner": {"$ref": "#/components/schemas/Owner"}}}}}})"_qs;

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills a table for the slot of
// the same name without the suffix, which then runs once per row, so the column names and types in
// the two must match.
class tst_QelAPIReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void failures_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::addColumn<std::optional<int>>("line");
        QTest::addRow("blank") << u"  \n \n"_qs << QString() << std::optional<int>();
        // The YAML reader refuses a scalar root itself, naming the line.
        QTest::addRow("scalar root") << u"just words"_qs
                                     << u"Scalars as the whole document are not supported at position 0 (line 1 column 1)"_qs
                                     << std::optional<int>(1);
        QTest::addRow("array root") << u"- 1\n- 2"_qs << QString() << std::optional<int>();
        // With two spaces of indent, get becomes a key of paths, beside /a rather than inside it.
        // Counting from 1, it stands on the fifth line: openapi, paths, /a, summary, get. The JSON
        // row below has the same mistake and message, but carries no line.
        QTest::addRow("misplaced get in YAML")
            << u"openapi: 3.0.0\npaths:\n  /a:\n    summary: s\n  get:\n    summary: x"_qs
            << u"\u201Cget\u201D has no operation. Indent its keys under it."_qs << std::optional<int>(5);
        QTest::addRow("misplaced get in JSON") << u"{\"paths\": {\"/a\": {}, \"get\": {}}}"_qs
                                               << u"\u201Cget\u201D has no operation. Indent its keys under it."_qs
                                               << std::optional<int>();
    }
    void failures()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        QFETCH(std::optional<int>, line);
        const QelAPIDerived d = read(text);
        QCOMPARE(d.error.value_or(QString()), error);
        QCOMPARE(d.errorLine, line);
        // These two hold for all rows: a refused document leaves no partial endpoints, and the tag
        // list still has its All entry.
        QVERIFY(d.endpoints.isEmpty());
        QCOMPARE(d.tags, QStringList{u"All"_qs});
    }

    void invalidJSONNamesItsLine()
    {
        // The stray x is on the second line. The message itself is not pinned, only that there is
        // one.
        const QelAPIDerived d = read(u"{\n  x"_qs);
        QVERIFY(d.error);
        QCOMPARE(d.errorLine, 2);
    }

    void operations()
    {
        // Of the four method keys two become endpoints. Get is accepted despite its capital and
        // shown as GET. It has the same empty map as trace, so it is the method name that leaves
        // trace out, while put has no value at all.
        const QelAPIDerived d = read(u"paths:\n  /a:\n    parameters:\n      - {name: p, in: query, schema: {type: string}}\n"
                                     u"    Get: {}\n    trace: {}\n    put:\n    post:\n      parameters:\n"
                                     u"        - {name: q, in: header}\n      tags: []\n"_qs);
        // QCOMPARE returns from the test when it fails, so this size check guards the indexing
        // below it.
        QCOMPARE(d.endpoints.size(), 2);
        QCOMPARE(d.endpoints[0].id(), u"GET /a"_qs);
        QCOMPARE(d.endpoints[0].parameters.value(0).name, u"p"_qs);
        // The path's parameters apply beside the operation's own.
        QCOMPARE(d.endpoints[1].parameters.size(), 2);
        QCOMPARE(d.endpoints[1].parameters[0].name, u"p"_qs);
        QCOMPARE(d.endpoints[1].parameters[1].name, u"q"_qs);
        // An empty tags list counts as no tag and falls back to default.
        QCOMPARE(d.endpoints[1].tag, u"default"_qs);
        // Lines count from 1 and the range includes both ends: Get and its empty map sit together
        // on the fifth line.
        QCOMPARE(d.operationLines.value(u"GET /a"_qs), QelAPILineRange(5, 5));
    }

    void references()
    {
        // The entries under h form a chain of references from 1 to 7, longer than resolveRef()
        // follows.
        const QelJSON root = json(u"{\"components\": {\"parameters\": {\"P\": {\"name\": \"limit\", \"in\": \"query\"}},"
                                  u"\"schemas\": {\"S\": {\"type\": \"string\"}}},"
                                  u"\"h\": {\"1\": {\"$ref\": \"#/h/2\"}, \"2\": {\"$ref\": \"#/h/3\"}, \"3\": {\"$ref\": \"#/h/4\"},"
                                  u"\"4\": {\"$ref\": \"#/h/5\"}, \"5\": {\"$ref\": \"#/h/6\"}, \"6\": {\"$ref\": \"#/h/7\"}, \"7\": 7}}"_qs);
        const auto schemas = std::optional<QelJSON>(*root.find(u"components")->find(u"schemas"));
        // Wraps the pointer in a reference object and dereferences the result, which works because
        // an object passed in gives a value back even when its target is missing.
        auto resolve = [&](const QString &ref) {
            return *QelAPIEngine::resolveRef(json(u"{\"$ref\": \""_qs + ref + u"\"}"_qs), root, schemas);
        };
        QCOMPARE(resolve(u"#/components/parameters/P"_qs).find(u"name")->toString(), u"limit"_qs);
        // A pointer without a target hands back the reference object itself, unchanged.
        QCOMPARE(resolve(u"#/components/parameters/Missing"_qs), json(u"{\"$ref\": \"#/components/parameters/Missing\"}"_qs));
        // The document has no definitions key. S is found in the schemas passed beside the root,
        // so the Swagger 2.0 spelling of a pointer works as well.
        QCOMPARE(resolve(u"#/definitions/S"_qs), json(u"{\"type\": \"string\"}"_qs));
        // Five hops, then the sixth reference object stays.
        QCOMPARE(resolve(u"#/h/1"_qs), json(u"{\"$ref\": \"#/h/6\"}"_qs));
        QCOMPARE(QelAPIEngine::resolveRef(std::nullopt, root, schemas), std::nullopt);
    }

    void typeText_data()
    {
        QTest::addColumn<QString>("schema");
        QTest::addColumn<QString>("text");
        // typeText() receives no document, so a reference is shown by the last segment of its
        // pointer and need not exist. The array row below uses #/x/LineItem in the same way.
        QTest::addRow("ref") << u"{\"$ref\": \"#/components/schemas/LineItem\"}"_qs << u"LineItem"_qs;
        QTest::addRow("enum") << u"{\"enum\": [\"paid\", \"open\", 3]}"_qs << u"enum<paid|open|3>"_qs;
        QTest::addRow("type list") << u"{\"type\": [\"string\", \"null\"]}"_qs << u"string | null"_qs;
        // A schema without a type reads as object, and so do the items of an array that doesn't
        // describe them.
        QTest::addRow("missing") << u"{}"_qs << u"object"_qs;
        QTest::addRow("array of refs") << u"{\"type\": \"array\", \"items\": {\"$ref\": \"#/x/LineItem\"}}"_qs
                                       << u"array<LineItem>"_qs;
        QTest::addRow("array without items") << u"{\"type\": \"array\"}"_qs << u"array<object>"_qs;
        QTest::addRow("bounds") << u"{\"type\": \"integer\", \"minimum\": 1, \"maximum\": 100.0}"_qs
                                << u"integer · 1\u2013100.0"_qs; // the bound as the document writes it
        // The range is written only when both bounds are present; a lone minimum leaves the plain
        // type.
        QTest::addRow("one bound") << u"{\"type\": \"integer\", \"minimum\": 1}"_qs << u"integer"_qs;
    }
    void typeText()
    {
        QFETCH(QString, schema);
        QFETCH(QString, text);
        QCOMPARE(QelAPIEngine::typeText(json(schema)), text);
    }

    void bodyFields()
    {
        // LineItem's properties are not in alphabetical order, so the expected list also shows
        // that fields keep the document's order.
        const QelJSON root = json(u"{\"components\": {\"schemas\": {\"LineItem\": {\"required\": [\"sku\"], \"properties\": "
                                  u"{\"sku\": {\"type\": \"string\"}, \"qty\": {\"type\": \"integer\"}, \"price\": {\"type\": \"number\"}}}}}}"_qs);
        const auto schemas = std::optional<QelJSON>(*root.find(u"components")->find(u"schemas"));
        // The 4 in the required list is not a property name; it must neither mark a field nor
        // upset the reading of items.
        const QelJSON schema = json(u"{\"required\": [\"items\", 4], \"properties\": {\"items\": {\"type\": \"array\", "
                                    u"\"items\": {\"$ref\": \"#/components/schemas/LineItem\"}}, \"note\": {\"type\": \"string\"}}}"_qs);
        // An array of objects gives one row for itself and then one per item field, prefixed with
        // items[]. The required marks come from two places: items from the outer schema, sku from
        // LineItem's own list.
        QCOMPARE(names(QelAPIEngine::bodyFields(schema, root, schemas)),
                 (QStringList{u"items:array<LineItem>!"_qs, u"items[].sku:string!"_qs, u"items[].qty:integer"_qs,
                              u"items[].price:number"_qs, u"note:string"_qs}));
        // A schema without properties gives no list at all, rather than an empty one. This is
        // compared directly because names() would hide the difference.
        QCOMPARE(QelAPIEngine::bodyFields(json(u"{\"type\": \"string\"}"_qs), root, schemas), std::nullopt);
    }

    void swagger()
    {
        const QelAPIDerived d = read(
            u"{\"swagger\": \"2.0\", \"info\": {\"title\": \"Pets\", \"version\": \"1\"}, \"host\": \"api.test\", \"basePath\": \"/v1\","
            u"\"security\": [{\"key\": []}], \"paths\": {\"/pets\": {\"post\": {\"parameters\": ["
            u"{\"name\": \"limit\", \"in\": \"query\", \"type\": \"integer\", \"minimum\": 1, \"maximum\": 5},"
            u"{\"name\": \"kind\", \"in\": \"query\", \"type\": \"string\", \"enum\": [\"cat\", \"dog\"]},"
            u"{\"name\": \"pet\", \"in\": \"body\", \"schema\": {\"$ref\": \"#/definitions/Pet\"}}],"
            u"\"responses\": {\"404\": {\"description\": \"no\"}, \"200\": {\"description\": \"ok\", \"schema\": {\"type\": \"array\","
            u"\"items\": {\"$ref\": \"#/definitions/Pet\"}}, \"examples\": {\"application/json\": [1]}}, \"default\": {}}}}},"
            u"\"definitions\": {\"Pet\": {\"properties\": {\"name\": {\"type\": \"string\"}}}}}"_qs);
        // The document names no schemes, so https is put before the host and base path.
        QCOMPARE(d.server, u"https://api.test/v1"_qs);
        QCOMPARE(d.specVersion, u"Swagger 2.0"_qs);
        QCOMPARE(d.titleVersion, u"Pets 1"_qs);
        // Operation lines are recorded for YAML text, as operations() checks; this JSON text
        // yields none.
        QVERIFY(d.operationLines.isEmpty());
        const QelAPIEndpoint &e = d.endpoints.value(0);
        // Swagger 2.0 puts type, bounds and enum on the parameter itself instead of in a nested
        // schema, yet the text comes out in typeText()'s form.
        QCOMPARE(e.parameters.value(0).type, u"integer · 1\u20135"_qs);
        QCOMPARE(e.parameters.value(1).type, u"enum<cat|dog>"_qs);
        QCOMPARE(names(e.body), QStringList{u"name:string"_qs});
        // Neither the document nor the operation has a consumes list, so JSON is assumed.
        QCOMPARE(e.bodyMedia, u"application/json"_qs);
        QVERIFY(e.auth);
        // The security entry names key, but no securityDefinitions describe it. Authentication
        // still counts as needed, under the general label.
        QCOMPARE(e.authLabel, u"Auth required"_qs);
        QStringList codes;
        for (const QelAPIResponse &r : e.responses)
            codes.append(r.code);
        // The document lists 404 before 200. The reader orders the codes and puts default last,
        // which is why responses[0] below is the 200.
        QCOMPARE(codes, (QStringList{u"200"_qs, u"404"_qs, u"default"_qs}));
        QCOMPARE(e.responses[0].body, u"array<Pet>"_qs);
        QCOMPARE(e.responses[0].example, json(u"[1]"_qs));
    }

    void security_data()
    {
        QTest::addColumn<QString>("security");
        QTest::addColumn<bool>("auth");
        QTest::addColumn<QString>("label");
        QTest::addRow("bearer jwt") << u"[{\"jwt\": []}]"_qs << true << u"Bearer JWT"_qs;
        QTest::addRow("bearer") << u"[{\"bare\": []}]"_qs << true << u"Bearer token"_qs;
        QTest::addRow("api key") << u"[{\"key\": []}]"_qs << true << u"API key"_qs;
        QTest::addRow("basic") << u"[{\"basic\": []}]"_qs << true << u"http"_qs;
        // A scheme name that is not declared still demands authentication; only the label becomes
        // general.
        QTest::addRow("unknown scheme") << u"[{\"nope\": []}]"_qs << true << u"Auth required"_qs;
        // An empty list on the operation switches off the document's own key requirement. If it
        // were merely ignored, this row would read true and API key.
        QTest::addRow("empty list") << u"[]"_qs << false << u"Auth required"_qs;
        QTest::addRow("empty requirement alone") << u"[{}]"_qs << false << u"Auth required"_qs;
        // An empty requirement is an alternative that asks for nothing, so authentication is not
        // needed, while the label still describes the jwt scheme beside it.
        QTest::addRow("empty requirement beside a scheme") << u"[{\"jwt\": []}, {}]"_qs << false << u"Bearer JWT"_qs;
    }
    void security()
    {
        QFETCH(QString, security);
        QFETCH(bool, auth);
        QFETCH(QString, label);
        // The row's list is spliced in as the operation's own security, under a document-wide
        // requirement for key. Each row therefore also checks that the operation's list replaces
        // the document's.
        const QelAPIDerived d = read(
            u"{\"openapi\": \"3.0.0\", \"security\": [{\"key\": []}], \"components\": {\"securitySchemes\": {"
            u"\"jwt\": {\"type\": \"http\", \"scheme\": \"bearer\", \"bearerFormat\": \"JWT\"}, \"bare\": {\"type\": \"http\", \"scheme\": \"bearer\"},"
            u"\"key\": {\"type\": \"apiKey\"}, \"basic\": {\"type\": \"http\", \"scheme\": \"basic\"}}},"
            u"\"paths\": {\"/a\": {\"get\": {\"security\": "_qs + security + u"}}}}"_qs);
        QCOMPARE(d.endpoints.value(0).auth, auth);
        QCOMPARE(d.endpoints.value(0).authLabel, label);
    }

    // jq on the same JSON document gives the same answer; the filter is run when jq is here.
    void agreesWithJq_data()
    {
        // The name selects a branch in aspect(), and the filter computes the same answer from the
        // raw JSON. A filter has to end in one joined string, since its whole output is compared
        // with the answer.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("answer");
        QTest::addRow("deprecated") << u"deprecated"_qs
                                    << u"[.paths | to_entries[] | .key as $p | .value | to_entries[]"
                                       " | select(.value.deprecated == true) | \"\\(.key | ascii_upcase) \\($p)\"] | join(\",\")"_qs
                                    << u"POST /vehicles,DELETE /old"_qs;
        QTest::addRow("webhooks") << u"webhooks"_qs
                                  << u"[.webhooks | to_entries[] | .key as $n | .value | keys[] | \"\\(ascii_upcase) \\($n)\"]"
                                     " | join(\",\")"_qs
                                  << u"POST vehicleSold"_qs;
        QTest::addRow("patterns") << u"patterns"_qs
                                  << u"[.components.schemas.Vehicle.properties | to_entries[] | select(.value.pattern)"
                                     " | \"\\(.key)=\\(.value.pattern)\"] | join(\",\")"_qs
                                  << u"vin=^[A-HJ-NPR-Z0-9]{17}$"_qs;
        // Every $ref whose pointer leads nowhere, sorted.
        QTest::addRow("dangling") << u"dangling"_qs
                                  << u". as $root | [.. | objects | .[\"$ref\"]? | strings | . as $r"
                                     " | select(($root | getpath($r | ltrimstr(\"#/\") | split(\"/\"))) == null)] | unique | join(\",\")"_qs
                                  << u"#/components/responses/Gone,#/components/schemas/Owner,#/components/schemas/Sale"_qs;
        // keys_unsorted keeps vin before owner as the document does; jq's plain keys would sort
        // them the other way round.
        QTest::addRow("response schema") << u"responseFields"_qs
                                         << u".components.schemas.Vehicle.properties | keys_unsorted | map(\"200:\" + .) | join(\",\")"_qs
                                         << u"200:vin,200:owner"_qs;
    }
    void agreesWithJq()
    {
        QFETCH(QString, name);
        QFETCH(QString, filter);
        QFETCH(QString, answer);
        // Runs before jq is looked for, so the reader is still checked against the stored answer
        // on a machine without jq.
        QCOMPARE(aspect(read(vehicles), name), answer);
        const QString jq = QStandardPaths::findExecutable(u"jq"_qs);
        if (jq.isEmpty())
            QSKIP("jq is not installed; the answer above is its own");
        QProcess peer;
        // The option -r prints the string bare; otherwise it would arrive quoted and escaped. The
        // filter is passed as one argument with no shell between, so its quotes and dollar signs
        // need no escaping.
        peer.start(jq, {u"-r"_qs, filter});
        peer.write(vehicles.toUtf8());
        // jq reads its input until the end. With the channel left open it would keep waiting, and
        // waitForFinished() would time out.
        peer.closeWriteChannel();
        QVERIFY(peer.waitForFinished());
        QCOMPARE(QString::fromUtf8(peer.readAllStandardOutput()).trimmed(), answer);
    }

    // A webhook without tags of its own is listed apart, not counted as a tag.
    void webhooksAreNoTag()
    {
        const QelAPIDerived d = read(vehicles);
        QCOMPARE(d.tags, (QStringList{u"All"_qs, u"default"_qs}));
        QCOMPARE(aspect(d, u"webhooks"_qs), u"POST vehicleSold"_qs);
    }

    // What an operation's request body is and how it authenticates, over the ways OpenAPI 3
    // and Swagger 2.0 write them.
    void requestBodiesAndSecurity_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("body");     // "media|required|schema|fields"
        QTest::addColumn<QString>("security"); // options joined by " or ", a scheme's type:in:parameter:scopes
        // Appended to a row's YAML, so it starts at column zero and the text before it must end
        // with a line break. Otherwise components would not be a key of the root.
        const QString schemes = u"components:\n  securitySchemes:\n    basic: {type: http, scheme: basic}\n"
                                u"    key: {type: apiKey, in: query, name: api_key}\n"
                                u"    oidc: {type: openIdConnect, openIdConnectUrl: 'https://id.test'}\n"
                                u"  schemas:\n    Cat: {type: object, properties: {meows: {type: boolean}}}\n"
                                u"    Dog: {type: object, properties: {barks: {type: boolean}}}\n"
                                u"    Pet:\n      oneOf: [{$ref: '#/components/schemas/Cat'}, {$ref: '#/components/schemas/Dog'}]\n"
                                u"      discriminator: {propertyName: petType}\n"_qs;
        // List entries are alternatives, while schemes inside one entry are needed together: basic
        // alone, or key plus oidc. The oneOf schema has no properties of its own, so it is
        // described in the schema part and the field part after the last bar stays empty.
        QTest::addRow("oneOf with a discriminator, required, two media types")
            << u"openapi: 3.1.0\npaths:\n  /pets:\n    post:\n      security: [{basic: []}, {key: [], oidc: [read]}]\n"
               u"      requestBody:\n        required: true\n        content:\n"
               u"          application/json: {schema: {$ref: '#/components/schemas/Pet'}}\n"
               u"          application/xml: {schema: {$ref: '#/components/schemas/Pet'}}\n"_qs + schemes
            << u"application/json|required|Pet: oneOf Cat | Dog \u00B7 discriminator petType|"_qs
            << u"http basic::: or apiKey:query:api_key: + openIdConnect:::read"_qs;
        // The empty requirement clears the security text, although key stands beside it and the
        // document asks for basic. A GET without a body still reports the default media type, with
        // schema and fields empty.
        QTest::addRow("anonymous alternative")
            << u"openapi: 3.0.3\nsecurity: [{basic: []}]\npaths:\n  /pets:\n    get:\n      security: [{key: []}, {}]\n"_qs
                   + schemes
            << u"application/json|optional||"_qs << QString();
        // JSON is chosen although consumes lists XML first.
        QTest::addRow("Swagger body parameter")
            << u"swagger: '2.0'\nconsumes: [application/xml, application/json]\nsecurityDefinitions:\n"
               u"  basic: {type: basic}\n  key: {type: apiKey, in: header, name: X-Key}\nsecurity: [{key: []}]\n"
               u"paths:\n  /pets:\n    post:\n      parameters:\n        - {name: pet, in: body, required: true,"
               u" schema: {type: object, properties: {name: {type: string}}}}\n"_qs
            << u"application/json|required|object|name"_qs << u"apiKey:header:X-Key:"_qs;
        // The formData parameters become the body's fields, while id stays out because it is in
        // the path. A file among them makes the media type multipart/form-data, and one required
        // field, photo, is enough to make the body required.
        QTest::addRow("Swagger form data with a file")
            << u"swagger: '2.0'\nsecurityDefinitions:\n  basic: {type: basic}\npaths:\n  /pets/{id}/photo:\n    post:\n"
               u"      security: [{basic: []}]\n      parameters:\n        - {name: id, in: path, required: true, type: string}\n"
               u"        - {name: note, in: formData, type: string}\n        - {name: photo, in: formData, type: file, required: true}\n"_qs
            << u"multipart/form-data|required||note,photo"_qs << u"basic:::"_qs;
    }
    void requestBodiesAndSecurity()
    {
        QFETCH(QString, text);
        QFETCH(QString, body);
        QFETCH(QString, security);
        const QelAPIDerived d = read(text);
        // Has to come before front(), which may not be called on an empty list.
        QVERIFY(!d.endpoints.isEmpty());
        const QelAPIEndpoint &e = d.endpoints.front();
        QStringList fields;
        for (const QelAPIField &f : e.body.value_or(QList<QelAPIField>{}))
            fields.append(f.name);
        QCOMPARE(QStringList({e.bodyMedia, e.bodyRequired ? u"required"_qs : u"optional"_qs, e.bodySchema, fields.join(u',')})
                     .join(u'|'),
                 body);
        QStringList options;
        // A scheme is written with all four parts even when some are empty, so the colons keep
        // their places: a basic scheme gives http basic::: and an API key in the query gives
        // apiKey:query:api_key: with no scopes.
        for (const QelAPIRequirement &requirement : e.security) {
            QStringList all;
            for (const QelAPIScheme &scheme : requirement)
                all.append(QStringList{scheme.type + (scheme.scheme.isEmpty() ? QString() : u' ' + scheme.scheme), scheme.in,
                                       scheme.parameter, scheme.scopes.join(u',')}
                               .join(u':'));
            options.append(all.join(u" + "_qs));
        }
        QCOMPARE(options.join(u" or "_qs), security);
    }

    void danglingReferenceWording()
    {
        const QelAPIDerived d = read(u"paths:\n  /a:\n    get:\n      parameters:\n        - $ref: 'common.yaml#/P'\n"
                                     u"        - $ref: '#/components/parameters/Q'\n"_qs);
        // The first reference has a file name before its #, the second starts with # and so points
        // into this document. aspect() cuts the reference out from between the curly quotes, so a
        // change of quotes here would break its dangling branch.
        QCOMPARE(d.endpoints.value(0).warnings,
                 (QStringList{u"$ref \u201Ccommon.yaml#/P\u201D is in another file, which isn\u2019t read here."_qs,
                              u"$ref \u201C#/components/parameters/Q\u201D points at nothing in this document."_qs}));
    }

    // Many operations naming the same schemas, a missing one among them: each reference
    // reads as it would alone, however often it was followed before.
    void sharedReferences()
    {
        // Builds 300 operations that share three schemas, Order0 to Order2, and one missing
        // parameter, so a schema is followed 100 times.
        QString text = u"openapi: 3.1.0\npaths:\n"_qs;
        for (int i = 0; i < 300; ++i)
            text += QStringLiteral("  /o%1:\n    put:\n      parameters:\n        - $ref: '#/components/parameters/Missing'\n"
                                   "      requestBody:\n        content:\n          application/json:\n"
                                   "            schema:\n              $ref: '#/components/schemas/Order%2'\n")
                        .arg(i)
                        .arg(i % 3);
        text += u"components:\n  schemas:\n"_qs;
        for (int i = 0; i < 3; ++i)
            text += QStringLiteral("    Order%1:\n      properties:\n        id%1:\n          type: string\n").arg(i);
        const QelAPIDerived d = read(text);
        QCOMPARE(d.endpoints.size(), 300);
        // Operations 0, 1 and 2 are the first to use their schemas; 299 comes after many repeats
        // and, as 299 % 3 is 2, must show id2. The warning has to be there once in each, not only
        // in the operation that met the missing parameter first.
        for (int i : {0, 1, 2, 299}) {
            QCOMPARE(d.endpoints[i].warnings,
                     QStringList{u"$ref \u201C#/components/parameters/Missing\u201D points at nothing in this document."_qs});
            QVERIFY(d.endpoints[i].body);
            QCOMPARE(d.endpoints[i].body->value(0).name, QStringLiteral("id%1").arg(i % 3));
        }
    }

    void texts()
    {
        const QelAPIDerived d = read(u"paths:\n  /a:\n    get:\n      operationId: listA\n      summary: ''\n"
                                     u"      tags: Single\n    post:\n      summary: Make\n      tags: [[1]]\n"_qs);
        // An empty summary counts as missing, so the operationId takes its place. It does not fill
        // the description, which stays empty, whereas the second operation's description is taken
        // from its summary.
        QCOMPARE(d.endpoints[0].summary, u"listA"_qs);
        QCOMPARE(d.endpoints[0].description, QString());
        // Tags given as a bare string instead of a list are passed over.
        QCOMPARE(d.endpoints[0].tag, u"default"_qs);
        QCOMPARE(d.endpoints[1].description, u"Make"_qs);
        // The first tag is itself a list, and its JSON text becomes the tag's name.
        QCOMPARE(d.endpoints[1].tag, u"[1]"_qs);
        // After All, tags follow the order in which the operations bring them up. Sorted by
        // character, [1] would come before default.
        QCOMPARE(d.tags, (QStringList{u"All"_qs, u"default"_qs, u"[1]"_qs}));
    }
};

// Starts the tests with a QCoreApplication, so no display is needed. The moc include after it is
// required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_QelAPIReader)
#include "tst_QelAPIReader.moc"
