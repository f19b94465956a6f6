/*
 * Tests the reading of CSV text from the guess of the delimiter to the finished report. parseCSV()
 * gives rows or an error message, csvSections() builds the table and its Markdown from the same
 * text, and the detection functions must reach the same verdict with less work. Most tests run
 * over data rows and put several of these functions to one text, so that they cannot drift apart.
 * Some expectations follow Python's csv module, and the delimiter test asks Python itself where it
 * is installed.
 */
#include "Engines/CSV/CSVInspector.h"

#include "Support/PythonCSV.h"

#include <QTest>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

using Rows = QList<QStringList>;

class tst_CSVInspector : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs a slot with its data by the suffix _data and runs the slot once per row.
    // Renaming one of a pair without the other would leave the test without its rows.
    void parses_data();
    void parses();
    void failures_data();
    void failures();
    void longTable_data();
    void longTable();
    void delimiter_data();
    void delimiter();
    void headRulesOut_data();
    void headRulesOut();
    void report();
    void raggedTables_data();
    void raggedTables();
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
    // The tab is the delimiter here, so the commas in "1,5" and "2,5" remain part of the cells.
    QTest::addRow("tabs with commas in cells")
        << u"a\tb\n1,5\t2,5"_s << Rows{{u"a"_s, u"b"_s}, {u"1,5"_s, u"2,5"_s}};
    // The tab within quotes does not count towards the delimiter. If it did, the text would be
    // split at tabs and the comma would end up inside a cell.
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
    // A line holding just a comma is a record of two empty cells. Only lines with nothing in them
    // are dropped at the end.
    QTest::addRow("empty cells") << u"a,b\n,\n"_s << Rows{{u"a"_s, u"b"_s}, {QString(), QString()}};
    // The second line holds a quoted empty cell, a bare empty cell, and four quote marks. Of those
    // four the outer two enclose the cell and the inner two stand for one quote mark.
    QTest::addRow("empty quoted cells")
        << u"a,b,c\n\"\",,\"\"\"\"\n1,2,3"_s << Rows{{u"a"_s, u"b"_s, u"c"_s}, {QString(), QString(), u"\""_s}, {u"1"_s, u"2"_s, u"3"_s}};
    // The rows Python's csv module reads from the same texts (csv.reader on
    // io.StringIO(text, newline=""), delimiter "\t" for the last).
    QTest::addRow("quoted separators, quotes and line breaks, as Python reads them")
        << u"id,name,note\n1,\"Smith, John\",\"said \"\"hi\"\"\"\n2,\"multi\nline, with comma\",plain\n3,\"\",\"x\"\n"
           u"4,\"a\"\"b\"\"c\",\"tab\there\"\n5,\"caf\u00e9, \u6771\u4eac\",\"\U0001F44D\U0001F3FD, e\u0301\"\n"_s
        << Rows{{u"id"_s, u"name"_s, u"note"_s},
                {u"1"_s, u"Smith, John"_s, u"said \"hi\""_s},
                {u"2"_s, u"multi\nline, with comma"_s, u"plain"_s},
                {u"3"_s, QString(), u"x"_s},
                {u"4"_s, u"a\"b\"c"_s, u"tab\there"_s},
                {u"5"_s, u"caf\u00e9, \u6771\u4eac"_s, u"\U0001F44D\U0001F3FD, e\u0301"_s}};
    // The line feed between x and y belongs to the cell, while the CR LF pairs outside quotes end
    // the records.
    QTest::addRow("CR LF records with LF inside quotes, as Python reads them")
        << u"a,b\r\n\"x\ny, z\",2\r\n\"\",\"\"\r\n"_s << Rows{{u"a"_s, u"b"_s}, {u"x\ny, z"_s, u"2"_s}, {QString(), QString()}};
    // Line breaks inside quotes are kept as they are, not turned into one form: the first cell
    // keeps both its CR LF and its lone CR.
    QTest::addRow("CR LF and a lone CR inside quotes stay, as Python reads them")
        << u"a,b\r\n\"x\r\ny\rz\",\"q\"\"\r\n\"\r\n"_s << Rows{{u"a"_s, u"b"_s}, {u"x\r\ny\rz"_s, u"q\"\r\n"_s}};
    // Python reads a file with utf-8-sig, as the CSV tool reads the text.
    QTest::addRow("byte order mark") << u"\uFEFFid,qty\n7,36"_s << Rows{{u"id"_s, u"qty"_s}, {u"7"_s, u"36"_s}};
    // The commas in 12,50 and 3,20 are missing from the header line, while every line has exactly
    // one semicolon.
    QTest::addRow("semicolons, as the tool and Python's sniffer guess")
        << u"datum;betrag\n2024-05-01;12,50\n2024-05-02;3,20\n"_s
        << Rows{{u"datum"_s, u"betrag"_s}, {u"2024-05-01"_s, u"12,50"_s}, {u"2024-05-02"_s, u"3,20"_s}};
    QTest::addRow("quoted tabs, quotes and line breaks, as Python reads them")
        << u"a\tb\n\"x\ty\n\"\"q\"\"\"\t2\n"_s << Rows{{u"a"_s, u"b"_s}, {u"x\ty\n\"q\""_s, u"2"_s}};
}

void tst_CSVInspector::parses()
{
    QFETCH(QString, text);
    const auto rows = parseCSV(text);
    // The message is asked for only when there is an error, since the description may be built
    // even when the check passes.
    QVERIFY2(rows, qPrintable(rows ? QString() : rows.error().message));
    QTEST(*rows, "rows");
    // Detection's reading, which stops at a fault, finds the same table.
    const auto table = csvSectionsIfTable(text);
    QVERIFY(table);
    // The first section's copy text is the whole table as Markdown, so one comparison covers the
    // header and every cell.
    QCOMPARE(table->sections[0].copyText, csvSections(text)->sections[0].copyText);
}

void tst_CSVInspector::failures_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString shape = u"CSV needs a header and rows with the same number of columns."_s;
    const QString afterQuote = u"Unexpected character after a quoted CSV field."_s;
    // An empty line between records counts as a record of the wrong width. The same line at the
    // end of the text would be dropped.
    QTest::addRow("empty line inside") << u"a,b\n\n1,2"_s << shape;
    // One column is refused even though both lines agree in width.
    QTest::addRow("single column") << u"x\n1"_s << shape;
    QTest::addRow("header only") << u"a,b\n"_s << shape;
    QTest::addRow("empty text") << QString() << shape;
    QTest::addRow("ragged") << u"a,b\n1,2,3"_s << shape;
    // After a closing quote nothing but a delimiter or a line end may follow, not even a space.
    QTest::addRow("space after closing quote") << u"\"a\" ,b\n1,2"_s << afterQuote;
    // A quote mark within a cell that began without one gives the same message as a character
    // after a closing quote.
    QTest::addRow("quote inside unquoted cell") << u"a,b\nx\"y,2"_s << afterQuote;
    QTest::addRow("unclosed quote") << u"a,b\n\"1,2"_s << u"Unclosed quoted CSV field."_s;
    // The text ends right after an opening quote, so the cell is unclosed rather than empty.
    QTest::addRow("truncated after quote") << u"a,\""_s << u"Unclosed quoted CSV field."_s;
}

void tst_CSVInspector::failures()
{
    QFETCH(QString, text);
    const auto rows = parseCSV(text);
    QVERIFY(!rows);
    QTEST(rows.error().message, "message");
    // The report and the detection reading must refuse every text that parseCSV refuses. The
    // wording is compared for parseCSV alone.
    QVERIFY(!csvSections(text));
    QVERIFY(!csvSectionsIfTable(text));
}

// A table of megabytes is read in stretches side by side, each starting where a record
// starts: records whose quoted fields hold line breaks, separators and quotes must come out
// whole wherever the stretches fall, and a fault near the end must still fail the whole.
void tst_CSVInspector::longTable_data()
{
    QTest::addColumn<QString>("beginning"); // after the header
    QTest::addColumn<QString>("ending");
    QTest::addColumn<QString>("message"); // empty: the table reads
    const QString shape = u"CSV needs a header and rows with the same number of columns."_s;
    QTest::addRow("records whole") << QString() << QString() << QString();
    QTest::addRow("blank lines after the last record") << QString() << u"\n\n\n"_s << QString();
    // The y after the closing quote is the fault. It sits behind 40,000 sound records, so a
    // reading that judged only the beginning would miss it.
    QTest::addRow("character after a quote near the end")
        << QString() << u"9,\"x\"y,z\n"_s << u"Unexpected character after a quoted CSV field."_s;
    QTest::addRow("quote left open at the end") << QString() << u"9,\"open,\nz"_s << u"Unclosed quoted CSV field."_s;
    // This record has two cells where the header has four.
    QTest::addRow("short record at the end") << QString() << u"9,z\n"_s << shape;
    QTest::addRow("short record at the start") << u"9,z\n"_s << QString() << shape;
    QTest::addRow("empty line at the start") << u"\n"_s << QString() << shape;
    // The fault a reading from the start meets first is not the width it counts last.
    QTest::addRow("short record at the start, a quote fault at the end")
        << u"9,z\n"_s << u"9,\"x\"y,z\n"_s << u"Unexpected character after a quoted CSV field."_s;
}

void tst_CSVInspector::longTable()
{
    QFETCH(QString, beginning);
    QFETCH(QString, ending);
    QFETCH(QString, message);
    // Follows the record number and a comma. It adds three cells: one with a line break, a comma
    // and doubled quotes, one holding a single quote mark, and a plain one. Its ten quote marks
    // pair up, so every record starts outside quotes. It ends in CR LF although the header ends in
    // a line feed, so both line ends occur in one text.
    const QString record = u"\"line one\nline two, with \"\"quotes\"\"\",\"\"\"\",plain\r\n"_s;
    const qsizetype records = 40'000; // about 2 MB of text
    QString text = u"id,note,quote,tail\n"_s + beginning;
    for (qsizetype i = 0; i < records; ++i)
        text += QString::number(i) + u',' + record;
    text += ending;
    const auto rows = parseCSV(text);
    // An empty message stands for a table that reads, so both detection functions must say yes
    // exactly then.
    QCOMPARE(bool(csvSectionsIfTable(text)), message.isEmpty());
    // detection only counts the records
    QCOMPARE(isCSVTable(text, u','), message.isEmpty());
    if (!message.isEmpty()) {
        QVERIFY(!rows);
        QCOMPARE(rows.error().message, message);
        return;
    }
    QVERIFY2(rows, qPrintable(rows ? QString() : rows.error().message));
    // The header is a row of its own here: 40,000 records give 40,001 rows, and record i is found
    // at i + 1.
    QCOMPARE(rows->size(), records + 1);
    for (qsizetype i = 0; i < records; ++i) {
        const QStringList expected{QString::number(i), u"line one\nline two, with \"quotes\""_s, u"\""_s, u"plain"_s};
        // Compared by hand so that a failure names the record and shows its cells. A record split
        // at the edge of a stretch can then be found by its number.
        if (rows->at(i + 1) != expected)
            QFAIL(qPrintable(u"record %1 reads as "_s.arg(i) + rows->at(i + 1).join(u" | ")));
    }
    const auto report = csvSections(text);
    QVERIFY(report);
    // The summary leaves the header out of its count, unlike rows->size().
    QCOMPARE(report->summary, u"40000 rows \u00B7 4 columns"_s);
}

// The card reads with the CSV tool's guess of the delimiter, which is the one Python's
// csv.Sniffer names among comma, tab, semicolon and pipe wherever that gives an answer.
void tst_CSVInspector::delimiter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("delimiter");
    QTest::addRow("tab in first record") << u"a\tb\nc,d"_s << QChar(u'\t');
    // The first record has a comma and no tab, so the tab in the second does not win.
    QTest::addRow("tab only in second record") << u"a,b\nc\td"_s << QChar(u',');
    QTest::addRow("tab inside quotes") << u"\"a\tb\",c\n1,2\n"_s << QChar(u',');
    // The doubled quote closes and reopens the quoted part. After "a""b" the count of quote marks
    // is four, so the tab stands outside quotes and counts.
    QTest::addRow("doubled quotes toggle twice") << u"\"a\"\"b\"\tc"_s << QChar(u'\t');
    // With no candidate in the text the comma is the fallback.
    QTest::addRow("no delimiter") << u"abc"_s << QChar(u',');
    // Each line holds two commas and one tab, and the comma is expected.
    QTest::addRow("commas in tab-separated cells, as often as the tabs")
        << u"a,b\tc,d\n1,2\t3,4\n"_s << QChar(u',');
    QTest::addRow("tabs") << u"sku\tname\tqty\nA-1\tBolt\t12\nA-2\tNut\t40\n"_s << QChar(u'\t');
    // Each line has two semicolons, whereas the commas appear once in each data line and not in
    // the header.
    QTest::addRow("semicolons") << u"datum;betrag;konto\n2024-05-01;12,50;Miete\n2024-05-02;3,20;Kaffee\n"_s
                                << QChar(u';');
    QTest::addRow("pipes") << u"a|b|c\n1|2|3\n"_s << QChar(u'|');
    QTest::addRow("a semicolon in comma-separated cells") << u"a,b;c\n1,2;3\n"_s << QChar(u',');
}

void tst_CSVInspector::delimiter()
{
    QFETCH(QString, text);
    QFETCH(QChar, delimiter);
    // The fixed expectation is checked before Python is asked, so it holds even where the rest of
    // the row is skipped.
    QCOMPARE(csvDelimiter(text), delimiter);
    const auto python = pythonSniffedDelimiter(text);
    if (!python)
        QSKIP("python3 is not installed");
    // No value means that Python could not be run, and an empty string means that its sniffer gave
    // no answer. In the second case there is nothing to compare, and the row still passes.
    if (!python->isEmpty())
        QCOMPARE(csvDelimiter(text), python->front());
}

// Detection asks the first lines before it reads a long paste whole: they rule a table out
// only when the whole text could not be one.
void tst_CSVInspector::headRulesOut_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("rulesOut");
    QString longTable = u"id,qty\n"_s;
    // Each turn adds the five characters of one record until the text is at least 40,000 long. A
    // record appended after that lies past the stretch which the head check reads.
    while (longTable.size() < 40'000)
        longTable += u"7,36\n"_s;
    QTest::addRow("YAML mapping") << u"version: \"3.9\"\nservices:\n  web:\n    image: app, latest\n"_s << true;
    QTest::addRow("access log")
        << u"10.0.0.1 - - [15/Jan/2026:00:00:00 +0000] \"GET / HTTP/1.1\" 200 5\n"_s.repeated(3) << true;
    // The records have three, two, four and one cells.
    QTest::addRow("records of other widths") << u"id,name,qty\n1,apple\n2,pear,3,extra\n3\n"_s << true;
    QTest::addRow("empty line before a record") << u"a,b\n\n1,2"_s << true;
    // The whole text fits in the head, so the quote cannot be closed later on. The last row below
    // also has an open quote where the head ends, but there more text follows, and it must not be
    // ruled out.
    QTest::addRow("quote left open in a short text") << u"a,b\n\"1,2"_s << true;
    QTest::addRow("table") << u"a,b\n1,2"_s << false;
    QTest::addRow("tab-separated table") << u"a\tb\n1,5\t2"_s << false;
    QTest::addRow("empty lines at the end") << u"a,b\n1,2\n\n\n"_s << false;
    QTest::addRow("long table") << longTable << false;
    // Past the first lines only the whole reading can tell.
    QTest::addRow("wrong width past the head") << longTable + u"1,2,3\n"_s << false;
    QTest::addRow("first record longer than the head")
        << u"\""_s + QString(20'000, u'x') + u"\",b\n1,2"_s << false;
}

void tst_CSVInspector::headRulesOut()
{
    QFETCH(QString, text);
    QFETCH(bool, rulesOut);
    QCOMPARE(csvHeadRulesOut(text), rulesOut);
    // The promise runs one way. A text ruled out must also fail the full reading, but a text not
    // ruled out may still fail it, so nothing is checked in that case.
    if (rulesOut)
        QVERIFY(!csvSections(text));
}

void tst_CSVInspector::report()
{
    const auto report = csvSections(u"id,qty\n7,36\n"_s);
    QVERIFY(report);
    QCOMPARE(report->label, u"CSV"_s);
    QCOMPARE(report->tone, PasteTone::info);
    // One row takes the singular, and the header is not counted.
    QCOMPARE(report->summary, u"1 row \u00B7 2 columns"_s);
    QVERIFY(report->highlights.isEmpty());
    // Has to stand before the indexing below, which reads sections 0 and 1.
    QCOMPARE(report->sections.size(), 2);
    const QString markdown = u"| id | qty |\n| --- | --- |\n| 7 | 36 |"_s;
    QCOMPARE(report->sections[0].title, u"Table"_s);
    // std::get throws if the section holds another kind of content, so this line also checks that
    // the first section is a table.
    const auto &table = std::get<PasteSection::Table>(report->sections[0].content).table;
    QCOMPARE(table.columns, (QStringList{u"id"_s, u"qty"_s}));
    QCOMPARE(table.rows.size(), 1);
    QCOMPARE(table.rows[0].cells, (QStringList{u"7"_s, u"36"_s}));
    // Copying either section gives the same Markdown. The table has no copy format of its own.
    QCOMPARE(report->sections[0].copyText, markdown);
    QCOMPARE(report->sections[1].title, u"Markdown"_s);
    QCOMPARE(std::get<PasteSection::Text>(report->sections[1].content).text, markdown);
    QVERIFY(!std::get<PasteSection::Text>(report->sections[1].content).wraps);
    QCOMPARE(report->sections[1].copyText, markdown);

    // A Markdown table row must fit on one line, so the break inside the cell becomes <br> there.
    // The table section keeps the real line break.
    const auto breaks = csvSections(u"a,b\n\"x\ny\",2"_s);
    QVERIFY(breaks);
    QCOMPARE(*breaks->sections[1].copyText, u"| a | b |\n| --- | --- |\n| x<br>y | 2 |"_s);
    QCOMPARE(std::get<PasteSection::Table>(breaks->sections[0].content).table.rows[0].cells[0], u"x\ny"_s);
}

// Rows of differing widths, which the CSV tool reads and flags: the card shows them in one
// width, short rows padded and the values past the header under the tool's names. Python's
// csv module reads the first as ['name','age','city'], ['Ada','36','London'], ['Alan','41'],
// ['Grace','85','New York','extra'].
void tst_CSVInspector::raggedTables_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("columns"); // empty: no ragged table
    QTest::addColumn<Rows>("rows");
    // The longest row has four cells and the header three, so a fourth column is added and named
    // by its position. Alan's row has two cells and is padded with two empty ones.
    QTest::addRow("short and long rows")
        << u"name,age,city\nAda,36,London\nAlan,41\nGrace,85,New York,extra\n"_s
        << QStringList{u"name"_s, u"age"_s, u"city"_s, u"column4"_s}
        << Rows{{u"Ada"_s, u"36"_s, u"London"_s, QString()},
                {u"Alan"_s, u"41"_s, QString(), QString()},
                {u"Grace"_s, u"85"_s, u"New York"_s, u"extra"_s}};
    // The header has two names and the first row three cells, hence column3. The comma in the
    // quoted cell plays no part, as the delimiter is the tab.
    QTest::addRow("tabs, a quoted cell") << u"id\tnote\n1\t\"a, b\"\t!\n2\tc"_s
                                         << QStringList{u"id"_s, u"note"_s, u"column3"_s}
                                         << Rows{{u"1"_s, u"a, b"_s, u"!"_s}, {u"2"_s, u"c"_s, QString()}};
    // Split at commas, these sentences have two and three cells over just two lines. That must not
    // pass for a table, or ordinary prose would be shown as one.
    QTest::addRow("prose after commas") << u"Well, it broke\nWe tried, again, and again"_s << QStringList() << Rows();
    // A line with a single cell rules out the whole text, even though the line before it is merely
    // too long.
    QTest::addRow("a line of one cell") << u"a,b\n1,2,3\n4"_s << QStringList() << Rows();
    QTest::addRow("one row") << u"a,b\n1,2,3"_s << QStringList() << Rows();
    // Every header cell needs a name; the empty one between a and c is enough to refuse the text.
    QTest::addRow("a header without a name") << u"a,,c\n1,2\n3,4,5,6"_s << QStringList() << Rows();
    QTest::addRow("quote out of place") << u"a,b\n1,x\"y,3\n4,5"_s << QStringList() << Rows();
    // Rows of equal width belong to csvSections(), so the ragged reader leaves them alone.
    QTest::addRow("rows of one width") << u"a,b\n1,2\n3,4"_s << QStringList() << Rows();
}

void tst_CSVInspector::raggedTables()
{
    QFETCH(QString, text);
    QFETCH(QStringList, columns);
    QFETCH(Rows, rows);
    const auto report = raggedCSVSections(text);
    // An empty column list marks a text that is no ragged table. The quick check and the full
    // reader must both agree with that mark.
    QCOMPARE(isRaggedCSVTable(text, csvDelimiter(text)), !columns.isEmpty());
    QCOMPARE(bool(report), !columns.isEmpty());
    if (!report)
        return;
    QCOMPARE(report->label, u"CSV"_s);
    const auto &table = std::get<PasteSection::Table>(report->sections[0].content).table;
    QCOMPARE(table.columns, columns);
    Rows cells;
    // The table keeps its cells inside row objects, so they are gathered into plain lists that
    // compare with the expected rows in one step.
    for (const auto &row : table.rows)
        cells.append(row.cells);
    QCOMPARE(cells, rows);
}

void tst_CSVInspector::markdownEscapes()
{
    // An unescaped pipe would end the cell, angle brackets could be read as HTML, and a lone
    // backslash could escape what follows it. The CR LF pair becomes one <br>, not two.
    QCOMPARE(markdownTableRow({u"x|y<z>"_s, u"a\\b"_s, u"l1\r\nl2"_s}), u"| x\\|y&lt;z&gt; | a\\\\b | l1<br>l2 |"_s);
}

QTEST_APPLESS_MAIN(tst_CSVInspector)
#include "tst_CSVInspector.moc"
