/*
 * Checks four OCRPipeline steps on hand-made data: ordering readings by priority, collecting table
 * words from several readings, spotting a table that is really prose cut into columns, and
 * correcting look-alike letters in numeric columns. The steps are called separately and share no
 * state. For tableWords a reading needs both lists: observations are the lines that carry
 * confidence and angle, and a word is judged by the line it lies in.
 */
#include "Engines/Recognition/OCRPipeline.h"
#include "Engines/Recognition/OCRTable.h"

#include <QtTest>

using namespace WorkspaceFeature;
using OCRPipeline::Observation;
using OCRPipeline::Reading;
using VisionImageOCR::Line;

namespace {

Observation line(QRectF bounds, float confidence = 0.9f, double angle = 0)
{
    Observation observation;
    observation.text = QStringLiteral("line");
    observation.bounds = bounds;
    observation.confidence = confidence;
    observation.angle = angle;
    return observation;
}

Line word(const QString &text, QRectF bounds)
{
    return {text, bounds};
}

OCRTable::Result table(const QList<QStringList> &cells)
{
    OCRTable::Result result;
    result.cells = cells;
    return result;
}

} // namespace

class TestOCRPipeline : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sortByPriorityIsStable();
    void tableWordsTakeStraightReadings_data();
    void tableWordsTakeStraightReadings();
    void tableWordsAddOnlyConfidentNewWords();
    void tableWordsAreCapped();
    void proseTable_data();
    void proseTable();
    void numericColumns_data();
    void numericColumns();
};

void TestOCRPipeline::sortByPriorityIsStable()
{
    QList<Reading> readings;
    for (int priority : {2, 3, 2, 3}) {
        Reading reading;
        reading.priority = priority;
        // The list's size before appending numbers the readings 0 to 3. The highest priority goes
        // first and equals keep their order, so priorities 2, 3, 2, 3 come out as readings 1, 3,
        // 0, 2.
        reading.words = {word(QString::number(readings.size()), QRectF())};
        readings.append(reading);
    }
    OCRPipeline::sortByPriority(readings);
    QStringList order;
    for (const Reading &reading : readings)
        order.append(reading.words.first().text);
    QCOMPARE(order, QStringList({"1", "3", "0", "2"}));
}

// Two tilted lines of four is exactly half and the reading still takes part; three shut it out
// with all its words.
void TestOCRPipeline::tableWordsTakeStraightReadings_data()
{
    QTest::addColumn<int>("tilted");
    QTest::addColumn<bool>("takesPart");
    QTest::addRow("half tilted") << 2 << true;
    QTest::addRow("more than half tilted") << 3 << false;
}

void TestOCRPipeline::tableWordsTakeStraightReadings()
{
    QFETCH(int, tilted);
    QFETCH(bool, takesPart);
    Reading reading;
    reading.priority = 3;
    for (int i = 0; i < 4; ++i)
        reading.observations.append(line(QRectF(0, 0.1 * i, 1, 0.05), 0.9f, i < tilted ? 60 : 5));
    reading.words = {word(QStringLiteral("a"), QRectF(0.1, 0.1, 0.1, 0.05))};
    QCOMPARE(OCRPipeline::tableWords({reading}).size(), takesPart ? 1 : 0);
}

void TestOCRPipeline::tableWordsAddOnlyConfidentNewWords()
{
    Reading lower;
    lower.priority = 3;
    // Nme has the same box as the leader's Name, so the leader's text is kept. The 12 lies on a
    // row the leader lacks and its line has 0.9 confidence, so it is added after the leader's
    // words.
    lower.observations = {line(QRectF(0, 0.8, 1, 0.1)), line(QRectF(0, 0.5, 1, 0.1))};
    lower.words = {word(QStringLiteral("Nme"), QRectF(0.1, 0.8, 0.2, 0.1)),
                   word(QStringLiteral("12"), QRectF(0.1, 0.5, 0.2, 0.1))};

    Reading leader;
    leader.priority = 4;
    leader.observations = {line(QRectF(0, 0.8, 1, 0.1))};
    leader.words = {word(QStringLiteral("Name"), QRectF(0.1, 0.8, 0.2, 0.1))};

    Reading faint;
    faint.priority = 1;
    faint.observations = {line(QRectF(0, 0.2, 1, 0.1), 0.64f)};
    faint.words = {word(QStringLiteral("faint"), QRectF(0.1, 0.2, 0.2, 0.1))};

    // The higher priority leads whatever the order; a later reading adds what the leader missed,
    // but never a word it saw already nor one in a line below 0.65 confidence.
    const QList<Line> expected{leader.words[0], lower.words[1]};
    QCOMPARE(OCRPipeline::tableWords({lower, leader, faint}), expected);
}

void TestOCRPipeline::tableWordsAreCapped()
{
    Reading reading;
    reading.observations = {line(QRectF(0, 0, 1, 1))};
    // The words share one tiny box, which shows that overlap within a single reading removes
    // nothing: the first 10,000 stay in order and the last five are cut.
    for (int i = 0; i < 10'005; ++i)
        reading.words.append(word(QString::number(i), QRectF(0, 0, 0.001, 0.001)));
    const QList<Line> words = OCRPipeline::tableWords({reading});
    QCOMPARE(words, reading.words.first(10'000));
}

// A table counts as prose when its header has the numbered Column names and words run on across
// neighbouring cells, as in Hel, lo wor, ld. A header of its own, an empty cell between the halves
// or a lack of data rows each rule it out.
void TestOCRPipeline::proseTable_data()
{
    QTest::addColumn<QList<QStringList>>("cells");
    QTest::addColumn<bool>("prose");
    QTest::addRow("split words") << QList<QStringList>{{"Column 1", "Column 2", "Column 3"}, {"Hel", "lo wor", "ld"}}
                                 << true;
    QTest::addRow("no split") << QList<QStringList>{{"Column 1", "Column 2"}, {"Name", "12"}} << false;
    QTest::addRow("own header") << QList<QStringList>{{"Name", "Count"}, {"Hel", "lo"}} << false;
    QTest::addRow("no neighbouring cells")
        << QList<QStringList>{{"Column 1", "Column 2", "Column 3"}, {"Hel", "", "lo"}} << false;
    QTest::addRow("header only") << QList<QStringList>{{"Column 1", "Column 2"}} << false;
    QTest::addRow("no rows") << QList<QStringList>{} << false;
}

void TestOCRPipeline::proseTable()
{
    QFETCH(QList<QStringList>, cells);
    QFETCH(bool, prose);
    QCOMPARE(OCRPipeline::isProseTable(table(cells)), prose);
}

void TestOCRPipeline::numericColumns_data()
{
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QList<QStringList>>("expected");
    // The leading letter is a Cyrillic one that looks like a 3. A single data row is too little to
    // call the column numeric, so the cell stays as it is.
    QTest::addRow("one data row")
        << QList<QStringList>{{"n"}, {u"З4"_qs}} << QList<QStringList>{{"n"}, {u"З4"_qs}};
    // 12 and 5 ms are two numeric values out of four, enough to turn the letter into a 3. One out
    // of three, as in the next row, is not enough.
    QTest::addRow("half numeric")
        << QList<QStringList>{{"n"}, {"12"}, {u"З4"_qs}, {"5 ms"}, {"n/a"}}
        << QList<QStringList>{{"n"}, {"12"}, {"34"}, {"5 ms"}, {"n/a"}};
    QTest::addRow("one numeric value")
        << QList<QStringList>{{"n"}, {"12"}, {u"З4"_qs}, {"x"}} << QList<QStringList>{{"n"}, {"12"}, {u"З4"_qs}, {"x"}};
    QTest::addRow("unit in any case")
        << QList<QStringList>{{"size"}, {"12"}, {"7"}, {u"1О0 KB"_qs}}
        << QList<QStringList>{{"size"}, {"12"}, {"7"}, {"100 KB"}};
    // The column is numeric, but replacing the letter would give 0k, which is no number, so the
    // cell keeps its text.
    QTest::addRow("still not a number")
        << QList<QStringList>{{"n"}, {"12"}, {"7"}, {u"Оk"_qs}} << QList<QStringList>{{"n"}, {"12"}, {"7"}, {u"Оk"_qs}};
    // The header keeps its letter, since only data rows are corrected, and the row without a
    // second cell is not filled up.
    QTest::addRow("header kept, short rows")
        << QList<QStringList>{{u"З"_qs, "x"}, {"1", "a"}, {"2"}, {u"З"_qs, "b"}}
        << QList<QStringList>{{u"З"_qs, "x"}, {"1", "a"}, {"2"}, {"3", "b"}};
}

void TestOCRPipeline::numericColumns()
{
    QFETCH(QList<QStringList>, rows);
    QFETCH(QList<QStringList>, expected);
    QCOMPARE(OCRPipeline::cleanNumericColumns(rows), expected);
}

QTEST_GUILESS_MAIN(TestOCRPipeline)
#include "tst_OCRPipeline.moc"
