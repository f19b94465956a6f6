/*
 * Pins the exact output of the Markdown preview and of the HTML entity helpers. Each preview row
 * renders a whole page, cuts off the fixed head and compares the rest character by character, so a
 * change in quoting or in the line breaks between elements fails too. The head is checked once on
 * its own, and the entity tests call their functions without rendering a page.
 */
#include "Engines/HTML/QelHTMLEntities.h"
#include "Engines/Markdown/QelMarkdownPreview.h"

#include <QTest>

using namespace DesktopWorkspace;

namespace {

// The page's elements, one per line, after the fixed head.
QString body(const QString &markdown)
{
    const QString page = inspectMarkdown(markdown);
    // With an unexpected head the whole page is returned behind a message, so the comparison fails
    // and shows it, where a blind cut would drop the wrong characters.
    if (!page.startsWith(markdownPreviewHeader()))
        return u"missing head: "_qs + page;
    return page.mid(markdownPreviewHeader().size());
}

// Only the opening half of a rendered link. An expectation that uses it has to add the closing tag
// itself.
const QString linkSpan = QStringLiteral("<span style='color:#2f6feb;text-decoration:underline'>");

} // namespace

class TestQelMarkdownPreview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void header()
    {
        const QString head = markdownPreviewHeader();
        // The exact size catches an edit to the head that changes its length, even if the checks
        // below still hold.
        QCOMPARE(head.size(), 444);
        QVERIFY(head.contains(u"content=\"default-src 'none'; style-src 'unsafe-inline'\">"));
        // HTML allows the body tag to be left out, and the elements follow the head directly.
        QVERIFY(!head.contains(u"<body"));
    }

    void elements_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("elements");

        // The blank line becomes a break of its own between the two elements.
        QTest::addRow("heading, break, paragraph") << "# Title\n\nSome text." << "<h1>Title</h1>\n<br>\n<p>Some text.</p>";
        // The carriage return belongs to the line ending and must not show up in the heading.
        QTest::addRow("crlf") << "## A\r\nb" << "<h2>A</h2>\n<p>b</p>";
        QTest::addRow("empty text") << "" << "<br>";
        QTest::addRow("heading without space") << "#Title" << "<p>#Title</p>";
        QTest::addRow("seven hashes") << "####### x" << "<p>####### x</p>";
        QTest::addRow("six hashes") << "###### x" << "<h6>x</h6>";
        QTest::addRow("image") << "![Logo](https://example.com/logo.png)" << "<p><span>[image: Logo]</span></p>";
        QTest::addRow("link loses its target") << "See [docs](https://example.com) now"
                                               << u"<p>See "_qs + linkSpan + u"docs</span> now</p>"_qs;
        QTest::addRow("script stays text") << "<script>alert(\"x\")</script>"
                                           << "<p>&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;</p>";
        QTest::addRow("single quote kept") << "it's & co" << "<p>it's &amp; co</p>";
        QTest::addRow("bold and code") << "**b** and `c`" << "<p><strong>b</strong> and <code>c</code></p>";
        // Headings, list items and quotes show inline markers as typed, while the paragraph in the
        // row above has them formatted.
        QTest::addRow("heading keeps markers") << "# **b** `c`" << "<h1>**b** `c`</h1>";
        QTest::addRow("list keeps markers") << "- **b**" << "<ul><li>**b**</li></ul>";
        QTest::addRow("quote keeps markers") << "> `c`" << "<blockquote>`c`</blockquote>";
        QTest::addRow("two lists") << "- a\n* b" << "<ul><li>a</li></ul>\n<ul><li>b</li></ul>";
        // The language name after the backticks is dropped. The line break right after the code
        // tag is part of the expected output.
        QTest::addRow("fence") << "```js\nif (a < b) {}\n```" << "<pre><code>\nif (a &lt; b) {}\n</code></pre>";
        QTest::addRow("fence keeps lines raw") << "```\n# not a heading\n```" << "<pre><code>\n# not a heading\n</code></pre>";
        // A fence that is never closed takes the rest of the text.
        QTest::addRow("unclosed fence") << "```\ncode" << "<pre><code>\ncode\n</code></pre>";
        QTest::addRow("fence on the last line") << "text\n```" << "<p>text</p>\n<pre><code>\n</code></pre>";
        // The colons in the second line set the alignment. The three header cells fix the width:
        // the fourth cell of the first row is dropped and the short row is filled up with empty
        // cells. The line without a pipe ends the table.
        QTest::addRow("table") << "| a | b | c |\n|:---|:-:|--:|\n| 1 | 2 | 3 | 4 |\n| x |\nafter"
                               << "<table><thead><tr><th style='text-align:left'>a</th><th style='text-align:center'>b</th>"
                                  "<th style='text-align:right'>c</th></tr></thead><tbody>"
                                  "<tr><td style='text-align:left'>1</td><td style='text-align:center'>2</td>"
                                  "<td style='text-align:right'>3</td></tr>"
                                  "<tr><td style='text-align:left'>x</td><td style='text-align:center'></td>"
                                  "<td style='text-align:right'></td></tr></tbody></table>\n<p>after</p>";
        // Dashes without a colon give left alignment.
        QTest::addRow("table cells escaped, not formatted") << "| <b> |\n|---|\n| **x** |"
                                                            << "<table><thead><tr><th style='text-align:left'>&lt;b&gt;</th></tr>"
                                                               "</thead><tbody><tr><td style='text-align:left'>**x**</td></tr>"
                                                               "</tbody></table>";
        QTest::addRow("brackets without a target") << "[a] [b](c" << "<p>[a] [b](c</p>";
        QTest::addRow("empty link text") << "[](x)" << "<p>[](x)</p>";
        QTest::addRow("empty image text") << "![](x)" << "<p><span>[image: ]</span></p>";
        // Two of the three stars pair with the closing run, and the first one remains as text.
        QTest::addRow("triple stars") << "***a**" << "<p>*<strong>a</strong></p>";
    }
    void elements()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, elements);
        QCOMPARE(body(markdown), elements);
    }

    void openersStayLinear()
    {
        // A line of unmatched openers must not rescan the rest of the line at every opener.
        const QString line = u"![["_qs.repeated(200000) + u"**`"_qs.repeated(100000);
        // The line is 900,000 characters long. No time is measured here, but a rescan at each
        // opener would make the run take far too long.
        QVERIFY(body(line).startsWith(u"<p>![["));
    }

    void entities_data()
    {
        QTest::addColumn<QString>("entity");
        QTest::addColumn<QString>("decoded");

        QTest::addRow("named") << "&amp;" << "&";
        QTest::addRow("named outside XML") << "&eacute;" << "\u00e9";
        QTest::addRow("decimal") << "&#169;" << "\u00a9";
        // This character lies beyond 16 bits, so the decoded text is two QChars long.
        QTest::addRow("hexadecimal") << "&#x1F600;" << "\U0001F600";
        QTest::addRow("unknown name kept") << "&bogus;" << "&bogus;";
        // A declaration gives the word "unknown", as empty input does, whereas the unknown name in
        // the row above comes back unchanged.
        QTest::addRow("declaration refused") << "<!ENTITY x SYSTEM 'file:///etc/passwd'>" << "unknown";
        QTest::addRow("document type refused") << "<!DOCTYPE x [<!ENTITY a 'b'>]>&a;" << "unknown";
        QTest::addRow("nothing to decode") << "" << "unknown";
    }
    void entities()
    {
        QFETCH(QString, entity);
        QFETCH(QString, decoded);
        // The extra parentheses keep the comma between the braces from splitting the macro's
        // arguments.
        QCOMPARE(decodeHTMLEntity(entity), (QStringList{entity, decoded}));
    }

    void references()
    {
        // The result is sorted and has no duplicates: "&amp;" occurs twice but is listed once, and
        // "#" sorts before letters. Left out are "&nbsp" without its semicolon, "&1x;" with a
        // digit in front and "&a;" with a single letter.
        QCOMPARE(htmlEntityReferences(u"a &amp; b &#x41; &amp; &#65; &nbsp &lt; &1x; &a;"_qs),
                 (QStringList{u"&#65;"_qs, u"&#x41;"_qs, u"&amp;"_qs, u"&lt;"_qs}));
        QVERIFY(htmlEntityReferences(u"no references"_qs).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestQelMarkdownPreview)
#include "tst_QelMarkdownPreview.moc"
