#pragma once

#include "Engines/SQL/SQLDialect.h"
#include "Engines/Text/QelTextTools.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <utility>

namespace WorkspaceFeature {

using SQLLiterals = DesktopWorkspace::QelTextTools::SQLLiterals;

// How a dialect writes its literals, as its server reads them: MySQL, MariaDB, BigQuery, Hive,
// Snowflake and Redshift read a backslash in '…' and "…" as an escape; PostgreSQL (whose
// strings conform to the standard since 9.1), SQLite, SQL Server and DB2 do not, and E'…'
// does everywhere. Dollar quotes are PostgreSQL's, Snowflake's and Redshift's. The automatic
// dialect reads as PostgreSQL here; the split of its text chooses by what the text shows.
SQLLiterals sqlLiterals(SQLDialect dialect);

// The dialect a text says it is written in, from its opening: a pg_dump header or its
// "SET standard_conforming_strings = on", a mysqldump or MariaDB dump header or mysqldump's
// /*!40101 … */ lines, the PRAGMA and BEGIN TRANSACTION a SQLite .dump opens with. None when
// the text says nothing of the kind.
std::optional<SQLDialect> sqlDialectShownBy(QStringView text);

// Where one statement of a paste is, in UTF-16 positions, without the white space around it.
struct SQLStatementRange
{
    qsizetype from = 0;
    qsizetype to = 0;

    friend bool operator==(const SQLStatementRange &, const SQLStatementRange &) = default;
};

// The statements of an SQL paste as written, each with its terminating semicolon. The split
// steps over comments (--, /* */, and # where MySQL reads one: at a line's start, or
// anywhere in MySQL and MariaDB), quoted strings and names (a doubled quote stays inside, and
// in single and double quotes so does a character after a backslash) and PostgreSQL's
// dollar-quoted bodies; each runs to the end of the text when not closed. The mysql client's
// DELIMITER lines change what ends a statement (the delimiter itself is left out of the
// statement) and are not statements; a line holding only GO ends a SQL Server batch. Pieces
// holding only comments and white space are dropped. The data lines of a COPY … FROM stdin,
// up to the line "\." that ends them, are part of the COPY statement, never statements.
//
// Strings are read with `literals`, sqlLiteralsOf(text, dialect) unless given.
QList<SQLStatementRange> sqlStatementRanges(QStringView text, SQLDialect dialect = SQLDialect::automatic);
QList<SQLStatementRange> sqlStatementRanges(QStringView text, SQLDialect dialect, SQLLiterals literals);

// How the strings of `text` written in `dialect` read: the dialect's literals. With the
// automatic dialect, those of the dialect the text shows (sqlDialectShownBy); when it shows
// none, a backslash escapes (as MySQL and most dialects read it) unless the text holds
// standard strings: where no quote after an odd run of backslashes is followed by a word at
// once (as in MySQL's 'it\'s'), the reading in which fewer strings run on to the end or into
// a word ('C:\'; SELECT 'D:\' read with escapes) wins.
SQLLiterals sqlLiteralsOf(QStringView text, SQLDialect dialect);

// Where the data of a COPY … FROM stdin statement begins in it (the line after the
// command's semicolon), or -1 when the statement is no such COPY or holds no data.
qsizetype sqlCopyDataStart(QStringView statement);

// The length of a PostgreSQL dollar quote's opening tag at `at` ("$$", "$body$"), 0 when none
// opens there ("$1" is a parameter, and "a$b$" a name).
qsizetype sqlDollarTagLength(QStringView text, qsizetype at);

// A statement reduced to what names its tables and columns. The rows of a VALUES list after
// the first and the items of an IN list after the first are left out where they hold literals
// only, shaped as the first; `key` hashes the reduced statement's words, names and symbols,
// with every number and single-quoted string as one placeholder, into 128 bits. Statements
// with the same key name the same tables and columns, so a dump of a million rows is read
// for its names once. Strings are read with `literals`; a COPY statement's data is left out.
struct SQLNameSample
{
    using Key = std::pair<quint64, quint64>;
    Key key;
    QList<SQLStatementRange> leftOut; // in the statement, in order

    // The reduced statement as written.
    QString text(QStringView statement) const;
};
SQLNameSample sqlNameSample(QStringView statement, SQLLiterals literals = {});

// The first word of a statement past its comments, upper-cased; "SQL" when it opens with none.
QString sqlFirstKeyword(QStringView statement);

// The statement on one line, its white space runs made single spaces, cut at 120 characters.
QString sqlOneLine(QStringView statement);

} // namespace WorkspaceFeature
