/*
 * Splits GraphQL text into tokens, each with a kind, a view of its text and a line and column
 * counted from 1. Positions count characters, not UTF-16 units: outside ASCII a table of character
 * starts maps one to the other. next() skips ignored characters, chooses the token's kind by its
 * first character and leaves numbers and strings to their own readers, which move the same m_index
 * on. Failures are thrown, and tokenize() turns them into an error result.
 */
#include "DesktopWorkspace/Tools/GraphQL/QelGraphQLLexer_p.h"

#include "HostPlatform/Text.h"

#include <unicode/uchar.h>

#include <array>
#include <string_view>

namespace DesktopWorkspace::QelGraphQLDocument {

namespace {

// Where every character (grapheme cluster) starts, then the text's size.
QList<qsizetype> characterStarts(QStringView text)
{
    // The closing entry gives the last character an end, so span(i, i + 1) works for it too: “a”
    // and an “e” with a separate combining accent give 0, 1, 3.
    QList<qsizetype> starts;
    starts.reserve(text.size() + 1);
    HostPlatform::Text::GraphemeIterator it(text);
    for (qsizetype b = 0; b >= 0 && b < text.size(); b = it.next())
        starts.append(b);
    starts.append(text.size());
    return starts;
}

constexpr auto punctuators = [] {
    std::array<bool, 128> all{};
    for (const char16_t c : std::u16string_view(u"!$&()=:@[]{}|"))
        all[c] = true;
    return all;
}();

bool isPunctuator(char16_t u) { return u < 0x80 && punctuators[u]; }
bool isLetter(char16_t u) { return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z'); }
bool isNamePart(char16_t u) { return isLetter(u) || (u >= u'0' && u <= u'9') || u == u'_'; }

// The Unicode numeric type of the character's first code point: the ASCII digits, other
// scripts' digits, fractions and Roman numerals alike.
bool isNumeric(QStringView c)
{
    if (c.isEmpty())
        return false;
    if (c.size() == 1 && c[0].unicode() < 0x80)
        return c[0] >= u'0' && c[0] <= u'9';
    // A character may hold several code points and only its first is asked about, so a surrogate
    // pair has to be joined before the lookup.
    const char32_t scalar = c.size() >= 2 && c[0].isHighSurrogate() && c[1].isLowSurrogate()
        ? QChar::surrogateToUcs4(c[0], c[1])
        : c[0].unicode();
    return u_getIntPropertyValue(UChar32(scalar), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

} // namespace

// The initialisers rely on the members' declaration order: m_starts reads m_ascii, and m_count
// reads both.
Lexer::Lexer(QStringView text)
    : m_text(text)
    , m_ascii(HostPlatform::Text::isAscii(text))
    , m_starts(m_ascii ? QList<qsizetype>() : characterStarts(text))
    , m_count(m_ascii ? text.size() : m_starts.size() - 1)
{
}

Token Lexer::next()
{
    while (m_index < m_count) {
        const char16_t first = unit(m_index);
        // Outside ASCII a CR LF is one character, for which unit() gives 0, so isLineBreak() has
        // to look at the whole of it.
        if (first == u'\n' || (!m_ascii && isLineBreak(m_index))) {
            ++m_index;
            newLine();
            continue;
        }
        if (first == u' ' || first == u'\t' || first == u',' || first == u'\r' || first == 0xFEFF) {
            ++m_index;
            continue;
        }
        if (first == u'#') {
            // Stops before the line break, so that the next turn of the loop counts the line.
            while (m_index < m_count && !isLineBreak(m_index))
                ++m_index;
            continue;
        }
        Token token;
        token.line = m_line;
        // In “a”, a LF, two spaces and “b”, the “b” has index 4 and its line starts at 2, so its
        // column is 3.
        token.column = m_index - m_lineStart + 1;
        if (isPunctuator(first)) {
            token.kind = Token::Kind::punct;
            token.text = span(m_index, m_index + 1);
            ++m_index;
        } else if (first == u'.' && m_index + 2 < m_count && unit(m_index + 1) == u'.' && unit(m_index + 2) == u'.') {
            token.kind = Token::Kind::punct;
            token.text = span(m_index, m_index + 3);
            m_index += 3;
        } else if (isLetter(first) || first == u'_') {
            const qsizetype from = m_index;
            ++m_index;
            while (m_index < m_count && isNamePart(unit(m_index)))
                ++m_index;
            token.kind = Token::Kind::name;
            token.text = span(from, m_index);
        } else if (first == u'-' || isNumeric(at(m_index))) {
            lexNumber(token);
        } else if (first == u'"') {
            lexString(token);
        } else {
            fail(token, QStringLiteral("unexpected “%1”.").arg(at(m_index)));
        }
        return token;
    }
    // m_index stays at m_count, so further calls give this same token, one column past the last
    // character.
    return Token{Token::Kind::end, {}, m_line, m_count - m_lineStart + 1};
}

void Lexer::fail(const Token &token, QString message)
{
    // Set before the throw, as Parser::finishAfterFailure() uses it to tell an unreadable token
    // from a grammar error.
    m_failed = true;
    throw Failure{token.line, token.column, std::move(message)};
}

// A number's characters follow one another, so its text is the span they cover.
void Lexer::lexNumber(Token &token)
{
    const qsizetype from = m_index;
    ++m_index;
    skipDigits();
    bool isFloat = false;
    // A point belongs to the number only if a numeral follows: “1...” gives the integer 1 and
    // leaves the three points for the next token.
    if (m_index + 1 < m_count && unit(m_index) == u'.' && isNumeric(at(m_index + 1))) {
        ++m_index;
        skipDigits();
        isFloat = true;
    }
    if (m_index < m_count && (unit(m_index) == u'e' || unit(m_index) == u'E')) {
        ++m_index;
        if (m_index < m_count && (unit(m_index) == u'+' || unit(m_index) == u'-'))
            ++m_index;
        skipDigits();
        isFloat = true;
    }
    token.text = span(from, m_index);
    if (token.text == u"-")
        fail(token, QStringLiteral("unexpected “-”. Expected a number."));
    token.kind = isFloat ? Token::Kind::float_ : Token::Kind::int_;
}

void Lexer::skipDigits()
{
    while (m_index < m_count && unit(m_index) >= u'0' && unit(m_index) <= u'9')
        ++m_index;
}

void Lexer::lexString(Token &token)
{
    static const QString notClosed = QStringLiteral("the string is not closed.");
    // Two quotes without a third are an empty string, which the loop for plain strings closes at
    // once.
    const bool block = m_index + 2 < m_count && unit(m_index + 1) == u'"' && unit(m_index + 2) == u'"';
    m_index += block ? 3 : 1;
    if (m_index >= m_count)
        fail(token, notClosed);
    token.kind = Token::Kind::string;
    const qsizetype from = m_index;
    if (block) {
        // Kept in locals until the string is closed; the token keeps the position of its opening
        // quotes, set by next().
        qsizetype lines = 0;
        qsizetype lineStart = m_lineStart;
        while (true) {
            if (m_index >= m_count)
                fail(token, notClosed);
            if (unit(m_index) == u'"' && m_index + 2 < m_count && unit(m_index + 1) == u'"' && unit(m_index + 2) == u'"') {
                token.text = span(from, m_index);
                m_index += 3;
                break;
            }
            const bool lineBreak = isLineBreak(m_index);
            ++m_index;
            if (lineBreak)
                ++lines, lineStart = m_index;
        }
        m_line += lines;
        m_lineStart = lineStart;
        return;
    }
    while (true) {
        if (m_index >= m_count)
            fail(token, notClosed);
        const char16_t c = unit(m_index);
        if (c == u'\\') {
            // The escaped character is one character, a CR LF included.
            const bool crlf = m_ascii && m_index + 2 < m_count && unit(m_index + 1) == u'\r' && unit(m_index + 2) == u'\n';
            // Steps over the backslash and the character after it, so an escaped quote does not
            // end the string. After a backslash at the very end, the next turn reports the string
            // as not closed.
            m_index = std::min(m_index + (crlf ? 3 : 2), m_count);
            if (crlf)
                ++m_lineStart; // two units, one column
            continue;
        }
        if (c == u'"') {
            token.text = span(from, m_index);
            ++m_index;
            return;
        }
        if (isLineBreak(m_index))
            fail(token, notClosed);
        ++m_index;
    }
}

QString Failure::errorDescription() const
{
    // The message goes in last, so that a “%1” inside it is not taken for a placeholder.
    return QStringLiteral("Line %1: %2").arg(line).arg(message);
}

// On success the list ends with the end token, so it is not empty even for empty text. On failure
// the tokens read so far are dropped.
std::expected<QList<Token>, Failure> tokenize(QStringView text)
{
    try {
        Lexer lexer(text);
        QList<Token> tokens;
        do
            tokens.append(lexer.next());
        while (tokens.constLast().kind != Token::Kind::end);
        return tokens;
    } catch (const Failure &failure) {
        return std::unexpected(failure);
    }
}

} // namespace DesktopWorkspace::QelGraphQLDocument
