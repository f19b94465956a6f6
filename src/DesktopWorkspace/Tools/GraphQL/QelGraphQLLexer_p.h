#pragma once

#include "DesktopWorkspace/Tools/GraphQL/QelGraphQLDocument.h"

namespace DesktopWorkspace::QelGraphQLDocument {

// Reads a text's tokens one at a time, so the readers hold no token list. The tokens' texts
// are views into the text, which must outlive them. Failures are thrown.
class Lexer
{
public:
    // ASCII text is read unit by unit: a CR before a LF is then an ignored character and the LF
    // the line break, which gives the same lines and columns as reading CR LF as one character.
    explicit Lexer(QStringView text);

    // The next token; once the text is read, the end token again and again.
    Token next();
    // Whether a token failed to read: the lexer then reads no further.
    bool failed() const { return m_failed; }

private:
    qsizetype start(qsizetype i) const { return m_ascii ? i : m_starts[i]; }
    QStringView at(qsizetype i) const { return span(i, i + 1); }
    // The characters from `from` up to `to`.
    QStringView span(qsizetype from, qsizetype to) const
    {
        return m_text.sliced(start(from), start(to) - start(from));
    }
    // The character's one UTF-16 unit, or 0 for a character of several.
    char16_t unit(qsizetype i) const
    {
        if (m_ascii)
            return m_text[i].unicode();
        return m_starts[i + 1] - m_starts[i] == 1 ? m_text[m_starts[i]].unicode() : 0;
    }
    bool isLineBreak(qsizetype i) const { return unit(i) == u'\n' || (!m_ascii && at(i) == u"\r\n"); }
    void newLine() { ++m_line, m_lineStart = m_index; }
    [[noreturn]] void fail(const Token &token, QString message);
    void lexNumber(Token &token);
    void skipDigits();
    void lexString(Token &token);

    QStringView m_text;
    bool m_ascii;
    QList<qsizetype> m_starts; // by character, for text outside ASCII
    qsizetype m_count;
    qsizetype m_index = 0;
    qint64 m_line = 1;
    qsizetype m_lineStart = 0;
    bool m_failed = false;
};

} // namespace DesktopWorkspace::QelGraphQLDocument
