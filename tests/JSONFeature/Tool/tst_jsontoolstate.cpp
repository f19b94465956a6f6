/*
 * Drives the state behind the JSON tool without any widget: texts go in through load(), and the
 * tests read back the snapshot, visible rows, expansion, selection and error message. Parsing and
 * searching end later on the event loop, so a test has to wait for isParsing() or isSearching() to
 * turn false before it reads results. Where a test reads without waiting, it asserts that the
 * change is immediate. Row ids count the rows from the root, 0, downwards in document order.
 */
#include "JSONFeature/Tool/JSONToolState.h"

#include <QSignalSpy>
#include <QTest>

using namespace JSONFeature;
using namespace std::chrono_literals;

namespace {

// Loads and waits until the state has published (or dropped) the text.
void loadAndWait(JSONToolState &state, const QString &text)
{
    state.load(text);
    // A timeout here fails the test but returns only from this helper, so the caller's next lines
    // still run.
    QTRY_VERIFY_WITH_TIMEOUT(!state.isParsing(), 10000);
}

QStringList keysOf(const QList<JSONTreeRow> &rows)
{
    QStringList keys;
    for (const JSONTreeRow &row : rows)
        keys.append(row.key);
    return keys;
}

// Needs a loaded, valid text, since the snapshot is used unchecked. The result refers to a row
// instead of copying it, so use it before another load replaces the snapshot.
const JSONTreeRow &rowWithPointer(const JSONToolState &state, const QString &pointer)
{
    for (const JSONTreeRow &row : state.snapshot()->rows()) {
        if (row.pointer == pointer)
            return row;
    }
    // qFatal ends the process, which is why no return follows.
    qFatal("no row %s", qPrintable(pointer));
}

} // namespace

class TestJSONToolState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void blankTextClearsWithoutParsing()
    {
        JSONToolState state;
        loadAndWait(state, u"{\"a\": 1}"_qs);
        QVERIFY(state.snapshot());
        state.load(u"  \n\t \n"_qs);
        // No wait before these checks: blank text has to clear the state inside load() itself.
        QVERIFY(!state.isParsing());
        QVERIFY(!state.snapshot());
        QVERIFY(state.visibleRows().isEmpty());
        QVERIFY(state.expanded().isEmpty());
        QVERIFY(!state.errorMessage());
        // The blank text holds two line feeds, yet counts as no lines at all.
        QCOMPARE(state.lineCount(), 0);
    }

    void sameTextIsNotParsedAgain()
    {
        JSONToolState state;
        loadAndWait(state, u"[1, 2]"_qs);
        // The spy is attached after the first load, so it sees only what the repeated load emits.
        QSignalSpy snapshots(&state, &JSONToolState::snapshotChanged);
        state.load(u"[1, 2]"_qs);
        QVERIFY(!state.isParsing());
        // Gives the event loop time to deliver a snapshot that should not come.
        QTest::qWait(20);
        QCOMPARE(snapshots.count(), 0);
    }

    // The count is the number of line feeds plus one: the broken text has two, which gives 3, and
    // a lone carriage return adds nothing.
    void lineCounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("lines");
        QTest::addRow("one line") << u"{\"a\": 1}"_qs << qsizetype(1);
        QTest::addRow("trailing line feed") << u"{\"a\": 1}\n"_qs << qsizetype(2);
        QTest::addRow("carriage returns do not count") << u"{\r\"a\": 1\r}"_qs << qsizetype(1);
        QTest::addRow("a broken text counts too") << u"{\n\"a\":\n"_qs << qsizetype(3);
    }
    void lineCounts()
    {
        QFETCH(QString, text);
        JSONToolState state;
        loadAndWait(state, text);
        QTEST(state.lineCount(), "lines");
    }

    void defaultExpansionOpensThreeLevels()
    {
        JSONToolState state;
        // The root, outer and list are the three open levels. The objects 0 and 1 inside the list
        // are rows but stay closed, so neither "deep" is visible.
        loadAndWait(state, u"{\"outer\": {\"list\": [{\"deep\": 1}, {\"deep\": 2}]}}"_qs);
        // The array's elements show, their members do not.
        QCOMPARE(keysOf(state.visibleRows()), (QStringList{u"$"_qs, u"outer"_qs, u"list"_qs, u"0"_qs, u"1"_qs}));
        QVERIFY(!state.selectedID());
    }

    void valueEditsKeepTheTreeAndRenamesResetIt()
    {
        JSONToolState state;
        loadAndWait(state, u"{\"a\": {\"b\": 1}, \"c\": 2}"_qs);
        state.toggle(rowWithPointer(state, u"/a"_qs)); // closes /a and selects it
        // By default the root and /a are open, ids 0 and 1; the toggle leaves only 0.
        const QSet<qsizetype> arranged = state.expanded();
        QCOMPARE(state.selectedID(), std::optional<qsizetype>(1));

        // Only a value differs, so every row keeps its id and pointer, and the arrangement can
        // carry over.
        loadAndWait(state, u"{\"a\": {\"b\": 15}, \"c\": 2}"_qs);
        QCOMPARE(state.expanded(), arranged);
        QCOMPARE(state.selectedID(), std::optional<qsizetype>(1));

        // Renaming c to d changes the structure: /a opens again and the selection is dropped,
        // although /a itself did not change.
        loadAndWait(state, u"{\"a\": {\"b\": 15}, \"d\": 2}"_qs);
        QCOMPARE(state.expanded(), (QSet<qsizetype>{0, 1}));
        QVERIFY(!state.selectedID());
    }

    void failureKeepsExpansionAndFixResetsIt()
    {
        JSONToolState state;
        loadAndWait(state, u"{\"a\": {\"b\": 1}}"_qs);
        state.toggle(rowWithPointer(state, u"/a"_qs));
        const QSet<qsizetype> arranged = state.expanded();
        // The closing brace of the root is missing, so this text fails to parse.
        loadAndWait(state, u"{\"a\": {\"b\": 1}"_qs);
        QVERIFY(state.errorMessage());
        QVERIFY(!state.snapshot());
        QVERIFY(state.visibleRows().isEmpty());
        QVERIFY(!state.selectedID());
        // Rows and selection go with the snapshot, while the set of open ids outlives the failure.
        QCOMPARE(state.expanded(), arranged);
        loadAndWait(state, u"{\"a\": {\"b\": 1}}"_qs);
        // The repaired text equals the first one, but it is not treated as a value edit: the
        // default {0, 1} replaces the arranged {0}.
        QCOMPARE(state.expanded(), (QSet<qsizetype>{0, 1}));
        QVERIFY(!state.errorMessage());
    }

    void errorMessages_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addRow("second line") << u"[1,\n 2 x]"_qs
                                     << u"Line 2, column 4 \u00b7 Unexpected character 'x', expected ',' or ']'"_qs;
        QTest::addRow("first byte") << u"}"_qs << u"Line 1, column 1 \u00b7 Unexpected character '}'"_qs;
        // The column is a byte position: the two bytes of é put x at 7, where counting characters
        // would give 6.
        QTest::addRow("multi-byte characters count their bytes")
            << u"[\"é\" x]"_qs << u"Line 1, column 7 \u00b7 Unexpected character 'x', expected ',' or ']'"_qs;
    }
    void errorMessages()
    {
        QFETCH(QString, text);
        JSONToolState state;
        loadAndWait(state, text);
        QVERIFY(state.errorMessage());
        QTEST(*state.errorMessage(), "message");
    }

    // The position shown is worked out from the offset alone; the one written in the reader's
    // reason is cut off. Offset 7 is two past the start of the second line at 5, hence column 3.
    void errorMessageTrimsTheReadersPosition()
    {
        HostPlatform::JsonError error;
        error.reason = u"Unexpected end of input around character 12."_qs;
        error.offset = 7;
        // The second line starts at offset 5.
        QCOMPARE(JSONToolState::parseErrorMessage(error, u"abcd\nefghij"_qs),
                 u"Line 2, column 3 \u00b7 Unexpected end of input"_qs);
        error.reason = u"Bad value around line 3, column 2."_qs;
        error.offset = 0;
        QCOMPARE(JSONToolState::parseErrorMessage(error, u"x"_qs), u"Line 1, column 1 \u00b7 Bad value"_qs);
    }

    // The delay follows the cost of a search, held between 16 and 150 ms; a cheap search such as 5
    // ms does not wait at all.
    void searchDelays_data()
    {
        QTest::addColumn<int>("costMs");
        QTest::addColumn<int>("delayMs");
        QTest::addRow("fast") << 5 << 0;
        QTest::addRow("10 ms waits 16") << 10 << 16;
        QTest::addRow("40 ms waits 40") << 40 << 40;
        QTest::addRow("500 ms waits 150") << 500 << 150;
    }
    void searchDelays()
    {
        QFETCH(int, costMs);
        QFETCH(int, delayMs);
        JSONToolState state;
        loadAndWait(state, u"{\"alpha\": 1, \"beta\": 2}"_qs);
        state.setSearchCost(std::chrono::milliseconds(costMs));
        state.setSearch(u"alp"_qs);
        // Even with a delay of 0 the search is still pending when setSearch() returns.
        QVERIFY(state.isSearching());
        QCOMPARE(state.lastSearchDelay(), std::chrono::nanoseconds(std::chrono::milliseconds(delayMs)));
        QTRY_VERIFY(!state.isSearching());
        // A match is shown together with its ancestors, here the root, and beta is filtered out.
        QCOMPARE(keysOf(state.visibleRows()), (QStringList{u"$"_qs, u"alpha"_qs}));
    }

    void searchRevealsAndKeepsMatchesOpen()
    {
        JSONToolState state;
        loadAndWait(state, u"{\"a\": {\"b\": {\"c\": {\"needle\": 1}}}, \"z\": 0}"_qs);
        // The match ignores case. By default c is closed, so needle becomes visible only through
        // the search.
        state.setSearch(u"NEEDLE"_qs);
        QTRY_VERIFY(!state.isSearching());
        QCOMPARE(keysOf(state.visibleRows()), (QStringList{u"$"_qs, u"a"_qs, u"b"_qs, u"c"_qs, u"needle"_qs}));
        state.setSearch(QString());
        // Clearing the search takes effect at once and brings z back, while the path opened for
        // the match stays open.
        QCOMPARE(keysOf(state.visibleRows()), (QStringList{u"$"_qs, u"a"_qs, u"b"_qs, u"c"_qs, u"needle"_qs, u"z"_qs}));
    }

    void searchWithoutSnapshotChangesOnlyTheText()
    {
        JSONToolState state;
        state.setSearch(u"x"_qs);
        QCOMPARE(state.search(), u"x"_qs);
        QVERIFY(!state.isSearching());
        QVERIFY(state.visibleRows().isEmpty());
    }

    void toggleAndExpandAll()
    {
        JSONToolState state;
        loadAndWait(state, u"{\"a\": {\"b\": {\"c\": {\"d\": 1}}}, \"e\": 1}"_qs);
        const QSet<qsizetype> opened = state.expanded();
        state.toggle(rowWithPointer(state, u"/e"_qs));
        QCOMPARE(state.expanded(), opened);
        // A row without children has nothing to open, so toggling it only selects it. Its id is 5
        // because a, b, c and d come first.
        QCOMPARE(state.selectedID(), std::optional<qsizetype>(5));
        state.toggle(rowWithPointer(state, u"/a"_qs));
        state.toggle(rowWithPointer(state, u"/a"_qs));
        QCOMPARE(state.expanded(), opened);

        state.setSearch(u"d"_qs);
        // Collapsing also ends the search and closes the root itself, which leaves one row.
        state.collapseAll();
        QCOMPARE(state.search(), QString());
        QCOMPARE(keysOf(state.visibleRows()), QStringList{u"$"_qs});
        state.expandAll();
        QCOMPARE(state.visibleRows().size(), state.snapshot()->rows().size());
        // Neither collapsing nor expanding touches the selection, still /a from the toggles above.
        QCOMPARE(state.selectedID(), std::optional<qsizetype>(1));
    }

    void deepRowsToggle()
    {
        QString text;
        for (int i = 0; i < 20; ++i)
            text += u"{\"k\": "_qs;
        text += u"1"_qs + QString(20, u'}');
        JSONToolState state;
        loadAndWait(state, text);
        state.expandAll();
        // Twenty nested objects make 21 rows, ids 0 to 20. Closing row 18 hides 19 and 20, which
        // leaves 19 visible.
        const JSONTreeRow deep = state.snapshot()->rows().at(18);
        state.toggle(deep);
        QCOMPARE(state.visibleRows().size(), 19);
    }

    void supersededLoadsPublishOnlyTheNewest()
    {
        JSONToolState state;
        QSignalSpy snapshots(&state, &JSONToolState::snapshotChanged);
        state.setParseCost(30ms);
        loadAndWait(state, u"[1]"_qs);
        // Drops the signal of the first load, so the count below covers the burst alone.
        snapshots.clear();
        for (int i = 0; i < 5; ++i)
            state.load(u"[%1]"_qs.arg(i + 10));
        QTRY_VERIFY(!state.isParsing());
        // The loads of [10] to [13] are overtaken before they publish, so one signal comes, for
        // [14].
        QCOMPARE(snapshots.count(), 1);
        QCOMPARE(state.snapshot()->source(), u"[14]"_qs);
    }
};

QTEST_GUILESS_MAIN(TestJSONToolState)
#include "tst_jsontoolstate.moc"
