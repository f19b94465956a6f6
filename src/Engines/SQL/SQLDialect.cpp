/*
 * Maps each SQLDialect to its three fixed names and back. All lookups go through one table indexed
 * by the enum's numeric value, so the text forms of a dialect stay together in one row.
 */
#include "Engines/SQL/SQLDialect.h"

namespace WorkspaceFeature::SQLDialects {

namespace {

struct DialectNames
{
    const char16_t *raw;
    const char16_t *title;
    const char16_t *parser;
};

// Rows must stand in the order of the SQLDialect enumerators, since names() uses the value as an
// index: tsql is 6 and so reads the seventh row.
constexpr DialectNames kNames[] = {
    {u"auto", u"Auto", u""},
    {u"bigquery", u"BigQuery", u"BigQuery"},
    {u"postgresql", u"PostgreSQL", u"Postgresql"},
    {u"mysql", u"MySQL", u"MySQL"},
    {u"mariadb", u"MariaDB", u"MariaDB"},
    {u"sqlite", u"SQLite", u"SQLite"},
    {u"tsql", u"SQL Server", u"TransactSQL"},
    {u"snowflake", u"Snowflake", u"Snowflake"},
    {u"redshift", u"Redshift", u"Redshift"},
    {u"hive", u"Hive", u"Hive"},
    {u"db2", u"DB2", u"DB2"},
};

const DialectNames &names(SQLDialect dialect)
{
    return kNames[static_cast<int>(dialect)];
}

} // namespace

QString rawValue(SQLDialect dialect)
{
    return QString::fromUtf16(names(dialect).raw);
}

std::optional<SQLDialect> fromRawValue(QStringView raw)
{
    // The match is exact and case-sensitive, so "MySQL" finds nothing while "mysql" does.
    for (SQLDialect dialect : allCases)
        if (raw == QStringView(names(dialect).raw))
            return dialect;
    return std::nullopt;
}

QString title(SQLDialect dialect)
{
    return QString::fromUtf16(names(dialect).title);
}

QString parserName(SQLDialect dialect)
{
    return QString::fromUtf16(names(dialect).parser);
}

} // namespace WorkspaceFeature::SQLDialects
