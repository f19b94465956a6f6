/*
 * Writes SQL texts of a requested size: dumps in several dialects, single long statements and
 * streams of small ones. Many dumps differ only in data: a SQLDialectLayout says how names, types,
 * strings and surrounding lines are written, and dump turns it into a CREATE TABLE followed by
 * INSERTs. Texts that do not fit this scheme have a generator of their own, and the two sqlShape
 * overloads wrap either kind into a Shape. Each generator seeds its own random source, so calls
 * share no state, and tests the size between whole values, rows or statements.
 */
#include "QelShapes.h"

#include <QRandomGenerator>

namespace QuillboxShapes {

namespace {

// How a dialect writes a dump: its quoting of names, its types and what opens and closes it.
struct SQLDialectLayout
{
    // The defaults describe the plain "dump" shape, and a dialect names just the fields in which
    // it differs. Designated initializers must follow the order of declaration, so moving a field
    // breaks the lists in sqlShapes.
    const char *open = "";       // what the dump tool writes before the first table
    const char *close = "";      // and after the last row
    char quote = 0;              // '"', '`' for MySQL, '[' for T-SQL brackets, 0 for none
    const char *integerType = "INTEGER";
    const char *textType = "VARCHAR(64)";
    const char *priceType = "NUMERIC(10,2)";
    const char *table = "orders"; // as the dialect names it, schema included
    // Must be at least 1, as dump opens an INSERT before it counts the rows.
    int rowsPerInsert = 200;      // 1 for one statement per row
    // What the string values hold: short names (one with a doubled quote), notes of prose with
    // doubled quotes and backslashes read alike with and without backslash escapes, or notes
    // escaped as mysqldump writes them (\', \", \\, \n, \r, \0, \Z).
    enum class Strings { names, doubled, backslashed } strings = Strings::names;
    bool columnList = true;           // mysqldump and pg_dump name no columns
    // Follows the table name or the column list directly, so it brings its own leading space.
    const char *values = " VALUES ";  // what opens the rows
    // Together with `values` this sets the line breaks: ",\n\t" puts each row on a line of its
    // own.
    const char *rowSeparator = ",";   // and what goes between two
    const char *tableOptions = "";    // after the CREATE TABLE's closing parenthesis
    const char *afterTable = "";      // between the CREATE TABLE and the first INSERT
    const char *afterRows = "";       // after the last INSERT, before `close`
};

// The name orders becomes `orders`, "orders" or [orders], or stays bare when the quote is 0. A
// quote character inside a name is not doubled, so names must not contain one.
QByteArray quoted(const SQLDialectLayout &layout, const char *name)
{
    switch (layout.quote) {
    case 0:
        return name;
    case '[':
        return QByteArray("[") + name + ']';
    default:
        return layout.quote + QByteArray(name) + layout.quote;
    }
}

QByteArray tableName(const SQLDialectLayout &layout)
{
    const QByteArray table = layout.table;
    const qsizetype dot = table.indexOf('.');
    if (dot < 0)
        return quoted(layout, layout.table);
    // Quoted as a whole, "public.orders" would be one name with a dot in it; in parts it becomes
    // "public"."orders". The temporaries behind constData live until the whole expression is done,
    // which is long enough, as quoted returns its own copy.
    return quoted(layout, table.left(dot).constData()) + '.' + quoted(layout, table.mid(dot + 1).constData());
}

QByteArray stringLiteral(QRandomGenerator &random)
{
    static const char *names[] = {"Ada Lovelace", "O''Brien", "Grace Hopper", "Alan Turing", "Edsger Dijkstra",
                                  "Barbara Liskov", "Ken Thompson", "Frances Allen"};
    return '\'' + QByteArray(names[random.bounded(8)]) + '\'';
}

// A note of a few clauses, each with quotes and backslashes written the way `strings` asks.
QByteArray noteLiteral(QRandomGenerator &random, SQLDialectLayout::Strings strings)
{
    static const char *doubled[] = {"it''s the customer''s second order", "left at the door, ''as agreed''",
                                    "path C:\\orders\\2026 kept", "he said \"ok\" and \"thanks\"",
                                    "''''quoted twice''''", "a \\n is not a line break here",
                                    "O''Brien''s shop", "50% off; no ''--'' comment; no /* either */"};
    // C++ halves each pair of backslashes, so the path here reaches the text as C:\\orders\\2026
    // and the clause that ends in a backslash ends in two of them. Followed by the closing quote,
    // these are an escaped backslash and a real end of string.
    static const char *backslashed[] = {"it\\'s the customer\\'s second order", "left at the door, \\\"as agreed\\\"",
                                        "path C:\\\\orders\\\\2026 kept", "first line\\nsecond line\\r\\n",
                                        "nul \\0 and ctrl-Z \\Z", "ends in a backslash \\\\",
                                        "O\\'Brien\\'s shop", "50% off; no \\'--\\' comment; no /* either */"};
    const char **clauses = strings == SQLDialectLayout::Strings::backslashed ? backslashed : doubled;
    QByteArray note = "'";
    // One to three clauses, joined by "; ", so the notes vary in length and can repeat a clause.
    for (int count = 1 + random.bounded(3), clause = 0; clause < count; ++clause)
        note += (clause ? "; " : "") + QByteArray(clauses[random.bounded(8)]);
    return note + '\'';
}

QByteArray rowValues(QRandomGenerator &random, int id,
                     SQLDialectLayout::Strings strings = SQLDialectLayout::Strings::names, const char *separator = ",")
{
    const bool notes = strings != SQLDialectLayout::Strings::names;
    // Values stand in the order of columnList and of the CREATE TABLE in dump. A draw of 12345
    // gives the price 123.45, within 0.00 to 999.99; days stop at 28. Id 7 may read (7,'Ada
    // Lovelace',123.45,'2026-01-09').
    return '(' + QByteArray::number(id) + separator + (notes ? noteLiteral(random, strings) : stringLiteral(random))
        + separator + QByteArray::number(random.bounded(100000) / 100.0, 'f', 2) + separator + "'2026-01-"
        + QByteArray::number(1 + random.bounded(28)).rightJustified(2, '0') + "')";
}

QByteArray columnList(const SQLDialectLayout &layout)
{
    return '(' + quoted(layout, "id") + ", " + quoted(layout, "customer") + ", " + quoted(layout, "total") + ", "
        + quoted(layout, "placed") + ')';
}

// One CREATE TABLE, then INSERTs of `rowsPerInsert` rows each until about `bytes` bytes.
QByteArray dump(const SQLDialectLayout &layout, qsizetype bytes, quint32 seed)
{
    QRandomGenerator random(seed);
    const QByteArray table = tableName(layout);
    QByteArray text = layout.open;
    // Wide enough for a last INSERT of 200 rows that begins just under the limit, so the buffer
    // need not grow while it is written.
    text.reserve(bytes + 65536);
    // The id is the primary key, which holds as the rows below count up from 1 without a repeat.
    text += "CREATE TABLE " + table + " (\n  " + quoted(layout, "id") + ' ' + layout.integerType + " NOT NULL,\n  "
        + quoted(layout, "customer") + ' ' + layout.textType + ",\n  " + quoted(layout, "total") + ' '
        + layout.priceType + ",\n  " + quoted(layout, "placed") + " DATE,\n  PRIMARY KEY (" + quoted(layout, "id")
        + ")\n)" + layout.tableOptions + ";\n" + layout.afterTable;
    // Made once, since each INSERT starts the same way. Without a column list the values follow
    // the table's own column order.
    const QByteArray insert =
        "INSERT INTO " + table + (layout.columnList ? ' ' + columnList(layout) : QByteArray()) + layout.values;
    // mysqldump and pg_dump put a space after each comma between values; the others none.
    const char *separator = layout.strings == SQLDialectLayout::Strings::names ? "," : ", ";
    // Taken into the loop's test, so the end of the dump is part of the requested size and not
    // added on top of it.
    const QByteArray close = QByteArray(layout.afterRows) + layout.close;
    // The id is advanced by the inner loop, so it runs on across statements: with 200 rows each,
    // the second INSERT starts at 201. If the text before the rows and the close already fill the
    // size, no INSERT is written.
    for (int id = 1; text.size() + qsizetype(close.size()) < bytes;) {
        text += insert;
        for (int row = 0; row < layout.rowsPerInsert; ++row, ++id) {
            // The separator goes before each row but the first, so none is left before the
            // semicolon.
            if (row)
                text += layout.rowSeparator;
            text += rowValues(random, id, layout.strings, separator);
        }
        text += ";\n";
    }
    return text + close;
}

// One INSERT of every row: a single statement of the whole size.
QByteArray longInsert(qsizetype bytes, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray text = "INSERT INTO orders (id, customer, total, placed) VALUES\n";
    text.reserve(bytes + 256);
    // Tested after each row, as the single statement can end after any of them. The limit has to
    // exceed the opening line for there to be a row at all.
    for (int id = 1; text.size() < bytes; ++id)
        text += (id > 1 ? ",\n" : "") + rowValues(random, id);
    return text + ";\n";
}

// One SELECT whose WHERE holds a long IN list and many OR'ed conditions.
QByteArray longSelect(qsizetype bytes, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray text = "SELECT o.id, o.customer, c.name, SUM(o.total) AS spent\nFROM orders o\n"
                      "JOIN customers c ON c.id = o.customer_id\nWHERE o.id IN (";
    text.reserve(bytes + 256);
    for (int id = 1; text.size() < bytes; ++id) {
        // Steps of 7 plus 0 to 6 keep the numbers distinct and rising: id 1 gives 7 to 13, id 2
        // gives 14 to 20.
        text += (id > 1 ? ", " : "") + QByteArray::number(id * 7 + random.bounded(7));
        // Breaks the list after every 16 numbers, so the statement is long without being one
        // endless line.
        if (id % 16 == 0)
            text += '\n';
    }
    return text + ")\nGROUP BY o.id, o.customer, c.name\nORDER BY spent DESC;\n";
}

// Short statements of every kind, one per line, the way a migration or a session log has them.
QByteArray manySmall(qsizetype bytes, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray text;
    text.reserve(bytes + 256);
    for (int index = 1; text.size() < bytes; ++index) {
        const QByteArray id = QByteArray::number(index);
        // The remainder fixes the cycle: UPDATE, INSERT, DELETE, SELECT, beginning at 1. Each
        // statement takes a new id, so the four in a cycle do not concern the same order.
        switch (index % 4) {
        case 0:
            text += "SELECT id, customer, total FROM orders WHERE id = " + id + ";\n";
            break;
        case 1:
            text += "UPDATE orders SET total = " + QByteArray::number(random.bounded(100000) / 100.0, 'f', 2)
                + " WHERE id = " + id + ";\n";
            break;
        case 2:
            text += "INSERT INTO audit (order_id, note) VALUES (" + id + ", " + stringLiteral(random) + ");\n";
            break;
        default:
            text += "DELETE FROM carts WHERE order_id = " + id + ";\n";
            break;
        }
    }
    return text;
}

// What mysqldump writes before the first table, and after the last.
constexpr const char *mysqldumpOpen =
    "-- MySQL dump 10.13  Distrib 8.0.36, for Linux (x86_64)\n--\n-- Host: localhost    Database: shop\n"
    "-- ------------------------------------------------------\n-- Server version\t8.0.36\n\n"
    "/*!40101 SET @OLD_CHARACTER_SET_CLIENT=@@CHARACTER_SET_CLIENT */;\n"
    "/*!40101 SET @OLD_CHARACTER_SET_RESULTS=@@CHARACTER_SET_RESULTS */;\n"
    "/*!40101 SET @OLD_COLLATION_CONNECTION=@@COLLATION_CONNECTION */;\n/*!50503 SET NAMES utf8mb4 */;\n"
    "/*!40103 SET @OLD_TIME_ZONE=@@TIME_ZONE */;\n/*!40103 SET TIME_ZONE='+00:00' */;\n"
    "/*!40014 SET @OLD_UNIQUE_CHECKS=@@UNIQUE_CHECKS, UNIQUE_CHECKS=0 */;\n"
    "/*!40014 SET @OLD_FOREIGN_KEY_CHECKS=@@FOREIGN_KEY_CHECKS, FOREIGN_KEY_CHECKS=0 */;\n"
    "/*!40101 SET @OLD_SQL_MODE=@@SQL_MODE, SQL_MODE='NO_AUTO_VALUE_ON_ZERO' */;\n"
    "/*!40111 SET @OLD_SQL_NOTES=@@SQL_NOTES, SQL_NOTES=0 */;\n\n--\n-- Table structure for table `orders`\n--\n\n"
    "DROP TABLE IF EXISTS `orders`;\n/*!40101 SET @saved_cs_client     = @@character_set_client */;\n"
    "/*!50503 SET character_set_client = utf8mb4 */;\n";
constexpr const char *mysqldumpClose =
    "/*!40103 SET TIME_ZONE=@OLD_TIME_ZONE */;\n\n/*!40101 SET SQL_MODE=@OLD_SQL_MODE */;\n"
    "/*!40014 SET FOREIGN_KEY_CHECKS=@OLD_FOREIGN_KEY_CHECKS */;\n/*!40014 SET UNIQUE_CHECKS=@OLD_UNIQUE_CHECKS */;\n"
    "/*!40101 SET CHARACTER_SET_CLIENT=@OLD_CHARACTER_SET_CLIENT */;\n"
    "/*!40101 SET CHARACTER_SET_RESULTS=@OLD_CHARACTER_SET_RESULTS */;\n"
    "/*!40101 SET COLLATION_CONNECTION=@OLD_COLLATION_CONNECTION */;\n/*!40111 SET SQL_NOTES=@OLD_SQL_NOTES */;\n\n"
    "-- Dump completed on 2026-01-16 10:00:00\n";
// What pg_dump writes before the first table.
constexpr const char *pgDumpOpen =
    "--\n-- PostgreSQL database dump\n--\n\n-- Dumped from database version 16.1\n"
    "-- Dumped by pg_dump version 16.1\n\nSET statement_timeout = 0;\nSET lock_timeout = 0;\n"
    "SET idle_in_transaction_session_timeout = 0;\nSET client_encoding = 'UTF8';\n"
    "SET standard_conforming_strings = on;\nSELECT pg_catalog.set_config('search_path', '', false);\n"
    "SET check_function_bodies = false;\nSET xmloption = content;\nSET client_min_messages = warning;\n"
    "SET row_security = off;\n\nSET default_tablespace = '';\n\nSET default_table_access_method = heap;\n\n"
    "--\n-- Name: orders; Type: TABLE; Schema: public; Owner: shop\n--\n\n";

// pg_dump's default output: the table's rows as a COPY block, tab-separated, a backslash
// written doubled, ended by a "\." line.
QByteArray pgDumpCopy(qsizetype bytes, quint32 seed)
{
    // COPY fields are not quoted, so apostrophes, semicolons and comment marks are plain data
    // here. Tab and newline end a field and a row, so no note may hold either. The entry \N is the
    // format's NULL, not text.
    static const char *notes[] = {"O'Brien's second order; kept", "path C:\\\\orders\\\\2026", "-- not a comment",
                                  "say \"ok\"; /* not a comment either */", "\\N", "50% off; it's 'quoted'"};
    QRandomGenerator random(seed);
    QByteArray text = pgDumpOpen;
    text.reserve(bytes + 65536);
    text += "CREATE TABLE public.orders (\n    id integer NOT NULL,\n    note text,\n    total numeric(10,2),\n"
            "    placed date\n);\n\n\nALTER TABLE public.orders OWNER TO shop;\n\n--\n"
            "-- Data for Name: orders; Type: TABLE DATA; Schema: public; Owner: shop\n--\n\n"
            "COPY public.orders (id, note, total, placed) FROM stdin;\n";
    // The "\." must stand alone on its line to end the data, which works because each row before
    // it ends with a newline.
    const QByteArray close = "\\.\n\n\nSELECT pg_catalog.setval('public.orders_id_seq', 1, true);\n\n"
                             "--\n-- PostgreSQL database dump complete\n--\n\n";
    for (int id = 1; text.size() + qsizetype(close.size()) < bytes; ++id) {
        text += QByteArray::number(id) + '\t' + notes[random.bounded(6)] + '\t'
            + QByteArray::number(random.bounded(100000) / 100.0, 'f', 2) + "\t2026-01-"
            + QByteArray::number(1 + random.bounded(28)).rightJustified(2, '0') + '\n';
    }
    return text + close;
}

// pg_dump --inserts of a wide table of text: e-mails, names with apostrophes, JSON documents,
// zoned times and NULLs, every value quoted, a row an INSERT as pg_dump writes it.
QByteArray pgDumpWide(qsizetype bytes, quint32 seed)
{
    // With the source in UTF-8, some names and cities take more bytes than they have letters, and
    // sizes here count bytes. The client_encoding line in pgDumpOpen announces that encoding.
    static const char *names[] = {"Ada Lovelace", "Conan O''Brien", "Zoë Saldaña", "Jean-Luc Picard", "Ōtsuka Ai"};
    // The backslashes are plain characters, as pgDumpOpen turns standard_conforming_strings on.
    static const char *notes[] = {"Called twice; said ''call back after 5''.", "Prefers e-mail (not phone)",
                                  "VIP: see ticket #4411, \"gold\" tier", "", "Moved from C:\\legacy\\crm"};
    static const char *cities[] = {"Berlin", "São Paulo", "Québec", "New York", "Kraków"};
    QRandomGenerator random(seed);
    QByteArray text = pgDumpOpen;
    text.reserve(bytes + 65536);
    text += "CREATE TABLE public.customers (\n    id bigint NOT NULL,\n    email text NOT NULL,\n"
            "    full_name text,\n    city text,\n    preferences jsonb,\n    note text,\n"
            "    created_at timestamp with time zone,\n    deleted_at timestamp with time zone\n);\n\n\n"
            "ALTER TABLE public.customers OWNER TO shop;\n\n--\n"
            "-- Data for Name: customers; Type: TABLE DATA; Schema: public; Owner: shop\n--\n\n";
    const QByteArray close = "\n\n--\n-- PostgreSQL database dump complete\n--\n\n";
    for (int id = 1; text.size() + qsizetype(close.size()) < bytes; ++id) {
        const QByteArray number = QByteArray::number(id);
        // The INSERT names no columns, so the values must keep the order of the CREATE TABLE
        // above. The JSON document is one string value, its semicolon, parentheses and double
        // quotes included. The last draw leaves deleted_at NULL for 1 to 3 and gives a time for 0,
        // so about a quarter of the rows have one.
        text += "INSERT INTO public.customers VALUES (" + number + ", 'user" + number + "@example.com', '"
            + names[random.bounded(5)] + "', '" + cities[random.bounded(5)]
            + "', '{\"theme\": \"dark\", \"tags\": [\"a;b\", \"(c)\"], \"limit\": "
            + QByteArray::number(random.bounded(1000)) + "}', '" + notes[random.bounded(5)] + "', '2026-01-"
            + QByteArray::number(1 + random.bounded(28)).rightJustified(2, '0') + " 10:"
            + QByteArray::number(random.bounded(60)).rightJustified(2, '0') + ":00+00', "
            + (random.bounded(4) ? QByteArray("NULL") : QByteArray("'2026-02-01 00:00:00+00'")) + ");\n";
    }
    return text + close;
}

// A dump that names no dialect, its strings as PostgreSQL and SQLite read them: a backslash is
// a character, so a path may end in one ('C:\orders\').
QByteArray standardStrings(qsizetype bytes, quint32 seed)
{
    // These carry their own quotes. In 'C:\orders\' the backslash is data and the quote after it
    // closes the string; a reader that takes \' for an escape would run on into the next value.
    static const char *notes[] = {"'C:\\orders\\'", "'it''s kept'", "'D:\\'", "'a \\ b'", "'O''Brien'"};
    QRandomGenerator random(seed);
    QByteArray text = "CREATE TABLE orders (id INTEGER NOT NULL, note VARCHAR(255), total NUMERIC(10,2));\n";
    text.reserve(bytes + 65536);
    for (int id = 1; text.size() < bytes;) {
        text += "INSERT INTO orders (id, note, total) VALUES ";
        for (int row = 0; row < 200; ++row, ++id) {
            text += (row ? ",(" : "(") + QByteArray::number(id) + ',' + notes[random.bounded(5)] + ','
                + QByteArray::number(random.bounded(100000) / 100.0, 'f', 2) + ')';
        }
        text += ";\n";
    }
    return text;
}

// Chosen for a SQLDialectLayout or a braced list of its fields, while a function name picks the
// overload below. The lambda keeps its own copy of the layout, whose pointers refer to string
// literals that last as long as the program.
Shape sqlShape(const char *name, const char *description, SQLDialectLayout layout)
{
    return Shape{QStringLiteral("sql"), QString::fromLatin1(name), QString::fromLatin1(description),
                 [layout](qsizetype bytes, quint32 seed) { return dump(layout, bytes, seed); }};
}

Shape sqlShape(const char *name, const char *description, QByteArray (*generate)(qsizetype, quint32))
{
    return Shape{QStringLiteral("sql"), QString::fromLatin1(name), QString::fromLatin1(description), generate};
}

} // namespace

QList<Shape> sqlShapes()
{
    // The dump-mysql and dump-tsql entries name no rowsPerInsert and so get 200 rows an INSERT;
    // dump-postgresql and dump-sqlite set 1.
    return {
        sqlShape("dump", "one CREATE TABLE, then INSERT ... VALUES of 200 rows each, no quoting", SQLDialectLayout{}),
        sqlShape("dump-mysql", "as mysqldump writes it: back-quoted names, locks around the rows",
                 {.open = "SET NAMES utf8mb4;\nDROP TABLE IF EXISTS `orders`;\n",
                  .close = "UNLOCK TABLES;\n", .quote = '`', .integerType = "int(11)", .textType = "varchar(64)",
                  .priceType = "decimal(10,2)"}),
        sqlShape("dump-postgresql", "as pg_dump --inserts writes it: a schema, double-quoted names, one row each",
                 {.open = "SET statement_timeout = 0;\nSET client_encoding = 'UTF8';\n", .quote = '"',
                  .integerType = "integer", .textType = "character varying(64)", .priceType = "numeric(10,2)",
                  .table = "public.orders", .rowsPerInsert = 1}),
        sqlShape("dump-sqlite", "as sqlite3 .dump writes it: one transaction, one row per INSERT",
                 {.open = "PRAGMA foreign_keys=OFF;\nBEGIN TRANSACTION;\n", .close = "COMMIT;\n",
                  .textType = "TEXT", .priceType = "REAL", .rowsPerInsert = 1}),
        sqlShape("dump-tsql", "as SQL Server scripts it: bracketed names in the dbo schema",
                 {.quote = '[', .integerType = "INT", .textType = "NVARCHAR(64)", .priceType = "DECIMAL(10,2)",
                  .table = "dbo.orders"}),
        sqlShape("dump-quoted", "as \"dump\", its notes of prose with doubled quotes ('it''s') and backslashes",
                 {.textType = "VARCHAR(255)", .strings = SQLDialectLayout::Strings::doubled}),
        sqlShape("mysqldump", "as mysqldump writes it whole: its /*!40101 ... */ lines, locks, backslash escapes",
                 {.open = mysqldumpOpen, .close = mysqldumpClose, .quote = '`', .integerType = "int",
                  .textType = "varchar(255)", .priceType = "decimal(10,2)",
                  .strings = SQLDialectLayout::Strings::backslashed, .columnList = false,
                  .tableOptions = " ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_0900_ai_ci",
                  .afterTable = "/*!40101 SET character_set_client = @saved_cs_client */;\n\n--\n"
                                "-- Dumping data for table `orders`\n--\n\nLOCK TABLES `orders` WRITE;\n"
                                "/*!40000 ALTER TABLE `orders` DISABLE KEYS */;\n",
                  .afterRows = "/*!40000 ALTER TABLE `orders` ENABLE KEYS */;\nUNLOCK TABLES;\n"}),
        sqlShape("pg-dump-inserts", "as pg_dump --inserts --rows-per-insert=200 writes it: its SET lines, "
                 "a row a line, doubled quotes",
                 {.open = pgDumpOpen, .close = "\n--\n-- PostgreSQL database dump complete\n--\n\n",
                  .integerType = "integer", .textType = "character varying(255)", .priceType = "numeric(10,2)",
                  .table = "public.orders", .strings = SQLDialectLayout::Strings::doubled, .columnList = false,
                  .values = " VALUES\n\t", .rowSeparator = ",\n\t",
                  .afterTable = "\n\nALTER TABLE public.orders OWNER TO shop;\n\n--\n"
                                "-- Data for Name: orders; Type: TABLE DATA; Schema: public; Owner: shop\n--\n\n"}),
        sqlShape("pg-dump-copy", "as pg_dump writes it by default: its SET lines, the rows in a COPY ... FROM stdin "
                 "block with quotes, semicolons and backslashes", pgDumpCopy),
        sqlShape("pg-dump-wide", "as pg_dump --inserts writes a wide table of quoted text: e-mails, names, "
                 "JSON documents, zoned times and NULLs, a row an INSERT", pgDumpWide),
        sqlShape("standard-strings", "as \"dump\", no dialect named, strings ending in a backslash ('C:\\orders\\')",
                 standardStrings),
        sqlShape("long-insert", "a single INSERT holding every row", longInsert),
        sqlShape("long-select", "a single SELECT with a join and an IN list of the whole size", longSelect),
        sqlShape("many-small", "SELECT, UPDATE, INSERT and DELETE statements of one line each", manySmall),
    };
}

} // namespace QuillboxShapes
