/*
 * Checks the XPath evaluation itself, without a view or a model: text and expression go in, and a
 * Result comes back with an error, matches, a scalar or example expressions. Most tests are tables
 * whose rows pass through run(), with documents from catalog or items() whose line numbers and
 * values are known. The others call the helpers for syntax messages, function names and line lists
 * directly. Expected lines count from 1 and match ids from 0.
 */
#include "DesktopWorkspace/Tools/XPath/QelXPathTool.h"
#include "DesktopWorkspace/Tools/XPath/QelXPathScreen.h"

#include <QTest>

using namespace DesktopWorkspace;
using namespace DesktopWorkspace::QelXPathTool;

namespace {

const QString catalog = QStringLiteral(
    "<catalog>\n"
    "  <book id=\"b1\"><title>Alpha</title><price>10.5</price></book>\n"
    "  <book id=\"b2\"><title>Beta</title><price>20</price></book>\n"
    "  <!-- <book id=\"hidden\"/> -->\n"
    "  <book id=\"b3\">\n"
    "    <title>Gamma</title><price>35</price></book>\n"
    "</catalog>");

Result run(const QString &text, const QString &query)
{
    return evaluate(Input{text, query});
}

QString items(int count, const QString &lineEnd = QStringLiteral("\n"))
{
    QString text = QStringLiteral("<root>") + lineEnd;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("<item><price>%1</price></item>").arg(i + 1) + lineEnd;
    return text + QStringLiteral("</root>");
}

} // namespace

class TestQelXPathTool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void documentFailures_data();
    void documentFailures();
    void expressionFailures_data();
    void expressionFailures();
    void matches();
    void matchLimit();
    void scalars_data();
    void scalars();
    void scalarExamplesLeaveOutTheExpression();
    void functionNames_data();
    void functionNames();
    void examples_data();
    void examples();
    void paths_data();
    void paths();
    void lines_data();
    void lines();
    void snippets();
    void lineList_data();
    void lineList();
};

void TestQelXPathTool::documentFailures_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<bool>("hasColumn");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("refused"); // for what it declares, not for its syntax
    QTest::addRow("doctype") << "<a/>\n<!doctype a>" << 1 << false
                             << "DTD and entity declarations are not expanded in this inspector." << true;
    QTest::addRow("entity") << "<a>\n<! ENTITY x 'y'></a>" << 1 << false
                            << "DTD and entity declarations are not expanded in this inspector." << true;
    // The message itself names the line where b was opened, besides the line of the error.
    QTest::addRow("mismatch") << "<a>\n<b></a>" << 2 << true << "Opening and ending tag mismatch: b line 2 and a" << false;
    // Blank text is still parsed and reported as an error, unlike a blank expression, which leads
    // to examples.
    QTest::addRow("blanks") << "  " << 1 << true << "Start tag expected, '<' not found" << false;
}

void TestQelXPathTool::documentFailures()
{
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(bool, hasColumn);
    QFETCH(QString, message);
    const Result result = run(text, QStringLiteral("//a"));
    QVERIFY(result.xmlError);
    QCOMPARE(result.xmlError->line, line);
    // Only the presence of a column is checked here, not its value.
    QCOMPARE(result.xmlError->column.has_value(), hasColumn);
    QCOMPARE(result.xmlError->message, message);
    QFETCH(bool, refused);
    QCOMPARE(result.xmlRefused, refused);
    // Comparing with a Result that holds just these two fields proves that the rest stays at its
    // defaults: no matches, no scalar and no examples. The parentheses shield the commas in the
    // braces from the macro.
    QCOMPARE((Result{result.xmlError, refused}), result);
}

void TestQelXPathTool::expressionFailures_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("column");
    // The column is one past the end of the expression: "//a[" has 4 characters and gives 5,
    // "count(//a" has 9 and gives 10. A column of 0 in this table means that none is reported.
    QTest::addRow("missing bracket") << "//a[" << "Missing \u201c]\u201d at the end." << 5;
    QTest::addRow("missing parenthesis") << "count(//a" << "Missing \u201c)\u201d at the end." << 10;
    // The message names the function as it was written, with the prefix if there is one.
    QTest::addRow("function outside XPath 1.0") << "upper-case(//a)" << "\u201cupper-case()\u201d isn\u2019t an XPath 1.0 function." << 0;
    QTest::addRow("prefixed function") << "fn:count(//a)" << "\u201cfn:count()\u201d isn\u2019t an XPath 1.0 function." << 0;
    // The double quote opens a string that never ends. The apostrophe within it is plain text and
    // closes nothing.
    QTest::addRow("open quote") << "//a[@x=\"it's]" << "A quote is not closed." << 0;
    QTest::addRow("quote inside other quotes") << "//a[@x=\"'\"] +" << "A quote is not closed." << 0;
    QTest::addRow("other") << "//a//" << "Check the expression. XPath 1.0 syntax is expected." << 0;
    // The inner count walks the whole document again for each element. This is valid XPath, but
    // the run has to be stopped with a message instead of being left to finish.
    QTest::addRow("quadratic") << "//*[count(//*) > 0]"
                               << "This XPath needs too much work for this document. Try a narrower expression." << 0;
}

void TestQelXPathTool::expressionFailures()
{
    QFETCH(QString, query);
    QFETCH(QString, message);
    QFETCH(int, column);
    // 3000 items with their prices and the root make 6001 elements, so the quadratic case would
    // need about 36 million visits. The other cases fail on their syntax or function names
    // whatever the size.
    const Result result = run(items(3000), query);
    QCOMPARE(result.queryError, message);
    // Turns the 0 of the table into the empty optional that the result holds.
    QCOMPARE(result.queryColumn, column ? std::optional<int>(column) : std::nullopt);
    QVERIFY(result.matches.isEmpty() && !result.scalar);
}

void TestQelXPathTool::matches()
{
    // Two brackets are open here. The message names the one opened first, since its partner has to
    // come last: the full ending would be ")]".
    QCOMPARE(syntaxMessage(u"//a[b("), QStringLiteral("Missing \u201c]\u201d at the end."));
    const Result result = run(items(3), QStringLiteral("//item"));
    QCOMPARE(result.matches.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(result.matches[i].id, i);
        QCOMPARE(result.matches[i].path, QStringLiteral("/root/item[%1]").arg(i + 1));
        QCOMPARE(result.matches[i].line, i + 2);
    }
    const Result none = run(items(3), QStringLiteral("//missing"));
    // Finding nothing is not an error; the result equals a default one and has no examples either.
    QCOMPARE(none, Result{});
    // The evaluation counts a line break as blank and offers examples, whereas the status and
    // trailing label of the screen treat it as an expression.
    const Result blank = run(items(3), QStringLiteral(" \n "));
    QVERIFY(!blank.examples.isEmpty());
    QVERIFY(blank.matches.isEmpty() && !blank.queryError && !blank.scalar);
    // The parenthesis in the quoted text must not count as an open one.
    QVERIFY(run(items(3), QStringLiteral("contains(., 'x(')")).scalar);
}

void TestQelXPathTool::matchLimit()
{
    const Result result = run(items(2500), QStringLiteral("//item"));
    // The list stops at maximumMatches, here 2000, while matchCount goes on to the true total of
    // 2500. The status needs both numbers: one for its text, the other for the fact about what is
    // shown.
    QCOMPARE(result.matches.size(), maximumMatches);
    QCOMPARE(result.matches.last().path, QStringLiteral("/root/item[2000]"));
    QCOMPARE(result.matches.last().line, 2001);
    QCOMPARE(result.matchCount, 2500);
    const auto status = QelXPathScreen::status(items(2500), QStringLiteral("//item"), result);
    QCOMPARE(status.text, QStringLiteral("2500 matches"));
    QCOMPARE(status.facts.first(), QStringLiteral("First 2000 shown"));
}

void TestQelXPathTool::scalars_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    QTest::addColumn<Scalar>("scalar");
    // The values are the type, the result as text, a note on the nodes that went into it and their
    // number.
    QTest::addRow("count") << items(3) << "count(//item)" << Scalar{"number", "3", "3 nodes", 3};
    QTest::addRow("count one") << items(1) << "count(//item)" << Scalar{"number", "1", "1 node", 1};
    // With no nodes the note is empty and the number is absent, not 0.
    QTest::addRow("count none") << items(3) << "count(//none)" << Scalar{"number", "0", "", std::nullopt};
    // The sum covers all ten prices, 55, but the note writes out only the first eight terms before
    // the ellipsis.
    QTest::addRow("sum of ten") << items(10) << "sum(//price)"
                                << Scalar{"number", "55", "1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + \u2026", 10};
    QTest::addRow("sum of one") << items(1) << "sum(//price)" << Scalar{"number", "1", "1", 1};
    // The number of nodes read is kept although a boolean has no note.
    QTest::addRow("boolean") << items(1) << "boolean(//item)" << Scalar{"boolean", "true", "", 1};
    // An expression that reads no nodes has no number of nodes.
    QTest::addRow("arithmetic") << items(1) << "1 + 2" << Scalar{"number", "3", "", std::nullopt};
    QTest::addRow("fraction") << items(1) << "5 div 2" << Scalar{"number", "2.5", "", std::nullopt};
    // As xmllint --xpath writes them through string(): 3.21, 0.3 and 0.333333333333333.
    const QString times = u"<r><t time=\"1.1\"/><t time=\"2.11\"/><t time=\"0.1\"/><t time=\"0.2\"/></r>"_qs;
    QTest::addRow("sum of decimals") << times << "sum(//t[position() < 3]/@time)" << Scalar{"number", "3.21", "1.1 + 2.11", 2};
    QTest::addRow("sum of tenths") << times << "sum(//t[position() > 2]/@time)" << Scalar{"number", "0.3", "0.1 + 0.2", 2};
    // A sum of many decimals is their exact sum, as Python's Decimal adds them: the double sum
    // of ten thousand tenths reads 1000.00000000016.
    QString tenths = u"<r>"_qs;
    for (int i = 0; i < 10'000; ++i)
        tenths += u"<v>0.1</v>"_qs;
    tenths += u"<v>-0.419</v><v>12789.838</v></r>"_qs;
    // Ten thousand tenths make 1000, and -0.419 + 12789.838 adds 12789.419, which gives 13789.419
    // over 10,002 nodes.
    QTest::addRow("sum of many decimals") << tenths << "sum(//v)"
                                          << Scalar{"number", "13789.419", "0.1 + 0.1 + 0.1 + 0.1 + 0.1 + 0.1 + 0.1 + 0.1 + \u2026", 10'002};
    // Only a plain sum gets its terms written out. Once the sum is part of a larger expression,
    // note and number stay empty.
    QTest::addRow("whole sum of decimals") << times << "sum(//t[position() > 2]/@time) * 10"
                                           << Scalar{"number", "3", "", std::nullopt};
    QTest::addRow("a third") << times << "1 div 3" << Scalar{"number", "0.333333333333333", "", std::nullopt};
    // Division by zero follows floating-point rules in XPath and gives Infinity, not an error.
    QTest::addRow("infinite") << items(1) << "1 div 0" << Scalar{"number", "Infinity", "", std::nullopt};
    // The attribute does not exist, and the number of an empty node set is NaN.
    QTest::addRow("not a number") << items(1) << "number(//item/@floor)" << Scalar{"number", "NaN", "", std::nullopt};
    QTest::addRow("string") << catalog << "string(//book[1]/title)" << Scalar{"string", "Alpha", "", 1};
}

void TestQelXPathTool::scalars()
{
    QFETCH(QString, text);
    QFETCH(QString, query);
    QFETCH(Scalar, scalar);
    const Result result = run(text, query);
    QCOMPARE(result.scalar, scalar);
    QVERIFY(result.matches.isEmpty() && !result.queryError);
}

void TestQelXPathTool::scalarExamplesLeaveOutTheExpression()
{
    // The tab and the space around the expression must not keep it from being recognised as one of
    // the examples.
    const Result result = run(catalog, QStringLiteral("\tcount(//book) "));
    QVERIFY(result.scalar);
    QStringList queries;
    for (const QelTryExample &example : result.scalarExamples)
        queries.append(example.query);
    // Without count(//book) the other three keep their order.
    QCOMPARE(queries, (QStringList{"//book[price > 20]/@id", "sum(//book/price)", "string(//book[1]/title)"}));
    // These follow-up examples are kept apart from the ones offered for a blank expression.
    QVERIFY(result.examples.isEmpty());
}

void TestQelXPathTool::functionNames_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QStringList>("names");
    QTest::addRow("two calls") << "count(//a) + sum(//b/@c)" << QStringList{"count", "sum"};
    // Text in quotes is skipped, so f is not reported.
    QTest::addRow("quoted parentheses") << "//a[contains(., 'f(x)')]" << QStringList{"contains"};
    QTest::addRow("space before parenthesis") << "count (//a)" << QStringList{"count"};
    // Axis names before "::" are left out, but node is listed: it is a node test that looks just
    // like a call.
    QTest::addRow("axes") << "child::para/following-sibling::node()" << QStringList{"node"};
    QTest::addRow("prefix") << "fn:upper-case(x)" << QStringList{"fn:upper-case"};
    // Names come in order of appearance, and repeats are kept.
    QTest::addRow("repeats") << "not(not(true()))" << QStringList{"not", "not", "true"};
}

void TestQelXPathTool::functionNames()
{
    QFETCH(QString, expression);
    QFETCH(QStringList, names);
    QCOMPARE(QelXPathTool::functionNames(expression), names);
}

void TestQelXPathTool::examples_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QelTryExample>>("examples");
    // The element that occurs most often gives the examples. The prices average about 21.8, and
    // the threshold offered is 20.
    QTest::addRow("catalog") << catalog
                             << QList<QelTryExample>{{"count(//book)", "How many book elements"},
                                                     {"//book[price > 20]/@id", "Book over 20"},
                                                     {"sum(//book/price)", "Total of every price"},
                                                     {"string(//book[1]/title)", "The first title"}};
    // When no name repeats, the root is counted, and its first child serves for the string
    // example.
    QTest::addRow("all names differ") << "<root><a/><b/></root>"
                                      << QList<QelTryExample>{{"count(//root)", "How many root elements"},
                                                              {"string(//root[1]/a)", "The first a"}};
    // x and y both occur three times; x wins because it comes first in the document.
    QTest::addRow("first of equal counts") << "<r><x/><y/><y/><x/><y/><x/></r>"
                                           << QList<QelTryExample>{{"count(//x)", "How many x elements"}};
    // " 42 " still counts as a number, so n has the values 42 and 8, an average of 25 and a
    // threshold of 20.
    QTest::addRow("spaces trimmed, line breaks not") << "<r><i><n> 42 </n><m>\n7\n</m></i><i><n>8</n></i></r>"
                                                     << QList<QelTryExample>{{"count(//i)", "How many i elements"},
                                                                             {"//i[n > 20]", "I over 20"},
                                                                             {"sum(//i/n)", "Total of every n"},
                                                                             {"string(//i[1]/n)", "The first n"}};
    // The average is -0.75, yet the threshold offered is 1, so it does not go down to zero or
    // below here.
    QTest::addRow("small average") << "<r><i><v>0.5</v></i><i><v>-2</v></i></r>"
                                   << QList<QelTryExample>{{"count(//i)", "How many i elements"},
                                                           {"//i[v > 1]", "I over 1"},
                                                           {"sum(//i/v)", "Total of every v"}};
    // A value of inf leaves no threshold or sum to offer, and only the count remains.
    QTest::addRow("no usable threshold") << "<r><i><v>inf</v></i><i><v>1</v></i></r>"
                                         << QList<QelTryExample>{{"count(//i)", "How many i elements"}};
    // The c element holds another element instead of text, so there is no value to compare, add or
    // show.
    QTest::addRow("no text leaf") << "<r><i><c><d/></c></i><i/></r>"
                                  << QList<QelTryExample>{{"count(//i)", "How many i elements"}};
    QTest::addRow("root without children") << "<r/>" << QList<QelTryExample>{{"count(//r)", "How many r elements"}};
}

void TestQelXPathTool::examples()
{
    QFETCH(QString, text);
    QFETCH(QList<QelTryExample>, examples);
    // The examples depend on the document alone, so the expression is left empty.
    const Result result = run(text, QString());
    QCOMPARE(result.examples, examples);
}

void TestQelXPathTool::paths_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("paths");
    QTest::addRow("attribute of the second book") << catalog << "//book[2]/@id" << QStringList{"/catalog/book[2]/@id"};
    // An index appears only where siblings share a name: the second book needs one, its single
    // title does not.
    QTest::addRow("only title") << catalog << "//book[2]/title" << QStringList{"/catalog/book[2]/title"};
    QTest::addRow("single child") << "<root><item/></root>" << "//item" << QStringList{"/root/item"};
    // The comment between the two a elements does not shift their index. Results come in document
    // order, so the comment is first although the expression names it last.
    QTest::addRow("comment is no sibling") << "<r><a/><!--c--><a>t</a></r>" << "//a[2]/text() | //comment()"
                                           << QStringList{"/r/comment()", "/r/a[2]/text()"};
    // A processing instruction is shown by its target name.
    QTest::addRow("processing instruction") << "<r><?p x?></r>" << "//processing-instruction()" << QStringList{"/r/p"};
    QTest::addRow("document") << "<r/>" << "/" << QStringList{"/"};
    // The prefix works in the expression because the document declares it.
    QTest::addRow("prefixed") << "<p:r xmlns:p=\"urn:p\"><p:i/><p:i/></p:r>" << "//p:i" << QStringList{"/p:r/p:i[1]", "/p:r/p:i[2]"};
}

void TestQelXPathTool::paths()
{
    QFETCH(QString, text);
    QFETCH(QString, query);
    QFETCH(QStringList, paths);
    QStringList found;
    for (const Match &match : run(text, query).matches)
        found.append(match.path);
    QCOMPARE(found, paths);
}

void TestQelXPathTool::lines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QList<std::optional<int>>>("lines");
    using Lines = QList<std::optional<int>>;
    QTest::addRow("comment hides a start tag") << catalog << "//book/@id" << Lines{2, 3, 5};
    // CR LF is one line break; counting both characters would double the distances.
    QTest::addRow("CR LF") << items(3, QStringLiteral("\r\n")) << "//price" << Lines{2, 3, 4};
    QTest::addRow("tag over several lines") << "<r>\n<a\n x=\"1\"\n/></r>" << "//a/@x" << Lines{2};
    QTest::addRow("cdata hides a start tag") << "<r><![CDATA[\n<a>\n]]>\n<a/></r>" << "//a" << Lines{4};
    QTest::addRow("text of an element") << "<r>\n<a>x</a></r>" << "//a/text()" << Lines{2};
    // The document node has no start tag and thus no line.
    QTest::addRow("document has none") << "<r/>" << "/" << Lines{std::nullopt};
}

void TestQelXPathTool::lines()
{
    QFETCH(QString, text);
    QFETCH(QString, query);
    QFETCH(QList<std::optional<int>>, lines);
    QList<std::optional<int>> found;
    for (const Match &match : run(text, query).matches)
        found.append(match.line);
    QCOMPARE(found, lines);
}

void TestQelXPathTool::snippets()
{
    const Result attribute = run(QStringLiteral("<a x=\"1 &amp; 2\"> t </a>"), QStringLiteral("//@x | //text()"));
    // An attribute is shown as name and value, with the entity resolved to a plain ampersand.
    QCOMPARE(attribute.matches.value(0).snippet, QStringLiteral("x=\"1 & 2\""));
    // The blanks around the text are trimmed.
    QCOMPARE(attribute.matches.value(1).snippet, QStringLiteral("t"));
    // The root tag, ten children and the end tag make exactly twelve lines, the longest snippet
    // that is shown whole.
    QString twelve = QStringLiteral("<r>\n");
    for (int i = 0; i < 10; ++i)
        twelve += QStringLiteral("<i/>\n");
    twelve += QStringLiteral("</r>");
    QCOMPARE(run(twelve, QStringLiteral("/r")).matches.value(0).snippet, twelve);
    // One more child makes thirteen lines. The snippet then keeps the first twelve and adds a line
    // with an ellipsis, so the count is 13 again although the last line is not from the document.
    const QString thirteen = QString(twelve).replace(QStringLiteral("<r>\n"), QStringLiteral("<r>\n<j/>\n"));
    const QStringList cut = run(thirteen, QStringLiteral("/r")).matches.value(0).snippet.split(u'\n');
    QCOMPARE(cut.size(), 13);
    QCOMPARE(cut.last(), QStringLiteral("\u2026"));
    QCOMPARE(cut.first(12), thirteen.split(u'\n').first(12));
}

void TestQelXPathTool::lineList_data()
{
    QTest::addColumn<QList<int>>("lines");
    QTest::addColumn<std::optional<QString>>("text");
    // An empty list gives no text at all, not an empty one.
    QTest::addRow("none") << QList<int>{} << std::optional<QString>();
    // Duplicates are removed before the wording is chosen, so 4 and 4 read as a single "Line".
    QTest::addRow("one") << QList<int>{4, 4} << std::optional<QString>("Line 4");
    QTest::addRow("sorted, distinct") << QList<int>{9, 2, 9} << std::optional<QString>("Lines 2, 9");
    // Sorting comes before the cut, so the six lowest lines are kept whatever the order of the
    // input.
    QTest::addRow("more than six") << QList<int>{8, 7, 6, 5, 4, 3, 2, 1}
                                   << std::optional<QString>("Lines 1, 2, 3, 4, 5, 6, \u2026");
}

void TestQelXPathTool::lineList()
{
    QFETCH(QList<int>, lines);
    QFETCH(std::optional<QString>, text);
    QCOMPARE(formatLineList(lines), text);
    // The position is built from line and column alone; the message is left empty here. Without a
    // column the text ends after the line.
    QCOMPARE((QelSourceError{3, 14, {}}.positionText()), QStringLiteral("Line 3, column 14"));
    QCOMPARE((QelSourceError{3, std::nullopt, {}}.positionText()), QStringLiteral("Line 3"));
}

// Runs without an application object, so these tests must not need an event loop or widgets.
QTEST_APPLESS_MAIN(TestQelXPathTool)
#include "tst_QelXPathTool.moc"
