#include "Engines/Text/QelTextTools.h"

#include "Engines/SQL/SQLPasteReport.h"
#include "Engines/SQL/SQLStatements.h"
#include "Engines/Text/QelTextCharacters_p.h"
#include "HostPlatform/Cancellation.h"
#include "HostPlatform/Text.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace DesktopWorkspace::QelTextTools {

namespace {

using Kind = SQLToken::Kind;

// A token as the layout reads it: a view into the source, so a 10 MB dump is not
// copied token by token.
struct Piece
{
    Kind kind;
    QStringView text;
    qsizetype start; // UTF-16 offset in the source
};

bool isWordCharacter(QStringView c)
{
    if (c.size() == 1) {
        const char16_t u = c.front().unicode();
        if (u < 0x80)
            return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_'
                || u == u'$' || u == u'@' || u == u':' || u == u'.';
    }
    return isLetterOrNumber(c);
}

bool startsWord(QStringView c)
{
    return isWordCharacter(c) && !isChar(c, u':') && !isChar(c, u'.');
}

bool isLineEnd(QStringView c)
{
    return isChar(c, u'\n') || c == u"\r\n";
}

// The characters an operator of several characters is made of, as PostgreSQL reads them
// (->>, @>, #>>, ~*, !~*, &&, <->, ...). "@" followed by a word character opens a parameter
// instead.
bool isOperatorCharacter(QStringView c)
{
    if (c.size() != 1)
        return false;
    switch (c.front().unicode()) {
    case u'+': case u'-': case u'*': case u'/': case u'<': case u'>': case u'=': case u'~':
    case u'!': case u'@': case u'#': case u'%': case u'^': case u'&': case u'|': case u'?':
        return true;
    default:
        return false;
    }
}

// The length of the operator that starts at the cursor: the longest run of operator
// characters, cut before a comment opens, and without a trailing "+" or "-" unless the run
// holds a character only operators use, so "=-1" stays "=" and "-1".
int operatorLength(CharacterCursor &cursor)
{
    // The cursor looks a bounded way ahead; no operator comes near this length.
    constexpr int longest = 12;
    int length = 0;
    while (length < longest && isOperatorCharacter(cursor.peek(length))) {
        const QStringView next = cursor.peek(length + 1);
        if (length > 0
            && ((isChar(cursor.peek(length), u'-') && isChar(next, u'-'))
                || (isChar(cursor.peek(length), u'/') && isChar(next, u'*'))))
            break;
        ++length;
    }
    bool special = false;
    for (int i = 0; i < length; ++i) {
        const char16_t u = cursor.peek(i).front().unicode();
        special = special || (u != u'+' && u != u'-' && u != u'*' && u != u'/' && u != u'<' && u != u'>' && u != u'=');
    }
    while (length > 1 && !special && (isChar(cursor.peek(length - 1), u'+') || isChar(cursor.peek(length - 1), u'-')))
        --length;
    return length;
}

bool isOperatorPair(char16_t a, char16_t b)
{
    switch (a) {
    case u'<':
        return b == u'>' || b == u'=';
    case u'>':
    case u'!':
        return b == u'=';
    case u':':
        return b == u':' || b == u'=';
    case u'|':
        return b == u'|';
    default:
        return false;
    }
}

// E'…' reads a backslash as an escape in PostgreSQL, whatever the string setting.
bool opensEscapeString(const std::vector<Piece> &pieces, qsizetype start)
{
    if (pieces.empty())
        return false;
    const Piece &previous = pieces.back();
    return previous.kind == Kind::word && previous.start + 1 == start
        && (previous.text == u"E" || previous.text == u"e");
}

std::vector<Piece> tokenize(QStringView text, SQLLiterals literals = {})
{
    std::vector<Piece> pieces;
    CharacterCursor cursor(text);
    const auto from = [&](qsizetype start) { return text.sliced(start, cursor.position() - start); };
    while (!cursor.atEnd()) {
        const QStringView c = cursor.peek();
        const qsizetype start = cursor.position();
        if (isWhitespaceCharacter(c)) {
            cursor.advance();
        } else if (isChar(c, u'-') && isChar(cursor.peek(1), u'-')) {
            while (!cursor.atEnd() && !isLineEnd(cursor.peek()))
                cursor.advance();
            pieces.push_back({Kind::comment, from(start), start});
        } else if (isChar(c, u'/') && isChar(cursor.peek(1), u'*')) {
            cursor.advance(2);
            while (!cursor.atEnd() && !(isChar(cursor.peek(), u'*') && isChar(cursor.peek(1), u'/')))
                cursor.advance();
            if (cursor.atEnd()) {
                // An unterminated comment still reads as closed; the piece's text is
                // completed by the owner of the string (see sqlTokens and the layouts).
                pieces.push_back({Kind::comment, from(start), start});
                break;
            }
            cursor.advance(2);
            pieces.push_back({Kind::comment, from(start), start});
        } else if (const qsizetype tag = literals.dollarQuotes ? WorkspaceFeature::sqlDollarTagLength(text, start) : 0;
                   tag > 0) {
            // A dollar-quoted body ($$ … $$, $fn$ … $fn$) is one literal, kept as written: what
            // it holds is another language's text, its ";" included. Unclosed, it runs to the end.
            const qsizetype close = text.indexOf(text.sliced(start, tag), start + tag);
            const qsizetype end = close < 0 ? text.size() : close + tag;
            while (!cursor.atEnd() && cursor.position() < end)
                cursor.advance();
            pieces.push_back({Kind::quoted, from(start), start});
        } else if (isChar(c, u'\'') || isChar(c, u'"') || isChar(c, u'`')) {
            const char16_t quote = c.front().unicode();
            const bool escapes = (quote != u'`' && literals.backslashEscapes) || (quote == u'\'' && opensEscapeString(pieces, start));
            cursor.advance();
            while (!cursor.atEnd()) {
                const bool isQuote = isChar(cursor.peek(), quote);
                if (escapes && isChar(cursor.peek(), u'\\')) {
                    cursor.advance(2);
                    continue;
                }
                cursor.advance();
                if (!isQuote)
                    continue;
                if (isChar(cursor.peek(), quote))
                    cursor.advance();
                else
                    break;
            }
            pieces.push_back({Kind::quoted, from(start), start});
        } else if ((startsWord(c) && !(isChar(c, u'@') && isOperatorCharacter(cursor.peek(1))))
                   || (isChar(c, u':') && isLetter(cursor.peek(1)))) {
            cursor.advance();
            while (!cursor.atEnd()) {
                const QStringView next = cursor.peek();
                if (!isWordCharacter(next))
                    break;
                if (isChar(next, u':') && isChar(cursor.peek(1), u':') && text[cursor.position() - 1] != u':')
                    break;
                if (isChar(next, u':') && isChar(cursor.peek(1), u'='))
                    break;
                if (isChar(next, u'@') && isOperatorCharacter(cursor.peek(1)))
                    break;
                cursor.advance();
            }
            pieces.push_back({Kind::word, from(start), start});
        } else if (c.size() == 1 && cursor.peek(1).size() == 1 && isOperatorPair(c.front().unicode(), cursor.peek(1).front().unicode())
                   && operatorLength(cursor) <= 2) {
            cursor.advance(2);
            pieces.push_back({Kind::symbol, from(start), start});
        } else if (const int length = operatorLength(cursor); length > 1) {
            cursor.advance(length);
            pieces.push_back({Kind::symbol, from(start), start});
        } else {
            cursor.advance();
            pieces.push_back({Kind::symbol, from(start), start});
        }
        if (pieces.size() % 4096 == 0)
            HostPlatform::checkCancellation();
    }
    return pieces;
}

// MySQL runs what a /*! … */ comment holds (mysqldump's SET lines): it is part of the statement.
bool isExecutableComment(const Piece &piece)
{
    return piece.kind == Kind::comment && piece.text.startsWith(u"/*!");
}

// An unterminated block comment reads as if closed.
QString commentText(QStringView text)
{
    if (text.startsWith(u"/*") && (text.size() < 4 || !text.endsWith(u"*/")))
        return text.toString() + QStringLiteral("*/");
    return text.toString();
}

// The upper-case form of a word, built without allocating for the ASCII words that
// make up nearly all SQL.
class UpperWord
{
public:
    explicit UpperWord(QStringView word)
    {
        if (word.size() <= kInline && HostPlatform::Text::isAscii(word)) {
            for (qsizetype i = 0; i < word.size(); ++i) {
                const char16_t u = word[i].unicode();
                m_inline[i] = u >= u'a' && u <= u'z' ? char16_t(u - 32) : u;
            }
            m_view = QStringView(m_inline.data(), word.size());
        } else if (HostPlatform::Text::isAscii(word)) {
            m_view = {}; // longer than any keyword
            m_long = true;
        } else {
            m_heap = word.toString().toUpper();
            m_view = m_heap;
        }
    }
    UpperWord(const UpperWord &) = delete;
    UpperWord &operator=(const UpperWord &) = delete;

    // Empty for ASCII words too long to be a keyword.
    QStringView view() const { return m_view; }
    bool isLongAscii() const { return m_long; }

private:
    static constexpr qsizetype kInline = 16;
    std::array<char16_t, kInline> m_inline{};
    QString m_heap;
    QStringView m_view;
    bool m_long = false;
};

std::u16string_view key(QStringView view)
{
    return {view.utf16(), size_t(view.size())};
}

// Views over the public tables, so a word's upper-case form is looked up without
// copying it into a QString.
struct Lookup
{
    std::unordered_set<std::u16string_view> keywords;
    std::unordered_set<std::u16string_view> functions;
    std::unordered_map<std::u16string_view, const QList<QStringList> *> clauses;

    static const Lookup &shared()
    {
        static const Lookup lookup = [] {
            Lookup built;
            for (const QString &word : sqlKeywords())
                built.keywords.insert(key(word));
            for (const QString &word : sqlFunctions())
                built.functions.insert(key(word));
            for (auto it = sqlClauses().constBegin(); it != sqlClauses().constEnd(); ++it)
                built.clauses.emplace(key(it.key()), &it.value());
            return built;
        }();
        return lookup;
    }
};

bool isKeyword(const UpperWord &upper)
{
    return !upper.isLongAscii() && Lookup::shared().keywords.contains(key(upper.view()));
}

bool isCallName(const Piece *previous)
{
    if (!previous || previous->kind != Kind::word)
        return false;
    const UpperWord upper(previous->text);
    return Lookup::shared().functions.contains(key(upper.view())) || !isKeyword(upper);
}

// keywordCase: 0 upper, 1 lower, anything else as typed; `more` are a dialect's own keywords.
struct Casing
{
    int keywordCase = 2;
    const QSet<QString> *more = nullptr;
};

void appendCased(QString &out, QStringView word, const Casing &casing)
{
    const int keywordCase = casing.keywordCase;
    if (keywordCase == 0 || keywordCase == 1) {
        const UpperWord upper(word);
        if (isKeyword(upper) || (casing.more && !upper.isLongAscii() && casing.more->contains(upper.view().toString()))) {
            if (keywordCase == 0)
                out += upper.view();
            else
                out += word.toString().toLower();
            return;
        }
    }
    out += word;
}

bool endsWithAny(const QString &s, std::initializer_list<char16_t> units)
{
    return !s.isEmpty() && std::find(units.begin(), units.end(), s.back().unicode()) != units.end();
}

// A one-letter prefix typed against its literal (N'…', E'…', B'…', X'…') is part of
// the literal: a space between them would change the statement.
bool isPrefixedLiteral(const Piece &quoted, const Piece *previous)
{
    if (!previous || previous->kind != Kind::word || previous->text.size() != 1 || !quoted.text.startsWith(u'\''))
        return false;
    if (previous->start + 1 != quoted.start)
        return false;
    switch (previous->text.front().toUpper().unicode()) {
    case u'N':
    case u'E':
    case u'B':
    case u'X':
        return true;
    default:
        return false;
    }
}

// A "-" or "+" that signs the number after it (x = -1, BETWEEN -2 AND 3) stays against it:
// the number and its sign are one literal to the readers of SQL.
bool isSign(const std::vector<Piece> &pieces, size_t i)
{
    const Piece &piece = pieces[i];
    if (piece.kind != Kind::symbol || (piece.text != u"-" && piece.text != u"+") || i + 1 >= pieces.size())
        return false;
    const Piece &next = pieces[i + 1];
    if (next.kind != Kind::word || next.start != piece.start + 1 || !next.text.front().isDigit())
        return false;
    size_t before = i;
    while (before > 0 && pieces[before - 1].kind == Kind::comment)
        --before;
    if (before == 0)
        return true;
    const Piece &previous = pieces[before - 1];
    if (previous.kind == Kind::symbol)
        return previous.text != u")" && previous.text != u"]";
    return previous.kind == Kind::word && isKeyword(UpperWord(previous.text));
}

QString minified(const std::vector<Piece> &pieces, const Casing &keywordCase)
{
    QString out;
    // The layout never leaves its own space after "(". Dropping it as it is written, rather
    // than replacing every "( " at the end, keeps string literals as they were typed.
    const auto space = [&out] {
        if (!out.endsWith(u'('))
            out += u' ';
    };
    const Piece *previous = nullptr;
    bool signed_ = false;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Piece &piece = pieces[i];
        const bool afterSign = std::exchange(signed_, isSign(pieces, i));
        switch (piece.kind) {
        case Kind::word:
            if (!out.isEmpty() && !endsWithAny(out, {u'(', u'.', u'['}) && !afterSign)
                out += u' ';
            appendCased(out, piece.text, keywordCase);
            break;
        case Kind::quoted:
            if (!out.isEmpty() && !endsWithAny(out, {u'(', u'['}) && !isPrefixedLiteral(piece, previous))
                out += u' ';
            out += piece.text;
            break;
        case Kind::comment:
            if (isExecutableComment(piece)) {
                if (!out.isEmpty() && !endsWithAny(out, {u'('}))
                    out += u' ';
                out += commentText(piece.text);
            }
            break;
        case Kind::symbol: {
            const QStringView s = piece.text;
            if (s == u"," || s == u")" || s == u"." || s == u";" || s == u"[" || s == u"]")
                out += s;
            else if (s == u"(" && isCallName(previous))
                out += s;
            else if (s == u"*" && out.endsWith(u'('))
                out += s;
            else {
                space();
                out += s;
            }
            break;
        }
        }
        previous = &piece;
    }
    return out;
}

// The formatted layout's state. The line being built only ever has spaces at its edges
// removed at its end or its very start, so every step stays linear in what it adds.
class Layout
{
public:
    Layout(const std::vector<Piece> &pieces, const Casing &keywordCase)
        : m_pieces(pieces)
        , m_case(keywordCase)
    {
    }

    QString run()
    {
        for (size_t i = 0; i < m_pieces.size();) {
            if (i % 4096 == 0)
                HostPlatform::checkCancellation();
            i += step(i);
        }
        flush();
        return joined();
    }

private:
    size_t step(size_t i)
    {
        const Piece &piece = m_pieces[i];
        const Piece *previous = i > 0 ? &m_pieces[i - 1] : nullptr;
        switch (piece.kind) {
        case Kind::word:
            if (i > 0 && isSign(m_pieces, i - 1)) {
                appendCased(m_line, piece.text, m_case);
                return 1;
            }
            return word(i);
        case Kind::quoted:
            if (!m_line.isEmpty() && !endsWithAny(m_line, {u' ', u'(', u'['}) && !isPrefixedLiteral(piece, previous))
                m_line += u' ';
            m_line += piece.text;
            return 1;
        case Kind::comment: {
            if (isExecutableComment(piece)) {
                if (!m_line.isEmpty() && !endsWithAny(m_line, {u' ', u'('}))
                    m_line += u' ';
                m_line += commentText(piece.text);
                return 1;
            }
            flush();
            const QString text = commentText(piece.text);
            const QStringView trimmed = HostPlatform::Text::trimmedWhitespace(text);
            if (!trimmed.isEmpty())
                m_lines.append(m_indent + trimmed.toString());
            return 1;
        }
        case Kind::symbol:
            if (isSign(m_pieces, i)) {
                if (!m_line.isEmpty() && !endsWithAny(m_line, {u' ', u'('}))
                    m_line += u' ';
                m_line += piece.text;
                return 1;
            }
            symbol(i, previous);
            return 1;
        }
        return 1;
    }

    size_t word(size_t i)
    {
        const QStringView w = m_pieces[i].text;
        const UpperWord upper(w);
        if (!upper.isLongAscii() && !insideExpression()) {
            const auto &clauses = Lookup::shared().clauses;
            if (const auto group = clauses.find(key(upper.view())); group != clauses.end()) {
                for (const QStringList &phrase : *group->second) {
                    if (fits(i, phrase)) {
                        clause(i, phrase);
                        return size_t(phrase.size());
                    }
                }
            }
        }
        const bool conjunction = upper.view() == u"AND" || upper.view() == u"OR";
        if (m_depth == 0 && !m_clause.isEmpty() && conjunction) {
            flush();
            m_line = QStringLiteral("  ");
            appendCased(m_line, w, m_case);
            m_line += u' ';
            return 1;
        }
        if (!m_line.isEmpty() && !endsWithAny(m_line, {u' ', u'(', u'.', u'['}))
            m_line += u' ';
        appendCased(m_line, w, m_case);
        return 1;
    }

    bool fits(size_t i, const QStringList &phrase) const
    {
        if (i + size_t(phrase.size()) > m_pieces.size())
            return false;
        for (qsizetype j = 1; j < phrase.size(); ++j) {
            const Piece &next = m_pieces[i + size_t(j)];
            if (next.kind != Kind::word || UpperWord(next.text).view() != phrase[j])
                return false;
        }
        return true;
    }

    void clause(size_t i, const QStringList &phrase)
    {
        flush();
        for (qsizetype j = 0; j < phrase.size(); ++j) {
            if (j > 0)
                m_line += u' ';
            appendCased(m_line, m_pieces[i + size_t(j)].text, m_case);
        }
        m_clause = phrase.join(u' ');
        if (isListClause(m_clause)) {
            flush();
            m_line = QStringLiteral("  ");
        } else {
            m_line += u' ';
        }
    }

    void symbol(size_t i, const Piece *previous)
    {
        const QStringView s = m_pieces[i].text;
        if (s == u",") {
            trimTrailingSpaces();
            m_line += s;
            if (isCommaBreakClause(m_clause) && m_depth == 0) {
                flush();
                m_line = QStringLiteral("  ");
            } else if (m_clause == u"WITH" && m_depth == 0) {
                flush();
            } else {
                m_line += u' ';
            }
        } else if (s == u"(" && opensQuery(i)) {
            // A common table expression's body is indented, and so is every sub-query inside
            // one, which would otherwise read as more of the body around it.
            const bool body = m_clause == u"WITH" && m_depth == 0 && previous && previous->kind == Kind::word
                && UpperWord(previous->text).view() == u"AS";
            const bool indented = body || (!m_queries.empty() && m_queries.back().indent > 0);
            // A sub-query opening on a list item's line goes in past the item's two spaces.
            const bool item = m_line.startsWith(u"  ");
            const int indent = !indented ? 0 : item ? 4 : 2;
            m_queries.push_back({m_depth, m_statementDepth, m_clause, indent, item});
            m_statementDepth = 0;
            if (!m_line.isEmpty() && !endsWithAny(m_line, {u' ', u'('}))
                m_line += u' ';
            m_line += s;
            m_depth = 0;
            if (indented) {
                flush();
                m_indent += QString(indent, u' ');
            }
        } else if (s == u")" && m_depth == 0 && !m_queries.empty()) {
            const Query query = m_queries.back();
            m_queries.pop_back();
            if (query.indent > 0) {
                flush();
                m_indent.chop(query.indent);
                m_line = query.item ? QStringLiteral("  )") : QStringLiteral(")");
            } else {
                closeLine();
            }
            m_depth = query.depth;
            m_statementDepth = query.statementDepth;
            m_clause = query.clause;
        } else if (s == u"(") {
            ++m_depth;
            if (isCallName(previous)) {
                trimTrailingSpaces();
                m_line += s;
            } else {
                if (!m_line.isEmpty() && !endsWithAny(m_line, {u' ', u'('}))
                    m_line += u' ';
                m_line += s;
            }
        } else if (s == u")") {
            m_depth = std::max(0, m_depth - 1);
            m_statementDepth = std::min(m_statementDepth, m_depth);
            closeLine();
        } else if (s == u".") {
            m_line += s;
        } else if (s == u"[") {
            // An array subscript or constructor is written against its operand (ARRAY['x'],
            // a[1]), and its commas stay on its line.
            ++m_depth;
            m_line += s;
        } else if (s == u"]") {
            m_depth = std::max(0, m_depth - 1);
            m_statementDepth = std::min(m_statementDepth, m_depth);
            trimTrailingSpaces();
            m_line += s;
        } else if (s == u";") {
            trimTrailingSpaces();
            m_statementDepth = m_depth;
            m_line += s;
            flush();
            m_lines.append(QString());
        } else if (s == u"*" && endsWithAny(m_line, {u'(', u'.'})) {
            m_line += s;
        } else {
            if (!m_line.endsWith(u' '))
                m_line += u' ';
            m_line += s;
            m_line += u' ';
        }
    }

    // A parenthesis whose first token starts a statement holds a sub-query: its clauses are
    // laid out as the outer ones are, and a common table expression's body is indented.
    bool opensQuery(size_t i) const
    {
        for (size_t j = i + 1; j < m_pieces.size(); ++j) {
            if (m_pieces[j].kind == Kind::comment)
                continue;
            if (m_pieces[j].kind != Kind::word)
                return false;
            const UpperWord upper(m_pieces[j].text);
            return upper.view() == u"SELECT" || upper.view() == u"WITH";
        }
        return false;
    }

    // Inside a parenthesis that is not a sub-query (a call, a window, a column list), clause
    // words such as ORDER BY or FROM belong to the expression and stay on its line.
    // A parenthesis left open by an earlier statement is not this statement's expression.
    bool insideExpression() const { return m_depth > m_statementDepth; }

    static bool isListClause(const QString &clause)
    {
        return clause == u"SELECT" || clause == u"SET" || clause == u"VALUES" || clause == u"GROUP BY"
            || clause == u"ORDER BY";
    }
    static bool isCommaBreakClause(const QString &clause)
    {
        return clause != u"VALUES" && isListClause(clause);
    }

    void trimTrailingSpaces()
    {
        qsizetype end = m_line.size();
        while (end > 0 && m_line[end - 1] == u' ')
            --end;
        m_line.truncate(end);
    }

    // ")" never has a space before it: the line keeps its indentation and loses the
    // spaces at both edges of its text. Only the end is trimmed on every ")": the start
    // is cut at most once per line, because nothing adds spaces there afterwards.
    void closeLine()
    {
        const bool indented = m_line.startsWith(u"  ");
        qsizetype end = m_line.size();
        while (end > 0 && HostPlatform::Text::isWhitespace(m_line[end - 1]))
            --end;
        m_line.truncate(end);
        qsizetype start = 0;
        while (start < m_line.size() && HostPlatform::Text::isWhitespace(m_line[start]))
            ++start;
        const qsizetype keep = indented ? 2 : 0;
        if (start != keep) {
            if (indented)
                m_line = QStringLiteral("  ") + m_line.sliced(start);
            else
                m_line.remove(0, start);
        }
        m_line += u')';
    }

    void flush()
    {
        const QStringView t = HostPlatform::Text::trimmedWhitespace(m_line);
        if (!t.isEmpty())
            m_lines.append(m_indent + (m_line.startsWith(u"  ") ? QStringLiteral("  ") + t.toString() : t.toString()));
        m_line.clear();
    }

    QString joined() const
    {
        qsizetype total = 0;
        for (const QString &line : m_lines)
            total += line.size() + 1;
        QString out;
        out.reserve(total);
        for (const QString &line : m_lines) {
            qsizetype end = line.size();
            while (end > 0 && line[end - 1] == u' ')
                --end;
            out += QStringView(line).first(end);
            out += u'\n';
        }
        qsizetype start = 0;
        while (start < out.size() && HostPlatform::Text::isNewline(out[start]))
            ++start;
        qsizetype end = out.size();
        while (end > start && HostPlatform::Text::isNewline(out[end - 1]))
            --end;
        return out.sliced(start, end - start);
    }

    const std::vector<Piece> &m_pieces;
    const Casing m_case;
    QStringList m_lines;
    QString m_line;
    // An open sub-query: the depth and clause around it, restored when it closes.
    struct Query
    {
        int depth = 0;
        int statementDepth = 0;
        QString clause;
        // The spaces its lines go in: a common table expression's body and the queries inside one.
        int indent = 0;
        bool item = false; // it opened on a list item's line, where its ")" goes too
    };

    int m_depth = 0; // parentheses open since the innermost sub-query
    int m_statementDepth = 0; // of them, those the statements before this one left open
    QString m_clause;
    std::vector<Query> m_queries;
    QString m_indent; // the indentation of the enclosing indented queries
};

} // namespace

const QSet<QString> &sqlKeywords()
{
    static const QSet<QString> keywords = [] {
        QSet<QString> set;
        for (const char *word :
             {"SELECT",   "FROM",    "WHERE",  "AND",    "OR",       "NOT",     "IN",        "IS",     "NULL",
              "AS",       "ON",      "JOIN",   "LEFT",   "RIGHT",    "INNER",   "OUTER",     "FULL",   "CROSS",
              "GROUP",    "BY",      "ORDER",  "HAVING", "LIMIT",    "OFFSET",  "UNION",     "ALL",    "DISTINCT",
              "INSERT",   "INTO",    "VALUES", "UPDATE", "SET",      "DELETE",  "RETURNING", "WITH",   "CASE",
              "WHEN",     "THEN",    "ELSE",   "END",    "ASC",      "DESC",    "LIKE",      "ILIKE",  "BETWEEN",
              "EXISTS",   "COUNT",   "SUM",    "AVG",    "MIN",      "MAX",     "COALESCE",  "CONFLICT", "DO",
              "NOTHING",  "TRUE",    "FALSE",  "CREATE", "TABLE",    "PRIMARY", "KEY",       "DEFAULT", "REFERENCES"})
            set.insert(QString::fromLatin1(word));
        return set;
    }();
    return keywords;
}

const QSet<QString> &sqlFunctions()
{
    static const QSet<QString> functions{QStringLiteral("COUNT"), QStringLiteral("SUM"), QStringLiteral("AVG"),
                                         QStringLiteral("MIN"),   QStringLiteral("MAX"), QStringLiteral("COALESCE")};
    return functions;
}

const QHash<QString, QList<QStringList>> &sqlClauses()
{
    static const QHash<QString, QList<QStringList>> clauses = [] {
        QHash<QString, QList<QStringList>> groups;
        for (const char *phrase :
             {"SELECT", "FROM", "WHERE", "GROUP BY", "ORDER BY", "HAVING", "LIMIT", "OFFSET", "UNION ALL", "UNION",
              "INSERT INTO", "VALUES", "UPDATE", "SET", "DELETE FROM", "RETURNING", "WITH", "LEFT OUTER JOIN",
              "RIGHT OUTER JOIN", "FULL OUTER JOIN", "LEFT JOIN", "RIGHT JOIN", "INNER JOIN", "CROSS JOIN",
              "FULL JOIN", "JOIN", "ON CONFLICT"}) {
            const QStringList words = QString::fromLatin1(phrase).split(u' ');
            groups[words.first()].append(words);
        }
        for (auto &group : groups)
            std::stable_sort(group.begin(), group.end(),
                             [](const QStringList &a, const QStringList &b) { return a.size() > b.size(); });
        return groups;
    }();
    return clauses;
}

namespace {

// The words a statement of one of the six dialects can start with.
const QSet<QString> &statementWords()
{
    static const QSet<QString> words = [] {
        QSet<QString> set;
        for (const char *word :
             {"SELECT", "WITH",     "VALUES",   "TABLE",    "INSERT",  "UPDATE",     "DELETE",     "MERGE",   "UPSERT",
              "REPLACE", "CREATE",  "ALTER",    "DROP",     "TRUNCATE", "RENAME",    "COMMENT",    "GRANT",   "REVOKE",
              "DENY",   "BEGIN",    "START",    "COMMIT",   "ROLLBACK", "SAVEPOINT", "RELEASE",    "SET",     "RESET",
              "SHOW",   "USE",      "DESCRIBE", "DESC",     "EXPLAIN", "ANALYZE",    "ANALYSE",    "VACUUM",  "REINDEX",
              "CLUSTER", "CHECKPOINT", "COPY",  "LOAD",     "UNLOAD",  "CALL",       "EXEC",       "EXECUTE", "PREPARE",
              "DEALLOCATE", "DECLARE", "LOCK",  "UNLOCK",   "PRAGMA",  "ATTACH",     "DETACH",     "LISTEN",  "NOTIFY",
              "UNLISTEN", "DO",     "IF",       "PRINT",    "RAISERROR", "THROW",    "DELIMITER",  "OPTIMIZE", "REFRESH",
              "MSCK",   "UNDROP"})
            set.insert(QString::fromLatin1(word));
        return set;
    }();
    return words;
}

// Past the first lines a token that opens the text has long been read; a longer head only
// costs time on large inputs.
constexpr qsizetype openingHead = 65536;

} // namespace

bool opensSQLStatement(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    if (!trimmed.contains(u'\n') && (trimmed.endsWith(u'.') || trimmed.endsWith(u'!') || trimmed.endsWith(u'?')))
        return false;
    const std::vector<Piece> pieces = tokenize(trimmed.first(std::min(trimmed.size(), openingHead)));
    bool parenthesis = false;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Piece &piece = pieces[i];
        if (isExecutableComment(piece))
            return !WorkspaceFeature::sqlReadsAsProse(trimmed);
        if (piece.kind == Kind::comment)
            continue;
        if (piece.kind == Kind::symbol && piece.text == u"(") {
            parenthesis = true;
            continue;
        }
        // A line opened by "#" is a MySQL comment or BigQuery's #standardSQL; what follows it
        // decides, so a Markdown heading over prose stays prose.
        const qsizetype at = piece.text.data() - trimmed.data();
        if (piece.kind == Kind::symbol && piece.text == u"#" && (at == 0 || trimmed[at - 1] == u'\n')) {
            const qsizetype lineEnd = trimmed.indexOf(u'\n', at);
            if (lineEnd < 0)
                return false;
            while (i + 1 < pieces.size() && pieces[i + 1].text.data() - trimmed.data() < lineEnd)
                ++i;
            continue;
        }
        return piece.kind == Kind::word && statementWords().contains(piece.text.toString().toUpper())
            && !WorkspaceFeature::sqlReadsAsProse(trimmed);
    }
    // Comments alone are an empty script, which is SQL.
    return !pieces.empty() && !parenthesis;
}

QList<SQLToken> sqlTokens(QStringView text, SQLLiterals literals)
{
    const std::vector<Piece> pieces = tokenize(text, literals);
    QList<SQLToken> tokens;
    tokens.reserve(qsizetype(pieces.size()));
    for (const Piece &piece : pieces)
        tokens.append({piece.kind, piece.kind == Kind::comment ? commentText(piece.text) : piece.text.toString()});
    return tokens;
}

QString formatSQL(QStringView text, int keywordCase, bool minify, SQLLiterals literals, const QSet<QString> &moreKeywords)
{
    const std::vector<Piece> pieces = tokenize(text, literals);
    const Casing casing{keywordCase, moreKeywords.isEmpty() ? nullptr : &moreKeywords};
    if (minify)
        return minified(pieces, casing);
    return Layout(pieces, casing).run();
}

} // namespace DesktopWorkspace::QelTextTools
