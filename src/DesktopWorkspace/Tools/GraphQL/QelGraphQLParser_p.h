#pragma once

#include "DesktopWorkspace/Tools/GraphQL/QelGraphQLLexer_p.h"

#include <QSet>

namespace DesktopWorkspace::QelGraphQLDocument {

// The recursive-descent state of one read, shared by the operation and schema readers. It
// takes its tokens from the lexer as it goes. Failures are thrown and caught at the readers'
// entry points, which call finishAfterFailure() first.
class Parser
{
public:
    explicit Parser(QStringView text) : m_lexer(text), m_current(m_lexer.next()) {}

    const Token &current() const { return m_current; }
    // The token before the current one.
    const Token &previous() const { return m_previous; }
    bool atEnd() const { return m_current.kind == Token::Kind::end; }
    void advance()
    {
        if (atEnd())
            return;
        m_previous = m_current;
        m_current = m_lexer.next();
    }
    bool peekPunct(char16_t punct) const
    {
        return m_current.kind == Token::Kind::punct && m_current.text.size() == 1 && m_current.text[0] == punct;
    }
    bool peekSpread() const { return m_current.kind == Token::Kind::punct && m_current.text == u"..."; }
    bool peekName(QStringView text) const { return m_current.kind == Token::Kind::name && m_current.text == text; }
    // A reader's failure gives way to the lexer's, if the rest of the text holds one: the
    // readers fail where the lexer does.
    void finishAfterFailure();

    [[noreturn]] void unexpected(const QString &expectation) const { unexpectedAt(m_current, expectation); }
    [[noreturn]] static void unexpectedAt(const Token &token, const QString &expectation);
    void expect(char16_t punct, const QString &description = {});
    QStringView expectName(const QString &expectation);

    // With `json`, the value is also written there as JSON (an enum value as its name's
    // string); it is reset where JSON cannot hold it (a variable, a block string).
    void parseValue(std::optional<QString> *json = nullptr);
    // Appends the type's rendering, such as "[ID!]!", to `rendering` when there is one.
    void parseType(QString *rendering = nullptr);
    void parseDirectives();
    // Reads an argument list; gives the list size its page-size arguments ask for, if any.
    std::optional<qint64> parseArguments();

    void parseDocument();
    // The variable names referenced in values, without "$".
    const QSet<QStringView> &usedVariables() const { return m_usedVariables; }

    Summary summary;

private:
    // Counts one level of nesting for as long as it lives, refusing input past the maximum.
    class Nesting
    {
    public:
        explicit Nesting(Parser &parser);
        ~Nesting() { --m_parser.m_nesting; }
        Nesting(const Nesting &) = delete;
        Nesting &operator=(const Nesting &) = delete;

    private:
        Parser &m_parser;
    };

    void parseOperation();
    void parseFragment();
    void parseSelectionSet(qint64 depth, qint64 multiplier);

    Lexer m_lexer;
    Token m_current;
    Token m_previous;
    int m_nesting = 0;
    QList<QStringView> m_path; // the enclosing field names
    QSet<QStringView> m_usedVariables;
};

} // namespace DesktopWorkspace::QelGraphQLDocument
