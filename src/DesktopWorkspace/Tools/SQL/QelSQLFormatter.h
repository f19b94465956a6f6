#pragma once

#include "DesktopWorkspace/Tools/Formatter/QelFormatterIssue.h"
#include "Engines/Text/QelTextTools.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace DesktopWorkspace {

// The SQL tool's dialect layer over the text tools' layout, and its light syntax check: the
// first definite typing error (an unbalanced quote, comment or parenthesis, or a clause keyword
// typed with one slip), never a full parse. Pure functions, safe on any thread.
//
// Positions are user-perceived characters; a line feed, and a CR LF pair alike, ends a line,
// so lines and columns match the editor's.
namespace QelSQLFormatter {

// Dialect indexes: 0 PostgreSQL, 1 MySQL, 2 SQLite, 3 SQL Server, 4 BigQuery, 5 Snowflake.
// Out-of-range indexes act as the nearest end.
const QStringList &dialectNames();
// Each dialect's words beyond the common keywords, upper-case.
const QList<QStringList> &dialectKeywords();
QString dialectName(int dialect);
int clampedDialect(int dialect);
// How the dialect writes its literals: MySQL, BigQuery and Snowflake read a backslash in a
// string as an escape; PostgreSQL and Snowflake quote bodies with $$.
QelTextTools::SQLLiterals literals(int dialect);

// The text tools' layout, its dialect words re-cased like the common ones and, for indent 1,
// four spaces per level. keywordCase: 0 upper, 1 lower, 2 as typed. Never fails. A text that
// doesn't open like SQL (QelTextTools::opensSQLStatement), and templated SQL, are given back
// unchanged.
QString format(const QString &text, int dialect, int keywordCase, int indent, bool minify);
// Whether the text is SQL with Jinja tags in it ({{ ref('x') }}, {% if %}, {# note #}), as a dbt
// model is: the tags are filled in before the SQL exists, so laying it out as SQL would split
// them and re-case their words.
bool isTemplated(QStringView text);
// Words of `keywords` (upper-case) re-cased; strings, quoted names and comments untouched.
QString applyKeywordCase(const QString &text, const QSet<QString> &keywords, bool upper);

struct Word
{
    QString text; // as typed
    int line = 1;
    int column = 1;
    friend bool operator==(const Word &, const Word &) = default;
};

struct Statement
{
    QList<Word> words;
    friend bool operator==(const Statement &, const Statement &) = default;
};

struct ScanFailure
{
    QelFormatterIssue issue;
};

// The statements split at ";" with their words; the last one may be empty. Throws ScanFailure.
// Square brackets quote names under SQL Server (3) only; strings and dollar-quoted bodies are
// read as `literals(dialect)` says, and E'…' takes backslash escapes in every dialect.
QList<Statement> scan(QStringView text, int dialect);
// Statements that hold a word, scanned as `dialect` reads the text; 0 when the scan fails.
int statementCount(QStringView text, int dialect);
// The scan's failure, or the first clause keyword typed with one slip; none otherwise.
std::optional<QelFormatterIssue> syntaxIssue(QStringView text, int dialect);
// One substitution, one swap of neighbours, or one insertion or deletion apart (characters).
bool isOneEditApart(QStringView a, QStringView b);

// The clause words the check suggests, in the order it tries them.
const QStringList &clauseWords();

} // namespace QelSQLFormatter

} // namespace DesktopWorkspace
