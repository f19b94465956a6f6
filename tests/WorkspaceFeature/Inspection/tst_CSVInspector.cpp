/*
 * Checks the CSV reader and the report built on it: the rows read from a text, the message for a
 * text it refuses, the choice between tab and comma, and the table and Markdown sections. The
 * tables feed parseCSV() and csvUsesTabs() directly, while report() goes through csvSections(),
 * which must refuse the same texts as parseCSV(). Everything works on plain strings, so no
 * application object is needed.
 */
#include "WorkspaceFeature/Inspection/CSVInspector.h"

#include <QTest>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

using Rows = QList<QStringList>;

class tst_CSVInspector : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parses_data();
    void parses();
    void failures_data();
    void failures();
    void delimiter_data();
    void delimiter();
    void report();
    void markdownEscapes();
};

void tst_CSVInspector::parses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Rows>("rows");
    QTest::addRow("final line break adds no row")
        << u"id,qty\n7,36\n"_s << Rows{{u"id"_s, u"qty"_s}, {u"7"_s, u"36"_s}};
    // Text copied with an extra line break at the end.
    QTest::addRow("final empty line is no record")
        << u"a,b\n1,2\n\n"_s << Rows{{u"a"_s, u"b"_s}, {u"1"_s, u"2"_s}};
    QTest::addRow("several final empty lines")
        << u"a,b\r\n1,2\r\n\r\n\r\n"_s << Rows{{u"a"_s, u"b"_s}, {u"1"_s, u"2"_s}};
    // A tab in the header makes tabs the delimiter, and commas are then ordinary characters of a
    // cell.
    QTest::addRow("tabs with commas in cells")
        << u"a\tb\n1,5\t2,5"_s << Rows{{u"a"_s, u"b"_s}, {u"1,5"_s, u"2,5"_s}};
    QTest::addRow("tab inside quotes stays comma separated")
        << u"\"a\tx\",b\n1,2"_s << Rows{{u"a\tx"_s, u"b"_s}, {u"1"_s, u"2"_s}};
    QTest::addRow("doubled quote")
        << u"\"a\"\"b\",c\n1,2"_s << Rows{{u"a\"b"_s, u"c"_s}, {u"1"_s, u"2"_s}};
    QTest::addRow("line break in quotes")
        << u"a,b\n\"x\ny\",2"_s << Rows{{u"a"_s, u"b"_s}, {u"x\ny"_s, u"2"_s}};
    QTest::addRow("cr only line ends") << u"a,b\r1,2\r"_s << Rows{{u"a"_s, u"b"_s}, {u"1"_s, u"2"_s}};
    QTest::addRow("crlf line ends") << u"a,b\r\n1,2"_s << Rows{{u"a"_s, u"b"_s}, {u"1"_s, u"2"_s}};
    // A quote with a combining mark is one character, and no quote.
    QTest::addRow("quote with combining mark")
        << u"a,b\n\"\u0301x,2"_s << Rows{{u"a"_s, u"b"_s}, {u"\"\u0301x"_s, u"2"_s}};
    // A line with just a comma is a record of two empty cells and stays, unlike the empty final
    // lines above.
    QTest::addRow("empty cells") << u"a,b\n,\n"_s << Rows{{u"a"_s, u"b"_s}, {QString(), QString()}};
}

void tst_CSVInspector::parses()
{
    QFETCH(QString, text);
    const auto rows = parseCSV(text);
    // The error may be read only when there are no rows, hence the choice inside the message.
    QVERIFY2(rows, qPrintable(rows ? QString() : rows.error().message));
    QTEST(*rows, "rows");
}

void tst_CSVInspector::failures_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString shape = u"CSV needs a header and rows with the same number of columns."_s;
    const QString afterQuote = u"Unexpected character after a quoted CSV field."_s;
    // Empty lines are dropped at the end of the text only; here the line is a record of one cell
    // under a header of two.
    QTest::addRow("empty line inside") << u"a,b\n\n1,2"_s << shape;
    // Equal rows are not enough: a table needs at least two columns.
    QTest::addRow("single column") << u"x\n1"_s << shape;
    QTest::addRow("header only") << u"a,b\n"_s << shape;
    QTest::addRow("empty text") << QString() << shape;
    QTest::addRow("ragged") << u"a,b\n1,2,3"_s << shape;
    // After a closing quote even a space is refused; it is not skipped on the way to the comma.
    QTest::addRow("space after closing quote") << u"\"a\" ,b\n1,2"_s << afterQuote;
    // A quote cannot open in the middle of a cell, and it is reported with the same message.
    QTest::addRow("quote inside unquoted cell") << u"a,b\nx\"y,2"_s << afterQuote;
    // The open quote takes in the comma and everything up to the end of the text.
    QTest::addRow("unclosed quote") << u"a,b\n\"1,2"_s << u"Unclosed quoted CSV field."_s;
    QTest::addRow("truncated after quote") << u"a,\""_s << u"Unclosed quoted CSV field."_s;
}

void tst_CSVInspector::failures()
{
    QFETCH(QString, text);
    const auto rows = parseCSV(text);
    QVERIFY(!rows);
    QTEST(rows.error().message, "message");
    QVERIFY(!csvSections(text));
}

void tst_CSVInspector::delimiter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("tabs");
    QTest::addRow("tab in first record") << u"a\tb\nc,d"_s << true;
    // The first record alone decides, so a later tab changes nothing.
    QTest::addRow("tab only in second record") << u"a,b\nc\td"_s << false;
    QTest::addRow("tab inside quotes") << u"\"a\tb\",c"_s << false;
    // Each quote flips between inside and outside: in, out, in, out. The tab after the fourth is
    // therefore outside and counts.
    QTest::addRow("doubled quotes toggle twice") << u"\"a\"\"b\"\tc"_s << true;
    QTest::addRow("no delimiter") << u"abc"_s << false;
}

void tst_CSVInspector::delimiter()
{
    QFETCH(QString, text);
    QTEST(csvUsesTabs(text), "tabs");
}

void tst_CSVInspector::report()
{
    const auto report = csvSections(u"id,qty\n7,36\n"_s);
    QVERIFY(report);
    QCOMPARE(report->label, u"CSV"_s);
    QCOMPARE(report->tone, PasteTone::info);
    // The header is not counted as a row, and the word stays "rows" for one.
    QCOMPARE(report->summary, u"1 rows \u00B7 2 columns"_s);
    QVERIFY(report->highlights.isEmpty());
    QCOMPARE(report->sections.size(), 2);
    const QString markdown = u"| id | qty |\n| --- | --- |\n| 7 | 36 |"_s;
    QCOMPARE(report->sections[0].title, u"Table"_s);
    const auto &table = std::get<PasteSection::Table>(report->sections[0].content).table;
    QCOMPARE(table.columns, (QStringList{u"id"_s, u"qty"_s}));
    QCOMPARE(table.rows.size(), 1);
    QCOMPARE(table.rows[0].cells, (QStringList{u"7"_s, u"36"_s}));
    // Copying the table section gives the Markdown text too, the same as the section below.
    QCOMPARE(report->sections[0].copyText, markdown);
    QCOMPARE(report->sections[1].title, u"Markdown"_s);
    QCOMPARE(std::get<PasteSection::Text>(report->sections[1].content).text, markdown);
    QVERIFY(!std::get<PasteSection::Text>(report->sections[1].content).wraps);
    QCOMPARE(report->sections[1].copyText, markdown);

    const auto breaks = csvSections(u"a,b\n\"x\ny\",2"_s);
    QVERIFY(breaks);
    // A Markdown row must stay on one line, so the break inside the cell becomes <br> there, while
    // the table section keeps the real line break.
    QCOMPARE(*breaks->sections[1].copyText, u"| a | b |\n| --- | --- |\n| x<br>y | 2 |"_s);
    QCOMPARE(std::get<PasteSection::Table>(breaks->sections[0].content).table.rows[0].cells[0], u"x\ny"_s);
}

void tst_CSVInspector::markdownEscapes()
{
    // The pipe gets a backslash, a backslash is doubled, angle brackets become entities, and \r\n
    // gives one <br>, not two. The <br> itself must not be escaped along with the cell's own
    // brackets.
    QCOMPARE(markdownTableRow({u"x|y<z>"_s, u"a\\b"_s, u"l1\r\nl2"_s}), u"| x\\|y&lt;z&gt; | a\\\\b | l1<br>l2 |"_s);
}

QTEST_APPLESS_MAIN(tst_CSVInspector)
#include "tst_CSVInspector.moc"
