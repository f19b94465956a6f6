/*
 * Tests conversion between text formats at two levels: the single readers and writers of
 * ConverterCodecs, and ConverterFormat::convert(), which picks or is given a source, reads the
 * text to a QelJSON value and writes the target. Most tests are tables whose rows hold an input
 * and its exact output, error and facts. CSV reading and XML round trips are also compared with
 * what Python makes of the same text; without Python that last step is skipped. The remaining
 * tests cover detection, nesting and size limits, and tables long enough to be read in pieces.
 */
#include "Engines/Conversion/ConverterCodecs.h"
#include "Engines/Conversion/ConverterFormats.h"
#include "PeerProgram.h"
#include "Support/InflatingInputs.h"

#include <QLocale>
#include <QTest>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;

namespace {

// Parses a fixture and ends the whole run when it is malformed. QVERIFY can't be used here, since
// it returns without a value from the function it stands in.
QelJSON json(const QString &text)
{
    auto value = QelJSON::parse(text);
    if (!value)
        qFatal("bad fixture: %s", qPrintable(value.error().message));
    return *value;
}

// Comparing the text checks member order and number spelling as well as the values: 1e3 and 1000
// would differ here.
QString compact(const QelJSON &value)
{
    return value.toJSONText();
}

// Records as Python's json.dumps writes a list of lists of strings.
QString pythonListText(const QList<QStringList> &records)
{
    QString text = u"["_s;
    for (qsizetype r = 0; r < records.size(); ++r) {
        text += r ? u", ["_s : u"["_s;
        for (qsizetype f = 0; f < records[r].size(); ++f)
            text += (f ? u", "_s : QString()) + QelJSON(records[r][f]).toJSONText();
        text += u']';
    }
    return text + u']';
}

// The records Python's csv module reads (csv.reader over the text opened with newline=""),
// written by json.dumps; none without Python.
std::optional<QString> pythonRecords(const QString &text, const QString &delimiter)
{
    // Decoding as utf-8-sig drops a leading byte order mark, so the first header cell compares
    // without it. With newline='' a CRLF inside quotes reaches the reader unchanged.
    const QString script = u"import csv, io, json, sys\n"
                           "text = sys.stdin.buffer.read().decode('utf-8-sig')\n"
                           "print(json.dumps(list(csv.reader(io.StringIO(text, newline=''), delimiter=sys.argv[1]))))"_s;
    // The delimiter goes in as sys.argv[1]. print() ends its output with a line break, which
    // trimmed() takes off before the comparison.
    const auto peer = peerOutput(u"python3"_s, {u"-c"_s, script, delimiter}, text);
    return peer ? std::optional(peer->trimmed()) : std::nullopt;
}

} // namespace

// Qt Test pairs a slot with the slot of the same name ending in _data and runs the body once for
// each row. Slots without such a partner run once.
class tst_ConverterFormats : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before the first test. The expected messages group digits the English way, as in
    // 64,000,000, so the default locale is fixed and the machine's own settings can't change text
    // formed with it.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void codes();
    void inflatingInputsAreRefused_data();
    void inflatingInputsAreRefused();
    void detection_data();
    void detection();
    void conversion_data();
    void conversion();
    void records_data();
    void records();
    void delimitedTablesAsPython_data();
    void delimitedTablesAsPython();
    void delimitedReading_data();
    void delimitedReading();
    void longRecordsKeepEveryField_data();
    void longRecordsKeepEveryField();
    void delimitedWriting_data();
    void delimitedWriting();
    void longTablesReadInPieces();
    void queryReading_data();
    void queryReading();
    void queryWriting_data();
    void queryWriting();
    void deepQueryNameFails();
    void php();
    void roundTrips_data();
    void roundTrips();
    void xmlRoundTrips_data();
    void xmlRoundTrips();
};

void tst_ConverterFormats::codes()
{
    QCOMPARE(ConverterFormat::fromCode(100), ConverterFormat::csv);
    QCOMPARE(ConverterFormat::fromCode(103), ConverterFormat::phpArray);
    QCOMPARE(ConverterFormat::fromCode(3), ConverterFormat::xml);
    QCOMPARE(ConverterFormat::fromCode(2), ConverterFormat::toml);
    // 99 and 104 lie one step outside the accepted 100 and 103, so a range check that is off by
    // one fails here.
    for (int code : {10, 99, 104, -1})
        QVERIFY(!ConverterFormat::fromCode(code));
    // Going out and back for each format also proves that the codes and raw values are unique: of
    // two formats sharing a code, fromCode() could give back only one.
    for (ConverterFormat format : ConverterFormat::allCases) {
        QCOMPARE(ConverterFormat::fromCode(format.choiceCode()), format);
        QCOMPARE(ConverterFormat::fromRawValue(format.rawValue()), format);
        // Formats without a matching data format are passed over; where there is one, both must
        // show the same title.
        if (const auto data = format.dataFormat())
            QCOMPARE(data->title(), format.title());
    }
    QVERIFY(!ConverterFormat::fromRawValue(u"JSON"_s));
    QCOMPARE(ConverterFormat(ConverterFormat::jsonSchema).fileExtension(), u"schema.json"_s);
}

void tst_ConverterFormats::detection_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("format");
    QTest::addRow("csv") << u"name,size\nbox,36"_s << u"csv"_s;
    QTest::addRow("tsv") << u"name\tsize\nbox\t36"_s << u"tsv"_s;
    QTest::addRow("json array with commas") << u"[1,2,\n3]"_s << u"json"_s;
    QTest::addRow("json object") << u"{\"a\": 1,\n\"b\": 2}"_s << u"json"_s;
    // Commas alone don't make a table. In this row and the next two, a key and value pair, a #
    // line or a list dash comes first, and the answer has to be YAML.
    QTest::addRow("yaml pair is no csv") << u"key: value\nother,thing"_s << u"yaml"_s;
    QTest::addRow("comment line is no csv") << u"# comment,x\na,b"_s << u"yaml"_s;
    QTest::addRow("list item is no csv") << u"- item,x\n- b,c"_s << u"yaml"_s;
    // Python's csv module reads these as rows of 2 and 3 fields (and 3, 2, 4, 3 below); the
    // reader keeps a long row's extra values, so a ragged table converts whole.
    QTest::addRow("ragged rows") << u"a,b\n1,2,3"_s << u"csv"_s;
    QTest::addRow("short and long rows") << u"id,name,qty\n1,apple\n2,pear,3,extra\n4,fig,5"_s << u"csv"_s;
    QTest::addRow("ragged semicolons") << u"id;amount\n1;1,50\n2;3,25;paid"_s << u"csv"_s;
    // Only one of the three records has a second field, too few for a table, unlike the ragged
    // rows above.
    QTest::addRow("mostly single values are no csv") << u"a,b\nfirst\nsecond"_s << u"yaml"_s;
    QTest::addRow("one field") << u"a\nb"_s << u"yaml"_s;
    QTest::addRow("question query") << u"?page=2"_s << u"queryString"_s;
    QTest::addRow("pairs query") << u"a=1&b=2"_s << u"queryString"_s;
    // Without a leading question mark, one pair alone is logfmt, not a query. The next row has an
    // ampersand, but its second pair holds two equals signs, so it is logfmt as well.
    QTest::addRow("lone pair") << u"a=1"_s << u"logfmt"_s;
    QTest::addRow("two equals") << u"a=1&b=x=y"_s << u"logfmt"_s;
    QTest::addRow("space in query") << u"name=two words&x=1"_s << u"yaml"_s;
    QTest::addRow("toml") << u"title = \"x\"\n[owner]\nname = \"y\""_s << u"toml"_s;
    QTest::addRow("xml") << u"<a>1</a>"_s << u"xml"_s;
    // Detection has an answer for blank text too, so callers needn't handle a missing format.
    QTest::addRow("blank") << u"  \n "_s << u"yaml"_s;
    // The text detection's answer where it names a format the converter reads.
    QTest::addRow("broken json") << u"{\"a\": [1 2]}"_s << u"json"_s;
    // A YAML reader would take this as a flow mapping, but the answer must be JSON, the format the
    // text most resembles.
    QTest::addRow("object with unquoted keys") << u"{users: [{id: 0}]}"_s << u"json"_s;
    QTest::addRow("json lines") << u"{\"level\":\"info\",\"msg\":\"up\"}\n{\"level\":\"warn\",\"msg\":\"slow\"}"_s
                                << u"jsonLines"_s;
    QTest::addRow("pyproject") << u"[project]\nname = \"demo\"\nversion = \"0.1.0\""_s << u"toml"_s;
    QTest::addRow("compose") << u"services:\n  web:\n    image: nginx\n"_s << u"yaml"_s;
    // Past 20,000 characters the record cut short by the window does not count.
    QTest::addRow("long csv") << u"id,name\n"_s + QString(u"12345,item\n"_s).repeated(3000) << u"csv"_s;
}

void tst_ConverterFormats::detection()
{
    QFETCH(QString, text);
    // QTEST compares with the current row's value in the named column, so that column needs no
    // QFETCH.
    QTEST(ConverterFormat::detect(text).rawValue(), "format");
}

void tst_ConverterFormats::conversion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("source"); // empty: detect
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("output");
    // Holds the exact message, an empty string for success, or the marker x, for which
    // conversion() checks only how the TOML writer's message begins.
    QTest::addColumn<QString>("error");
    // Compared as a whole list, so the order of the facts counts. The failing rows expect an empty
    // list.
    QTest::addColumn<QStringList>("facts");
    // Blank text is no error: output, error and facts all stay empty.
    QTest::addRow("blank") << u" \n"_s << QString() << u"yaml"_s << QString() << QString() << QStringList();
    // A TOML document is a table at its root, so an array can't stand alone and is put under the
    // key items.
    QTest::addRow("array to toml") << u"[1,2]"_s << QString() << u"toml"_s << u"items = [1, 2]"_s << QString()
                                   << QStringList{u"Array wrapped as items"_s};
    // A bare number has no name to use as a parameter either, so it takes the same wrapping and
    // becomes items=5.
    QTest::addRow("number to query") << u"5"_s << u"json"_s << u"queryString"_s << u"items=5"_s << QString()
                                     << QStringList{u"Array wrapped as items"_s, u"1 parameter"_s};
    // The text is valid JSON, but the chosen source decides: a format that can only be written is
    // refused whatever the input holds.
    QTest::addRow("php source") << u"[]"_s << u"phpArray"_s << u"json"_s << QString()
                                << u"PHP array is an output format"_s << QStringList();
    QTest::addRow("typescript source") << u"[]"_s << u"typeScript"_s << u"json"_s << QString()
                                       << u"TypeScript is an output format"_s << QStringList();
    // The line count is that of the output, not the input: two brackets and four lines for each of
    // the two objects make 10.
    QTest::addRow("csv to json") << u"id,name\n1,box\n2,lid\n"_s << QString() << u"json"_s
                                 << u"[\n  {\n    \"id\": 1,\n    \"name\": \"box\"\n  },\n  {\n    \"id\": 2,\n"
                                    "    \"name\": \"lid\"\n  }\n]"_s
                                 << QString() << QStringList{u"10 lines"_s};
    // Nested objects become dotted columns, while an array stays JSON text in one cell, quoted for
    // its comma. The header joins the keys of both rows, so the first row ends in an empty c and
    // the second begins with an empty a.b.
    QTest::addRow("json to csv") << u"[{\"a\":{\"b\":1}},{\"c\":[1,2]}]"_s << QString() << u"csv"_s
                                 << u"a.b,c\n1,\n,\"[1,2]\""_s << QString() << QStringList{u"2 rows"_s, u"2 columns"_s};
    QTest::addRow("null in toml") << u"{\"a\":null}"_s << u"json"_s << u"toml"_s << QString() << u"x"_s
                                  << QStringList();
    // Detected as JSON, the input is read; TOML's writer has the reason, and the input is not blamed.
    QTest::addRow("null in toml, detected") << u"{\"a\":null}"_s << QString() << u"toml"_s << QString() << u"x"_s
                                            << QStringList();
    // Truncated JSON is no YAML flow either: JSON's own message tells where it ends (Python:
    // "Expecting ',' delimiter: line 2 column 6 (char 15)").
    QTest::addRow("truncated json") << u"{\"a\": [1,\n  \"b\": 2"_s << QString() << u"yaml"_s << QString()
                                    << u"Read as JSON. Expected ',' or ']' after array element in JSON at position 15 (line 2 column 6)"_s
                                    << QStringList();
    // Read as YAML, this flow mapping held the string "1 2" and converted without a word
    // (Python: "Expecting ',' delimiter: line 1 column 10 (char 9)").
    QTest::addRow("json missing a comma") << u"{\"a\": [1 2]}"_s << QString() << u"yaml"_s << QString()
                                          << u"Read as JSON. Expected ',' or ']' after array element in JSON at position 9 (line 1 column 10)"_s
                                          << QStringList();
    // Python: "Expecting ',' delimiter: line 2 column 28 (char 64)"; the JavaScript wording has
    // no place for a text that stops short, so the line is added.
    QTest::addRow("json cut short") << u"{\"users\": [{\"id\": 1, \"name\": \"Ada\"},\n  {\"id\": 2, \"name\": \"Linus\""_s
                                    << QString() << u"yaml"_s << QString()
                                    << u"Read as JSON. Unexpected end of JSON input (line 2)"_s << QStringList();
    // The CSV tool's reader finds the semicolons; a decimal comma and a line break inside
    // quotes stay in their cells.
    QTest::addRow("semicolon csv detected")
        << u"name;amount;city\r\nAda;\"1.234,50\";\"New\r\nYork\"\r\nLin;7;Oslo\r\n"_s << QString() << u"json"_s
        << u"[\n  {\n    \"name\": \"Ada\",\n    \"amount\": \"1.234,50\",\n    \"city\": \"New\\r\\nYork\"\n  },\n"
           "  {\n    \"name\": \"Lin\",\n    \"amount\": 7,\n    \"city\": \"Oslo\"\n  }\n]"_s
        << QString() << QStringList{u"Semicolon-separated"_s, u"12 lines"_s};
    // Naming csv as the source doesn't fix the delimiter: the semicolon is still found, and the
    // quoted one stays in its cell.
    QTest::addRow("semicolon csv forced") << u"a;b\n\"x;y\";2"_s << u"csv"_s << u"json"_s
                                          << u"[\n  {\n    \"a\": \"x;y\",\n    \"b\": 2\n  }\n]"_s << QString()
                                          << QStringList{u"Semicolon-separated"_s, u"6 lines"_s};
    // With a header of two names, the rows of 3 and 4 fields add column3 and column4. The last row
    // fits and gets neither, which makes 3 + 4 + 2 = 9 lines.
    QTest::addRow("long rows forced") << u"a,b\n1,2,3\n4,5,6,7\n8,9"_s << u"csv"_s << u"yaml"_s
                                      << u"- a: 1\n  b: 2\n  column3: 3\n- a: 4\n  b: 5\n  column3: 6\n  column4: 7\n"
                                         "- a: 8\n  b: 9"_s
                                      << QString()
                                      << QStringList{u"9 lines"_s,
                                                     u"2 rows longer than the header: extra values kept as column3 to column4"_s};
    // One row and one extra column: the fact uses the singular and gives a single name instead of
    // a range.
    QTest::addRow("one long row") << u"a\tb\n1\t2\t3"_s << u"tsv"_s << u"json"_s
                                  << u"[\n  {\n    \"a\": 1,\n    \"b\": 2,\n    \"column3\": 3\n  }\n]"_s << QString()
                                  << QStringList{u"7 lines"_s, u"1 row longer than the header: extra values kept as column3"_s};
    // The output is written from the value, which keeps no comment and no anchor.
    QTest::addRow("yaml comments") << u"# Source: chart/templates/service.yaml\nkind: Service # the kind\n"_s << QString()
                                   << u"json"_s << u"{\n  \"kind\": \"Service\"\n}"_s << QString()
                                   << QStringList{u"3 lines"_s, u"Comments aren\u2019t kept in the output"_s};
    // The document marker goes as well as the comment, even from YAML to YAML, because the output
    // is written from the value.
    QTest::addRow("yaml comments to yaml") << u"---\n# Source: a.yaml\nkind: Service\n"_s << u"yaml"_s << u"yaml"_s
                                           << u"kind: Service"_s << QString()
                                           << QStringList{u"1 line"_s, u"Comments aren\u2019t kept in the output"_s};
    // Not the same as blank input: a document of comments alone has the value null, so it gives
    // output and facts.
    QTest::addRow("yaml comments only") << u"# nothing yet\n"_s << u"yaml"_s << u"json"_s << u"null"_s << QString()
                                        << QStringList{u"1 line"_s, u"Comments aren\u2019t kept in the output"_s};
    // Python's tomllib and xml.etree read the same values and drop the comments likewise.
    QTest::addRow("toml comments") << u"# Cargo\n[package]\nname = \"tool\" # the crate\n"_s << QString() << u"json"_s
                                   << u"{\n  \"package\": {\n    \"name\": \"tool\"\n  }\n}"_s << QString()
                                   << QStringList{u"5 lines"_s, u"Comments aren\u2019t kept in the output"_s};
    // The hash is part of a string here, so the facts must not speak of comments.
    QTest::addRow("toml hash in a string") << u"a = \"x # y\"\n"_s << u"toml"_s << u"json"_s
                                           << u"{\n  \"a\": \"x # y\"\n}"_s << QString() << QStringList{u"3 lines"_s};
    // Element text stays a string: "1" is quoted here, whereas a CSV cell holding 1 becomes a
    // number.
    QTest::addRow("xml comments") << u"<!-- exported -->\n<a><!-- note --><b>1</b></a>"_s << QString() << u"json"_s
                                  << u"{\n  \"a\": {\n    \"b\": \"1\"\n  }\n}"_s << QString()
                                  << QStringList{u"5 lines"_s, u"Comments aren\u2019t kept in the output"_s};
    // The comment marker appears only once the entities are decoded. It is text, so it is kept and
    // no comment is reported.
    QTest::addRow("xml comment marker in text") << u"<a>&lt;!-- not one --&gt;</a>"_s << u"xml"_s << u"json"_s
                                                << u"{\n  \"a\": \"<!-- not one -->\"\n}"_s << QString()
                                                << QStringList{u"3 lines"_s};
    // Both base and copy hold the whole mapping in the output, which is why it has 8 lines.
    QTest::addRow("yaml anchors") << u"base: &b\n  x: 1\ncopy: *b\n"_s << QString() << u"json"_s
                                  << u"{\n  \"base\": {\n    \"x\": 1\n  },\n  \"copy\": {\n    \"x\": 1\n  }\n}"_s
                                  << QString() << QStringList{u"8 lines"_s, u"Anchors and aliases are written out as copies"_s};
    // JSON has no inf or nan: the conversion says so instead of writing null (Python's
    // json.dumps writes Infinity and NaN, which no JSON reader takes). YAML and TOML carry them:
    // PyYAML reads .inf, -.inf and .nan as tomllib reads inf, -inf and nan.
    QTest::addRow("toml inf to json") << u"[limits]\nmax = inf\nmin = -inf\n"_s << u"toml"_s << u"json"_s << QString()
                                      << u"JSON has no inf ($.limits.max): it can\u2019t be written without changing it. "
                                         "YAML and TOML keep it."_s
                                      << QStringList();
    // JSON Lines has the same gap as JSON. The path names the member at fault, $.b, and the sound
    // value of a doesn't save the conversion.
    QTest::addRow("toml nan to json lines") << u"a = 1\nb = nan\n"_s << u"toml"_s << u"jsonLines"_s << QString()
                                            << u"JSON has no nan ($.b): it can\u2019t be written without changing it. "
                                               "YAML and TOML keep it."_s
                                            << QStringList();
    // The value is carried over but spelled anew: TOML's inf becomes YAML's .inf.
    QTest::addRow("toml inf to yaml") << u"a = inf\nb = -inf\nc = nan\n"_s << u"toml"_s << u"yaml"_s
                                      << u"a: .inf\nb: -.inf\nc: .nan"_s << QString() << QStringList{u"3 lines"_s};
    // A key that is no XML name is written as one, and the facts say which.
    QTest::addRow("keys made xml names") << u"{\"r\":{\"a b\":1,\"1x\":2,\"ok\":3,\"@d e\":4}}"_s << u"json"_s << u"xml"_s
                                         << u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r d_e=\"4\">\n  <a_b>1</a_b>\n  <_1x>2</_1x>\n"
                                            "  <ok>3</ok>\n</r>"_s
                                         << QString()
                                         << QStringList{u"6 lines"_s, u"3 keys made XML names: \u201cd e\u201d, \u201ca b\u201d, \u201c1x\u201d"_s};
    // YAML to YAML keeps a plain scalar as it stood where JSON's spelling would read otherwise
    // to YAML 1.1 readers (0755 is 493 to PyYAML, 1e3 a string, yes true); other targets write
    // the value, and the facts say how a number is spelled anew.
    const QString plainScalars = u"mode: 0755\nsize: 1e3\nflag: yes\nlimit: .inf\nquoted: \"0755\"\n"_s;
    // The quoted 0755 keeps its quotes and stays a string, apart from the plain 0755 in the first
    // line.
    QTest::addRow("yaml plain scalars to yaml") << plainScalars << u"yaml"_s << u"yaml"_s
                                                << u"mode: 0755\nsize: 1e3\nflag: yes\nlimit: .inf\nquoted: \"0755\""_s
                                                << QString() << QStringList{u"5 lines"_s};
    // The same scalars without .inf, which would make the JSON writer refuse the whole document.
    const QString finitePlainScalars = u"mode: 0755\nsize: 1e3\nflag: yes\nquoted: \"0755\"\n"_s;
    // JSON allows no leading zero, so 0755 is written as 755 and named in the facts. 1e3 is
    // already valid JSON and keeps its spelling, and yes is a string in this reading.
    QTest::addRow("yaml plain scalars to json")
        << finitePlainScalars << u"yaml"_s << u"json"_s
        << u"{\n  \"mode\": 755,\n  \"size\": 1e3,\n  \"flag\": \"yes\",\n  \"quoted\": \"0755\"\n}"_s
        << QString() << QStringList{u"6 lines"_s, u"Numbers are written in JSON\u2019s spelling: 0755 as 755"_s};
    // YAML's .inf and .nan are numbers JSON has not: refused, named, not written as strings.
    QTest::addRow("yaml infinity to json") << plainScalars << u"yaml"_s << u"json"_s << QString()
                                           << u"JSON has no inf ($.limit): it can\u2019t be written without changing it. "
                                              "YAML and TOML keep it."_s
                                           << QStringList();
    // YAML accepts several capitalisations, such as -.Inf and .NaN; TOML has only the lower-case
    // inf and nan, so they are written that way.
    QTest::addRow("yaml non-finite numbers to toml") << u"a: .inf\nb: -.Inf\nc: .NaN\n"_s << u"yaml"_s << u"toml"_s
                                                     << u"a = inf\nb = -inf\nc = nan"_s << QString() << QStringList{u"3 lines"_s};
    // TOML's dates and times go on as YAML timestamps and come back from them as TOML's.
    QTest::addRow("toml datetimes to yaml") << u"a = 1979-05-27T07:32:00Z\nb = 1979-05-27\nc = 1979-05-27 07:32:00.5-07:00\nd = 07:32:00\n"_s
                                            << u"toml"_s << u"yaml"_s
                                            << u"a: 1979-05-27T07:32:00Z\nb: 1979-05-27\nc: 1979-05-27 07:32:00.5-07:00\nd: \"07:32:00\""_s
                                            << QString() << QStringList{u"4 lines"_s};
    // The first timestamp is valid TOML as it stands, lower-case t included, and is kept. The
    // second needs a T for the space and -05:00 for the short offset -5. The quoted date stays a
    // string.
    QTest::addRow("yaml timestamps to toml") << u"a: 2001-12-14t21:59:43.10-05:00\nb: 2001-12-14 21:59:43.10 -5\nc: 2002-12-14\nd: \"2002-12-14\"\n"_s
                                             << u"yaml"_s << u"toml"_s
                                             << u"a = 2001-12-14t21:59:43.10-05:00\nb = 2001-12-14T21:59:43.10-05:00\nc = 2002-12-14\nd = \"2002-12-14\""_s
                                             << QString() << QStringList{u"4 lines"_s};
    // In YAML a hash starts a comment only after white space, so c#d is one plain string and no
    // comment is reported.
    QTest::addRow("yaml hash in a string") << u"a: \"x # y\"\nb: c#d\n"_s << QString() << u"json"_s
                                           << u"{\n  \"a\": \"x # y\",\n  \"b\": \"c#d\"\n}"_s << QString()
                                           << QStringList{u"4 lines"_s};
}

void tst_ConverterFormats::conversion()
{
    QFETCH(QString, text);
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QString, error);
    // An empty source asks for detection. A misspelt one would give nullopt too, but the check of
    // result.detected below then fails the row.
    const auto from = source.isEmpty() ? std::nullopt : ConverterFormat::fromRawValue(source);
    // The target is dereferenced unchecked, so each row must name a valid raw value.
    const ConverterResult result = ConverterFormat::convert(text, from, *ConverterFormat::fromRawValue(target));
    QCOMPARE(result.detected, source.isEmpty());
    QCOMPARE(result.target.rawValue(), target);
    if (error == u"x") {
        // The TOML writer's own message is passed on unchanged.
        QVERIFY(result.error && result.error->startsWith(u"TOML has no null"_s));
        // Tells this failure from one of reading: the input was understood, but the target has no
        // way to hold its value.
        QVERIFY(result.unwritable);
    } else {
        // An absent error is compared as an empty string, matching the QString() in the rows that
        // succeed.
        QCOMPARE(result.error.value_or(QString()), error);
    }
    QTEST(result.output, "output");
    QTEST(result.facts, "facts");
}

void tst_ConverterFormats::records_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QStringList>>("records");
    using Records = QList<QStringList>;
    // The last line break ends the second record and doesn't start a third, empty one.
    QTest::addRow("trailing line break") << u"a,b\n1,2\n"_s << Records{{u"a"_s, u"b"_s}, {u"1"_s, u"2"_s}};
    // Lines with nothing on them give no record, whether they end in LF or CRLF.
    QTest::addRow("blank lines dropped") << u"a\n\n\r\nb"_s << Records{{u"a"_s}, {u"b"_s}};
    // Inside quotes the comma and the line break are data and a doubled quote stands for one, so
    // the first field is x,"y", a line break and z.
    QTest::addRow("quoted field") << u"\"x,\"\"y\"\"\nz\",2"_s << Records{{u"x,\"y\"\nz"_s, u"2"_s}};
    // A quote opens a quoted field only at the field's start; later on it is an ordinary
    // character.
    QTest::addRow("quote inside unquoted") << u"a\"b,c"_s << Records{{u"a\"b"_s, u"c"_s}};
    // Text after the closing quote is added to the field instead of being an error: "a"b reads as
    // ab.
    QTest::addRow("text after closing quote") << u"\"a\"b,c"_s << Records{{u"ab"_s, u"c"_s}};
    // A quote that is not closed is no error either; the rest of the text becomes one field.
    QTest::addRow("open quote runs to the end") << u"\"a,b\nc"_s << Records{{u"a,b\nc"_s}};
    // A delimiter at the very end still opens a field, so the record has two fields, the second
    // empty.
    QTest::addRow("empty trailing field") << u"a,"_s << Records{{u"a"_s, QString()}};
    // A comma followed by a combining accent forms one character with it and doesn't separate
    // fields. Splitting by single code units would give three fields here instead of two.
    QTest::addRow("comma with a combining mark") << u"a,\u0301b,c"_s << Records{{u"a,\u0301b"_s, u"c"_s}};
    QTest::addRow("crlf") << u"a,b\r\n1,2"_s << Records{{u"a"_s, u"b"_s}, {u"1"_s, u"2"_s}};
}

void tst_ConverterFormats::records()
{
    QFETCH(QString, text);
    QTEST(ConverterCodecs::delimitedRecords(text, u','), "records");
}

// The records Python's csv module reads with the same delimiter (csv.reader over the text
// opened with newline=""), stated here and compared with Python when it is installed.
void tst_ConverterFormats::delimitedTablesAsPython_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<QString>("python");
    // This level reads text only: 007 keeps its zeros, and no cell becomes a number. The CRLF
    // inside quotes stays in its cell while the others end records.
    QTest::addRow("semicolons, decimal comma, quoted CRLF")
        << u"\uFEFFname;amount;city\r\nAda;\"1.234,50\";\"New\r\nYork\"\r\nLin;007;\"a \"\"b\"\"\"\r\n"_s << u";"_s
        << u"[[\"name\", \"amount\", \"city\"], [\"Ada\", \"1.234,50\", \"New\\r\\nYork\"], [\"Lin\", \"007\", \"a \\\"b\\\"\"]]"_s;
    QTest::addRow("pipes") << u"a|b\n\"x|y\"|2\n"_s << u"|"_s << u"[[\"a\", \"b\"], [\"x|y\", \"2\"]]"_s;
    QTest::addRow("commas, open quote to the end") << u"a,b\n\"c,d\ne"_s << u","_s
                                                   << u"[[\"a\", \"b\"], [\"c,d\\ne\"]]"_s;
}

void tst_ConverterFormats::delimitedTablesAsPython()
{
    QFETCH(QString, text);
    QFETCH(QString, delimiter);
    QFETCH(QString, python);
    // The stated records are checked first, so the reader is tested even where the comparison with
    // Python has to be skipped.
    QCOMPARE(pythonListText(ConverterCodecs::delimitedRecords(text, delimiter.front())), python);
    const auto peer = pythonRecords(text, delimiter);
    if (!peer)
        QSKIP("Python 3 is not installed");
    QCOMPARE(*peer, python);
}

void tst_ConverterFormats::delimitedReading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("json");
    // Names are trimmed, a blank one is named by its position counted from 1, and repeats get _2
    // and _3. The record has one field, so the other three members are filled with empty strings.
    QTest::addRow("header names") << u" id ,,id,id\n1"_s
                                  << u"[{\"id\":1,\"column2\":\"\",\"id_2\":\"\",\"id_3\":\"\"}]"_s;
    // The second a would become a_2, but the header already has that name, so the next free number
    // is taken.
    QTest::addRow("suffix already taken") << u"a,a_2,a\nx,y,z"_s << u"[{\"a\":\"x\",\"a_2\":\"y\",\"a_3\":\"z\"}]"_s;
    // A number keeps its text, as the JSON tools keep it: 1e3 stays 1e3, an id of 19 digits
    // stays exact.
    QTest::addRow("numbers") << u"a,b,c\n42,-0.5,1e3"_s << u"[{\"a\":42,\"b\":-0.5,\"c\":1e3}]"_s;
    // These values would change if they went through a double: 9007199254740993 would become
    // 9007199254740992, and -1234.50 would lose its last zero.
    QTest::addRow("numbers as written")
        << u"id,big,amount,zero\n1234567890123456789,9007199254740993,-1234.50,-0"_s
        << u"[{\"id\":1234567890123456789,\"big\":9007199254740993,\"amount\":-1234.50,\"zero\":-0}]"_s;
    // Only what JSON itself spells as a number or a flag is converted. Leading zeros, a plus sign,
    // a bare point at either end, upper case or a space beside the word leave the cell a string,
    // and its spaces are kept.
    QTest::addRow("strings that look numeric")
        << u"a,b,c,d,e,f,g,h\n042,00123,1.,true ,+1,TRUE,.5,  spaced  "_s
        << u"[{\"a\":\"042\",\"b\":\"00123\",\"c\":\"1.\",\"d\":\"true \",\"e\":\"+1\",\"f\":\"TRUE\",\"g\":\".5\",\"h\":\"  spaced  \"}]"_s;
    // A field beyond the header is named as a blank header field would be, by its column,
    // rather than dropped (Miller names it by position too, "3").
    QTest::addRow("flags and long rows") << u"a,b\ntrue,false,extra"_s
                                         << u"[{\"a\":true,\"b\":false,\"column3\":\"extra\"}]"_s;
    // Short and long rows differ: a row is padded up to the header's width, so the second gets an
    // empty b, but column3 and column4 appear only in the rows that have those fields.
    QTest::addRow("long rows of two widths") << u"a,b\n1,2,3\n4\n5,6,7,8"_s
                                             << u"[{\"a\":1,\"b\":2,\"column3\":3},{\"a\":4,\"b\":\"\"},"
                                                "{\"a\":5,\"b\":6,\"column3\":7,\"column4\":8}]"_s;
    // The third field would be column3, a name the header uses already, so it takes a suffix as a
    // repeated header name does.
    QTest::addRow("extra field's name taken") << u"a,column3\n1,2,3"_s
                                              << u"[{\"a\":1,\"column3\":2,\"column3_2\":3}]"_s;
    // A header without records is an empty table, not an object of empty values.
    QTest::addRow("header only") << u"a,b"_s << u"[]"_s;
    QTest::addRow("nothing") << QString() << u"[]"_s;
}

void tst_ConverterFormats::delimitedReading()
{
    QFETCH(QString, text);
    QTEST(compact(ConverterCodecs::readDelimited(text, u',').rows), "json");
}

// Every field of every record is in the JSON, in its place: the values of each object, in
// order, are the record Python's csv module reads (csv.reader, newline="").
void tst_ConverterFormats::longRecordsKeepEveryField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("python");
    QTest::addRow("one extra") << u"id,name\n1,box,red\n2,lid\n"_s
                               << u"[[\"id\", \"name\"], [\"1\", \"box\", \"red\"], [\"2\", \"lid\"]]"_s;
    QTest::addRow("several, quoted") << u"a,b\nx,y,\"z,1\",w\r\nv\r\n"_s
                                     << u"[[\"a\", \"b\"], [\"x\", \"y\", \"z,1\", \"w\"], [\"v\"]]"_s;
}

void tst_ConverterFormats::longRecordsKeepEveryField()
{
    QFETCH(QString, text);
    QFETCH(QString, python);
    // The header is taken from the raw records, since the rows hold only the records after it and
    // their keys may have been trimmed or renamed.
    QList<QStringList> read{ConverterCodecs::delimitedRecords(text, u',').front()};
    const QelJSON rows = ConverterCodecs::readDelimited(text, u',').rows;
    for (const QelJSON &row : rows.items()) {
        // A record shorter than the header reads as its fields and the empty text after them.
        QStringList fields;
        for (const QelJSON::Member &member : row.members()) {
            // Numbers go back to the text they were read from, so a cell of 1 compares as "1" with
            // Python's string.
            const QString cell = member.value.isString() ? member.value.toString() : member.value.toJSONText();
            // Leaves out the padding of short rows, since Python's records have none. A truly
            // empty cell would be lost as well, so the rows of this table must not contain one.
            if (!cell.isEmpty())
                fields.append(cell);
        }
        read.append(fields);
    }
    QCOMPARE(pythonListText(read), python);
    const auto peer = pythonRecords(text, u","_s);
    if (!peer)
        QSKIP("Python 3 is not installed");
    QCOMPARE(*peer, python);
}

void tst_ConverterFormats::delimitedWriting_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<bool>("tabs");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    // An object that isn't in an array counts as one row, and null becomes an empty cell.
    QTest::addRow("single object") << u"{\"a\":1,\"b\":null}"_s << false << u"a,b\n1,"_s << 1 << 2;
    // A lone scalar has no key, so its column is called value.
    QTest::addRow("scalar") << u"\"x\""_s << false << u"value\nx"_s << 1 << 1;
    QTest::addRow("empty array") << u"[]"_s << false << QString() << 0 << 0;
    // An object without members is still a row, written as an empty line and counted. A nested
    // empty object has nothing to flatten, so it stays in its cell as {}.
    QTest::addRow("empty object row") << u"[{},{\"a\":{}}]"_s << false << u"a\n\n{}"_s << 2 << 1;
    // Quotes keep the leading space from being trimmed by a reader. The tab needs none, as it
    // doesn't separate fields in CSV.
    QTest::addRow("leading space quoted") << u"{\"a\":\" padded\",\"b\":\"x\\ty\"}"_s << false
                                          << u"a,b\n\" padded\",x\ty"_s << 1 << 2;
    // With tabs as the delimiter the roles change: the cell with a tab is quoted, the one with a
    // comma is not.
    QTest::addRow("tab quoted in tsv") << u"{\"a\":\"x\\ty\",\"b\":\"1,2\"}"_s << true << u"a\tb\n\"x\ty\"\t1,2"_s
                                       << 1 << 2;
    // The key "a.b" and the nested b both flatten to the column a.b. They share that one column,
    // and the later value 2 replaces 1.
    QTest::addRow("later repeat wins") << u"[{\"a.b\":1,\"a\":{\"b\":2}}]"_s << false << u"a.b\n2"_s << 1 << 1;
}

void tst_ConverterFormats::delimitedWriting()
{
    QFETCH(QString, json);
    QFETCH(bool, tabs);
    // The fetched local variable json hides the helper of that name, hence the :: in front.
    const auto written = ConverterCodecs::writeDelimited(::json(json), tabs ? u'\t' : u',');
    QTEST(written.text, "text");
    // QTEST needs the same type on both sides, and the column was declared as int.
    QTEST(int(written.rows), "rows");
    QTEST(int(written.columns), "columns");
}

void tst_ConverterFormats::longTablesReadInPieces()
{
    // Past a megabyte the reader cuts the text at record ends and reads the pieces side by
    // side; quoted line feeds, doubled quotes and blank lines must not mislead the cuts.
    QString csv = u"id,note,flag\n"_s;
    QString expected = u"["_s;
    // Runs until the text is 1,300,000 characters long, well past the size at which it is read in
    // pieces.
    for (int i = 0; csv.size() < 1'300'000; ++i) {
        // For i = 1 this writes 1,"line one, a bare LF, line ""two"" 1",true and a CRLF. The LF
        // inside the quotes means that a cut at any line feed would split a record. Odd records
        // end in the flag true, even ones in the string x.
        csv += QString::number(i) + u",\"line one\nline \"\"two\"\" "_s + QString::number(i) + u"\","_s
            + (i % 2 ? u"true"_s : u"x"_s) + u"\r\n"_s;
        // The extra blank line adds nothing to the expected text, so a piece that counted it as a
        // record would show.
        if (i % 97 == 0)
            csv += u"\n"_s;
        expected += (i ? u","_s : QString()) + u"{\"id\":"_s + QString::number(i)
            + u",\"note\":\"line one\\nline \\\"two\\\" "_s + QString::number(i) + u"\",\"flag\":"_s
            + (i % 2 ? u"true"_s : u"\"x\""_s) + u"}"_s;
    }
    expected += u"]"_s;
    // One comparison of the whole text shows a record lost, doubled or out of order where two
    // pieces meet.
    QCOMPARE(compact(ConverterCodecs::readDelimited(csv, u',').rows), expected);
}

void tst_ConverterFormats::queryReading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("json");
    // Repeated names gather into an array in the order they come. Values stay strings, unlike
    // cells of a delimited table.
    QTest::addRow("repeats") << u"a=1&a=2&a=3"_s << u"{\"a\":[\"1\",\"2\",\"3\"]}"_s;
    QTest::addRow("brackets") << u"a[]=1&a[]=2"_s << u"{\"a\":[\"1\",\"2\"]}"_s;
    // Each bracket goes one level down, and an empty one appends to an array at that level.
    QTest::addRow("nested") << u"item[name]=box&item[tags][]=red&item[tags][]=blue"_s
                            << u"{\"item\":{\"name\":\"box\",\"tags\":[\"red\",\"blue\"]}}"_s;
    // The numbers don't run 0, 1, so this is an object whose keys keep the order they came in, not
    // an array.
    QTest::addRow("keys out of order") << u"a[1]=x&a[0]=y"_s << u"{\"a\":{\"1\":\"x\",\"0\":\"y\"}}"_s;
    QTest::addRow("decoding") << u"q=a+b%21"_s << u"{\"q\":\"a b!\"}"_s;
    // An escape that isn't two hex digits is left as written instead of failing the whole query.
    QTest::addRow("bad escape") << u"q=%zz"_s << u"{\"q\":\"%zz\"}"_s;
    // The byte FF is not valid UTF-8, so its escape stays in the text, while the plus sign still
    // becomes a space.
    QTest::addRow("not utf-8") << u"q=%FF+x"_s << u"{\"q\":\"%FF x\"}"_s;
    QTest::addRow("bare name") << u"flag"_s << u"{\"flag\":\"\"}"_s;
    // a can't be both a string and an object; the plain value stays and the bracketed pair is
    // dropped.
    QTest::addRow("value wins") << u"a=1&a[x]=2"_s << u"{\"a\":\"1\"}"_s;
    // Spaces around the address are ignored, and only the part between the question mark and the
    // hash is read.
    QTest::addRow("url") << u" https://x.test/p?a=1&b=2#top "_s << u"{\"a\":\"1\",\"b\":\"2\"}"_s;
    // A second opening bracket before the first is closed starts the name again, so b is dropped
    // and c becomes the key.
    QTest::addRow("restarted pair") << u"a[b[c]]=1"_s << u"{\"a\":{\"c\":\"1\"}}"_s;
    // Brackets count only after a name and when closed. A name that starts with one, or leaves one
    // open, is used whole as the key.
    QTest::addRow("whole names") << u"[a]=1&a[b=2"_s << u"{\"[a]\":\"1\",\"a[b\":\"2\"}"_s;
}

void tst_ConverterFormats::queryReading()
{
    QFETCH(QString, text);
    const auto value = ConverterCodecs::parseQueryString(text);
    QVERIFY(value);
    QTEST(compact(*value), "json");
}

void tst_ConverterFormats::queryWriting_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("query");
    // Array entries are written with their numbers, not as empty brackets, and a space becomes
    // %20, though the reader takes a plus sign as well.
    QTest::addRow("nested") << u"{\"item\":{\"name\":\"two words\",\"tags\":[\"a\",\"b\"]},\"n\":2}"_s
                            << u"item[name]=two%20words&item[tags][0]=a&item[tags][1]=b&n=2"_s;
    // An empty array or object leaves no pair behind, so it can't be read back; null does leave
    // one, with an empty value.
    QTest::addRow("empty containers add nothing") << u"{\"a\":[],\"b\":{},\"c\":null,\"d\":true}"_s << u"c=&d=true"_s;
    // Keys are encoded like values. The accented letter becomes its two UTF-8 bytes, and the
    // tilde, which needs no escape, stays.
    QTest::addRow("encoded key and utf-8") << u"{\"a b\":\"é~\"}"_s << u"a%20b=%C3%A9~"_s;
}

void tst_ConverterFormats::queryWriting()
{
    QFETCH(QString, json);
    QStringList pairs;
    // The empty second argument is the name so far, as the top level has none. Pairs are added to
    // the list passed in.
    ConverterCodecs::appendQueryPairs(::json(json), {}, pairs);
    QTEST(pairs.join(u'&'), "query");
}

void tst_ConverterFormats::deepQueryNameFails()
{
    // 257 pairs of brackets are one more than allowed. The same name with 256 must pass below, so
    // both sides of the limit are pinned.
    const QString deep = u"a"_s + QString(u"[]"_s).repeated(257) + u"=1"_s;
    const auto failed = ConverterCodecs::parseQueryString(deep);
    QVERIFY(!failed);
    QCOMPARE(failed.error(), u"Query string: Nesting is deeper than 256 levels."_s);
    QVERIFY(ConverterCodecs::parseQueryString(u"a"_s + QString(u"[]"_s).repeated(256) + u"=1"_s));
    // The question mark makes detection choose the query format. As the source was not given, the
    // message gains the words "Read as Query string." ahead of the reader's own text.
    const ConverterResult result = ConverterFormat::convert(u'?' + deep, std::nullopt, ConverterFormat::json);
    QCOMPARE(result.error, u"Read as Query string. Query string: Nesting is deeper than 256 levels."_s);
}

void tst_ConverterFormats::php()
{
    // The second argument is the starting depth. Each level adds four spaces, each entry ends in a
    // comma, the last one too, and an empty object takes a single line.
    const QStringList lines = ConverterCodecs::phpLines(json(u"{\"name\":\"box\",\"tags\":[\"x\"],\"meta\":{}}"_s), 0);
    QCOMPARE(lines, (QStringList{u"["_s, u"    'name' => 'box',"_s, u"    'tags' => ["_s, u"        'x',"_s,
                                 u"    ],"_s, u"    'meta' => [],"_s, u"]"_s}));
    // Inside PHP's single quotes only the quote and the backslash are escaped, each with a
    // backslash before it.
    QCOMPARE(ConverterCodecs::phpScalar(QelJSON(u"it's a\\b"_s)), u"'it\\'s a\\\\b'"_s);
    const ConverterResult result = ConverterFormat::convert(u"[1]"_s, std::nullopt, ConverterFormat::phpArray);
    // convert() ends the array with a semicolon, which the lines from phpLines() lack.
    QCOMPARE(result.output, u"[\n    1,\n];"_s);
    QCOMPARE(result.facts, QStringList{u"3 lines"_s});
}

void tst_ConverterFormats::roundTrips_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("format");
    QTest::addRow("csv") << u"id,name,note\n1,box,\"a, b\"\n2,\"lid \"\"x\"\"\",\n"_s << u"csv"_s;
    // A bank export: every cell comes back as written, a repeated name under the CSV tool's name.
    QTest::addRow("bank export")
        << u"id,account,amount,rate,memo,memo_2\n1234567890123456789,00123,-1234.50,1e3,\"  spaced  \",x\n"
           "9007199254740993,02134,0.10,-0,\"a, b\",true\n"_s
        << u"csv"_s;
    QTest::addRow("tsv") << u"id\tname\n1\tbox"_s << u"tsv"_s;
    // Holds a repeated name and an encoded space, which are read alike on the way back but needn't
    // be spelled alike.
    QTest::addRow("query") << u"a=1&a=2&item[name]=two%20words&n=x"_s << u"queryString"_s;
}

void tst_ConverterFormats::roundTrips()
{
    QFETCH(QString, text);
    QFETCH(QString, format);
    const ConverterFormat through = *ConverterFormat::fromRawValue(format);
    // Goes to JSON, back, and to JSON again. Both formats are named each time, so a wrong
    // detection can't affect the result.
    const ConverterResult there = ConverterFormat::convert(text, through, ConverterFormat::json);
    QVERIFY2(!there.error, qPrintable(there.error.value_or(QString())));
    const ConverterResult back = ConverterFormat::convert(there.output, ConverterFormat::json, through);
    QVERIFY(!back.error);
    const ConverterResult again = ConverterFormat::convert(back.output, through, ConverterFormat::json);
    // Equal JSON on both passes means that the written text holds the same values as the first
    // input.
    QCOMPARE(again.output, there.output);
    // A query may come back in another spelling: a=1&a=2 is read as an array and written as
    // a[0]=1&a[1]=2. The tables have to match their text exactly, apart from the final line break,
    // which is not written.
    if (format != u"queryString")
        QCOMPARE(back.output, text.trimmed());
}

// XML to JSON and back gives the document Python's xml.etree reads from the original:
// namespaces, xml:space="preserve" text and an attribute's line break included. What the JSON
// cannot keep, the order of text among child elements, is said.
void tst_ConverterFormats::xmlRoundTrips_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QStringList>("notes"); // beyond the line count
    QTest::addColumn<bool>("same");         // whether the document comes back as etree reads it
    QTest::addRow("maven pom")
        << u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<project xmlns=\"http://maven.apache.org/POM/4.0.0\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
           "    xsi:schemaLocation=\"http://maven.apache.org/POM/4.0.0 https://maven.apache.org/xsd/maven-4.0.0.xsd\">\n"
           "  <modelVersion>4.0.0</modelVersion>\n"
           "  <description xml:space=\"preserve\">  two  spaces\n  kept  </description>\n"
           "  <properties note=\"line one&#10;line two\" tab=\"a&#9;b\">\n"
           "    <java.version>17</java.version>\n"
           "    <script><![CDATA[if (a < b && c) {}]]></script>\n"
           "  </properties>\n"
           "</project>\n"_s
        << QStringList() << true;
    // The prefix is declared on the very element that uses it, so the declaration must be carried
    // through JSON for m:a and m:b to keep their namespace.
    QTest::addRow("a prefix declared on the element") << u"<m:a xmlns:m=\"urn:m\"><m:b m:c=\"1\">x</m:b></m:a>"_s
                                                        << QStringList() << true;
    // "Hello " and ", again" end up in one #text member, so the place of the second after the b
    // element is lost. The document can't come back the same, and a note says so.
    QTest::addRow("mixed text")
        << u"<p>Hello <b>world</b>, again</p>"_s
        << QStringList{u"Text between child elements is joined into #text, ahead of them"_s} << false;
}

void tst_ConverterFormats::xmlRoundTrips()
{
    QFETCH(QString, xml);
    QFETCH(QStringList, notes);
    QFETCH(bool, same);
    const ConverterResult there = ConverterFormat::convert(xml, ConverterFormat::xml, ConverterFormat::json);
    QVERIFY2(!there.error, qPrintable(there.error.value_or(QString())));
    // The first fact is the line count, which this table leaves out.
    QCOMPARE(there.facts.mid(1), notes);
    const ConverterResult back = ConverterFormat::convert(there.output, ConverterFormat::json, ConverterFormat::xml);
    QVERIFY2(!back.error, qPrintable(back.error.value_or(QString())));
    const ConverterResult again = ConverterFormat::convert(back.output, ConverterFormat::xml, ConverterFormat::json);
    // Holds for mixed text too: what is lost is lost in the first step, and the JSON doesn't
    // change after that.
    QCOMPARE(again.output, there.output);
    // etree's reading of both: names with their namespaces, attributes, text (layout white
    // space between child elements left out) and tails.
    const QString script = u"import sys, xml.etree.ElementTree as ET\n"
                           "def walk(e):\n"
                           "    text = e.text or ''\n"
                           "    if len(e) and not text.strip(): text = ''\n"
                           "    tail = e.tail or ''\n"
                           "    if not tail.strip(): tail = ''\n"
                           "    return (e.tag, sorted(e.attrib.items()), text, tail, [walk(c) for c in e])\n"
                           "a, b = (walk(ET.fromstring(t.encode())) for t in sys.argv[1:3])\n"
                           "print('same' if a == b else 'differ')"_s;
    // Compares the original with the document written back, both passed as arguments after the
    // script.
    const auto peer = peerOutput(u"python3"_s, {u"-c"_s, script, xml, back.output});
    if (!peer)
        QSKIP("Python 3 is not installed");
    // A row marked as not the same must really differ, so the note about joined text can't outlive
    // its cause unnoticed.
    QCOMPARE(peer->trimmed(), same ? u"same"_s : u"differ"_s);
}

void tst_ConverterFormats::inflatingInputsAreRefused_data()
{
    QTest::addColumn<QString>("text");
    // Formats travel through the table as plain ints and are cast back to ConverterFormat::Value
    // in the test.
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("error"); // empty: converted
    using namespace InflatingInputs;
    using F = ConverterFormat;
    // 1.2 MB of CSV: 300 names of 1,000 characters over 3,000 empty rows, 900,000,000
    // characters of keys in JSON; a table writes them once.
    const QString csv = csvLongHeader(300, 1000, 3000);
    const QString tooLong = u", so it is not written"_qs;
    QTest::addRow("csv to json") << csv << int(F::csv) << int(F::json)
                                 << u"The JSON would be longer than 64,000,000 characters"_qs + tooLong;
    QTest::addRow("csv to yaml") << csv << int(F::csv) << int(F::yaml)
                                 << u"The YAML would be longer than 64,000,000 characters"_qs + tooLong;
    QTest::addRow("csv to xml") << csv << int(F::csv) << int(F::xml)
                                << u"The XML would be longer than 64,000,000 characters"_qs + tooLong;
    // The same input passes for this target and the next, so the limit applies to what would be
    // written, not to the size of what is read.
    QTest::addRow("csv to tsv") << csv << int(F::csv) << int(F::tsv) << QString();
    QTest::addRow("csv to typescript") << csv << int(F::csv) << int(F::typeScript) << QString();
    // Expansion is bounded in two ways: by the number of values here, and in the next row by
    // characters, since a few aliases of one long string make little of the first count.
    QTest::addRow("yaml aliases of aliases") << yamlAliasesOfAliases(10, 9) << int(F::yaml) << int(F::json)
                                             << u"YAML: Aliases stand for more than 1,000,000 values"_qs;
    QTest::addRow("yaml long string aliased") << yamlLongStringAliased(2'000'000, 10) << int(F::yaml) << int(F::json)
                                              << u"YAML: Aliases stand for more than 10,000,000 characters"_qs;
    // Entities are never expanded: a document that declares them is refused unread.
    QTest::addRow("billion laughs") << xmlBillionLaughs() << int(F::xml) << int(F::json)
                                    << u"XML line 3: Entity declarations are not supported"_qs;
}

// What a conversion would make is bounded: past the limit nothing is written, the error says
// why, and the result is a refusal, which no repair of the input mends.
void tst_ConverterFormats::inflatingInputsAreRefused()
{
    QFETCH(QString, text);
    QFETCH(int, source);
    QFETCH(int, target);
    QFETCH(QString, error);
    const ConverterResult result = ConverterFormat::convert(text, ConverterFormat::Value(source), ConverterFormat::Value(target));
    // These rows check that the limit doesn't stop a conversion with a modest output. They return
    // early because the checks below are for refusals.
    if (error.isEmpty()) {
        QVERIFY2(!result.error, qPrintable(result.error.value_or(QString())));
        QVERIFY(result.output.size() < 64'000'000);
        return;
    }
    // A refusal leaves no partial output behind.
    QVERIFY(result.output.isEmpty());
    // Only the beginning is compared, so the message may go on after the stated reason.
    QVERIFY2(result.error.value_or(QString()).startsWith(error), qPrintable(result.error.value_or(QString())));
    QVERIFY(result.refused);
}

// The class with Q_OBJECT is defined in a .cpp file, so its generated moc code has to be included
// after it, or the test would not link.
QTEST_APPLESS_MAIN(tst_ConverterFormats)
#include "tst_ConverterFormats.moc"
