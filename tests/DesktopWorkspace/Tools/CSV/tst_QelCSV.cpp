/*
 * Checks the CSV tool along its whole path: draft settings become options, the delimiter is
 * sniffed, text is parsed into a table with its issues, and the table is written as JSON. Most
 * tests are data driven: a slot ending in _data supplies named rows, and Qt Test runs the slot of
 * the same name once for each row. The faster checks compare with literals, while the JSON text is
 * also held against the general JSON writer and, where python3 can be run, against Python's csv
 * module. The last tests go in through the workbench model, so they also cover status, notes and
 * error flag.
 */
#include "DesktopWorkspace/Tools/CSV/QelCSV.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"

#include "PeerProgram.h"

#include <QTest>

#include <numeric>

using namespace DesktopWorkspace;
using QelCSV::Issue;
using QelCSV::Options;
using QelCSV::Table;

using Flags = QMap<QString, bool>;

namespace {

// Trimming is on by default here, whereas options made from a draft have it off. Tests that depend
// on outer spaces must pass trim themselves. The numbers option keeps whatever default Options
// gives it.
Options optionsWith(QelCSVDelimiter delimiter = QelCSVDelimiter::autoDetect, bool header = true, bool trim = true)
{
    Options options;
    options.delimiter = delimiter;
    options.header = header;
    options.trim = trim;
    return options;
}

QelWorkbenchDraft draftOf(const QString &text, qint64 mode = 0, int choice = 0, QMap<QString, bool> flags = {})
{
    QelWorkbenchDraft draft;
    draft.text = text;
    draft.mode = mode;
    draft.choice = choice;
    draft.flags = std::move(flags);
    return draft;
}

// Row ids are zero-based indexes into Table::rows. The list is sized first because std::iota
// assigns to existing elements and does not append.
QList<int> allRows(qsizetype count)
{
    QList<int> ids(count);
    std::iota(ids.begin(), ids.end(), 0);
    return ids;
}

} // namespace

class TestQelCSV : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void optionsFromDraft_data();
    void optionsFromDraft();
    void sniff_data();
    void sniff();
    void records_data();
    void records();
    void issues_data();
    void issues();
    void headerOff();
    void numericColumns_data();
    void numericColumns();
    void highlights();
    void toJSON();
    void toJSONText_data();
    void toJSONText();
    void jsonKeepsEveryCell_data();
    void jsonKeepsEveryCell();
    void inspect_data();
    void inspect();
    void dispatcherCallsTheInspector();
};

void TestQelCSV::optionsFromDraft_data()
{
    QTest::addColumn<qint64>("mode");
    QTest::addColumn<int>("choice");
    QTest::addColumn<Flags>("flags");
    QTest::addColumn<int>("delimiter");
    QTest::addColumn<bool>("header");
    QTest::addColumn<bool>("numbers");
    QTest::addRow("defaults") << qint64(0) << 0 << Flags{} << 0 << true << true;
    // With choice 0 the mode decides and gives delimiter 2. The next row keeps the same mode but
    // sets choice 3, and the explicit choice wins.
    QTest::addRow("tsv mode") << qint64(1) << 0 << Flags{} << 2 << true << true;
    QTest::addRow("choice wins over tsv mode") << qint64(1) << 3 << Flags{} << 3 << true << true;
    // Choice 9 names no delimiter, so the result must fall back to 0, the automatic setting, and
    // not carry the number through into the enum.
    QTest::addRow("choice out of range") << qint64(0) << 9 << Flags{} << 0 << true << true;
    QTest::addRow("flags off") << qint64(2) << 4
                               << Flags{{QStringLiteral("csv.header"), false}, {QStringLiteral("csv.numbers"), false}}
                               << 4 << false << false;
}

void TestQelCSV::optionsFromDraft()
{
    QFETCH(qint64, mode);
    QFETCH(int, choice);
    QFETCH(Flags, flags);
    const Options options = QelCSV::optionsFromDraft(draftOf(QString(), mode, choice, flags));
    QTEST(int(options.delimiter), "delimiter");
    QTEST(options.header, "header");
    QCOMPARE(options.trim, false); // cells as written unless the user asks for trimming
    QTEST(options.numbers, "numbers");
}

void TestQelCSV::sniff_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("delimiter");
    QTest::addRow("empty") << QString() << QChar(u',');
    // Only the first line with content supplies candidates. It has none here, so the semicolon on
    // the next line is ignored and comma is the fallback.
    QTest::addRow("no candidate on the first line") << QStringLiteral("abc\na;b") << QChar(u',');
    // The first line holds two semicolons and one comma, so the higher count wins.
    QTest::addRow("semicolons beat one comma") << QStringLiteral("a;b,c;d\n1;2;3\n4;5;6") << QChar(u';');
    QTest::addRow("a tie goes to comma") << QStringLiteral("a,b;c") << QChar(u',');
    // The comma sits inside quotes and must not count, which leaves two tabs on the first line.
    QTest::addRow("tab with a quoted comma") << QStringLiteral("a\t\"b,c\"\td\n1\t2\t3") << QChar(u'\t');
    QTest::addRow("pipe") << QStringLiteral("a|b|c\n1|2|3") << QChar(u'|');
    // Leading blank lines are passed over, so a;b is the line that gets examined. Without that,
    // the empty first line would lead to the comma fallback.
    QTest::addRow("blank lines dropped") << QStringLiteral("\n\na;b\n\n1;2") << QChar(u';');
}

void TestQelCSV::sniff()
{
    QFETCH(QString, text);
    QFETCH(QChar, delimiter);
    QCOMPARE(QelCSV::sniffDelimiter(text), delimiter);
}

void TestQelCSV::records_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("trim");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QList<QStringList>>("rows");
    // Holds the source line on which each data row starts, counted from 1. It is not the row index
    // plus a constant, since blank lines and quoted line breaks move it.
    QTest::addColumn<QList<int>>("lines");
    QTest::addRow("empty") << QString() << true << QStringList{} << QList<QStringList>{} << QList<int>{};
    QTest::addRow("blank lines only") << QStringLiteral("\n\r\n\n") << true << QStringList{} << QList<QStringList>{}
                                      << QList<int>{};
    // The mark must be dropped before the header is read, or the first column name would start
    // with an invisible character and no longer equal a.
    QTest::addRow("byte order mark") << QStringLiteral("\uFEFFa,b\n1,2") << true << QStringList{"a", "b"}
                                     << QList<QStringList>{{"1", "2"}} << QList<int>{2};
    QTest::addRow("doubled quotes") << QStringLiteral("a,b\n\"say \"\"hi\"\" now\",x") << true << QStringList{"a", "b"}
                                    << QList<QStringList>{{"say \"hi\" now", "x"}} << QList<int>{2};
    QTest::addRow("line break and delimiter in quotes")
        << QStringLiteral("a,b\n\"one,\ntwo\",x\n3,4") << true << QStringList{"a", "b"}
        << QList<QStringList>{{"one,\ntwo", "x"}, {"3", "4"}} << QList<int>{2, 4};
    // A line of an empty quoted field is a record of one empty field, as Python's csv module
    // reads it; only a line with nothing on it is no record.
    QTest::addRow("blank lines counted") << QStringLiteral("a,b\n\n\n1,2\n\"\"\n3,4") << true << QStringList{"a", "b"}
                                         << QList<QStringList>{{"1", "2"}, {""}, {"3", "4"}} << QList<int>{4, 5, 6};
    QTest::addRow("carriage return and line feed") << QStringLiteral("a,b\r\n1,2\r\n3,4\r\n") << true
                                                   << QStringList{"a", "b"}
                                                   << QList<QStringList>{{"1", "2"}, {"3", "4"}} << QList<int>{2, 3};
    QTest::addRow("trimmed") << QStringLiteral(" a , b \n 1 ,\t2 ") << true << QStringList{"a", "b"}
                             << QList<QStringList>{{"1", "2"}} << QList<int>{2};
    QTest::addRow("not trimmed") << QStringLiteral(" a ,b\n 1 ,2") << false << QStringList{" a ", "b"}
                                 << QList<QStringList>{{" 1 ", "2"}} << QList<int>{2};
    // Trimming happens after the line has been accepted as a record, so three spaces become a row
    // with one empty field.
    QTest::addRow("a line of spaces is a row") << QStringLiteral("a,b\n   \n1,2") << true << QStringList{"a", "b"}
                                               << QList<QStringList>{{""}, {"1", "2"}} << QList<int>{2, 3};
    QTest::addRow("header only") << QStringLiteral("a,b") << true << QStringList{"a", "b"} << QList<QStringList>{}
                                 << QList<int>{};
    // The quote and the combining accent after it form one visible character, so this is ordinary
    // text. Testing the code unit alone would open a quoted field here.
    QTest::addRow("a quote with a mark is no quote") << QStringLiteral("a,b\n\"\u0301x,y") << true
                                                     << QStringList{"a", "b"}
                                                     << QList<QStringList>{{"\"\u0301x", "y"}} << QList<int>{2};
}

void TestQelCSV::records()
{
    QFETCH(QString, text);
    QFETCH(bool, trim);
    const Table table = QelCSV::parse(text, optionsWith(QelCSVDelimiter::autoDetect, true, trim));
    QTEST(table.header, "header");
    QTEST(table.rows, "rows");
    QTEST(table.lines, "lines");
    // There is one numeric flag for each header column, also for empty input, where both lists are
    // empty.
    QCOMPARE(table.numeric.size(), table.header.size());
}

void TestQelCSV::issues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QStringList>>("rows");
    // An issue holds the zero-based data row, the source line counted from 1, the zero-based
    // column and the message. Row and line are separate because the header and blank lines shift
    // them apart.
    QTest::addColumn<QList<Issue>>("issues");
    QTest::addRow("quote inside an unquoted value")
        << QStringLiteral("a,b\nx, \"word\"") << QList<QStringList>{{"x", "\"word\""}}
        << QList<Issue>{{0, 2, 1, QStringLiteral("Line 2: a quote appears inside an unquoted value.")}};
    QTest::addRow("text after a closing quote")
        << QStringLiteral("a,b\n\"ab\"cd,e") << QList<QStringList>{{"abcd", "e"}}
        << QList<Issue>{{0, 2, 0, QStringLiteral("Line 2: text follows a closing quote.")}};
    // An unclosed quote could swallow the rest of the text. Instead the damage ends with its line,
    // so 1,2 is still read as a row of its own.
    QTest::addRow("unclosed quote spoils only its line")
        << QStringLiteral("a,b\nx,\"y\n1,2") << QList<QStringList>{{"x", "y"}, {"1", "2"}}
        << QList<Issue>{{0, 2, 1, QStringLiteral("Line 2: quote is not closed.")}};
    // The broken line is split at its commas without regard to quotes, giving \"p then q\" then
    // \"r. The first piece with an odd number of quotes is column 0, so the issue points there and
    // not at the last piece.
    QTest::addRow("unclosed quote points at the first odd piece")
        << QStringLiteral("a,b,c\n\"p,q\",\"r") << QList<QStringList>{{"p", "q", "r"}}
        << QList<Issue>{{0, 2, 0, QStringLiteral("Line 2: quote is not closed.")}};
    // Two problems in the same row become one issue with both sentences. The column stays that of
    // the quote, 1, and the message gives 2 columns against the 3 of the header.
    QTest::addRow("unclosed quote and a wrong count")
        << QStringLiteral("a,b,c\n1,2,3\n4,5,6\n7,8,9\n1,2,3\n4,5,6\nx,\"y") << QList<QStringList>{
               {"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}, {"1", "2", "3"}, {"4", "5", "6"}, {"x", "y"}}
        << QList<Issue>{{5, 7, 1, QStringLiteral("Line 7: quote is not closed. Row has 2 columns, expected 3.")}};
    // For a row that is too long the column is the first surplus cell: two are expected, so index
    // 2.
    QTest::addRow("too long") << QStringLiteral("a,b\n1,2,3,4") << QList<QStringList>{{"1", "2", "3", "4"}}
                              << QList<Issue>{{0, 2, 2, QStringLiteral("Line 2: Row has 4 columns, expected 2.")}};
    // For a row that is too short the column is the last cell present, here index 0. The message
    // also switches to the singular for one column.
    QTest::addRow("too short, one column") << QStringLiteral("a,b,c\n1") << QList<QStringList>{{"1"}}
                                           << QList<Issue>{{0, 2, 0, QStringLiteral("Line 2: Row has 1 column, expected 3.")}};
    QTest::addRow("header problem first")
        << QStringLiteral("a,\"b\"c\n1") << QList<QStringList>{{"1"}}
        << QList<Issue>{{-1, 1, 1, QStringLiteral("Line 1: text follows a closing quote.")},
                        {0, 2, 0, QStringLiteral("Line 2: Row has 1 column, expected 2.")}};
    // Both cells have a quote problem, but one row reports only the first it meets, in column 0.
    // Parsing goes on, so the second cell is still read as zw.
    QTest::addRow("first problem kept") << QStringLiteral("a,b\nx\"y,\"z\"w") << QList<QStringList>{{"x\"y", "zw"}}
                                        << QList<Issue>{{0, 2, 0, QStringLiteral("Line 2: a quote appears inside an unquoted value.")}};
}

void TestQelCSV::issues()
{
    QFETCH(QString, text);
    const Table table = QelCSV::parse(text, optionsWith(QelCSVDelimiter::comma));
    QTEST(table.rows, "rows");
    QTEST(table.issues, "issues");
}

void TestQelCSV::headerOff()
{
    // With no header, the first record stays a data row and its width sets both the generated
    // names and the expected count. The second row then has 2 of 3 cells and is reported as row 1,
    // column 1.
    const Table table = QelCSV::parse(QStringLiteral("a,b,c\n1,2"), optionsWith(QelCSVDelimiter::comma, false));
    QCOMPARE(table.header, (QStringList{"Column 1", "Column 2", "Column 3"}));
    QCOMPARE(table.rows.size(), 2);
    QCOMPARE(table.issues, (QList<Issue>{{1, 2, 1, QStringLiteral("Line 2: Row has 2 columns, expected 3.")}}));
    QCOMPARE(table.hasHeader, false);
    // Even with nothing to parse, the table reports the delimiter that was asked for, and no
    // column names are made up.
    const Table empty = QelCSV::parse(QString(), optionsWith(QelCSVDelimiter::pipe, false));
    QCOMPARE(empty.delimiter, QChar(u'|'));
    QVERIFY(empty.header.isEmpty());
}

void TestQelCSV::numericColumns_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("delimiter");
    QTest::addColumn<bool>("trim");
    QTest::addColumn<QList<bool>>("numeric");
    // Empty cells do not count against a column, so n stays numeric despite the row with no value.
    // The forms .5 and 5. are accepted too.
    QTest::addRow("numbers with empty cells") << QStringLiteral("n,m\n1,a\n,b\n2.5e3,c\n.5,d\n5.,e") << 1 << true
                                              << QList<bool>{true, false};
    // Here m has only empty cells. A column needs at least one number to be numeric, so it is
    // false.
    QTest::addRow("numbers") << QStringLiteral("n,m\n1,\n2.5e3,\n.5,\n5.,") << 1 << true << QList<bool>{true, false};
    // Under this delimiter the comma is part of the cell, and 1,5 with a decimal comma is not
    // taken as a number.
    QTest::addRow("decimal comma") << QStringLiteral("n\n1,5") << 3 << true << QList<bool>{false};
    QTest::addRow("hexadecimal") << QStringLiteral("n\n0x1F") << 1 << true << QList<bool>{false};
    QTest::addRow("group space") << QStringLiteral("n\n1 000") << 1 << true << QList<bool>{false};
    // Digits outside ASCII count as numeric in this check.
    QTest::addRow("other digits") << QStringLiteral("n\n\u0663\u0664") << 1 << true << QList<bool>{true};
    // Trimming is off, so the leading space stays in the cell and stops it from being a number.
    QTest::addRow("spaces kept") << QStringLiteral("n\n 1") << 1 << false << QList<bool>{false};
    // The values in the header line do not count, and without data rows neither column is numeric.
    QTest::addRow("header only") << QStringLiteral("1,2") << 1 << true << QList<bool>{false, false};
}

void TestQelCSV::numericColumns()
{
    QFETCH(QString, text);
    QFETCH(int, delimiter);
    QFETCH(bool, trim);
    QTEST(QelCSV::parse(text, optionsWith(QelCSVDelimiter(delimiter), true, trim)).numeric, "numeric");
}

void TestQelCSV::highlights()
{
    // Text of 200,001 characters gets no highlights at all, not even the tint of its first line.
    QCOMPARE(QelCSV::inputHighlights(QString(200'001, u'a')).size(), 0);
    // One range covers the first line, offset 0 and length 5, and then one marks each delimiter.
    // Comma and pipe are both marked, at 1 and 3, so the marking is not limited to a single
    // delimiter.
    const QList<QelHighlight> whole = QelCSV::inputHighlights(QStringLiteral("a,b|c"));
    QCOMPARE(whole.size(), 3);
    QCOMPARE(whole[0], (QelHighlight{0, 5, QelTone(QelTone::Key), std::nullopt, 1.0}));
    QCOMPARE(whole[1], (QelHighlight{1, 1, QelTone(QelTone::Punctuation), std::nullopt, 1.0}));
    QCOMPARE(whole[2].location, 3);
    // Offsets count from the start of the text, line break included: the semicolon is at 3 and the
    // tab at 6.
    const QList<QelHighlight> two = QelCSV::inputHighlights(QStringLiteral("\n\"x;y\"\t"));
    QCOMPARE(two.size(), 2); // an empty first line gets no tint; quoted delimiters do
    QCOMPARE(two[0].location, 3);
    QCOMPARE(two[1].location, 6);
}

void TestQelCSV::toJSON()
{
    // The three rows have the right, a greater and a smaller number of cells. The second a is
    // renamed a_2, missing cells become empty strings, and the surplus 9 stays a string because no
    // column flag covers it.
    const Table table = QelCSV::parse(QStringLiteral("a,b,a\n1,x,\n2,y,3,9\n4"), optionsWith(QelCSVDelimiter::comma));
    QString text;
    QelJSON::write(QelCSV::toJSON(table, std::nullopt, true), text);
    // The value beyond the header is kept under its column's name, as the data converter keeps it.
    QCOMPARE(text, QStringLiteral("[{\"a\":1,\"b\":\"x\",\"a_2\":\"\"},{\"a\":2,\"b\":\"y\",\"a_2\":3,\"column4\":\"9\"},"
                                  "{\"a\":4,\"b\":\"\",\"a_2\":\"\"}]"));
    text.clear();
    // Rows passed in replace the table's own, while the names still come from its header. With
    // numbers off, the cells are written as strings whatever the flags say.
    QelJSON::write(QelCSV::toJSON(table, QList<QStringList>{{"0x10", "z"}}, false), text);
    QCOMPARE(text, QStringLiteral("[{\"a\":\"0x10\",\"b\":\"z\",\"a_2\":\"\"}]"));
    text.clear();
    text.clear();
    // Surplus cells are named by position, so the third becomes column3. The fourth would be
    // column4, but the header already has that name, so it becomes column4_2.
    const Table taken = QelCSV::parse(QStringLiteral("a,column4\n1,2,3,4"), optionsWith(QelCSVDelimiter::comma));
    QelJSON::write(QelCSV::toJSON(taken, std::nullopt, true), text);
    QCOMPARE(text, QStringLiteral("[{\"a\":1,\"column4\":2,\"column3\":\"3\",\"column4_2\":\"4\"}]"));
    text.clear();
    QelCSV::Table overridden = table;
    // Raising the flags by hand gets past the parser's own detection, so only the check on the
    // single cell can keep these values as text.
    overridden.numeric = {true, true, false};
    QelJSON::write(QelCSV::toJSON(overridden, QList<QStringList>{{"0x10", "inf"}, {"nan", "b"}}, true), text);
    // A cell is a number only where JSON writes it as the cell does: 0x10, inf and nan stay text.
    QCOMPARE(text, QStringLiteral("[{\"a\":\"0x10\",\"b\":\"inf\",\"a_2\":\"\"},{\"a\":\"nan\",\"b\":\"b\",\"a_2\":\"\"}]"));
}

void TestQelCSV::toJSONText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("header");
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<QList<bool>>("numeric"); // empty: the table's own
    QTest::addColumn<bool>("numbers");

    // Covers what a JSON string must escape: quotes, backslash, line break and a control
    // character. The two lone surrogates are added as QChar, one on each side of the delimiter,
    // next to a valid pair that must stay whole.
    const QString escapes = QStringLiteral("a,b\n\"say \"\"hi\"\"\",back\\slash\n\"two\nlines\",\ttab\x01\n")
                            + QChar(0xD800) + u',' + QStringLiteral("\u00e9\U0001F600") + QChar(0xDC00);
    QTest::addRow("escapes") << escapes << true << allRows(3) << QList<bool>() << true;
    // Spellings on which a number parser and JSON may differ: a hexadecimal float, an exponent
    // beyond double, negative zero, a missing leading digit and leading zeros. The flags are
    // forced on so that each cell has to be judged by itself.
    const QString numbers = QStringLiteral("n,m\n0x1p3,1e400\n-0,inf\nnan,.5\n1e21,007\n-12.50,-inf\n,3");
    QTest::addRow("numbers") << numbers << true << allRows(6) << QList<bool>{true, true} << true;
    QTest::addRow("numbers off") << numbers << true << allRows(6) << QList<bool>{true, true} << false;
    QTest::addRow("a flag per column") << numbers << true << allRows(6) << QList<bool>{false, true} << true;
    // The flag list is shorter than the header, so the writer must not index it by column without
    // checking its length.
    QTest::addRow("fewer flags than columns") << numbers << true << allRows(6) << QList<bool>{true} << true;
    QTest::addRow("read flags") << QStringLiteral("n,t\n1,x\n2.5,y") << true << allRows(2) << QList<bool>() << true;
    QTest::addRow("repeated and empty names") << QStringLiteral("a,a,,a,\n1,2,3,4,5") << true << allRows(1) << QList<bool>()
                                              << true;
    QTest::addRow("short and long rows") << QStringLiteral("a,b,c\n1\n1,2,3,4,5\n,") << true << allRows(3) << QList<bool>()
                                         << true;
    QTest::addRow("a long row's name taken") << QStringLiteral("a,column4\n1,2,3,4\n5") << true << allRows(2)
                                             << QList<bool>() << true;
    QTest::addRow("no header") << QStringLiteral("1,x\n2,y,z") << false << allRows(2) << QList<bool>() << true;
    // Ids select and order the rows: 3, 0, 2 writes the values 4, 1, 3. Following table order
    // would fail here.
    QTest::addRow("some rows, reordered") << QStringLiteral("a\n1\n2\n3\n4") << true << QList<int>{3, 0, 2} << QList<bool>()
                                          << true;
    // An empty id list means no rows, not the whole table.
    QTest::addRow("no rows") << QStringLiteral("a,b\n1,2") << true << QList<int>() << QList<bool>() << true;

    // Enough rows to be written in pieces, some of them escaped and some not numbers.
    QString many = QStringLiteral("id,name,amount\n");
    // Rows divisible by 97 get a name with a quote and a backslash, and those divisible by 89 get
    // nan as the amount. The special cases thus fall at scattered places, and row 0 has both.
    for (int i = 0; i < 40'000; ++i)
        many += QString::number(i) + (i % 97 == 0 ? QStringLiteral(",\"q\"\"\\\",") : QStringLiteral(",n\u00e9,"))
                + (i % 89 == 0 ? QStringLiteral("nan") : QString::number(i * 0.25)) + u'\n';
    // Reversed ids show whether pieces written separately are joined in the order of the ids and
    // not that of the table.
    QList<int> backwards = allRows(40'000);
    std::reverse(backwards.begin(), backwards.end());
    QTest::addRow("many rows") << many << true << backwards << QList<bool>() << true;
    QList<int> someShuffled;
    // Multiplying by 7919 modulo 40,000 scatters the ids: 0, 3, 6 become 0, 23757, 7514. The two
    // numbers share no factor, so no row is picked twice.
    for (int i = 0; i < 40'000; i += 3)
        someShuffled.append(int((qint64(i) * 7919) % 40'000));
    QTest::addRow("many rows, some of them shuffled") << many << true << someShuffled << QList<bool>() << true;
}

void TestQelCSV::toJSONText()
{
    QFETCH(QString, text);
    QFETCH(bool, header);
    QFETCH(QList<int>, ids);
    QFETCH(QList<bool>, numeric);
    QFETCH(bool, numbers);
    const Table table = QelCSV::parse(text, optionsWith(QelCSVDelimiter::comma, header));
    if (numeric.isEmpty())
        numeric = table.numeric;
    // The oracle: the JSON value of the same rows and flags, written by the JSON writer.
    Table effective;
    // Only the header and flags are copied, because the rows are passed to toJSON separately,
    // already picked and ordered by id.
    effective.header = table.header;
    effective.numeric = numeric;
    QList<QStringList> rows;
    for (const int id : std::as_const(ids))
        rows.append(table.rows[id]);
    QString expected;
    // The two-space indent must match the layout of toJSONText, since the comparison is of exact
    // text.
    QelJSON::write(QelCSV::toJSON(effective, rows, numbers), expected, u"  ");
    QCOMPARE(QelCSV::toJSONText(table, ids, numeric, numbers), expected);
}

// The JSON view of a table, read back, holds every cell as Python's csv module reads it: a
// number with its text as written, anything else as the string it is. A repeated name is
// named as the data converter names it.
void TestQelCSV::jsonKeepsEveryCell_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("keys");
    // The long integers exceed what a double holds exactly: 9007199254740993 is 2^53 + 1 and would
    // come back as ...992. Account 00123 is not valid as a JSON number and must stay a string to
    // keep its zeros.
    QTest::addRow("bank export")
        << QStringLiteral("id,account,amount,rate,memo,memo\n1234567890123456789,00123,-1234.50,1e3,\"  spaced  \",x\n"
                          "9007199254740993,02134,0.10,-0,\"a, b\",\n")
        << QStringList{"id", "account", "amount", "rate", "memo", "memo_2"};
    QTest::addRow("numbers a JSON writer would respell")
        << QStringLiteral("a,b,c\n1.0,5E+2,0.1e-7\n100,-0.0,3\n") << QStringList{"a", "b", "c"};
}

void TestQelCSV::jsonKeepsEveryCell()
{
    QFETCH(QString, text);
    QFETCH(QStringList, keys);
    // The options come from a draft, so trimming is off. The padded memo would otherwise lose its
    // spaces and differ from Python's reading.
    const Options options = QelCSV::optionsFromDraft(draftOf(text));
    const Table table = QelCSV::parse(text, options);
    const QString json = QelCSV::toJSONText(table, allRows(table.rows.size()), table.numeric, options.numbers);
    auto value = QelJSON::parse(json);
    QVERIFY(value);
    QList<QStringList> cells{keys};
    for (const QelJSON &row : value->items()) {
        QStringList rowKeys;
        QStringList fields;
        for (const QelJSON::Member &member : row.members()) {
            rowKeys.append(member.key.toString());
            // numberText gives the number as spelled in the JSON, so 1.0 turning into 1 would show
            // up as a difference. Comparing numeric values would hide it.
            fields.append(member.value.isNumber() ? member.value.numberText() : member.value.toString());
        }
        QCOMPARE(rowKeys, keys);
        cells.append(fields);
    }
    QString written;
    QelJSON::write(QelCSV::toJSON(table, std::nullopt, options.numbers), written, u"  ");
    QCOMPARE(written, json);
    // newline='' stops Python from translating line ends before csv sees them. The header row is
    // cut off because csv does not rename repeated names, so the expected keys stand in for it
    // below.
    const QString script = QStringLiteral("import csv, io, json, sys\n"
                                          "rows = list(csv.reader(io.StringIO(sys.stdin.read(), newline='')))\n"
                                          "print(json.dumps(rows[1:]))");
    // Without a result from Python the test counts as skipped, but the checks above, on the keys
    // and on both writers, have already run.
    const auto peer = peerOutput(QStringLiteral("python3"), {QStringLiteral("-c"), script}, text);
    if (!peer)
        QSKIP("Python 3 is not installed");
    auto python = QelJSON::parse(peer->trimmed());
    QVERIFY(python);
    QList<QStringList> expected{keys};
    for (const QelJSON &row : python->items()) {
        QStringList fields;
        for (const QelJSON &field : row.items())
            fields.append(field.toString());
        expected.append(fields);
    }
    QCOMPARE(cells, expected);
}

void TestQelCSV::inspect_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("mode");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("isError");
    QTest::addColumn<int>("notes");
    QTest::addColumn<QString>("output");
    // Twelve rows that are one cell short. The status must count all 12, while the notes stop at
    // 10.
    QString twelve = QStringLiteral("a,b\n");
    for (int i = 0; i < 12; ++i)
        twelve += QStringLiteral("1\n");
    QTest::addRow("blank lines") << QStringLiteral("\n\n") << qint64(2) << QString() << false << 0 << QString();
    QTest::addRow("twelve issues") << twelve << qint64(0) << QStringLiteral("12 rows need attention") << true << 10
                                   << twelve;
    // The only data row is fine. The problem is in the header, and it still counts as one row in
    // the status.
    QTest::addRow("header issue only") << QStringLiteral("a,\"b\"c\n1,2") << qint64(0)
                                       << QStringLiteral("1 row needs attention") << true << 1
                                       << QStringLiteral("a,\"b\"c\n1,2");
    QTest::addRow("valid table") << QStringLiteral("a\tb\n1\t2") << qint64(1) << QStringLiteral("Valid CSV") << false << 0
                                 << QStringLiteral("a\tb\n1\t2");
    QTest::addRow("to json") << QStringLiteral("a,b\n1,x") << qint64(2) << QStringLiteral("Valid CSV") << false << 0
                             << QStringLiteral("[\n  {\n    \"a\": 1,\n    \"b\": \"x\"\n  }\n]");
    // When converting, the messages become the output text and no notes are given. In mode 0 the
    // same kind of problem leaves the text as it was and fills the notes.
    QTest::addRow("to json with issues") << QStringLiteral("a,b\n1\n2") << qint64(2) << QStringLiteral("Invalid input")
                                         << true << 0
                                         << QStringLiteral("Line 2: Row has 1 column, expected 2.\n"
                                                           "Line 3: Row has 1 column, expected 2.");
    // toJSON would rename the second a to a_2, but the inspector refuses repeated names before it
    // converts.
    QTest::addRow("duplicate names") << QStringLiteral("a,b,a\n1,2,3") << qint64(2) << QStringLiteral("Invalid input")
                                     << true << 0
                                     << QStringLiteral("Duplicate column names cannot be converted to unambiguous JSON keys.");
}

void TestQelCSV::inspect()
{
    QFETCH(QString, text);
    QFETCH(qint64, mode);
    const QelWorkbenchOutput output = QelWorkbenchModel::inspect(ToolKind::csv, draftOf(text, mode));
    QTEST(output.status, "status");
    QTEST(output.isError, "isError");
    QTEST(int(output.notes.size()), "notes");
    QTEST(output.text, "output");
    // The column list is compared only where a table is shown: conversion to JSON and blank input
    // are left out.
    if (mode != 2 && !text.trimmed().isEmpty())
        QCOMPARE(output.columns, QelCSV::parse(text, QelCSV::optionsFromDraft(draftOf(text, mode))).header);
}

void TestQelCSV::dispatcherCallsTheInspector()
{
    // Header off: the keys are numbered, so the duplicate check never fires.
    const QelWorkbenchOutput output = QelWorkbenchModel::inspect(
        ToolKind::csv, draftOf(QStringLiteral("a,a\n1,2"), 2, 0, {{QStringLiteral("csv.header"), false}}));
    QVERIFY(!output.isError);
    // The first line is now data, so its second cell, a, appears as a value under the generated
    // name.
    QVERIFY(output.text.contains(QStringLiteral("\"Column 2\": \"a\"")));
}

QTEST_GUILESS_MAIN(TestQelCSV)
#include "tst_QelCSV.moc"
