/*
 * Checks how QelAPIModel turns the text of an OpenAPI or Swagger document into endpoints, filters,
 * path nodes and a curl command. Each test makes its own model, sets its input and view state,
 * calls settle so the work finishes, and then reads the result through derived() or the model's
 * getters, so no state passes between tests. Some tests compare the command as text. Others run it
 * in bash against an EchoServer and compare the request that arrives. generatedCase builds a
 * document together with the request expected from it, so a change to one half needs the matching
 * change in the other.
 */
#include "DesktopWorkspace/Tools/OpenAPI/QelAPIModel.h"

#include "Support/EchoServer.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace DesktopWorkspace;

namespace {

// Refreshes only when the model has input it has not yet submitted, then runs the event loop until
// the work ends. Results read before this returns may belong to older input. QTRY_VERIFY returns
// from this helper alone when it times out, so the failure is recorded but the calling test goes
// on to its next line.
void settle(QelAPIModel &model)
{
    if (model.work().needsSubmission())
        model.refresh();
    QTRY_VERIFY(!model.work().isWorking());
}

// Walks the groups and not d.endpoints, so the list holds just the endpoints the query and tag let
// through, in the order they are shown. The filter test depends on both.
QStringList ids(const QelAPIDerived &d)
{
    QStringList out;
    for (const QelAPIGroup &g : d.groups)
        for (const QelAPIEndpoint &e : g.endpoints)
            out.append(e.id());
    return out;
}

// Searches the full endpoint list, which the filter does not shorten. The reference points into d,
// so it must not outlive that result. An id that is not there ends the whole run through qFatal,
// since there is no endpoint to return.
const QelAPIEndpoint &endpoint(const QelAPIDerived &d, const QString &id)
{
    for (const QelAPIEndpoint &e : d.endpoints)
        if (e.id() == id)
            return e;
    qFatal("no endpoint");
}


// One operation's request, made of a security kind and a body kind for one format of the
// document (OpenAPI 3.0, 3.1, Swagger 2.0), and what a server must receive from its copy.
struct GeneratedCase
{
    QString spec; // ORIGIN, HOST and BASE stand for the echo server
    QString selected;
    QByteArray target;
    QList<std::pair<QByteArray, QByteArray>> headers; // expected exactly; an empty value: absent
    QByteArray contentType;                           // a multipart type is compared up to its boundary
    QList<QByteArray> bodyHolds;                      // parts the body holds; an exact body is the one part
    bool exactBody = true;
    QString firstLine; // what the command's first line starts with
};

// A key given twice keeps its last value, because insert replaces. QJsonObject also keeps its keys
// sorted, so the order written here is not the order in the document: name and age come out as
// age, then name.
QJsonObject object(std::initializer_list<std::pair<QString, QJsonValue>> members)
{
    QJsonObject out;
    for (const auto &[key, value] : members)
        out.insert(key, value);
    return out;
}

// The shell's values of every variable a copied command may read.
const QString shellVariables = u"USERNAME=ada PASSWORD='pa ss' TOKEN=tok HEADER_KEY='h$k' QUERY_KEY='q e&y' "
                               u"COOKIE_KEY=c1 UPLOAD_FILE=upload.txt\n"_qs;

// Starts with the address, then adds security, parameters and body to the document, filling in the
// expected request along the way. The three strings must match the names used in
// generatedRequestsReachTheServer_data. A name no branch knows raises no error; it just leaves
// that part of the case unset.
GeneratedCase generatedCase(const QString &version, const QString &security, const QString &body)
{
    const bool swagger = version == u"2.0";
    GeneratedCase c;
    QJsonObject root{{swagger ? u"swagger"_qs : u"openapi"_qs, version},
                     {u"info"_qs, object({{u"title"_qs, u"Generated"_qs}, {u"version"_qs, u"1"_qs}})}};
    // The two formats write the same address differently: Swagger splits it into host, base path
    // and scheme, while OpenAPI 3 has one URL. Both lead to /v1 on the echo server, which lets one
    // expected target serve all versions.
    if (swagger) {
        root.insert(u"host"_qs, u"HOST"_qs);
        root.insert(u"basePath"_qs, u"/v1"_qs);
        root.insert(u"schemes"_qs, QJsonArray{u"http"_qs});
    } else {
        root.insert(u"servers"_qs, QJsonArray{object({{u"url"_qs, u"ORIGIN/v1"_qs}})});
    }
    // The schemes each security kind names, as the format writes them.
    const auto apiKey = [](const QString &in, const QString &name) {
        return object({{u"type"_qs, u"apiKey"_qs}, {u"in"_qs, in}, {u"name"_qs, name}});
    };
    // The keys here are the names that the security requirements below refer to, so a renamed key
    // must be renamed there too. The API key entries read the same in both formats; basic and
    // OAuth 2 need a different shape for each.
    QJsonObject schemes{
        {u"basicAuth"_qs, swagger ? object({{u"type"_qs, u"basic"_qs}}) : object({{u"type"_qs, u"http"_qs}, {u"scheme"_qs, u"basic"_qs}})},
        {u"headerKey"_qs, apiKey(u"header"_qs, u"X-API-Key"_qs)},
        {u"queryKey"_qs, apiKey(u"query"_qs, u"api_key"_qs)},
        {u"oauth"_qs, swagger ? object({{u"type"_qs, u"oauth2"_qs}, {u"flow"_qs, u"implicit"_qs},
                                        {u"authorizationUrl"_qs, u"https://id.test/auth"_qs}, {u"scopes"_qs, QJsonObject()}})
                              : object({{u"type"_qs, u"oauth2"_qs},
                                        {u"flows"_qs, object({{u"implicit"_qs, object({{u"authorizationUrl"_qs, u"https://id.test/auth"_qs},
                                                                                        {u"scopes"_qs, QJsonObject()}})}})}})},
    };
    if (!swagger) {
        schemes.insert(u"bearerAuth"_qs, object({{u"type"_qs, u"http"_qs}, {u"scheme"_qs, u"bearer"_qs}, {u"bearerFormat"_qs, u"JWT"_qs}}));
        schemes.insert(u"cookieKey"_qs, apiKey(u"cookie"_qs, u"sid"_qs));
        schemes.insert(u"oidc"_qs, object({{u"type"_qs, u"openIdConnect"_qs}, {u"openIdConnectUrl"_qs, u"https://id.test/.well-known/openid-configuration"_qs}}));
    }
    // Every operation needs the bearer token by default; each case sets its own requirement.
    root.insert(u"security"_qs, QJsonArray{object({{swagger ? u"oauth"_qs : u"bearerAuth"_qs, QJsonArray()}})});
    // Names put in one object are all needed together, while separate objects in the surrounding
    // array are alternatives. That is the difference between the "both" case, one object with two
    // names, and the "either" case, two objects with one name each. The empty array beside a name
    // asks for no scopes.
    const auto requirement = [](std::initializer_list<QString> names) {
        QJsonObject all;
        for (const QString &name : names)
            all.insert(name, QJsonArray());
        return all;
    };
    // Undefined and an empty array mean different things. Undefined leaves the member out of the
    // operation, so the document's own requirement applies and a bearer token is expected. An
    // empty array is written out and switches that requirement off, so no credential may be sent.
    QJsonValue operationSecurity(QJsonValue::Undefined);
    // The user name and password are those in shellVariables, joined by a colon as HTTP basic
    // authentication requires. The space in the password shows that the value reaches curl as one
    // argument.
    const QByteArray basic = "Basic " + QByteArray("ada:pa ss").toBase64();
    // All three credential headers start out as absent, and a case fills in only the ones it
    // needs. A header key case therefore also fails if an Authorization header or a cookie is sent
    // along with it.
    c.headers = {{"authorization", ""}, {"x-api-key", ""}, {"cookie", ""}};
    // Changes only names already listed in c.headers. A name missing from that list, or written
    // with capitals, matches nothing and the expectation is silently dropped.
    const auto expect = [&](const QByteArray &name, const QByteArray &value) {
        for (auto &[key, expected] : c.headers) {
            if (key == name)
                expected = value;
        }
    };
    QByteArray keyQuery;
    if (security == u"default") {
        expect("authorization", "Bearer tok");
    } else if (security == u"none") {
        operationSecurity = QJsonArray();
    } else if (security == u"basic") {
        operationSecurity = QJsonArray{requirement({u"basicAuth"_qs})};
        expect("authorization", basic);
    } else if (security == u"bearer") {
        operationSecurity = QJsonArray{requirement({u"bearerAuth"_qs})};
        expect("authorization", "Bearer tok");
    } else if (security == u"header key") {
        operationSecurity = QJsonArray{requirement({u"headerKey"_qs})};
        // The dollar sign is part of the key. The shell holds the value in single quotes, and
        // expanding $HEADER_KEY does not expand its content again, so h$k must arrive unchanged.
        expect("x-api-key", "h$k");
    } else if (security == u"query key") {
        operationSecurity = QJsonArray{requirement({u"queryKey"_qs})};
        // The key's value in the shell is "q e&y". It has to be encoded when the command runs, the
        // space as + and the ampersand as %26, or the server would see a key of "q e" followed by
        // another parameter named y.
        keyQuery = "&api_key=q+e%26y";
    } else if (security == u"cookie key") {
        operationSecurity = QJsonArray{requirement({u"cookieKey"_qs})};
        expect("cookie", "sid=c1");
    } else if (security == u"oauth2") {
        operationSecurity = QJsonArray{requirement({u"oauth"_qs})};
        expect("authorization", "Bearer tok");
    } else if (security == u"openid connect") {
        operationSecurity = QJsonArray{requirement({u"oidc"_qs})};
        expect("authorization", "Bearer tok");
    } else if (security == u"either") {
        // The first option is the one copied, and the command says there is another.
        operationSecurity = QJsonArray{requirement({u"headerKey"_qs}), requirement({u"basicAuth"_qs})};
        expect("x-api-key", "h$k");
        c.firstLine = u"# Authenticates with headerKey; the operation also accepts basicAuth."_qs;
    } else if (security == u"both") {
        operationSecurity = QJsonArray{requirement({u"queryKey"_qs, u"basicAuth"_qs})};
        keyQuery = "&api_key=q+e%26y";
        expect("authorization", basic);
    }
    if (swagger)
        root.insert(u"securityDefinitions"_qs, schemes);
    else
        root.insert(u"components"_qs, object({{u"securitySchemes"_qs, schemes}}));

    // The path's parameters: one by reference, one the operation overrides.
    const QString refs = swagger ? u"#/parameters/"_qs : u"#/components/parameters/"_qs;
    // Takes the parameter's type from its default: 10 gives integer and "acme" gives string.
    // Swagger writes type and default on the parameter itself, while OpenAPI 3 puts them in a
    // schema. The default is also the value expected in the URL.
    const auto queryParameter = [&](const QString &name, const QJsonValue &fallback) {
        QJsonObject parameter{{u"name"_qs, name}, {u"in"_qs, u"query"_qs}};
        if (swagger) {
            parameter.insert(u"type"_qs, fallback.isDouble() ? u"integer"_qs : u"string"_qs);
            parameter.insert(u"default"_qs, fallback);
        } else {
            parameter.insert(u"schema"_qs, object({{u"type"_qs, fallback.isDouble() ? u"integer"_qs : u"string"_qs}, {u"default"_qs, fallback}}));
        }
        return parameter;
    };
    const QJsonObject tenant = queryParameter(u"tenant"_qs, u"acme"_qs);
    if (swagger) {
        root.insert(u"parameters"_qs, object({{u"Tenant"_qs, tenant}}));
    } else {
        // toObject returns a copy, so the changed object must be put back under the same key.
        // Inserting a new object with only the parameters would drop the security schemes stored
        // there before.
        QJsonObject components = root.value(u"components"_qs).toObject();
        components.insert(u"parameters"_qs, object({{u"Tenant"_qs, tenant}}));
        root.insert(u"components"_qs, components);
    }
    QJsonObject idParameter{{u"name"_qs, u"id"_qs}, {u"in"_qs, u"path"_qs}, {u"required"_qs, true}};
    if (swagger)
        idParameter.insert(u"type"_qs, u"string"_qs);
    else
        idParameter.insert(u"schema"_qs, object({{u"type"_qs, u"string"_qs}}));
    // These apply to every operation on the path. The id has no default, so the URL is expected to
    // carry the placeholder :id, while tenant brings acme through its reference.
    QJsonObject pathItem{{u"parameters"_qs, QJsonArray{object({{u"$ref"_qs, refs + u"Tenant"_qs}}), queryParameter(u"limit"_qs, 10), idParameter}}};

    // A parameter with the same name and place as one of the path's replaces it. The path says
    // limit is 10 and the operation says 20, so the request must hold limit=20 once and no
    // limit=10.
    QJsonObject operation{{u"summary"_qs, u"The operation"_qs}, {u"parameters"_qs, QJsonArray{queryParameter(u"limit"_qs, 20)}}};
    if (!operationSecurity.isUndefined())
        operation.insert(u"security"_qs, operationSecurity);
    const auto content = [](const QString &media, const QJsonObject &schemaAndExample) {
        return object({{u"content"_qs, object({{media, schemaAndExample}})}});
    };
    // Only name is required. The JSON body made from this schema holds just the required field,
    // while the form body holds both, so the "json fields" and "form" cases expect different
    // fields from the same schema.
    const QJsonObject fields{{u"type"_qs, u"object"_qs},
                             {u"required"_qs, QJsonArray{u"name"_qs}},
                             {u"properties"_qs, object({{u"name"_qs, object({{u"type"_qs, u"string"_qs}})},
                                                        {u"age"_qs, object({{u"type"_qs, u"integer"_qs}})}})}};
    QJsonObject schemas;
    const auto formParameter = [](const QString &name, const QString &type) {
        return object({{u"name"_qs, name}, {u"in"_qs, u"formData"_qs}, {u"type"_qs, type}});
    };
    // Post is the default because all body kinds but "none" send one. The method is also part of
    // the endpoint's id and the key in the path item, so it must be settled before both are
    // written below.
    QString method = u"post"_qs;
    if (body == u"none") {
        method = u"get"_qs;
    } else if (body == u"json example") {
        operation.insert(u"requestBody"_qs, content(u"application/json"_qs, object({{u"schema"_qs, fields},
                                                                                    {u"example"_qs, object({{u"name"_qs, u"Rex"_qs}, {u"tags"_qs, QJsonArray{u"a b"_qs}}})}})));
        c.contentType = "application/json";
        c.bodyHolds = {"{\"name\":\"Rex\",\"tags\":[\"a b\"]}"};
    } else if (body == u"json fields") {
        QJsonObject requestBody = content(u"application/json"_qs, object({{u"schema"_qs, fields}}));
        requestBody.insert(u"required"_qs, true);
        operation.insert(u"requestBody"_qs, requestBody);
        c.contentType = "application/json";
        // The escaped bytes are the UTF-8 form of the ellipsis U+2026, the placeholder for a
        // string field. The age field is missing because the schema does not require it.
        c.bodyHolds = {"{\"name\":\"\xE2\x80\xA6\"}"};
    } else if (body == u"one of") {
        // The enum holds a single value, so the schema itself fixes what petType must be. With Cat
        // listed first in oneOf, the body is expected to say "cat"; choosing Dog, or writing a
        // general placeholder, would fail the case.
        const auto pet = [](const QString &kind, const QString &sound) {
            return object({{u"type"_qs, u"object"_qs}, {u"required"_qs, QJsonArray{u"petType"_qs}},
                           {u"properties"_qs, object({{u"petType"_qs, object({{u"type"_qs, u"string"_qs}, {u"enum"_qs, QJsonArray{kind}}})},
                                                      {sound, object({{u"type"_qs, u"boolean"_qs}})}})}});
        };
        schemas.insert(u"Cat"_qs, pet(u"cat"_qs, u"meows"_qs));
        schemas.insert(u"Dog"_qs, pet(u"dog"_qs, u"barks"_qs));
        schemas.insert(u"Pet"_qs, object({{u"oneOf"_qs, QJsonArray{object({{u"$ref"_qs, u"#/components/schemas/Cat"_qs}}),
                                                                    object({{u"$ref"_qs, u"#/components/schemas/Dog"_qs}})}},
                                          {u"discriminator"_qs, object({{u"propertyName"_qs, u"petType"_qs}})}}));
        operation.insert(u"requestBody"_qs, content(u"application/json"_qs, object({{u"schema"_qs, object({{u"$ref"_qs, u"#/components/schemas/Pet"_qs}})}})));
        c.contentType = "application/json";
        c.bodyHolds = {"\"petType\":\"cat\""};
        c.exactBody = false;
    } else if (body == u"form") {
        operation.insert(u"requestBody"_qs, content(u"application/x-www-form-urlencoded"_qs, object({{u"schema"_qs, fields}})));
        c.contentType = "application/x-www-form-urlencoded";
        c.bodyHolds = {"age=%3Aage&name=%3Aname"}; // the properties' order, which the JSON writer sorts
    } else if (body == u"multipart file") {
        operation.insert(u"requestBody"_qs, content(u"multipart/form-data"_qs, object({{u"schema"_qs, object({
            {u"type"_qs, u"object"_qs},
            {u"properties"_qs, object({{u"title"_qs, object({{u"type"_qs, u"string"_qs}})},
                                       {u"upload"_qs, object({{u"type"_qs, u"string"_qs}, {u"format"_qs, u"binary"_qs}})}})}})}})));
        c.contentType = "multipart/form-data";
        // Multipart values travel as they are, so the placeholder stays :title and is not written
        // as %3Atitle as in a URL-encoded form. The file part takes its name from UPLOAD_FILE and
        // its content from the file the test writes. Curl picks a new boundary for each run, so
        // the body can only be checked by its parts.
        c.bodyHolds = {"name=\"title\"\r\n\r\n:title\r\n", "name=\"upload\"; filename=\"upload.txt\"", "the uploaded file\n"};
        c.exactBody = false;
    } else if (body == u"form data") {
        operation.insert(u"consumes"_qs, QJsonArray{u"application/x-www-form-urlencoded"_qs});
        // This replaces the parameters set when the operation was made, so limit has to be listed
        // again. Without it the path's default would apply and the URL would hold limit=10. The
        // file and body cases below repeat it for the same reason.
        operation.insert(u"parameters"_qs, QJsonArray{queryParameter(u"limit"_qs, 20), formParameter(u"name"_qs, u"string"_qs),
                                                      formParameter(u"age"_qs, u"integer"_qs)});
        c.contentType = "application/x-www-form-urlencoded";
        c.bodyHolds = {"name=%3Aname&age=%3Aage"}; // in the parameters' order
    } else if (body == u"form data file") {
        operation.insert(u"consumes"_qs, QJsonArray{u"multipart/form-data"_qs});
        operation.insert(u"parameters"_qs, QJsonArray{queryParameter(u"limit"_qs, 20), formParameter(u"title"_qs, u"string"_qs),
                                                      formParameter(u"upload"_qs, u"file"_qs)});
        c.contentType = "multipart/form-data";
        c.bodyHolds = {"name=\"title\"\r\n\r\n:title\r\n", "name=\"upload\"; filename=\"upload.txt\"", "the uploaded file\n"};
        c.exactBody = false;
    } else if (body == u"body parameter") {
        // The example sits on the definition and not on the parameter, so the expected body is
        // found only by following the reference. This case names no media type in the document and
        // still expects application/json.
        schemas.insert(u"Pet"_qs, object({{u"type"_qs, u"object"_qs}, {u"properties"_qs, object({{u"name"_qs, object({{u"type"_qs, u"string"_qs}})}})},
                                          {u"example"_qs, object({{u"name"_qs, u"Rex"_qs}})}}));
        operation.insert(u"parameters"_qs, QJsonArray{queryParameter(u"limit"_qs, 20),
                                                      object({{u"name"_qs, u"pet"_qs}, {u"in"_qs, u"body"_qs}, {u"required"_qs, true},
                                                              {u"schema"_qs, object({{u"$ref"_qs, u"#/definitions/Pet"_qs}})}})});
        c.contentType = "application/json";
        c.bodyHolds = {"{\"name\":\"Rex\"}"};
    }
    if (!schemas.isEmpty()) {
        if (swagger) {
            root.insert(u"definitions"_qs, schemas);
        } else {
            QJsonObject components = root.value(u"components"_qs).toObject();
            components.insert(u"schemas"_qs, schemas);
            root.insert(u"components"_qs, components);
        }
    }
    // Insert stores the operation as it is at this moment, so it must come after the security,
    // parameters and body have been added. The same holds for the path item, which goes into the
    // root on the next line.
    pathItem.insert(method, operation);
    root.insert(u"paths"_qs, object({{u"/items/{id}"_qs, pathItem}}));
    c.spec = QString::fromUtf8(QJsonDocument(root).toJson());
    c.selected = method.toUpper() + u" /items/{id}"_qs;
    // Reads in the order of the path's parameters, with the operation's limit in the place of the
    // one it replaces. For the query key cases the full target is
    // /v1/items/:id?tenant=acme&limit=20&api_key=q+e%26y.
    c.target = "/v1/items/:id?tenant=acme&limit=20" + keyQuery;
    // The "none" case sets no body. It gets one empty part because the test reads front() for an
    // exact body, and front() needs a list that is not empty. An empty part then means that
    // nothing may arrive as the body.
    if (c.bodyHolds.isEmpty())
        c.bodyHolds = {QByteArray()};
    return c;
}

} // namespace

class tst_QelAPIModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A model given no text works on its built-in document, and this test pins what is derived
    // from it. The curl, filter and paths tests use the same document, so a change to it affects
    // their expected values too. Nothing is selected here, yet GET /orders/{id} is open.
    void sample()
    {
        QelAPIModel model;
        settle(model);
        const QelAPIDerived &d = model.derived();
        QCOMPARE(d.error, std::nullopt);
        QCOMPARE(d.endpoints.size(), 8);
        QCOMPARE(d.tags, (QStringList{u"All"_qs, u"Orders"_qs, u"Customers"_qs, u"Auth"_qs}));
        QCOMPARE(d.current->id(), u"GET /orders/{id}"_qs);
        QCOMPARE(d.specVersion, u"OpenAPI 3.1.0"_qs);
        QCOMPARE(d.titleVersion, u"Quillbox Orders API 1.2.0"_qs);
        for (const QelAPIEndpoint &e : d.endpoints) {
            // One operation needs no credentials, the one that hands out the token. The loop
            // checks both sides, so a requirement lost on another endpoint or added to this one
            // fails.
            const bool open = e.id() == u"POST /auth/token";
            QCOMPARE(e.auth, !open);
            if (!open)
                QCOMPARE(e.authLabel, u"Bearer JWT"_qs);
        }
        const QelAPIEndpoint &create = endpoint(d, u"POST /orders"_qs);
        // Joins each field into name, colon and type, with an exclamation mark when it is
        // required. The body is a flat list in which the members of an array's items follow the
        // array itself: items is followed by items[].sku, items[].qty and items[].price.
        QStringList fields;
        for (const QelAPIField &f : *create.body)
            fields.append(f.name + u':' + f.type + (f.required ? u"!"_qs : QString()));
        QCOMPARE(fields, (QStringList{u"customer_id:string!"_qs, u"items:array<LineItem>!"_qs, u"items[].sku:string"_qs,
                                      u"items[].qty:integer"_qs, u"items[].price:number"_qs, u"coupon:string | null"_qs}));
        QCOMPARE(endpoint(d, u"GET /orders"_qs).parameters[0].type, u"enum<paid|open|refunded>"_qs);
        // A number's limits are joined to its type with an en dash, so a minimum of 1 and a
        // maximum of 100 read as 1–100.
        QCOMPARE(endpoint(d, u"GET /orders"_qs).parameters[1].type, u"integer · 1\u2013100"_qs);
        QCOMPARE(endpoint(d, u"DELETE /orders/{id}"_qs).responses[0].example, std::nullopt);
        QVERIFY(d.operationLines.contains(u"GET /orders/{id}"_qs));
    }

    // Pins the exact text, with its quotes, line breaks and order of options. The address and body
    // stand in single quotes, where the shell changes nothing. The Authorization header stands in
    // double quotes, because the shell has to replace $TOKEN there.
    void curl_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("command");
        QTest::addRow("get") << u"GET /orders/{id}"_qs
                             << u"curl -X GET 'https://api.example.com/v1/orders/:id?expand=:expand' \\\n"
                                u"  -H \"Authorization: Bearer $TOKEN\""_qs;
        QTest::addRow("query parameters") << u"GET /orders"_qs
                                          << u"curl -X GET 'https://api.example.com/v1/orders?status=:status&limit=:limit"
                                             u"&cursor=:cursor' \\\n  -H \"Authorization: Bearer $TOKEN\""_qs;
        // The body holds the required fields alone, so coupon is left out. The array items gets
        // the same ellipsis string as a text field, not an array.
        QTest::addRow("post") << u"POST /orders"_qs
                              << u"curl -X POST 'https://api.example.com/v1/orders' \\\n  -H \"Authorization: Bearer $TOKEN\" \\\n"
                                 u"  -H 'Content-Type: application/json' \\\n  --data-raw '{\"customer_id\":\"\u2026\",\"items\":\"\u2026\"}'"_qs;
        QTest::addRow("no auth") << u"POST /auth/token"_qs
                                 << u"curl -X POST 'https://api.example.com/v1/auth/token' \\\n"
                                    u"  -H 'Content-Type: application/json' \\\n  --data-raw '{\"client_id\":\"\u2026\",\"client_secret\":\"\u2026\"}'"_qs;
        // With a JSON body but no required fields the command still sends an empty object and its
        // content type.
        QTest::addRow("no required fields") << u"PATCH /orders/{id}"_qs
                                            << u"curl -X PATCH 'https://api.example.com/v1/orders/:id' \\\n  -H \"Authorization: Bearer $TOKEN\" \\\n"
                                               u"  -H 'Content-Type: application/json' \\\n  --data-raw '{}'"_qs;
    }
    void curl()
    {
        QFETCH(QString, selected);
        QFETCH(QString, command);
        QelAPIModel model;
        model.setSelected(selected);
        settle(model);
        QCOMPARE(model.curlCommand(), command);
    }

    // The copied command, run by bash as a user pastes it, sends curl's request to the address
    // the detail shows with every query parameter it lists, each with its placeholder.
    void curlSendsTheParametersShown_data()
    {
        QTest::addColumn<QString>("spec"); // ORIGIN stands for the echo server
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("type");          // the Content-Type received
        QTest::addColumn<QByteArray>("authorization"); // with TOKEN=abc in the shell
        const QString query = u"    get:\n      parameters:\n"
                              u"        - {name: status, in: query, schema: {type: string, enum: [paid, open]}}\n"
                              u"        - {name: limit, in: query, required: true, schema: {type: integer}}\n"_qs;
        // Required and optional parameters are both sent. An enum does not change the placeholder:
        // status is :status and not paid.
        QTest::addRow("query") << u"servers:\n  - url: ORIGIN/v1\npaths:\n  /orders:\n"_qs + query << u"GET /orders"_qs
                               << QByteArray("/v1/orders?status=:status&limit=:limit") << QByteArray() << QByteArray()
                               << QByteArray();
        // The brackets are expected percent-encoded in the name and in its placeholder. Curl reads
        // plain brackets in a URL as a range to expand, so they would not arrive as written.
        QTest::addRow("brackets and a path value")
            << u"servers:\n  - url: ORIGIN\npaths:\n  /items/{id}:\n    get:\n      parameters:\n"
               u"        - {name: id, in: path, required: true, schema: {type: string}}\n"
               u"        - {name: \"filter[kind]\", in: query, schema: {type: string}}\n"
               u"        - {name: X-Trace, in: header, schema: {type: string}}\n"_qs
            << u"GET /items/{id}"_qs << QByteArray("/items/:id?filter%5Bkind%5D=:filter%5Bkind%5D") << QByteArray()
            << QByteArray() << QByteArray();
        QTest::addRow("query beside a body")
            << u"servers:\n  - url: ORIGIN\npaths:\n  /orders:\n    post:\n      parameters:\n"
               u"        - {name: dry_run, in: query, schema: {type: boolean}}\n      requestBody:\n        content:\n"
               u"          application/json:\n            schema:\n              required: [customer_id]\n"
               u"              properties:\n                customer_id: {type: string}\n"_qs
            << u"POST /orders"_qs << QByteArray("/orders?dry_run=:dry_run") << QByteArray("{\"customer_id\":\"\u2026\"}")
            << QByteArray("application/json") << QByteArray();
        // The shell puts the token in; a default is the value sent; a form goes as a form, from
        // the document's example; a JSON body is the example given.
        const QString secured = u"components:\n  securitySchemes:\n    bearer: {type: http, scheme: bearer}\n"
                                u"security:\n  - bearer: []\n"_qs;
        // In the URL a space becomes %20, while the apostrophe and the dollar sign arrive as they
        // are. The apostrophe must not end the shell's quoting, and $HOME must not be replaced by
        // a folder.
        QTest::addRow("token and a default")
            << u"servers:\n  - url: ORIGIN\n"_qs + secured
                   + u"paths:\n  /orders:\n    get:\n      parameters:\n"
                     u"        - {name: limit, in: query, schema: {type: integer, default: 20}}\n"
                     u"        - {name: q, in: query, example: \"it's $HOME\", schema: {type: string}}\n"_qs
            << u"GET /orders"_qs << QByteArray("/orders?limit=20&q=it's%20$HOME") << QByteArray() << QByteArray()
            << QByteArray("Bearer abc");
        // The same kind of characters in a form are encoded differently from the URL above: a
        // space becomes + and the apostrophe, ampersand, equals sign and dollar sign become %27,
        // %26, %3D and %24. An ampersand left plain would split the first value into two fields.
        QTest::addRow("form")
            << u"servers:\n  - url: ORIGIN\npaths:\n  /orders:\n    post:\n      requestBody:\n        content:\n"
               u"          application/x-www-form-urlencoded:\n            schema:\n              required: [sku, note]\n"
               u"              properties:\n                sku: {type: string}\n                note: {type: string}\n"
               u"            example: {sku: \"A&B 1\", note: \"it's = $x\"}\n"_qs
            << u"POST /orders"_qs << QByteArray("/orders") << QByteArray("sku=A%26B+1&note=it%27s+%3D+%24x")
            << QByteArray("application/x-www-form-urlencoded") << QByteArray();
        // The value comes from a named entry under examples, not from a single example. Its
        // members keep the document's order, sku before qty, though sorted keys would put qty
        // first.
        QTest::addRow("json example")
            << u"servers:\n  - url: ORIGIN\npaths:\n  /orders:\n    post:\n      requestBody:\n        content:\n"
               u"          application/json:\n            schema:\n              required: [sku]\n"
               u"              properties:\n                sku: {type: string}\n"
               u"            examples:\n              one: {value: {sku: \"it's\", qty: 2}}\n"_qs
            << u"POST /orders"_qs << QByteArray("/orders") << QByteArray("{\"sku\":\"it's\",\"qty\":2}")
            << QByteArray("application/json") << QByteArray();
        // A text example for a type other than JSON is sent as it stands, without JSON quotes
        // around it.
        QTest::addRow("text example")
            << u"servers:\n  - url: ORIGIN\npaths:\n  /notes:\n    post:\n      requestBody:\n        content:\n"
               u"          application/xml:\n            schema: {type: string}\n            example: \"<a>it's</a>\"\n"_qs
            << u"POST /notes"_qs << QByteArray("/notes") << QByteArray("<a>it's</a>") << QByteArray("application/xml")
            << QByteArray();
        // A multipart body is compared by the part it holds; curl gives it its boundary.
        QTest::addRow("multipart")
            << u"servers:\n  - url: ORIGIN\npaths:\n  /files:\n    post:\n      requestBody:\n        content:\n"
               u"          multipart/form-data:\n            schema:\n              properties:\n"
               u"                title: {type: string}\n            example: {title: \"@not-a-file <x>\"}\n"_qs
            << u"POST /files"_qs << QByteArray("/files")
            << QByteArray("Content-Disposition: form-data; name=\"title\"\r\n\r\n@not-a-file <x>\r\n")
            << QByteArray("multipart/form-data") << QByteArray();
        QTest::addRow("schema example")
            << u"servers:\n  - url: ORIGIN\npaths:\n  /orders:\n    post:\n      requestBody:\n        content:\n"
               u"          application/json:\n            schema:\n              $ref: '#/components/schemas/Order'\n"
               u"components:\n  schemas:\n    Order:\n      type: object\n      example: {sku: S1}\n"_qs
            << u"POST /orders"_qs << QByteArray("/orders") << QByteArray("{\"sku\":\"S1\"}") << QByteArray("application/json")
            << QByteArray();
    }
    void curlSendsTheParametersShown()
    {
        QFETCH(QString, spec);
        QFETCH(QString, selected);
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, type);
        QFETCH(QByteArray, authorization);
        // A machine without curl skips the rows, since nothing could send the request and a
        // failure would say nothing about the model.
        if (QStandardPaths::findExecutable(u"curl"_qs).isEmpty())
            QSKIP("curl is not installed");
        EchoServing::EchoServer server;
        // The server must be listening before its origin goes into the document, because the
        // command is built from that address.
        QVERIFY(server.listen());
        QelAPIModel model;
        // The document goes in before the selection, which names an operation of that document.
        // QFETCH gives the test its own copy of the string, so replacing ORIGIN in place does not
        // touch the data table.
        model.replaceInput(spec.replace(u"ORIGIN"_qs, server.origin()));
        model.setSelected(selected);
        settle(model);
        const QString command = model.curlCommand();
        QVERIFY(!command.isEmpty());
        QTemporaryDir folder;
        // The assignment ends with a line break so that it is a command of its own. On the same
        // line as curl it would only enter curl's environment, and $TOKEN in the arguments would
        // be expanded before it took effect. The extra options join the command's last line and
        // keep curl from printing progress or the answer.
        const auto received = EchoServing::receivedFrom(
            server, u"bash"_qs, {u"-c"_qs, u"TOKEN=abc\n"_qs + command + u" -s -o /dev/null"_qs}, folder.path());
        QVERIFY2(received, qPrintable(command));
        QCOMPARE(received->method, model.derived().current->method.toLatin1());
        QCOMPARE(received->target, target);
        // The multipart row's value starts with @, which curl's -F option takes as the name of a
        // file to read. Finding the text itself in the part shows it was sent as plain data.
        if (type.startsWith("multipart/")) {
            QVERIFY2(received->body.contains(body), received->body.constData());
            QVERIFY(received->header("content-type").startsWith(type + "; boundary="));
        } else {
            QCOMPARE(received->body, body);
            if (!type.isEmpty())
                QCOMPARE(received->header("content-type"), type);
        }
        // Rows without security expect an empty value here, so a token sent where the document
        // asks for none fails as well.
        QCOMPARE(received->header("authorization"), authorization);
    }

    // The copied command of each security kind and body kind of OpenAPI 3.0, 3.1 and Swagger 2.0,
    // run by bash with the variables it reads set, reaches the echo server authenticated as
    // the operation's security says, with its form, file or JSON body, and with the path's
    // parameters (one by reference, one the operation overrides) beside the operation's own.
    void generatedRequestsReachTheServer_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("security");
        QTest::addColumn<QString>("body");
        const QStringList securities{u"default"_qs, u"none"_qs, u"basic"_qs, u"bearer"_qs, u"header key"_qs, u"query key"_qs,
                                     u"cookie key"_qs, u"oauth2"_qs, u"openid connect"_qs, u"either"_qs, u"both"_qs};
        // OpenAPI 3.0 and 3.1 each give 11 security kinds times 6 bodies, which is 66 rows.
        // Swagger loses three security kinds and has 4 bodies, giving 32, so there are 164 rows in
        // all. Each row runs bash once.
        for (const QString &version : {u"3.0.3"_qs, u"3.1.0"_qs, u"2.0"_qs}) {
            const bool swagger = version == u"2.0";
            const QStringList bodies = swagger ? QStringList{u"none"_qs, u"body parameter"_qs, u"form data"_qs, u"form data file"_qs}
                                               : QStringList{u"none"_qs, u"json example"_qs, u"json fields"_qs, u"one of"_qs,
                                                             u"form"_qs, u"multipart file"_qs};
            for (const QString &security : securities) {
                // Swagger 2.0 has neither bearer, cookie nor OpenID Connect schemes.
                if (swagger && (security == u"bearer" || security == u"cookie key" || security == u"openid connect"))
                    continue;
                for (const QString &body : bodies)
                    QTest::addRow("%s, %s, %s", qPrintable(version), qPrintable(security), qPrintable(body))
                        << version << security << body;
            }
        }
    }
    void generatedRequestsReachTheServer()
    {
        QFETCH(QString, version);
        QFETCH(QString, security);
        QFETCH(QString, body);
        if (QStandardPaths::findExecutable(u"curl"_qs).isEmpty() || QStandardPaths::findExecutable(u"bash"_qs).isEmpty())
            QSKIP("curl or bash is not installed");
        GeneratedCase expected = generatedCase(version, security, body);
        EchoServing::EchoServer server;
        QVERIFY(server.listen());
        const QString host = server.origin().sliced(7);
        QelAPIModel model;
        // Both replacements run for all versions. An OpenAPI 3 document contains only ORIGIN and a
        // Swagger document only HOST, so the other call finds nothing to change.
        model.replaceInput(expected.spec.replace(u"ORIGIN"_qs, server.origin()).replace(u"HOST"_qs, host));
        model.setSelected(expected.selected);
        settle(model);
        const QString command = model.curlCommand();
        QVERIFY(!command.isEmpty());
        if (!expected.firstLine.isEmpty())
            QCOMPARE(command.section(u'\n', 0, 0), expected.firstLine);
        QTemporaryDir folder;
        // UPLOAD_FILE holds a bare file name, so the file has to lie in the folder handed to
        // receivedFrom below. It is written for all rows, including those that do not upload
        // anything.
        QFile upload(folder.filePath(u"upload.txt"_qs));
        QVERIFY(upload.open(QIODevice::WriteOnly));
        upload.write("the uploaded file\n");
        // Closing writes out what QFile still holds in its buffer. The command runs while this
        // object is alive, so without the close curl could read an empty file.
        upload.close();
        const auto received = EchoServing::receivedFrom(server, u"bash"_qs,
                                                        {u"-c"_qs, shellVariables + command + u" -s -o /dev/null"_qs}, folder.path());
        QVERIFY2(received, qPrintable(command));
        QCOMPARE(received->method, model.derived().current->method.toLatin1());
        // Uses QVERIFY2 instead of QCOMPARE so that a failing row prints the command next to the
        // target received, which is needed to tell a wrong command from a wrong expectation.
        QVERIFY2(received->target == expected.target, qPrintable(command + u"\n"_qs + QString::fromUtf8(received->target)));
        for (const auto &[name, value] : std::as_const(expected.headers))
            QVERIFY2(received->header(name) == value, qPrintable(command + u"\n"_qs + QString::fromLatin1(name) + u": "_qs
                                                                 + QString::fromUtf8(received->header(name))));
        if (expected.contentType.startsWith("multipart/"))
            QVERIFY(received->header("content-type").startsWith(expected.contentType + "; boundary="));
        else
            QCOMPARE(received->header("content-type"), expected.contentType);
        // An exact body has its whole text in the first part, and an empty first part requires an
        // empty body. In the other cases the parts may lie anywhere in the body, and their order
        // is not checked.
        if (expected.exactBody) {
            QVERIFY2(received->body == expected.bodyHolds.front(), qPrintable(command + u"\n"_qs + QString::fromUtf8(received->body)));
        } else {
            for (const QByteArray &part : std::as_const(expected.bodyHolds))
                QVERIFY2(received->body.contains(part), qPrintable(command + u"\n"_qs + QString::fromUtf8(received->body)));
        }
    }

    // Nothing taken from the document leaves the single quotes.
    void curlQuotesEverything()
    {
        // A single quote cannot be escaped inside single quotes, so each one closes the string,
        // adds an escaped quote and opens the string again: it's becomes it'\''s. The address, the
        // path and a JSON key each hold one. $(id) stays inside the quotes, where the shell does
        // not run it.
        QelAPIModel model;
        model.replaceInput(u"servers:\n  - url: \"https://x.test/$(id)'\"\npaths:\n  \"/it's/{a-b}\":\n    post:\n"
                           u"      requestBody:\n        content:\n          application/json:\n            schema:\n"
                           u"              required: [\"o'k\"]\n              properties:\n                \"o'k\": {type: string}\n"_qs);
        settle(model);
        QCOMPARE(model.curlCommand(),
                 u"curl -X POST 'https://x.test/$(id)'\\''/it'\\''s/:a-b' \\\n  -H 'Content-Type: application/json' \\\n"
                 u"  --data-raw '{\"o'\\''k\":\"\u2026\"}'"_qs);
    }

    // The query is trimmed, compared without regard to case and looked for as one piece of text. "
    // ORDERS " finds all five /orders endpoints, and "get /orders" finds the two GET ones across
    // method and path. "orders get" finds none, because its words are not searched for separately.
    void filter_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QStringList>("shown");
        QTest::addRow("case and spaces") << u"  ORDERS "_qs << u"All"_qs
                                         << QStringList{u"GET /orders"_qs, u"POST /orders"_qs, u"GET /orders/{id}"_qs,
                                                        u"PATCH /orders/{id}"_qs, u"DELETE /orders/{id}"_qs};
        QTest::addRow("one substring") << u"get /orders"_qs << u"All"_qs
                                       << QStringList{u"GET /orders"_qs, u"GET /orders/{id}"_qs};
        QTest::addRow("not split into words") << u"orders get"_qs << u"All"_qs << QStringList{};
        QTest::addRow("tag") << u""_qs << u"Customers"_qs << QStringList{u"GET /customers"_qs, u"GET /customers/{id}"_qs};
        QTest::addRow("unknown tag is all") << u"token"_qs << u"Nope"_qs << QStringList{u"POST /auth/token"_qs};
    }
    void filter()
    {
        QFETCH(QString, query);
        QFETCH(QString, tag);
        QFETCH(QStringList, shown);
        QelAPIModel model;
        model.setQuery(query);
        model.setTag(tag);
        settle(model);
        QCOMPARE(ids(model.derived()), shown);
        QCOMPARE(model.derived().shownCount, shown.size());
        // A tag the document does not have falls back to All instead of hiding everything, as the
        // row with the tag Nope shows.
        QCOMPARE(model.activeTag(), model.derived().tags.contains(tag) ? tag : u"All"_qs);
        // The open endpoint stays open while the filter hides it.
        QCOMPARE(model.derived().current->id(), u"GET /orders/{id}"_qs);
        if (shown.isEmpty())
            QCOMPARE(model.emptyMessage(), u"No endpoints match"_qs);
    }

    void shownTextFollowsTheNewestFilter()
    {
        QelAPIModel model;
        settle(model);
        // The second query is set before the first has been worked on. The text after settle must
        // belong to the second alone, so a late result for "orders" may not replace it.
        model.setQuery(u"orders"_qs);
        model.setQuery(u"customer"_qs);
        settle(model);
        QCOMPARE(model.derived().shownText, u"GET /customers  List customers\nGET /customers/{id}  Retrieve a customer"_qs);
        // Query and tag both have to match, and no customer endpoint contains "get /orders", so
        // the text is empty. Going back to All below brings the two orders, which shows that
        // changing the tag keeps the query.
        model.setQuery(u"get /orders"_qs);
        model.setTag(u"Customers"_qs);
        settle(model);
        QCOMPARE(model.derived().shownText, QString());
        model.setTag(u"All"_qs);
        settle(model);
        QCOMPARE(model.derived().shownText, u"GET /orders  List orders\nGET /orders/{id}  Retrieve an order"_qs);
    }

    void paths_data()
    {
        QTest::addColumn<QString>("spec");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("nodes");
        // The number after each path counts its operations: /orders has GET and POST, and
        // /orders/{id} has GET, PATCH and DELETE. Together they make the 8 endpoints of the
        // built-in document.
        QTest::addRow("sample") << QString() << QString()
                                << QStringList{u"/orders 2"_qs, u"/orders/{id} 3"_qs, u"/customers 1"_qs,
                                               u"/customers/{id} 1"_qs, u"/auth/token 1"_qs};
        // One GET remains on four of the paths. /auth/token has only a POST, so its node
        // disappears instead of staying with a count of 0.
        QTest::addRow("filtered") << QString() << u"get /"_qs
                                  << QStringList{u"/orders 1"_qs, u"/orders/{id} 1"_qs, u"/customers 1"_qs,
                                                 u"/customers/{id} 1"_qs};
        QTest::addRow("one path across tags, first shown first")
            << u"paths:\n  /a:\n    get: {tags: [T]}\n  /b:\n    get: {tags: [U]}\n    post: {tags: [T]}"_qs << QString()
            << QStringList{u"/a 1"_qs, u"/b 2"_qs};
    }
    void paths()
    {
        QFETCH(QString, spec);
        QFETCH(QString, query);
        QFETCH(QStringList, nodes);
        QelAPIModel model;
        // An empty spec in a row stands for the built-in document. It must not be passed on,
        // because replaceInput with an empty string gives the model an empty document.
        if (!spec.isEmpty())
            model.replaceInput(spec);
        model.setQuery(query);
        settle(model);
        const QelAPIDerived &d = model.derived();
        QStringList shown;
        for (const QelAPIPathNode &node : d.paths) {
            shown.append(node.path + u' ' + QString::number(node.endpoints.size()));
            // A node does not hold its endpoints but pairs of a group index and a position within
            // that group. The pairs are valid only for the groups of the same derived result, and
            // following each one must lead back to the node's own path.
            for (const auto &[group, position] : node.endpoints)
                QCOMPARE(d.groups.at(group).endpoints.at(position).path, node.path);
        }
        QCOMPARE(shown, nodes);
    }

    void replaceInput()
    {
        QelAPIModel model;
        // These values are set away from their defaults first, so the checks below can show that
        // new input resets them. The open endpoint moves to the new document's first one, GET /b.
        model.setQuery(u"orders"_qs);
        model.setResponseIndex(3);
        model.setShowingDetail(true);
        model.replaceInput(u"paths:\n  /b:\n    get: {}\n  /c:\n    post: {}"_qs);
        settle(model);
        QCOMPARE(model.derived().current->id(), u"GET /b"_qs);
        QCOMPARE(model.tag(), u"All"_qs);
        QCOMPARE(model.query(), QString());
        QCOMPARE(model.responseIndex(), 0);
        QVERIFY(!model.showingDetail());
        // This is the message used when the document does have endpoints. The steps that follow
        // give the other three: for empty text, for a document without paths and for text that
        // cannot be read. Each needs its own settle, because the choice depends on the derived
        // result.
        QCOMPARE(model.emptyMessage(), u"No endpoints match"_qs);
        model.replaceInput(QString());
        settle(model);
        QCOMPARE(model.emptyMessage(), u"Paste a spec to get started"_qs);
        model.replaceInput(u"info: {}"_qs);
        settle(model);
        QCOMPARE(model.emptyMessage(), u"No paths in this spec"_qs);
        model.replaceInput(u"{"_qs);
        settle(model);
        QCOMPARE(model.emptyMessage(), u"Fix the spec to see endpoints"_qs);
        QCOMPARE(model.curlCommand(), QString());
    }

    void sameTextReadsAgain()
    {
        QelAPIModel model;
        model.setSpecText(u"paths: {}"_qs);
        // Setting equal text still raises the revision by exactly one, so it counts as new input
        // and is read again.
        const quint64 revision = model.sourceRevision();
        model.setSpecText(u"paths: {}"_qs);
        QCOMPARE(model.sourceRevision(), revision + 1);
        settle(model);
        // Taken after settle, so it is the revision of finished work. The list view and the
        // response index only change what is displayed, and they must not start new work.
        const quint64 done = model.work().revision();
        model.setListView(1);
        model.setResponseIndex(2);
        QCOMPARE(model.work().revision(), done);
    }

    void shownResponseIndex()
    {
        QelAPIModel model;
        model.setResponseIndex(5);
        settle(model);
        // An index past the end is brought back into range, here from 5 to 1. Without an open
        // operation it is 0 further down, where limiting it to the count minus one would give -1.
        QCOMPARE(model.shownResponseIndex(), 1);
        model.replaceInput(u"info: {}"_qs);
        model.setResponseIndex(5);
        settle(model);
        QCOMPARE(model.shownResponseIndex(), 0);
    }
};

// Makes the main function that runs the slots. The class is declared in a source file, so its moc
// output has to be included here; without it the code Q_OBJECT declares would have no definition
// and linking would fail.
QTEST_MAIN(tst_QelAPIModel)
#include "tst_QelAPIModel.moc"
