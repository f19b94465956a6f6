/*
 * Checks how SQL pasted by a user turns into a PasteReport: its summary line, its highlights and
 * its ordered, possibly collapsed sections. The first tests hand sqlReportFromOutcome a JSON
 * result written by hand, so they pin down the mapping without parsing any SQL. The later ones
 * give real SQL to sqlPasteReport and so cover analysis and mapping together. Both kinds find a
 * section by its exact title and read its rows or table through the helpers below, which return
 * null or empty when the section or that kind of content is absent. A changed title therefore
 * shows up as missing content in tests that seem to be about something else.
 */
#include "Engines/SQL/SQLPasteReport.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace WorkspaceFeature;

namespace {

// Wraps hand-written JSON as a successful inspection. A list or a bare number is refused as well
// as broken JSON, because the tests describe results as objects.
SQLInspectionOutcome resultOf(const QString &json)
{
    const auto parsed = OrderedJSON::parse(json);
    // qFatal ends the whole run instead of failing one test, since a typo in a fixture says
    // nothing about the code under test. It does not return, so the dereference below is reached
    // only with a parsed object.
    if (!parsed || !parsed->isObject())
        qFatal("test result is no JSON object");
    return {SQLInspectionOutcome::Kind::result, *parsed};
}

// The pasted text is fixed at "select 1". That is the text to expect under "Formatted SQL" when
// the JSON brings no formatted text of its own.
PasteReport reportOf(const QString &json, SQLDialect dialect = SQLDialect::automatic)
{
    return sqlReportFromOutcome(resultOf(json), u"select 1"_s, dialect);
}

// Each section as its title, with " (collapsed)" when it starts collapsed.
QStringList outline(const PasteReport &report)
{
    QStringList titles;
    for (const PasteSection &section : report.sections)
        titles.append(section.title + (section.initiallyCollapsed ? u" (collapsed)"_s : QString()));
    return titles;
}

// Returns the first section whose title matches exactly, case included, or null. The pointer
// reaches into report.sections, so the report has to be a named variable that outlives it and must
// not be changed meanwhile.
const PasteSection *section(const PasteReport &report, const QString &title)
{
    for (const PasteSection &s : report.sections)
        if (s.title == title)
            return &s;
    return nullptr;
}

// Takes null, so a lookup by title can be passed straight in. A missing section and one with other
// content both give an empty list, so a caller that goes on to use first() depends on the section
// being there with at least one row.
QList<PasteRow> rowsOf(const PasteSection *section)
{
    const auto *rows = section ? std::get_if<PasteSection::Rows>(&section->content) : nullptr;
    return rows ? rows->rows : QList<PasteRow>{};
}

// Like rowsOf, but returns a pointer into the section's content, valid as long as the report is.
// Null means no such section or content that is not a table; a table without rows still gives a
// pointer.
const PasteValueTable *tableOf(const PasteSection *section)
{
    const auto *table = section ? std::get_if<PasteSection::Table>(&section->content) : nullptr;
    return table ? &table->table : nullptr;
}

} // namespace

// Qt Test runs the private slots in the order declared. Where a slot has a partner ending in
// _data, the partner runs first to fill the table, and the test then runs once for each row. The
// pairing goes by name alone, so both must be renamed together.
class tst_SQLPasteReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void failureReportsKeepTheInput_data();
    void failureReportsKeepTheInput();
    void summaryAndHighlights_data();
    void summaryAndHighlights();
    void sections_data();
    void sections();
    void statementsTable();
    void headerRowsAreTheTwoStringPairs_data();
    void headerRowsAreTheTwoStringPairs();
    void detailSectionContent();
    void tablesAndColumns();
    void placesInTheText_data();
    void placesInTheText();
    void sectionRank_data();
    void sectionRank();
    void previewRowDefaults();
    void realScripts_data();
    void realScripts();
    void scriptLabels_data();
    void scriptLabels();
    void distinctNames_data();
    void distinctNames();
    void dumpsInTheirDialect_data();
    void dumpsInTheirDialect();
    void namesPastTheOpening();
    void longOpeningIsNotCalledBroken();
    void unreadNamesAreSaid();
};

void tst_SQLPasteReport::failureReportsKeepTheInput_data()
{
    // Column names and types are matched at run time: QFETCH must use the same name and exactly
    // the same type as here, or the test fails when it runs, not when it compiles.
    QTest::addColumn<SQLInspectionOutcome>("outcome");
    QTest::addColumn<QString>("summary");
    QTest::addRow("unavailable") << SQLInspectionOutcome::unavailable() << u"SQL parser could not be loaded."_s;
    QTest::addRow("unreadable") << SQLInspectionOutcome::unreadable() << u"SQL parser could not analyze this input."_s;
}

void tst_SQLPasteReport::failureReportsKeepTheInput()
{
    QFETCH(SQLInspectionOutcome, outcome);
    QFETCH(QString, summary);
    const QString input = u"SELECT *\nFROM users"_s;
    // The text holds a line break, which has to come back unchanged. A dialect is passed too, yet
    // a failure report shows no highlights, so it is not displayed.
    const PasteReport report = sqlReportFromOutcome(outcome, input, SQLDialect::mysql);
    QCOMPARE(report.label, u"SQL"_s);
    QCOMPARE(report.tone, PasteTone::warn);
    QCOMPARE(report.summary, summary);
    QVERIFY(report.highlights.isEmpty());
    QCOMPARE(report.sections.size(), 1);
    // A failed QCOMPARE returns from the test, so first() is reached only when there is exactly
    // one section.
    const PasteSection &only = report.sections.first();
    QCOMPARE(only.title, u"Input"_s);
    // Comparing the whole variant checks the kind of content as well as the text, so the same text
    // stored as JSON or as rows would fail.
    QCOMPARE(only.content, PasteSection::Content(PasteSection::Text{input, true}));
    QVERIFY(!only.copyText);
    QVERIFY(!only.initiallyCollapsed);
    QVERIFY(!report.formattedJSON && !report.conversion);
}

void tst_SQLPasteReport::summaryAndHighlights_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<SQLDialect>("dialect");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("status");
    QTest::addColumn<PasteTone>("tone");
    QTest::addColumn<QString>("shownDialect");

    // The table without a name still counts, giving 2 tables. One column shows the singular form.
    QTest::addRow("all members")
        << uR"j({"dialect":"MySQL","statements":3,"status":"Parsed","tables":[{"name":"a","operation":"SELECT"},{"operation":"x"}],"columns":[{"name":"c"}]})j"_s
        << SQLDialect::automatic << u"MySQL · 3 statements · 2 tables · 1 column"_s << u"Parsed"_s << PasteTone::info << u"MySQL"_s;
    // With nothing in the result, the dialect shown is the requested one under its display name,
    // so tsql reads "SQL Server". The missing status becomes "Unsupported syntax", while the tone
    // stays info because there is no error.
    QTest::addRow("empty result") << u"{}"_s << SQLDialect::tsql << u"SQL Server · 0 statements · 0 tables · 0 columns"_s
                                  << u"Unsupported syntax"_s << PasteTone::info << u"SQL Server"_s;
    // A member of the wrong type counts as absent and is not converted: the string "3" gives 0
    // statements, and the dialect 5 falls back to the requested PostgreSQL.
    QTest::addRow("members of the wrong type")
        << uR"j({"dialect":5,"statements":"3","status":true,"tables":[{"name":1}],"columns":{"name":"c"},"details":"x"})j"_s
        << SQLDialect::postgresql << u"PostgreSQL · 0 statements · 0 tables · 0 columns"_s << u"Unsupported syntax"_s
        << PasteTone::info << u"PostgreSQL"_s;
    // Table lists are taken whole or not at all. The first entry is valid, but the null operation
    // in the second makes the count 0, not 1.
    QTest::addRow("one table member not a string empties the list")
        << uR"j({"tables":[{"name":"a"},{"name":"b","operation":null}]})j"_s << SQLDialect::automatic
        << u"Auto · 0 statements · 0 tables · 0 columns"_s << u"Unsupported syntax"_s << PasteTone::info << u"Auto"_s;
    // 2.5 is neither rounded nor cut to 2; it counts as no number of statements and gives 0.
    QTest::addRow("fraction is no count") << uR"j({"statements":2.5})j"_s << SQLDialect::mysql
                                          << u"MySQL · 0 statements · 0 tables · 0 columns"_s << u"Unsupported syntax"_s
                                          << PasteTone::info << u"MySQL"_s;
    // The error alone turns the report's tone to warn. The status text is kept as sent.
    QTest::addRow("error") << uR"j({"error":"Expected FROM","status":"Partially parsed","statements":1})j"_s << SQLDialect::mysql
                           << u"MySQL · 1 statement · 0 tables · 0 columns"_s << u"Partially parsed"_s << PasteTone::warn
                           << u"MySQL"_s;
}

void tst_SQLPasteReport::summaryAndHighlights()
{
    QFETCH(QString, json);
    QFETCH(SQLDialect, dialect);
    QFETCH(QString, summary);
    QFETCH(QString, status);
    QFETCH(PasteTone, tone);
    QFETCH(QString, shownDialect);
    const PasteReport report = reportOf(json, dialect);
    QCOMPARE(report.label, u"SQL"_s);
    QCOMPARE(report.summary, summary);
    QCOMPARE(report.tone, tone);
    // The status highlight does not copy the report's tone: a report at info has its status at ok,
    // and only warn carries over. The dialect highlight stays at fg in both cases.
    const PasteTone statusTone = tone == PasteTone::warn ? PasteTone::warn : PasteTone::ok;
    QCOMPARE(report.highlights, (QList<PasteHighlight>{{u"Status"_s, status, statusTone}, {u"Dialect"_s, shownDialect, PasteTone::fg}}));
}

void tst_SQLPasteReport::sections_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QStringList>("outline");

    // "Formatted SQL" starts open when there are no statement details, as it is then the main
    // thing to read. The rows below show it collapsed once details exist.
    QTest::addRow("no details: formatted SQL open") << u"{}"_s << QStringList{u"Formatted SQL"_s};
    QTest::addRow("one detail: no statements table")
        << uR"j({"details":[{"index":1,"action":"SELECT","sections":[{"title":"Formatted statement","sql":"SELECT 1"}]}]})j"_s
        << QStringList{u"1 · SELECT"_s, u"1 · Formatted statement"_s, u"Formatted SQL (collapsed)"_s};
    // The "Statements" table appears from two details on. The second detail has no action, so its
    // title falls back to "SQL".
    QTest::addRow("two details: statements table")
        << uR"j({"details":[{"index":1,"action":"BEGIN"},{"index":2}]})j"_s
        << QStringList{u"Statements"_s, u"1 · BEGIN"_s, u"2 · SQL"_s, u"Formatted SQL (collapsed)"_s};
    // The titles rank 0 for rows to insert and schema changes, 1 for result columns, 2 for CTEs, 3
    // for CTE columns and 4 for the rest. The formatted statement (position 0) and the untitled
    // section (position 3) share rank 4 and so keep their order; the untitled one is shown as
    // "Preview". The number 3 in front comes from the detail's index, not from its place in the
    // list.
    QTest::addRow("sections by rank, then position")
        << uR"j({"details":[{"index":3,"action":"WITH","sections":[{"title":"Formatted statement","sql":"a"},{"title":"CTE columns","sql":"b"},{"title":"CTEs","sql":"c"},{"sql":"d"},{"title":"Result columns","sql":"e"},{"title":"Rows to insert (2)","sql":"f"},{"title":"Schema changes","sql":"g"}]}]})j"_s
        << QStringList{u"3 · WITH"_s,          u"3 · Rows to insert (2)"_s, u"3 · Schema changes"_s,
                       u"3 · Result columns"_s, u"3 · CTEs"_s,             u"3 · CTE columns"_s,
                       u"3 · Formatted statement"_s, u"3 · Preview"_s,     u"Formatted SQL (collapsed)"_s};
    // Rows that are not a list leave the section with neither rows nor SQL, so it is dropped. Its
    // columns still count for the header: the SELECT above without such a section has an open
    // header, this one a collapsed header.
    QTest::addRow("columns without rows or sql: left out, header collapsed")
        << uR"j({"details":[{"index":1,"action":"SELECT","sections":[{"title":"Result columns","columns":["a"],"rows":"x"}]}]})j"_s
        << QStringList{u"1 · SELECT (collapsed)"_s, u"Formatted SQL (collapsed)"_s};
    // Three separate reasons to start collapsed: the title "Sources and joins" despite its row, a
    // table with no rows, and the section's own collapsed flag.
    QTest::addRow("sources and empty tables collapsed")
        << uR"j({"details":[{"index":1,"action":"SELECT","sections":[{"title":"Sources and joins","columns":["a"],"rows":[["b"]]},{"title":"Empty table t","columns":[],"rows":[]},{"title":"Plan","sql":"x","collapsed":true}]}]})j"_s
        << QStringList{u"1 · SELECT (collapsed)"_s, u"1 · Sources and joins (collapsed)"_s, u"1 · Empty table t (collapsed)"_s,
                       u"1 · Plan (collapsed)"_s, u"Formatted SQL (collapsed)"_s};
    // One element that is no object discards the whole list, including the valid first detail, so
    // "Formatted SQL" is open as if there were no details.
    QTest::addRow("details not all objects are none")
        << uR"j({"details":[{"index":1},2]})j"_s << QStringList{u"Formatted SQL"_s};
    // The missing status defaults to "Unsupported syntax", and with that status the parser message
    // starts open. The next row sends another status and gets the same section collapsed.
    QTest::addRow("error with unsupported syntax: parser open")
        << uR"j({"error":"bad"})j"_s << QStringList{u"Parser"_s, u"Formatted SQL"_s};
    QTest::addRow("error with another status: parser collapsed")
        << uR"j({"error":"bad","status":"Partially parsed"})j"_s << QStringList{u"Parser (collapsed)"_s, u"Formatted SQL"_s};
    QTest::addRow("tables and columns collapsed")
        << uR"j({"tables":[{"name":"t"}],"columns":[{"name":"c"}]})j"_s
        << QStringList{u"Tables (collapsed)"_s, u"Columns (collapsed)"_s, u"Formatted SQL"_s};
}

void tst_SQLPasteReport::sections()
{
    QFETCH(QString, json);
    QFETCH(QStringList, outline);
    const PasteReport report = reportOf(json);
    // The fetched variable named outline hides the helper of the same name, so the leading :: is
    // needed to call the function.
    QCOMPARE(::outline(report), outline);
    for (const PasteSection &s : report.sections)
        QVERIFY(!s.rawJSONBody);
}

void tst_SQLPasteReport::statementsTable()
{
    // The second detail has an index and an action of the wrong type and lacks the rest. Its row
    // must read 0, "SQL" and two empty cells, so the table keeps four cells in a row whatever the
    // result leaves out.
    const PasteReport report = reportOf(
        uR"j({"details":[{"index":1,"action":"DELETE","target":"users","summary":"DELETE FROM users"},{"index":"2","action":7}]})j"_s);
    const PasteValueTable *table = tableOf(section(report, u"Statements"_s));
    QVERIFY(table);
    QCOMPARE(table->columns, (QStringList{u"#"_s, u"Operation"_s, u"Target / source"_s, u"Preview"_s}));
    QCOMPARE(table->rows.size(), 2);
    QCOMPARE(table->rows.at(0).cells, (QStringList{u"1"_s, u"DELETE"_s, u"users"_s, u"DELETE FROM users"_s}));
    QCOMPARE(table->rows.at(1).cells, (QStringList{u"0"_s, u"SQL"_s, QString(), QString()}));
    QVERIFY(table->note.isEmpty());
    QVERIFY(!section(report, u"Statements"_s)->initiallyCollapsed);
}

void tst_SQLPasteReport::headerRowsAreTheTwoStringPairs_data()
{
    QTest::addColumn<QString>("metadata");
    QTest::addColumn<QStringList>("keys");
    QTest::addRow("pairs") << uR"j([["Operation","DELETE"],["WHERE",""]])j"_s << QStringList{u"Operation"_s, u"WHERE"_s};
    // Two kinds of bad element are treated differently. A list of strings of another length, even
    // an empty one, is skipped and its neighbours stay; one value that is no string, as in the
    // next row, empties the whole list.
    QTest::addRow("other lengths skipped") << uR"j([["Operation","DELETE"],["x"],["a","b","c"],[]])j"_s
                                           << QStringList{u"Operation"_s};
    QTest::addRow("one element not all strings") << uR"j([["Operation","DELETE"],["n",1]])j"_s << QStringList{};
    QTest::addRow("not a list") << uR"j({"Operation":"DELETE"})j"_s << QStringList{};
}

void tst_SQLPasteReport::headerRowsAreTheTwoStringPairs()
{
    QFETCH(QString, metadata);
    QFETCH(QStringList, keys);
    // The metadata is spliced into the JSON as raw text, which lets a row supply any value, even
    // one that is not a list. Index and action are fixed, so the header's title is known.
    const PasteReport report = reportOf(uR"j({"details":[{"index":1,"action":"DELETE","metadata":%1}]})j"_s.arg(metadata));
    const QList<PasteRow> rows = rowsOf(section(report, u"1 · DELETE"_s));
    QStringList found;
    // An empty list skips these checks, so for the rows that expect no keys the comparison after
    // the loop decides.
    for (const PasteRow &row : rows) {
        found.append(row.key);
        QCOMPARE(row.tone, PasteTone::fg);
        QCOMPARE(row.keyTone, PasteTone::dim);
        QVERIFY(!row.keyBold && !row.action && row.sub.isEmpty());
    }
    QCOMPARE(found, keys);
}

void tst_SQLPasteReport::detailSectionContent()
{
    // Three sections of one statement, each to become another content: columns with rows a table,
    // SQL marked as JSON a Json value, and plain SQL a Text.
    const PasteReport report = reportOf(
        uR"j({"details":[{"index":1,"action":"INSERT","sections":[{"title":"Rows to insert","columns":["id","name"],"rows":[["1","a"],["2"]],"note":"2 rows"},{"title":"Plan","sql":"{\"a\":1}","json":true},{"title":"Formatted statement","sql":"INSERT"}]}]})j"_s);
    const PasteValueTable *rows = tableOf(section(report, u"1 · Rows to insert"_s));
    QVERIFY(rows);
    QCOMPARE(rows->columns, (QStringList{u"id"_s, u"name"_s}));
    // The second row has one value for two columns, so the missing cell is filled with a dash and
    // the row stays as wide as the header.
    QCOMPARE(rows->rows.at(1).cells, (QStringList{u"2"_s, u"—"_s}));
    QCOMPARE(rows->note, u"2 rows"_s);
    // The backslashes in the fixture belong to the JSON string; once parsed, the text is {"a":1}.
    QCOMPARE(section(report, u"1 · Plan"_s)->content, PasteSection::Content(PasteSection::Json{u"{\"a\":1}"_s}));
    QCOMPARE(section(report, u"1 · Formatted statement"_s)->content, PasteSection::Content(PasteSection::Text{u"INSERT"_s, true}));
    // The fixture has no formatted member, so both the shown text and the text to copy are the
    // input that reportOf passes.
    const PasteSection *formatted = section(report, u"Formatted SQL"_s);
    QCOMPARE(formatted->content, PasteSection::Content(PasteSection::Text{u"select 1"_s, true}));
    QCOMPARE(formatted->copyText, std::optional(u"select 1"_s));
}

void tst_SQLPasteReport::tablesAndColumns()
{
    const PasteReport report = reportOf(
        uR"j({"tables":[{"name":"users","operation":"SELECT"},{"operation":"DROP"},{"name":"t"}],"columns":[{"name":"users.id","operation":"SELECT"}]})j"_s);
    const PasteSection *tables = section(report, u"Tables"_s);
    // A missing name or operation becomes an empty string and the row stays in the list, so the
    // nameless DROP is shown and is one of the 3 tables in the summary.
    QCOMPARE(rowsOf(tables),
             (QList<PasteRow>{{u"users"_s, u"SELECT"_s, QString(), PasteTone::info, PasteTone::dim, false, std::nullopt},
                              {QString(), u"DROP"_s, QString(), PasteTone::info, PasteTone::dim, false, std::nullopt},
                              {u"t"_s, QString(), QString(), PasteTone::info, PasteTone::dim, false, std::nullopt}}));
    // Copying leaves the nameless entry out entirely: the names are joined as two lines, with no
    // blank line between them for DROP.
    QCOMPARE(tables->copyText, std::optional(u"users\nt"_s));
    const PasteSection *columns = section(report, u"Columns"_s);
    QCOMPARE(rowsOf(columns).first().tone, PasteTone::key);
    QCOMPARE(columns->copyText, std::optional(u"users.id"_s));
    QCOMPARE(report.summary, u"Auto · 0 statements · 3 tables · 1 column"_s);
}

// What the scripts send back as a place in the pasted text instead of a copy of it.
void tst_SQLPasteReport::placesInTheText_data()
{
    // Places are offsets into the trimmed text "select 1; SELECT 2;", which is 19 characters long.
    // The second statement starts at 10, and an end is one past the last character, so 10 to 19 is
    // "SELECT 2;".
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("formattedSQL");
    QTest::addColumn<QString>("statementSQL"); // of "1 · Formatted statement"; "-" for none

    // The formatted part, a blank line and then the text from offset 10 to the end make up the
    // result.
    QTest::addRow("formatted, then the rest as written")
        << uR"j({"formatted":"SELECT\n  1;","writtenFrom":10,"details":[{"index":1,"sections":[{"title":"Formatted statement","from":10,"to":19}]}]})j"_s
        << u"SELECT\n  1;\n\nSELECT 2;"_s << u"SELECT 2;"_s;
    // With an empty formatted part the whole text follows from offset 0, with no blank line put in
    // front of it.
    QTest::addRow("nothing formatted") << uR"j({"formatted":"","writtenFrom":0})j"_s << u"select 1; SELECT 2;"_s << u"-"_s;
    QTest::addRow("no place: the formatted text alone") << uR"j({"formatted":"X"})j"_s << u"X"_s << u"-"_s;
    // Both 99s lie past the 19 characters. The bad writtenFrom is ignored and leaves just "X"; the
    // bad end is not cut back to 19, so there is no statement text at all.
    QTest::addRow("places outside the text are none")
        << uR"j({"formatted":"X","writtenFrom":99,"details":[{"index":1,"sections":[{"title":"Formatted statement","from":5,"to":99}]}]})j"_s
        << u"X"_s << u"-"_s;
    QTest::addRow("a place backwards is none")
        << uR"j({"formatted":"X","details":[{"index":1,"sections":[{"title":"Formatted statement","from":5,"to":4}]}]})j"_s
        << u"X"_s << u"-"_s;
}

void tst_SQLPasteReport::placesInTheText()
{
    QFETCH(QString, json);
    QFETCH(QString, formattedSQL);
    QFETCH(QString, statementSQL);
    // Trimming drops the trailing space, so the end at 19 equals the length of the text. That
    // checks that the upper limit itself is still accepted.
    const PasteReport report = sqlReportFromOutcome(resultOf(json), u"select 1; SELECT 2; "_s.trimmed(), SQLDialect::mysql);
    const PasteSection *formatted = section(report, u"Formatted SQL"_s);
    QVERIFY(formatted);
    QCOMPARE(formatted->copyText, std::optional(formattedSQL));
    const PasteSection *statement = section(report, u"1 · Formatted statement"_s);
    // A missing section and one that holds no text both read as "-" below, which is how the table
    // writes "none".
    const auto *text = statement ? std::get_if<PasteSection::Text>(&statement->content) : nullptr;
    QCOMPARE(text ? text->text : u"-"_s, statementSQL);
}

void tst_SQLPasteReport::sectionRank_data()
{
    QTest::addColumn<std::optional<QString>>("title");
    QTest::addColumn<int>("rank");
    // The count in brackets shows that this title is matched by its beginning, since the number of
    // rows varies.
    QTest::addRow("rows to insert") << std::optional(u"Rows to insert (3)"_s) << 0;
    QTest::addRow("table definition") << std::optional(u"Table definition"_s) << 0;
    QTest::addRow("result shape") << std::optional(u"Result shape"_s) << 0;
    QTest::addRow("table from query") << std::optional(u"Table from query"_s) << 0;
    QTest::addRow("row changes") << std::optional(u"Row changes"_s) << 0;
    QTest::addRow("schema changes") << std::optional(u"Schema changes"_s) << 0;
    QTest::addRow("result columns") << std::optional(u"Result columns"_s) << 1;
    // "Result columns" must match as a whole, unlike the titles of rank 0: with a count added it
    // falls to the last rank.
    QTest::addRow("result columns and more") << std::optional(u"Result columns (2)"_s) << 4;
    QTest::addRow("CTEs") << std::optional(u"CTEs"_s) << 2;
    QTest::addRow("CTE columns") << std::optional(u"CTE columns"_s) << 3;
    QTest::addRow("other") << std::optional(u"Formatted statement"_s) << 4;
    QTest::addRow("lower case") << std::optional(u"rows to insert"_s) << 4;
    QTest::addRow("none") << std::optional<QString>() << 4;
}

void tst_SQLPasteReport::sectionRank()
{
    QFETCH(std::optional<QString>, title);
    QFETCH(int, rank);
    QCOMPARE(sqlSectionRank(title), rank);
}

void tst_SQLPasteReport::previewRowDefaults()
{
    // An object without members gives the same defaults as the members of the wrong type in
    // statementsTable.
    QCOMPARE(sqlStatementPreviewRow(OrderedJSON::object({})), (QStringList{u"0"_s, u"SQL"_s, QString(), QString()}));
    // Each pair holds a section's position and its JSON. The ranks are 4 for a, 0 for b, and 4 for
    // c, whose title is a number and counts as none. So b comes before a despite its later
    // position, and a before c by position. Testing both directions shows that the order is
    // strict, as sorting needs.
    const auto a = std::pair<qsizetype, OrderedJSON>(0, *OrderedJSON::parse(uR"j({"title":"Formatted statement"})j"_s));
    const auto b = std::pair<qsizetype, OrderedJSON>(1, *OrderedJSON::parse(uR"j({"title":"Row changes"})j"_s));
    const auto c = std::pair<qsizetype, OrderedJSON>(2, *OrderedJSON::parse(uR"j({"title":7})j"_s));
    QVERIFY(sqlSectionOrder(b, a));
    QVERIFY(!sqlSectionOrder(a, b));
    QVERIFY(sqlSectionOrder(a, c)); // same rank: by position
    QVERIFY(!sqlSectionOrder(c, a));
}

void tst_SQLPasteReport::realScripts_data()
{
    // From here on the SQL itself is analysed, so the expected values depend on the scripts as
    // well as on the report code.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<SQLDialect>("dialect");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QStringList>("outline");

    QTest::addRow("delete") << u"DELETE FROM users"_s << SQLDialect::automatic
                            << u"MySQL · 1 statement · 1 table · 0 columns"_s
                            << QStringList{u"1 · DELETE"_s, u"1 · Formatted statement"_s, u"Tables (collapsed)"_s,
                                           u"Formatted SQL (collapsed)"_s};
    QTest::addRow("insert") << u"INSERT INTO users (id, name) VALUES (1, 'Ada'), (2, 'Alan');"_s << SQLDialect::postgresql
                            << u"PostgreSQL · 1 statement · 1 table · 2 columns"_s
                            << QStringList{u"1 · INSERT (collapsed)"_s, u"1 · Rows to insert"_s, u"1 · Formatted statement"_s,
                                           u"Tables (collapsed)"_s, u"Columns (collapsed)"_s, u"Formatted SQL (collapsed)"_s};
    // The only statement cannot be read, so there are no details: the parser message and the
    // formatted SQL are both open. In the next row the readable SELECT keeps the details, and the
    // parser message is collapsed.
    QTest::addRow("syntax error") << u"SELEC name FROM users"_s << SQLDialect::mysql
                                  << u"MySQL · 1 statement · 0 tables · 0 columns"_s
                                  << QStringList{u"Parser"_s, u"Formatted SQL"_s};
    QTest::addRow("one bad of two") << u"SELECT 1; SELEC x"_s << SQLDialect::sqlite
                                    << u"SQLite · 2 statements · 0 tables · 0 columns"_s
                                    << QStringList{u"Statements"_s, u"1 · SELECT (collapsed)"_s, u"1 · Result columns"_s,
                                                   u"1 · Formatted statement"_s, u"2 · SELEC"_s, u"2 · Formatted statement"_s,
                                                   u"Parser (collapsed)"_s, u"Formatted SQL (collapsed)"_s};
}

void tst_SQLPasteReport::realScripts()
{
    QFETCH(QString, sql);
    QFETCH(SQLDialect, dialect);
    QFETCH(QString, summary);
    QFETCH(QStringList, outline);
    const PasteReport report = sqlPasteReport(sql, dialect);
    QCOMPARE(report.summary, summary);
    QCOMPARE(::outline(report), outline);
    // Applies to the insert row of the table; the others have no such section and skip it. The
    // cells hold the values as written in SQL, so 'Alan' keeps its quotes.
    if (const PasteValueTable *rows = tableOf(section(report, u"1 · Rows to insert"_s))) {
        QCOMPARE(rows->columns, (QStringList{u"id"_s, u"name"_s}));
        QCOMPARE(rows->rows.size(), 2);
        QCOMPARE(rows->rows.at(1).cells, (QStringList{u"2"_s, u"'Alan'"_s}));
    }
    // Present for the two inputs with a syntax error; the message has to mention a statement.
    if (const PasteSection *parser = section(report, u"Parser"_s))
        QVERIFY(rowsOf(parser).first().value.contains(u"Statement"_s));
}

// The metadata labels and section titles the statement cards read, as our scripts write them.
void tst_SQLPasteReport::scriptLabels_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QStringList>("metadata"); // "label=value"
    QTest::addColumn<QString>("firstSection");
    QTest::addColumn<QStringList>("firstRows"); // cells joined by "|"

    // The condition comes from the formatted statement, not from the paste: id was typed without
    // backticks and comes back with them.
    QTest::addRow("update") << u"UPDATE users SET name = 'x' WHERE id = 2"_s << u"1 · UPDATE"_s
                            << QStringList{u"Operation=UPDATE"_s, u"Target / source=users"_s, u"WHERE=`id` = 2"_s}
                            << u"1 · Row changes"_s << QStringList{u"name|'x'"_s};
    QTest::addRow("create table") << u"CREATE TABLE t (id INT PRIMARY KEY, name VARCHAR(20) NOT NULL)"_s << u"1 · CREATE"_s
                                  << QStringList{u"Operation=CREATE"_s, u"Target / source=t"_s} << u"1 · Table definition"_s
                                  << QStringList{u"id|INT|PRIMARY KEY"_s, u"name|VARCHAR(20)|NOT NULL"_s};
    // The target is the CTE's name, as the statement reads from no other table.
    QTest::addRow("with") << u"WITH a AS (SELECT 1 AS x) SELECT x FROM a"_s << u"1 · WITH"_s
                          << QStringList{u"Operation=WITH"_s, u"Target / source=a"_s} << u"1 · Result columns"_s
                          << QStringList{u"x|`x`"_s};
    QTest::addRow("alter") << u"ALTER TABLE t ADD COLUMN c INT"_s << u"1 · ALTER"_s
                           << QStringList{u"Operation=ALTER"_s, u"Target / source=t"_s} << u"1 · Schema changes"_s
                           << QStringList{u"ADD|c|INT"_s};
    QTest::addRow("transaction") << u"BEGIN"_s << u"1 · BEGIN"_s
                                 << QStringList{u"Operation=BEGIN"_s, u"Target / source=No table"_s}
                                 << u"1 · Formatted statement"_s << QStringList{};
    QTest::addRow("insert counts rows") << u"INSERT INTO t VALUES (1), (2), (3)"_s << u"1 · INSERT"_s
                                        << QStringList{u"Operation=INSERT"_s, u"Target / source=t"_s, u"Rows=3"_s}
                                        << u"1 · Rows to insert"_s << QStringList{u"1"_s, u"2"_s, u"3"_s};
    // The header asked for is the second one, so a statement that cannot be read keeps its own
    // number and first word next to one that can.
    QTest::addRow("unreadable among readable") << u"SELECT 1; DELET FROM t"_s << u"2 · DELET"_s
                                               << QStringList{u"Operation=DELET"_s, u"Target / source=No table"_s,
                                                              u"Analysis=Partial"_s}
                                               << u"2 · Formatted statement"_s << QStringList{};
    // Semicolons stand in a single-quoted string, a line comment, a block comment and a
    // double-quoted string. Splitting at any of those before the second SELECT would shift the
    // numbering, and "2 · SELECT" would not be the one that reads from t.
    QTest::addRow("semicolons in quotes and comments")
        << u"SELECT 'a;b' AS v; -- one;\n/* two; */ SELECT \"c;d\" FROM t"_s << u"2 · SELECT"_s
        << QStringList{u"Operation=SELECT"_s, u"Target / source=t"_s} << u"2 · Result columns"_s << QStringList{u"\"c;d\"|\"c;d\""_s}; // a string in MySQL
}

void tst_SQLPasteReport::scriptLabels()
{
    QFETCH(QString, sql);
    QFETCH(QString, header);
    QFETCH(QStringList, metadata);
    QFETCH(QString, firstSection);
    QFETCH(QStringList, firstRows);
    const PasteReport report = sqlPasteReport(sql, SQLDialect::automatic);
    const PasteSection *headerSection = section(report, header);
    // On failure the message lists the titles the report does have, which shows at once whether a
    // title changed or a statement was lost.
    QVERIFY2(headerSection, qPrintable(::outline(report).join(u", ")));
    QStringList pairs;
    // For "Analysis" just the part before the first colon is compared, so the explanation after
    // "Partial" can be reworded without touching the table.
    for (const PasteRow &row : rowsOf(headerSection))
        pairs.append(row.key + u'=' + (row.key == u"Analysis" ? row.value.section(u':', 0, 0) : row.value));
    QCOMPARE(pairs, metadata);
    // indexOf compares by value, not by address. Titles carry the statement's number, which keeps
    // the header from being mistaken for another statement's.
    const qsizetype at = report.sections.indexOf(*headerSection);
    QCOMPARE(report.sections.at(at + 1).title, firstSection);
    QStringList rows;
    // A text section gives null here and leaves rows empty, which is what the table expects where
    // the first section is the formatted statement.
    if (const PasteValueTable *table = tableOf(&report.sections.at(at + 1))) {
        for (const PasteValueTable::Row &row : table->rows)
            rows.append(row.cells.join(u'|'));
    }
    QCOMPARE(rows, firstRows);
}

// Tables and columns are counted as distinct names, whichever statements use them: a
// column the statement does not qualify belongs to its only table.
void tst_SQLPasteReport::distinctNames_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QStringList>("tables");  // "name=operations"
    QTest::addColumn<QStringList>("columns"); // "name=operations"

    // Operations are joined in the order they were met, and t.a is one column although both
    // statements name it.
    QTest::addRow("a table defined, then filled")
        << u"CREATE TABLE t (a INT, b INT); INSERT INTO t (a, b) VALUES (1, 2);"_s
        << u"MySQL · 2 statements · 1 table · 2 columns"_s << QStringList{u"t=CREATE, INSERT"_s}
        << QStringList{u"t.a=CREATE, INSERT"_s, u"t.b=CREATE, INSERT"_s};
    // The opening is planned from the paste's head, which here holds no statement.
    QTest::addRow("after a long head of blank lines")
        << u"\n"_s.repeated(300000) + u"CREATE TABLE t (a INT, b INT); INSERT INTO t (a, b) VALUES (1, 2);"_s
        << u"MySQL · 2 statements · 1 table · 2 columns"_s << QStringList{u"t=CREATE, INSERT"_s}
        << QStringList{u"t.a=CREATE, INSERT"_s, u"t.b=CREATE, INSERT"_s};
    QTest::addRow("a table defined") << u"CREATE TABLE t (a INT, b INT)"_s << u"MySQL · 1 statement · 1 table · 2 columns"_s
                                     << QStringList{u"t=CREATE"_s} << QStringList{u"t.a=CREATE"_s, u"t.b=CREATE"_s};
    QTest::addRow("qualified and not, one table") << u"SELECT a, t.a FROM t WHERE a > 1"_s
                                                  << u"MySQL · 1 statement · 1 table · 1 column"_s
                                                  << QStringList{u"t=SELECT"_s} << QStringList{u"t.a=SELECT"_s};
    // Two statements with the same operation on the same table list that operation once.
    QTest::addRow("one statement, one table, one column")
        << u"UPDATE t SET a = 1; UPDATE t SET a = 2;"_s << u"MySQL · 2 statements · 1 table · 1 column"_s
        << QStringList{u"t=UPDATE"_s} << QStringList{u"t.a=UPDATE"_s};
    // The alias x is resolved, so x.a and x.id become t.a and t.id. b could belong to t or u and
    // stays without a table. The names come in reading order, the select list before the join
    // condition.
    QTest::addRow("a join leaves an unqualified name as written")
        << u"SELECT x.a, b FROM t x JOIN u ON u.id = x.id"_s << u"MySQL · 1 statement · 2 tables · 4 columns"_s
        << QStringList{u"t=SELECT"_s, u"u=SELECT"_s}
        << QStringList{u"t.a=SELECT"_s, u"b=SELECT"_s, u"u.id=SELECT"_s, u"t.id=SELECT"_s};
    QTest::addRow("a key of a definition is no column")
        << u"CREATE TABLE t (id INT NOT NULL, name VARCHAR(20), PRIMARY KEY (id))"_s
        << u"MySQL · 1 statement · 1 table · 2 columns"_s << QStringList{u"t=CREATE"_s}
        << QStringList{u"t.id=CREATE"_s, u"t.name=CREATE"_s};
    QTest::addRow("a star names no column") << u"SELECT * FROM t"_s << u"MySQL · 1 statement · 1 table · 0 columns"_s
                                            << QStringList{u"t=SELECT"_s} << QStringList{};
}

void tst_SQLPasteReport::distinctNames()
{
    QFETCH(QString, sql);
    QFETCH(QString, summary);
    QFETCH(QStringList, tables);
    QFETCH(QStringList, columns);
    const PasteReport report = sqlPasteReport(sql, SQLDialect::automatic);
    QCOMPARE(report.summary, summary);
    // When no column is named the report has no such section, and the empty list from rowsOf
    // matches the empty expectation of the star row.
    const auto entries = [&](const QString &title) {
        QStringList list;
        for (const PasteRow &row : rowsOf(section(report, title)))
            list.append(row.key + u'=' + row.value);
        return list;
    };
    QCOMPARE(entries(u"Tables"_s), tables);
    QCOMPARE(entries(u"Columns"_s), columns);
}

// A dump is read in the dialect that wrote it, its strings as that dialect reads them; the
// data of a COPY block stays in the formatted SQL as written, and neither pg_dump's call of
// pg_catalog.set_config nor a string that ends in a backslash is a column.
void tst_SQLPasteReport::dumpsInTheirDialect_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("summaryStart");
    QTest::addColumn<QString>("kept"); // a line the formatted SQL holds as written

    // The COPY data holds an apostrophe and a semicolon that would open a string or split the
    // statement if read as SQL; the line with a backslash and a dot ends the block. SET, SELECT,
    // CREATE, COPY and INSERT make 5 statements. In the last one the backslash is an ordinary
    // character, so the quote after it closes the string.
    QTest::addRow("pg_dump with a COPY block")
        << u"--\n-- PostgreSQL database dump\n--\n\nSET standard_conforming_strings = on;\n"
           "SELECT pg_catalog.set_config('search_path', '', false);\n"
           "CREATE TABLE public.t (id integer, note text);\n"
           "COPY public.t (id, note) FROM stdin;\n1\tO'Brien; here\n2\tC:\\\n\\.\n\n"
           "INSERT INTO public.t VALUES (3, 'C:\\');\n"_s
        << u"PostgreSQL · 5 statements · 1 table · 2 columns"_s << u"1\tO'Brien; here\n2\tC:\\\n\\."_s;
    QTest::addRow("mysqldump")
        << u"-- MySQL dump 10.13  Distrib 8.0.36, for Linux (x86_64)\n\n"
           "/*!40101 SET @OLD_CHARACTER_SET_CLIENT=@@CHARACTER_SET_CLIENT */;\n"
           "CREATE TABLE `t` (`id` int, `note` varchar(64)) ENGINE=InnoDB;\n"
           "INSERT INTO `t` VALUES (1,'it\\'s; here'),(2,'C:\\\\');\n"_s
        << u"MySQL · 3 statements · "_s << u"-- MySQL dump"_s;
    // SQLite strings know no backslash escape and double a quote instead. Read the MySQL way,
    // 'C:\' would not end at its quote and the following INSERT would be swallowed, giving fewer
    // than 6 statements.
    QTest::addRow("SQLite .dump")
        << u"PRAGMA foreign_keys=OFF;\nBEGIN TRANSACTION;\nCREATE TABLE t(id INTEGER, note TEXT);\n"
           "INSERT INTO t VALUES(1,'C:\\');\nINSERT INTO t VALUES(2,'it''s');\nCOMMIT;\n"_s
        << u"SQLite · 6 statements · 1 table · 2 columns"_s << u"'C:\\'"_s;
}

void tst_SQLPasteReport::dumpsInTheirDialect()
{
    QFETCH(QString, sql);
    QFETCH(QString, summaryStart);
    QFETCH(QString, kept);
    const PasteReport report = sqlPasteReport(sql, SQLDialect::automatic);
    QVERIFY2(report.summary.startsWith(summaryStart), qPrintable(report.summary));
    const PasteSection *formatted = section(report, u"Formatted SQL"_s);
    QVERIFY(formatted && formatted->copyText);
    QVERIFY2(formatted->copyText->contains(kept), qPrintable(*formatted->copyText));
    // The table's columns are named with it, in every dialect's reading of its definition.
    QStringList columns;
    for (const PasteRow &row : rowsOf(section(report, u"Columns"_s)))
        columns.append(row.key);
    // filter keeps the names that contain the text, so this also rejects a column listed under a
    // table called "undefined".
    QVERIFY2(columns.contains(u"t.id"_s) && columns.filter(u"undefined"_s).isEmpty(), qPrintable(columns.join(u", ")));
}

// Past the opening the preview parses, statements are listed as written, and their tables
// and columns still count: one statement of each kind is read for its names.
void tst_SQLPasteReport::namesPastTheOpening()
{
    QString sql = u"CREATE TABLE a (x INT, y INT);\n"_s;
    // 400 inserts of 40 rows each put the last two statements far behind the opening. They are the
    // only ones to name b and c, so those tables show up only if the text past the opening is read
    // for names.
    for (int insert = 0; insert < 400; ++insert) {
        sql += u"INSERT INTO a (x, y) VALUES "_s;
        for (int row = 0; row < 40; ++row)
            sql += (row ? u","_s : QString()) + u"(%1, %2)"_s.arg(insert * 40 + row).arg(row * 7);
        sql += u";\n"_s;
    }
    sql += u"INSERT INTO b (z) VALUES (1);\nUPDATE c SET w = 2 WHERE v = 3;"_s;
    // Guards the premise of the test: if the generated text became shorter, the statements at the
    // end might fall inside the parsed opening and the checks below would prove nothing.
    QVERIFY(sql.size() > 3 * 64 * 1024);

    const PasteReport report = sqlPasteReport(sql, SQLDialect::automatic);
    // 1 CREATE, 400 INSERTs, 1 more INSERT and 1 UPDATE make 403. The columns are x and y of a, z
    // of b, and w and v of c.
    QCOMPARE(report.summary, u"MySQL · 403 statements · 3 tables · 5 columns"_s);
    QStringList tables;
    for (const PasteRow &row : rowsOf(section(report, u"Tables"_s)))
        tables.append(row.key + u'=' + row.value);
    QCOMPARE(tables, (QStringList{u"a=CREATE, INSERT"_s, u"b=INSERT"_s, u"c=UPDATE"_s}));
    QCOMPARE(tableOf(section(report, u"Statements"_s))->rows.size(), 403);
    const QStringList last = tableOf(section(report, u"Statements"_s))->rows.last().cells;
    // The target cell is empty because this statement was not parsed, although c is counted among
    // the tables. The preview cell is the statement as written.
    QCOMPARE(last, (QStringList{u"403"_s, u"UPDATE"_s, QString(), u"UPDATE c SET w = 2 WHERE v = 3;"_s}));
    QStringList header;
    // Cutting at the first semicolon compares the fixed opening of the analysis note and leaves
    // the wording after it free.
    for (const PasteRow &row : rowsOf(section(report, u"403 · UPDATE"_s)))
        header.append(row.key + u'=' + row.value.section(u';', 0, 0));
    QCOMPARE(header, (QStringList{u"Operation=UPDATE"_s, u"Target / source=No table"_s,
                                  u"Analysis=Detailed preview parses the opening of a long paste"_s}));
    const PasteSection *written = section(report, u"403 · Formatted statement"_s);
    QVERIFY(written);
    QCOMPARE(written->content, PasteSection::Content(PasteSection::Text{u"UPDATE c SET w = 2 WHERE v = 3;"_s, true}));
}

// One statement past the parse budget is not parsed; that says nothing against the SQL.
void tst_SQLPasteReport::longOpeningIsNotCalledBroken()
{
    QString sql = u"INSERT INTO big (x, y) VALUES "_s;
    for (int row = 0; row < 8000; ++row)
        sql += (row ? u","_s : QString()) + u"(%1, %2)"_s.arg(row).arg(row * 3);
    sql += u';';
    // Makes sure the single statement really exceeds 64 * 1024 characters; below that it might
    // simply be parsed and the test would miss its case.
    QVERIFY(sql.size() > 64 * 1024);

    const PasteReport report = sqlPasteReport(sql, SQLDialect::automatic);
    // The table and its two columns are still counted, so names are found without a full parse of
    // the statement.
    QCOMPARE(report.summary, u"MySQL · 1 statement · 1 table · 2 columns"_s);
    // The first highlight is the status. It must differ from "Unsupported syntax", which would
    // blame the SQL for a limit of the preview.
    QCOMPARE(report.highlights.first().value, u"Not parsed"_s);
    const QString details = rowsOf(section(report, u"Parser"_s)).first().value;
    QVERIFY2(!details.contains(u"could not read"_s), qPrintable(details));
    QVERIFY(details.contains(u"longer than the preview parses"_s));
}

// Past the names budget the counts cover only what was read, and the report says so.
void tst_SQLPasteReport::unreadNamesAreSaid()
{
    QString sql;
    // Each statement has its own table and column, so none can stand in for another as the same
    // kind, and reading the names uses up the budget. arg replaces both uses of %1 with the same
    // number.
    for (int table = 0; table < 6000; ++table)
        sql += u"INSERT INTO table_number_%1 (column_of_table_%1) VALUES (1);\n"_s.arg(table);

    const PasteReport report = sqlPasteReport(sql, SQLDialect::automatic);
    const PasteSection *names = section(report, u"Names"_s);
    QVERIFY(names);
    QVERIFY(rowsOf(names).first().value.contains(u"were not read for names"_s));
    // Confirms that the note is true: had all the names been read, 6000 tables would be listed.
    QVERIFY(rowsOf(section(report, u"Tables"_s)).size() < 6000);
}

// Runs the tests with a core application and no GUI, so no display is needed. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header;
// its name has to follow the source file's name.
QTEST_GUILESS_MAIN(tst_SQLPasteReport)
#include "tst_SQLPasteReport.moc"
