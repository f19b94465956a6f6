/*
 * Drives the CSV screen end to end: a test puts text into a workbench model or calls the view's
 * methods, then reads back the table, status, chips, grid and clipboard. Each test builds its own
 * fixture, so no sort, filter or draft carries over. Small texts are read within the call that
 * sets them and can be checked at once. Texts of 150,000 UTF-8 bytes or more are read in the
 * background, so those tests run the event loop until the table arrives. Sort, hidden columns and
 * filters sit in the view's state; text, delimiter and options sit in the model's draft.
 */
#include "AppContracts/ClipboardService.h"
#include "ScreenKit/QelBarIcon.h"
#include "ScreenKit/QelClipboard.h"
#include "ScreenKit/QelCodeView.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelPaneState.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelQueryField.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTextArea.h"
#include "DesktopWorkspace/Tools/CSV/QelCSVFilterEditor.h"
#include "DesktopWorkspace/Tools/CSV/QelCSVFiltersBar.h"
#include "DesktopWorkspace/Tools/CSV/QelCSVView.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"
#include "Support/FakeClipboard.h"

#include <QImage>
#include <QMenu>
#include <QStackedWidget>
#include <QTest>
#include <QUrl>

using namespace DesktopWorkspace;

namespace {

constexpr ToolKind csv = ToolKind::csv;
// The third row has two cells of three, which gives exactly one issue and an empty amount. 1e3
// tells sorting by value (1000) from sorting by characters.
const QString sample = QStringLiteral("id,name,amount\n1,Ann,200\n2,Bob,1e3\n3,Cy\n4,Dee,5\n");

// The screen on show over its own model.
struct Screen
{
    explicit Screen(const QString &text = {})
        : view(model)
    {
        // Set before any text or copy action, so a copy lands in the fake clipboard, where a test
        // can read it.
        QelEnvironment::set<QelClipboardKey>(&view, &clipboard);
        view.resize(1200, 700);
        view.show();
        // The text comes after the view is shown, so it takes the path of a change to a live
        // screen. An empty text leaves the model as it was built.
        if (!text.isEmpty())
            model.setText(text, csv);
    }

    // Reads one column in the order on show: visibleRows() gives row numbers after sort and
    // filters, and each is an index into the table's rows. A row too short for the column gives an
    // empty string, as "3,Cy" does for column 2. It needs a table that has already been read.
    QStringList column(int index) const
    {
        QStringList cells;
        for (const int id : view.visibleRows())
            cells.append(view.table()->rows[id].value(index));
        return cells;
    }
    QelWorkbenchDraft draft() const { return model.draft(csv); }

    // The order of these members matters: the view is built on the model and is handed the
    // clipboard's address, so both are declared before it and outlive it.
    QelWorkbenchModel model;
    FakeClipboard clipboard;
    QelCSVView view;
};

// Text of `bytes` UTF-8 bytes: a header and rows of one number.
QString sized(qsizetype bytes, const QString &header = QStringLiteral("n"))
{
    // Lengths are counted in UTF-16 units, which equal bytes only while the header is ASCII. The
    // header and its line break must fit within the size asked for.
    QString text = header + u'\n';
    while (text.size() + 5 <= bytes)
        text += QStringLiteral("1234\n");
    // Fills up to the exact size with a shorter last row. For 150,000 bytes the header takes 2 and
    // 29,999 rows of 5 take 149,995, so the last row is 999, with no line break after it.
    text += QString(bytes - text.size(), u'9');
    return text;
}

} // namespace

class TestQelCSVView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyText();
    void issuesReachTheUser();
    void largeTextsReadInTheBackground();
    void largeTableSavesItsNewOrder();
    void theThresholdCountsUTF8Bytes();
    void longInputIsTintedOnThePool();
    void sortHideCopyAndTypes();
    void copyKeepsCRLFAndTheMark();
    void newHeaderResetsTheScreen();
    void filters();
    void delimiterAndOptions();
    void jsonView();
    void findBarKeepsMatchingRows();
};

void TestQelCSVView::emptyText()
{
    Screen screen;
    QCOMPARE(screen.view.status()->text(), QString());
    QVERIFY(qobject_cast<QelEmptyState *>(screen.view.output()->currentWidget()));
    QVERIFY(screen.view.filterToggle()->isDimmed());
    // Called directly, since a dimmed toggle alone would not prove that the method does nothing
    // without a table.
    screen.view.toggleFilters();
    QVERIFY(screen.view.filtersBar()->isHidden());
    QCOMPARE(screen.view.delimiterChip()->title(), QStringLiteral("Comma"));
}

void TestQelCSVView::issuesReachTheUser()
{
    Screen screen(QStringLiteral("a,b\n1,2\n3\n\"x,4\n5,6"));
    // One row is short (the third line) and one opens a quote that never closes (the fourth). The
    // status counts both, while the message under the editor describes the first.
    QCOMPARE(screen.view.status()->text(), QStringLiteral("2 rows need attention"));
    QCOMPARE(screen.view.status()->facts(), QStringList{QStringLiteral("Lines 3, 4")});
    QVERIFY(screen.view.inlineError());
    QVERIFY(screen.view.inlineError()->findChild<QelInlineError *>());
    QCOMPARE(screen.view.inlineError()->findChild<QelInlineError *>()->message(),
             QStringLiteral("Line 3: Row has 1 column, expected 2."));
    // The table view still shows every row, with the cell each issue points at marked.
    QCOMPARE(screen.view.output()->currentWidget(), screen.view.grid());
    // Four rows show that the open quote on the fourth line does not swallow the fifth: "5,6" is
    // still a row of its own.
    QCOMPARE(screen.view.grid()->shownRows(), (QList<int>{0, 1, 2, 3}));
    // Grid column 0 holds the row numbers, so data column 0 is grid column 1. The short row has no
    // second cell, so its mark sits on the cell it does have.
    const QelTableText marked = screen.view.grid()->cellAt(1, 1);
    QVERIFY(marked.fill);
    QCOMPARE(marked.text, QStringLiteral("3"));
    QVERIFY(!screen.view.grid()->cellAt(0, 1).fill);
    QCOMPARE(screen.view.grid()->cellAt(3, 0).text, QStringLiteral("4")); // the row's number
}

void TestQelCSVView::largeTextsReadInTheBackground()
{
    Screen screen(sized(149'999));
    QVERIFY(screen.view.table());
    QCOMPARE(screen.view.status()->text(), QStringLiteral("Valid CSV"));

    Screen large(sized(150'000));
    // No events run between building the screen and these checks, so the working state can still
    // be seen. QTRY_VERIFY then turns the event loop until the table is there.
    QVERIFY(!large.view.table());
    QCOMPARE(large.view.status()->text(), QStringLiteral("Working\u2026"));
    QCOMPARE(large.view.output()->currentWidget()->objectName(), QStringLiteral("csv.progress"));
    QTRY_VERIFY(large.view.table());
    QCOMPARE(large.view.status()->text(), QStringLiteral("Valid CSV"));

    // Another large text: the old table stays until the new one is read, then the new header
    // clears the sort.
    large.view.handleGridAction({QelCSVGridAction::Kind::sort, 0, false});
    QVERIFY(large.view.viewState().sort);
    // Kept to compare addresses: the same pointer after setText shows that the old table was left
    // in place, not read again with equal content.
    const QelCSV::Table *before = large.view.table();
    large.model.setText(sized(160'000, QStringLiteral("m")), csv);
    QCOMPARE(large.view.table(), before);
    // The table is dereferenced at every poll, so this also relies on the old table staying until
    // the new one replaces it.
    QTRY_COMPARE(large.view.table()->header, QStringList{QStringLiteral("m")});
    QVERIFY(!large.view.viewState().sort);
}

void TestQelCSVView::largeTableSavesItsNewOrder()
{
    // A large table's copy is written in the background with its rows; Save Output right after
    // a sort waits for the sorted rows instead of taking the order on show.
    Screen large(sized(150'000));
    // The first reading has to be over, or the output asked for next would belong to a table that
    // does not exist yet.
    QTRY_VERIFY(large.view.table());
    // result() blocks this thread without running events, so it only returns if the copy can be
    // finished with no help from the event loop.
    QVERIFY(large.model.outputWhenSettled(csv).result().startsWith(u"n\n1234\n"_qs));
    large.view.handleGridAction({QelCSVGridAction::Kind::sort, 0, true}); // the last row, 999, first
    const QFuture<QString> saved = large.model.outputWhenSettled(csv);
    // Still open, because the sorted rows have not reached the view. QTRY runs the event loop
    // until they do; calling result() straight away would block that loop.
    QVERIFY(!saved.isFinished());
    QTRY_VERIFY_WITH_TIMEOUT(saved.isFinished(), 10000);
    QVERIFY(saved.result().startsWith(u"n\n999\n1234\n"_qs));
    // The input ended in 999 without a line break. Now 999 is first and a 1234 row closes the
    // text, still without a line break.
    QVERIFY(saved.result().endsWith(u"\n1234"_qs));
}

void TestQelCSVView::theThresholdCountsUTF8Bytes()
{
    // Two bytes a character: 75,001 UTF-16 units that make 150,000 bytes go to the background,
    // one byte fewer is read at once.
    Screen small(QStringLiteral("n\n") + QString(74'998, u'\u00e9') + u'x');
    // 2 bytes of header, 74,998 × 2 and one x make 149,999 bytes in 75,001 units.
    QVERIFY(small.view.table());
    // 2 + 74,999 × 2 = 150,000 bytes, again in 75,001 units. Both texts have the same QString
    // length, so a threshold on size() could not tell them apart.
    Screen large(QStringLiteral("n\n") + QString(74'999, u'\u00e9'));
    QVERIFY(!large.view.table());
    QCOMPARE(large.view.status()->text(), QStringLiteral("Working\u2026"));
    QTRY_VERIFY(large.view.table());
    QCOMPARE(large.view.table()->rows.size(), 1);
}

void TestQelCSVView::longInputIsTintedOnThePool()
{
    // Past 20,000 units the editor's tints are found on the pool: the same tints, and those of
    // a text replaced meanwhile never land.
    QString first = QStringLiteral("a,b;c\n");
    // Stops at 30,006 units, and the second text at 40,004, so both are past the limit for tinting
    // on the pool.
    while (first.size() <= 30'000)
        first += QStringLiteral("1,2;3\n");
    QString second = QStringLiteral("x|y\n");
    while (second.size() <= 40'000)
        second += QStringLiteral("7|8\n");
    Screen screen(first);
    QelTextArea *editor = screen.view.editor();
    // Waits until the first text has been coloured once, so the replacement meets an editor that
    // already carries tints.
    QTRY_VERIFY(editor->colouring().revision() > 0);
    screen.model.setText(second, csv);
    QTRY_VERIFY(editor->lastHighlights() == QelCSV::inputHighlights(second));
    // Gives tints of the first text that are still on their way time to arrive. The comparison
    // after it would then fail.
    QTest::qWait(100);
    QVERIFY(editor->lastHighlights() == QelCSV::inputHighlights(second));
    // Two empty lists would also compare equal, so this makes sure that there were tints to
    // compare.
    QVERIFY(!editor->lastHighlights().isEmpty());
}

void TestQelCSVView::sortHideCopyAndTypes()
{
    Screen screen(sample);
    using Kind = QelCSVGridAction::Kind;
    // For a sort the last member is the direction, true for ascending; for the number action it
    // says whether the column counts as numbers.
    screen.view.handleGridAction({Kind::sort, 2, true});
    // Numbers by value, then the cells that are none.
    QCOMPARE(screen.column(2), (QStringList{"5", "200", "1e3", ""}));
    QCOMPARE(screen.view.status()->text(), QStringLiteral("1 row needs attention"));
    // The same header without the short row: the sort survives the new text, and with no issue
    // left the status has room to name it.
    screen.model.setText(QStringLiteral("id,name,amount\n1,Ann,200\n2,Bob,1e3\n3,Cy,7\n"), csv);
    QCOMPARE(screen.view.status()->facts(), QStringList{QStringLiteral("Sorted by amount, low to high")});
    // As text the standard order of names applies.
    screen.view.handleGridAction({Kind::number, 2, false});
    // The first digit runs are 1, 7 and 200, hence this order. By value 1e3 would come last, and
    // by plain characters 200 would come before 7.
    QCOMPARE(screen.column(2), (QStringList{"1e3", "7", "200"})); // digit runs by value
    QCOMPARE(screen.view.status()->facts(), QStringList{QStringLiteral("Sorted by amount, A to Z")});

    screen.view.handleGridAction({Kind::hide, 1, false});
    QCOMPARE(screen.view.grid()->visibleColumns(), (QList<int>{0, 2}));
    screen.view.handleGridAction({Kind::copy, 1, false});
    // The copy starts with the header and follows the rows as sorted by amount: Bob (1e3), Cy (7),
    // Ann (200).
    QCOMPARE(screen.clipboard.text.value_or(QString()), QStringLiteral("name\nBob\nCy\nAnn")); // hidden, yet copied

    // The column menu offers the five actions in order and reports the type toggle.
    QMenu *menu = screen.view.grid()->columnMenu(2);
    QStringList titles;
    // Separators are written as dashes so that the comparison covers the grouping as well as the
    // titles.
    for (const QAction *action : menu->actions())
        titles.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    QCOMPARE(titles, (QStringList{"Sort Ascending", "Sort Descending", "-", "Filter\u2026", "Hide Column", "Copy Column",
                                  "-", "Type: Number"}));
    // Unchecked because the column was set to text above. Triggering the entry checks it and
    // stores an explicit true for column 2.
    QVERIFY(!menu->actions().last()->isChecked());
    menu->actions().last()->trigger();
    QCOMPARE(screen.view.viewState().typeOverride.value(2), true);
    delete menu;
}

// An Excel export (a mark, CRLF) copies and saves as it came, also sorted; the column copy
// stays one cell a line feed apart.
void TestQelCSVView::copyKeepsCRLFAndTheMark()
{
    // The memo with a comma needs its quotes, and the rows start out of order, so the sort below
    // really rewrites the text.
    const QString text = QChar(0xFEFF) + u"id,memo\r\n2,\"b, c\"\r\n1,a\r\n"_qs;
    Screen screen(text);
    QVERIFY(screen.view.table());
    QCOMPARE(screen.model.outputWhenSettled(csv).result(), text);
    screen.view.handleGridAction({QelCSVGridAction::Kind::sort, 0, true});
    const QByteArray sorted = screen.model.outputWhenSettled(csv).result().toUtf8();
    // Compared as bytes: U+FEFF becomes EF BB BF in UTF-8. It must stay ahead of the header and
    // not move with a row.
    QCOMPARE(sorted, QByteArray("\xEF\xBB\xBFid,memo\r\n1,a\r\n2,\"b, c\"\r\n"));
    screen.view.handleGridAction({QelCSVGridAction::Kind::copy, 1, false});
    // A column copy is made of cell values, so the quotes around "b, c", the mark and the carriage
    // returns are gone.
    QCOMPARE(screen.clipboard.text.value_or(QString()), u"memo\na\nb, c"_qs);
}

void TestQelCSVView::newHeaderResetsTheScreen()
{
    Screen screen(sample);
    using Kind = QelCSVGridAction::Kind;
    screen.view.handleGridAction({Kind::sort, 0, false});
    screen.view.handleGridAction({Kind::hide, 1, false});
    screen.view.toggleFilters();
    // A cell below the header: the choices stay.
    screen.model.setText(QString(sample).replace(QStringLiteral("Dee"), QStringLiteral("Dan")), csv);
    // Sort and hidden columns are held by column index, and the header is unchanged, so index 1
    // still means the same column.
    QVERIFY(screen.view.viewState().sort);
    QCOMPARE(screen.view.viewState().hidden, QSet<int>{1});
    // "First row is header" switched: new names, the choices go; the bar's own switch stays.
    screen.view.toggleOption(QStringLiteral("csv.header"));
    QCOMPARE(screen.view.table()->header.first(), QStringLiteral("Column 1"));
    QVERIFY(!screen.view.viewState().sort);
    QVERIFY(screen.view.viewState().hidden.isEmpty());
    QVERIFY(screen.view.viewState().showsFilters);
    // The former header line now counts as data: four rows become five.
    QCOMPARE(screen.view.visibleRows().size(), 5);
}

void TestQelCSVView::filters()
{
    Screen screen(sample);
    // A new filter opens the editor on the column's default operator; cancel adds nothing.
    screen.view.addFilter(2);
    // The amount column holds numbers, so its default operator is "greater"; a text column starts
    // with "is", as the end of this test shows.
    QelCSVFilterEditor *editor = screen.view.filterEditor();
    QVERIFY(editor);
    QCOMPARE(editor->filter().op, QelCSVFilter::Op::greater);
    QCOMPARE(editor->filter().column, 2);
    QVERIFY(editor->filter().value.isEmpty());
    // An empty optional is the cancel: the editor closes and the filter being made is dropped.
    screen.view.applyEditedFilter(std::nullopt);
    QVERIFY(screen.view.viewState().filters.isEmpty());
    QVERIFY(!screen.view.viewState().editing);

    // The third entry of the list belongs to column 2. With it true the filter starts as
    // "greater", which the chip "amount > 100" confirms below.
    QelCSVFilter big = QelCSVScreen::newFilter(2, {false, false, true});
    big.value = QStringLiteral("100");
    screen.view.applyEditedFilter(big);
    // 200 and 1e3 pass; the empty amount and 5 do not. A cell without a number fails the
    // comparison and is not kept.
    QCOMPARE(screen.view.visibleRows(), (QList<int>{0, 1}));
    QCOMPARE(screen.view.status()->text(), QStringLiteral("1 row needs attention")); // issues first
    screen.model.setText(QStringLiteral("id,name,amount\n1,Ann,200\n2,Bob,1e3\n3,Cy,7\n"), csv);
    QCOMPARE(screen.view.status()->text(), QStringLiteral("Showing 2 of 3 rows"));
    QCOMPARE(screen.view.status()->facts(), QStringList{QStringLiteral("1 filter")});
    QVERIFY(screen.view.filtersBar()->isVisibleTo(&screen.view));

    QelCSVFilter named = QelCSVScreen::newFilter(1, {});
    named.op = QelCSVFilter::Op::contains;
    named.value = QStringLiteral("n");
    // Filters add up: a row must pass both. Of Ann and Bob, who pass the first, only Ann contains
    // an n.
    screen.view.applyEditedFilter(named);
    QCOMPARE(screen.view.status()->text(), QStringLiteral("Showing 1 of 3 rows"));
    QCOMPARE(screen.view.filtersBar()->chipTexts(), (QStringList{"amount > 100", "name contains n"}));
    // An edit of the first keeps its place.
    big.op = QelCSVFilter::Op::atMost;
    // The id tells an edit from a new filter: big still carries the id it was added with, so
    // applying it replaces the first entry instead of adding a third.
    screen.view.editFilter(big);
    QCOMPARE(screen.view.filterEditor()->filter().id, big.id);
    screen.view.applyEditedFilter(big);
    QCOMPARE(screen.view.filtersBar()->chipTexts(), (QStringList{"amount \u2264 100", "name contains n"}));
    // With filters the bar stays whatever the toggle says; only its title changes.
    screen.view.toggleFilters();
    QCOMPARE(screen.view.filterToggle()->title(), QStringLiteral("Hide filters"));
    screen.view.toggleFilters();
    QCOMPARE(screen.view.filterToggle()->title(), QStringLiteral("Filter rows"));
    QVERIFY(screen.view.filtersBar()->isVisibleTo(&screen.view));
    screen.view.removeFilter(big.id);
    screen.view.removeFilter(named.id);
    // The two toggles above left the switch off, so removing the last filter takes the bar away
    // with it.
    QVERIFY(screen.view.filtersBar()->isHidden());
    QCOMPARE(screen.view.status()->text(), QStringLiteral("Valid CSV"));

    // The grid's "Filter…" turns the bar on and opens the editor; Return applies it as typed.
    screen.view.handleGridAction({QelCSVGridAction::Kind::filter, 1, false});
    QVERIFY(screen.view.viewState().showsFilters);
    QVERIFY(screen.view.filterEditor());
    QCOMPARE(screen.view.filterEditor()->filter().op, QelCSVFilter::Op::is);
    // Emits what the field sends on Return, without needing keyboard focus.
    Q_EMIT screen.view.filterEditor()->valueField()->submitted();
    QTRY_COMPARE(screen.view.viewState().filters.size(), 1);
    // An empty value is a valid filter and is kept, not treated as a cancel.
    QVERIFY(screen.view.viewState().filters.first().value.isEmpty());
}

void TestQelCSVView::delimiterAndOptions()
{
    Screen screen(QStringLiteral("a;b;c\n1;2;3"));
    QCOMPARE(screen.view.delimiterChip()->title(), QStringLiteral("Semicolon"));
    // The chip is lit only for a delimiter the user picked, not for one that was detected.
    QVERIFY(!screen.view.delimiterChip()->isOn());
    // A stored mode of 1 is read as Tab although no choice was made, so the title changes and the
    // chip stays unlit.
    screen.model.setField(csv, &QelWorkbenchDraft::mode, qint64(1));
    QCOMPARE(screen.view.delimiterChip()->title(), QStringLiteral("Tab"));
    QVERIFY(!screen.view.delimiterChip()->isOn());
    screen.view.selectDelimiter(QelCSVDelimiter::tab);
    // Picking a delimiter writes it to choice and resets mode to 0. If mode stayed 1, the return
    // to auto-detect below would show Tab instead of Semicolon.
    QCOMPARE(screen.draft().choice, 2);
    QCOMPARE(screen.draft().mode, 0);
    QVERIFY(screen.view.delimiterChip()->isOn());
    screen.view.selectDelimiter(QelCSVDelimiter::autoDetect);
    QVERIFY(!screen.view.delimiterChip()->isOn());
    QCOMPARE(screen.view.delimiterChip()->title(), QStringLiteral("Semicolon"));

    // Number detection is on before anything is stored, so the first toggle writes false.
    screen.view.toggleOption(QStringLiteral("csv.numbers"));
    QCOMPARE(screen.draft().flags.value(QStringLiteral("csv.numbers")), false);
    screen.view.toggleOption(QStringLiteral("csv.numbers"));
    QCOMPARE(screen.draft().flags.value(QStringLiteral("csv.numbers")), true);
    // The menu marks the delimiter in effect and shows the three options.
    screen.view.delimiterChip()->menu()->aboutToShow();
    // The titles are read after aboutToShow, which has been sent by hand so that the menu need not
    // open.
    QStringList titles;
    for (const QAction *action : screen.view.delimiterChip()->menu()->actions())
        titles.append(action->text());
    QVERIFY(titles.contains(QStringLiteral("Auto-detect")));
    QVERIFY(titles.contains(QStringLiteral("First row is header")));
    QVERIFY(titles.contains(QStringLiteral("Detect numbers")));
}

void TestQelCSVView::jsonView()
{
    Screen screen(QStringLiteral("a,b\n1,x\n2"));
    screen.model.setField(csv, &QelWorkbenchDraft::mode, qint64(1));
    // View 1 is stored as mode 2, because mode 1 already stands for Tab in the draft. The test
    // starts from mode 1 to show that it is overwritten.
    screen.view.setViewMode(1);
    QCOMPARE(screen.draft().mode, 2);
    // The row "2" has no value for b. The page then shows an error instead of JSON with a gap.
    auto *failure = screen.view.output()->currentWidget()->findChild<QelEmptyState *>();
    QVERIFY(failure);
    QVERIFY(failure->isError());
    screen.model.setText(QStringLiteral("a,b\n1,x\n2,y"), csv);
    QVERIFY(screen.view.output()->currentWidget()->findChild<QelCodeView *>());
    QCOMPARE(screen.view.status()->facts(), (QStringList{"2 objects", "numbers detected"}));
    // Hidden columns stay in the JSON; the effective types decide the numbers.
    screen.view.handleGridAction({QelCSVGridAction::Kind::hide, 0, false});
    screen.view.handleGridAction({QelCSVGridAction::Kind::number, 0, false});
    // Column a is now text, so its values are quoted, and it is still written although the grid
    // hides it.
    QCOMPARE(screen.view.jsonText(),
             QStringLiteral("[\n  {\n    \"a\": \"1\",\n    \"b\": \"x\"\n  },\n  {\n    \"a\": \"2\",\n    \"b\": \"y\"\n  }\n]"));
    screen.view.setViewMode(0);
    QCOMPARE(screen.draft().mode, 0);
    QCOMPARE(screen.view.output()->currentWidget(), screen.view.grid());
}

void TestQelCSVView::findBarKeepsMatchingRows()
{
    Screen screen(QStringLiteral("first,last\nJohn,SMITH\nAnn,Lee\nJo,Smithers"));
    QelPaneState *pane = screen.view.outputCard()->pane();
    pane->setFindQuery(QStringLiteral("smith"));
    // Setting a query does not filter by itself; rows are held back only while the find bar is
    // open.
    QCOMPARE(screen.view.grid()->shownRows().size(), 3); // the bar is closed
    pane->setSearching(true);
    // SMITH and Smithers both match "smith": case is ignored and part of a cell is enough.
    QCOMPARE(screen.view.grid()->shownRows(), (QList<int>{0, 2}));
    QCOMPARE(pane->findCount(), 2);
    pane->setSearching(false);
    // Closing the bar brings all rows back although the query was not cleared.
    QCOMPARE(screen.view.grid()->shownRows().size(), 3);
}

// Supplies main() with an application object, which the widgets need. The moc file is included
// after it because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestQelCSVView)
#include "tst_QelCSVView.moc"
