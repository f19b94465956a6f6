/*
 * Drives the table, tree, token and curl views of the paste workspace with simulated mouse and key
 * events and checks selection, copying, paging, folding and search. Small builders make tables and
 * trees whose texts name their own position, so an expected clipboard text can be read off the row
 * and column numbers. Copies land on the clipboard that the tests share, so a test that expects no
 * copy first puts a known text there. Large trees are laid out partly in the background, and their
 * tests must wait until isLayingOut turns false before they compare full row lists.
 */
#include "WorkspaceFeature/Paste/CurlRequestBar.h"
#include "WorkspaceFeature/Paste/InlineJWTDetail.h"
#include "WorkspaceFeature/Paste/PasteRowCopyButton.h"
#include "Engines/Paste/PasteSample.h"
#include "WorkspaceFeature/Paste/PasteRowSelection.h"
#include "WorkspaceFeature/Paste/PasteValueTableView.h"
#include "WorkspaceFeature/Paste/PasteValueTreeView.h"

#include "HostPlatform/JsonSerialization.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QToolButton>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

namespace {

// Titles are c0, c1 and so on, and the cell in row 2, column 1 reads "r2c1".
PasteValueTable tableOf(int rows, int columns = 2)
{
    QStringList titles;
    for (int c = 0; c < columns; ++c)
        titles.append(u"c"_s + QString::number(c));
    QList<QStringList> cells;
    for (int r = 0; r < rows; ++r) {
        QStringList line;
        for (int c = 0; c < columns; ++c)
            line.append(u"r"_s + QString::number(r) + u"c"_s + QString::number(c));
        cells.append(line);
    }
    return PasteValueTable(titles, cells, QString());
}

PasteValueTree treeOf(const QString &json)
{
    // The result of the read is dereferenced unchecked, so callers must pass valid JSON.
    return PasteValueTree(*HostPlatform::JsonSerialization::read(QStringView(json)), {});
}

QPoint centre(const QRect &rect)
{
    return rect.center();
}

// Sends a move with no button held straight to the widget. The call is synchronous, so the view
// has taken in the hover on return, wherever the real cursor is.
void hover(QWidget *widget, QPoint at)
{
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// Press, moves and release as the window delivers them, through the application's filters.
void press(QWidget *widget, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::mousePress(widget, Qt::LeftButton, modifiers, at);
}

// The held left button is what sets this move apart from a hover. It belongs between press and
// release.
void drag(QWidget *widget, QPoint to)
{
    QMouseEvent move(QEvent::MouseMove, to, widget->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

void release(QWidget *widget, QPoint at)
{
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at);
}

} // namespace

// The slots share no fields and build their own widgets, but the clipboard carries over from one
// to the next.
class tst_PasteDataViews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void copyButtonFollowsItsInnermostRegion();
    void hiddenCopyButtonTakesNoClick();
    void selectionModel();
    void selectionByPointerAndKeys();
    void selectionKeysYieldToEditableText();
    void tableMoreSteps_data();
    void tableMoreSteps();
    void tableWidths();
    void tableHoverCopy();
    void treeChevronsSearchAndCopy();
    void treeOfAMillionRows();
    void largeTreeLaidOutOnPool();
    void jwtDetail();
    void curlBars();
};

void tst_PasteDataViews::copyButtonFollowsItsInnermostRegion()
{
    QWidget window;
    // Two nested regions with a button each, and a third button in the window outside both. Only
    // the nearest region around a button may make it hover.
    auto *outer = new QWidget(&window);
    auto *inner = new QWidget(outer);
    QString text = u"first"_s;
    auto *outerButton = new PasteRowCopyButton(u"Copy row"_s, [] { return u"outer"_s; }, outer);
    // Captures the text by reference, so the button asks for it anew at each copy.
    auto *innerButton = new PasteRowCopyButton(u"Copy row"_s, [&] { return text; }, inner);
    auto *loose = new PasteRowCopyButton(u"Copy row"_s, [] { return u"loose"_s; }, &window);
    PasteCopyHover::install(outer);
    PasteCopyHover::install(inner);
    QCOMPARE(outerButton->toolTip(), u"Copy row"_s);
    QCOMPARE(innerButton->accessibleName(), u"Copy row"_s);

    QEvent enter(QEvent::Enter);
    // Enter is sent by hand, so the window need not be shown. Entering the outer region must not
    // reach the inner button, although that is a descendant too.
    QApplication::sendEvent(outer, &enter);
    QVERIFY(outerButton->isHovering());
    QVERIFY(!innerButton->isHovering());
    QVERIFY(!loose->isHovering());
    // No Leave goes to the outer widget first, just as Qt sends none to a parent when the pointer
    // moves into its child.
    QApplication::sendEvent(inner, &enter);
    QVERIFY(innerButton->isHovering());

    // The text is the one at the press.
    text = u"changed"_s;
    innerButton->copyValue();
    QCOMPARE(QGuiApplication::clipboard()->text(), u"changed"_s);
    // An empty text is copied like any other and empties the clipboard; it is not skipped.
    text.clear();
    innerButton->copyValue();
    QCOMPARE(QGuiApplication::clipboard()->text(), QString());

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(inner, &leave);
    QVERIFY(!innerButton->isHovering());
    // Leaving the inner region does not end the outer one, which the pointer is still inside.
    QVERIFY(outerButton->isHovering());
}

void tst_PasteDataViews::hiddenCopyButtonTakesNoClick()
{
    QWidget row;
    row.resize(200, 40);
    // Here the region is installed before its button exists, in the test above after. Both orders
    // must work.
    PasteCopyHover::install(&row);
    auto *button = new PasteRowCopyButton(u"Copy row"_s, [] { return u"value"_s; }, &row);
    QGuiApplication::clipboard()->setText(u"before"_s);
    // Without a hover the click must leave the marker text alone. The same click after the Enter
    // below copies.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"before"_s);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&row, &enter);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"value"_s);
}

void tst_PasteDataViews::selectionModel()
{
    PasteRowSelection selection;
    QList<PasteSelectionRow> rows;
    for (int i = 0; i < 5; ++i)
        rows.append({u"r"_s + QString::number(i), u"text"_s + QString::number(i)});
    selection.setRows(rows);
    // The range runs upwards and includes both ends: r3 to r1 takes r1, r2 and r3. The first
    // argument becomes the anchor, and the text still comes out in list order.
    selection.selectRows(u"r3"_s, u"r1"_s);
    QCOMPARE(selection.selectedIDs(), (QSet<QString>{u"r1"_s, u"r2"_s, u"r3"_s}));
    QCOMPARE(selection.anchor(), u"r3"_s);
    QCOMPARE(selection.selectedText(), u"text1\ntext2\ntext3"_s);
    // An end that is not among the rows changes nothing, so the three rows stay selected.
    selection.selectRows(u"r1"_s, u"missing"_s);
    QCOMPARE(selection.selectedIDs().size(), 3);

    // Created after the selections above, so that it counts only what setRows emits.
    QSignalSpy changed(&selection, &PasteRowSelection::changed);
    selection.setRows(rows); // equal rows keep the selection
    QCOMPARE(changed.count(), 0);
    QCOMPARE(selection.selectedIDs().size(), 3);
    // Drops r4, which was not selected. Any change in the rows still clears the selection and the
    // anchor.
    rows.removeLast();
    selection.setRows(rows);
    QVERIFY(selection.selectedIDs().isEmpty());
    QVERIFY(!selection.anchor());

    selection.selectAll();
    QCOMPARE(selection.selectedIDs().size(), 4);
    // Selecting everything anchors at the first row; with no rows, as below, there is no anchor.
    QCOMPARE(selection.anchor(), u"r0"_s);
    selection.setRows({});
    selection.selectAll();
    QVERIFY(!selection.anchor());
}

void tst_PasteDataViews::selectionByPointerAndKeys()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    // The second argument prefixes the row ids, as in "T#row2" and "T#header".
    auto *table = new PasteValueTableView(tableOf(8), u"T"_s);
    auto *other = new QPushButton(u"Elsewhere"_s);
    layout->addWidget(table);
    layout->addWidget(other);
    window.resize(600, 500);
    window.show();
    // The row rectangles used below depend on the layout, so the window must be up first.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWidget *viewport = table->viewport();
    PasteRowSelection &selection = table->selection();
    // Reads the row's rectangle at each call, so the points follow the current geometry.
    const auto rowPoint = [&](int row) { return centre(table->rowRect(row)) - QPoint(100, 0); };

    // A plain click selects nothing; Shift-click starts at the clicked row, then extends.
    press(viewport, rowPoint(1));
    release(viewport, rowPoint(1));
    QVERIFY(!selection.hasSelection());
    press(viewport, rowPoint(2), Qt::ShiftModifier);
    release(viewport, rowPoint(2));
    QCOMPARE(selection.selectedIDs(), QSet<QString>{u"T#row2"_s});
    press(viewport, rowPoint(0), Qt::ShiftModifier);
    release(viewport, rowPoint(0));
    // Row 2 stays the anchor while the range grows upwards to the clicked row 0.
    QCOMPARE(selection.selectedIDs(), (QSet<QString>{u"T#row0"_s, u"T#row1"_s, u"T#row2"_s}));
    QCOMPARE(selection.anchor(), u"T#row2"_s);

    // Ctrl+C copies the rows' texts in list order.
    QTest::keyClick(viewport, Qt::Key_C, Qt::ControlModifier);
    // The rows were picked from the bottom up, yet they are copied from the top down, with tabs
    // between cells and line breaks between rows.
    QCOMPARE(QGuiApplication::clipboard()->text(), u"r0c0\tr0c1\nr1c0\tr1c1\nr2c0\tr2c1"_s);

    // Dragging from row 2 to row 5 selects 2 to 5; back to row 2 leaves row 2.
    press(viewport, rowPoint(2));
    // A move inside the pressed row does not start a selection yet; the pointer has to reach
    // another row.
    drag(viewport, rowPoint(2));
    QVERIFY(!selection.hasSelection());
    drag(viewport, rowPoint(5));
    // Rows 2, 3, 4 and 5 make four.
    QCOMPARE(selection.selectedIDs().size(), 4);
    QCOMPARE(selection.anchor(), u"T#row2"_s);
    // Once the drag has begun, coming back to the first row keeps it selected, unlike the first
    // move above.
    drag(viewport, rowPoint(2));
    QCOMPARE(selection.selectedIDs(), QSet<QString>{u"T#row2"_s});
    release(viewport, rowPoint(2));

    // Ctrl+A takes every row, the header included, after a click on a row.
    QTest::keyClick(viewport, Qt::Key_A, Qt::ControlModifier);
    // Eight rows and the header make nine.
    QCOMPARE(selection.selectedIDs().size(), 9);
    QVERIFY(selection.selectedIDs().contains(u"T#header"_s));
    // Ctrl+Shift+C is never taken.
    QGuiApplication::clipboard()->setText(u"kept"_s);
    QTest::keyClick(viewport, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"kept"_s);

    // A click elsewhere deselects and turns the keys off.
    QTest::mouseClick(other, Qt::LeftButton);
    QVERIFY(!selection.hasSelection());
    // The key still goes straight to the viewport, so an empty selection shows that the keys are
    // off, not that the event went elsewhere.
    QTest::keyClick(viewport, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(!selection.hasSelection());
}

void tst_PasteDataViews::selectionKeysYieldToEditableText()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *table = new PasteValueTableView(tableOf(3), u"T"_s);
    auto *field = new QLineEdit(u"typed"_s);
    layout->addWidget(table);
    layout->addWidget(field);
    window.resize(600, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The click turns the table's keys on. Without it the check below would hold for the wrong
    // reason.
    press(table->viewport(), centre(table->rowRect(0)));
    release(table->viewport(), centre(table->rowRect(0)));
    // Focus moves without a click, so the table has not been told to deselect. Ctrl+A must still
    // go to the field that holds the focus.
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(!table->selection().hasSelection());
    QCOMPARE(field->selectedText(), u"typed"_s);
}

void tst_PasteDataViews::tableMoreSteps_data()
{
    QTest::addColumn<int>("rows");
    // The number of rows drawn before each press of the button.
    QTest::addColumn<QList<int>>("steps");

    QTest::addRow("20 rows") << 20 << QList<int>{20};
    QTest::addRow("21 rows") << 21 << QList<int>{20, 21, 20};
    // Each press adds 50 rows up to the total: 20, 70, 120, then 130 instead of 170. The press
    // after that folds back to 20.
    QTest::addRow("130 rows") << 130 << QList<int>{20, 70, 120, 130, 20};
}

void tst_PasteDataViews::tableMoreSteps()
{
    QFETCH(int, rows);
    QFETCH(QList<int>, steps);
    PasteValueTableView view(tableOf(rows), u"T"_s);
    view.resize(600, 400);
    QCOMPARE(view.showsMoreButton(), rows > 20);
    for (int i = 0; i < steps.size(); ++i) {
        QCOMPARE(view.drawnRowCount(), steps[i]);
        // With 20 rows or fewer there is no button to press, so the list ends after one entry.
        if (!view.showsMoreButton())
            break;
        // After one press on 130 rows this is "More (70/130 rows)"; with all rows drawn the button
        // offers the way back.
        const QString title = view.drawnRowCount() < rows
                                  ? u"More (%1/%2 rows)"_s.arg(view.drawnRowCount()).arg(rows)
                                  : u"Show less"_s;
        QCOMPARE(view.moreTitle(), title);
        view.pressMore();
    }
    // The loop ends with a press, so the count is not at its start here. Showing all overrides
    // whichever step the paging is at.
    view.setShowsAll(true);
    QCOMPARE(view.drawnRowCount(), rows);
    QVERIFY(!view.showsMoreButton());
}

void tst_PasteDataViews::tableWidths()
{
    PasteValueTable table = tableOf(1, 2);
    // Set by hand so that one column counts as short and the other as long; the cells themselves
    // are all four characters.
    table.sampledLengths = {4, 40};
    PasteValueTableView view(table, u"T"_s);
    QCOMPARE(view.columnWidths(), (QList<int>{180, 300}));
    // Comes to 556. It is checked before wrapping is turned on, which narrows both columns.
    QCOMPARE(view.tableWidth(), 180 + 300 + 40 + 36);
    view.setWraps(true);
    QCOMPARE(view.columnWidths(), (QList<int>{100, 260}));
    // Without columns only the 36 remains; the 40 goes too.
    QCOMPARE(PasteValueTableView(PasteValueTable({}, {}, QString()), u"E"_s).tableWidth(), 36);
}

void tst_PasteDataViews::tableHoverCopy()
{
    PasteValueTableView view(tableOf(3), u"T"_s);
    view.resize(700, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QGuiApplication::clipboard()->setText(u"before"_s);
    // Where the hidden button sits a click does nothing.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centre(view.copyRect(1)));
    // Hovers row 2, so the place of row 1's button must stay dead. The check below covers this
    // click and the one before it.
    hover(view.viewport(), QPoint(5, view.rowRect(2).center().y()));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centre(view.copyRect(1)));
    QCOMPARE(QGuiApplication::clipboard()->text(), u"before"_s);
    // Only a hover on the row itself arms its button, and then the same click copies the row's
    // cells with a tab between them.
    hover(view.viewport(), centre(view.copyRect(1)));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centre(view.copyRect(1)));
    QCOMPARE(QGuiApplication::clipboard()->text(), u"r1c0\tr1c1"_s);
}

void tst_PasteDataViews::treeChevronsSearchAndCopy()
{
    // 0 object, 1 a{2}, 2 a.x, 3 a.y, 4 b
    PasteValueTreeView view(treeOf(u"{\"a\":{\"x\":1,\"y\":\"needle\"},\"b\":[]}"_s), u"S"_s);
    view.resize(600, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.visibleIDs().size(), 5);
    QSignalSpy collapsed(&view, &PasteValueTreeView::collapsedChanged);
    // Folds "a", which takes its children 2 and 3 out of the list and leaves 4, its sibling.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centre(view.chevronRect(1)));
    QCOMPARE(view.collapsed(), QSet<int>{1});
    QCOMPARE(view.visibleIDs(), (QList<int>{0, 1, 4}));
    QCOMPARE(collapsed.count(), 1);

    view.setQuery(u"NEEDLE"_s);
    // Search ignores case and folding: row 3 shows although its parent 1 is collapsed, together
    // with its ancestors 0 and 1.
    QCOMPARE(view.visibleIDs(), (QList<int>{0, 1, 3}));
    view.toggle(0); // the set changes, the rows stay the search result
    QCOMPARE(view.collapsed(), (QSet<int>{0, 1}));
    QCOMPARE(view.visibleIDs(), (QList<int>{0, 1, 3}));
    view.setQuery(u"nothing"_s);
    // Without a match not even the root remains.
    QVERIFY(view.visibleIDs().isEmpty());
    view.setQuery(QString());
    // Unfolds everything again, so that rows 1 and 3 are both on view for the copies below.
    view.setCollapsed({});

    const PasteValueTree tree = treeOf(u"{\"a\":{\"k\":\"v\"}}"_s);
    // Two spaces of indent per level: "k" lies two levels below the root and gets four, "a" gets
    // two. An object shows its number of members in braces.
    QCOMPARE(PasteValueTreeView::selectionText(tree.rows[2]), u"    k: v"_s);
    QCOMPARE(PasteValueTreeView::selectionText(tree.rows[1]), u"  a {1}"_s);

    hover(view.viewport(), centre(view.copyRect(1)));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centre(view.copyRect(1)));
    // Copying an object gives formatted JSON of everything inside it, while a string, as below, is
    // copied without its quotes.
    QCOMPARE(QGuiApplication::clipboard()->text(), u"{\n  \"x\" : 1,\n  \"y\" : \"needle\"\n}"_s);
    hover(view.viewport(), centre(view.copyRect(3)));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centre(view.copyRect(3)));
    QCOMPARE(QGuiApplication::clipboard()->text(), u"needle"_s);
}

void tst_PasteDataViews::treeOfAMillionRows()
{
    HostPlatform::JsonValue::Array elements;
    // One element in a thousand matches the search, which makes 1000 hits; with the root, 1001
    // rows.
    for (int i = 0; i < 1'000'000; ++i)
        elements.append(HostPlatform::JsonValue(i % 1000 == 0 ? u"find me"_s : u"value"_s));
    PasteValueTreeView view(PasteValueTree(HostPlatform::JsonValue(std::move(elements)), {}), u"M"_s);
    view.resize(600, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setQuery(u"find"_s);
    // Spins the event loop until the background layout has delivered. Comparing earlier could see
    // only part of the rows.
    QTRY_VERIFY(!view.isLayingOut());
    QCOMPARE(view.visibleIDs().size(), 1001);
    view.setQuery(QString());
    QTRY_VERIFY(!view.isLayingOut());
    // Jumps to the last rows and paints at once, so that drawing is tried at the largest offsets.
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    view.viewport()->repaint();
    QCOMPARE(view.visibleIDs().size(), 1'000'001);
}

void tst_PasteDataViews::largeTreeLaidOutOnPool()
{
    // 0 array, then per element k: 1+2k [1], 2+2k its string
    HostPlatform::JsonValue::Array elements;
    // Wrapping each string in an array of its own gives two rows per element: 1 + 2 * 60,000 =
    // 120,001 rows.
    for (int i = 0; i < 60'000; ++i)
        elements.append(HostPlatform::JsonValue(HostPlatform::JsonValue::Array{HostPlatform::JsonValue(u"v%1"_s.arg(i))}));
    const PasteValueTree tree(HostPlatform::JsonValue(std::move(elements)), {});
    // Guards the test itself: a tree at or below this limit would not take the path through the
    // pool.
    QVERIFY(tree.rows.size() > PasteValueTreeView::laidOutInPlaceRows);
    PasteValueTreeView view(tree, u"L"_s);
    view.resize(600, 400);
    // The rows that fill the view show at once, the rest follow from the pool.
    QVERIFY(view.isLayingOut());
    // Compared before the event loop runs again, while only the first rows can be there.
    QCOMPARE(view.visibleIDs(), tree.visibleIDs({}, QString(), PasteValueTreeView::firstRows));
    QTRY_VERIFY(!view.isLayingOut());
    // The rows from the pool must equal those of a direct call on the same tree.
    QCOMPARE(view.visibleIDs(), tree.visibleIDs({}, QString()));
    QVERIFY(view.estimatedWidth() > 0);

    // Of two changes in a row only the later one's rows arrive.
    view.setCollapsed({3, 5});
    view.setQuery(u"v59999"_s);
    // The last element is k = 59,999, so its array is row 1 + 2 * 59,999 = 119,999 and its string
    // row 120,000. The root comes along as an ancestor.
    QCOMPARE(view.visibleIDs(), (QList<int>{0, 119'999, 120'000}));
    // Clears the search before the layout can settle. The folded rows 3 and 5 must still count,
    // which hides their strings 4 and 6 and leaves 119,999 rows.
    view.setQuery(QString());
    QTRY_VERIFY(!view.isLayingOut());
    const QList<int> expected = tree.visibleIDs({3, 5}, QString());
    QCOMPARE(view.visibleIDs(), expected);
    // Gives an outdated layout time to arrive. If one were accepted, the second comparison would
    // see its rows.
    QTest::qWait(50);
    QCOMPARE(view.visibleIDs(), expected);
    // The scroll range must cover the full row list, not just the rows shown first.
    QCOMPARE(view.verticalScrollBar()->maximum(), int(expected.size()) * PasteValueTreeView::rowHeight - view.viewport()->height());
}

void tst_PasteDataViews::jwtDetail()
{
    const QString token = PasteSamples::sampleJWT(QDateTime::currentDateTimeUtc());
    InlineJWTDetail detail(token, true);
    QVERIFY(detail.hasContent());
    QCOMPARE(detail.objectName(), u"paste.jwt.detail"_s);
    QStringList captions;
    // Only the captions have no object name; the labels holding the decoded parts are found by
    // theirs.
    for (QLabel *label : detail.findChildren<QLabel *>())
        if (label->objectName().isEmpty())
            captions.append(label->text());
    QCOMPARE(captions, (QStringList{u"HEADER"_s, u"PAYLOAD"_s}));
    QVERIFY(detail.findChild<QLabel *>(u"paste.jwt.header"_s)->wordWrap());
    // The temporary detail lives until the end of the whole expression, so its label is still
    // there when wordWrap is asked.
    QVERIFY(!InlineJWTDetail(token, false).findChild<QLabel *>(u"paste.jwt.payload"_s)->wordWrap());

    // Two segments are no token: nothing shows, not even the padding.
    InlineJWTDetail none(u"eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0"_s, true);
    QVERIFY(!none.hasContent());
    QVERIFY(none.isHidden());
}

void tst_PasteDataViews::curlBars()
{
    int copies = 0;
    CurlURLBar bar(u"POST"_s, PasteTone::fg, u"https://api.example.test/orders?limit=5"_s, false, [&] { ++copies; });
    // Only the plain tone is replaced, by info; a tone with a meaning, such as warn, passes
    // through.
    QCOMPARE(CurlURLBar::methodTone(PasteTone::fg), PasteTone::info);
    QCOMPARE(CurlURLBar::methodTone(PasteTone::warn), PasteTone::warn);
    auto *copy = bar.findChild<QToolButton *>(u"curl.copyURL"_s);
    QCOMPARE(copy->toolTip(), u"Copy URL"_s);
    QTest::mouseClick(copy, Qt::LeftButton);
    QCOMPARE(copies, 1);
    // The copied mark is set from outside, and the button tells it through its accessible
    // description.
    bar.setCopied(true);
    QCOMPARE(copy->accessibleDescription(), u"Copied"_s);

    QString chosen;
    // Id and title differ for the second tab: the object name and the callback use "fetch()", the
    // accessible name uses "Code". That tab also has no count.
    CurlTabBar tabs({{u"Headers"_s, u"Headers"_s, 3}, {u"fetch()"_s, u"Code"_s, std::nullopt}}, u"Headers"_s,
                    [&](const QString &id) { chosen = id; });
    auto *code = tabs.findChild<QAbstractButton *>(u"curl.tab.fetch()"_s);
    QVERIFY(code);
    QCOMPARE(code->accessibleName(), u"Code"_s);
    QCOMPARE(tabs.findChild<QAbstractButton *>(u"curl.tab.Headers"_s)->accessibleDescription(), u"Selected"_s);
    QTest::mouseClick(code, Qt::LeftButton);
    QCOMPARE(chosen, u"fetch()"_s);
}

// Defines a main function, as the other test does, so the two must be built as separate programs.
QTEST_MAIN(tst_PasteDataViews)
#include "tst_PasteDataViews.moc"
