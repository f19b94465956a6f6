#include "DesignSystem/TextRows.h"

#include <QRandomGenerator>
#include <QTest>

using namespace DesignSystem;

namespace {

// The plain sums the row index must agree with.
void verifyAgainstSums(const TextRows& rows, const QList<int>& counts)
{
    QCOMPARE(rows.lineCount(), int(counts.size()));
    int row = 0;
    for (int line = 0; line < counts.size(); ++line) {
        QCOMPARE(rows.rowOf(line), row);
        QCOMPARE(rows.rows(line), counts[line]);
        for (int r = row; r < row + counts[line]; ++r)
            QCOMPARE(rows.lineAtRow(r), line);
        row += counts[line];
    }
    QCOMPARE(rows.total(), row);
    QCOMPARE(rows.rowOf(int(counts.size())), row);
    // Rows past the end fall in the last line, rows before the start in the first.
    QCOMPARE(rows.lineAtRow(row + 5), std::max(0, int(counts.size()) - 1));
    QCOMPARE(rows.lineAtRow(-3), 0);
}

} // namespace

class TestTextRows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sums_data()
    {
        QTest::addColumn<QList<int>>("counts");
        QTest::addRow("one line") << QList<int>{1};
        QTest::addRow("all single") << QList<int>(37, 1);
        QTest::addRow("wrapped") << QList<int>{3, 1, 1, 7, 2, 1, 1, 1, 4};
        QTest::addRow("power of two") << QList<int>{2, 2, 2, 2, 1, 1, 1, 1};
    }
    void sums()
    {
        QFETCH(QList<int>, counts);
        TextRows rows;
        rows.reset(counts);
        verifyAgainstSums(rows, counts);
    }

    // Corrections of single lines and replacements of line spans, checked against plain sums.
    void randomEditsMatchPlainSums()
    {
        QRandomGenerator random(4711);
        QList<int> counts(50, 1);
        TextRows rows;
        rows.reset(counts);
        for (int step = 0; step < 300; ++step) {
            if (random.bounded(2) == 0) {
                const int line = random.bounded(int(counts.size()));
                const int value = random.bounded(1, 6);
                counts[line] = value;
                rows.setRows(line, value);
            } else {
                const int first = random.bounded(int(counts.size()));
                const int removed = random.bounded(1, std::min(4, int(counts.size()) - first) + 1);
                QList<int> inserted(random.bounded(1, 5));
                for (int& value : inserted)
                    value = random.bounded(1, 4);
                counts.remove(first, removed);
                for (int i = 0; i < inserted.size(); ++i)
                    counts.insert(first + i, inserted[i]);
                QList<TextRows::Entry> listed;
                for (int i = 0; i < inserted.size(); ++i) {
                    if (inserted[i] != 1 || random.bounded(4) == 0) // listed at one row now and then
                        listed.append({first + i, inserted[i]});
                }
                rows.replace(first, removed, int(inserted.size()), listed);
            }
            verifyAgainstSums(rows, counts);
        }
    }

    // Only the listed lines are stored: a text of a million one-row lines with a few long ones
    // places them all, and a line listed at one row stays listed for its owner's recount.
    void onlyListedLinesAreStored()
    {
        TextRows rows;
        rows.reset(1'000'000, {{3, 4}, {500'000, 1}, {999'999, 2}});
        QCOMPARE(rows.total(), 1'000'000 + 3 + 1);
        QCOMPARE(rows.rowOf(3), 3);
        QCOMPARE(rows.rowOf(4), 7);
        QCOMPARE(rows.lineAtRow(6), 3);
        QCOMPARE(rows.lineAtRow(7), 4);
        QCOMPARE(rows.lineAtRow(500'003), 500'000);
        QCOMPARE(rows.rowOf(999'999), 999'999 + 3);
        QCOMPARE(rows.lineAtRow(rows.total() - 1), 999'999);
        QCOMPARE(rows.listedLines(), (QList<int>{3, 500'000, 999'999}));
        rows.setRows(10, 1);
        QCOMPARE(rows.listedLines().size(), 3);
        rows.setRows(10, 1, true);
        rows.setRows(20, 3);
        QCOMPARE(rows.listedLines(), (QList<int>{3, 10, 20, 500'000, 999'999}));
        QCOMPARE(rows.lineAtRow(20 + 3), 20);
        QCOMPARE(rows.lineAtRow(20 + 3 + 3), 21);
        rows.replace(0, 5, 1, {});
        QCOMPARE(rows.listedLines(), (QList<int>{6, 16, 499'996, 999'995}));
        QCOMPARE(rows.lineCount(), 999'996);
        QCOMPARE(rows.rowOf(17), 17 + 2);
    }

    void aLineTakesAtLeastOneRow()
    {
        TextRows rows;
        rows.reset({2, 2});
        rows.setRows(1, 0);
        QCOMPARE(rows.rows(1), 1);
        QCOMPARE(rows.total(), 3);
    }
};

QTEST_MAIN(TestTextRows)
#include "tst_textrows.moc"
