#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <expected>
#include <utility>

// The workspace's pure text functions: SQL layout, case conversion, counts, line
// operations and escapes. Nothing here keeps state or touches the UI; every function
// may run on any thread. Text is walked by user-perceived characters (extended
// grapheme clusters); positions are UTF-16 units.
namespace DesktopWorkspace::QelTextTools {

// ---- SQL ---------------------------------------------------------------------------

struct SQLToken
{
    enum class Kind {
        word,    // identifiers, keywords, numbers, parameters, qualified names (t.col, $1, :name)
        quoted,  // a literal or quoted identifier with its quotes, doubled quotes inside
        symbol,  // one punctuation character or one of the two-character operators
        comment, // "--" to the line end (not included) or "/*" to "*/"
    };
    Kind kind = Kind::word;
    QString text; // exactly as in the source

    friend bool operator==(const SQLToken &, const SQLToken &) = default;
};

// How a dialect writes its literals. PostgreSQL's reading is the default: a backslash is a
// plain character except in E'…', and $$ … $$ or $tag$ … $tag$ quotes a body. MySQL and
// BigQuery read a backslash in '…' and "…" as an escape and know no dollar quotes.
struct SQLLiterals
{
    bool backslashEscapes = false;
    bool dollarQuotes = true;
};

// White space between tokens is dropped. Never fails.
QList<SQLToken> sqlTokens(QStringView text, SQLLiterals literals = {});

// Whether a text opens like SQL: its first token past comments, opening parentheses and a
// BigQuery #standardSQL / #legacySQL line is a word that starts a statement (SELECT, WITH,
// CREATE, SET, GRANT, ...), and it is not one line of prose ending in ".", "!" or "?".
// Comments alone are SQL too (an empty script).
// Markdown opens with a marker ("#", "1.", "-") or a plain word, so it never does.
bool opensSQLStatement(QStringView text);

// keywordCase: 0 upper, 1 lower, anything else as typed. Only keywords change case: the
// shared ones and `moreKeywords` (upper-case), a dialect's own. Literals, dollar-quoted bodies
// and comments are kept as written.
QString formatSQL(QStringView text, int keywordCase, bool minify, SQLLiterals literals = {},
                  const QSet<QString> &moreKeywords = {});

// Upper-case keywords; membership is tested on a word's upper-case form.
const QSet<QString> &sqlKeywords();
// The keywords after which "(" is a call and stays tight.
const QSet<QString> &sqlFunctions();
// Clause phrases grouped by their first word, longest first within a group.
const QHash<QString, QList<QStringList>> &sqlClauses();

// ---- Case, counts and lines ---------------------------------------------------------

// A label and its value; other tools find rows by label, so labels are an interface.
using Row = std::pair<QString, QString>;

// UPPER, lower, Title Case, camelCase, PascalCase, snake_case, kebab-case,
// CONSTANT_CASE and dot.case, in that order.
QList<Row> convertCase(QStringView text);
// The words behind the naming styles: readXMLFile2Now gives read, XML, File2, Now.
QStringList caseWords(QStringView text);
// Characters, Without spaces, UTF-8 bytes, UTF-16 units, Words, Lines, Sentences and
// Reading time.
QList<Row> stats(QStringView text);
// The pieces between white space, empty ones left out.
QStringList whitespaceWords(QStringView text);
// Sorted, Unique, Reversed and Trimmed lines of the text split at every line feed.
QList<Row> lineOperations(QStringView text);
// The file browser's order: case-insensitive, digit runs by value, a fixed order between
// lines that differ only in case, and stable.
void sortLines(QStringList &lines);

// ---- Escapes ------------------------------------------------------------------------

// Raw values are an interface: the encoding page keeps them after its two Base64 entries.
enum class EscapeFormat {
    jsonString = 0,
    htmlEntities = 1,
    unicodeEscapes = 2,
    javaScript = 3,
    swift = 4,
    backslashes = 5,
};
inline constexpr int escapeFormatCount = 6;
// "JSON string", "HTML entities", "Unicode \u", "JavaScript", "Swift", "Backslashes".
QString escapeFormatLabel(EscapeFormat format);

// Why an unescape failed, as the status line shows it.
struct EscapeFailure
{
    QString message;

    friend bool operator==(const EscapeFailure &, const EscapeFailure &) = default;
};

QString escape(QStringView text, EscapeFormat format);
// For jsonString the failure carries the JSON parser's message unchanged.
std::expected<QString, EscapeFailure> unescape(QStringView text, EscapeFormat format);
// One "\uXXXX" (upper-case hex) per UTF-16 unit of the text.
QStringList utf16Escapes(QStringView text);

} // namespace DesktopWorkspace::QelTextTools
