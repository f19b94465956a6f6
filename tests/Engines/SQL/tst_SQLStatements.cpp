/*
 * Checks how SQL text is split into statements, how its dialect and string rules are worked out
 * from the text, and how a statement is reduced to a sample of its names. Most tests are tables: a
 * slot ending in _data fills the rows, and Qt Test then runs the slot of the same name once for
 * each row. The splitting tests compare with the expected values first, and on rows marked for it
 * they also ask Python's sqlparse for a count as a second opinion. The three dump texts are shared
 * between the dump tests and the tests of backslash reading, so a change to one of them moves the
 * expectations of both.
 */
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
    // The script reads the SQL from its standard input, so quotes, newlines and backslashes in it
    // need no escaping on the command line. flatten() walks down to the single tokens, and one
    // token that is real SQL is enough to count a statement: ";;SELECT 1;;" gives 1.
    const QString script = u"import sys, sqlparse\n"
                           "from sqlparse import tokens as T\n"
                           "print(sum(1 for s in sqlparse.parse(sys.stdin.read()) if any(not t.is_whitespace and "
                           "t.ttype not in T.Comment and not (t.ttype is T.Punctuation and t.value == ';') "
                           "for t in s.flatten())))"_s;
    // The fixed path is tried before the bare name, and the first Python to print anything gives
    // the answer.
    for (const QString &python : {u"/usr/bin/python3"_s, u"python3"_s}) {
        // An empty output counts as no answer and moves on to the next Python. A text of comments
        // alone prints "0", which is not empty, so it comes back as a real count of 0 rather than
        // as no answer.
        if (const auto printed = peerOutput(python, {u"-c"_s, script}, sql); printed && !printed->trimmed().isEmpty())
            return printed->trimmed().toInt();
    }
    // The callers turn this into a skipped row, so a machine without sqlparse still runs the
    // comparisons that need no peer.
    return std::nullopt;
}

// A range holds its first position and the one past its last, so the length is to - from. In
// ";;SELECT 1;;" the one statement runs from 2 to 11, which are the nine characters of "SELECT
// 1;".
QStringList statementsOf(const QString &sql, SQLDialect dialect)
{
    QStringList statements;
    for (const SQLStatementRange &range : sqlStatementRanges(sql, dialect))
        statements.append(sql.sliced(range.from, range.to - range.from));
    return statements;
}

// A pg_dump text as pg_dump 16 writes it: its header and SET lines, a table, and the table's
// rows as a COPY block whose data holds quotes, semicolons, backslashes and "--".
const QString &pgDump()
{
    static const QString text =
        u"--\n-- PostgreSQL database dump\n--\n\n-- Dumped from database version 16.1\n"
        "-- Dumped by pg_dump version 16.1\n\nSET statement_timeout = 0;\nSET lock_timeout = 0;\n"
        "SET client_encoding = 'UTF8';\nSET standard_conforming_strings = on;\n"
        "SELECT pg_catalog.set_config('search_path', '', false);\nSET check_function_bodies = false;\n\n"
        "SET default_tablespace = '';\n\n--\n-- Name: orders; Type: TABLE; Schema: public; Owner: shop\n--\n\n"
        "CREATE TABLE public.orders (\n    id integer NOT NULL,\n    note text\n);\n\n\n"
        "ALTER TABLE public.orders OWNER TO shop;\n\n"
        "--\n-- Data for Name: orders; Type: TABLE DATA; Schema: public; Owner: shop\n--\n\n"
        "COPY public.orders (id, note) FROM stdin;\n1\tO'Brien's order; kept\n2\tC:\\\\orders\\\\\n"
        "3\t-- not a comment\n4\t\\N\n\\.\n\n\nSELECT pg_catalog.setval('public.orders_id_seq', 4, true);\n"
        "INSERT INTO public.orders VALUES (5, 'C:\\');\n\n"
        "--\n-- PostgreSQL database dump complete\n--\n\n"_s;
    return text;
}

const QString &mysqlDump()
{
    static const QString text =
        u"-- MySQL dump 10.13  Distrib 8.0.36, for Linux (x86_64)\n--\n-- Host: localhost    Database: shop\n"
        "-- ------------------------------------------------------\n-- Server version\t8.0.36\n\n"
        "/*!40101 SET @OLD_CHARACTER_SET_CLIENT=@@CHARACTER_SET_CLIENT */;\n/*!50503 SET NAMES utf8mb4 */;\n"
        "/*!40103 SET TIME_ZONE='+00:00' */;\n\n--\n-- Table structure for table `orders`\n--\n\n"
        "DROP TABLE IF EXISTS `orders`;\nCREATE TABLE `orders` (\n  `id` int NOT NULL,\n  `note` varchar(255)\n"
        ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;\n\nLOCK TABLES `orders` WRITE;\n"
        "INSERT INTO `orders` VALUES (1,'it\\'s; here'),(2,'C:\\\\orders\\\\'),(3,'say \\\"hi\\\"; -- no comment');\n"
        "UNLOCK TABLES;\n/*!40101 SET CHARACTER_SET_CLIENT=@OLD_CHARACTER_SET_CLIENT */;\n\n"
        "-- Dump completed on 2026-01-16 10:00:00\n"_s;
    return text;
}

const QString &sqliteDump()
{
    // The first string is 'C:\' with one backslash. Were that an escape, the string would run on
    // to the quote before it''s in the next INSERT, and the last quote of the text would open a
    // string that nothing closes.
    static const QString text = u"PRAGMA foreign_keys=OFF;\nBEGIN TRANSACTION;\n"
                                "CREATE TABLE orders(id INTEGER, note TEXT);\n"
                                "INSERT INTO orders VALUES(1,'C:\\');\nINSERT INTO orders VALUES(2,'it''s; kept');\n"
                                "COMMIT;\n"_s;
    return text;
}

} // namespace

// The private slots are what Qt Test finds and runs, so a helper placed among them would be run as
// a test. cardWords() has no _data slot and runs once.
class tst_SQLStatements : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void split_data();
    void split();
    void dumps_data();
    void dumps();
    void automaticLiterals_data();
    void automaticLiterals();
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

    // Rows that name no dialect are read as automatic and compared with sqlparse. The name goes in
    // through "%s" because addRow() takes a printf format, where a percent sign in a name would be
    // read as a conversion.
    const auto row = [](const char *name, const QString &sql, QStringList statements, bool asSqlparse = true,
                        SQLDialect dialect = SQLDialect::automatic) {
        QTest::addRow("%s", name) << sql << dialect << statements << asSqlparse;
    };
    // The expected texts also fix where a statement's edges lie: its closing semicolon belongs to
    // it, the white space between two statements to neither.
    row("quotes and names", u"SELECT 'a;b', \"c;d\", `e;f` FROM t; SELECT 2;"_s,
        {u"SELECT 'a;b', \"c;d\", `e;f` FROM t;"_s, u"SELECT 2;"_s});
    row("doubled quotes", u"SELECT 'it''s; here'; SELECT 2"_s, {u"SELECT 'it''s; here';"_s, u"SELECT 2"_s});
    row("backslash escapes of MySQL strings", u"INSERT INTO t VALUES ('a\\';b'); SELECT \"c\\\";d\" FROM t;"_s,
        {u"INSERT INTO t VALUES ('a\\';b');"_s, u"SELECT \"c\\\";d\" FROM t;"_s});
    row("dollar-quoted body", u"CREATE FUNCTION f() RETURNS int AS $$ SELECT 1; SELECT 2; $$ LANGUAGE sql;\nSELECT f();"_s,
        {u"CREATE FUNCTION f() RETURNS int AS $$ SELECT 1; SELECT 2; $$ LANGUAGE sql;"_s, u"SELECT f();"_s});
    // Only the same tag closes the quote, so the semicolons after 'a;b' and before END stay inside
    // the body.
    row("tagged dollar quote", u"DO $body$ BEGIN RAISE NOTICE 'a;b'; END $body$; SELECT 1;"_s,
        {u"DO $body$ BEGIN RAISE NOTICE 'a;b'; END $body$;"_s, u"SELECT 1;"_s});
    // A dollar-quote tag cannot begin with a digit, so $1 is a parameter and the semicolon after
    // it still splits.
    row("dollar parameters open no quote", u"SELECT $1, $2 FROM t WHERE a = $1; SELECT 2;"_s,
        {u"SELECT $1, $2 FROM t WHERE a = $1;"_s, u"SELECT 2;"_s});
    // A comment goes with the statement that follows it. The last one has no SQL after it and
    // makes no statement, although it holds a semicolon.
    row("comments", u"-- one; two\nSELECT 1; /* three; */ SELECT 2;\n-- trailing;"_s,
        {u"-- one; two\nSELECT 1;"_s, u"/* three; */ SELECT 2;"_s});
    row("MySQL # comments", u"# note; here\nSELECT 1;\n# another; one\nSELECT 2;"_s,
        {u"# note; here\nSELECT 1;"_s, u"# another; one\nSELECT 2;"_s});
    row("# within a line of MySQL", u"SELECT 1; # note; here\nSELECT 2;"_s, {u"SELECT 1;"_s, u"# note; here\nSELECT 2;"_s},
        true, SQLDialect::mysql);
    // No dialect is given here, yet the # has to stay an operator. Read as a comment it would run
    // to the end of the line, past both semicolons, and the two statements would become one.
    row("# within a line of PostgreSQL is an operator", u"SELECT data #> '{a}' FROM t; SELECT 2;"_s,
        {u"SELECT data #> '{a}' FROM t;"_s, u"SELECT 2;"_s});
    row("only comments", u"-- nothing;\n/* here; */"_s, {});
    row("empty statements", u";;SELECT 1;;"_s, {u"SELECT 1;"_s});
    // sqlparse reads the procedure's BEGIN ... END as one block, the DELIMITER lines as words.
    row("DELIMITER in a MySQL dump",
        u"DELIMITER //\nCREATE PROCEDURE p()\nBEGIN\n  SELECT 1;\n  SELECT 2;\nEND//\nDELIMITER ;\nCALL p();"_s,
        {u"CREATE PROCEDURE p()\nBEGIN\n  SELECT 1;\n  SELECT 2;\nEND"_s, u"CALL p();"_s});
    // Three rules meet here: a $$ set as the delimiter opens no dollar quote, one inside a string
    // does not end the statement, and a delimiter other than the semicolon is left out of the
    // statement's text. After "DELIMITER ;" the semicolon is kept again.
    row("DELIMITER $$ before a dollar sign", u"DELIMITER $$\nSELECT '$$'$$\nSELECT 2$$\nDELIMITER ;\nSELECT 3;"_s,
        {u"SELECT '$$'"_s, u"SELECT 2"_s, u"SELECT 3;"_s}, false);
    // sqlparse knows GO as a word only.
    row("T-SQL GO", u"SELECT 1\nGO\nSELECT 2\ngo 3\nSELECT 3\n"_s, {u"SELECT 1"_s, u"SELECT 2"_s, u"SELECT 3"_s}, false,
        SQLDialect::tsql);
    // GO separates batches when it has a line to itself, with or without a count as in "go 3"
    // above. Here it follows SQL on its line and is a word of the statement, which runs on to the
    // semicolon after SELECT 2.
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
    // The backslash right before the closing back quote must not escape it, even though strings in
    // the same text may use backslash escapes.
    row("a back-quoted name keeps its backslashes", u"SELECT `a long\\name\\` FROM t; SELECT 2;"_s,
        {u"SELECT `a long\\name\\` FROM t;"_s, u"SELECT 2;"_s}, false);
    // The backslash is the last character, so an escape has nothing left to take. The range must
    // still end at the end of the text and not one past it.
    row("a backslash at the end of an unclosed string", u"SELECT 'a long string; SELECT 2;\\"_s,
        {u"SELECT 'a long string; SELECT 2;\\"_s}, false);
    // An unclosed quote hides the rest; sqlparse reads the quote as an error and splits on.
    row("an unclosed quote runs to the end", u"SELECT 'a; SELECT 2;"_s, {u"SELECT 'a; SELECT 2;"_s}, false);

    // Each dialect's strings. sqlparse reads a backslash as an escape in every string, so it
    // runs a PostgreSQL, SQLite or SQL Server string ending in one on into what follows: there
    // the rows give the counts those servers read, and sqlparse's is not compared.
    row("a PostgreSQL string ends at its quote after a backslash", u"SELECT 'C:\\'; SELECT 2;"_s,
        {u"SELECT 'C:\\';"_s, u"SELECT 2;"_s}, false, SQLDialect::postgresql);
    // Read with escapes, the first string would run on to the quote that opens 'C:\', and the
    // quote after that backslash would then open a string to the end: one statement instead of
    // two.
    row("a PostgreSQL string of backslashes and doubled quotes", u"SELECT 'a''b; \\', 'C:\\' FROM t; SELECT 2;"_s,
        {u"SELECT 'a''b; \\', 'C:\\' FROM t;"_s, u"SELECT 2;"_s}, false, SQLDialect::postgresql);
    // The prefix counts in either case, E or e, and changes only the string it stands before; the
    // dialect's plain strings keep their backslashes.
    row("E'…' reads its backslashes in PostgreSQL", u"SELECT E'it\\'s; here', e'\\''; SELECT 2;"_s,
        {u"SELECT E'it\\'s; here', e'\\'';"_s, u"SELECT 2;"_s}, true, SQLDialect::postgresql);
    row("a PostgreSQL name keeps its backslash", u"SELECT 1 AS \"a\\\"; SELECT 2;"_s,
        {u"SELECT 1 AS \"a\\\";"_s, u"SELECT 2;"_s}, false, SQLDialect::postgresql);
    // The body is skipped as a whole, so neither the backslash in 'C:\' nor the semicolons inside
    // it are looked at.
    row("a dollar-quoted body with a backslash and semicolons",
        u"CREATE FUNCTION f() RETURNS text AS $$ SELECT 'C:\\'; SELECT 'x'; $$ LANGUAGE sql; SELECT f();"_s,
        {u"CREATE FUNCTION f() RETURNS text AS $$ SELECT 'C:\\'; SELECT 'x'; $$ LANGUAGE sql;"_s, u"SELECT f();"_s},
        true, SQLDialect::postgresql);
    row("SQLite strings know no backslash escape", u"INSERT INTO t VALUES ('C:\\'); SELECT 2;"_s,
        {u"INSERT INTO t VALUES ('C:\\');"_s, u"SELECT 2;"_s}, false, SQLDialect::sqlite);
    row("SQL Server strings know no backslash escape", u"SELECT 'C:\\temp\\' AS p; SELECT 2;"_s,
        {u"SELECT 'C:\\temp\\' AS p;"_s, u"SELECT 2;"_s}, false, SQLDialect::tsql);
    row("MySQL escapes a quote with a backslash", u"SELECT 'it\\'s; here', \"say \\\"hi\\\"; ok\"; SELECT 2;"_s,
        {u"SELECT 'it\\'s; here', \"say \\\"hi\\\"; ok\";"_s, u"SELECT 2;"_s}, true, SQLDialect::mysql);
    row("MySQL reads an escaped backslash before the quote", u"SELECT 'C:\\\\'; SELECT 2;"_s,
        {u"SELECT 'C:\\\\';"_s, u"SELECT 2;"_s}, true, SQLDialect::mysql);
    row("MySQL knows no dollar quotes", u"SELECT 'a$$b'; SELECT 2;"_s, {u"SELECT 'a$$b';"_s, u"SELECT 2;"_s}, true,
        SQLDialect::mysql);
    // An apostrophe in a comment must not open a string, whichever of the three comment forms
    // holds it. The # comment follows SELECT 2; on the same line but belongs to the statement
    // after it.
    row("comments holding quotes", u"-- it's a note\nSELECT 1; /* don't */ SELECT 2; # isn't\nSELECT 3;"_s,
        {u"-- it's a note\nSELECT 1;"_s, u"/* don't */ SELECT 2;"_s, u"# isn't\nSELECT 3;"_s}, false, SQLDialect::mysql);
    // A text that shows no dialect: a backslash escapes unless that leaves a string open that
    // the standard reading closes.
    row("automatic: a string ending in a backslash", u"SELECT 'C:\\'; SELECT 'D:\\' AS d; SELECT 3;"_s,
        {u"SELECT 'C:\\';"_s, u"SELECT 'D:\\' AS d;"_s, u"SELECT 3;"_s}, false);
    // The six quotes pair up in both readings: with escapes as two strings, without them as 'it\',
    // then ', ' and then 'b'. As neither leaves a string open, the escapes win and the semicolon
    // after s does not split.
    row("automatic: escaped quotes", u"SELECT 'it\\'s; here', 'a\\'b'; SELECT 2;"_s,
        {u"SELECT 'it\\'s; here', 'a\\'b';"_s, u"SELECT 2;"_s});
    // The E string reads its escape in the standard reading too. With escapes everywhere 'C:\'
    // would stay open to the end, so the standard reading is chosen, and it closes E'\'' only
    // because it knows the prefix.
    row("automatic: E'\\'' with a standard string", u"SELECT E'\\'', 'C:\\'; SELECT 2;"_s,
        {u"SELECT E'\\'', 'C:\\';"_s, u"SELECT 2;"_s}, false);
}

void tst_SQLStatements::split()
{
    QFETCH(QString, sql);
    QFETCH(SQLDialect, dialect);
    QFETCH(QStringList, statements);
    QFETCH(bool, asSqlparse);
    // This compares the texts themselves, so a wrong edge fails even when the count is right. A
    // failure returns here, before sqlparse is started.
    QCOMPARE(statementsOf(sql, dialect), statements);
    if (!asSqlparse)
        return;
    // sqlparse is told no dialect and gives only a number, so rows where its reading differs from
    // the server's must carry false.
    const auto peer = sqlparseCount(sql);
    if (!peer)
        QSKIP("sqlparse (the sqlformat package) is not installed");
    QCOMPARE(*peer, statements.size());
}

// Dumps are read in the dialect that wrote them; a COPY block's data lines belong to the COPY.
void tst_SQLStatements::dumps_data()
{
    QTest::addColumn<QString>("sql");
    // An empty optional means that the text names no dialect. The rows wrap their value in
    // std::optional because Qt Test wants the exact type of the column, not one that converts to
    // it.
    QTest::addColumn<std::optional<SQLDialect>>("shown");
    QTest::addColumn<QStringList>("keywords"); // each statement's first word past comments, /*! … */ too
    QTest::addColumn<bool>("asSqlparse");

    // sqlparse reads the COPY data as SQL (O'Brien opens a string) and the last string with a
    // backslash escape; psql reads the counts below.
    QTest::addRow("pg_dump with a COPY block")
        << pgDump() << std::optional(SQLDialect::postgresql)
        << QStringList{u"SET"_s, u"SET"_s, u"SET"_s, u"SET"_s, u"SELECT"_s, u"SET"_s, u"SET"_s, u"CREATE"_s,
                       u"ALTER"_s, u"COPY"_s, u"SELECT"_s, u"INSERT"_s}
        << false;
    // sqlparse reads the "\\" before the closing quote of 'C:\\orders\\' as a backslash and
    // an escaped quote, and runs the string on; MySQL ends it there.
    QTest::addRow("mysqldump") << mysqlDump() << std::optional(SQLDialect::mysql)
                               << QStringList{u"SQL"_s, u"SQL"_s, u"SQL"_s, u"DROP"_s, u"CREATE"_s, u"LOCK"_s,
                                              u"INSERT"_s, u"UNLOCK"_s, u"SQL"_s}
                               << false;
    // sqlparse runs 'C:\' on into the next INSERT.
    QTest::addRow("SQLite .dump") << sqliteDump() << std::optional(SQLDialect::sqlite)
                                  << QStringList{u"PRAGMA"_s, u"BEGIN"_s, u"CREATE"_s, u"INSERT"_s, u"INSERT"_s, u"COMMIT"_s}
                                  << false;
    QTest::addRow("MariaDB dump header") << u"-- MariaDB dump 10.19  Distrib 10.11.6-MariaDB\n\nSELECT 'it\\'s';"_s
                                         << std::optional(SQLDialect::mariadb) << QStringList{u"SELECT"_s} << true;
    // With this setting off, PostgreSQL reads backslashes as escapes, so the line is no sign of
    // standard strings. The text must still give two statements, which holds only if \' does not
    // close the string.
    QTest::addRow("standard_conforming_strings off shows nothing")
        << u"SET standard_conforming_strings = off;\nSELECT 'it\\'s; here';"_s << std::optional<SQLDialect>()
        << QStringList{u"SET"_s, u"SELECT"_s} << true;
    // Both marks stand inside string literals, so searching the raw text for them would wrongly
    // name a dialect.
    QTest::addRow("the words within a string show nothing")
        << u"SELECT '-- PostgreSQL database dump', '/*!40101 */';"_s << std::optional<SQLDialect>()
        << QStringList{u"SELECT"_s} << true;
    // The semicolon in x;y and the open quote in 'z are data. With no end line, all that follows
    // the COPY line stays part of that one statement.
    QTest::addRow("COPY data without its end line runs to the end")
        << u"COPY t (a) FROM STDIN;\nx;y\n'z"_s << std::optional<SQLDialect>() << QStringList{u"COPY"_s} << false;
    // Only FROM stdin is followed by data. Taking the next line as data here would swallow SELECT
    // 2.
    QTest::addRow("COPY from a file has no data lines")
        << u"COPY t (a) FROM '/tmp/t.csv';\nSELECT 2;"_s << std::optional<SQLDialect>()
        << QStringList{u"COPY"_s, u"SELECT"_s} << true;
}

void tst_SQLStatements::dumps()
{
    QFETCH(QString, sql);
    QFETCH(std::optional<SQLDialect>, shown);
    QFETCH(QStringList, keywords);
    QFETCH(bool, asSqlparse);
    QCOMPARE(sqlDialectShownBy(sql), shown);
    QStringList read;
    for (const QString &statement : statementsOf(sql, SQLDialect::automatic)) {
        read.append(sqlFirstKeyword(statement));
        // A COPY's data is its own up to the end line.
        if (read.last() == u"COPY" && sql.contains(u"\n\\.\n"))
            QVERIFY2(statement.endsWith(u"\n\\."), qPrintable(statement));
    }
    QCOMPARE(read, keywords);
    // Naming the dialect outright must change nothing against letting the splitter find it.
    if (shown)
        QCOMPARE(statementsOf(sql, *shown), statementsOf(sql, SQLDialect::automatic));
    if (!asSqlparse)
        return;
    const auto peer = sqlparseCount(sql);
    if (!peer)
        QSKIP("sqlparse (the sqlformat package) is not installed");
    QCOMPARE(*peer, keywords.size());
}

// How a text that may name no dialect reads its backslashes.
void tst_SQLStatements::automaticLiterals_data()
{
    QTest::addColumn<QString>("sql");
    // True is also the answer where nothing decides, such as a text without any backslash.
    QTest::addColumn<bool>("backslashEscapes");

    QTest::addRow("no backslash") << u"SELECT 'a''b';"_s << true;
    // With escapes the strings are 'C:\', ' and 's', and all are closed. The standard reading
    // closes 'C:\' and 'it\' but leaves the last quote open, so the escapes stand.
    QTest::addRow("a word after an escaped quote") << u"SELECT 'C:\\', 'it\\'s';"_s << true;
    QTest::addRow("an escaped quote before a semicolon") << u"INSERT INTO t VALUES ('a\\';b');"_s << true;
    QTest::addRow("an escaped backslash") << u"SELECT 'C:\\\\'; SELECT 'D:\\\\' AS d;"_s << true;
    QTest::addRow("strings ending in a backslash") << u"SELECT 'C:\\'; SELECT 'D:\\' AS d;"_s << false;
    // Both readings close this string, since its prefix asks for escapes in either, so the default
    // of true remains.
    QTest::addRow("E'\\'' alone") << u"SELECT E'\\'';"_s << true;
    QTest::addRow("pg_dump") << pgDump() << false;
    QTest::addRow("mysqldump") << mysqlDump() << true;
    QTest::addRow("SQLite .dump") << sqliteDump() << false;
    // Past the head of a long paste the choice still reads the whole text.
    QTest::addRow("a backslash past a long opening")
        << u"INSERT INTO t VALUES (1, 'x');\n"_s.repeated(20000) + u"SELECT 'C:\\'; SELECT 'D:\\' AS d;"_s << false;
}

void tst_SQLStatements::automaticLiterals()
{
    QFETCH(QString, sql);
    QFETCH(bool, backslashEscapes);
    QCOMPARE(sqlLiteralsOf(sql, SQLDialect::automatic).backslashEscapes, backslashEscapes);
    // A dialect named by the caller outweighs the text: even the pg_dump sample read as MySQL must
    // give MySQL's rule.
    for (SQLDialect dialect : {SQLDialect::postgresql, SQLDialect::mysql, SQLDialect::sqlite})
        QCOMPARE(sqlLiteralsOf(sql, dialect).backslashEscapes, sqlLiterals(dialect).backslashEscapes);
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
    // The second row reads x from u, so dropping it as just another row of values would lose a
    // table and a column from the key.
    QTest::addRow("a row holding a query")
        << u"INSERT INTO t (a) VALUES (1), ((SELECT x FROM u));"_s << u"INSERT INTO t (a) VALUES (1);"_s << false;
    // The rows differ in their number of values, so the second cannot be taken for a repeat of the
    // first.
    QTest::addRow("a row of another shape")
        << u"INSERT INTO t VALUES (1, 2), (3);"_s << u"INSERT INTO t VALUES (1, 2);"_s << false;
    QTest::addRow("an IN list of numbers") << u"SELECT a FROM t WHERE a IN (1, 2, 3)"_s << u"SELECT a FROM t WHERE a IN (4)"_s << true;
    // b may be a column, so a list that holds a name is kept whole and the keys differ.
    QTest::addRow("an IN list with a name") << u"SELECT a FROM t WHERE a IN (1, b)"_s << u"SELECT a FROM t WHERE a IN (1)"_s << false;
    QTest::addRow("double quotes are names") << u"SELECT \"a\" FROM t"_s << u"SELECT \"b\" FROM t"_s << false;
    QTest::addRow("numbers and strings") << u"SELECT a FROM t WHERE a = 1"_s << u"SELECT a FROM t WHERE a = 'x'"_s << true;
    QTest::addRow("comments and white space") << u"SELECT a /* x */ FROM t"_s << u"SELECT a\n  FROM t -- y"_s << true;
    // Whether a and A are the same name depends on the server, so they are kept apart.
    QTest::addRow("case of a name") << u"SELECT a FROM t"_s << u"SELECT A FROM t"_s << false;
}

void tst_SQLStatements::nameSamples()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, sameKey);
    // Only the equality of the keys is checked, which leaves their form free to change.
    QCOMPARE(sqlNameSample(first).key == sqlNameSample(second).key, sameKey);
}

void tst_SQLStatements::reducedStatement_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("reduced");

    // The rows left out take their commas and line breaks with them, while the closing semicolon
    // stays.
    QTest::addRow("rows after the first") << u"INSERT INTO t (a, b) VALUES (1, 'x'),\n(2, 'y'), (3, 'z');"_s
                                          << u"INSERT INTO t (a, b) VALUES (1, 'x');"_s;
    // (3, 4) repeats the shape of the first row and goes. (5) differs and stays, and so does (6,
    // 7) behind it, although it has the first row's shape again.
    QTest::addRow("a row of another shape stays")
        << u"INSERT INTO t VALUES (1, 2), (3, 4), (5), (6, 7)"_s << u"INSERT INTO t VALUES (1, 2), (5), (6, 7)"_s;
    // A minus sign counts as part of its number, so (-1, -2) shrinks to (-1). The list with x in
    // it is left whole, its numbers included.
    QTest::addRow("IN lists") << u"SELECT a FROM t WHERE a IN (1, 2, 3) OR b IN (-1, -2) OR c IN (x, 1, 2)"_s
                              << u"SELECT a FROM t WHERE a IN (1) OR b IN (-1) OR c IN (x, 1, 2)"_s;
    QTest::addRow("nothing to leave out") << u"UPDATE t SET a = 1 WHERE b = 2"_s << u"UPDATE t SET a = 1 WHERE b = 2"_s;
    // This row depends on the PostgreSQL literals the test passes in: with escapes the first
    // string would run on into the second row, and the two rows could not be told apart.
    QTest::addRow("a standard string ending in a backslash")
        << u"INSERT INTO t VALUES ('C:\\', 1), ('D:\\', 2)"_s << u"INSERT INTO t VALUES ('C:\\', 1)"_s;
    // The data lines and their end line go, but the line break after the COPY line stays. The
    // apostrophe in O'Brien must not be read as the start of a string.
    QTest::addRow("a COPY's data") << u"COPY t (a, b) FROM stdin;\n1\tO'Brien\n\\."_s << u"COPY t (a, b) FROM stdin;\n"_s;
}

void tst_SQLStatements::reducedStatement()
{
    QFETCH(QString, statement);
    QFETCH(QString, reduced);
    // The literals are fixed to PostgreSQL's here, whereas nameSamples() leaves them at their
    // default.
    QCOMPARE(sqlNameSample(statement, sqlLiterals(SQLDialect::postgresql)).text(statement), reduced);
}

void tst_SQLStatements::cardWords()
{
    // All three comment forms are passed over, the # also in the middle of a line, and the word
    // comes back in upper case.
    QCOMPARE(sqlFirstKeyword(u"-- note\n/* x */ # y\n  insert INTO t"_s), u"INSERT"_s);
    QCOMPARE(sqlFirstKeyword(u"(SELECT 1)"_s), u"SQL"_s);
    // The run of a newline, a tab and two spaces becomes a single space.
    QCOMPARE(sqlOneLine(u"SELECT a,\n\t  b FROM t"_s), u"SELECT a, b FROM t"_s);
    // The input has 207 characters, 7 for "SELECT " and 200 for the x's. The limit of 120 includes
    // the ellipsis, so 119 of them are kept.
    const QString line = sqlOneLine(u"SELECT "_s + QString(200, u'x'));
    QCOMPARE(line.size(), 120);
    QVERIFY(line.endsWith(u'…'));
}

// This main makes a QCoreApplication, so the tests need no display. The .moc file is included
// after it because a Q_OBJECT class defined in a .cpp file needs its generated code in the same
// translation unit.
QTEST_GUILESS_MAIN(tst_SQLStatements)
#include "tst_SQLStatements.moc"
