/*
 * Checks how aligned word boxes become a table, using boxes computed from small grids of strings
 * and no image. The grid helper gives each filled cell a box, OCRTable::fromAlignment rebuilds
 * rows and columns from those boxes, and the tests compare the cells or expect a refusal. The last
 * two tests skip the alignment and build results by hand, to check the choice between candidates
 * and the Markdown output.
 */
#include "Engines/Recognition/OCRTable.h"

#include <QtTest>

using namespace WorkspaceFeature;
using VisionImageOCR::Line;

namespace {

constexpr double wordHeight = 0.03;
constexpr double rowStep = 0.08;
// Three positions only: a test row with a fourth cell would read past the end in grid.
const QList<double> columnX{0.1, 0.4, 0.7};

// y counts from the bottom, so later rows have smaller values: row 0 is at 0.9 and row 3 at 0.66.
double rowMidY(qsizetype r)
{
    return 0.9 - r * rowStep;
}

// One word box per non-empty cell, columns at 0.1, 0.4 and 0.7, rows 0.08 apart from the top.
QList<Line> grid(const QList<QStringList> &rows)
{
    QList<Line> words;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        for (qsizetype c = 0; c < rows[r].size(); ++c) {
            if (!rows[r][c].isEmpty())
                words.append({rows[r][c], QRectF(columnX[c], rowMidY(r) - wordHeight / 2, 0.1, wordHeight)});
        }
    }
    return words;
}

// The word count is given separately and need not match the cells, so a test can set the two
// weights independently.
OCRTable::Result withCells(const QList<QStringList> &cells, qsizetype words)
{
    OCRTable::Result result;
    result.cells = cells;
    result.recognizedWordCount = words;
    return result;
}

} // namespace

class TestOCRTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void acceptsAlignedWords_data();
    void acceptsAlignedWords();
    void refusesWhatIsNoTable_data();
    void refusesWhatIsNoTable();
    void refusesUnusableBoxes();
    void headerWordStartsTheColumns();
    void emptyCellBoundsReachHalfwayToNeighbours();
    void bestWeighsWordsThenCells();
    void markdownEscapesAndJoins();
};

void TestOCRTable::acceptsAlignedWords_data()
{
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addRow("numbers") << QList<QStringList>{{"Name", "Count"}, {"alpha", "12"}, {"beta", "7"}};
    // Words such as true and null count as values, which lets a table of two columns and three
    // rows pass as numbers do.
    QTest::addRow("booleans") << QList<QStringList>{{"Flag", "Set"}, {"debug", "true"}, {"trace", "null"}};
    // No values at all, only words: this takes more columns and rows, as the refused row "two
    // columns of words" shows.
    QTest::addRow("words in 3 columns, 4 rows")
        << QList<QStringList>{{"Name", "Status", "Owner"}, {"api", "up", "ann"}, {"web", "down", "bo"},
                              {"db", "up", "cy"}};
}

void TestOCRTable::acceptsAlignedWords()
{
    QFETCH(QList<QStringList>, rows);
    const QList<Line> words = grid(rows);
    const auto table = OCRTable::fromAlignment(words, 1.0);
    QVERIFY(table);
    QCOMPARE(table->cells, rows);
    QVERIFY(table->emptyCells.isEmpty());
    QCOMPARE(table->recognizedWordCount, words.size());
    // Every word belongs to the table, so no text is left over above or below it.
    QVERIFY(table->before.isEmpty() && table->after.isEmpty());
}

void TestOCRTable::refusesWhatIsNoTable_data()
{
    QTest::addColumn<QList<QStringList>>("rows");
    const QString longCell(81, u'x');
    // Six words are present, so it is the missing third row that causes the refusal and not too
    // few boxes.
    QTest::addRow("two rows") << QList<QStringList>{{"Name", "Count", "Note"}, {"a", "1", "x"}};
    QTest::addRow("81-character header")
        << QList<QStringList>{{longCell, "Count"}, {"alpha", "12"}, {"beta", "7"}};
    QTest::addRow("header without a letter") << QList<QStringList>{{"1", "2"}, {"alpha", "12"}, {"beta", "7"}};
    QTest::addRow("colon in header") << QList<QStringList>{{"Name:", "Count"}, {"alpha", "12"}, {"beta", "7"}};
    QTest::addRow("equals in header") << QList<QStringList>{{"Name", "a=b"}, {"alpha", "12"}, {"beta", "7"}};
    QTest::addRow("select in any case") << QList<QStringList>{{"sElEcT", "id"}, {"alpha", "12"}, {"beta", "7"}};
    QTest::addRow("let") << QList<QStringList>{{"let", "x"}, {"alpha", "12"}, {"beta", "7"}};
    QTest::addRow("two columns of words")
        << QList<QStringList>{{"Name", "Owner"}, {"api", "ann"}, {"web", "bo"}, {"db", "cy"}};
    // Note is empty in two of three body rows. Only 2 of the 9 body cells are empty, under a
    // quarter, so the rule for a single column must refuse it.
    QTest::addRow("column empty in most rows")
        << QList<QStringList>{{"Name", "Count", "Note"}, {"a", "1", "x"}, {"b", "2", ""}, {"c", "3", ""}};
    // 4 of the 15 body cells are empty, about 27 percent. No column is empty in more than 2 of 5
    // rows, so only the overall share can refuse it.
    QTest::addRow("over a quarter of the body empty")
        << QList<QStringList>{{"Name", "Count", "Note"}, {"a", "1", "x"}, {"b", "", "y"},
                              {"c", "3", ""}, {"d", "4", ""}, {"e", "", "v"}};
}

void TestOCRTable::refusesWhatIsNoTable()
{
    QFETCH(QList<QStringList>, rows);
    QVERIFY(!OCRTable::fromAlignment(grid(rows), 1.0));
}

void TestOCRTable::refusesUnusableBoxes()
{
    const QList<QStringList> rows{{"Name", "Count"}, {"alpha", "12"}, {"beta", "7"}};
    QList<Line> words = grid(rows);
    // The full six words are accepted first, which shows that the refusals below come from the
    // boxes alone.
    QVERIFY(OCRTable::fromAlignment(words, 1.0));
    // Five usable boxes are too few; blank and flat boxes do not count towards six.
    words.removeLast();
    QVERIFY(!OCRTable::fromAlignment(words, 1.0));
    QList<Line> padded = words;
    padded.append({QStringLiteral("  \n"), QRectF(0.7, 0.5, 0.1, wordHeight)});
    // Takes the place of the removed "7" in text and position, but has no height.
    padded.append({QStringLiteral("7"), QRectF(0.4, rowMidY(2), 0.1, 0)});
    QVERIFY(!OCRTable::fromAlignment(padded, 1.0));
}

void TestOCRTable::headerWordStartsTheColumns()
{
    // The header has no word over the middle column, so its values join the left column.
    const auto table = OCRTable::fromAlignment(
        grid({{"Name", "", "Total"}, {"alpha", "beta", "12"}, {"gamma", "delta", "7"}}), 1.0);
    QVERIFY(table);
    // Values that share a column are joined from left to right with one space.
    const QList<QStringList> expected{{"Name", "Total"}, {"alpha beta", "12"}, {"gamma delta", "7"}};
    QCOMPARE(table->cells, expected);
}

void TestOCRTable::emptyCellBoundsReachHalfwayToNeighbours()
{
    // One empty cell out of twelve in the body stays under the quarter that would refuse the
    // table.
    const auto table = OCRTable::fromAlignment(
        grid({{"Name", "Count", "Note"}, {"a", "1", "x"}, {"b", "2", "y"}, {"c", "", "z"}, {"d", "4", "w"}}), 1.0);
    QVERIFY(table);
    QCOMPARE(table->cells[3][1], QString());
    QCOMPARE(table->emptyCells.size(), 1);
    const OCRTable::EmptyCell cell = table->emptyCells.first();
    QCOMPARE(cell.row, 3);
    QCOMPARE(cell.column, 1);
    // Separators halfway between spans [0.1, 0.2], [0.4, 0.5] and [0.7, 0.8].
    QCOMPARE(cell.bounds.x(), 0.3);
    // The separators are (0.2 + 0.4) / 2 = 0.3 and (0.5 + 0.7) / 2 = 0.6.
    QCOMPARE(cell.bounds.width(), 0.3);
    // y is the lower edge: rows 3 and 4 at 0.66 and 0.58 meet at 0.62. The upper edge is 0.70,
    // halfway to row 2 at 0.74.
    QCOMPARE(cell.bounds.y(), (rowMidY(3) + rowMidY(4)) / 2);
    QCOMPARE(cell.bounds.y() + cell.bounds.height(), (rowMidY(2) + rowMidY(3)) / 2);

    // At the image's edges the cell reaches 0 or 1, and one word height past the outer rows.
    const auto edge = OCRTable::fromAlignment(
        grid({{"Name", "Count", "Note"}, {"a", "1", "x"}, {"b", "2", "y"}, {"", "3", "z"}}), 1.0);
    QVERIFY(edge);
    QCOMPARE(edge->emptyCells.size(), 1);
    QCOMPARE(edge->emptyCells.first().bounds.x(), 0.0);
    // There is no row below to meet halfway, so the edge is 0.66 - 0.03 = 0.63.
    QCOMPARE(edge->emptyCells.first().bounds.y(), rowMidY(3) - wordHeight);
}

void TestOCRTable::bestWeighsWordsThenCells()
{
    const OCRTable::Result fewerCells = withCells({{"a", "b"}, {"1", ""}}, 100);
    const OCRTable::Result moreCells = withCells({{"a", "b"}, {"1", "2"}}, 109);
    // The word count doubles as a label that tells which candidate was returned.
    QCOMPARE(OCRTable::best({fewerCells, moreCells})->recognizedWordCount, 109);
    QCOMPARE(OCRTable::best({moreCells, withCells(moreCells.cells, 100)})->recognizedWordCount, 109); // a tie
    const OCRTable::Result moreWords = withCells({{"a", "b"}, {"1", ""}}, 112);
    // Twelve more words outweigh one more filled cell, so the table with the gap wins.
    QCOMPARE(OCRTable::best({withCells(moreCells.cells, 100), moreWords})->recognizedWordCount, 112);
    QVERIFY(!OCRTable::best({}));
}

void TestOCRTable::markdownEscapesAndJoins()
{
    // The C++ literal holds one backslash, which becomes two in the output. The line break turns
    // into a space because a Markdown row must stay on one line.
    OCRTable::Result table = withCells({{"Name", "Path"}, {"a|b", "C:\\tmp"}, {"two\nlines", ""}}, 6);
    // From here on this name hides the helper function grid.
    const QString grid = QStringLiteral("| Name | Path |\n| --- | --- |\n| a\\|b | C:\\\\tmp |\n| two lines |  |");
    QCOMPARE(table.markdown(), grid);
    table.before = QStringLiteral("Title");
    table.after = QStringLiteral("Footer");
    // A blank line sets off the text on each side; without it Markdown would take the footer for
    // another row. The first comparison shows that empty texts add no blank lines.
    QCOMPARE(table.markdown(), QStringLiteral("Title\n\n") + grid + QStringLiteral("\n\nFooter"));
}

// Nothing is drawn here, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestOCRTable)
#include "tst_OCRTable.moc"
