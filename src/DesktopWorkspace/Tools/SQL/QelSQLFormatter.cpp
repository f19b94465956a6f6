/*
 * Lays SQL out for a chosen dialect and checks it for simple syntax slips. The dialect is an index
 * shared by the names, the keyword lists and the literal rules, so these must stay in one order.
 * format() sets COPY data aside, returns text that isn't plain SQL untouched and leaves the layout
 * to QelTextTools. The checks go through scan(), which splits the text into statements of
 * positioned words and throws ScanFailure at the first broken quote, comment or bracket.
 * statementCount() and syntaxIssue() blank COPY data before the scan and catch that failure;
 * syntaxIssue() then looks for misspelt clause words.
 */
#include "DesktopWorkspace/Tools/SQL/QelSQLFormatter.h"

#include "Engines/SQL/SQLStatements.h"
#include "Engines/Text/QelTextTools.h"
#include "DesktopWorkspace/Tools/Formatter/QelFormatterSyntax.h"
#include "DesktopWorkspace/Tools/Formatter/QelFormatterTarget.h"
#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <QStringBuilder>

#include <algorithm>
#include <array>
#include <memory>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace::QelSQLFormatter {

namespace {

// The index of SQL Server in dialectNames(); scan() compares against it to decide whether square
// brackets quote a name.
constexpr int sqlServer = 3;

// Walks a text one user-perceived character at a time. All-ASCII text (the common case) needs
// no break iterator: there every unit is a character except a CR LF pair.
class Characters
{
public:
    explicit Characters(QStringView text)
        : m_text(text)
        , m_ascii(HostPlatform::Text::isAscii(text))
    {
        if (!m_ascii)
            m_iterator = std::make_unique<HostPlatform::Text::GraphemeIterator>(text);
        // An empty text has no first unit to look at, so it begins at its end.
        m_end = text.isEmpty() ? 0 : following();
    }

    bool atEnd() const { return m_start >= m_text.size(); }
    qsizetype start() const { return m_start; }
    QStringView current() const { return m_text.sliced(m_start, m_end - m_start); }
    // The character after the current one, empty at the end.
    QStringView peek()
    {
        // The answer is stored because the iterator only moves forward: asking it twice for the
        // same boundary would skip a character. Repeated peeks and the next advance() all use the
        // stored value.
        if (m_next < 0)
            m_next = m_end < m_text.size() ? following(m_end) : m_end;
        return m_text.sliced(m_end, m_next - m_end);
    }
    void advance()
    {
        // Takes over a boundary that peek() has already fetched and computes one only if there was
        // none. At the last character the end stays put, so the next start equals the text's size
        // and atEnd() becomes true.
        const qsizetype next = m_next >= 0 ? m_next : (m_end < m_text.size() ? following(m_end) : m_end);
        m_start = m_end;
        m_end = next;
        m_next = -1;
    }

private:
    qsizetype following(qsizetype from = 0)
    {
        // In "a\r\nb" the ends are 1, 3 and 4, so the line break is one step. Only this branch
        // uses `from`; the iterator keeps its own place, so calls must come strictly in text
        // order.
        if (m_ascii)
            return from + (m_text[from] == u'\r' && from + 1 < m_text.size() && m_text[from + 1] == u'\n' ? 2 : 1);
        const qsizetype boundary = m_iterator->next();
        return boundary < 0 ? m_text.size() : boundary;
    }

    // Only a view, so the text passed in must outlive this object and the slices it returns.
    QStringView m_text;
    bool m_ascii;
    std::unique_ptr<HostPlatform::Text::GraphemeIterator> m_iterator;
    qsizetype m_start = 0;
    qsizetype m_end = 0;
    // The end of the following character once peek() has looked, or -1 while it is unknown.
    qsizetype m_next = -1;
};

// Whether a character is the single unit `unit`; no string comparison on the hot path.
bool is(QStringView character, char16_t unit)
{
    return character.size() == 1 && character[0] == unit;
}

// Only the first code point decides what a character is, so a letter followed by combining marks
// is still a letter. Empty input gives 0, which is neither letter nor number.
char32_t firstScalar(QStringView character)
{
    if (character.size() > 1 && character[0].isHighSurrogate() && character[1].isLowSurrogate())
        return QChar::surrogateToUcs4(character[0], character[1]);
    return character.isEmpty() ? 0 : character[0].unicode();
}

bool startsWord(QStringView character)
{
    return is(character, u'_') || QChar::isLetter(firstScalar(character));
}

// Digits may continue a word but not start one: col2 is one word, while a lone 2 is none.
bool continuesWord(QStringView character)
{
    const char32_t scalar = firstScalar(character);
    return is(character, u'_') || QChar::isLetter(scalar) || QChar::isNumber(scalar);
}

bool isLineEnd(QStringView character)
{
    // A CR LF pair arrives as one character and so moves the line once; a CR alone only moves the
    // column.
    return is(character, u'\n') || (character.size() == 2 && character[0] == u'\r' && character[1] == u'\n');
}

QelFormatterIssue issueAt(int line, int column, const QString &message)
{
    return {line, column, message, u"Line "_s % QString::number(line) % u": "_s % message};
}

// The scanner's position: passing a character moves the line and column.
struct Position
{
    // Both count from 1, and the column counts user-perceived characters rather than UTF-16 units.
    int line = 1;
    int column = 1;

    void pass(QStringView character)
    {
        if (isLineEnd(character)) {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
};

QList<QString> characterList(QStringView word)
{
    QList<QString> characters;
    if (HostPlatform::Text::isAscii(word)) {
        characters.reserve(word.size());
        for (QChar c : word)
            characters.append(QString(c));
        return characters;
    }
    const QList<qsizetype> bounds = HostPlatform::Text::graphemeBoundaries(word);
    // Neighbouring boundaries enclose one character, so n boundaries give n - 1 entries and the
    // last boundary only closes the final one.
    for (qsizetype i = 0; i + 1 < bounds.size(); ++i)
        characters.append(word.sliced(bounds[i], bounds[i + 1] - bounds[i]).toString());
    return characters;
}

// Window words every dialect shares; the layout core does not know them, and left alone they
// would stay lower-case beside the upper-cased words around them.
const QSet<QString> &windowWords()
{
    static const QSet<QString> words{u"OVER"_s, u"PARTITION"_s, u"NULLS"_s, u"FIRST"_s, u"LAST"_s};
    return words;
}

const QSet<QString> &knownWords()
{
    static const QSet<QString> words = [] {
        QSet<QString> set(QelFormatterSyntax::sqlKeywords().begin(), QelFormatterSyntax::sqlKeywords().end());
        set.unite(windowWords());
        // The words of every dialect are included whichever one is chosen, so a keyword of another
        // dialect is never reported as a misspelt clause.
        for (const QStringList &list : dialectKeywords())
            set.unite(QSet<QString>(list.begin(), list.end()));
        return set;
    }();
    return words;
}

} // namespace

const QStringList &dialectNames()
{
    // The order is the meaning of the dialect index. A new entry needs its counterpart at the same
    // place in dialectKeywords() and in the array in literals().
    static const QStringList names{u"PostgreSQL"_s, u"MySQL"_s, u"SQLite"_s, u"SQL Server"_s, u"BigQuery"_s,
                                   u"Snowflake"_s};
    return names;
}

const QList<QStringList> &dialectKeywords()
{
    static const QList<QStringList> lists{
        u"ILIKE RETURNING SERIAL BIGSERIAL JSONB ARRAY LATERAL MATERIALIZED CONCURRENTLY"_s.split(u' '),
        u"AUTO_INCREMENT ENGINE UNSIGNED STRAIGHT_JOIN REGEXP IGNORE DUPLICATE"_s.split(u' '),
        u"AUTOINCREMENT PRAGMA GLOB WITHOUT ROWID VACUUM"_s.split(u' '),
        u"TOP NOLOCK IDENTITY NVARCHAR OUTPUT MERGE APPLY PIVOT"_s.split(u' '),
        u"STRUCT ARRAY UNNEST SAFE_CAST QUALIFY EXCEPT REPLACE"_s.split(u' '),
        u"QUALIFY ILIKE VARIANT FLATTEN LATERAL SAMPLE PIVOT"_s.split(u' '),
    };
    return lists;
}

int clampedDialect(int dialect)
{
    // An index out of range falls to the nearest end: -1 becomes 0 and 9 becomes 5.
    return std::clamp(dialect, 0, int(dialectNames().size()) - 1);
}

QelTextTools::SQLLiterals literals(int dialect)
{
    using WorkspaceFeature::SQLDialect;
    // In the order of dialectNames().
    static constexpr SQLDialect dialects[] = {SQLDialect::postgresql, SQLDialect::mysql,    SQLDialect::sqlite,
                                              SQLDialect::tsql,       SQLDialect::bigquery, SQLDialect::snowflake};
    return WorkspaceFeature::sqlLiterals(dialects[clampedDialect(dialect)]);
}

QString dialectName(int dialect)
{
    return dialectNames().at(clampedDialect(dialect));
}

const QStringList &clauseWords()
{
    static const QStringList words{u"FROM"_s, u"WHERE"_s, u"GROUP"_s, u"ORDER"_s, u"HAVING"_s, u"VALUES"_s};
    return words;
}

namespace {

// The data of each COPY … FROM stdin in `text`, from the line after the command to its "\."
// line: rows of values a server reads as they are, no SQL.
QList<std::pair<qsizetype, qsizetype>> copyData(QStringView text)
{
    QList<std::pair<qsizetype, qsizetype>> blocks;
    // A cheap test first: without this word there can be no such block, and the text need not be
    // split into statements.
    if (!text.contains(u"stdin", Qt::CaseInsensitive))
        return blocks;
    for (const WorkspaceFeature::SQLStatementRange &range : WorkspaceFeature::sqlStatementRanges(text)) {
        const qsizetype data = WorkspaceFeature::sqlCopyDataStart(text.sliced(range.from, range.to - range.from));
        // The offset counts from the start of the statement, so the statement's own start is added
        // to get a place in the whole text. A negative offset means the statement has no data.
        if (data >= 0)
            blocks.append({range.from + data, range.to});
    }
    return blocks;
}

// The text with its COPY data blanked, line breaks kept, so that a scan reads only the SQL
// and reports its positions as they stand; none when it holds no COPY data.
std::optional<QString> withoutCopyData(QStringView text)
{
    const QList<std::pair<qsizetype, qsizetype>> blocks = copyData(text);
    if (blocks.isEmpty())
        return std::nullopt;
    QString blanked = text.toString();
    for (const auto &[from, to] : blocks) {
        for (qsizetype i = from; i < to; ++i) {
            // Spaces replace units one for one, so offsets stay valid. Without this, a name such
            // as O'Brien in a data row would open a string and put the rest of the scan out of
            // step.
            if (blanked[i] != u'\n' && blanked[i] != u'\r')
                blanked[i] = u' ';
        }
    }
    return blanked;
}

} // namespace

QString format(const QString &text, int dialect, int keywordCase, int indent, bool minify)
{
    // A COPY's rows stay as written between the SQL laid out before and after them.
    if (const QList<std::pair<qsizetype, qsizetype>> blocks = copyData(text); !blocks.isEmpty()) {
        QString result;
        qsizetype from = 0;
        for (const auto &[start, end] : blocks) {
            // Each stretch of SQL, including the COPY command itself, goes through format()
            // separately with the same options; the data after it is appended exactly as written.
            result += format(text.sliced(from, start - from), dialect, keywordCase, indent, minify);
            // The rows have to begin on a line of their own, even where the layout ended without a
            // line break or was minified.
            if (!result.endsWith(u'\n'))
                result += u'\n';
            result += QStringView(text).sliced(start, end - start);
            from = end;
        }
        // What follows the last block is laid out on a new line, but a remainder of nothing but
        // whitespace is left out.
        if (const QStringView rest = QStringView(text).sliced(from); !HostPlatform::Text::trimmedWhitespaceAndNewlines(rest).isEmpty())
            result += u'\n' + format(rest.toString(), dialect, keywordCase, indent, minify);
        return result;
    }
    // Laying out prose or Markdown as SQL joins "1. Install" into "1.Install": what isn't SQL
    // comes back as it was typed.
    if (!QelTextTools::opensSQLStatement(text) || isTemplated(text))
        return text;
    // The layout re-cases the dialect's words itself, reading its literals as the dialect
    // does, so no word inside a string or a dollar-quoted body changes.
    const QStringList &words = dialectKeywords().at(clampedDialect(dialect));
    QString laidOut = QelTextTools::formatSQL(text, keywordCase, minify, literals(dialect),
                                              QSet<QString>(words.begin(), words.end()).unite(windowWords()));
    // An indent of 1 selects four spaces; with any other value the layout's own indentation stays.
    // Minified text is not reindented.
    if (indent == 1 && !minify)
        laidOut = reindentText(laidOut, u"    ");
    return laidOut;
}

bool isTemplated(QStringView text)
{
    // "{{" before a name, so a PostgreSQL array literal such as '{{1,2},{3,4}}' is no tag.
    static const HostPlatform::Regex tag(uR"(\{\{-?\s*[A-Za-z_][\s\S]*?\}\}|\{%[\s\S]*?%\}|\{#[\s\S]*?#\})");
    // Every kind of tag starts with a brace, so most SQL is answered without running the pattern.
    if (!text.contains(u'{'))
        return false;
    QString blanked;
    qsizetype copied = 0;
    for (qsizetype from = 0; const std::optional<HostPlatform::RegexMatch> match = tag.firstMatch(text, from);) {
        blanked += text.sliced(copied, match->whole.start - copied);
        // Each tag becomes equally many spaces, so words on either side stay apart: {{ col }}
        // turns into nine. The text between tags is copied as it is.
        blanked += QString(match->whole.end - match->whole.start, u' ');
        copied = from = match->whole.end;
    }
    // A tag always ends past position 0, so this still being 0 means that none was found. Text
    // without tags is not templated, even when it is SQL.
    if (copied == 0)
        return false;
    blanked += text.sliced(copied);
    // Tags alone are not enough: what remains without them must still open an SQL statement.
    return QelTextTools::opensSQLStatement(blanked);
}

QString applyKeywordCase(const QString &text, const QSet<QString> &keywords, bool upper)
{
    // Strings, quoted names and comments match whole, so no keyword is found inside them.
    static const HostPlatform::Regex tokens(
        uR"('(?:[^']|'')*'|"(?:[^"]|"")*"|`[^`]*`|--[^\n]*|/\*[\s\S]*?\*/|\b[A-Za-z_][A-Za-z0-9_]*\b)");
    QString result;
    result.reserve(text.size());
    qsizetype previous = 0;
    qsizetype from = 0;
    while (const std::optional<HostPlatform::RegexMatch> match = tokens.firstMatch(text, from)) {
        const qsizetype start = match->whole.start;
        const qsizetype end = match->whole.end;
        result += QStringView(text).sliced(previous, start - previous);
        const QStringView token = QStringView(text).sliced(start, end - start);
        const QString upperToken = token.toString().toUpper();
        // The lookup is by upper-case form, so the set must hold upper-case words. A quoted token
        // keeps its quotes in the lookup and so doesn't match a plain word: with SELECT and FROM
        // as keywords, select 'from' from t becomes SELECT 'from' FROM t.
        if (keywords.contains(upperToken))
            result += upper ? upperToken : token.toString().toLower();
        else
            result += token;
        previous = end;
        // Steps past an empty match so that the loop always moves on; the check below stops it
        // from searching beyond the end.
        from = end > start ? end : end + 1;
        if (from > text.size())
            break;
    }
    // Adds what follows the last token, or the whole text if there was none.
    result += QStringView(text).sliced(previous);
    return result;
}

QList<Statement> scan(QStringView text, int dialect)
{
    // There is always a statement to add words to. Each ";" opens another, so "a; b;" gives three,
    // the last one empty; callers must expect statements without words.
    QList<Statement> statements(1);
    // The positions of brackets not yet closed, innermost last, so an error can point at the
    // opening one.
    QList<Position> open;
    Position position;
    Characters chars(text);
    const bool bracketsQuote = dialect == sqlServer;
    const QelTextTools::SQLLiterals read = literals(dialect);
    // Goes one character at a time rather than jumping, because line and column must take in
    // everything that is skipped.
    const auto passTo = [&](qsizetype end) {
        while (!chars.atEnd() && chars.start() < end) {
            position.pass(chars.current());
            chars.advance();
        }
    };
    // Literals and comments are recognised before words and punctuation and are consumed whole, so
    // a bracket or semicolon inside them has no effect. Each of those branches continues by
    // itself; only other characters reach the single step at the bottom.
    while (!chars.atEnd()) {
        const QStringView c = chars.current();
        if (const qsizetype tag = read.dollarQuotes && is(c, u'$') ? WorkspaceFeature::sqlDollarTagLength(text, chars.start()) : 0;
            tag > 0) {
            // A dollar-quoted body is a literal: its ";" ends no statement. Unclosed, it runs
            // to the end, as PostgreSQL reads it.
            const qsizetype close = text.indexOf(text.sliced(chars.start(), tag), chars.start() + tag);
            // In $a$x;y$a$ the tag is three units long and its closing copy is found at 6, so
            // scanning resumes at 9.
            passTo(close < 0 ? text.size() : close + tag);
            continue;
        }
        if (is(c, u'-') && is(chars.peek(), u'-')) {
            // Stops before the line break, which the main loop then passes so that the line number
            // moves on.
            while (!chars.atEnd() && !isLineEnd(chars.current())) {
                position.pass(chars.current());
                chars.advance();
            }
            continue;
        }
        if (is(c, u'/') && is(chars.peek(), u'*')) {
            // Remembered so that a comment with no end is reported where it begins rather than at
            // the end of the text.
            const Position opening = position;
            // MySQL runs what /*! … */ holds (mysqldump's SET lines): the statement has a word.
            if (chars.start() + 2 < text.size() && text[chars.start() + 2] == u'!')
                statements.last().words.append({u"/*!"_s, position.line, position.column});
            position.pass(c);
            chars.advance();
            position.pass(chars.current());
            chars.advance();
            while (!chars.atEnd() && !(is(chars.current(), u'*') && is(chars.peek(), u'/'))) {
                position.pass(chars.current());
                chars.advance();
            }
            if (chars.atEnd())
                throw ScanFailure{issueAt(opening.line, opening.column, u"unterminated comment"_s)};
            position.pass(chars.current());
            chars.advance();
            position.pass(chars.current());
            chars.advance();
            continue;
        }
        if (is(c, u'\'') || is(c, u'"') || is(c, u'`') || (bracketsQuote && is(c, u'['))) {
            const Position opening = position;
            // A bracketed name ends with the opposite bracket, the other kinds with the character
            // that opened them.
            const char16_t closing = is(c, u'[') ? u']' : c[0].unicode();
            const bool doubles = closing != u']';
            const bool isString = is(c, u'\'');
            const qsizetype at = chars.start();
            // An E directly before the quote turns backslash escapes on for that string, as in
            // E'a\'b'. It must stand alone: when a word character comes before it, the E is the
            // end of a longer word.
            const bool escapePrefix = isString && at >= 1 && (text[at - 1] == u'E' || text[at - 1] == u'e')
                && (at < 2 || !continuesWord(text.sliced(at - 2, 1)));
            // Where the dialect has backslash escapes, they apply to single and double quotes, not
            // to backticks or brackets.
            const bool escapes = (read.backslashEscapes && closing != u'`' && closing != u']') || escapePrefix;
            position.pass(c);
            chars.advance();
            bool closed = false;
            while (!chars.atEnd()) {
                const QStringView inside = chars.current();
                // The backslash and the character after it are passed together, so an escaped
                // quote can't close the literal. A backslash at the very end has nothing to take
                // along.
                if (escapes && is(inside, u'\\')) {
                    position.pass(inside);
                    chars.advance();
                    if (!chars.atEnd()) {
                        position.pass(chars.current());
                        chars.advance();
                    }
                    continue;
                }
                if (is(inside, closing)) {
                    // A doubled quote stands for one quote inside the literal: in 'it''s' both are
                    // passed and the string goes on to the last one.
                    if (doubles && is(chars.peek(), closing)) {
                        position.pass(inside);
                        chars.advance();
                        position.pass(chars.current());
                        chars.advance();
                        continue;
                    }
                    position.pass(inside);
                    chars.advance();
                    closed = true;
                    break;
                }
                position.pass(inside);
                chars.advance();
            }
            // The end of the text came first; the error points at the opening quote, where the
            // slip can be found.
            if (!closed)
                throw ScanFailure{issueAt(opening.line, opening.column,
                                          isString ? u"unterminated string"_s : u"unterminated quoted name"_s)};
            continue;
        }
        if (startsWord(c)) {
            const qsizetype start = chars.start();
            // The position is taken before the word is passed, so it marks the first character.
            Word word{QString(), position.line, position.column};
            while (!chars.atEnd() && continuesWord(chars.current())) {
                position.pass(chars.current());
                chars.advance();
            }
            const qsizetype end = chars.atEnd() ? text.size() : chars.start();
            word.text = text.sliced(start, end - start).toString();
            // Keywords and names are kept alike, in their typed case; telling them apart is left
            // to syntaxIssue().
            statements.last().words.append(std::move(word));
            continue;
        }
        if (is(c, u'(')) {
            open.append(position);
        } else if (is(c, u')')) {
            // A closing bracket with no partner is reported at its own place, since no opening one
            // exists to point at.
            if (open.isEmpty())
                throw ScanFailure{issueAt(position.line, position.column, u"unexpected \u201c)\u201d"_s)};
            open.removeLast();
        } else if (is(c, u';')) {
            // A statement can't end inside brackets. In SELECT (1; the error points to column 8,
            // the innermost bracket still open.
            if (!open.isEmpty())
                throw ScanFailure{issueAt(open.last().line, open.last().column, u"missing \u201c)\u201d"_s)};
            statements.append(Statement());
        }
        position.pass(c);
        chars.advance();
    }
    // The same rule for a last statement that ends without a semicolon.
    if (!open.isEmpty())
        throw ScanFailure{issueAt(open.last().line, open.last().column, u"missing \u201c)\u201d"_s)};
    return statements;
}

int statementCount(QStringView text, int dialect)
{
    try {
        // The blanked copy must live as long as the scan, which works on a view of it; the words
        // it returns own their text.
        const std::optional<QString> blanked = withoutCopyData(text);
        const QList<Statement> statements = scan(blanked ? QStringView(*blanked) : text, dialect);
        // Empty statements don't count, so "SELECT 1; ;" is one. A text that fails to scan counts
        // as 0.
        return int(std::count_if(statements.begin(), statements.end(),
                                 [](const Statement &statement) { return !statement.words.isEmpty(); }));
    } catch (const ScanFailure &) {
        return 0;
    }
}

namespace {

// One edit is a replaced, added or removed element, or two neighbours swapped. It works on any
// sequence with a size and an index, so plain views and lists of characters share it.
template<typename Sequence>
bool oneEditApart(const Sequence &x, const Sequence &y)
{
    if (x.size() == y.size()) {
        std::array<qsizetype, 3> differ{};
        int count = 0;
        // Stopping at the third difference settles the answer early and keeps the index inside the
        // array.
        for (qsizetype i = 0; i < x.size() && count < 3; ++i) {
            if (x[i] != y[i])
                differ[count++] = i;
        }
        if (count == 1)
            return true;
        // Two differences pass only as a swap of neighbours: FORM and FROM differ at 1 and 2, and
        // each holds the other's letter there.
        return count == 2 && differ[1] == differ[0] + 1 && x[differ[0]] == y[differ[1]] && x[differ[1]] == y[differ[0]];
    }
    const Sequence &shorter = x.size() < y.size() ? x : y;
    const Sequence &longer = x.size() < y.size() ? y : x;
    if (longer.size() - shorter.size() != 1)
        return false;
    qsizetype i = 0;
    // After the shared start, the rest of the shorter one must equal the longer one shifted by
    // one. WHRE and WHERE part at 2, and RE then matches from 3. If the extra element is at the
    // end, nothing is left to compare.
    while (i < shorter.size() && shorter[i] == longer[i])
        ++i;
    for (; i < shorter.size(); ++i) {
        if (shorter[i] != longer[i + 1])
            return false;
    }
    return true;
}

} // namespace

bool isOneEditApart(QStringView a, QStringView b)
{
    // Equal words are no edit apart, so a correct word is never taken for a misspelling.
    if (a == b)
        return false;
    // Most words are ASCII, where every unit is a character.
    if (HostPlatform::Text::isAscii(a) && HostPlatform::Text::isAscii(b))
        return oneEditApart(a, b);
    // Compared by whole characters, so an accented letter made of several units counts as one
    // edit.
    return oneEditApart(characterList(a), characterList(b));
}

std::optional<QelFormatterIssue> syntaxIssue(QStringView text, int dialect)
{
    QList<Statement> statements;
    try {
        const std::optional<QString> blanked = withoutCopyData(text);
        statements = scan(blanked ? QStringView(*blanked) : text, dialect);
    } catch (const ScanFailure &failure) {
        // A structural error comes before any spelling check, because the words after it could not
        // be read reliably.
        return failure.issue;
    }
    const QSet<QString> &known = knownWords();
    for (const Statement &statement : statements) {
        QStringList upperWords;
        upperWords.reserve(statement.words.size());
        for (const Word &word : statement.words)
            upperWords.append(word.text.toUpper());
        // The words of the whole statement, so the tests below can ask whether a clause appears
        // anywhere in it, before or after the suspect.
        const QSet<QString> holds(upperWords.begin(), upperWords.end());
        // Begins at the second word: the one that opens a statement is never judged as a clause.
        for (qsizetype i = 1; i < statement.words.size(); ++i) {
            const QString &upper = upperWords[i];
            const qsizetype characters =
                HostPlatform::Text::isAscii(upper) ? upper.size() : HostPlatform::Text::graphemeCount(upper);
            // The shortest clause word has four letters, so anything under three characters can't
            // be one edit away from it. Known keywords are accepted as they are.
            if (characters < 3 || known.contains(upper))
                continue;
            for (const QString &clause : clauseWords()) {
                // If the clause is already present, a similar word is probably a name: in SELECT
                // form FROM t, form is left alone.
                if (holds.contains(clause) || !isOneEditApart(upper, clause))
                    continue;
                // FROM is expected only in a statement that selects or deletes; elsewhere a word
                // like form is taken as a name.
                if (clause == u"FROM" && !holds.contains(u"SELECT"_s) && !holds.contains(u"DELETE"_s))
                    continue;
                // These two count as misspelt only directly before BY, so GROPU BY is reported but
                // a column called orders is not.
                if ((clause == u"GROUP" || clause == u"ORDER")
                    && (i + 1 >= upperWords.size() || upperWords[i + 1] != u"BY"))
                    continue;
                // A column called value is one edit from VALUES, so that clause is suggested only
                // inside an INSERT.
                if (clause == u"VALUES" && !holds.contains(u"INSERT"_s))
                    continue;
                const Word &word = statement.words[i];
                return issueAt(word.line, word.column,
                               u"expected "_s % clause % u", found \u201c"_s % word.text % u"\u201d"_s);
            }
        }
    }
    return std::nullopt;
}

} // namespace DesktopWorkspace::QelSQLFormatter
