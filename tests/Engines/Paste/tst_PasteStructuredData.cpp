/*
 * Checks how JSON, YAML and XML pastes become a tree of rows and a table, and how these are
 * searched, folded, copied and written back as JSON. The source bytes are scanned for key order,
 * as one key list per object or, failing that, one rank per key name; that order and the parsed
 * value make a PasteValueTree, and a PasteValueTable is drawn from the tree. Tree rows lie parent
 * before child, and a row's end is the index just past its last descendant, which the tests use to
 * step between siblings. Small fixtures pin exact rows and cells, while fixtures of thousands of
 * records check that large values come out whole and in order.
 */
#include "Engines/Paste/PasteAnalyzer.h"
#include "Engines/Paste/PasteFormat.h"
#include "Engines/Paste/PasteXML.h"
#include "Engines/Paste/PasteStructuredData.h"

#include "HostPlatform/Cancellation.h"
#include "HostPlatform/JsonSerialization.h"

#include <QTest>

#include <limits>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;
using HostPlatform::JsonSerialization;

namespace {

// Fills a table cell whose record lacks the column's key.
const QString dash = QStringLiteral("\u2014");

// Builds the tree from key lists where they can be made and otherwise, as when an object repeats a
// key, from key ranks. The text must be valid JSON.
PasteValueTree treeOf(const QString &json)
{
    // The view passed to the reader does not own its bytes, so they are held in a local that
    // outlives the call.
    const QByteArray utf8 = json.toUtf8();
    auto value = JsonSerialization::read(QByteArrayView(utf8), HostPlatform::JsonReadingOption::fragmentsAllowed);
    Q_ASSERT(value);
    auto lists = PasteStructuredData::objectKeys(utf8);
    return PasteValueTree(*value, lists ? QHash<QString, int>() : *PasteStructuredData::keyRanks(utf8), lists);
}

// Lists the direct children of a row. The first child is at id + 1 and the next sibling at the
// child's end: in {"a":{"x":1},"b":2}, a is row 1 with end 3, so the walk goes from 1 to 3 and
// never visits x.
QStringList keysUnder(const PasteValueTree &tree, int id)
{
    QStringList keys;
    for (int child = id + 1; child < tree.rows[id].end; child = tree.rows[child].end)
        keys.append(tree.rows[child].key);
    return keys;
}

// Puts the text into the report unparsed, so a test can also pass broken JSON and see it refused.
PasteReport jsonReport(const QString &formatted)
{
    PasteReport report;
    report.label = u"JSON"_s;
    report.formattedJSON = formatted;
    report.sections = {PasteSection{u"Formatted"_s, PasteSection::Json{formatted}, std::nullopt, false, std::nullopt}};
    return report;
}

QStringList cellsOf(const PasteValueTable &table)
{
    QStringList lines;
    for (const auto &row : table.rows)
        lines.append(row.cells.join(u'|'));
    return lines;
}

// Values whose trees and JSON are hard to cut apart: keys shared by every copy, strings that
// need escapes, empty containers, values many levels deep, and lists long enough to be
// opened and shared out themselves.
const char16_t *const recordsFixture
    = uR"({"b": 1, "a": {"x": [], "y": {}}, "s": "q\" b\\ /s \n\r\t\b\f \u0001 \u001f é 😀", "n": null, "t": true, "f": 2.5, "e": ""})";
// The record lies ten lists down, with z ahead of w, so sorted output has to swap the two at the
// deepest level.
const char16_t *const deepFixture = uR"({"k": [[[[[[[[[[{"z": [1, {"deep": "end"}], "w": {}}]]]]]]]]]], "last": []})";
// A raw literal, so the backslashes reach the JSON reader as escapes; the decoded keys then hold a
// line break, a quote, a tab and a control character.
const char16_t *const escapedKeysFixture
    = uR"({"line\nbreak": 1, "quote\"d": [true, false], "tab\t": {"\u0002": null}, "é": -42})";

// One list of 5,000 numbers, the multiples of seven negated, followed by the deep value. What
// comes after the list shows whether rows and text behind a long run still land in the right
// place.
QString longListFixture()
{
    QStringList numbers;
    for (int i = 0; i < 5000; ++i)
        numbers.append(QString::number(i % 7 ? i : -i));
    return u"{\"list\": ["_s + numbers.join(u", "_s) + u"], \"then\": "_s + QString::fromUtf16(deepFixture) + u"}"_s;
}

HostPlatform::JsonValue readJSON(const QString &json)
{
    auto value = JsonSerialization::read(json, HostPlatform::JsonReadingOption::fragmentsAllowed);
    Q_ASSERT(value);
    return *value;
}

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name with _data adds, so a new
// data row needs no further wiring.
class tst_PasteStructuredData : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void objectKeyLists_data();
    void objectKeyLists();
    void keyRanksFollowFirstOccurrence_data();
    void keyRanksFollowFirstOccurrence();
    void keyScansStopWhenCancelled();
    void treeKeepsDocumentOrder_data();
    void treeKeepsDocumentOrder();
    void treeRowsOfScalarsAndContainers();
    void treeSearchFoldsCaseAndDiacritics_data();
    void treeSearchFoldsCaseAndDiacritics();
    void treeSearchIsCachedAcrossCopies();
    void visibleRows();
    void firstVisibleRowsArePrefix_data();
    void firstVisibleRowsArePrefix();
    void copyText();
    void tableFromTree_data();
    void tableFromTree();
    void tableKeepsWithinCellBudget();
    void tableFromStrings();
    void tabSeparatedQuoting_data();
    void tabSeparatedQuoting();
    void structuredDataFromReports();
    void numbersShowAsWritten_data();
    void numbersShowAsWritten();
    // Runs the YAML test over the rows of the JSON test, so a number added there is checked in
    // both formats.
    void yamlNumbersShowAsWritten_data() { numbersShowAsWritten_data(); }
    void yamlNumbersShowAsWritten();
    void presentations();
    void orderedJSONWritesStringsAsTheWriter();
    void orderedJSONWritesScalarsAsTheWriter();
    void longListsInPieces();
    void columnsOfLongListsFollowFirstOccurrence();
    void treeInPiecesMatchesOnePiece_data();
    void treeInPiecesMatchesOnePiece();
    void orderedJSONFromRowsAsPython_data();
    void orderedJSONFromRowsAsPython();
    void repeatedKeysLeaveTheJSONToTheValue();
};

void tst_PasteStructuredData::objectKeyLists_data()
{
    QTest::addColumn<QString>("json");
    // False means the scan gave up, which is not the same as a scan that finds no objects.
    QTest::addColumn<bool>("made");
    // One list per object, in the order the objects open, so an outer object's keys come before
    // those of the objects inside it.
    QTest::addColumn<QList<QStringList>>("lists");

    QTest::addRow("source order") << u"{\"b\":1,\"a\":{\"z\":1,\"y\":2}}"_s << true
                                  << QList<QStringList>{{u"b"_s, u"a"_s}, {u"z"_s, u"y"_s}};
    // The value of k holds a brace, a colon, a bracket and an escaped quote. Taking any of them
    // for structure would end the string early or unbalance the nesting.
    QTest::addRow("strings hide brackets") << u"{\"k\":\"{:[\\\"}\",\"m\":[{\"n\":0}]}"_s << true
                                           << QList<QStringList>{{u"k"_s, u"m"_s}, {u"n"_s}};
    QTest::addRow("escaped names decoded") << u"{\"a\\\"b\":1,\"\\u00e9\":2}"_s << true
                                           << QList<QStringList>{{u"a\"b"_s, u"é"_s}};
    QTest::addRow("values are not keys") << u"[\"x\", {\"y\" : \"z\"}]"_s << true << QList<QStringList>{{u"y"_s}};
    QTest::addRow("scalar") << u"42"_s << true << QList<QStringList>{};
    // Empty input counts as a finished scan with no lists, unlike the unbalanced texts further
    // down.
    QTest::addRow("empty") << QString() << true << QList<QStringList>{};
    QTest::addRow("duplicate in one object") << u"{\"a\":1,\"a\":2}"_s << false << QList<QStringList>{};
    QString wide = u"{"_s;
    // Each member ends in a comma, so the repeated k17 can be added straight after the twenty
    // distinct keys.
    for (int i = 0; i < 20; ++i)
        wide += u"\"k"_s + QString::number(i) + u"\":0,"_s;
    QTest::addRow("duplicate after many keys") << wide + u"\"k17\":1}"_s << false << QList<QStringList>{};
    // Names must be unique within one object, not across objects, so this scan succeeds with a
    // list for each record.
    QTest::addRow("same key in two objects") << u"[{\"a\":1},{\"a\":2}]"_s << true
                                             << QList<QStringList>{{u"a"_s}, {u"a"_s}};
    QTest::addRow("closer with nothing open") << u"{}}"_s << false << QList<QStringList>{};
    QTest::addRow("left open") << u"{\"a\":["_s << false << QList<QStringList>{};
    QTest::addRow("unclosed string") << u"{\"a"_s << false << QList<QStringList>{};
}

void tst_PasteStructuredData::objectKeyLists()
{
    QFETCH(QString, json);
    QFETCH(bool, made);
    QFETCH(QList<QStringList>, lists);
    const auto found = PasteStructuredData::objectKeys(json.toUtf8());
    QCOMPARE(found.has_value(), made);
    // Where no lists are made, the expected list in the data row is a mere filler and is not
    // compared.
    if (made)
        QCOMPARE(*found, lists);
}

void tst_PasteStructuredData::keyRanksFollowFirstOccurrence_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QStringList>("order");

    // b takes 0, a takes 1 and c takes 2. The second b and the a inside c add nothing, since ranks
    // belong to names across the whole text.
    QTest::addRow("duplicates keep the first rank") << u"{\"b\":1,\"a\":2,\"b\":3,\"c\":{\"a\":0}}"_s
                                                    << QStringList{u"b"_s, u"a"_s, u"c"_s};
    // After decoding, the value reads as though it held a quoted name and a colon; w must still
    // come out as the second key.
    QTest::addRow("escaped quotes in values") << u"{\"v\":\"x\\\"y\\\": \\\"z\",\"w\":1}"_s
                                              << QStringList{u"v"_s, u"w"_s};
    QTest::addRow("colon inside a value") << u"{\"t\":\"a: 1\", \"u\" : 2}"_s << QStringList{u"t"_s, u"u"_s};
}

void tst_PasteStructuredData::keyRanksFollowFirstOccurrence()
{
    QFETCH(QString, json);
    QFETCH(QStringList, order);
    const auto ranks = PasteStructuredData::keyRanks(json.toUtf8());
    QVERIFY(ranks);
    QCOMPARE(ranks->size(), order.size());
    // The default of -1 tells a missing key from the one ranked 0.
    for (int i = 0; i < order.size(); ++i)
        QCOMPARE(ranks->value(order[i], -1), i);
}

void tst_PasteStructuredData::keyScansStopWhenCancelled()
{
    QByteArray json = "{";
    for (int i = 0; i < 10000; ++i)
        json += (i ? ",\"k" : "\"k") + QByteArray::number(i) + "\":" + QByteArray::number(i);
    json += "}";
    // One value of many escaped quotes is scanned in one pass, not once per quote.
    const QByteArray escaped = "{\"v\":\"" + QByteArray(200000, 'x').replace("x", "\\\"") + "\",\"w\":1}";
    // Done before the cancelled scope opens, since keyRanks gives nothing inside it and the result
    // is dereferenced here.
    QCOMPARE(PasteStructuredData::keyRanks(escaped)->value(u"w"_s), 1);

    HostPlatform::CancellationToken token;
    token.cancel();
    // From here to the end of the function the cancelled token is the current one, which the scans
    // find without being handed it.
    HostPlatform::CancellationScope scope(token);
    QVERIFY(!PasteStructuredData::objectKeys(json));
    QVERIFY(!PasteStructuredData::keyRanks(json));
    // A cancelled build gives nothing at all, not a tree or table of the part that was read.
    QVERIFY(!PasteStructuredData::make(jsonReport(QString::fromUtf8(json))));
}

void tst_PasteStructuredData::treeKeepsDocumentOrder_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QStringList>("rootKeys");

    QTest::addRow("out of alphabetical order") << u"{\"zeta\":1,\"alpha\":2,\"mid\":3}"_s
                                               << QStringList{u"zeta"_s, u"alpha"_s, u"mid"_s};
    // With a duplicate the lists are abandoned: first occurrence anywhere ranks.
    QTest::addRow("duplicate falls back to ranks") << u"{\"x\":{\"b\":1,\"a\":2},\"a\":1,\"b\":2,\"b\":3}"_s
                                                   << QStringList{u"x"_s, u"b"_s, u"a"_s};
}

void tst_PasteStructuredData::treeKeepsDocumentOrder()
{
    QFETCH(QString, json);
    QFETCH(QStringList, rootKeys);
    // In the duplicate row the ranks are x 0, b 1 and a 2, because b is first met inside x. The
    // root therefore shows b before a, although its own text names a first.
    QCOMPARE(keysUnder(treeOf(json), 0), rootKeys);
}

void tst_PasteStructuredData::treeRowsOfScalarsAndContainers()
{
    const PasteValueTree scalar = treeOf(u"42"_s);
    QCOMPARE(scalar.rows.size(), 1);
    // A lone scalar still gets a root row: it has the key "value", no parent, depth 0, and an end
    // of 1, just past itself.
    QCOMPARE(scalar.rows[0], (PasteValueTree::Row{0, std::nullopt, u"value"_s, u"42"_s, PasteTone::number, 0, false, 1}));

    // A container's row shows its number of members, in braces for an object and in brackets for a
    // list.
    QCOMPARE(treeOf(u"{}"_s).rows[0].value, u"{0}"_s);
    QCOMPARE(treeOf(u"[]"_s).rows[0].key, u"array"_s);
    QCOMPARE(treeOf(u"[]"_s).rows[0].value, u"[0]"_s);

    // Rows come out as 0 root, 1 s, 2 n, 3 t, 4 d, 5 l, 6 and 7 the items of l, and 8 the k inside
    // row 7.
    const PasteValueTree tree = treeOf(u"{\"s\":\"a \\\"q\\\"\\nb\",\"n\":null,\"t\":true,\"d\":0.1,\"l\":[1,{\"k\":2}]}"_s);
    // Strings are shown decoded and without surrounding quotes, so the tone is what tells the
    // string "42" from the number.
    QCOMPARE(tree.rows[1].value, u"a \"q\"\nb"_s);
    QCOMPARE(tree.rows[1].tone, PasteTone::string);
    QCOMPARE(tree.rows[2].tone, PasteTone::null);
    QCOMPARE(tree.rows[3].tone, PasteTone::boolean);
    QCOMPARE(tree.rows[4].value, u"0.1"_s);
    QCOMPARE(tree.rows[5].value, u"[2]"_s);
    // The list l spans rows 5 to 8. It is the last member, so its end is the same 9 as the root's.
    QCOMPARE(tree.rows[5].end, 9);
    QCOMPARE(tree.rows[8].depth, 3);
    QCOMPARE(tree.rows[8].parent, 7);
    QCOMPARE(tree.rows[0].end, 9);
}

void tst_PasteStructuredData::treeSearchFoldsCaseAndDiacritics_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QList<int>>("ids");

    QTest::addRow("ascii case") << u"NAME"_s << QList<int>{1};
    // Row 0 matches too, because the root's key is the word "object", which contains an e.
    QTest::addRow("accented key by plain letter") << u"e"_s << QList<int>{0, 1, 2, 3};
    QTest::addRow("accent in query") << u"CAFÉ"_s << QList<int>{3};
    QTest::addRow("value") << u"zurich"_s << QList<int>{2};
    QTest::addRow("none") << u"qqq"_s << QList<int>{};
    // An empty query matches no rows here, while visibleIDs below treats it as no filter and shows
    // them all.
    QTest::addRow("empty") << QString() << QList<int>{};
}

void tst_PasteStructuredData::treeSearchFoldsCaseAndDiacritics()
{
    QFETCH(QString, query);
    QFETCH(QList<int>, ids);
    const PasteValueTree tree = treeOf(u"{\"name\":\"x\",\"ÉTÉ\":\"Zürich\",\"café\":1}"_s);
    QCOMPARE(tree.matchingIDs(query), ids);
}

void tst_PasteStructuredData::treeSearchIsCachedAcrossCopies()
{
    PasteValueTree tree = treeOf(u"{\"a\":\"alpha\",\"b\":\"beta\"}"_s);
    // This first search fills the cache for the query "alpha".
    QCOMPARE(tree.matchingIDs(u"alpha"_s), QList<int>{1});
    // A copy shares the cache: a row changed behind it is not searched again.
    PasteValueTree copy = tree;
    copy.rows[2].value = u"alpha"_s;
    QCOMPARE(copy.matchingIDs(u"alpha"_s), QList<int>{1});
    // The cache is kept by the query as typed. "ALPHA" has not been asked before, so the changed
    // rows are searched now and row 2 is found. Rows should thus be final before the first search.
    QCOMPARE(copy.matchingIDs(u"ALPHA"_s), (QList<int>{1, 2}));
}

void tst_PasteStructuredData::visibleRows()
{
    // 0 object, 1 a{2}, 2 a.x, 3 a.y{1}, 4 a.y.deep, 5 b
    const PasteValueTree tree = treeOf(u"{\"a\":{\"x\":1,\"y\":{\"deep\":\"needle\"}},\"b\":2}"_s);
    QCOMPARE(tree.visibleIDs({}, QString()), (QList<int>{0, 1, 2, 3, 4, 5}));
    // A collapsed row stays visible itself; its descendants, 2 to 4, are hidden.
    QCOMPARE(tree.visibleIDs({1}, QString()), (QList<int>{0, 1, 5}));
    // Row 2 is a scalar with nothing below it, so collapsing it changes nothing.
    QCOMPARE(tree.visibleIDs({2}, QString()), (QList<int>{0, 1, 2, 3, 4, 5}));
    // A query overrides folding: the match in row 4 appears with its ancestors 3, 1 and 0 although
    // row 1 is collapsed, and rows without a match below them, 2 and 5, are left out.
    QCOMPARE(tree.visibleIDs({1}, u"needle"_s), (QList<int>{0, 1, 3, 4}));
    QCOMPARE(tree.visibleIDs({}, u"nothing"_s), QList<int>{});
    QCOMPARE(tree.visibleRows({3}, QString()).size(), 5);
}

void tst_PasteStructuredData::firstVisibleRowsArePrefix_data()
{
    QTest::addColumn<QList<int>>("collapsed");
    QTest::addColumn<QString>("query");
    // 0 array, then per element k: 1+4k {2}, 2+4k id, 3+4k tags[1], 4+4k tags.0
    QTest::addRow("all rows") << QList<int>{} << QString();
    // Rows 1 and 9 are the first and third elements, and each hides the three rows below it. Row
    // 14 is the id of the fourth element, a scalar, and hides nothing.
    QTest::addRow("collapsed rows jumped over") << QList<int>{1, 9, 14} << QString();
    QTest::addRow("root collapsed") << QList<int>{0} << QString();
    // The needle is in elements 2 and 7, whose k leaves 2 when divided by 5; the collapsed first
    // element has no match.
    QTest::addRow("matches with their ancestors") << QList<int>{1} << u"needle"_s;
    QTest::addRow("a match in every element") << QList<int>{} << u"id"_s;
    QTest::addRow("no match") << QList<int>{} << u"absent"_s;
}

void tst_PasteStructuredData::firstVisibleRowsArePrefix()
{
    QFETCH(QList<int>, collapsed);
    QFETCH(QString, query);
    QString json = u"["_s;
    for (int k = 0; k < 12; ++k)
        json += u"%1{\"id\":%2,\"tags\":[\"%3\"]}"_s.arg(k ? u"," : u"").arg(k).arg(k % 5 == 2 ? u"needle" : u"x");
    const PasteValueTree tree = treeOf(json + u"]"_s);
    const QSet<int> folded(collapsed.cbegin(), collapsed.cend());
    const QList<int> all = tree.visibleIDs(folded, query);
    // The walk that stops early gives the opening of the whole answer, at every length.
    for (qsizetype limit : {qsizetype(0), qsizetype(1), qsizetype(3), qsizetype(7), all.size(), all.size() + 5})
        QCOMPARE(tree.visibleIDs(folded, query, limit), all.first(std::min(limit, all.size())));
}

void tst_PasteStructuredData::copyText()
{
    const PasteValueTree tree = treeOf(u"{\"z\":[1,\"s\"],\"a\":\"bare \\\"q\\\"\",\"n\":2.5}"_s);
    // Copying a container writes JSON with sorted keys and a space before each colon, so a
    // precedes z here although the tree shows z first.
    QCOMPARE(tree.copyText(0), u"{\n  \"a\" : \"bare \\\"q\\\"\",\n  \"n\" : 2.5,\n  \"z\" : [\n    1,\n    \"s\"\n  ]\n}"_s);
    // A string is copied as plain text, with neither quotes nor escapes.
    QCOMPARE(tree.copyText(4), u"bare \"q\""_s);
    QCOMPARE(tree.copyText(5), u"2.5"_s);
}

void tst_PasteStructuredData::tableFromTree_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("rows");

    // Columns are the union of the records' keys in order of first occurrence, and a record
    // without a key gets a dash there.
    QTest::addRow("records padded") << u"[{\"a\":1,\"b\":2},{\"b\":3,\"c\":4}]"_s
                                    << QStringList{u"a"_s, u"b"_s, u"c"_s}
                                    << QStringList{u"1|2|"_s + dash, dash + u"|3|4"_s};
    // When the root is not a list, a list of records under one of its keys becomes the table, and
    // the sibling meta is left out.
    QTest::addRow("list under a key") << u"{\"meta\":1,\"data\":[{\"id\":7},{\"id\":8}]}"_s << QStringList{u"id"_s}
                                      << QStringList{u"7"_s, u"8"_s};
    // The search stops at the outer list, so the inner records appear as the summary [1] in one
    // cell.
    QTest::addRow("outer list wins") << u"[{\"n\":[{\"x\":1}]}]"_s << QStringList{u"n"_s} << QStringList{u"[1]"_s};
    // Cells are placed by key and not by position: the second record names b first, yet its 4 goes
    // under a.
    QTest::addRow("keys in another order") << u"[{\"a\":1,\"b\":2},{\"b\":3,\"a\":4}]"_s
                                           << QStringList{u"a"_s, u"b"_s} << QStringList{u"1|2"_s, u"4|3"_s};
    QTest::addRow("records shorter and longer") << u"[{\"a\":1,\"b\":2,\"c\":3},{\"a\":4},{\"c\":5,\"a\":6,\"d\":7}]"_s
                                                << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s}
                                                << QStringList{u"1|2|3|"_s + dash, u"4|"_s + dash + u"|"_s + dash + u"|"_s + dash,
                                                               u"6|"_s + dash + u"|5|7"_s};
    // A single item that is no object is enough to give up columns by key; each item then shows as
    // one value, the record as its summary {1}.
    QTest::addRow("mixed array") << u"[{\"a\":1},3]"_s << QStringList{u"Value"_s} << QStringList{u"{1}"_s, u"3"_s};
    QTest::addRow("empty array") << u"[]"_s << QStringList{u"Value"_s} << QStringList{};
    // An empty object is one record without keys, so there is a row but no columns; an empty list
    // has a column and no rows.
    QTest::addRow("empty object") << u"{}"_s << QStringList{} << QStringList{QString()};
    QTest::addRow("scalar") << u"42"_s << QStringList{u"Value"_s} << QStringList{u"42"_s};
    // The text looks like a container's summary, but it is a string and must be kept as one.
    QTest::addRow("string like an object") << u"[\"{x}\"]"_s << QStringList{u"Value"_s} << QStringList{u"{x}"_s};
}

void tst_PasteStructuredData::tableFromTree()
{
    QFETCH(QString, json);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, rows);
    const PasteValueTable table(treeOf(json));
    QCOMPARE(table.columns, columns);
    QCOMPARE(cellsOf(table), rows);
    // There is one sampled length per column, even where the table has no rows or no columns.
    QCOMPARE(table.sampledLengths.size(), columns.size());
    QVERIFY(table.note.isEmpty());
}

void tst_PasteStructuredData::tableKeepsWithinCellBudget()
{
    // Every record with a key of its own: 1,000 records × 1,000 columns would be a
    // million cells; a budget of 10,000 keeps the first ten columns.
    QString json = u"["_s;
    for (int i = 0; i < 1000; ++i)
        json += (i ? u",{\"k"_s : u"{\"k"_s) + QString::number(i) + u"\":1}"_s;
    json += u"]"_s;
    const PasteValueTable table(treeOf(json), 10'000);
    QCOMPARE(table.columns.size(), 10);
    QCOMPARE(table.rows.size(), 1000);
    // The rows are cut to the same ten columns, so cells and titles still line up.
    QCOMPARE(table.rows[0].cells.size(), 10);
    // The note accounts for all columns, 10 kept and 990 left out, so the cut is not silent.
    QCOMPARE(table.note, u"10 of 1000 columns are shown; 990 more would make the table too large."_s);
    // Ten cells over 1,000 rows would leave no whole column, yet one is always kept.
    QCOMPARE(PasteValueTable(treeOf(json), 10).columns.size(), 1);
}

void tst_PasteStructuredData::tableFromStrings()
{
    const PasteValueTable table({u"a"_s, u"b"_s}, {{u"1"_s}, {u"1"_s, u"2"_s, u"3"_s}}, u"note"_s);
    // The short row is padded with a dash up to the number of columns, and the long one loses its
    // third cell.
    QCOMPARE(cellsOf(table), (QStringList{u"1|"_s + dash, u"1|2"_s}));
    // Rows made from strings are numbered by position, whereas rows made from a tree carry the id
    // of their tree row.
    QCOMPARE(table.rows[1].id, 1);

    QList<QStringList> rows(300, QStringList{u"x"_s});
    rows[250] = QStringList{QString(300, u'w')};
    // Row 250 is not among those sampled, so its 300 characters leave the length at 1.
    QCOMPARE(PasteValueTable({u"c"_s}, rows, QString()).sampledLengths, QList<int>{1});
    rows[10] = rows[250];
    // Row 10 is sampled, so the same text now counts. The test fixes no exact limit, only that it
    // lies between these two rows.
    QCOMPARE(PasteValueTable({u"c"_s}, rows, QString()).sampledLengths, QList<int>{300});
}

void tst_PasteStructuredData::tabSeparatedQuoting_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("written");

    // Commas and semicolons do not separate anything in this format and need no quotes.
    QTest::addRow("plain") << u"a,b;c"_s << u"a,b;c"_s;
    QTest::addRow("line break") << u"a\nb"_s << u"\"a\nb\""_s;
    QTest::addRow("carriage return") << u"a\rb"_s << u"\"a\rb\""_s;
    QTest::addRow("tab") << u"a\tb"_s << u"\"a\tb\""_s;
    // A quote inside a cell is doubled, and the whole cell is then quoted, so a reader can tell it
    // from the closing one.
    QTest::addRow("quotes doubled") << u"say \"hi\""_s << u"\"say \"\"hi\"\"\""_s;
}

void tst_PasteStructuredData::tabSeparatedQuoting()
{
    QFETCH(QString, cell);
    QFETCH(QString, written);
    const PasteValueTable table({u"h"_s, u"i"_s}, {{cell, u"x"_s}}, QString());
    // The titles come first, rows are joined by a line feed, and none follows the last. The plain
    // x stays bare, so quoting is decided cell by cell.
    QCOMPARE(PasteValueTable::tabSeparatedText(table.columns, table.rows), u"h\ti\n"_s + written + u"\tx"_s);
}

void tst_PasteStructuredData::numbersShowAsWritten_data()
{
    QTest::addColumn<QString>("number");
    // jq 1.6 prints these as 1440.5, 910, 1000, 12345678901234567000, -0 and 2200; the card, as the
    // JSON Formatter does, shows and copies the text the source holds.
    QTest::addRow("trailing zero") << u"1440.50"_s;
    QTest::addRow("whole with zeros") << u"910.00"_s;
    QTest::addRow("exponent") << u"1e3"_s;
    // Above 9223372036854775807, the largest signed 64-bit integer, and a double would round it,
    // so neither type could give back these digits.
    QTest::addRow("past 64 bits") << u"12345678901234567890"_s;
    QTest::addRow("negative zero") << u"-0.0"_s;
    QTest::addRow("plain integer") << u"2200"_s;
}

void tst_PasteStructuredData::numbersShowAsWritten()
{
    QFETCH(QString, number);
    // The note holds the string "1.0" beside the number under test, to show that text which looks
    // like a number is left alone.
    const QString json = u"[{\"id\": \"a\", \"amount\": "_s + number + u", \"note\": \"1.0\"}]"_s;
    const auto report = PasteAnalyzer::report(json, PasteKind::json, QDateTime::currentDateTimeUtc());
    QVERIFY(report);
    const auto data = PasteStructuredData::make(*report);
    QVERIFY(data);
    QCOMPARE(data->table.columns, (QStringList{u"id"_s, u"amount"_s, u"note"_s}));
    QCOMPARE(data->table.rows.size(), 1);
    QCOMPARE(data->table.rows.first().cells, (QStringList{u"a"_s, number, u"1.0"_s}));
    QCOMPARE(PasteValueTable::tabSeparatedText(data->table.columns, data->table.rows),
             u"id\tamount\tnote\na\t"_s + number + u"\t1.0"_s);
    const auto amount = std::find_if(data->tree.rows.cbegin(), data->tree.rows.cend(),
                                     [](const PasteValueTree::Row &row) { return row.key == u"amount"_s; });
    QVERIFY(amount != data->tree.rows.cend());
    QCOMPARE(amount->value, number);
    QCOMPARE(data->tree.copyText(amount->id), number);
    // The JSON written from the tree has to equal the report's formatted text exactly, so the
    // number's spelling must survive in the tree rows too.
    QCOMPARE(data->tree.orderedJSON(), std::optional<QString>(*report->formattedJSON));
}

// The YAML card as the JSON card: each number shows, copies and converts as written. The
// YAML reader types all six as numbers, as the YAML Formatter does.
void tst_PasteStructuredData::yamlNumbersShowAsWritten()
{
    QFETCH(QString, number);
    // The quotes around 1.0 make it a string in YAML as well, while the number under test is
    // plain.
    const QString yaml = u"- id: a\n  amount: "_s + number + u"\n  note: \"1.0\"\n"_s;
    const auto report = PasteAnalyzer::report(yaml, PasteKind::yaml, QDateTime::currentDateTimeUtc());
    QVERIFY(report);
    QCOMPARE(report->label, u"YAML"_s);
    const auto data = PasteStructuredData::make(*report);
    QVERIFY(data);
    QCOMPARE(data->table.columns, (QStringList{u"id"_s, u"amount"_s, u"note"_s}));
    QCOMPARE(data->table.rows.size(), 1);
    QCOMPARE(data->table.rows.first().cells, (QStringList{u"a"_s, number, u"1.0"_s}));
    const auto amount = std::find_if(data->tree.rows.cbegin(), data->tree.rows.cend(),
                                     [](const PasteValueTree::Row &row) { return row.key == u"amount"_s; });
    QVERIFY(amount != data->tree.rows.cend());
    QCOMPARE(amount->value, number);
    QCOMPARE(data->tree.copyText(amount->id), number);
    QVERIFY(report->conversion);
    // The pattern runs on through the comma and line break, so a longer spelling that merely
    // begins with the number would not pass.
    QVERIFY2(report->conversion->contains(u"\"amount\": "_s + number + u",\n"_s), qPrintable(*report->conversion));
}

void tst_PasteStructuredData::structuredDataFromReports()
{
    const auto fromJSON = PasteStructuredData::make(jsonReport(u"{\"b\":1,\"a\":2}"_s));
    QVERIFY(fromJSON);
    QCOMPARE(fromJSON->table.columns, (QStringList{u"b"_s, u"a"_s}));

    const auto scalar = PasteStructuredData::make(jsonReport(u"42"_s));
    QVERIFY(scalar);
    QCOMPARE(scalar->tree.rows.size(), 1);
    QCOMPARE(scalar->table.columns, QStringList{u"Value"_s});

    PasteReport noFormatted = jsonReport(u"{}"_s);
    // Without the formatted text nothing is made, although the section still holds the same JSON.
    noFormatted.formattedJSON.reset();
    QVERIFY(!PasteStructuredData::make(noFormatted));
    QVERIFY(!PasteStructuredData::make(jsonReport(u"{oops"_s)));

    PasteReport other = jsonReport(u"{}"_s);
    // The label decides as well: the text is valid JSON, but a report under another label is
    // refused.
    other.label = u"JSON · invalid"_s;
    QVERIFY(!PasteStructuredData::make(other));

    const auto xml = PasteXML::report(u"<r a=\"1\"><z>x</z><b>y</b></r>"_s);
    QVERIFY(xml);
    const auto fromXML = PasteStructuredData::make(*xml);
    QVERIFY(fromXML);
    // Row 1 is the element r. Its attribute is listed first, marked with @, and its children
    // follow in source order, z before b.
    QCOMPARE(keysUnder(fromXML->tree, 1), (QStringList{u"@a"_s, u"z"_s, u"b"_s}));

    PasteReport entities = *xml;
    // Only the copy text of a section differs from the report accepted above, so that text is what
    // the XML is read from, and declaring an entity there is enough to be refused.
    entities.sections.first().copyText = u"<!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;</r>"_s;
    QVERIFY(!PasteStructuredData::make(entities));

    PasteReport yaml;
    yaml.label = u"YAML"_s;
    const PasteValueTree given = treeOf(u"{\"y\":1}"_s);
    yaml.sections = {PasteSection{u"YAML"_s, PasteSection::Tree{given}, u"y: 1"_s, false, std::nullopt}};
    // For YAML the tree already in the section is taken as it is; no JSON is read.
    QCOMPARE(PasteStructuredData::make(yaml)->tree, given);
}

void tst_PasteStructuredData::presentations()
{
    const PasteReport report = jsonReport(u"[{\"a\":1}]"_s);
    const auto data = PasteStructuredData::make(report);
    QVERIFY(data);

    const PasteReport table = data->presentation(report, PasteDataView::table);
    QCOMPARE(table.sections.size(), 1);
    QCOMPARE(table.sections[0].title, u"JSON"_s);
    // No copy text is stored for the table, so the text to copy is worked out from its columns and
    // rows, as the next check shows.
    QVERIFY(!table.sections[0].copyText);
    QCOMPARE(table.sections[0].resolvedCopyText(), u"a\n1"_s);

    const PasteReport tree = data->presentation(report, PasteDataView::tree);
    // The tree view copies the report's formatted JSON, not text rebuilt from its rows.
    QCOMPARE(tree.sections[0].copyText, report.formattedJSON);
    QCOMPARE(data->presentation(report, PasteDataView::code).sections, report.sections);

    PasteReport bare = report;
    bare.sections.clear();
    // With no section to show as code the result has none either, rather than an empty one.
    QVERIFY(PasteStructuredData::codePresentation(bare).sections.isEmpty());

    PasteReport yaml;
    yaml.label = u"YAML"_s;
    yaml.sections = {PasteSection{u"Doc"_s, PasteSection::Text{u"k: v"_s, false}, std::nullopt, false, std::nullopt}};
    const PasteReport code = PasteStructuredData::codePresentation(yaml);
    QCOMPARE(code.sections.size(), 1);
    QCOMPARE(code.sections[0].title, u"YAML"_s);
    // The text is kept, its flag turns from false to true, and the section above takes the
    // report's label in place of its own title.
    QCOMPARE(code.sections[0].content, PasteSection::Content(PasteSection::Text{u"k: v"_s, true}));

    QVERIFY(!PasteDataViews::fromRawValue(u"grid"));
}

void tst_PasteStructuredData::orderedJSONWritesStringsAsTheWriter()
{
    // Ends with two unpaired surrogates, kept apart by an x so that they cannot join into one
    // character.
    const QString tricky = u"q\" b\\ /s \n\r\t\b\f \x01\x1f é 😀 "_s + QChar(0xD800) + u"x"_s + QChar(0xDC00);
    const HostPlatform::JsonValue value(HostPlatform::JsonValue::Object{{tricky, tricky}, {u"a"_s, u""_s}});
    // Only a is ranked, so it is written first although the object lists it second; the unranked
    // key follows.
    const QString written = PasteFormat::orderedJSON(value, {{u"a"_s, 0}});
    // The expected strings come from compactJSON, so the two writers are held to the same escapes,
    // for keys as well as values.
    QCOMPARE(written, u"{\n  \"a\": \"\",\n  "_s + PasteFormat::compactJSON(tricky) + u": "_s
                          + PasteFormat::compactJSON(tricky) + u"\n}"_s);
}

void tst_PasteStructuredData::orderedJSONWritesScalarsAsTheWriter()
{
    using HostPlatform::JsonValue;
    const QList<JsonValue> scalars = {JsonValue(), JsonValue(true), JsonValue(false), JsonValue(0), JsonValue(-42),
                                      JsonValue(std::numeric_limits<qint64>::max()),
                                      JsonValue(std::numeric_limits<qint64>::min()), JsonValue(2.5), JsonValue(-1e300)};
    // A scalar has nothing to indent, so the ordered and the compact form must be the same text.
    for (const JsonValue &scalar : scalars)
        QCOMPARE(PasteFormat::orderedJSON(scalar, {}), PasteFormat::compactJSON(scalar));
}

// A list of thousands of records is written, laid out as a tree and tabled in pieces on
// several threads; each comes out whole and in order.
void tst_PasteStructuredData::longListsInPieces()
{
    constexpr int count = 20'000;
    HostPlatform::JsonValue::Array records;
    QString expected = u"[\n"_s;
    for (int i = 0; i < count; ++i) {
        HostPlatform::JsonValue::Object record{{u"id"_s, HostPlatform::JsonValue(i)}};
        // Every third record has a second field, so records take two or three rows and no fixed
        // stride could give the right ids.
        if (i % 3 == 0)
            record.append({u"name"_s, HostPlatform::JsonValue(u"n"_s + QString::number(i))});
        records.append(HostPlatform::JsonValue(std::move(record)));
        // The separator goes before each record but the first, which leaves no comma ahead of the
        // closing bracket.
        expected += (i ? u",\n"_s : QString()) + u"  {\n    \"id\": "_s + QString::number(i)
                    + (i % 3 == 0 ? u",\n    \"name\": \"n"_s + QString::number(i) + u"\""_s : QString()) + u"\n  }"_s;
    }
    expected += u"\n]"_s;
    const HostPlatform::JsonValue value(std::move(records));
    const QHash<QString, int> ranks{{u"id"_s, 0}, {u"name"_s, 1}};
    QCOMPARE(PasteFormat::orderedJSON(value, ranks), expected);

    const PasteValueTree tree(value, ranks);
    QList<int> recordIDs;
    // Walks the rows with ids worked out by hand: record 0 is row 1 with two members and end 4,
    // record 1 is row 4 with one member and end 6, and so on.
    int id = 1;
    for (int i = 0; i < count; ++i) {
        recordIDs.append(id);
        const int members = i % 3 == 0 ? 2 : 1;
        const PasteValueTree::Row &record = tree.rows.at(id);
        QCOMPARE(record.id, id);
        // Ids and parents count from the start of the whole tree, so a piece built on its own has
        // to be shifted to where it lands.
        QCOMPARE(record.parent, std::optional<int>(0));
        QCOMPARE(record.key, QString::number(i));
        QCOMPARE(record.end, id + 1 + members);
        const PasteValueTree::Row &field = tree.rows.at(id + 1);
        QCOMPARE(field.parent, std::optional<int>(id));
        QCOMPARE(field.value, QString::number(i));
        id = record.end;
    }
    // After the last record the running id is one past the last row, so it gives both the number
    // of rows and the root's end.
    QCOMPARE(tree.rows.size(), qsizetype(id));
    QCOMPARE(tree.rows.first().end, id);

    const PasteValueTable table(tree);
    QCOMPARE(table.columns, (QStringList{u"id"_s, u"name"_s}));
    QCOMPARE(table.rows.size(), qsizetype(count));
    for (int i = 0; i < count; ++i) {
        // Table rows keep the id of the tree row they were drawn from, which links a record in the
        // table to its place in the tree.
        QCOMPARE(table.rows[i].id, recordIDs[i]);
        QCOMPARE(table.rows[i].cells,
                 (QStringList{QString::number(i), i % 3 == 0 ? u"n"_s + QString::number(i) : dash}));
    }
}

void tst_PasteStructuredData::columnsOfLongListsFollowFirstOccurrence()
{
    // A long list is read in pieces: a key first met late, or met in a late record before an
    // earlier record has it, still takes its column in order of first occurrence, and a
    // record whose keys change order or place keeps each value in its own column.
    constexpr int count = 30'000;
    HostPlatform::JsonValue::Array records;
    for (int i = 0; i < count; ++i) {
        HostPlatform::JsonValue::Object record;
        if (i == 29'000)
            record.append({u"late"_s, HostPlatform::JsonValue(u"L"_s)});
        record.append({u"id"_s, HostPlatform::JsonValue(i)});
        if (i == 100 || i == 25'000)
            record.append({u"early"_s, HostPlatform::JsonValue(u"E"_s + QString::number(i))});
        if (i == 15'000)
            record.append({u"mid"_s, HostPlatform::JsonValue(u"M"_s)});
        if (i % 2 == 0)
            record.append({u"even"_s, HostPlatform::JsonValue(true)});
        records.append(HostPlatform::JsonValue(std::move(record)));
    }
    // Without ranks, each record's keys are in string order.
    const PasteValueTree tree(HostPlatform::JsonValue(std::move(records)), {});
    // The end of row 1 is where the second record starts. Its number is odd, so it has no even
    // field.
    QCOMPARE(keysUnder(tree, tree.rows[1].end), QStringList{u"id"_s});
    const PasteValueTable table(tree);
    // Record 0 gives even and id, record 100 adds early, 15,000 adds mid and 29,000 adds late. In
    // record 100 early sorts ahead of even, so its values arrive in another order than the
    // columns.
    QCOMPARE(table.columns, (QStringList{u"even"_s, u"id"_s, u"early"_s, u"mid"_s, u"late"_s}));
    QCOMPARE(table.rows.size(), qsizetype(count));
    for (int i = 0; i < count; ++i) {
        const QStringList expected{i % 2 == 0 ? u"true"_s : dash, QString::number(i),
                                   i == 100 || i == 25'000 ? u"E"_s + QString::number(i) : dash, i == 15'000 ? u"M"_s : dash,
                                   i == 29'000 ? u"L"_s : dash};
        QCOMPARE(table.rows[i].cells, expected);
    }
}

void tst_PasteStructuredData::treeInPiecesMatchesOnePiece_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("inObject"); // the copies as members of one mapping, not items of a list
    QTest::addColumn<bool>("ranked");   // with the fixture's key ranks, not none

    QTest::addRow("records in a list") << QString::fromUtf16(recordsFixture) << 3000 << false << true;
    QTest::addRow("records in a mapping, unranked") << QString::fromUtf16(recordsFixture) << 3000 << true << false;
    QTest::addRow("deep values across pieces") << QString::fromUtf16(deepFixture) << 1500 << false << true;
    QTest::addRow("deep values in a mapping") << QString::fromUtf16(deepFixture) << 1500 << true << true;
    QTest::addRow("escaped keys") << QString::fromUtf16(escapedKeysFixture) << 3000 << true << false;
    // Five copies of just over 5,000 rows each: few items, each of them large, where the rows
    // above have many small ones.
    QTest::addRow("long lists opened in turn") << longListFixture() << 5 << false << true;
    QTest::addRow("long lists in a mapping") << longListFixture() << 5 << true << false;
}

// A large value is built in pieces; its rows are those of each copy built alone, moved to
// where the copy lands, and its JSON that of the value written whole.
void tst_PasteStructuredData::treeInPiecesMatchesOnePiece()
{
    QFETCH(QString, fixture);
    QFETCH(int, copies);
    QFETCH(bool, inObject);
    QFETCH(bool, ranked);
    using HostPlatform::JsonValue;
    const JsonValue one = readJSON(fixture);
    // The ranks come from one copy of the fixture, which is enough because all copies have the
    // same keys.
    const QHash<QString, int> ranks = ranked ? *PasteStructuredData::keyRanks(fixture.toUtf8()) : QHash<QString, int>();
    // The number is padded to five digits so that string order is also number order: k00002 sorts
    // before k00010, which k2 and k10 would not.
    const auto copyKey = [&](int i) { return inObject ? u"k%1"_s.arg(i, 5, 10, QChar(u'0')) : QString::number(i); };
    JsonValue::Array items;
    JsonValue::Object members;
    // Members come in reverse, so that the mapping's order is one of its own.
    for (int i = 0; i < copies; ++i) {
        if (inObject)
            members.append(HostPlatform::JsonMember{copyKey(copies - 1 - i), one});
        else
            items.append(one);
    }
    const JsonValue value = inObject ? JsonValue(std::move(members)) : JsonValue(std::move(items));

    const PasteValueTree alone(one, ranks);
    const PasteValueTree tree(value, ranks);
    // One copy stays below this size while the full value passes it: the long-list fixture has
    // 5,020 rows alone and 25,101 with five copies and the root.
    QVERIFY(alone.rows.size() < 16384);
    const qsizetype size = alone.rows.size();
    QCOMPARE(tree.rows.size(), 1 + copies * size);
    const PasteValueTree::Row root{0, std::nullopt, inObject ? u"object"_s : u"array"_s,
                                   (inObject ? u"{%1}"_s : u"[%1]"_s).arg(copies), PasteTone::dim, 0, true,
                                   int(tree.rows.size())};
    QCOMPARE(tree.rows.first(), root);
    for (int copy = 0; copy < copies; ++copy) {
        // Row 0 is the new root, so copy 0 starts at 1 and copy 2 of a ten-row fixture at 21.
        const int offset = 1 + copy * int(size);
        for (PasteValueTree::Row expected : alone.rows) {
            // The copy's own root is no longer a root: its key changes from "object" to its index
            // or its key in the mapping.
            if (expected.id == 0)
                expected.key = copyKey(copy);
            // A row without a parent was the lone root and now hangs from row 0; other parents
            // move by the same offset as the ids.
            expected.parent = expected.parent ? *expected.parent + offset : 0;
            expected.id += offset;
            expected.end += offset;
            ++expected.depth;
            // Compares first and fails by hand, so that the message can name the row and the copy.
            if (tree.rows.at(expected.id) != expected)
                QFAIL(qPrintable(u"row %1 (copy %2) differs"_s.arg(expected.id).arg(copy)));
        }
    }
    QCOMPARE(alone.orderedJSON(), PasteFormat::orderedJSON(one, ranks));
    QCOMPARE(tree.orderedJSON(), PasteFormat::orderedJSON(value, ranks));
}

void tst_PasteStructuredData::orderedJSONFromRowsAsPython_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("expected");

    // python3: json.dumps(json.loads(fixture), indent=2, sort_keys=True, ensure_ascii=False)
    QTest::addRow("records") << QString::fromUtf16(recordsFixture) << QString::fromUtf16(uR"({
  "a": {
    "x": [],
    "y": {}
  },
  "b": 1,
  "e": "",
  "f": 2.5,
  "n": null,
  "s": "q\" b\\ /s \n\r\t\b\f \u0001 \u001f é 😀",
  "t": true
})");
    // The empty w stays on one line as {} and comes before z, although the fixture has it after.
    QTest::addRow("deep") << QString::fromUtf16(deepFixture) << QString::fromUtf16(uR"({
  "k": [
    [
      [
        [
          [
            [
              [
                [
                  [
                    [
                      {
                        "w": {},
                        "z": [
                          1,
                          {
                            "deep": "end"
                          }
                        ]
                      }
                    ]
                  ]
                ]
              ]
            ]
          ]
        ]
      ]
    ]
  ],
  "last": []
})");
    // The control character stays escaped in the key, while é is written as itself.
    QTest::addRow("escaped keys") << QString::fromUtf16(escapedKeysFixture) << QString::fromUtf16(uR"({
  "line\nbreak": 1,
  "quote\"d": [
    true,
    false
  ],
  "tab\t": {
    "\u0002": null
  },
  "é": -42
})");
}

// Without ranks the rows sort each mapping's keys as Python's writer does; a list of
// thousands of copies, written in pieces, is that text once a copy.
void tst_PasteStructuredData::orderedJSONFromRowsAsPython()
{
    QFETCH(QString, fixture);
    QFETCH(QString, expected);
    const HostPlatform::JsonValue one = readJSON(fixture);
    QCOMPARE(PasteValueTree(one, {}).orderedJSON(), expected);

    constexpr int copies = 4000;
    // Nests the expected text one level deeper by adding two spaces to each line. This works
    // because line breaks inside the strings are escaped, so a real one is always layout. The text
    // is copied first, since replace changes it in place.
    const QString indented = u"  "_s + QString(expected).replace(u"\n"_s, u"\n  "_s);
    QStringList texts(copies, indented);
    const HostPlatform::JsonValue many(HostPlatform::JsonValue::Array(copies, one));
    QCOMPARE(PasteValueTree(many, {}).orderedJSON(), u"[\n"_s + texts.join(u",\n"_s) + u"\n]"_s);
}

// A mapping read with a key twice shows the key's first value; the JSON, which keeps both,
// is then left to the value's own writer, in one piece or many.
void tst_PasteStructuredData::repeatedKeysLeaveTheJSONToTheValue()
{
    using HostPlatform::JsonValue;
    const JsonValue repeated(JsonValue::Object{{u"a"_s, JsonValue(1)}, {u"b"_s, JsonValue(2)}, {u"a"_s, JsonValue(3)}});
    const PasteValueTree alone(repeated, {});
    // The root, a and b; the second a gets no row.
    QCOMPARE(alone.rows.size(), 3);
    QCOMPARE(alone.rows[1].value, u"1"_s);
    // The rows have lost the value 3, so no JSON is written from them, and the empty result tells
    // the caller to write from the value.
    QVERIFY(!alone.orderedJSON());

    const JsonValue many(JsonValue::Array(9000, repeated));
    const PasteValueTree tree(many, {});
    QCOMPARE(tree.rows.size(), 1 + 9000 * 3);
    QCOMPARE(tree.rows.last().value, u"2"_s);
    // Each record takes three rows, so the last one starts at 1 + 8999 * 3 = 26998, and its b is
    // row 27000, the last of 27,001.
    QCOMPARE(tree.rows.last().parent, std::optional<int>(1 + 8999 * 3));
    QCOMPARE(tree.rows.first().end, int(tree.rows.size()));
    // The repeat is noticed inside list items too, and however the tree is split, it withholds the
    // JSON of the whole.
    QVERIFY(!tree.orderedJSON());
}

// Runs the tests without a graphical application. The moc output is included below because the
// class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(tst_PasteStructuredData)
#include "tst_PasteStructuredData.moc"
