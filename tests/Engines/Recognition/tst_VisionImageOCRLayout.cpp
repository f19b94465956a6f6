/*
 * Checks how recognised lines become text: grouped into rows, split into columns, and indented as
 * on the page when layout is asked for. Most inputs are made on an ideal character grid, where a
 * box is exactly as wide as its text has characters, so the depth of a line can be measured from
 * its left edge. Tests that need a page off this grid give their rectangles directly or stretch a
 * box. The last tests call the repair and grouping functions on their own.
 */
#include "Engines/Recognition/VisionImageOCRLayout.h"

#include <QtTest>

using namespace WorkspaceFeature;
using namespace WorkspaceFeature::VisionImageOCR;

namespace {

constexpr double charWidth = 0.01;
constexpr double rowHeight = 0.02;
constexpr double pitch = 0.03;

// A monospaced line: `column` characters in from the margin, on row `row` counted from the top
// (fractional rows leave a larger gap).
Line at(const QString &text, double column, double row)
{
    // y grows upwards, so later rows get smaller values: row 1 has its top at 0.92 and its lower
    // edge at 0.90.
    const double top = 0.95 - row * pitch;
    return {text, QRectF(0.05 + column * charWidth, top - rowHeight, text.size() * charWidth, rowHeight)};
}

// Each entry is the leading spaces of a row followed by its text.
QList<Line> monospaced(const QStringList &rows)
{
    QList<Line> lines;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // The trimmed text starts at the first character that isn't a space, so its index is the
        // number of leading spaces: "    tls:" goes to column 4, at x 0.09.
        const QString trimmed = rows[i].trimmed();
        lines.append(at(trimmed, double(rows[i].indexOf(trimmed)), double(i)));
    }
    return lines;
}

} // namespace

class TestVisionImageOCRLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void blankLinesMakeNoRows();
    void columnsSplit();
    void columnSplitNeedsSixLinesAndNoCrossing();
    void rowRulesDiffer();
    void indentationUnits_data();
    void indentationUnits();
    void noLayout_data();
    void noLayout();
    void rowOffTheGridIsNotIndented();
    void gapsBecomeBlankLines_data();
    void gapsBecomeBlankLines();
    void keyLineRepairs_data();
    void keyLineRepairs();
    void carryIndentation_data();
    void carryIndentation();
    void largestGroupPrefersTheLowerScore();
};

void TestVisionImageOCRLayout::blankLinesMakeNoRows()
{
    const QList<Line> lines{at(QStringLiteral("a"), 0, 0), at(QStringLiteral("  "), 0, 1), at(QStringLiteral("b"), 0, 2)};
    QCOMPARE(text(lines, false), QStringLiteral("a\nb"));
}

void TestVisionImageOCRLayout::columnsSplit()
{
    // Left and right lines alternate in the list, yet the text has to give the whole left column
    // first, then a blank line, then the right one.
    QList<Line> lines;
    for (int row = 0; row < 3; ++row) {
        lines.append({QStringLiteral("L%1").arg(row), QRectF(0.05, 0.8 - row * 0.1, 0.2, 0.05)});
        lines.append({QStringLiteral("R%1").arg(row), QRectF(0.6, 0.8 - row * 0.1, 0.2, 0.05)});
    }
    QVERIFY(columnSplit(lines));
    QCOMPARE(text(lines, false), QStringLiteral("L0\nL1\nL2\n\nR0\nR1\nR2"));
}

void TestVisionImageOCRLayout::columnSplitNeedsSixLinesAndNoCrossing()
{
    QList<Line> lines;
    for (int row = 0; row < 3; ++row) {
        lines.append({QStringLiteral("L"), QRectF(0.05, 0.8 - row * 0.1, 0.2, 0.05)});
        lines.append({QStringLiteral("R"), QRectF(0.6, 0.8 - row * 0.1, 0.2, 0.05)});
    }
    // Five of these lines are too few. The six together would split, as in the test above, until
    // the added line from 0.1 to 0.9 crosses the gap between 0.25 and 0.6.
    QVERIFY(!columnSplit(lines.mid(0, 5)));
    lines.append({QStringLiteral("across"), QRectF(0.1, 0.5, 0.8, 0.05)});
    QVERIFY(!columnSplit(lines));
}

void TestVisionImageOCRLayout::rowRulesDiffer()
{
    // Mid-points 0.45 heights apart: two rows to assemble, one to count.
    const QList<Line> lines{{QStringLiteral("a"), QRectF(0, 0.5, 0.1, 0.1)},
                            {QStringLiteral("b"), QRectF(0.2, 0.455, 0.1, 0.1)}};
    // The limit for a new row is tighter here than in rowCount, so one can't stand in for the
    // other.
    QCOMPARE(assembleRows(lines, false), QStringLiteral("a\nb"));
    QCOMPARE(rowCount(lines), 1);
}

void TestVisionImageOCRLayout::indentationUnits_data()
{
    QTest::addColumn<QStringList>("rows");
    // The expected text is the input itself. A depth of 6 doesn't fit a unit of 4, and 3 fits
    // neither 4 nor 2, so a unit that is too coarse would change the spaces.
    QTest::addRow("4 and 8: unit 4") << QStringList{"server:", "    host: example", "    tls:", "        cert: a.pem"};
    QTest::addRow("2 and 6: unit 2") << QStringList{"root:", "  child: one", "      deep: two", "  next: three"};
    QTest::addRow("3: unit 1") << QStringList{"items:", "   first: one", "   second: two"};
}

void TestVisionImageOCRLayout::indentationUnits()
{
    QFETCH(QStringList, rows);
    QCOMPARE(text(monospaced(rows), true), rows.join(u'\n'));
}

void TestVisionImageOCRLayout::noLayout_data()
{
    QTest::addColumn<QList<Line>>("lines");
    QTest::addColumn<QString>("expected");
    QTest::addRow("a single row") << QList<Line>{at(QStringLiteral("  key: value"), 4, 0)} << "  key: value";
    QTest::addRow("below 1.5 columns")
        << monospaced({"alpha: 1", " beta: 2", "gamma: 3"}) << "alpha: 1\nbeta: 2\ngamma: 3";
    // One row 81 columns deep switches off indentation for the whole text, so "beta" loses its 4
    // spaces too.
    QTest::addRow("more than 80 columns")
        << monospaced({"alpha: 1", "    beta: 2", QString(81, u' ') + "gamma: 3"})
        << "alpha: 1\nbeta: 2\ngamma: 3";
    // Widths unrelated to character counts, as in a proportional font.
    QTest::addRow("proportional")
        << QList<Line>{{"The quick", QRectF(0.05, 0.9, 0.3, 0.02)},
                       {"brown fox jumps", QRectF(0.15, 0.87, 0.2, 0.02)},
                       {"over the lazy dog", QRectF(0.05, 0.84, 0.6, 0.02)},
                       {"again", QRectF(0.25, 0.81, 0.45, 0.02)}}
        << "The quick\nbrown fox jumps\nover the lazy dog\nagain";
}

void TestVisionImageOCRLayout::noLayout()
{
    QFETCH(QList<Line>, lines);
    QFETCH(QString, expected);
    QCOMPARE(text(lines, true), expected);
}

void TestVisionImageOCRLayout::rowOffTheGridIsNotIndented()
{
    QList<Line> lines = monospaced({"server:", "    host: example", "    port: 8080"});
    Line wide = at(QStringLiteral("abc"), 8, 3);
    // Only the width changes and the left edge stays at column 8. The row no longer fits the grid,
    // so it starts at the margin while the other rows keep their indentation.
    wide.bounds.setWidth(0.2); // 20 characters wide for 3
    lines.append(wide);
    QCOMPARE(text(lines, true), QStringLiteral("server:\n    host: example\n    port: 8080\nabc"));
}

void TestVisionImageOCRLayout::gapsBecomeBlankLines_data()
{
    QTest::addColumn<double>("gap");
    QTest::addColumn<int>("blanks");
    // The gap is the distance from the third row to the last, where 1 means directly below. 2.4
    // leaves room for one blank line and 1.6 for none; 10 would leave nine, but the result stops
    // at three.
    QTest::addRow("2.4 pitches") << 2.4 << 1;
    QTest::addRow("1.6 pitches") << 1.6 << 0;
    QTest::addRow("10 pitches") << 10.0 << 3;
}

void TestVisionImageOCRLayout::gapsBecomeBlankLines()
{
    QFETCH(double, gap);
    QFETCH(int, blanks);
    // Lengths differ enough for the character grid to be measured.
    const QList<Line> lines{at("a: 1", 0, 0), at("b: 22222", 2, 1), at("c: 3", 2, 2), at("dddd: 4444", 0, 2 + gap)};
    const QString expected =
        QStringLiteral("a: 1\n  b: 22222\n  c: 3\n") + QString(blanks, u'\n') + QStringLiteral("dddd: 4444");
    QCOMPARE(text(lines, true), expected);
}

void TestVisionImageOCRLayout::keyLineRepairs_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<int>>("indentation");
    QTest::addColumn<QStringList>("expected");
    // One spaced key among four is taken for a misreading and repaired; in the next case two of
    // three are spaced, and all stay as they are.
    QTest::addRow("lone spaced key loses its space")
        << QStringList{"name : x", "kind: y", "size: z", "mode: w"} << QList<int>{0, 0, 0, 0}
        << QStringList{"name: x", "kind: y", "size: z", "mode: w"};
    QTest::addRow("a third spaced: the document's own")
        << QStringList{"name : x", "kind: y", "size : z"} << QList<int>{0, 0, 0}
        << QStringList{"name : x", "kind: y", "size : z"};
    // The full stop becomes a colon only because the next row is deeper. "last." has no row after
    // it and stays.
    QTest::addRow("bare name before a deeper row")
        << QStringList{"server.", "host: a", "last."} << QList<int>{0, 2, 2}
        << QStringList{"server:", "host: a", "last."};
    QTest::addRow("bare name before a row at its depth")
        << QStringList{"server.", "host: a"} << QList<int>{0, 0} << QStringList{"server.", "host: a"};
    QTest::addRow("J closes an open bracket")
        << QStringList{"items: [", "a,", "J"} << QList<int>{0, 2, 0} << QStringList{"items: [", "a,", "]"};
    QTest::addRow("J with brackets balanced")
        << QStringList{"items: []", "J"} << QList<int>{0, 0} << QStringList{"items: []", "J"};
    // The "l" before the colon is read as the closing bracket that the line lacks.
    QTest::addRow("clipped bracket key") << QStringList{"[tool.poetryl:"} << QList<int>{0}
                                         << QStringList{"[tool.poetry]:"};
}

void TestVisionImageOCRLayout::keyLineRepairs()
{
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, indentation);
    QFETCH(QStringList, expected);
    QCOMPARE(repairKeyLines(texts, indentation), expected);
}

void TestVisionImageOCRLayout::carryIndentation_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("expected");
    // Depths and blank lines come from the first text, the words from the second, paired by their
    // order without blank lines. If the numbers of lines differ, as in the next case, the second
    // text is returned unchanged.
    QTest::addRow("carried") << "a:\n  b: 1\n\n  c: 2" << "a:\nb: 1\nc: 3" << "a:\n  b: 1\n\n  c: 3";
    QTest::addRow("one line more") << "a:\n  b: 1" << "a:\nb: 1\nc: 2" << "a:\nb: 1\nc: 2";
    QTest::addRow("nothing indented") << "a\nb" << "x\ny" << "x\ny";
}

void TestVisionImageOCRLayout::carryIndentation()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, expected);
    // The qualifier is needed because the test method of the same name hides the function.
    QCOMPARE(VisionImageOCR::carryIndentation(first, second), expected);
}

void TestVisionImageOCRLayout::largestGroupPrefersTheLowerScore()
{
    // "a" and "b" both have two entries, and the order of a QHash is unspecified, so the score
    // decides: 1 beats 5. "c" is out by its size.
    const QHash<QString, QList<int>> groups{{"a", {1, 2}}, {"b", {5, 5}}, {"c", {9}}};
    const auto best = largestGroup<int>(groups, [](const QList<int> &list) { return double(list.first()); });
    QVERIFY(best);
    QCOMPARE(best->first, QStringLiteral("a"));
    QVERIFY(!largestGroup<int>({}, [](const QList<int> &) { return 0.0; }));
    // Each value minus the next, sign kept: 5 - 3 = 2, then 3 - 4 = -1.
    QCOMPARE(rowDifferences({5, 3, 4}), QList<double>({2, -1}));
}

QTEST_GUILESS_MAIN(TestVisionImageOCRLayout)
#include "tst_VisionImageOCRLayout.moc"
