/*
 * Builds outlines of JSON texts and checks the rows they consist of. A snapshot lists its values
 * in document order, parents before children, and a row refers to others by index: `parent` points
 * back and `endIndex` points just past the row's subtree. The tests read that list directly, then
 * the views computed from it: search results, visible rows and the text of a subtree. The last
 * test compares two routes to the same outline on documents of 40,000 records.
 */
#include "Engines/JSON/JSONTreeSnapshot.h"

#include "HostPlatform/Cancellation.h"

#include <QTest>

using namespace JSONFeature;

class TestJSONTreeSnapshot : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scalars_data();
    void scalars();
    void outline();
    void memberOrderAndPointers();
    void search();
    void subtreeJSON();
    void failures();
    void largeDocumentsAreLaidOutInPieces_data();
    void largeDocumentsAreLaidOutInPieces();
};

// For texts known to be JSON. A text that is not ends the whole run through qFatal(), which spares
// the callers a check of the optional.
static JSONTreeSnapshot build(const QString &text)
{
    auto snapshot = JSONTreeSnapshot::make(text);
    if (!snapshot)
        qFatal("not JSON: %s", qPrintable(text));
    return *snapshot;
}

void TestJSONTreeSnapshot::scalars_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<JSONTreeRow::Kind>("kind");
    QTest::addColumn<QString>("summary");
    QTest::addRow("number") << u"42"_qs << JSONTreeRow::Kind::number << u"42"_qs;
    // The summary comes from the value and not from its spelling, so `1.0` shows as `1`.
    QTest::addRow("real one") << u"1.0"_qs << JSONTreeRow::Kind::number << u"1"_qs;
    QTest::addRow("true") << u"true"_qs << JSONTreeRow::Kind::boolean << u"true"_qs;
    QTest::addRow("null") << u"null"_qs << JSONTreeRow::Kind::null << u"null"_qs;
    QTest::addRow("string with slash and quote") << uR"("a/b\"c")"_qs << JSONTreeRow::Kind::string << uR"("a/b\"c")"_qs;
}

void TestJSONTreeSnapshot::scalars()
{
    QFETCH(QString, source);
    QFETCH(JSONTreeRow::Kind, kind);
    QFETCH(QString, summary);
    const JSONTreeSnapshot snapshot = build(source);
    QCOMPARE(snapshot.rows().size(), 1);
    const JSONTreeRow &root = snapshot.rows().front();
    QCOMPARE(root.key, u"$"_qs);
    QVERIFY(root.pointer.isEmpty());
    QCOMPARE(root.depth, 0);
    QCOMPARE(root.kind, kind);
    QCOMPARE(root.value, summary);
    // A lone scalar counts as one level although its row has depth 0.
    QCOMPARE(snapshot.depth(), 1);
}

void TestJSONTreeSnapshot::outline()
{
    // The rows are 0 the array, 1 the first object, 2 `a`, 3 `b`, 4 the second object, 5 `c` and 6
    // `d`. Row 1 therefore ends at 4, the root ends at 7, and the parent of `d` is 4.
    const JSONTreeSnapshot snapshot = build(uR"([{"a":1,"b":true},{"c":0,"d":[]}])"_qs);
    QCOMPARE(snapshot.fields(), 4);
    QCOMPARE(snapshot.depth(), 2);
    const auto &rows = snapshot.rows();
    QCOMPARE(rows.size(), 7);
    QCOMPARE(rows[0].value, u"2 items"_qs);
    QCOMPARE(rows[0].endIndex, 7);
    QCOMPARE(rows[1].value, u"2 keys"_qs);
    QCOMPARE(rows[1].endIndex, 4);
    QCOMPARE(rows[3].kind, JSONTreeRow::Kind::boolean);
    QCOMPARE(rows[5].kind, JSONTreeRow::Kind::number);
    QCOMPARE(rows[6].value, u"0 items"_qs);
    // An empty container ends right after itself, as a scalar does, and so has no children to
    // open.
    QCOMPARE(rows[6].endIndex, rows[6].id + 1);
    QVERIFY(!rows[6].hasChildren());
    QCOMPARE(rows[6].parent, std::optional<qsizetype>(4));
    QCOMPARE(build(uR"({"k":1})"_qs).rows()[0].value, u"1 key"_qs);
    QCOMPARE(build(uR"([1])"_qs).rows()[0].value, u"1 item"_qs);
    QCOMPARE(JSONTreeRow::fromRawValue(u"boolean"), JSONTreeRow::Kind::boolean);
    QVERIFY(!JSONTreeRow::fromRawValue(u"Boolean"));
    QCOMPARE(snapshot.byteCount(), 33);
}

void TestJSONTreeSnapshot::memberOrderAndPointers()
{
    const JSONTreeSnapshot snapshot = build(uR"({"B":1,"a":2,"9":3,"10":4,"a/b~c":{"x":5}})"_qs);
    QStringList keys;
    for (const auto &row : snapshot.rows())
        if (row.depth == 1)
            keys.append(row.key);
    // Keys are ordered as text and not as numbers: `10` comes before `9`, and capitals come before
    // small letters.
    QCOMPARE(keys, (QStringList{u"10"_qs, u"9"_qs, u"B"_qs, u"a"_qs, u"a/b~c"_qs}));
    const JSONTreeRow &odd = snapshot.rows()[5];
    // In a JSON Pointer `~` is written `~0` and `/` is written `~1`, so that a slash in a key is
    // not taken for a step down.
    QCOMPARE(odd.pointer, u"/a~1b~0c"_qs);
    QCOMPARE(snapshot.subtreeJSON(odd), u"{\n  \"x\" : 5\n}"_qs);
    QCOMPARE(snapshot.rows()[6].pointer, u"/a~1b~0c/x"_qs);
}

void TestJSONTreeSnapshot::search()
{
    const JSONTreeSnapshot snapshot = build(uR"({"outer":{"inner":{"needle":1}},"other":2})"_qs);
    // rows: 0 $, 1 other, 2 outer, 3 inner, 4 needle
    auto ids = [](const QList<JSONTreeRow> &rows) {
        QList<qsizetype> list;
        for (const auto &row : rows)
            list.append(row.id);
        return list;
    };
    QCOMPARE(ids(snapshot.visibleRows({}, QString(), false)), QList<qsizetype>{0});
    QCOMPARE(ids(snapshot.visibleRows({0}, QString(), false)), (QList<qsizetype>{0, 1, 2}));
    // A match deep in a closed branch shows as its nearest visible ancestor: `needle` is row 4,
    // but with just the root open the list stops at row 2. The search ignores case. With the flag
    // set, as in the next check, the whole path appears whatever is open.
    QCOMPARE(ids(snapshot.visibleRows({0}, u"NEEDLE"_qs, false)), (QList<qsizetype>{0, 2}));
    QCOMPARE(ids(snapshot.visibleRows({}, u"needle"_qs, true)), (QList<qsizetype>{0, 2, 3, 4}));
    QCOMPARE(ids(snapshot.visibleRows({0}, u"outer"_qs, false)), (QList<qsizetype>{0, 2}));
    QCOMPARE(snapshot.matchingRowIDs(u"inner"_qs), (QSet<qsizetype>{0, 2, 3}));

    HostPlatform::CancellationToken token;
    token.cancel();
    HostPlatform::CancellationScope scope(token);
    // Under a cancelled token a search gives back an empty set, whereas building a snapshot
    // throws, as failures() checks.
    QVERIFY(snapshot.matchingRowIDs(u"needle"_qs).isEmpty());
}

void TestJSONTreeSnapshot::subtreeJSON()
{
    const JSONTreeSnapshot snapshot = build(uR"({"list":[{"u":"a/b"}]})"_qs);
    QCOMPARE(snapshot.subtreeJSON(snapshot.rows()[2]), u"{\n  \"u\" : \"a/b\"\n}"_qs);
    // Just the pointer of this copied row is altered, which shows that the subtree is looked up by
    // it. An index past the end, an empty index and an unknown key all give empty text.
    JSONTreeRow beyond = snapshot.rows()[2];
    beyond.pointer = u"/list/5"_qs;
    QVERIFY(snapshot.subtreeJSON(beyond).isEmpty());
    beyond.pointer = u"/list/"_qs;
    QVERIFY(snapshot.subtreeJSON(beyond).isEmpty());
    beyond.pointer = u"/missing"_qs;
    QVERIFY(snapshot.subtreeJSON(beyond).isEmpty());
}

void TestJSONTreeSnapshot::failures()
{
    QVERIFY(!JSONTreeSnapshot::make(u"{\"a\":"_qs));
    HostPlatform::CancellationToken token;
    token.cancel();
    HostPlatform::CancellationScope scope(token);
    QVERIFY_THROWS_EXCEPTION(HostPlatform::Cancelled, JSONTreeSnapshot::make(u"[1,2]"_qs));
}

void TestJSONTreeSnapshot::largeDocumentsAreLaidOutInPieces_data()
{
    QTest::addColumn<QString>("document");
    QString array = u"["_qs;
    QString object = u"{"_qs;
    for (int i = 0; i < 40'000; ++i) {
        const QString record = u"{\"id\": %1, \"tags\": [\"a/b\", \"c~d\"], \"ok\": true, \"n\": null}"_qs.arg(i);
        array += (i ? u","_qs : QString()) + record;
        // The factor scatters the keys so that they do not arrive in sorted order: record 996 gets
        // `k41832` and record 997 gets `k997`. No key occurs twice, because 997 is prime and
        // shares no factor with 42.
        object += (i ? u","_qs : QString()) + u"\"k%1\": "_qs.arg(i % 997 * 41 + i) + record;
    }
    QTest::newRow("array") << array + u"]"_qs;
    QTest::newRow("object") << object + u"}"_qs;
}

// A root with many values is laid out on several threads; the same document one level down
// is laid out in one pass. Both outlines must agree row for row.
void TestJSONTreeSnapshot::largeDocumentsAreLaidOutInPieces()
{
    QFETCH(QString, document);
    const auto pieces = JSONTreeSnapshot::make(document);
    // The extra brackets add one row in front, so row i of one outline matches row i + 1 of the
    // other. Indices, depths and ends differ by one, and pointers gain `/0`.
    const auto whole = JSONTreeSnapshot::make(u"["_qs + document + u"]"_qs);
    QVERIFY(pieces && whole);
    QCOMPARE(pieces->rows().size() + 1, whole->rows().size());
    QCOMPARE(pieces->fields(), whole->fields());
    QCOMPARE(pieces->depth() + 1, whole->depth());
    for (qsizetype i = 0; i < pieces->rows().size(); ++i) {
        const JSONTreeRow &row = pieces->rows()[i];
        const JSONTreeRow &nested = whole->rows()[i + 1];
        QCOMPARE(row.id, i);
        QCOMPARE(row.parent.has_value(), i > 0);
        if (row.parent)
            QCOMPARE(*row.parent + 1, *nested.parent);
        QCOMPARE(row.endIndex + 1, nested.endIndex);
        QCOMPARE(row.depth + 1, nested.depth);
        QCOMPARE(u"/0"_qs + row.pointer, nested.pointer);
        QCOMPARE(row.value, nested.value);
        QCOMPARE(row.kind, nested.kind);
        // The root's key differs by design: in one outline it is the document's root, in the other
        // an element of the wrapping array.
        if (i > 0)
            QCOMPARE(row.key, nested.key);
    }
}

QTEST_APPLESS_MAIN(TestJSONTreeSnapshot)
#include "tst_jsontreesnapshot.moc"
