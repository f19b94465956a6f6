#pragma once

#include "DesktopWorkspace/Tools/GraphQL/QelGraphQLDocument.h"

#include <QHash>

namespace DesktopWorkspace::QelGraphQLDocument {

// The recursive-descent state of one read, shared by the operation and schema readers.
// Failures are thrown and caught at the readers' entry points.
class Parser
{
public:
    explicit Parser(QList<Token> tokens) : m_tokens(std::move(tokens)) {}

    const Token &current() const { return m_tokens[std::min(m_i, m_tokens.size() - 1)]; }
    bool atEnd() const { return current().kind == Token::Kind::end; }
    void advance() { m_i = std::min(m_i + 1, m_tokens.size() - 1); }
    void stepBack() { m_i = std::max<qsizetype>(m_i - 1, 0); }
    bool peekPunct(QStringView text) const
    {
        return current().kind == Token::Kind::punct && current().text == text;
    }
    bool peekName(QStringView text) const { return current().kind == Token::Kind::name && current().text == text; }

    [[noreturn]] void unexpected(const QString &expectation) const;
    void expect(QStringView punct, const QString &description = {});
    QString expectName(const QString &expectation);

    QString parseValue();
    QString parseType();
    void parseDirectives();
    QHash<QString, QString> parseArguments();

    void parseDocument();
    // `path` holds the enclosing field names; it is the same list all the way down.
    void parseSelectionSet(qint64 depth, QStringList &path, qint64 multiplier);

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

    QList<Token> m_tokens;
    qsizetype m_i = 0;
    int m_nesting = 0;
    QStringList m_path;
};

} // namespace DesktopWorkspace::QelGraphQLDocument
