/*
 * Checks the writers that turn JSON into YAML, XML, CSV, environment lines and query strings by
 * comparing whole output texts, so a changed space or line break fails a row. A test function with
 * a _data partner runs once for each row the partner adds. The YAML and XML writers are given an
 * already parsed value, while the CSV, environment and query converters take raw JSON text and
 * return either a text or an error. Two further tests send writer output through a reader and
 * compare the result with the JSON it came from.
 */
#include "Engines/JSON/OrderedJSON.h"
#include "Engines/Paste/PasteConversion.h"
#include "Engines/Paste/PasteFormat.h"
#include "Engines/XML/XMLToJSON.h"

#include "Engines/YAML/YAMLParser.h"

#include "HostPlatform/JsonSerialization.h"

#include <QTest>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

namespace {

OrderedJSON parsed(const QString &text)
{
    // A fixture that does not parse ends the whole run through qFatal, so callers use the returned
    // value without a check and a slip in a row cannot pass for a writer's failure.
    auto value = OrderedJSON::parse(text);
    if (!value)
        qFatal("fixture does not parse: %s", qPrintable(value.error().message));
    return *value;
}

QString written(const PasteConversion::Result &result)
{
    // Success and failure become one string, so a single expected column covers both; the error
    // rows of csv_data rely on the "error: " prefix.
    return result ? *result : u"error: "_s + result.error().message;
}

// The samples of the writers' edge cases, which the round trips reuse.
QStringList samples()
{
    return {
        u"{\"a\":1,\"b\":[1,2]}"_s,
        u"[{\"x\":1,\"y\":2}]"_s,
        u"[[2,3]]"_s,
        u"{\"words\":[\"hello world\",\"/usr/bin\",\"yes\",\"No\",\"~\",\"42\",\"3.0\",\"\",\"trail \",\"a:b\",\"#c\"]}"_s,
        u"{\"db\":{\"host\":\"localhost\",\"port\":5432},\"empty\":{},\"list\":[],\"n\":null,\"t\":true}"_s,
        u"{\"name\":\"Ada\",\"tags\":[\"a\",\"b\"],\"nested\":{\"deep\":[{\"k\":1.5},{\"k\":-2}]}}"_s,
        u"{\"zeta\":1,\"alpha\":2,\"mid\":{\"q\":\"line\\nbreak\",\"u\":\"caf\\u00e9\"}}"_s,
    };
}

} // namespace

class tst_OrderedJSONWriters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void yaml_data();
    void yaml();
    void xml_data();
    void xml();
    void xmlNames_data();
    void xmlNames();
    void csv_data();
    void csv();
    void env_data();
    void env();
    void queryString_data();
    void queryString();
    void yamlRoundTrip_data();
    void yamlRoundTrip();
    void xmlRoundTrip();
};

void tst_OrderedJSONWriters::yaml_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("yaml");
    QTest::addRow("object with list") << u"{\"a\":1,\"b\":[1,2]}"_s << u"a: 1\nb:\n  - 1\n  - 2"_s;
    // The first member shares the line of the dash, and later members are indented by two to line
    // up with it. The key y is quoted because YAML 1.1 readers may take a bare y for a boolean.
    QTest::addRow("list of one object") << u"[{\"x\":1,\"y\":2}]"_s << u"- x: 1\n  \"y\": 2"_s;
    QTest::addRow("list in list") << u"[[2,3]]"_s << u"-\n  - 2\n  - 3"_s;
    QTest::addRow("object in object in list") << u"[{\"a\":{\"b\":1},\"c\":[]}]"_s << u"- a:\n    b: 1\n  c: []"_s;
    QTest::addRow("scalar") << u"\"hello\""_s << u"hello"_s;
    // The number is written with its own digits: passing it through a double would give 1.5 and
    // lose the final zero.
    QTest::addRow("number token") << u"1.50"_s << u"1.50"_s;
    QTest::addRow("empty object") << u"{}"_s << u"{}"_s;
    QTest::addRow("empty array") << u"[]"_s << u"[]"_s;
    QTest::addRow("plain strings") << u"[\"hello world\",\"/usr/bin\",\"a.b@c-d_e\"]"_s
                                   << u"- hello world\n- /usr/bin\n- a.b@c-d_e"_s;
    // Bare, yes, No and OFF can read as booleans, ~ and the empty text as null, 42 and 3.0 as
    // numbers and #c as a comment, while the trailing space would be dropped.
    QTest::addRow("quoted strings")
        << u"[\"yes\",\"No\",\"~\",\"42\",\"3.0\",\"\",\"trail \",\"a:b\",\"#c\",\"OFF\"]"_s
        << u"- \"yes\"\n- \"No\"\n- \"~\"\n- \"42\"\n- \"3.0\"\n- \"\"\n- \"trail \"\n- \"a:b\"\n- \"#c\"\n- \"OFF\""_s;
    QTest::addRow("keys follow the rule") << u"{\"on\":1,\"a b\":2,\"x:y\":3}"_s << u"\"on\": 1\na b: 2\n\"x:y\": 3"_s;
    QTest::addRow("escapes") << u"{\"q\":\"tab\\t\\\"x\\\"\"}"_s << u"q: \"tab\\t\\\"x\\\"\""_s;
    // The |- header strips the final line break, so the text reads back as two lines without a
    // break added at the end.
    QTest::addRow("line break as a block") << u"{\"q\":\"line\\nbreak\"}"_s << u"q: |-\n  line\n  break"_s;
    QTest::addRow("null and literals") << u"{\"n\":null,\"t\":true,\"f\":false}"_s << u"\"n\": null\nt: true\nf: false"_s;
}

void tst_OrderedJSONWriters::yaml()
{
    QFETCH(QString, json);
    QFETCH(QString, yaml);
    QCOMPARE(OrderedJSON::yamlText(parsed(json)), yaml);
    // Joining the lines made at indent 0 has to give the same text as yamlText, so the two entry
    // points cannot drift apart.
    QCOMPARE(OrderedJSON::yamlLines(parsed(json), 0).join(u'\n'), yaml);
}

void tst_OrderedJSONWriters::xml_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("xml");
    const QString declaration = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"_s;
    QTest::addRow("array of numbers") << u"[1,2]"_s
                                      << declaration + u"<root>\n  <item>1</item>\n  <item>2</item>\n</root>"_s;
    QTest::addRow("member array of objects")
        << u"{\"p\":[{\"a\":1},{\"a\":2}]}"_s
        << declaration + u"<root>\n  <p>\n    <a>1</a>\n  </p>\n  <p>\n    <a>2</a>\n  </p>\n</root>"_s;
    // Null and an empty object give the same self-closing form, so the output cannot tell them
    // apart; an empty string gets a start and an end tag instead.
    QTest::addRow("self-closing") << u"{\"n\":null,\"o\":{},\"e\":\"\"}"_s
                                  << declaration + u"<root>\n  <n/>\n  <o/>\n  <e></e>\n</root>"_s;
    QTest::addRow("empty member array leaves a line") << u"{\"a\":[],\"b\":1}"_s
                                                      << declaration + u"<root>\n\n  <b>1</b>\n</root>"_s;
    QTest::addRow("escaped text") << u"{\"t\":\"a<b&c>\\\"'\"}"_s
                                  << declaration + u"<root>\n  <t>a&lt;b&amp;c&gt;\"'</t>\n</root>"_s;
    QTest::addRow("scalar root") << u"true"_s << declaration + u"<root>true</root>"_s;
}

void tst_OrderedJSONWriters::xml()
{
    QFETCH(QString, json);
    QFETCH(QString, xml);
    QCOMPARE(OrderedJSON::xmlDocument(parsed(json)), xml);
}

void tst_OrderedJSONWriters::xmlNames_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("name");
    QTest::addRow("digit first") << u"1st"_s << u"_1st"_s;
    QTest::addRow("xml prefix") << u"xmlData"_s << u"_xmlData"_s;
    QTest::addRow("XML prefix") << u"XMLish"_s << u"_XMLish"_s;
    QTest::addRow("space") << u"first name"_s << u"first_name"_s;
    QTest::addRow("empty") << u""_s << u"_"_s;
    QTest::addRow("kept punctuation") << u"a-b.c_d"_s << u"a-b.c_d"_s;
    QTest::addRow("unicode letters") << u"größe"_s << u"größe"_s;
    // A dash is legal inside an XML name but not at its start, so it is kept and an underscore
    // goes before it, whereas the space in the row further up is replaced.
    QTest::addRow("dash first") << u"-x"_s << u"_-x"_s;
}

void tst_OrderedJSONWriters::xmlNames()
{
    QFETCH(QString, key);
    QFETCH(QString, name);
    QCOMPARE(xmlElementName(key), name);
}

void tst_OrderedJSONWriters::csv_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("csv");
    // Columns come in the order in which keys are first seen: a and b from the first object, then
    // c from the second. A key an object lacks leaves an empty cell, so the second row begins with
    // a comma.
    QTest::addRow("header union") << u"[{\"a\":1,\"b\":2},{\"b\":3,\"c\":4}]"_s << u"a,b,c\n1,2,\n,3,4"_s;
    QTest::addRow("nested as compact JSON") << u"[{\"a\":{\"x\":1,\"y\":\"q\"},\"b\":[1,2]}]"_s
                                            << u"a,b\n\"{\"\"x\"\":1,\"\"y\"\":\"\"q\"\"}\",\"[1,2]\""_s;
    QTest::addRow("null is empty") << u"[{\"a\":null,\"b\":true}]"_s << u"a,b\n,true"_s;
    QTest::addRow("line breaks quoted") << u"[{\"a\":\"x\\r\\ny\",\"b\":\"p\\nq\",\"c\":\"r\\rs\"}]"_s
                                        << u"a,b,c\n\"x\r\ny\",\"p\nq\",\"r\rs\""_s;
    // The element 5 still takes a row, with both cells empty, so rows keep matching the array
    // positions.
    QTest::addRow("non-object element") << u"[{\"a\":1,\"b\":2},5]"_s << u"a,b\n1,2\n,"_s;
    QTest::addRow("first of duplicates") << u"[{\"a\":1,\"a\":2}]"_s << u"a\n1"_s;
    QTest::addRow("numbers") << u"[1,2]"_s << u"error: CSV needs an array of objects."_s;
    QTest::addRow("object") << u"{\"a\":1}"_s << u"error: CSV needs an array of objects."_s;
    QTest::addRow("empty array") << u"[]"_s << u"error: CSV needs an array of objects."_s;
    QTest::addRow("empty objects") << u"[{},{}]"_s << u"error: CSV needs an array of objects."_s;
    QTest::addRow("parse error passes") << u"[1,]"_s << u"error: Invalid value."_s;
}

void tst_OrderedJSONWriters::csv()
{
    QFETCH(QString, json);
    QFETCH(QString, csv);
    QCOMPARE(written(PasteConversion::jsonToCSV(json)), csv);
}

void tst_OrderedJSONWriters::env_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("env");
    QTest::addRow("nested object") << u"{\"db\":{\"host\":\"localhost\",\"port\":5432}}"_s
                                   << u"DB_HOST=localhost\nDB_PORT=5432"_s;
    // Array positions become part of the name, and the dash turns into an underscore because shell
    // variable names cannot hold one.
    QTest::addRow("names") << u"{\"service\":{\"api-key\":\"k\"},\"items\":[{\"name\":\"n\"}]}"_s
                           << u"SERVICE_API_KEY=k\nITEMS_0_NAME=n"_s;
    // A space, quote, backslash, line break or empty text puts the value in double quotes, with
    // the break written as a backslash and n so that one variable stays on one line.
    QTest::addRow("quoted values") << u"{\"a\":\"x y\",\"b\":\"say \\\"hi\\\"\",\"c\":\"p\\\\q\",\"d\":\"l1\\nl2\",\"e\":\"\"}"_s
                                   << u"A=\"x y\"\nB=\"say \\\"hi\\\"\"\nC=\"p\\\\q\"\nD=\"l1\\nl2\"\nE=\"\""_s;
    QTest::addRow("bare punctuation") << u"{\"url\":\"https://x.io/a@b\"}"_s << u"URL=https://x.io/a@b"_s;
    // Null leaves nothing after the equals sign, while the empty string two rows up is written as
    // a pair of quotes, so the two stay distinct.
    QTest::addRow("null and bool") << u"{\"n\":null,\"b\":false}"_s << u"N=\nB=false"_s;
    QTest::addRow("scalar root") << u"7"_s << u"VALUE=7"_s;
    QTest::addRow("no leaves") << u"{\"a\":{},\"b\":[]}"_s << u""_s;
}

void tst_OrderedJSONWriters::env()
{
    QFETCH(QString, json);
    QFETCH(QString, env);
    QCOMPARE(written(PasteConversion::jsonToEnv(json)), env);
}

void tst_OrderedJSONWriters::queryString_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("query");
    QTest::addRow("nested") << u"{\"a\":1,\"b\":{\"c\":\"x y\"}}"_s << u"a=1&b%5Bc%5D=x%20y"_s;
    QTest::addRow("empty array contributes nothing") << u"{\"a\":[],\"b\":[true,null]}"_s
                                                     << u"b%5B0%5D=true&b%5B1%5D="_s;
    // Characters that would split the query or end it are encoded, and so is the plus sign, which
    // form decoders read as a space.
    QTest::addRow("reserved characters") << u"{\"q\":\"a&b=c+d?e#f\",\"k\":\"!$'()*,;:@/~\"}"_s
                                         << u"q=a%26b%3Dc%2Bd%3Fe%23f&k=!$'()*,;:@/~"_s;
    QTest::addRow("non-ASCII") << u"{\"n\":\"é\"}"_s << u"n=%C3%A9"_s;
}

void tst_OrderedJSONWriters::queryString()
{
    QFETCH(QString, json);
    QFETCH(QString, query);
    QCOMPARE(written(PasteConversion::jsonToQueryString(json)), query);
}

void tst_OrderedJSONWriters::yamlRoundTrip_data()
{
    QTest::addColumn<QString>("json");
    for (const QString &sample : samples())
        QTest::newRow(qPrintable(sample.left(30))) << sample;
}

// What the YAML writer gives reads back, with the restricted YAML reader, as the same
// value the platform reader gives for the JSON: order, types and texts.
void tst_OrderedJSONWriters::yamlRoundTrip()
{
    QFETCH(QString, json);
    const QString yaml = OrderedJSON::yamlText(parsed(json));
    const auto back = OpenAPIFeature::YAMLParser::parseDocuments(yaml);
    // error() is read only when there is no value, so the message can be built even for a passing
    // check.
    QVERIFY2(back, qPrintable(yaml + u"\n"_s + (back ? QString() : back.error().message)));
    const auto expected = HostPlatform::JsonSerialization::read(QStringView(json));
    QVERIFY(expected);
    // Compared as compact text: member order, and strings that look like numbers or
    // literals staying strings, are what the writer must keep.
    QCOMPARE(PasteFormat::compactJSON(*back), PasteFormat::compactJSON(*expected));
}

// XML keeps no types and no arrays of one, so the samples are ones that survive: each
// comes back under the root element.
void tst_OrderedJSONWriters::xmlRoundTrip()
{
    // Each sample is in the writer's compact form because the result is compared as text: a space
    // after a colon would fail. The arrays have two elements each, since a single one would come
    // back as a plain value.
    const QStringList exact = {
        u"{\"name\":\"Ada\",\"age\":36,\"tags\":[\"a\",\"b\"],\"active\":true}"_s,
        u"{\"db\":{\"host\":\"localhost\",\"port\":5432},\"n\":null}"_s,
        u"{\"p\":[{\"a\":1},{\"a\":2.5}],\"s\":\"x<y & z\"}"_s,
    };
    for (const QString &json : exact) {
        const QString xml = OrderedJSON::xmlDocument(parsed(json));
        const auto back = XMLToJSON::convert(xml);
        QVERIFY2(back, qPrintable(xml));
        QCOMPARE(OrderedJSON::compactText(parsed(*back)), u"{\"root\":"_s + json + u'}');
    }
    // Arrays of items come back as the repeated element.
    const auto items = XMLToJSON::convert(OrderedJSON::xmlDocument(parsed(u"[1,2]"_s)));
    QVERIFY(items);
    // The top-level array does not return as an array: root comes back as an object whose item
    // member holds the two numbers.
    QCOMPARE(OrderedJSON::compactText(parsed(*items)), u"{\"root\":{\"item\":[1,2]}}"_s);
}

QTEST_APPLESS_MAIN(tst_OrderedJSONWriters)
#include "tst_OrderedJSONWriters.moc"
