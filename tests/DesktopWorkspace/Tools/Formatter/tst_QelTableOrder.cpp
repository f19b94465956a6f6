/*
 * Checks how table rows are sorted by one column. A column is written as a JSON array, `records`
 * makes one row of each item, and `order` returns the row indexes in sorted order. The fixed rows
 * pin the ordering rules; the last test mixes values that have no consistent order and checks only
 * that no row is lost or repeated and that gaps come last.
 */
#include "DesktopWorkspace/Tools/Formatter/QelTableOrder.h"

#include <QRandomGenerator>
#include <QTest>

using namespace DesktopWorkspace;

namespace {

// The text `<missing>` gives a row without the field, while null gives a row whose field is null:
// `[null,"<missing>"]` becomes `{c: null}` and `{}`.
QList<QelTableOrder::Record> records(QStringView column)
{
    QList<QelTableOrder::Record> result;
    // The parse result is dereferenced unchecked, so a column must be valid JSON.
    const QelJSON values = *QelJSON::parse(column);
    for (const QelJSON &item : values.items()) {
        if (item.isString() && item.toString() == u"<missing>")
            result.append(QelJSON(QelJSON::Object{}));
        else
            result.append(QelJSON(QelJSON::Object{{u"c"_qs, item}}));
    }
    return result;
}

// The result lists original row positions: `[10,9,100]` ascending gives 1, 0, 2, that is 9, 10,
// 100.
QList<qsizetype> order(QStringView column, bool ascending)
{
    return QelTableOrder::sortedOrder(records(column), u"c"_qs, ascending);
}

} // namespace

class tst_QelTableOrder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void order_data();
    void order();
    void comparisons();
    void unorderedValuesStayInBounds();
};

void tst_QelTableOrder::order_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<QList<qsizetype>>("expected");
    QTest::addRow("numbers") << u"[10,9,100]"_qs << true << QList<qsizetype>{1, 0, 2};
    // Two texts compare by character even when both look like numbers: "10", "100", "9".
    QTest::addRow("texts") << uR"(["10","9","100"])"_qs << true << QList<qsizetype>{0, 2, 1};
    // Against a number, a numeric text counts as a number, so 9 precedes "10".
    QTest::addRow("text and number") << uR"(["10",9])"_qs << true << QList<qsizetype>{1, 0};
    // Null and missing are both gaps. They stay last in either direction and keep their own order,
    // 0 before 2.
    QTest::addRow("missing last ascending") << uR"([null,2,"<missing>",1])"_qs << true << QList<qsizetype>{3, 1, 0, 2};
    QTest::addRow("missing last descending") << uR"([null,2,"<missing>",1])"_qs << false
                                             << QList<qsizetype>{1, 3, 0, 2};
    QTest::addRow("booleans") << u"[true,false,0]"_qs << true << QList<qsizetype>{1, 2, 0};
    // `[10]` precedes `[9]` because the character 1 sorts before 9.
    QTest::addRow("arrays by their text") << u"[[9],[10]]"_qs << true << QList<qsizetype>{1, 0};
}

void tst_QelTableOrder::order()
{
    QFETCH(QString, column);
    QFETCH(bool, ascending);
    QFETCH(QList<qsizetype>, expected);
    // The `::` is needed: inside the class, `order` names the test slot.
    QCOMPARE(::order(column, ascending), expected);
}

void tst_QelTableOrder::comparisons()
{
    using QelTableOrder::cellLess;
    QVERIFY(cellLess(QelJSON(false), QelJSON(true)));
    QVERIFY(!cellLess(QelJSON(true), QelJSON(1)));
    QVERIFY(!cellLess(QelJSON(1), QelJSON(true)));
    // Surrounding white space is ignored when a text is read as a number.
    QVERIFY(cellLess(QelJSON(u" 2\t"_qs), QelJSON(3)));
    // A text that is no number is not less than 3, nor is 3 less than it, so the pair has no
    // order.
    QVERIFY(!cellLess(QelJSON(u"x"_qs), QelJSON(3)));
    QVERIFY(!cellLess(QelJSON(3), QelJSON(u"x"_qs)));
    QVERIFY(cellLess(QelJSON(u"ab"_qs), QelJSON(u"abc"_qs)));
    // Hexadecimal text is read too: 0x10 is 16, which is below 17.
    QVERIFY(cellLess(QelJSON(u"0x10"_qs), QelJSON(17)));
    const auto rows = records(uR"([true,1])");
    // Unordered: both orders give 1 ascending and -1 descending.
    QCOMPARE(QelTableOrder::compareRows(0, 1, u"c"_qs, true, rows), 1);
    QCOMPARE(QelTableOrder::compareRows(1, 0, u"c"_qs, true, rows), 1);
    QCOMPARE(QelTableOrder::compareRows(0, 1, u"c"_qs, false, rows), -1);
    QCOMPARE(QelTableOrder::compareRows(1, 0, u"c"_qs, false, rows), -1);
}

// `std::sort` has undefined behaviour with such a predicate and may read outside the list, so the
// sorting must not rely on a consistent order.
void tst_QelTableOrder::unorderedValuesStayInBounds()
{
    // Texts that are no numbers, numbers, booleans and gaps mixed: the predicate is no strict
    // weak ordering, yet every index comes out once, with the gaps at the end.
    const QList<QelJSON> pool{QelJSON(u"x"_qs), QelJSON(1), QelJSON(true), QelJSON(u"2"_qs), QelJSON(2),
                              QelJSON(), QelJSON(u"nan"_qs), QelJSON(false)};
    // The fixed seed repeats the same rows on every run, so a failure can be reproduced.
    QRandomGenerator random(42);
    for (bool ascending : {true, false}) {
        for (int round = 0; round < 50; ++round) {
            QList<QelTableOrder::Record> rows;
            const int size = random.bounded(1, 300);
            for (int i = 0; i < size; ++i)
                rows.append(QelJSON(QelJSON::Object{{u"c"_qs, pool[random.bounded(int(pool.size()))]}}));
            QList<qsizetype> sorted = QelTableOrder::sortedOrder(rows, u"c"_qs, ascending);
            QCOMPARE(sorted.size(), size);
            bool gap = false;
            for (qsizetype index : std::as_const(sorted)) {
                const bool missing = !QelTableOrder::cellValue(rows[index], u"c"_qs);
                // Once a gap has been seen, each later row must be a gap as well.
                QVERIFY(!gap || missing);
                gap = gap || missing;
            }
            // Sorted, the indexes must read 0, 1, 2 and so on; a repeated one such as 0, 0, 2
            // fails at position 1.
            std::sort(sorted.begin(), sorted.end());
            for (qsizetype i = 0; i < size; ++i)
                QCOMPARE(sorted[i], i);
        }
    }
}

QTEST_GUILESS_MAIN(tst_QelTableOrder)
#include "tst_QelTableOrder.moc"
