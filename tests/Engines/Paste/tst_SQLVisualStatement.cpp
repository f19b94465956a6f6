/*
 * Checks how the flat sections of an SQL paste report are grouped into statements and which of
 * them are shown, copied or warned about. A statement starts at a header section titled like "1 ·
 * DELETE" that has an Operation row, and it gathers the other sections with the same number in
 * front. From its action, metadata and sections follow the primary section, the risk warning, the
 * role and the copy text. Most tests build sections by hand with the helpers below; the last one
 * starts from SQL text and takes the whole path.
 */
#include "Engines/SQL/SQLPasteReport.h"
#include "Engines/Paste/SQLVisualStatement.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace WorkspaceFeature;

// Needed for the role column that actionRole_data declares.
Q_DECLARE_METATYPE(SQLActionRole)

namespace {

PasteRow row(const QString &key, const QString &value)
{
    return plainRow(key, value);
}

// The default row is what makes the section count as a statement header. Its value stays SELECT
// whatever the title says, so tests that care about the rows pass their own.
PasteSection header(const QString &title, QList<PasteRow> rows = {row(u"Operation"_s, u"SELECT"_s)})
{
    return rowsSection(title, std::move(rows));
}

// Text content in place of rows, so such a section is never taken for a header, whatever its
// title.
PasteSection text(const QString &title, const QString &body = u"x"_s)
{
    return PasteSection{title, PasteSection::Text{body, true}, std::nullopt, false, std::nullopt};
}

// One column named "a" is enough, because the tests depend on whether there are rows. An empty
// list gives a table without any.
PasteSection table(const QString &title, QList<QStringList> rows)
{
    return PasteSection{title, PasteSection::Table{PasteValueTable({u"a"_s}, rows, QString())}, std::nullopt, false, std::nullopt};
}

// Reduces sections to their titles in order, so a failed comparison names the sections involved.
QStringList titles(const QList<PasteSection> &sections)
{
    QStringList list;
    for (const PasteSection &section : sections)
        list.append(section.title);
    return list;
}

} // namespace

// The slots share no state: reports and statements are built inside the test or come from its data
// rows.
class tst_SQLVisualStatement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fromHeader_data();
    void fromHeader();
    void sectionsByIndexPrefix();
    void headerWithoutOperationIsNoStatement();
    void primarySection_data();
    void primarySection();
    void presentedSections_data();
    void presentedSections();
    void riskWarning_data();
    void riskWarning();
    void actionRole_data();
    void actionRole();
    void targetAndAnalysis();
    void copyTextPrefersFormattedStatement();
    void warningsFromRealScripts_data();
    void warningsFromRealScripts();
};

void tst_SQLVisualStatement::fromHeader_data()
{
    QTest::addColumn<PasteSection>("section");
    // Negative ids are valid, as the row with -3 shows, so the mark for no statement has to lie
    // away from the ids used rather than be -1.
    QTest::addColumn<int>("id"); // -1000: no statement
    QTest::addColumn<QString>("action");
    // The action comes from the title: the Operation row of this header says SELECT, yet DELETE is
    // expected.
    QTest::addRow("header") << header(u"1 · DELETE"_s) << 1 << u"DELETE"_s;
    // The number is read as a signed integer, so "+2" becomes 2 and "-3" stays -3.
    QTest::addRow("plus sign") << header(u"+2 · WITH"_s) << 2 << u"WITH"_s;
    QTest::addRow("minus sign") << header(u"-3 · SQL"_s) << -3 << u"SQL"_s;
    QTest::addRow("not a number") << header(u"one · DELETE"_s) << -1000 << QString();
    // The title must split into exactly two parts at the middle dot. A third part rejects it, and
    // so does the hyphen in the next row, which leaves a single part.
    QTest::addRow("three parts") << header(u"1 · a · b"_s) << -1000 << QString();
    QTest::addRow("no separator") << header(u"1 - DELETE"_s) << -1000 << QString();
    QTest::addRow("no operation row") << header(u"1 · DELETE"_s, {row(u"Target / source"_s, u"t"_s)}) << -1000 << QString();
    // Row names are matched with their case, so "operation" doesn't make a header.
    QTest::addRow("operation in lower case") << header(u"1 · DELETE"_s, {row(u"operation"_s, u"x"_s)}) << -1000 << QString();
    QTest::addRow("text content") << text(u"1 · DELETE"_s) << -1000 << QString();
}

void tst_SQLVisualStatement::fromHeader()
{
    QFETCH(PasteSection, section);
    QFETCH(int, id);
    QFETCH(QString, action);
    PasteReport report;
    // The report holds the header itself, whose title also begins with the statement's number; the
    // empty list expected below shows that it is left out.
    report.sections = {section};
    const auto statement = SQLVisualStatement::fromHeader(section, report);
    QCOMPARE(statement.has_value(), id != -1000);
    if (statement) {
        QCOMPARE(statement->id, id);
        QCOMPARE(statement->action, action);
        QVERIFY(statement->sections.isEmpty()); // its own header is not one of its sections
    }
}

void tst_SQLVisualStatement::sectionsByIndexPrefix()
{
    PasteReport report;
    // The number is matched together with its separator: a bare "1" would also claim the sections
    // of 10 and 11. The section of 11 has no header and "Formatted SQL" has no number, so neither
    // joins a statement. "1 · Result columns" still goes to statement 1, though other sections
    // stand between.
    report.sections = {header(u"1 · SELECT"_s), text(u"1 · Formatted statement"_s), header(u"10 · SELECT"_s),
                       text(u"10 · Formatted statement"_s), text(u"11 · Formatted statement"_s), text(u"Formatted SQL"_s),
                       text(u"1 · Result columns"_s)};
    const QList<SQLVisualStatement> statements = SQLVisualStatement::fromReport(report);
    QCOMPARE(statements.size(), 2);
    QCOMPARE(titles(statements.at(0).sections), (QStringList{u"1 · Formatted statement"_s, u"1 · Result columns"_s}));
    QCOMPARE(titles(statements.at(1).sections), QStringList{u"10 · Formatted statement"_s});
    // Reading a single header must give the same statement as reading the whole report, sections
    // included.
    QCOMPARE(SQLVisualStatement::fromHeader(report.sections.at(0), report), std::optional(statements.at(0)));
}

void tst_SQLVisualStatement::headerWithoutOperationIsNoStatement()
{
    PasteReport report;
    // Without an Operation row the numbered text below has no statement to belong to, so the
    // presentation falls back to the section for the whole input.
    report.sections = {header(u"1 · SELECT"_s, {row(u"Target / source"_s, u"t"_s)}), text(u"1 · Formatted statement"_s),
                       text(u"Formatted SQL"_s)};
    QVERIFY(SQLVisualStatement::fromReport(report).isEmpty());
    QCOMPARE(titles(sqlPresentedSections(report)), QStringList{u"Formatted SQL"_s});
}

void tst_SQLVisualStatement::primarySection_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QList<PasteSection>>("sections");
    QTest::addColumn<QString>("primary"); // empty: none
    // The rows stand before the formatted statement here, while the select row of this table has
    // the formatted statement second. Together they show that the choice goes by title and
    // content, not by position.
    const QList<PasteSection> insert = {table(u"1 · Rows to insert"_s, {{u"1"_s}}), text(u"1 · Formatted statement"_s)};
    // A table without rows has nothing to show, so the formatted statement is chosen even for
    // INSERT.
    const QList<PasteSection> emptyInsert = {table(u"1 · Rows to insert"_s, {}), text(u"1 · Formatted statement"_s)};
    QTest::addRow("insert rows") << u"INSERT"_s << insert << u"1 · Rows to insert"_s;
    QTest::addRow("replace rows") << u"REPLACE"_s << insert << u"1 · Rows to insert"_s;
    QTest::addRow("insert without rows") << u"INSERT"_s << emptyInsert << u"1 · Formatted statement"_s;
    // Actions are compared in upper case as they stand; a lower-case insert is treated like any
    // other action and gets the formatted statement.
    QTest::addRow("lower-case insert") << u"insert"_s << insert << u"1 · Formatted statement"_s;
    // The title alone isn't enough: the section must hold a table to be preferred.
    QTest::addRow("rows that are text") << u"INSERT"_s
                                        << QList<PasteSection>{text(u"1 · Rows to insert"_s), text(u"1 · Formatted statement"_s)}
                                        << u"1 · Formatted statement"_s;
    QTest::addRow("select") << u"SELECT"_s << QList<PasteSection>{text(u"1 · Result columns"_s), text(u"1 · Formatted statement"_s)}
                            << u"1 · Formatted statement"_s;
    // Result columns are no substitute for a missing formatted statement, so there is no primary
    // section.
    QTest::addRow("none") << u"DROP"_s << QList<PasteSection>{text(u"1 · Result columns"_s)} << QString();
}

void tst_SQLVisualStatement::primarySection()
{
    QFETCH(QString, action);
    QFETCH(QList<PasteSection>, sections);
    QFETCH(QString, primary);
    const auto section = sqlPrimarySection(action, sections);
    // An absent section becomes an empty title, which the data rows use for none.
    QCOMPARE(section ? section->title : QString(), primary);
}

void tst_SQLVisualStatement::presentedSections_data()
{
    QTest::addColumn<QList<PasteSection>>("sections");
    QTest::addColumn<QStringList>("presented");
    // Statement 1 gives its rows, since it is an INSERT. Statement 2 has a header and nothing
    // else, so it adds nothing. Statement 3 gives its formatted text. With two blocks found,
    // "Formatted SQL" is left out, as it would repeat them.
    QTest::addRow("main blocks") << QList<PasteSection>{header(u"1 · INSERT"_s, {row(u"Operation"_s, u"INSERT"_s)}),
                                                        table(u"1 · Rows to insert"_s, {{u"1"_s}}),
                                                        text(u"1 · Formatted statement"_s),
                                                        header(u"2 · COMMIT"_s),
                                                        header(u"3 · SELECT"_s),
                                                        text(u"3 · Formatted statement"_s),
                                                        text(u"Formatted SQL"_s)}
                                 << QStringList{u"1 · Rows to insert"_s, u"3 · Formatted statement"_s};
    // The one statement has no block of its own, so "Formatted SQL" stands in; "Parser" isn't
    // shown.
    QTest::addRow("no main block") << QList<PasteSection>{header(u"1 · COMMIT"_s), text(u"Parser"_s), text(u"Formatted SQL"_s)}
                                   << QStringList{u"Formatted SQL"_s};
    // There is no fallback beyond "Formatted SQL": other sections aren't presented in its place.
    QTest::addRow("nothing") << QList<PasteSection>{text(u"Input"_s)} << QStringList{};
}

void tst_SQLVisualStatement::presentedSections()
{
    QFETCH(QList<PasteSection>, sections);
    QFETCH(QStringList, presented);
    PasteReport report;
    report.label = u"SQL"_s;
    report.sections = sections;
    QCOMPARE(titles(sqlPresentedSections(report)), presented);
}

void tst_SQLVisualStatement::riskWarning_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QList<PasteRow>>("metadata");
    QTest::addColumn<QString>("warning"); // empty: none
    const PasteRow where = row(u"WHERE"_s, u"id = 1"_s);
    QTest::addRow("delete") << u"DELETE"_s << QList<PasteRow>{} << u"No WHERE — every row is deleted"_s;
    QTest::addRow("delete where") << u"DELETE"_s << QList<PasteRow>{where} << QString();
    // The presence of the WHERE row decides, not its value, so an empty condition still suppresses
    // the warning.
    QTest::addRow("delete empty where") << u"DELETE"_s << QList<PasteRow>{row(u"WHERE"_s, QString())} << QString();
    QTest::addRow("update") << u"UPDATE"_s << QList<PasteRow>{} << u"No WHERE — every row is changed"_s;
    QTest::addRow("update where") << u"UPDATE"_s << QList<PasteRow>{where} << QString();
    // TRUNCATE warns whatever the metadata says; a WHERE row makes no difference.
    QTest::addRow("truncate") << u"TRUNCATE"_s << QList<PasteRow>{where} << u"Removes all rows"_s;
    QTest::addRow("drop") << u"DROP"_s << QList<PasteRow>{row(u"Target / source"_s, u"users"_s)} << u"Permanently removes users"_s;
    // "No table" is the report's text for a missing target, not a name. It must not end up in the
    // warning, so the general wording is used, as for an empty or absent target.
    QTest::addRow("drop no table") << u"DROP"_s << QList<PasteRow>{row(u"Target / source"_s, u"No table"_s)}
                                   << u"Permanently removes this object"_s;
    QTest::addRow("drop empty") << u"DROP"_s << QList<PasteRow>{row(u"Target / source"_s, QString())}
                                << u"Permanently removes this object"_s;
    QTest::addRow("drop no target") << u"DROP"_s << QList<PasteRow>{} << u"Permanently removes this object"_s;
    QTest::addRow("lower-case delete") << u"delete"_s << QList<PasteRow>{} << QString();
    QTest::addRow("select") << u"SELECT"_s << QList<PasteRow>{} << QString();
}

void tst_SQLVisualStatement::riskWarning()
{
    QFETCH(QString, action);
    QFETCH(QList<PasteRow>, metadata);
    QFETCH(QString, warning);
    // No warning and an empty one look alike here; the data rows write both as an empty string.
    QCOMPARE(sqlRiskWarning(action, metadata).value_or(QString()), warning);
}

void tst_SQLVisualStatement::actionRole_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<SQLActionRole>("role");
    // Row names are built from the action through a printf-style format, so a failure names the
    // action concerned.
    for (const char *action : {"SELECT", "WITH"})
        QTest::addRow("%s", action) << QString::fromLatin1(action) << SQLActionRole::read;
    for (const char *action : {"INSERT", "REPLACE", "MERGE"})
        QTest::addRow("%s", action) << QString::fromLatin1(action) << SQLActionRole::add;
    QTest::addRow("UPDATE") << u"UPDATE"_s << SQLActionRole::change;
    for (const char *action : {"DELETE", "TRUNCATE", "DROP"})
        QTest::addRow("%s", action) << QString::fromLatin1(action) << SQLActionRole::remove;
    for (const char *action : {"CREATE", "ALTER"})
        QTest::addRow("%s", action) << QString::fromLatin1(action) << SQLActionRole::schema;
    // The prefix gives the row for the empty action a readable name. Lower-case "delete" belongs
    // here because roles, like warnings, depend on upper case.
    for (const char *action : {"delete", "BEGIN", "SQL", ""})
        QTest::addRow("other %s", action) << QString::fromLatin1(action) << SQLActionRole::other;
}

void tst_SQLVisualStatement::actionRole()
{
    QFETCH(QString, action);
    QFETCH(SQLActionRole, role);
    QCOMPARE(sqlActionRole(action), role);
}

void tst_SQLVisualStatement::targetAndAnalysis()
{
    // Values follow the order of the members: id, action, metadata, sections. "No table" again
    // counts as no target, and without an Analysis row the statement counts as fully analysed.
    SQLVisualStatement statement{1, u"SELECT"_s, {row(u"Operation"_s, u"SELECT"_s), row(u"Target / source"_s, u"No table"_s)}, {}};
    QVERIFY(!statement.target());
    QVERIFY(!statement.isPartlyAnalysed());
    // The Analysis row has to stay last, because the steps below change its value through last().
    statement.metadata = {row(u"Operation"_s, u"SELECT"_s), row(u"Target / source"_s, u"users"_s),
                          row(u"Analysis"_s, u"Detailed preview covers the first 2 MB"_s)};
    QCOMPARE(statement.target(), std::optional(u"users"_s));
    QVERIFY(statement.isPartlyAnalysed());
    statement.metadata.last().value = u"Partial: the parser could not read this statement"_s;
    QVERIFY(statement.isPartlyAnalysed());
    // The row by itself doesn't mean partial analysis; its text decides, and "Complete" is not
    // partial.
    statement.metadata.last().value = u"Complete"_s;
    QVERIFY(!statement.isPartlyAnalysed());
}

void tst_SQLVisualStatement::copyTextPrefersFormattedStatement()
{
    // The table comes first and is what sqlPrimarySection would show for an INSERT, but copying
    // prefers the SQL text, "INSERT 7".
    const SQLVisualStatement insert{1, u"INSERT"_s, {row(u"Operation"_s, u"INSERT"_s)},
                                    {table(u"1 · Rows to insert"_s, {{u"7"_s}}), text(u"1 · Formatted statement"_s, u"INSERT 7"_s)}};
    QCOMPARE(insert.copyText(), u"INSERT 7"_s);
    // With no formatted statement the copy text is that of the section which is there, the table
    // of rows.
    const SQLVisualStatement rowsOnly{1, u"INSERT"_s, {row(u"Operation"_s, u"INSERT"_s)}, {table(u"1 · Rows to insert"_s, {{u"7"_s}})}};
    QCOMPARE(rowsOnly.copyText(), rowsOnly.sections.first().resolvedCopyText());
}

// Unlike the rows of riskWarning_data, these start from SQL, so they also fail when the report's
// titles or row names drift away from what the statement code looks for.
void tst_SQLVisualStatement::warningsFromRealScripts_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("warning");
    QTest::addRow("delete") << u"DELETE FROM users"_s << u"DELETE"_s << u"No WHERE — every row is deleted"_s;
    QTest::addRow("delete where") << u"DELETE FROM users WHERE id = 1"_s << u"DELETE"_s << QString();
    QTest::addRow("update") << u"UPDATE users SET a = 1"_s << u"UPDATE"_s << u"No WHERE — every row is changed"_s;
    QTest::addRow("truncate") << u"TRUNCATE t"_s << u"TRUNCATE"_s << u"Removes all rows"_s;
    // The table name has to travel from the parser through the "Target / source" row into the
    // warning text.
    QTest::addRow("drop") << u"DROP TABLE users"_s << u"DROP"_s << u"Permanently removes users"_s;
    QTest::addRow("select") << u"SELECT name FROM users WHERE id = 1"_s << u"SELECT"_s << QString();
}

void tst_SQLVisualStatement::warningsFromRealScripts()
{
    QFETCH(QString, sql);
    QFETCH(QString, action);
    QFETCH(QString, warning);
    const PasteReport report = sqlPasteReport(sql, SQLDialect::automatic);
    const QList<SQLVisualStatement> statements = SQLVisualStatement::fromReport(report);
    // Must come before first(), which needs a non-empty list; QCOMPARE leaves the test when the
    // count is wrong.
    QCOMPARE(statements.size(), 1);
    QCOMPARE(statements.first().action, action);
    QCOMPARE(sqlRiskWarning(statements.first().action, statements.first().metadata).value_or(QString()), warning);
    // None of these statements inserts rows, so the formatted statement is the block shown, and
    // the section for the whole input gives way to it.
    QCOMPARE(titles(sqlPresentedSections(report)), QStringList{u"1 · Formatted statement"_s});
}

// No window is opened, so a QCoreApplication is enough; the moc include that follows belongs to
// the class defined above.
QTEST_GUILESS_MAIN(tst_SQLVisualStatement)
#include "tst_SQLVisualStatement.moc"
