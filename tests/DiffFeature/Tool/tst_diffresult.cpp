/*
 * Checks what DiffResult::make builds from two texts: the change items, their counts, the longest
 * line, and the left and right row lists with their widths. Most tests run the whole path through
 * make and then read the parts of the result against each other, above all the row lists against
 * snapshot.rows. Two tests fill a TextDiffSnapshot by hand and call changeItems, changeCounts or
 * splitLists on it, which gives them leaf counts and highlight entries of their own choosing.
 * Nothing is shared between tests; each builds its own input.
 */
#include "DiffFeature/Tool/DiffResult.h"
#include "NativeEditor/ComparisonStyle.h"

#include <QTest>

using namespace DiffFeature;
using Change = NativeEditor::ComparisonCodeLine::Change;

class tst_DiffResult : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs a slot with the one of the same name plus _data and runs it once for each row,
    // so the two names must change together.
    void counters_data();
    void counters();
    void replacedLineGivesTwoItems();
    void jsonChangesUseTheirPaths();
    void unchangedNeverBelowZero();
    void splitFillersKeepRowsAligned();
    void splitHighlightsKeepNoEntryApartFromEmpty();
    void largeSplitListsMatchTheRows();
    void splitSidesAreMeasuredAsShown_data();
    void splitSidesAreMeasuredAsShown();
};

void tst_DiffResult::counters_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<qint64>("changed");
    QTest::addColumn<qint64>("added");
    QTest::addColumn<qint64>("removed");
    QTest::addColumn<qint64>("unchanged");
    QTest::addColumn<int>("items");
    QTest::addRow("equal plain text") << u"one\ntwo\nthree"_qs << u"one\ntwo\nthree"_qs << 0ll << 0ll << 0ll << 3ll << 0;
    // Key order and spacing differ, yet nothing counts as changed. The unchanged count is 3
    // because B has three leaves, 1, true and null; counted as text lines it would be 1.
    QTest::addRow("equal JSON: leaves of B")
        << u"{\"a\": 1, \"b\": [true, null]}"_qs << u"{\"b\":[true,null],\"a\":1}"_qs << 0ll << 0ll << 0ll << 3ll << 0;
    QTest::addRow("one line added") << u"a"_qs << u"a\nb"_qs << 0ll << 1ll << 0ll << 1ll << 1;
    // B has two leaves: "a" went from 1 to 2 and "b" is new, so 2 - 1 - 1 leaves 0 unchanged.
    QTest::addRow("JSON member changed and added")
        << u"{\"a\": 1}"_qs << u"{\"a\": 2, \"b\": 3}"_qs << 1ll << 1ll << 0ll << 0ll << 2;
}

void tst_DiffResult::counters()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(qint64, changed);
    QFETCH(qint64, added);
    QFETCH(qint64, removed);
    QFETCH(qint64, unchanged);
    QFETCH(int, items);
    const DiffResult result = DiffResult::make(a, b);
    // The extra parentheses keep the commas of the braced value from being read as separate macro
    // arguments.
    QCOMPARE(result.counts, (ChangeCounts{changed, added, removed, unchanged}));
    QCOMPARE(result.changes.size(), items);
}

void tst_DiffResult::replacedLineGivesTwoItems()
{
    const DiffResult result = DiffResult::make(u"one\ntwo\nthree"_qs, u"one\nTWO\nthree"_qs);
    QCOMPARE(result.changes.size(), 2);
    QCOMPARE(result.addedLines, 1);
    QCOMPARE(result.removedLines, 1);
    // "three" has 5 characters, the most in either text.
    QCOMPARE(result.longestLine, 5);
    const ChangeItem &removed = result.changes[0];
    const ChangeItem &added = result.changes[1];
    QCOMPARE(removed.path, u"Line 2"_qs);
    QCOMPARE(removed.kind, ChangeKind::removed);
    QCOMPARE(removed.before, std::optional<QString>(u"two"_qs));
    // The side that does not exist is an empty optional, which keeps it apart from a line whose
    // text is empty.
    QVERIFY(!removed.after);
    QCOMPARE(added.path, u"Line 2"_qs);
    QCOMPARE(added.kind, ChangeKind::added);
    QVERIFY(!added.before);
    QCOMPARE(added.after, std::optional<QString>(u"TWO"_qs));
}

void tst_DiffResult::jsonChangesUseTheirPaths()
{
    const DiffResult result = DiffResult::make(u"{\"a\": {\"b\": 1}}"_qs, u"{\"a\": {\"b\": 2}}"_qs);
    // This check must come first: it ends the test before the lines below reach through an empty
    // optional.
    QVERIFY(result.snapshot.semantic);
    QCOMPARE(result.changes.size(), 1);
    QCOMPARE(result.changes[0].path, result.snapshot.semantic->changes[0].path);
    QCOMPARE(result.changes[0].kind, ChangeKind::changed);
    QCOMPARE(result.changes[0].before, std::optional<QString>(u"1"_qs));
    QCOMPARE(result.changes[0].after, std::optional<QString>(u"2"_qs));
}

void tst_DiffResult::unchangedNeverBelowZero()
{
    TextDiffSnapshot snapshot;
    snapshot.semantic = JSONSemanticDiff{};
    snapshot.semantic->changes = {{0, u"/a"_qs, JSONSemanticDiff::Change::Kind::changed, u"1"_qs, u"2"_qs},
                                  {1, u"/b"_qs, JSONSemanticDiff::Change::Kind::added, {}, u"3"_qs}};
    // One leaf against one changed and one added item would give 1 - 1 - 1 = -1. The count has to
    // stop at 0.
    snapshot.jsonLeafCount = 1;
    const QList<ChangeItem> items = changeItems(snapshot);
    QCOMPARE(changeCounts(snapshot, items), (ChangeCounts{1, 1, 0, 0}));
}

void tst_DiffResult::splitFillersKeepRowsAligned()
{
    // The rows are a/a, nothing/b and c/c, so each side needs three entries although A has only
    // two lines.
    const DiffResult result = DiffResult::make(u"a\nc"_qs, u"a\nb\nc"_qs);
    QCOMPARE(result.left.lines.size(), result.snapshot.rows.size());
    QCOMPARE(result.right.lines.size(), result.snapshot.rows.size());
    QCOMPARE(result.left.lines.size(), 3);
    // A default-made line is what stands in for a missing side: no number, no text, no change
    // colour to show.
    const NativeEditor::ComparisonCodeLine filler;
    QCOMPARE(result.left.lines[1], filler);
    QVERIFY(!result.left.lines[1].number);
    QCOMPARE(result.right.lines[1].number, std::optional<int>(2));
    QCOMPARE(result.right.lines[1].text, u"b"_qs);
    QCOMPARE(result.right.lines[1].change, Change::added);
    QCOMPARE(result.left.lines[2].number, std::optional<int>(2));
    QCOMPARE(result.right.lines[2].number, std::optional<int>(3));
    QCOMPARE(result.left.lines[2].change, Change::unchanged);
}

void tst_DiffResult::splitHighlightsKeepNoEntryApartFromEmpty()
{
    TextDiffSnapshot snapshot;
    // The last two values are the old and the new line number; {} means that the line is absent
    // from that text.
    const TextDiff::Line removed{0, TextDiff::Kind::removed, u"old"_qs, 1, {}};
    const TextDiff::Line added{1, TextDiff::Kind::added, u"new"_qs, {}, 1};
    const TextDiff::Line other{2, TextDiff::Kind::added, u"more"_qs, {}, 2};
    snapshot.comparison.lines = {removed, added, other};
    // The rows hold plain pointers into comparison.lines, so the list has to be complete before
    // they are taken and must not be changed while the rows are in use.
    const TextDiff::Line *lines = snapshot.comparison.lines.constData();
    snapshot.rows = {{0, &lines[0], &lines[1]}, {1, nullptr, &lines[2]}};
    snapshot.highlights.insert(0, {{1, 3}});
    snapshot.highlights.insert(1, {});
    const auto [left, right] = splitLists(snapshot);
    QCOMPARE(left[0].highlights, (std::optional<QList<NativeEditor::ComparisonCodeLine::Range>>({{1, 3}})));
    QVERIFY(right[0].highlights);
    QVERIFY(right[0].highlights->isEmpty());
    QVERIFY(!right[1].highlights);
    QCOMPARE(left[0].change, Change::removed);
    QCOMPARE(left[1], NativeEditor::ComparisonCodeLine{});
}

// Large results build their two sides on two threads; each side still follows its rows.
void tst_DiffResult::largeSplitListsMatchTheRows()
{
    QStringList a;
    for (int i = 0; i < 60'000; ++i)
        a.append(u"line "_qs + QString::number(i));
    QStringList b = a;
    // The insertion in the middle shifts the second half: from there on old and new numbers of a
    // row differ by one, and the left side has one filler.
    b.insert(30'000, u"inserted"_qs);
    const DiffResult result = DiffResult::make(a.join(u'\n'), b.join(u'\n'));
    QCOMPARE(result.left.lines.size(), result.snapshot.rows.size());
    QCOMPARE(result.right.lines.size(), result.snapshot.rows.size());
    for (qsizetype i = 0; i < result.snapshot.rows.size(); ++i) {
        const TextDiffSnapshot::Row &row = result.snapshot.rows[i];
        // A filler is compared as QString(), which equals an empty text whether or not it is null.
        QCOMPARE(result.left.lines[i].text, row.oldLine ? row.oldLine->text : QString());
        QCOMPARE(result.right.lines[i].text, row.newLine ? row.newLine->text : QString());
    }
    QCOMPARE(result.counts.added, 1);
}

void tst_DiffResult::splitSidesAreMeasuredAsShown_data()
{
    QTest::addColumn<int>("lines");
    QTest::addRow("small, in one piece") << 40;
    QTest::addRow("large, in pieces on several threads") << 60'003;
}

// The widths made with the result are the ones the split view would measure itself, for plain,
// tabbed and non-ASCII lines alike, and unchanged rows shared by both sides.
void tst_DiffResult::splitSidesAreMeasuredAsShown()
{
    QFETCH(int, lines);
    const QString shapes[] = {u"plain line"_qs, u"\tindented\tby tabs"_qs, u"größe 大小 ✓"_qs, QString()};
    QStringList a;
    for (int i = 0; i < lines; ++i)
        a.append(shapes[i % 4] + QString(i % 7, u'x'));
    QStringList b = a;
    // With 40 lines this replaces line index 20 and then adds a wide line that only B has, so the
    // two sides must come out with different widest values and a filler ends up on the left.
    b[lines / 2] = u"changed \t大"_qs;
    b.append(QString(300, u'w'));
    const DiffResult result = DiffResult::make(a.join(u'\n'), b.join(u'\n'));
    for (const NativeEditor::ComparisonSide *side : {&result.left, &result.right}) {
        // The widths are indexed below, so the side must be known to be measured first.
        QVERIFY(side->isMeasured());
        float widest = 0;
        int largest = 1;
        for (qsizetype i = 0; i < side->lines.size(); ++i) {
            const float width = float(NativeEditor::ComparisonStyle::naturalWidth(side->lines[i].text));
            QCOMPARE(side->widths[i], width);
            widest = std::max(widest, width);
            // Fillers have no number and count as 0, so they can't raise the largest one.
            largest = std::max(largest, side->lines[i].number.value_or(0));
        }
        QCOMPARE(side->widest, widest);
        QCOMPARE(side->largestNumber, largest);
    }
    // B has one line more than A: 41 for the row of 40.
    QCOMPARE(result.right.largestNumber, lines + 1);
}

QTEST_MAIN(tst_DiffResult)
#include "tst_diffresult.moc"
