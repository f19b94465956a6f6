/*
 * Paints small images and follows them from pixels to table cells. luminanceMap turns an image
 * into a grid of brightness values, ruleLines searches that grid for lines within a given range,
 * and fromRuledImage combines an image with its word boxes into a table. The word boxes are
 * computed from the same pixel positions as the drawing, not recognised, so drawn lines and words
 * have to be kept in step. Expected rule positions are fractions of the image size, counted from
 * the top or left.
 */
#include "Engines/Recognition/OCRTable.h"

#include <QPainter>
#include <QtTest>

using namespace WorkspaceFeature;
using OCRTable::RuleDirection;
using VisionImageOCR::Line;

namespace {

QImage white(int width, int height)
{
    // A QImage made from a size alone has undefined pixels, so the fill is needed.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// A word box given in pixels from the top left of an image, as the recogniser reports it.
Line wordAt(const QString &text, const QImage &image, double left, double top, double width = 40, double height = 14)
{
    // Pixels count down from the top, box coordinates up from the bottom. In an image 320 high, a
    // word at top 20 and 14 high has its lower edge at 1 - 34 / 320 = 0.89375.
    return {text, QRectF(left / image.width(), 1 - (top + height) / image.height(), width / image.width(),
                         height / image.height())};
}

QList<double> rulesAcross(const QImage &image)
{
    // An image that luminanceMap refuses gives an empty list, the same as an image without rules.
    const auto map = OCRTable::luminanceMap(image);
    return map ? OCRTable::ruleLines(RuleDirection::horizontal, 0, map->width, *map) : QList<double>{};
}

// A grid of `columns` × `rows` cells of 80 × 40 pixels from (40, 60), with the cell texts
// placed `indent` pixels into their cells, a title above and a line below.
struct DrawnGrid
{
    QImage image;
    QList<Line> words;
};

// The first row sets the number of columns, so rows can't be empty and the others need as many
// cells. A negative verticalLines draws one line at each column edge; headerIndent moves the words
// of the first row only.
DrawnGrid drawGrid(const QList<QStringList> &rows, int verticalLines = -1, double headerIndent = 6)
{
    const int columns = rows.first().size();
    const int width = 40 + 80 * columns + 40;
    const int height = 60 + 40 * rows.size() + 60;
    DrawnGrid grid{white(width, height), {}};
    QPainter painter(&grid.image);
    painter.setPen(QPen(Qt::black, 1));
    for (int r = 0; r <= rows.size(); ++r)
        painter.drawLine(40, 60 + 40 * r, 40 + 80 * columns, 60 + 40 * r);
    const int lines = verticalLines < 0 ? columns + 1 : verticalLines;
    for (int c = 0; c < lines; ++c) {
        // Spreads the lines evenly over the grid, rounding down: 5 lines over 320 pixels stand 80
        // apart, 22 lines about 15. The max keeps a single line from dividing by zero.
        const int x = 40 + (80 * columns) * c / std::max(lines - 1, 1);
        painter.drawLine(x, 60, x, 60 + 40 * int(rows.size()));
    }
    painter.end();
    grid.words.append(wordAt(QStringLiteral("Report"), grid.image, 40, 20));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < columns; ++c) {
            // An offset of 13 centres a word 14 high in a cell of 40.
            if (!rows[r][c].isEmpty())
                grid.words.append(wordAt(rows[r][c], grid.image, 40 + 80 * c + (r == 0 ? headerIndent : 6),
                                         60 + 40 * r + 13));
        }
    }
    grid.words.append(wordAt(QStringLiteral("Footnote"), grid.image, 40, 60 + 40 * rows.size() + 20));
    return grid;
}

const QList<QStringList> ledger{{"Name", "Status", "Date", "Amount"},
                                {"alpha", "paid", "2024", "12"},
                                {"beta", "open", "2025", "7"},
                                {"gamma", "paid", "2023", "30"},
                                {"delta", "late", "2022", "4"}};

// Unlike the first row of ledger, this one isn't recognised as a header by its words, so the
// indent has to decide or a header is generated.
const QList<QStringList> hosts{{"Host", "Port", "Zone", "Size"},
                               {"alpha", "80", "eu", "12"},
                               {"beta", "443", "us", "7"},
                               {"gamma", "22", "ap", "30"},
                               {"delta", "25", "eu", "4"}};

} // namespace

class TestOCRTableRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void workingSize_data();
    void workingSize();
    void horizontalRules_data();
    void horizontalRules();
    void bandEdgesAreRules();
    void verticalRuleNeedsFortyPercent_data();
    void verticalRuleNeedsFortyPercent();
    void gridWithVocabularyHeader();
    void gridHeaderByIndentOrGenerated_data();
    void gridHeaderByIndentOrGenerated();
    void stripedBandsWithoutColumnLines();
    void tooManyRules();
};

void TestOCRTableRules::workingSize_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("working");
    // A default QSize is invalid and stands here for "no map expected".
    QTest::addRow("too narrow") << QSize(20, 400) << QSize();
    QTest::addRow("scaled down") << QSize(4000, 1000) << QSize(1600, 400);
    QTest::addRow("own size") << QSize(800, 600) << QSize(800, 600);
}

void TestOCRTableRules::workingSize()
{
    QFETCH(QSize, source);
    QFETCH(QSize, working);
    const auto map = OCRTable::luminanceMap(white(source.width(), source.height()));
    QCOMPARE(map.has_value(), working.isValid());
    if (map) {
        QCOMPARE(QSize(map->width, map->height), working);
        QCOMPARE(map->neighbourOffset, 3);
        QCOMPARE(map->values.size(), qsizetype(working.width()) * working.height());
        QCOMPARE(map->values.first(), 1.0f);
    }
}

void TestOCRTableRules::horizontalRules_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("thickness");
    QTest::addColumn<int>("length");
    QTest::addColumn<QList<double>>("expected");
    // A position is the pixel row divided by the height: 50 / 100 = 0.5. A line over rows 49 to 51
    // gives one rule at its middle row, not three. Half of the width is too short to count.
    QTest::addRow("one pixel") << 50 << 1 << 200 << QList<double>{0.5};
    QTest::addRow("three pixels, middle row") << 49 << 3 << 200 << QList<double>{0.5};
    QTest::addRow("half the width") << 50 << 1 << 100 << QList<double>{};
}

void TestOCRTableRules::horizontalRules()
{
    QFETCH(int, top);
    QFETCH(int, thickness);
    QFETCH(int, length);
    QFETCH(QList<double>, expected);
    QImage image = white(200, 100);
    // The temporary painter ends with this statement, so the drawing is finished before the image
    // is read.
    QPainter(&image).fillRect(0, top, length, thickness, Qt::black);
    QCOMPARE(rulesAcross(image), expected);
}

void TestOCRTableRules::bandEdgesAreRules()
{
    QImage image = white(200, 100);
    QPainter painter(&image);
    // The bands cover rows 20 to 39 and 60 to 79, so their four edges lie at 0.2, 0.4, 0.6 and
    // 0.8. The check allows less than one pixel row of error.
    for (int band = 20; band < 100; band += 40)
        painter.fillRect(0, band, 200, 20, QColor(225, 225, 225)); // luminance 0.88
    painter.end();
    const QList<double> rules = rulesAcross(image);
    QCOMPARE(rules.size(), 4);
    for (int k = 0; k < 4; ++k)
        QVERIFY2(std::abs(rules[k] - 0.2 * (k + 1)) < 0.01, qPrintable(QString::number(rules[k])));
}

void TestOCRTableRules::verticalRuleNeedsFortyPercent_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<double>>("expected");
    // The pair at 45 and 35 encloses the limit, which is lower than for horizontal rules, where 50
    // percent isn't enough. Column 0 has no pixels on its left to compare with, yet must still be
    // found.
    QTest::addRow("45 percent of the rows") << 50 << 45 << QList<double>{0.5};
    QTest::addRow("35 percent of the rows") << 50 << 35 << QList<double>{};
    QTest::addRow("first column, compared further right") << 0 << 100 << QList<double>{0.0};
}

void TestOCRTableRules::verticalRuleNeedsFortyPercent()
{
    QFETCH(int, column);
    QFETCH(int, rows);
    QFETCH(QList<double>, expected);
    QImage image = white(100, 100);
    QPainter(&image).fillRect(column, 0, 1, rows, Qt::black);
    const auto map = OCRTable::luminanceMap(image);
    QVERIFY(map);
    QCOMPARE(OCRTable::ruleLines(RuleDirection::vertical, 0, 100, *map), expected);
}

void TestOCRTableRules::gridWithVocabularyHeader()
{
    const DrawnGrid grid = drawGrid(ledger);
    const auto table = OCRTable::fromRuledImage(grid.image, grid.words);
    QVERIFY(table);
    QCOMPARE(table->cells, ledger);
    QCOMPARE(table->before, QStringLiteral("Report"));
    QCOMPARE(table->after, QStringLiteral("Footnote"));
    QCOMPARE(table->recognizedWordCount, 20);
    QVERIFY(table->emptyCells.isEmpty());
}

void TestOCRTableRules::gridHeaderByIndentOrGenerated_data()
{
    QTest::addColumn<double>("headerIndent");
    QTest::addColumn<bool>("generated");
    // At 26 the headings start 20 pixels further in than the values, which marks the first row as
    // a header. At 6 nothing sets it apart, so generated names go on top and all five rows stay as
    // data.
    QTest::addRow("centred heading") << 26.0 << false;
    QTest::addRow("heading aligned with values") << 6.0 << true;
}

void TestOCRTableRules::gridHeaderByIndentOrGenerated()
{
    QFETCH(double, headerIndent);
    QFETCH(bool, generated);
    const DrawnGrid grid = drawGrid(hosts, -1, headerIndent);
    const auto table = OCRTable::fromRuledImage(grid.image, grid.words);
    QVERIFY(table);
    QList<QStringList> expected = hosts;
    if (generated)
        expected.prepend({"Column 1", "Column 2", "Column 3", "Column 4"});
    QCOMPARE(table->cells, expected);
}

void TestOCRTableRules::stripedBandsWithoutColumnLines()
{
    QImage image = white(360, 300);
    QPainter painter(&image);
    // Bands start at 40, 120 and 200, so their edges fall every 40 pixels from 40 to 240. That
    // separates six text rows, the header above the first edge; with no vertical lines, only the
    // word positions can give the columns.
    for (int band = 40; band < 240; band += 80)
        painter.fillRect(0, band, 360, 40, QColor(225, 225, 225));
    painter.end();
    const QList<QStringList> rows{{"Host", "Port", "Zone"}, {"alpha", "80", "eu"}, {"beta", "443", "us"},
                                  {"gamma", "22", "ap"},    {"delta", "25", "eu"},  {"omega", "21", "us"}};
    QList<Line> words;
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < 3; ++c)
            words.append(wordAt(rows[r][c], image, 20 + 120 * c, r == 0 ? 14 : 40 * r + 13));
    }
    const auto table = OCRTable::fromRuledImage(image, words);
    QVERIFY(table);
    QCOMPARE(table->cells, rows);
    QCOMPARE(table->recognizedWordCount, 18);
}

void TestOCRTableRules::tooManyRules()
{
    QVERIFY(OCRTable::fromRuledImage(drawGrid(hosts).image, drawGrid(hosts).words));
    // All 22 vertical lines are found within the height of the grid, 60 to 260, so the refusal
    // below isn't due to lines being missed.
    const DrawnGrid crowded = drawGrid(hosts, 22);
    const auto map = OCRTable::luminanceMap(crowded.image);
    QCOMPARE(OCRTable::ruleLines(RuleDirection::vertical, 60, 260, *map).size(), 22);
    QVERIFY(!OCRTable::fromRuledImage(crowded.image, crowded.words));

    QList<double> horizontal;
    for (int k = 0; k < 502; ++k)
        horizontal.append(k / 502.0);
    QVERIFY(!OCRTable::fromRulePositions(horizontal, {0.1, 0.5, 0.9}, crowded.words, 1));
}

QTEST_GUILESS_MAIN(TestOCRTableRules)
#include "tst_OCRTableRules.moc"
