/*
 * Checks the formatter's parsing, repair, printing and scanning against fixed strings and, where
 * they are installed, against html5lib, Python's html.parser and tidy. A test's HTML goes through
 * parse(), for the repair tests also through closeUnclosed() with a visible mark, and the helpers
 * at the top flatten the resulting tree into one string that can be compared. The peer tests run
 * the other program as a child process and compare what it reports. A missing program skips that
 * comparison, after any fixed expectation of the same test has already been checked.
 */
#include "Engines/HTML/QelHTMLFormatter.h"

#include "HostPlatform/Regex.h"
#include "PeerProgram.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTest>

using namespace DesktopWorkspace;
using namespace DesktopWorkspace::QelHTMLFormatter;
using Kind = Node::Kind;

namespace {

// Joins the nodes' render() results with nothing between them, so comparing the result with the
// parsed text shows a lost, added or reordered character anywhere in the tree.
QString rendered(Nodes nodes)
{
    QString out;
    for (const Node &node : nodes)
        out += render(node);
    return out;
}

// Kinds and names of a tree, with each element's close: "ul[</ul>](li[](text) li[](text))".
QString shape(Nodes nodes)
{
    // The recursion takes one call per level of nesting, which suits the small trees it is given;
    // the test with a hundred thousand nested spans compares rendered text instead.
    QStringList parts;
    for (const Node &node : nodes) {
        // A text adds just the word "text", so two texts that the parser merged show as one:
        // "a</span>b" gives "text", not "text text".
        if (node.kind == Kind::text)
            parts.append(u"text"_qs);
        else if (node.kind == Kind::declaration)
            parts.append(u"decl"_qs);
        else
            parts.append(node.name.toString() + u'[' + node.close.toString() + u']'
                         + (node.children().empty() ? QString() : u'(' + shape(node.children()) + u')'));
    }
    // Siblings are separated by one space and children stand in parentheses. Empty brackets mean
    // that the element has no end tag of its own, which holds for a void <br> as well as for an
    // <li> that the next <li> ended.
    return parts.join(u' ');
}

QString pretty(Nodes nodes)
{
    // appendPretty() adds to the string it is given, so it starts empty here. Depth 0 and a
    // two-space unit give the indentation that the expected strings are written with.
    QString text;
    appendPretty(nodes, 0, u"  ", text);
    return text;
}

// Writes a scan as "name@line name@line / elements". "<a>\n<b>\n<c>\n</b>" gives "a@1 c@3 / 3".
// With nothing unclosed the part before the slash is empty, so the result begins with a space, as
// in " / 2".
QString unclosedText(const Scan &scan)
{
    QStringList parts;
    for (const Unclosed &record : scan.unclosed)
        parts.append(record.name + u'@' + QString::number(record.line));
    return parts.join(u' ') + u" / "_qs + QString::number(scan.elements);
}


// The python3 that has html5lib: the first on the path may be one of its own without the
// system's packages. The first on the path when none has it.
QString pythonWithHtml5lib()
{
    // The bare name is looked up on the path and comes first, so an environment that has html5lib
    // wins over the system's interpreter.
    for (const QString &python : {u"python3"_qs, u"/usr/bin/python3"_qs}) {
        // The probe prints without a newline because the output is compared whole. An interpreter
        // without html5lib ends with an import error before it prints, and the loop goes on to the
        // next.
        if (peerOutput(python, {u"-c"_qs, u"import html5lib; print('yes', end='')"_qs}) == u"yes")
            return python;
    }
    // Callers still get a usable name: both scripts catch the import error themselves, one by
    // printing "absent", the other by going on without html5lib.
    return u"python3"_qs;
}

// The repaired tree as JSON: a text as its string, an element as its start tag and children.
// A tag the reader kept as text (one that opens or closes nothing) is left out, as html5lib
// drops it.
QJsonArray treeJSON(Nodes nodes)
{
    static const QRegularExpression keptTag(u"</?[A-Za-z][^<>]*>"_qs);
    // Declarations match neither branch below and so are left out. The Python side likewise walks
    // only text and element nodes, which keeps the two listings comparable.
    QJsonArray out;
    for (const Node &node : nodes) {
        // Removing a kept tag can leave an empty string, or two strings side by side where
        // html5lib has one text. The script's ours() drops the empty ones and joins neighbours
        // before it compares.
        if (node.kind == Kind::text)
            out.append(node.markup.toString().remove(keptTag));
        else if (node.kind == Kind::element)
            out.append(QJsonArray{node.markup.toString().remove(u'\u2063'), treeJSON(node.children())});
    }
    return out;
}

// The inputs whose repaired tree is another than html5lib reads the input as, each with both
// trees; empty when all agree. Both trees are written as one line per element or text,
// indented by depth. The inputs the formatter does not repair are left out and counted in
// `refused`. None when python3 with html5lib is not installed.
std::optional<QString> html5libDisagreements(const QStringList &inputs, int *refused = nullptr)
{
    // All inputs are collected first and sent to one Python process, so two thousand texts cost
    // one start of the comparing script instead of two thousand.
    QJsonArray pairs;
    for (const QString &input : inputs) {
        // U+2063 serves as the repair mark because the inputs given here do not contain it.
        // Removing it afterwards takes out the marks alone, where a visible character could also
        // be part of a text.
        const Tree repaired = closeUnclosed(parse(input), u"\u2063");
        if (repaired.unrepaired()) {
            // The count is optional for callers, but without it a refused input leaves no trace in
            // the result: it is not compared, so it cannot show up as a disagreement.
            if (refused)
                ++*refused;
            continue;
        }
        // Each entry holds the input, which html5lib parses, the repaired text, which is only
        // printed in a report, and the tree, which is listed and compared. The tree is sent as
        // nested arrays so that Python need not parse the repaired text to learn its structure.
        pairs.append(QJsonArray{input, rendered(repaired.nodes()).remove(u'\u2063'), treeJSON(repaired.nodes())});
    }
    // Both sides sort attributes by name and write one without a value as empty, so order and
    // spelling of attributes make no difference. Elements and texts are indented by depth, which
    // turns a difference in nesting into a difference in lines. The raw literal ends at the first
    // closing parenthesis followed directly by a double quote, so the Python code must not contain
    // that pair.
    const QString script = uR"(import json, sys
try:
    import html5lib
except ImportError:
    print("absent", end=""); sys.exit(0)
from html.parser import HTMLParser
def theirs(text):
    lines = []
    def walk(node, depth):
        for child in node.childNodes:
            if child.nodeType == child.TEXT_NODE:
                lines.append("  " * depth + json.dumps(child.data))
            elif child.nodeType == child.ELEMENT_NODE:
                attrs = sorted((k, v) for k, v in child.attributes.items())
                lines.append("  " * depth + "<" + child.tagName + "".join(" %s=%s" % a for a in attrs) + ">")
                walk(child, depth + 1)
    fragment = html5lib.parseFragment(text, treebuilder="dom")
    fragment.normalize()
    walk(fragment, 0)
    return "\n".join(lines)
class StartTag(HTMLParser):
    def handle_starttag(self, tag, attrs): self.tag = (tag, sorted((k, v or "") for k, v in attrs))
    handle_startendtag = handle_starttag
    def handle_endtag(self, tag): self.tag = (tag, []) # "</br>", read as a line break
def ours(tree):
    lines = []
    def walk(children, depth):
        merged = []
        for child in children:
            if isinstance(child, str):
                if not child: continue
                if merged and isinstance(merged[-1], str): merged[-1] += child
                else: merged.append(child)
            else: merged.append(child)
        for child in merged:
            if isinstance(child, str):
                lines.append("  " * depth + json.dumps(child))
            else:
                start = StartTag(); start.feed(child[0]); start.close()
                lines.append("  " * depth + "<" + start.tag[0] + "".join(" %s=%s" % a for a in start.tag[1]) + ">")
                walk(child[1], depth + 1)
    walk(tree, 0)
    return "\n".join(lines)
out = []
pairs = json.load(sys.stdin)
for original, repaired, tree in pairs:
    a, b = theirs(original), ours(tree)
    if a != b: out.append(original + "\n  repaired: " + repaired + "\n--- html5lib\n" + a + "\n--- ours\n" + b)
print("\n\n".join(out) + "\n%d read" % len(pairs), end="")
)"_qs;
    // The pairs go to the script's standard input as compact JSON, which avoids the length limit
    // that a command line puts on arguments.
    const std::optional<QString> output = peerOutput(pythonWithHtml5lib(), {u"-c"_qs, script},
                                                     QString::fromUtf8(QJsonDocument(pairs).toJson(QJsonDocument::Compact)));
    // No output and "absent" both mean that there was nothing to compare with. The caller turns
    // this into a skipped test, which is different from the empty string that stands for
    // agreement.
    if (!output || *output == u"absent")
        return std::nullopt;
    // The last line counts the inputs read, so that a script that stopped half-way is no agreement.
    const QString read = u"\n"_qs + QString::number(pairs.size()) + u" read"_qs;
    // For three pairs the output has to end in "\n3 read". If the script died on the second, that
    // line is missing and the output so far is returned as a failure text, which is not empty and
    // so cannot pass for agreement.
    if (!output->endsWith(read))
        return u"html5lib's reading stopped: "_qs + *output;
    // Cutting off the count line leaves the reports alone. When all trees agree nothing stands
    // before that line, so the result is the empty string.
    return output->chopped(read.size());
}

// Random nestings of formatting, inline and block elements and table cells with end tags in
// any order, some of them stray: the same seed gives the same texts. A cell comes only inside
// a table (the formatter keeps a cell pasted without its table as the cell it is).
QStringList randomNestings(int count)
{
    // Entries written twice (b, i and p) are drawn twice as often, which makes misnested
    // formatting and paragraphs that end each other more frequent.
    static const QStringList names = {u"b"_qs, u"i"_qs, u"a"_qs, u"b"_qs, u"i"_qs,  u"em"_qs, u"p"_qs,
                                      u"p"_qs, u"div"_qs, u"span"_qs, u"ul"_qs, u"li"_qs, u"h2"_qs};
    // The fixed seed makes a failure repeatable. Each draw depends on the ones before it, so
    // adding, removing or reordering a call to bounded(), or changing the list of names, changes
    // all texts that follow.
    QRandomGenerator random(20'270'101);
    QStringList texts;
    for (int k = 0; k < count; ++k) {
        QString text;
        // Counts the tables opened and not yet ended in this text. Cell and table ends are written
        // only while it is above zero.
        int tables = 0;
        // bounded(10) gives 0 to 9, so a text takes 3 to 12 steps.
        const int tags = 3 + int(random.bounded(10));
        for (int t = 0; t < tags; ++t) {
            // With 13 names the draw runs from 0 to 14: 0 to 12 pick a name, 13 opens a table, and
            // 14 moves to the next cell or ends the table. A 14 with no table open matches no
            // branch and writes no tag in that step.
            const quint32 pick = random.bounded(names.size() + 2);
            if (pick == quint32(names.size())) {
                text += u"<table><tbody><tr><td>"_qs;
                ++tables;
            } else if (pick == quint32(names.size()) + 1 && tables > 0) {
                // One draw decides both the tag text and the counter. A new cell leaves the table
                // open and subtracts 0; ending the table subtracts 1.
                const bool next = random.bounded(2) == 0;
                text += next ? u"</td><td>"_qs : u"</td></tr></tbody></table>"_qs;
                tables -= next ? 0 : 1;
            } else if (pick < quint32(names.size())) {
                // Two of the five values give an end tag, whether or not such an element is open.
                // This is where the stray and crossed end tags come from.
                text += (random.bounded(5) < 2 ? u"</"_qs : u"<"_qs) + names[qsizetype(pick)] + u'>';
            }
            // Three steps in four add their own number as text. The numbers differ within a text,
            // so a report shows which piece landed under the wrong element.
            if (random.bounded(4) != 0)
                text += QString::number(t);
        }
        texts.append(text);
    }
    return texts;
}

} // namespace

// Qt Test runs the private slots as tests in the order they are declared. A slot whose name ends
// in _data is not a test of its own: it fills the table for the slot of the same name without the
// ending, which then runs once for each row. A pair must therefore be renamed together, and the
// column names must match the QFETCH names.
class tst_QelHTMLFormatter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parsing_data();
    void parsing();
    void rawTextContent();
    void printing_data();
    void printing();
    void repair();
    void repairEndsByName_data();
    void repairEndsByName();
    void misnestedFormatting_data();
    void misnestedFormatting();
    void treeAsHtml5libReadsIt_data();
    void treeAsHtml5libReadsIt();
    void refusesWhatItDoesNotFollow_data();
    void refusesWhatItDoesNotFollow();
    void treeOutlivesItsTextAndMoves();
    void largeSiblingGroups();
    void scan_data();
    void scan();
    void agreesWithTidy_data();
    void agreesWithTidy();
    void blocksFollowTheirDescendants();
    void deepNestingIsLinearAndSafe();
};

// Each row gives the HTML and the string that shape() must produce for it. "<p>One<div>Two</div>"
// expects "p[](text) div[</div>](text)": the div ended the paragraph, so the two are siblings, and
// the paragraph's brackets stay empty because no end tag was written. Malformed markup such as
// "<1a>" or a tag cut off before its ">" is expected as text.
void tst_QelHTMLFormatter::parsing_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("shape");
    QTest::newRow("lone less-than") << "a < b" << "text";
    QTest::newRow("stray end tag merges") << "a</span>b" << "text";
    QTest::newRow("implied li") << "<ul><li>One<li>Two</ul>" << "ul[</ul>](li[](text) li[](text))";
    QTest::newRow("p closed by div") << "<p>One<div>Two</div>" << "p[](text) div[</div>](text)";
    QTest::newRow("pre stays in p") << "<p>One<pre>x</pre>" << "p[](text pre[</pre>](text))";
    QTest::newRow("table cells") << "<table><tr><td>1<td>2<tr><td>3</table>"
                                 << "table[</table>](tr[](td[](text) td[](text)) tr[](td[](text)))";
    QTest::newRow("quoted >") << "<div title='a>b'>x</div>" << "div[</div>](text)";
    QTest::newRow("void and self-closed") << "<br/><img src=x><x-y/>" << "br[] img[] x-y[]";
    QTest::newRow("declarations") << "<!-- a -- b --><!DOCTYPE html><?xml version='1.0'?>" << "decl decl decl";
    QTest::newRow("unterminated comment") << "<!-- open" << "decl";
    QTest::newRow("tag without end") << "<div class='x" << "text";
    QTest::newRow("name must start with a letter") << "<1a><_b>" << "text";
    QTest::newRow("option closers") << "<select><option>a<option>b<optgroup></select>"
                                    << "select[</select>](option[](text) option[](text) optgroup[])";
    QTest::newRow("dt and dd") << "<dl><dt>a<dd>b<dt>c</dl>" << "dl[</dl>](dt[](text) dd[](text) dt[](text))";
    QTest::newRow("end tag closes the ones inside") << "<div><span><b>x</div>" << "div[</div>](span[](b[](text)))";
    QTest::newRow("mixed case") << "<DIV>x</Div>" << "div[</Div>](text)";
    QTest::newRow("combining mark after <") << "<\u0301div>" << "text";
    QTest::newRow("empty") << "" << "";
}

void tst_QelHTMLFormatter::parsing()
{
    QFETCH(QString, html);
    QFETCH(QString, shape);
    const Tree tree = parse(html);
    // QFETCH declares a local variable named shape that hides the helper, so the helper is called
    // with its scope.
    QCOMPARE(::shape(tree.nodes()), shape);
    // Parsing alone must not add the ends that were left out or drop stray tags; the same rows
    // therefore also have to render back to exactly their input.
    QCOMPARE(rendered(tree.nodes()), html);
}

// Inside script, textarea and style, markup is plain text up to the element's own end tag, which
// is matched without regard to case. The name is given in lower case while the end keeps its
// spelling: "<SCRIPT>" closed by "</ScRiPt>" has the name "script" and the close "</ScRiPt>".
void tst_QelHTMLFormatter::rawTextContent()
{
    const Tree scriptTree = parse(u"<SCRIPT>if (a<b) x='</p>'</ScRiPt>"_qs);
    const Nodes script = scriptTree.nodes();
    QCOMPARE(script.size(), 1u);
    QCOMPARE(script[0].name.toString(), u"script"_qs);
    QCOMPARE(script[0].children().size(), 1u);
    QCOMPARE(script[0].children()[0].markup.toString(), u"if (a<b) x='</p>'"_qs);
    QCOMPARE(script[0].close.toString(), u"</ScRiPt>"_qs);

    // Without an end tag the raw text runs to the end of the input, so "<b>" stays part of it and
    // the close is empty.
    const Tree open = parse(u"<textarea>abc <b>"_qs);
    QCOMPARE(open.nodes()[0].children()[0].markup.toString(), u"abc <b>"_qs);
    QCOMPARE(open.nodes()[0].close.toString(), QString());
    // An element with no content has no child at all, not a child with an empty text.
    QVERIFY(parse(u"<style></style>"_qs).nodes()[0].children().empty());
}

// Each row gives the indented and the minified form of one input. White space that stands alone
// beside a block is dropped, but between inline elements it is visible in a browser and stays:
// "<b>x</b> <i>y</i>" keeps its space in both forms. Minifying also keeps the space in front of "
// text" after a paragraph, where the indented form replaces it with a line break. Neither form
// adds an end tag that was left out.
void tst_QelHTMLFormatter::printing_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("pretty");
    QTest::addColumn<QString>("minified");
    QTest::newRow("nested blocks") << "<div>\n  <p>Hi</p>\n</div>" << "<div>\n  <p>Hi</p>\n</div>" << "<div><p>Hi</p></div>";
    QTest::newRow("paragraph keeps its lines") << "<p>Hello\n   world</p>" << "<p>Hello\n   world</p>"
                                               << "<p>Hello\n   world</p>";
    QTest::newRow("inline run") << "<b>x</b> <i>y</i>" << "<b>x</b> <i>y</i>" << "<b>x</b> <i>y</i>";
    QTest::newRow("implied ends") << "<ul><li>One<li>Two</ul>" << "<ul>\n  <li>One\n  <li>Two\n</ul>"
                                  << "<ul><li>One<li>Two</ul>";
    QTest::newRow("declarations on their own lines") << "<!DOCTYPE html> <!-- c --><p>a</p>"
                                                    << "<!DOCTYPE html>\n<!-- c -->\n<p>a</p>"
                                                    << "<!DOCTYPE html><!-- c --><p>a</p>";
    QTest::newRow("text between blocks") << "<div><p>a</p> text <b>b</b>\n<p>c</p></div>"
                                         << "<div>\n  <p>a</p>\n  text <b>b</b>\n  <p>c</p>\n</div>"
                                         << "<div><p>a</p> text <b>b</b><p>c</p></div>";
    QTest::newRow("raw text verbatim") << "<div><pre>\n  a\n    b</pre></div>" << "<div>\n  <pre>\n  a\n    b</pre>\n</div>"
                                       << "<div><pre>\n  a\n    b</pre></div>";
    QTest::newRow("edges collapse at the top") << "  <p>a</p>  " << "<p>a</p>" << "<p>a</p>";
    QTest::newRow("inline children keep spaces") << "<span> <b>x</b> </span>" << "<span> <b>x</b> </span>"
                                                 << "<span> <b>x</b> </span>";
}

void tst_QelHTMLFormatter::printing()
{
    QFETCH(QString, html);
    QFETCH(QString, pretty);
    QFETCH(QString, minified);
    const Tree tree = parse(html);
    // The fetched variable hides the helper of the same name here too, hence the scope in front of
    // it.
    QCOMPARE(::pretty(tree.nodes()), pretty);
    QCOMPARE(minify(tree.nodes(), true), minified);
}

void tst_QelHTMLFormatter::repair()
{
    // The input mixes ends that HTML lets be left out (li) with a void element, a self-closed one
    // and a script cut off at the end. Only the script's added end carries the "|" mark, and the
    // white space after "One" goes because the added </li> follows it directly.
    const Tree repaired = closeUnclosed(parse(u"<ul><li>One  \n<li>Two</ul><br><x/><script>a"_qs), u"|");
    // An end HTML lets be left out is written without the repair mark.
    QCOMPARE(::pretty(repaired.nodes()), u"<ul>\n  <li>One</li>\n  <li>Two</li>\n</ul>\n<br><x/>\n<script>a|</script>"_qs);
    // A text that is all white space is emptied but stays.
    const Tree blank = closeUnclosed(parse(u"<p> \n"_qs), u"|");
    QCOMPARE(blank.nodes()[0].children().size(), 1u);
    QCOMPARE(blank.nodes()[0].children()[0].markup.toString(), QString());
    QCOMPARE(blank.nodes()[0].close.toString(), u"</p>"_qs);
}

// An added end is written in lower case whatever the start's spelling, so "<DIV>" gets "</div>",
// while an end that was written, such as "</P>", stays as it is. Elements are ended from the
// inside out: "<b>a<i>b <span>c" gets the ends of span, i and b in that order. The mark appears
// before ends that HTML requires, but not before those of p, li and td.
void tst_QelHTMLFormatter::repairEndsByName_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("pretty");
    QTest::addColumn<QString>("minified");
    QTest::newRow("two of a name") << "<p>a<p>b" << "<p>a</p>\n<p>b</p>" << "<p>a</p><p>b</p>";
    QTest::newRow("three spellings") << "<DIV>x<Div>y<div>z" << "<DIV>\n  x\n  <Div>\n    y\n    <div>z|</div>\n  |</div>\n|</div>"
                                     << "<DIV>x<Div>y<div>z|</div>|</div>|</div>";
    QTest::newRow("upper-case item ended by lower") << "<ul><LI>One <li>Two\n</UL>" << "<ul>\n  <LI>One</li>\n  <li>Two</li>\n</UL>"
                                                    << "<ul><LI>One</li><li>Two</li></UL>";
    QTest::newRow("cell ended by another spelling") << "<td>a<TD>b" << "<td>a</td>\n<TD>b</td>" << "<td>a</td><TD>b</td>";
    QTest::newRow("closed by an outer end") << "<section><P>x</section>" << "<section>\n  <P>x</p>\n</section>"
                                            << "<section><P>x</p></section>";
    QTest::newRow("inline chain") << "<b>a<i>b <span>c" << "<b>a<i>b <span>c|</span>|</i>|</b>" << "<b>a<i>b <span>c|</span>|</i>|</b>";
    QTest::newRow("end in another case") << "<p>a</P>b<p>" << "<p>a</P>\nb\n<p></p>" << "<p>a</P>b<p></p>";
    QTest::newRow("item with a left-open child") << "<ul><li><b>x</ul>" << "<ul>\n  <li><b>x|</b></li>\n</ul>"
                                                 << "<ul><li><b>x|</b></li></ul>";
}

void tst_QelHTMLFormatter::repairEndsByName()
{
    QFETCH(QString, html);
    QFETCH(QString, pretty);
    QFETCH(QString, minified);
    // A one-character mark that no input contains keeps the added ends visible in the expected
    // strings.
    const Tree repaired = closeUnclosed(parse(html), u"|");
    QCOMPARE(::pretty(repaired.nodes()), pretty);
    QCOMPARE(minify(repaired.nodes(), true), minified);
}

// An end tag that closes an outer element closes the formatting elements inside it and opens
// them again for what follows, as a browser does. Python reads the repaired text: html5lib, where
// installed, must give it for the original too; html.parser must find it well nested, each text
// under the formatting a browser gives it.
void tst_QelHTMLFormatter::misnestedFormatting_data()
{
    // In "<a>1<b>2<em>3</a>4</em>5</b>" the </a> first ends em and b. Both are opened again for
    // "4", and after </em> the "5" stands under b alone, which the runs give as "b,em:4|b:5". Only
    // formatting elements come back: in "<b>1<span>2</b>3" the span is ended and not reopened, so
    // "3" has nothing around it and its run is ":3".
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("repaired"); // "|" marks the repairs
    QTest::addColumn<QString>("runs");     // each text with the elements around it
    QTest::newRow("italic across the bold's end") << "<b>bold <i>both</b> italic?</i>"
                                                  << "<b>bold <i>both|</i></b>|<i> italic?</i>"
                                                  << "b:bold |b,i:both|i: italic?";
    QTest::newRow("bold across a paragraph's end") << "<p><b>x</p>y</b>" << "<p><b>x|</b></p>|<b>y</b>"
                                                   << "p,b:x|b:y";
    QTest::newRow("two inside a link") << "<a>1<b>2<em>3</a>4</em>5</b>"
                                       << "<a>1<b>2<em>3|</em>|</b></a>|<b>|<em>4</em>5</b>"
                                       << "a:1|a,b:2|a,b,em:3|b,em:4|b:5";
    QTest::newRow("bold around a paragraph's start") << "<b>1<p>2</b>3</p>" << "<b>1|</b><p>|<b>2</b>3</p>"
                                                     << "b:1|p,b:2|p:3";
    QTest::newRow("block with an italic inside") << "<b>1<div>2<i>x</b>3</div>"
                                                 << "<b>1|</b><div>|<b>2<i>x|</i></b>|<i>3|</i></div>"
                                                 << "b:1|div,b:2|div,b,i:x|div,i:3";
    QTest::newRow("span is no block") << "<b>1<span>2</b>3" << "<b>1<span>2|</span></b>3" << "b:1|b,span:2|:3";
    QTest::newRow("reopened before an inline tag") << "<i>a<u>b</i><span>c</span></u>"
                                                   << "<i>a<u>b|</u></i>|<u><span>c</span></u>"
                                                   << "i:a|i,u:b|u,span:c";
}

void tst_QelHTMLFormatter::misnestedFormatting()
{
    QFETCH(QString, html);
    QFETCH(QString, repaired);
    QFETCH(QString, runs);
    const Tree tree = closeUnclosed(parse(html), u"|");
    // Compared before Python is looked for, so the repair itself is checked on machines without
    // it.
    QCOMPARE(minify(tree.nodes(), true), repaired);
    if (QStandardPaths::findExecutable(u"python3"_qs).isEmpty())
        QSKIP("python3 is not installed");
    // A problem ends the script through sys.exit() with a message, which Python writes to standard
    // error with exit code 1. omit_optional_tags=False is needed because html5lib's serializer
    // otherwise leaves out ends such as </p> that the repair writes. The Runs reader puts each
    // start tag on a stack and expects its end, so a row with a void element like <br> would be
    // reported as misnested or left open.
    const QString script = u"import sys\n"
                           u"original, ours = sys.argv[1], sys.argv[2]\n"
                           u"try:\n"
                           u"    import html5lib\n"
                           u"    theirs = html5lib.serialize(html5lib.parseFragment(original), omit_optional_tags=False)\n"
                           u"    if theirs != ours: sys.exit('html5lib reads ' + theirs)\n"
                           u"except ImportError:\n"
                           u"    pass\n"
                           u"from html.parser import HTMLParser\n"
                           u"class Runs(HTMLParser):\n"
                           u"    def __init__(self):\n"
                           u"        super().__init__(); self.open = []; self.runs = []\n"
                           u"    def handle_starttag(self, tag, attrs): self.open.append(tag)\n"
                           u"    def handle_endtag(self, tag):\n"
                           u"        if not self.open or self.open.pop() != tag: sys.exit('misnested at </' + tag + '>')\n"
                           u"    def handle_data(self, data): self.runs.append(','.join(self.open) + ':' + data)\n"
                           u"reader = Runs(); reader.feed(ours); reader.close()\n"
                           u"if reader.open: sys.exit('left open: ' + ' '.join(reader.open))\n"
                           u"print('|'.join(reader.runs), end='')\n"_qs;
    QProcess python;
    // The marks are taken out of the expected text first, because both readers would see them as
    // text. The rows must not use "|" in their own content for the same reason.
    python.start(pythonWithHtml5lib(), {u"-c"_qs, script, html, QString(repaired).remove(u'|')});
    // Also false when Python could not be started or did not end within the default wait of 30
    // seconds.
    QVERIFY(python.waitForFinished());
    // The script's message from standard error becomes the failure text, so the test log says
    // which reader objected and where.
    QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
    QCOMPARE(QString::fromUtf8(python.readAllStandardOutput()), runs);
}

void tst_QelHTMLFormatter::treeAsHtml5libReadsIt_data()
{
    QTest::addColumn<QStringList>("inputs");
    // The tables here write their <tbody> because html5lib adds one where it is missing, while the
    // parsed tree holds only what was written. The rows of like bolds test a limit in the HTML
    // standard: at most three equal formatting elements are reopened. After "<p><b><b><b><b>x</p>"
    // the "y" stands in three. Elements count as equal by name and attributes, not by quoting, so
    // class=a and class='a' are alike.
    const QList<std::pair<const char *, QString>> rows = {
        {"block inside two formatting elements", u"<b><i>1<p>2</b>3</p>"_qs},
        {"link around a div", u"<a><b>x<div>y</a>z</div>"_qs},
        {"italic ends inside a paragraph", u"<i><b><p>1</i>2</b>3</p>"_qs},
        {"paragraph after an open bold", u"<p><b>1<p>2"_qs},
        {"bold across a paragraph's start", u"<b>1<p>2</b>3</p>"_qs},
        {"italic across the bold's end", u"<b>bold <i>both</b> italic?</i>"_qs},
        {"span between bold and block", u"<b><span>1<div>2</b>3</div>"_qs},
        {"four bolds alike", u"<p><b><b><b><b>x</p>y"_qs},
        {"four bolds, two classes", u"<p><b class=a><b><b class=a><b class=a><b class='a'>x</p>y"_qs},
        {"more than three between", u"<a>1<b>2<i>3<u>4<s>5<div>6</a>7</div>"_qs},
        {"link inside a link", u"<a href=x>1<a href=y>2</a>3"_qs},
        {"stray end tags in a list", u"<ul><li><b>1</li><li>2</b></ul>3"_qs},
        {"stray end tags in a nested list", u"<ul><li>1<ul><li><i>2</ul></i>3</li></ul>"_qs},
        {"end tag past a block", u"<span><div>1</span>2</div>"_qs},
        {"stray paragraph end", u"<div>1</p>2</div>"_qs},
        {"bold into a table cell", u"<b><table><tbody><tr><td>1</b>2</td></tr></tbody></table>3"_qs},
        {"misnested inside a cell", u"<table><tbody><tr><td><b>1<div>2</b>3</div></td><td>4</i>5</td></tr></tbody></table>"_qs},
        {"nested tables", u"<table><tbody><tr><td><i>1<table><tbody><tr><td>2</i>3</td></tr></tbody></table>4</i></td></tr></tbody></table>"_qs},
        {"list items close paragraphs", u"<ul><li><p>1<li>2<p>3</ul>"_qs},
        {"headings", u"<h1><b>1<h2>2</b>3</h2>"_qs},
        {"em and strong", u"<em>1<strong>2</em>3</strong>4"_qs},
        {"select keeps options only", u"<select><option>1<option><b>2</select>"_qs},
        {"cell ends the open cell", u"<table><tbody><tr><td><div>1<td>2</td></tr></tbody></table>"_qs},
        {"row ends the open row", u"<table><tbody><tr><td><b>1<tr><td>2</b></td></tr></tbody></table>"_qs},
        {"nobr inside nobr", u"<nobr>1<nobr>2"_qs},
        {"line break end tag", u"<b>1</br>2</b>"_qs},
        {"a list inside a list item", u"<ol><li>1<ol><li>2</li></ol>3</li></ol>"_qs},
        {"definitions", u"<dl><dt>1<dd>2<b>3</dl>4</b>"_qs},
        {"cells closing cells", u"<table><tbody><tr><td>1<td>2<tr><td>3</table>"_qs},
        {"paragraph before a table", u"<p>1<table><tbody><tr><td>2</td></tr></tbody></table>"_qs},
        {"link across a paragraph", u"<a>1<p>2<a>3</p>4"_qs},
        {"bold again inside a div", u"<b>1<div>2<b>3</div>4</b>5"_qs},
        {"bold out of a div", u"<div><b>1</div>2</b>"_qs},
        {"paragraph in a button", u"<button>1<p>2</button>3"_qs},
        {"void elements inside bold", u"<b>1<br>2<img src=x>3</b>"_qs},
        {"list end before item end", u"<ul><li>1</ul></li>2"_qs},
        {"table inside bold", u"<b><table><tbody><tr><td>1</td></tr></tbody></table>2</b>"_qs},
        {"no reopening before a block", u"<b><p>1<u>2<center>3</center>"_qs},
        {"button inside a button", u"<button>0<center>1<em><button>3<i>4"_qs},
        {"reopened before a line break and a label", u"<p><b>1</p><br><p><i>2</p><label>3"_qs},
    };
    // addRow() takes a printf format, so the name is passed as an argument to "%s" and a percent
    // sign in it would be harmless. One input per row lets the log name the case that failed.
    for (const auto &[name, html] : rows)
        QTest::addRow("%s", name) << QStringList{html};
    // All random texts share one row, because each row starts Python anew. A failure lists every
    // text that differs, with both trees.
    QTest::addRow("2000 random nestings") << randomNestings(2000);
}

void tst_QelHTMLFormatter::treeAsHtml5libReadsIt()
{
    QFETCH(QStringList, inputs);
    int refused = 0;
    const std::optional<QString> disagreements = html5libDisagreements(inputs, &refused);
    // No value means that html5lib could not be asked; an empty value means that it agreed.
    if (!disagreements)
        QSKIP("python3 with html5lib is not installed");
    QVERIFY2(disagreements->isEmpty(), qPrintable(*disagreements));
    // Refused inputs are not compared, so without this check a formatter that refused everything
    // would pass.
    QCOMPARE(refused, 0);
}

// Where a browser would move what was written, the formatter does not follow and repairs
// nothing: the text stays as written, and the tree says what and where.
void tst_QelHTMLFormatter::refusesWhatItDoesNotFollow_data()
{
    // The offset counts characters from 0 and points at what a browser would move or leave open.
    // In the first row <table>, <tbody> and <tr> take 7 + 7 + 4 = 18 characters, so "x" is at 18.
    // In the last, <form>, <b> and "1" take 10, so </form> is at 10.
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("offset");
    QTest::addRow("text in a row") << u"<table><tbody><tr>x<td>1</td></tr></tbody></table>"_qs
                                   << u"text inside <tr> outside its cells, which a browser moves before the table"_qs << 18;
    QTest::addRow("bold in a table") << u"<table><tbody><tr><td>1</td></tr></tbody><b>x</b></table>"_qs
                                     << u"<b> inside <table> outside its cells, which a browser moves before the table"_qs << 41;
    QTest::addRow("formatting reopened in a table") << u"<table><tbody><tr><td><b>1</td>2<td>3"_qs
                                                    << u"text inside <tr> outside its cells, which a browser moves before the table"_qs << 31;
    QTest::addRow("form ended inside bold") << u"<form><b>1</form>2</b>"_qs << u"</form> with <b> open inside the form, which a browser leaves open after it"_qs << 10;
}

void tst_QelHTMLFormatter::refusesWhatItDoesNotFollow()
{
    QFETCH(QString, html);
    QFETCH(QString, what);
    QFETCH(int, offset);
    const Tree tree = closeUnclosed(parse(html), u"|");
    QVERIFY(tree.unrepaired());
    QCOMPARE(tree.unrepaired()->what, what);
    QCOMPARE(tree.unrepaired()->offset, offset);
    // The whole input comes back unchanged, including elements left open: the row with "<td>3" at
    // its end gets no added </td>, since a refusal applies to the entire text and not just to the
    // place it names.
    QCOMPARE(rendered(tree.nodes()), html);
    // White space between a table's parts is no such content.
    QVERIFY(!parse(u"<table>\n  <tbody>\n    <tr>\n      <td>1</td>\n    </tr>\n  </tbody>\n</table>"_qs).unrepaired());
}

// The source string is changed and then cleared after parsing, and the tree is moved by
// constructor and by assignment. It must still give the text as it was when parsed.
void tst_QelHTMLFormatter::treeOutlivesItsTextAndMoves()
{
    const QString written = u"<DIV>a &amp; <p>b</Div><!-- c -->"_qs;
    QString html = written;
    Tree tree = parse(html);
    html[1] = u'X';
    html.clear();
    Tree moved(std::move(tree));
    // Reading a tree after the move is intended: a moved-from Tree has to be empty, which is more
    // than the unspecified state that the standard library's types usually promise.
    QVERIFY(tree.nodes().empty());
    Tree assigned;
    assigned = std::move(moved);
    QVERIFY(moved.nodes().empty());
    QCOMPARE(rendered(assigned.nodes()), written);
    QCOMPARE(::shape(assigned.nodes()), u"div[</Div>](text p[](text)) decl"_qs);
    const Tree repaired = closeUnclosed(std::move(assigned), u"|");
    // The written "</Div>" and the entity "&amp;" stay exactly as they were; the only change is
    // the </p> added where the outer end closes the paragraph.
    QCOMPARE(rendered(repaired.nodes()), u"<DIV>a &amp; <p>b</p></Div><!-- c -->"_qs);
}

void tst_QelHTMLFormatter::largeSiblingGroups()
{
    // More siblings than one block of the tree's storage holds, at the top and inside an element.
    const QString items = QString(u"<li>x"_qs).repeated(10'000);
    const QString html = u"<ul>"_qs + items + u"</ul>"_qs + QString(u"<br>t"_qs).repeated(10'000);
    const Tree tree = parse(html);
    // One ul, then 10,000 br elements and 10,000 texts as its siblings make 20,001 nodes at the
    // top.
    QCOMPARE(tree.nodes().size(), 20'001u);
    QCOMPARE(tree.nodes()[0].children().size(), 10'000u);
    QCOMPARE(rendered(tree.nodes()), html);
    const QStringList lines = ::pretty(tree.nodes()).split(u'\n');
    // The list takes 10,002 lines: its start, one for each item, and its end. The inline run of
    // breaks and texts after it stays on a single line, which makes 10,003. Index 0 is "<ul>", so
    // index 10,000 is the last item.
    QCOMPARE(lines.size(), 10'003);
    QCOMPARE(lines[10'000], u"  <li>x"_qs);
    QCOMPARE(lines.last(), QString(u"<br>t"_qs).repeated(10'000));
}

void tst_QelHTMLFormatter::scan_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("expected");
    QTest::newRow("implied li") << "<ul><li>One<li>Two</ul>" << " / 3";
    QTest::newRow("open inside a closed one") << "<div>\n<span>\n</div>" << "span@2 / 2";
    QTest::newRow("paragraphs") << "<p>a<p>b" << " / 2";
    QTest::newRow("textarea to the end") << "<textarea>abc" << "textarea@1 / 1";
    QTest::newRow("style closed") << "<style>p{}</style><p>" << " / 2";
    QTest::newRow("div at the end") << "<style>p{}</style><div>" << "div@1 / 2";
    QTest::newRow("void and self-closed") << "<br><img src=x><x/>" << " / 3";
    QTest::newRow("stray end tag ignored") << "</b><i>" << "i@1 / 1";
    QTest::newRow("comment lines count") << "<!--\n\n-->\n<b>" << "b@4 / 1";
    QTest::newRow("CR LF lines") << "<a>\r\n<b>\r\n</a>" << "b@2 / 2";
    QTest::newRow("left open inside a closed one") << "<div>\n<p>a\n<ul></div>" << "ul@3 / 3";
    QTest::newRow("sorted by line") << "<a>\n<b>\n<c>\n</b>" << "a@1 c@3 / 3";
    QTest::newRow("start tag without end") << "<div class='x" << "div@1 / 1";
}

void tst_QelHTMLFormatter::scan()
{
    QFETCH(QString, html);
    QFETCH(QString, expected);
    QCOMPARE(unclosedText(unclosedElements(html)), expected);
}

// `tidy -q -e` on the same text warns "missing </name>" for exactly these elements, and for
// none of the end tags HTML lets be left out.
void tst_QelHTMLFormatter::agreesWithTidy_data()
{
    // The names must be listed in alphabetical order, as in "b", "div", because both sides are
    // sorted before they are compared.
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("missing");
    QTest::newRow("list items") << "<ul><li>One<li>Two</ul>" << QStringList{};
    QTest::newRow("paragraphs") << "<p>a<p>b" << QStringList{};
    QTest::newRow("table cells and rows") << "<table><tr><td>1<td>2<tr><td>3</table>" << QStringList{};
    QTest::newRow("options") << "<select><option>a<option>b</select>" << QStringList{};
    QTest::newRow("definitions") << "<dl><dt>a<dd>b<dt>c</dl>" << QStringList{};
    QTest::newRow("span inside a div") << "<div>\n<span>x\n</div>" << QStringList{"span"};
    QTest::newRow("inline and block to the end") << "<div><b>x" << QStringList{"b", "div"};
}

void tst_QelHTMLFormatter::agreesWithTidy()
{
    QFETCH(QString, html);
    QFETCH(QStringList, missing);
    QStringList ours;
    for (const Unclosed &u : unclosedElements(html).unclosed)
        ours.append(u.name);
    // tidy's warnings and the scan may come in different orders. Sorting removes that difference
    // but keeps repeated names, so the number of unclosed elements still has to match.
    ours.sort();
    QCOMPARE(ours, missing);
    const QString tidy = QStandardPaths::findExecutable(u"tidy"_qs);
    if (tidy.isEmpty())
        QSKIP("tidy is not installed; the list above is its own");
    QProcess peer;
    peer.start(tidy, {u"-q"_qs, u"-e"_qs});
    peer.write(html.toUtf8());
    // tidy reads its standard input to the end, so without closing the channel it would go on
    // waiting and the wait below would time out.
    peer.closeWriteChannel();
    QVERIFY(peer.waitForFinished());
    QStringList theirs;
    static const HostPlatform::Regex warning(u"missing </([a-z0-9]+)>");
    // The warnings arrive on standard error. The exit code is not looked at, because tidy returns
    // a non-zero code for mere warnings too.
    const QString report = QString::fromUtf8(peer.readAllStandardError());
    for (const HostPlatform::RegexMatch &match : warning.allMatches(report))
        theirs.append(match.captured(report, 1).toString());
    theirs.sort();
    QCOMPARE(theirs, missing);
}

void tst_QelHTMLFormatter::blocksFollowTheirDescendants()
{
    // A span is inline by itself and becomes a block through the div inside it, even with another
    // inline element between the two. A comment counts as a block, a plain text does not.
    QVERIFY(isBlock(parse(u"<span><i><div>x</div></i></span>"_qs).nodes()[0]));
    QVERIFY(!isBlock(parse(u"<span><i>x</i></span>"_qs).nodes()[0]));
    QVERIFY(isBlock(parse(u"<!-- c -->"_qs).nodes()[0]));
    QVERIFY(!isBlock(parse(u"text"_qs).nodes()[0]));
    // The first name is the open element and the second the tag that arrives. A new row ends an
    // open cell, but a new cell belongs inside the open row, and a paragraph may stand inside a
    // div.
    QVERIFY(closesImplicitly(u"td", u"tr"));
    QVERIFY(!closesImplicitly(u"tr", u"td"));
    QVERIFY(!closesImplicitly(u"div", u"p"));
}

void tst_QelHTMLFormatter::deepNestingIsLinearAndSafe()
{
    // A hundred thousand spans around one div: every span is a block, decided once.
    const QString spans = QString(u"<span>"_qs).repeated(100'000) + u"<div>x</div>"_qs + QString(u"</span>"_qs).repeated(100'000);
    Tree tree = parse(spans);
    QVERIFY(isBlock(tree.nodes()[0]));
    QCOMPARE(rendered(tree.nodes()), spans);
    // There is no white space to drop, so the minified text equals the input; the check is that
    // printing reaches the full depth and comes back.
    QCOMPARE(minify(tree.nodes(), true), spans);
    QCOMPARE(unclosedElements(spans).elements, 100'001);
    const Tree repaired = closeUnclosed(std::move(tree), u"|");
    // All ends were written, so the repair must neither add a mark nor change a character at this
    // depth.
    QCOMPARE(rendered(repaired.nodes()), spans);
    // Formatting elements kept for what follows, each unlike the others, are counted, not
    // walked, at every tag: fifty thousand bold elements around blocks read as written.
    QString bolds;
    // Each id is different, so the limit on equal formatting elements does not shorten the list of
    // those kept, and it really grows to 50,000 entries.
    for (int k = 0; k < 50'000; ++k)
        bolds += u"<b id=%1><div>"_qs.arg(k);
    bolds += QString(u"</div></b>"_qs).repeated(50'000);
    QCOMPARE(rendered(parse(bolds).nodes()), bolds);
    // Printing indents every level, so its output grows with the square of the depth.
    const QString nested = QString(u"<div>"_qs).repeated(2'000) + u"x"_qs;
    QString text;
    appendPretty(closeUnclosed(parse(nested), u"").nodes(), 0, u" ", text);
    const QStringList lines = text.split(u'\n');
    // The innermost div holds only text and stays on one line. The 1,999 around it take one line
    // for the start and one for the end, so 1,999 + 1 + 1,999 = 3,999, with the innermost at index
    // 1,999 and indented by as many spaces.
    QCOMPARE(lines.size(), 3'999);
    QCOMPARE(lines[1'999], QString(1'999, u' ') + u"<div>x</div>"_qs);
    QCOMPARE(lines.last(), u"</div>"_qs);
}

// Generates a main() with a QCoreApplication, so the tests run without a display. The class
// carries Q_OBJECT and is defined in a source file, so moc's result has to be included after it;
// without that the build lacks the class's meta-object.
QTEST_GUILESS_MAIN(tst_QelHTMLFormatter)
#include "tst_QelHTMLFormatter.moc"
