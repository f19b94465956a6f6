/*
 * Pins down how SQL text is checked, counted and laid out by QelSQLFormatter's static functions,
 * with one table of rows for nearly every rule. The helpers reduce results to comparable values: a
 * finding becomes one string, and a script becomes its list of tokens, so layouts can differ while
 * content must not. Formatting tests compare tokens before and after, and repeat the comparison
 * with sqlparse where Python has it. Those peer checks come after the formatter's own, so a
 * machine without the package still runs the latter before the row is skipped.
 */
#include "DesktopWorkspace/Tools/SQL/QelSQLFormatter.h"

#include "Engines/Text/QelTextTools.h"
#include "PeerProgram.h"

#include <QRegularExpression>
#include <QTest>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;

namespace {

// "L:C message" for a finding, empty for none: one column reads a whole finding.
QString finding(const QString &sql, int dialect)
{
    const std::optional<QelFormatterIssue> issue = QelSQLFormatter::syntaxIssue(sql, dialect);
    if (!issue)
        return {};
    // An absent line or column prints as 0. No expected value holds a 0 position, so a finding
    // that lost its place fails its row.
    return QString::number(issue->line.value_or(0)) + u':' + QString::number(issue->column.value_or(0)) + u' '
        + issue->message;
}

// The dialect constants are positions in QelSQLFormatter::dialectNames(), whose order
// dialectTables() pins: 0 PostgreSQL, 1 MySQL, 3 SQL Server. Reordering that list changes what
// every row here means.
constexpr int postgres = 0;

// The words upper-cased, so a re-cased keyword reads as the same token.
QStringList tokenTexts(const QString &sql, int dialect = 0)
{
    QStringList texts;
    // Only tokens of kind word are upper-cased. Strings, quoted names and operators compare
    // exactly as written, so a formatter that re-cased 'paid' to 'PAID' would fail. The dialect's
    // literals decide where a token ends, so both texts of a comparison must be read with the same
    // dialect.
    for (const QelTextTools::SQLToken &token : QelTextTools::sqlTokens(sql, QelSQLFormatter::literals(dialect)))
        texts.append(token.kind == QelTextTools::SQLToken::Kind::word ? token.text.toUpper() : token.text);
    return texts;
}

// sqlparse's tokens (the lexer behind sqlformat), white space left out and words upper-cased;
// none when it is not installed.
std::optional<QString> sqlparseTokens(const QString &sql)
{
    // flatten() yields the leaf tokens, printed one to a line. Everything is upper-cased here,
    // strings included, so this comparison can't see a change of case inside a literal;
    // tokenTexts() covers that.
    const QString script = u"import sys, sqlparse\n"
                           "for s in sqlparse.parse(sys.stdin.read()):\n"
                           "    print('\\n'.join(t.value.upper() for t in s.flatten() if not t.is_whitespace))"_s;
    // Empty output counts as no answer, as when the import fails and nothing reaches standard
    // output. The loop then tries the interpreter found on the PATH.
    for (const QString &python : {u"/usr/bin/python3"_s, u"python3"_s}) {
        if (const auto printed = peerOutput(python, {u"-c"_s, script}, sql); printed && !printed->isEmpty())
            return printed;
    }
    // The callers turn this into a skip, not a failure.
    return std::nullopt;
}
constexpr int sqlServer = 3;
constexpr int mysql = 1;

} // namespace

// Qt Test runs the private slots as tests and calls a slot ending in _data first to fill the rows
// for the slot of the same name. A renamed test therefore needs its _data slot renamed with it.
class tst_QelSQLFormatter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formatKeepsEveryToken_data();
    void formatKeepsEveryToken();
    void dialectLiterals_data();
    void dialectLiterals();
    void syntaxIssue_data();
    void syntaxIssue();
    void issueDetailNamesTheLine();
    void statementCount_data();
    void statementCount();
    void oneEditApart_data();
    void oneEditApart();
    void keywordCase_data();
    void keywordCase();
    void dialectTables();
    void formatDialectWords_data();
    void formatDialectWords();
    void formatKeepsTypedCase();
    void formatFourSpaceIndent();
    void templatedSQLIsLeftAsWritten_data();
    void templatedSQLIsLeftAsWritten();
    void copyDataStaysAsWritten();
};

// Expected values are in the form finding() gives, with line and column both starting at 1; an
// empty one means the SQL must pass. Many rows come in pairs, a slip that is reported next to a
// similar text that must not be, since a false alarm would block valid SQL.
void tst_QelSQLFormatter::syntaxIssue_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("dialect");
    QTest::addColumn<QString>("expected");

    QTest::newRow("swapped FROM") << u"SELECT id\nFORM users"_s << postgres << u"2:1 expected FROM, found \u201cFORM\u201d"_s;
    QTest::newRow("WHERE missing a letter") << u"SELECT a FROM t WHRE a = 1"_s << postgres
                                            << u"1:17 expected WHERE, found \u201cWHRE\u201d"_s;
    // GRUOP is GROUP with two neighbours swapped, and the BY after it confirms the guess. In the
    // next two rows ORDR has no BY behind it, so it may be a table alias and passes.
    QTest::newRow("GROUP needs BY after it") << u"SELECT a FROM t GRUOP BY a"_s << postgres
                                             << u"1:17 expected GROUP, found \u201cGRUOP\u201d"_s;
    QTest::newRow("ORDR before a column") << u"SELECT a FROM t ORDR a"_s << postgres << QString();
    QTest::newRow("last word has no next word") << u"SELECT a FROM t ORDR"_s << postgres << QString();
    // The kind of statement decides here: VALUE is a slip for VALUES in an INSERT, but an ordinary
    // column name in the SELECT of the next row.
    QTest::newRow("VALUE in an insert") << u"INSERT INTO t (a) VALUE (1)"_s << postgres
                                        << u"1:19 expected VALUES, found \u201cVALUE\u201d"_s;
    QTest::newRow("VALUE in a select") << u"SELECT value FROM t"_s << postgres << QString();
    // FORM is reported in a SELECT or a DELETE. In an UPDATE it is taken as a column name.
    QTest::newRow("form in an update") << u"UPDATE t SET form = 1"_s << postgres << QString();
    // FORMS is two edits from FROM, a swap and an extra letter, so it isn't taken for a slip.
    QTest::newRow("forms beside FROM") << u"SELECT forms FROM t"_s << postgres << QString();
    QTest::newRow("DELETE takes FROM") << u"DELETE FORM t"_s << postgres << u"1:8 expected FROM, found \u201cFORM\u201d"_s;
    // SELEC itself isn't reported, and neither is the FORM after it: with an unknown first word
    // there is no finding at all.
    QTest::newRow("first word never examined") << u"SELEC a FORM t"_s << postgres << QString();
    QTest::newRow("inside a string") << u"SELECT 'FORM' x FROM t WHERE a = 'WHRE'"_s << postgres << QString();
    QTest::newRow("inside a comment") << u"SELECT a -- FORM\nFROM t /* WHRE */"_s << postgres << QString();
    // Positions count from the start of the whole text, not of the statement, so this reads 3:3
    // and not 2:3.
    QTest::newRow("second statement") << u"SELECT 1;\nSELECT a\n  FORM t"_s << postgres
                                      << u"3:3 expected FROM, found \u201cFORM\u201d"_s;
    // An unterminated literal is reported where it opens, column 8, not at the end of the text
    // where it is noticed.
    QTest::newRow("unterminated string") << u"SELECT 'abc"_s << postgres << u"1:8 unterminated string"_s;
    // After 'it the first two quotes are a doubled quote inside the string and the third closes
    // it. The next row has only the pair, so nothing closes the string.
    QTest::newRow("doubled quote at the end") << u"SELECT 'it'''"_s << postgres << QString();
    QTest::newRow("string ending in a doubled quote") << u"SELECT 'it''"_s << postgres << u"1:8 unterminated string"_s;
    QTest::newRow("unterminated quoted name") << u"SELECT \"a"_s << postgres << u"1:8 unterminated quoted name"_s;
    QTest::newRow("unterminated backtick") << u"SELECT `a"_s << postgres << u"1:8 unterminated quoted name"_s;
    QTest::newRow("unterminated comment") << u"SELECT 1 /* no end"_s << postgres << u"1:10 unterminated comment"_s;
    QTest::newRow("unexpected paren") << u"SELECT 1)"_s << postgres << u"1:9 unexpected \u201c)\u201d"_s;
    // The semicolon ends the statement, so a paren still open there is missing its partner. The
    // position is that of the open paren, column 8.
    QTest::newRow("missing paren at the semicolon") << u"SELECT (1;"_s << postgres << u"1:8 missing \u201c)\u201d"_s;
    // Two parens are open, at columns 8 and 12. One finding is given, for the inner one.
    QTest::newRow("innermost open paren") << u"SELECT (a, (b"_s << postgres << u"1:12 missing \u201c)\u201d"_s;
    QTest::newRow("paren in a string") << u"SELECT ')' FROM t"_s << postgres << QString();
    QTest::newRow("semicolon in a name") << u"SELECT \"a;(\" FROM t"_s << postgres << QString();
    // Under SQL Server [a)] is one quoted name and its paren is text. Under PostgreSQL, in the
    // next row, the brackets quote nothing, so the paren at column 10 has no partner.
    QTest::newRow("brackets quote under SQL Server") << u"SELECT [a)] FROM t"_s << sqlServer << QString();
    QTest::newRow("brackets are plain elsewhere") << u"SELECT [a)] FROM t"_s << postgres
                                                  << u"1:10 unexpected \u201c)\u201d"_s;
    QTest::newRow("first ] ends the name") << u"SELECT [a]]) FROM t"_s << sqlServer << u"1:12 unexpected \u201c)\u201d"_s;
    QTest::newRow("unterminated bracket") << u"SELECT [a"_s << sqlServer << u"1:8 unterminated quoted name"_s;
    QTest::newRow("block comment moves lines") << u"SELECT a /* one\ntwo */ FORM t"_s << postgres
                                               << u"2:8 expected FROM, found \u201cFORM\u201d"_s;
    QTest::newRow("CR LF is one line break") << u"SELECT a\r\n  FORM t"_s << postgres
                                             << u"2:3 expected FROM, found \u201cFORM\u201d"_s;
    QTest::newRow("line comment ends at CR LF") << u"SELECT a -- note\r\nFORM t"_s << postgres
                                                << u"2:1 expected FROM, found \u201cFORM\u201d"_s;
    // The e with its combining accent is one character and the emoji another, so FORM is at column
    // 13. Counting UTF-16 units would give 15, as each of the two takes two units.
    QTest::newRow("columns count characters") << u"SELECT 'e\u0301\U0001F600' FORM t"_s << postgres
                                              << u"1:13 expected FROM, found \u201cFORM\u201d"_s;
    QTest::newRow("known dialect words pass") << u"SELECT a FROM t PIVOT x"_s << postgres << QString();
    QTest::newRow("short words pass") << u"SELECT a FROM t AS FR"_s << postgres << QString();
    // Leading blank lines must not be trimmed before counting, or this would read 1:10.
    QTest::newRow("leading blank lines keep lines") << u"\n\nSELECT a FORM t"_s << postgres
                                                    << u"3:10 expected FROM, found \u201cFORM\u201d"_s;
}

void tst_QelSQLFormatter::syntaxIssue()
{
    QFETCH(QString, sql);
    QFETCH(int, dialect);
    QFETCH(QString, expected);
    QCOMPARE(finding(sql, dialect), expected);
}

void tst_QelSQLFormatter::issueDetailNamesTheLine()
{
    const auto issue = QelSQLFormatter::syntaxIssue(u"SELECT a\nFORM t"_s, postgres);
    // QVERIFY returns from the test on failure, so the dereferences below are reached only with a
    // finding present.
    QVERIFY(issue);
    // The detail names the line alone; the column appears in locationTitle().
    QCOMPARE(issue->detail, u"Line 2: expected FROM, found \u201cFORM\u201d"_s);
    QCOMPARE(QelFormatterIssue::locationTitle(*issue), u"Line 2, column 1"_s);
}

// The count is of statements with content. A last statement needs no semicolon, comments alone
// make none, and text cut off inside a string gives 0.
void tst_QelSQLFormatter::statementCount_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("dialect");
    QTest::addColumn<int>("count");

    QTest::newRow("two terminated") << u"SELECT 1; SELECT 2;"_s << postgres << 2;
    QTest::newRow("last one open") << u"SELECT 1; SELECT 2"_s << postgres << 2;
    QTest::newRow("comments only") << u"-- a\n/* b */"_s << postgres << 0;
    QTest::newRow("unterminated string") << u"SELECT 'x"_s << postgres << 0;
    QTest::newRow("semicolon in a string") << u"SELECT ';'"_s << postgres << 1;
    // The brackets quote nothing here, so the semicolon splits the text into "SELECT [a" and "b]
    // FROM t".
    QTest::newRow("bracketed semicolon, PostgreSQL") << u"SELECT [a;b] FROM t"_s << postgres << 2;
    // The count reads the text as the chosen dialect does: one statement under SQL Server.
    QTest::newRow("bracketed semicolon, SQL Server") << u"SELECT [a;b] FROM t"_s << sqlServer << 1;
    QTest::newRow("empty") << QString() << postgres << 0;
}

void tst_QelSQLFormatter::statementCount()
{
    QFETCH(QString, sql);
    QFETCH(int, dialect);
    QFETCH(int, count);
    QCOMPARE(QelSQLFormatter::statementCount(sql, dialect), count);
}

// One edit is a letter added, dropped or replaced, or two neighbours swapped. Equal words are not
// one edit apart, so a correctly spelled keyword is never its own misspelling.
void tst_QelSQLFormatter::oneEditApart_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("apart");

    QTest::newRow("equal") << u"FROM"_s << u"FROM"_s << false;
    QTest::newRow("one substitution") << u"FRIM"_s << u"FROM"_s << true;
    // The swap counts as one edit. Taken as replacements, O for R and R for O, it would be two,
    // and the commonest slip in these tests would go unseen.
    QTest::newRow("neighbours swapped") << u"FORM"_s << u"FROM"_s << true;
    // Only neighbours may swap: exchanging the first and last letters doesn't count.
    QTest::newRow("far swap") << u"MROF"_s << u"FROM"_s << false;
    QTest::newRow("two substitutions") << u"FXXM"_s << u"FROM"_s << false;
    QTest::newRow("one missing") << u"WHRE"_s << u"WHERE"_s << true;
    QTest::newRow("one extra") << u"WHEERE"_s << u"WHERE"_s << true;
    QTest::newRow("extra at the end") << u"FROMS"_s << u"FROM"_s << true;
    QTest::newRow("two missing") << u"WHE"_s << u"WHERE"_s << false;
    // One letter short and one changed makes two edits, although the lengths differ by only one.
    QTest::newRow("missing and changed") << u"WHRA"_s << u"WHERE"_s << false;
    QTest::newRow("an accented letter is one character") << u"FRO\u0301M"_s << u"FROM"_s << true;
}

void tst_QelSQLFormatter::oneEditApart()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, apart);
    QCOMPARE(QelSQLFormatter::isOneEditApart(a, b), apart);
    // The relation must hold both ways round. Swapping the arguments also turns each
    // missing-letter row into an extra-letter one.
    QCOMPARE(QelSQLFormatter::isOneEditApart(b, a), apart);
}

// Only whole words found in the keyword set given by the test change case. That is why select
// stays lower-case in the first row although upper is asked for.
void tst_QelSQLFormatter::keywordCase_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("upper");
    QTest::addColumn<QString>("expected");

    QTest::newRow("words re-cased") << u"select x::jsonb, Pivot"_s << true << u"select x::JSONB, PIVOT"_s;
    QTest::newRow("lower") << u"PIVOT Jsonb"_s << false << u"pivot jsonb"_s;
    // The underscore and the trailing s belong to the word, so neither JSONB nor ARRAY matches
    // inside a longer one.
    QTest::newRow("inside words") << u"jsonb_col arrays"_s << true << u"jsonb_col arrays"_s;
    QTest::newRow("strings and names") << u"'jsonb' \"pivot\" `pivot`"_s << true << u"'jsonb' \"pivot\" `pivot`"_s;
    // After the doubled quote the scan must still know where the string ends: the jsonb before the
    // last quote is text, the one after it a keyword.
    QTest::newRow("after a doubled quote") << u"'it''s jsonb' jsonb"_s << true << u"'it''s jsonb' JSONB"_s;
    QTest::newRow("comments") << u"-- jsonb\n/* pivot */ pivot"_s << true << u"-- jsonb\n/* pivot */ PIVOT"_s;
    // The accented letter is part of the word. A word boundary that knew only ASCII letters would
    // find jsonb here and re-case half a name.
    QTest::newRow("after a letter outside ASCII") << u"\u00e9jsonb jsonb\u00e9"_s << true << u"\u00e9jsonb jsonb\u00e9"_s;
}

void tst_QelSQLFormatter::keywordCase()
{
    QFETCH(QString, text);
    QFETCH(bool, upper);
    QFETCH(QString, expected);
    // The set holds upper-case words, while the text is matched in any case: Pivot and Jsonb are
    // both found.
    const QSet<QString> keywords{u"JSONB"_s, u"PIVOT"_s, u"ARRAY"_s};
    QCOMPARE(QelSQLFormatter::applyKeywordCase(text, keywords, upper), expected);
}

void tst_QelSQLFormatter::dialectTables()
{
    QCOMPARE(QelSQLFormatter::dialectNames(),
             (QStringList{u"PostgreSQL"_s, u"MySQL"_s, u"SQLite"_s, u"SQL Server"_s, u"BigQuery"_s, u"Snowflake"_s}));
    // A number outside the table is clamped to the nearest end, -1 to 0 and 9 to 5, so a bad
    // stored setting still names a dialect.
    QCOMPARE(QelSQLFormatter::dialectName(-1), u"PostgreSQL"_s);
    QCOMPARE(QelSQLFormatter::dialectName(9), u"Snowflake"_s);
    const auto &lists = QelSQLFormatter::dialectKeywords();
    // The keyword lists share their indexes with dialectNames(), so a new dialect needs an entry
    // in both at the same place. Below, 4 is BigQuery and 5 is Snowflake.
    QCOMPARE(lists.size(), 6);
    QVERIFY(lists[4].contains(u"QUALIFY"_s) && lists[5].contains(u"QUALIFY"_s));
    QVERIFY(!lists[0].contains(u"QUALIFY"_s));
}

// For keywordCase, 0 gives upper case, 1 lower case and 2 the case as typed. Both pieces are
// searched for case-sensitively: the right spelling must be there and the other spelling gone.
void tst_QelSQLFormatter::formatDialectWords_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("dialect");
    QTest::addColumn<int>("keywordCase");
    QTest::addColumn<QString>("present");
    QTest::addColumn<QString>("absent");

    const QString cast = u"select payload::jsonb from events"_s;
    QTest::newRow("jsonb under PostgreSQL") << cast << 0 << 0 << u"JSONB"_s << u"jsonb"_s;
    // The same text as the row above, but jsonb is no MySQL keyword, so it is left as typed even
    // with upper case asked for.
    QTest::newRow("jsonb under MySQL") << cast << 1 << 0 << u"jsonb"_s << u"JSONB"_s;
    const QString qualify = u"select a from t qualify row_number() over (order by a) = 1"_s;
    QTest::newRow("qualify under BigQuery") << qualify << 4 << 0 << u"QUALIFY"_s << u"qualify"_s;
    QTest::newRow("qualify under Snowflake") << qualify << 5 << 0 << u"QUALIFY"_s << u"qualify"_s;
    QTest::newRow("qualify under SQLite") << qualify << 2 << 0 << u"qualify"_s << u"QUALIFY"_s;
    QTest::newRow("lower-case PIVOT") << u"SELECT * FROM t PIVOT (x)"_s << 3 << 1 << u"pivot"_s << u"PIVOT"_s;
    // Formatting clamps the dialect as dialectName() does, so the keywords used match the name
    // shown.
    QTest::newRow("below the table acts as PostgreSQL") << cast << -1 << 0 << u"JSONB"_s << u"jsonb"_s;
    QTest::newRow("above the table acts as Snowflake") << qualify << 9 << 0 << u"QUALIFY"_s << u"qualify"_s;
    // The quotes are part of the searched pieces, so it is the literal that is checked.
    QTest::newRow("inside a string") << u"select 'jsonb' from t"_s << 0 << 0 << u"'jsonb'"_s << u"'JSONB'"_s;
}

void tst_QelSQLFormatter::formatDialectWords()
{
    QFETCH(QString, sql);
    QFETCH(int, dialect);
    QFETCH(int, keywordCase);
    QFETCH(QString, present);
    QFETCH(QString, absent);
    const QString formatted = QelSQLFormatter::format(sql, dialect, keywordCase, 0, false);
    QVERIFY2(formatted.contains(present), qPrintable(formatted));
    QVERIFY2(!formatted.contains(absent), qPrintable(formatted));
}

void tst_QelSQLFormatter::formatKeepsTypedCase()
{
    // Arguments are dialect 4 (BigQuery), case 2 (as typed), indent 0 (two spaces) and no
    // minifying.
    const QString formatted = QelSQLFormatter::format(u"Select payload::JsonB From t Qualify x"_s, 4, 2, 0, false);
    for (const QString &word : {u"Select"_s, u"JsonB"_s, u"From"_s, u"Qualify"_s})
        QVERIFY2(formatted.contains(word), qPrintable(formatted));
}

void tst_QelSQLFormatter::formatFourSpaceIndent()
{
    const QString sql = u"select a, b from t where a = 1 and b in (select c from u where d = 2)"_s;
    const QStringList two = QelSQLFormatter::format(sql, 0, 0, 0, false).split(u'\n');
    const QStringList four = QelSQLFormatter::format(sql, 0, 0, 1, false).split(u'\n');
    // The width may change only the leading spaces. If it also changed where lines break,
    // comparing line by line below would be meaningless.
    QCOMPARE(four.size(), two.size());
    bool indented = false;
    for (qsizetype i = 0; i < two.size(); ++i) {
        // The index is -1 for a blank line and 0 for one without indentation; both have nothing to
        // widen and are skipped.
        const qsizetype lead = two[i].indexOf(QRegularExpression(u"\\S"_s));
        if (lead <= 0)
            continue;
        indented = true;
        // Each pair of leading spaces becomes four and an odd one is kept: 4 becomes 8, and 5
        // becomes 5 / 2 * 4 + 1 = 9.
        QCOMPARE(four[i], QString(lead / 2 * 4 + lead % 2, u' ') + two[i].mid(lead));
    }
    // Without this the loop would also pass for a layout that indents nothing.
    QVERIFY(indented);
    // Minified text has no indentation to widen.
    QCOMPARE(QelSQLFormatter::format(sql, 0, 0, 1, true), QelSQLFormatter::format(sql, 0, 0, 0, true));
}

// PostgreSQL as people paste it. The layout may move tokens between lines but never split,
// join, drop or reorder one: the output reads as the same tokens here and under sqlparse,
// the lexer of sqlformat (whose `sqlformat -r -k upper` keeps `payload->>'status'`, `@>`,
// `#>>` and `~*` whole and upper-cases OVER-less window words as PARTITION BY and NULLS LAST).
void tst_QelSQLFormatter::formatKeepsEveryToken_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("expected");
    QTest::addRow("JSON and array operators")
        << u"select id from orders where payload->>'status' = 'paid' and tags @> array['x'] and doc #>> '{a,b}' is not null and name ~* '^a'"_s
        << QStringList{u"->>"_s, u"@>"_s, u"#>>"_s, u"~*"_s};
    // The expected pieces fix the layout as well as the words: no space between OVER and its
    // paren, the window kept on one line, and the CTE's body indented by two.
    QTest::addRow("window and CTE")
        << u"with monthly as (select date_trunc('month', created_at) as month, count(*) as n from orders group by 1), ranked as (select *, rank() over(partition by month order by n desc nulls last) as r from monthly) select * from ranked where r <= 3 order by month nulls last;"_s
        << QStringList{u"OVER(PARTITION BY month ORDER BY n DESC NULLS LAST)"_s, u"WITH monthly AS (\n  SELECT"_s,
                       u"\n  SELECT\n    *,\n"_s};
    // sqlformat -r indents each of these sub-queries past the query around it.
    QTest::addRow("sub-queries inside a CTE")
        << u"with a as (select x from (select y as x from t where y->>'k' = 'v') s where x in (select z from u)) select * from a"_s
        << QStringList{u"\n  FROM (\n    SELECT\n      y AS x\n    FROM t\n"_s, u"\n  ) s\n  WHERE x IN (\n    SELECT\n"_s,
                       u"->>"_s};
    // The minus signs in -1 and -2 are not among the pieces; the token comparison in the test is
    // what covers them.
    QTest::addRow("negation, ranges and casts")
        << u"select a::text, b !~* 'x', c <-> d, e && f, g || h from t where x = -1 and y between -2 and 3"_s
        << QStringList{u"!~*"_s, u"<->"_s, u"&&"_s, u"::"_s};
}

void tst_QelSQLFormatter::formatKeepsEveryToken()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, expected);
    const QString formatted = QelSQLFormatter::format(sql, postgres, 0, 0, false);
    for (const QString &piece : expected)
        QVERIFY2(formatted.contains(piece), qPrintable(piece + u" in\n"_s + formatted));
    // Equal token lists mean that only white space and the case of words have changed.
    QCOMPARE(tokenTexts(formatted), tokenTexts(sql));
    // Formatting its own output must change nothing, so pressing the button twice is harmless.
    QCOMPARE(QelSQLFormatter::format(formatted, postgres, 0, 0, false), formatted);
    QCOMPARE(tokenTexts(QelSQLFormatter::format(sql, postgres, 0, 0, true)), tokenTexts(sql));
    const auto before = sqlparseTokens(sql);
    if (!before)
        QSKIP("sqlparse (the sqlformat package) is not installed");
    // sqlparse keeps the white space inside a token of several words (NOT NULL).
    QCOMPARE(sqlparseTokens(formatted)->simplified(), before->simplified());
}

// A dialect's literals are tokens as written: a PostgreSQL function body between $$, an E'…'
// string and a MySQL string with backslash escapes are laid out untouched, their ";" ends no
// statement, and a mysqldump header is SQL. The statement count is the one sqlparse gives.
void tst_QelSQLFormatter::dialectLiterals_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("dialect");
    QTest::addColumn<int>("statements");
    QTest::addColumn<QString>("kept"); // a piece the formatted text holds as written

    // Eight semicolons but four statements: three stand inside the $$ body and one inside $body$.
    // The named tag must be matched by the same tag, not by any dollar sign.
    const QString function =
        u"CREATE OR REPLACE FUNCTION touch() RETURNS trigger AS $$\nBEGIN\n  NEW.updated_at := now();\n"
        "  RETURN NEW;\nEND;\n$$ LANGUAGE plpgsql;\n"
        "CREATE TRIGGER t BEFORE UPDATE ON a FOR EACH ROW EXECUTE FUNCTION touch();\n"
        "DO $body$ BEGIN PERFORM 1; END $body$;\nSELECT 1;"_s;
    QTest::addRow("PostgreSQL function bodies") << function << postgres << 4
                                                << u"$$\nBEGIN\n  NEW.updated_at := now();\n  RETURN NEW;\nEND;\n$$"_s;
    QTest::addRow("assignment outside a body") << u"SELECT x := 1"_s << postgres << 1 << u":="_s;
    // The backslash escapes the quote, so the literal runs on to the quote after s. Ending it at
    // the backslash would turn every later quote in the line round.
    QTest::addRow("escape string") << u"SELECT E'it\\'s', 'plain' FROM t;"_s << postgres << 1 << u"E'it\\'s'"_s;
    // The same escape in a plain string, which MySQL allows. If the string ended early, the --
    // would start a comment and swallow the rest of the line.
    QTest::addRow("MySQL backslash escape")
        << u"INSERT INTO t VALUES ('it\\'s -- not a comment', 2);\nSELECT 1;"_s << mysql << 2
        << u"'it\\'s -- not a comment'"_s;
    QTest::addRow("mysqldump header")
        << u"/*!40101 SET @OLD_CHARACTER_SET_CLIENT=@@CHARACTER_SET_CLIENT */;\n/*!50503 SET NAMES utf8mb4 */;\n"
           "DROP TABLE IF EXISTS `t`;\nCREATE TABLE `t` (`id` int NOT NULL) ENGINE=InnoDB;"_s
        << mysql << 4 << u"/*!50503 SET NAMES utf8mb4 */;"_s;
}

void tst_QelSQLFormatter::dialectLiterals()
{
    QFETCH(QString, sql);
    QFETCH(int, dialect);
    QFETCH(int, statements);
    QFETCH(QString, kept);
    QVERIFY(QelTextTools::opensSQLStatement(sql));
    QCOMPARE(finding(sql, dialect), QString());
    QCOMPARE(QelSQLFormatter::statementCount(sql, dialect), statements);
    // Both upper case and case as typed are tried, since re-casing is what could reach into a
    // literal.
    for (const int keywordCase : {0, 2}) {
        const QString formatted = QelSQLFormatter::format(sql, dialect, keywordCase, 0, false);
        QVERIFY2(formatted.contains(kept), qPrintable(formatted));
        QCOMPARE(tokenTexts(formatted, dialect), tokenTexts(sql, dialect));
        QCOMPARE(tokenTexts(QelSQLFormatter::format(sql, dialect, keywordCase, 0, true), dialect), tokenTexts(sql, dialect));
        // Layout must not create or lose a statement, so the formatted text is counted again.
        QCOMPARE(QelSQLFormatter::statementCount(formatted, dialect), statements);
    }
    const auto before = sqlparseTokens(sql);
    if (!before)
        QSKIP("sqlparse (the sqlformat package) is not installed");
    const QString formatted = QelSQLFormatter::format(sql, dialect, 0, 0, false);
    QCOMPARE(sqlparseTokens(formatted)->simplified(), before->simplified());
    const QString script = u"import sys, sqlparse\nprint(len(sqlparse.split(sys.stdin.read())))"_s;
    // A peer that fails yields an empty string, which converts to 0 and matches no row.
    QCOMPARE(peerOutput(u"/usr/bin/python3"_s, {u"-c"_s, script}, sql).value_or(QString()).trimmed().toInt(), statements);
}

// A dbt model's Jinja is filled in before the SQL exists. `sqlformat -r -k upper` lays the
// model out anyway, re-casing the tag's words ({% IF is_incremental() %}) and joining
// {% endif %} onto the line above; the tool gives the text back as written and says why.
void tst_QelSQLFormatter::templatedSQLIsLeftAsWritten_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("templated");
    QTest::addColumn<QString>("sqlformat"); // a piece of sqlformat's layout, for a template
    QTest::addRow("dbt incremental model")
        << u"select {{ ref('orders') }}.id, sum(amount) as total from {{ ref('orders') }}\n{% if is_incremental() %}\n"
           "where created_at > (select max(created_at) from {{ this }})\n{% endif %}\ngroup by 1"_s
        << true << u"{% IF is_incremental() %}"_s;
    QTest::addRow("config block first") << u"{{ config(materialized='table') }}\n\nselect id from {{ source('app', 'users') }}"_s
                                        << true << u"FROM {{ source('app', 'users') }}"_s;
    // The trimming forms {%- and -%} and the {# #} comment must be recognised too, even when the
    // comment comes before the first SQL word.
    QTest::addRow("Jinja comment and whitespace control")
        << u"{# staging #}\nselect *\nfrom t\n{%- if var('full') -%} where 1 = 1 {%- endif -%}"_s << true
        << u"{%- IF var('full') -%}"_s;
    // Doubled braces alone prove nothing: here they sit inside a quoted literal. In the next row
    // there is a real tag, but the text around it isn't SQL.
    QTest::addRow("PostgreSQL array literal") << u"select '{{1,2},{3,4}}'::int[] as m"_s << false << QString();
    QTest::addRow("a template that isn't SQL") << u"Hello {{ name }}, welcome"_s << false << QString();
}

void tst_QelSQLFormatter::templatedSQLIsLeftAsWritten()
{
    QFETCH(QString, sql);
    QFETCH(bool, templated);
    QFETCH(QString, sqlformat);
    QCOMPARE(QelSQLFormatter::isTemplated(sql), templated);
    // The remaining checks are for templates only; the other rows carry no sqlformat piece.
    if (!templated)
        return;
    // Neither layout nor minifying may touch a template, not even its white space.
    QCOMPARE(QelSQLFormatter::format(sql, postgres, 0, 0, false), sql);
    QCOMPARE(QelSQLFormatter::format(sql, postgres, 0, 0, true), sql);
    const auto peer = peerOutput(u"sqlformat"_s, {u"-r"_s, u"-k"_s, u"upper"_s, u"-"_s}, sql);
    if (!peer)
        QSKIP("sqlformat is not installed");
    QVERIFY2(peer->contains(sqlformat), qPrintable(*peer));
}

// A pg_dump's COPY rows are data: they are valid as they stand, stay byte for byte between the
// SQL laid out around them, and count as no statements. They read as an unterminated string.
void tst_QelSQLFormatter::copyDataStaysAsWritten()
{
    // The rows hold what would upset a SQL reader: a lone apostrophe, backslashes and a semicolon.
    // The line with \. ends the data.
    const QString rows = u"1\tit's\t\\N\n2\tC:\\dir\\\tx;y\n\\.\n"_s;
    const QString dump = u"--\n-- PostgreSQL database dump\n--\nSET standard_conforming_strings = on;\n"
                         u"create table public.notes (id integer, body text, path text);\n"
                         u"COPY public.notes (id, body, path) FROM stdin;\n"_s
        + rows + u"select count(*) from public.notes;\n"_s;
    QCOMPARE(QelSQLFormatter::syntaxIssue(dump, postgres), std::nullopt);
    // SET, create table, COPY and select. The semicolon inside the second data row adds none.
    QCOMPARE(QelSQLFormatter::statementCount(dump, postgres), 4);
    for (const bool minify : {false, true}) {
        const QString formatted = QelSQLFormatter::format(dump, postgres, 1, 0, minify);
        // The line break after stdin; must survive minifying too, because the data starts on the
        // next line.
        QVERIFY2(formatted.contains(u"stdin;\n"_s + rows), qPrintable(formatted));
        // The SQL after the \. line is still laid out, so the data hasn't swallowed it.
        QVERIFY2(formatted.contains(u"count(*)"_s), qPrintable(formatted));
        // The output must be readable as COPY data again, now with its keywords in lower case.
        QCOMPARE(QelSQLFormatter::syntaxIssue(formatted, postgres), std::nullopt);
    }
}

// No widgets are used, so the test runs without a GUI application. The .moc include below is
// needed because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(tst_QelSQLFormatter)
#include "tst_QelSQLFormatter.moc"
