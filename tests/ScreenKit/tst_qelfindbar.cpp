/*
 * Checks a find bar at two levels: its static functions for counting, labelling and stepping, then
 * a real bar over a pane state. The pane holds the text, query, index and reported count; the bar
 * reads them and writes back the index, the query and the closing. Most bar tests therefore change
 * the pane and read the bar's label, or drive the bar and read the pane.
 */
#include "ScreenKit/QelBarIcon.h"
#include "ScreenKit/QelFindBar.h"
#include "ScreenKit/QelPaneState.h"
#include "ScreenKit/QelQueryField.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace DesktopWorkspace;

namespace {
// Reads a hidden label as empty text. isHidden() is asked because these bars are mostly not shown,
// and isVisible() would be false for any child of theirs.
QString countText(QelFindBar &bar)
{
    auto *label = bar.findChild<QLabel *>(QStringLiteral("find.count"));
    return label->isHidden() ? QString() : label->text();
}
} // namespace

class TestQelFindBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void countsMatches_data();
    void countsMatches();
    void labels_data();
    void labels();
    void steps_data();
    void steps();
    void barCountsAndSteps();
    void barPrefersTheReportedCount();
    void barLeavesALargeTextToItsView();
    void noMatchesDimsTheArrows();
    void newQueryStartsAtTheFirstMatch();
    void closeEmptiesTheSearch();
    void keysStepAndClose();
};

void TestQelFindBar::countsMatches_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("count");
    QTest::addRow("case-insensitive") << u"AxAxA"_qs << u"a"_qs << 3;
    // The search resumes after a whole match: hits at 0 and 2, none at 1.
    QTest::addRow("never overlapping") << u"aaaa"_qs << u"aa"_qs << 2;
    QTest::addRow("three in five") << u"aaaaa"_qs << u"aa"_qs << 2;
    QTest::addRow("empty query") << u"abc"_qs << QString() << 0;
    QTest::addRow("empty text") << QString() << u"a"_qs << 0;
    QTest::addRow("query longer than text") << u"ab"_qs << u"abc"_qs << 0;
    QTest::addRow("match at the very end") << u"xxab"_qs << u"AB"_qs << 1;
    // 10,050 matches are there, but counting stops at 10,000.
    QTest::addRow("beyond the limit") << QString(10'050, u'z') << u"z"_qs << 10'000;
}

void TestQelFindBar::countsMatches()
{
    QFETCH(QString, text);
    QFETCH(QString, query);
    QFETCH(int, count);
    QCOMPARE(QelFindBar::countMatches(text, query), count);
}

// The index is zero-based and the label one-based. An index past the end is shown as the last
// match, so 20 among 12 reads "12 of 12".
void TestQelFindBar::labels_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("label");
    QTest::addRow("first of three") << u"a"_qs << 3 << 0 << u"1 of 3"_qs;
    QTest::addRow("stale index") << u"a"_qs << 12 << 20 << u"12 of 12"_qs;
    QTest::addRow("no matches") << u"a"_qs << 0 << 0 << u"No matches"_qs;
    // With no query the label is empty, not "No matches", although the count is 0 in both rows.
    QTest::addRow("empty query") << QString() << 0 << 0 << QString();
}

void TestQelFindBar::labels()
{
    QFETCH(QString, query);
    QFETCH(int, count);
    QFETCH(int, index);
    QFETCH(QString, label);
    QCOMPARE(QelFindBar::countLabel(query, count, index), label);
}

void TestQelFindBar::steps_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("stepped");
    QTest::addRow("previous from the first wraps") << 0 << -1 << 12 << 11;
    QTest::addRow("next from the last wraps") << 11 << +1 << 12 << 0;
    QTest::addRow("next in the middle") << 4 << +1 << 12 << 5;
    // Shown as "12 of 12": the step starts from there, not from the stale 20.
    QTest::addRow("next from a stale index") << 20 << +1 << 12 << 0;
    // The stale 20 is first brought back to 11, the last index of 12, and one step back gives 10.
    QTest::addRow("previous from a stale index") << 20 << -1 << 12 << 10;
    QTest::addRow("single match") << 0 << +1 << 1 << 0;
    // With a count of 0 there is nothing to wrap around, so the index comes back as it was.
    QTest::addRow("no matches") << 3 << +1 << 0 << 3;
}

void TestQelFindBar::steps()
{
    QFETCH(int, index);
    QFETCH(int, delta);
    QFETCH(int, count);
    QFETCH(int, stepped);
    QCOMPARE(QelFindBar::steppedIndex(index, delta, count), stepped);
}

void TestQelFindBar::barCountsAndSteps()
{
    QelPaneState pane(false, nullptr);
    pane.setValue(u"Alpha beta ALPHA gamma alpha"_qs);
    pane.setSearching(true);
    QelFindBar bar(&pane);
    // Searching, but with no query yet: the bar shows no count.
    QCOMPARE(countText(bar), QString());
    pane.setFindQuery(u"alpha"_qs);
    QCOMPARE(bar.matchCount(), 3);
    QCOMPARE(countText(bar), u"1 of 3");
    // One step back from index 0 wraps to 2, the last of three, shown as "3 of 3".
    bar.step(-1);
    QCOMPARE(pane.findIndex(), 2);
    QCOMPARE(countText(bar), u"3 of 3");
    bar.step(+1);
    QCOMPARE(pane.findIndex(), 0);

    // The text changes under the bar to fewer matches while the index points past them.
    pane.setFindIndex(2);
    // Two matches are left, so index 2 is past the end: the label shows the last one, and the next
    // step goes from there round to 0.
    pane.setValue(u"alpha alpha"_qs);
    QCOMPARE(countText(bar), u"2 of 2");
    bar.step(+1);
    QCOMPARE(pane.findIndex(), 0);
    QCOMPARE(countText(bar), u"1 of 2");
}

void TestQelFindBar::barPrefersTheReportedCount()
{
    QelPaneState pane(false, nullptr);
    pane.setValue(u"a a a"_qs);
    pane.setFindQuery(u"a"_qs);
    QelFindBar bar(&pane);
    QCOMPARE(bar.matchCount(), 3);
    // A count set on the pane wins over the bar's own 3, so whoever shows the text decides how
    // many matches there are.
    pane.setFindCount(12);
    QCOMPARE(bar.matchCount(), 12);
    pane.setFindIndex(20);
    QCOMPARE(countText(bar), u"12 of 12");
    bar.step(+1);
    QCOMPARE(pane.findIndex(), 0);
    // A reported 0 is an answer, not a missing report: the bar does not fall back to the three
    // matches it could count itself.
    pane.setFindCount(0);
    QCOMPARE(countText(bar), u"No matches");
}

void TestQelFindBar::barLeavesALargeTextToItsView()
{
    // Counting a text of megabytes would hold the main thread; the view showing it reports.
    QelPaneState pane(false, nullptr);
    // One character under the limit the bar still counts for itself, and the count stops at
    // matchLimit.
    pane.setValue(QString(QelFindBar::ownCountLimit - 1, u'a'));
    pane.setSearching(true);
    pane.setFindQuery(u"a"_qs);
    QelFindBar bar(&pane);
    QCOMPARE(bar.matchCount(), QelFindBar::matchLimit);
    // At exactly ownCountLimit the bar no longer counts, so it has 0 matches until a count is
    // reported.
    pane.setValue(QString(QelFindBar::ownCountLimit, u'a'));
    QCOMPARE(bar.matchCount(), 0);
    QCOMPARE(countText(bar), u"No matches");
    pane.setFindCount(7);
    QCOMPARE(countText(bar), u"1 of 7");
}

void TestQelFindBar::noMatchesDimsTheArrows()
{
    QelPaneState pane(false, nullptr);
    pane.setValue(u"nothing here"_qs);
    QelFindBar bar(&pane);
    auto *previous = bar.findChild<QelBarIcon *>(u"find.previous"_qs);
    auto *next = bar.findChild<QelBarIcon *>(u"find.next"_qs);
    auto *close = bar.findChild<QelBarIcon *>(u"find.close"_qs);
    // Without a query there is nothing to step through, so both arrows are dim, while closing
    // stays possible.
    QVERIFY(previous->isDimmed() && next->isDimmed() && !close->isDimmed());
    pane.setFindQuery(u"zebra"_qs);
    QCOMPARE(countText(bar), u"No matches");
    // The spy shows that clicks on dimmed arrows leave the index alone, which comparing the index
    // alone could miss.
    QSignalSpy index(&pane, &QelPaneState::findIndexChanged);
    next->click();
    previous->click();
    QCOMPARE(index.size(), 0);
    pane.setFindQuery(u"here"_qs);
    QVERIFY(!previous->isDimmed() && !next->isDimmed());
    QCOMPARE(next->toolTip(), u"Next match");
}

void TestQelFindBar::newQueryStartsAtTheFirstMatch()
{
    QelPaneState pane(false, nullptr);
    pane.setValue(u"ab ab ab"_qs);
    pane.setFindQuery(u"ab"_qs);
    pane.setFindIndex(2); // before any bar: kept
    QelFindBar bar(&pane);
    QCOMPARE(pane.findIndex(), 2);
    bar.field()->lineEdit()->setText(u"a"_qs);
    // QLineEdit emits textEdited only for edits by the user, not for setText(), so the signal is
    // raised by hand to stand for typing.
    Q_EMIT bar.field()->lineEdit()->textEdited(u"a"_qs);
    QCOMPARE(pane.findQuery(), u"a");
    // Index 2 belonged to the old query; typing a new one starts again at the first match.
    QCOMPARE(pane.findIndex(), 0);
}

void TestQelFindBar::closeEmptiesTheSearch()
{
    QelPaneState pane(false, nullptr);
    pane.setSearching(true);
    pane.setFindQuery(u"x"_qs);
    pane.setFindCount(4);
    pane.setFindIndex(3);
    QelFindBar bar(&pane);
    bar.findChild<QelBarIcon *>(u"find.close"_qs)->click();
    QVERIFY(!pane.searching());
    QCOMPARE(pane.findQuery(), QString());
    // The count goes back to unset rather than 0. A count left behind would win over the bar's own
    // in the next search.
    QCOMPARE(pane.findCount(), std::nullopt);
}

void TestQelFindBar::keysStepAndClose()
{
    QelPaneState pane(false, nullptr);
    pane.setValue(u"k k k"_qs);
    pane.setSearching(true);
    pane.setFindQuery(u"k"_qs);
    QelFindBar bar(&pane);
    bar.resize(400, QelFindBar::barHeight);
    bar.show();
    // The bar is shown and exposed before keys are sent, so the field handles them as in a live
    // window.
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QLineEdit *field = bar.findChild<QLineEdit *>(u"find.field"_qs);
    QVERIFY(field);
    // Return steps forward: 0 to 1 here, then the two presses below go to 2 and wrap to 0.
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(pane.findIndex(), 1);
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(pane.findIndex(), 0);
    // Escape ends the search as the close button does: searching goes off and the query is
    // emptied.
    QTest::keyClick(field, Qt::Key_Escape);
    QVERIFY(!pane.searching());
    QCOMPARE(pane.findQuery(), QString());
}

QTEST_MAIN(TestQelFindBar)
#include "tst_qelfindbar.moc"
