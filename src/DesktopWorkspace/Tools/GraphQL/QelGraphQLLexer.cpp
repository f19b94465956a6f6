#include "DesktopWorkspace/Tools/GraphQL/QelGraphQLDocument.h"

#include "HostPlatform/Text.h"

#include <unicode/uchar.h>

#include <array>
#include <string_view>

namespace DesktopWorkspace::QelGraphQLDocument {

namespace {

// Where every character (grapheme cluster) starts, then the text's size.
QList<qsizetype> characterStarts(QStringView text)
{
    QList<qsizetype> starts;
    starts.reserve(text.size() + 1);
    HostPlatform::Text::GraphemeIterator it(text);
    for (qsizetype b = 0; b >= 0 && b < text.size(); b = it.next())
        starts.append(b);
    starts.append(text.size());
    return starts;
}

class Lexer
{
public:
    // ASCII text is read unit by unit: a CR before a LF is then an ignored character and the LF
    // the line break, which gives the same lines and columns as reading CR LF as one character.
    explicit Lexer(QStringView text)
        : m_text(text)
        , m_ascii(HostPlatform::Text::isAscii(text))
        , m_starts(m_ascii ? QList<qsizetype>() : characterStarts(text))
        , m_count(m_ascii ? text.size() : m_starts.size() - 1)
    {
    }

    QList<Token> run()
    {
        QList<Token> tokens;
        tokens.reserve(m_text.size() / 6 + 1);
        while (m_index < m_count) {
            if (isLineBreak(m_index)) {
                ++m_index;
                newLine();
                continue;
            }
            const char16_t first = unit(m_index);
            if (first == u' ' || first == u'\t' || first == u',' || first == u'\r' || first == 0xFEFF) {
                ++m_index;
                continue;
            }
            if (first == u'#') {
                while (m_index < m_count && !isLineBreak(m_index))
                    ++m_index;
                continue;
            }
            const QStringView c = at(m_index);
            Token token;
            token.line = m_line;
            token.column = m_index - m_lineStart + 1;
            if (first && isPunctuator(first)) {
                token.kind = Token::Kind::punct;
                token.text = punctuator(first);
                ++m_index;
            } else if (first == u'.' && m_index + 2 < m_count && unit(m_index + 1) == u'.' && unit(m_index + 2) == u'.') {
                token.kind = Token::Kind::punct;
                token.text = QStringLiteral("...");
                m_index += 3;
            } else if (first && (isLetter(first) || first == u'_')) {
                const qsizetype from = m_index;
                ++m_index;
                while (m_index < m_count && isNamePart(unit(m_index)))
                    ++m_index;
                token.kind = Token::Kind::name;
                token.text = span(from, m_index).toString();
            } else if (first == u'-' || isNumeric(c)) {
                lexNumber(token);
            } else if (first == u'"') {
                lexString(token);
            } else {
                fail(token, QStringLiteral("unexpected “%1”.").arg(c));
            }
            tokens.append(std::move(token));
        }
        tokens.append(Token{Token::Kind::end, {}, m_line, m_count - m_lineStart + 1});
        return tokens;
    }

private:
    qsizetype start(qsizetype i) const { return m_ascii ? i : m_starts[i]; }
    QStringView at(qsizetype i) const { return span(i, i + 1); }
    // The characters from `from` up to `to`.
    QStringView span(qsizetype from, qsizetype to) const { return m_text.mid(start(from), start(to) - start(from)); }
    // The character's one UTF-16 unit, or 0 for a character of several.
    char16_t unit(qsizetype i) const
    {
        if (m_ascii)
            return m_text[i].unicode();
        return m_starts[i + 1] - m_starts[i] == 1 ? m_text[m_starts[i]].unicode() : 0;
    }
    bool isLineBreak(qsizetype i) const { return unit(i) == u'\n' || (!m_ascii && at(i) == u"\r\n"); }
    static bool isPunctuator(char16_t u) { return u < 0x80 && !punctuator(u).isNull(); }
    // One shared text per punctuator, so that the most frequent tokens allocate nothing.
    static const QString &punctuator(char16_t u)
    {
        static const std::array<QString, 128> texts = [] {
            std::array<QString, 128> all;
            for (const char16_t c : std::u16string_view(u"!$&()=:@[]{}|"))
                all[c] = QString(QChar(c));
            return all;
        }();
        return texts[u < 0x80 ? u : 0];
    }
    static bool isLetter(char16_t u) { return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z'); }
    static bool isNamePart(char16_t u) { return isLetter(u) || (u >= u'0' && u <= u'9') || u == u'_'; }
    // The Unicode numeric type of the character's first code point: the ASCII digits, other
    // scripts' digits, fractions and Roman numerals alike.
    static bool isNumeric(QStringView c)
    {
        if (c.isEmpty())
            return false;
        if (c.size() == 1 && c[0].unicode() < 0x80)
            return c[0] >= u'0' && c[0] <= u'9';
        const char32_t scalar = c.size() >= 2 && c[0].isHighSurrogate() && c[1].isLowSurrogate()
            ? QChar::surrogateToUcs4(c[0], c[1])
            : c[0].unicode();
        return u_getIntPropertyValue(UChar32(scalar), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
    }
    void newLine() { ++m_line, m_lineStart = m_index; }
    [[noreturn]] void fail(const Token &token, QString message) const
    {
        throw Failure{token.line, token.column, std::move(message)};
    }

    void lexNumber(Token &token)
    {
        token.text = at(m_index).toString();
        ++m_index;
        digits(token.text);
        bool isFloat = false;
        if (m_index + 1 < m_count && unit(m_index) == u'.' && isNumeric(at(m_index + 1))) {
            token.text += u'.';
            ++m_index;
            digits(token.text);
            isFloat = true;
        }
        if (m_index < m_count && (unit(m_index) == u'e' || unit(m_index) == u'E')) {
            token.text += at(m_index);
            ++m_index;
            if (m_index < m_count && (unit(m_index) == u'+' || unit(m_index) == u'-')) {
                token.text += at(m_index);
                ++m_index;
            }
            digits(token.text);
            isFloat = true;
        }
        if (token.text == u"-")
            fail(token, QStringLiteral("unexpected “-”. Expected a number."));
        token.kind = isFloat ? Token::Kind::float_ : Token::Kind::int_;
    }

    void digits(QString &token)
    {
        const qsizetype from = m_index;
        while (m_index < m_count && unit(m_index) >= u'0' && unit(m_index) <= u'9')
            ++m_index;
        token += span(from, m_index);
    }

    void lexString(Token &token)
    {
        static const QString notClosed = QStringLiteral("the string is not closed.");
        const bool block = m_index + 2 < m_count && unit(m_index + 1) == u'"' && unit(m_index + 2) == u'"';
        m_index += block ? 3 : 1;
        if (m_index >= m_count)
            fail(token, notClosed);
        token.kind = Token::Kind::string;
        const qsizetype from = m_index;
        if (block) {
            qsizetype lines = 0;
            qsizetype lineStart = m_lineStart;
            while (true) {
                if (m_index >= m_count)
                    fail(token, notClosed);
                if (unit(m_index) == u'"' && m_index + 2 < m_count && unit(m_index + 1) == u'"' && unit(m_index + 2) == u'"') {
                    token.text = span(from, m_index).toString();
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
                m_index = std::min(m_index + (crlf ? 3 : 2), m_count);
                if (crlf)
                    ++m_lineStart; // two units, one column
                continue;
            }
            if (c == u'"') {
                token.text = span(from, m_index).toString();
                ++m_index;
                return;
            }
            if (isLineBreak(m_index))
                fail(token, notClosed);
            ++m_index;
        }
    }

    QStringView m_text;
    bool m_ascii;
    QList<qsizetype> m_starts; // by character, for text outside ASCII
    qsizetype m_count;
    qsizetype m_index = 0;
    qint64 m_line = 1;
    qsizetype m_lineStart = 0;
};

} // namespace

QString Failure::errorDescription() const
{
    return QStringLiteral("Line %1: %2").arg(line).arg(message);
}

std::expected<QList<Token>, Failure> tokenize(QStringView text)
{
    try {
        return Lexer(text).run();
    } catch (const Failure &failure) {
        return std::unexpected(failure);
    }
}

} // namespace DesktopWorkspace::QelGraphQLDocument
