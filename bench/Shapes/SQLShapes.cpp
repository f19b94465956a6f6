#include "QelShapes.h"

#include <QRandomGenerator>

namespace QuillboxShapes {

namespace {

// How a dialect writes a dump: its quoting of names, its types and what opens and closes it.
struct SQLDialectLayout
{
    const char *open = "";       // what the dump tool writes before the first table
    const char *close = "";      // and after the last row
    char quote = 0;              // '"', '`' for MySQL, '[' for T-SQL brackets, 0 for none
    const char *integerType = "INTEGER";
    const char *textType = "VARCHAR(64)";
    const char *priceType = "NUMERIC(10,2)";
    const char *table = "orders"; // as the dialect names it, schema included
    int rowsPerInsert = 200;      // 1 for one statement per row
};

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
    return quoted(layout, table.left(dot).constData()) + '.' + quoted(layout, table.mid(dot + 1).constData());
}

QByteArray stringLiteral(QRandomGenerator &random)
{
    static const char *names[] = {"Ada Lovelace", "O''Brien", "Grace Hopper", "Alan Turing", "Edsger Dijkstra",
                                  "Barbara Liskov", "Ken Thompson", "Frances Allen"};
    return '\'' + QByteArray(names[random.bounded(8)]) + '\'';
}

QByteArray rowValues(QRandomGenerator &random, int id)
{
    return '(' + QByteArray::number(id) + ',' + stringLiteral(random) + ','
        + QByteArray::number(random.bounded(100000) / 100.0, 'f', 2) + ",'2026-01-"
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
    text.reserve(bytes + 65536);
    text += "CREATE TABLE " + table + " (\n  " + quoted(layout, "id") + ' ' + layout.integerType + " NOT NULL,\n  "
        + quoted(layout, "customer") + ' ' + layout.textType + ",\n  " + quoted(layout, "total") + ' '
        + layout.priceType + ",\n  " + quoted(layout, "placed") + " DATE,\n  PRIMARY KEY (" + quoted(layout, "id")
        + ")\n);\n";
    const QByteArray insert = "INSERT INTO " + table + ' ' + columnList(layout) + " VALUES ";
    const QByteArray close = layout.close;
    for (int id = 1; text.size() + qsizetype(close.size()) < bytes;) {
        text += insert;
        for (int row = 0; row < layout.rowsPerInsert; ++row, ++id) {
            if (row)
                text += ',';
            text += rowValues(random, id);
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
        text += (id > 1 ? ", " : "") + QByteArray::number(id * 7 + random.bounded(7));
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
        sqlShape("long-insert", "a single INSERT holding every row", longInsert),
        sqlShape("long-select", "a single SELECT with a join and an IN list of the whole size", longSelect),
        sqlShape("many-small", "SELECT, UPDATE, INSERT and DELETE statements of one line each", manySmall),
    };
}

} // namespace QuillboxShapes
