/*
 * Checks what XML analysis makes of a pasted text: whether it is recognised, which problem is told
 * and where, how it is formatted, converted to JSON and coloured. Small inputs are compared with
 * literal expectations. Large or random ones are compared with a second route to the same answer:
 * the parser's own problem, the JSON written from the parsed value, or a colouring built from a
 * regular expression. Helpers build those inputs and references, the _data slots turn them into
 * rows, and the slot of the same name fetches one row at a time. Inputs sized from the limits
 * PasteXML declares follow those limits when they change.
 */
#include "Engines/Paste/PasteConversion.h"
#include "Engines/Paste/PasteFormat.h"
#include "Engines/Paste/PasteNextStep.h"
#include "Engines/Paste/PasteXML.h"

#include "HostPlatform/Regex.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QTest>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

namespace {

// All opening tags come first, so nested(2) is `<e><e></e></e>` and the pair `<e></e>` occurs
// exactly once, at the innermost level. The precheck rows rely on that when they replace the pair
// to change only the deepest element.
QString nested(int depth)
{
    QString text;
    for (int i = 0; i < depth; ++i)
        text += u"<e>"_s;
    for (int i = 0; i < depth; ++i)
        text += u"</e>"_s;
    return text;
}

// Too long to format, so parsed in pieces; `line` leads each of the root's children. A
// key first met late, root text and prefixes declared on the root.
QString longCatalogue(const QString &line)
{
    // The root carries both prefix declarations and a prefixed attribute, so any piece of the
    // content makes sense only together with what the root declared.
    QString text = u"<?xml version=\"1.0\"?>"_s + line + u"<c:catalog xmlns:c=\"urn:c\" xmlns:p=\"urn:p\" c:v=\"1\">"_s;
    // The size is tested before each book, so the finished text is longer than the limit plus
    // 100,000 units. longDocumentProblems looks up books by number, the highest being 45000, so
    // the loop has to run at least that far. The first arg() fills both %1 and the second fills
    // %2: book 137 is priced 47.50, as 137 % 90 is 47.
    for (int i = 0; text.size() <= PasteXML::formattingLimit + 100'000; ++i) {
        text += line + u"  <p:book id=\"b%1\"><p:title>Title %1 \u00E9</p:title><c:price>%2.50</c:price>"_s.arg(i).arg(i % 90);
        // The key appears in this one book alone, long after the others have been met, which shows
        // whether key order survives parsing in pieces.
        if (i == 40'000)
            text += u"<late/>"_s;
        text += u"</p:book>"_s;
        // Text directly under the root appears after books 0, 5000, 10000 and so on. The numbered
        // text also serves as a place to insert faults in longDocumentProblems.
        if (i % 5000 == 0)
            text += line + u"  loose %1"_s.arg(i);
    }
    return text + line + u"</c:catalog>"_s + line;
}

// Works only on a report whose first section holds XML. The report of an invalid document starts
// with a Lines section, and std::get would throw on it.
QString formattedText(const PasteReport &report)
{
    return std::get<PasteSection::Xml>(report.sections.first().content).text;
}

// The colouring as the token expression gives it, match by match: the reference the
// one-pass colouring must agree with.
PasteStyledText expressionColouring(const QString &text)
{
    // The groups are comment, instruction, tag opener with its name, attribute name with equals
    // sign and value, and closing bracket. A name must follow `<` or `</` directly, so `</ b>`
    // colours only its `>`. The closing quote is optional, so an unclosed value runs on across
    // line breaks to the end of the text. An attribute without a quoted value matches nothing.
    static const HostPlatform::Regex token(
        u"(<!--.*?(?:-->|$))|(<\\?.*?(?:\\?>|$))|(</?)([A-Za-z_][\\w:.\\-]*)|([A-Za-z_][\\w:.\\-]*)(\\s*=\\s*)"
          u"(\"[^\"]*\"?|\'[^\']*\'?)|(/?>)"_s);
    PasteStyledText styled = PasteStyledText::plain(text);
    for (const auto &m : token.allMatches(text)) {
        // hasGroup counts from 1, while the groups list leaves out the whole match and counts from
        // 0, hence the minus one. Groups that took no part or are empty add no run.
        auto run = [&](int group, PasteTone tone) {
            if (m.hasGroup(group) && m.groups[group - 1].length() > 0)
                styled.addRun(m.groups[group - 1].start, m.groups[group - 1].length(), tone);
        };
        if (m.hasGroup(1) || m.hasGroup(2)) {
            styled.addRun(m.whole.start, m.whole.length(), PasteTone::dim);
        } else if (m.hasGroup(4)) {
            // For `</a` this gives `</` as punctuation and `a` as a key. The tag's closing bracket
            // is a separate match.
            run(3, PasteTone::punct);
            run(4, PasteTone::key);
        } else if (m.hasGroup(5)) {
            // For `x = 'q'` the name is x, the punctuation is the equals sign with the spaces
            // around it, and the string includes its quotes.
            run(5, PasteTone::number);
            run(6, PasteTone::punct);
            run(7, PasteTone::string);
        } else {
            styled.addRun(m.whole.start, m.whole.length(), PasteTone::punct);
        }
    }
    return styled;
}

} // namespace

// Qt Test finds the slots by name: one ending in _data fills the table for the slot without that
// ending, so the two must be renamed together.
class tst_PasteXML : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Fixes the digit grouping, so that an expected value such as 1,201 does not depend on the
    // settings of the machine running the test.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void detection_data();
    void detection();
    void precheck_data();
    void precheck();
    void parserMessagesByCode_data();
    void parserMessagesByCode();
    void invalidReportContext_data();
    void invalidReportContext();
    void validReport();
    void declaration_data();
    void declaration();
    void formattingKeepsText();
    void conversion_data();
    void conversion();
    void conversionMatchesTheValue_data();
    void conversionMatchesTheValue();
    void conversionOverThePasteLimitIsLeftOut();
    void attributesNearThePasteLimit_data();
    void attributesNearThePasteLimit();
    void longDocumentSummary_data();
    void longDocumentSummary();
    void longDocumentProblems_data();
    void longDocumentProblems();
    void highlightMatchesTheExpression_data();
    void highlightMatchesTheExpression();
    void highlightIsLinear();
};

void tst_PasteXML::detection_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("xml");

    QTest::addRow("element") << u"<a>x</a>"_s << true;
    QTest::addRow("declaration") << u"<?xml version=\"1.0\"?><a/>"_s << true;
    QTest::addRow("comment first") << u"<!-- c --><a/>"_s << true;
    // HTML is left to others whether it shows in the doctype or in the root element, and in any
    // letter case.
    QTest::addRow("html doctype") << u"<!DOCTYPE html><html></html>"_s << false;
    QTest::addRow("html doctype any case") << u"<!doctype HTML><p>"_s << false;
    QTest::addRow("html element") << u"<HTML><body/></HTML>"_s << false;
    // XML keywords are case-sensitive, so a doctype for another root counts as XML only when
    // written in capitals, as the next row shows.
    QTest::addRow("lower-case doctype") << u"<!doctype note><note/>"_s << false;
    QTest::addRow("capital doctype") << u"<!DOCTYPE note><note/>"_s << true;
    QTest::addRow("text") << u"a <b>"_s << false;
    // A bracket followed by a space cannot open a tag, so the text is not taken for XML at all,
    // rather than for invalid XML.
    QTest::addRow("lone bracket") << u"< a>"_s << false;
}

void tst_PasteXML::detection()
{
    QFETCH(QString, text);
    QFETCH(bool, xml);
    // An empty result means "not XML". A malformed document still yields a report, labelled
    // invalid, so presence alone tells whether the text was recognised.
    QCOMPARE(PasteXML::report(text).has_value(), xml);
}

void tst_PasteXML::precheck_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<PasteXML::Problem>>("problem");

    const QString entity = u"The document declares entities (<!ENTITY>), which preview does not expand"_s;
    const QString deep = u"Elements nest more than 256 levels deep"_s;
    using Problem = PasteXML::Problem;
    QTest::addRow("256 levels") << nested(256) << std::optional<Problem>();
    // Columns count from 1 and each `<e>` is three characters wide, so 256 accepted tags fill
    // columns 1 to 768 and the 257th starts at 769.
    QTest::addRow("257 levels") << nested(257) << std::optional<Problem>(Problem{1, 256 * 3 + 1, deep});
    // The added `<e/>` sits inside the 256th open element and would be level 257 if it counted.
    QTest::addRow("self-closing does not count") << nested(256).replace(u"<e></e>"_s, u"<e><e/></e>"_s)
                                                 << std::optional<Problem>();
    // The three bracketed names are content, not tags. With 255 real levels, counting any two of
    // them as opened elements would reach 257 and be refused.
    QTest::addRow("tags in comments, CDATA, instructions")
        << nested(255).replace(u"<e></e>"_s, u"<e><!-- <x> --><![CDATA[<y>]]><?p <z>?></e>"_s) << std::optional<Problem>();
    QTest::addRow("quoted >") << u"<a b=\">\"><c></c></a>"_s << std::optional<Problem>();
    // The position is that of the `<!ENTITY` itself: third line, after two spaces of indentation.
    // The element declaration before it is allowed.
    QTest::addRow("entity in the internal subset")
        << u"<!DOCTYPE r [\n  <!ELEMENT r ANY>\n  <!ENTITY e \"x\">\n]>\n<r/>"_s
        << std::optional<Problem>(Problem{3, 3, entity});
    // The bracket belongs to the quoted identifier and must not be read as the start of an
    // internal subset.
    QTest::addRow("bracket in a quoted system id") << u"<!DOCTYPE r SYSTEM \"a[b\"><r/>"_s << std::optional<Problem>();
}

void tst_PasteXML::precheck()
{
    QFETCH(QString, text);
    QFETCH(std::optional<PasteXML::Problem>, problem);
    QCOMPARE(PasteXML::precheck(text.toUtf8()), problem);
    // A problem found by the precheck must reach the user unchanged, so the report has to be the
    // invalid one and give the same message as its reason.
    if (problem) {
        const auto report = PasteXML::report(text);
        QVERIFY(report);
        QCOMPARE(report->label, u"XML · invalid"_s);
        QCOMPARE(report->highlight(u"Reason"_s)->value, problem->message);
    }
}

void tst_PasteXML::parserMessagesByCode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    QTest::addRow("mismatch") << u"<a>\n  <b></c>\n</a>"_s << u"Closing tag does not match the open element"_s;
    QTest::addRow("bare ampersand") << u"<a>fish & chips</a>"_s << u"A bare \"&\"; write &amp;"_s;
    QTest::addRow("lt in attribute") << u"<a b=\"<\"/>"_s << u"\"<\" inside an attribute value; write &lt;"_s;
    QTest::addRow("unquoted attribute") << u"<a b=c/>"_s << u"An attribute is missing its quoted value"_s;
    QTest::addRow("second root") << u"<a/><b/>"_s << u"Content after the root element; XML has exactly one root"_s;
    // A reference without its semicolon shares its advice with a lone ampersand, since the remedy
    // is the same.
    QTest::addRow("missing semicolon") << u"<a>&amp</a>"_s << u"A bare \"&\"; write &amp;"_s;
    // No friendlier wording is expected here: the parser's own message comes through as it is.
    QTest::addRow("unknown entity, own words") << u"<a>&nbsp;</a>"_s << u"Entity 'nbsp' not defined"_s;
    QTest::addRow("ends early") << u"<a><b></b>"_s << u"The document ends before every element is closed"_s;
}

void tst_PasteXML::parserMessagesByCode()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    const auto problem = PasteXML::parseProblem(text.toUtf8());
    QVERIFY(problem);
    QCOMPARE(problem->message, message);
    // Positions are counted from 1, so a zero would mean that the place of the problem was lost.
    QVERIFY(problem->line >= 1 && problem->column >= 1);
    QVERIFY(!PasteXML::parseProblem("<a><b/></a>"));
    // The lookup gives nothing for a code without a friendly wording, so whoever calls it needs a
    // fallback.
    QCOMPARE(PasteXML::friendlyMessage(76), u"Closing tag does not match the open element"_s);
    QVERIFY(!PasteXML::friendlyMessage(1));
}

void tst_PasteXML::invalidReportContext_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");

    QTest::addRow("first line") << u"<a></b>\n<c/>\nx\ny\nz"_s
                                << QStringList{u"   1  <a></b>\n"_s, u"   2  <c/>\n"_s, u"   3  x\n"_s};
    QTest::addRow("middle") << u"<r>\n1\n2\n<b></c>\n3\n4\n5\n</r>"_s
                            << QStringList{u"   2  1\n"_s, u"   3  2\n"_s, u"   4  <b></c>\n"_s, u"   5  3\n"_s,
                                           u"   6  4\n"_s};
}

void tst_PasteXML::invalidReportContext()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    const auto report = PasteXML::report(text);
    QVERIFY(report);
    QCOMPARE(report->tone, PasteTone::bad);
    const auto &context = std::get<PasteSection::Lines>(report->sections[0].content).lines;
    QStringList texts;
    for (const PasteLine &line : context)
        texts.append(line.text);
    QCOMPARE(texts, lines);
    // The line number is read back from the report, and the section title, the marked line and the
    // summary must then all agree with it.
    const qint64 line = report->highlight(u"Line"_s)->value.toLongLong();
    QCOMPARE(report->sections[0].title, u"Around line "_s + QString::number(line));
    // Padding the number as the report does makes the prefix unique, so exactly the line at fault
    // is expected to be bad and its neighbours dim.
    for (const PasteLine &l : context)
        QCOMPARE(l.tone, l.text.startsWith(QString::asprintf("%4lld", line)) ? PasteTone::bad : PasteTone::dim);
    QVERIFY(report->summary.startsWith(u"line "_s + QString::number(line) + u", column "_s));
    const auto &rows = std::get<PasteSection::Rows>(report->sections[1].content).rows;
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].key, u"reason"_s);
    QCOMPARE(rows[0].tone, PasteTone::warn);
}

void tst_PasteXML::validReport()
{
    QString text = u"<catalog>"_s;
    for (int i = 0; i < 1200; ++i)
        text += u"<i/>"_s;
    text += u"</catalog>"_s;
    const auto report = PasteXML::report(text);
    QVERIFY(report);
    QCOMPARE(report->label, u"XML"_s);
    QCOMPARE(report->tone, PasteTone::key);
    // 1,200 children and the root make 1,201 elements. The summary writes the count without
    // grouping, while the highlight below groups it.
    QCOMPARE(report->summary, u"<catalog> · 1201 elements · depth 2"_s);
    QCOMPARE(report->highlight(u"Elements"_s)->value, u"1,201"_s);
    QCOMPARE(report->highlight(u"Root"_s)->value, u"<catalog>"_s);
    QCOMPARE(report->sections.size(), 1);
    QCOMPARE(report->sections[0].title, u"Formatted"_s);
    // What is copied must be what is shown, not the text as it was pasted.
    QCOMPARE(report->sections[0].copyText, formattedText(*report));
    // The JSON made from XML is held in the report's conversion. This field stays empty for XML.
    QVERIFY(!report->formattedJSON);
}

void tst_PasteXML::declaration_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("formatted");

    // Formatting must not add a declaration that the paste did not have.
    QTest::addRow("none pasted") << u"<a><b>x</b></a>"_s << u"<a>\n  <b>x</b>\n</a>"_s;
    QTest::addRow("kept") << u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>"_s
                          << u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a/>"_s;
    // The standalone attribute is expected to come through formatting unchanged, with only the
    // line break after the declaration added.
    QTest::addRow("standalone removed") << u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><a/>"_s
                                        << u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<a/>"_s;
}

void tst_PasteXML::declaration()
{
    QFETCH(QString, text);
    QFETCH(QString, formatted);
    QCOMPARE(formattedText(*PasteXML::report(text)), formatted);
}

void tst_PasteXML::formattingKeepsText()
{
    // Lines inside text, CDATA and comments keep their leading spaces.
    const QString text = u"<r><p>line one\n    indented</p><![CDATA[\n    raw]]><!--\n    note--><q><s/></q></r>"_s;
    const QString formatted = formattedText(*PasteXML::report(text));
    QVERIFY2(formatted.contains(u"line one\n    indented"_s), qPrintable(formatted));
    QVERIFY(formatted.contains(u"<![CDATA[\n    raw]]>"_s));
    QVERIFY(formatted.contains(u"<!--\n    note-->"_s));
    // Where an element holds only elements, each goes on its own line with two spaces per level: q
    // at two, s at four.
    QVERIFY(formattedText(*PasteXML::report(u"<r><q><s/></q></r>"_s)).contains(u"\n  <q>\n    <s/>\n  </q>\n"_s));
}

void tst_PasteXML::conversion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("json");

    // Attributes take an @ before their name, siblings with the same name become one list at the
    // place of the first, and text between children is gathered under #text after them.
    QTest::addRow("attributes, groups, text")
        << u"<root a=\"1\"><item>x</item>tail<item>y</item></root>"_s
        << u"{\n  \"root\": {\n    \"@a\": \"1\",\n    \"item\": [\n      \"x\",\n      \"y\"\n    ],\n    \"#text\": \"tail\"\n  }\n}"_s;
    // An element with nothing but text becomes that text, always as a string: 5 is not turned into
    // a number. An empty element becomes an empty string.
    QTest::addRow("text only") << u"<n>5</n>"_s << u"{\n  \"n\": \"5\"\n}"_s;
    QTest::addRow("empty") << u"<n/>"_s << u"{\n  \"n\": \"\"\n}"_s;
    QTest::addRow("cdata is text") << u"<n><![CDATA[<x>]]></n>"_s << u"{\n  \"n\": \"<x>\"\n}"_s;
}

void tst_PasteXML::conversion()
{
    QFETCH(QString, text);
    QFETCH(QString, json);
    QCOMPARE(*PasteXML::report(text)->conversion, json);
}

void tst_PasteXML::conversionMatchesTheValue_data()
{
    QTest::addColumn<QString>("text");

    QTest::addRow("sample") << u"<?xml version=\"1.0\"?><order id=\"7\" status=\"paid\"><customer id=\"3\"><email>a@b</email>"
                               u"</customer><items><item sku=\"A\" qty=\"2\">Mug</item><item sku=\"B\">Tea</item></items>"
                               u"<total currency=\"EUR\">9.50</total></order>"_s;
    // The names y and a turn up again under other parents, so key order is compared across
    // elements as well as within one.
    QTest::addRow("names met late rank late") << u"<r><a><z/><y/></a><b><y/><x a=\"1\">t<w/> u </x></b>tail<a/></r>"_s;
    QTest::addRow("namespaces and escapes") << u"<p:r xmlns:p=\"urn:x\" p:k=\"&quot;\\/\"><p:c>&lt;&#x1F600;\t</p:c><![CDATA[ raw ]]></p:r>"_s;
    QTest::addRow("a prefix declared on each element") << u"<r><p:a xmlns:p=\"urn:x\">1</p:a><p:a xmlns:p=\"urn:x\">2</p:a></r>"_s;
    QTest::addRow("non-breaking space is trimmed") << u"<r><a>\u00A0</a><b>x</b>\u00A0</r>"_s;
    // Characters that JSON has to escape stand at the start, in the middle and at the end of
    // values, with and without text beyond ASCII beside them, so that a shortcut for plain text
    // cannot go unnoticed.
    QTest::addRow("quotes, controls and text beyond ASCII")
        << u"<r k=\"caf\u00E9 &quot;&#10;\\\"><a> say \"hi\" \\ caf&#233; &#x1F600;&#9;&#13;end </a><b>&#xFEFF;x \"q\"</b>"
           u"<c>&#160;\"x\" \u00E9</c><d>\u00E9 \"x\" \u4E2D&#160;</d><e>\"\u00E9</e></r>"_s;

    // Large enough to be parsed beside its precheck and written in pieces at once; a name
    // first met deep in the list must still rank where one pass would put it.
    QString records = u"<catalog>"_s;
    for (int i = 0; i < 20'000; ++i) {
        records += u"<book id=\"b%1\" note=\"say &quot;hi&quot; \\ %1\"><title> Title %1 </title>"_s.arg(i);
        // Every seventh book has two authors, which makes a list, and the others have none. Every
        // eleventh book has loose text around its price. Book 77 meets both conditions.
        if (i % 7 == 0)
            records += u"<author>Caf\u00E9\u00A0%1</author><author>Second</author>"_s.arg(i);
        if (i == 15'000)
            records += u"<late>x</late>"_s;
        records += i % 11 == 0 ? u"mixed <price>%1</price> text"_s.arg(i) : u"<price>%1.50</price>"_s.arg(i);
        records += u"</book>"_s;
    }
    records += u"</catalog>"_s;
    QTest::addRow("a large list of records") << records;

    QTest::addRow("a long indented list") << longCatalogue(u"\n"_s);
    QTest::addRow("a long list with CRLF") << longCatalogue(u"\r\n"_s);
    QTest::addRow("a long list on one line") << longCatalogue(QString());
    // Each loose text gets a comment, a CDATA section and an instruction before it, so things
    // other than elements stand between the root's children.
    QTest::addRow("a long list with comments, CDATA and instructions between")
        << longCatalogue(u"\n"_s).replace(u"  loose"_s, u"<!-- c --><![CDATA[ data ]]><?pi x?> loose"_s);
    // Where the cuts would fall inside a comment or a deeper element, the document is read whole.
    QString commented = u"<r>\n  <a/>\n  <!--"_s;
    // These tags are never closed, which is fine only because they lie within the comment. Each
    // looks like the start of a real child on its own line.
    while (commented.size() <= PasteXML::formattingLimit + 100'000)
        commented += u"\n  <a>"_s;
    QTest::addRow("a long comment of child tags") << commented + u"-->\n  <a>x</a>\n</r>"_s;
    QString nesting = u"<r><a/>"_s;
    // The root's first child is `a`, and every `b` holds another `a` one level further down, so
    // the name alone does not mark a direct child of the root.
    while (nesting.size() <= PasteXML::formattingLimit + 100'000)
        nesting += u"<b><a/>xxxxxxxxxxxx</b>"_s; // its JSON stays within what a paste may hold
    QTest::addRow("a long list whose child name nests") << nesting + u"</r>"_s;
}

void tst_PasteXML::conversionMatchesTheValue()
{
    QFETCH(QString, text);
    const auto report = PasteXML::report(text);
    QVERIFY(report && report->conversion);
    const auto converted = PasteXML::converted(text);
    QVERIFY(converted);
    // The report's JSON must equal, character by character, what is written from the parsed value
    // with its key ranks. A change to key order, trimming or escaping has to be made on both
    // routes.
    QCOMPARE(*report->conversion, PasteFormat::orderedJSON(converted->value, converted->keyRanks));
}

// Indented 200 levels deep, 60,000 values of half a megabyte of XML take 24 million units as
// JSON: more than a paste may hold, so the report offers no conversion and says why.
void tst_PasteXML::conversionOverThePasteLimitIsLeftOut()
{
    const QString open = QStringList(QList<QString>(200, u"<a>"_s)).join(QString());
    const QString close = QStringList(QList<QString>(200, u"</a>"_s)).join(QString());
    const QString text = open + QStringList(QList<QString>(60000, u"<b>1</b>"_s)).join(QString()) + close;
    const auto report = PasteXML::report(text);
    QVERIFY(report);
    QCOMPARE(report->label, u"XML"_s);
    // 200 nested elements and 60,000 values give 60,200, and the values sit one level below the
    // 200th.
    QCOMPARE(report->summary, u"<a> · 60200 elements · depth 201"_s);
    QVERIFY(!report->conversion);
    const auto note = std::ranges::find(report->sections, PasteXML::conversionLeftOutTitle(), &PasteSection::title);
    QVERIFY(note != report->sections.cend());
    QVERIFY(note->resolvedCopyText().contains(u"larger than 20 MB"_s));
    // Without a conversion, neither the list of conversions nor the next steps may offer one.
    QVERIFY(std::ranges::none_of(PasteConversion::conversions(*report, text),
                                 [](const PasteConversion &conversion) { return conversion.id == u"json"; }));
    QVERIFY(std::ranges::none_of(PasteNextStep::steps(*report, {text}),
                                 [](const PasteNextStep &step) { return step.id == u"convert"; }));
    // The note must also survive in the reduced form of the report, so that the reason is still
    // told there.
    QVERIFY(std::ranges::any_of(report->minimal().sections,
                                [](const PasteSection &section) { return section.title == PasteXML::conversionLeftOutTitle(); }));

    // A hundred levels shallower the same values fit, and the conversion is offered.
    const QString shallow = open.sliced(300) + QStringList(QList<QString>(60000, u"<b>1</b>"_s)).join(QString()) + close.sliced(400);
    // An opening tag is three characters and a closing tag four, so cutting 300 and 400 removes
    // 100 pairs and the document stays balanced. At roughly 200 spaces of indentation per value,
    // 60,000 values come to about 12 million units.
    const auto fits = PasteXML::report(shallow);
    QVERIFY(fits && fits->conversion);
    QVERIFY(fits->conversion->size() < 20'000'000);
    QVERIFY(std::ranges::none_of(fits->sections, [](const PasteSection &section) {
        return section.title == PasteXML::conversionLeftOutTitle();
    }));
}

// Rows of empty attributes write the least JSON an attribute can take: a conversion that
// holds nearly all a paste may is still offered, and one past it is left out.
void tst_PasteXML::attributesNearThePasteLimit_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("converted");
    // Indented, a row takes 88 units of JSON: 8 for its opening line, 71 for four attributes and 9
    // for its closing line. 220,000 rows make about 19.4 million units, just under the limit of 20
    // million, and 400,000 make about 35 million.
    QTest::addRow("fits") << 220'000 << true;
    QTest::addRow("past the limit") << 400'000 << false;
}

void tst_PasteXML::attributesNearThePasteLimit()
{
    QFETCH(int, rows);
    QFETCH(bool, converted);
    const QString text = u"<rows>"_s + QString(u"<r a=\"\" b=\"\" c=\"\" d=\"\"/>"_s).repeated(rows) + u"</rows>"_s;
    const auto report = PasteXML::report(text);
    QVERIFY(report);
    QCOMPARE(report->conversion.has_value(), converted);
    if (converted)
        QVERIFY(report->conversion->size() > 19'000'000 && report->conversion->size() <= 20'000'000);
    // The note and the conversion exclude each other: exactly one of them is present.
    QCOMPARE(std::ranges::any_of(report->sections, [](const PasteSection &section) {
                 return section.title == PasteXML::conversionLeftOutTitle();
             }),
             !converted);
}

void tst_PasteXML::longDocumentSummary_data()
{
    QTest::addColumn<QString>("text");

    QTest::addRow("indented") << longCatalogue(u"\n"_s);
    QTest::addRow("one line") << longCatalogue(QString());
}

// Counted in pieces, the root is counted once.
void tst_PasteXML::longDocumentSummary()
{
    QFETCH(QString, text);
    const auto report = PasteXML::report(text);
    QVERIFY(report);
    qsizetype elements = 0;
    // A lower-case letter right after `<` marks an opening tag here, because all names in the
    // catalogue start with one. Closing tags and the declaration have `/` or `?` there and are not
    // counted.
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        elements += text[i] == u'<' && text[i + 1].isLower();
    QCOMPARE(report->summary, u"<c:catalog> · %1 elements · depth 3"_s.arg(elements));
}

void tst_PasteXML::longDocumentProblems_data()
{
    QTest::addColumn<QString>("text");

    const QString catalogue = longCatalogue(u"\n"_s);
    // Changes the first occurrence in a fresh copy, so the rows do not affect each other. The text
    // looked for must occur in the catalogue.
    auto broken = [&](const QString &from, const QString &to) {
        QString text = catalogue;
        const qsizetype at = text.indexOf(from);
        return text.replace(at, from.size(), to);
    };
    QTest::addRow("mismatched tag late") << broken(u"Title 45000 \u00E9</p:title>"_s, u"Title 45000</p:titel>"_s);
    QTest::addRow("bare ampersand early") << broken(u"Title 100 "_s, u"Title & 100 "_s);
    QTest::addRow("unclosed child at the end") << broken(u"</c:catalog>"_s, u"<open></c:catalog>"_s);
    QTest::addRow("second root") << catalogue + u"<again/>"_s;
    // Only the opening tag changes, so its prefix is undeclared and the closing tag no longer
    // matches. Which of the two is told is not fixed here, since the expectation comes from the
    // parser itself.
    QTest::addRow("undefined prefix") << broken(u"<p:book id=\"b30000\">"_s, u"<q:book id=\"b30000\">"_s);
    QTest::addRow("entity declared in the content") << broken(u"  loose 20000"_s, u"<!ENTITY x \"y\">"_s);
    QString deep;
    // The elements are placed under the root, so the limit is already passed before the innermost
    // one opens.
    for (int i = 0; i < PasteXML::maximumDepth + 1; ++i)
        deep += u"<d>"_s;
    for (int i = 0; i < PasteXML::maximumDepth + 1; ++i)
        deep += u"</d>"_s;
    QTest::addRow("nesting too deep late") << broken(u"  loose 35000"_s, deep);
}

// Parsed in pieces or not, a problem is told at its place in the whole document, the
// precheck's first.
void tst_PasteXML::longDocumentProblems()
{
    QFETCH(QString, text);
    const auto report = PasteXML::report(text);
    QVERIFY(report);
    const QByteArray utf8 = text.toUtf8();
    // Both checks run on the whole document to give the expected problem. The parser is asked only
    // when the precheck finds nothing, and the report must keep to the same order.
    auto problem = PasteXML::precheck(utf8);
    if (!problem)
        problem = PasteXML::parseProblem(utf8);
    QVERIFY(problem);
    QCOMPARE(report->label, u"XML · invalid"_s);
    // The message is filled in last, so a percent sign with a digit in it cannot be taken for a
    // placeholder.
    QCOMPARE(report->summary, u"line %1, column %2 · %3"_s.arg(problem->line).arg(problem->column).arg(problem->message));
}

void tst_PasteXML::highlightMatchesTheExpression_data()
{
    QTest::addColumn<QString>("text");

    QTest::addRow("document") << u"<?xml version=\"1.0\"?>\n<a x = 'q' y=\"r\">t<!-- c --></a>\n<b/>"_s;
    QTest::addRow("comment across lines") << u"<!-- one\ntwo --><a/>"_s;
    QTest::addRow("open comment on the last line") << u"<a/>\n<!-- open"_s;
    QTest::addRow("open comment before a final break") << u"<a/>\n<!-- open\n"_s;
    QTest::addRow("open value") << u"<a b=\"never closed\n<c/>"_s;
    QTest::addRow("closing tags") << u"</a></ b></_x.y-z:w>"_s;
    QTest::addRow("names in text") << u"foo bar=baz qux='v'"_s;

    // The fixed seed gives the same 300 texts on every run, so a failing row can be run again by
    // its name.
    QRandomGenerator random(28);
    // The fragments can join into tokens or leave them half finished: `<` followed by `!--` opens
    // a comment, and a lone quote starts a value that may never end.
    const QStringList pieces{u"<"_s, u">"_s, u"/"_s, u"!--"_s, u"-->"_s, u"?"_s, u"="_s, u"\""_s, u"'"_s,
                             u"a"_s, u"b1"_s, u"_:"_s, u" "_s, u"\n"_s, u"é"_s, u"-"_s, u"."_s};
    for (int n = 0; n < 300; ++n) {
        QString text;
        const int count = random.bounded(1, 30);
        for (int i = 0; i < count; ++i)
            text += pieces[random.bounded(qsizetype(pieces.size()))];
        QTest::addRow("random %d", n) << text;
    }
}

void tst_PasteXML::highlightMatchesTheExpression()
{
    QFETCH(QString, text);
    QCOMPARE(PasteXML::highlight(text), expressionColouring(text));
}

void tst_PasteXML::highlightIsLinear()
{
    // Openers without closers before a second line once took seconds.
    for (const QString &opener : {u"<?"_s, u"<!--"_s, u"a"_s}) {
        // Each opener fills 19,000 characters, for instance 4,750 times `<!--`, none of them
        // closed on that line.
        const QString text = opener.repeated(19'000 / opener.size()) + u"\n<a/>"_s;
        const PasteStyledText styled = PasteXML::highlight(text);
        QCOMPARE(styled.text, text);
        // The last run must be the `/>` of the second line, which shows that the colouring got
        // past the unclosed openers.
        QCOMPARE(styled.runs.last().tone, PasteTone::punct);
    }
    // One character over the limit, the text is returned without any colour.
    const QString longer(PasteXML::highlightLimit + 1, u'a');
    QVERIFY(PasteXML::highlight(longer).runs.isEmpty());
}

// The tests need no window system, so a core application is enough. The generated file is included
// below because the class with Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(tst_PasteXML)
#include "tst_PasteXML.moc"
