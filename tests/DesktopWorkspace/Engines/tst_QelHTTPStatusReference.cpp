/*
 * Checks the table of HTTP status codes, the search over it and the label of a code's class. The
 * search takes a text and a class number together, and its results are reduced to bare codes
 * before they are compared. Expected lists for whole ranges are drawn from the same table, so
 * table() pins down its size, order and ends separately.
 */
#include "DesktopWorkspace/Engines/QelHTTPStatusReference.h"

#include <QTest>

#include <limits>

using namespace DesktopWorkspace;

namespace {

// Keeps the order of the results, so a comparison checks the sequence as well as the content.
QList<qint64> codesOf(const QList<QelHTTPStatusReference::Code> &found)
{
    QList<qint64> codes;
    for (const QelHTTPStatusReference::Code &entry : found)
        codes.append(entry.code);
    return codes;
}

// Both ends are included, and numbers missing from the table are left out, so a wide range such as
// 400 to 499 yields just the codes on record.
QList<qint64> range(qint64 first, qint64 last)
{
    QList<qint64> codes;
    for (const QelHTTPStatusReference::Code &entry : QelHTTPStatusReference::codes()) {
        if (entry.code >= first && entry.code <= last)
            codes.append(entry.code);
    }
    return codes;
}

} // namespace

class TestQelHTTPStatusReference : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void table()
    {
        const QList<QelHTTPStatusReference::Code> &codes = QelHTTPStatusReference::codes();
        QCOMPARE(codes.size(), 64);
        // Comparing neighbours with a strict "less than" proves ascending order and rules out
        // duplicates at once.
        for (qsizetype i = 1; i < codes.size(); ++i)
            QVERIFY(codes[i - 1].code < codes[i].code);
        // The outer parentheses keep the macro from splitting its arguments at the commas inside
        // the braces.
        QCOMPARE(codes.first(), (QelHTTPStatusReference::Code{100, "Continue", "Send the request body."}));
        QCOMPARE(codes.last().code, 511);
    }

    void search_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<qint64>("category");
        QTest::addColumn<QList<qint64>>("expected");
        // The list for a search without text or class. A blank text and a negative class count as
        // absent, as the second row shows.
        const QList<qint64> common = {200, 201, 204, 301, 304, 400, 401, 403, 404, 409, 429, 500, 502, 503};
        QTest::addRow("empty, no class") << "" << qint64(0) << common;
        QTest::addRow("blank, negative class") << " \n" << qint64(-3) << common;
        // A class number is one less than the first digit of its codes: 3 selects 4xx and 4
        // selects 5xx. So 1 means 2xx and excludes 100 below, and 5 would mean 6xx, which is
        // empty.
        QTest::addRow("empty, client errors") << "" << qint64(3) << range(400, 451);
        QTest::addRow("code with blanks") << " 404\n" << qint64(0) << QList<qint64>{404};
        QTest::addRow("code prefix") << "40" << qint64(0) << range(400, 409);
        QTest::addRow("class pattern") << "4xx" << qint64(0) << range(400, 499);
        QTest::addRow("class pattern in capitals") << "4XX" << qint64(0) << range(400, 499);
        // Without a leading digit the pattern matches the whole table.
        QTest::addRow("every code") << "xx" << qint64(0) << range(100, 599);
        // One x does not make a pattern, so the text is looked up as words and finds nothing.
        QTest::addRow("4x is words") << "4x" << qint64(0) << QList<qint64>{};
        QTest::addRow("teapot") << "teapot" << qint64(0) << QList<qint64>{418};
        QTest::addRow("words ignore case") << "TOO" << qint64(0) << QList<qint64>{408, 413, 414, 425, 429, 431};
        QTest::addRow("1xx has no class") << "100" << qint64(1) << QList<qint64>{};
        QTest::addRow("class keeps its codes") << "5" << qint64(4) << range(500, 599);
        QTest::addRow("class 5") << "" << qint64(5) << QList<qint64>{};
        // One more than this class number does not fit in a qint64; the expected result is an
        // empty list.
        QTest::addRow("huge class") << "xx" << std::numeric_limits<qint64>::max() << QList<qint64>{};
    }

    void search()
    {
        QFETCH(QString, query);
        QFETCH(qint64, category);
        QFETCH(QList<qint64>, expected);
        QCOMPARE(codesOf(QelHTTPStatusReference::search(query, category)), expected);
    }

    void classLabel_data()
    {
        QTest::addColumn<qint64>("code");
        QTest::addColumn<QString>("label");
        QTest::addRow("1xx") << qint64(101) << "Informational";
        QTest::addRow("2xx") << qint64(299) << "Success";
        QTest::addRow("3xx") << qint64(300) << "Redirection";
        QTest::addRow("4xx") << qint64(404) << "Client error";
        // 599 lies beyond 511, the last code in the table, so the label depends on the range and
        // not on a table entry.
        QTest::addRow("5xx") << qint64(599) << "Server error";
        QTest::addRow("99") << qint64(99) << "";
        QTest::addRow("600") << qint64(600) << "";
        // The sign counts: -404 gets no label although its digits would fit 4xx.
        QTest::addRow("negative") << qint64(-404) << "";
    }

    void classLabel()
    {
        QFETCH(qint64, code);
        QFETCH(QString, label);
        QCOMPARE(QelHTTPStatusReference::classLabel(code), label);
    }
};

QTEST_GUILESS_MAIN(TestQelHTTPStatusReference)
#include "tst_QelHTTPStatusReference.moc"
