/*
 * Checks QelXMLDocument along the whole path from loading text, through evaluating and walking the
 * tree, to writing it out again. Many tests compare a small literal text with a fixed result.
 * Others compare two routes to one answer: a large text with its small form, an expression with
 * and without brackets, or a number's text with what a Python peer finds. Varying inputs come from
 * a _data function, which Qt Test runs before calling the test of that name once per row. Apart
 * from the static text and document of the last test, no state passes from one test to another.
 */
#include "Engines/XML/QelXMLDocument.h"
#include "Engines/Query/QelXMLXPathSplit.h"
#include "Support/PythonPeer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTest>

using namespace DesktopWorkspace;

// Qt Test finds the tests through the meta-object, so they have to stay private slots of a
// Q_OBJECT class. A slot ending in _data is not run as a test; it is matched to its test by name,
// so the two must be renamed together.
class TestQelXMLDocument : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusal_data();
    void refusal();
    void loadErrors_data();
    void loadErrors();
    void neverReadsOutside();
    void minify_data();
    void minify();
    void pretty();
    void evaluate_data();
    void evaluate();
    void numbersAsXPathWritesThem_data();
    void numbersAsXPathWritesThem();
    void generatedNumbersAgreeWithLibxml2();
    void nodes();
    void quadraticExpressionRunsOutOfBudget();
    void boundedSerialisation();
    void laidOutWritesAsTheLibrary();
    void largeTextReadInPieces_data();
    void largeTextReadInPieces();
    void largeTextErrorIsTheWholeParse();
    void layoutInRunsIsTheWholeOne();
    void evaluationInRunsIsTheWholeOne_data();
    void evaluationInRunsIsTheWholeOne();
};

// The two flags are separate columns because the two modes refuse different things. A plain
// document type (true, false) is refused in one mode and passes the check in the other, while an
// entity declaration (true, true) is refused in both.
void TestQelXMLDocument::refusal_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("declaresEntity"); // refused also where a document type is kept
    QTest::addRow("doctype") << "<!DOCTYPE a><a/>" << true << false;
    QTest::addRow("html doctype") << "<!doctype html><html/>" << true << false;
    QTest::addRow("entity, space, lower case") << "<a><! entity x 'y'></a>" << true << true;
    QTest::addRow("entity in the internal subset") << "<!DOCTYPE a [<!ENTITY x 'y'>]><a>&x;</a>" << true << true;
    QTest::addRow("line break before the word") << "<!\nDocType a><a/>" << true << false;
    // The four rows from here are near misses: the word in a comment, another construct that opens
    // with the same two characters, a longer word that begins with the keyword, and the word as
    // plain text. They would be refused by a check that merely searched for the word.
    QTest::addRow("comment") << "<a><!-- DOCTYPE --></a>" << false << false;
    QTest::addRow("cdata") << "<a><![CDATA[x]]></a>" << false << false;
    QTest::addRow("longer word") << "<!DOCTYPEX a><a/>" << false << false;
    QTest::addRow("word elsewhere") << "<a>DOCTYPE</a>" << false << false;
}

// Runs a row through both detection functions, then through both loaders in both modes, so the
// detection and the loading cannot drift apart.
void TestQelXMLDocument::refusal()
{
    QFETCH(QString, text);
    QFETCH(bool, refused);
    QFETCH(bool, declaresEntity);
    QCOMPARE(QelXMLDocument::declaresDocumentType(text), refused);
    QCOMPARE(QelXMLDocument::declaresEntity(text), declaresEntity);
    for (const auto documentType : {QelXMLDocument::DocumentType::refused, QelXMLDocument::DocumentType::kept}) {
        const bool kept = documentType == QelXMLDocument::DocumentType::kept;
        const auto loaded = QelXMLDocument::load(text, documentType);
        // The same text as UTF-8 bytes takes the other entry point, which has to refuse the same
        // texts with an equal error.
        const auto fromBytes = QelXMLDocument::loadUtf8(text.toUtf8(), documentType);
        // The mode selects the flag that decides. For the row "doctype" (true, false) the kept
        // mode goes to the else branch and the refused mode stays here; for "entity in the
        // internal subset" (true, true) both modes stay here.
        if (kept ? declaresEntity : refused) {
            QVERIFY(!loaded && !fromBytes);
            // A refusal: the document is refused for what it declares, which no repair mends.
            const QelXMLDocument::LoadError expected{
                1, std::nullopt, kept ? QelXMLDocument::entityRefusalMessage() : QelXMLDocument::refusalMessage(), true};
            QCOMPARE(loaded.error(), expected);
            QCOMPARE(fromBytes.error(), expected);
        } else {
            // Only agreement is asked for, not success: a text that passes the check can still be
            // malformed, as the row with the longer word is, and then both loaders must fail.
            QCOMPARE(loaded.has_value(), fromBytes.has_value());
        }
    }
}

void TestQelXMLDocument::loadErrors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("fragment");
    // The error belongs to the line of the closing tag that does not fit, the third, and not to
    // the second, where the unclosed element was opened.
    QTest::addRow("mismatched tag") << "<a>\n  <b>\n</a>" << 3 << "mismatch";
    QTest::addRow("blanks") << "   " << 1 << "";
    QTest::addRow("two roots") << "<a/>\n<b/>" << 2 << "";
    // XML predefines five entities (lt, gt, amp, apos and quot). Names known from HTML are
    // undeclared, and the message has to carry the name so that a reader can find it.
    QTest::addRow("undeclared entity") << "<a>&nbsp;</a>" << 1 << "nbsp";
}

// Checks the line exactly but the message just for a fragment in any case, which leaves its
// remaining wording free to change.
void TestQelXMLDocument::loadErrors()
{
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(QString, fragment);
    const auto loaded = QelXMLDocument::load(text);
    QVERIFY(!loaded);
    QCOMPARE(loaded.error().line, line);
    QVERIFY(!loaded.error().message.isEmpty());
    QVERIFY2(loaded.error().message.contains(fragment, Qt::CaseInsensitive), qPrintable(loaded.error().message));
    // The column is optional; when there is one it counts from 1, so 0 must not be used to mean
    // that it is unknown.
    if (loaded.error().column)
        QVERIFY(*loaded.error().column >= 1);
}

void TestQelXMLDocument::neverReadsOutside()
{
    // An encoding declaration does not change how the bytes are read, and an external
    // reference cannot be declared at all.
    const auto latin = QelXMLDocument::load(QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\u00e9\u20ac</a>"));
    QVERIFY(latin);
    // The euro sign does not exist in ISO-8859-1, so getting it back intact shows that the
    // declared encoding was not applied. Reading the bytes as declared would turn both characters
    // into several wrong ones.
    QCOMPARE(latin->rootElement().stringValue(), QStringLiteral("\u00e9\u20ac"));
    QVERIFY(!QelXMLDocument::load(QStringLiteral("<!DOCTYPE a SYSTEM \"file:///etc/passwd\"><a>&x;</a>")));
    const auto xinclude = QelXMLDocument::load(
        QStringLiteral("<a xmlns:xi=\"http://www.w3.org/2001/XInclude\"><xi:include href=\"/etc/passwd\"/></a>"));
    QVERIFY(xinclude);
    // The include element stays an ordinary element without text. Had it been expanded, the
    // content of the named file would appear in the root's string value.
    QCOMPARE(xinclude->rootElement().stringValue(), QString());
}

// A run of blanks goes only where the element holding it has no other text. Names like pre and
// textarea, in any case, protect everything below them.
void TestQelXMLDocument::minify_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("minified");
    QTest::addRow("element-only content") << "<a>\n  <b>1</b>\n  <c/>\n</a>" << "<a><b>1</b><c/></a>";
    QTest::addRow("pre keeps inside") << "<a>\n <pre>\n  x\n  <i> y </i>\n </pre>\n</a>"
                                      << "<a><pre>\n  x\n  <i> y </i>\n </pre></a>";
    QTest::addRow("any case of textarea") << "<a> <TextArea> <b/> </TextArea> </a>" << "<a><TextArea> <b/> </TextArea></a>";
    QTest::addRow("mixed content keeps its blanks") << "<p>word <b>bold</b>\n</p>" << "<p>word <b>bold</b>\n</p>";
    // Shows that the decision is taken per element and is not inherited: the outer element has the
    // text "x" and keeps its blanks, while the inner one holds nothing but blanks and an element
    // and loses them.
    QTest::addRow("child judged on its own") << "<p>x <q>\n <r/>\n</q></p>" << "<p>x <q><r/></q></p>";
}

void TestQelXMLDocument::minify()
{
    QFETCH(QString, text);
    QFETCH(QString, minified);
    auto document = QelXMLDocument::load(text);
    QVERIFY(document);
    // Changes the tree in place from the document node down; the serialisation after it adds no
    // layout of its own, so the text shows exactly which blanks are left.
    minifyXMLWhitespace(document->documentNode());
    QCOMPARE(document->serialized(false), minified);
}

void TestQelXMLDocument::pretty()
{
    auto document = QelXMLDocument::load(QStringLiteral("<?xml version=\"1.0\"?><a><b>1</b><c x=\"2\"/></a>"));
    QVERIFY(document);
    // Three rules show in one text: the declaration gains the encoding, an element holding text
    // stays on one line, and there is no line break after the root's end. The layout from laidOut
    // differs in the last point, since it ends with a line break.
    QCOMPARE(document->serialized(true),
             QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>\n  <b>1</b>\n  <c x=\"2\"/>\n</a>"));
}

// The value column is text for all four result types; for a node set it holds the number of nodes
// and not their content.
void TestQelXMLDocument::evaluate_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("value");
    QTest::addRow("node set") << "//b" << int(QelXPathValue::Type::nodeSet) << "2";
    QTest::addRow("attributes") << "//b/@id" << int(QelXPathValue::Type::nodeSet) << "2";
    QTest::addRow("empty") << "//missing" << int(QelXPathValue::Type::nodeSet) << "0";
    QTest::addRow("count") << "count(//b)" << int(QelXPathValue::Type::number) << "2";
    QTest::addRow("boolean") << "boolean(//b)" << int(QelXPathValue::Type::boolean) << "true";
    QTest::addRow("string") << "string(//b[2])" << int(QelXPathValue::Type::string) << "y";
    // The prefix is declared on the document's root and nothing is registered before the call, so
    // evaluate has to know the root's prefixes by itself.
    QTest::addRow("prefixed name") << "//p:c" << int(QelXPathValue::Type::nodeSet) << "1";
}

void TestQelXMLDocument::evaluate()
{
    QFETCH(QString, expression);
    QFETCH(int, type);
    QFETCH(QString, value);
    auto document = QelXMLDocument::load(
        QStringLiteral("<a xmlns:p=\"urn:p\"><b id=\"1\">x</b><b id=\"2\">y</b><p:c/></a>"));
    QVERIFY(document);
    const auto result = document->evaluate(expression);
    QVERIFY(result);
    QCOMPARE(int(result->type), type);
    // The type was compared just above, so the branch taken here is the one the row expects, and
    // only the member that belongs to that type is read.
    switch (result->type) {
    case QelXPathValue::Type::nodeSet:
        QCOMPARE(QString::number(result->nodes.size()), value);
        break;
    case QelXPathValue::Type::number:
        QCOMPARE(QString::number(result->number), value);
        break;
    case QelXPathValue::Type::boolean:
        QCOMPARE(result->boolean ? QStringLiteral("true") : QStringLiteral("false"), value);
        break;
    case QelXPathValue::Type::string:
        QCOMPARE(result->string, value);
        break;
    }
    // An unfinished predicate must come back as an error and not as an empty node set, which the
    // row "empty" shows to be a valid answer.
    QVERIFY(!document->evaluate(u"//b[").has_value());
}

// Each row pairs an expression with the exact text numberText must give, mostly at points where
// ordinary number formatting would write an exponent, a sign or surplus digits.
void TestQelXMLDocument::numbersAsXPathWritesThem_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("expected");
    QTest::addRow("NaN of an absent attribute") << u"number(//empty/@floor)"_qs << u"NaN"_qs;
    QTest::addRow("infinity") << u"1 div 0"_qs << u"Infinity"_qs;
    QTest::addRow("minus infinity") << u"-1 div 0"_qs << u"-Infinity"_qs;
    QTest::addRow("NaN of a word") << u"number('abc')"_qs << u"NaN"_qs;
    QTest::addRow("integer without a point") << u"6 div 2"_qs << u"3"_qs;
    // The product is a floating-point minus zero, whose sign must not reach the text.
    QTest::addRow("minus zero") << u"0 * -1"_qs << u"0"_qs;
    // The sum as a double is 0.30000000000000004; cut to 15 significant digits it is 0.3.
    QTest::addRow("a sum of decimals") << u"0.1 + 0.2"_qs << u"0.3"_qs;
    QTest::addRow("no exponent for a small number") << u"1 div 10000000"_qs << u"0.0000001"_qs;
    // The double nearest to this power of ten is really 999999999999999983222784. The expected
    // text is the power of ten itself, so the digits after the significant ones are filled with
    // zeros.
    QTest::addRow("no exponent for a large one") << u"1000000000000000000000 * 1000"_qs << u"1000000000000000000000000"_qs;
    // 9007199254740993 is 2^53 + 1, which a double cannot hold. It becomes 9007199254740992 on
    // reading, and all 16 digits of that are wanted: the limit of 15 applies to fractions, not to
    // integers.
    QTest::addRow("all of an integer's digits") << u"9007199254740993"_qs << u"9007199254740992"_qs;
    // The value is 142857142857.142857 and so on. Twelve digits stand before the point, which
    // leaves three of the fifteen after it: 142857142857.143.
    QTest::addRow("15 digits of a fraction") << u"1 div 7 * 1000000000000"_qs << u"142857142857.143"_qs;
}

void TestQelXMLDocument::numbersAsXPathWritesThem()
{
    QFETCH(QString, expression);
    QFETCH(QString, expected);
    const auto document = QelXMLDocument::load(u"<r><empty/></r>");
    const auto result = document->evaluate(expression);
    QVERIFY(result && result->type == QelXPathValue::Type::number);
    QCOMPARE(QelXPathValue::numberText(result->number), expected);
}

// Numeric expressions built from the numbers XPath writes awkwardly (integers past 2^53, long
// and tiny decimals, NaN and the infinities of 0 div 0 and 1 div 0) through its operators and
// functions: each one's text is what libxml2's string() gives through lxml, to its 15 digits
// (an integer to all of them), never with an exponent.
void TestQelXMLDocument::generatedNumbersAgreeWithLibxml2()
{
    // The comparison needs an interpreter that can import lxml. Without one the test is skipped
    // rather than failed, so a passing run does not prove that it ran.
    const std::optional<QString> python = pythonWith({u"lxml"_qs});
    if (!python)
        QSKIP("python3 with lxml (python3-lxml) is not installed");
    const QString xml = u"<r><empty/><a>1.5</a><a>2.25</a><a>1e3</a><b>x</b></r>"_qs;
    const QStringList terms{u"0"_qs, u"1"_qs, u"7"_qs, u"0.1"_qs, u"2.5"_qs, u"1.005"_qs, u"0.000001234"_qs,
                            u"9007199254740993"_qs, u"123456789012345678901234567890"_qs, u"1000000000000000000000"_qs,
                            u"(0 div 0)"_qs, u"(1 div 0)"_qs, u"(-1 div 0)"_qs, u"number(//empty/@floor)"_qs,
                            u"number(//b)"_qs, u"sum(//a)"_qs, u"count(//a)"_qs, u"string-length('héllo')"_qs};
    const QStringList operators{u" + "_qs, u" - "_qs, u" * "_qs, u" div "_qs, u" mod "_qs};
    const QStringList functions{u"floor"_qs, u"ceiling"_qs, u"round"_qs, u"-"_qs, u""_qs};
    // The fixed seed gives the same 600 expressions on each run, so a failure can be repeated.
    // Adding a term, an operator or a function changes the whole sequence.
    QRandomGenerator random(1);
    const auto pick = [&](const QStringList &from) { return from[qsizetype(random.bounded(quint32(from.size())))]; };
    QStringList expressions;
    for (int i = 0; i < 600; ++i) {
        QString expression = pick(terms);
        // Adds zero, one or two further terms. Each addition is bracketed, so the expression
        // groups from the left, as in ((7 + 0.1) div 2.5), whatever the precedence of its
        // operators.
        for (int n = int(random.bounded(3)); n > 0; --n)
            expression = u'(' + expression + pick(operators) + pick(terms) + u')';
        const QString function = pick(functions);
        // A minus, like an empty entry, is simply put in front; the named functions need brackets
        // around their argument.
        expressions.append(function.isEmpty() || function == u"-" ? function + expression : function + u'(' + expression + u')');
    }
    QJsonArray cases;
    const auto document = QelXMLDocument::load(xml);
    QStringList ours;
    for (const QString &expression : std::as_const(expressions)) {
        const auto result = document->evaluate(expression);
        // Terms, operators and functions all yield numbers, so another type or an error here is a
        // failure of evaluate and not an unlucky expression.
        QVERIFY2(result && result->type == QelXPathValue::Type::number, qPrintable(expression));
        ours.append(QelXPathValue::numberText(result->number));
        cases.append(QJsonObject{{u"expression"_qs, expression}, {u"ours"_qs, ours.last()}});
    }
    // NaN and the infinities must match libxml2's text exactly. Other texts must first be plain
    // decimals, without exponent, leading zeros or trailing zeros in the fraction, and are then
    // compared by value, since libxml2 itself may write an exponent. An integer may match either
    // the shortest digits or the exact value: for 1e24 both 1 followed by 24 zeros and
    // 999999999999999983222784 are right.
    const QString script = uR"py(
import json, math, re, sys
from decimal import Decimal
from lxml import etree
document = etree.fromstring(sys.argv[1].encode())
answers = []
for case in json.load(sys.stdin):
    value = document.xpath(case['expression'])
    written = document.xpath('string(' + case['expression'] + ')')
    ours = case['ours']
    if math.isnan(value) or math.isinf(value):
        right = ours == written
    elif not re.fullmatch(r'-?(0|[1-9][0-9]*)(\.[0-9]*[1-9])?', ours):
        right = False
    elif value == int(value):
        right = Decimal(ours) == Decimal(repr(value)) or Decimal(ours) == int(value)
    else:
        right = Decimal(ours) == Decimal(written)
    answers.append('ok' if right else 'libxml2 writes ' + written + ' for ' + repr(value))
print(json.dumps(answers))
)py"_qs;
    // With -c the script sees the XML as its first argument; the cases go through standard input,
    // which has no limit on length as a command line has.
    const auto printed = peerOutput(*python, {u"-c"_qs, script, xml}, QString::fromUtf8(QJsonDocument(cases).toJson()));
    QVERIFY(printed);
    const QJsonArray answers = QJsonDocument::fromJson(printed->toUtf8()).array();
    // Comes before the loop because the loop runs over the answers: a list that is too short would
    // otherwise pass with some cases never looked at.
    QCOMPARE(answers.size(), cases.size());
    for (qsizetype i = 0; i < answers.size(); ++i)
        QVERIFY2(answers[i].toString() == u"ok", qPrintable(expressions[i] + u" gives "_qs + ours[i] + u": "_qs + answers[i].toString()));
}

void TestQelXMLDocument::nodes()
{
    auto document = QelXMLDocument::load(
        QStringLiteral("<p:a xmlns:p=\"urn:p\" k=\"v &amp; w\"><!--c--><b>t</b><?pi data?></p:a>"));
    QVERIFY(document);
    const QelXMLNode root = document->rootElement();
    QCOMPARE(root.name(), QStringLiteral("p:a"));
    QCOMPARE(root.kind(), QelXMLNode::Kind::element);
    QCOMPARE(root.parent(), document->documentNode());
    const QList<QelXMLNode> children = root.children();
    QCOMPARE(children.size(), 3);
    QCOMPARE(children[0].kind(), QelXMLNode::Kind::comment);
    // A comment has no name at all, which is kept apart from an empty name; a processing
    // instruction reports its target as its name.
    QCOMPARE(children[0].name(), std::nullopt);
    QCOMPARE(children[2].kind(), QelXMLNode::Kind::processingInstruction);
    QCOMPARE(children[2].name(), QStringLiteral("pi"));
    QCOMPARE(root.childElements(u"b").size(), 1);
    // The declaration of the prefix is written before this attribute in the text, yet the first
    // attribute is k: namespace declarations are not counted among the attributes.
    const QelXMLNode attribute = root.attributes().value(0);
    QCOMPARE(attribute.name(), QStringLiteral("k"));
    // The string value has its entities resolved, whereas xmlText gives markup that could be
    // pasted back and so escapes the ampersand again.
    QCOMPARE(attribute.stringValue(), QStringLiteral("v & w"));
    QCOMPARE(attribute.xmlText(true), QStringLiteral("k=\"v &amp; w\""));
    QCOMPARE(attribute.parent(), root);

    // libxml2 represents a namespace node by an xmlNs, a structure without a parent member, so
    // kind and parent are checked for it separately from ordinary nodes.
    const auto spaces = document->evaluate(u"/*/namespace::*");
    QVERIFY(spaces);
    QVERIFY(!spaces->nodes.isEmpty());
    QCOMPARE(spaces->nodes.front().kind(), QelXMLNode::Kind::namespaceNode);
    QCOMPARE(spaces->nodes.front().parent(), root);

    QStringList order;
    document->forEachElement([&](QelXMLNode element) {
        order.append(*element.name());
        return true;
    });
    // Document order, elements only: the comment before the inner element and the instruction
    // after it leave no entry.
    QCOMPARE(order, (QStringList{"p:a", "b"}));
}

// The limit has to stop work that grows with the square of the document without hindering a single
// pass over it, so both kinds are tried on the same tree.
void TestQelXMLDocument::quadraticExpressionRunsOutOfBudget()
{
    QString text = QStringLiteral("<r>");
    for (int i = 0; i < 3000; ++i)
        text += QStringLiteral("<i/>");
    text += QStringLiteral("</r>");
    auto document = QelXMLDocument::load(text);
    QVERIFY(document);
    const auto linear = document->evaluate(u"count(//i)");
    QVERIFY(linear);
    QCOMPARE(linear->number, 3000.0);
    // The inner count runs again for each of the 3001 elements and visits all 3001 each time, some
    // nine million visits from a text of about 12,000 characters.
    const auto quadratic = document->evaluate(u"//*[count(//*) > 0]");
    QVERIFY(!quadratic);
    // The flag lets a caller tell an expression that costs too much from one that is wrong,
    // without comparing messages.
    QVERIFY(quadratic.error().overBudget);
    QCOMPARE(quadratic.error().message, QelXMLDocument::overBudgetMessage());
}

// The second argument of xmlText bounds the output by lines. The full text is about 69,000
// characters, so a cut below 4096 shows that writing stopped early.
void TestQelXMLDocument::boundedSerialisation()
{
    QString text = QStringLiteral("<r>\n");
    for (int i = 0; i < 5000; ++i)
        text += QStringLiteral("  <i>%1</i>\n").arg(i);
    text += QStringLiteral("</r>");
    auto document = QelXMLDocument::load(text);
    QVERIFY(document);
    const QString whole = document->rootElement().xmlText(true);
    const QString cut = document->rootElement().xmlText(true, 12);
    QVERIFY(whole.startsWith(cut));
    // The bound is a minimum: the cut may run past the twelfth line, but it must not fall short of
    // it.
    QVERIFY(cut.count(u'\n') >= 12);
    QVERIFY(cut.size() < 4096);
}

// The layout writes plain elements and attributes itself: byte for byte as the library.
void TestQelXMLDocument::laidOutWritesAsTheLibrary()
{
    const QString text = QStringLiteral(
        "<r xmlns:p=\"urn:p\">"
        "<a k=\"x &amp; &quot;y&quot; &lt; &gt; '\" t=\"tab&#9;line&#10;cr&#13;end\">a &amp; b &lt; c &gt; d &#13; \"q\" 'q'</a>"
        "<b p:k=\"v\" w=\"caf\u00e9\">caf\u00e9 \U0001F600</b>"
        "<c><![CDATA[<k>]]> and text</c>"
        "<p:d xmlns:e=\"urn:e\" e:f=\"1\">x</p:d>"
        "<e k=\"\"></e>"
        "</r>");
    auto document = QelXMLDocument::load(text);
    QVERIFY(document);
    // Splitting at line breaks works only because the line feed in the attribute has to be written
    // as a character reference. Written raw, it would add a line and shift all those after it.
    const QStringList lines = document->laidOut(QStringLiteral("  ")).split(u'\n');
    QStringList expected{QStringLiteral("<r xmlns:p=\"urn:p\">")};
    for (QelXMLNode child = document->rootElement().firstChild(); child; child = child.nextSibling()) {
        if (child.name() == u"e")
            expected.append(QStringLiteral("  <e k=\"\"/>"));
        else
            expected.append(u"  "_qs + child.xmlText(false));
    }
    // The layout ends with a line break, so the split yields one empty string after the root's end
    // tag.
    expected << QStringLiteral("</r>") << QString();
    QCOMPARE(lines, expected);
}

namespace {

// About 6 MB of items under a root that declares a prefix, with `late` placed at the given
// fractions of the items: large enough to be read in pieces.
QString largeText(const QString &item, const QList<QPair<double, QString>> &late)
{
    constexpr int items = 120'000;
    QString text = QStringLiteral("<r xmlns:p=\"urn:p\">\n");
    text.reserve(items * (item.size() + 16));
    qsizetype next = 0;
    for (int i = 0; i < items; ++i) {
        // An entry is taken only when the counter equals its index, so `late` must be sorted by
        // fraction, with fractions below 1; an entry out of order would be lost together with
        // those after it. With 0.5 the text goes in just before item 60,000. The loop lets several
        // entries share one index.
        while (next < late.size() && i == int(late[next].first * items))
            text += late[next++].second;
        text += QString(item).replace(u"#"_qs, QString::number(i));
    }
    text += QStringLiteral("</r>");
    return text;
}

} // namespace

// The items column is the number of elements named i: one per item as a rule, but two per item,
// 240,000, in the nested row. The late entries bring in names that the beginning of the text does
// not have.
void TestQelXMLDocument::largeTextReadInPieces_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("items");
    const QList<QPair<double, QString>> late{
        {0.5, QStringLiteral("  <w a=\"1\">late &amp; <q:z xmlns:q=\"urn:q\" p:b=\"2\"/></w>\n")},
        {0.7, QStringLiteral("  <!-- a comment --><?pi data?><c><![CDATA[<kept>]]></c>\n")},
        {0.9, QStringLiteral("  <w a=\"3\"><q:z xmlns:q=\"urn:q\"/><p:y>text</p:y></w>\n")},
    };
    QTest::newRow("items and late names") << largeText(QStringLiteral("  <i n=\"#\"><v>Item #</v><p:t/></i>\n"), late) << 120'000;
    // Every line looks like the start of a child of the root, so cuts land inside elements.
    QTest::newRow("nested like the root's children")
        << largeText(QStringLiteral("  <i>\n  <i n=\"#\"/>\n  </i>\n"), late) << 240'000;
    // An identifier met in a piece must still be found by id().
    auto withIdentifier = late;
    // Inserted at index 1 to stay between 0.5 and 0.7, as largeText needs ascending fractions.
    withIdentifier.insert(1, {0.6, QStringLiteral("  <e xml:id=\"x7\"/>\n")});
    QTest::newRow("xml:id in a piece") << largeText(QStringLiteral("  <i n=\"#\"><v>Item #</v></i>\n"), withIdentifier)
                                       << 120'000;
}

// Reading in pieces must not be visible to a caller, so what is checked is what joining could
// spoil: the exact text, counts over the whole tree, prefixes from the root, identifiers and name
// keys.
void TestQelXMLDocument::largeTextReadInPieces()
{
    QFETCH(QString, text);
    QFETCH(int, items);
    auto document = QelXMLDocument::load(text);
    QVERIFY(document);
    // Byte for byte the same text proves that no blank, comment or CDATA section was lost, doubled
    // or moved where two pieces meet.
    QCOMPARE(document->serialized(false), text);
    QCOMPARE(document->evaluate(u"count(//i)")->number, double(items));
    QCOMPARE(document->evaluate(u"count(//w)")->number, 2.0);
    QCOMPARE(document->evaluate(u"string(//w[2]/@a)")->string, QStringLiteral("3"));
    QCOMPARE(document->evaluate(u"count(//p:y)")->number, 1.0);
    QCOMPARE(document->evaluate(u"string(//comment())")->string, QStringLiteral(" a comment "));
    if (text.contains(u"xml:id"))
        QCOMPARE(document->evaluate(u"name(id('x7'))")->string, QStringLiteral("e"));
    // Names read in different pieces compare equal, prefixes included.
    const auto w = document->evaluate(u"//w");
    // The prefix q is declared on the z elements themselves and not on the root, so the query goes
    // by local name.
    const auto z = document->evaluate(u"//*[local-name() = 'z']");
    const auto i = document->evaluate(u"//i");
    QCOMPARE(w->nodes.size(), 2);
    QCOMPARE(z->nodes.size(), 2);
    QCOMPARE(w->nodes[0].nameKey(), w->nodes[1].nameKey());
    QCOMPARE(z->nodes[0].nameKey(), z->nodes[1].nameKey());
    QCOMPARE(i->nodes.first().nameKey(), i->nodes.last().nameKey());
    QCOMPARE(z->nodes[1].name(), QStringLiteral("q:z"));
    // Whitespace removed across pieces, then the document freed.
    minifyXMLWhitespace(document->documentNode());
    // In these texts the items stand on lines of their own, so a line break before one would be a
    // blank that the walk over the joined tree missed.
    QVERIFY(!document->serialized(false).contains(u"\n  <i"));
}

void TestQelXMLDocument::largeTextErrorIsTheWholeParse()
{
    QString text = largeText(QStringLiteral("  <i n=\"#\"><v>Item #</v></i>\n"), {{0.8, QStringLiteral("  <i><v>bad</i>\n")}});
    const int line = int(text.first(text.indexOf(u"bad")).count(u'\n')) + 1;
    const auto document = QelXMLDocument::load(text);
    QVERIFY(!document);
    QCOMPARE(document.error().line, line);
    QVERIFY2(document.error().message.contains(u"mismatch"), qPrintable(document.error().message));
}

// A large document's root children are laid out in runs: its layout is the small one's,
// whose children are laid out in one go, repeated.
void TestQelXMLDocument::layoutInRunsIsTheWholeOne()
{
    const QString block = u"\n  <a k=\"\u00e9 &amp; &quot;\">x<b/>y</a>\n  <!-- note --><?pi data?>"
                          u"<c xmlns:q=\"urn:q\"><q:d>1</q:d><e>\n</e><![CDATA[<raw>]]></c>"
                          u"<f xml:space=\"preserve\">  <g/> </f><h><i><j/></i></h>\n"_qs;
    const QString head = u"<?xml version=\"1.0\"?>\n<!-- before --><r xmlns:p=\"urn:p\" z=\"1\">"_qs;
    const QString tail = u"</r><?after?>\n"_qs;
    QString large = head;
    while (large.size() < 5'000'000)
        large += block;
    large += tail;
    const auto small = QelXMLDocument::load(head + block + tail);
    const auto whole = QelXMLDocument::load(large);
    QVERIFY(small && whole);
    // The first pass indents by two spaces; the second passes no unit, and the parts are then
    // found by the tags instead of by line breaks.
    for (const std::optional<QString> &unit : {std::optional<QString>(u"  "_qs), std::optional<QString>()}) {
        const QString one = small->laidOut(unit);
        // The lines of the block's nodes, between the root's start and its end.
        const QString start = unit ? one.first(one.indexOf(u'\n', one.indexOf(u"<r ")) + 1) : one.first(one.indexOf(u'>', one.indexOf(u"<r ")) + 1);
        // Found from the end, so that nothing inside the block can be taken for the root's end
        // tag.
        const qsizetype end = one.lastIndexOf(unit ? u"</r>\n"_qs : u"</r>"_qs);
        const QString lines = one.sliced(start.size(), end - start.size());
        QString expected = start;
        // Divides without remainder, because the large text is the head, a whole number of blocks
        // and the tail.
        const qsizetype blocks = (large.size() - head.size() - tail.size()) / block.size();
        for (qsizetype i = 0; i < blocks; ++i)
            expected += lines;
        expected += one.sliced(end);
        QCOMPARE(whole->laidOut(unit), expected);
    }
}

void TestQelXMLDocument::evaluationInRunsIsTheWholeOne_data()
{
    QTest::addColumn<QString>("expression");
    for (const QString &expression : {
             // Some rows are there for the nesting. In //i[i]/i[1]/@n the outer elements are "wy"
             // and "nest", so the answer is "wz" and "inner". In //w[i]/i/@n it is "wx", "wy" and
             // "near", but not "far", which sits one level deeper. No v reaches 1000, so that row
             // expects an empty node set.
             u"//i[v > 40]/@n"_qs, u"//i[v > 40]"_qs, u"//i[v = 3 or v = 44]/v/text()"_qs,
             u"//i[@n and v < 2]/p:t/@k"_qs, u"//p:i[v > 0]/@n"_qs, u"//i[contains(@n, 'n')]/@n"_qs,
             u"//i[not(p:t)]"_qs, u"//i[i]/i[1]/@n"_qs, u"//v[. > 48]"_qs, u"//i[v > 45]/node()"_qs,
             u"//w[i]/i/@n"_qs, u"//i[v > 1000]"_qs,
             // Over the budget, and an error inside a predicate: the whole evaluation's.
             u"//i[count(//i) > 0]"_qs, u"//i[count(//*[count(//*) > 0]) > 0]"_qs, u"//i[v > nosuch:x]"_qs,
         })
        QTest::newRow(qPrintable(expression)) << expression;
}

// Every expression of the split shape gives over runs of the root's children exactly the
// nodes, in the order, that the whole evaluation gives (brackets keep it whole), in a text
// where the first step's name also nests inside root children, inside itself and under
// another namespace.
void TestQelXMLDocument::evaluationInRunsIsTheWholeOne()
{
    QFETCH(QString, expression);
    // Without this an expression that is not split would be evaluated whole both times, and the
    // comparison below would pass without testing anything.
    QVERIFY(QelXMLXPathSplit::of(expression));
    // Few, large root children: the whole evaluation orders nested answers by walking
    // siblings, which over many would take it minutes.
    static const QString text = [] {
        constexpr int items = 3'000;
        // Makes each item about 2,000 characters long, so that 3,000 items give some six million
        // characters while the root has few children.
        const QString filler = QString(2'000, u'x');
        QString built = u"<r xmlns:p=\"urn:p\">\n"_qs;
        for (int i = 0; i < items; ++i) {
            if (i == 600)
                built += u"  <w><i n=\"wx\"><v>30</v></i><i n=\"wy\"><v>3</v><i n=\"wz\"><v>44</v></i></i></w>\n"_qs;
            if (i == 1'200)
                built += u"  <i n=\"nest\"><v>45</v><i n=\"inner\"><v>46</v><p:t k=\"deep\"/></i>mixed</i>\n"_qs;
            if (i == 1'800)
                built += u"  <p:i n=\"pp\"><v>33</v></p:i><i n=\"nothing\"/>\n"_qs;
            if (i == 2'400)
                built += u"  <w><x><i n=\"far\"><v>47</v></i></x><i n=\"near\"/></w>\n"_qs;
            // Each arg call fills all places of the lowest number left, so %1 receives the index
            // twice. The v values run from 0 to 49 and repeat, so a test such as v > 48 picks 60
            // nodes spread over the whole text.
            built += u"  <i n=\"n%1\"><v>%2</v><p:t k=\"%1\"/><d>%3</d></i>\n"_qs.arg(i).arg(i % 50).arg(filler);
        }
        return built + u"</r>"_qs;
    }();
    // Built once for all rows, as parsing this text per expression would be slow. Both evaluations
    // have to use the same document, since the nodes are compared by identity further down.
    static const auto document = QelXMLDocument::load(text);
    QVERIFY(document);
    const auto inRuns = document->evaluate(expression);
    const auto whole = document->evaluate(u'(' + expression + u')');
    QCOMPARE(bool(inRuns), bool(whole));
    if (!whole) {
        // An error must be the same one too: running over the budget in a run may not turn into
        // another failure, nor the reverse.
        QCOMPARE(inRuns.error().overBudget, whole.error().overBudget);
        QCOMPARE(inRuns.error().message, whole.error().message);
        return;
    }
    QCOMPARE(inRuns->type, QelXPathValue::Type::nodeSet);
    // Compared before the lists so that a failure shows both counts; the list comparison then
    // checks the nodes and their order.
    QCOMPARE(inRuns->nodes.size(), whole->nodes.size());
    QVERIFY(inRuns->nodes == whole->nodes);
}

// The guiless main needs no window system. The moc file is included below it because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestQelXMLDocument)
#include "tst_QelXMLDocument.moc"
