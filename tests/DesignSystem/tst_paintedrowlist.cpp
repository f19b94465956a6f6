/*
 * Drives a row list through a small subclass whose row heights and names can be worked out by
 * hand. The tests ask the list for a row's rectangle, send mouse or key events to that place, and
 * compare the selection, the rowClicked signals and the clipboard with the expected rows. The
 * padding of 8 and the row height of 20 set in the subclass are built into the expected
 * coordinates, so changing either means changing those numbers too.
 */
#include "DesignSystem/PaintedRowList.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using DesignSystem::PaintedRowList;

namespace {

// Rows "row 0", "row 1"…; with `wraps` each row is as many 20-pixel lines as its number's
// width in 100-pixel steps needs, so heights follow the width.
class NumberedRows : public PaintedRowList {
public:
    explicit NumberedRows(int count, bool selects) : m_count(count)
    {
        setSelectsRows(selects);
        setVerticalPadding(8);
        resize(300, 200);
    }

    void setCount(int count)
    {
        // The new count must be stored before rowsChanged, because the list learns about its rows
        // through the overrides below.
        m_count = count;
        rowsChanged();
    }
    void setWraps(bool wraps)
    {
        m_wraps = wraps;
        rowsChanged();
    }
    int rowCount() const override { return m_count; }
    // 0 stands for no common height; the wrapping test then expects the heights that rowHeight
    // gives.
    int uniformRowHeight() const override { return m_wraps ? 0 : 20; }
    // Rounds the line count up: row 3 at width 120 gives (300 + 119) / 120 = 3 lines, so 60
    // pixels. The outer max gives row 0 its one line, the inner one prevents division by zero.
    int rowHeight(int row, int width) const override { return 20 * std::max(1, (row * 100 + width - 1) / std::max(1, width)); }
    // The copy test expects these names on the clipboard, one per line.
    QString rowAccessibleName(int row) const override { return u"row "_qs + QString::number(row); }
    void paintRow(QPainter &, int, const QRect &) const override {}

protected:
    // The wrapping test resizes the list without calling rowsChanged and still expects new
    // heights.
    bool heightsFollowWidth() const override { return true; }

private:
    int m_count;
    bool m_wraps = false;
};

QPoint rowPoint(const PaintedRowList &list, int row)
{
    return list.rowRect(row).center();
}

} // namespace

class tst_PaintedRowList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void hitTestingKeepsThePadding();
    void wrappedHeightsFollowTheWidth();
    void clicksChooseRows_data();
    void clicksChooseRows();
    void dragSelectsARunAndSelectAllCopies();
    void selectionFollowsTheRows();
    void listsWithoutTheirOwnSelectionOnlyReportClicks();
};

void tst_PaintedRowList::hitTestingKeepsThePadding()
{
    NumberedRows list(100, false);
    QCOMPARE(list.rowAt(3), -1); // inside the top padding
    QCOMPARE(list.rowAt(8), 0);
    // Row 0 covers y 8 to 27 and row 1 covers 28 to 47, so this is the last pixel of row 1.
    QCOMPARE(list.rowAt(47), 1);
    QCOMPARE(list.rowRect(2), QRect(0, 48, list.viewport()->width(), 20));
    QCOMPARE(list.verticalScrollBar()->maximum(), 8 + 100 * 20 + 8 - list.viewport()->height());
    list.verticalScrollBar()->setValue(40);
    // rowAt takes viewport coordinates: scrolled by 40, y = 8 is 48 in the content, where row 2
    // starts.
    QCOMPARE(list.rowAt(8), 2);
}

void tst_PaintedRowList::wrappedHeightsFollowTheWidth()
{
    NumberedRows list(4, false);
    list.setWraps(true);
    // Read from the viewport, since a frame or scroll bar can make it narrower than the list.
    const int width = list.viewport()->width();
    QCOMPARE(list.rowRect(3).height(), 20 * ((300 + width - 1) / width));
    list.resize(120, 200);
    const int narrow = list.viewport()->width();
    QCOMPARE(list.rowRect(3).height(), 20 * ((300 + narrow - 1) / narrow));
    // Checks the row offsets as well as the heights. At width 120 the rows before it are 20, 20
    // and 40 high, which puts row 3 at 8 + 80 = 88.
    QCOMPARE(list.rowAt(list.rowRect(3).top()), 3);
}

void tst_PaintedRowList::clicksChooseRows_data()
{
    // modifiers[i] belongs to rows[i], so the two lists need equal lengths; selected is in
    // ascending order.
    QTest::addColumn<QList<Qt::KeyboardModifiers>>("modifiers");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QList<int>>("selected");
    QTest::addRow("a click chooses one") << QList<Qt::KeyboardModifiers>{{}, {}} << QList<int>{1, 4} << QList<int>{4};
    QTest::addRow("shift extends from the anchor")
        << QList<Qt::KeyboardModifiers>{{}, Qt::ShiftModifier} << QList<int>{4, 2} << QList<int>{2, 3, 4};
    // The selection goes {1}, {1, 5}, {1, 5, 7}, and the second click on 1 takes it out again.
    QTest::addRow("ctrl adds and removes")
        << QList<Qt::KeyboardModifiers>{{}, Qt::ControlModifier, Qt::ControlModifier, Qt::ControlModifier}
        << QList<int>{1, 5, 7, 1} << QList<int>{5, 7};
    // The ctrl click on 4 also moves the anchor there, so the run added is 4 to 6 and row 0 stays
    // chosen.
    QTest::addRow("ctrl shift adds a run")
        << QList<Qt::KeyboardModifiers>{{}, Qt::ControlModifier, Qt::ControlModifier | Qt::ShiftModifier}
        << QList<int>{0, 4, 6} << QList<int>{0, 4, 5, 6};
}

void tst_PaintedRowList::clicksChooseRows()
{
    QFETCH(QList<Qt::KeyboardModifiers>, modifiers);
    QFETCH(QList<int>, rows);
    QFETCH(QList<int>, selected);
    NumberedRows list(8, true);
    QSignalSpy clicked(&list, &PaintedRowList::rowClicked);
    for (qsizetype i = 0; i < rows.size(); ++i)
        QTest::mouseClick(list.viewport(), Qt::LeftButton, modifiers[i], rowPoint(list, rows[i]));
    QCOMPARE(list.selectedRows(), selected);
    QCOMPARE(clicked.size(), rows.size());
    for (int row = 0; row < list.rowCount(); ++row)
        QCOMPARE(list.isRowSelected(row), selected.contains(row));
}

void tst_PaintedRowList::dragSelectsARunAndSelectAllCopies()
{
    NumberedRows list(6, true);
    list.show();
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, rowPoint(list, 1));
    // No button caused the move, but the left one is held, which is how Qt reports a drag. It
    // jumps from row 1 to row 3, so row 2 has to be filled in by the list.
    QMouseEvent move(QEvent::MouseMove, rowPoint(list, 3), list.viewport()->mapToGlobal(rowPoint(list, 3)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.viewport(), &move);
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, rowPoint(list, 3));
    QCOMPARE(list.selectedRows(), (QList<int>{1, 2, 3}));
    QTest::keySequence(&list, QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"row 1\nrow 2\nrow 3"_qs);
    QTest::keySequence(&list, QKeySequence::SelectAll);
    QCOMPARE(list.selectedRows().size(), 6);
}

void tst_PaintedRowList::selectionFollowsTheRows()
{
    NumberedRows list(6, true);
    list.setSelectedRows({1, 5, 9});
    QCOMPARE(list.selectedRows(), (QList<int>{1, 5})); // rows past the end are not chosen
    list.setWraps(true);
    QCOMPARE(list.selectedRows(), (QList<int>{1, 5})); // a new layout keeps the choice
    list.setCount(3);
    QCOMPARE(list.selectedRows(), QList<int>{1});
    list.clearSelection();
    QVERIFY(list.selectedText().isEmpty());
}

void tst_PaintedRowList::listsWithoutTheirOwnSelectionOnlyReportClicks()
{
    NumberedRows list(6, false);
    QSignalSpy clicked(&list, &PaintedRowList::rowClicked);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rowPoint(list, 2));
    // y = 2 lies in the top padding, so this click must add no signal to the one for row 2.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(10, 2)); // the padding is no row
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicked.at(0).at(0).toInt(), 2);
    QVERIFY(list.selectedRows().isEmpty());
    QVERIFY(!list.isRowSelected(2));
}

QTEST_MAIN(tst_PaintedRowList)
#include "tst_paintedrowlist.moc"
