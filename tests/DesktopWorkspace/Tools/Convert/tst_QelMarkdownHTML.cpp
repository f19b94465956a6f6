/*
 * Checks a Markdown renderer against stated HTML and against two outside programs, cmark and
 * pandoc, whose output peerOutput() fetches. Those programs lay their HTML out differently, so
 * both sides are first reduced to a comparable form: shape() keeps element names and text,
 * inlineReading() keeps styled runs of text, and a lambda in blocksReadAsCmark() drops line breaks
 * around tags. Rows come from the function with the _data suffix and are fetched by the test it is
 * named after. Without cmark its tests fail; without pandoc its tests skip, but after the renderer
 * has been checked against the stated result.
 */
#include "DesktopWorkspace/Tools/Convert/QelMarkdownHTML.h"

#include "PeerProgram.h"

#include <QMap>
#include <QRegularExpression>
#include <QUrl>
#include <QTest>

using namespace DesktopWorkspace;

namespace {

// A page's shape: its element names in order (an ordered list's start kept), with the
// paragraphs that only wrap an item's or a quotation's text left out, and its text with the
// white space collapsed. pandoc and this renderer lay the same shape out differently.
QString shape(const QString &html)
{
    // Captures the closing slash, the lower-case name (with digits, for h1 and the like) and the
    // attributes. The match ends at the first ">", so attribute values in the rows must not hold a
    // bare one.
    static const QRegularExpression tag(uR"(<(/?)([a-z0-9]+)([^>]*)>)"_qs);
    static const QRegularExpression start(uR"x(start="(\d+)")x"_qs);
    QStringList names;
    QStringList open;
    QString text;
    // End of the last tag seen. What lies between it and the next tag is text.
    qsizetype copied = 0;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // The text is taken before the paragraph check below, so a paragraph that is left out of
        // the names still gives its words.
        text += html.mid(copied, match.capturedStart() - copied);
        copied = match.capturedEnd();
        const bool closing = !match.captured(1).isEmpty();
        const QString name = match.captured(2);
        // The opening tag is skipped before it reaches the open list, so at the closing tag the
        // last open element is still the item or quotation and that tag is skipped too.
        // "<li><p>a</p></li>" thus reads "li /li", while a paragraph at the top level stays.
        if (name == u"p" && !open.isEmpty() && (open.last() == u"li" || open.last() == u"blockquote"))
            continue;
        // The last open name is removed without comparing it, which relies on properly nested
        // HTML.
        if (closing) {
            // Elements that have no closing tag stay off the list. Were "input" added, it would
            // remain the last open element and a paragraph after it in the same item would no
            // longer be recognised as a wrapper.
            if (!open.isEmpty())
                open.removeLast();
        } else if (name != u"input" && name != u"img" && name != u"hr" && name != u"br") {
            open.append(name);
        }
        // With "<ol start="4">" the name becomes "ol=4"; a list without the attribute stays "ol",
        // so a lost start number shows up as a difference.
        const QRegularExpressionMatch number = start.match(match.captured(3));
        names.append(match.captured(1) + name + (number.hasMatch() ? u'=' + number.captured(1) : QString()));
    }
    text += html.mid(copied);
    // A list starting at 4 with the single item "four" gives "ol=4 li /li /ol | four". Entities
    // are not decoded, so "&amp;" stays as written.
    return names.join(u' ') + u" | "_qs + text.simplified();
}

// One paragraph's HTML read as runs of text, each with the tags around it ("a=target" for a
// link) and the entities decoded; an image is its source and alternative text. Two HTMLs that
// style every character alike read the same, however their tags nest.
QString inlineReading(QString html)
{
    html = html.trimmed();
    // The two tags take 3 and 4 characters, hence the 7: "<p>hi</p>" has 9 characters and leaves
    // 2. Without this step "p" would appear in the style of each run.
    if (html.startsWith(u"<p>") && html.endsWith(u"</p>"))
        html = html.mid(3, html.size() - 7);
    const auto decoded = [](QString text) {
        // "&amp;" has to come last. Replaced first, it would turn "&amp;lt;" into "&lt;" and then
        // into "<", although the text meant is "&lt;".
        return text.replace(u"&lt;"_qs, u"<"_qs).replace(u"&gt;"_qs, u">"_qs).replace(u"&quot;"_qs, u"\""_qs).replace(u"&amp;"_qs, u"&"_qs);
    };
    // Gives the decoded value, or a null string where the attribute is absent. Percent escapes are
    // resolved as well, so "a%20b" and "a b" count as the same target whichever way a renderer
    // writes it.
    const auto attribute = [&](const QString &tag, const QString &name) {
        const qsizetype at = tag.indexOf(name + u"=\""_qs);
        if (at < 0)
            return QString();
        // The 2 skips the equals sign and the opening quote.
        const qsizetype from = at + name.size() + 2;
        return QUrl::fromPercentEncoding(decoded(tag.mid(from, tag.indexOf(u'"', from) - from)).toUtf8());
    };
    // Counts how many elements of a name are open, so an inner "</em>" does not end an outer
    // "<em>". The map's sorted keys make the nesting order vanish: em inside strong and strong
    // inside em both read "{em,strong}".
    QMap<QString, int> tags;
    // Target of the link being read. It is kept apart because the map holds only names, and two
    // links with different targets must not read alike.
    QString link;
    QStringList runs;
    // Style of the last text run, or empty right after an image. A style text has at least its
    // braces, so the empty value matches none and forces a new run.
    QString lastStyle;
    for (qsizetype i = 0; i < html.size();) {
        if (html[i] == u'<') {
            const qsizetype end = html.indexOf(u'>', i);
            const QString tag = html.mid(i + 1, end - i - 1);
            const bool closing = tag.startsWith(u'/');
            const QString name = tag.mid(closing ? 1 : 0).section(u' ', 0, 0);
            i = end + 1;
            // An image stands as a run of its own. "*an ![icon](i.png) here*" gives "{em}an ",
            // "{em}[img i.png | icon]" and "{em} here"; clearing the style keeps " here" from
            // being joined to the image's run.
            if (name == u"img") {
                QStringList around;
                for (auto open = tags.cbegin(); open != tags.cend(); ++open)
                    if (open.value() > 0)
                        around.append(open.key());
                runs.append(u'{' + around.join(u',') + u"}[img "_qs + attribute(tag, u"src"_qs) + u" | "_qs
                            + attribute(tag, u"alt"_qs) + u']');
                lastStyle.clear();
                continue;
            }
            // A count that falls back to zero stays in the map, which is why the loops over it
            // test for values above zero.
            tags[name] += closing ? -1 : 1;
            if (name == u"a")
                link = closing ? QString() : attribute(tag, u"href"_qs);
            continue;
        }
        qsizetype end = i;
        while (end < html.size() && html[end] != u'<')
            ++end;
        QStringList style;
        for (auto tag = tags.cbegin(); tag != tags.cend(); ++tag)
            if (tag.value() > 0)
                style.append(tag.key() == u"a" ? u"a="_qs + link : tag.key());
        const QString styleText = u'{' + style.join(u',') + u'}';
        // Neighbouring text of equal style is joined, so "<em>a</em><em>b</em>" and "<em>ab</em>"
        // both read "{em}ab".
        if (styleText == lastStyle && !runs.isEmpty())
            runs.last() += decoded(html.mid(i, end - i));
        else
            runs.append(styleText + decoded(html.mid(i, end - i)));
        lastStyle = styleText;
        i = end;
    }
    return runs.join(u'\n');
}

} // namespace

class TestQelMarkdownHTML : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The expected HTML is compared character by character, so these rows also fix the layout: two
    // spaces of indentation per level, line breaks between blocks and none at the end.
    void render_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("gfm");
        QTest::addColumn<QString>("html");
        // Used with gfm on and off. The ":-:" centres the second column, so both its heading and
        // its body cell must carry the align attribute.
        const QString table = "| a | b |\n|---|:-:|\n| 1 | 2 |";
        QTest::addRow("atx heading") << "## Title" << true << "<h2>Title</h2>";
        QTest::addRow("setext heading") << "Title\n===" << true << "<h1>Title</h1>";
        QTest::addRow("done task") << "- [x] done" << true
                                   << "<ul>\n  <li><input type=\"checkbox\" disabled checked> done</li>\n</ul>";
        QTest::addRow("open task") << "- [ ] open" << true << "<ul>\n  <li><input type=\"checkbox\" disabled> open</li>\n</ul>";
        QTest::addRow("task in CommonMark") << "- [x] done" << false << "<ul>\n  <li>[x] done</li>\n</ul>";
        QTest::addRow("strikethrough") << "~~gone~~" << true << "<p><del>gone</del></p>";
        QTest::addRow("no strikethrough") << "~~gone~~" << false << "<p>~~gone~~</p>";
        QTest::addRow("table") << table << true
                               << "<table>\n  <thead>\n    <tr><th>a</th><th align=\"center\">b</th></tr>\n  </thead>\n"
                                  "  <tbody>\n    <tr><td>1</td><td align=\"center\">2</td></tr>\n  </tbody>\n</table>";
        QTest::addRow("table in CommonMark") << table << false << "<p>| a | b |\n|---|:-:|\n| 1 | 2 |</p>";
        QTest::addRow("table without pipes") << "a | b\n--- | ---" << false
                                             << "<table>\n  <thead>\n    <tr><th>a</th><th>b</th></tr>\n  </thead>\n"
                                                "  <tbody>\n  </tbody>\n</table>";
        QTest::addRow("one paragraph") << "one\ntwo" << true << "<p>one\ntwo</p>";
        QTest::addRow("two paragraphs") << "one\n\ntwo" << true << "<p>one</p>\n<p>two</p>";
        // A blank line between items neither splits the list nor wraps the items in paragraphs.
        QTest::addRow("blank line between items") << "- a\n\n- b" << true << "<ul>\n  <li>a</li>\n  <li>b</li>\n</ul>";
        // A change from bullets to numbers ends one list and starts another, even with no blank
        // line between them.
        QTest::addRow("list kinds") << "- a\n1. b" << true << "<ul>\n  <li>a</li>\n</ul>\n<ol>\n  <li>b</li>\n</ol>";
        QTest::addRow("start number") << "3. third" << true << "<ol start=\"3\">\n  <li>third</li>\n</ol>";
        // The code ends without the line break that stood before the closing fence, and "<" is
        // escaped inside it.
        QTest::addRow("fence with language") << "```js\na < b\n```" << true << "<pre><code class=\"language-js\">a &lt; b</code></pre>";
        QTest::addRow("fence") << "```\nx\n```" << true << "<pre><code>x</code></pre>";
        // Tags in the source are escaped and come out as text to read, not as elements.
        QTest::addRow("markup is text") << "<b>hi</b>" << true << "<p>&lt;b&gt;hi&lt;/b&gt;</p>";
        QTest::addRow("script is text") << "<script>alert(1)</script>" << true << "<p>&lt;script&gt;alert(1)&lt;/script&gt;</p>";
        QTest::addRow("code span") << "`a*b*c`" << true << "<p><code>a*b*c</code></p>";
        QTest::addRow("link") << "[site](/a?x=1&y=2)" << true << "<p><a href=\"/a?x=1&amp;y=2\">site</a></p>";
        QTest::addRow("image with title") << "![logo](logo.png \"The logo\")" << true << "<p><img src=\"logo.png\" alt=\"logo\" title=\"The logo\"></p>";
        // An unescaped quote would end href early and turn the rest of the target into an
        // attribute of its own.
        QTest::addRow("attribute quote escaped") << "[x](a\"onclick=b)" << true << "<p><a href=\"a&quot;onclick=b\">x</a></p>";
        QTest::addRow("emphasis") << "**b** *i* __s__ _e_ a\\*b" << true
                                  << "<p><strong>b</strong> <em>i</em> <strong>s</strong> <em>e</em> a*b</p>";
        // A lone paragraph is written without <p>; the next row has two, and there both are
        // wrapped.
        QTest::addRow("quote") << "> a\n> b" << true << "<blockquote>a\nb</blockquote>";
        QTest::addRow("quote of two paragraphs") << "> a\n>\n> b" << true << "<blockquote><p>a</p>\n<p>b</p></blockquote>";
        QTest::addRow("nested bullets") << "- a\n  - b\n- c" << true
                                        << "<ul>\n  <li>a\n    <ul>\n      <li>b</li>\n    </ul>\n  </li>\n  <li>c</li>\n</ul>";
        QTest::addRow("nested numbers") << "1. a\n   1. b\n2. c" << true
                                        << "<ol>\n  <li>a\n    <ol>\n      <li>b</li>\n    </ol>\n  </li>\n  <li>c</li>\n</ol>";
        QTest::addRow("fence inside an item") << "1. one\n2. two\n   ```sh\n   make\n   ```\n3. three" << true
                                              << "<ol>\n  <li>one</li>\n  <li>two\n    <pre><code class=\"language-sh\">make</code></pre>\n  </li>\n  <li>three</li>\n</ol>";
        // The full form and the label alone both find the address, and the definition line leaves
        // nothing in the output.
        QTest::addRow("reference link") << "See [the docs][docs] and [docs].\n\n[docs]: https://example.com/d \"Docs\"" << true
                                        << "<p>See <a href=\"https://example.com/d\">the docs</a> and <a href=\"https://example.com/d\">docs</a>.</p>";
        QTest::addRow("undefined reference stays text") << "[a][nowhere]" << true << "<p>[a][nowhere]</p>";
        // Lines inside a fence are code, so one that looks like a definition must neither vanish
        // nor define anything.
        QTest::addRow("definition inside a fence stays") << "```\n[x]: y\n```" << true << "<pre><code>[x]: y</code></pre>";
        QTest::addRow("rule") << "---" << true << "<hr>";
        QTest::addRow("empty") << "" << true << "";
        QTest::addRow("placeholder-like text") << "\uE0000\uE001 `x`" << true << "<p>\uE0000\uE001 <code>x</code></p>";
    }
    void render()
    {
        QFETCH(QString, source);
        QFETCH(bool, gfm);
        QFETCH(QString, html);
        QCOMPARE(QelMarkdownHTML::render(source, gfm), html);
    }

    // Inline Markdown reads as cmark reads it: emphasis, code spans, escapes, links and images.
    // Raw HTML is left out, as the page shows it as text on purpose.
    void inlinesReadAsCmark_data()
    {
        QTest::addColumn<QString>("markdown");
        // The line is both input and row name. It is passed through "%s" because the row with a
        // backslash before a percent sign would otherwise be read as a format. There is no column
        // for the result, as cmark supplies it when the test runs.
        for (const char *line : {
                 "a *b* c", "a _b_ c", "x **bold** y", "__bold__", "***x***", "*a **b** c*", "**a *b* c**",
                 "a * b * c", "*a * b", "snake_case_name", "_foo_bar_", "__foo__bar", "foo*bar*baz", "(_x_)",
                 "**foo*", "*foo**", "***foo**", "*(*foo*)*", "**bold", "`a*b*c`", "`` a ` b ``", "` x `",
                 "``a`", "*a `*` b*", "\\*x\\* \\_y\\_ \\`z\\`", "a\\b", "\\# \\$ \\%",
                 "see [the site](https://example.com) now", "[site](https://example.com \"The title\")",
                 "[docs](https://d.example/a_(b))", "[a](<https://x.example/a b>)", "[the `docs` **now**](https://d.example)",
                 "[just text] (x)", "*x [a](u) y*", "go <https://a.b/c> now", "![logo](logo.png \"The logo\")",
                 "an ![*icon*](i.png) here", "*an ![icon](i.png) here*", "!not an image", "~~not struck~~ in CommonMark", "& \"**x**\" &",
                 "[site](/a?x=1&y=2)", "**b** *i* __s__ _e_ a\\*b"})
            QTest::addRow("%s", line) << QString::fromUtf8(line);
    }
    void inlinesReadAsCmark()
    {
        QFETCH(QString, markdown);
        const std::optional<QString> cmark = peerOutput(u"cmark"_qs, {}, markdown);
        // Must come before the comparison: the macro leaves the test when there is no output, and
        // reading an empty optional is undefined.
        QVERIFY2(cmark, "cmark (tools/debian-packages.txt) is the reference reader");
        // gfm is off because the reference reads plain CommonMark; with it on, the "~~not
        // struck~~" row would give a <del> element that cmark does not write.
        QCOMPARE(inlineReading(QelMarkdownHTML::render(markdown, false)), inlineReading(*cmark));
    }

    // The HTML is cmark's, laid out alike (its line breaks between blocks and the slash of an
    // empty element aside): closing "#" runs, nested quotations, hard line breaks, character
    // references and link and image titles.
    void blocksReadAsCmark_data()
    {
        QTest::addColumn<QString>("markdown");
        // Near misses sit beside the real cases: "## C# ##" loses the closing run but keeps the
        // "#" attached to the C, "a \nb" has one trailing space and so no hard break where "a
        // \nb" has one, and "three  " ends its paragraph, where trailing spaces make no break
        // either.
        for (const char *text : {
                 "## Setup ##", "# Title #####   ", "## C# ##", "### not#closed#", "## #", "#### a \\##",
                 "&copy; 2026 &amp; &#169; &#x1F600; &bogus; &#0; &AMP; &ngE;", "`&copy;` &copy;",
                 "a  \nb", "a \nb", "one  \ntwo  \nthree  ",
                 "[site](https://example.com \"The title\")", "[site](https://example.com 'single')",
                 "[site](https://example.com (paren))", "![logo](logo.png \"The logo\")", "[a &amp; b](/x \"t &copy;\")",
                 "> > nested", "> a\n>\n> > b", "> > > three", "> quote\n> > inner"})
            QTest::addRow("%s", text) << QString::fromUtf8(text);
    }
    void blocksReadAsCmark()
    {
        QFETCH(QString, markdown);
        const std::optional<QString> cmark = peerOutput(u"cmark"_qs, {}, markdown);
        QVERIFY2(cmark, "cmark (tools/debian-packages.txt) is the reference reader");
        // A quotation's paragraph is written without <p> where it is the quotation's only one or
        // the first; cmark writes one always.
        const auto laidOut = [](QString html) {
            // The slash goes first, so that "<br />\nb" becomes "<br>\nb" and the last replacement
            // can then make it "<br>b". Line breaks between two words are kept and still compared.
            html.replace(u" />"_qs, u">"_qs).replace(u"\n<"_qs, u"<"_qs).replace(u">\n"_qs, u">"_qs);
            // Works only after the line breaks are gone, since cmark puts one between the
            // quotation's tag and the paragraph's. For "> > nested" its HTML ends as two
            // blockquote elements directly around the word.
            html.replace(u"<blockquote><p>"_qs, u"<blockquote>"_qs).replace(u"</p></blockquote>"_qs, u"</blockquote>"_qs);
            return html.trimmed();
        };
        QCOMPARE(laidOut(QelMarkdownHTML::render(markdown, false)), laidOut(*cmark));
    }

    // Lines that made the link rules backtrack quadratically (4 s for 30 KB, minutes for more).
    void longLines_data()
    {
        QTest::addColumn<QString>("line");
        // The rows are 240,000, 200,000 and 200,000 characters long and consist of openings that
        // are never completed. A rule that searches on to the end of the line from each opening
        // would do work that grows with the square of the length.
        QTest::addRow("unclosed links") << QString("[a](b ").repeated(40000);
        QTest::addRow("nested images") << QString("![a](").repeated(40000);
        QTest::addRow("brackets") << QString("[").repeated(200000);
    }
    void longLines()
    {
        QFETCH(QString, line);
        const QString html = QelMarkdownHTML::render(line, true);
        // No time is measured. A renderer that has become slow shows as a slow test, and Qt Test's
        // own limit per test function stops one that does not finish.
        QVERIFY(html.startsWith("<p>"));
        // As nothing is completed, the brackets must remain text.
        QVERIFY(!html.contains("<a ") && !html.contains("<img"));
    }

    // Each document has the shape `pandoc -f gfm -t html --no-highlight` (2.17) gives it, stated and,
    // when pandoc is installed, compared with it.
    void sameShapeAsPandoc_data()
    {
        QTest::addColumn<QString>("markdown");
        // Holds the expected result in the notation of shape(), not raw HTML.
        QTest::addColumn<QString>("pandoc");
        // The quotation's <p> is missing from the names because shape() leaves out such wrappers.
        QTest::addRow("note quotation") << "> **Note**\n> Read this first."
                                        << "blockquote strong /strong /blockquote | Note Read this first.";
        QTest::addRow("fence in item 2") << "1. Install\n2. Build:\n   ```sh\n   make\n   ```\n3. Run"
                                         << "ol li /li li pre code /code /pre /li li /li /ol | Install Build: make Run";
        QTest::addRow("list starting at 4") << "4. four\n5. five" << "ol=4 li /li li /li /ol | four five";
        QTest::addRow("nested list") << "- a\n  - b\n  - c\n- d"
                                     << "ul li ul li /li li /li /ul /li li /li /ul | a b c d";
        QTest::addRow("reference links") << "Read [the guide][guide] or [guide].\n\n[guide]: https://example.com/g"
                                         << "p a /a a /a /p | Read the guide or guide.";
        // An item nests where its marker reaches the text of the item above, not by a fixed step.
        QTest::addRow("nested numbered") << "1. one\n   1. deep\n      1. deeper\n2. two"
                                         << "ol li ol li ol li /li /ol /li /ol /li li /li /ol | one deep deeper two";
        // The text of "1. a" starts at column 3 and the second marker stands at column 2, so it is
        // a sibling and not a child.
        QTest::addRow("numbered two spaces in is no child") << "1. a\n  1. b" << "ol li /li li /li /ol | a b";
        // "10. " is four columns wide, so it takes four spaces to nest here where three are enough
        // under "1. ".
        QTest::addRow("four spaces under 10.") << "10. ten\n    1. one\n11. eleven"
                                               << "ol=10 li ol li /li /ol /li li /li /ol | ten one eleven";
        // "- " is two columns wide, so two spaces already reach the item's text.
        QTest::addRow("numbers inside bullets") << "- a\n  1. b\n  2. c\n- d"
                                                << "ul li ol li /li li /li /ol /li li /li /ul | a b c d";
        QTest::addRow("bullets inside numbers") << "1. a\n   - b\n2. c"
                                                << "ol li ul li /li /ul /li li /li /ol | a b c";
        // Two columns fall short of the three that "1. " needs, so the bullet is no child; being
        // of another kind it cannot continue the numbered list and starts its own.
        QTest::addRow("bullet short of the number's text") << "1. a\n  - b"
                                                            << "ol li /li /ol ul li /li /ul | a b";
        // A tab reaches the next multiple of four columns, past the text of the item above.
        QTest::addRow("nested list indented with tabs") << "- a\n\t- b\n\t- c\n- d"
                                                        << "ul li ul li /li li /li /ul /li li /li /ul | a b c d";
        // One tab puts "deep" at column 4 and its text at column 7. Two tabs reach column 8, which
        // is past that, so "deeper" nests below it.
        QTest::addRow("numbered levels indented with tabs") << "1. one\n\t1. deep\n\t\t1. deeper\n2. two"
                                                            << "ol li ol li ol li /li /ol /li /ol /li li /li /ol | one deep deeper two";
        QTest::addRow("fence under an item indented with a tab") << "- a\n\t```\n\tmake\n\t```\n- b"
                                                                 << "ul li pre code /code /pre /li li /li /ul | a make b";
        // shape() collapses white space, so this row can only show that the block lies inside the
        // item. The spaces left in the code are checked with the same Markdown in
        // codeUnderAnItem().
        QTest::addRow("fence under an item keeps the code's own indentation") << "1. a\n   ```\n     make\n     more\n   ```"
                                                                        << "ol li pre code /code /pre /li /ol | a make more";
        QTest::addRow("closing hashes") << "## Setup ##\n\ntext" << "h2 /h2 p /p | Setup text";
        QTest::addRow("nested quotation") << "> a\n>\n> > b" << "blockquote blockquote /blockquote /blockquote | a b";
        QTest::addRow("hard line break") << "one  \ntwo" << "p br /p | one two";
        QTest::addRow("character references") << "&copy; 2026 &#8212; R&amp;D" << u"p /p | \u00a9 2026 \u2014 R&amp;D"_qs;
        // The first marker is indented and the second is not, yet both belong to one list: "y"
        // stands left of the text of "x", so it is a sibling. The number then opens a second list.
        QTest::addRow("indented first item") << "  - x\n- y\n1. z"
                                             << "ul li /li li /li /ul ol li /li /ol | x y z";
    }
    void sameShapeAsPandoc()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, pandoc);
        // Stands before the call to pandoc, so the renderer is tested on machines without it too.
        QCOMPARE(shape(QelMarkdownHTML::render(markdown, true)), pandoc);
        const auto peer = peerOutput(u"pandoc"_qs, {u"-f"_qs, u"gfm"_qs, u"-t"_qs, u"html"_qs, u"--no-highlight"_qs}, markdown);
        if (!peer)
            QSKIP("pandoc is not installed");
        // Compares pandoc with the stated shape and not with the renderer. A failure here
        // therefore points at the row, or at a pandoc that behaves differently, and not at the
        // renderer.
        QCOMPARE(shape(*peer), pandoc);
    }

    // The text of a fenced block under a list item, as `pandoc -f gfm -t html --no-highlight`
    // gives it: the fence's indentation (a tab reaching column four) is the item's, the rest
    // is the code's.
    void codeUnderAnItem_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("code");
        QTest::addRow("fence in item 2") << "1. Install\n2. Build:\n   ```sh\n   make\n   ```\n3. Run" << "make";
        // The tab before each line belongs to the item; the two spaces after it in front of
        // "deeper" belong to the code.
        QTest::addRow("fence indented with a tab") << "- a\n\t```\n\tmake\n\t  deeper\n\t```\n- b" << "make\n  deeper";
        // The fence stands at column 3 and the code at column 5, so two spaces remain on both
        // lines.
        QTest::addRow("code indented past its fence") << "1. a\n   ```\n     make\n     more\n   ```" << "  make\n  more";
    }
    void codeUnderAnItem()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, code);
        // [\s\S] is needed because a dot does not match line breaks, and the lazy repeat stops at
        // the first closing tag. Attributes are allowed on both tags, as the language class may
        // stand on either. Without a match the capture is empty, which no row expects, so a
        // missing block fails the test.
        static const QRegularExpression block(uR"(<pre[^>]*><code[^>]*>([\s\S]*?)</code></pre>)"_qs);
        QCOMPARE(block.match(QelMarkdownHTML::render(markdown, true)).captured(1), code);
        const auto peer = peerOutput(u"pandoc"_qs, {u"-f"_qs, u"gfm"_qs, u"-t"_qs, u"html"_qs, u"--no-highlight"_qs}, markdown);
        if (!peer)
            QSKIP("pandoc is not installed");
        // Both sides are compared as written, entities included, so a new row with "<" or "&" in
        // its code has to state them escaped.
        QCOMPARE(block.match(*peer).captured(1), code);
    }

    // What pandoc -f gfm renders otherwise than this renderer: a nested ordered list inside
    // the item, an anchor for a bare address, <br /> for a line ending in a backslash, and
    // footnotes with their section.
    void unrenderedFeatures_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<bool>("gfm");
        QTest::addColumn<QStringList>("features");
        QTest::addRow("nested bullets are rendered") << "- a\n  - b\n" << true << QStringList{};
        // A nested numbered list is not reported, in line with render(), which writes it as a list
        // inside the item.
        QTest::addRow("nested numbered are rendered") << "1. a\n   1. b\n" << false << QStringList{};
        QTest::addRow("footnote") << "Text.[^1]\n\n[^1]: The note." << true << QStringList{"footnotes"};
        // A bare address counts only with gfm on. In CommonMark it is plain text anyway, so the
        // next row expects an empty list for it.
        QTest::addRow("bare link") << "see https://example.com now" << true << QStringList{"bare links"};
        QTest::addRow("bare link in CommonMark is text there too") << "see https://example.com" << false << QStringList{};
        // The address is part of a link here and must not be taken for a bare one.
        QTest::addRow("link syntax is rendered") << "[site](https://example.com)" << true << QStringList{};
        QTest::addRow("backslash break") << "line one\\\nline two" << true << QStringList{"backslash line breaks"};
        // The order counts, as string lists are compared element by element: bare links come
        // before backslash breaks, although both are found on the same line. The nested number
        // adds no entry.
        QTest::addRow("several") << "1. a\n   2. b\n\nhttps://x.org\\\nz" << true
                                 << QStringList{"bare links", "backslash line breaks"};
        QTest::addRow("plain") << "# Title\n\n- a\n- b\n" << true << QStringList{};
    }
    void unrenderedFeatures()
    {
        QFETCH(QString, markdown);
        QFETCH(bool, gfm);
        QTEST(QelMarkdownHTML::unrenderedFeatures(markdown, gfm), "features");
    }
};

// The renderer turns strings into strings, so an application object without a GUI is enough and
// the tests run without a display.
QTEST_GUILESS_MAIN(TestQelMarkdownHTML)
#include "tst_QelMarkdownHTML.moc"
