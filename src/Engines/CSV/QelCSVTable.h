#pragma once

#include "Engines/JSON/QelJSON.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace DesktopWorkspace {

// The delimiter the user picked; the raw values are what the CSV draft's `choice` stores.
enum class QelCSVDelimiter : int { autoDetect = 0, comma = 1, tab = 2, semicolon = 3, pipe = 4 };

// Delimited text (CSV, TSV, semicolon- or pipe-separated) as a table, for the CSV tool and the
// data converter alike, its records read by the one record reader (QelCSVRecords.h). It never
// fails; every problem of the text becomes an issue of the table. Pure; any thread.
namespace QelCSV {

struct Options
{
    QelCSVDelimiter delimiter = QelCSVDelimiter::autoDetect;
    bool header = true;  // the first record names the columns
    bool trim = true;    // names and cells lose surrounding white space
    bool numbers = true; // numeric columns become JSON numbers; no effect on reading
    // An unclosed quote spoils only its own line, read again as plain pieces; with this on it
    // takes the rest of the text into its field instead, as Python's csv module reads it.
    bool quoteRunsToEnd = false;

    friend bool operator==(const Options &, const Options &) = default;
};

struct Issue
{
    int row = -1;              // into Table::rows; -1 for the header record
    int line = 1;              // where the record starts, from 1
    std::optional<int> column; // from 0
    QString message;           // "Line 4: Row has 2 columns, expected 3."

    friend bool operator==(const Issue &, const Issue &) = default;
};

struct Table
{
    QStringList header;     // its count is what every row should have
    QList<QStringList> rows; // each exactly as its record was: neither padded nor cut
    QList<int> lines;       // the line each row's record starts on
    QChar delimiter = u',';
    QList<Issue> issues;    // the header's first, then at most one per row in row order
    QList<bool> numeric;    // per header column: some cell, and every non-empty cell a number
    bool hasHeader = true;
    // How the text was written, for a copy that writes it the same way: the line break that
    // ends its first record ("\r\n", "\r" or "\n"), whether it opens with a byte-order mark
    // (U+FEFF), and whether its last record ends with a line break.
    QString lineBreak = QStringLiteral("\n");
    bool byteOrderMark = false;
    bool endsWithLineBreak = false;

    friend bool operator==(const Table &, const Table &) = default;
};

QChar delimiterCharacter(QelCSVDelimiter delimiter);
// "Tab", "Semicolon", "Pipe", else "Comma".
QString delimiterName(QChar delimiter);
// "Auto-detect", "Comma", "Tab", "Semicolon", "Pipe".
QString delimiterTitle(QelCSVDelimiter delimiter);
std::optional<QelCSVDelimiter> delimiterFromRaw(int raw);

// The delimiter of the first six non-empty lines within the first 8,192 characters: the one
// whose count outside quotes repeats on most lines, more of them on the first line breaking a
// tie; comma when none occurs on the first line.
QChar sniffDelimiter(QStringView text);
// Cells share the text's buffer where they are a plain slice of it.
Table parse(const QString &text, const Options &options);

// Whether a whole cell reads as a number of the numeric-column test: sign, digits (any
// script's decimal digits), an optional fraction and exponent.
bool looksNumeric(QStringView cell);
// The C-locale reading of a whole cell, hexadecimal floats, inf and nan included.
std::optional<double> cNumber(QStringView cell);

// The name of a column that has none, by its place from 0: "column3" for the third.
QString unnamedColumnName(qsizetype column);
// The JSON member names of rows of up to `width` fields, as the CSV tool and the data converter
// both name them: the header's names as given, a blank one and each field beyond the header by
// its column (unnamedColumnName), a repeated name with the next number not yet taken ("id_2",
// "id_3"; "a_3" where "a_2" is a name already).
QStringList columnKeys(const QStringList &header, qsizetype width);
// A cell as a JSON number where it is one as written, its text kept as the JSON tools keep
// number text (42, -1234.50, 1e3, a 19-digit id); none otherwise ("00123", "+1", ".5", " 5",
// "0x10", "inf"), so that a cell never changes on its way to JSON and back.
std::optional<QelJSON> cellNumber(QStringView cell);
// One object per row keyed by columnKeys, a cell of a numeric column a number when `numbers`
// is on and cellNumber reads it as one. A row's cells beyond the header are kept under their
// unnamedColumnName. Without `rows` the table's own rows.
QelJSON toJSON(const Table &table, const std::optional<QList<QStringList>> &rows, bool numbers);
// The text QelJSON::write gives toJSON's value with a two-space indent, for the rows `ids`
// (into table.rows, each at most once) and the column flags `numeric` in place of the
// table's. Written from the cells with no value in between, many rows on a few threads.
QString toJSONText(const Table &table, const QList<int> &ids, const QList<bool> &numeric, bool numbers);

} // namespace QelCSV

} // namespace DesktopWorkspace
