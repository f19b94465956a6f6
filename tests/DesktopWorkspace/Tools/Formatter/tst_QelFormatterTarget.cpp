/*
 * Holds the formatter's output to literal expected text, so a stray blank or line break fails a
 * row. Conversions, refusals, XML printing and re-indenting are table-driven: a data function
 * lists inputs with their expected results, and the test function of the same name fetches one row
 * at a time. JSON inputs pass through a small parsing helper, while XML is loaded as a document
 * and its declaration is read separately from the source text. The other tests call the record
 * search, depth, size and counting helpers directly. The tests share no state, so they can run
 * alone or in any order.
 */
#include "Engines/XML/QelXMLDocument.h"
#include "DesktopWorkspace/Tools/Formatter/QelFormatterTarget.h"

#include <QTest>

using namespace DesktopWorkspace;

namespace {

// Dereferences the parse result without checking it, so a row may only hold text that parses.
// Input that should be refused by a conversion must still be valid JSON.
QelJSON json(QStringView text)
{
    return *QelJSON::parse(text);
}

} // namespace

class tst_QelFormatterTarget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void catalogue();
    // Qt Test pairs the slots by name: the one ending in _data runs first and fills the table,
    // then its partner runs once per row. Renaming one without the other breaks the pair.
    void convert_data();
    void convert();
    void failures_data();
    void failures();
    void csvRecords();
    void prettyXML_data();
    void prettyXML();
    void reindent_data();
    void reindent();
    void summaries();
};

void tst_QelFormatterTarget::catalogue()
{
    QStringList titles, extensions;
    // The order of allCases matters as well as its content: titles and extensions are gathered in
    // one pass and compared as lists, so the fifth title, CSV, belongs to the fifth extension,
    // csv.
    for (QelFormatterTarget target : QelFormatterTarget::allCases) {
        titles << target.title();
        extensions << target.fileExtension();
    }
    QCOMPARE(titles, (QStringList{u"JSON"_qs, u"YAML"_qs, u"XML"_qs, u"TOML"_qs, u"CSV"_qs, u"Query String"_qs,
                                  u"TypeScript Types"_qs, u"Swift Codable"_qs, u"Go Struct"_qs, u"Python Dataclass"_qs}));
    QCOMPARE(extensions, (QStringList{u"json"_qs, u"yaml"_qs, u"xml"_qs, u"toml"_qs, u"csv"_qs, u"txt"_qs, u"ts"_qs,
                                      u"swift"_qs, u"go"_qs, u"py"_qs}));
    // The flags are independent of each other: TOML can be shown as a tree yet not formatted, and
    // CSV has a table but no tree.
    QVERIFY(QelFormatterTarget(QelFormatterTarget::toml).supportsTree());
    QVERIFY(!QelFormatterTarget(QelFormatterTarget::csv).supportsTree());
    QVERIFY(QelFormatterTarget(QelFormatterTarget::csv).supportsTable());
    QVERIFY(!QelFormatterTarget(QelFormatterTarget::xml).supportsTable());
    QVERIFY(QelFormatterTarget(QelFormatterTarget::xml).supportsMinify());
    QVERIFY(!QelFormatterTarget(QelFormatterTarget::toml).supportsFormat());
    QVERIFY(QelFormatterTarget(QelFormatterTarget::python).isCodeTarget());
    QVERIFY(!QelFormatterTarget(QelFormatterTarget::queryString).isCodeTarget());
}

void tst_QelFormatterTarget::convert_data()
{
    QTest::addColumn<QString>("value");
    // The target travels as a plain int, which needs no metatype registration, and the test casts
    // it back to QelFormatterTarget::Value.
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("indent");
    QTest::addColumn<bool>("minify");
    QTest::addColumn<QString>("expected");

    const QString nested = uR"({"a":{"b":[1,2]}})"_qs;
    QTest::addRow("json indented") << nested << int(QelFormatterTarget::json) << u"  "_qs << false
                                   << u"{\n  \"a\": {\n    \"b\": [\n      1,\n      2\n    ]\n  }\n}"_qs;
    QTest::addRow("json minified") << nested << int(QelFormatterTarget::json) << u"  "_qs << true << nested;
    // An empty indent unit means one line, the same text as minified, and not line breaks without
    // indentation.
    QTest::addRow("json empty unit") << nested << int(QelFormatterTarget::json) << QString() << false << nested;
    QTest::addRow("yaml two spaces") << nested << int(QelFormatterTarget::yaml) << u"  "_qs << false
                                     << u"a:\n  b:\n    - 1\n    - 2"_qs;
    QTest::addRow("yaml four spaces") << nested << int(QelFormatterTarget::yaml) << u"    "_qs << false
                                      << u"a:\n    b:\n        - 1\n        - 2"_qs;
    // YAML forbids tabs in indentation, so a tab unit falls back to two spaces and gives the same
    // text as the first YAML row.
    QTest::addRow("yaml tab is two spaces") << nested << int(QelFormatterTarget::yaml) << u"\t"_qs << false
                                            << u"a:\n  b:\n    - 1\n    - 2"_qs;
    // Minified YAML is expected to equal the JSON input: JSON's braces and brackets are YAML's
    // flow style.
    QTest::addRow("yaml minified") << nested << int(QelFormatterTarget::yaml) << u"  "_qs << true << nested;
    QTest::addRow("xml") << uR"({"r":{"a":"1","b":{"c":"x"}}})"_qs << int(QelFormatterTarget::xml) << u"  "_qs
                         << false
                         << u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>\n  <a>1</a>\n  <b>\n    <c>x</c>\n  </b>\n</r>"_qs;
    QTest::addRow("xml minified") << uR"({"r":{"a":"1"}})"_qs << int(QelFormatterTarget::xml) << u"  "_qs << true
                                  << u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><r><a>1</a></r>"_qs;
    // Each dropped null leaves a comment at the top. The index in l[1] counts in the source list;
    // the written list closes up, so [1,null,2] becomes [1, 2].
    QTest::addRow("toml with nulls") << uR"({"a":1,"n":null,"l":[1,null,2]})"_qs << int(QelFormatterTarget::toml)
                                     << u"  "_qs << false
                                     << u"# n: null has no TOML value, omitted\n# l[1]: null has no TOML value, omitted\n\na = 1\nl = [1, 2]"_qs;
    // Columns are gathered over both records in the order first met: a and b from the first, then
    // c. A record lacking a column leaves the cell empty, hence the trailing comma in the first
    // line and the leading one in the second. A list of plain values is joined with semicolons, so
    // [1,2] becomes 1;2.
    QTest::addRow("csv") << uR"([{"a":1,"b":"x,y"},{"b":"q\"r","c":[1,2]}])"_qs << int(QelFormatterTarget::csv)
                         << u"  "_qs << false << u"a,b,c\n1,\"x,y\",\n,\"q\"\"r\",1;2"_qs;
    QTest::addRow("csv nested object") << uR"([{"a":{"b":1}}])"_qs << int(QelFormatterTarget::csv) << u"  "_qs
                                       << false << u"a.b,a\n1,"_qs;
    // Plain values have no member names, so they share one column headed "value".
    QTest::addRow("csv numbers") << u"[1,2]"_qs << int(QelFormatterTarget::csv) << u"  "_qs << false
                                 << u"value\n1\n2"_qs;
    QTest::addRow("csv line break") << uR"([{"a":"x\ny"}])"_qs << int(QelFormatterTarget::csv) << u"  "_qs << false
                                    << u"a\n\"x\ny\""_qs;
    // One object in the list is enough to rule out the semicolon form. The whole list is written
    // as JSON in a quoted cell, with its own quotes doubled.
    QTest::addRow("csv list holding an object") << uR"([{"a":[1,{"b":2}]}])"_qs << int(QelFormatterTarget::csv)
                                                << u"  "_qs << false << u"a\n\"[1,{\"\"b\"\":2}]\""_qs;
    // Each pair gets its own line and every line after the first starts with the ampersand.
    // Brackets in names stay as they are, while the space in a value is percent-encoded.
    QTest::addRow("query string") << uR"({"a":1,"b":[1,2],"c":{"d":"x y"}})"_qs << int(QelFormatterTarget::queryString)
                                  << u"  "_qs << false << u"a=1\n&b[]=1\n&b[]=2\n&c[d]=x%20y"_qs;
    // A bare value has no name to send it under, so "value" is used; a top-level list has an empty
    // name before its brackets.
    QTest::addRow("query number") << u"5"_qs << int(QelFormatterTarget::queryString) << u"  "_qs << false
                                  << u"value=5"_qs;
    QTest::addRow("query list") << u"[1,2]"_qs << int(QelFormatterTarget::queryString) << u"  "_qs << false
                                << u"[]=1\n&[]=2"_qs;
    QTest::addRow("query null") << u"null"_qs << int(QelFormatterTarget::queryString) << u"  "_qs << false
                                << u"value="_qs;
    QTest::addRow("python without objects") << u"[1,2]"_qs << int(QelFormatterTarget::python) << u"  "_qs << false
                                            << u"from typing import Any\n\nRoot = list[int]"_qs;
    // A renamed field keeps its JSON name in the metadata: userName becomes user_name and
    // from_dict still reads "userName". A field seen as null becomes optional and is read with
    // get(), so a missing key gives None where the required field would raise KeyError.
    QTest::addRow("python object") << uR"({"userName":"a","n":null})"_qs << int(QelFormatterTarget::python)
                                   << u"  "_qs << false
                                   << u"from dataclasses import dataclass, field\nfrom typing import Any, Optional\n\n"
                                      u"@dataclass\nclass Root:\n    user_name: str = field(metadata={\"json\": \"userName\"})\n"
                                      u"    n: Optional[Any] = None\n\n    @classmethod\n"
                                      u"    def from_dict(cls, data: dict) -> \"Root\":\n        return cls(\n"
                                      u"            user_name=data[\"userName\"],\n            n=data.get(\"n\"),\n        )"_qs;
}

void tst_QelFormatterTarget::convert()
{
    QFETCH(QString, value);
    QFETCH(int, target);
    QFETCH(QString, indent);
    QFETCH(bool, minify);
    QFETCH(QString, expected);
    const auto text = QelFormatterTarget::convert(json(value), indent, minify, QelFormatterTarget::Value(target));
    // The error is read only when there is no text, because the message can be evaluated even when
    // the check passes. A failed check returns from the function, so the dereference below it is
    // reached only with a value.
    QVERIFY2(text, qPrintable(text ? QString() : text.error().message));
    QCOMPARE(*text, expected);
}

void tst_QelFormatterTarget::failures_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("message");
    // A string, an empty list and null are refused with the same message, whereas a list of bare
    // numbers converts, as the "csv numbers" row shows.
    QTest::addRow("csv of a string") << u"\"x\""_qs << int(QelFormatterTarget::csv) << u"CSV needs a list of records"_qs;
    QTest::addRow("csv of an empty list") << u"[]"_qs << int(QelFormatterTarget::csv)
                                          << u"CSV needs a list of records"_qs;
    QTest::addRow("csv of null") << u"null"_qs << int(QelFormatterTarget::csv) << u"CSV needs a list of records"_qs;
    QTest::addRow("toml of a list") << u"[1]"_qs << int(QelFormatterTarget::toml)
                                    << u"TOML needs a table (an object) at the top level"_qs;
}

void tst_QelFormatterTarget::failures()
{
    QFETCH(QString, value);
    QFETCH(int, target);
    QFETCH(QString, message);
    const auto text = QelFormatterTarget::convert(json(value), u"  "_qs, false, QelFormatterTarget::Value(target));
    // This has to come before the next line, which reads an error that exists only when the
    // conversion failed.
    QVERIFY(!text);
    QCOMPARE(text.error().message, message);
}

void tst_QelFormatterTarget::csvRecords()
{
    // The records may lie below the top level: the search goes through data to items and reports
    // where it found them.
    const auto nested = QelFormatterTarget::csvTable(json(uR"({"data":{"items":[{"a":1},{"a":2}]}})"));
    QVERIFY(nested);
    QCOMPARE(nested->recordsPath, u"$.data.items"_qs);
    QCOMPARE(nested->recordCount, 2);
    // A member name with a space cannot follow a dot in the path, so it is put in brackets and
    // quotes.
    const auto spaced = QelFormatterTarget::csvTable(json(uR"({"my items":[{"a":1}]})"));
    QCOMPARE(spaced->recordsPath, u"$[\"my items\"]"_qs);
    // The list under b holds numbers, not records, so the object itself becomes the single record
    // and the path stays at the root.
    const auto single = QelFormatterTarget::csvTable(json(uR"({"a":1,"b":[1,2]})"));
    QCOMPARE(single->recordsPath, u"$"_qs);
    QCOMPARE(single->recordCount, 1);
    QCOMPARE(single->text, u"a,b\n1,1;2"_qs);
}

void tst_QelFormatterTarget::prettyXML_data()
{
    QTest::addColumn<QString>("source");
    // No value asks for one line; a value is the unit written once per level.
    QTest::addColumn<std::optional<QString>>("indent");
    QTest::addColumn<QString>("expected");
    // An element holding only blanks closes itself, as <a/> does. An element that mixes text with
    // children stays on one line, since a break inside <b> would add to its text.
    QTest::addRow("blocks and inline") << u"<?xml version=\"1.0\"?><r xmlns:p=\"u\" k=\"v\"><a>  </a><b>t<c/></b><p:d><e>1</e></p:d></r>"_qs
                                       << std::optional<QString>(u"  "_qs)
                                       << u"<?xml version=\"1.0\"?>\n<r xmlns:p=\"u\" k=\"v\">\n  <a/>\n  <b>t<c/></b>\n  <p:d>\n    <e>1</e>\n  </p:d>\n</r>"_qs;
    QTest::addRow("one line") << u"<?xml version=\"1.0\"?>\n<r>\n  <a>1</a>\n</r>"_qs << std::optional<QString>()
                              << u"<?xml version=\"1.0\"?><r><a>1</a></r>"_qs;
    QTest::addRow("comments kept") << u"<!-- c --><r><!-- in --><a/></r>"_qs << std::optional<QString>(u"\t"_qs)
                                   << u"<!-- c -->\n<r>\n\t<!-- in -->\n\t<a/>\n</r>"_qs;
    // Under xml:space="preserve" the blank before the closing tag is content, so nothing is broken
    // or trimmed although an indent was given.
    QTest::addRow("space preserved") << u"<r xml:space=\"preserve\"><a/> </r>"_qs << std::optional<QString>(u"  "_qs)
                                     << u"<r xml:space=\"preserve\"><a/> </r>"_qs;
    // The no-break space in <s> counts as blank too, so the element ends up empty. With
    // xml:space="default" indenting goes on as usual, and the CDATA section is kept as written
    // instead of being turned into escapes.
    QTest::addRow("escapes, default namespace, instructions, CDATA, wide blanks")
        << u"<r xmlns=\"urn:d\" a=\"x &amp; &quot;y&quot; &lt;\" xml:space=\"default\"><?pi data?><c><![CDATA[<k>]]></c><s>\u00a0</s>"
           "<t>caf\u00e9 &lt;</t></r>"_qs
        << std::optional<QString>(u"  "_qs)
        << u"<r xmlns=\"urn:d\" a=\"x &amp; &quot;y&quot; &lt;\" xml:space=\"default\">\n  <?pi data?>\n"
           "  <c><![CDATA[<k>]]></c>\n  <s/>\n  <t>caf\u00e9 &lt;</t>\n</r>"_qs;
}

void tst_QelFormatterTarget::prettyXML()
{
    QFETCH(QString, source);
    QFETCH(std::optional<QString>, indent);
    QFETCH(QString, expected);
    const auto document = QelXMLDocument::load(source);
    QVERIFY(document);
    // The declaration is cut from the source text and handed over beside the document; a source
    // without one gets none in the output.
    QCOMPARE(QelFormatterTarget::prettyXML(*document, indent, QelFormatterTarget::xmlDeclaration(source)), expected);
}

void tst_QelFormatterTarget::reindent_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // The text is taken to be indented in steps of two spaces, so this unit changes nothing, not
    // even the tab inside the line.
    QTest::addRow("two spaces unchanged") << u"  "_qs << u"a\n\t  b"_qs << u"a\n\t  b"_qs;
    QTest::addRow("four spaces double") << u"    "_qs << u"a\n  b\n    c"_qs << u"a\n    b\n        c"_qs;
    // Three spaces are one whole step and one left over: the step becomes four spaces and the odd
    // one is kept, five in all.
    QTest::addRow("odd space kept") << u"    "_qs << u"   x"_qs << u"     x"_qs;
    // Four spaces are two steps, hence two tabs. The line break at the end survives.
    QTest::addRow("tab") << u"\t"_qs << u"    x\n"_qs << u"\t\tx\n"_qs;
}

void tst_QelFormatterTarget::reindent()
{
    QFETCH(QString, unit);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(reindentText(text, unit), expected);
}

void tst_QelFormatterTarget::summaries()
{
    // Depth counts containers, so an empty list is already 1 and a bare number is 0.
    QCOMPARE(QelFormatterTarget::jsonDepth(json(u"[]")), 1);
    QCOMPARE(QelFormatterTarget::jsonDepth(json(u"[[1]]")), 2);
    QCOMPARE(QelFormatterTarget::jsonDepth(json(u"1")), 0);
    QCOMPARE(QelFormatterTarget::sizeText(999), u"999 B"_qs);
    QCOMPARE(QelFormatterTarget::sizeText(1000), u"1.0 KB"_qs);
    // The unit is chosen before rounding: 999,999 is below a million, so it is shown in KB, where
    // 999.999 rounds to 1000.0.
    QCOMPARE(QelFormatterTarget::sizeText(999'999), u"1000.0 KB"_qs);
    QCOMPARE(QelFormatterTarget::sizeText(1'000'000), u"1.0 MB"_qs);
    QCOMPARE(QelFormatterTarget::groupedCount(1234), u"1,234"_qs);
    QCOMPARE(QelFormatterTarget::groupedCount(999), u"999"_qs);
    QCOMPARE(QelFormatterTarget::groupedCount(1234567), u"1,234,567"_qs);

    const auto document = QelXMLDocument::load(u"<r><a><b/></a><a/>text</r>");
    // Two results come from one walk: the deepest level is returned, with the root as 1, and the
    // elements are added up in count. Here r, a and b are three levels, and the second a makes
    // four elements; the text is not counted.
    int count = 0;
    QCOMPARE(QelFormatterTarget::xmlElementStats(document->rootElement(), 1, count), 3);
    QCOMPARE(count, 4);
    // Blanks before the declaration are skipped and the line break after it is left out.
    QCOMPARE(QelFormatterTarget::xmlDeclaration(u"  <?xml version=\"1.0\"?>\n<r/>"), u"<?xml version=\"1.0\"?>"_qs);
    QCOMPARE(QelFormatterTarget::xmlDeclaration(u"<r/>"), std::nullopt);
}

// Nothing here needs a window, so a core application is enough. The include that follows brings in
// the meta-object code, needed because the Q_OBJECT class is declared in a .cpp.
QTEST_GUILESS_MAIN(tst_QelFormatterTarget)
#include "tst_QelFormatterTarget.moc"
