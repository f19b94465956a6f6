#pragma once

#include "Engines/SQL/SQLDialect.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <utility>

namespace WorkspaceFeature {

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
// holding only comments and white space are dropped.
QList<SQLStatementRange> sqlStatementRanges(QStringView text, SQLDialect dialect = SQLDialect::automatic);

// The length of a PostgreSQL dollar quote's opening tag at `at` ("$$", "$body$"), 0 when none
// opens there ("$1" is a parameter, and "a$b$" a name).
qsizetype sqlDollarTagLength(QStringView text, qsizetype at);

// A statement reduced to what names its tables and columns. The rows of a VALUES list after
// the first and the items of an IN list after the first are left out where they hold literals
// only, shaped as the first; `key` hashes the reduced statement's words, names and symbols,
// with every number and single-quoted string as one placeholder, into 128 bits. Statements
// with the same key name the same tables and columns, so a dump of a million rows is read
// for its names once.
struct SQLNameSample
{
    using Key = std::pair<quint64, quint64>;
    Key key;
    QList<SQLStatementRange> leftOut; // in the statement, in order

    // The reduced statement as written.
    QString text(QStringView statement) const;
};
SQLNameSample sqlNameSample(QStringView statement);

// The first word of a statement past its comments, upper-cased; "SQL" when it opens with none.
QString sqlFirstKeyword(QStringView statement);

// The statement on one line, its white space runs made single spaces, cut at 120 characters.
QString sqlOneLine(QStringView statement);

} // namespace WorkspaceFeature
