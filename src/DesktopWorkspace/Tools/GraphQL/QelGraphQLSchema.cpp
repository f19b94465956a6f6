/*
 * Turns a GraphQL schema, given as definition text or as an introspection result, into one table
 * row per definition, with later object definitions merged into the first of their name.
 * parseSchema() picks the reader by the first character and turns thrown failures into returned
 * ones. SchemaReader reads the definitions through the shared Parser into flat vectors that refer
 * to each other by index. Its rows() runs only after the whole text is read, because a schema
 * block or an extension may come after the types it affects. The reader keeps views, so the text
 * must outlive it; the rows own their strings.
 */
#include "DesktopWorkspace/Tools/GraphQL/QelGraphQLParser_p.h"

#include "HostPlatform/Text.h"

#include <QHash>

#include <span>
#include <vector>

namespace DesktopWorkspace::QelGraphQLDocument {

namespace {

// Names are views into the schema's text. The members of a definition are those of its
// index, in the order read, so that a later extension's members follow the first ones.
struct Member
{
    // An index into SchemaReader::m_definitions. It stays valid because definitions are only ever
    // appended.
    qsizetype definition;
    QStringView name;
    std::size_t argumentsFrom; // its arguments' names are SchemaReader::m_arguments[from, to)
    std::size_t argumentsTo;
};

// Becomes one row of the result, even with no members, as for a scalar.
struct Definition
{
    QStringView name;
    // SCALAR, TYPE, INTERFACE, INPUT, ENUM or UNION. ROOT is never stored here: rows() puts it in
    // place of TYPE once the roots are known.
    QString kind;
};

// Good for one run() only, since nothing is cleared between runs.
class SchemaReader
{
public:
    // A text of 6,400 characters reserves room for 100 names, somewhat above the 64 or so
    // expected.
    explicit SchemaReader(QStringView text) : m_parser(text)
    {
        // Schemas run to about one definition in a hundred characters.
        m_index.reserve(text.size() / 64);
    }

    QList<TypeRow> run()
    {
        try {
            while (!m_parser.atEnd())
                readDefinition();
        } catch (const Failure &) {
            // Goes through the rest of the text first, so that a lexer failure further on can
            // replace this one. The rethrow passes on the reader's own failure otherwise.
            m_parser.finishAfterFailure();
            throw;
        }
        return rows();
    }

private:
    // Reads one definition, with the current token at its start, and leaves the token after it as
    // the current one.
    void readDefinition()
    {
        Parser &p = m_parser;
        // A description may stand before a definition; it is dropped.
        if (p.current().kind == Token::Kind::string)
            p.advance();
        if (p.current().kind != Token::Kind::name)
            p.unexpected(QStringLiteral("a type definition"));
        QStringView keyword = p.current().text;
        p.advance();
        // An extension is read just like a definition. What sets it apart is the name lookup in
        // readObject(), which finds the earlier row.
        if (keyword == u"extend")
            keyword = p.expectName(QStringLiteral("a definition keyword"));
        if (keyword == u"schema") {
            p.parseDirectives();
            p.expect(u'{');
            while (!p.peekPunct(u'}')) {
                const QStringView operation = p.expectName(QStringLiteral("query, mutation or subscription"));
                p.expect(u':');
                // A repeated operation replaces the earlier entry. Only the type names are used
                // later, so the operation's own name is not checked.
                m_roots.insert(operation, p.expectName(QStringLiteral("a type name")));
            }
            p.advance();
        } else if (keyword == u"scalar") {
            const QStringView name = p.expectName(QStringLiteral("a scalar name"));
            p.parseDirectives();
            define(name, u"SCALAR"_qs);
        } else if (keyword == u"type" || keyword == u"interface" || keyword == u"input") {
            readObject(keyword);
        } else if (keyword == u"enum") {
            readEnum();
        } else if (keyword == u"union") {
            readUnion();
        } else if (keyword == u"directive") {
            readDirective();
        } else {
            // The keyword has already been passed, so the failure is placed on the previous token:
            // for “typo Foo” it points at “typo”, not at “Foo”.
            Parser::unexpectedAt(p.previous(), QStringLiteral("a type definition"));
        }
    }

    // Types, interfaces and inputs share one shape, so they are read together. The keyword decides
    // the kind and whether the body follows the rules for input fields.
    void readObject(QStringView keyword)
    {
        Parser &p = m_parser;
        const QStringView name = p.expectName(QStringLiteral("a type name"));
        // The interfaces are read past and not kept, so they don't show in the rows.
        if (p.peekName(u"implements")) {
            p.advance();
            if (p.peekPunct(u'&'))
                p.advance();
            p.expectName(QStringLiteral("an interface name"));
            while (true) {
                if (p.peekPunct(u'&')) {
                    p.advance();
                    // After “&” any name is taken, “type” and “input” included, since it cannot
                    // begin the next definition there.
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
        // Later definitions of a type merge into the first of its name.
        qsizetype &first = m_index[name];
        // Looking up a new name creates an entry of 0, which is why the index holds positions plus
        // one: the third definition is stored as 3 and read back as 2. A merged definition keeps
        // the kind of the first.
        if (first == 0) {
            m_definitions.push_back({name, isInput ? u"INPUT"_qs : keyword == u"interface" ? u"INTERFACE"_qs : u"TYPE"_qs});
            first = qsizetype(m_definitions.size());
        }
        // With “type A { x }” and later “extend type A { y }”, both fields carry the same index
        // and the row shows “x, y”.
        parseFieldsDefinition(first - 1, isInput);
    }

    // Adds the fields of a body to the given definition. A missing body is accepted and adds none.
    // Input fields take no argument list but may have a default value; for the other kinds it is
    // the reverse.
    void parseFieldsDefinition(qsizetype definition, bool isInput)
    {
        Parser &p = m_parser;
        if (!p.peekPunct(u'{'))
            return;
        p.advance();
        while (true) {
            if (p.peekPunct(u'}')) {
                p.advance();
                return;
            }
            // Descriptions are skipped here, before the next field's name is expected.
            if (p.current().kind == Token::Kind::string) {
                p.advance();
                continue;
            }
            // Checked before the name, so that an unclosed body is reported as lacking its brace
            // and not a field name.
            if (p.atEnd())
                p.unexpected(QStringLiteral("“}”"));
            // The start of the argument range is taken before any argument is read, and the end is
            // filled in after the last. With 5 names already stored, a field with two arguments
            // gets the range from 5 up to, not including, 7.
            Member member{definition, p.expectName(QStringLiteral("a field name")), m_arguments.size(), 0};
            if (!isInput && p.peekPunct(u'(')) {
                p.advance();
                while (!p.peekPunct(u')')) {
                    if (p.current().kind == Token::Kind::string) {
                        p.advance();
                        continue;
                    }
                    if (p.atEnd())
                        p.unexpected(QStringLiteral("“)”"));
                    // Only the argument's name is kept. Its type, default and directives are
                    // parsed to check the syntax and to reach the next argument.
                    m_arguments.push_back(p.expectName(QStringLiteral("an argument name")));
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
            // Without arguments the end equals the start, which gives an empty range.
            member.argumentsTo = m_arguments.size();
            m_members.push_back(member);
        }
    }

    void readEnum()
    {
        Parser &p = m_parser;
        // The values go to the row made here, whether or not the name was seen before.
        const qsizetype definition = define(p.expectName(QStringLiteral("an enum name")), u"ENUM"_qs);
        p.parseDirectives();
        if (p.peekPunct(u'{')) {
            p.advance();
            while (!p.peekPunct(u'}')) {
                if (p.atEnd())
                    p.unexpected(QStringLiteral("“}”"));
                if (p.current().kind == Token::Kind::string)
                    p.advance();
                addMember(definition, p.expectName(QStringLiteral("an enum value")));
                p.parseDirectives();
            }
            p.advance();
        }
    }

    void readUnion()
    {
        Parser &p = m_parser;
        const qsizetype definition = define(p.expectName(QStringLiteral("a union name")), u"UNION"_qs);
        p.parseDirectives();
        if (p.peekPunct(u'=')) {
            p.advance();
            // A bar may also stand before the first type, as in “= | A | B”.
            if (p.peekPunct(u'|'))
                p.advance();
            addMember(definition, p.expectName(QStringLiteral("a type name")));
            while (p.peekPunct(u'|')) {
                p.advance();
                addMember(definition, p.expectName(QStringLiteral("a type name")));
            }
        }
    }

    // Checks a directive definition and moves past it; it leaves no row.
    void readDirective()
    {
        Parser &p = m_parser;
        p.expect(u'@');
        p.expectName(QStringLiteral("a directive name"));
        if (p.peekPunct(u'(')) {
            p.advance();
            // The arguments are skipped by counting parentheses, not parsed. For “(a: Int)” the
            // count starts at 1 and falls to 0 at the closing one, and the loop's own advance then
            // steps past it. If the text ends first, the loop stops and the check for “on” below
            // fails.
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

    // A new row, which later definitions of a type of its name merge into if it is the first.
    qsizetype define(QStringView name, QString kind)
    {
        m_definitions.push_back({name, std::move(kind)});
        // An existing entry is left alone, so the index keeps pointing at the first definition of
        // the name.
        if (qsizetype &first = m_index[name]; first == 0)
            first = qsizetype(m_definitions.size());
        // The new row's own index, which for a repeated name differs from the one in m_index.
        return qsizetype(m_definitions.size()) - 1;
    }

    // For enum values and union types, which have no arguments: the range is empty.
    void addMember(qsizetype definition, QStringView name)
    {
        m_members.push_back({definition, name, 0, 0});
    }

    // Groups the members by definition with a counting sort, then renders each group as one
    // string.
    QList<TypeRow> rows() const
    {
        // A schema block replaces the default root names altogether: after “schema { query: Q }”,
        // a type called Mutation is an ordinary TYPE.
        QList<QStringView> roots = m_roots.values();
        if (m_roots.isEmpty())
            roots = {u"Query", u"Mutation", u"Subscription"};
        // The members grouped by definition, each group in the order read.
        std::vector<std::size_t> starts(m_definitions.size() + 1, 0);
        // Counts go one place up, so that the running sum below turns them into start positions.
        // Members of definitions 0, 1, 0 give counts 0, 2, 1 and then starts 0, 2, 3.
        for (const Member &member : m_members)
            ++starts[std::size_t(member.definition) + 1];
        for (std::size_t i = 1; i < starts.size(); ++i)
            starts[i] += starts[i - 1];
        std::vector<const Member *> grouped(m_members.size());
        // The write position of each group. It is a copy, because the starts are needed unchanged
        // to cut out the groups below.
        std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
        for (const Member &member : m_members)
            grouped[next[std::size_t(member.definition)]++] = &member;

        QList<TypeRow> rows;
        rows.reserve(qsizetype(m_definitions.size()));
        for (std::size_t d = 0; d < m_definitions.size(); ++d) {
            const Definition &definition = m_definitions[d];
            const bool isRoot = definition.kind == u"TYPE" && roots.contains(definition.name);
            const auto members = std::span(grouped).subspan(starts[d], starts[d + 1] - starts[d]);
            // Arguments are shown for root types only; the members of other types get an empty
            // span.
            const auto shownArguments = [&](const Member &member) {
                return std::span(m_arguments).subspan(member.argumentsFrom, isRoot ? member.argumentsTo - member.argumentsFrom : 0);
            };
            // An upper bound, to allocate once. The 4 covers a separator and two parentheses, the
            // 2 a separator: “users(first, after)” counts as 23 for its 19 characters.
            qsizetype length = 0;
            for (const Member *member : members) {
                length += member->name.size() + 4;
                for (const QStringView argument : shownArguments(*member))
                    length += argument.size() + 2;
            }
            QString shown;
            shown.reserve(length);
            for (const Member *member : members) {
                if (!shown.isEmpty())
                    shown += u", ";
                shown += member->name;
                const auto arguments = shownArguments(*member);
                if (arguments.empty())
                    continue;
                shown += u'(';
                for (std::size_t i = 0; i < arguments.size(); ++i) {
                    if (i > 0)
                        shown += u", ";
                    shown += arguments[i];
                }
                shown += u')';
            }
            rows.append({definition.name.toString(), isRoot ? u"ROOT"_qs : definition.kind, std::move(shown)});
        }
        return rows;
    }

    Parser m_parser;
    // In the order of the rows. Never reorder it, as members and m_index refer to it by position.
    std::vector<Definition> m_definitions;
    std::vector<Member> m_members;
    // The arguments of one field lie next to each other, which lets a member hold just a range.
    std::vector<QStringView> m_arguments;
    QHash<QStringView, qsizetype> m_index; // one more than the index of the first definition of each name
    QHash<QStringView, QStringView> m_roots;
};

} // namespace

std::expected<QList<TypeRow>, Failure> parseSchema(QStringView text)
{
    const QStringView trimmed = HostPlatform::Text::trimmedWhitespaceAndNewlines(text);
    // A definition starts with a name or a description, so a leading brace can only mean
    // introspection JSON.
    if (trimmed.startsWith(u'{'))
        return parseIntrospection(trimmed);
    try {
        // Gets the text untrimmed, so that a failure's line and column count from its real start.
        return SchemaReader(text).run();
    } catch (const Failure &failure) {
        return std::unexpected(failure);
    }
}

} // namespace DesktopWorkspace::QelGraphQLDocument
