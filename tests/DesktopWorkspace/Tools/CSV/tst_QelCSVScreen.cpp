/*
 * Tests the functions behind the CSV screen that work on a parsed table without a widget:
 * filtering and sorting, status line, chips, JSON and copied text, search, cell display and column
 * widths. Most tests parse a short CSV text and pass the table on with row ids, which are indexes
 * into table.rows; visibleRows returns such ids, and the output functions write rows in the order
 * of the ids they get. Column types travel as a separate list of numeric flags, so a caller can
 * overrule what the parser found.
 */
#include "DesignSystem/CraftelColor.h"
#include "DesktopWorkspace/Tools/CSV/QelCSVScreen.h"
#include "Support/PythonCSV.h"

#include <QTest>

#include <numeric>
#include <random>

using namespace DesktopWorkspace;
using namespace DesktopWorkspace::QelCSVScreen;

Q_DECLARE_METATYPE(QelCSVScreen::Status)

namespace {

// Fixes the delimiter to a comma so nothing has to be sniffed: many of these texts have one column
// and hold no delimiter to find.
QelCSV::Table read(const QString &text)
{
    QelCSV::Options options;
    options.delimiter = QelCSVDelimiter::comma;
    return QelCSV::parse(text, options);
}

QStringList columnOf(const QelCSV::Table &table, const QList<int> &ids, int column)
{
    QStringList cells;
    for (const int id : ids)
        cells.append(table.rows[id].value(column));
    return cells;
}

QelCSVFilter filterOf(int column, QelCSVFilter::Op op, const QString &value)
{
    QelCSVFilter filter;
    filter.column = column;
    filter.op = op;
    filter.value = value;
    return filter;
}

} // namespace

class TestQelCSVScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sortOrder_data();
    void sortOrder();
    void sortIsATotalOrder();
    void filters();
    void statusLine_data();
    void statusLine();
    void chipText();
    void overridesAndNewFilters();
    void jsonAndCopy();
    void copyWritesAsTheTextWas_data();
    void copyWritesAsTheTextWas();
    void findRows();
    void shownCells_data();
    void shownCells();
    void codeLike_data();
    void codeLike();
    void widths_data();
    void widths();
    void resetForNewHeader();
};

void TestQelCSVScreen::sortOrder_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("numeric");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QList<int>>("ids");
    QTest::addRow("numbers ascending") << QStringLiteral("n\n1e3\n200\n-5") << true << true
                                       << QStringList{"-5", "200", "1e3"} << QList<int>{2, 1, 0};
    QTest::addRow("numbers descending") << QStringLiteral("n\n1e3\n200\n-5") << true << false
                                        << QStringList{"1e3", "200", "-5"} << QList<int>{0, 1, 2};
    // As text the leading digit runs decide: 1 in 1e3 comes before 200, the opposite of the
    // numeric order.
    QTest::addRow("marked as text") << QStringLiteral("n\n200\n1e3") << false << true << QStringList{"1e3", "200"}
                                    << QList<int>{1, 0};
    // Rows 0 and 2 both hold 2, rows 1 and 3 both hold 1. Descending gives 0, 2, 1, 3, not the
    // plain reverse of the ascending 1, 3, 0, 2, so the direction must not flip the tie-break.
    QTest::addRow("ties keep input order both ways") << QStringLiteral("n,k\n2,a\n1,b\n2,c\n1,d") << true << false
                                                     << QStringList{"2", "2", "1", "1"} << QList<int>{0, 2, 1, 3};
    // Item9 is row 1 and item9 row 2, yet item9 comes first: a difference in case alone is ordered
    // and does not fall back to input order.
    QTest::addRow("text digit runs") << QStringLiteral("n\nitem10\nItem9\nitem9") << false << true
                                     << QStringList{"item9", "Item9", "item10"} << QList<int>{2, 1, 0};
    QTest::addRow("numbers before words and nan") << QStringLiteral("n\n5x\nnan\n200\n1e3\n") << true << true
                                                  << QStringList{"200", "1e3", "5x", "nan"} << QList<int>{2, 3, 0, 1};
    QTest::addRow("descending is the reverse") << QStringLiteral("n\n5x\nnan\n200\n1e3\n") << true << false
                                               << QStringList{"nan", "5x", "1e3", "200"} << QList<int>{1, 0, 3, 2};
}

void TestQelCSVScreen::sortOrder()
{
    QFETCH(QString, text);
    QFETCH(bool, numeric);
    QFETCH(bool, ascending);
    const QelCSV::Table table = read(text);
    const QList<int> ids = visibleRows(table, {}, Sort{0, ascending}, {numeric});
    QTEST(columnOf(table, ids, 0), "order");
    QTEST(ids, "ids");
}

void TestQelCSVScreen::sortIsATotalOrder()
{
    // Numbers, words, blanks, NaN and infinities in one numeric column: the pairwise order
    // must be antisymmetric and transitive, and the sort must agree with it.
    const QStringList pool{"1e3", "5x", "200", "", "nan", "-inf", "inf", "0x10", "16", "a", "B", "b", "item2", "item10", "-0", "0"};
    std::mt19937 random(57);
    QString text = QStringLiteral("n\n");
    // Every value is quoted, so a blank one is written as "" and not as a bare empty line.
    for (int i = 0; i < 400; ++i)
        text += u'"' + pool[random() % pool.size()] + QStringLiteral("\"\n");
    QelCSV::Options options;
    options.delimiter = QelCSVDelimiter::comma;
    const QelCSV::Table table = QelCSV::parse(text, options);
    for (const bool ascending : {true, false}) {
        const QList<int> ids = visibleRows(table, {}, Sort{0, ascending}, {true});
        QCOMPARE(ids.size(), table.rows.size());
        // Neighbours must compare strictly below zero. With 400 rows drawn from 16 values many
        // cells repeat, so compareRows has to settle ties itself and may not return 0 for two
        // different rows.
        for (qsizetype i = 1; i < ids.size(); ++i)
            QVERIFY2(compareRows(table, ids[i - 1], ids[i], 0, ascending, true) < 0, qPrintable(QString::number(i)));
        for (int k = 0; k < 2000; ++k) {
            const int a = int(random() % table.rows.size());
            const int b = int(random() % table.rows.size());
            const int c = int(random() % table.rows.size());
            const int ab = compareRows(table, a, b, 0, ascending, true);
            // Swapping the rows must flip the sign. When a and b are the same row, a result of 0
            // makes both sides false and the check holds.
            QCOMPARE(ab < 0, compareRows(table, b, a, 0, ascending, true) > 0);
            if (ab < 0 && compareRows(table, b, c, 0, ascending, true) < 0)
                QVERIFY(compareRows(table, a, c, 0, ascending, true) < 0);
        }
    }
}

void TestQelCSVScreen::filters()
{
    const QelCSV::Table table = read(QStringLiteral("name,age\nAnn,30\nBob,12\nCy,41\nDee"));
    // Both filters must hold. Age above 20 leaves Ann and Cy, as Dee has no age and an empty cell
    // counts as below 20; the letter n then leaves Ann, row 0.
    const QList<QelCSVFilter> both{filterOf(1, QelCSVFilter::Op::greater, "20"), filterOf(0, QelCSVFilter::Op::contains, "n")};
    QCOMPARE(visibleRows(table, both, std::nullopt, {false, true}), (QList<int>{0}));
    // A sort column beyond the header keeps the filtered order.
    QCOMPARE(visibleRows(table, {}, Sort{5, false}, {false, true}), (QList<int>{0, 1, 2, 3}));
    // Bob 12, Ann 30, Cy 41, then Dee: in this ascending numeric sort the missing age goes last,
    // although a filter comparison places an empty cell before a number.
    QCOMPARE(visibleRows(table, {}, Sort{1, true}, {false, true}), (QList<int>{1, 0, 2, 3}));
}

// The cases fix which message wins when several apply: rows with issues come before active
// filters, filters before JSON, JSON before the sort, and the plain table facts come last.
void TestQelCSVScreen::statusLine_data()
{
    using DesignSystem::CraftelColor;
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("haveTable");
    QTest::addColumn<bool>("json");
    QTest::addColumn<int>("filters");
    QTest::addColumn<int>("sortColumn");
    QTest::addColumn<Status>("status");
    const auto grey = CraftelColor::tertiaryText;
    const auto green = CraftelColor::success;
    QTest::addRow("empty") << QString() << false << false << 0 << -1 << Status{QString(), grey, {}, std::nullopt};
    QTest::addRow("working") << QStringLiteral("a") << false << false << 0 << -1
                             << Status{QStringLiteral("Working\u2026"), grey, {}, std::nullopt};
    QTest::addRow("one issue") << QStringLiteral("a,b\n1") << true << false << 1 << 0
                               << Status{QStringLiteral("1 row needs attention"), grey, {QStringLiteral("Line 2")},
                                         QelStatusTone::warning};
    QTest::addRow("issues") << QStringLiteral("a,b\n1\n\n1,2\n\"x") << true << false << 0 << -1
                            << Status{QStringLiteral("2 rows need attention"), grey, {QStringLiteral("Lines 2, 5")},
                                      QelStatusTone::warning};
    QTest::addRow("filtered") << QStringLiteral("a,b\n1,2") << true << true << 1 << 0
                              << Status{QStringLiteral("Showing 1 of 1 rows"), grey, {QStringLiteral("1 filter")},
                                        QelStatusTone::info};
    QTest::addRow("json") << QStringLiteral("a,b\n1,x\n2,y") << true << true << 0 << 0
                          << Status{QStringLiteral("Valid CSV"), green,
                                    {QStringLiteral("2 objects"), QStringLiteral("numbers detected")}, std::nullopt};
    QTest::addRow("sorted") << QStringLiteral("a,b\n1,x") << true << false << 0 << 0
                            << Status{QStringLiteral("Valid CSV"), green, {QStringLiteral("Sorted by a, high to low")},
                                      std::nullopt};
    QTest::addRow("sorted text") << QStringLiteral("a,b\n1,x") << true << false << 0 << 1
                                 << Status{QStringLiteral("Valid CSV"), green, {QStringLiteral("Sorted by b, Z to A")},
                                           std::nullopt};
    // Column 4 does not exist in a two-column table, so the sort is left out and the status
    // describes the table instead.
    QTest::addRow("sort beyond the header") << QStringLiteral("a;b\n1;x") << true << false << 0 << 4
                                            << Status{QStringLiteral("Valid CSV"), green,
                                                      {QStringLiteral("1 row"), QStringLiteral("2 columns"),
                                                       QStringLiteral("Semicolon"), QStringLiteral("Header row")},
                                                      std::nullopt};
}

void TestQelCSVScreen::statusLine()
{
    QFETCH(QString, text);
    QFETCH(bool, haveTable);
    QFETCH(bool, json);
    QFETCH(int, filters);
    QFETCH(int, sortColumn);
    QelCSV::Options options;
    const QelCSV::Table table = QelCSV::parse(text, options);
    StatusInput input;
    input.textEmpty = text.isEmpty();
    input.table = haveTable ? &table : nullptr;
    // The full row count is used because filters are given here only as a number and no rows are
    // filtered. That is why one filter shows 1 of 1.
    input.visible = table.rows.size();
    input.json = json;
    input.filters = filters;
    if (sortColumn >= 0)
        input.sort = Sort{sortColumn, false};
    input.numeric = table.numeric;
    // The slot has the same name as the function and hides it inside the class, so the call needs
    // the namespace.
    QTEST(QelCSVScreen::statusLine(input), "status");
}

void TestQelCSVScreen::chipText()
{
    const QStringList header{"name", "age", "city"};
    QCOMPARE(filterChipText(filterOf(1, QelCSVFilter::Op::atLeast, "10"), header), QStringLiteral("age \u2265 10"));
    // Index 7 lies past the three titles, so the chip names the column by its position counted
    // from one. The empty value leaves a trailing space.
    QCOMPARE(filterChipText(filterOf(7, QelCSVFilter::Op::is, ""), header), QStringLiteral("Column 8 is "));
    QCOMPARE(filterChipText(filterOf(0, QelCSVFilter::Op::isNot, "x"), header), QStringLiteral("name is not x"));
}

void TestQelCSVScreen::overridesAndNewFilters()
{
    const QelCSV::Table table = read(QStringLiteral("n,t\n1,a\n2,b"));
    QCOMPARE(numericFlags(table, {}), (QList<bool>{true, false}));
    // Overrides are keyed by column index and beat the parsed flags. Key 9 is past the two columns
    // and is dropped, so the list keeps one flag per column.
    const QList<bool> flags = numericFlags(table, {{1, true}, {0, false}, {9, true}});
    QCOMPARE(flags, (QList<bool>{false, true}));
    QCOMPARE(newFilter(1, flags).op, QelCSVFilter::Op::greater);
    QCOMPARE(newFilter(0, flags).op, QelCSVFilter::Op::is);
    QCOMPARE(newFilter(5, flags).op, QelCSVFilter::Op::is);
    QVERIFY(newFilter(0, flags).value.isEmpty());
    QVERIFY(isJSONMode(2) && isJSONMode(3) && !isJSONMode(1) && !isJSONMode(0));
}

void TestQelCSVScreen::jsonAndCopy()
{
    // Row 2 has no t, which gives "" even though t is flagged numeric, while n is flagged as text
    // and so writes "3" in quotes.
    const QelCSV::Table table = read(QStringLiteral("n,t\n1,7\n2,8\n3"));
    // The effective flags decide, whatever the reader found; hidden columns stay in.
    QCOMPARE(jsonOutputText(table, {2, 0}, {false, true}, true),
             QStringLiteral("[\n  {\n    \"n\": \"3\",\n    \"t\": \"\"\n  },\n  {\n    \"n\": \"1\",\n    \"t\": 7\n  }\n]"));
    QCOMPARE(jsonOutputText(table, {}, {true, true}, true), QStringLiteral("[]"));
    QCOMPARE(columnText(table, {0, 1, 2}, 1), QStringLiteral("t\n7\n8\n"));

    // Copy Output's table: the rows in view in their order, hidden columns left out, quoted as
    // Python's csv.writer quotes them.
    const QelCSV::Table quoted = read(QStringLiteral("id,name,plan\n1,\"Ben, Jr.\",pro\n2,\"say \"\"hi\"\"\",free"));
    QCOMPARE(tableText(quoted, {1, 0}, {2}), QStringLiteral("id,name\n2,\"say \"\"hi\"\"\"\n1,\"Ben, Jr.\""));
}

// The table copy ends its lines as the text does and keeps its byte-order mark and final
// break; Python's csv reads the copy back to the cells it reads from the text.
void TestQelCSVScreen::copyWritesAsTheTextWas_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("lineBreak");
    QTest::addColumn<bool>("mark");
    QTest::addColumn<bool>("finalBreak");
    const QString bom(QChar(0xFEFF));
    QTest::addRow("LF") << u"id,memo\n1,a\n2,b\n"_qs << QByteArray("\n") << false << true;
    QTest::addRow("LF without final break") << u"id,memo\n1,a\n2,b"_qs << QByteArray("\n") << false << false;
    QTest::addRow("CRLF as Excel saves it") << bom + u"id,memo\r\n1,a\r\n2,\"x, y\"\r\n"_qs << QByteArray("\r\n")
                                            << true << true;
    QTest::addRow("CRLF without mark or final break") << u"id,memo\r\n1,a\r\n2,b"_qs << QByteArray("\r\n") << false
                                                      << false;
    QTest::addRow("mark with LF") << bom + u"id;memo\n1;a\n"_qs << QByteArray("\n") << true << true;
    // A line feed inside a quoted cell is the cell's, not the file's line end.
    QTest::addRow("CRLF file, LF in a cell") << u"id,memo\r\n1,\"two\nlines\"\r\n2,b\r\n"_qs << QByteArray("\r\n")
                                             << false << true;
    // The first line feed in this text lies inside the quoted title, so taking the first break
    // found would wrongly give LF.
    QTest::addRow("quoted header break") << u"\"a\nb\",c\r\n1,2\r\n"_qs << QByteArray("\r\n") << false << true;
}

void TestQelCSVScreen::copyWritesAsTheTextWas()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, lineBreak);
    QFETCH(bool, mark);
    QFETCH(bool, finalBreak);
    QelCSV::Options options; // the delimiter sniffed
    const QelCSV::Table table = QelCSV::parse(text, options);
    QList<int> all(table.rows.size());
    std::iota(all.begin(), all.end(), 0);
    const QString copy = tableText(table, all, {});
    const QByteArray bytes = copy.toUtf8();

    QCOMPARE(bytes.startsWith("\xEF\xBB\xBF"), mark);
    QCOMPARE(bytes.endsWith(lineBreak), finalBreak);
    // Every line end outside the cells is the text's own: as many CRLF as the text has.
    QCOMPARE(bytes.count("\r\n"), text.toUtf8().count("\r\n"));
    // This count includes the line feeds within CRLF, so with the check above it also fixes the
    // number of bare ones. The CRLF text with a break in a cell has three CRLF and four line
    // feeds.
    QCOMPARE(bytes.count('\n'), text.toUtf8().count('\n'));
    QCOMPARE(copy, text); // nothing here needs another quoting or order

    const std::optional<QList<QStringList>> fromText = pythonCSVRecords(text, table.delimiter);
    if (!fromText)
        QSKIP("python3 is not installed: the copy is not read back");
    QCOMPARE(pythonCSVRecords(copy, table.delimiter), fromText);
}

void TestQelCSVScreen::findRows()
{
    const QelCSV::Table table = read(QStringLiteral("a,b\nJohn,SMITH\nAnn,Lee\nsmit,h"));
    // Case is ignored, so SMITH matches. Row 2 holds smit and h in two cells, and they do not run
    // together into smith.
    QCOMPARE(QelCSVScreen::findRows(table, {0, 1, 2}, QStringLiteral("smith")), (QList<int>{0}));
    // The match spans two cells: smit and h are searched as if a space stood between them.
    QCOMPARE(QelCSVScreen::findRows(table, {2, 1}, QStringLiteral("t h")), (QList<int>{2}));
    QCOMPARE(QelCSVScreen::findRows(table, {2, 1}, QString()), (QList<int>{2, 1}));
}

// Python's csv reads "New\r\nYork" as one value and the ragged row's third value as a value;
// the one-line grid shows both rather than "New" and two cells.
void TestQelCSVScreen::shownCells_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("extra");
    // The whole CRLF becomes one visible sign with a space on each side, not one for each
    // character.
    QTest::addRow("quoted CRLF") << 0 << 1 << u"New \u23CE York"_qs << false;
    QTest::addRow("plain cell") << 0 << 0 << u"Ada"_qs << false;
    // The header has two columns, so the third value has no column of its own and is added to the
    // last one.
    QTest::addRow("ragged row's last column") << 1 << 1 << u"Oslo; extra"_qs << true;
    QTest::addRow("short row") << 2 << 1 << QString() << false;
}

void TestQelCSVScreen::shownCells()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, shown);
    QFETCH(bool, extra);
    QelCSV::Options options; // the delimiter found as the tool finds it
    const QelCSV::Table table = QelCSV::parse(u"name;city\r\nAda;\"New\r\nYork\"\r\nLin;Oslo;extra\r\nBo\r\n"_qs, options);
    QCOMPARE(QelCSVScreen::shownCell(table, row, column), shown);
    QCOMPARE(QelCSVScreen::showsExtraValues(table, row, column), extra);
}

void TestQelCSVScreen::codeLike_data()
{
    QTest::addColumn<QString>("cells");
    QTest::addColumn<bool>("codeLike");
    QTest::addRow("codes and a timestamp") << QStringLiteral("A-1\nB-22\n2024-01-05T10:00") << true;
    // One failing cell is enough to refuse the column, even though A-1 is accepted in the case
    // above.
    QTest::addRow("a space") << QStringLiteral("A-1\nB 22") << false;
    QTest::addRow("lower case") << QStringLiteral("A-1\nb-22") << false;
    QTest::addRow("no digit") << QStringLiteral("A-1\nABC") << false;
    QTest::addRow("too long") << QStringLiteral("A-12345678901234567890123") << false;
    QTest::addRow("twenty-four") << QStringLiteral("A-123456789012345678901") << true;
    QTest::addRow("empty only") << QStringLiteral("\"\"\n\"\"") << false;
}

void TestQelCSVScreen::codeLike()
{
    QFETCH(QString, cells);
    // Gives each line a second cell: "A-1\nB 22" becomes the rows A-1,x and B 22,x. The replace
    // covers all lines but the last, which the final append completes.
    const QelCSV::Table table = read(QStringLiteral("code,other\n") + QString(cells).replace(u'\n', QStringLiteral(",x\n")) + QStringLiteral(",x"));
    QTEST(isCodeLike(table, 0, false), "codeLike");
    QVERIFY(!isCodeLike(table, 0, true));
}

void TestQelCSVScreen::widths_data()
{
    QTest::addColumn<int>("m");
    QTest::addColumn<bool>("numeric");
    QTest::addColumn<Track>("track");
    // The fixed widths fit 7 per character plus 18, held between 44 and 160: 3 characters give 39
    // and are raised to 44, 12 give 102, and 21 numeric ones give 165 and are cut to 160.
    QTest::addRow("3") << 3 << false << Track{true, 44};
    QTest::addRow("4") << 4 << false << Track{true, 46};
    QTest::addRow("12") << 12 << false << Track{true, 102};
    QTest::addRow("numeric 20") << 20 << true << Track{true, 158};
    QTest::addRow("numeric 21") << 21 << true << Track{true, 160};
    // Past 12 characters a text column gets a weight instead of a fixed width. The weights fit a
    // fourteenth of the length held between 1 and 3: 28 gives 2, 42 gives 3 and 90 still 3.
    QTest::addRow("text 13") << 13 << false << Track{false, 1};
    QTest::addRow("text 28") << 28 << false << Track{false, 2};
    QTest::addRow("text 42") << 42 << false << Track{false, 3};
    QTest::addRow("text 90") << 90 << false << Track{false, 3};
}

void TestQelCSVScreen::widths()
{
    QFETCH(int, m);
    QFETCH(bool, numeric);
    // The title is one character long, so the cell of m letters is the longest text and sets the
    // width.
    const QelCSV::Table table = read(QStringLiteral("h\n") + QString(m, u'w'));
    QTEST(columnTrack(table, 0, numeric, false), "track");
    // A table of only a header: its title alone decides.
    QCOMPARE(columnTrack(read(QStringLiteral("abc")), 0, false, false), (Track{true, 44}));
    QCOMPARE(minimumContentWidth({{true, 36}, {false, 1}, {false, 2}, {true, 60}}), 324.0);
}

// Sort, filters, hidden columns and type overrides refer to columns by index, which could mean
// other columns under a new header, so they are cleared. showsFilters and the filter in editing
// are kept.
void TestQelCSVScreen::resetForNewHeader()
{
    ViewState state;
    state.sort = Sort{1, true};
    state.filters = {QelCSVFilter()};
    state.hidden = {2};
    state.typeOverride = {{0, true}};
    state.showsFilters = true;
    state.editing = QelCSVFilter();
    state.resetForNewHeader();
    QVERIFY(!state.sort && state.filters.isEmpty() && state.hidden.isEmpty() && state.typeOverride.isEmpty());
    QVERIFY(state.showsFilters && state.editing);
}

QTEST_GUILESS_MAIN(TestQelCSVScreen)
#include "tst_QelCSVScreen.moc"
