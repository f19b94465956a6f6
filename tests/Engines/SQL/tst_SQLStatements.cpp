#include "Engines/SQL/SQLStatements.h"

#include "PeerProgram.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace WorkspaceFeature;

namespace {

// How many statements sqlparse (the library behind sqlformat) splits `sql` into, leaving out
// those of nothing but white space, comments and semicolons; none when it is not installed.
std::optional<int> sqlparseCount(const QString &sql)
{
    const QString script = u"import sys, sqlparse\n"
                           "from sqlparse import tokens as T\n"
                           "print(sum(1 for s in sqlparse.parse(sys.stdin.read()) if any(not t.is_whitespace and "
                           "t.ttype not in T.Comment and not (t.ttype is T.Punctuation and t.value == ';') "
                           "for t in s.flatten())))"_s;
    for (const QString &python : {u"/usr/bin/python3"_s, u"python3"_s}) {
        if (const auto printed = peerOutput(python, {u"-c"_s, script}, sql); printed && !printed->trimmed().isEmpty())
            return printed->trimmed().toInt();
    }
    return std::nullopt;
}

QStringList statementsOf(const QString &sql, SQLDialect dialect)
{
    QStringList statements;
    for (const SQLStatementRange &range : sqlStatementRanges(sql, dialect))
        statements.append(sql.sliced(range.from, range.to - range.from));
    return statements;
}

} // namespace

class tst_SQLStatements : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void split_data();
    void split();
    void nameSamples_data();
    void nameSamples();
    void reducedStatement_data();
    void reducedStatement();
    void cardWords();
};

void tst_SQLStatements::split_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<SQLDialect>("dialect");
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<bool>("asSqlparse"); // whether sqlparse finds as many

    const auto row = [](const char *name, const QString &sql, QStringList statements, bool asSqlparse = true,
                        SQLDialect dialect = SQLDialect::automatic) {
        QTest::addRow("%s", name) << sql << dialect << statements << asSqlparse;
    };
    row("quotes and names", u"SELECT 'a;b', \"c;d\", `e;f` FROM t; SELECT 2;"_s,
        {u"SELECT 'a;b', \"c;d\", `e;f` FROM t;"_s, u"SELECT 2;"_s});
    row("doubled quotes", u"SELECT 'it''s; here'; SELECT 2"_s, {u"SELECT 'it''s; here';"_s, u"SELECT 2"_s});
    row("backslash escapes of MySQL strings", u"INSERT INTO t VALUES ('a\\';b'); SELECT \"c\\\";d\" FROM t;"_s,
        {u"INSERT INTO t VALUES ('a\\';b');"_s, u"SELECT \"c\\\";d\" FROM t;"_s});
    row("dollar-quoted body", u"CREATE FUNCTION f() RETURNS int AS $$ SELECT 1; SELECT 2; $$ LANGUAGE sql;\nSELECT f();"_s,
        {u"CREATE FUNCTION f() RETURNS int AS $$ SELECT 1; SELECT 2; $$ LANGUAGE sql;"_s, u"SELECT f();"_s});
    row("tagged dollar quote", u"DO $body$ BEGIN RAISE NOTICE 'a;b'; END $body$; SELECT 1;"_s,
        {u"DO $body$ BEGIN RAISE NOTICE 'a;b'; END $body$;"_s, u"SELECT 1;"_s});
    row("dollar parameters open no quote", u"SELECT $1, $2 FROM t WHERE a = $1; SELECT 2;"_s,
        {u"SELECT $1, $2 FROM t WHERE a = $1;"_s, u"SELECT 2;"_s});
    row("comments", u"-- one; two\nSELECT 1; /* three; */ SELECT 2;\n-- trailing;"_s,
        {u"-- one; two\nSELECT 1;"_s, u"/* three; */ SELECT 2;"_s});
    row("MySQL # comments", u"# note; here\nSELECT 1;\n# another; one\nSELECT 2;"_s,
        {u"# note; here\nSELECT 1;"_s, u"# another; one\nSELECT 2;"_s});
    row("# within a line of MySQL", u"SELECT 1; # note; here\nSELECT 2;"_s, {u"SELECT 1;"_s, u"# note; here\nSELECT 2;"_s},
        true, SQLDialect::mysql);
    row("# within a line of PostgreSQL is an operator", u"SELECT data #> '{a}' FROM t; SELECT 2;"_s,
        {u"SELECT data #> '{a}' FROM t;"_s, u"SELECT 2;"_s});
    row("only comments", u"-- nothing;\n/* here; */"_s, {});
    row("empty statements", u";;SELECT 1;;"_s, {u"SELECT 1;"_s});
    // sqlparse reads the procedure's BEGIN ... END as one block, the DELIMITER lines as words.
    row("DELIMITER in a MySQL dump",
        u"DELIMITER //\nCREATE PROCEDURE p()\nBEGIN\n  SELECT 1;\n  SELECT 2;\nEND//\nDELIMITER ;\nCALL p();"_s,
        {u"CREATE PROCEDURE p()\nBEGIN\n  SELECT 1;\n  SELECT 2;\nEND"_s, u"CALL p();"_s});
    row("DELIMITER $$ before a dollar sign", u"DELIMITER $$\nSELECT '$$'$$\nSELECT 2$$\nDELIMITER ;\nSELECT 3;"_s,
        {u"SELECT '$$'"_s, u"SELECT 2"_s, u"SELECT 3;"_s}, false);
    // sqlparse knows GO as a word only.
    row("T-SQL GO", u"SELECT 1\nGO\nSELECT 2\ngo 3\nSELECT 3\n"_s, {u"SELECT 1"_s, u"SELECT 2"_s, u"SELECT 3"_s}, false,
        SQLDialect::tsql);
    row("GO within a line", u"SELECT 1 GO\nSELECT 2;"_s, {u"SELECT 1 GO\nSELECT 2;"_s});
    // mysqldump's header: MySQL runs the /*! ... */ comments, so each is a statement, as the
    // mysql client and sqlparse read them; a plain comment alone is none.
    row("mysqldump's executable comments",
        u"/*!40101 SET @OLD_CHARACTER_SET_CLIENT=@@CHARACTER_SET_CLIENT */;\n/*!50503 SET NAMES utf8mb4 */;\n"
        "/* plain */;\nDROP TABLE IF EXISTS `t`;"_s,
        {u"/*!40101 SET @OLD_CHARACTER_SET_CLIENT=@@CHARACTER_SET_CLIENT */;"_s, u"/*!50503 SET NAMES utf8mb4 */;"_s,
         u"DROP TABLE IF EXISTS `t`;"_s},
        false, SQLDialect::mysql);
    // Strings longer than a few characters, with their escapes and doubled quotes at every
    // offset of the string, as the rows of a dump hold them.
    row("long strings with escapes and doubled quotes",
        u"INSERT INTO t VALUES ('it''s the customer''s note; kept', 'C:\\\\orders\\\\2026; here', "
        "'1234567\\';x', '12345678\\';x', '123456789'';x', '\\\\'); SELECT 2;"_s,
        {u"INSERT INTO t VALUES ('it''s the customer''s note; kept', 'C:\\\\orders\\\\2026; here', "
         "'1234567\\';x', '12345678\\';x', '123456789'';x', '\\\\');"_s,
         u"SELECT 2;"_s});
    row("a back-quoted name keeps its backslashes", u"SELECT `a long\\name\\` FROM t; SELECT 2;"_s,
        {u"SELECT `a long\\name\\` FROM t;"_s, u"SELECT 2;"_s}, false);
    row("a backslash at the end of an unclosed string", u"SELECT 'a long string; SELECT 2;\\"_s,
        {u"SELECT 'a long string; SELECT 2;\\"_s}, false);
    // An unclosed quote hides the rest; sqlparse reads the quote as an error and splits on.
    row("an unclosed quote runs to the end", u"SELECT 'a; SELECT 2;"_s, {u"SELECT 'a; SELECT 2;"_s}, false);
}

void tst_SQLStatements::split()
{
    QFETCH(QString, sql);
    QFETCH(SQLDialect, dialect);
    QFETCH(QStringList, statements);
    QFETCH(bool, asSqlparse);
    QCOMPARE(statementsOf(sql, dialect), statements);
    if (!asSqlparse)
        return;
    const auto peer = sqlparseCount(sql);
    if (!peer)
        QSKIP("sqlparse (the sqlformat package) is not installed");
    QCOMPARE(*peer, statements.size());
}

// Statements with one key name the same tables and columns; statements that may name other
// ones have keys of their own.
void tst_SQLStatements::nameSamples_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("sameKey");

    QTest::addRow("other values, other row counts")
        << u"INSERT INTO t (a, b) VALUES (1, 'x'), (2, 'y');"_s << u"INSERT INTO t (a, b) VALUES (3.5, 'z');"_s << true;
    QTest::addRow("another table") << u"INSERT INTO t (a) VALUES (1);"_s << u"INSERT INTO u (a) VALUES (1);"_s << false;
    QTest::addRow("a row holding a query")
        << u"INSERT INTO t (a) VALUES (1), ((SELECT x FROM u));"_s << u"INSERT INTO t (a) VALUES (1);"_s << false;
    QTest::addRow("a row of another shape")
        << u"INSERT INTO t VALUES (1, 2), (3);"_s << u"INSERT INTO t VALUES (1, 2);"_s << false;
    QTest::addRow("an IN list of numbers") << u"SELECT a FROM t WHERE a IN (1, 2, 3)"_s << u"SELECT a FROM t WHERE a IN (4)"_s << true;
    QTest::addRow("an IN list with a name") << u"SELECT a FROM t WHERE a IN (1, b)"_s << u"SELECT a FROM t WHERE a IN (1)"_s << false;
    QTest::addRow("double quotes are names") << u"SELECT \"a\" FROM t"_s << u"SELECT \"b\" FROM t"_s << false;
    QTest::addRow("numbers and strings") << u"SELECT a FROM t WHERE a = 1"_s << u"SELECT a FROM t WHERE a = 'x'"_s << true;
    QTest::addRow("comments and white space") << u"SELECT a /* x */ FROM t"_s << u"SELECT a\n  FROM t -- y"_s << true;
    QTest::addRow("case of a name") << u"SELECT a FROM t"_s << u"SELECT A FROM t"_s << false;
}

void tst_SQLStatements::nameSamples()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, sameKey);
    QCOMPARE(sqlNameSample(first).key == sqlNameSample(second).key, sameKey);
}

void tst_SQLStatements::reducedStatement_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("reduced");

    QTest::addRow("rows after the first") << u"INSERT INTO t (a, b) VALUES (1, 'x'),\n(2, 'y'), (3, 'z');"_s
                                          << u"INSERT INTO t (a, b) VALUES (1, 'x');"_s;
    QTest::addRow("a row of another shape stays")
        << u"INSERT INTO t VALUES (1, 2), (3, 4), (5), (6, 7)"_s << u"INSERT INTO t VALUES (1, 2), (5), (6, 7)"_s;
    QTest::addRow("IN lists") << u"SELECT a FROM t WHERE a IN (1, 2, 3) OR b IN (-1, -2) OR c IN (x, 1, 2)"_s
                              << u"SELECT a FROM t WHERE a IN (1) OR b IN (-1) OR c IN (x, 1, 2)"_s;
    QTest::addRow("nothing to leave out") << u"UPDATE t SET a = 1 WHERE b = 2"_s << u"UPDATE t SET a = 1 WHERE b = 2"_s;
}

void tst_SQLStatements::reducedStatement()
{
    QFETCH(QString, statement);
    QFETCH(QString, reduced);
    QCOMPARE(sqlNameSample(statement).text(statement), reduced);
}

void tst_SQLStatements::cardWords()
{
    QCOMPARE(sqlFirstKeyword(u"-- note\n/* x */ # y\n  insert INTO t"_s), u"INSERT"_s);
    QCOMPARE(sqlFirstKeyword(u"(SELECT 1)"_s), u"SQL"_s);
    QCOMPARE(sqlOneLine(u"SELECT a,\n\t  b FROM t"_s), u"SELECT a, b FROM t"_s);
    const QString line = sqlOneLine(u"SELECT "_s + QString(200, u'x'));
    QCOMPARE(line.size(), 120);
    QVERIFY(line.endsWith(u'…'));
}

QTEST_GUILESS_MAIN(tst_SQLStatements)
#include "tst_SQLStatements.moc"
