/*
 * Checks the source text, names and JSON schemas that QelTypeGenerator derives from sample JSON.
 * Fixed samples pass through json() into fromSample(), and the one resulting generator is then
 * asked for several languages, whose output is compared character by character; jsonSchema(),
 * typeName(), singular() and pythonFieldName() are called without a generator. Two tests go
 * further and hand the output to python3: one validates data against its own schema, the other
 * feeds random documents from SampleGenerator to the generated dataclasses. Both are skipped, not
 * failed, when Python lacks what they need.
 */
#include "Engines/JSON/QelTypeGenerator.h"

#include "PeerProgram.h"
#include "Support/PythonPeer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTest>

using namespace DesktopWorkspace;
using Shape = QelTypeGenerator::Shape;
using Kind = QelTypeGenerator::Shape::Kind;

namespace {

// Parses a literal the test itself supplies, so a parse error is a mistake in the test and qFatal
// ends the whole run instead of failing one case. Callers can therefore use the result without
// checking it.
QelJSON json(const char *text)
{
    auto value = QelJSON::parse(QString::fromUtf8(text));
    if (!value)
        qFatal("bad test JSON: %s", qPrintable(value.error().message));
    return *value;
}

// JSON documents of the shapes the dataclasses must take: keys spelled every way a Python name
// cannot be (camelCase, "Name", "first-name", "2fa", "class", "", "größe", two keys one name
// apart, the names the classes use themselves), values of every kind (19-digit ids, 2^64 - 1,
// floats, null), members some records leave out, nested records and lists of them.
class SampleGenerator
{
public:
    // The sequence depends on the seed alone, so a failing document turns up again on the next
    // run.
    explicit SampleGenerator(quint32 seed) : m_random(seed) {}

    QString document()
    {
        // About one document in three is a list of 1 to 4 records, the others a single record. The
        // list's records share one set of keys and differ only in the members record() leaves out
        // and in their values, which is what makes fields optional or of mixed type. The root is
        // never a scalar or an empty list, so there is always a record to build.
        if (m_random.bounded(3) == 0) {
            QStringList records;
            const QStringList keys = someKeys();
            for (int i = 0, n = 1 + int(m_random.bounded(4)); i < n; ++i)
                records.append(record(keys, 0));
            return u'[' + records.join(u", ") + u']';
        }
        return record(someKeys(), 0);
    }

private:
    // Draws 1 to 5 times and drops repeats, so the result can be shorter than the number of draws
    // but holds at least one key, and no record repeats a member.
    QStringList someKeys()
    {
        static const QStringList all{u"id"_qs, u"userName"_qs, u"Name"_qs, u"first-name"_qs, u"2fa"_qs, u"class"_qs,
                                     u"None"_qs, u""_qs, u"größe"_qs, u"userId"_qs, u"user_id"_qs, u"field"_qs,
                                     u"from_dict"_qs, u"list"_qs, u"str"_qs, u"with space"_qs, u"URL"_qs, u"data"_qs,
                                     u"cls"_qs, u"item"_qs, u"Optional"_qs, u"Any"_qs, u"true"_qs};
        QStringList keys;
        for (int i = 0, n = 1 + int(m_random.bounded(5)); i < n; ++i) {
            const QString key = all[qsizetype(m_random.bounded(quint32(all.size())))];
            if (!keys.contains(key))
                keys.append(key);
        }
        return keys;
    }

    QString scalar()
    {
        // These are pieces of JSON text, not values, so the string carries its own quotes.
        // 9007199254740993 is 2^53 + 1, which a double cannot hold: read through a float it would
        // come back as 9007199254740992 and the comparison in Python would notice.
        static const QStringList all{u"\"text\""_qs, u"7"_qs, u"1234567890123456789"_qs, u"-9223372036854775808"_qs,
                                     u"18446744073709551615"_qs, u"2.5"_qs, u"true"_qs, u"null"_qs, u"0"_qs,
                                     u"9007199254740993"_qs};
        return all[qsizetype(m_random.bounded(quint32(all.size())))];
    }

    QString value(int depth)
    {
        // The bound ends the recursion. At depth 0 and 1 a roll of 0 to 8 gives a scalar six times
        // in nine and otherwise a record, a list of scalars or a list of records. From depth 2 on
        // the roll stays below 6, so only scalars come out and records nest at most two levels
        // below the outer one.
        const quint32 roll = m_random.bounded(depth < 2 ? 9u : 6u);
        if (roll < 6)
            return scalar();
        if (roll == 6)
            return record(someKeys(), depth + 1);
        if (roll == 7) {
            QStringList items;
            // Drawn once, outside the loop, so the list repeats one scalar 0 to 2 times: it may be
            // empty but never mixes types.
            const QString kind = scalar();
            for (int i = 0, n = int(m_random.bounded(3)); i < n; ++i)
                items.append(kind);
            return u'[' + items.join(u", ") + u']';
        }
        // A list of records, some leaving members out.
        const QStringList keys = someKeys();
        QStringList records;
        // Each record sits one level deeper than the value being made; passing depth unchanged
        // would let lists of records nest without limit.
        for (int i = 0, n = 1 + int(m_random.bounded(3)); i < n; ++i)
            records.append(record(keys, depth + 1));
        return u'[' + records.join(u", ") + u']';
    }

    QString record(const QStringList &keys, int depth)
    {
        QStringList members;
        for (const QString &key : keys) {
            // Each member is left out one time in four, except that a record with a single key
            // always keeps it. With several keys all of them can be dropped, which gives an empty
            // object.
            if (keys.size() > 1 && m_random.bounded(4) == 0)
                continue;
            members.append(QelJSON::quote(key) + u": "_qs + value(depth));
        }
        return u'{' + members.join(u", ") + u'}';
    }

    // Every draw advances this one state, so a document depends on all those made before it.
    // Adding, removing or reordering a draw anywhere changes every later document.
    QRandomGenerator m_random;
};

// Runs each generated module on the JSON it was made from: the root class's from_dict (each
// item's for a list), then the instances written back by their fields' JSON names (a None
// left out where the document had no member) must be the document, and every value must be of
// its field's annotated type. "ok" or what went wrong, per case.
const QString pythonDataclassCheck = uR"py(
import dataclasses, json, sys, typing

def plain(value, original):
    if dataclasses.is_dataclass(value):
        out = {}
        for f in dataclasses.fields(value):
            key = f.metadata.get('json', f.name)
            item = getattr(value, f.name)
            if item is None and key not in original:
                continue
            out[key] = plain(item, original.get(key) if isinstance(original, dict) else None)
        return out
    if isinstance(value, list):
        return [plain(v, o) for v, o in zip(value, original or [None] * len(value))]
    return value

def typed(value, hint):
    origin, args = typing.get_origin(hint), typing.get_args(hint)
    if hint is typing.Any:
        return True
    if origin is typing.Union:
        return any(typed(value, a) for a in args)
    if hint is type(None):
        return value is None
    if origin is list:
        return isinstance(value, list) and all(typed(v, args[0]) for v in value)
    if hint is float:
        return isinstance(value, (int, float)) and not isinstance(value, bool)
    if hint is int:
        return isinstance(value, int) and not isinstance(value, bool)
    if dataclasses.is_dataclass(hint):
        return isinstance(value, hint) and all(typed(getattr(value, f.name), h)
                                               for f, h in zip(dataclasses.fields(hint), typing.get_type_hints(hint).values()))
    return isinstance(value, hint)

answers = []
for case in json.load(sys.stdin):
    try:
        data = json.loads(case['json'])
        space = {}
        exec(case['code'], space)
        root = space['Root']
        if isinstance(data, list):
            item = typing.get_args(root)[0] if typing.get_args(root) else root
            made = [item.from_dict(x) for x in data] if dataclasses.is_dataclass(item) else data
            hint = list[item]
        else:
            made, hint = root.from_dict(data), root
        back = plain(made, data)
        if back != data:
            answers.append('written back as ' + json.dumps(back))
        elif not typed(made, hint):
            answers.append('a value is not of its field type')
        else:
            answers.append('ok')
    except Exception as error:
        answers.append(type(error).__name__ + ': ' + str(error))
print(json.dumps(answers))
)py"_qs;

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data is not a test itself:
// it fills the table for the slot of the same name, which then runs once per row and reads the row
// with QFETCH.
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
        // With no item to look at, or with items of different types as in the next row, TypeScript
        // falls back to unknown, Swift to String and Go to interface{}.
        QTest::addRow("empty array") << "[]" << "export type Root = unknown[];" << "typealias Root = [String]"
                                     << "type Root []interface{}";
        QTest::addRow("mixed array") << "[1, \"a\"]" << "export type Root = unknown[];" << "typealias Root = [String]"
                                     << "type Root []interface{}";
        // One fraction is enough to make the whole list floating point, although 3 alone would be
        // an integer.
        QTest::addRow("numbers") << "[2.5, 3]" << "export type Root = number[];" << "typealias Root = [Double]"
                                 << "type Root []float64";
        // The next rows show that size alone does not decide. 1e16 becomes a floating-point type,
        // while the larger 1234567890123456789, written out in digits, stays a 64-bit integer.
        // 18446744073709551615 is above the int64 maximum of 9223372036854775807 and becomes
        // floating point again.
        QTest::addRow("beyond 9e15") << "1e16" << "export type Root = number;" << "typealias Root = Double"
                                     << "type Root float64";
        QTest::addRow("19-digit id") << "1234567890123456789" << "export type Root = number;" << "typealias Root = Int"
                                     << "type Root int64";
        QTest::addRow("past 64 bits") << "18446744073709551615" << "export type Root = number;"
                                      << "typealias Root = Double" << "type Root float64";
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
        // The two records are merged into one type. "n" is null in the first and 3 in the second,
        // and "extra" is missing from the first, so both become optional; "tags" is empty in both,
        // so its item type stays unknown.
        const auto generator = QelTypeGenerator::fromSample(json(
            "[{\"id\": 1, \"first name\": \"A\", \"class\": \"x\", \"address\": {\"zip\": \"1\"}, \"tags\": [], \"n\": null},\n                {\"id\": 2, \"first name\": \"B\", \"class\": \"y\", \"address\": {\"zip\": \"2\"}, \"tags\": [], \"n\": 3, \"extra\": true}]"));
        // The root comes first, then the nested type it refers to, with members in the order they
        // were first seen. Only the key with a space needs quotes.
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
        // RootItem gets CodingKeys because firstName differs from its JSON key, and the enum then
        // has to list every property to be decoded, not just the renamed one. Address has no
        // renamed member and no enum. The keyword class is escaped with backticks in both places.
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
        // Names and types are padded to the longest in the struct, here FirstName and
        // []interface{}, so a longer field changes the spacing of every line. Optional fields
        // become pointers, which can tell a missing value from zero or false.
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
        // The order is depth first, each type before those nested in it, which is why Address2
        // follows Inner directly. The second "address" has other members and gets a number because
        // Address is taken, and the key "root" gives Root2 because the document itself holds Root.
        // List items take the singular, Category, or the suffix Item where there is none, as with
        // "data".
        QCOMPARE(names, (QStringList{"Root", "Address", "Inner", "Address2", "Root2", "Category", "DataItem"}));
        QCOMPARE(generator.root, Shape::object(QStringLiteral("Root")));
    }

    void emptyObject()
    {
        const auto generator = QelTypeGenerator::fromSample(json("{}"));
        // An empty object still becomes a type of its own, with a blank line where the members
        // would be.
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
        // A type name cannot start with a digit, so a T goes in front.
        QTest::addRow("digit first") << "2fa" << "T2fa" << "T2faItem";
        QTest::addRow("acronym") << "IPAddress" << "IPAddress" << "IPAddressItem";
        QTest::addRow("empty") << "" << "Item" << "ItemItem";
        QTest::addRow("ies") << "categories" << "Categories" << "Category";
        QTest::addRow("xes") << "boxes" << "Boxes" << "Box";
        // Ending in s is not enough to count as a plural: Addresses loses "es", while Class in the
        // next row keeps its double s and takes the suffix Item.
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
        // The typeName column serves twice, as the expected result here and as the input of
        // singular() below, so singular() works on the finished type name and not on the raw key.
        QCOMPARE(QelTypeGenerator::typeName(key), typeName);
        QCOMPARE(QelTypeGenerator::singular(typeName), singular);
    }

    void schema()
    {
        // Here 1e16 counts as an integer, unlike in the generated Swift and Go types. "z" is
        // present but null, so it is described yet not required. In "list" neither "a" nor "b" is
        // in both items, so nothing is required there, while the only object in "mixed" has "a",
        // which is therefore required inside its anyOf branch.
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
        // The later items have to count: an id typed integer from the first two would reject 3.5,
        // and a name typed string from the first would reject the null.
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
        // Prints the number of validation errors, or "absent" when the module cannot be imported,
        // so that a missing package is not mistaken for a schema that rejects its data.
        const QString script = QStringLiteral("import json, sys\n"
                                              "try:\n    import jsonschema\nexcept ImportError:\n    print('absent'); sys.exit()\n"
                                              "schema, data = json.loads(sys.argv[1]), json.loads(sys.argv[2])\n"
                                              "print(len(list(jsonschema.Draft202012Validator(schema).iter_errors(data))))");
        // With -c Python puts "-c" itself in sys.argv[0], so the schema arrives as argv[1] and the
        // data as argv[2]; their order here must match the script.
        const auto errors = peerOutput(QStringLiteral("python3"), {QStringLiteral("-c"), script, schema, data});
        if (!errors || errors->trimmed() == u"absent")
            QSKIP("Python's jsonschema is not installed");
        QCOMPARE(errors->trimmed(), QStringLiteral("0"));
    }

    void pythonFieldNames_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::addRow("camel") << "userName" << "user_name";
        // Each capital starts a new word, so an acronym falls apart into single letters.
        QTest::addRow("capitals") << "URL" << "u_r_l";
        QTest::addRow("digit first") << "2fa" << "_2fa";
        QTest::addRow("keyword") << "class" << "class_";
        QTest::addRow("hyphen") << "first-name" << "first_name";
        QTest::addRow("None") << "None" << "none_";
        QTest::addRow("empty") << "" << "_";
        // The generated class has a from_dict of its own, which a field of that name would
        // replace.
        QTest::addRow("a name the class uses") << "from_dict" << "from_dict_";
        // A field with a default is assigned in the class body, where a field called list could
        // hide the built-in type from annotations further down.
        QTest::addRow("a type in the annotations") << "list" << "list_";
    }

    void pythonFieldNames()
    {
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QCOMPARE(QelTypeGenerator::pythonFieldName(key), expected);
    }

    // The dataclasses made from a document take that document: python3 runs from_dict on it
    // and gets every member back under its JSON name, each value of its field's type (a
    // 19-digit id an int).
    void pythonDataclassesTakeTheirDocument()
    {
        const std::optional<QString> python = pythonWith({u"dataclasses"_qs});
        if (!python)
            QSKIP("python3 is not installed");
        // The fixed seed keeps the 250 documents the same from run to run.
        SampleGenerator generator(3);
        QJsonArray cases;
        for (int i = 0; i < 250; ++i) {
            const QString document = generator.document();
            cases.append(QJsonObject{{u"json"_qs, document},
                                     {u"code"_qs, QelTypeGenerator::fromSample(json(document.toUtf8().constData())).pythonSource()}});
        }
        // All cases go over together and the script answers each in order, catching exceptions per
        // case so that one failure does not hide the rest. It compares values first and types
        // second because Python holds 1, 1.0 and True to be equal: a true that came back as 1
        // would pass the comparison and is caught only by the check against the annotation.
        const QJsonArray answers = pythonAnswers(*python, pythonDataclassCheck, cases);
        // Answers are matched to cases by position, so the counts must agree before the loop pairs
        // them.
        QCOMPARE(answers.size(), cases.size());
        for (qsizetype i = 0; i < cases.size(); ++i) {
            const QJsonObject one = cases[i].toObject();
            // The failure message carries the answer, the document and the generated module,
            // enough to repeat the case by hand.
            QVERIFY2(answers[i].toString() == u"ok", qPrintable(answers[i].toString() + u"\n"_qs + one[u"json"_qs].toString()
                                                              + u"\n"_qs + one[u"code"_qs].toString()));
        }
    }

    void deepSamplesStopAtTheLimit()
    {
        QelJSON value(1);
        // Wraps the number in ten more arrays than the limit allows, whatever the limit is, so the
        // test still goes past it if maximumDepth changes.
        for (int i = 0; i < QelTypeGenerator::maximumDepth + 10; ++i)
            value = QelJSON(QelJSON::Array{value});
        const auto generator = QelTypeGenerator::fromSample(value);
        // Only the end of the text is checked, which shows that the root is still written as a
        // list type; what stands at the cut-off depth is left open.
        QVERIFY(generator.typeScript().endsWith(QStringLiteral("[];")));
        QVERIFY(QelTypeGenerator::jsonSchema(value).isObject());
    }
};

// Runs the tests without creating an application object, so code that needs an event loop would
// not work here. The .moc include below is needed because the Q_OBJECT class is defined in a
// source file and not in a header.
QTEST_APPLESS_MAIN(TestQelTypeGenerator)
#include "tst_QelTypeGenerator.moc"
