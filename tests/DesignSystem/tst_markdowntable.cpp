/*
 * Follows a Markdown table from text to widgets: splitting a line into cells, finding the table
 * among lines, reading the inline marks of a cell, sizing the columns and showing the result in a
 * view. The parse results carry over from step to step: the view is built from a parsed table, and
 * its cells show inline marks as rich text. Inline parsing gives plain text plus style spans,
 * whose positions count in that text and not in the source. Most cases are rows of data; the
 * longer checks build their own tables or random input.
 */
#include "DesignSystem/CraftelAppearance.h"
#include "DesignSystem/MarkdownInline.h"
#include "DesignSystem/MarkdownTable.h"
#include "DesignSystem/MarkdownTableView.h"

#include <QApplication>
#include <QLabel>
#include <QRandomGenerator>
#include <QTest>

using namespace DesignSystem;
using Alignment = MarkdownTable::Alignment;
using WorkspaceFeature::MarkdownInlineText;
using Style = MarkdownInlineText::Style;
using Styles = MarkdownInlineText::Styles;

// Lets QTest store the alignment lists as a data column. The macro specialises a template of the
// global namespace, so it stands outside any namespace and spells the type in full.
Q_DECLARE_METATYPE(QList<DesignSystem::MarkdownTable::Alignment>)

namespace {

// Splits at line feeds only and keeps empty lines, so an index into the list is the line number
// that parse takes as start and returns as nextLine.
QStringList lines(const QString& text)
{
    return text.split(u'\n');
}

} // namespace

class TestMarkdownTable : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QTest runs this slot once before the other tests, so the appearance is set before the view
    // test builds its widgets.
    void initTestCase() { CraftelAppearance::instance().setChoice(CraftelAppearanceChoice::light); }

    void splitCells_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("cells");
        QTest::addRow("outer pipes") << "| a | b |" << QStringList{"a", "b"};
        QTest::addRow("no outer pipes") << "a | b" << QStringList{"a", "b"};
        // A lone pipe still gives one empty cell, not an empty list; so do "||" and an empty line.
        QTest::addRow("only a pipe") << "|" << QStringList{""};
        QTest::addRow("empty line") << "" << QStringList{""};
        QTest::addRow("tabs and spaces") << " \t| a\t|  b |\t " << QStringList{"a", "b"};
        QTest::addRow("escaped pipe") << "a \\| b" << QStringList{"a | b"};
        QTest::addRow("pipe in code span") << "`x|y` | c" << QStringList{"`x|y`", "c"};
        // A code span ends only at a run of as many backticks as opened it. The single backtick
        // therefore closes nothing, and the pipe after it stays in the cell.
        QTest::addRow("double backticks not closed by one") << "``a ` | b`` | c" << QStringList{"``a ` | b``", "c"};
        // A backtick without a partner still keeps the pipes after it from splitting, so the whole
        // line is one cell.
        QTest::addRow("unclosed code span") << "`a | b | c" << QStringList{"`a | b | c"};
        // The line holds two backslashes before the pipe. The first escapes the second, which
        // leaves one in the cell and the pipe free to split.
        QTest::addRow("doubled backslash then pipe") << "a \\\\| b" << QStringList{"a \\", "b"};
        QTest::addRow("doubled backslash in code") << "`a\\\\|` | b" << QStringList{"`a\\|`", "b"};
        // The backslash before a pipe goes even inside a code span, where the pipe would not split
        // anyway.
        QTest::addRow("escaped pipe in code") << "`a\\|b` | c" << QStringList{"`a|b`", "c"};
        QTest::addRow("backslash at end") << "a | b\\" << QStringList{"a", "b\\"};
        QTest::addRow("backslash before letter") << "\\n | x" << QStringList{"\\n", "x"};
        QTest::addRow("empty middle cell") << "| a || b |" << QStringList{"a", "", "b"};
        QTest::addRow("two pipes") << "||" << QStringList{""};
        // U+0301 joins the pipe before it to form one user-perceived character, which is no longer
        // a plain pipe. A scan by single QChar would split here.
        QTest::addRow("pipe with combining mark is text") << "a |\u0301 b" << QStringList{"a |\u0301 b"};
    }
    void splitCells()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, cells);
        QCOMPARE(MarkdownTable::splitCells(line), cells);
    }

    // The column next is the index of the first line after the table. Rows with found false carry
    // placeholders, since the test returns before it reads them.
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QList<Alignment>>("alignments");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("next");
        QTest::addRow("left and right") << "| Name | Value |\n|:---|---:|\n| a | 1 |" << 0 << true
                                        << QStringList{"Name", "Value"} << QList{Alignment::left, Alignment::right} << 1
                                        << 3;
        QTest::addRow("centre") << "a | b\n:-: | -" << 0 << true << QStringList{"a", "b"}
                                << QList{Alignment::center, Alignment::left} << 0 << 2;
        QTest::addRow("leading colon is left") << "a | b\n:-- | --" << 0 << true << QStringList{"a", "b"}
                                               << QList{Alignment::left, Alignment::left} << 0 << 2;
        // A delimiter line needs no pipe when the header has one. The row "header without pipe"
        // below has neither and is refused.
        QTest::addRow("single column") << "| a |\n---" << 0 << true << QStringList{"a"} << QList{Alignment::left} << 0
                                       << 2;
        // Each delimiter cell needs an unbroken run of hyphens, with at most one colon at either
        // end. "::" and ":" have no hyphen, and "- -" is broken by a space.
        QTest::addRow("double colon") << "a | b\n:: | -" << 0 << false << QStringList{} << QList<Alignment>{} << 0 << 0;
        QTest::addRow("lone colon") << "a | b\n: | -" << 0 << false << QStringList{} << QList<Alignment>{} << 0 << 0;
        QTest::addRow("spaced hyphens") << "a | b\n- - | -" << 0 << false << QStringList{} << QList<Alignment>{} << 0
                                        << 0;
        QTest::addRow("cell counts differ") << "a | b\n- | - | -" << 0 << false << QStringList{} << QList<Alignment>{}
                                            << 0 << 0;
        QTest::addRow("header without pipe") << "a\n---" << 0 << false << QStringList{} << QList<Alignment>{} << 0 << 0;
        QTest::addRow("no delimiter line") << "| a |" << 0 << false << QStringList{} << QList<Alignment>{} << 0 << 0;
        QTest::addRow("negative start") << "| a |\n---" << -1 << false << QStringList{} << QList<Alignment>{} << 0
                                        << 0;
        QTest::addRow("ends at a line without pipe") << "|a|b|\n|-|-|\n|1|2|\ntext\n|3|4|" << 0 << true
                                                     << QStringList{"a", "b"} << QList{Alignment::left, Alignment::left}
                                                     << 1 << 3;
        QTest::addRow("ends at a blank line") << "|a|b|\n|-|-|\n|1|2|\n \t\n|3|4|" << 0 << true
                                              << QStringList{"a", "b"} << QList{Alignment::left, Alignment::left} << 1
                                              << 3;
        // The next line counts from the start of the text, not from start: header 1, delimiter 2,
        // row 3, so next is 4.
        QTest::addRow("starts later") << "intro\n|a|\n|-|\n|1|" << 1 << true << QStringList{"a"}
                                      << QList{Alignment::left} << 1 << 4;
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(bool, found);
        QFETCH(QStringList, headers);
        QFETCH(QList<Alignment>, alignments);
        QFETCH(int, rows);
        QFETCH(int, next);
        const auto parsed = MarkdownTable::parse(lines(text), start);
        QCOMPARE(parsed.has_value(), found);
        // Nothing below may run without a table, as it would dereference an empty optional.
        if (!found)
            return;
        QCOMPARE(parsed->table.headers, headers);
        QCOMPARE(parsed->table.alignments, alignments);
        QCOMPARE(parsed->table.rows.size(), rows);
        QCOMPARE(parsed->nextLine, next);
        // Rows have as many cells as the header whatever the source line held, so code can index
        // them by column.
        for (const QStringList& row : parsed->table.rows)
            QCOMPARE(row.size(), headers.size());
    }

    void rowsAreFilledAndCut()
    {
        const auto parsed = MarkdownTable::parse(lines("|a|b|c|\n|-|-|-|\n|1|\n|1|2|3|4|"), 0);
        QVERIFY(parsed);
        // The short row is filled with empty cells, and the long one below loses its fourth.
        QCOMPARE(parsed->table.rows[0], (QStringList{"1", "", ""}));
        QCOMPARE(parsed->table.rows[1], (QStringList{"1", "2", "3"}));
        QCOMPARE(parsed->nextLine, 4);
        QCOMPARE(MarkdownTable::parse(lines("|a|b|c|\n|-|-|-|\n|1|\n|1|2|3|4|"), 0)->table, parsed->table);
        // Equal tables must have equal hashes, or a lookup in a QHash keyed by tables would miss.
        QCOMPARE(qHash(parsed->table), qHash(MarkdownTable::parse(lines("|a|b|c|\n|-|-|-|\n|1|\n|1|2|3|4|"), 0)->table));
    }

    void containsTable_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("contains");
        // containsTable gets the raw text and not split lines, so it has to deal with CR LF
        // itself.
        QTest::addRow("CR LF") << "Intro\r\n\r\n| a | b |\r\n|---|---|\r\n| 1 | 2 |\r\n" << true;
        // The only line with a pipe has no delimiter line after it, and the "---" above follows a
        // header without a pipe.
        QTest::addRow("pipe only on the last line") << "text\n---\na | b" << false;
        QTest::addRow("lone CR is no break") << "| a |\r---" << false;
        QTest::addRow("plain text") << "no tables here" << false;
        QTest::addRow("empty") << "" << false;
    }
    void containsTable()
    {
        QFETCH(QString, text);
        QFETCH(bool, contains);
        QCOMPARE(MarkdownTable::containsTable(text), contains);
    }

    void inlineText_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("text");
        QTest::addRow("image") << "![chart](c.png)" << "[Image: chart]";
        QTest::addRow("image without alt") << "![](c.png)" << "[Image: ]";
        QTest::addRow("bold") << "**bold**" << "bold";
        QTest::addRow("unclosed stays text") << "**bold" << "**bold";
        QTest::addRow("code keeps its content") << "`a*b*c`" << "a*b*c";
        QTest::addRow("escape") << "\\*x\\*" << "*x*";
        QTest::addRow("link") << "[site](https://example.com \"t\")" << "site";
        QTest::addRow("autolink") << "<https://a.b/c>" << "https://a.b/c";
        QTest::addRow("underscore in a word") << "snake_case_name" << "snake_case_name";
        QTest::addRow("strike") << "~~gone~~" << "gone";
        // A star with spaces on both sides can neither open nor close emphasis.
        QTest::addRow("spaced stars") << "a * b * c" << "a * b * c";
        QTest::addRow("no-break space kept") << "a\u00A0**b**" << "a\u00A0b";
    }
    void inlineText()
    {
        QFETCH(QString, cell);
        QFETCH(QString, text);
        QCOMPARE(MarkdownTable::inlineText(cell).text, text);
    }

    void inlineStyles()
    {
        const MarkdownInlineText bold = WorkspaceFeature::MarkdownInline::parse(u"x **bold** y");
        QCOMPARE(bold.text, QStringLiteral("x bold y"));
        QCOMPARE(bold.spans.size(), 1);
        // The position counts in the parsed text: the word starts at 2 there, but at 4 in the
        // source because of the two stars.
        QCOMPARE(bold.spans[0].start, 2);
        QCOMPARE(bold.spans[0].length, 4);
        QCOMPARE(bold.spans[0].styles, Styles(Style::strong));

        const MarkdownInlineText nested = WorkspaceFeature::MarkdownInline::parse(u"*a **b** c*");
        QCOMPARE(nested.text, QStringLiteral("a b c"));
        QCOMPARE(nested.stylesAt(0), Styles(Style::emphasis));
        // Position 2 is the "b" of "a b c", where the inner span lies within the outer one, so
        // both styles must be reported.
        QCOMPARE(nested.stylesAt(2), Styles(Style::emphasis) | Style::strong);

        const MarkdownInlineText both = WorkspaceFeature::MarkdownInline::parse(u"***x***");
        QCOMPARE(both.text, QStringLiteral("x"));
        QCOMPARE(both.stylesAt(0), Styles(Style::emphasis) | Style::strong);

        const MarkdownInlineText link = WorkspaceFeature::MarkdownInline::parse(u"see [the `docs`](https://d.example/a_(b))");
        QCOMPARE(link.text, QStringLiteral("see the docs"));
        QCOMPARE(link.stylesAt(4), Styles(Style::link));
        QCOMPARE(link.stylesAt(8), Styles(Style::link) | Style::code);
        // The parentheses inside the address are balanced, so the link ends at the last one and
        // not at the first closing one.
        QCOMPARE(link.spans.back().destination, QStringLiteral("https://d.example/a_(b)"));

        // Many delimiters without partners stay text (and are read in one pass).
        const QString stars = QString(30000, u'*').replace(u'*', QStringLiteral("*a _b "));
        // The text has 30000 * 6 = 180000 characters. Each star and underscore stands before a
        // letter and after a space or the start, so it can open but never close. Searching the
        // rest of the text again for each of them would take quadratic time.
        QCOMPARE(WorkspaceFeature::MarkdownInline::parse(stars).text, stars);
        // Any mix of syntax characters has a reading; every span lies inside the text.
        QRandomGenerator random(42);
        const QString syntax = QStringLiteral("**__~~``[]()<>:\\ab \n");
        for (int round = 0; round < 200; ++round) {
            QString text;
            for (int i = 0; i < 2000; ++i)
                text += syntax[random.bounded(int(syntax.size()))];
            const MarkdownInlineText parsed = WorkspaceFeature::MarkdownInline::parse(text);
            // This bound relies on syntax having no "!", so no image can arise. Its replacement
            // may be longer than its source: "![](a)" has 6 characters and "[Image: ]" has 9.
            QVERIFY(parsed.text.size() <= text.size());
            for (const auto& span : parsed.spans)
                QVERIFY(span.start >= 0 && span.start + span.length <= parsed.text.size());
        }

        const MarkdownInlineText html = WorkspaceFeature::MarkdownInline::parse(u"<b> & **x**");
        QCOMPARE(html.text, QStringLiteral("<b> & x"));
        // Angle brackets and ampersands from the source must come out escaped, so that the only
        // real tags are those made from spans.
        QVERIFY(MarkdownInline::toHtml(html).contains(QStringLiteral("&lt;b&gt; &amp; <b>x</b>")));
    }

    void columnWidths()
    {
        MarkdownTable table;
        table.headers = {QString(5, u'a'), QString(30, u'b'), QString(60, u'c')};
        table.alignments = {Alignment::left, Alignment::left, Alignment::left};
        for (int i = 0; i < 150; ++i)
            table.rows.append({QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")});
        // If it were measured, these 80 characters would widen the first column to the upper limit
        // of 300 instead of leaving it at 110.
        table.rows[149][0] = QString(80, u'w'); // after the hundredth row: not measured
        const QList<qreal> widths = MarkdownTable::columnWidths(table, 13);
        // A character counts 13 * 0.48 = 6.24. Five give 31.2, raised to 110; 30 give 187.2; 60
        // give 374.4, cut to 300.
        QCOMPARE(widths, (QList<qreal>{110.0, 187.2, 300.0}));
        // Characters are user-perceived: an emoji flag is one.
        table.headers[0] = QString(30, u'e').replace(0, 2, QStringLiteral("\U0001F1E9\U0001F1EA"));
        // The flag replaces two letters and is two code points in four UTF-16 units. The header is
        // thus 32 units or 30 code points long, but 29 characters.
        QCOMPARE(MarkdownTable::columnWidths(table, 13)[0], 13 * 29 * 0.48);
    }

    void view()
    {
        const auto parsed = MarkdownTable::parse(lines("| Name | Value |\n|:--|--:|\n| **a** | 1 |\n| b |"), 0);
        QVERIFY(parsed);
        MarkdownTableView view(parsed->table, 13);
        view.resize(300, 200);
        // Row -1 is the header; the rows of the table start at 0.
        QLabel* header = view.cell(-1, 0);
        QVERIFY(header);
        QCOMPARE(header->font().weight(), QFont::DemiBold);
        // "Name" is short enough for the minimum column width of 110, and the label is 20 wider
        // than its column.
        QCOMPARE(header->width(), 110 + 20);
        QVERIFY(view.cell(0, 1)->alignment() & Qt::AlignRight);
        QVERIFY(view.cell(0, 0)->text().contains(QStringLiteral("<b>a</b>")));
        // The source row "| b |" has one cell, so this one was filled in empty and must not repeat
        // the "1" from the row above.
        QCOMPARE(view.cell(1, 1)->text().contains(QStringLiteral("1")), false);
        // The table has rows 0 and 1; a row past the end gives null.
        QVERIFY(!view.cell(2, 0));
        QVERIFY(view.cell(0, 0)->textInteractionFlags() & Qt::TextSelectableByMouse);
        // The header and two rows must each add more than 20 on average.
        QVERIFY(view.sizeHint().height() > 3 * 20);
    }
};

// The view test creates widgets, which need the QApplication that QTEST_MAIN sets up in a build
// with Qt Widgets.
QTEST_MAIN(TestMarkdownTable)
#include "tst_markdowntable.moc"
