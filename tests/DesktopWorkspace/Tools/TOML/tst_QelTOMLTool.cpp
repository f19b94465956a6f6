/*
 * Drives the TOML tool from a workbench draft to its result and checks the converted text, errors,
 * counts, comment handling and tree rows. Most tests build a draft with draftOf, pass it to run
 * and compare fields of the Result; the tree tests then hand the result's value and info to
 * treeRows, because the tree needs the source facts as well as the parsed value. sourceInfo,
 * splitKeyPath and byteCountText are also tested directly. Tests share no mutable state, so they
 * can run in any order. Cases with many inputs are tables of rows, fetched by column name.
 */
#include "Engines/TOML/QelTOML.h"
#include "DesktopWorkspace/Tools/TOML/QelTOMLTool.h"

#include <QTest>

using namespace DesktopWorkspace;
using namespace DesktopWorkspace::QelTOMLTool;

namespace {

// Mode gives the direction: 0 reads TOML and writes the format picked by choice, 1 writes JSON
// from TOML, 2 reads JSON. The defaults therefore mean TOML to TOML with no flag set, which is
// what a test gets when it passes only text.
QelWorkbenchDraft draftOf(const QString &text, qint64 mode = 0, int choice = 0, QMap<QString, bool> flags = {})
{
    QelWorkbenchDraft draft;
    draft.text = text;
    draft.mode = mode;
    draft.choice = choice;
    draft.flags = flags;
    return draft;
}

// Separator between path segments in the source's table names and in tree row ids. A dot would not
// do, since a quoted key may hold one: "q.r" is one segment, while q and r joined by U+0001 are
// two.
const QString u1 = QStringLiteral("\x01");

} // namespace

// Qt Test runs each private slot as a test, and a slot with the same name plus _data fills its
// rows first. The names must match exactly, or the test starts without its columns and QFETCH
// fails.
class tst_QelTOMLTool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyText();

    void writerLayouts_data();
    void writerLayouts();

    void directionAndTarget_data();
    void directionAndTarget();

    void conversionFailures_data();
    void conversionFailures();

    void wholeFloatsStayFloats();
    void wholeFloatsBelowDottedKeysAndNestedArrays();
    void deleteCharacterIsEscaped();
    void readsBack_data();
    void readsBack();

    void byteCountText_data();
    void byteCountText();

    void splitKeyPath_data();
    void splitKeyPath();
    void headerFacts();
    void datetimes_data();
    void datetimes();
    void counting();

    void explanations_data();
    void explanations();

    void treeRows();
    void treeCollapse();
    void treeScalars_data();
    void treeScalars();
    void treeFromJSON();

    void inspector();
};

void tst_QelTOMLTool::emptyText()
{
    // Empty input is neither an error nor a value. A caller must check value before using it, even
    // when error is absent, and cannot take a filled errorTitle as a sign of failure.
    const Result result = run(draftOf(QString()));
    QVERIFY(!result.error);
    QVERIFY(result.text.isEmpty());
    QCOMPARE(result.inputBytes, 0);
    QCOMPARE(result.errorTitle, u"Invalid TOML"_qs);
    QVERIFY(!result.value);
}

void tst_QelTOMLTool::writerLayouts_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<qint64>("mode");
    QTest::addColumn<QVariantMap>("flags");
    QTest::addColumn<QString>("expected");

    const QVariantMap none;
    // A TOML source keeps its layout; small tables it left to the writer (dotted keys, JSON)
    // go inline below the top level.
    QTest::addRow("small table under a header stays a section")
        << u"[a]\nx = 1\n[a.b]\nc = 1\nd = \"e\"\n"_qs << qint64(0) << none << u"[a]\nx = 1\n\n[a.b]\nc = 1\nd = \"e\""_qs;
    // The dotted keys give b no header of its own, so the writer picks the layout. Two keys below
    // the top level are few enough for one line.
    QTest::addRow("small table of dotted keys inline")
        << u"[a]\nx = 1\nb.c = 1\nb.d = \"e\"\n"_qs << qint64(0) << none << u"[a]\nx = 1\nb = { c = 1, d = \"e\" }"_qs;
    QTest::addRow("small JSON table inline")
        << u"{\"a\": {\"x\": 1, \"b\": {\"c\": 1, \"d\": \"e\"}}}"_qs << qint64(2) << none
        << u"[a]\nx = 1\nb = { c = 1, d = \"e\" }"_qs;
    QTest::addRow("inline off gives a section")
        << u"[a]\nx = 1\n[a.b]\nc = 1\nd = \"e\"\n"_qs << qint64(0) << QVariantMap{{u"toml.inline"_qs, false}}
        << u"[a]\nx = 1\n\n[a.b]\nc = 1\nd = \"e\""_qs;
    QTest::addRow("top-level inline table stays inline")
        << u"b = { c = 1 }\n"_qs << qint64(0) << none << u"b = { c = 1 }"_qs;
    // The same kind of dotted table as above, but at the top level, where it becomes a section
    // instead of going inline.
    QTest::addRow("top-level table of dotted keys a section")
        << u"b.c = 1\n"_qs << qint64(0) << none << u"[b]\nc = 1"_qs;
    // Size counts only where the writer chooses: five keys stay a section here because a header
    // declared them, and stay inline in the next row because braces did. The bare [a] is also
    // kept, since the source wrote it.
    QTest::addRow("five keys declared by a header stay a section")
        << u"[a]\n[a.t]\nk1 = 1\nk2 = 2\nk3 = 3\nk4 = 4\nk5 = 5\n"_qs << qint64(0) << none
        << u"[a]\n\n[a.t]\nk1 = 1\nk2 = 2\nk3 = 3\nk4 = 4\nk5 = 5"_qs;
    QTest::addRow("five keys written inline stay inline")
        << u"[a]\nt = { k1 = 1, k2 = 2, k3 = 3, k4 = 4, k5 = 5 }\n"_qs << qint64(0) << none
        << u"[a]\nt = { k1 = 1, k2 = 2, k3 = 3, k4 = 4, k5 = 5 }"_qs;
    QTest::addRow("inline table holding an array stays inline")
        << u"[a]\nt = { list = [1, 2] }\n"_qs << qint64(0) << none << u"[a]\nt = { list = [1, 2] }"_qs;
    QTest::addRow("array of inline tables stays inline")
        << u"p = [{ n = 1 }, { n = 2 }]\n"_qs << qint64(0) << none << u"p = [{ n = 1 }, { n = 2 }]"_qs;
    // Turning the flag off overrides the source's own inline layout, so each element gets its own
    // [[p]] section.
    QTest::addRow("inline off makes an array of inline tables sections")
        << u"p = [{ n = 1 }, { n = 2 }]\n"_qs << qint64(0) << QVariantMap{{u"toml.inline"_qs, false}}
        << u"[[p]]\nn = 1\n\n[[p]]\nn = 2"_qs;
    QTest::addRow("arrays stay plain keys") << u"a = [1,2]\nb = []\n"_qs << qint64(0) << none << u"a = [1, 2]\nb = []"_qs;
    QTest::addRow("key texts")
        << u"\"a b\" = 1\nok-key_9 = 2\n[x.\"b.c\"]\nk = 1\n"_qs << qint64(0) << QVariantMap{{u"toml.inline"_qs, false}}
        << u"\"a b\" = 1\nok-key_9 = 2\n\n[x.\"b.c\"]\nk = 1"_qs; // [x] was implicit, and stays so
    // Padding is measured per body. The top level pads to the 8 characters of long_key, while [t]
    // pads only to the 2 of bb.
    QTest::addRow("align each body on its own")
        << u"a = 1\nlong_key = 2\n[t]\nbb = 1\nc = 2\n"_qs << qint64(0) << QVariantMap{{u"toml.align"_qs, true}}
        << u"a        = 1\nlong_key = 2\n\n[t]\nbb = 1\nc  = 2"_qs;
    // Capitals sort before small letters: B is 0x42, a is 0x61 and b is 0x62. A locale-aware sort
    // would put a first and fail this row.
    QTest::addRow("sort by code unit")
        << u"b = 1\nB = 2\na = 3\n"_qs << qint64(0) << QVariantMap{{u"toml.sort"_qs, true}} << u"B = 2\na = 3\nb = 1"_qs;
    QTest::addRow("sorted JSON output")
        << u"b = 1\na = 2\n"_qs << qint64(1) << QVariantMap{{u"toml.sort"_qs, true}} << u"{\n  \"a\": 2,\n  \"b\": 1\n}"_qs;
    QTest::addRow("document example")
        << u"title = \"T\"\n[owner]\nname = \"O\"\n[[products]]\nname = \"A\"\n[[products]]\nname = \"B\"\n"_qs
        << qint64(0) << none
        << u"title = \"T\"\n\n[owner]\nname = \"O\"\n\n[[products]]\nname = \"A\"\n\n[[products]]\nname = \"B\""_qs;
    QTest::addRow("numbers")
        << u"a = 2.5\nb = 1e16\nc = nan\nd = inf\ne = -inf\nf = 3\n"_qs << qint64(0) << none
        << u"a = 2.5\nb = 1e16\nc = nan\nd = inf\ne = -inf\nf = 3"_qs; // tomllib: b is 1e+16 either way
    // A long ID keeps its digits (Python's json and tomllib read 12345678901234567 from both);
    // one beyond 64 bits is refused rather than rounded.
    QTest::addRow("JSON long integer exactly")
        << u"{\"id\": 12345678901234567, \"r\": 9.75e-1}"_qs << qint64(2) << none << u"id = 12345678901234567\nr = 9.75e-1"_qs;
    // JSON does not tell 1.0 from 1, so a whole number comes out as an integer whatever its
    // spelling: 1e16 is written out in full and -0.0 loses its sign. A TOML source keeps such
    // floats, as wholeFloatsStayFloats checks.
    QTest::addRow("JSON whole numbers are integers")
        << u"{\"a\": 1.0, \"b\": 1e16, \"c\": -0.0}"_qs << qint64(2) << none << u"a = 1\nb = 10000000000000000\nc = 0"_qs;
    QTest::addRow("datetimes stay bare")
        << u"a = 1979-05-27T07:32:00Z\nb = 1979-05-27\nc = 07:32:00\nd = \"plain\"\n"_qs << qint64(0) << none
        << u"a = 1979-05-27T07:32:00Z\nb = 1979-05-27\nc = 07:32:00\nd = \"plain\""_qs;
    // With no header or braces to follow, size decides: b has five keys and becomes a section,
    // while the two-key b in the earlier JSON row went inline. [a] is written although it holds
    // nothing but b.
    QTest::addRow("JSON objects are tables")
        << u"{\"a\": {\"b\": {\"c\": 1, \"d\": 2, \"e\": 3, \"f\": 4, \"g\": 5}}}"_qs << qint64(2) << none
        << u"[a]\n\n[a.b]\nc = 1\nd = 2\ne = 3\nf = 4\ng = 5"_qs;
    // The two spaces are the padding inside each brace with no member between them. treeRows shows
    // an empty inline table the same way.
    QTest::addRow("empty object inline") << u"{\"a\": {\"b\": {}}}"_qs << qint64(2) << none << u"[a]\nb = {  }"_qs;
}

void tst_QelTOMLTool::writerLayouts()
{
    QFETCH(QString, input);
    QFETCH(qint64, mode);
    QFETCH(QVariantMap, flags);
    QFETCH(QString, expected);
    // A flag left out is not the same as false: the rows without flags show that toml.inline then
    // acts as on, and toml.align and toml.sort as off.
    QMap<QString, bool> draftFlags;
    for (auto it = flags.cbegin(); it != flags.cend(); ++it)
        draftFlags.insert(it.key(), it.value().toBool());
    const Result result = run(draftOf(input, mode, 0, draftFlags));
    // The message may be evaluated even when the check passes, so the ternary keeps it from
    // reading an absent error.
    QVERIFY2(!result.error, qPrintable(result.error ? result.error->message : QString()));
    QCOMPARE(result.text, expected);
}

void tst_QelTOMLTool::directionAndTarget_data()
{
    QTest::addColumn<qint64>("mode");
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("format");
    QTest::addRow("format") << qint64(0) << 0 << int(QelDataFormat::toml);
    // The choice of 2 would mean YAML in mode 0; here mode wins.
    QTest::addRow("mode 1 writes JSON whatever the choice") << qint64(1) << 2 << int(QelDataFormat::json);
    QTest::addRow("yaml") << qint64(0) << 2 << int(QelDataFormat::yaml);
    QTest::addRow("xml") << qint64(0) << 3 << int(QelDataFormat::xml);
    // A choice outside the known range falls back to TOML rather than failing, both above and
    // below it.
    QTest::addRow("choice 7 means TOML") << qint64(0) << 7 << int(QelDataFormat::toml);
    QTest::addRow("negative choice means TOML") << qint64(0) << -1 << int(QelDataFormat::toml);
}

void tst_QelTOMLTool::directionAndTarget()
{
    QFETCH(qint64, mode);
    QFETCH(int, choice);
    QFETCH(int, format);
    const Result result = run(draftOf(u"a = 1\n"_qs, mode, choice));
    QVERIFY(!result.error);
    QCOMPARE(int(result.format), format);
    // The size is that of the input, newline included, and not of the converted text: "a = 1" is 5
    // bytes and the line end makes 6.
    QCOMPARE(result.inputBytes, 6);
    if (format == QelDataFormat::json)
        QCOMPARE(result.text, u"{\n  \"a\": 1\n}"_qs);
}

// These inputs are all valid JSON. What fails is writing the value in the target format, so the
// same array is refused for TOML and accepted for YAML.
void tst_QelTOMLTool::conversionFailures_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("message");
    QTest::addRow("null") << u"{\"a\": null}"_qs << 0 << u"TOML has no null (at a)"_qs;
    // The path stops at the array's key: the null is at index 1, yet the message says t.a.
    QTest::addRow("null in an array") << u"{\"t\": {\"a\": [1, null]}}"_qs << 0 << u"TOML has no null (at t.a)"_qs;
    QTest::addRow("top-level array") << u"[1, 2]"_qs << 0 << u"TOML needs a table (an object) at the top level"_qs;
    // An empty message marks a row that must succeed.
    QTest::addRow("top-level array to YAML") << u"[1, 2]"_qs << 2 << QString();
}

void tst_QelTOMLTool::conversionFailures()
{
    QFETCH(QString, input);
    QFETCH(int, choice);
    QFETCH(QString, message);
    const Result result = run(draftOf(input, 2, choice));
    if (message.isEmpty()) {
        QVERIFY(!result.error);
        QCOMPARE(result.text, u"- 1\n- 2"_qs);
        return;
    }
    QVERIFY(result.error);
    QCOMPARE(result.error->line, 1);
    QCOMPARE(result.error->column, std::nullopt);
    QCOMPARE(result.error->message, message);
    QCOMPARE(result.errorTitle, u"Can\u2019t convert"_qs);
    QCOMPARE(result.hint, message.left(1).toUpper() + message.mid(1));
    QVERIFY(result.errorLines.isEmpty());
    QVERIFY(result.text.isEmpty());
    // The source was read before the conversion failed, so the value stays and the tree can still
    // be shown. After a syntax error there is none.
    QVERIFY(result.value);
}

void tst_QelTOMLTool::wholeFloatsStayFloats()
{
    // Each whole float has an integer beside it, in an array and in two elements of the same [[p]]
    // too. A writer that looked only at the number, or only at the key name, would mix up 4.0 and
    // 4.
    const QString input = u"ratio = 1.0\ncount = 1\nbig = 2e3\nlist = [1.0, 2]\nt = { f = 3.0 }\n"
                          u"[[p]]\nv = 4.0\n[[p]]\nv = 4\n"_qs;
    const Result result = run(draftOf(input));
    QVERIFY(!result.error);
    QCOMPARE(result.text, u"ratio = 1.0\ncount = 1\nbig = 2e3\nlist = [1.0, 2]\nt = { f = 3.0 }\n\n"
                          u"[[p]]\nv = 4.0\n\n[[p]]\nv = 4"_qs);
    // The last argument holds the ids of collapsed rows; empty means everything is open.
    const QList<TreeRow> rows = QelTOMLTool::treeRows(*result.value, result.info, {});
    QCOMPARE(rows[0].value, u"1.0"_qs);
    QCOMPARE(rows[0].type, u"float"_qs);
    QCOMPARE(rows[1].type, u"integer"_qs);
    QCOMPARE(rows.last().value, u"4"_qs);
    QCOMPARE(rows.last().type, u"integer"_qs);
    // The list ends with [0], v = 4.0, [1], v = 4, so the float of the first element is third from
    // the end.
    QCOMPARE(rows[rows.size() - 3].value, u"4.0"_qs);
    QCOMPARE(rows[rows.size() - 3].type, u"float"_qs);
}

// A whole float is found by its full path: dotted keys inside a table, indices of arrays
// within arrays, and an inline table inside an array.
void tst_QelTOMLTool::wholeFloatsBelowDottedKeysAndNestedArrays()
{
    const QString input = u"[s]\nd.e = 5.0\nd.f = 5\ngrid = [[6.0, 6], [7, 7.0]]\npts = [{ x = 8.0 }, { x = 8 }]\n"_qs;
    const Result result = run(draftOf(input));
    QVERIFY(!result.error);
    QCOMPARE(result.text, u"[s]\nd = { e = 5.0, f = 5 }\ngrid = [[6.0, 6], [7, 7.0]]\npts = [{ x = 8.0 }, { x = 8 }]"_qs);
}

void tst_QelTOMLTool::deleteCharacterIsEscaped()
{
    // TOML does not allow a raw U+007F in a basic string, so it must be escaped. In a key it also
    // rules out the bare form, hence the quotes around k.
    const Result result = run(draftOf(u"{\"k\\u007f\": \"a\\u007fb\"}"_qs, 2));
    QCOMPARE(result.text, u"\"k\\u007F\" = \"a\\u007Fb\""_qs);
    const auto back = QelTOMLReader::read(result.text);
    QVERIFY(back);
    // The literal is split because a hex escape takes every hex digit that follows: "\x7fb" would
    // be read as one character.
    QCOMPARE(back->members()[0].value.toString(), u"a\x7f" "b"_qs);
    // The data-format writer shares the quoting.
    QCOMPARE(QelDataFormat::render(*result.value, QelDataFormat::toml), result.text);
}

void tst_QelTOMLTool::readsBack_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<qint64>("mode");
    QTest::addRow("mixed document")
        << u"t = \"x\"\n[a.b]\nc = 1.0\n[[a.list]]\nk = [1, 2.5]\n[[a.list]]\nk = { q = \"\\t\" }\n"_qs << qint64(0);
    // Keys that break a writer which does not quote: one with a dot, one with a quote mark and an
    // empty one. Unquoted, "a.b" would read back as a table b inside a.
    QTest::addRow("JSON keys with dots and quotes")
        << u"{\"a.b\": {\"c\\\"d\": [{\"\": 1}], \"e\": {\"f\": true}}}"_qs << qint64(2);
}

void tst_QelTOMLTool::readsBack()
{
    QFETCH(QString, input);
    QFETCH(qint64, mode);
    // Layout flags may change how the text looks but never what it means, so all four combinations
    // must read back to the same value.
    for (const bool align : {false, true}) {
        for (const bool inlineSmall : {false, true}) {
            const Result result =
                run(draftOf(input, mode, 0, {{u"toml.align"_qs, align}, {u"toml.inline"_qs, inlineSmall}}));
            QVERIFY(!result.error);
            const auto back = QelTOMLReader::read(result.text);
            QVERIFY2(back, qPrintable(back ? QString() : back.error().message));
            // Plain keys come before sections, so only the order of members may differ.
            QCOMPARE(QelJSON::sortedKeys(*back), QelJSON::sortedKeys(*result.value));
        }
    }
}

void tst_QelTOMLTool::byteCountText_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addRow("1023") << qint64(1023) << u"1023 B"_qs;
    QTest::addRow("1024") << qint64(1024) << u"1.0 KB"_qs;
    // The unit changes at 1024 and the text keeps one decimal from there on: 1536 / 1024 = 1.5.
    // Below that, bytes are shown whole.
    QTest::addRow("1536") << qint64(1536) << u"1.5 KB"_qs;
    QTest::addRow("0") << qint64(0) << u"0 B"_qs;
}

void tst_QelTOMLTool::byteCountText()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(QelTOMLTool::byteCountText(bytes), text);
}

void tst_QelTOMLTool::splitKeyPath_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("segments");
    QTest::addRow("dotted") << u"a.b"_qs << QStringList{u"a"_qs, u"b"_qs};
    QTest::addRow("spaces around dots") << u"a . b"_qs << QStringList{u"a"_qs, u"b"_qs};
    QTest::addRow("quoted segment") << u"a.\"b\""_qs << QStringList{u"a"_qs, u"b"_qs};
    QTest::addRow("dot inside quotes") << u"\"a.b\""_qs << QStringList{u"a.b"_qs};
    QTest::addRow("apostrophes") << u"'x.y'.z"_qs << QStringList{u"x.y"_qs, u"z"_qs};
    // An empty path is one empty segment, not an empty list, so a caller can take the first
    // segment without a check.
    QTest::addRow("empty") << QString() << QStringList{QString()};
}

void tst_QelTOMLTool::splitKeyPath()
{
    QFETCH(QString, text);
    QFETCH(QStringList, segments);
    QCOMPARE(QelTOMLTool::splitKeyPath(text), segments);
}

void tst_QelTOMLTool::headerFacts()
{
    // The scan goes by lines, so it also copes with text that does not parse. "[broken" has no
    // closing bracket and is left out, while the array line "[1], 2]" starts like a header and
    // adds "1".
    const SourceInfo info = sourceInfo(u"[a.b]\n[ x . \"y\" ]\n[\"q.r\"]\n[[list]]\narr = [\n[1], 2]\n[broken\n"_qs);
    QCOMPARE(info.tables, (QSet<QString>{u"a"_qs + u1 + u"b"_qs, u"x"_qs + u1 + u"y"_qs, u"q.r"_qs, u"1"_qs}));
    QCOMPARE(info.arrayTables, QSet<QString>{u"list"_qs});
    QVERIFY(!info.fromJSON);
    // No line declares [a] alone; it counts as a table because [a.b] lies below it.
    QVERIFY(isTableInSource({u"a"_qs}, info));
    QVERIFY(isTableInSource({u"a"_qs, u"b"_qs}, info));
    QVERIFY(isTableInSource({u"list"_qs}, info));
    // Paths are matched from the root, so b alone is unknown although a.b exists. In the same way
    // q is no parent of the single segment "q.r".
    QVERIFY(!isTableInSource({u"b"_qs}, info));
    QVERIFY(!isTableInSource({u"q"_qs}, info));
    // For a JSON source any path counts as a table, even with both header sets empty, because JSON
    // has no headers to look up.
    SourceInfo json;
    json.fromJSON = true;
    QVERIFY(isTableInSource({u"anything"_qs}, json));
    // Comments are read with the key or header they go with, and written back there; a "#"
    // in a string is none; one inside a multi-line array is counted as dropped.
    const Result plain = run(draftOf(u"a = \"x # y\"\nb = 'c#d'\n"_qs));
    QVERIFY(plain.info.comments.isEmpty());
    QCOMPARE(plain.droppedComments, 0);
    const Result kept = run(draftOf(u"# Cargo\n[package]\nname = \"tool\"\nopt-level = 3 # small\n"_qs));
    QCOMPARE(kept.text, u"# Cargo\n[package]\nname = \"tool\"\nopt-level = 3 # small"_qs);
    QCOMPARE(kept.droppedComments, 0);
    QVERIFY(kept.keptComments);
    // The array stays on several lines, indented by four spaces, but its comment is lost.
    // keptComments is false since this was the only one.
    const Result inArray = run(draftOf(u"a = [\n  1, # one\n  2,\n]\n"_qs));
    QCOMPARE(inArray.text, u"a = [\n    1,\n    2,\n]"_qs);
    QCOMPARE(inArray.droppedComments, 1);
    QVERIFY(!inArray.keptComments);
    // JSON, YAML and XML have no place for any of them (tomllib reads {"package": {"name": "tool"}}).
    for (int choice : {1, 2, 3}) {
        const Result converted = run(draftOf(u"# Cargo\n[package]\nname = \"tool\" # the crate\n"_qs, 0, choice));
        QCOMPARE(converted.droppedComments, 2);
        QVERIFY(!converted.keptComments);
    }
}

void tst_QelTOMLTool::datetimes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");
    QTest::addRow("offset datetime") << u"a = 1979-05-27T07:32:00Z"_qs << QStringList{u"1979-05-27T07:32:00Z"_qs};
    QTest::addRow("local datetime with a space") << u"a = 1979-05-27 07:32:00"_qs << QStringList{u"1979-05-27 07:32:00"_qs};
    // A comma also introduces a value, so the second date is found without a space before it.
    QTest::addRow("date in an array") << u"a = [1979-05-27,1980-01-01]"_qs
                                      << QStringList{u"1979-05-27"_qs, u"1980-01-01"_qs};
    QTest::addRow("time with fraction") << u"a = 07:32:00.999"_qs << QStringList{u"07:32:00.999"_qs};
    // Without seconds the time is not recorded.
    QTest::addRow("time without seconds") << u"a = 07:32"_qs << QStringList{};
    QTest::addRow("not after = [ or ,") << u"a = \"x 1979-05-27\""_qs << QStringList{};
}

void tst_QelTOMLTool::datetimes()
{
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    // Compared as a set, so order and repeats do not matter.
    QCOMPARE(sourceInfo(text).datetimes, QSet<QString>(found.begin(), found.end()));
}

void tst_QelTOMLTool::counting()
{
    const Result result = run(draftOf(u"k = 1\n[t]\na = 1\nb = 2\n[[p]]\nx = 1\n[[p]]\nx = 2\n[[p]]\nx = 3\n"_qs));
    // Tables are t and the three elements of p, 1 + 3 = 4; the array p itself is not counted. Keys
    // are k, a, b and one x per element, 3 + 3 = 6.
    QCOMPARE(result.tables, 4);
    QCOMPARE(result.keys, 6);
    const Result dotted = run(draftOf(u"a.b = 1\na.c = 2\n"_qs));
    // A table made by dotted keys counts as one key of its parent, and its own members b and c are
    // not counted.
    QCOMPARE(dotted.tables, 0);
    QCOMPARE(dotted.keys, 1);
    const Result json = run(draftOf(u"{\"t\": {\"a\": 1}, \"p\": [{\"x\": 1}, {\"x\": 2}]}"_qs, 2));
    // The same rule for JSON objects: t and two elements of p make 3 tables, and a with two x
    // makes 3 keys.
    QCOMPARE(json.tables, 3);
    QCOMPARE(json.keys, 3);
}

void tst_QelTOMLTool::explanations_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<qint64>("mode");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column"); // 0: none
    QTest::addColumn<QList<int>>("lines");

    // Lines and columns start at 1. The two leading spaces put the equals sign at column 3.
    QTest::addRow("expected a key") << u"a = 1\nb = 2\n  = 3\n"_qs << qint64(0) << u"Invalid TOML"_qs
                                    << u"expected a key"_qs << u"Line 3: Expected a key."_qs << 3 << 3 << QList<int>{3};
    // The lines to mark start with the error itself, followed by the first definition: 5, then 2.
    QTest::addRow("duplicate key under a header")
        << u"[server]\nname = \"a\"\nport = 1\nhost = \"h\"\nname = \"b\"\n"_qs << qint64(0) << u"Duplicate key"_qs
        << u"key \u201Cname\u201D is already defined in [server] on line 2"_qs
        << u"Remove one of the two \u201Cname\u201D keys."_qs << 5 << 1 << QList<int>{5, 2};
    QTest::addRow("duplicate key at the top level")
        << u"name = 1\nname = 2\n"_qs << qint64(0) << u"Duplicate key"_qs
        << u"key \u201Cname\u201D is already defined at the top level on line 1"_qs
        << u"Remove one of the two \u201Cname\u201D keys."_qs << 2 << 1 << QList<int>{2, 1};
    QTest::addRow("duplicate key whose first line is elsewhere")
        << u"[s]\nname = 1\n[t]\nx = 1\n[s.u]\ny = 1\n[s]\n"_qs << qint64(0) << u"Duplicate table"_qs
        << u"table [s] is defined twice"_qs << u"Merge the two table [s] sections."_qs << 7 << 1 << QList<int>{7};
    // The column points at the bracket, after the leading space.
    QTest::addRow("duplicate table")
        << u"[a.b]\nx = 1\n [a.b]\n"_qs << qint64(0) << u"Duplicate table"_qs << u"table [a.b] is defined twice"_qs
        << u"Merge the two table [a.b] sections."_qs << 3 << 2 << QList<int>{3};
    QTest::addRow("JSON with a position")
        << u"{\n\n\n  \"a\" 1}"_qs << qint64(2) << u"Invalid JSON"_qs << QString() << QString() << 4 << 7
        << QList<int>{4};
}

void tst_QelTOMLTool::explanations()
{
    QFETCH(QString, input);
    QFETCH(qint64, mode);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(QString, hint);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(QList<int>, lines);
    const Result result = run(draftOf(input, mode));
    QVERIFY(result.error);
    QCOMPARE(result.errorTitle, title);
    if (!message.isEmpty()) {
        QCOMPARE(result.error->message, message);
        QCOMPARE(result.hint, hint);
    } else {
        // The position belongs in the line and column fields, so the text must not repeat it. The
        // hint then only has to be the message with a capital first letter.
        QVERIFY(!result.error->message.contains(u"(line"_qs));
        QCOMPARE(result.hint, result.error->message.left(1).toUpper() + result.error->message.mid(1));
    }
    QCOMPARE(result.error->line, line);
    QCOMPARE(result.error->column, column ? std::optional<int>(column) : std::nullopt);
    QCOMPARE(result.errorLines, lines);
    // After a syntax error there is neither a value nor a count left to show.
    QVERIFY(!result.value);
    QCOMPARE(result.tables, 0);
}

void tst_QelTOMLTool::treeRows()
{
    // An empty table is a table row at the top level, whether written as e = {} or [empty], but n
    // = {} below [x] is a plain inline value. The array l stays one row for the same reason: its
    // elements were written inline.
    const Result result = run(draftOf(u"e = {}\n[empty]\n[[fruits]]\nname = \"a\"\n[fruits.physical]\ncolor = \"red\"\n"
                                      u"[[fruits]]\nname = \"b\"\n[x]\nn = {}\nl = [{ a = 1 }, { a = 2 }]\n"_qs));
    QVERIFY(!result.error);
    const QList<TreeRow> rows = QelTOMLTool::treeRows(*result.value, result.info, {});
    QStringList shown;
    for (const TreeRow &row : rows)
        shown.append(QStringLiteral("%1|%2|%3|%4|%5").arg(row.depth).arg(row.key, row.value, row.type).arg(row.expandable));
    QCOMPARE(shown, (QStringList{
                        u"0|e||table|1"_qs,
                        u"0|empty||table|1"_qs,
                        u"0|fruits|2 items|array of tables|1"_qs,
                        u"1|[0]||table|1"_qs,
                        u"2|name|\"a\"|string|0"_qs,
                        u"2|physical||table|1"_qs,
                        u"3|color|\"red\"|string|0"_qs,
                        u"1|[1]||table|1"_qs,
                        u"2|name|\"b\"|string|0"_qs,
                        u"0|x||table|1"_qs,
                        u"1|n|{  }|inline table|0"_qs,
                        u"1|l|[{ a = 1 }, { a = 2 }]|array|0"_qs,
                    }));
    // An array index is attached to its segment in brackets, and U+0001 comes only between keys.
    // Collapsed rows are named by these ids, so their form must not change on one side alone.
    QCOMPARE(rows[5].id, u"fruits[0]"_qs + u1 + u"physical"_qs);
    // Open means that children are listed below the row. e is expandable and not collapsed, but
    // has none; an unknown id counts as closed too.
    QVERIFY(!isRowOpen(rows, u"e"_qs));
    QVERIFY(isRowOpen(rows, u"fruits"_qs));
    QVERIFY(!isRowOpen(rows, u"missing"_qs));
    QVERIFY(!isRowOpen(rows, rows.last().id));
}

void tst_QelTOMLTool::treeCollapse()
{
    const Result result = run(draftOf(u"[[p]]\na = 1\n[[p]]\na = 2\n[[p]]\na = 3\n"_qs));
    // One row for p and two for each element, its index and its key a: 1 + 3 * 2 = 7. Collapsing p
    // hides six of them, and collapsing p[1] only its one key.
    QCOMPARE(QelTOMLTool::treeRows(*result.value, result.info, {}).size(), 7);
    QCOMPARE(QelTOMLTool::treeRows(*result.value, result.info, {u"p"_qs}).size(), 1);
    const QList<TreeRow> one = QelTOMLTool::treeRows(*result.value, result.info, {u"p[1]"_qs});
    QCOMPARE(one.size(), 6);
    QVERIFY(!isRowOpen(one, u"p[1]"_qs));
    QVERIFY(isRowOpen(one, u"p[2]"_qs));
    // A single element takes the singular "item".
    const Result single = run(draftOf(u"[[p]]\na = 1\n"_qs));
    QCOMPARE(QelTOMLTool::treeRows(*single.value, single.info, {}).first().value, u"1 item"_qs);
}

void tst_QelTOMLTool::treeScalars_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("tone");
    QTest::addRow("datetime") << u"a = 1979-05-27"_qs << u"1979-05-27"_qs << u"datetime"_qs << int(QelTone::Number);
    QTest::addRow("string") << u"a = \"1979\""_qs << u"\"1979\""_qs << u"string"_qs << int(QelTone::String);
    QTest::addRow("whole float") << u"a = 3.0"_qs << u"3.0"_qs << u"float"_qs << int(QelTone::Number);
    QTest::addRow("float") << u"a = 3.5"_qs << u"3.5"_qs << u"float"_qs << int(QelTone::Number);
    QTest::addRow("integer") << u"a = 3"_qs << u"3"_qs << u"integer"_qs << int(QelTone::Number);
    // The largest signed 64-bit integer. A double holds only 53 bits of precision, so these digits
    // survive only if the number never passes through one.
    QTest::addRow("64-bit integer") << u"a = 9223372036854775807"_qs << u"9223372036854775807"_qs << u"integer"_qs
                                    << int(QelTone::Number);
    // The sign of zero is kept for a TOML float, while a leading plus, as in the next row, is
    // dropped.
    QTest::addRow("negative zero") << u"a = -0.0"_qs << u"-0.0"_qs << u"float"_qs << int(QelTone::Number);
    QTest::addRow("plus float") << u"a = +3.14"_qs << u"3.14"_qs << u"float"_qs << int(QelTone::Number);
    QTest::addRow("boolean") << u"a = true"_qs << u"true"_qs << u"boolean"_qs << int(QelTone::Keyword);
}

void tst_QelTOMLTool::treeScalars()
{
    QFETCH(QString, input);
    QFETCH(QString, value);
    QFETCH(QString, type);
    QFETCH(int, tone);
    const Result result = run(draftOf(input));
    const TreeRow row = QelTOMLTool::treeRows(*result.value, result.info, {}).first();
    QCOMPARE(row.value, value);
    QCOMPARE(row.type, type);
    QCOMPARE(int(row.tone.kind), tone);
    QVERIFY(!row.expandable);
}

void tst_QelTOMLTool::treeFromJSON()
{
    // TOML cannot hold these nulls, yet the tree must show them: it is built from the parsed
    // value, not from the converted text. The rows are z, t, n, p, [0], a and l.
    const Result result = run(draftOf(u"{\"z\": 3.0, \"t\": {\"n\": null}, \"p\": [{\"a\": 1}], \"l\": [1, null]}"_qs, 2));
    const QList<TreeRow> rows = QelTOMLTool::treeRows(*result.value, result.info, {});
    QCOMPARE(rows[0].value, u"3"_qs);
    QCOMPARE(rows[0].type, u"integer"_qs);
    QCOMPARE(rows[1].type, u"table"_qs);
    QCOMPARE(rows[2].value, u"null"_qs);
    QCOMPARE(rows[3].type, u"array of tables"_qs);
    QCOMPARE(rows.last().type, u"array"_qs);
    // The array with a null is shown in compact JSON form, without the space TOML puts after a
    // comma.
    QCOMPARE(rows.last().value, u"[1,null]"_qs);
    // Sorting changes the value itself and not just the text, so the tree follows the same order.
    const Result sorted = run(draftOf(u"{\"b\": 1, \"a\": 2}"_qs, 2, 0, {{u"toml.sort"_qs, true}}));
    QCOMPARE(QelTOMLTool::treeRows(*sorted.value, sorted.info, {}).first().key, u"a"_qs);
}

void tst_QelTOMLTool::inspector()
{
    // The inspector takes the same draft as run, so choice 1 selects JSON here while mode stays 0.
    const auto ok = inspectTOML(draftOf(u"b = 1\n"_qs, 0, 1));
    QVERIFY(ok);
    QCOMPARE(ok->text, u"{\n  \"b\": 1\n}"_qs);
    const auto failed = inspectTOML(draftOf(u"a = 1\na = 2\n"_qs));
    QVERIFY(!failed);
    // The inspector has a single message to return, so the line number goes in front of the
    // error's own text.
    QCOMPARE(failed.error().message, u"Line 2: key \u201C" "a\u201D is already defined at the top level on line 1"_qs);
    const auto empty = inspectTOML(draftOf(QString()));
    // Empty input counts as success with empty text, so that an empty editor shows no error.
    QVERIFY(empty);
    QVERIFY(empty->text.isEmpty());
}

// Starts the tests with a core application only, so they need no display.
QTEST_GUILESS_MAIN(tst_QelTOMLTool)
#include "tst_QelTOMLTool.moc"
