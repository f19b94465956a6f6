/*
 * Puts a LineFormatTable through 400 random edits beside a plain list that holds the formats of
 * each line, and compares the two after each edit. Every edit is made on both sides: colouring a
 * span, replacing lines, or changing a format in place. The list is the simple model that says
 * what the table must answer.
 */
#include "DesignSystem/LineFormatTable.h"

#include <QRandomGenerator>
#include <QTest>

using namespace DesignSystem;

namespace {

using Formats = LineFormatTable::Formats;

// The character format stays at its default, since the comparison looks only at start and length.
Formats colour(int start, int length)
{
    QTextLayout::FormatRange range;
    range.start = start;
    range.length = length;
    return {range};
}

// The table against one entry per line, as it was held before.
void verifyAgainstLines(const LineFormatTable& table, const QList<Formats>& lines)
{
    bool any = false;
    for (int line = 0; line < lines.size(); ++line) {
        // Sizes are compared first; QCOMPARE returns on a mismatch, so the indexing below stays in
        // range.
        QCOMPARE(table.value(line).size(), lines[line].size());
        for (qsizetype i = 0; i < lines[line].size(); ++i) {
            QCOMPARE(table.value(line)[i].start, lines[line][i].start);
            QCOMPARE(table.value(line)[i].length, lines[line][i].length);
        }
        any = any || !lines[line].isEmpty();
    }
    // Empty means that no line has a format, however many bare lines there are.
    QCOMPARE(table.isEmpty(), !any);
    // A line past the end has to answer with an empty list.
    QVERIFY(table.value(int(lines.size()) + 3).isEmpty());
}

} // namespace

class TestLineFormatTable : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Spans coloured anew (some lines left bare), lines replaced by more, fewer or as many, and
    // a line changed in place, checked against one entry per line.
    void randomChangesMatchOneEntryPerLine()
    {
        // The fixed seed repeats the same edits on each run, so a failure can be reproduced.
        QRandomGenerator random(2026);
        QList<Formats> lines(60);
        LineFormatTable table;
        for (int step = 0; step < 400; ++step) {
            const int first = random.bounded(int(lines.size()));
            switch (random.bounded(3)) {
            case 0: {
                const int last = std::min(int(lines.size()) - 1, first + random.bounded(6));
                QList<int> coloured;
                QList<Formats> formats;
                for (int line = first; line <= last; ++line) {
                    lines[line].clear();
                    if (random.bounded(3) != 0) {
                        lines[line] = colour(random.bounded(10), random.bounded(1, 5));
                        coloured.append(line);
                        formats.append(lines[line]);
                    }
                }
                table.assign(first, last, coloured, formats);
                break;
            }
            case 1: {
                // The upper bound is exclusive, hence the + 1. On the last line this gives 0 or 1,
                // so the removal never runs past the end.
                const int removed = random.bounded(0, std::min(4, int(lines.size()) - first) + 1);
                const int inserted = random.bounded(0, 4);
                lines.remove(first, removed);
                lines.insert(first, inserted, Formats());
                table.replaceLines(first, removed, inserted);
                break;
            }
            default:
                // A null result must mean a bare line. Otherwise the pointer gives access to the
                // stored formats, and the change has to show up in value().
                if (Formats* formats = table.find(first)) {
                    (*formats)[0].length += 1;
                    lines[first][0].length += 1;
                } else {
                    QVERIFY(lines[first].isEmpty());
                }
            }
            // random.bounded needs a positive bound in the next step. The table is not told, as a
            // bare line has no formats to store.
            if (lines.isEmpty())
                lines.append(Formats());
            verifyAgainstLines(table, lines);
        }
        table.clear();
        QVERIFY(table.isEmpty());
    }
};

QTEST_MAIN(TestLineFormatTable)
#include "tst_lineformattable.moc"
