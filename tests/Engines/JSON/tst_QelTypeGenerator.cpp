#include "Engines/JSON/QelTypeGenerator.h"

#include "PeerProgram.h"

#include <QTest>

using namespace DesktopWorkspace;
using Shape = QelTypeGenerator::Shape;
using Kind = QelTypeGenerator::Shape::Kind;

namespace {

QelJSON json(const char *text)
{
    auto value = QelJSON::parse(QString::fromUtf8(text));
    if (!value)
        qFatal("bad test JSON: %s", qPrintable(value.error().message));
    return *value;
}

} // namespace

class TestQelTypeGenerator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scalarRoots_data()
    {
        QTest::addColumn<QString>("sample");
        QTest::addColumn<QString>("typeScript");
        QTest::addColumn<QString>("swift");
        QTest::addColumn<QString>("go");
        QTest::addRow("integer") << "42" << "export type Root = number;" << "typealias Root = Int" << "type Root int64";
        QTest::addRow("null") << "null" << "export type Root = null;" << "typealias Root = String"
                              << "type Root interface{}";
        QTest::addRow("empty array") << "[]" << "export type Root = unknown[];" << "typealias Root = [String]"
                                     << "type Root []interface{}";
        QTest::addRow("mixed array") << "[1, \"a\"]" << "export type Root = unknown[];" << "typealias Root = [String]"
                                     << "type Root []interface{}";
        QTest::addRow("numbers") << "[2.5, 3]" << "export type Root = number[];" << "typealias Root = [Double]"
                                 << "type Root []float64";
        QTest::addRow("beyond 9e15") << "1e16" << "export type Root = number;" << "typealias Root = Double"
                                     << "type Root float64";
    }

    void scalarRoots()
    {
        QFETCH(QString, sample);
        QFETCH(QString, typeScript);
        QFETCH(QString, swift);
        QFETCH(QString, go);
        const auto generator = QelTypeGenerator::fromSample(json(sample.toUtf8().constData()));
        QCOMPARE(generator.typeScript(), typeScript);
        QCOMPARE(generator.swiftSource(), swift);
        QCOMPARE(generator.goSource(), go);
    }

    void objectsAcrossLanguages()
    {
        const auto generator = QelTypeGenerator::fromSample(json(
            "[{\"id\": 1, \"first name\": \"A\", \"class\": \"x\", \"address\": {\"zip\": \"1\"}, \"tags\": [], \"n\": null},\n                {\"id\": 2, \"first name\": \"B\", \"class\": \"y\", \"address\": {\"zip\": \"2\"}, \"tags\": [], \"n\": 3, \"extra\": true}]"));
        QCOMPARE(generator.typeScript(),
                 QStringLiteral("export type Root = RootItem[];\n\n"
                                "export interface RootItem {\n"
                                "  id: number;\n"
                                "  \"first name\": string;\n"
                                "  class: string;\n"
                                "  address: Address;\n"
                                "  tags: unknown[];\n"
                                "  n?: number | null;\n"
                                "  extra?: boolean | null;\n"
                                "}\n\n"
                                "export interface Address {\n"
                                "  zip: string;\n"
                                "}"));
        QCOMPARE(generator.swiftSource(),
                 QStringLiteral("typealias Root = [RootItem]\n\n"
                                "struct RootItem: Codable {\n"
                                "    let id: Int\n"
                                "    let firstName: String\n"
                                "    let `class`: String\n"
                                "    let address: Address\n"
                                "    let tags: [String]\n"
                                "    let n: Int?\n"
                                "    let extra: Bool?\n"
                                "\n"
                                "    enum CodingKeys: String, CodingKey {\n"
                                "        case id\n"
                                "        case firstName = \"first name\"\n"
                                "        case `class`\n"
                                "        case address\n"
                                "        case tags\n"
                                "        case n\n"
                                "        case extra\n"
                                "    }\n"
                                "}\n\n"
                                "struct Address: Codable {\n"
                                "    let zip: String\n"
                                "}"));
        QCOMPARE(generator.goSource(),
                 QStringLiteral("type Root []RootItem\n\n"
                                "type RootItem struct {\n"
                                "\tId        int64         `json:\"id\"`\n"
                                "\tFirstName string        `json:\"first name\"`\n"
                                "\tClass     string        `json:\"class\"`\n"
                                "\tAddress   Address       `json:\"address\"`\n"
                                "\tTags      []interface{} `json:\"tags\"`\n"
                                "\tN         *int64        `json:\"n,omitempty\"`\n"
                                "\tExtra     *bool         `json:\"extra,omitempty\"`\n"
                                "}\n\n"
                                "type Address struct {\n"
                                "\tZip string `json:\"zip\"`\n"
                                "}"));
    }

    void namesAreUniqueAndSingular()
    {
        const auto generator = QelTypeGenerator::fromSample(
            json("{\"address\": {\"a\": 1}, \"inner\": {\"address\": {\"b\": 2}}, \"root\": {}, \"categories\": [{\"x\": 1}], \"data\": [{\"y\": 1}]}"));
        QStringList names;
        for (const auto &type : generator.types)
            names.append(type.name);
        QCOMPARE(names, (QStringList{"Root", "Address", "Inner", "Address2", "Root2", "Category", "DataItem"}));
        QCOMPARE(generator.root, Shape::object(QStringLiteral("Root")));
    }

    void emptyObject()
    {
        const auto generator = QelTypeGenerator::fromSample(json("{}"));
        QCOMPARE(generator.typeScript(), QStringLiteral("export interface Root {\n\n}"));
        QCOMPARE(generator.goSource(), QStringLiteral("type Root struct {\n\n}"));
        QCOMPARE(QelTypeGenerator::jsonSchema(json("{}")).toJSONText(),
                 QStringLiteral("{\"$schema\":\"https://json-schema.org/draft/2020-12/schema\",\"type\":\"object\",\"properties\":{},\"required\":[]}"));
    }

    void naming_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("typeName");
        QTest::addColumn<QString>("singular");
        QTest::addRow("snake") << "user_id" << "UserId" << "UserIdItem";
        QTest::addRow("kebab") << "first-name" << "FirstName" << "FirstNameItem";
        QTest::addRow("digit first") << "2fa" << "T2fa" << "T2faItem";
        QTest::addRow("acronym") << "IPAddress" << "IPAddress" << "IPAddressItem";
        QTest::addRow("empty") << "" << "Item" << "ItemItem";
        QTest::addRow("ies") << "categories" << "Categories" << "Category";
        QTest::addRow("xes") << "boxes" << "Boxes" << "Box";
        QTest::addRow("ses") << "addresses" << "Addresses" << "Address";
        QTest::addRow("ss") << "class" << "Class" << "ClassItem";
        QTest::addRow("plural") << "items" << "Items" << "Item";
        QTest::addRow("unicode letters") << "größe_wert" << "GrößeWert" << "GrößeWertItem";
    }

    void naming()
    {
        QFETCH(QString, key);
        QFETCH(QString, typeName);
        QFETCH(QString, singular);
        QCOMPARE(QelTypeGenerator::typeName(key), typeName);
        QCOMPARE(QelTypeGenerator::singular(typeName), singular);
    }

    void schema()
    {
        const QelJSON schema = QelTypeGenerator::jsonSchema(
            json("{\"n\": 1e16, \"f\": 1.5, \"s\": \"x\", \"z\": null, \"list\": [{\"a\": 1}, {\"b\": null}], \"mixed\": [1, {\"a\": 1}]}"));
        QCOMPARE(schema.toJSONText(),
                 QStringLiteral(
                     "{\"$schema\":\"https://json-schema.org/draft/2020-12/schema\",\"type\":\"object\",\"properties\":{"
                     "\"n\":{\"type\":\"integer\"},\"f\":{\"type\":\"number\"},\"s\":{\"type\":\"string\"},\"z\":{\"type\":\"null\"},"
                     "\"list\":{\"type\":\"array\",\"items\":{\"type\":\"object\",\"properties\":{\"a\":{\"type\":\"integer\"},\"b\":{\"type\":\"null\"}},\"required\":[]}},"
                     "\"mixed\":{\"type\":\"array\",\"items\":{\"anyOf\":[{\"type\":\"integer\"},{\"type\":\"object\",\"properties\":{\"a\":{\"type\":\"integer\"}},\"required\":[\"a\"]}]}}},"
                     "\"required\":[\"n\",\"f\",\"s\",\"list\",\"mixed\"]}"));
    }

    // The schema made from data reads every array item, so the data validates against it, as
    // Python's jsonschema finds.
    void schemaAcceptsItsData_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addRow("items with other members")
            << "{\"users\": [{\"id\": 1, \"name\": \"a\"}, {\"id\": 2, \"email\": \"b@x\"}, {\"id\": 3.5, \"name\": null}]}";
        QTest::addRow("items of several types") << "[1, \"two\", null, 2.5, true, [1], {\"a\": [1, \"x\"]}]";
        QTest::addRow("nested arrays") << "[[{\"a\": 1}], [{\"b\": \"x\"}], []]";
        QTest::addRow("first item empty") << "{\"tags\": [[], [\"x\"]], \"rows\": [{}, {\"k\": 1}]}";
    }

    void schemaAcceptsItsData()
    {
        QFETCH(QString, data);
        const QString schema = QelTypeGenerator::jsonSchema(json(data.toUtf8().constData())).toJSONText();
        const QString script = QStringLiteral("import json, sys\n"
                                              "try:\n    import jsonschema\nexcept ImportError:\n    print('absent'); sys.exit()\n"
                                              "schema, data = json.loads(sys.argv[1]), json.loads(sys.argv[2])\n"
                                              "print(len(list(jsonschema.Draft202012Validator(schema).iter_errors(data))))");
        const auto errors = peerOutput(QStringLiteral("python3"), {QStringLiteral("-c"), script, schema, data});
        if (!errors || errors->trimmed() == u"absent")
            QSKIP("Python's jsonschema is not installed");
        QCOMPARE(errors->trimmed(), QStringLiteral("0"));
    }

    void deepSamplesStopAtTheLimit()
    {
        QelJSON value(1);
        for (int i = 0; i < QelTypeGenerator::maximumDepth + 10; ++i)
            value = QelJSON(QelJSON::Array{value});
        const auto generator = QelTypeGenerator::fromSample(value);
        QVERIFY(generator.typeScript().endsWith(QStringLiteral("[];")));
        QVERIFY(QelTypeGenerator::jsonSchema(value).isObject());
    }
};

QTEST_APPLESS_MAIN(TestQelTypeGenerator)
#include "tst_QelTypeGenerator.moc"
