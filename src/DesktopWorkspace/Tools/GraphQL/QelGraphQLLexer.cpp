#include "DesktopWorkspace/Tools/GraphQL/QelGraphQLDocument.h"

#include "HostPlatform/Text.h"

#include <unicode/uchar.h>

namespace DesktopWorkspace::QelGraphQLDocument {

namespace {

// Where every character (grapheme cluster) starts, then the text's size. ASCII text has one
// character per unit except CR LF.
QList<qsizetype> characterStarts(QStringView text)
{
    QList<qsizetype> starts;
    starts.reserve(text.size() + 1);
    if (HostPlatform::Text::isAscii(text)) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            starts.append(i);
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        }
        starts.append(text.size());
        return starts;
    }
    HostPlatform::Text::GraphemeIterator it(text);
    for (qsizetype b = 0; b >= 0 && b < text.size(); b = it.next())
        starts.append(b);
    starts.append(text.size());
    return starts;
}

class Lexer
{
public:
    explicit Lexer(QStringView text) : m_text(text), m_starts(characterStarts(text)), m_count(m_starts.size() - 1) {}

    QList<Token> run()
    {
        QList<Token> tokens;
        while (m_index < m_count) {
            const QStringView c = at(m_index);
            if (isLineBreak(c)) {
                ++m_index;
                newLine();
                continue;
            }
            if (c == u" " || c == u"\t" || c == u"," || c == u"\r" || c == u"\uFEFF") {
                ++m_index;
                continue;
            }
            if (c == u"#") {
                while (m_index < m_count && !isLineBreak(at(m_index)))
                    ++m_index;
                continue;
            }
            Token token;
            token.line = m_line;
            token.column = m_index - m_lineStart + 1;
            const char16_t first = c.size() == 1 ? c[0].unicode() : 0;
            if (first && QStringView(u"!$&()=:@[]{}|").contains(QChar(first))) {
                token.kind = Token::Kind::punct;
                token.text = c.toString();
                ++m_index;
            } else if (c == u"." && m_index + 2 < m_count && at(m_index + 1) == u"." && at(m_index + 2) == u".") {
                token.kind = Token::Kind::punct;
                token.text = QStringLiteral("...");
                m_index += 3;
            } else if (first && (isLetter(first) || first == u'_')) {
                const qsizetype from = m_index;
                ++m_index;
                while (m_index < m_count && isNamePart(at(m_index)))
                    ++m_index;
                token.kind = Token::Kind::name;
                token.text = m_text.mid(m_starts[from], m_starts[m_index] - m_starts[from]).toString();
            } else if (c == u"-" || isNumeric(c)) {
                lexNumber(token);
            } else if (c == u"\"") {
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
    QStringView at(qsizetype i) const { return m_text.mid(m_starts[i], m_starts[i + 1] - m_starts[i]); }
    static bool isLineBreak(QStringView c) { return c == u"\n" || c == u"\r\n"; }
    static bool isLetter(char16_t u) { return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z'); }
    static bool isNamePart(QStringView c)
    {
        if (c.size() != 1)
            return false;
        const char16_t u = c[0].unicode();
        return isLetter(u) || (u >= u'0' && u <= u'9') || u == u'_';
    }
    // The Unicode numeric type of the character's first code point: the ASCII digits, other
    // scripts' digits, fractions and Roman numerals alike.
    static bool isNumeric(QStringView c)
    {
        if (c.isEmpty())
            return false;
        const char32_t scalar = QStringView(c).toUcs4().value(0);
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
        scanDigits(m_index, m_text, m_starts, token.text);
        bool isFloat = false;
        if (m_index + 1 < m_count && at(m_index) == u"." && isNumeric(at(m_index + 1))) {
            token.text += u'.';
            ++m_index;
            scanDigits(m_index, m_text, m_starts, token.text);
            isFloat = true;
        }
        if (m_index < m_count && (at(m_index) == u"e" || at(m_index) == u"E")) {
            token.text += at(m_index);
            ++m_index;
            if (m_index < m_count && (at(m_index) == u"+" || at(m_index) == u"-")) {
                token.text += at(m_index);
                ++m_index;
            }
            scanDigits(m_index, m_text, m_starts, token.text);
            isFloat = true;
        }
        if (token.text == u"-")
            fail(token, QStringLiteral("unexpected “-”. Expected a number."));
        token.kind = isFloat ? Token::Kind::float_ : Token::Kind::int_;
    }

    void lexString(Token &token)
    {
        static const QString notClosed = QStringLiteral("the string is not closed.");
        const bool block = m_index + 2 < m_count && at(m_index + 1) == u"\"" && at(m_index + 2) == u"\"";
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
                const QStringView c = at(m_index);
                if (c == u"\"" && m_index + 2 < m_count && at(m_index + 1) == u"\"" && at(m_index + 2) == u"\"") {
                    token.text = m_text.mid(m_starts[from], m_starts[m_index] - m_starts[from]).toString();
                    m_index += 3;
                    break;
                }
                ++m_index;
                if (isLineBreak(c))
                    ++lines, lineStart = m_index;
            }
            m_line += lines;
            m_lineStart = lineStart;
            return;
        }
        while (true) {
            if (m_index >= m_count)
                fail(token, notClosed);
            const QStringView c = at(m_index);
            if (c == u"\\") {
                m_index = std::min(m_index + 2, m_count);
                continue;
            }
            if (c == u"\"") {
                token.text = m_text.mid(m_starts[from], m_starts[m_index] - m_starts[from]).toString();
                ++m_index;
                return;
            }
            if (isLineBreak(c))
                fail(token, notClosed);
            ++m_index;
        }
    }

    QStringView m_text;
    QList<qsizetype> m_starts;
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

void scanDigits(qsizetype &position, QStringView text, const QList<qsizetype> &characters, QString &token)
{
    const qsizetype count = characters.size() - 1;
    const qsizetype from = position;
    while (position < count && characters[position + 1] - characters[position] == 1) {
        const char16_t u = text[characters[position]].unicode();
        if (u < u'0' || u > u'9')
            break;
        ++position;
    }
    token += text.mid(characters[from], characters[position] - characters[from]);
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
