/*
 * Feeds a collector a scripted list of answers, each a URL or nothing, and checks when its
 * callback runs and with what. The data rows give the number of answers awaited, and the test body
 * records the callback's effects in locals that it compares at the end.
 */
#include "ScreenKit/QelDropCollector.h"

#include <QTest>

using namespace DesktopWorkspace;

class TestQelDropCollector : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void completesOnceWithTheURLsInArrivalOrder_data();
    void completesOnceWithTheURLsInArrivalOrder();
};

void TestQelDropCollector::completesOnceWithTheURLsInArrivalOrder_data()
{
    QTest::addColumn<int>("remaining");
    QTest::addColumn<QList<std::optional<QUrl>>>("answers");
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<int>("completedAfter"); // answers handed in before the completion, 0 = never

    const QUrl a = QUrl::fromLocalFile(u"/tmp/a.log"_qs);
    const QUrl b = QUrl::fromLocalFile(u"/tmp/b.log"_qs);
    const QUrl c = QUrl::fromLocalFile(u"/tmp/c.yaml"_qs);
    QTest::addRow("in arrival order") << 3 << QList<std::optional<QUrl>>{c, a, b} << QList<QUrl>{c, a, b} << 3;
    // The empty answer uses up one of the three, so completion comes at the third with two URLs.
    QTest::addRow("a failed item still counts")
        << 3 << QList<std::optional<QUrl>>{a, std::nullopt, b} << QList<QUrl>{a, b} << 3;
    QTest::addRow("none answers with a URL")
        << 2 << QList<std::optional<QUrl>>{std::nullopt, std::nullopt} << QList<QUrl>{} << 2;
    QTest::addRow("late answers are ignored")
        << 1 << QList<std::optional<QUrl>>{b, a, std::nullopt} << QList<QUrl>{b} << 1;
    QTest::addRow("too few answers never complete") << 3 << QList<std::optional<QUrl>>{a, b} << QList<QUrl>{} << 0;
}

void TestQelDropCollector::completesOnceWithTheURLsInArrivalOrder()
{
    QFETCH(int, remaining);
    QFETCH(QList<std::optional<QUrl>>, answers);
    QFETCH(QList<QUrl>, urls);
    QFETCH(int, completedAfter);

    int completions = 0;
    int answered = 0;
    int completedAt = 0;
    QList<QUrl> received;
    // The callback writes to locals by reference; they are declared before the collector and so
    // outlive it.
    QelDropCollector collector(remaining, [&](const QList<QUrl> &collected) {
        ++completions;
        completedAt = answered;
        received = collected;
    });
    for (const std::optional<QUrl> &answer : answers) {
        // Raised before the answer goes in, so a completion from inside receive() records the
        // current answer's number, leaving 0 to mean that none came.
        ++answered;
        collector.receive(answer);
    }
    QCOMPARE(completions, completedAfter ? 1 : 0);
    QCOMPARE(completedAt, completedAfter);
    QCOMPARE(received, urls);
}

QTEST_GUILESS_MAIN(TestQelDropCollector)
#include "tst_qeldropcollector.moc"
