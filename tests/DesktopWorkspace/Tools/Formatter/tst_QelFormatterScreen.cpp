/*
 * Checks the functions of the QelFormatterScreen namespace that turn a formatter result into the
 * texts, colours, view choices and sizes of the screen. The tests hand-build small QelJSONModel
 * values, pass them in and compare what comes back, so no formatting runs and no window is opened.
 * Where a test has a _data slot, that slot fills a table and the test runs once per row; enum
 * values travel through the table as ints and are cast back before the call. The tests share no
 * state, so their order does not matter.
 */
#include "DesignSystem/CraftelColor.h"
#include "DesktopWorkspace/Tools/Formatter/QelFormatterScreen.h"

#include <QTest>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;
namespace Screen = QelFormatterScreen;
using DesignSystem::CraftelColor;

namespace {

// Fields not set here keep their defaults, and the tests lean on that: no conversion error, no
// issue, and a match count that reads as 0 in the XPath row of status_data().
QelJSONModel::Output output(const QString &title, bool isError = false)
{
    QelJSONModel::Output out;
    out.title = title;
    out.statusIsError = isError;
    // Fixed facts, present even when isError is true, so a status without facts proves that
    // Screen::status() dropped them.
    out.facts = {u"3 keys"_s, u"depth 2"_s};
    return out;
}

// The id is what matchingRowIDs() reports back, so a test must give its rows distinct ids to tell
// which of them matched.
QelJSONModel::TreeRow treeRow(int id, const QString &key, const QString &value)
{
    QelJSONModel::TreeRow row;
    row.id = id;
    row.key = key;
    row.value = value;
    return row;
}

// Makes one cell per text, in order, so texts[1] becomes cells[1]. The id stands for the source
// position, which has to survive filtering.
QelJSONModel::TableRow tableRow(int id, const QStringList &texts)
{
    QelJSONModel::TableRow row;
    row.id = id;
    for (const QString &text : texts)
        row.cells.append({text, QelTone::Ink, QString()});
    return row;
}

} // namespace

// Has no data members, so each slot starts from its own input. Qt Test finds the private slots
// through the meta-object; a slot ending in _data is not a test itself but is called first to fill
// the table of the slot it is named after.
class tst_QelFormatterScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void status_data();
    void status();
    void errorDetail_data();
    void errorDetail();
    void emptyTextNamesTheSource_data();
    void emptyTextNamesTheSource();
    void body_data();
    void body();
    void documentChooser();
    void convertMenuLists();
    void targetShortcuts();
    void offeredViews_data();
    void offeredViews();
    void treeMatches_data();
    void treeMatches();
    void currentMatchIsClamped();
    void tableFilterAndCounts();
    void gridHeightIsCapped_data();
    void gridHeightIsCapped();
    void columnWidths();
    void xpathFact();
};

// Column types must match the QFETCH types in status() exactly, and each row must stream its
// values in column order. The colour is held as a plain name that status() looks up. Source 0
// stands for JSON, view 0 for text and view 1 for the tree.
void tst_QelFormatterScreen::status_data()
{
    QTest::addColumn<bool>("working");
    QTest::addColumn<bool>("blank");
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("xpath");
    QTest::addColumn<int>("view");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("isError");
    QTest::addColumn<bool>("convertError");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("facts");
    QTest::addColumn<QString>("colour");

    const QStringList facts{u"3 keys"_s, u"depth 2"_s};
    // With no earlier title there is nothing to keep, so a progress text is shown, and the facts
    // from output() are held back.
    QTest::newRow("working, nothing yet") << true << false << 0 << QString() << 0 << false << QString() << false
                                          << false << u"Formatting\u2026"_s << QStringList() << u"dim"_s;
    // Once a title exists, a new run leaves it in place with its facts and colour, so the status
    // does not flicker to the progress text on each edit.
    QTest::newRow("working keeps the last title") << true << false << 0 << QString() << 0 << false << u"Valid JSON"_s
                                                  << false << false << u"Valid JSON"_s << facts << u"green"_s;
    // The source format supplies the last word of the prompt, so YAML input gives "Paste or drop
    // YAML".
    QTest::newRow("blank YAML") << false << true << int(QelDataFormat::yaml) << QString() << 0 << false << QString()
                                << false << false << u"Paste or drop YAML"_s << QStringList() << u"dim"_s;
    // An error shows its own title in red and drops the facts, since they would describe input
    // that did not parse.
    QTest::newRow("does not parse") << false << false << 0 << QString() << 0 << false << u"Line 2: trailing"_s << true
                                    << false << u"Line 2: trailing"_s << QStringList() << u"red"_s;
    // For XML a non-empty query replaces the usual facts with the match count. No matches were put
    // into the output, hence 0 and the plural.
    QTest::newRow("XML with a query") << false << false << int(QelDataFormat::xml) << u"//a"_s << 0 << false
                                      << u"Valid XML"_s << false << false << u"Valid XML"_s
                                      << QStringList{u"XPath \u00b7 0 matches"_s} << u"green"_s;
    // The same query with a JSON source changes nothing: the query counts for XML alone here.
    QTest::newRow("JSON ignores a query") << false << false << 0 << u"//a"_s << 0 << false << u"Valid JSON"_s << false
                                          << false << u"Valid JSON"_s << facts << u"green"_s;
    // In the tree view the path of the selected row comes before the facts, giving $.a, 3 keys,
    // depth 2.
    QTest::newRow("tree puts the selection first") << false << false << 0 << QString() << 1 << true << u"Valid JSON"_s
                                                   << false << false << u"Valid JSON"_s
                                                   << (QStringList{u"$.a"_s} + facts) << u"green"_s;
    // Differs from the row above in the view alone: text has no selected row to point at, so the
    // path is left out.
    QTest::newRow("text leaves the selection out") << false << false << 0 << QString() << 0 << true << u"Valid JSON"_s
                                                   << false << false << u"Valid JSON"_s << facts << u"green"_s;
    // The input is still valid, so the title and facts stay and just the colour turns to the
    // warning one.
    QTest::newRow("failed conversion") << false << false << 0 << QString() << 0 << false << u"Valid JSON"_s << false
                                       << true << u"Valid JSON"_s << facts << u"orange"_s;
}

void tst_QelFormatterScreen::status()
{
    QFETCH(bool, working);
    QFETCH(bool, blank);
    QFETCH(int, source);
    QFETCH(QString, xpath);
    QFETCH(int, view);
    QFETCH(bool, selected);
    QFETCH(QString, title);
    QFETCH(bool, isError);
    QFETCH(bool, convertError);
    QFETCH(QString, text);
    QFETCH(QStringList, facts);
    QFETCH(QString, colour);

    QelJSONModel::Output out = output(title, isError);
    if (convertError)
        out.convertError = u"CSV needs a list of records"_s;
    // Aggregate initialisation, so the values must follow the member order of StatusInput. An
    // unselected row is passed as nullopt rather than as an empty path.
    const Screen::StatusInput input{working, blank, QelDataFormat::Value(source), xpath, view,
                                    selected ? std::optional(u"$.a"_s) : std::nullopt};
    const Screen::Status status = Screen::status(input, out);
    QCOMPARE(status.text, text);
    QCOMPARE(status.facts, facts);
    // An unknown colour name in the table would look up a default-constructed colour, so a new row
    // must use one of these four names.
    const QHash<QString, DesignSystem::CraftelDynamicColor> colours{{u"dim"_s, CraftelColor::tertiaryText},
                                                                   {u"green"_s, CraftelColor::success},
                                                                   {u"red"_s, CraftelColor::danger},
                                                                   {u"orange"_s, CraftelColor::warning}};
    QCOMPARE(status.color, colours.value(colour));
    // Checked in both directions: a blank input has no tone, and the working, valid, failed and
    // unconverted rows must have one.
    QCOMPARE(status.tone == QelStatusTone::none, blank);
    // Fixing is offered for input that does not parse, and not for a failed conversion, where the
    // input itself is valid.
    QCOMPARE(status.canFixInput, isError);
}

// The detail passed in is sometimes kept and sometimes replaced, depending on the source format
// and on what the detail says; the rows pair both outcomes.
void tst_QelFormatterScreen::errorDetail_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<std::optional<int>>("line");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("expected");

    QTest::newRow("JSON keeps its detail") << 0 << std::optional(5) << u"trailing \u201c,\u201d"_s
                                           << u"Line 5: trailing \u201c,\u201d"_s << u"Line 5: trailing \u201c,\u201d"_s;
    QTest::newRow("YAML points at the line") << int(QelDataFormat::yaml) << std::optional(3) << u"tab in indentation"_s
                                             << u"Line 3: tab in indentation"_s << u"Fix line 3 to see the output."_s;
    QTest::newRow("XML keeps a Close detail") << int(QelDataFormat::xml) << std::optional(4) << u"unclosed <a>"_s
                                              << u"Close the <a> element opened on line 4."_s
                                              << u"Close the <a> element opened on line 4."_s;
    // Without a line there is no "Fix line" text to build, so the detail stays as it is.
    QTest::newRow("no line, message capitalised") << int(QelDataFormat::xml) << std::optional<int>() << u"empty document"_s
                                                  << u"Empty document"_s << u"Empty document"_s;
}

void tst_QelFormatterScreen::errorDetail()
{
    QFETCH(int, source);
    QFETCH(std::optional<int>, line);
    QFETCH(QString, message);
    QFETCH(QString, detail);
    QFETCH(QString, expected);
    QelJSONModel::Output out = output(u"x"_s, true);
    // The second field is set together with the line, so an issue without a line has neither.
    out.issue = QelFormatterIssue{line, line ? std::optional(1) : std::nullopt, message, detail};
    QCOMPARE(Screen::errorDetail(QelDataFormat::Value(source), out), expected);
    QCOMPARE(Screen::inlineError(out), QelFormatterIssue::capitalized(message));
    QCOMPARE(Screen::inputLineTints(out).contains(line.value_or(0) - 1), line.has_value());
}

// JSON's error title is worded differently from the other two, so it has to be spelled out per row
// and cannot be derived from the format title.
void tst_QelFormatterScreen::emptyTextNamesTheSource_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("errorTitle");

    QTest::newRow("json") << 0 << u"json"_s << u"Paste JSON to format"_s
                          << u"Or drop a .json file. Formatting runs on this computer."_s << u"Invalid JSON"_s;
    QTest::newRow("yaml") << int(QelDataFormat::yaml) << u"yaml"_s << u"Paste YAML to format"_s
                          << u"Or drop a .yaml or .yml file. Formatting runs on this computer."_s
                          << u"Can\u2019t format this YAML"_s;
    QTest::newRow("xml") << int(QelDataFormat::xml) << u"xml"_s << u"Paste XML to format"_s
                         << u"Or drop a .xml file. Formatting runs on this computer."_s << u"Can\u2019t format this XML"_s;
}

void tst_QelFormatterScreen::emptyTextNamesTheSource()
{
    QFETCH(int, source);
    QFETCH(QString, symbol);
    QFETCH(QString, title);
    QFETCH(QString, detail);
    QFETCH(QString, errorTitle);
    const QelDataFormat format = QelDataFormat::Value(source);
    const Screen::EmptyText empty = Screen::emptyText(format);
    QCOMPARE(empty.symbol, symbol);
    QCOMPARE(empty.title, title);
    QCOMPARE(empty.detail, detail);
    QCOMPARE(Screen::errorTitle(format), errorTitle);
    // The placeholder is the one text here that follows a pattern for the three formats, so it is
    // built from format.title() and needs no column.
    QCOMPARE(Screen::inputPlaceholder(format), u"Paste "_s + format.title() + u"\u2026"_s);
}

// The rows fix the order in which conditions win: blank, then parse error, then failed conversion,
// then XPath search, and last the chosen view.
void tst_QelFormatterScreen::body_data()
{
    QTest::addColumn<bool>("blank");
    QTest::addColumn<bool>("isError");
    QTest::addColumn<bool>("convertError");
    QTest::addColumn<int>("source");
    QTest::addColumn<bool>("searching");
    QTest::addColumn<int>("view");
    QTest::addColumn<int>("body");

    using B = Screen::Body;
    const int xml = int(QelDataFormat::xml);
    // Both blank and in error: blank wins, so an emptied input shows the empty page and not an old
    // error.
    QTest::newRow("blank") << true << true << false << 0 << false << 0 << int(B::empty);
    QTest::newRow("error wins over the find bar") << false << true << false << xml << true << 0 << int(B::error);
    QTest::newRow("conversion") << false << false << true << 0 << false << 1 << int(B::convertFailure);
    // Searching takes over the body for XML; with JSON, in the next row, the find bar leaves the
    // tree in place.
    QTest::newRow("XPath over the tree") << false << false << false << xml << true << 1 << int(B::xpath);
    QTest::newRow("JSON find bar keeps the tree") << false << false << false << 0 << true << 1 << int(B::tree);
    QTest::newRow("table") << false << false << false << 0 << false << 2 << int(B::table);
    QTest::newRow("text") << false << false << false << xml << false << 0 << int(B::text);
}

void tst_QelFormatterScreen::body()
{
    QFETCH(bool, blank);
    QFETCH(bool, isError);
    QFETCH(bool, convertError);
    QFETCH(int, source);
    QFETCH(bool, searching);
    QFETCH(int, view);
    QFETCH(int, body);
    QelJSONModel::Output out = output(u"t"_s, isError);
    if (convertError)
        out.convertError = u"no"_s;
    QCOMPARE(int(Screen::body(blank, out, QelDataFormat::Value(source), searching, view)), body);
    // A failed conversion does not dim the screen, since the input was read successfully.
    QCOMPARE(Screen::isDimmed(blank, out), blank || isError);
}

// Labels count documents from 1, selection counts from 0. An index past the end, such as 7 of 3,
// falls back to the last document, index 2, which keeps the chooser valid when documents
// disappear.
void tst_QelFormatterScreen::documentChooser()
{
    QCOMPARE(Screen::documentOptions(3), (QStringList{u"Document 1 of 3"_s, u"Document 2 of 3"_s, u"Document 3 of 3"_s}));
    QCOMPARE(Screen::selectedDocument(3, 7), 2);
    QCOMPARE(Screen::selectedDocument(3, 1), 1);
    QCOMPARE(Screen::documentOptions(12).last(), u"Document 12 of 12"_s);
}

void tst_QelFormatterScreen::convertMenuLists()
{
    QStringList data;
    for (const QelFormatterTarget target : Screen::dataTargets())
        data.append(target.title());
    QCOMPARE(data.size(), 6);
    QCOMPARE(Screen::codeTargets().size(), 4);
    QCOMPARE(Screen::indentChoices(), (QStringList{u"2 spaces"_s, u"4 spaces"_s, u"Tab"_s}));
    // The second argument is an index into indentChoices(), so 2 means "Tab". CSV has no
    // indentation to choose. YAML takes spaces but refuses the tab, which its syntax forbids as
    // indentation, while JSON accepts it.
    QVERIFY(!Screen::indentEnabled(QelFormatterTarget::csv, 0));
    QVERIFY(Screen::indentEnabled(QelFormatterTarget::yaml, 1));
    QVERIFY(!Screen::indentEnabled(QelFormatterTarget::yaml, 2));
    QVERIFY(Screen::indentEnabled(QelFormatterTarget::json, 2));
    // YAML and XML default to themselves, so opening such a document formats it before any
    // conversion is chosen.
    QCOMPARE(QelJSONModel::defaultTarget(QelDataFormat::yaml), QelFormatterTarget(QelFormatterTarget::yaml));
    QCOMPARE(QelJSONModel::defaultTarget(QelDataFormat::xml), QelFormatterTarget(QelFormatterTarget::xml));
}

void tst_QelFormatterScreen::targetShortcuts()
{
    // Control-Command-digit: Qt's Meta is the Control key, its Ctrl the Command key.
    QCOMPARE(Screen::targetShortcut(QelFormatterTarget::json), QKeySequence(u"Ctrl+Shift+1"_s));
    QCOMPARE(Screen::targetShortcut(QelFormatterTarget::csv), QKeySequence(u"Ctrl+Shift+5"_s));
    // Targets without a shortcut give a result that tests as false, so a caller must check it
    // before use.
    QVERIFY(!Screen::targetShortcut(QelFormatterTarget::queryString));
    QVERIFY(!Screen::targetShortcut(QelFormatterTarget::python));
}

// The first four rows run a target through enabledViews() and offeredViews() together; the last
// two pass lists by hand to fix how missing entries count.
void tst_QelFormatterScreen::offeredViews_data()
{
    QTest::addColumn<QList<bool>>("enabled");
    QTest::addColumn<QList<int>>("views");
    QTest::newRow("csv") << Screen::enabledViews(QelFormatterTarget::csv) << QList<int>{0, 2};
    QTest::newRow("toml") << Screen::enabledViews(QelFormatterTarget::toml) << QList<int>{0, 1};
    QTest::newRow("json") << Screen::enabledViews(QelFormatterTarget::json) << QList<int>{0, 1, 2};
    QTest::newRow("go") << Screen::enabledViews(QelFormatterTarget::go) << QList<int>{0};
    // Positions past the end of the list count as enabled: {false} turns off view 0 and leaves 1
    // and 2.
    QTest::newRow("short list allows the rest") << QList<bool>{false} << QList<int>{1, 2};
    QTest::newRow("empty allows all") << QList<bool>{} << QList<int>{0, 1, 2};
}

void tst_QelFormatterScreen::offeredViews()
{
    QFETCH(QList<bool>, enabled);
    QFETCH(QList<int>, views);
    QCOMPARE(Screen::offeredViews(enabled), views);
}

void tst_QelFormatterScreen::treeMatches_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QList<int>>("ids");
    QTest::newRow("any case") << u"ADA"_s << QList<int>{1};
    // Matches across the border of key and value, so the two are searched as one text with a space
    // between: name "Grace".
    QTest::newRow("across key and value") << u"me \"Gr"_s << QList<int>{2};
    // Case is ignored but accents are not: "Rene" misses "René", while "RENÉ" in the next row
    // finds it.
    QTest::newRow("accents kept") << u"Rene"_s << QList<int>{};
    QTest::newRow("accented query") << u"REN\u00c9"_s << QList<int>{3};
    QTest::newRow("several, in row order") << u"name"_s << QList<int>{1, 2, 3};
    // An empty query matches no row, unlike the table filter, where it keeps the whole table.
    QTest::newRow("empty") << QString() << QList<int>{};
}

void tst_QelFormatterScreen::treeMatches()
{
    QFETCH(QString, query);
    QFETCH(QList<int>, ids);
    const QList<QelJSONModel::TreeRow> rows{treeRow(0, u"root"_s, QString()), treeRow(1, u"name"_s, u"\"Ada\""_s),
                                            treeRow(2, u"name"_s, u"\"Grace\""_s), treeRow(3, u"name"_s, u"\"Ren\u00e9\""_s)};
    QCOMPARE(Screen::matchingRowIDs(rows, query), ids);
}

// The first argument is the number of matches, the second the wanted index. With 3 matches, -2
// becomes 0 and 9 becomes 2; with none there is no current match at all.
void tst_QelFormatterScreen::currentMatchIsClamped()
{
    QCOMPARE(Screen::currentMatch(0, 0), std::nullopt);
    QCOMPARE(Screen::currentMatch(3, -2), std::optional(0));
    QCOMPARE(Screen::currentMatch(3, 9), std::optional(2));
    QCOMPARE(Screen::treeIndent(3), 77.0);
}

void tst_QelFormatterScreen::tableFilterAndCounts()
{
    const QList<QelJSONModel::TableRow> rows{tableRow(0, {u"\"Ada\""_s, u"1"_s}), tableRow(1, {u"\"Grace\""_s, u"2"_s}),
                                             tableRow(2, {u"\"Linus\""_s, u"3"_s})};
    // Case is ignored, so "A" finds the a in "Ada" and in "Grace" but nothing in "Linus" or the
    // digits.
    const QList<QelJSONModel::TableRow> kept = Screen::filteredRows(rows, u"A"_s);
    QCOMPARE(kept.size(), 2);
    QCOMPARE(kept[1].id, 1); // numbers keep their source positions
    QCOMPARE(Screen::filteredRows(rows, QString()).size(), 3);
    QVERIFY(Screen::filteredRows(rows, u"zzz"_s).isEmpty());
    // The singular is used for exactly 1, so 0 takes the plural, and thousands are grouped with a
    // comma.
    QCOMPARE(Screen::tableCounts(1, 1), u"\u00b7 1 row \u00b7 1 column"_s);
    QCOMPARE(Screen::tableCounts(1250, 3), u"\u00b7 1,250 rows \u00b7 3 columns"_s);
    QCOMPARE(Screen::tableCounts(0, 2), u"\u00b7 0 rows \u00b7 2 columns"_s);
}

// The heights fit 29 plus 28 per row, capped at 2000: 70 rows give 1960 + 29 = 1989, and 71 would
// give 2017. An empty table still takes 29.
void tst_QelFormatterScreen::gridHeightIsCapped_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<qreal>("height");
    QTest::newRow("10 rows") << 10 << 309.0;
    QTest::newRow("70 rows fit") << 70 << 1989.0;
    QTest::newRow("71 rows capped") << 71 << 2000.0;
    QTest::newRow("none") << 0 << 29.0;
}

void tst_QelFormatterScreen::gridHeightIsCapped()
{
    QFETCH(int, rows);
    QFETCH(qreal, height);
    QCOMPARE(Screen::gridHeight(rows), height);
}

void tst_QelFormatterScreen::columnWidths()
{
    // Measured with the screen's own fonts, so the expected widths follow whatever fonts the
    // machine has instead of being fixed numbers.
    const QFontMetricsF cell(Screen::gridCellFont());
    const QFontMetricsF header(Screen::gridHeaderFont());
    const QList<QelJSONModel::TableColumn> columns{{u"id"_s, false, QString()}, {u"text"_s, false, QString()}};
    QList<QelJSONModel::TableRow> rows;
    for (int i = 0; i < 400; ++i)
        rows.append(tableRow(i, {u"1"_s, u"short"_s}));
    // A long text after the 400th row is not measured.
    rows.append(tableRow(400, {u"1"_s, QString(200, u'x')}));
    QList<qreal> widths = Screen::columnWidths(columns, rows);
    // A width is the wider of cell and header, at most 280, plus 24. The header is measured with
    // its arrow, so there is room for it before the column is sorted.
    QCOMPARE(widths[0], std::min<qreal>(std::max(cell.horizontalAdvance(u"1"_s), header.horizontalAdvance(u"id \u2191"_s)), 280) + 24);
    QCOMPARE(widths[1], std::max(cell.horizontalAdvance(u"short"_s), header.horizontalAdvance(u"text \u2191"_s)) + 24);
    // The same long text now lies within the first 400 rows, so it is measured and hits the cap:
    // 280 + 24 = 304.
    rows[3].cells[1].text = QString(200, u'x');
    QCOMPARE(Screen::columnWidths(columns, rows)[1], 304.0);
    // Without rows the header alone decides.
    QCOMPARE(Screen::columnWidths(columns, {})[1], header.horizontalAdvance(u"text \u2191"_s) + 24);
    // A column with an empty name still keeps room for the space and the arrow.
    QCOMPARE(Screen::columnWidths({{QString(), false, QString()}}, {}).value(0),
             header.horizontalAdvance(u" \u2191"_s) + 24);
    // The gutter is measured on the digits, without grouping, and is at least 34.
    QCOMPARE(Screen::gutterWidth(3), 34.0);
    QCOMPARE(Screen::gutterWidth(1250), std::max<qreal>(34, cell.horizontalAdvance(u"1250"_s) + 24));
}

// Follows the same wording rules as tableCounts(): singular for 1, grouped thousands.
void tst_QelFormatterScreen::xpathFact()
{
    QCOMPARE(Screen::xpathFact(1), u"XPath \u00b7 1 match"_s);
    QCOMPARE(Screen::xpathFact(500), u"XPath \u00b7 500 matches"_s);
    QCOMPARE(Screen::xpathFact(1234), u"XPath \u00b7 1,234 matches"_s);
    QCOMPARE(Screen::xpathSamples().size(), 4);
}

// Font metrics need a GUI application object, which this macro creates. The moc include must
// follow because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(tst_QelFormatterScreen)
#include "tst_QelFormatterScreen.moc"
