/*
 * Checks how a text's UTF-8 bytes and lines are counted, both by a direct call on the current
 * thread and by one that answers through a future. The counts must come out the same by both
 * routes, differing only in the flag for the main thread. Cancelling, through the caller's token
 * or the future, must leave no result behind.
 */
#include "Engines/Paste/InputAnalysisUseCase.h"

#include "HostPlatform/Cancellation.h"

#include <QCoreApplication>
#include <QTest>

using namespace StructuredData;

class TestInputAnalysis : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void counts_data();
    void counts();
    void runsOffTheMainThread();
    void cancelledByTheCaller();
    void cancelledThroughTheFuture();
};

void TestInputAnalysis::counts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<qint64>("lines");
    // Lines are line feeds plus one, except that an empty text has none.
    QTest::addRow("empty") << "" << qint64(0) << qint64(0);
    QTest::addRow("one letter") << "a" << qint64(1) << qint64(1);
    QTest::addRow("two lines") << "a\nb" << qint64(3) << qint64(2);
    QTest::addRow("final line feed") << "a\n" << qint64(2) << qint64(2);
    QTest::addRow("CRLF is one break") << "a\r\nb" << qint64(4) << qint64(2);
    QTest::addRow("CR alone ends no line") << "a\rb" << qint64(3) << qint64(1);
    QTest::addRow("e acute") << u"é"_qs << qint64(2) << qint64(1);
    // Three bytes for the euro sign and four for the emoji.
    QTest::addRow("euro sign and emoji") << u"€😀"_qs << qint64(7) << qint64(1);
    QTest::addRow("unpaired surrogate") << QString(QChar(0xD800)) << qint64(3) << qint64(1);
    QTest::addRow("past a checkpoint") << QString(10'000, u'\n') << qint64(10'000) << qint64(10'001);
}

void TestInputAnalysis::counts()
{
    QFETCH(QString, text);
    QFETCH(qint64, bytes);
    QFETCH(qint64, lines);
    const InputAnalysis here = InputAnalysisUseCase::analyzeHere(text);
    QCOMPARE(here, (InputAnalysis{bytes, lines, true}));
    // The use case is a temporary, gone before the count may be done, so the future must not
    // depend on it.
    QFuture<InputAnalysis> future = InputAnalysisUseCase().analyze(text);
    future.waitForFinished();
    QCOMPARE(future.result(), (InputAnalysis{bytes, lines, false}));
}

void TestInputAnalysis::runsOffTheMainThread()
{
    QFuture<InputAnalysis> future = InputAnalysisUseCase().analyze(u"x"_qs);
    QVERIFY(!future.result().ranOnMainThread);
}

void TestInputAnalysis::cancelledByTheCaller()
{
    HostPlatform::CancellationToken token;
    token.cancel();
    HostPlatform::CancellationScope scope(token);
    QVERIFY_THROWS_EXCEPTION(HostPlatform::Cancelled, InputAnalysisUseCase::analyzeHere(u"abc"_qs));
    // An empty text has nothing to count but must still notice the cancel.
    QVERIFY_THROWS_EXCEPTION(HostPlatform::Cancelled, InputAnalysisUseCase::analyzeHere(QString()));
    QFuture<InputAnalysis> future = InputAnalysisUseCase().analyze(u"abc"_qs);
    future.waitForFinished();
    QVERIFY(future.isCanceled());
    QCOMPARE(future.resultCount(), 0);
}

void TestInputAnalysis::cancelledThroughTheFuture()
{
    // Long enough that the cancel lands while it counts, or before it starts.
    const QString text(50'000'000, u'a');
    QFuture<InputAnalysis> future = InputAnalysisUseCase().analyze(text);
    future.cancel();
    future.waitForFinished();
    QVERIFY(future.isCanceled());
    // A count that ended before the cancel would have left one result here.
    QCOMPARE(future.resultCount(), 0);
}

QTEST_GUILESS_MAIN(TestInputAnalysis)
#include "tst_inputanalysis.moc"
