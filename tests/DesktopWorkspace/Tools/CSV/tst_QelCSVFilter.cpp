/*
 * Checks how one filter judges one row, and that the operators and their shown symbols map back to
 * each other. Each line of the data table gives an operator, a column, a filter value, a row and
 * the expected verdict; the test sets the first three on a filter and calls matches with the row.
 * In the ordering operators the cell is the left side and the filter value the right.
 */
#include "DesktopWorkspace/Tools/CSV/QelCSVFilter.h"

#include <QTest>

using namespace DesktopWorkspace;
using Op = QelCSVFilter::Op;

Q_DECLARE_METATYPE(QelCSVFilter::Op)

class TestQelCSVFilter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void matches_data();
    void matches();
    void symbols();
};

void TestQelCSVFilter::matches_data()
{
    QTest::addColumn<Op>("op");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("row");
    QTest::addColumn<bool>("matches");
    QTest::addRow("is ignores case") << Op::is << 0 << "abc" << QStringList{"ABC"} << true;
    QTest::addRow("is not ignores case") << Op::isNot << 0 << "abc" << QStringList{"ABC"} << false;
    QTest::addRow("is not other") << Op::isNot << 0 << "abc" << QStringList{"abd"} << true;
    QTest::addRow("contains ignores case") << Op::contains << 1 << "MIT" << QStringList{"x", "Smith"} << true;
    QTest::addRow("contains nothing") << Op::contains << 1 << "zz" << QStringList{"x", "Smith"} << false;
    QTest::addRow("empty contains a short row") << Op::contains << 5 << "" << QStringList{"x"} << true;
    // As numbers 10 > 9; compared character by character, "10" would fall below "9".
    QTest::addRow("greater by number") << Op::greater << 0 << "9" << QStringList{"10"} << true;
    QTest::addRow("greater by digit runs") << Op::greater << 0 << "item9" << QStringList{"item10"} << true;
    QTest::addRow("empty cell orders before a number") << Op::greater << 0 << "5" << QStringList{""} << false;
    QTest::addRow("less than empty") << Op::less << 0 << "5" << QStringList{""} << true;
    // The leading space keeps the cell from counting as a number, so it is compared as text, where
    // a space sorts before 5.
    QTest::addRow("spaces make text") << Op::less << 0 << "5" << QStringList{" 10"} << true;
    QTest::addRow("at least equal") << Op::atLeast << 0 << "1e1" << QStringList{"10"} << true;
    QTest::addRow("at most equal") << Op::atMost << 0 << "0x10" << QStringList{"16"} << true;
    // NaN ties with 3: at least holds here, and greater fails in the next case.
    QTest::addRow("nan orders the same") << Op::atLeast << 0 << "nan" << QStringList{"3"} << true;
    QTest::addRow("nan not greater") << Op::greater << 0 << "nan" << QStringList{"3"} << false;
    QTest::addRow("missing column is empty") << Op::is << 3 << "" << QStringList{"a"} << true;
    QTest::addRow("negative column is empty") << Op::is << -1 << "" << QStringList{"a"} << true;
}

void TestQelCSVFilter::matches()
{
    QFETCH(Op, op);
    QFETCH(int, column);
    QFETCH(QString, value);
    QFETCH(QStringList, row);
    QelCSVFilter filter;
    filter.op = op;
    filter.column = column;
    filter.value = value;
    QTEST(filter.matches(row), "matches");
}

void TestQelCSVFilter::symbols()
{
    QStringList shown;
    for (const Op op : QelCSVFilter::allOps()) {
        shown.append(QelCSVFilter::symbol(op));
        // Reading the symbol back must give the same operator, so no two operators may share a
        // symbol.
        QCOMPARE(QelCSVFilter::opFromSymbol(shown.last()), op);
    }
    QCOMPARE(shown, (QStringList{"is", "is not", "contains", ">", "<", "\u2265", "\u2264"}));
    QCOMPARE(QelCSVFilter::opFromSymbol(QStringLiteral(">=")), std::nullopt);
    // Two default-built filters must still differ in id.
    QVERIFY(QelCSVFilter().id != QelCSVFilter().id);
}

QTEST_GUILESS_MAIN(TestQelCSVFilter)
#include "tst_QelCSVFilter.moc"
