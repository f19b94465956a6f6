#include "Engines/SQL/SQLStatements.h"

#include "HostPlatform/Cancellation.h"

#include <algorithm>
#include <array>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

namespace {

// What the split and the lexer tell apart among ASCII characters at a glance.
enum class CharacterClass : quint8 { plain, space, newline, special, word };

constexpr std::array<CharacterClass, 128> asciiClasses = [] {
    std::array<CharacterClass, 128> classes{};
    for (int c = 0; c < 128; ++c) {
        if (c == '\n')
            classes[c] = CharacterClass::newline;
        else if (c == ' ' || (c >= 9 && c <= 13))
            classes[c] = CharacterClass::space;
        else if (c == '-' || c == '/' || c == '\'' || c == '"' || c == '`' || c == '$' || c == ';' || c == '#')
            classes[c] = CharacterClass::special;
        else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')
            classes[c] = CharacterClass::word;
    }
    return classes;
}();

bool isSpace(char16_t c)
{
    return c == u' ' || (c >= 9 && c <= 13) || c == 0xa0 || c == 0xfeff || c == 0x1680 || (c >= 0x2000 && c <= 0x200a)
        || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f || c == 0x3000;
}

bool isWordCharacter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'$'
        || (c >= 0x80 && !isSpace(c));
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

char16_t upper(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
}

// Whether `word` (upper-case ASCII) is written at `at`, as a whole word.
bool wordAt(QStringView text, qsizetype at, QStringView word)
{
    if (at + word.size() > text.size())
        return false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (upper(text[at + i].unicode()) != word[i].unicode())
            return false;
    }
    return at + word.size() == text.size() || !isWordCharacter(text[at + word.size()].unicode());
}

qsizetype lineEnd(QStringView text, qsizetype from)
{
    const qsizetype at = text.indexOf(u'\n', from);
    return at < 0 ? text.size() : at;
}

// Where `a` or `b` first occurs in `text` from `from` on, or the text's end. The strings of a
// dump are most of its text: they are read eight characters at a time.
qsizetype firstOfEither(QStringView text, qsizetype from, char16_t a, char16_t b)
{
    const char16_t *data = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi16(short(a));
    const __m128i second = _mm_set1_epi16(short(b));
    for (; i + 8 <= n; i += 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(chunk, first), _mm_cmpeq_epi16(chunk, second)));
        if (mask != 0)
            return i + std::countr_zero(unsigned(mask)) / 2;
    }
#endif
    for (; i < n; ++i) {
        if (data[i] == a || data[i] == b)
            return i;
    }
    return n;
}

// The end of a quoted string or name opened at `at`: past its closing quote, or the text's end
// (`closed` false).
qsizetype quotedEnd(QStringView text, qsizetype at, bool backslashEscapes, bool *closed = nullptr)
{
    const char16_t quote = text[at].unicode();
    const char16_t escape = backslashEscapes ? u'\\' : quote;
    const qsizetype n = text.size();
    qsizetype i = at + 1;
    while (i < n) {
        i = firstOfEither(text, i, quote, escape);
        if (i >= n)
            break;
        if (text[i].unicode() != quote) {
            i += 2; // a backslash and the character it escapes
            continue;
        }
        if (i + 1 < n && text[i + 1].unicode() == quote) {
            i += 2;
            continue;
        }
        if (closed)
            *closed = true;
        return i + 1;
    }
    if (closed)
        *closed = false;
    return n;
}

// Whether the ' at `at` opens an E'…' string, which reads a backslash as an escape.
bool opensEscapeString(QStringView text, qsizetype at)
{
    return at > 0 && (text[at - 1] == u'E' || text[at - 1] == u'e') && (at < 2 || !isWordCharacter(text[at - 2].unicode()));
}

// The end of the data of a COPY … FROM stdin whose data starts at `from`: past its "\." line,
// or the text's end.
qsizetype copyDataEnd(QStringView text, qsizetype from)
{
    for (qsizetype at = from; at < text.size();) {
        const qsizetype end = lineEnd(text, at);
        QStringView line = text.sliced(at, end - at);
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line == u"\\.")
            return end;
        at = end + 1;
    }
    return text.size();
}

// Whether the command from `from` to its semicolon at `semicolon` is a COPY … FROM stdin.
bool copiesFromInput(QStringView text, qsizetype from, qsizetype semicolon)
{
    if (!wordAt(text, from, u"COPY"))
        return false;
    const QStringView command = text.sliced(from, semicolon - from);
    for (qsizetype at = command.indexOf(u"stdin", 0, Qt::CaseInsensitive); at >= 0;
         at = command.indexOf(u"stdin", at + 5, Qt::CaseInsensitive)) {
        if (at == 0 || isWordCharacter(command[at - 1].unicode()) || !wordAt(command, at, u"STDIN"))
            continue;
        qsizetype before = at;
        while (before > 0 && isSpace(command[before - 1].unicode()))
            --before;
        if (before < at && before >= 4 && wordAt(command, before - 4, u"FROM")
            && (before == 4 || !isWordCharacter(command[before - 5].unicode())))
            return true;
    }
    return false;
}

} // namespace

qsizetype sqlDollarTagLength(QStringView text, qsizetype at)
{
    if (at >= text.size() || text[at] != u'$')
        return 0;
    if (at > 0 && isWordCharacter(text[at - 1].unicode()))
        return 0;
    qsizetype i = at + 1;
    if (i < text.size() && !isDigit(text[i].unicode())) {
        while (i < text.size() && text[i] != u'$' && isWordCharacter(text[i].unicode()))
            ++i;
    }
    return i < text.size() && text[i] == u'$' ? i + 1 - at : 0;
}

namespace {

qsizetype dollarTagLength(QStringView text, qsizetype at)
{
    return sqlDollarTagLength(text, at);
}

qsizetype blockCommentEnd(QStringView text, qsizetype at)
{
    const qsizetype close = text.indexOf(u"*/", at + 2);
    return close < 0 ? text.size() : close + 2;
}

// Whether the line from `at` holds GO alone (a repeat count and white space may follow).
qsizetype goLineEnd(QStringView text, qsizetype at)
{
    if (!wordAt(text, at, u"GO"))
        return -1;
    const qsizetype end = lineEnd(text, at);
    for (qsizetype i = at + 2; i < end; ++i) {
        const char16_t c = text[i].unicode();
        if (!isSpace(c) && !isDigit(c))
            return -1;
    }
    return end;
}

class Splitter
{
public:
    Splitter(QStringView text, SQLDialect dialect, SQLLiterals literals)
        : m_text(text)
        , m_hashComments(dialect == SQLDialect::mysql || dialect == SQLDialect::mariadb)
        , m_literals(literals)
    {
    }

    // The strings the split read that end oddly, after split().
    qsizetype oddities() const { return m_oddities; }

    QList<SQLStatementRange> split()
    {
        const qsizetype n = m_text.size();
        qsizetype i = 0;
        bool lineStart = true;
        for (int steps = 0; i < n; ++steps) {
            if ((steps & 0xfffff) == 0)
                HostPlatform::checkCancellation();
            const char16_t c = m_text[i].unicode();
            const CharacterClass kind = c < 128 ? asciiClasses[c] : isSpace(c) ? CharacterClass::space : CharacterClass::word;
            if (kind == CharacterClass::space || kind == CharacterClass::newline) {
                lineStart = lineStart || kind == CharacterClass::newline;
                ++i;
                continue;
            }
            if (lineStart) {
                lineStart = false;
                if (const qsizetype next = lineCommand(i); next >= 0) {
                    i = next;
                    continue;
                }
                if (c == u'#') {
                    i = lineEnd(m_text, i);
                    continue;
                }
            }
            if (m_customDelimiter && m_text.sliced(i).startsWith(m_delimiter)) {
                end(i);
                i += m_delimiter.size();
                m_start = i;
                continue;
            }
            const char16_t next = i + 1 < n ? m_text[i + 1].unicode() : 0;
            if ((c == u'-' && next == u'-') || (c == u'#' && m_hashComments)) {
                i = lineEnd(m_text, i);
            } else if (c == u'/' && next == u'*') {
                // MySQL runs what a /*! ... */ comment holds (mysqldump's SET lines): a statement.
                if (i + 2 < n && m_text[i + 2] == u'!')
                    meaningful(i);
                i = blockCommentEnd(m_text, i);
            } else if (c == u'\'' || c == u'"' || c == u'`') {
                meaningful(i);
                const bool escapes =
                    (c != u'`' && m_literals.backslashEscapes) || (c == u'\'' && opensEscapeString(m_text, i));
                bool closed = false;
                i = quotedEnd(m_text, i, escapes, &closed);
                // A string ends before white space or a symbol: one running to the end, or
                // into a word, is read wrong or written so.
                const char16_t after = i < n ? m_text[i].unicode() : 0;
                if (!closed || (after < 128 && asciiClasses[after] == CharacterClass::word))
                    ++m_oddities;
            } else if (c == u'$' && m_literals.dollarQuotes && dollarTagLength(m_text, i) > 0) {
                meaningful(i);
                const QStringView tag = m_text.sliced(i, dollarTagLength(m_text, i));
                const qsizetype close = m_text.indexOf(tag, i + tag.size());
                i = close < 0 ? n : close + tag.size();
            } else if (c == u';' && !m_customDelimiter) {
                ++i;
                if (m_meaningful && copiesFromInput(m_text, m_first, i - 1))
                    i = copyDataEnd(m_text, std::min(n, lineEnd(m_text, i) + 1));
                end(i);
                m_start = i;
            } else if (kind != CharacterClass::special && !m_customDelimiter) {
                // The bulk of a dump: names, numbers and punctuation up to the next character
                // that may open or end something.
                meaningful(i);
                for (++i; i < n; ++i) {
                    const char16_t u = m_text[i].unicode();
                    if (u >= 128 || (asciiClasses[u] != CharacterClass::plain && asciiClasses[u] != CharacterClass::word))
                        break;
                }
            } else if (isWordCharacter(c) && !m_customDelimiter) {
                meaningful(i);
                while (i < n && isWordCharacter(m_text[i].unicode()))
                    ++i;
            } else {
                meaningful(i);
                ++i;
            }
        }
        end(n);
        return std::move(m_ranges);
    }

private:
    // A DELIMITER line at a statement's start, or a GO line: where reading goes on, or -1.
    qsizetype lineCommand(qsizetype at)
    {
        if (!m_meaningful && wordAt(m_text, at, u"DELIMITER")) {
            const qsizetype stop = lineEnd(m_text, at);
            qsizetype from = at + 9;
            while (from < stop && isSpace(m_text[from].unicode()))
                ++from;
            qsizetype to = from;
            while (to < stop && !isSpace(m_text[to].unicode()))
                ++to;
            if (to == from)
                return -1;
            m_delimiter = m_text.sliced(from, to - from);
            m_customDelimiter = m_delimiter != u";";
            m_start = stop;
            return stop;
        }
        if (const qsizetype stop = goLineEnd(m_text, at); stop >= 0) {
            end(at);
            m_start = stop;
            return stop;
        }
        return -1;
    }

    // The statement holds more than comments and white space from `at` on.
    void meaningful(qsizetype at)
    {
        if (!m_meaningful)
            m_first = at;
        m_meaningful = true;
    }

    void end(qsizetype to)
    {
        if (m_meaningful) {
            qsizetype from = m_start;
            while (from < to && isSpace(m_text[from].unicode()))
                ++from;
            while (to > from && isSpace(m_text[to - 1].unicode()))
                --to;
            m_ranges.append({from, to});
        }
        m_meaningful = false;
    }

    QStringView m_text;
    bool m_hashComments = false;
    SQLLiterals m_literals;
    qsizetype m_first = 0; // where the statement's first word or symbol is
    qsizetype m_oddities = 0;
    QStringView m_delimiter = u";";
    bool m_customDelimiter = false;
    qsizetype m_start = 0;
    bool m_meaningful = false;
    QList<SQLStatementRange> m_ranges;
};

// The tokens of one statement as the name sample reads them; comments and white space skipped.
struct Token
{
    enum class Kind { end, word, literal, name, symbol };
    Kind kind = Kind::end;
    qsizetype from = 0;
    qsizetype to = 0;
};

class Lexer
{
public:
    Lexer(QStringView text, SQLLiterals literals)
        : m_text(text)
        , m_literals(literals)
    {
    }

    qsizetype position() const { return m_at; }
    void rewind(qsizetype at) { m_at = at; }

    Token next()
    {
        const qsizetype n = m_text.size();
        while (m_at < n) {
            const char16_t c = m_text[m_at].unicode();
            const char16_t following = m_at + 1 < n ? m_text[m_at + 1].unicode() : 0;
            if (isSpace(c)) {
                ++m_at;
            } else if ((c == u'-' && following == u'-') || (c == u'#' && opensLine(m_at))) {
                m_at = lineEnd(m_text, m_at);
            } else if (c == u'/' && following == u'*') {
                m_at = blockCommentEnd(m_text, m_at);
            } else {
                break;
            }
        }
        if (m_at >= n)
            return {Token::Kind::end, n, n};
        const qsizetype from = m_at;
        const char16_t c = m_text[from].unicode();
        Token::Kind kind = Token::Kind::symbol;
        if (c == u'\'') {
            kind = Token::Kind::literal;
            m_at = quotedEnd(m_text, from, m_literals.backslashEscapes || opensEscapeString(m_text, from));
        } else if (c == u'"' || c == u'`') {
            kind = Token::Kind::name;
            m_at = quotedEnd(m_text, from, c == u'"' && m_literals.backslashEscapes);
        } else if (c == u'$' && m_literals.dollarQuotes && dollarTagLength(m_text, from) > 0) {
            kind = Token::Kind::name; // a body of code: kept whole in the key
            const qsizetype length = dollarTagLength(m_text, from);
            const qsizetype close = m_text.indexOf(m_text.sliced(from, length), from + length);
            m_at = close < 0 ? n : close + length;
        } else if (isDigit(c) || (c == u'.' && from + 1 < n && isDigit(m_text[from + 1].unicode()))) {
            kind = number() ? Token::Kind::literal : Token::Kind::word;
        } else if (isWordCharacter(c)) {
            kind = Token::Kind::word;
            while (m_at < n && isWordCharacter(m_text[m_at].unicode()))
                ++m_at;
        } else {
            ++m_at;
        }
        return {kind, from, m_at};
    }

    // Whether the next character past white space is `c`; comments count as anything else.
    bool nextCharacterIs(char16_t c) const
    {
        qsizetype at = m_at;
        while (at < m_text.size() && isSpace(m_text[at].unicode()))
            ++at;
        return at < m_text.size() && m_text[at] == c;
    }

private:
    bool opensLine(qsizetype at) const
    {
        while (at > 0 && m_text[at - 1] != u'\n') {
            if (!isSpace(m_text[at - 1].unicode()))
                return false;
            --at;
        }
        return true;
    }

    // Reads a number; false when letters run on from it, which makes it a word.
    bool number()
    {
        const qsizetype n = m_text.size();
        const auto digits = [&] {
            while (m_at < n && isDigit(m_text[m_at].unicode()))
                ++m_at;
        };
        digits();
        if (m_at < n && m_text[m_at] == u'.') {
            ++m_at;
            digits();
        }
        if (m_at + 1 < n && (m_text[m_at] == u'e' || m_text[m_at] == u'E')
            && (isDigit(m_text[m_at + 1].unicode())
                || ((m_text[m_at + 1] == u'+' || m_text[m_at + 1] == u'-') && m_at + 2 < n && isDigit(m_text[m_at + 2].unicode())))) {
            m_at += 2;
            digits();
        }
        if (m_at < n && isWordCharacter(m_text[m_at].unicode())) {
            while (m_at < n && isWordCharacter(m_text[m_at].unicode()))
                ++m_at;
            return false;
        }
        return true;
    }

    QStringView m_text;
    SQLLiterals m_literals;
    qsizetype m_at = 0;
};

// Two running hashes of a key, 128 bits together: equal keys are read as equal statements.
class KeyHash
{
public:
    void add(char16_t c)
    {
        m_first = (m_first ^ c) * 0x100000001b3ULL;
        m_second = (m_second ^ c) * 0x9e3779b97f4a7c15ULL + 0x632be59bd9b4e019ULL;
    }
    void add(QStringView text)
    {
        for (const QChar c : text)
            add(c.unicode());
    }
    SQLNameSample::Key key() const { return {m_first, m_second}; }

private:
    quint64 m_first = 0xcbf29ce484222325ULL;
    quint64 m_second = 0x84222325cbf29ce4ULL;
};

constexpr char16_t literalMark = 0x1;
constexpr char16_t separator = 0x1f;

// The shape of a row or list item of literals, one unit per token; a row too long to hold
// compares unequal to every other.
class ItemShape
{
public:
    void clear() { m_size = 0; }
    ItemShape &operator+=(char16_t unit)
    {
        if (m_size < qsizetype(m_units.size()))
            m_units[size_t(m_size)] = unit;
        ++m_size;
        return *this;
    }
    ItemShape &operator+=(QChar unit) { return *this += unit.unicode(); }
    bool operator==(const ItemShape &other) const
    {
        return m_size <= qsizetype(m_units.size()) && m_size == other.m_size
            && std::equal(m_units.begin(), m_units.begin() + m_size, other.m_units.begin());
    }

private:
    std::array<char16_t, 256> m_units{};
    qsizetype m_size = 0;
};

class NameSampler
{
public:
    NameSampler(QStringView statement, SQLLiterals literals)
        : m_text(statement)
        , m_lexer(statement, literals)
    {
    }

    SQLNameSample sample()
    {
        for (Token token = m_lexer.next(); token.kind != Token::Kind::end; token = m_lexer.next()) {
            append(token);
            if (isWord(token, u"VALUES"))
                values();
            else if (isWord(token, u"IN"))
                inList();
        }
        m_sample.key = m_key.key();
        return std::move(m_sample);
    }

private:
    bool isWord(const Token &token, QStringView word) const
    {
        return token.kind == Token::Kind::word && token.to - token.from == word.size() && wordAt(m_text, token.from, word);
    }

    bool isSymbol(const Token &token, char16_t symbol) const
    {
        return token.kind == Token::Kind::symbol && m_text[token.from] == symbol;
    }

    void append(const Token &token)
    {
        if (token.kind == Token::Kind::literal)
            m_key.add(literalMark);
        else
            m_key.add(m_text.sliced(token.from, token.to - token.from));
        m_key.add(separator);
    }

    void leaveOut(qsizetype from, qsizetype to)
    {
        m_sample.leftOut.append({from, to});
    }

    // A row of literals from the "(" just read, as one character per token; false when the
    // row holds anything but literals or is not closed.
    bool literalRow(ItemShape &shape)
    {
        shape += u'(';
        for (int depth = 1; depth > 0;) {
            const Token token = m_lexer.next();
            if (token.kind == Token::Kind::end)
                return false;
            if (token.kind == Token::Kind::literal) {
                shape += literalMark;
                continue;
            }
            if (isSymbol(token, u'('))
                ++depth;
            else if (isSymbol(token, u')'))
                --depth;
            else if (!isSymbol(token, u',') && !isSymbol(token, u'-') && !isSymbol(token, u'+') && !isWord(token, u"NULL")
                     && !isWord(token, u"TRUE") && !isWord(token, u"FALSE") && !isWord(token, u"DEFAULT"))
                return false;
            shape += token.kind == Token::Kind::word ? upper(m_text[token.from].unicode()) : m_text[token.from].unicode();
        }
        return true;
    }

    // The rows after a VALUES: the first goes into the key, those shaped as it are left out.
    void values()
    {
        const qsizetype start = m_lexer.position();
        ItemShape first;
        if (!isSymbol(m_lexer.next(), u'(') || !literalRow(first)) {
            m_lexer.rewind(start); // the caller's loop reads on from the VALUES
            return;
        }
        keyUpTo(start, m_lexer.position());
        ItemShape next;
        leaveOutRepeats([&] { return isSymbol(m_lexer.next(), u'(') && literalRow(next) && next == first; }, next);
    }

    // The tokens from `from` to `to` into the key, the lexer left at `to`.
    void keyUpTo(qsizetype from, qsizetype to)
    {
        m_lexer.rewind(from);
        while (m_lexer.position() < to)
            append(m_lexer.next());
    }

    // Leaves out every ", item" that follows, while `sameItem` reads one shaped as the first.
    template<typename SameItem>
    void leaveOutRepeats(SameItem sameItem, ItemShape &shape)
    {
        qsizetype from = -1;
        qsizetype to = -1;
        for (;;) {
            const qsizetype before = m_lexer.position();
            const Token comma = m_lexer.next();
            shape.clear();
            if (!isSymbol(comma, u',') || !sameItem()) {
                m_lexer.rewind(before);
                break;
            }
            if (from < 0)
                from = comma.from;
            to = m_lexer.position();
        }
        if (from >= 0)
            leaveOut(from, to);
    }

    // One item of an IN list: a literal with its sign, if that is what comes next, as its shape.
    bool literalItem(ItemShape &shape)
    {
        Token token = m_lexer.next();
        if (isSymbol(token, u'-') || isSymbol(token, u'+')) {
            shape += m_text[token.from];
            token = m_lexer.next();
        }
        if (token.kind != Token::Kind::literal)
            return false;
        shape += literalMark;
        return m_lexer.nextCharacterIs(u',') || m_lexer.nextCharacterIs(u')');
    }

    void inList()
    {
        const qsizetype start = m_lexer.position();
        ItemShape first;
        if (!isSymbol(m_lexer.next(), u'(') || !literalItem(first)) {
            m_lexer.rewind(start);
            return;
        }
        keyUpTo(start, m_lexer.position());
        ItemShape next;
        leaveOutRepeats([&] { return literalItem(next) && next == first; }, next);
    }

    QStringView m_text;
    Lexer m_lexer;
    KeyHash m_key;
    SQLNameSample m_sample;
};

} // namespace

SQLLiterals sqlLiterals(SQLDialect dialect)
{
    switch (dialect) {
    case SQLDialect::automatic:
    case SQLDialect::postgresql:
        return {.backslashEscapes = false, .dollarQuotes = true};
    case SQLDialect::mysql:
    case SQLDialect::mariadb:
    case SQLDialect::bigquery:
    case SQLDialect::hive:
        return {.backslashEscapes = true, .dollarQuotes = false};
    case SQLDialect::snowflake:
    case SQLDialect::redshift:
        return {.backslashEscapes = true, .dollarQuotes = true};
    case SQLDialect::sqlite:
    case SQLDialect::tsql:
    case SQLDialect::db2:
        return {.backslashEscapes = false, .dollarQuotes = false};
    }
    return {};
}

std::optional<SQLDialect> sqlDialectShownBy(QStringView text)
{
    // What the dump tools write comes within their first lines.
    const QStringView head = text.first(std::min<qsizetype>(text.size(), 16 * 1024));
    const auto lineOpens = [&](QStringView words) {
        for (qsizetype at = head.indexOf(words, 0, Qt::CaseInsensitive); at >= 0;
             at = head.indexOf(words, at + 1, Qt::CaseInsensitive)) {
            if (at == 0 || head[at - 1] == u'\n')
                return true;
        }
        return false;
    };
    if (lineOpens(u"-- PostgreSQL database dump"))
        return SQLDialect::postgresql;
    for (qsizetype at = head.indexOf(u"standard_conforming_strings", 0, Qt::CaseInsensitive); at >= 0;
         at = head.indexOf(u"standard_conforming_strings", at + 1, Qt::CaseInsensitive)) {
        // "SET standard_conforming_strings = on" or "TO on"; off reads backslashes as escapes.
        qsizetype i = at + 27;
        const auto skipSpace = [&] {
            while (i < head.size() && isSpace(head[i].unicode()))
                ++i;
        };
        skipSpace();
        if (i < head.size() && head[i] == u'=')
            ++i;
        else if (wordAt(head, i, u"TO"))
            i += 2;
        else
            continue;
        skipSpace();
        if (wordAt(head, i, u"ON") || head.sliced(i).startsWith(u"'on'", Qt::CaseInsensitive))
            return SQLDialect::postgresql;
    }
    if (lineOpens(u"-- MariaDB dump"))
        return SQLDialect::mariadb;
    if (lineOpens(u"-- MySQL dump"))
        return SQLDialect::mysql;
    for (qsizetype at = head.indexOf(u"/*!"); at >= 0; at = head.indexOf(u"/*!", at + 3)) {
        if ((at == 0 || head[at - 1] == u'\n') && at + 8 <= head.size()
            && std::all_of(head.begin() + at + 3, head.begin() + at + 8, [](QChar c) { return isDigit(c.unicode()); }))
            return SQLDialect::mysql;
    }
    QStringView opening = head;
    while (!opening.isEmpty() && isSpace(opening.front().unicode()))
        opening = opening.sliced(1);
    if (opening.startsWith(u"PRAGMA foreign_keys=OFF;", Qt::CaseInsensitive)
        && opening.sliced(24).trimmed().startsWith(u"BEGIN TRANSACTION;", Qt::CaseInsensitive))
        return SQLDialect::sqlite;
    return std::nullopt;
}

SQLLiterals sqlLiteralsOf(QStringView text, SQLDialect dialect)
{
    if (dialect == SQLDialect::automatic) {
        if (const std::optional<SQLDialect> shown = sqlDialectShownBy(text))
            dialect = *shown;
    }
    if (dialect != SQLDialect::automatic)
        return sqlLiterals(dialect);
    // A quote after an odd run of backslashes ends a standard string and is escaped in MySQL's.
    // A word right after it ('it\'s') is MySQL's; with none, the reading in which fewer strings
    // run on to the end or into a word ('C:\'; SELECT 'D:\' read with escapes) wins.
    const SQLLiterals escaping{.backslashEscapes = true, .dollarQuotes = true};
    bool ambiguous = false;
    const qsizetype n = text.size();
    for (qsizetype i = firstOfEither(text, 0, u'\\', u'\\'); i < n; i = firstOfEither(text, i, u'\\', u'\\')) {
        const qsizetype from = i;
        while (i < n && text[i] == u'\\')
            ++i;
        if ((i - from) % 2 == 0 || i >= n || (text[i] != u'\'' && text[i] != u'"'))
            continue;
        const char16_t after = i + 1 < n ? text[i + 1].unicode() : 0;
        if (after < 128 && asciiClasses[after] == CharacterClass::word)
            return escaping;
        ambiguous = ambiguous || after != text[i].unicode();
    }
    if (!ambiguous)
        return escaping;
    Splitter escaped(text, dialect, escaping);
    (void)escaped.split();
    if (escaped.oddities() == 0)
        return escaping;
    const SQLLiterals standard = sqlLiterals(SQLDialect::postgresql);
    Splitter plain(text, dialect, standard);
    (void)plain.split();
    return plain.oddities() < escaped.oddities() ? standard : escaping;
}

QList<SQLStatementRange> sqlStatementRanges(QStringView text, SQLDialect dialect)
{
    return sqlStatementRanges(text, dialect, sqlLiteralsOf(text, dialect));
}

QList<SQLStatementRange> sqlStatementRanges(QStringView text, SQLDialect dialect, SQLLiterals literals)
{
    if (dialect == SQLDialect::automatic)
        dialect = sqlDialectShownBy(text).value_or(dialect);
    return Splitter(text, dialect, literals).split();
}

qsizetype sqlCopyDataStart(QStringView statement)
{
    qsizetype first = 0;
    const qsizetype n = statement.size();
    while (first < n) {
        const char16_t c = statement[first].unicode();
        const char16_t next = first + 1 < n ? statement[first + 1].unicode() : 0;
        if (isSpace(c))
            ++first;
        else if ((c == u'-' && next == u'-') || c == u'#')
            first = lineEnd(statement, first);
        else if (c == u'/' && next == u'*')
            first = blockCommentEnd(statement, first);
        else
            break;
    }
    if (!wordAt(statement, first, u"COPY"))
        return -1;
    // The command holds no quote a semicolon hides in: names and options only.
    const qsizetype semicolon = statement.indexOf(u';', first);
    if (semicolon < 0 || !copiesFromInput(statement, first, semicolon))
        return -1;
    const qsizetype data = lineEnd(statement, semicolon) + 1;
    return data < n ? data : -1;
}

SQLNameSample sqlNameSample(QStringView statement, SQLLiterals literals)
{
    const qsizetype data = sqlCopyDataStart(statement);
    if (data < 0)
        return NameSampler(statement, literals).sample();
    SQLNameSample sample = NameSampler(statement.first(data), literals).sample();
    sample.leftOut.append({data, statement.size()});
    return sample;
}

QString SQLNameSample::text(QStringView statement) const
{
    QString reduced;
    qsizetype copied = 0;
    for (const SQLStatementRange &part : leftOut) {
        reduced += statement.sliced(copied, part.from - copied);
        copied = part.to;
    }
    reduced += statement.sliced(copied);
    return reduced;
}

QString sqlFirstKeyword(QStringView statement)
{
    const qsizetype n = statement.size();
    qsizetype i = 0;
    while (i < n) {
        const char16_t c = statement[i].unicode();
        const char16_t next = i + 1 < n ? statement[i + 1].unicode() : 0;
        if (isSpace(c))
            ++i;
        else if ((c == u'-' && next == u'-') || c == u'#')
            i = lineEnd(statement, i) + 1;
        else if (c == u'/' && next == u'*' && statement.indexOf(u"*/", i + 2) >= 0)
            i = blockCommentEnd(statement, i);
        else
            break;
    }
    QString word;
    for (; i < n; ++i) {
        const char16_t c = statement[i].unicode();
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            break;
        word += QChar(upper(c));
    }
    return word.isEmpty() ? u"SQL"_s : word;
}

QString sqlOneLine(QStringView statement)
{
    constexpr qsizetype length = 120;
    const QStringView head = statement.first(std::min<qsizetype>(statement.size(), 4 * length));
    QString line;
    line.reserve(head.size());
    bool space = false;
    for (const QChar c : head) {
        if (isSpace(c.unicode()) || c.isSpace()) {
            space = true;
            continue;
        }
        if (space && !line.isEmpty())
            line += u' ';
        space = false;
        line += c;
    }
    if (line.size() > length)
        return line.first(length - 1) + u'…';
    return line;
}

} // namespace WorkspaceFeature
