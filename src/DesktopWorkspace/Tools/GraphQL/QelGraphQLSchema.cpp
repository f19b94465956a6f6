#include "DesktopWorkspace/Tools/GraphQL/QelGraphQLParser_p.h"

#include "HostPlatform/Text.h"

namespace DesktopWorkspace::QelGraphQLDocument {

namespace {

// Names are views into the schema's text.
struct Member
{
    QStringView name;
    QList<QStringView> arguments;
};

struct Definition
{
    QStringView name;
    QString kind;
    QList<Member> members;
};

class SchemaReader
{
public:
    explicit SchemaReader(QStringView text) : m_parser(text) {}

    QList<TypeRow> run()
    {
        try {
            while (!m_parser.atEnd())
                readDefinition();
        } catch (const Failure &) {
            m_parser.finishAfterFailure();
            throw;
        }
        return rows();
    }

private:
    void readDefinition()
    {
        Parser &p = m_parser;
        if (p.current().kind == Token::Kind::string)
            p.advance();
        if (p.current().kind != Token::Kind::name)
            p.unexpected(QStringLiteral("a type definition"));
        QStringView keyword = p.current().text;
        p.advance();
        if (keyword == u"extend")
            keyword = p.expectName(QStringLiteral("a definition keyword"));
        if (keyword == u"schema") {
            p.parseDirectives();
            p.expect(u'{');
            while (!p.peekPunct(u'}')) {
                const QStringView operation = p.expectName(QStringLiteral("query, mutation or subscription"));
                p.expect(u':');
                m_roots.insert(operation, p.expectName(QStringLiteral("a type name")));
            }
            p.advance();
        } else if (keyword == u"scalar") {
            const QStringView name = p.expectName(QStringLiteral("a scalar name"));
            p.parseDirectives();
            append({name, u"SCALAR"_qs, {}});
        } else if (keyword == u"type" || keyword == u"interface" || keyword == u"input") {
            readObject(keyword);
        } else if (keyword == u"enum") {
            readEnum();
        } else if (keyword == u"union") {
            readUnion();
        } else if (keyword == u"directive") {
            readDirective();
        } else {
            Parser::unexpectedAt(p.previous(), QStringLiteral("a type definition"));
        }
    }

    void readObject(QStringView keyword)
    {
        Parser &p = m_parser;
        const QStringView name = p.expectName(QStringLiteral("a type name"));
        if (p.peekName(u"implements")) {
            p.advance();
            if (p.peekPunct(u'&'))
                p.advance();
            p.expectName(QStringLiteral("an interface name"));
            while (true) {
                if (p.peekPunct(u'&')) {
                    p.advance();
                    if (p.current().kind != Token::Kind::name)
                        p.unexpected(QStringLiteral("an interface name"));
                    p.advance();
                } else if (p.current().kind == Token::Kind::name && !p.peekName(u"type") && !p.peekName(u"interface")
                           && !p.peekName(u"input")) {
                    p.advance();
                } else {
                    break;
                }
            }
        }
        p.parseDirectives();
        const bool isInput = keyword == u"input";
        QList<Member> members = parseFieldsDefinition(isInput);
        const auto existing = m_index.constFind(name);
        if (existing != m_index.cend()) {
            m_definitions[*existing].members.append(std::move(members));
            return;
        }
        append({name, isInput ? u"INPUT"_qs : keyword == u"interface" ? u"INTERFACE"_qs : u"TYPE"_qs, std::move(members)});
    }

    QList<Member> parseFieldsDefinition(bool isInput)
    {
        Parser &p = m_parser;
        QList<Member> members;
        if (!p.peekPunct(u'{'))
            return members;
        p.advance();
        while (true) {
            if (p.peekPunct(u'}')) {
                p.advance();
                return members;
            }
            if (p.current().kind == Token::Kind::string) {
                p.advance();
                continue;
            }
            if (p.atEnd())
                p.unexpected(QStringLiteral("“}”"));
            Member member{p.expectName(QStringLiteral("a field name")), {}};
            if (!isInput && p.peekPunct(u'(')) {
                p.advance();
                while (!p.peekPunct(u')')) {
                    if (p.current().kind == Token::Kind::string) {
                        p.advance();
                        continue;
                    }
                    if (p.atEnd())
                        p.unexpected(QStringLiteral("“)”"));
                    member.arguments.append(p.expectName(QStringLiteral("an argument name")));
                    p.expect(u':');
                    p.parseType();
                    if (p.peekPunct(u'=')) {
                        p.advance();
                        p.parseValue();
                    }
                    p.parseDirectives();
                }
                p.advance();
            }
            p.expect(u':');
            p.parseType();
            if (isInput && p.peekPunct(u'=')) {
                p.advance();
                p.parseValue();
            }
            p.parseDirectives();
            members.append(std::move(member));
        }
    }

    void readEnum()
    {
        Parser &p = m_parser;
        Definition definition{p.expectName(QStringLiteral("an enum name")), u"ENUM"_qs, {}};
        p.parseDirectives();
        if (p.peekPunct(u'{')) {
            p.advance();
            while (!p.peekPunct(u'}')) {
                if (p.atEnd())
                    p.unexpected(QStringLiteral("“}”"));
                if (p.current().kind == Token::Kind::string)
                    p.advance();
                definition.members.append({p.expectName(QStringLiteral("an enum value")), {}});
                p.parseDirectives();
            }
            p.advance();
        }
        append(std::move(definition));
    }

    void readUnion()
    {
        Parser &p = m_parser;
        Definition definition{p.expectName(QStringLiteral("a union name")), u"UNION"_qs, {}};
        p.parseDirectives();
        if (p.peekPunct(u'=')) {
            p.advance();
            if (p.peekPunct(u'|'))
                p.advance();
            definition.members.append({p.expectName(QStringLiteral("a type name")), {}});
            while (p.peekPunct(u'|')) {
                p.advance();
                definition.members.append({p.expectName(QStringLiteral("a type name")), {}});
            }
        }
        append(std::move(definition));
    }

    void readDirective()
    {
        Parser &p = m_parser;
        p.expect(u'@');
        p.expectName(QStringLiteral("a directive name"));
        if (p.peekPunct(u'(')) {
            p.advance();
            for (qint64 open = 1; open > 0 && !p.atEnd(); p.advance()) {
                if (p.peekPunct(u'('))
                    ++open;
                else if (p.peekPunct(u')'))
                    --open;
            }
        }
        if (p.peekName(u"repeatable"))
            p.advance();
        if (!p.peekName(u"on"))
            p.unexpected(QStringLiteral("“on”"));
        p.advance();
        if (p.peekPunct(u'|'))
            p.advance();
        p.expectName(QStringLiteral("a directive location"));
        while (p.peekPunct(u'|')) {
            p.advance();
            p.expectName(QStringLiteral("a directive location"));
        }
    }

    // Later definitions of a type merge into the first of its name, found through the index
    // so that a schema of thousands of types reads in one pass.
    void append(Definition definition)
    {
        if (!m_index.contains(definition.name))
            m_index.insert(definition.name, m_definitions.size());
        m_definitions.append(std::move(definition));
    }

    QList<TypeRow> rows() const
    {
        QList<QStringView> roots = m_roots.values();
        if (m_roots.isEmpty())
            roots = {u"Query", u"Mutation", u"Subscription"};
        QList<TypeRow> rows;
        rows.reserve(m_definitions.size());
        for (const Definition &definition : m_definitions) {
            const bool isRoot = definition.kind == u"TYPE" && roots.contains(definition.name);
            QString shown;
            for (const Member &member : definition.members) {
                if (!shown.isEmpty())
                    shown += u", ";
                shown += member.name;
                if (isRoot && !member.arguments.isEmpty()) {
                    shown += u'(';
                    for (qsizetype i = 0; i < member.arguments.size(); ++i) {
                        if (i > 0)
                            shown += u", ";
                        shown += member.arguments[i];
                    }
                    shown += u')';
                }
            }
            rows.append({definition.name.toString(), isRoot ? u"ROOT"_qs : definition.kind, std::move(shown)});
        }
        return rows;
    }

    Parser m_parser;
    QList<Definition> m_definitions;
    QHash<QStringView, qsizetype> m_index;
    QHash<QStringView, QStringView> m_roots;
};

} // namespace

std::expected<QList<TypeRow>, Failure> parseSchema(QStringView text)
{
    const QStringView trimmed = HostPlatform::Text::trimmedWhitespaceAndNewlines(text);
    if (trimmed.startsWith(u'{'))
        return parseIntrospection(trimmed);
    try {
        return SchemaReader(text).run();
    } catch (const Failure &failure) {
        return std::unexpected(failure);
    }
}

} // namespace DesktopWorkspace::QelGraphQLDocument
