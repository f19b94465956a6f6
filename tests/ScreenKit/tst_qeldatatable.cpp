/*
 * Checks the data table from its column templates to the painted cells. A template string becomes
 * columns, columns become pixel widths, and the model sorts the rows that the view then draws,
 * selects and reads out. Rows come either as a list held by the model or from a row source that is
 * asked on demand. Sorting is tested on the model alone first, then through clicks on the header.
 */
#include "ScreenKit/QelDataTable.h"
#include "ScreenKit/QelLayout.h"
#include "ScreenKit/QelTableColumn.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"

#include <QAccessible>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTest>

using namespace DesktopWorkspace;
using Column = QelGridRow::Column;

// Lets the list be stored in a test data column and fetched again. The type is written out in
// full, and the macro has to stand outside any namespace because it specialises a Qt template.
Q_DECLARE_METATYPE(QList<QelGridRow::Column>)

namespace {
// Makes rows of one cell each, with the position in the input as id. After a sort, ids() thus
// shows where each row came from, which tells equal cells apart.
QList<QelTableRow> rowsOf(const QStringList &cells)
{
    QList<QelTableRow> rows;
    for (int i = 0; i < cells.size(); ++i)
        rows.append({i, {cells[i]}});
    return rows;
}

QList<int> ids(const QList<QelTableRow> &rows)
{
    QList<int> result;
    for (const QelTableRow &row : rows)
        result.append(row.id);
    return result;
}
} // namespace

class TestQelDataTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A template is split at spaces into tracks: px gives a fixed width, fr a share, and minmax()
    // counts by its maximum. What cannot be read becomes a share of 1 instead of being dropped, so
    // later columns keep their place.
    void templateWidths_data()
    {
        QTest::addColumn<QString>("widthTemplate");
        QTest::addColumn<QList<Column>>("expected");
        QTest::addRow("px, minmax, px") << "70px minmax(0,1fr) 120px"
                                        << QList<Column>{Column::fixed(70), Column::fraction(1), Column::fixed(120)};
        QTest::addRow("fractions") << "1fr 1.4fr 1fr 1fr"
                                   << QList<Column>{Column::fraction(1), Column::fraction(1.4), Column::fraction(1), Column::fraction(1)};
        QTest::addRow("minmax maxima") << "100px minmax(0,0.9fr) minmax(0,1.3fr) minmax(0,1.3fr)"
                                       << QList<Column>{Column::fixed(100), Column::fraction(0.9), Column::fraction(1.3), Column::fraction(1.3)};
        QTest::addRow("minmax px maximum") << "minmax(10px,200px)" << QList<Column>{Column::fixed(200)};
        QTest::addRow("minmax without comma") << "minmax(200px)" << QList<Column>{Column::fraction(1)};
        // A space inside the parentheses does not split the track, so this is still one column,
        // but its maximum is no longer read as 2fr and falls back to a share of 1.
        QTest::addRow("space after comma") << "minmax(0, 2fr)" << QList<Column>{Column::fraction(1)};
        QTest::addRow("no unit, auto, letters") << "120 auto abcpx" << QList<Column>{Column::fraction(1), Column::fraction(1), Column::fraction(1)};
        // A bare fr without a number is a share of 1, and pixel widths may have a fraction.
        QTest::addRow("2fr, fr, fractional px") << "2fr fr 12.5px" << QList<Column>{Column::fraction(2), Column::fraction(1), Column::fixed(12.5)};
        QTest::addRow("repeated spaces") << "  10px   20px " << QList<Column>{Column::fixed(10), Column::fixed(20)};
        QTest::addRow("tab stays in track") << "10px\t20px" << QList<Column>{Column::fraction(1)};
        QTest::addRow("empty") << "" << QList<Column>{};
        QTest::addRow("spaces only") << "   " << QList<Column>{};
    }

    void templateWidths()
    {
        QFETCH(QString, widthTemplate);
        QFETCH(QList<Column>, expected);
        QCOMPARE(QelTableColumn::parseTemplate(widthTemplate), expected);
    }

    void columnsFollowTitles()
    {
        // More titles than tracks: the extra ones are fraction 1; an index in both sets is
        // trailing and mono; unknown indices are ignored.
        const auto columns = QelTableColumn::columns("170px 1fr 150px", {"A", "B", "C", "D"}, {1, 9}, {1, 3, 7});
        QCOMPARE(columns.size(), 4);
        QCOMPARE(columns[0].width, Column::fixed(170));
        QCOMPARE(columns[3].width, Column::fraction(1));
        QVERIFY(columns[1].mono && columns[1].alignment.testFlag(Qt::AlignTrailing));
        QVERIFY(!columns[0].mono && columns[0].alignment.testFlag(Qt::AlignLeading));
        QVERIFY(columns[3].alignment.testFlag(Qt::AlignTrailing));
        // The titles decide how many columns there are, so the two tracks left over are dropped.
        QCOMPARE(QelTableColumn::columns("1fr 2fr 3fr", {"only"}).size(), 1);
    }

    void gridColumnWidths()
    {
        // Two gaps of 10 and the fixed 100 leave 310 of the 430. Divided by 1 + 3 shares that is
        // 77.5 for each share, so the last column gets 232.5.
        QCOMPARE(QelGridRow::columnWidths({Column::fixed(100), Column::fraction(1), Column::fraction(3)}, 10, 3, 430),
                 (QList<qreal>{100, 77.5, 232.5}));
        // Extra cells are fraction-1 columns; fixed columns overflowing leave fractions at 0.
        QCOMPARE(QelGridRow::columnWidths({Column::fixed(100)}, 0, 3, 300), (QList<qreal>{100, 100, 100}));
        QCOMPARE(QelGridRow::columnWidths({Column::fixed(300), Column::fraction(1)}, 10, 2, 200), (QList<qreal>{300, 0}));
        QVERIFY(QelGridRow::columnWidths({}, 10, 0, 200).isEmpty());
    }

    void tableUsesTemplateWidths()
    {
        QelDataTable table(QelTableColumn::columns("70px minmax(0,1fr) 120px", {"Line", "Message", "Time"}), 30, true);
        // Padding 14 on both sides and 10 between columns.
        QCOMPARE(table.columnWidths(500), (QList<qreal>{70, 500 - 28 - 70 - 120 - 20, 120}));
    }

    // A sort needs a comparison that never contradicts itself. So all pairs are checked for giving
    // opposite answers when swapped, and all triples for order carrying over: a before b and b
    // before c has to put a before c.
    void sortIsTotalOverMixedCells()
    {
        // Numbers by value before words, words case-folded then exactly, blanks last.
        const QStringList samples{"10", "9", "-2.5", "1e3", "apple", "Apple", "banana", "", "  ", "x1", "nan", "+4",
                                  "inf", "0", "-0", "\u00e9clair", "Zebra", "12abc"};
        for (const QString &a : samples) {
            QCOMPARE(QelTableModel::compareCells(a, a), 0);
            for (const QString &b : samples) {
                const int ab = QelTableModel::compareCells(a, b);
                QCOMPARE(ab < 0, QelTableModel::compareCells(b, a) > 0);
                for (const QString &c : samples) {
                    if (ab < 0 && QelTableModel::compareCells(b, c) < 0)
                        QVERIFY2(QelTableModel::compareCells(a, c) < 0, qPrintable(a + " " + b + " " + c));
                }
            }
        }
        // As text 10 would come before 9, so this shows the comparison by value.
        QVERIFY(QelTableModel::compareCells(u"9", u"10") < 0);
        QVERIFY(QelTableModel::compareCells(u"1000", u"apple") < 0);
        // The two are equal once case is folded, so the exact comparison decides, and a capital A
        // has the lower code. Case is not looked at first, or Banana would come before apple.
        QVERIFY(QelTableModel::compareCells(u"Apple", u"apple") < 0);
        QVERIFY(QelTableModel::compareCells(u"apple", u"Banana") < 0);
        QVERIFY(QelTableModel::compareCells(u"zebra", u"") < 0);
    }

    void sortIsStable_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<QList<int>>("expected");
        // cells: 0 "b", 1 "10", 2 "", 3 "b", 4 "9", 5 "A", 6 "10", 7 "a"
        QTest::addRow("ascending") << int(Qt::AscendingOrder) << QList<int>{4, 1, 6, 5, 7, 0, 3, 2};
        // This is not the ascending list reversed: equal cells still keep their original order, 0
        // before 3 and 1 before 6, and the blank stays last in both directions.
        QTest::addRow("descending") << int(Qt::DescendingOrder) << QList<int>{0, 3, 7, 5, 1, 6, 4, 2};
    }

    void sortIsStable()
    {
        QFETCH(int, order);
        QFETCH(QList<int>, expected);
        QelTableModel model;
        model.setColumns(QelTableColumn::columns("", {"Value"}));
        model.setRows(rowsOf({"b", "10", "", "b", "9", "A", "10", "a"}));
        model.sort(0, Qt::SortOrder(order));
        QCOMPARE(ids(model.rows()), expected);
        // New rows keep the sort; sorting by no column gives the original order back.
        model.setRows(rowsOf({"3", "1", "2"}));
        QCOMPARE(ids(model.rows()), order == Qt::AscendingOrder ? (QList<int>{1, 2, 0}) : (QList<int>{0, 2, 1}));
        model.sort(-1);
        QCOMPARE(ids(model.rows()), (QList<int>{0, 1, 2}));
    }

    // Sorts a large table in which the second cell may be a number, a word, empty or absent, and
    // then walks the result once to check the order.
    void sortHandlesManyRowsAndShortRows()
    {
        QelTableModel model;
        model.setColumns(QelTableColumn::columns("", {"A", "B"}));
        QList<QelTableRow> rows;
        // A fixed seed gives the same rows on each run, so a failure can be repeated.
        QRandomGenerator random(7);
        for (int i = 0; i < 100000; ++i) {
            const int pick = random.bounded(4);
            QStringList cells{QString::number(i)};
            if (pick == 0)
                cells.append(QString::number(random.bounded(100)));
            else if (pick == 1)
                cells.append(QStringLiteral("w%1").arg(random.bounded(50)));
            else if (pick == 2)
                cells.append(QString());
            rows.append({i, cells}); // pick 3: the row has no second cell at all
        }
        model.setRows(rows);
        model.sort(1);
        const QList<QelTableRow> &sorted = model.rows();
        QCOMPARE(sorted.size(), 100000);
        for (int i = 1; i < sorted.size(); ++i) {
            // value(1) gives an empty string for a row with no second cell, so such a row ranks
            // with the blank ones.
            const int order = QelTableModel::compareCells(sorted[i - 1].cells.value(1), sorted[i].cells.value(1));
            QVERIFY(order <= 0);
            if (order == 0)
                QVERIFY(sorted[i - 1].id < sorted[i].id);
        }
    }

    // A cell its column cuts short, or that holds a second line, offers its whole text as its
    // tooltip; a cell shown whole offers none.
    void cutCellsHaveTheirText()
    {
        const QString longName = QStringLiteral("X-RateLimit-Remaining-Requests-For-This-Window");
        QelDataTable table(QelTableColumn::columns("90px 1fr", {"Header", "Value"}), 30, false);
        // The long name cannot fit into the 90 px column. The two-line value would fit by its
        // width, but a row shows one line of it, so it counts as cut too.
        table.setRows({{1, {longName, "7"}}, {2, {"Age", "one\ntwo"}}});
        table.resize(400, table.sizeHint().height());
        QCOMPARE(table.cutText(0, 0), std::optional(longName));
        QCOMPARE(table.cutText(0, 1), std::nullopt);
        QCOMPARE(table.cutText(1, 0), std::nullopt);
        QCOMPARE(table.cutText(1, 1), std::optional(QStringLiteral("one\ntwo")));
        // A row that does not exist has no text to offer and gives no value.
        QCOMPARE(table.cutText(5, 0), std::nullopt);
    }

    void naturalHeightAndSelection()
    {
        QelDataTable table(QelTableColumn::columns("1fr 120px", {"Name", "Size"}, {}, {1}), 30, false);
        table.setRows({{1, {"a", "1"}}, {2, {"b", "2"}}, {3, {"c"}}});
        table.resize(400, table.sizeHint().height());
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        // The natural height is the header's 28 and three rows of 30, which makes 118.
        QCOMPARE(table.height(), 28 + 3 * 30);
        // The third row has one cell for two columns; the missing one reads as empty text.
        QCOMPARE(table.cellAt(2, 1).text, QString());

        // Without a selection clicks change nothing.
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, QPoint(20, 45));
        QVERIFY(!table.selectedId());

        table.setSelectable(true);
        table.setSelectedId(99); // an id no row has selects nothing
        for (int row = 0; row < 3; ++row)
            QVERIFY(table.rowBackground(row) != std::optional(DesignSystem::CraftelColor::accent));
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, QPoint(20, 45));
        QCOMPARE(table.selectedId(), std::optional(2));
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, QPoint(20, 45));
        // A second click on the selected row leaves it selected; it does not toggle.
        QCOMPARE(table.selectedId(), std::optional(2));
        QCOMPARE(table.rowBackground(1), std::optional(DesignSystem::CraftelColor::accent));

        // Tints win over striping but not over the selection; the first row is never striped.
        table.setRowTint([](const QelTableRow &row) -> std::optional<DesignSystem::CraftelDynamicColor> {
            return row.id == 3 ? std::optional(DesignSystem::CraftelColor::dangerFill) : std::nullopt;
        });
        QCOMPARE(table.rowBackground(0), std::nullopt);
        QCOMPARE(table.rowBackground(2), std::optional(DesignSystem::CraftelColor::dangerFill));
        table.setSelectionTint(DesignSystem::CraftelColor::accentFill);
        QCOMPARE(table.rowBackground(1), std::optional(DesignSystem::CraftelColor::accentFill));

        // Each row is one accessible element; the selected one says so, also with a custom tint.
        QAccessible::setActive(true);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&table);
        QVERIFY(accessible);
        QCOMPARE(accessible->childCount(), 3);
        QCOMPARE(accessible->child(0)->text(QAccessible::Name), QStringLiteral("a, 1"));
        QVERIFY(accessible->child(1)->state().selected);
        QVERIFY(!accessible->child(0)->state().selected);
        // The interface fetched earlier is used again after the rows change, so its children have
        // to follow the table and not a list taken when it was made.
        table.setRows({{7, {"z"}}});
        QCOMPARE(accessible->childCount(), 1);
        QCOMPARE(accessible->child(0)->text(QAccessible::Name), QStringLiteral("z"));
    }

    void headerClickSortsWhenAllowed()
    {
        QelDataTable table(QelTableColumn::columns("1fr 1fr", {"Name", "Size"}), 30, true);
        table.setRows({{1, {"b", "10"}}, {2, {"a", "9"}}});
        table.resize(400, 200);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        QWidget *header = nullptr;
        // The header is found by its place and height among the table's direct children, so this
        // search depends on it sitting at the very top.
        for (QWidget *child : table.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (child->geometry().top() == 0 && child->height() == QelDataTable::headerHeight)
                header = child;
        }
        QVERIFY(header);
        // With two equal columns in a width of 400, x = 300 lies in the second one, Size. Until
        // sorting is allowed the click leaves the rows as they are.
        QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(300, 10));
        QCOMPARE(ids(table.model()->rows()), (QList<int>{1, 2}));
        table.setSortable(true);
        QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(300, 10));
        // The first click sorts upwards, and by value, so 9 comes before 10; the next one on the
        // same column turns the order round.
        QCOMPARE(ids(table.model()->rows()), (QList<int>{2, 1}));
        QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(300, 10));
        QCOMPARE(ids(table.model()->rows()), (QList<int>{1, 2}));
        QCOMPARE(table.model()->sortOrder(), Qt::DescendingOrder);
    }

    // A row source answers only for the rows painted: a table of a million rows builds no
    // row list, selects by the source's identities, keeps the source's order and reads out
    // the cells the source gives.
    void rowSourceAnswersOnDemand()
    {
        QelDataTable table(QelTableColumn::columns("60px 1fr", {"#", "Text"}), 30, true);
        // Collects the rows whose cells are asked for, which shows how much of the source the
        // painting touches.
        QSet<int> asked;
        int count = 1'000'000;
        // The source is made of three functions: the number of rows, the id of a row, and a cell.
        // The count is read from the local by reference, so the test can shrink the table later.
        table.setRowSource({[&] { return count; }, [](int row) { return 1000 + row; },
                            [&](int row, int column, bool onAccent) {
                                asked.insert(row);
                                QelTableText cell{column == 0 ? QString::number(row) : QStringLiteral("row text")};
                                if (column == 1 && !onAccent)
                                    cell.marks = {{4, 4}};
                                if (column == 0)
                                    cell.badge = QelBadge::Kind::info;
                                return cell;
                            }});
        table.setSortable(true);
        table.resize(400, 28 + 10 * 30);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        QCOMPARE(table.rowCount(), 1'000'000);
        QCOMPARE(table.model()->rowCount(), 0);
        table.grab();
        QVERIFY(!asked.isEmpty());
        // Ten rows fit below the header, so the highest row asked for has to stay close to that,
        // however many the source has.
        QVERIFY(*std::max_element(asked.begin(), asked.end()) <= 11);

        table.setSelectable(true);
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, QPoint(100, 45));
        // The click lands in row 1, and the selection stores the id the source gives for it, 1000
        // + 1, not the row number.
        QCOMPARE(table.selectedId(), std::optional(1001));
        QCOMPARE(table.rowBackground(1), std::optional(DesignSystem::CraftelColor::accent));
        QVERIFY(table.cellAt(1, 1).marks.isEmpty()); // drawn on the accent
        QCOMPARE(table.cellAt(2, 1).marks, (QList<QelTableMark>{{4, 4}}));
        QCOMPARE(table.rowText(2), QStringLiteral("2, row text"));

        count = 3;
        // The table cannot see that the local has changed, so it has to be told. The three rows
        // then fit, and there is nothing left to scroll.
        table.rowSourceChanged();
        QCOMPARE(table.rowCount(), 3);
        QCOMPARE(table.verticalScrollBar()->maximum(), 0);
    }

    // Marks are painted only over the part of the text that is drawn before the ellipsis.
    void markSpansFollowElision()
    {
        // In a monospaced font each letter has the same width, so the expected positions are
        // simple multiples of one glyph.
        const QFont font = DesignSystem::CraftelFont::monospaced(12);
        const QFontMetricsF metrics(font);
        const qreal glyph = metrics.horizontalAdvance(QStringLiteral("a"));
        const QString text(40, u'a');
        const QList<QelTableMark> marks{{2, 3}, {30, 5}};
        const auto wide = QelDataTable::markSpans(text, marks, font, 1000);
        QCOMPARE(wide.size(), 2);
        // A mark is given as start and length, but its span as start and end: {2, 3} runs from 2
        // glyphs to 5.
        QVERIFY(qAbs(wide[0].first - 2 * glyph) < 0.5);
        QVERIFY(qAbs(wide[0].second - 5 * glyph) < 0.5);
        // With room for 10 glyphs the mark at 30 falls into the part that is cut off and gives no
        // span, while the first one stays within the width.
        const auto narrow = QelDataTable::markSpans(text, marks, font, 10 * glyph);
        QCOMPARE(narrow.size(), 1);
        QVERIFY(narrow[0].second <= 10 * glyph);
    }
};

QTEST_MAIN(TestQelDataTable)
#include "tst_qeldatatable.moc"
