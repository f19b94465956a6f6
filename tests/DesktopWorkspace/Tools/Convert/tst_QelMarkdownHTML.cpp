#include "DesktopWorkspace/Tools/Convert/QelMarkdownHTML.h"

#include <QTest>

using namespace DesktopWorkspace;

class TestQelMarkdownHTML : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void render_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("gfm");
        QTest::addColumn<QString>("html");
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
        QTest::addRow("two lists") << "- a\n\n- b" << true << "<ul>\n  <li>a</li>\n</ul>\n<ul>\n  <li>b</li>\n</ul>";
        QTest::addRow("list kinds") << "- a\n1. b" << true << "<ul>\n  <li>a</li>\n</ul>\n<ol>\n  <li>b</li>\n</ol>";
        QTest::addRow("no start number") << "3. third" << true << "<ol>\n  <li>third</li>\n</ol>";
        QTest::addRow("fence with language") << "```js\na < b\n```" << true << "<pre><code class=\"language-js\">a &lt; b</code></pre>";
        QTest::addRow("fence") << "```\nx\n```" << true << "<pre><code>x</code></pre>";
        QTest::addRow("markup is text") << "<b>hi</b>" << true << "<p>&lt;b&gt;hi&lt;/b&gt;</p>";
        QTest::addRow("script is text") << "<script>alert(1)</script>" << true << "<p>&lt;script&gt;alert(1)&lt;/script&gt;</p>";
        QTest::addRow("code span") << "`a*b*c`" << true << "<p><code>a*b*c</code></p>";
        QTest::addRow("link") << "[site](/a?x=1&y=2)" << true << "<p><a href=\"/a?x=1&amp;y=2\">site</a></p>";
        QTest::addRow("image with title") << "![logo](logo.png \"The logo\")" << true << "<p><img src=\"logo.png\" alt=\"logo\"></p>";
        QTest::addRow("attribute quote escaped") << "[x](a\"onclick=b)" << true << "<p><a href=\"a&quot;onclick=b\">x</a></p>";
        QTest::addRow("emphasis") << "**b** *i* __s__ _e_ a\\*b" << true
                                  << "<p><strong>b</strong> <em>i</em> <strong>s</strong> <em>e</em> a*b</p>";
        QTest::addRow("quote") << "> a\n> b" << true << "<blockquote>a</blockquote>\n<blockquote>b</blockquote>";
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

    // Lines that made the link rules backtrack quadratically (4 s for 30 KB, minutes for more).
    void longLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addRow("unclosed links") << QString("[a](b ").repeated(40000);
        QTest::addRow("nested images") << QString("![a](").repeated(40000);
        QTest::addRow("brackets") << QString("[").repeated(200000);
    }
    void longLines()
    {
        QFETCH(QString, line);
        const QString html = QelMarkdownHTML::render(line, true);
        QVERIFY(html.startsWith("<p>"));
        QVERIFY(!html.contains("<a ") && !html.contains("<img"));
    }

    // What pandoc -f gfm renders otherwise than this renderer: a nested <ul> inside the item,
    // an anchor for a bare address, and <br /> for a line ending in a backslash.
    void unrenderedFeatures_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<bool>("gfm");
        QTest::addColumn<QStringList>("features");
        QTest::addRow("nested list") << "- a\n  - b\n" << true << QStringList{"nested lists"};
        QTest::addRow("nested numbered") << "1. a\n   1. b\n" << false << QStringList{"nested lists"};
        QTest::addRow("bare link") << "see https://example.com now" << true << QStringList{"bare links"};
        QTest::addRow("bare link in CommonMark is text there too") << "see https://example.com" << false << QStringList{};
        QTest::addRow("link syntax is rendered") << "[site](https://example.com)" << true << QStringList{};
        QTest::addRow("backslash break") << "line one\\\nline two" << true << QStringList{"backslash line breaks"};
        QTest::addRow("all three") << "- a\n  - b\n\nhttps://x.org\\\nz" << true
                                   << QStringList{"nested lists", "bare links", "backslash line breaks"};
        QTest::addRow("plain") << "# Title\n\n- a\n- b\n" << true << QStringList{};
    }
    void unrenderedFeatures()
    {
        QFETCH(QString, markdown);
        QFETCH(bool, gfm);
        QTEST(QelMarkdownHTML::unrenderedFeatures(markdown, gfm), "features");
    }
};

QTEST_GUILESS_MAIN(TestQelMarkdownHTML)
#include "tst_QelMarkdownHTML.moc"
