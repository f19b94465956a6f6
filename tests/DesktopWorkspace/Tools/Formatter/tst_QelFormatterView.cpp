/*
 * Drives the formatter page as a user would, through its buttons, menus, keys and mouse clicks,
 * and compares what the widgets show with what the model holds. Most tests build a page, wait for
 * the model's background work to finish, act on the output pane and wait again, because new text,
 * targets and views are derived asynchronously. Choices such as the target or the minify flag can
 * be read straight after the call that sets them. The table's filtering and the editor's colouring
 * run as jobs of their own, which waiting for the model does not cover, so those tests poll the
 * widget itself.
 */
#include "ScreenKit/QelBarIcon.h"
#include "ScreenKit/QelCardHeader.h"
#include "ScreenKit/QelFindBar.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelPaneState.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTextArea.h"
#include "DesktopWorkspace/Tools/Formatter/QelFormatterGrid.h"
#include "DesktopWorkspace/Tools/Formatter/QelFormatterOutputPane.h"
#include "DesktopWorkspace/Tools/Formatter/QelFormatterScreen.h"
#include "DesktopWorkspace/Tools/Formatter/QelFormatterSyntax.h"
#include "DesktopWorkspace/Tools/Formatter/QelFormatterTable.h"
#include "DesktopWorkspace/Tools/Formatter/QelFormatterTree.h"
#include "DesktopWorkspace/Tools/Formatter/QelFormatterView.h"
#include "DesktopWorkspace/Tools/Formatter/QelFormatterViewPicker.h"
#include "DesktopWorkspace/Tools/Formatter/QelJSONModel.h"
#include "DesktopWorkspace/Tools/Formatter/QelXPathPanel.h"

#include <QLabel>
#include <QMenu>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <QToolButton>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;
using Body = QelFormatterScreen::Body;

namespace {

// The third record has no age on purpose: it tests where sorting puts a missing value, while the
// column must still appear.
const QString records = u"[{\"name\": \"Ada\", \"age\": 36}, {\"name\": \"Grace\", \"age\": 85}, {\"name\": \"Linus\"}]"_s;
// Three items with one sku each, so a path to the nodes gives three matches while counting them
// gives a single number.
const QString order = u"<order><item><sku>A</sku></item><item><sku>B</sku></item><item><sku>C</sku></item></order>"_s;

// A page on screen with its model's text derived.
struct Page
{
    // The page is shown before its text is set, since hiding it drops the model's job. The fixed
    // size keeps the rows and headers that the tests click on within view.
    explicit Page(QelDataFormat source, const QString &text)
        : model(source)
        , view(model)
    {
        view.resize(1200, 800);
        view.show();
        model.setText(text);
        settle();
    }

    // Runs the event loop until the model is idle and returns at once if it already is. False
    // means five seconds went by, so callers wrap it in QVERIFY.
    bool settle()
    {
        return QTest::qWaitFor([this] { return !model.work().isWorking(); }, 5000);
    }
    QelFormatterOutputPane *pane() const { return view.outputPane(); }
    QelPaneState *outputState() const { return view.outputCard()->pane(); }
    // Null when the pane shows a different kind of body, so callers check it before use. It also
    // tells that the view really switched.
    template<typename T>
    T *body() const
    {
        return qobject_cast<T *>(pane()->body());
    }

    // Must stay declared before the view: members are built in this order and destroyed in
    // reverse, so the model outlives the view that refers to it.
    QelJSONModel model;
    QelJSONToolView view;
};

// `count` records of a JSON array, one a line, or of a YAML list.
QString longInput(QelDataFormat source, int count)
{
    // Each JSON record ends in a comma, so the empty object added after the loop keeps the array
    // valid. The JSON array therefore has count + 1 elements, while the YAML list has exactly
    // count.
    QString text = source == QelDataFormat::json ? u"[\n"_s : QString();
    for (int i = 0; i < count; ++i) {
        text += source == QelDataFormat::json ? u"  {\"id\": %1, \"name\": \"Ada\", \"ok\": true},\n"_s.arg(i)
                                              : u"- id: %1\n  name: Ada # first\n  ok: true\n"_s.arg(i);
    }
    if (source == QelDataFormat::json)
        text += u"  {}\n]"_s;
    return text;
}

// One entry per laid-out line, empty for a line without colours, so two editors can be compared
// line by line.
QList<QList<QTextLayout::FormatRange>> allLineFormats(const QelTextArea &area)
{
    QList<QList<QTextLayout::FormatRange>> formats;
    for (int line = 0; line < area.textView()->lineCount(); ++line)
        formats.append(area.textView()->lineFormats(line));
    return formats;
}

// Both parts are needed: a restyle may be waiting for its pause while no job runs, and a job may
// be running with no restyle waiting.
bool coloured(const QelTextArea &editor)
{
    return !editor.restyleScheduled() && !editor.colouring().isWorking();
}

// Disabled entries are included unless asked otherwise, which lets a test tell an entry that is
// missing from one that is merely dimmed.
QStringList actionTexts(const QMenu *menu, bool enabledOnly = false)
{
    QStringList texts;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator() && (!enabledOnly || action->isEnabled()))
            texts.append(action->text());
    }
    return texts;
}

} // namespace

// Each test builds its own page or widgets, so no selection, query or running job carries over to
// the next.
class tst_QelFormatterView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void blankInputNamesTheSource_data();
    void blankInputNamesTheSource();
    void trailingCommaShowsTheErrorView();
    void unclosedTagIsNamedInTheErrorView();
    void clearedInputLeavesNoOutputInTheCard();
    void convertMenuFollowsTheTarget();
    void shortcutsSwitchTarget();
    void treeSelectsFoldsAndCounts();
    void tableSortsAndFilters();
    void paintingKeepsTheRowsShared();
    void gridShowsItsNewestContent();
    void largeTableFiltersOffTheMainThread();
    void xpathFollowsTheFindBar();
    void documentChooserForAStream();
    void formatAndMinifyWriteTheModel();
    void longInputIsColouredOnThePoolAsOnTheSpot_data();
    void longInputIsColouredOnThePoolAsOnTheSpot();
    void staleInputColouringIsDropped();
    void leavingDropsTheJobAndComingBackDerivesItAgain();
};

void tst_QelFormatterView::blankInputNamesTheSource_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("placeholder");
    QTest::newRow("json") << 0 << u"Paste or drop JSON"_s << u"Paste JSON\u2026"_s;
    QTest::newRow("yaml") << int(QelDataFormat::yaml) << u"Paste or drop YAML"_s << u"Paste YAML\u2026"_s;
    QTest::newRow("xml") << int(QelDataFormat::xml) << u"Paste or drop XML"_s << u"Paste XML\u2026"_s;
}

void tst_QelFormatterView::blankInputNamesTheSource()
{
    QFETCH(int, source);
    QFETCH(QString, status);
    QFETCH(QString, placeholder);
    // Blanks and line breaks alone count as no input: the status asks for text in a neutral tone
    // instead of reporting a parse error.
    Page page(QelDataFormat::Value(source), u"  \n "_s);
    QCOMPARE(page.view.status()->text(), status);
    QCOMPARE(page.view.status()->effectiveTone(), QelStatusTone::none);
    QCOMPARE(page.view.editor()->placeholder(), placeholder);
    QCOMPARE(page.pane()->bodyKind(), Body::empty);
    // Nothing to format: the buttons are dimmed, yet still there.
    QVERIFY(page.pane()->formatButton()->isDimmed());
    // The sort button is not dimmed for XML but absent, so code that uses it must expect null. The
    // comparison also demands that it exists for JSON and YAML.
    QCOMPARE(page.pane()->sortButton() == nullptr, source == int(QelDataFormat::xml));
}

// The output card records the text it shows for Copy; once the input is cleared that text is
// neither shown nor to be copied, and held it would keep a large output alive.
void tst_QelFormatterView::clearedInputLeavesNoOutputInTheCard()
{
    Page page(QelDataFormat::json, longInput(QelDataFormat::json, 200));
    QCOMPARE(page.pane()->bodyKind(), Body::text);
    // Polled because settle() follows the model's job only, and the card may record its text
    // later.
    QTRY_VERIFY(page.outputState()->value().has_value());
    QCOMPARE(*page.outputState()->value(), page.model.outputText());
    page.model.setText(QString());
    QVERIFY(page.settle());
    QCOMPARE(page.pane()->bodyKind(), Body::empty);
    QVERIFY(!page.outputState()->value().has_value());
}

void tst_QelFormatterView::trailingCommaShowsTheErrorView()
{
    Page page(QelDataFormat::json, u"{\n  \"a\": 1,\n}"_s);
    QCOMPARE(page.pane()->bodyKind(), Body::error);
    QVERIFY(page.model.output().statusIsError);
    QCOMPARE(page.view.status()->text(), page.model.output().title);
    QCOMPARE(page.view.status()->effectiveTone(), QelStatusTone::error);
    auto *title = page.pane()->body()->findChild<QLabel *>(u"empty.errorTitle"_s);
    // Stops the test here if the label is missing, as the next line would dereference null.
    QVERIFY(title);
    QCOMPARE(title->text(), u"Invalid JSON"_s);
    QCOMPARE(page.pane()->body()->findChild<QLabel *>(u"json.errorDetail"_s)->text(), page.model.output().issue->detail);
    // The message under the editor starts upper-case.
    QVERIFY(page.view.inlineError());
    const QString message = page.view.inlineError()->findChild<QLabel *>() ? page.view.inlineError()->findChild<QLabel *>()->text() : QString();
    QVERIFY2(message.front().isUpper(), qPrintable(message));
    // The fix button shows only with a repaired text.
    QCOMPARE(page.pane()->body()->findChild<QWidget *>(u"json.fixAutomatically"_s) != nullptr,
             page.model.output().repaired.has_value());
}

// The detail names the tag as the input writes it; read as markup, "<b>" would vanish and
// bold the rest of the sentence.
void tst_QelFormatterView::unclosedTagIsNamedInTheErrorView()
{
    Page page(QelDataFormat::xml, u"<a><b></a>"_s);
    QCOMPARE(page.pane()->body()->findChild<QLabel *>(u"empty.errorTitle"_s)->text(), u"Can\u2019t format this XML"_s);
    auto *detail = page.pane()->body()->findChild<QLabel *>(u"json.errorDetail"_s);
    QVERIFY(detail);
    QCOMPARE(detail->text(), u"Close the <b> tag on line 1."_s);
    QCOMPARE(detail->textFormat(), Qt::PlainText);
}

void tst_QelFormatterView::convertMenuFollowsTheTarget()
{
    Page page(QelDataFormat::json, records);
    // The chip is off while the output is in the source's own format and turns on, with the
    // target's name, once a conversion is chosen.
    QVERIFY(!page.pane()->convertChip()->isOn());
    page.pane()->selectTarget(QelFormatterTarget::csv);
    QVERIFY(page.settle());
    QVERIFY(page.pane()->convertChip()->isOn());
    QCOMPARE(page.pane()->convertChip()->title(), u"CSV"_s);
    QVERIFY(page.pane()->formatButton()->isDimmed() && !page.pane()->formatButton()->isOn());
    QVERIFY(page.pane()->minifyButton()->isDimmed());
    QList<QString> views;
    for (QelBarIcon *button : page.pane()->picker()->buttons())
        views.append(button->label());
    // CSV has no tree, so the picker leaves that view out instead of dimming it.
    QCOMPARE(views, (QList<QString>{u"Text"_s, u"Table"_s}));

    QMenu *menu = page.pane()->convertChip()->menu();
    // The menu is filled on request from the current target, so it must be filled again after each
    // change before its entries are read.
    page.pane()->fillConvertMenu();
    const QStringList all = actionTexts(menu);
    QVERIFY(all.contains(u"2 spaces"_s) && all.contains(u"TypeScript Types"_s));
    QVERIFY(!actionTexts(menu, true).contains(u"2 spaces"_s)); // CSV is not indented

    page.pane()->selectTarget(QelFormatterTarget::yaml);
    QVERIFY(page.settle());
    page.pane()->fillConvertMenu();
    const QStringList enabled = actionTexts(menu, true);
    QVERIFY(enabled.contains(u"4 spaces"_s));
    // YAML does not allow tabs as indentation, so the entry is disabled while the space widths
    // stay available.
    QVERIFY(!enabled.contains(u"Tab"_s));

    // An indent while minified formats again.
    page.pane()->minify();
    QVERIFY(page.model.minify());
    page.pane()->selectIndent(1);
    QCOMPARE(page.model.indent(), 1);
    QVERIFY(!page.model.minify());
}

void tst_QelFormatterView::shortcutsSwitchTarget()
{
    Page page(QelDataFormat::json, records);
    // Key events need a window that is really on screen, hence the wait before activating it.
    QVERIFY(QTest::qWaitForWindowExposed(&page.view));
    page.view.activateWindow();
    // The digit is the target's place in the catalogue: 5 is CSV and 2 is YAML. The sixth, the
    // query string, leaves the target at CSV here.
    QTest::keyClick(&page.view, Qt::Key_5, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(page.model.target(), QelFormatterTarget(QelFormatterTarget::csv));
    QTest::keyClick(&page.view, Qt::Key_6, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(page.model.target(), QelFormatterTarget(QelFormatterTarget::csv));
    QTest::keyClick(&page.view, Qt::Key_2, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(page.model.target(), QelFormatterTarget(QelFormatterTarget::yaml));
}

void tst_QelFormatterView::treeSelectsFoldsAndCounts()
{
    Page page(QelDataFormat::json, records);
    // The number is the view's place in the picker: for JSON, 1 is the tree and 2 the table.
    page.pane()->selectView(1);
    QVERIFY(page.settle());
    QCOMPARE(page.pane()->bodyKind(), Body::tree);
    auto *tree = page.body<QelFormatterTree>();
    QVERIFY(tree);
    const qsizetype before = tree->rows().size();
    // The root and the three records make four rows, so more than four means that the records
    // start unfolded.
    QVERIFY(before > 4);

    // A click on the first element's row selects it (its path leads the facts) and folds it.
    const int index = 1;
    // A copy, because folding replaces the rows and the path is still needed afterwards.
    const QelJSONModel::TreeRow row = tree->rows()[index];
    QVERIFY(row.isBranch);
    // Rows are of equal height below a fixed padding, so this point lies five pixels into the row
    // at index.
    const QPoint point(40, QelFormatterTree::verticalPadding + index * QelFormatterTree::rowHeight + 5);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, point);
    QCOMPARE(page.model.selectedPath(), std::optional(row.path));
    // The selection is set at once, but the folded rows come from the model's job and have to be
    // waited for.
    QVERIFY(page.settle());
    QVERIFY(tree->rows().size() < before);
    QVERIFY(tree->rows()[index].isCollapsed);
    QCOMPARE(page.view.status()->text(), page.model.output().title);

    // The find bar's query marks rows, in any case, and the count goes to the bar.
    page.outputState()->setSearching(true);
    page.outputState()->setFindQuery(u"GRACE"_s);
    QCOMPARE(tree->matchIDs().size(), 1);
    QCOMPARE(page.outputState()->findCount(), std::optional(1));
    page.outputState()->setSearching(false);
    // Closing the search clears the marks even though the query was not emptied.
    QVERIFY(tree->matchIDs().isEmpty());
}

void tst_QelFormatterView::tableSortsAndFilters()
{
    Page page(QelDataFormat::json, records);
    page.pane()->selectView(2);
    QVERIFY(page.settle());
    auto *table = page.body<QelFormatterTable>();
    QVERIFY(table);
    QVERIFY(!table->showsEmptyState());
    // Age counts as a column although one record lacks it.
    QCOMPARE(table->counts()->text(), u"\u00b7 3 rows \u00b7 2 columns"_s);
    QCOMPARE(table->sourceMenu()->text(), u"$"_s);

    // A click on the "age" header sorts ascending; rows without the member go last.
    QelFormatterGrid *grid = table->grid();
    // Skips the gutter and the first column, so the click lands five pixels into the second
    // header.
    const qreal ageLeft = grid->gutter() + grid->widths()[0] + 5;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(int(ageLeft), 10));
    QVERIFY(page.settle());
    QCOMPARE(page.model.output().columns[1].arrow, u"\u2191"_s);
    // A row's id is its record's place in the source, not in the sorted table; 2 is Linus, who has
    // no age.
    QCOMPARE(grid->rows().last().id, 2);

    page.outputState()->setSearching(true);
    // Only cell texts are searched: "a" is found in Ada and Grace but not in Linus, and its
    // presence in both column names makes no difference.
    page.outputState()->setFindQuery(u"a"_s);
    QCOMPARE(table->keptRows().size(), 2);
    QCOMPARE(page.outputState()->findCount(), std::optional(2));
    QCOMPARE(table->counts()->text(), u"\u00b7 2 rows \u00b7 2 columns"_s);
    page.outputState()->setFindQuery(QString());
    // An empty query has no count at all, which differs from a query that matched nothing and
    // counts 0.
    QCOMPARE(page.outputState()->findCount(), std::nullopt);
    QCOMPARE(table->keptRows().size(), 3);

    // A tap on a cell selects its path.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(int(grid->gutter() + 5), 28 + 28 + 5));
    QVERIFY(page.model.selectedPath().has_value());
}

void tst_QelFormatterView::paintingKeepsTheRowsShared()
{
    // The rows of a large document are the model's own: drawing them must not copy them all.
    Page page(QelDataFormat::json, records);
    page.pane()->selectView(1);
    QVERIFY(page.settle());
    auto *tree = page.body<QelFormatterTree>();
    QVERIFY(tree);
    // Grabbing paints immediately, so a copy caused by drawing would have happened before the next
    // line looks.
    tree->grab();
    // The lists share data until one of them is accessed for writing. A non-const access in the
    // paint code would detach the tree's list and fail here.
    QVERIFY(tree->rows().isSharedWith(page.model.output().tree));

    page.pane()->selectView(2);
    QVERIFY(page.settle());
    auto *table = page.body<QelFormatterTable>();
    QVERIFY(table);
    table->grid()->grab();
    QVERIFY(table->grid()->rows().isSharedWith(page.model.output().rows));
}

void tst_QelFormatterView::gridShowsItsNewestContent()
{
    // A grid that drew other rows, widths and a query looks as one that only ever had these.
    using Row = QelJSONModel::TableRow;
    const QList<QelJSONModel::TableColumn> columns{{u"name"_s, false, {}}};
    // One cell per row, made of its text, tone and path, which is enough to fill the single
    // column.
    const auto row = [](int id, const QString &text) { return Row{id, {{text, QelTone::Ink, u"$.name"_s}}}; };
    const QList<Row> before{row(0, u"Grace Hopper, rear admiral"_s), row(1, u"Ada"_s)};
    const QList<Row> after{row(0, u"Ada Lovelace, analyst"_s), row(1, u"Grace"_s)};
    QelFormatterGrid seen({}, {});
    QelFormatterGrid fresh({}, {});
    // Both grids need the same size, or the images would differ whatever was drawn.
    for (QelFormatterGrid *grid : {&seen, &fresh})
        grid->resize(300, 120);
    seen.setContent(columns, before, u"grace"_s, {200});
    // Painting the first content makes the grid lay out and remember whatever it keeps between
    // paints. Without this grab, leftovers of the old rows, widths or query could not show up in
    // the comparison.
    seen.grab();
    seen.setContent(columns, after, u"ada"_s, {120});
    fresh.setContent(columns, after, u"ada"_s, {120});
    QCOMPARE(seen.grab().toImage(), fresh.grab().toImage());
}

void tst_QelFormatterView::largeTableFiltersOffTheMainThread()
{
    QStringList items;
    // Exactly the number of rows at which the table leaves filtering to a background job; a
    // smaller table would not exercise that path.
    for (int i = 0; i < QelFormatterTable::backgroundRows; ++i)
        items << u"{\"name\": \"Ada %1\", \"n\": %1}"_s.arg(i);
    Page page(QelDataFormat::json, u'[' + items.join(u",\n") + u']');
    page.pane()->selectView(2);
    QVERIFY(page.settle());
    auto *table = page.body<QelFormatterTable>();
    QVERIFY(table);
    const QList<QelJSONModel::TableRow> rows = page.model.output().rows;
    QCOMPARE(rows.size(), QelFormatterTable::backgroundRows);
    // The model being idle does not mean the table's own job is done, so the kept rows are polled.
    QTRY_COMPARE(table->keptRows().size(), rows.size());
    QCOMPARE(table->grid()->widths(), QelFormatterScreen::columnWidths(page.model.output().columns, rows));

    // The rows stay until the newest query's come; the query before it is never shown.
    QelPaneState *state = page.outputState();
    state->setSearching(true);
    state->setFindQuery(u"ada 1"_s);
    // Set without returning to the event loop, so the first query is outdated before its result
    // can be shown. The single match expected below needs more than 19,999 rows and no more than
    // 199,990, since "Ada 199990" would match as well.
    state->setFindQuery(u"ADA 19999"_s);
    QCOMPARE(table->keptRows().size(), rows.size());
    QTRY_COMPARE(table->keptRows().size(), 1);
    QCOMPARE(table->keptRows().first().id, 19999);
    QCOMPARE(state->findCount(), std::optional(1));
    QCOMPARE(table->counts()->text(), u"\u00b7 1 row \u00b7 2 columns"_s);
    // Column widths follow the rows that are kept, not the whole table, so they change with the
    // filter.
    QCOMPARE(table->grid()->widths(), QelFormatterScreen::columnWidths(page.model.output().columns, table->keptRows()));
    // Gives a late result of the first query time to arrive; it must not replace the one row.
    QTest::qWait(50);
    QCOMPARE(table->keptRows().size(), 1);
}

void tst_QelFormatterView::xpathFollowsTheFindBar()
{
    Page page(QelDataFormat::xml, order);
    QelPaneState *state = page.outputState();
    state->setSearching(true);
    // For XML the find bar holds an XPath expression, so opening it swaps the output for the match
    // panel. The count starts at 0 here, not empty as in the table.
    QCOMPARE(page.pane()->bodyKind(), Body::xpath);
    auto *panel = page.body<QelXPathPanel>();
    QVERIFY(panel);
    QCOMPARE(state->findCount(), std::optional(0));

    // A picked sample takes the same way as typing: it lands in the find bar and from there in the
    // model.
    panel->pickSample(u"count(//item)"_s);
    QCOMPARE(state->findQuery(), u"count(//item)"_s);
    QCOMPARE(page.model.xpath(), u"count(//item)"_s);
    QVERIFY(page.settle());
    // The expression yields a number instead of nodes, which makes one card and a count of 1
    // although three items were counted.
    QCOMPARE(panel->matchCards().size(), 1);
    QCOMPARE(state->findCount(), std::optional(1));
    QCOMPARE(page.view.status()->text(), page.model.output().title);

    state->setFindQuery(u"//item/sku"_s);
    QVERIFY(page.settle());
    QCOMPARE(panel->matchCards().size(), 3);
    QCOMPARE(state->findCount(), std::optional(3));

    // The predicate is left open, so the expression cannot be parsed: the panel shows an error row
    // and the count falls back to 0.
    state->setFindQuery(u"//item["_s);
    QVERIFY(page.settle());
    QVERIFY(panel->errorRow());
    QCOMPARE(state->findCount(), std::optional(0));

    // The find bar's own close button ends the query and brings the text back.
    auto *header = page.pane()->header();
    QVERIFY(header->findBar());
    header->findBar()->close();
    QCOMPARE(page.model.xpath(), QString());
    QCOMPARE(page.pane()->bodyKind(), Body::text);
    // Processes pending events, deferred deletions included, while the page still exists.
    QTest::qWait(0);
}

void tst_QelFormatterView::documentChooserForAStream()
{
    Page page(QelDataFormat::yaml, u"a: 1\n---\nb: 2\n---\nc: 3\n"_s);
    QCOMPARE(page.model.output().documents, 3);
    QVERIFY(!page.pane()->documentChip()->isHidden());
    QCOMPARE(page.pane()->documentChip()->title(), u"Document 1 of 3"_s);
    // The card shows the document chosen; Copy and Save hold the whole stream.
    QTRY_VERIFY(page.outputState()->value().has_value());
    QCOMPARE(*page.outputState()->value(), u"a: 1"_s);
    QCOMPARE(page.model.outputText(), u"a: 1\n---\nb: 2\n---\nc: 3"_s);
    // A number past the end is brought back to the last document, so 7 selects the third of three.
    page.pane()->selectDocument(7);
    QVERIFY(page.settle());
    QCOMPARE(page.pane()->documentChip()->title(), u"Document 3 of 3"_s);
    QCOMPARE(page.model.outputText(), u"a: 1\n---\nb: 2\n---\nc: 3"_s);

    Page single(QelDataFormat::yaml, u"a: 1\n"_s);
    // A single document leaves nothing to choose, so the chip is hidden.
    QVERIFY(single.pane()->documentChip()->isHidden());
}

void tst_QelFormatterView::formatAndMinifyWriteTheModel()
{
    Page page(QelDataFormat::json, records);
    page.pane()->minify();
    QVERIFY(page.settle());
    QVERIFY(page.pane()->minifyButton()->isOn() && !page.pane()->formatButton()->isOn());
    // Minified records fit on one line, so the line count tells the two layouts apart; formatting
    // must bring back more than one.
    QCOMPARE(page.model.output().lines.size(), 1);
    page.pane()->format();
    QVERIFY(page.settle());
    QVERIFY(page.model.output().lines.size() > 1);
    page.pane()->toggleSortKeys();
    QVERIFY(page.model.sortKeys());
    // The title names what the next click does, so it offers to keep the order while sorting is
    // on.
    QCOMPARE(page.pane()->sortButton()->title(), u"Keep key order"_s);
    // Minify does nothing for a target that cannot be minified.
    page.pane()->selectTarget(QelFormatterTarget::toml);
    page.pane()->minify();
    QVERIFY(!page.model.minify());
}

void tst_QelFormatterView::longInputIsColouredOnThePoolAsOnTheSpot_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("count");
    QTest::addRow("json") << int(QelDataFormat::json) << 2'000;
    QTest::addRow("yaml") << int(QelDataFormat::yaml) << 2'000;
    // Too long to lay out: the editor colours its preview.
    QTest::addRow("json preview") << int(QelDataFormat::json) << 15'000;
}

void tst_QelFormatterView::longInputIsColouredOnThePoolAsOnTheSpot()
{
    QFETCH(int, source);
    QFETCH(int, count);
    const QelDataFormat format = QelDataFormat::Value(source);
    Page page(format, longInput(format, count));
    QelTextArea *editor = page.view.editor();
    QTRY_VERIFY(coloured(*editor));
    // Shows that a job on the pool really delivered the colours; otherwise the comparison below
    // would prove nothing about it.
    QVERIFY(editor->colouring().completedRevision() > 0);

    // The reference editor is given the same text and highlighter but restyled by a direct call.
    // Its colours are read without running the event loop, so they must be complete when restyle()
    // returns.
    QelTextArea onTheSpot({});
    onTheSpot.setHighlight(QelFormatterSyntax::editorHighlight(QelFormatterScreen::inputLanguage(format)));
    onTheSpot.setText(editor->text());
    onTheSpot.restyle();
    // Two editors without any colours would be equal too, so an empty result is ruled out first.
    QVERIFY(!onTheSpot.lastHighlights().isEmpty());
    QCOMPARE(editor->lastHighlights(), onTheSpot.lastHighlights());
    // The runs are compared over the whole text and the formats per line, so a mistake in
    // splitting runs at line breaks is caught as well.
    QCOMPARE(allLineFormats(*editor), allLineFormats(onTheSpot));
}

void tst_QelFormatterView::staleInputColouringIsDropped()
{
    // Long enough for the second text's restyle to wait for its pause.
    const QString first = longInput(QelDataFormat::json, 3'000);
    // One leading blank is still valid JSON but moves every character by one, so colours meant for
    // the first text would sit visibly wrong on this one.
    const QString second = u' ' + first;
    Page page(QelDataFormat::json, QString());
    QelTextArea *editor = page.view.editor();
    editor->setText(first);
    // Called directly so that the first job is under way before the text changes.
    editor->restyle();
    QVERIFY(editor->colouring().isWorking());
    editor->setText(second);
    // Only posted events are delivered: the first text's colouring lands, one character off
    // the text now shown, and is dropped.
    QElapsedTimer waited;
    waited.start();
    // A normal wait would also fire the timer of the second restyle and hide the moment being
    // tested. The deadline keeps a lost job from hanging the test, and the sleep leaves the worker
    // time to run.
    while (editor->colouring().isWorking() && waited.elapsed() < 10'000) {
        QCoreApplication::sendPostedEvents();
        QThread::msleep(1);
    }
    QVERIFY(!editor->colouring().isWorking());
    // The second text's restyle is still pending, so the missing colours below come from the drop
    // and not from a new job.
    QVERIFY(editor->restyleScheduled());
    QVERIFY(editor->lastHighlights().isEmpty());
    // The right side is built from a size: one empty list per line, meaning no line has any
    // format.
    QCOMPARE(allLineFormats(*editor), QList<QList<QTextLayout::FormatRange>>(editor->textView()->lineCount()));

    // The event loop runs again here, so the pending restyle fires and colours the second text.
    QTRY_VERIFY(coloured(*editor));
    QCOMPARE(editor->lastHighlights(), QelFormatterSyntax::highlightRuns(second, QelFormatterSyntax::Language::json));
}

void tst_QelFormatterView::leavingDropsTheJobAndComingBackDerivesItAgain()
{
    Page page(QelDataFormat::json, records);
    page.model.setText(longInput(QelDataFormat::json, 40000));
    // Hiding the page has to interrupt a running job, so the test waits for it to start; the
    // 40,000 records keep it busy long enough.
    QVERIFY(QTest::qWaitFor([&] { return page.model.work().isWorking(); }, 2000));
    page.view.hide();
    QVERIFY(!page.model.work().isWorking());
    // Dropping the job leaves a note that the text still has to be derived, and showing the page
    // again acts on it.
    QVERIFY(page.model.work().needsSubmission());
    page.view.show();
    QVERIFY(page.settle());
    QVERIFY(!page.model.work().needsSubmission());
    // Ids run from 0 to 39,999, so finding the last one shows that the text was derived to its
    // end.
    QVERIFY(page.model.output().text.contains(u"\"id\": 39999"_s));
}

// Widgets need a full QApplication, which this macro creates, unlike the guiless one.
QTEST_MAIN(tst_QelFormatterView)
#include "tst_QelFormatterView.moc"
