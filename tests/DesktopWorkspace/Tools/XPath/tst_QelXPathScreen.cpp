/*
 * Checks what the XPath screen derives from an evaluation: the status line, the trailing label of
 * the query, line tints, error sentences, the find filter and the state of the results. The table
 * tests evaluate real text and hand the result to the QelXPathScreen functions, while a few build
 * a Result by hand. The last three drive a QelXPathView over a model, where the size of the text
 * decides whether the result is there at once or arrives through the event loop.
 */
#include "ScreenKit/QelPaneCard.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"
#include "DesktopWorkspace/Tools/XPath/QelXPathScreen.h"
#include "DesktopWorkspace/Tools/XPath/QelXPathView.h"

#include <QTest>

using namespace DesktopWorkspace;
using namespace DesktopWorkspace::QelXPathTool;
namespace Screen = DesktopWorkspace::QelXPathScreen;

namespace {

// Only the line differs between these matches; the id stays 0, so they suit checks that look at
// lines alone.
Match matchOn(int line)
{
    return Match{0, QStringLiteral("/a"), QStringLiteral("<a/>"), line};
}

QString threeItems()
{
    return QStringLiteral("<root>\n<item/>\n<item/>\n<item/>\n</root>");
}

} // namespace

class TestQelXPathScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void status_data();
    void status();
    void trailing_data();
    void trailing();
    void tintsAndErrors();
    void sentences_data();
    void sentences();
    void findFilter();
    void smallTextIsEvaluatedWhileDrawing();
    void largeTextComesFromTheBackground();
    void pickedExampleBecomesTheExpression();
};

void TestQelXPathScreen::status_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("facts");
    QTest::addColumn<bool>("canFix");
    QTest::addRow("empty text") << "" << "//a" << "" << QStringList{} << true;
    // The second line has seven characters, so column 8 is the place just after the mismatched end
    // tag.
    QTest::addRow("invalid xml") << "<a>\n<b></a>" << "//a" << "Invalid XML" << QStringList{"Line 2, column 8"} << true;
    // Refused for what it declares, not for its syntax: no fix applies.
    QTest::addRow("refused xml") << "<!DOCTYPE a><a/>" << "//a" << "Invalid XML" << QStringList{"Line 1"} << false;
    // Spaces and tabs count as no expression, so the status speaks of the XML alone. A line break
    // does not count as blank here, and the next case reports a search without matches.
    QTest::addRow("spaces only") << threeItems() << "  \t" << "Valid XML" << QStringList{"XPath 1.0"} << true;
    QTest::addRow("line break only") << threeItems() << "\n" << "No matches" << QStringList{"XPath 1.0"} << true;
    // "//a[" has four characters; the column points one past the end, where the bracket is
    // missing. canFixInput is false because the fault is in the expression and not in the XML.
    QTest::addRow("invalid xpath with column") << threeItems() << "//a[" << "Invalid XPath" << QStringList{"Column 5"} << false;
    QTest::addRow("function outside XPath 1.0") << threeItems() << "upper-case(//a)" << "Invalid XPath" << QStringList{} << false;
    QTest::addRow("count") << threeItems() << "count(//item)" << "Returns a number" << QStringList{"3 nodes read"} << true;
    QTest::addRow("no matches") << threeItems() << "//none" << "No matches" << QStringList{"XPath 1.0"} << true;
    // xmllint counts 0 for //dependency/artifactId here too, and 1 with local-name().
    QTest::addRow("default namespace")
        << "<project xmlns=\"http://maven.apache.org/POM/4.0.0\">\n<dependency><artifactId>a</artifactId></dependency>\n</project>"
        << "//dependency/artifactId" << "No matches" << QStringList{"XPath 1.0", "Default namespace"} << true;
    QTest::addRow("matches") << threeItems() << "//item" << "3 matches" << QStringList{"Lines 2, 3, 4"} << true;
    QTest::addRow("one match") << threeItems() << "/root" << "1 match" << QStringList{"Line 1"} << true;
    QTest::addRow("entity declaration") << "<!DOCTYPE r [<!ENTITY x \"y\">]><r>&x;</r>" << "//r" << "Invalid XML"
                                        << QStringList{"Line 1"} << false;
}

void TestQelXPathScreen::status()
{
    QFETCH(QString, xml);
    QFETCH(QString, query);
    QFETCH(QString, text);
    QFETCH(QStringList, facts);
    QFETCH(bool, canFix);
    // The status gets the text and the query besides the result, because an empty Result alone
    // cannot tell missing input from a search without matches.
    const Screen::Status status = Screen::status(xml, query, evaluate({xml, query}));
    QCOMPARE(status.text, text);
    QCOMPARE(status.facts, facts);
    QCOMPARE(status.canFixInput, canFix);
}

void TestQelXPathScreen::trailing_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("text");
    QTest::addRow("empty xml") << "" << "//a" << "";
    QTest::addRow("error") << threeItems() << "//a[" << "Error";
    QTest::addRow("number") << threeItems() << "count(//item)" << "Number";
    QTest::addRow("boolean") << threeItems() << "boolean(//item)" << "Boolean";
    QTest::addRow("count") << threeItems() << "//item" << "3 matches";
    QTest::addRow("none") << threeItems() << "//none" << "0 matches";
    // The same split as in the status table: a line break is an expression with 0 matches, while
    // spaces alone give no label.
    QTest::addRow("line break only") << threeItems() << "\n" << "0 matches";
    QTest::addRow("spaces only") << threeItems() << "  " << "";
    QTest::addRow("invalid xml") << "<a>" << "//a" << "";
}

void TestQelXPathScreen::trailing()
{
    QFETCH(QString, xml);
    QFETCH(QString, query);
    QFETCH(QString, text);
    const auto trailing = Screen::queryTrailing(xml, query, evaluate({xml, query}));
    // A missing label and an empty one compare equal here, so the table does not tell them apart.
    QCOMPARE(trailing ? trailing->text : QString(), text);
}

void TestQelXPathScreen::tintsAndErrors()
{
    Result result;
    result.matches = {matchOn(4), matchOn(4), matchOn(9), Match{3, {}, {}, std::nullopt}};
    QCOMPARE(Screen::lineTints(result), (QelLineTints{{3, QelLineTint::hit}, {8, QelLineTint::hit}}));
    // The facts must come from the given result: the text has no a element, and evaluating it
    // again would find nothing.
    QCOMPARE(Screen::status(threeItems(), "//a", result).facts, QStringList{"Lines 4, 9"});
    QList<Match> eight;
    for (int line = 1; line <= 8; ++line)
        eight.append(matchOn(line));
    result.matches = eight;
    // Six lines are listed and the rest shrink to an ellipsis.
    QCOMPARE(Screen::status(threeItems(), "//a", result).facts, QStringList{"Lines 1, 2, 3, 4, 5, 6, \u2026"});

    const Result broken = evaluate({QStringLiteral("<a>\n<b></a>"), QStringLiteral("//a")});
    QCOMPARE(Screen::lineTints(broken), (QelLineTints{{1, QelLineTint::error}}));
    QCOMPARE(Screen::inlineError(broken), QStringLiteral("Line 2: Opening and ending tag mismatch: b line 2 and a"));
    // The failure is read from the result, not found by parsing the text again.
    QCOMPARE(Screen::resultsState(QStringLiteral("<a>"), QStringLiteral("//a"), broken), Screen::ResultsState::xmlFailure);
    QCOMPARE(Screen::resultsState(QString(), QStringLiteral("//a"), Result{}), Screen::ResultsState::pasteXML);
    QCOMPARE(Screen::resultsState(threeItems(), QStringLiteral("//none"), Result{}), Screen::ResultsState::noMatches);
}

void TestQelXPathScreen::sentences_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("sentence");
    // A message becomes a sentence by gaining a capital and a full stop, each only where it is
    // missing.
    QTest::addRow("generic") << "This isn\u2019t well-formed XML" << "This isn\u2019t well-formed XML.";
    QTest::addRow("refusal keeps one stop") << "DTD and entity declarations are not expanded in this inspector."
                                            << "DTD and entity declarations are not expanded in this inspector.";
    QTest::addRow("lower case") << "premature end of data" << "Premature end of data.";
}

void TestQelXPathScreen::sentences()
{
    QFETCH(QString, message);
    QFETCH(QString, sentence);
    QCOMPARE(Screen::sentence(message), sentence);
}

void TestQelXPathScreen::findFilter()
{
    const QList<Match> matches{{0, "/catalog/book[1]/@isbn", "isbn=\"1\"", 1}, {1, "/catalog/book[1]/title", "<title>ISBN list</title>", 2},
                               {2, "/catalog/book[2]/title", "<title>Other</title>", 3}};
    // The first match has the word in its path and snippet, the second only in its snippet and in
    // capitals. Both fields are searched and case is ignored.
    QCOMPARE(Screen::filtered(matches, QStringLiteral("isbn")).size(), 2);
    // Path and snippet are searched as one text joined by a space: "title" ends the path and
    // "<title>o" starts the snippet. Only "Other" fits, since the other title goes on with "ISBN".
    QCOMPARE(Screen::filtered(matches, QStringLiteral("title <title>o")).size(), 1);
    QCOMPARE(Screen::filtered(matches, QString()), matches);
}

void TestQelXPathScreen::smallTextIsEvaluatedWhileDrawing()
{
    QelWorkbenchModel model;
    QString text = QStringLiteral("<r><a/>");
    // Padding brings the text to one below 150,000: 7 characters before it, 149,988 spaces and 4
    // after it. All are ASCII, so characters and UTF-8 bytes agree.
    text += QString(149'999 - text.size() - 4, u' ') + QStringLiteral("</r>");
    QCOMPARE(text.toUtf8().size(), 149'999);
    QelWorkbenchDraft draft;
    draft.text = text;
    draft.query = QStringLiteral("//a");
    model.setDraft(draft, ToolKind::xpath);
    QelXPathView view(model);
    // Read straight after construction with no event loop in between, so the view must have
    // evaluated the text itself.
    QCOMPARE(view.shownResult().matches.size(), 1);
    QCOMPARE(view.resultsState(), Screen::ResultsState::matches);
    QVERIFY(!model.isWorking(ToolKind::xpath)); // the model is never asked
}

void TestQelXPathScreen::largeTextComesFromTheBackground()
{
    QelWorkbenchModel model;
    QString text = QStringLiteral("<r><a/>");
    // One character more than in the test above is enough to move the work to the background.
    text += QString(150'000 - text.size() - 4, u' ') + QStringLiteral("</r>");
    QelWorkbenchDraft draft;
    draft.text = text;
    draft.query = QStringLiteral("//a");
    model.setDraft(draft, ToolKind::xpath);
    QelXPathView view(model);
    QCOMPARE(view.shownResult(), Result{}); // nothing cached yet
    QVERIFY(QTest::qWaitFor([&] { return view.shownResult().matches.size() == 1; }, 5000));
    // A newer expression keeps the finished result on show until its own run ends.
    model.setField(ToolKind::xpath, &QelWorkbenchDraft::query, QStringLiteral("//r"));
    // No events have run since the edit, so the old path must still show. value(0) gives a default
    // Match for an empty list, which makes a lost result fail the comparison instead of reading
    // out of range.
    QCOMPARE(view.shownResult().matches.value(0).path, QStringLiteral("/r/a"));
    QVERIFY(QTest::qWaitFor([&] { return view.shownResult().matches.value(0).path == u"/r"; }, 5000));
}

void TestQelXPathScreen::pickedExampleBecomesTheExpression()
{
    QelWorkbenchModel model;
    model.setText(threeItems(), ToolKind::xpath);
    QelXPathView view(model);
    // Text without an expression leads to the examples.
    QCOMPARE(view.resultsState(), Screen::ResultsState::examples);
    view.pickQuery(QStringLiteral("count(//item)"));
    // Picking writes the expression into the model's draft and must leave the text there
    // untouched.
    QCOMPARE(model.draft(ToolKind::xpath).query, QStringLiteral("count(//item)"));
    QCOMPARE(model.draft(ToolKind::xpath).text, threeItems());
    QCOMPARE(view.resultsState(), Screen::ResultsState::scalar);
    view.setInputShown(false);
    // isHidden() reports an explicit hide even though the view itself is never shown; isVisible()
    // would be false either way.
    QVERIFY(view.inputCard()->isHidden());
}

QTEST_MAIN(TestQelXPathScreen)
#include "tst_QelXPathScreen.moc"
