#include "Engines/HTML/QelHTMLFormatter.h"
#include "Engines/HTML/QelHTMLMarkdown.h"

#include <QTest>

using namespace DesktopWorkspace;
namespace Formatter = DesktopWorkspace::QelHTMLFormatter;

class TestQelHTMLMarkdown : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void convert_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("markdown");
        QTest::addRow("heading and bold") << "<h2>Title</h2><p>Hello <b>world</b></p>" << "## Title\n\nHello **world**\n";
        QTest::addRow("ordered") << "<ol><li>one</li><li>two</li></ol>" << "1. one\n2. two\n";
        QTest::addRow("bullets") << "<ul><li>a</li></ul>" << "- a\n";
        QTest::addRow("quote with break") << "<blockquote><p>quoted<br>text</p></blockquote>" << "> quoted\n> text\n";
        QTest::addRow("javascript link") << "<a href='javascript:alert(1)'>click</a>" << "click\n";
        QTest::addRow("JavaScript link") << "<a href=\"JavaScript:x()\">click</a>" << "click\n";
        QTest::addRow("space in address") << "<a HREF='/a b'>x</a>" << "[x](/a%20b)\n";
        QTest::addRow("image") << "<img src='x.png' alt='Logo &amp; mark'>" << "[image: Logo & mark]\n";
        QTest::addRow("image without alt") << "<img src='x.png'>" << "[image: ]\n";
        QTest::addRow("script") << "<script>alert(1)</script><p>ok</p>" << "ok\n";
        QTest::addRow("iframe and style") << "<iframe src='https://x'>frame</iframe><style>p{}</style><p>ok</p>" << "ok\n";
        QTest::addRow("pre") << "<pre>a &lt; b</pre>" << "```\na < b\n```\n";
        QTest::addRow("short row") << "<table><tr><th>h1</th><th>h2</th></tr><tr><td>x</td></tr></table>"
                                   << "| h1 | h2 |\n|---|---|\n| x |  |\n";
        QTest::addRow("empty list") << "<h1>A</h1><ul></ul><p>b</p>" << "# A\n\nb\n";
        QTest::addRow("blank bold") << "<p>a<b> </b>b</p>" << "a b\n";
        QTest::addRow("numeric references") << "&#x41;&#65;&#X41;" << "AA&#X41;\n";
        QTest::addRow("white space") << "<p>a  \n  b&nbsp;c</p>" << "a b c\n";
        QTest::addRow("entity order") << "<p>&amp;lt;</p>" << "&lt;\n";
        QTest::addRow("script inside paragraph") << "<p>Hello <script>alert(1)</script><b>you</b></p>" << "Hello **you**\n";
    }
    void convert()
    {
        QFETCH(QString, html);
        QFETCH(QString, markdown);
        QCOMPARE(QelHTMLMarkdown::convert(html), markdown);
    }

    void format_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("pretty");
        QTest::addColumn<QString>("minified");
        QTest::addRow("list") << "<ul><li>a</li></ul>" << "<ul>\n  <li>a</li>\n</ul>" << "<ul><li>a</li></ul>";
        // The </p> HTML lets be left out is written without the repair mark.
        QTest::addRow("unclosed") << "<div><p>Hi" << "<div>\n  <p>Hi</p>\n|</div>" << "<div><p>Hi</p>|</div>";
        QTest::addRow("doctype") << "<!DOCTYPE html>\n<html><body>\n  <p>a <b>b</b></p>\n</body></html>"
                                 << "<!DOCTYPE html>\n<html>\n  <body>\n    <p>a <b>b</b></p>\n  </body>\n</html>"
                                 << "<!DOCTYPE html><html><body><p>a <b>b</b></p></body></html>";
        QTest::addRow("void and self-closing") << "<p>x<br>y<img src=a /></p>" << "<p>x<br>y<img src=a /></p>"
                                               << "<p>x<br>y<img src=a /></p>";
        QTest::addRow("stray close kept") << "a</b>c" << "a</b>c" << "a</b>c";
    }
    void format()
    {
        QFETCH(QString, html);
        QFETCH(QString, pretty);
        QFETCH(QString, minified);
        const Formatter::Tree repaired = Formatter::closeUnclosed(Formatter::parse(html), u"|");
        QString text;
        Formatter::appendPretty(repaired.nodes(), 0, u"  ", text);
        QCOMPARE(text, pretty);
        QCOMPARE(Formatter::minify(repaired.nodes(), true), minified);
    }

    void unclosed()
    {
        const Formatter::Scan scan = Formatter::unclosedElements(u"<ul>\n<li>a</li>\n<div><p>Hi");
        QCOMPARE(scan.elements, 4);
        QCOMPARE(scan.unclosed, QList<Formatter::Unclosed>({{"ul", 1}, {"div", 3}}));
    }

    // A hundred thousand nested elements once overflowed the stack of every walk of the tree.
    void deepNesting()
    {
        const QString html = QString("<div>").repeated(100000) + "x";
        const Formatter::Tree repaired = Formatter::closeUnclosed(Formatter::parse(html), u"|");
        QCOMPARE(Formatter::minify(repaired.nodes(), true), html + QString("|</div>").repeated(100000));
        QCOMPARE(Formatter::unclosedElements(html).unclosed.size(), 100000);
        QCOMPARE(QelHTMLMarkdown::convert(html).trimmed().size() > 0, true);
    }
};

QTEST_GUILESS_MAIN(TestQelHTMLMarkdown)
#include "tst_QelHTMLMarkdown.moc"
