/*
 * Checks QelDataFormat as a whole: its list of formats, parsing text to a QelJSON value, rendering
 * a value to text, and guessing the format of a text. Most tests are tables: a _data() slot adds
 * rows and the slot of the same name runs once for each. Rows carry a format as its raw int, which
 * fromRawValue() turns back into a format, so cases() guards the numbering the others lean on.
 * Parsed values are compared as compact JSON, which makes member order and number spelling part of
 * the result.
 */
#include "Engines/Conversion/QelDataFormat.h"

#include <QTest>

using namespace DesktopWorkspace;

namespace {

// For input the test itself supplies: text that doesn't parse is a mistake in the test, so it ends
// the whole run instead of failing one row.
QelJSON json(const QString &text)
{
    auto value = QelJSON::parse(text);
    if (!value)
        qFatal("bad test JSON: %s", qPrintable(value.error().message));
    return *value;
}

} // namespace

class TestQelDataFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cases()
    {
        // A format's index in allCases must equal its raw value. A new format needs both numbers
        // here raised, and the out-of-range check below moved with them.
        QCOMPARE(QelDataFormat::allCases.size(), size_t(10));
        for (int raw = 0; raw < 10; ++raw)
            QCOMPARE(QelDataFormat::allCases[raw].rawValue(), raw);
        // Raw values outside 0 to 9 give an empty optional, so callers must check before
        // dereferencing unless the number is known to be good.
        QVERIFY(!QelDataFormat::fromRawValue(10));
        QVERIFY(!QelDataFormat::fromRawValue(-1));
        QCOMPARE(QelDataFormat::fromRawValue(4)->title(), QStringLiteral("JSON Lines"));
        QCOMPARE(QelDataFormat(QelDataFormat::jsonSchema).title(), QStringLiteral("JSON Schema"));
    }

    void read_data()
    {
        QTest::addColumn<QString>("text");
        // The column type is int, so the rows cast the enumerators; QFETCH must name the same
        // type.
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("expected"); // compact JSON, or "!" + the failure message
        QTest::addRow("json with white space") << " \n{\"a\":1}\n " << int(QelDataFormat::json) << R"({"a":1})";
        // The position counts from 0 and the column from 1: the x follows seven characters of JSON
        // and a space, so it is at position 8, column 9.
        QTest::addRow("json trailing text") << "{\"a\":1} x" << int(QelDataFormat::json)
                                            << "!Unexpected non-whitespace character after JSON in JSON at position 8 (line 1 column 9)";
        QTest::addRow("json lines bad third line") << "{\"a\":1}\n\nnope\n" << int(QelDataFormat::jsonLines)
                                                   << "!Line 3 is not JSON";
        QTest::addRow("json lines with CRLF") << "1\r\n\"x\"\r\n" << int(QelDataFormat::jsonLines) << R"([1,"x"])";
        QTest::addRow("json lines empty") << "\n \n" << int(QelDataFormat::jsonLines) << "[]";
        // A key without "=" becomes true, while "nothing=" becomes an empty string. Plain numbers
        // are normalised: 1.50 gives 1.5 and 007 gives 7.
        QTest::addRow("logfmt")
            << "level=info msg=\"a \\\"b\\\"\" ok count=3 ratio=1.50 id=007 nothing=" << int(QelDataFormat::logfmt)
            << "[{\"level\":\"info\",\"msg\":\"a \\\"b\\\"\",\"ok\":true,\"count\":3,\"ratio\":1.5,\"id\":7,\"nothing\":\"\"}]";
        // Both members survive in order; merging them into a map would lose the first.
        QTest::addRow("logfmt duplicate keys") << "a=1 a=2" << int(QelDataFormat::logfmt) << R"([{"a":1,"a":2}])";
        // Exponents, a plus sign, a missing leading digit and the word null stay strings, and
        // quotes keep "7" from becoming a number.
        QTest::addRow("logfmt strings that look like numbers")
            << "a=1e5 b=+1 c=.5 d=null e=\"7\"" << int(QelDataFormat::logfmt)
            << R"([{"a":"1e5","b":"+1","c":".5","d":"null","e":"7"}])";
        // A number needs digits on both sides of its point and at most one point; a minus sign is
        // allowed, and -0 comes out as 0.
        QTest::addRow("logfmt signed and cut-short decimals")
            << "a=-1.5 b=1. c=- d=-0 e=1.2.3" << int(QelDataFormat::logfmt)
            << R"([{"a":-1.5,"b":"1.","c":"-","d":0,"e":"1.2.3"}])";
        // An "=" with no key before it ends the reading of the line, so c=2 does not appear
        // either.
        QTest::addRow("logfmt leading =") << "a=1 =b c=2" << int(QelDataFormat::logfmt) << R"([{"a":1}])";
        // \n and \t are decoded, an unknown escape such as \q just loses its backslash, and a
        // quote that is never closed runs to the end.
        QTest::addRow("logfmt escapes") << "a=\"x\\ny\\tz\\q\" b=\"open" << int(QelDataFormat::logfmt)
                                        << "[{\"a\":\"x\\ny\\tzq\",\"b\":\"open\"}]";
        // The two backslashes are taken as a pair, so the quote after them closes the value.
        // Looking back one character from the quote would wrongly take it as escaped and swallow
        // b=1.
        QTest::addRow("logfmt escaped backslash ends the value") << "a=\"x\\\\\" b=1" << int(QelDataFormat::logfmt)
                                                                << "[{\"a\":\"x\\\\\",\"b\":1}]";
        QTest::addRow("logfmt escaped quotes") << "a=\"\\\"q\\\"\" b=2" << int(QelDataFormat::logfmt)
                                               << "[{\"a\":\"\\\"q\\\"\",\"b\":2}]";
        // With nothing left to escape, the backslash is kept as itself.
        QTest::addRow("logfmt backslash at the end") << "a=\"x\\" << int(QelDataFormat::logfmt) << "[{\"a\":\"x\\\\\"}]";
        QTest::addRow("logfmt lines") << "a=1\n\n  b=2  \n" << int(QelDataFormat::logfmt) << R"([{"a":1},{"b":2}])";
        QTest::addRow("empty yaml is null") << "# only a comment\n" << int(QelDataFormat::yaml) << "null";
        QTest::addRow("yaml") << "a: 1\nb: [2, 3]" << int(QelDataFormat::yaml) << R"({"a":1,"b":[2,3]})";
        // A Kubernetes or Helm manifest opens with "---"; yq reads the one document.
        QTest::addRow("yaml opening with ---") << "---\n# Source: app/templates/svc.yaml\napiVersion: v1\nkind: Service\n...\n"
                                              << int(QelDataFormat::yaml) << R"({"apiVersion":"v1","kind":"Service"})";
        // The first line with its break is 14 characters, so position 14 is the first "-" of the
        // second line.
        QTest::addRow("yaml of two documents")
            << "kind: Service\n---\nkind: Deployment\n" << int(QelDataFormat::yaml)
            << "!YAML: Several documents in one text are not supported at position 14 (line 2 column 1)";
        // 0o17 is 1 × 8 + 7 = 15 and is rewritten as a decimal, while 1.5e3 keeps its spelling.
        QTest::addRow("yaml octal and exponent as yq reads them") << "a: 0o17\nb: 1.5e3" << int(QelDataFormat::yaml)
                                                                 << R"({"a":15,"b":1.5e3})";
        QTest::addRow("toml with CRLF") << "[s]\r\nport = 8080\r\n" << int(QelDataFormat::toml) << R"({"s":{"port":8080}})";
        // Element text stays a string even when it looks like a number.
        QTest::addRow("xml") << "<a>1</a>" << int(QelDataFormat::xml) << R"({"a":"1"})";
        QTest::addRow("output only") << "x" << int(QelDataFormat::typeScript) << "!TypeScript is an output format";
        QTest::addRow("output only schema") << "x" << int(QelDataFormat::jsonSchema) << "!JSON Schema is an output format";
    }

    void read()
    {
        QFETCH(QString, text);
        QFETCH(int, format);
        QFETCH(QString, expected);
        const auto value = QelDataFormat::parse(text, *QelDataFormat::fromRawValue(format));
        // A leading "!" marks a row that must fail; the rest is the exact message.
        if (expected.startsWith(u'!')) {
            QVERIFY(!value);
            QCOMPARE(value.error().message, expected.sliced(1));
        } else {
            // The condition inside the message keeps error() from being called on a value that was
            // read.
            QVERIFY2(value, value ? "" : qPrintable(value.error().message));
            QCOMPARE(value->toJSONText(), expected);
        }
    }

    // Checks just the start of each message, the prefix naming the format, so the readers can
    // reword the rest without breaking this test.
    void failuresKeepTheirReadersWords()
    {
        const auto yaml = QelDataFormat::parse(u"a: [1, 2", QelDataFormat::yaml);
        QVERIFY(!yaml);
        QVERIFY2(yaml.error().message.startsWith(u"YAML: "), qPrintable(yaml.error().message));
        const auto toml = QelDataFormat::parse(u"a = \n", QelDataFormat::toml);
        QVERIFY(!toml);
        QVERIFY2(toml.error().message.startsWith(u"TOML line 1: "), qPrintable(toml.error().message));
        const auto xml = QelDataFormat::parse(u"<a>", QelDataFormat::xml);
        QVERIFY(!xml);
        QVERIFY2(xml.error().message.startsWith(u"XML line 1: "), qPrintable(xml.error().message));
    }

    void write_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("expected");
        QTest::addRow("json lines") << R"([1, "x", {"a": null}])" << int(QelDataFormat::jsonLines)
                                    << "1\n\"x\"\n{\"a\":null}";
        QTest::addRow("json lines empty") << "[]" << int(QelDataFormat::jsonLines) << "";
        // A value that isn't an array is written whole as a single line; its inner array is not
        // spread over lines.
        QTest::addRow("json lines scalar") << R"({"a":[1]})" << int(QelDataFormat::jsonLines) << R"({"a":[1]})";
        // Nested objects are flattened to dotted keys, but an array is written as compact JSON
        // inside one quoted value. An empty string is written as "" so that it stays visible.
        QTest::addRow("logfmt")
            << R"({"user": {"id": 7, "tags": ["a", "b"]}, "note": "two words", "e": ""})" << int(QelDataFormat::logfmt)
            << "user.id=7 user.tags=\"[\\\"a\\\",\\\"b\\\"]\" note=\"two words\" e=\"\"";
        // A tab does not force quotes. The empty second object gives an empty line, which is why
        // the text ends in a line break.
        QTest::addRow("logfmt empty object and tab") << "[{\"o\":{},\"t\":\"a\\tb\",\"n\":null},{}]"
                                                     << int(QelDataFormat::logfmt) << "o={} t=a\tb n=null\n";
        // A bare value has no key of its own, so it goes under msg.
        QTest::addRow("logfmt scalar") << "3" << int(QelDataFormat::logfmt) << "msg=3";
        // U+2028 is a line separator, so it forces quotes although it is not \n.
        QTest::addRow("logfmt line break quoted") << "{\"m\":\"a\\u2028b\"}" << int(QelDataFormat::logfmt)
                                                  << "m=\"a\u2028b\"";
        QTest::addRow("toml needs a table") << "[1, 2]" << int(QelDataFormat::toml)
                                            << "!TOML needs a table (an object) at the top level";
        QTest::addRow("pretty json") << R"({"a":[1]})" << int(QelDataFormat::json) << "{\n  \"a\": [\n    1\n  ]\n}";
        QTest::addRow("typescript") << R"({"id":1})" << int(QelDataFormat::typeScript)
                                    << "export interface Root {\n  id: number;\n}";
        QTest::addRow("swift") << "42" << int(QelDataFormat::swift) << "typealias Root = Int";
        QTest::addRow("go") << "[1]" << int(QelDataFormat::go) << "type Root []int64";
    }

    void write()
    {
        QFETCH(QString, json);
        QFETCH(int, format);
        QFETCH(QString, expected);
        // The local QString json hides the helper of that name, so the call needs the leading
        // "::".
        const auto text = QelDataFormat::render(::json(json), *QelDataFormat::fromRawValue(format));
        if (expected.startsWith(u'!')) {
            QVERIFY(!text);
            QCOMPARE(text.error().message, expected.sliced(1));
        } else {
            QVERIFY2(text, text ? "" : qPrintable(text.error().message));
            QCOMPARE(*text, expected);
        }
    }

    void schemaStartsWithSchemaMember()
    {
        const auto text = QelDataFormat::render(json(QStringLiteral("{\"a\":1}")), QelDataFormat::jsonSchema);
        QVERIFY(text);
        // The member must come first, though the input has no such member; the rest of the schema
        // is left unchecked.
        QVERIFY(text->startsWith(u"{\n  \"$schema\": "));
    }

    void roundTrips_data()
    {
        QTest::addColumn<int>("format");
        for (int format : {QelDataFormat::json, QelDataFormat::yaml, QelDataFormat::toml})
            QTest::addRow("%s", qPrintable(QelDataFormat::fromRawValue(format)->title())) << format;
    }

    void roundTrips()
    {
        QFETCH(int, format);
        // The string "a: b" would read as a mapping if YAML wrote it without quotes, and 1 beside
        // 2.5 shows whether integers and decimals stay apart. The nested table is last because
        // TOML keys written after a table header belong to that table, and the final comparison
        // depends on member order.
        const QelJSON value = json(QString::fromUtf8(R"({"name":"x","n":[1,2.5],"t":{"on":true,"s":"a: b"}})"));
        const auto fmt = *QelDataFormat::fromRawValue(format);
        const auto text = QelDataFormat::render(value, fmt);
        QVERIFY(text);
        const auto back = QelDataFormat::parse(*text, fmt);
        // The rendered text is added to the message, since a failure here may come from the writer
        // or the reader.
        QVERIFY2(back, back ? "" : qPrintable(back.error().message + QStringLiteral("\n") + *text));
        QCOMPARE(back->toJSONText(), value.toJSONText());
    }

    void detect_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        // YAML is the answer when nothing in the text points to a format.
        QTest::addRow("empty") << "" << int(QelDataFormat::yaml);
        QTest::addRow("white space") << " \n\t" << int(QelDataFormat::yaml);
        QTest::addRow("comments") << "# a\n# b" << int(QelDataFormat::yaml);
        QTest::addRow("json object") << "{\"a\":1}" << int(QelDataFormat::json);
        QTest::addRow("json lines") << "{\"a\":1}\n{\"b\":2}" << int(QelDataFormat::jsonLines);
        // Blank lines and lines starting with "#" don't stop a text from being JSON Lines.
        QTest::addRow("json lines with gaps") << "{\"a\":1}\n\n# c\n{\"b\":2}" << int(QelDataFormat::jsonLines);
        // Broken JSON is JSON, as the one detection names it: the JSON reader then says where.
        QTest::addRow("object then array line") << "{\"a\":1}\n[1]" << int(QelDataFormat::json);
        QTest::addRow("object then x") << "{\"a\":1}\nx" << int(QelDataFormat::json);
        QTest::addRow("xml") << "<root/>" << int(QelDataFormat::xml);
        QTest::addRow("broken xml") << "<not xml" << int(QelDataFormat::xml);
        QTest::addRow("json array") << "[1, 2, 3]" << int(QelDataFormat::json);
        // Opens with a bracket like the array rows around it, but a table header followed by an
        // assignment makes it TOML.
        QTest::addRow("toml table") << "[server]\nport = 8080" << int(QelDataFormat::toml);
        QTest::addRow("broken json array") << "[1, 2" << int(QelDataFormat::json);
        // The spaces around "=" decide between this row and the next: with them it is TOML,
        // without them logfmt.
        QTest::addRow("toml assignment") << "name = \"x\"" << int(QelDataFormat::toml);
        QTest::addRow("logfmt without spaces") << "name=\"x\"" << int(QelDataFormat::logfmt);
        QTest::addRow("logfmt") << "level=info msg=\"started server\" port=8080" << int(QelDataFormat::logfmt);
        QTest::addRow("yaml") << "a: 1\nb: [2, 3]" << int(QelDataFormat::yaml);
        // Unlike the broken rows above that stay JSON, no quoted key follows the brace here, and
        // the answer is YAML.
        QTest::addRow("broken object") << "{broken" << int(QelDataFormat::yaml);
        // The kinds the one detection names by their own tools.
        QTest::addRow("compose") << "services:\n  web:\n    image: nginx" << int(QelDataFormat::yaml);
        QTest::addRow("kubernetes") << "apiVersion: v1\nkind: Pod\nmetadata:\n  name: a" << int(QelDataFormat::yaml);
        // Detection gives the format the text is written in. jsonSchema can't be the answer to
        // parse with, because parse() refuses it as an output format.
        QTest::addRow("json schema") << "{\"$schema\":\"https://json-schema.org/draft/2020-12/schema\",\"type\":\"object\"}"
                                     << int(QelDataFormat::json);
        QTest::addRow("openapi in json") << "{\"openapi\":\"3.0.0\",\"info\":{\"title\":\"a\",\"version\":\"1\"},\"paths\":{}}"
                                         << int(QelDataFormat::json);
        QTest::addRow("html") << "<!DOCTYPE html><html><body><p>a</p></body></html>" << int(QelDataFormat::xml);
        QTest::addRow("log objects") << "{\"level\":\"info\",\"msg\":\"a\"}\n{\"level\":\"warn\",\"msg\":\"b\"}"
                                     << int(QelDataFormat::jsonLines);
        QTest::addRow("logfmt log lines") << "level=info msg=a\nlevel=warn msg=b" << int(QelDataFormat::logfmt);
    }

    void detect()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        // detect() returns a format directly, with no failure to check first; the raw values are
        // compared because the column holds ints.
        QCOMPARE(QelDataFormat::detect(text).rawValue(), expected);
    }

    void detectOnLongLinesReturns()
    {
        // The logfmt pattern backtracks on long lines; the matcher's limits end it.
        const QelDataFormat format = QelDataFormat::detect(QStringLiteral("a=\"") + QString(200000, u'x'));
        // Either answer will do, because how far the matcher gets before its limits is not fixed
        // here; the test is that the call returns at all on an unclosed quote followed by 200,000
        // characters.
        QVERIFY(format == QelDataFormat::logfmt || format == QelDataFormat::yaml);
    }
};

// Runs without an application object, so code tested here must not depend on one, for example for
// an event loop.
QTEST_APPLESS_MAIN(TestQelDataFormat)
#include "tst_QelDataFormat.moc"
