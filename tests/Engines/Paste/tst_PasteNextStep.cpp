/*
 * Checks the follow-up steps offered for a paste report, together with the JSON layout, minifying,
 * bearer token and CSV helpers. The reports are built by hand with the small functions at the top
 * instead of by analysing text, so a failure points at the code that reads a report. Step lists
 * are flattened to one string by describe and compared whole, which fixes their order, ids, titles
 * and effects at once. The JSON steps are compared by id, and the text of the minified one is then
 * checked against minifyJSONText.
 */
#include "Engines/Paste/PasteJSONLayout.h"
#include "Engines/Paste/PasteKind.h"
#include "Engines/Paste/PasteNextStep.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace WorkspaceFeature;

namespace {

PasteSection rowsOf(const QString &title, QList<PasteRow> rows)
{
    return {title, PasteSection::Rows{std::move(rows)}};
}

// Without the third argument copyText stays unset. The JWT rows pass one that differs from the
// shown text, so the result tells which of the two was taken.
PasteSection textSection(const QString &title, const QString &text, std::optional<QString> copy = std::nullopt)
{
    PasteSection section{title, PasteSection::Text{text}};
    section.copyText = std::move(copy);
    return section;
}

PasteRow row(const QString &key, const QString &value)
{
    PasteRow r;
    r.key = key;
    r.value = value;
    return r;
}

// Gives one line for each step, as id|title|effect. An Inspect without a kind reads "auto", and an
// effect of another type would leave the last field empty, so the comparison fails instead of
// passing over it.
QString describe(const QList<PasteNextStep> &steps)
{
    QStringList parts;
    for (const PasteNextStep &step : steps) {
        QString effect;
        if (const auto *copy = std::get_if<PasteNextStep::Copy>(&step.effect))
            effect = u"copy "_s + copy->text.value();
        else if (const auto *inspect = std::get_if<PasteNextStep::Inspect>(&step.effect))
            effect = u"inspect "_s + (inspect->kind ? PasteKinds::rawValue(*inspect->kind) : u"auto"_s) + u' '
                     + inspect->text.value();
        parts.append(step.id + u'|' + step.title + u'|' + effect);
    }
    // A copied text may hold line breaks too, so an expected string can have more lines than there
    // are steps, as in the case of two log errors.
    return parts.join(u"\n");
}

// The id cell is the row index: two rows give 0,n and 1,n. The ids differ from those in the JSON
// of recordsCSV, which shows whether a CSV came from the JSON or from these cells.
PasteValueTable recordTable(int rows)
{
    QList<QStringList> cells;
    for (int i = 0; i < rows; ++i)
        cells.append({QString::number(i), u"n"_s});
    return PasteValueTable({u"id"_s, u"name"_s}, cells, {});
}

} // namespace

// Qt Test runs the private slots; one whose name ends in _data fills the table for the slot of the
// same name without that ending. The columns are fetched by name and type, so both halves must
// change together.
class tst_PasteNextStep : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void kindMarks_data();
    void kindMarks();
    void layouts();
    void layoutLeavesOtherReports();
    void steps_data();
    void steps();
    void jsonSteps_data();
    void jsonSteps();
    void minify_data();
    void minify();
    void minifyLongTexts();
    void bearer_data();
    void bearer();
    void csv();
    void recordsCSV();
    void tipLabels_data();
    void tipLabels();
};

void tst_PasteNextStep::kindMarks_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("mark");
    // Qt Test checks each streamed value against the column's type, so the numbers in the rows
    // need their u suffix.
    QTest::addColumn<uint>("tint");
    QTest::addRow("qualified JSON") << u"JSON \u00B7 invalid"_s << u"json"_s << u"{ }"_s << 0x2F7DE1u;
    QTest::addRow("HTTP Response") << u"HTTP Response \u00B7 200"_s << u"httpResponse"_s << u"HTTP"_s << 0x2366C0u;
    QTest::addRow("CSS Color") << u"CSS Color"_s << u"color"_s << u"\u25CF"_s << 0xC2185Bu;
    // U+FE0E asks for the text form of the watch instead of the emoji. It is part of the expected
    // mark, so dropping it fails the row.
    QTest::addRow("Timestamp watch in text form") << u"Timestamp"_s << u"time"_s << u"\u231A\uFE0E"_s << 0xE8891Bu;
    QTest::addRow("Markdown arrow") << u"Markdown"_s << u"markdown"_s << u"M\u2193"_s << 0x28A745u;
    // Labels are matched by case: "json" finds no kind. Such rows have an empty kind, and their
    // mark and tint are never compared.
    QTest::addRow("lower case") << u"json"_s << QString() << QString() << 0u;
    QTest::addRow("empty") << QString() << QString() << QString() << 0u;
    // The part before the separator decides, and here it is empty; the JSON after it is not
    // considered.
    QTest::addRow("leading separator") << u" \u00B7 JSON"_s << QString() << QString() << 0u;
    // The separator is the dot with a space on both sides. Without them the whole string is taken
    // as the label, and no kind has that name.
    QTest::addRow("dot without spaces") << u"JSON\u00B7invalid"_s << QString() << QString() << 0u;
}

void tst_PasteNextStep::kindMarks()
{
    QFETCH(QString, label);
    QFETCH(QString, kind);
    QFETCH(QString, mark);
    QFETCH(uint, tint);
    const std::optional<PasteKind> found = PasteKinds::fromReportLabel(label);
    QCOMPARE(found ? PasteKinds::rawValue(*found) : QString(), kind);
    if (found)
        QCOMPARE(PasteKinds::mark(*found), (PasteKindMark{mark, tint}));
}

void tst_PasteNextStep::layouts()
{
    QCOMPARE(PasteJSONLayouts::fromRawValue(u"tabs"), PasteJSONLayout::tabs);
    QVERIFY(!PasteJSONLayouts::fromRawValue(u"fourspaces"));
    QVERIFY(!PasteJSONLayouts::fromRawValue(u"Minified"));
    QCOMPARE(PasteJSONLayouts::title(PasteJSONLayout::twoSpaces), u"2 spaces"_s);

    PasteReport report;
    report.label = u"JSON"_s;
    report.formattedJSON = u"{\n  \"a\": [\n    1\n  ]\n}"_s;
    report.sections = {
        {u"JSON"_s, PasteSection::Json{*report.formattedJSON}},
        {u"Annotated"_s, PasteSection::AnnotatedJson{*report.formattedJSON, {{1, u"note"_s, {}}}}},
        rowsOf(u"Summary"_s, {row(u"Keys"_s, u"1"_s)}),
    };
    // Set so that the checks below can show that a rewritten section keeps its other fields.
    report.sections[0].initiallyCollapsed = true;
    // Two spaces is the layout the report already has, so it comes back equal, with the annotated
    // section and its note intact.
    QCOMPARE(PasteJSONLayouts::apply(report, PasteJSONLayout::twoSpaces), report);

    const PasteReport tabs = PasteJSONLayouts::apply(report, PasteJSONLayout::tabs);
    // Each level of two spaces becomes one tab, so the four spaces before the 1 turn into two
    // tabs.
    QCOMPARE(std::get<PasteSection::Json>(tabs.sections[0].content).text, u"{\n\t\"a\": [\n\t\t1\n\t]\n}"_s);
    QVERIFY(tabs.sections[0].initiallyCollapsed);
    // The annotated section is shown as plain JSON, without its notes.
    QCOMPARE(std::get<PasteSection::Json>(tabs.sections[1].content).text, u"{\n\t\"a\": [\n\t\t1\n\t]\n}"_s);
    QCOMPARE(tabs.sections[2], report.sections[2]);

    const PasteReport minified = PasteJSONLayouts::apply(report, PasteJSONLayout::minified);
    // What is copied follows the chosen layout, not only what is shown.
    QCOMPARE(minified.sections[0].resolvedCopyText(), u"{\"a\":[1]}"_s);
    // Only the sections are rewritten. formattedJSON keeps its two-space text.
    QCOMPARE(minified.formattedJSON, report.formattedJSON);
    QCOMPARE(std::get<PasteSection::Json>(PasteJSONLayouts::apply(report, PasteJSONLayout::fourSpaces).sections[0].content).text,
             u"{\n    \"a\": [\n        1\n    ]\n}"_s);
}

void tst_PasteNextStep::layoutLeavesOtherReports()
{
    // Both reports hold a Json section, but neither has the plain "JSON" label nor a
    // formattedJSON. The text breaks off after the colon, and every layout has to leave it as it
    // is.
    PasteReport invalid;
    invalid.label = u"JSON \u00B7 invalid"_s;
    invalid.sections = {{u"JSON"_s, PasteSection::Json{u"{ \"a\" : "_s}}};
    PasteReport yaml = invalid;
    yaml.label = u"YAML"_s;
    for (const PasteJSONLayout layout : PasteJSONLayouts::allCases) {
        QCOMPARE(PasteJSONLayouts::apply(invalid, layout), invalid);
        QCOMPARE(PasteJSONLayouts::apply(yaml, layout), yaml);
    }
}

void tst_PasteNextStep::steps_data()
{
    QTest::addColumn<PasteReport>("report");
    QTest::addColumn<bool>("ocr");
    QTest::addColumn<QString>("input");
    // Written in the form of describe; an empty string means that no step is offered.
    QTest::addColumn<QString>("expected");

    PasteReport curl;
    curl.label = u"curl"_s;
    // The body's leading space must survive, hence two spaces after "copy" in the expected text:
    // one from describe, one from the body. The Basic row has no token to offer, so the search
    // must go on to the second row, whose lower-case key and scheme are accepted.
    curl.sections = {textSection(u"Body"_s, u" {\"a\":1}"_s),
                     rowsOf(u"Headers"_s, {row(u"Authorization"_s, u"Basic abc"_s),
                                                row(u"authorization"_s, u"bearer  a.b.c"_s)})};
    QTest::addRow("body with a space first, later bearer row")
        << curl << false << QString()
        << u"body|Copy body|copy  {\"a\":1}\ntoken|Decode token|inspect jwt a.b.c"_s;

    PasteReport emptyBody = curl;
    emptyBody.label = u"HTTP Request"_s;
    // The empty "Body" yields no step, and the raw body after it does not take its place. A token
    // with one dot is not offered for decoding either.
    emptyBody.sections = {textSection(u"Body"_s, {}), textSection(u"Body (raw)"_s, u"x"_s),
                          rowsOf(u"Headers"_s, {row(u"Authorization"_s, u"Bearer a.b"_s)})};
    QTest::addRow("first body empty, token with one dot") << emptyBody << false << QString() << QString();

    PasteReport jsonBody = curl;
    jsonBody.label = u"HTTP Response"_s;
    jsonBody.sections = {textSection(u"Body · JSON"_s, u"[1]"_s)};
    QTest::addRow("JSON body") << jsonBody << false << QString() << u"body|Copy JSON body|copy [1]"_s;

    PasteReport jwt;
    jwt.label = u"JWT \u00B7 HS256"_s;
    QTest::addRow("qualified JWT label offers nothing") << jwt << false << QString() << QString();
    // The row above holds its own copy of the report, so jwt can be changed here without altering
    // that case. The logs below are extended in the same way.
    jwt.label = u"JWT"_s;
    // The payload is offered first although its section comes second, and the copied texts are P
    // and H, not the {} on show.
    jwt.sections = {textSection(u"Header"_s, u"{}"_s, u"H"_s), textSection(u"Payload"_s, u"{}"_s, u"P"_s)};
    QTest::addRow("JWT") << jwt << false << QString() << u"payload|Copy payload|copy P\nheader|Copy header|copy H"_s;

    PasteReport logs;
    logs.label = u"Logs"_s;
    // The level is compared without regard to case, and the raw line is copied, not the message:
    // "E1 boom" instead of "boom".
    logs.sections = {{u"Entries"_s, PasteSection::Logs{{{.level = u"ERROR"_s, .message = u"boom"_s, .raw = u"E1 boom"_s},
                                                        {.level = u"info"_s, .message = u"ok"_s}}}}};
    QTest::addRow("one error, no plural") << logs << false << QString() << u"copyErrors|Copy 1 error|copy E1 boom"_s;
    // A fatal entry counts as an error as well. The title turns to the plural and the raw lines
    // are joined by a line break, with the info entry left out.
    std::get<PasteSection::Logs>(logs.sections[0].content).entries.append({.level = u"fatal"_s, .message = u"x"_s, .raw = u"F x"_s});
    QTest::addRow("two errors") << logs << false << QString() << u"copyErrors|Copy 2 errors|copy E1 boom\nF x"_s;

    PasteReport csv;
    csv.label = u"CSV"_s;
    csv.sections = {textSection(u"Markdown"_s, u"| a |"_s)};
    // With ocr set, the input itself is offered as the Markdown table, ahead of the text of the
    // Markdown section. Both steps have the id "markdown", so an id need not be unique within a
    // list.
    QTest::addRow("recognised CSV: both markdown steps")
        << csv << true << u"a,b"_s << u"markdown|Copy Markdown table|copy a,b\nmarkdown|Copy as Markdown|copy | a |"_s;

    PasteReport base64;
    base64.label = u"Base64"_s;
    // The decoded text is offered twice: for inspection with no kind given, and for copying.
    base64.sections = {textSection(u"Decoded text"_s, u"hi"_s)};
    QTest::addRow("Base64") << base64 << false << QString()
                            << u"inspectDecoded|Inspect decoded|inspect auto hi\ncopyDecoded|Copy decoded|copy hi"_s;

    PasteReport time;
    time.label = u"Timestamp"_s;
    // Highlights that are absent give no step, so Local alone yields one.
    time.highlights = {{u"Local"_s, u"10:00"_s, PasteTone::fg}};
    QTest::addRow("only Local") << time << false << QString() << u"timeLocal|Copy Local|copy 10:00"_s;
}

void tst_PasteNextStep::steps()
{
    QFETCH(PasteReport, report);
    QFETCH(bool, ocr);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    // The null pointer means that these cases run without structured data; jsonSteps covers the
    // cases that have it.
    QCOMPARE(describe(PasteNextStep::steps(report, {input, ocr, nullptr})), expected);
}

void tst_PasteNextStep::jsonSteps_data()
{
    QTest::addColumn<QString>("formatted");
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("tableRows");
    QTest::addColumn<bool>("conversion");
    QTest::addColumn<QString>("ids");
    const QString records = u"[\n  { \"id\" : 1 },\n  { \"id\" : 2 }\n]"_s;
    QTest::addRow("conversion, records and minified")
        << records << records << 2 << true << u"convert csv minified"_s;
    // The JSON still holds two records, but a table of one row is not enough for the CSV step.
    QTest::addRow("one table row") << records << records << 1 << false << u"minified"_s;
    // The table has two rows here, yet the array holds no objects, so there are no records to
    // write as CSV.
    QTest::addRow("array of numbers") << u"[ 1, 2 ]"_s << u"[ 1, 2 ]"_s << 2 << false << u"minified"_s;
    // Minifying would only give back the input, so the step is left out.
    QTest::addRow("already minified input") << records << u"[{\"id\":1},{\"id\":2}]"_s << 0 << false << QString();
    // This minifies to nothing, and an empty text is not offered although it differs from the
    // input.
    QTest::addRow("only white space") << u" \n "_s << u"x"_s << 0 << false << QString();
}

void tst_PasteNextStep::jsonSteps()
{
    QFETCH(QString, formatted);
    QFETCH(QString, input);
    QFETCH(int, tableRows);
    QFETCH(bool, conversion);
    QFETCH(QString, ids);
    PasteReport report;
    report.label = u"JSON"_s;
    report.formattedJSON = formatted;
    if (conversion)
        report.conversion = u"{}"_s;
    std::optional<PasteStructuredData> data;
    // With 0 rows the optional stays empty, but the pointer passed below is still not null.
    if (tableRows)
        data = PasteStructuredData{{}, recordTable(tableRows)};
    const QList<PasteNextStep> steps = PasteNextStep::steps(report, {input, false, &data});
    QStringList found;
    for (const PasteNextStep &step : steps)
        found.append(step.id);
    QCOMPARE(found.join(u' '), ids);
    // The minified step has to be the last one. The condition also keeps last() from being called
    // on an empty list.
    if (ids.endsWith(u"minified"))
        QCOMPARE(std::get<PasteNextStep::Copy>(steps.last().effect).text.value(), minifyJSONText(formatted));
}

void tst_PasteNextStep::minify_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Spaces go around the colon but stay within the strings. The escaped quote does not end the
    // second string, so the spaces after it stay too.
    QTest::addRow("around a colon") << u"{ \"a b\" : \"x \\\" y z\" }"_s << u"{\"a b\":\"x \\\" y z\"}"_s;
    // No-break space and U+2028 are removed as well, though JSON itself does not count them as
    // white space.
    QTest::addRow("line breaks and no-break space") << u"[\r\n1,\u00A02\u2028]"_s << u"[1,2]"_s;
    // The second backslash is itself escaped, so the quote after it closes the string and the
    // following space is dropped. Looking only at the character before the quote would get this
    // wrong.
    QTest::addRow("escaped backslash ends the string") << u"[\"\\\\\" , 1]"_s << u"[\"\\\\\",1]"_s;
    QTest::addRow("unterminated string kept") << u"[ \"a  b"_s << u"[\"a  b"_s;
    // The text is not validated: outside strings white space is removed, whatever the rest may be.
    QTest::addRow("not JSON") << u"a b\tc"_s << u"abc"_s;
    QTest::addRow("empty") << QString() << QString();
}

void tst_PasteNextStep::minify()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(minifyJSONText(text), expected);
    // Minifying a second time must change nothing, the unterminated string included.
    QCOMPARE(minifyJSONText(expected), expected);
}

void tst_PasteNextStep::minifyLongTexts()
{
    // Long texts are minified by blocks; the unit-wise scan of minifiesTo is the reference.
    // Backslash runs, quotes and spaces of every kind fall across block edges.
    const char16_t alphabet[] = {u'"', u'\\', u'\\', u' ', u'\n', u'\t', u'a', u'{', u':', 0x01, 0xA0, 0x2028, 0x00E9};
    // A fixed seed makes every run test the same texts, so a failure can be repeated.
    quint32 seed = 7;
    const auto next = [&seed](quint32 bound) {
        // The product is meant to wrap at 32 bits, which is well defined for unsigned numbers. The
        // low bits of such a generator repeat quickly, hence the shift: 7 becomes 1025555898, then
        // 4006077, and modulo 700 that gives 677 as the first length.
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % bound;
    };
    for (int trial = 0; trial < 3000; ++trial) {
        QString text;
        const int length = int(next(700));
        for (int i = 0; i < length; ++i)
            text.append(QChar(alphabet[next(std::size(alphabet))]));
        const QString minified = minifyJSONText(text);
        QVERIFY2(minifiesTo(text, minified), qPrintable(text));
    }
    QString records = u"["_s;
    for (int i = 0; i < 400; ++i)
        records += u"\n  {\n    \"id\": %1,\n    \"note\": \"said \\\"hi\\\", left  early\"\n  },"_s.arg(i);
    // Every record above ends in a comma, so an empty object closes the array properly.
    records += u"\n  {}\n]"_s;
    const QString minified = minifyJSONText(records);
    QVERIFY(minified.startsWith(u"[{\"id\":0,\"note\":\"said \\\"hi\\\", left  early\"},{\"id\":1,"_s));
    QVERIFY(minifiesTo(records, minified));
}

void tst_PasteNextStep::bearer_data()
{
    QTest::addColumn<QList<PasteRow>>("rows");
    QTest::addColumn<QString>("token");
    // The tab at the end and the second space must not become part of the token.
    QTest::addRow("lower-case scheme, two spaces, trimmed") << QList{row(u"Authorization"_s, u"bearer  a.b.c\t"_s)}
                                                            << u"a.b.c"_s;
    // Two dots are enough; the part between them may be empty.
    QTest::addRow("adjacent dots") << QList{row(u"AUTHORIZATION"_s, u"Bearer a..c"_s)} << u"a..c"_s;
    // A row that fails does not end the search, so the token of the second one is found.
    QTest::addRow("single dot, then a valid row")
        << QList{row(u"Authorization"_s, u"Bearer a.b"_s), row(u"Authorization"_s, u"Bearer x.y.z"_s)} << u"x.y.z"_s;
    QTest::addRow("other scheme") << QList{row(u"Authorization"_s, u"Basic a.b.c"_s)} << QString();
    // A further word after the token rejects the row; it is not cut off.
    QTest::addRow("three pieces") << QList{row(u"Authorization"_s, u"Bearer a.b.c extra"_s)} << QString();
    QTest::addRow("other key") << QList{row(u"X-Token"_s, u"Bearer a.b.c"_s)} << QString();
}

void tst_PasteNextStep::bearer()
{
    QFETCH(QList<PasteRow>, rows);
    QFETCH(QString, token);
    // The text section stands first in every case and holds a well-formed token, so q.q.q would
    // turn up if anything but rows were read.
    QCOMPARE(bearerJWT({textSection(u"Body"_s, u"Authorization: Bearer q.q.q"_s), rowsOf(u"Headers"_s, rows)})
                 .value_or(QString()),
             token);
}

void tst_PasteNextStep::csv()
{
    // A comma, a quote, a lone carriage return or U+2028 puts a cell in quotes, with inner quotes
    // doubled; plain spaces do not. Rows are joined by a line break, with none at the end.
    QCOMPARE(csvText({{u"a,\"b\""_s, u"plain words"_s}, {u"x\ry"_s, u"\u2028"_s}}),
             u"\"a,\"\"b\"\"\",plain words\n\"x\ry\",\"\u2028\""_s);
    QCOMPARE(csvText({}), QString());
    const PasteValueTable table = recordTable(2);
    QCOMPARE(tableCSV(table.columns, table.rows), u"id,name\n0,n\n1,n"_s);
}

void tst_PasteNextStep::recordsCSV()
{
    PasteReport report;
    report.formattedJSON = u"[{\"id\":1,\"name\":\"a,b\",\"tags\":[\"x/y\"],\"ok\":true},{\"id\":2.5,\"name\":null}]"_s;
    const QStringList columns = {u"id"_s, u"name"_s, u"tags"_s, u"ok"_s};
    // The array is written as compact JSON and then quoted like any other cell, its slash
    // unescaped. In the second record name is null and tags and ok are missing; all three become
    // empty cells, hence "2.5,,,".
    QCOMPARE(jsonRecordsCSV(report, columns, {}), u"id,name,tags,ok\n1,\"a,b\",\"[\"\"x/y\"\"]\",true\n2.5,,,"_s);

    // Not an array of objects: the table's own cells.
    const PasteValueTable table = recordTable(2);
    // One element that is no object is enough to fall back to the table, and so is having no JSON
    // at all, as checked below.
    report.formattedJSON = u"[{\"id\":1},2]"_s;
    QCOMPARE(jsonRecordsCSV(report, table.columns, table.rows), u"id,name\n0,n\n1,n"_s);
    report.formattedJSON.reset();
    QCOMPARE(jsonRecordsCSV(report, table.columns, table.rows), u"id,name\n0,n\n1,n"_s);
}

void tst_PasteNextStep::tipLabels_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("label");
    // The title's last word would give "token", so this label comes from the id.
    QTest::addRow("known id") << u"token"_s << u"Decode token"_s << u"Decode"_s;
    QTest::addRow("copied decoded") << u"copyDecoded"_s << u"Copy decoded"_s << u"Decoded"_s;
    // For other ids the last word of the title is used, whatever spaces surround it.
    QTest::addRow("last word") << u"timeUTC"_s << u"Copy  UTC "_s << u"UTC"_s;
    // A title without any word is returned unchanged, not as an empty label.
    QTest::addRow("no word") << u"x"_s << u"   "_s << u"   "_s;
}

void tst_PasteNextStep::tipLabels()
{
    QFETCH(QString, id);
    QFETCH(QString, title);
    QFETCH(QString, label);
    QCOMPARE(PasteNextStep::tipLabel({id, title, u"clock"_s, PasteNextStep::Copy{}}), label);
}

// Creates a QCoreApplication without a GUI. The moc output is included below because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_PasteNextStep)
#include "tst_PasteNextStep.moc"
