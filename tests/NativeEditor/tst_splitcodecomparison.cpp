/*
 * Drives a side-by-side code comparison widget through QtTest and reads back gutter widths, row
 * heights, scroll positions, selection, clipboard text and accessibility data. A test typically
 * builds two lists of lines, hands them to a fresh on-screen comparison and checks the left and
 * right panes against each other. Row geometry and vertical scrolling are expected to agree
 * between the panes, while lines, selection and horizontal scrolling stay with their own side.
 * Geometry is read only after pending events have run, since sizes settle when the widget is
 * shown. The clipboard is the one state that outlives a test.
 */
#include "NativeEditor/ComparisonPane.h"
#include "NativeEditor/ComparisonStyle.h"
#include "NativeEditor/SplitCodeComparison.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

using namespace NativeEditor;
using Line = ComparisonCodeLine;
using Change = ComparisonCodeLine::Change;

namespace {

QList<Line> numbered(int count, int firstNumber = 1, const QString& text = QStringLiteral("line"))
{
    QList<Line> lines;
    for (int i = 0; i < count; ++i)
        lines.append({firstNumber + i, text + QString::number(i), Change::unchanged, std::nullopt});
    return lines;
}

// Keeps a shown comparison alive for one test; the pane references it hands out are valid only as
// long as it lives. The default size matters: the expected measured width of 400.0 and the gutter
// heights based on 400 hold for 816 x 400.
struct Shown {
    SplitCodeComparison comparison;
    // One template parameter serves both sides, so they must have the same type: two line lists or
    // two measured ComparisonSide values, not a mix.
    template <typename Side>
    Shown(const Side& left, const Side& right, bool wraps, QSize size = {816, 400})
    {
        comparison.resize(size);
        comparison.setComparison(left, right, wraps);
        comparison.show();
        // Lets the events caused by showing the widget run, so that geometry and scroll ranges are
        // settled before a test reads them.
        QCoreApplication::processEvents();
    }
    ComparisonPane& left() { return *comparison.left(); }
    ComparisonPane& right() { return *comparison.right(); }
};

} // namespace

// QtTest runs the private slots as tests. A slot ending in _data fills the table for the slot with
// the same name without that ending, so the two have to be renamed together.
class SplitCodeComparisonTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void emptySides()
    {
        // The list type is spelled out because the template parameter cannot be deduced from bare
        // braces.
        Shown shown(QList<Line>{}, QList<Line>{}, false);
        QCOMPARE(shown.left().table()->lines().size(), 0);
        QCOMPARE(shown.left().sharedGutterWidth(), 68.0);
        QCOMPARE(shown.right().sharedGutterWidth(), 68.0);
        // Giving an empty pane an empty list again reports false, as nothing changes.
        QVERIFY(!shown.left().setLines({}));
    }

    void gutterWidth_data()
    {
        // The widest number on either side sets the width for both. Up to four digits it stays at
        // 68, then each further digit adds 8: 99999 gives 76 and 100000 gives 84.
        QTest::addColumn<QList<Line>>("left");
        QTest::addColumn<QList<Line>>("right");
        QTest::addColumn<qreal>("width");
        QTest::addRow("no numbers") << QList<Line>{{std::nullopt, "a", Change::added, std::nullopt}} << QList<Line>{}
                                    << 68.0;
        QTest::addRow("four digits") << numbered(1, 9999) << numbered(1) << 68.0;
        QTest::addRow("five digits on one side") << numbered(1) << numbered(1, 99999) << 76.0;
        QTest::addRow("six digits") << numbered(1, 100000) << numbered(1) << 84.0;
    }
    void gutterWidth()
    {
        QFETCH(QList<Line>, left);
        QFETCH(QList<Line>, right);
        QFETCH(qreal, width);
        Shown shown(left, right, false);
        QCOMPARE(shown.left().sharedGutterWidth(), width);
        QCOMPARE(shown.right().sharedGutterWidth(), width);
        // Widget geometry is in whole pixels, hence the int. The table has to start exactly where
        // the gutter ends.
        QCOMPARE(shown.left().gutter()->width(), int(width));
        QCOMPARE(shown.right().table()->x(), int(width));
    }

    // Both panes get the rows of the longer side; each table keeps its own lines. Unwrapped,
    // the rows are all 24 high without a list of heights.
    void sidesOfDifferentLength()
    {
        Shown shown(numbered(30), numbered(50), false);
        QVERIFY(shown.left().heights().isEmpty());
        QCOMPARE(shown.left().table()->lines().size(), 30);
        QCOMPARE(shown.right().table()->lines().size(), 50);
        // Row 50 is one past the last shared row, so its top is the total height, 1200, although
        // this table has only 30 lines.
        QCOMPARE(shown.left().table()->rowTop(50), 50 * 24.0);
        QCOMPARE(shown.left().table()->rowHeight(40), 24.0);
        QScrollBar* leftBar = shown.left().table()->verticalScrollBar();
        // 30 * 24 - 400 = 320 is about what the left side's own lines would need; a larger maximum
        // shows that the range covers the shared rows.
        QVERIFY(leftBar->maximum() > 30 * 24 - 400);
        QCOMPARE(leftBar->maximum(), shown.right().table()->verticalScrollBar()->maximum());
        leftBar->setValue(leftBar->maximum());
        QCOMPARE(shown.left().table()->rowAtViewportY(390), 29); // clamped to its own lines
        QCOMPARE(shown.right().table()->rowAtViewportY(390), 49);
        // The gutter takes a position in the content, not in the viewport, and is not clamped to
        // the side's own lines: with a maximum of 800, 810 / 24 gives row 33 on a side of 30
        // lines.
        QCOMPARE(shown.left().gutter()->rowIndex(leftBar->maximum() + 10.0), (leftBar->maximum() + 10) / 24);
    }

    void identicalUpdateMeasuresNothing()
    {
        Shown shown(numbered(4), numbered(4), true);
        QCOMPARE(shown.comparison.measuredWidth(), 400.0);
        // These are new lists with equal contents. No events run before the next check, so the
        // width must be valid as soon as the call returns.
        shown.comparison.setComparison(numbered(4), numbered(4), true);
        QCOMPARE(shown.comparison.measuredWidth(), 400.0);
        shown.comparison.setComparison(numbered(4), numbered(4), false);
        QCOMPARE(shown.comparison.measuredWidth(), 400.0); // measured again at once
        QVERIFY(!shown.left().wrapsLines());
    }

    // Sides measured beforehand show as the same lines measured on the spot, and the very
    // lines given again measure nothing.
    void measuredSides()
    {
        QList<Line> left = numbered(3, 998);
        // Eight words of 60 letters, 488 units in all, with spaces to break at, so the line cannot
        // fit one row at this width.
        left[1].text = QString(60, u'w').append(u' ').repeated(8);
        left[2].text = u"\tgröße 大小"_qs;
        const QList<Line> right = numbered(2, 99998);
        Shown onTheSpot(left, right, true);
        // Both sides are measured in one call, since row heights and gutter width depend on the
        // pair.
        const auto [measuredLeft, measuredRight] = ComparisonSide::measure(left, right);
        Shown measured(measuredLeft, measuredRight, true);
        QCOMPARE(measured.left().lineWidths(), onTheSpot.left().lineWidths());
        QCOMPARE(measured.left().heights(), onTheSpot.left().heights());
        QCOMPARE(measured.left().heights().size(), 3);
        QCOMPARE(measured.left().contentWidth(), onTheSpot.left().contentWidth());
        QCOMPARE(measured.right().sharedGutterWidth(), 76.0);
        measured.comparison.setComparison(measuredLeft, measuredRight, true);
        QCOMPARE(measured.comparison.measuredWidth(), 400.0);
        // The right side's 99998 and 99999 had widened the gutter to 76. Without them the largest
        // number is 1000, so the width falls back to 68.
        measured.comparison.setComparison(measuredLeft, ComparisonSide{}, true);
        QCOMPARE(measured.comparison.measuredWidth(), 400.0); // measured again at once
        QCOMPARE(measured.right().sharedGutterWidth(), 68.0);
    }

    // A long wrapped line makes its row taller on both sides, also where the other side is a
    // filler row or shorter.
    void wrappedRowsShareTheirHeight()
    {
        QList<Line> left = numbered(3);
        left[1].text = QString(60, u'w').append(u' ').repeated(8);
        QList<Line> right = numbered(2);
        // A filler row: no number and no text, yet it must take the height of the wrapped line
        // opposite.
        right[1] = {std::nullopt, QString(), Change::unchanged, std::nullopt};
        Shown shown(left, right, true);
        const QList<qreal>& heights = shown.left().heights();
        QCOMPARE(heights.size(), 3);
        QCOMPARE(heights[0], 24.0);
        QVERIFY(heights[1] > 24.0);
        // A row is a whole number of text lines plus a fixed 6, so taking off the 6 must leave no
        // remainder.
        QCOMPARE(std::fmod(heights[1] - 6, ComparisonStyle::lineHeight), 0.0);
        QCOMPARE(shown.right().heights(), heights);
        QCOMPARE(shown.right().table()->rowHeight(1), heights[1]);
        // Without wrapping every row is 24 high.
        shown.comparison.setComparison(left, right, false);
        QVERIFY(shown.left().heights().isEmpty());
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(shown.left().table()->rowHeight(row), 24.0);
            QCOMPARE(shown.right().table()->rowTop(row), row * 24.0);
        }
    }

    // The horizontal scroll bar shows only without wrapping, and the gutter stops above it.
    void horizontalScrollerAndGutter()
    {
        Shown shown(numbered(3), numbered(3), false);
        // The extent depends on the platform's style, so it is asked for rather than written as a
        // number.
        const int scroller = shown.comparison.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        QCOMPARE(shown.left().table()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(shown.left().gutter()->height(), 400 - scroller);
        shown.comparison.setComparison(numbered(3), numbered(3), true);
        QCOMPARE(shown.left().table()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(shown.left().gutter()->height(), 400);
    }

    // Vertical scrolling follows the other side within that side's range; horizontal does not.
    void scrollingInStep()
    {
        QList<Line> right = numbered(50, 1, QString(200, u'r'));
        // Numbers go on from 51 so that both sides have 100 rows, but these lines are short,
        // unlike the first fifty.
        right.append(numbered(50, 51));
        Shown shown(numbered(100, 1, QString(300, u'l')), right, false);
        QScrollBar* leftBar = shown.left().table()->verticalScrollBar();
        QScrollBar* rightBar = shown.right().table()->verticalScrollBar();
        leftBar->setValue(leftBar->maximum());
        QCOMPARE(rightBar->value(), std::min(leftBar->maximum(), rightBar->maximum()));
        rightBar->setValue(120);
        QCOMPARE(leftBar->value(), 120);
        shown.left().table()->horizontalScrollBar()->setValue(50);
        QCOMPARE(shown.right().table()->horizontalScrollBar()->value(), 0);
        // 120 / 24 = 5, so the position is exactly the top edge of row 5, which already belongs to
        // that row.
        QCOMPARE(shown.left().gutter()->rowIndex(120), 5);
    }

    void scrollingIsClampedToTheFollowersRange()
    {
        SplitCodeComparison comparison;
        comparison.resize(816, 400);
        comparison.setComparison(numbered(200), numbered(200), false);
        comparison.show();
        QCoreApplication::processEvents();
        // A shorter follower (taller viewport) has a smaller range.
        comparison.right()->resize(comparison.right()->width(), 600);
        QCoreApplication::processEvents();
        QScrollBar* leftBar = comparison.left()->table()->verticalScrollBar();
        QScrollBar* rightBar = comparison.right()->table()->verticalScrollBar();
        // Confirms that the resize made the ranges differ; with equal ranges the clamping check
        // below would prove nothing.
        QVERIFY(rightBar->maximum() < leftBar->maximum());
        leftBar->setValue(leftBar->maximum());
        QCOMPARE(rightBar->value(), rightBar->maximum());
    }

    void rowIndex_data()
    {
        QTest::addColumn<qreal>("y");
        QTest::addColumn<int>("row");
        QTest::addRow("before the first") << -5.0 << 0;
        QTest::addRow("inside the first") << 10.0 << 0;
        QTest::addRow("at the second") << 24.0 << 1;
        QTest::addRow("in the tall one") << 60.0 << 1;
        QTest::addRow("past the end") << 500.0 << 3;
    }
    void rowIndex()
    {
        QFETCH(qreal, y);
        QFETCH(int, row);
        ComparisonGutter gutter(nullptr, nullptr);
        // These are row tops, so row 1 is 60 high, from 24 up to 84. The result is the last row
        // whose top is not below y, held between 0 and 3.
        gutter.setOffsets({0, 24, 84, 108});
        QCOMPARE(gutter.rowIndex(y), row);
    }

    void tints()
    {
        // No list of ranges tints the whole text, while an empty list tints nothing; the two must
        // not be merged.
        const Line whole{1, "abc", Change::added, std::nullopt};
        const Line none{1, "abc", Change::added, QList<Line::Range>{}};
        // Ranges are start and end, with the end excluded: {1, 3} becomes start 1, length 2. The
        // empty {4, 4} is dropped, and {5, 99} is cut at the text's six units to length 1.
        const Line inner{1, "abcdef", Change::removed, QList<Line::Range>{{1, 3}, {4, 4}, {5, 99}}};
        const auto backgrounds = [](const Line& line) {
            QList<std::pair<int, int>> ranges;
            // formats() returns its list by value, so the loop does not need the temporary layout
            // to stay alive.
            for (const QTextLayout::FormatRange& range : ComparisonStyle::layout(line, false, 100)->formats())
                ranges.append({range.start, range.length});
            return ranges;
        };
        QCOMPARE(backgrounds(whole), (QList<std::pair<int, int>>{{0, 3}}));
        QCOMPARE(backgrounds(none), (QList<std::pair<int, int>>{}));
        QCOMPARE(backgrounds(inner), (QList<std::pair<int, int>>{{1, 2}, {5, 1}}));
        // QColor stores alpha as an integer, so 0.06 does not come back exactly and needs a
        // tolerance.
        QVERIFY(std::abs(ComparisonStyle::fill(Change::added).alphaF() - 0.06f) < 0.001f);
        QVERIFY(std::abs(ComparisonStyle::emphasis(Change::removed).alphaF() - 0.32f) < 0.001f);
        QCOMPARE(ComparisonStyle::layout(whole, false, 100)->formats().front().format.background().color(),
                 ComparisonStyle::emphasis(Change::added));
    }

    // Rows are copied in ascending order whatever order they were selected in; an empty
    // result leaves the clipboard alone.
    void copy()
    {
        QList<Line> lines = numbered(8);
        lines[5] = {std::nullopt, QString(), Change::unchanged, std::nullopt};
        Shown shown(lines, lines, false);
        ComparisonTable* table = shown.left().table();
        table->setSelectedRows({4, 2, 7});
        QCOMPARE(table->selectedRows(), (QList<int>{2, 4, 7}));
        table->setFocus();
        QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("line2\nline4\nline7"));
        // Row 5 is the filler without text, so the copy has nothing to offer and the earlier three
        // lines must still be there.
        table->setSelectedRows({5});
        QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("line2\nline4\nline7"));
        QVERIFY(shown.right().table()->selectedRows().isEmpty());
    }

    // Each row is a static text holding its line's text.
    void accessibleRows()
    {
        QList<Line> lines = numbered(3);
        lines[1].text = QStringLiteral("changed");
        Shown shown(lines, numbered(5), false);
        shown.left().table()->setSelectedRows({1});
        QAccessibleInterface* side = QAccessible::queryAccessibleInterface(shown.left().table());
        QVERIFY(side);
        QCOMPARE(side->role(), QAccessible::List);
        // Children are the side's own 3 lines, not the 5 shared rows, which is why child(3) is
        // null at the end.
        QCOMPARE(side->childCount(), 3);
        QAccessibleInterface* row = side->child(1);
        QVERIFY(row);
        QCOMPARE(row->role(), QAccessible::StaticText);
        QCOMPARE(row->text(QAccessible::Value), QStringLiteral("changed"));
        QVERIFY(row->state().selected);
        QCOMPARE(side->indexOfChild(row), 1);
        QCOMPARE(row->parent(), side);
        // rect() and childAt() both use screen coordinates. The comparison is by pointer, so
        // asking twice for a row has to give the same interface object.
        QCOMPARE(side->childAt(row->rect().center().x(), row->rect().center().y()), row);
        QVERIFY(!side->child(3));
    }

    void mouseSelection()
    {
        Shown shown(numbered(10), numbered(10), false);
        // A scroll area receives its mouse events on the viewport, so the clicks go there and not
        // to the table.
        QWidget* rows = shown.left().table()->viewport();
        QTest::mouseClick(rows, Qt::LeftButton, {}, QPoint(20, 24 * 2 + 5));
        // The plain click on row 2 is the anchor: Shift extends the selection from there to row 4,
        // and Ctrl then adds row 8 without clearing it.
        QTest::mouseClick(rows, Qt::LeftButton, Qt::ShiftModifier, QPoint(20, 24 * 4 + 5));
        QTest::mouseClick(rows, Qt::LeftButton, Qt::ControlModifier, QPoint(20, 24 * 8 + 5));
        QCOMPARE(shown.left().table()->selectedRows(), (QList<int>{2, 3, 4, 8}));
        // The selection survives a new measurement.
        shown.comparison.resize(700, 400);
        QCoreApplication::processEvents();
        QCOMPARE(shown.left().table()->selectedRows(), (QList<int>{2, 3, 4, 8}));
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output must be included below
// it for its meta-object code to be built.
QTEST_MAIN(SplitCodeComparisonTest)
#include "tst_splitcodecomparison.moc"
