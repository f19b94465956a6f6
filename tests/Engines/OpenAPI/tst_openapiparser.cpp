#include "Engines/OpenAPI/OpenAPIParser.h"

#include <QFile>
#include <QTest>

#include <atomic>
#include <thread>

using namespace OpenAPIFeature;

namespace {

OpenAPISpec parsed(const QString &text)
{
    auto spec = OpenAPIParser::parse(text);
    if (!spec) {
        qWarning("%s", qPrintable(OpenAPIParser::errorMessage(spec.error())));
        return {};
    }
    return std::move(*spec);
}

QStringList endpointIds(const OpenAPISpec &spec)
{
    QStringList ids;
    for (const OpenAPISpec::Endpoint &endpoint : spec.endpoints)
        ids.append(endpoint.id());
    return ids;
}

// An OpenAPI 3 JSON document around the given paths and extra root members.
QString document(const QString &paths, const QString &extra = QString())
{
    // Braces are written as escapes so that each literal stays balanced for moc.
    return u"\u007B\"openapi\": \"3.0.3\", \"info\": {\"title\": \"Pets\", \"version\": \"1\"}, \"paths\": "_qs + paths
           + (extra.isEmpty() ? QString() : u", "_qs + extra) + u"\u007D"_qs;
}

QString testData(const QString &name)
{
    QFile file(QStringLiteral(QUILLBOX_TEST_DATA "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

class TestOpenAPIParser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void failures_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addRow("empty") << "" << "Paste or open an OpenAPI specification first.";
        QTest::addRow("blank") << "  \n\r\n\t" << "Paste or open an OpenAPI specification first.";
        QTest::addRow("JSON array goes to YAML") << "[1, 2]" << "The YAML root must be an object.";
        QTest::addRow("no openapi") << R"({"paths": {}})" << "Expected an OpenAPI 3.x document with a paths object.";
        QTest::addRow("openapi 2.0") << R"({"openapi": "2.0", "paths": {}})" << "Expected an OpenAPI 3.x document with a paths object.";
        QTest::addRow("openapi number") << R"({"openapi": 3.0, "paths": {}})" << "Expected an OpenAPI 3.x document with a paths object.";
        QTest::addRow("swagger") << "swagger: '2.0'\npaths: {}" << "Expected an OpenAPI 3.x document with a paths object.";
        QTest::addRow("paths not object") << "openapi: 3.0.0\npaths: []" << "Expected an OpenAPI 3.x document with a paths object.";
        QTest::addRow("YAML refusal") << "openapi: 3.0.0\nx: [1" << "Expected , or ] in a flow collection at position 20 (line 2 column 6).";
    }
    void failures()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        const auto spec = OpenAPIParser::parse(text);
        QVERIFY(!spec.has_value());
        QVERIFY(std::holds_alternative<OpenAPIParseError>(spec.error()));
        QCOMPARE(OpenAPIParser::errorMessage(spec.error()), message);
    }

    void jsonErrorsPassThrough()
    {
        const auto spec = OpenAPIParser::parse(u"{\"openapi\": "_qs);
        QVERIFY(!spec.has_value());
        QVERIFY(std::holds_alternative<HostPlatform::JsonError>(spec.error()));
        QVERIFY(!OpenAPIParser::errorMessage(spec.error()).isEmpty());

        // Deep JSON is refused by the reader with an error, not by the stack.
        const QString deep = u"\u007B\"openapi\": \"3.0.0\", \"paths\": {}, \"x\": "_qs + QString(10'000, u'[') + QString(10'000, u']')
                             + QChar(0x7D);
        const auto refused = OpenAPIParser::parse(deep);
        QVERIFY(!refused.has_value());
        QCOMPARE(std::get<HostPlatform::JsonError>(refused.error()).code, HostPlatform::JsonError::Code::tooDeep);
    }

    void orderOfEndpoints()
    {
        const OpenAPISpec spec = parsed(document(uR"({
            "/b": {"post": {}, "get": {}},
            "/a": {"GET": {}, "get": {}, "delete": {}, "summary": "x", "trace": "not an object"},
            "/c": "not an object"})"_qs));
        QCOMPARE(endpointIds(spec), (QStringList{"DELETE /a", "GET /a", "GET /b", "POST /b"}));
    }

    void parameterOverrides()
    {
        const OpenAPISpec spec = parsed(document(uR"({"/x/{id}": {
            "parameters": [{"name": "id", "in": "path"}, {"name": "id", "in": "query"}],
            "get": {"parameters": [{"name": "id", "in": "path", "required": true}]},
            "put": {"parameters": [{"name": "id", "in": "path"}, 7]}}})"_qs));
        const OpenAPISpec::Endpoint &get = spec.endpoints[0];
        QCOMPARE(get.parameters.size(), 2);
        QCOMPARE(get.parameters[0].location, u"query"_qs);
        QCOMPARE(get.parameters[1].location, u"path"_qs);
        QVERIFY(get.parameters[1].required);
        // A list holding anything but objects counts as empty.
        const OpenAPISpec::Endpoint &put = spec.endpoints[1];
        QCOMPARE(put.parameters.size(), 2);
        QCOMPARE(put.parameters[0].location, u"path"_qs);
        QVERIFY(!put.parameters[0].required);
    }

    void petstore()
    {
        const OpenAPISpec spec = parsed(testData(u"petstore.yaml"_qs));
        QCOMPARE(spec.version, u"3.1.0"_qs);
        QCOMPARE(spec.title, u"Petstore"_qs);
        QCOMPARE(spec.description, u"A sample"_qs);
        QCOMPARE(spec.apiVersion, u"1.2"_qs);
        QCOMPARE(spec.serverURL, u"https://api.example.com/v1"_qs);
        QCOMPARE(spec.tags, (QList<OpenAPISpec::Tag>{{u"pets"_qs, u"Everything about pets"_qs}}));
        QCOMPARE(endpointIds(spec), (QStringList{"DELETE /a b", "DELETE /pets/{id}", "GET /pets/{id}"}));

        const OpenAPISpec::Endpoint &get = spec.endpoints[2];
        QCOMPARE(get.summary, u"Get a pet"_qs);
        QCOMPARE(get.tags, QStringList{u"pets"_qs});
        QCOMPARE(get.parameters.size(), 2);
        QCOMPARE(get.parameters[0].location, u"query"_qs);
        QCOMPARE(get.parameters[0].type, u"integer"_qs);
        QCOMPARE(get.parameters[0].example, u"10"_qs); // the default wins over the example
        QCOMPARE(get.parameters[1].description, u"The pet"_qs);
        QCOMPARE(get.parameters[1].example, u"rex"_qs); // a string default without quotes
        QVERIFY(!get.requestBody);
        QVERIFY(!get.bodyRequired);
        QCOMPARE(get.bodySchema(), QString());
        QCOMPARE(get.bodyExample(), QString());

        QCOMPARE(get.responses.size(), 3);
        QCOMPARE(get.responses[0].status, u"200"_qs);
        QCOMPARE(get.responses[0].contentType, u"application/json"_qs);
        QVERIFY(get.responses[0].example().contains(u"\"a/b\""));
        QCOMPARE(get.responses[1].status, u"404"_qs);
        QCOMPARE(get.responses[1].description, u"Nothing here"_qs);
        QCOMPARE(get.responses[1].contentType, u"text/plain"_qs);
        QVERIFY(get.responses[1].schema().contains(u"\"string\""));
        QCOMPARE(get.responses[2].status, u"default"_qs);
        QVERIFY(get.securityText.value().contains(u"apiKey"));

        const OpenAPISpec::Endpoint &remove = spec.endpoints[1];
        QCOMPARE(remove.summary, u"deletePet"_qs);
        QCOMPARE(remove.operationID, u"deletePet"_qs);
        QVERIFY(remove.deprecated);
        QCOMPARE(remove.requestBody, u"application/problem+json"_qs);
        QVERIFY(remove.bodyRequired);
        QCOMPARE(remove.bodyExample(), u"\"gone\""_qs); // a +json string example is JSON
        QCOMPARE(remove.securityText.value().remove(u'\n').remove(u' '), u"[]"_qs);
        QVERIFY(remove.documentText.value().contains(u"deletePet"));

        const QString metadata = spec.metadataText.value();
        QVERIFY(metadata.contains(u"Petstore"));
        QVERIFY(!metadata.contains(u"\"paths\""));
        QVERIFY(metadata.contains(u"https://api.example.com/v1")); // slashes not escaped
    }

    void versionsAndServers_data()
    {
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("apiVersion");
        QTest::addColumn<QString>("server");
        QTest::addRow("number version") << R"("info": {"version": 2})" << "2" << "";
        QTest::addRow("no servers") << R"("info": {})" << "" << "";
        QTest::addRow("first server without url") << R"("servers": [{}, {"url": "https://b"}])" << "1" << "";
        QTest::addRow("servers not all objects") << R"("servers": [{"url": "https://a"}, 1])" << "1" << "";
        QTest::addRow("first server") << R"("servers": [{"url": "https://a"}])" << "1" << "https://a";
    }
    void versionsAndServers()
    {
        QFETCH(QString, extra);
        QFETCH(QString, apiVersion);
        QFETCH(QString, server);
        // `info` given later replaces the one in the template.
        const OpenAPISpec spec = parsed(document(u"{}"_qs, extra));
        QCOMPARE(spec.apiVersion, apiVersion);
        QCOMPARE(spec.serverURL.value_or(QString()), server);
    }

    void referencesAndMedia()
    {
        const OpenAPISpec spec = parsed(testData(u"references.json"_qs));
        const OpenAPISpec::Endpoint &post = spec.endpoints.first();
        // Two references that point at each other stop once each was followed.
        QCOMPARE(post.requestBody, QString());
        QCOMPARE(post.responses.size(), 4);
        QCOMPARE(post.responses[0].status, u"200"_qs);
        QCOMPARE(post.responses[0].contentType, u"application/xml"_qs);
        QCOMPARE(post.responses[1].contentType, u"application/json"_qs);
        QVERIFY(post.responses[1].example().contains(u"\"n\""));
        QCOMPARE(post.responses[2].status, u"4XX"_qs);
        QCOMPARE(post.responses[3].status, u"500"_qs);
        QCOMPARE(post.responses[3].example(), u"null"_qs);
        // A reference to a missing component keeps its "$ref".
        const OpenAPISpec missing = parsed(testData(u"missing-reference.json"_qs));
        QCOMPARE(missing.endpoints.first().responses.first().description, u"kept"_qs);
    }

    void schemaCycleWithTextMedia()
    {
        const OpenAPISpec spec = parsed(testData(u"schema-cycle.json"_qs));
        const QString schema = spec.endpoints.first().responses.first().schema();
        QVERIFY(schema.contains(u"\"title\""));
        QVERIFY(schema.contains(u"\"type\""));
    }

    void lazyValuesBuildOnce()
    {
        const OpenAPISpec spec = parsed(document(uR"({"/p": {"post": {"requestBody": {"content": {"application/json": {"example": {"a": 1}}}}}}})"_qs));
        const OpenAPISpec::Endpoint original = spec.endpoints.first();
        const OpenAPISpec::Endpoint copy = original;
        QVERIFY(!original.body.isBuilt());
        QVERIFY(copy.body.isSharedWith(original.body));
        const QString fromCopy = copy.bodyExample();
        QVERIFY(original.body.isBuilt());
        QCOMPARE(original.bodyExample(), fromCopy);

        std::atomic<int> builds = 0;
        const Lazy<QString> lazy(std::function<QString()>([&builds] {
            ++builds;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return u"built"_qs;
        }));
        QString first, second;
        std::thread a([&] { first = lazy.value(); });
        std::thread b([&] { second = lazy.value(); });
        a.join();
        b.join();
        QCOMPARE(builds.load(), 1);
        QCOMPARE(first, u"built"_qs);
        QCOMPARE(second, u"built"_qs);
    }

    void generatedExamples()
    {
        // No declared example: the schema example generator makes one.
        const OpenAPISpec spec = parsed(testData(u"generated-example.json"_qs));
        const QString example = spec.endpoints.first().bodyExample();
        QVERIFY2(example.contains(u"\"name\""), qPrintable(example));
        QVERIFY(!example.contains(u"\"id\""));
        QVERIFY(spec.endpoints.first().bodySchema().contains(u"\"properties\""));
    }
};

QTEST_APPLESS_MAIN(TestOpenAPIParser)
#include "tst_openapiparser.moc"
