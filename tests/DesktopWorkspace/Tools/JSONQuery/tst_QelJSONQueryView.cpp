/*
 * Tests the query screen at two levels. The table-driven slots call evaluate() and hand its result
 * to the functions that make the status line and the count badge, with no widget involved. The
 * remaining slots build a real view on a workbench model, change the draft or click a control,
 * then read back what the view shows. The draft in the model is the shared state: typed queries,
 * clicked examples and chosen suggestions all end up there, and the view follows it. Small
 * documents are expected to show their result at once; the last slot waits for a background
 * evaluation.
 */
#include "AppContracts/ClipboardService.h"
#include "ScreenKit/QelBarIcon.h"
#include "ScreenKit/QelClipboard.h"
#include "ScreenKit/QelCodeView.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelQueryField.h"
#include "ScreenKit/QelSegmented.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTextArea.h"
#include "ScreenKit/QelTryList.h"
#include "DesktopWorkspace/Tools/JSONQuery/QelJSONQueryScreen.h"
#include "DesktopWorkspace/Tools/JSONQuery/QelJSONQuerySuggestionsView.h"
#include "DesktopWorkspace/Tools/JSONQuery/QelJSONQueryView.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"
#include "Support/FakeClipboard.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace DesktopWorkspace;
using State = QelJSONQueryScreen::ResultsState;

namespace {

// Selects this tool's draft in the model; every read and write below goes through it.
constexpr ToolKind tool = ToolKind::jsonQuery;

// Three orders, their ids on lines 4, 9 and 14.
const QString shop = QStringLiteral(R"({
  "orders": [
    {
      "id": "a1",
      "total": 35,
      "items": 2
    },
    {
      "id": "a2",
      "total": 40,
      "items": 1
    },
    {
      "id": "a3",
      "total": 12,
      "items": 4
    }
  ],
  "order_count": 3
})");

// Gives the same "text | fact | fact" form as Screen::status(), so both levels of test can state
// the same strings. A status with no facts is its text alone, without a separator.
QString statusLine(const QelJSONQueryScreen::Status &status)
{
    return (QStringList{status.text} + status.facts).join(u" | ");
}

// Fixture with a fresh model and view for each test. The view holds on to the model, so the model
// must stay declared first: it is then built before the view and destroyed after it.
struct Screen
{
    QelWorkbenchModel model;
    QelJSONQueryView view{model};

    // Writes to the model and not to the widgets, so tests also cover the view following its
    // draft. Mode 0 is JSONPath and 1 is JMESPath.
    void set(const QString &text, const QString &query, int mode = 0)
    {
        model.setField(tool, &QelWorkbenchDraft::mode, qint64(mode));
        model.setText(text, tool);
        model.setField(tool, &QelWorkbenchDraft::query, query);
    }
    QString status() const { return (QStringList{view.status()->text()} + view.status()->facts()).join(u" | "); }
    // No test calls show(), and isVisible() needs the parents to be on screen as well, so the
    // badge's own isHidden() state is what decides here.
    QString badge() const { return view.badge()->isVisible() || !view.badge()->isHidden() ? view.badge()->text() : QString(); }
    bool badgeShown() const { return !view.badge()->isHidden(); }
};

} // namespace

class tst_QelJSONQueryView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void statusLines_data();
    void statusLines();
    void countBadges_data();
    void countBadges();
    void emptyText();
    void invalidJSON();
    void examplesFillTheQuery();
    void matchesTintTheirLines();
    void queryErrors();
    void noMatches();
    void suggestionsPopup();
    void switchingToJMESPath();
    void copyTakesTheWholeResult();
    void largeDocumentEvaluatesInTheBackground();
};

// Facts after the text depend on the outcome: the root summary for a blank query, the language and
// lines for matches, the column for a query error.
void tst_QelJSONQueryView::statusLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("jmes");
    QTest::addColumn<QString>("expected");
    // Without a document the status stays empty, even though a query is present.
    QTest::newRow("empty") << "" << "$" << false << "";
    QTest::newRow("invalid JSON") << "{" << "$" << false << "Invalid JSON | Line 1";
    QTest::newRow("blank query") << shop << " " << false << "Valid JSON | 3 orders";
    QTest::newRow("matches") << shop << "$.orders[*].id" << false << "3 matches | JSONPath | Lines 4, 9, 14";
    // A count of one takes the singular, both for "match" and for "Line".
    QTest::newRow("one match") << shop << "$.order_count" << false << "1 match | JSONPath | Line 19";
    // A function gives a "result" and not a "match", and has no lines to list; JMESPath uses the
    // same word for its values.
    QTest::newRow("aggregate") << shop << "$.orders.length()" << false << "1 result | JSONPath";
    QTest::newRow("JMESPath") << shop << "orders[*].id" << true << "3 results | JMESPath";
    QTest::newRow("no matches") << shop << "$.nothing" << false << "No matches | JSONPath";
    QTest::newRow("no JMESPath result") << shop << "nothing" << true << "No matches | JMESPath";
    // Columns count from 1: "$.orders[0]" fills eleven characters, so the x is column 12. In the
    // next row the query ends after ten, and the missing bracket is reported at 11.
    QTest::newRow("query error with column") << shop << "$.orders[0]x" << false << "Invalid query | Column 12";
    QTest::newRow("query error past the end") << shop << "$.orders[0" << false << "Invalid query | Column 11";
    // This error comes from running the query and has no column, so the language name takes its
    // place.
    QTest::newRow("query error without column") << shop << "sum(orders)" << true << "Invalid query | JMESPath";
}

// Evaluates directly instead of through a view, so each row tests only how a finished result is
// put into words.
void tst_QelJSONQueryView::statusLines()
{
    QFETCH(QString, text);
    QFETCH(QString, query);
    QFETCH(bool, jmes);
    QFETCH(QString, expected);
    const auto result = QelJSONQueryTool::evaluate({text, query, jmes});
    const auto status = QelJSONQueryScreen::status(text, query, jmes, result);
    QCOMPARE(statusLine(status), expected);
    // Only a query error turns canFixInput off, as the input text is not at fault then. It stays
    // on for valid, invalid and even empty text.
    QCOMPARE(status.canFixInput, !expected.startsWith(u"Invalid query"));
    // A tone is set for "No matches" alone; the other outcomes, errors included, leave it empty.
    QCOMPARE(status.tone.has_value(), expected.startsWith(u"No matches"));
}

// The badge needs both a readable document and a query. An empty expected string stands for no
// badge at all, which differs from a badge that counts 0.
void tst_QelJSONQueryView::countBadges_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("jmes");
    QTest::addColumn<QString>("expected"); // empty: no badge
    QTest::newRow("no query") << shop << "" << false << "";
    // Only a truly empty query hides the badge. A single space keeps it and shows a count of 0,
    // although the status line treats the query as blank.
    QTest::newRow("blank query still counts") << shop << " " << false << "0 matches";
    QTest::newRow("no text") << "" << "$" << false << "";
    QTest::newRow("invalid JSON") << "{" << "$" << false << "";
    QTest::newRow("matches") << shop << "$.orders[*].id" << false << "3 matches";
    QTest::newRow("one match") << shop << "$.order_count" << false << "1 match";
    QTest::newRow("function") << shop << "$.orders.length()" << false << "1 result";
    QTest::newRow("results") << shop << "orders[*].id" << true << "3 results";
    // A null JMESPath value counts as zero results, while an unmatched JSONPath gives zero
    // matches: the noun follows the language.
    QTest::newRow("no results") << shop << "nothing" << true << "0 results";
    QTest::newRow("no matches") << shop << "$.nothing" << false << "0 matches";
    QTest::newRow("error") << shop << "$.orders[0" << false << "Error";
}

void tst_QelJSONQueryView::countBadges()
{
    QFETCH(QString, text);
    QFETCH(QString, query);
    QFETCH(bool, jmes);
    QFETCH(QString, expected);
    const auto badge = QelJSONQueryScreen::countBadge(text, query, jmes, QelJSONQueryTool::evaluate({text, query, jmes}));
    QCOMPARE(badge ? badge->text : QString(), expected);
    // isCount tells a number from the word "Error", and must be false for the latter alone.
    if (badge)
        QCOMPARE(badge->isCount, expected != u"Error");
}

// A new model has no text, so the view must start with the paste hint, no status, no badge and a
// dimmed copy button, without any call to set().
void tst_QelJSONQueryView::emptyText()
{
    Screen screen;
    QCOMPARE(screen.view.status()->text(), QString());
    QCOMPARE(screen.view.resultsState(), State::pasteJSON);
    auto *empty = qobject_cast<QelEmptyState *>(screen.view.results());
    QVERIFY(empty);
    QCOMPARE(empty->titleLabel()->text(), u"Paste JSON to query it"_qs);
    QVERIFY(!screen.badgeShown());
    QVERIFY(screen.view.copyButton()->isDimmed());
    QCOMPARE(screen.view.queryField()->lineEdit()->placeholderText(), u"$.orders[*].id"_qs);
}

// One parse failure is shown in four places: status, results area, inline message and line tint.
// The query is valid, so nothing here comes from it.
void tst_QelJSONQueryView::invalidJSON()
{
    Screen screen;
    screen.set(u"{\n  \"a\": 1,\n  \"b\": [1 2]\n}"_qs, u"$.a"_qs);
    QCOMPARE(screen.status(), u"Invalid JSON | Line 3, column 11"_qs);
    auto *failure = qobject_cast<QelEmptyState *>(screen.view.results());
    QVERIFY(failure && failure->isError());
    QCOMPARE(failure->titleLabel()->text(), u"Can\u2019t read this JSON"_qs);
    // The results area ends the parser's message with a full stop; the inline form below leaves it
    // out and puts the line in front.
    QCOMPARE(failure->detailLabel()->text(), u"Expected ',' or ']' after array element."_qs);
    QCOMPARE(QelJSONQueryScreen::inlineError(screen.view.shownResult()),
             u"Line 3: Expected ',' or ']' after array element"_qs);
    QCOMPARE(QelJSONQueryScreen::inputLineTints(screen.view.shownResult()), (QelLineTints{{2, QelLineTint::error}}));
    QVERIFY(!screen.badgeShown());
    // Suggestions are read from the parsed document, so there can be no popup while the text is
    // invalid.
    QVERIFY(!screen.view.suggestionsPopup());
}

// Follows one click all the way round: the row writes its query to the draft, the field takes it
// from there, and the examples give way to the result.
void tst_QelJSONQueryView::examplesFillTheQuery()
{
    Screen screen;
    screen.set(shop, QString());
    QCOMPARE(screen.status(), u"Valid JSON | 3 orders"_qs);
    // A readable document with an empty query is the state that offers examples.
    QCOMPARE(screen.view.resultsState(), State::examples);
    auto *list = screen.view.results()->findChild<QelTryList *>();
    QVERIFY(list);
    QCOMPARE(list->examples().first().query, u"$.orders[*].id"_qs);
    QCOMPARE(list->examples().first().note, u"All order IDs"_qs);
    list->rows().first()->click();
    QCOMPARE(screen.model.draft(tool).query, u"$.orders[*].id"_qs);
    QCOMPARE(screen.view.queryField()->text(), u"$.orders[*].id"_qs);
    QCOMPARE(screen.view.resultsState(), State::code);
}

void tst_QelJSONQueryView::matchesTintTheirLines()
{
    Screen screen;
    screen.set(shop, u"$.orders[*].id"_qs);
    QCOMPARE(screen.status(), u"3 matches | JSONPath | Lines 4, 9, 14"_qs);
    QCOMPARE(screen.badge(), u"3 matches"_qs);
    QCOMPARE(screen.view.badge()->objectName(), u"jsonQuery.count"_qs);
    QCOMPARE(QelJSONQueryScreen::inputLineTints(screen.view.shownResult()),
             (QelLineTints{{3, QelLineTint::hit}, {8, QelLineTint::hit}, {13, QelLineTint::hit}}));
    auto *code = qobject_cast<QelCodeView *>(screen.view.results());
    QVERIFY(code);
    QVERIFY(!screen.view.copyButton()->isDimmed());
    QVERIFY(!screen.view.queryField()->isError());

    // A function result has no source lines, so changing to one must clear the tints left by the
    // previous query.
    screen.model.setField(tool, &QelWorkbenchDraft::query, u"$.orders.length()"_qs);
    QCOMPARE(screen.status(), u"1 result | JSONPath"_qs);
    QCOMPARE(screen.badge(), u"1 result"_qs);
    QVERIFY(QelJSONQueryScreen::inputLineTints(screen.view.shownResult()).isEmpty());
    // Comparing pointers proves that the widget was reused and not replaced by an equal one.
    QCOMPARE(screen.view.results(), code); // the code view is kept and given the new lines
}

// A query error marks the field, the badge and the results area together, and dims the copy button
// because there is no result to copy.
void tst_QelJSONQueryView::queryErrors()
{
    Screen screen;
    screen.set(shop, u"$.orders[0"_qs);
    QCOMPARE(screen.status(), u"Invalid query | Column 11"_qs);
    QVERIFY(screen.view.queryField()->isError());
    QCOMPARE(screen.badge(), u"Error"_qs);
    auto *failure = qobject_cast<QelEmptyState *>(screen.view.results());
    QVERIFY(failure && failure->isError());
    QCOMPARE(failure->titleLabel()->text(), u"Query has an error"_qs);
    // The evaluator's message has no full stop here, so the view adds one.
    QCOMPARE(failure->detailLabel()->text(), u"Missing \u201C]\u201D."_qs);
    QVERIFY(screen.view.copyButton()->isDimmed());

    // This JMESPath message already ends in a full stop, and a second one must not appear.
    screen.set(shop, u"contains('a')"_qs, 1);
    QCOMPARE(qobject_cast<QelEmptyState *>(screen.view.results())->detailLabel()->text(),
             u"Missing function argument."_qs);
}

// An empty result is shown with the same widget type as an error, so isError() has to be checked
// to tell them apart.
void tst_QelJSONQueryView::noMatches()
{
    Screen screen;
    screen.set(shop, u"$.nothing"_qs);
    QCOMPARE(screen.status(), u"No matches | JSONPath"_qs);
    QCOMPARE(screen.badge(), u"0 matches"_qs);
    auto *empty = qobject_cast<QelEmptyState *>(screen.view.results());
    QVERIFY(empty && !empty->isError());
    QCOMPARE(empty->titleLabel()->text(), u"No matches"_qs);
    QVERIFY(!empty->findChild<QAbstractButton *>()); // no paste or open-file buttons
}

// Goes through the ways to accept a suggestion: Return, a click on a function and a click on a
// key. Each one rewrites the draft, and the popup is then made anew or dropped to suit the new
// query.
void tst_QelJSONQueryView::suggestionsPopup()
{
    Screen screen;
    screen.set(shop, u"$.ord"_qs);
    QelJSONQuerySuggestionsView *popup = screen.view.suggestionsPopup();
    QVERIFY(popup);
    QCOMPARE(popup->objectName(), u"jsonQuery.suggestions"_qs);
    QCOMPARE(popup->suggestions().title, u"Keys at $"_qs);
    const auto rows = popup->keyRows();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0]->text(), u".orders"_qs);
    // The highlight marks the key that Return will take. It is on the first match only, although
    // both keys start with "ord".
    QVERIFY(rows[0]->isHighlighted());
    QCOMPARE(rows[1]->text(), u".order_count"_qs);
    QVERIFY(!rows[1]->isHighlighted());
    // The popup must never take the keyboard focus, or typing in the query field would be
    // interrupted.
    QCOMPARE(popup->focusPolicy(), Qt::NoFocus);

    // Return takes the first match; the completed key closes the popup.
    Q_EMIT screen.view.queryField()->submitted();
    QCOMPARE(screen.model.draft(tool).query, u"$.orders"_qs);
    QVERIFY(!screen.view.suggestionsPopup());

    // After a "." on a list: its elements' keys and the functions.
    screen.model.setField(tool, &QelWorkbenchDraft::query, u"$.orders."_qs);
    // The pointer has to be fetched again: the popup it pointed to was dropped when the key was
    // completed.
    popup = screen.view.suggestionsPopup();
    QVERIFY(popup);
    QCOMPARE(popup->keyRows().size(), 0); // the list itself has no keys
    QVERIFY(popup->suggestions().functions);
    const auto functions = popup->findChildren<QAbstractButton *>(u"jsonQuery.function"_qs);
    QCOMPARE(functions.size(), 4);
    // Functions are picked by their position, so this index must change if their order does.
    functions[2]->click(); // "max()"
    QCOMPARE(screen.model.draft(tool).query, u"$.orders.max()"_qs);
    QVERIFY(!screen.view.suggestionsPopup());

    // Clicking a key row writes the prefix and the key.
    screen.model.setField(tool, &QelWorkbenchDraft::query, u"$.orders[*]."_qs);
    // The orders' keys come in document order, id, total, items, so row 1 is total. The click
    // replaces only what follows the last dot and keeps "$.orders[*]".
    screen.view.suggestionsPopup()->keyRows()[1]->click();
    QCOMPARE(screen.model.draft(tool).query, u"$.orders[*].total"_qs);

    // Return without a match leaves the query.
    screen.model.setField(tool, &QelWorkbenchDraft::query, u"$.zz"_qs);
    // No key starts with "zz", so Return has nothing to take and must not alter what was typed.
    Q_EMIT screen.view.queryField()->submitted();
    QCOMPARE(screen.model.draft(tool).query, u"$.zz"_qs);
}

// Changing the language goes through the view this time. It writes the mode to the draft and keeps
// the query text, even though "$." is a JSONPath form.
void tst_QelJSONQueryView::switchingToJMESPath()
{
    Screen screen;
    screen.set(shop, u"$."_qs);
    QVERIFY(screen.view.suggestionsPopup());
    screen.view.setMode(1);
    QCOMPARE(screen.model.draft(tool).mode, 1);
    QCOMPARE(screen.model.draft(tool).query, u"$."_qs);
    // Suggestions belong to JSONPath only, so the popup that was open a moment ago must close
    // although the query is unchanged.
    QVERIFY(!screen.view.suggestionsPopup());
    QCOMPARE(screen.view.modePicker()->selected(), QSet<int>{1});
    QCOMPARE(screen.view.queryField()->lineEdit()->placeholderText(), u"orders[*].id"_qs);

    screen.model.setField(tool, &QelWorkbenchDraft::query, u"orders[*].id"_qs);
    QCOMPARE(screen.status(), u"3 results | JMESPath"_qs);
    QCOMPARE(screen.badge(), u"3 results"_qs);
}

// The copied text must be the complete indented JSON of the result, not a single match or the
// query.
void tst_QelJSONQueryView::copyTakesTheWholeResult()
{
    FakeClipboard clipboard;
    Screen screen;
    // The fake replaces the clipboard for this view only, so the system one stays untouched. It is
    // declared before the screen and therefore outlives the view that holds its address.
    QelEnvironment::set<QelClipboardKey>(&screen.view, &clipboard);
    screen.set(shop, u"$.orders[*].id"_qs);
    screen.view.copyButton()->click();
    QCOMPARE(clipboard.text, u"[\n  \"a1\",\n  \"a2\",\n  \"a3\"\n]"_qs);
}

// Uses a document large enough to be evaluated off the main thread, so results arrive later and
// the state in between can be checked too.
void tst_QelJSONQueryView::largeDocumentEvaluatesInTheBackground()
{
    Screen screen;
    QString text = u"{\"orders\":["_qs;
    // arg(i) fills both %1 places, so every order has its own id and total. Each one ends in a
    // comma, which is why a last element is added after the loop to keep the JSON valid.
    for (int i = 0; text.size() < 200'000; ++i)
        text += u"{\"id\":\"o%1\",\"total\":%1},"_qs.arg(i);
    text += u"{\"id\":\"last\",\"total\":0}]}"_qs;
    // Each element holds "id" once as a key, so this counts the orders, the last one included,
    // without parsing.
    const qsizetype orders = text.count(u"\"id\"");
    screen.set(text, QString());
    // Nothing is read on the main thread: the empty result with a blank query until the first one arrives.
    QCOMPARE(screen.status(), u"Valid JSON | "_qs);
    // The macro keeps the event loop running while it waits, which lets the background result be
    // delivered; a plain QCOMPARE would fail at once.
    QTRY_COMPARE_WITH_TIMEOUT(screen.status(), u"Valid JSON | %1 orders"_qs.arg(orders), 10000);
    QVERIFY(!screen.view.shownResult().examples.isEmpty());

    screen.model.setField(tool, &QelWorkbenchDraft::query, u"$.orders.length()"_qs);
    QVERIFY(!screen.view.shownResult().examples.isEmpty()); // the previous result stays meanwhile
    QTRY_COMPARE_WITH_TIMEOUT(screen.status(), u"1 result | JSONPath"_qs, 10000);
    // Checks the value itself, as the status "1 result" would read the same for any number.
    QCOMPARE(screen.view.shownResult().text, QString::number(orders));
}

// Widgets need a full application object, so this test can't use the guiless main.
QTEST_MAIN(tst_QelJSONQueryView)
#include "tst_QelJSONQueryView.moc"
