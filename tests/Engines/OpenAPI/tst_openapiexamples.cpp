/*
 * Checks the example values that OpenAPIParser::exampleValue makes up from a schema, by comparing
 * them as JSON text. The tests all go through generate(), which parses the schema and the document
 * its references point into, sets up a fresh context and writes out the result. The table covers
 * references, preferred values, arrays and combined schemas. The remaining tests cover the
 * difference between request and response, and the limits on depth and size.
 */
#include "Engines/OpenAPI/OpenAPIExampleGenerator.h"

#include <QTest>

using namespace OpenAPIFeature;
using HostPlatform::JsonSerialization;
using HostPlatform::JsonValue;

class TestOpenAPIExamples : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void examples_data();
    void examples();
    void directions();
    void deepNesting();
    void budget();
};

// Bad JSON here is a mistake in the test itself, so qFatal ends the whole run instead of letting
// it pass for a wrong result.
static JsonValue json(const QString &text)
{
    auto value = JsonSerialization::read(QStringView(text), HostPlatform::JsonReadingOption::fragmentsAllowed);
    if (!value)
        qFatal("bad JSON in test: %s", qPrintable(text));
    return *value;
}

static QString generate(const QString &schema, const QString &document = u"{}"_qs,
                        OpenAPIExampleDirection direction = OpenAPIExampleDirection::request)
{
    const JsonValue root = json(document);
    OpenAPIExampleContext context{&root, direction, 512};
    const auto value = OpenAPIParser::exampleValue(json(schema), 0, {}, context);
    if (!value)
        return u"<none>"_qs;
    return JsonSerialization::writeText(*value, HostPlatform::JsonWritingOptions::fromInt(14)).value_or(u"?"_qs);
}

void TestOpenAPIExamples::examples_data()
{
    QTest::addColumn<QString>("schema");
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("expected");
    // Node refers to itself, one key contains a slash, and one schema lies under paths instead of
    // components; the reference rows below rely on these.
    const QString components =
        u"{\"components\":{\"schemas\":{\"Node\":{\"type\":\"object\",\"properties\":{\"id\":{\"type\":\"integer\"},\"next\":{\"$ref\":\"#/components/schemas/Node\"}}},\"a/b\":{\"type\":\"boolean\"},\"Pet\":{\"type\":\"object\",\"properties\":{\"name\":{\"type\":\"string\"}}}}},\"paths\":{\"/users\":{\"get\":{\"type\":\"string\",\"format\":\"uuid\"}}}}"_qs;
    // The next property leads back to Node, which is already being expanded, so it is left out
    // instead of recursing forever.
    QTest::addRow("cycle") << u"{\"$ref\":\"#/components/schemas/Node\"}"_qs << components
                           << u"{\"id\":0}"_qs;
    // In a JSON pointer ~1 stands for a slash, so a~1b finds the key "a/b" rather than a key b
    // inside a.
    QTest::addRow("escaped slash") << u"{\"$ref\":\"#/components/schemas/a~1b\"}"_qs << components << u"true"_qs;
    QTest::addRow("path pointer") << u"{\"$ref\":\"#/paths/~1users/get\"}"_qs << components
                                  << u"\"00000000-0000-4000-8000-000000000000\""_qs;
    // The reference names another document, and only the given one is searched, so there is no
    // example.
    QTest::addRow("external") << u"{\"$ref\":\"other.yaml#/X\"}"_qs << components << u"<none>"_qs;
    // The example beside $ref is used as it stands; following the reference would give
    // {"name":"string"}.
    QTest::addRow("sibling example wins")
        << u"{\"$ref\":\"#/components/schemas/Pet\",\"description\":\"x\",\"example\":{\"id\":1}}"_qs << components
        << u"{\"id\":1}"_qs;
    QTest::addRow("enum") << u"{\"type\":\"string\",\"enum\":[\"b\",\"a\"]}"_qs << QString() << u"\"b\""_qs;
    QTest::addRow("minimum") << u"{\"type\":\"integer\",\"minimum\":5}"_qs << QString() << u"5"_qs;
    QTest::addRow("number") << u"{\"type\":\"number\"}"_qs << QString() << u"0"_qs;
    // The null in the type list is passed over, although it comes first.
    QTest::addRow("nullable date") << u"{\"type\":[\"null\",\"string\"],\"format\":\"date\"}"_qs << QString()
                                   << u"\"2026-01-01\""_qs;
    // The array stops at three items even though minItems asks for five.
    QTest::addRow("three items") << u"{\"type\":\"array\",\"items\":{\"type\":\"boolean\"},\"minItems\":5}"_qs
                                 << QString() << u"[true,true,true]"_qs;
    QTest::addRow("max zero") << u"{\"type\":\"array\",\"items\":{\"type\":\"boolean\"},\"maxItems\":0}"_qs << QString()
                              << u"[]"_qs;
    QTest::addRow("no items") << u"{\"type\":\"array\"}"_qs << QString() << u"[]"_qs;
    // The properties of both parts are merged into one object. Neither part names a type: having
    // properties is enough.
    QTest::addRow("all of")
        << u"{\"allOf\":[{\"properties\":{\"a\":{\"type\":\"integer\"}}},{\"properties\":{\"b\":{\"type\":\"string\"}}}]}"_qs
        << QString() << u"{\"a\":0,\"b\":\"string\"}"_qs;
    QTest::addRow("one of") << u"{\"oneOf\":[{\"type\":\"string\"},{\"type\":\"integer\"}]}"_qs << QString()
                            << u"\"string\""_qs;
    QTest::addRow("additional schema") << u"{\"type\":\"object\",\"additionalProperties\":{\"type\":\"integer\"}}"_qs
                                       << QString() << u"{\"additionalProp1\":0}"_qs;
    QTest::addRow("additional true") << u"{\"type\":\"object\",\"additionalProperties\":true}"_qs << QString()
                                     << u"{\"additionalProp1\":{}}"_qs;
    QTest::addRow("empty schema") << u"{}"_qs << QString() << u"{}"_qs;
    // What counts is that the example key is present, so a null value still wins over the "string"
    // made from the type.
    QTest::addRow("null example kept") << u"{\"type\":\"string\",\"example\":null}"_qs << QString() << u"null"_qs;
    QTest::addRow("unknown type") << u"{\"type\":\"file\"}"_qs << QString() << u"<none>"_qs;
    // Format names are matched with their letter case, so "Date" falls back to the plain "string".
    // The keys come out sorted: t precedes u, although the schema lists u first.
    QTest::addRow("formats")
        << u"{\"properties\":{\"e\":{\"type\":\"string\",\"format\":\"email\"},\"u\":{\"type\":\"string\",\"format\":\"uri\"},\"t\":{\"type\":\"string\",\"format\":\"date-time\"},\"x\":{\"type\":\"string\",\"format\":\"Date\"}}}"_qs
        << QString() << u"{\"e\":\"user@example.com\",\"t\":\"2026-01-01T00:00:00Z\",\"u\":\"https://example.com\",\"x\":\"string\"}"_qs;
}

void TestOpenAPIExamples::examples()
{
    QFETCH(QString, schema);
    QFETCH(QString, document);
    QFETCH(QString, expected);
    // An empty document column means an empty object, as empty text would not parse and would end
    // the run.
    QCOMPARE(generate(schema, document.isEmpty() ? u"{}"_qs : document), expected);
}

void TestOpenAPIExamples::directions()
{
    const QString schema =
        u"{\"properties\":{\"id\":{\"type\":\"integer\",\"readOnly\":true},\"pw\":{\"type\":\"string\",\"writeOnly\":true}}}"_qs;
    // A request leaves out readOnly properties, and a response leaves out writeOnly ones.
    QCOMPARE(generate(schema, u"{}"_qs, OpenAPIExampleDirection::request), u"{\"pw\":\"string\"}"_qs);
    QCOMPARE(generate(schema, u"{}"_qs, OpenAPIExampleDirection::response), u"{\"id\":0}"_qs);
}

void TestOpenAPIExamples::deepNesting()
{
    QString schema = u"{\"type\":\"integer\"}"_qs;
    // Each pass wraps the schema so far in one more object, which puts the integer 30 levels down.
    for (int level = 0; level < 30; ++level)
        schema = u"{\"properties\":{\"p\":"_qs + schema + u"}}"_qs;
    const QString result = generate(schema);
    // levels 0..23 are visited: 23 nested objects, the 24th level is left out
    QCOMPARE(result.count(u"\"p\""_qs), 23);
    // An integer example is written as 0, so a missing 0 shows that the innermost schema was never
    // reached.
    QVERIFY(!result.contains(u'0'));
}

void TestOpenAPIExamples::budget()
{
    QString properties;
    // The numbers are padded to four digits, k0000 to k0599, so all the names are distinct.
    for (int i = 0; i < 600; ++i)
        properties += (i ? u","_qs : QString()) + u"\"k%1\":{\"type\":\"integer\"}"_qs.arg(i, 4, 10, QChar(u'0'));
    const QString result = generate(u"{\"properties\":{"_qs + properties + u"}}"_qs);
    // Each property written has one colon, so this counts properties. The object itself uses one
    // unit of the 512, which leaves 511; the other 89 of the 600 are dropped and the result is
    // still valid.
    QCOMPARE(result.count(u':'), 511);
}

QTEST_APPLESS_MAIN(TestOpenAPIExamples)
#include "tst_openapiexamples.moc"
