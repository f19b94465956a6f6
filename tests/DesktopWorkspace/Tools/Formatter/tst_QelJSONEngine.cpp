/*
 * Tests the engine that turns an Input (source text, its format, a target format and view options)
 * into an Output with the written text, status line, title, facts and error place. Data slots fill
 * rows, and the matching test slots build an Input with input(), pass it to derive() and compare
 * Output fields. The tree, preview, table, path and XPath helpers are also called directly, on
 * values parsed by json() or on a loaded XML document. An engine keeps its work between derive()
 * calls and reads again when the revision changes, so a test that gives a used engine a new text
 * also gives it a new revision. Some YAML output is also compared with what python3 or yq makes of
 * the same stream, where they are installed.
 */
#include "DesktopWorkspace/Tools/Formatter/QelJSONEngine.h"
#include "Engines/XML/QelXML.h"

#include "DesktopWorkspace/Tools/Formatter/QelFormatterScreen.h"
#include "PeerProgram.h"
#include "Support/InflatingInputs.h"

#include <QTest>

using namespace DesktopWorkspace;
using Input = QelJSONModel::Input;
using Output = QelJSONModel::Output;

namespace {

// Each Input starts at revision 1. A second text for an engine whose last revision was also 1
// therefore needs its revision set by hand before derive().
Input input(QelDataFormat source, const QString &text, QelFormatterTarget target = QelFormatterTarget::json)
{
    Input in;
    in.revision = 1;
    in.text = text;
    in.source = source;
    in.target = target;
    return in;
}

// The parse result is dereferenced unchecked, so the text must be valid JSON.
QelJSON json(QStringView text)
{
    return *QelJSON::parse(text);
}

// Puts depth, key, type, value and path on one line per row, split by single spaces. An empty
// value leaves two spaces in a row, as in "0 root object · 3  $", which the expected strings must
// repeat.
QStringList treeSummary(const Output &output)
{
    QStringList rows;
    for (const auto &row : output.tree)
        rows << QString::number(row.depth) + u' ' + row.key + u' ' + row.type + u' ' + row.value + u' ' + row.path;
    return rows;
}

// Writes each row as its id, a colon and the cell texts joined by "|". An empty last cell shows as
// a trailing bar: "0:1|" is row 0 with 1 in the first column and nothing in the second.
QStringList tableTexts(const Output &output)
{
    QStringList rows;
    for (const auto &row : output.rows) {
        QStringList cells;
        for (const auto &cell : row.cells)
            cells << cell.text;
        rows << QString::number(row.id) + u':' + cells.join(u'|');
    }
    return rows;
}

} // namespace

// Qt Test runs each private slot as a test and, where a slot of the same name ending in _data
// exists, runs the test once per row that slot adds. Renaming one of a pair without the other cuts
// the test off from its rows.
class tst_QelJSONEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void summary_data();
    void summary();
    void invalid_data();
    void invalid();
    void refusalsOfferNoFix_data();
    void refusalsOfferNoFix();
    void recomputes();
    void query();
    void xmlOutput();
    void xmlOutputWithoutValue();
    void documentType_data();
    void documentType();
    void yamlDocuments();
    void yamlStreamIsWrittenWhole_data();
    void yamlStreamIsWrittenWhole();
    void yamlFormsTheOutputCannotKeep_data();
    void yamlFormsTheOutputCannotKeep();
    void yamlKeepsPlainScalarsAsWritten_data();
    void yamlKeepsPlainScalarsAsWritten();
    void yamlRefusalNamesTheForm();
    void tree();
    void previews_data();
    void previews();
    void sources_data();
    void sources();
    void tables();
    void paths();
    void xpath();
};

// An empty status in a row means that summary() doesn't compare the status. The title and facts
// are compared in every row, and the facts must match in order as well as wording.
void tst_QelJSONEngine::summary_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("facts");

    // The enum values are stored as int because the columns are declared as int, and Qt Test
    // checks that the type streamed into a column is the declared one. Within this function the
    // name json hides the json() helper.
    const int json = QelDataFormat::json, yaml = QelDataFormat::yaml, xml = QelDataFormat::xml;
    // The 7 bytes of {"a":1} become 12: a brace and a newline, two spaces, "a": 1 in six
    // characters, then a newline and a brace. The status gives the output size, while the facts
    // give both sizes.
    QTest::addRow("json to json") << json << uR"({"a":1})"_qs << int(QelFormatterTarget::json)
                                  << u"Valid \u00b7 1 key \u00b7 12 bytes"_qs << u"Valid JSON"_qs
                                  << QStringList{u"1 key"_qs, u"depth 1"_qs, u"7 B \u2192 12 B"_qs};
    // The 3 keys are data and the two a's, and the 3 levels are object, array and object. The
    // table is taken from $.data, and its CSV is a, 1 and 2 on three lines: 3 characters and 2
    // newlines, 5 bytes.
    QTest::addRow("json to csv") << json << uR"({"data":[{"a":1},{"a":2}]})"_qs << int(QelFormatterTarget::csv)
                                 << u"Valid \u00b7 3 keys \u00b7 5 bytes"_qs << u"Valid JSON"_qs
                                 << QStringList{u"3 keys"_qs, u"depth 3"_qs,
                                                u"JSON \u2192 CSV \u00b7 $.data \u00b7 2 rows \u00b7 26 B \u2192 5 B"_qs};
    // A bare number has no rows to write as CSV, but the source is still valid JSON. So the status
    // stays "Valid" with 0 bytes, and the conversion fact has neither a row count nor sizes.
    QTest::addRow("csv fails") << json << u"3"_qs << int(QelFormatterTarget::csv)
                               << u"Valid \u00b7 0 keys \u00b7 0 bytes"_qs << u"Valid JSON"_qs
                               << QStringList{u"0 keys"_qs, u"depth 0"_qs, u"JSON \u2192 CSV"_qs};
    QTest::addRow("json to typescript") << json << uR"({"a":{"b":1}})"_qs << int(QelFormatterTarget::typeScript)
                                        << QString() << u"Valid JSON"_qs
                                        << QStringList{u"2 keys"_qs, u"depth 2"_qs,
                                                       u"JSON \u2192 TypeScript Types \u00b7 2 types"_qs};
    QTest::addRow("json to yaml") << json << uR"({"a":1})"_qs << int(QelFormatterTarget::yaml)
                                  << u"Valid \u00b7 1 key \u00b7 4 bytes"_qs << u"Valid JSON"_qs
                                  << QStringList{u"1 key"_qs, u"depth 1"_qs, u"JSON \u2192 YAML \u00b7 7 B \u2192 4 B"_qs};
    // Both a elements count, so r, a, a and b make 4. Indented by two spaces, the six lines take 4
    // + 7 + 6 + 9 + 7 + 4 = 37 bytes with their newlines, the last line having none.
    QTest::addRow("xml to xml") << xml << u"<r><a/><a><b/></a></r>"_qs << int(QelFormatterTarget::xml) << QString()
                                << u"Valid XML"_qs
                                << QStringList{u"4 elements"_qs, u"depth 3"_qs, u"22 B \u2192 37 B"_qs};
    // Depth counts the levels of elements, the root being 1, as the paste report and a JSON
    // document's depth do: xmllint --xpath 'count(//*[count(ancestor::*) = 4])' finds the one
    // element on the fifth level here.
    QTest::addRow("five levels") << xml << u"<a><b><c><d><e/></d></c></b></a>"_qs << int(QelFormatterTarget::xml)
                                 << QString() << u"Valid XML"_qs
                                 << QStringList{u"5 elements"_qs, u"depth 5"_qs, u"32 B \u2192 72 B"_qs};
    // For a stream of several documents the key count covers only the one in view: document index
    // 0 is named "document 1" and has the single key a, though the second document has two.
    QTest::addRow("three documents") << yaml << u"a: 1\n---\nb: 2\nc: 3\n---\nd: 4"_qs << int(QelFormatterTarget::yaml)
                                     << QString() << u"Valid YAML"_qs
                                     << QStringList{u"3 documents"_qs, u"1 key in document 1"_qs};
}

void tst_QelJSONEngine::summary()
{
    QFETCH(int, source);
    QFETCH(QString, text);
    QFETCH(int, target);
    QFETCH(QString, status);
    QFETCH(QString, title);
    QFETCH(QStringList, facts);
    QelJSONEngine engine;
    Input in = input(QelDataFormat::Value(source), text, QelFormatterTarget::Value(target));
    // Chooses the first document, which the "three documents" row relies on for its "1 key in
    // document 1" fact.
    if (source == QelDataFormat::yaml)
        in.document = 0;
    const Output output = engine.derive(in);
    if (!status.isEmpty())
        QCOMPARE(output.status, status);
    QCOMPARE(output.statusIsError, false);
    QCOMPARE(output.title, title);
    QCOMPARE(output.facts, facts);
    // For valid output the count equals the number of lines. On an error it is 0 although one
    // message line is present, as invalid() checks.
    QCOMPARE(output.lineCount, output.lines.size());
}

// An empty line column means that the text of the error line isn't compared. A null repaired
// column means that the engine must offer no repaired text at all, so leave it as QString() and
// not as an empty literal.
void tst_QelJSONEngine::invalid_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("repaired"); // none when null

    // The comma is at column 7, but the place reported is that of the closing brace after it,
    // column 8. The repair drops the comma and leaves the rest as typed.
    QTest::addRow("json located") << int(QelDataFormat::json) << uR"({"a":1,})"_qs << u"Invalid JSON"_qs
                                  << u"Line 1, column 8: trailing \u201c,\u201d"_qs << QString()
                                  << uR"({"a":1})"_qs;
    QTest::addRow("json the rules cannot mend")
        << int(QelDataFormat::json) << uR"({"a":})"_qs << u"Invalid JSON"_qs << u"Line 1, column 6: missing value"_qs
        << QString() << QString();
    // Over the repair's 1,000,000 bytes the text is not repaired, though the rules could.
    QTest::addRow("json of 2,000,000 bytes")
        << int(QelDataFormat::json) << u"["_qs + u"1,"_qs.repeated(999'999) + u"1,]"_qs << u"Invalid JSON"_qs
        << u"Line 1, column 2000002: trailing \u201c,\u201d"_qs << QString() << QString();
    // Column 7 is where </a> starts, after the three characters each of <a> and <b>: the place is
    // the closing tag that doesn't match, not the element left open.
    QTest::addRow("xml") << int(QelDataFormat::xml) << u"<a><b></a>"_qs << u"Invalid XML"_qs
                         << u"Invalid XML \u00b7 Line 1, column 7"_qs << QString() << QString();
    // A document that declares entities is refused before it is read, well-formed or not: the
    // status says why rather than call it invalid. xmllint --noout reads the second one, a
    // billion-laughs head, as well-formed.
    QTest::addRow("xml entity declaration") << int(QelDataFormat::xml) << u"<!DOCTYPE r [<! entity x 'y'>]><r/>"_qs
                                            << u"XML not formatted: it declares entities"_qs
                                            << u"XML not formatted: it declares entities"_qs
                                            << u"Entity declarations are not expanded in this formatter."_qs
                                            << QString();
    QTest::addRow("xml entity expansion")
        << int(QelDataFormat::xml)
        << u"<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n <!ENTITY lol \"lol\">\n <!ENTITY lol2 \"&lol;&lol;&lol;\">\n]>\n"
           "<lolz>&lol2;</lolz>\n"_qs
        << u"XML not formatted: it declares entities"_qs << u"XML not formatted: it declares entities"_qs
        << u"Entity declarations are not expanded in this formatter."_qs << QString();
    QTest::addRow("yaml tab, second document") << int(QelDataFormat::yaml) << u"a: 1\n---\nb:\n\tc: 2"_qs
                                               << u"Invalid YAML"_qs << u"Invalid YAML \u00b7 Line 4, column 1"_qs
                                               << u"tabs can\u2019t be used for indentation"_qs << QString();
}

void tst_QelJSONEngine::invalid()
{
    QFETCH(int, source);
    QFETCH(QString, text);
    QFETCH(QString, status);
    QFETCH(QString, title);
    QFETCH(QString, line);
    QFETCH(QString, repaired);
    QelJSONEngine engine;
    Input in = input(QelDataFormat::Value(source), text);
    // Set for every row, though it concerns YAML only; recomputes() shows that a JSON source isn't
    // read again when it changes.
    in.document = 1;
    const Output output = engine.derive(in);
    QCOMPARE(output.status, status);
    QVERIFY(output.statusIsError);
    QCOMPARE(output.title, title);
    QCOMPARE(output.lines.size(), 1);
    // The single line is the message and not output, so it isn't counted.
    QCOMPARE(output.lineCount, 0);
    // The message must be plain text in red, not a line coloured as code of the target format.
    QCOMPARE(output.lines[0].kind, QelCodeLine::Kind(QelCodeLine::Plain{QelTone::Red}));
    if (!line.isEmpty())
        QCOMPARE(output.lines[0].text, line);
    QVERIFY(output.text.isEmpty());
    // Maps the row's null string to an absent repair, so "no repair offered" and "repaired to an
    // empty text" stay different results.
    QCOMPARE(output.repaired, repaired.isNull() ? std::nullopt : std::optional(repaired));
}

// Checks which Input changes cost a new parse or a new format. The counters run on for the
// engine's lifetime, so every expected pair is a running total and a step added in the middle
// shifts all those after it.
void tst_QelJSONEngine::recomputes()
{
    QelJSONEngine engine;
    Input in = input(QelDataFormat::json, uR"({"b":1,"a":[{"x":1}]})"_qs);
    // Reads in by reference, so each call derives from the Input as changed just before it.
    const auto expect = [&](int parses, int formats) {
        engine.derive(in);
        QCOMPARE(engine.parseCount(), parses);
        QCOMPARE(engine.formatCount(), formats);
    };
    expect(1, 1);
    in.view = 1;
    expect(1, 1);
    // Folding, table source, sort and query all change what is shown, yet neither counter may
    // move: none of them may read the text again or rewrite the whole document.
    in.collapsed = {u"$.a"_qs};
    in.tableSource = u"$.a"_qs;
    in.tableSort = QelJSONModel::Sort{u"x"_qs, true};
    in.query = u"$.b"_qs;
    expect(1, 1);
    in.query.clear();
    in.indent = 1;
    expect(1, 2);
    in.sortKeys = true;
    expect(1, 3);
    // Turning sorting off again formats a fourth time although the unsorted text was made before,
    // and turning it on formats a fifth time. A result for earlier settings isn't kept for reuse.
    in.sortKeys = false;
    expect(1, 4);
    in.sortKeys = true;
    expect(1, 5);
    in.document = 3; // not a YAML source: nothing to re-read
    expect(1, 5);
    // The revision alone decides here: it moves while the text stays equal, and both counters
    // rise, parses to 2 and formats to 6.
    in.revision = 2; // the same text assigned again
    expect(2, 6);

    // For YAML, unlike the JSON source above, moving to another document does count as a second
    // parse, even with the revision unchanged.
    Input yaml = input(QelDataFormat::yaml, u"a: 1\n---\nb: 2"_qs);
    QelJSONEngine yamlEngine;
    yamlEngine.derive(yaml);
    yaml.document = 1;
    const Output second = yamlEngine.derive(yaml);
    QCOMPARE(yamlEngine.parseCount(), 2);
    QCOMPARE(second.text, u"{\n  \"b\": 2\n}"_qs);
}

void tst_QelJSONEngine::query()
{
    QelJSONEngine engine;
    Input in = input(QelDataFormat::json, uR"({"a":[1,2],"b":"x"})"_qs);
    // These three all mean the whole document, with surrounding spaces and tabs ignored, so no
    // match count may replace the usual title.
    for (const QString &plain : {u"$"_qs, u"."_qs, u"  $ \t"_qs}) {
        in.query = plain;
        QCOMPARE(engine.derive(in).title, u"Valid JSON"_qs);
    }
    in.query = u"$.b"_qs;
    QCOMPARE(engine.derive(in).status, u"1 match for $.b"_qs);
    // The two matches come out as one JSON array, here [1,2] because minify is on. The status
    // repeats the query as typed and uses the plural, where one match gives "1 match".
    in.query = u"$.a[*]"_qs;
    in.minify = true;
    const Output two = engine.derive(in);
    QCOMPARE(two.status, u"2 matches for $.a[*]"_qs);
    QCOMPARE(two.text, u"[1,2]"_qs);
    // An unfinished filter gives an error in both status and title, with one message line. The
    // source itself is still valid, so this is kept apart from "Invalid JSON".
    in.query = u"$.a[?("_qs;
    const Output error = engine.derive(in);
    QCOMPARE(error.status, u"Query error"_qs);
    QCOMPARE(error.title, u"Query error"_qs);
    QVERIFY(error.statusIsError);
    QCOMPARE(error.lines.size(), 1);
    in.query = u"$.b"_qs;
    // With YAML as the target, the same $.b that matched above leaves the title of the plain
    // document. It also shows that the failed query before it leaves nothing behind in the engine.
    in.target = QelFormatterTarget::yaml;
    QCOMPARE(engine.derive(in).title, u"Valid JSON"_qs);
}

void tst_QelJSONEngine::xmlOutput()
{
    QelJSONEngine engine;
    const QString source = u"<?xml version=\"1.0\"?>\n<r>\n  <a> 1 </a>\n  <pre>\n x </pre>\n</r>"_qs;
    Input in = input(QelDataFormat::xml, source, QelFormatterTarget::xml);
    // Minifying drops the line breaks and indents between elements but keeps all space inside
    // those that hold text: the blanks around 1 and the newline within pre are content.
    in.minify = true;
    QCOMPARE(engine.derive(in).text, u"<?xml version=\"1.0\"?><r><a> 1 </a><pre>\n x </pre></r>"_qs);
    in.minify = false;
    // The indent is a choice number and not a width: 0 is two spaces and 1 is four elsewhere in
    // these tests, and 7 gives one tab per level. The text in pre keeps its own newline and space
    // and gets no indent.
    in.indent = 7;
    QCOMPARE(engine.derive(in).text, u"<?xml version=\"1.0\"?>\n<r>\n\t<a> 1 </a>\n\t<pre>\n x </pre>\n</r>"_qs);
    in.indent = -1;
    in.target = QelFormatterTarget::json;
    // The JSON reading is the XML reader's own; two spaces for an indent below the range.
    QVERIFY(engine.derive(in).text.startsWith(u"{\n  \"r\""));
}

// XML shown as XML text is written without making the value, which comes once a view or
// target needs it: the status and facts are the same either way, and a document too deep
// for the value is still refused.
void tst_QelJSONEngine::xmlOutputWithoutValue()
{
    const QString source = u"<r xmlns:p=\"urn:p\" a=\"1\"><p:x>1</p:x><x/><x>2</x> text <y b=\"2\"><z/></y></r>"_qs;
    QelJSONEngine deferred;
    Input in = input(QelDataFormat::xml, source, QelFormatterTarget::xml);
    const Output text = deferred.derive(in);
    QCOMPARE(text.status, u"Valid \u00b7 9 keys \u00b7 %1 bytes"_qs.arg(text.text.toUtf8().size()));
    // The empty source list shows that the value hasn't been made yet, since the tables are found
    // in it.
    QVERIFY(text.sources.isEmpty());
    // The tree needs the value, which must now come from the document already read: the parse
    // count stays at 1, and the status and facts must not differ from those given before the value
    // existed.
    in.view = 1;
    const Output tree = deferred.derive(in);
    QCOMPARE(deferred.parseCount(), 1);
    QVERIFY(!tree.tree.isEmpty());
    QCOMPARE(tree.status, text.status);
    QCOMPARE(tree.facts, text.facts);
    // Here the Input already asks for the tree on a fresh engine, so the value is needed at once.
    // The status must equal the one reached without it.
    QelJSONEngine withValue;
    QCOMPARE(withValue.derive(in).status, text.status);

    QString deep;
    // The loop includes maximumDepth itself, so the text nests one element more than the limit.
    for (int i = 0; i <= QelXML::maximumDepth; ++i)
        deep += u"<a>"_qs;
    for (int i = 0; i <= QelXML::maximumDepth; ++i)
        deep += u"</a>"_qs;
    QelJSONEngine refusing;
    in = input(QelDataFormat::xml, deep, QelFormatterTarget::xml);
    const Output refused = refusing.derive(in);
    QCOMPARE(refused.status, u"Invalid XML"_qs);
    // The second call has the same revision. It must refuse again and not show the document as
    // valid because it was already read once.
    QCOMPARE(refusing.derive(in).status, u"Invalid XML"_qs);
}

void tst_QelJSONEngine::documentType_data()
{
    // xmllint --format writes the DOCTYPE and comments back as the text had them; output
    // written from the value (sorted, or another format) cannot, and says so.
    QTest::addColumn<int>("target");
    QTest::addColumn<bool>("sortKeys");
    QTest::addColumn<bool>("kept");

    QTest::addRow("XML as written") << int(QelFormatterTarget::xml) << false << true;
    QTest::addRow("XML with sorted keys") << int(QelFormatterTarget::xml) << true << false;
    QTest::addRow("to JSON") << int(QelFormatterTarget::json) << false << false;
    QTest::addRow("to YAML") << int(QelFormatterTarget::yaml) << false << false;
}

void tst_QelJSONEngine::documentType()
{
    QFETCH(int, target);
    QFETCH(bool, sortKeys);
    QFETCH(bool, kept);
    const QString doctype = u"<!DOCTYPE note SYSTEM \"note.dtd\">"_qs;
    QelJSONEngine engine;
    const QString comment = u"<!-- source: feed -->"_qs;
    Input in = input(QelDataFormat::xml, doctype + u"\n<note>"_qs + comment + u"<b>1</b><a>2</a></note>"_qs,
                     QelFormatterTarget(QelFormatterTarget::Value(target)));
    in.sortKeys = sortKeys;
    const Output output = engine.derive(in);
    QVERIFY2(!output.text.isEmpty(), qPrintable(output.status));
    // The two text checks and the two fact checks are tied to one flag: what is missing from the
    // output must be announced, and what is kept must not be. A change that drops a comment
    // without its note fails here.
    QCOMPARE(output.text.contains(doctype), kept);
    QCOMPARE(output.text.contains(comment), kept);
    QCOMPARE(output.facts.contains(u"The DOCTYPE isn\u2019t kept in the output"_qs), !kept);
    QCOMPARE(output.facts.contains(QelDataFormat::commentsNotKeptNote()), !kept);
}

// What a YAML source holds that no output written from its value keeps is said in the facts.
void tst_QelJSONEngine::yamlFormsTheOutputCannotKeep_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("target");
    QTest::addColumn<QStringList>("notices");
    const QString comments = u"Comments aren\u2019t kept in the output"_qs;
    const QString copies = u"Anchors and aliases are written out as copies"_qs;
    QTest::addRow("Helm comment") << u"---\n# Source: app/templates/svc.yaml\nkind: Service\n"_qs << int(QelFormatterTarget::yaml) << QStringList{comments};
    QTest::addRow("comment after a value") << u"a: 1 # one\n"_qs << int(QelFormatterTarget::yaml) << QStringList{comments};
    // Inside a block scalar the # line is text of the value and not a comment, so it stays in the
    // output and no notice is due.
    QTest::addRow("hash line of a block scalar") << u"a: |\n  # kept\n"_qs << int(QelFormatterTarget::yaml) << QStringList{};
    // The merge key counts as an alias: the members of base are copied into item, and the notice
    // says so.
    QTest::addRow("merge key") << u"base: &b {x: 1}\nitem:\n  <<: *b\n"_qs << int(QelFormatterTarget::yaml) << QStringList{copies};
    // When both notices apply, comments come before copies. The test compares whole lists, so this
    // order matters.
    QTest::addRow("both") << u"a: &x 1 # one\nb: *x\n"_qs << int(QelFormatterTarget::yaml) << QStringList{comments, copies};
    QTest::addRow("neither") << u"a: 1\n"_qs << int(QelFormatterTarget::yaml) << QStringList{};
    // YAML output writes a number as it stood (0755, 493 to PyYAML and kubectl, 755 to YAML
    // 1.2); JSON output writes the value's JSON spelling, 755, and the status says so.
    const QString spelling = u"Numbers are written in JSON\u2019s spelling: "_qs;
    QTest::addRow("file mode") << u"mode: 0755\nsize: 1.50\n"_qs << int(QelFormatterTarget::yaml) << QStringList{};
    // Only 0755 is named. 1.50 is already a valid JSON number and can be written as it stands.
    QTest::addRow("file mode as JSON") << u"mode: 0755\nsize: 1.50\n"_qs << int(QelFormatterTarget::json)
                                       << QStringList{spelling + u"0755 as 755"_qs};
    // 0x1F is 1 × 16 + 15 = 31, the spelling the TOML row below expects; YAML output keeps the
    // hexadecimal form and so has no notice.
    QTest::addRow("hexadecimal") << u"mask: 0x1F\n"_qs << int(QelFormatterTarget::yaml) << QStringList{};
    QTest::addRow("hexadecimal as TOML") << u"mask: 0x1F\n"_qs << int(QelFormatterTarget::toml)
                                         << QStringList{spelling + u"0x1F as 31"_qs};
    QTest::addRow("numbers JSON spells alike") << u"a: 1.50\nb: -0\nc: 1e3\n"_qs << int(QelFormatterTarget::json)
                                               << QStringList{};
}

void tst_QelJSONEngine::yamlFormsTheOutputCannotKeep()
{
    QFETCH(QString, text);
    QFETCH(int, target);
    QFETCH(QStringList, notices);
    QelJSONEngine engine;
    const Output output
        = engine.derive(input(QelDataFormat::yaml, text, QelFormatterTarget(QelFormatterTarget::Value(target))));
    QVERIFY(!output.statusIsError);
    QStringList found;
    // Counts and sizes among the facts are passed over, and only facts with one of these three
    // phrases are kept. A notice worded without any of them would not be seen by this test.
    for (const QString &fact : output.facts)
        if (fact.contains(u"kept in the output"_qs) || fact.contains(u"copies"_qs) || fact.contains(u"spelling"_qs))
            found.append(fact);
    QCOMPARE(found, notices);
}

// The YAML Formatter writes a number or a string typed otherwise by other YAML readers as it
// stood, at every indent and minified, and for every document of a stream; PyYAML loads what
// it wrote to the value it loads from the source.
void tst_QelJSONEngine::yamlKeepsPlainScalarsAsWritten_data()
{
    QTest::addColumn<int>("indent");
    QTest::addColumn<bool>("minify");
    QTest::addColumn<bool>("sortKeys");
    QTest::addColumn<QString>("expected");
    QTest::addRow("2 spaces") << 0 << false << false
                              << u"mode: 0755\nmask: 0x1F\nsize: 1e3\nratio: .5\nflag: yes\nlimit: .inf\nflags: 0b101\n"
                                 u"count: 1_000\nports:\n  - 0o17\n  - +1\nname: app\n---\nuid: 0755"_qs;
    QTest::addRow("4 spaces") << 1 << false << false
                              << u"mode: 0755\nmask: 0x1F\nsize: 1e3\nratio: .5\nflag: yes\nlimit: .inf\nflags: 0b101\n"
                                 u"count: 1_000\nports:\n    - 0o17\n    - +1\nname: app\n---\nuid: 0755"_qs;
    QTest::addRow("sorted") << 0 << false << true
                            << u"count: 1_000\nflag: yes\nflags: 0b101\nlimit: .inf\nmask: 0x1F\nmode: 0755\nname: app\n"
                               u"ports:\n  - 0o17\n  - +1\nratio: .5\nsize: 1e3\n---\nuid: 0755"_qs;
    // Minified output puts each document on one line in flow style, with keys and the string app
    // in quotes. The word yes stays bare, since quoting it would change what a reader that takes
    // it for a boolean loads.
    QTest::addRow("minified") << 0 << true << false
                              << u"{\"mode\":0755,\"mask\":0x1F,\"size\":1e3,\"ratio\":.5,\"flag\":yes,\"limit\":.inf,"
                                 u"\"flags\":0b101,\"count\":1_000,\"ports\":[0o17,+1],\"name\":\"app\"}\n---\n{\"uid\":0755}"_qs;
}

void tst_QelJSONEngine::yamlKeepsPlainScalarsAsWritten()
{
    QFETCH(int, indent);
    QFETCH(bool, minify);
    QFETCH(bool, sortKeys);
    QFETCH(QString, expected);
    const QString source = u"mode: 0755\nmask: 0x1F\nsize: 1e3\nratio: .5\nflag: yes\nlimit: .inf\nflags: 0b101\n"
                           u"count: 1_000\nports: [0o17, +1]\nname: app\n---\nuid: 0755\n"_qs;
    QelJSONEngine engine;
    Input in = input(QelDataFormat::yaml, source, QelFormatterTarget::yaml);
    in.indent = indent;
    in.minify = minify;
    in.sortKeys = sortKeys;
    const Output output = engine.derive(in);
    QVERIFY2(!output.statusIsError, qPrintable(output.status));
    QVERIFY(output.streamText);
    QCOMPARE(*output.streamText, expected);
    // No document is chosen, so the first is in view. Its text must be the part of the stream
    // before the first separator, without the newline that precedes it.
    QCOMPARE(output.text, expected.first(expected.indexOf(u"\n---\n"_qs)));
    // With every number written as it stood, a notice about changed spelling would be untrue.
    for (const QString &fact : output.facts)
        QVERIFY2(!fact.contains(u"spelling"_qs), qPrintable(fact));

    // The source and the expected output travel through one standard input, split by a NUL
    // character, which neither text contains. The script compares the loaded values and not the
    // text, so a different layout is no failure. QSKIP leaves the function, so this check comes
    // after those that need no other program.
    const auto peer = peerOutput(u"python3"_qs,
                                 {u"-c"_qs, u"import sys, yaml\n"
                                            u"a, b = sys.stdin.read().split('\\0')\n"
                                            u"print(list(yaml.safe_load_all(a)) == list(yaml.safe_load_all(b)))"_qs},
                                 source + QChar(0) + expected);
    if (!peer || peer->isEmpty())
        QSKIP("python3 with PyYAML is not installed");
    QCOMPARE(peer->trimmed(), u"True"_qs);
}

// A form the reader does not read is named in the status line, at its place in the text.
void tst_QelJSONEngine::yamlRefusalNamesTheForm()
{
    QelJSONEngine engine;
    Input in = input(QelDataFormat::yaml, u"a: 1\n---\nb: !!str 2\n"_qs);
    in.document = 1;
    const Output output = engine.derive(in);
    QVERIFY(output.statusIsError);
    QCOMPARE(output.issue->line, 3);
    // The column is that of the tag itself: in "b: !!str 2" the first ! is the fourth character.
    // The line again counts from the start of the stream.
    QCOMPARE(output.issue->column, 4);
    QCOMPARE(output.issue->detail, u"Line 3: tags are not supported"_qs);

    // A flow sequence left open names where the reader stopped.
    Input openSequence = input(QelDataFormat::yaml, u"a: 1\nports: [80, 443\n"_qs);
    openSequence.revision = 2;
    const Output open = engine.derive(openSequence);
    QVERIFY(open.statusIsError);
    QCOMPARE(open.issue->line, 2);
    // "ports: [80, 443" has 15 characters, so column 16 is just past its end, where the closing
    // bracket is missing.
    QCOMPARE(open.issue->column, std::optional<int>(16));
    QCOMPARE(open.title, u"Invalid YAML \u00b7 Line 2, column 16"_qs);
}

// Copy and Save hold every document of a stream, whichever is in view, as yq writes the
// stream: YAML documents after "---" lines (yq -y), JSON values one after another (yq .).
void tst_QelJSONEngine::yamlStreamIsWrittenWhole_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<QStringList>("yq");
    QTest::addColumn<QString>("whole");
    const QString stream = u"name: ci\nevent: push\n---\njobs:\n  build:\n    steps: [checkout, test]\n"_qs;
    QTest::addRow("yaml") << int(QelFormatterTarget::yaml) << QStringList{u"-y"_qs, u"."_qs}
                          << u"name: ci\nevent: push\n---\njobs:\n  build:\n    steps:\n      - checkout\n      - test"_qs;
    QTest::addRow("json") << int(QelFormatterTarget::json) << QStringList{u"."_qs}
                          << u"{\n  \"name\": \"ci\",\n  \"event\": \"push\"\n}\n{\n  \"jobs\": {\n    \"build\": {\n"
                             "      \"steps\": [\n        \"checkout\",\n        \"test\"\n      ]\n    }\n  }\n}"_qs;
}

void tst_QelJSONEngine::yamlStreamIsWrittenWhole()
{
    QFETCH(int, target);
    QFETCH(QStringList, yq);
    QFETCH(QString, whole);
    const QString stream = u"name: ci\nevent: push\n---\njobs:\n  build:\n    steps: [checkout, test]\n"_qs;
    QelJSONEngine engine;
    Input in = input(QelDataFormat::yaml, stream, QelFormatterTarget::Value(target));
    // The whole stream must come out the same for either choice, while the text holds only the
    // chosen document and must occur within the stream.
    for (const int document : {0, 1}) {
        in.document = document;
        const Output output = engine.derive(in);
        QCOMPARE(output.documents, 2);
        QVERIFY(output.streamText);
        QCOMPARE(*output.streamText, whole);
        QVERIFY(output.streamText->contains(output.text));
    }
    const auto peer = peerOutput(u"yq"_qs, yq, stream);
    if (!peer)
        QSKIP("yq is not installed");
    // The peer's output is trimmed because the expected text has no newline at its end.
    QCOMPARE(peer->trimmed(), whole);
}

void tst_QelJSONEngine::yamlDocuments()
{
    QelJSONEngine engine;
    Input in = input(QelDataFormat::yaml, u"a: 1\n---\nb: 1\njunk\n"_qs);
    in.document = 5; // beyond the last: the last is shown
    const Output output = engine.derive(in);
    QVERIFY(output.statusIsError);
    QCOMPARE(output.issue->line, 4);
    QCOMPARE(output.issue->detail, u"Line 4: cannot parse \"junk\""_qs);
    // The stream reads as a whole, as yq reads it: its fault shows whichever document is chosen.
    in.document = -4;
    in.revision = 2;
    QCOMPARE(engine.derive(in).issue->line, 4);
    in = input(QelDataFormat::yaml, u"a: 1\n---\nb: 1\n"_qs);
    // An index below zero shows the first document, as one past the end shows the last.
    in.document = -4;
    in.revision = 3;
    QCOMPARE(engine.derive(in).text, u"{\n  \"a\": 1\n}"_qs);
    // yq reads two empty documents, each null.
    in = input(QelDataFormat::yaml, u"---\n---"_qs);
    in.revision = 4;
    const Output separators = engine.derive(in);
    QCOMPARE(separators.documents, 2);
    QCOMPARE(separators.text, u"null"_qs);

    in = input(QelDataFormat::yaml, u"# only a comment\n"_qs);
    QCOMPARE(engine.derive(in).text, u"null"_qs);
    in = input(QelDataFormat::yaml, u"a: 1\r\n---\r\nb: 2\r\n"_qs);
    // Separator lines that end in a carriage return and a newline must still split the stream into
    // two documents.
    in.revision = 9;
    const Output crlf = engine.derive(in);
    QCOMPARE(crlf.documents, 2);
    QCOMPARE(crlf.statusIsError, false);
    in = input(QelDataFormat::yaml, u" \n\n  "_qs);
    // A blank text is neither valid nor invalid and gets an empty status, whereas a text with only
    // a comment is a document and reads as null.
    in.revision = 10;
    QCOMPARE(engine.derive(in).status, QString());
}

void tst_QelJSONEngine::tree()
{
    Output output;
    // The same Output goes through all four calls, so treeRows() must replace the rows and
    // branches of the call before and not add to them: 6 rows here, then 2, then 1.
    QelJSONEngine::treeRows(json(uR"({"a":[1,2],"s":"q\"","my key":null})"), {}, output);
    // A container shows its number of children beside its type, and a string is shown as a JSON
    // literal, so the quote in q" appears escaped. A key with a space gets a bracketed path.
    QCOMPARE(treeSummary(output),
             (QStringList{u"0 root object \u00b7 3  $"_qs, u"1 a array \u00b7 2  $.a"_qs, u"2 0 number 1 $.a[0]"_qs,
                          u"2 1 number 2 $.a[1]"_qs, u"1 s string \"q\\\"\" $.s"_qs,
                          u"1 my key null null $[\"my key\"]"_qs}));
    QCOMPARE(output.branches, (QStringList{u"$"_qs, u"$.a"_qs}));
    QCOMPARE(output.tree[0].keyColor, QelTone(QelTone::Key));
    // Array positions are dimmer than object keys: row 2 is item 0 of a, while row 0 is the root.
    QCOMPARE(output.tree[2].keyColor, QelTone(QelTone::Dim2));
    QCOMPARE(output.tree[2].valueColor, QelTone(QelTone::Number));
    QCOMPARE(output.tree[5].valueColor, QelTone(QelTone::Keyword));

    // A folded node keeps its row and its place among the branches, so it can be unfolded again.
    // Its children give way to a one-line preview in the value column.
    QelJSONEngine::treeRows(json(uR"({"a":[1,2]})"), {u"$.a"_qs}, output);
    QCOMPARE(treeSummary(output), (QStringList{u"0 root object \u00b7 1  $"_qs, u"1 a array \u00b7 2 [ 1, 2 ] $.a"_qs}));
    QCOMPARE(output.branches, (QStringList{u"$"_qs, u"$.a"_qs}));
    QVERIFY(output.tree[1].isCollapsed);

    QelJSONEngine::treeRows(json(uR"({"a":[1,2]})"), {u"$"_qs}, output);
    QCOMPARE(output.tree.size(), 1);
    // With the root folded, the array below it isn't reached and so isn't listed as a branch.
    QCOMPARE(output.branches, QStringList{u"$"_qs});

    QelJSONEngine::treeRows(json(u"7"), {}, output);
    QCOMPARE(treeSummary(output), QStringList{u"0 root number 7 $"_qs});
    QVERIFY(output.branches.isEmpty());
}

void tst_QelJSONEngine::previews_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("preview");
    QTest::addRow("empty array") << u"[]"_qs << u"[ ]"_qs;
    QTest::addRow("empty object") << u"{}"_qs << u"{ }"_qs;
    // Within an array preview, nested containers shrink to their sizes, so {"a":1} is {1} and
    // [1,2] is [2], and strings lose their quotes.
    QTest::addRow("objects") << uR"([{"a":1},{},[1,2],"s"])"_qs << u"[ {1}, {0}, [2], s ]"_qs;
    // A first item of 61 characters doesn't fit, and the preview then shows only the ellipsis and
    // not a cut string.
    QTest::addRow("long first string") << u"[\""_qs + QString(61, u'x') + u"\"]"_qs << u"[ \u2026 ]"_qs;
    // An object's preview lists keys without values. Of these nine keys the first eight appear and
    // an ellipsis stands for india.
    QTest::addRow("many keys") << uR"({"alpha":1,"bravo":2,"charlie":3,"delta":4,"echo":5,"foxtrot":6,"golf":7,"hotel":8,"india":9})"_qs
                               << u"{ alpha, bravo, charlie, delta, echo, foxtrot, golf, hotel, \u2026 }"_qs;
}

void tst_QelJSONEngine::previews()
{
    QFETCH(QString, value);
    QFETCH(QString, preview);
    QCOMPARE(QelJSONEngine::collapsedPreview(json(value)), preview);
}

// An array is a table source once at least one of its items is an object, and an object at the
// root is offered as "$ (keys)". Arrays of plain numbers aren't offered.
void tst_QelJSONEngine::sources_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("sources");
    QTest::addColumn<QString>("source");
    QTest::addRow("scalar") << u"1"_qs << QStringList{} << QString();
    QTest::addRow("numbers") << u"[1,2]"_qs << QStringList{} << QString();
    QTest::addRow("one object among numbers") << uR"([1,{"a":1}])"_qs << QStringList{u"$"_qs} << u"$"_qs;
    // The search goes down through the first item to its tags array. An array is preferred as the
    // default, so $.items is chosen although "$ (keys)" is listed first.
    QTest::addRow("nested") << uR"({"items":[{"tags":[{"t":1}]}]})"_qs
                            << QStringList{u"$ (keys)"_qs, u"$.items"_qs, u"$.items[0].tags"_qs} << u"$.items"_qs;
    QTest::addRow("scalar members") << uR"({"a":1})"_qs << QStringList{u"$ (keys)"_qs} << u"$ (keys)"_qs;
    QTest::addRow("blank key") << uR"([{"my list":[{"a":1}]}])"_qs << QStringList{u"$"_qs, u"$[0][\"my list\"]"_qs}
                               << u"$"_qs;
}

void tst_QelJSONEngine::sources()
{
    QFETCH(QString, value);
    QFETCH(QStringList, sources);
    QFETCH(QString, source);
    Output output;
    // The requested source $.stale is in none of the rows' lists, so each result must be the
    // default and not the request.
    QelJSONEngine::tableSources(json(value), u"$.stale"_qs, output);
    QCOMPARE(output.sources, sources);
    QCOMPARE(output.source.value_or(QString()), source);
}

void tst_QelJSONEngine::tables()
{
    Output output;
    const QelJSON records = json(uR"([{"a":1},{"b":{"x":1},"a":"s"},{"a":[1,2],"b":null}])");
    // table() works from the source that tableSources() leaves in the Output, so this call has to
    // come first for each new value.
    QelJSONEngine::tableSources(records, std::nullopt, output);
    QelJSONEngine::table(records, std::nullopt, output);
    QCOMPARE(output.columns.size(), 2);
    QCOMPARE(output.columns[0].label, u"a"_qs);
    // The columns are the keys of all records together. A key the record lacks gives an empty
    // cell, which differs from an explicit null, and nested values show only their size.
    QCOMPARE(tableTexts(output), (QStringList{u"0:1|"_qs, u"1:\"s\"|{1}"_qs, u"2:[2]|null"_qs}));
    QCOMPARE(output.rows[0].cells[1].color, QelTone(QelTone::Faint));
    QCOMPARE(output.rows[1].cells[1].color, QelTone(QelTone::Dim));
    QCOMPARE(output.rows[1].cells[0].path, u"$[1].a"_qs);

    // Row ids are positions in the source and survive sorting. Record 1 is the only one whose b is
    // neither missing nor null, and it comes first; the true in Sort shows as an up arrow.
    QelJSONEngine::table(records, QelJSONModel::Sort{u"b"_qs, true}, output);
    QCOMPARE(output.rows[0].id, 1);
    QVERIFY(output.columns[1].isSorted);
    QCOMPARE(output.columns[1].arrow, u"\u2191"_qs);
    QVERIFY(!output.columns[0].isSorted);
    // Sorting by a key that is no column keeps the source order and marks no column, as can happen
    // when the sort was chosen for another table.
    QelJSONEngine::table(records, QelJSONModel::Sort{u"zzz"_qs, true}, output);
    QCOMPARE(output.rows[0].id, 0);
    QVERIFY(!output.columns[0].isSorted && !output.columns[1].isSorted);

    const QelJSON strings = json(uR"(["x","y"])");
    // An array of strings isn't offered by tableSources(), so the source is set by hand. Items
    // that aren't objects then share a single column named "value".
    output.source = u"$"_qs;
    QelJSONEngine::table(strings, std::nullopt, output);
    QCOMPARE(output.columns.size(), 1);
    QCOMPARE(output.columns[0].label, u"value"_qs);
    QCOMPARE(tableTexts(output), (QStringList{u"0:\"x\""_qs, u"1:\"y\""_qs}));
    QCOMPARE(output.rows[1].cells[0].path, u"$[1]"_qs);

    const QelJSON object = json(uR"({"n":1,"s":"t"})");
    QelJSONEngine::tableSources(object, std::nullopt, output);
    QelJSONEngine::table(object, std::nullopt, output);
    // An object is laid out as one row per member with three columns: key, value and type. The
    // path of a value cell leads to the member, here $.s.
    QCOMPARE(tableTexts(output), (QStringList{u"0:\"n\"|1|number"_qs, u"1:\"s\"|\"t\"|string"_qs}));
    QCOMPARE(output.rows[0].cells[0].color, QelTone(QelTone::String));
    QCOMPARE(output.rows[0].cells[2].color, QelTone(QelTone::Dim3));
    QCOMPARE(output.rows[1].cells[1].path, u"$.s"_qs);
}

void tst_QelJSONEngine::paths()
{
    // A key goes after a dot only if it can't be misread there. A space forces brackets; a letter
    // such as ï may stand inside a plain key, but é as the first character forces brackets.
    QCOMPARE(QelJSONEngine::appendPathKey(u"$"_qs, u"id"_qs), u"$.id"_qs);
    QCOMPARE(QelJSONEngine::appendPathKey(u"$"_qs, u"list price"_qs), u"$[\"list price\"]"_qs);
    QCOMPARE(QelJSONEngine::appendPathKey(u"$"_qs, u"na\u00efve"_qs), u"$.na\u00efve"_qs);
    QCOMPARE(QelJSONEngine::appendPathKey(u"$"_qs, u"\u00e9"_qs), u"$[\"\u00e9\"]"_qs);
    const QelJSON root = json(uR"({"items":[1,{"a.b":2,"a":{"b":3}}],"a":{"b":4},"a.b":5})");
    QCOMPARE(QelJSONEngine::valueAtPath(u"$.items[1]", root)->size(), 2);
    // An index past the end gives no value, and so does an index applied to an object, as on the
    // next line.
    QCOMPARE(QelJSONEngine::valueAtPath(u"$.items[5]", root), std::nullopt);
    QCOMPARE(QelJSONEngine::valueAtPath(u"$[0]", root), std::nullopt);
    // The root has both a key "a.b" with 5 and an object a whose b is 4. The bracketed form must
    // reach the first and the dotted form the second, or paths made by appendPathKey() would lead
    // to the wrong value.
    QCOMPARE(QelJSONEngine::valueAtPath(u"$[\"a.b\"]", root), QelJSON(5));
    QCOMPARE(QelJSONEngine::valueAtPath(u"$.a.b", root), QelJSON(4));
    QCOMPARE(QelJSONEngine::valueAtPath(u"$.items[1][\"a.b\"]", root), QelJSON(2));
    // The label that tableSources() gives an object at the root must resolve to the root, since it
    // is used as a path like the others.
    QCOMPARE(QelJSONEngine::valueAtPath(u"$ (keys)", root), root);
    QCOMPARE(QelJSONEngine::valueAtPath(u"$", root), root);
    QCOMPARE(QelJSONEngine::valueAtPath(u"$.items[99999999999999999999999]", root), QelJSON(1));
}

void tst_QelJSONEngine::xpath()
{
    QString text = u"<root>"_qs;
    // Makes more items than the 500 matches that are kept, so the limit is reached.
    for (int i = 0; i < 600; ++i)
        text += u"<item/>"_qs;
    text += u"<!-- c --><x a=\"1\">t</x></root>"_qs;
    const auto document = QelXMLDocument::load(text);
    QVERIFY(document);
    Output output;
    QelJSONEngine::applyXPath(u"//item", *document, output);
    QCOMPARE(output.xpathMatches.size(), 500);
    // Positions in the path count from 1 as in XPath, so the match with id 1 is item[2]. An
    // element without siblings of its name has no position, as /root/x shows below.
    QCOMPARE(output.xpathMatches[1].path, u"/root/item[2]"_qs);
    QCOMPARE(output.xpathMatches[1].id, 1);
    QCOMPARE(output.xpathMatches[1].xml, u"<item/>"_qs);

    // Each query starts from an empty Output, so neither matches nor an error of the previous one
    // can satisfy the checks.
    output = {};
    // An expression that yields a number gives one match with the expression itself as its path.
    // The count is 600, so the limit on listed matches doesn't touch the evaluation.
    QelJSONEngine::applyXPath(u"count(//item)", *document, output);
    QCOMPARE(output.xpathMatches.size(), 1);
    QCOMPARE(output.xpathMatches[0].path, u"count(//item)"_qs);
    QCOMPARE(output.xpathMatches[0].xml, u"600"_qs);

    output = {};
    QelJSONEngine::applyXPath(u"//x/@a | //x/text()", *document, output);
    // An attribute match shows just its value and has @ and its name in the path; a text node's
    // path ends in text().
    QCOMPARE(output.xpathMatches.size(), 2);
    QCOMPARE(output.xpathMatches[0].path, u"/root/x/@a"_qs);
    QCOMPARE(output.xpathMatches[0].xml, u"1"_qs);
    QCOMPARE(output.xpathMatches[1].path, u"/root/x/text()"_qs);

    output = {};
    QelJSONEngine::applyXPath(u"//item[", *document, output);
    QCOMPARE(output.xpathError, u"Not a valid XPath expression"_qs);
    output = {};
    QelJSONEngine::applyXPath(u"//nothing", *document, output);
    // Finding nothing is a valid result: no matches and no error, unlike the unfinished expression
    // before it.
    QVERIFY(output.xpathMatches.isEmpty());
    QCOMPARE(output.xpathError, std::nullopt);

    // The engine runs the query only for an XML source with a non-blank XPath.
    QelJSONEngine engine;
    Input in = input(QelDataFormat::xml, text, QelFormatterTarget::xml);
    in.xpath = u" \t"_qs;
    QVERIFY(engine.derive(in).xpathMatches.isEmpty());
    in.xpath = u"//x"_qs;
    QCOMPARE(engine.derive(in).xpathMatches.size(), 1);
}

// Rows marked true are refused for what they would expand to or how deeply they nest; rows marked
// false are plain syntax faults. 65 nested YAML sequences and 600 nested JSON arrays lie past the
// respective limits.
void tst_QelJSONEngine::refusalsOfferNoFix_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("refusal");
    using namespace InflatingInputs;
    QTest::addRow("billion laughs") << int(QelDataFormat::xml) << xmlBillionLaughs() << true;
    QTest::addRow("yaml aliases of aliases") << int(QelDataFormat::yaml) << yamlAliasesOfAliases(10, 9) << true;
    QTest::addRow("yaml long string aliased") << int(QelDataFormat::yaml) << yamlLongStringAliased(2'000'000, 10) << true;
    QTest::addRow("yaml nested past the limit") << int(QelDataFormat::yaml) << u"- "_qs.repeated(65) + u"x"_qs << true;
    QTest::addRow("json nested past the limit") << int(QelDataFormat::json) << u"["_qs.repeated(600) + u"]"_qs.repeated(600) << true;
    QTest::addRow("xml syntax") << int(QelDataFormat::xml) << u"<a><b></a>"_qs << false;
    QTest::addRow("yaml syntax") << int(QelDataFormat::yaml) << u"a: [1"_qs << false;
    QTest::addRow("json syntax") << int(QelDataFormat::json) << u"{\"a\":}"_qs << false;
}

// A refused document is as its writer meant it: the status line offers no fix, and neither does
// the error view, where a syntax fault still gets one.
void tst_QelJSONEngine::refusalsOfferNoFix()
{
    QFETCH(int, source);
    QFETCH(QString, text);
    QFETCH(bool, refusal);
    QelJSONEngine engine;
    const Output output = engine.derive(input(QelDataFormat::Value(source), text));
    QVERIFY(output.statusIsError);
    QCOMPARE(output.refusal, refusal);
    QelFormatterScreen::StatusInput status;
    status.inputBlank = false;
    status.source = QelDataFormat::Value(source);
    // The offer depends on the refusal flag and not on a repaired text being ready: {"a":} has
    // none in invalid(), yet here it must still offer a fix.
    QCOMPARE(QelFormatterScreen::status(status, output).canFixInput, !refusal);
}

// Runs the tests with a core application and no GUI, so what they call must work without windows
// or fonts. The .moc file has to be included below because the class with Q_OBJECT is declared in
// this source file and not in a header.
QTEST_GUILESS_MAIN(tst_QelJSONEngine)
#include "tst_QelJSONEngine.moc"
