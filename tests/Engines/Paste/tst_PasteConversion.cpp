/*
 * Checks which conversions are offered for a pasted text and what each one produces. A report,
 * built by hand here, and the text go in; out comes an ordered list of entries, each with an id
 * and a make() that does the work later and returns either text or an error. The helpers turn both
 * outcomes into one string, so a single comparison covers success and failure. The remaining tests
 * call the converters directly, for XML, Markdown tables, table rows, JSON strings and URL
 * queries.
 */
#include "Engines/Paste/PasteConversion.h"
#include "Engines/XML/XMLToJSON.h"

#include <QTest>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

namespace {

// Builds just enough of a report to steer the list: the label, a "Root" highlight when root is not
// empty, and one text section per title. Everything else keeps its default, so tests that need
// formattedJSON or conversion set them afterwards.
PasteReport report(const QString &label, const QString &root = {}, const QStringList &sectionTitles = {})
{
    PasteReport r;
    r.label = label;
    if (!root.isEmpty())
        r.highlights.append(PasteHighlight{u"Root"_s, root, PasteTone::fg});
    for (const QString &title : sectionTitles)
        r.sections.append(PasteSection{title, PasteSection::Text{u"text of "_s + title, false}, std::nullopt, false,
                                       std::nullopt});
    return r;
}

QStringList ids(const QList<PasteConversion> &list)
{
    QStringList out;
    for (const PasteConversion &conversion : list)
        out.append(conversion.id);
    return out;
}

// The pointer refers into the list, so the list must outlive it. The first entry with the id wins,
// and null means there is none.
const PasteConversion *find(const QList<PasteConversion> &list, const QString &id)
{
    for (const PasteConversion &conversion : list)
        if (conversion.id == id)
            return &conversion;
    return nullptr;
}

// Runs the entry and gives its text, or "error: " plus the message. An absent entry gives
// "missing", which lacks that prefix, so a check for an error cannot pass because the entry was
// not there.
QString made(const QList<PasteConversion> &list, const QString &id)
{
    const PasteConversion *conversion = find(list, id);
    if (!conversion)
        return u"missing"_s;
    const auto result = conversion->make();
    return result ? *result : u"error: "_s + result.error().message;
}

// Same folding of text and error as in made, for results of converters called directly.
QString written(const PasteConversion::Result &result)
{
    return result ? *result : u"error: "_s + result.error().message;
}

} // namespace

class tst_PasteConversion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lists_data();
    void lists();
    void textsTheEntriesUse();
    void requestSnippetsComeFromTheParsedCommand();
    void jsonStrings();
    void xmlToJSON_data();
    void xmlToJSON();
    void markdownTables_data();
    void markdownTables();
    void tableRowsToJSON_data();
    void tableRowsToJSON();
    void queryStrings_data();
    void queryStrings();
};

void tst_PasteConversion::lists_data()
{
    QTest::addColumn<PasteReport>("report");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("ids");
    // The object root brings env and query, which the array and string rows do not have.
    QTest::addRow("JSON object") << report(u"JSON"_s, u"object{2}"_s) << u"{\"a\":1}"_s
                                 << QStringList{u"yaml"_s, u"xml"_s, u"env"_s, u"query"_s, u"typescript"_s, u"go"_s,
                                                u"swift"_s, u"escape"_s, u"logs"_s};
    // This array of records, reported with a Fields section, gets csv at the head of its list; the
    // array of plain numbers below has the same root but no csv.
    QTest::addRow("JSON records") << report(u"JSON"_s, u"array[2]"_s, {u"Fields (2)"_s}) << u"[{\"a\":1}]"_s
                                  << QStringList{u"csv"_s, u"yaml"_s, u"xml"_s, u"typescript"_s, u"go"_s, u"swift"_s,
                                                 u"escape"_s, u"logs"_s};
    QTest::addRow("JSON array without fields") << report(u"JSON"_s, u"array[2]"_s) << u"[1,2]"_s
                                               << QStringList{u"yaml"_s, u"xml"_s, u"typescript"_s, u"go"_s,
                                                              u"swift"_s, u"escape"_s, u"logs"_s};
    // A string root puts unescape first; the other JSON rows do not offer it.
    QTest::addRow("JSON string") << report(u"JSON"_s, u"string"_s) << u"\"x\""_s
                                 << QStringList{u"unescape"_s, u"yaml"_s, u"xml"_s, u"typescript"_s, u"go"_s,
                                                u"swift"_s, u"escape"_s, u"logs"_s};
    // This report is the same as in the next row, so the extra csv entry comes from finding a
    // table in the text itself.
    QTest::addRow("Text with table") << report(u"Text"_s) << u"| a | b |\n| --- | --- |\n| 1 | 2 |"_s
                                     << QStringList{u"csv"_s, u"markdown"_s, u"base64"_s};
    QTest::addRow("Text") << report(u"Text"_s) << u"hello"_s << QStringList{u"markdown"_s, u"base64"_s};
    QTest::addRow("Markdown with table") << report(u"Markdown"_s) << u"# T\n| a | b |\n|---|---|\n| 1 | 2 |"_s
                                         << QStringList{u"csv"_s, u"json"_s, u"text"_s};
    QTest::addRow("CSV") << report(u"CSV"_s, {}, {u"Table"_s, u"Markdown"_s}) << u"a,b\n1,2"_s
                         << QStringList{u"json"_s, u"markdown"_s};
    QTest::addRow("XML") << report(u"XML"_s) << u"<a/>"_s << QStringList{u"json"_s};
    QTest::addRow(".env") << report(u".env"_s) << u"A=1"_s << QStringList{u"json"_s, u"yaml"_s};
    // Both URL rows use the same report; whether the text has a query decides if json is listed.
    QTest::addRow("URL with query") << report(u"URL"_s) << u"https://x.io/?a=1"_s << QStringList{u"json"_s};
    QTest::addRow("URL without query") << report(u"URL"_s) << u"https://x.io/p"_s << QStringList{};
    QTest::addRow("YAML without conversion") << report(u"YAML"_s) << u"a: 1"_s << QStringList{};
    QTest::addRow("SQL") << report(u"SQL"_s) << u"select 1"_s << QStringList{};
    // The label has to match as a whole: with "· invalid" in it nothing is offered, even though
    // the root says object.
    QTest::addRow("JSON invalid") << report(u"JSON · invalid"_s, u"object{1}"_s) << u"{"_s << QStringList{};
    QTest::addRow("YAML invalid") << report(u"YAML · invalid"_s) << u"a: ["_s << QStringList{};
    // The two Base64 rows share their text and differ in the section title, so the "Decoded text"
    // section is what brings the decoded entry.
    QTest::addRow("Base64 decoded") << report(u"Base64"_s, {}, {u"Decoded text"_s}) << u"aGk="_s
                                    << QStringList{u"decoded"_s};
    QTest::addRow("Base64 without decoded") << report(u"Base64"_s, {}, {u"Bytes"_s}) << u"aGk="_s << QStringList{};
    // The payload entry comes before the header, the reverse of the section order.
    QTest::addRow("JWT") << report(u"JWT"_s, {}, {u"Header"_s, u"Payload"_s}) << u"x.y.z"_s
                         << QStringList{u"payload"_s, u"header"_s};
    QTest::addRow("curl") << report(u"curl"_s) << u"curl https://x.io"_s
                          << QStringList{u"python"_s, u"httpie"_s, u"go"_s, u"fetch"_s};
}

void tst_PasteConversion::lists()
{
    QFETCH(PasteReport, report);
    QFETCH(QString, text);
    QFETCH(QStringList, ids);
    // The fetched variable ids hides the helper of that name, hence the leading colons. Comparing
    // whole lists pins the order of the entries as well as their presence.
    QCOMPARE(::ids(PasteConversion::conversions(report, text)), ids);
}

void tst_PasteConversion::requestSnippetsComeFromTheParsedCommand()
{
    // The spaces around the command are there on purpose: they must not keep it from being parsed.
    const auto list = PasteConversion::conversions(report(u"curl"_s), u"  curl -X POST https://api.example.com/v1 -d 'a=1'  "_s);
    QVERIFY(made(list, u"httpie"_s).contains(u"api.example.com/v1"_s));
    QVERIFY(made(list, u"python"_s).contains(u"requests"_s));
    QVERIFY(made(list, u"fetch"_s).contains(u"fetch("_s));

    // A command the parser refuses still lists its snippets; each gives the parser's words.
    const auto refused = PasteConversion::conversions(report(u"curl"_s), u"curl 'https://x.io"_s);
    // The quote is left open, so parsing fails, yet all four entries are listed; the failure shows
    // when one of them is made.
    QCOMPARE(::ids(refused).size(), 4);
    const QString message = made(refused, u"go"_s);
    QVERIFY(message.startsWith(u"error: "_s));
    QCOMPARE(made(refused, u"python"_s), message);
}

void tst_PasteConversion::textsTheEntriesUse()
{
    // A JSON report converts its formatted text; unescape and logs take the pasted one.
    PasteReport json = report(u"JSON"_s, u"object{1}"_s);
    // The formatted text has the key b and the pasted one the key a, so each result shows which of
    // the two it was made from.
    json.formattedJSON = u"{\n  \"b\": 2\n}"_s;
    const auto fromJSON = PasteConversion::conversions(json, u"  {\"a\":1}  \n"_s);
    QCOMPARE(made(fromJSON, u"yaml"_s), u"b: 2"_s);
    // The pasted text arrives without its surrounding spaces and line feed.
    QCOMPARE(made(fromJSON, u"logs"_s), u"{\"a\":1}"_s);
    // The indented JSON is made compact first, then quoted, so no line feeds end up inside the
    // string.
    QCOMPARE(made(fromJSON, u"escape"_s), u"\"{\\\"b\\\":2}\""_s);
    QCOMPARE(find(fromJSON, u"yaml"_s)->kind, std::optional<PasteKind>(PasteKind::yaml));
    QCOMPARE(find(fromJSON, u"typescript"_s)->title, u"TypeScript types"_s);

    // Base64 of a text and JSON of a CSV read the raw text, surrounding space included.
    const auto fromText = PasteConversion::conversions(report(u"Text"_s), u" hi\n"_s);
    // The four bytes 20 68 69 0A encode to "IGhpCg=="; a trimmed "hi" would give "aGk=". The
    // markdown entry for the same text does trim.
    QCOMPARE(made(fromText, u"base64"_s), u"IGhpCg=="_s);
    QCOMPARE(made(fromText, u"markdown"_s), u"hi"_s);
    const auto fromCSV = PasteConversion::conversions(report(u"CSV"_s), u"a,b\n1,x\n"_s);
    // The first record supplies the keys. 1 becomes a number and x a string, and the final line
    // feed adds no empty record.
    QCOMPARE(made(fromCSV, u"json"_s), u"[\n  {\n    \"a\": 1,\n    \"b\": \"x\"\n  }\n]"_s);

    PasteReport yaml = report(u"YAML"_s);
    // With a conversion in the report, a YAML text gets a json entry that returns it unchanged;
    // without one the list is empty, as a row of lists_data shows.
    yaml.conversion = u"{\n  \"a\": 1\n}"_s;
    QCOMPARE(made(PasteConversion::conversions(yaml, u"a: 1"_s), u"json"_s), *yaml.conversion);

    // The table entries look for the table again when they run.
    QCOMPARE(made(PasteConversion::conversions(report(u"Markdown"_s), u"|a|b|\n|---|---|\n|1|2|"_s), u"csv"_s),
             u"a,b\n1,2"_s);
    // The converter can also be called on a text without a table, and then reports that as an
    // error rather than returning an empty text.
    QCOMPARE(written(PasteConversion::markdownTableToCSV(u"no table"_s)), u"error: No table found."_s);

    const auto env = PasteConversion::conversions(report(u".env"_s), u"TOKEN=secret\nPORT=80"_s);
    QVERIFY(made(env, u"json"_s).contains(u"\"secret\""_s));
    QVERIFY(made(env, u"yaml"_s).contains(u"secret"_s)); // shown in full, not masked
}

void tst_PasteConversion::jsonStrings()
{
    QCOMPARE(written(PasteConversion::unescapeJSONString(u"\"a\\nb\\u00e9\""_s)), u"a\nb\u00e9"_s);
    // 42 is valid JSON but not a string and has its own message. For the unclosed string only the
    // failure is checked, not the wording.
    QCOMPARE(written(PasteConversion::unescapeJSONString(u"42"_s)), u"error: Not a JSON string."_s);
    QVERIFY(!PasteConversion::unescapeJSONString(u"\"open"_s));
    // Spaces between tokens go, the one inside "a b" stays, and the slash is not escaped.
    QCOMPARE(PasteConversion::escapeJSONString(u"{ \"a b\" : \"x/y\" }"_s), u"\"{\\\"a b\\\":\\\"x/y\\\"}\""_s);
}

void tst_PasteConversion::xmlToJSON_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("json");
    // Attributes become members with "@" and stay text, so x is "1", while element text is typed:
    // 2 and true. The repeated b becomes an array and the empty c becomes null.
    QTest::addRow("attributes children and repeats")
        << u"<a x=\"1\"><b>2</b><b>true</b><c/></a>"_s
        << u"{\"a\":{\"@x\":\"1\",\"b\":[2,true],\"c\":null}}"_s;
    QTest::addRow("number text") << u"<n> 42 </n>"_s << u"{\"n\":42}"_s;
    // 007 is not a valid JSON number, so it stays text and keeps its zeros.
    QTest::addRow("leading zeros stay text") << u"<n>007</n>"_s << u"{\"n\":\"007\"}"_s;
    QTest::addRow("upper-case TRUE stays text") << u"<n>TRUE</n>"_s << u"{\"n\":\"TRUE\"}"_s;
    // Next to an attribute the text moves to "#text" and is no longer typed: "12", not 12.
    QTest::addRow("attribute and text") << u"<n unit=\"cm\">12</n>"_s << u"{\"n\":{\"@unit\":\"cm\",\"#text\":\"12\"}}"_s;
    QTest::addRow("CDATA") << u"<s><![CDATA[a<b]]></s>"_s << u"{\"s\":\"a<b\"}"_s;
    // The pieces before and after the child are joined, "a" and "c" to "ac", and "#text" follows
    // the child members.
    QTest::addRow("text split around a child") << u"<p>a<i>x</i>c</p>"_s << u"{\"p\":{\"i\":\"x\",\"#text\":\"ac\"}}"_s;
    QTest::addRow("attributes sorted") << u"<e z=\"1\" a=\"2\"/>"_s << u"{\"e\":{\"@a\":\"2\",\"@z\":\"1\"}}"_s;
    // Prefixes stay part of the names, and the namespace declaration is kept like any other
    // attribute.
    QTest::addRow("prefixed names") << u"<ns:a xmlns:ns=\"u\"><ns:b>1</ns:b></ns:a>"_s
                                    << u"{\"ns:a\":{\"@xmlns:ns\":\"u\",\"ns:b\":1}}"_s;
    QTest::addRow("three repeats") << u"<r><i>1</i><i>2</i><i>3</i></r>"_s << u"{\"r\":{\"i\":[1,2,3]}}"_s;
}

void tst_PasteConversion::xmlToJSON()
{
    QFETCH(QString, xml);
    QFETCH(QString, json);
    const auto converted = XMLToJSON::convert(xml);
    // The error is read only when the conversion failed, since a successful result has none to
    // give.
    QVERIFY2(converted, qPrintable(converted ? QString() : converted.error().message));
    const auto value = OrderedJSON::parse(*converted);
    QVERIFY(value);
    // Parsing the output and writing it compactly lets the rows state their JSON without
    // indentation. Member order still counts in the comparison.
    QCOMPARE(OrderedJSON::compactText(*value), json);
    QCOMPARE(*converted, OrderedJSON::prettyText(*value)); // indented with two spaces
}

void tst_PasteConversion::markdownTables_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rows"); // -1: no table
    // The count includes the header but not the separator: one header and two data rows make 3.
    // Colons for alignment are accepted in the separator.
    QTest::addRow("header, separator, two rows") << u"| a | b |\n| --- | :---: |\n| 1 | 2 |\n| 3 | 4 |"_s << 3;
    // A separator cell needs three hyphens, and a table needs two columns, so this row and the
    // next find none.
    QTest::addRow("two hyphens") << u"| a | b |\n| -- | -- |\n| 1 | 2 |"_s << -1;
    QTest::addRow("one column") << u"| a |\n| --- |\n| 1 |"_s << -1;
    QTest::addRow("after a paragraph") << u"Intro text\n| a | b |\n|---|---|\n| 1 | 2 |"_s << 2;
    // The line "after" ends the table, so the last row is not picked up again: header plus one row
    // gives 2.
    QTest::addRow("stops at a line without pipe") << u"| a | b |\n|---|---|\n| 1 | 2 |\nafter\n| 3 | 4 |"_s << 2;
    QTest::addRow("header without pipe") << u"a b\n|---|---|"_s << -1;
    QTest::addRow("single line") << u"| a | b |"_s << -1;
}

void tst_PasteConversion::markdownTables()
{
    QFETCH(QString, text);
    QFETCH(int, rows);
    const auto table = PasteConversion::markdownTable(text);
    QCOMPARE(table ? int(table->size()) : -1, rows);
    // The rows that do have a table share the header a, b, with the spaces around the cells
    // removed.
    if (table)
        QCOMPARE(table->front(), (QStringList{u"a"_s, u"b"_s}));
}

void tst_PasteConversion::tableRowsToJSON_data()
{
    using Table = PasteConversion::Table;
    QTest::addColumn<Table>("table");
    QTest::addColumn<QString>("json");
    QTest::addRow("extra cell ignored") << Table{{u"a"_s, u"b"_s}, {u"1"_s, u"x"_s, u"extra"_s}}
                                        << u"[{\"a\":1,\"b\":\"x\"}]"_s;
    // A missing cell becomes an empty string, so each object has all the header's keys.
    QTest::addRow("short row") << Table{{u"a"_s, u"b"_s}, {u"1"_s}} << u"[{\"a\":1,\"b\":\"\"}]"_s;
    // Cells that are valid JSON numbers keep their spelling, so 1.0 does not turn into 1. "01" has
    // a leading zero and "1." no digit after the point, so both stay strings.
    QTest::addRow("typed cells") << Table{{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s},
                                          {u"1.0"_s, u"-3e2"_s, u"01"_s, u"1."_s, u"true"_s}}
                                 << u"[{\"a\":1.0,\"b\":-3e2,\"c\":\"01\",\"d\":\"1.\",\"e\":true}]"_s;
    // Both members are written, so neither value is lost when two columns share a name.
    QTest::addRow("duplicate header") << Table{{u"a"_s, u"a"_s}, {u"1"_s, u"2"_s}} << u"[{\"a\":1,\"a\":2}]"_s;
    QTest::addRow("header only") << Table{{u"a"_s}} << u"[]"_s;
    QTest::addRow("no rows") << Table{} << u"error: No header row."_s;
    QTest::addRow("empty header") << Table{{}} << u"error: No header row."_s;
}

void tst_PasteConversion::tableRowsToJSON()
{
    QFETCH(PasteConversion::Table, table);
    QFETCH(QString, json);
    const auto result = PasteConversion::tableRowsToJSON(table);
    // Rows that expect a failure hold the "error: " text in the json column, so a failed result is
    // compared as written and not parsed.
    QCOMPARE(result ? OrderedJSON::compactText(*OrderedJSON::parse(*result)) : written(result), json);
    // A comma or a quote puts the cell in quotes, with inner quotes doubled. The short second row
    // is not padded, and no line feed follows it.
    QCOMPARE(PasteConversion::tableRowsToCSV({{u"a,b"_s, u"q\"q"_s}, {u"1"_s}}), u"\"a,b\",\"q\"\"q\"\n1"_s);
}

void tst_PasteConversion::queryStrings_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("json");
    // A repeated name collects its values in an array. They stay strings, unlike table cells, and
    // a name without "=" gets an empty one.
    QTest::addRow("repeats and bare name") << u"https://x.io/p?a=1&a=2&b"_s << u"{\"a\":[\"1\",\"2\"],\"b\":\"\"}"_s;
    QTest::addRow("percent space") << u"https://x.io/?c=%20"_s << u"{\"c\":\" \"}"_s;
    // Percent escapes are decoded, but a plus is not read as a space.
    QTest::addRow("plus stays") << u"https://x.io/?d=x+y"_s << u"{\"d\":\"x+y\"}"_s;
    QTest::addRow("no query") << u"https://x.io/p"_s << u"error: No query parameters."_s;
    // A question mark with nothing after it counts as no query at all.
    QTest::addRow("empty query") << u"https://x.io/p?"_s << u"error: No query parameters."_s;
}

void tst_PasteConversion::queryStrings()
{
    QFETCH(QString, url);
    QFETCH(QString, json);
    const auto result = PasteConversion::queryStringToJSON(url);
    QCOMPARE(result ? OrderedJSON::compactText(*OrderedJSON::parse(*result)) : written(result), json);
}

QTEST_APPLESS_MAIN(tst_PasteConversion)
#include "tst_PasteConversion.moc"
