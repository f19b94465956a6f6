#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace WorkspaceFeature {

// The SQL dialects of the SQL inspection; `auto` lets the inspection choose.
enum class SQLDialect { automatic, bigquery, postgresql, mysql, mariadb, sqlite, tsql, snowflake, redshift, hive, db2 };

namespace SQLDialects {

inline constexpr std::array<SQLDialect, 11> allCases = {
    SQLDialect::automatic, SQLDialect::bigquery, SQLDialect::postgresql, SQLDialect::mysql,
    SQLDialect::mariadb,   SQLDialect::sqlite,   SQLDialect::tsql,       SQLDialect::snowflake,
    SQLDialect::redshift,  SQLDialect::hive,     SQLDialect::db2,
};

QString rawValue(SQLDialect dialect); // "auto" for SQLDialect::automatic
std::optional<SQLDialect> fromRawValue(QStringView raw);
QString title(SQLDialect dialect);
// The name the SQL parser knows the dialect by; empty for automatic.
QString parserName(SQLDialect dialect);

} // namespace SQLDialects

inline size_t qHash(SQLDialect dialect, size_t seed = 0) noexcept
{
    return qHash(SQLDialects::rawValue(dialect), seed);
}

} // namespace WorkspaceFeature
