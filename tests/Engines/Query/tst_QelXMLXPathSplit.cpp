/*
 * Checks how an XPath expression is cut up for reading a document in chunks: one table asks which
 * predicates count as plain conditions, the other which expressions split and into what text. A
 * slot ending in _data fills the rows, and the slot it is named after runs once for each row.
 * Columns are fetched by name and type, so a renamed column has to change in both.
 */
#include "Engines/Query/QelXMLXPathSplit.h"

#include <QTest>

using namespace DesktopWorkspace;

class TestQelXMLXPathSplit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void plainCondition_data();
    void plainCondition();
    void shape_data();
    void shape();
};

void TestQelXMLXPathSplit::plainCondition_data()
{
    QTest::addColumn<QString>("predicate");
    QTest::addColumn<bool>("plain");
    QTest::newRow("comparison") << u"price > 20"_qs << true;
    QTest::newRow("comparison of sums") << u"a + 1 = b * 2"_qs << true;
    QTest::newRow("inequality") << u"@kind != 'x'"_qs << true;
    QTest::newRow("path") << u"a/b"_qs << true;
    QTest::newRow("attribute") << u"@id"_qs << true;
    QTest::newRow("prefixed path with node test") << u"p:a/text()"_qs << true;
    QTest::newRow("path with a positional predicate of its own") << u"x[2]/y"_qs << true;
    QTest::newRow("and") << u"a and b"_qs << true;
    QTest::newRow("or after a call") << u"not(a) or b"_qs << true;
    QTest::newRow("truth call") << u"contains(., 'x')"_qs << true;
    // The closing bracket stands inside quotes, so it must not be taken for the end of a
    // predicate.
    QTest::newRow("bracket in a literal") << u". = 'a]b'"_qs << true;
    // In XPath a predicate that yields a number tests the position: [count(x)] keeps the node
    // whose position equals the count. Numbers, arithmetic and calls giving numbers therefore
    // expect false, as do position() and last(), even inside a comparison.
    QTest::newRow("number") << u"1"_qs << false;
    QTest::newRow("decimal") << u".5"_qs << false;
    QTest::newRow("position") << u"position() = 1"_qs << false;
    QTest::newRow("last deep inside") << u"x[last()] = 1"_qs << false;
    QTest::newRow("arithmetic") << u"a - b"_qs << false;
    QTest::newRow("negation") << u"-a"_qs << false;
    QTest::newRow("count") << u"count(x)"_qs << false;
    QTest::newRow("call then more") << u"not(a) + 1"_qs << false;
    // After an operator XPath reads "or" and "and" as element names, so this is a division with a
    // numeric result and not a disjunction.
    QTest::newRow("or as a name after div") << u"a div or"_qs << false;
    QTest::newRow("and as a name after *") << u"3 * and"_qs << false;
    QTest::newRow("union") << u"a | b"_qs << false;
    QTest::newRow("literal") << u"'x'"_qs << false;
    QTest::newRow("open quote") << u"a = 'x"_qs << false;
    QTest::newRow("empty") << u"  "_qs << false;
}

void TestQelXMLXPathSplit::plainCondition()
{
    QFETCH(QString, predicate);
    QFETCH(bool, plain);
    QCOMPARE(QelXMLXPathSplit::isPlainCondition(predicate), plain);
}

void TestQelXMLXPathSplit::shape_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("overRun"); // empty: not split
    QTest::addColumn<QString>("fromChild");
    // Both results keep the text after the first name unchanged and drop the outer blanks. They
    // differ in how the leading // is replaced: by a self test on $chunk, or by the
    // descendant-or-self axis.
    QTest::newRow("the catalogue's") << u" //item[price > 20]/@id "_qs << u"$chunk[self::item][price > 20]/@id"_qs
                                     << u"descendant-or-self::item[price > 20]/@id"_qs;
    QTest::newRow("prefixed, no predicate") << u"//p:item/name"_qs << u"$chunk[self::p:item]/name"_qs
                                            << u"descendant-or-self::p:item/name"_qs;
    QTest::newRow("later steps with any predicates")
        << u"//a[b][c = 1]/d[2]/*[last()]/text()"_qs << u"$chunk[self::a][b][c = 1]/d[2]/*[last()]/text()"_qs
        << u"descendant-or-self::a[b][c = 1]/d[2]/*[last()]/text()"_qs;
    // None of these may split. In //item[1], for example, the position counts among the children
    // of one parent, while $chunk[self::item][1] would count along the chunk.
    const QStringList whole{
        u"/catalog/item"_qs, u"//item[1]"_qs, u"//item[position() < 3]/@id"_qs, u"//item/.."_qs, u"//item//name"_qs,
        u"//@id"_qs, u"//*"_qs, u"//text()"_qs, u"//item | //x"_qs, u"count(//item)"_qs, u"//item[$x]"_qs,
        u"//child::item"_qs, u"//item/following-sibling::x"_qs, u"(//item)"_qs, u"//item[price > 20]/@id x"_qs,
        u"//item[a"_qs, u"//item/name()"_qs,
    };
    for (const QString &expression : whole)
        QTest::newRow(qPrintable(expression)) << expression << QString() << QString();
}

void TestQelXMLXPathSplit::shape()
{
    QFETCH(QString, expression);
    QFETCH(QString, overRun);
    QFETCH(QString, fromChild);
    const auto split = QelXMLXPathSplit::of(expression);
    // A failed comparison leaves the function, so the lines below read the split only when the row
    // expects one.
    QCOMPARE(bool(split), !overRun.isEmpty());
    if (split) {
        QCOMPARE(split->overRun, overRun);
        QCOMPARE(split->fromChild, fromChild);
    }
}

// Runs the tests without a GUI application. The moc output is included after it because the
// Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestQelXMLXPathSplit)
#include "tst_QelXMLXPathSplit.moc"
