/*
 * Checks how OCRTable builds tables from word boxes and rule positions given as plain numbers.
 * Boxes measure y upwards from the bottom of the page, rules downwards from the top: a word with
 * its middle at 0.8 lies 0.2 from the top, between the rules at 0.15 and 0.25. The helpers turn
 * rows of texts into boxes placed to suit the shared rule constants, so those numbers have to
 * change together. Several tests then replace or move boxes by their index in the list.
 */
#include "Engines/Recognition/OCRTable.h"

#include <QtTest>

using namespace WorkspaceFeature;
using VisionImageOCR::Line;

namespace {

constexpr double wordHeight = 0.03;

Line word(const QString &text, double minX, double midY, double width = 0.08, double height = wordHeight)
{
    return {text, QRectF(minX, midY - height / 2, width, height)};
}

// Rows between rules at 0.15, 0.25, 0.35 and 0.45 from the top, one more row under the last
// rule, the header above the first and columns at 0.1, 0.4 and 0.7.
const QList<double> bandRules{0.15, 0.25, 0.35, 0.45};

// One box per non-empty cell, at the given row middles and column starts.
QList<Line> placed(const QList<QStringList> &rows, const QList<double> &rowY, const QList<double> &columnX)
{
    // Words come out row by row and an empty cell adds none, so later indexes shift after a gap.
    // rowY and columnX need an entry for each row and cell.
    QList<Line> words;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        for (qsizetype c = 0; c < rows[r].size(); ++c) {
            if (!rows[r][c].isEmpty())
                words.append(word(rows[r][c], columnX[c], rowY[r]));
        }
    }
    return words;
}

// Takes up to five rows of three cells. The first middle, 0.9, is above the rule at 0.15 from the
// top; the fifth, 0.5, is below the one at 0.45.
QList<Line> banded(const QList<QStringList> &rows)
{
    return placed(rows, {0.9, 0.8, 0.7, 0.6, 0.5}, {0.1, 0.4, 0.7});
}

const QList<QStringList> hostRows{{"Host", "Port", "Zone"}, {"alpha", "80", "eu"}, {"beta", "443", "us"},
                                  {"gamma", "22", "ap"},    {"delta", "25", "eu"}};

// A grid between vertical rules at 0.1, 0.4, 0.7 and 0.9 and horizontal ones at 0.1 to 0.4
// from the top: three rows of three cells.
const QList<double> gridColumns{0.1, 0.4, 0.7, 0.9};
const QList<double> gridRows{0.1, 0.2, 0.3, 0.4};

QList<Line> gridWords(const QList<QStringList> &rows)
{
    return placed(rows, {0.85, 0.75, 0.65}, {0.15, 0.45, 0.75});
}

} // namespace

class TestOCRTableRulePositions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowsFromRulesColumnsFromHeader();
    void headingOfTwoWordsIsOneColumn();
    void columnCountBounds_data();
    void columnCountBounds();
    void rulesAboveAVocabularyHeaderAreIgnored();
    void linesAboveTheHeaderGoBefore();
    void valueLeftOfItsHeadingStaysInItsColumn();
    void headerRowLooksAtTheTopSixRows();
    void textAboveDropsCutWords();
    void gridHeaderWordsFoldDiacritics_data();
    void gridHeaderWordsFoldDiacritics();
    void gridRefusals_data();
    void gridRefusals();
    void gridDropsEmptyColumns();
    void outerBorderOnlyIsRowsTable();
};

void TestOCRTableRulePositions::rowsFromRulesColumnsFromHeader()
{
    const auto table = OCRTable::fromHorizontalRules(bandRules, banded(hostRows), 1);
    QVERIFY(table);
    QCOMPARE(table->cells, hostRows); // the words under the lowest rule form the last row
    QCOMPARE(table->recognizedWordCount, 15);
    QVERIFY(table->before.isEmpty() && table->after.isEmpty());
}

void TestOCRTableRulePositions::headingOfTwoWordsIsOneColumn()
{
    // The two halves cover 0.40 to 0.44 and 0.45 to 0.49. Their gap of 0.01 is a third of the word
    // height, so they join with a space.
    QList<Line> words = banded(hostRows);
    words[1] = word(QStringLiteral("Unit"), 0.4, 0.9, 0.04);
    words.insert(2, word(QStringLiteral("price"), 0.45, 0.9, 0.04));
    const auto table = OCRTable::fromHorizontalRules(bandRules, words, 1);
    QVERIFY(table);
    QCOMPARE(table->cells.first(), QStringList({"Host", "Unit price", "Zone"}));
}

void TestOCRTableRulePositions::columnCountBounds_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("accepted");
    QTest::addRow("2 groups") << 2 << false;
    QTest::addRow("12 groups") << 12 << true;
    QTest::addRow("13 groups") << 13 << false;
}

void TestOCRTableRulePositions::columnCountBounds()
{
    QFETCH(int, columns);
    QFETCH(bool, accepted);
    // Thirteen columns still fit on the page, the last from 0.91 to 0.93, and neighbours stay
    // 0.055 apart. The refusal therefore comes from their number, not from boxes that touch or
    // leave the page.
    QList<Line> words;
    const QList<double> rowY{0.9, 0.8, 0.7, 0.6};
    for (double y : rowY) {
        for (int c = 0; c < columns; ++c)
            words.append(word(y == 0.9 ? QStringLiteral("H%1").arg(c) : QString::number(c), 0.01 + 0.075 * c, y, 0.02));
    }
    QCOMPARE(OCRTable::fromHorizontalRules({0.15, 0.25, 0.35}, words, 1).has_value(), accepted);
}

void TestOCRTableRulePositions::rulesAboveAVocabularyHeaderAreIgnored()
{
    // Inventory lies 0.04 from the top, between the extra rules at 0.02 and 0.06. If those rules
    // counted, it would be a table row; instead the table starts at the header, known by its
    // words, and the title goes to before.
    QList<Line> words = banded({{"Name", "Status", "Date"}, {"alpha", "up", "2024"}, {"beta", "down", "2025"},
                                {"gamma", "up", "2023"}, {"delta", "up", "2022"}});
    words.append(word(QStringLiteral("Inventory"), 0.1, 0.96));
    QList<double> rules{0.02, 0.06};
    rules.append(bandRules);
    const auto table = OCRTable::fromHorizontalRules(rules, words, 1);
    QVERIFY(table);
    QCOMPARE(table->cells.size(), 5);
    QCOMPARE(table->cells.first(), QStringList({"Name", "Status", "Date"}));
    QCOMPARE(table->before, QStringLiteral("Inventory"));
}

void TestOCRTableRulePositions::linesAboveTheHeaderGoBefore()
{
    QList<Line> words = banded(hostRows);
    words.append(word(QStringLiteral("Servers"), 0.1, 0.96));
    words.append(word(QStringLiteral("list"), 0.2, 0.96, 0.04));
    const auto table = OCRTable::fromHorizontalRules(bandRules, words, 1);
    QVERIFY(table);
    QCOMPARE(table->cells, hostRows);
    QCOMPARE(table->before, QStringLiteral("Servers list"));
}

void TestOCRTableRulePositions::valueLeftOfItsHeadingStaysInItsColumn()
{
    QList<Line> words = banded(hostRows);
    // Centre 0.39: 0.01 left of the heading's edge, within 0.4 median heights (0.012).
    words[4] = word(QStringLiteral("80"), 0.37, 0.8, 0.04);
    const auto table = OCRTable::fromHorizontalRules(bandRules, words, 1);
    QVERIFY(table);
    QCOMPARE(table->cells[1], QStringList({"alpha", "80", "eu"}));
}

void TestOCRTableRulePositions::headerRowLooksAtTheTopSixRows()
{
    QList<Line> page;
    for (int r = 0; r < 6; ++r)
        page.append(word(QStringLiteral("text"), 0.1, 0.95 - 0.1 * r));
    page.append(word(QStringLiteral("Name"), 0.1, 0.3));
    page.append(word(QStringLiteral("Status"), 0.4, 0.3));
    QVERIFY(!OCRTable::headerRow(page));

    // Index 5 is the text row at 0.45. Without it, Name and Status move up from the seventh row to
    // the sixth.
    page.removeAt(5);
    const auto header = OCRTable::headerRow(page);
    QVERIFY(header);
    QCOMPARE(header->size(), 2);
    QVERIFY(!OCRTable::headerRow({word(QStringLiteral("Name"), 0.1, 0.5), word(QStringLiteral("x"), 0.4, 0.5)}));
}

void TestOCRTableRulePositions::textAboveDropsCutWords()
{
    // Both "cut" and "edge" reach the top of the page, but "cut" is only 0.01 high against the
    // usual 0.03, so it alone is dropped. The others are read from the top down, whatever their
    // order in the list.
    const QList<Line> words{word(QStringLiteral("cut"), 0.1, 0.995, 0.05, 0.01), word(QStringLiteral("Title"), 0.1, 0.9),
                            word(QStringLiteral("edge"), 0.3, 1 - wordHeight / 2)};
    QCOMPARE(OCRTable::textAbove(words, wordHeight), QStringLiteral("edge\nTitle"));
}

void TestOCRTableRulePositions::gridHeaderWordsFoldDiacritics_data()
{
    QTest::addColumn<QString>("heading");
    QTest::addColumn<bool>("generated");
    QTest::addRow("Mô tả") << u"Mô tả"_qs << false;
    QTest::addRow("GIÁ TRỊ") << u"GIÁ TRỊ"_qs << false;
    QTest::addRow("Host") << u"Host"_qs << true;
}

void TestOCRTableRulePositions::gridHeaderWordsFoldDiacritics()
{
    QFETCH(QString, heading);
    QFETCH(bool, generated);
    // Port and Zone are the same in each run, so the first heading decides. If no header is
    // recognised, a row of generated names goes on top and the heading stays as data: four rows
    // instead of three.
    const QList<QStringList> rows{{heading, "Port", "Zone"}, {"alpha", "80", "eu"}, {"beta", "443", "us"}};
    const auto table = OCRTable::fromRulePositions(gridRows, gridColumns, gridWords(rows), 1);
    QVERIFY(table);
    QCOMPARE(table->cells.size(), generated ? 4 : 3);
    QCOMPARE(table->cells.first().first(), generated ? u"Column 1"_qs : heading);
}

void TestOCRTableRulePositions::gridRefusals_data()
{
    QTest::addColumn<QList<Line>>("words");
    const QList<QStringList> rows{{"Host", "Port", "Zone"}, {"alpha", "80", "eu"}, {"beta", "443", "us"}};
    // Index 3 is "alpha". moveTop sets the smaller y, which is the lower edge on the page, so the
    // middle lands at 0.8, exactly on the rule 0.2 from the top.
    QList<Line> onRule = gridWords(rows);
    onRule[3].bounds.moveTop(0.8 - wordHeight / 2); // centred on the rule between rows 1 and 2
    QTest::addRow("a box on a rule") << onRule;
    QTest::addRow("section title row")
        << gridWords({{"Host", "Port", "Zone"}, {"Section A", "", ""}, {"beta", "443", "us"}});
    QTest::addRow("three boxes") << gridWords({{"Host", "Port", "Zone"}});
}

void TestOCRTableRulePositions::gridRefusals()
{
    QFETCH(QList<Line>, words);
    QVERIFY(!OCRTable::fromRulePositions(gridRows, gridColumns, words, 1));
}

void TestOCRTableRulePositions::gridDropsEmptyColumns()
{
    const auto table = OCRTable::fromRulePositions(
        gridRows, gridColumns, gridWords({{"Name", "", "Zone"}, {"alpha", "", "eu"}, {"beta", "", "us"}}), 1);
    QVERIFY(table);
    const QList<QStringList> expected{{"Name", "Zone"}, {"alpha", "eu"}, {"beta", "us"}};
    QCOMPARE(table->cells, expected);
    QVERIFY(table->emptyCells.isEmpty());

    // The rule at 0.25 splits off a band without words. emptyCells counts columns after such bands
    // are dropped and the header as row 0, so the cell missing beside "beta" is row 2, column 1.
    const auto shifted = OCRTable::fromRulePositions(
        gridRows, {0.1, 0.25, 0.4, 0.7, 0.9},
        gridWords({{"Name", "Port", "Zone"}, {"alpha", "80", "eu"}, {"beta", "", "us"}}), 1);
    QVERIFY(shifted);
    QCOMPARE(shifted->emptyCells.size(), 1);
    QCOMPARE(shifted->emptyCells.first().row, 2);
    QCOMPARE(shifted->emptyCells.first().column, 1); // band 2 of 4, after the empty band 1 went
}

void TestOCRTableRulePositions::outerBorderOnlyIsRowsTable()
{
    // The two vertical rules enclose all the words in one band and part no columns, so the result
    // has to equal the one from horizontal rules alone.
    const QList<Line> words = banded(hostRows);
    const auto ruled = OCRTable::fromRulePositions(bandRules, {0.05, 0.95}, words, 1);
    const auto rows = OCRTable::fromHorizontalRules(bandRules, words, 1);
    QVERIFY(ruled && rows);
    QCOMPARE(ruled->cells, rows->cells);
}

QTEST_GUILESS_MAIN(TestOCRTableRulePositions)
#include "tst_OCRTableRulePositions.moc"
