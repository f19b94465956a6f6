#include "DesktopWorkspace/Tools/GraphQL/QelGraphQLParser_p.h"

#include <algorithm>
#include <limits>

namespace DesktopWorkspace::QelGraphQLDocument {

namespace {

constexpr qint64 maximum = std::numeric_limits<qint64>::max();

qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 sum;
    return __builtin_add_overflow(a, b, &sum) ? maximum : sum;
}

qint64 saturatingMultiply(qint64 a, qint64 b)
{
    qint64 product;
    return __builtin_mul_overflow(a, b, &product) ? maximum : product;
}

// A rendering that reads wholly as a signed decimal 64-bit integer.
std::optional<qint64> listSize(const QString &rendering)
{
    QStringView digits = rendering;
    if (digits.startsWith(u'+') || digits.startsWith(u'-'))
        digits = digits.mid(1);
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    const qint64 value = QStringView(rendering).startsWith(u'+') ? digits.toLongLong(&ok) : QStringView(rendering).toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

const QStringList &listSizeArguments()
{
    static const QStringList names{u"first"_qs, u"last"_qs, u"limit"_qs, u"top"_qs, u"take"_qs, u"pageSize"_qs};
    return names;
}

const QStringList &schemaKeywords()
{
    static const QStringList names{u"type"_qs,   u"schema"_qs, u"enum"_qs,   u"input"_qs,    u"interface"_qs,
                                   u"scalar"_qs, u"union"_qs,  u"extend"_qs, u"directive"_qs};
    return names;
}

} // namespace

Parser::Nesting::Nesting(Parser &parser) : m_parser(parser)
{
    if (++m_parser.m_nesting > maximumNesting) {
        --m_parser.m_nesting;
        m_parser.unexpected(QStringLiteral("at most %1 levels of nesting").arg(maximumNesting));
    }
}

void Parser::unexpected(const QString &expectation) const
{
    const Token &token = current();
    const QString message = token.kind == Token::Kind::end
        ? QStringLiteral("unexpected end of input. Expected %1.").arg(expectation)
        : QStringLiteral("unexpected “%1”. Expected %2.").arg(token.text, expectation);
    throw Failure{token.line, token.column, message};
}

void Parser::expect(QStringView punct, const QString &description)
{
    if (!peekPunct(punct))
        unexpected(description.isEmpty() ? QStringLiteral("“%1”").arg(punct) : description);
    advance();
}

QString Parser::expectName(const QString &expectation)
{
    if (current().kind != Token::Kind::name)
        unexpected(expectation);
    QString name = current().text;
    advance();
    return name;
}

QString Parser::parseValue()
{
    const Token &token = current();
    switch (token.kind) {
    case Token::Kind::name:
    case Token::Kind::int_:
    case Token::Kind::float_: {
        QString text = token.text;
        advance();
        return text;
    }
    case Token::Kind::string: {
        QString text = u'"' + token.text + u'"';
        advance();
        return text;
    }
    case Token::Kind::end:
        unexpected(QStringLiteral("a value"));
    case Token::Kind::punct:
        break;
    }
    if (peekPunct(u"$")) {
        advance();
        const QString name = expectName(QStringLiteral("a variable name"));
        summary.usedVariables.insert(name);
        return u'$' + name;
    }
    if (peekPunct(u"[")) {
        Nesting level(*this);
        advance();
        QStringList items;
        while (!peekPunct(u"]")) {
            if (atEnd())
                unexpected(QStringLiteral("“]”"));
            items.append(parseValue());
        }
        advance();
        return u'[' + items.join(u", ") + u']';
    }
    if (peekPunct(u"{")) {
        Nesting level(*this);
        advance();
        while (true) {
            if (peekPunct(u"}")) {
                advance();
                break;
            }
            if (current().kind != Token::Kind::name)
                unexpected(QStringLiteral("a field name"));
            advance();
            expect(u":");
            parseValue();
        }
        return QStringLiteral("{…}");
    }
    unexpected(QStringLiteral("a value"));
}

QString Parser::parseType()
{
    QString rendering;
    if (peekPunct(u"[")) {
        Nesting level(*this);
        advance();
        rendering = u'[' + parseType() + u']';
        expect(u"]");
    } else {
        rendering = expectName(QStringLiteral("a type name"));
    }
    if (peekPunct(u"!")) {
        advance();
        rendering += u'!';
    }
    return rendering;
}

void Parser::parseDirectives()
{
    while (peekPunct(u"@")) {
        advance();
        if (current().kind != Token::Kind::name)
            unexpected(QStringLiteral("a directive name"));
        advance();
        if (peekPunct(u"("))
            parseArguments();
    }
}

QHash<QString, QString> Parser::parseArguments()
{
    expect(u"(");
    if (peekPunct(u")"))
        unexpected(QStringLiteral("an argument name"));
    QHash<QString, QString> arguments;
    while (true) {
        if (peekPunct(u")")) {
            advance();
            return arguments;
        }
        if (current().kind != Token::Kind::name)
            unexpected(QStringLiteral("an argument name"));
        const QString name = current().text;
        advance();
        expect(u":");
        arguments.insert(name, parseValue());
    }
}

void Parser::parseDocument()
{
    if (atEnd())
        unexpected(QStringLiteral("a query"));
    while (!atEnd()) {
        const Token &token = current();
        if (peekPunct(u"{")) {
            summary.operations.append({u"query"_qs, std::nullopt});
            parseSelectionSet(1, m_path, 1);
        } else if (token.kind == Token::Kind::name
                   && (token.text == u"query" || token.text == u"mutation" || token.text == u"subscription")) {
            parseOperation();
        } else if (peekName(u"fragment")) {
            parseFragment();
        } else if (token.kind == Token::Kind::name && schemaKeywords().contains(token.text)) {
            throw Failure{token.line, token.column,
                          QStringLiteral("“%1” starts a schema definition. Switch to Schema to inspect it.").arg(token.text)};
        } else {
            unexpected(QStringLiteral("a query, mutation or fragment"));
        }
    }
}

void Parser::parseOperation()
{
    const QString type = current().text;
    advance();
    std::optional<QString> name;
    if (current().kind == Token::Kind::name) {
        name = current().text;
        advance();
    }
    if (peekPunct(u"(")) {
        advance();
        if (peekPunct(u")"))
            unexpected(QStringLiteral("a variable"));
        while (!peekPunct(u")")) {
            expect(u"$", QStringLiteral("a variable such as $id"));
            Summary::Variable variable;
            variable.name = expectName(QStringLiteral("a variable name"));
            expect(u":");
            variable.type = parseType();
            if (peekPunct(u"=")) {
                advance();
                parseValue();
                variable.hasDefault = true;
            }
            parseDirectives();
            summary.variables.append(std::move(variable));
        }
        advance();
    }
    parseDirectives();
    summary.operations.append({type, name});
    parseSelectionSet(1, m_path, 1);
}

void Parser::parseFragment()
{
    advance();
    expectName(QStringLiteral("a fragment name"));
    if (!peekName(u"on"))
        unexpected(QStringLiteral("“on”"));
    advance();
    expectName(QStringLiteral("a type name"));
    parseDirectives();
    ++summary.fragments;
    parseSelectionSet(1, m_path, 1);
}

void Parser::parseSelectionSet(qint64 depth, QStringList &path, qint64 multiplier)
{
    Nesting level(*this);
    expect(u"{");
    if (peekPunct(u"}"))
        unexpected(QStringLiteral("a field name"));
    while (true) {
        if (peekPunct(u"}")) {
            advance();
            return;
        }
        if (peekPunct(u"...")) {
            advance();
            if (peekName(u"on")) {
                advance();
                expectName(QStringLiteral("a type name"));
            }
            if (current().kind == Token::Kind::name) {
                advance();
                parseDirectives();
            } else {
                parseDirectives();
                parseSelectionSet(depth, path, multiplier);
            }
            continue;
        }
        if (atEnd())
            unexpected(QStringLiteral("“}”"));
        QString name = expectName(QStringLiteral("a field name"));
        if (peekPunct(u":")) {
            advance();
            name = expectName(QStringLiteral("a field name"));
        }
        QHash<QString, QString> arguments;
        if (peekPunct(u"("))
            arguments = parseArguments();
        parseDirectives();
        ++summary.fields;
        summary.depth = std::max(summary.depth, depth);
        summary.cost = saturatingAdd(summary.cost, multiplier);
        if (!peekPunct(u"{"))
            continue;
        std::optional<qint64> size;
        for (const QString &argument : listSizeArguments()) {
            const auto found = arguments.constFind(argument);
            if (found != arguments.cend() && (size = listSize(*found)))
                break;
        }
        if (size && depth >= 2) {
            const QStringList named = (path.mid(1) << name);
            summary.warnings.append(QStringLiteral("Nested list %1 can be expensive").arg(named.join(u'.')));
        }
        path.append(name);
        parseSelectionSet(depth + 1, path, size && *size >= 2 ? saturatingMultiply(multiplier, *size) : multiplier);
        path.removeLast();
    }
}

std::expected<Summary, Failure> summarize(QStringView text)
{
    auto tokens = tokenize(text);
    if (!tokens)
        return std::unexpected(tokens.error());
    Parser parser(std::move(*tokens));
    try {
        parser.parseDocument();
    } catch (const Failure &failure) {
        return std::unexpected(failure);
    }
    Summary summary = std::move(parser.summary);
    if (summary.depth >= 9)
        summary.warnings.append(QStringLiteral("Query is %1 levels deep").arg(summary.depth));
    QSet<QString> declared;
    for (const Summary::Variable &variable : summary.variables)
        declared.insert(variable.name);
    QStringList undeclared;
    for (const QString &used : summary.usedVariables) {
        if (!declared.contains(used))
            undeclared.append(used);
    }
    std::sort(undeclared.begin(), undeclared.end());
    for (const QString &name : undeclared)
        summary.warnings.append(QStringLiteral("$%1 is used but not declared").arg(name));
    QStringList unused;
    for (const QString &name : declared) {
        if (!summary.usedVariables.contains(name))
            unused.append(name);
    }
    std::sort(unused.begin(), unused.end());
    for (const QString &name : unused)
        summary.warnings.append(QStringLiteral("$%1 is declared but never used").arg(name));
    return summary;
}

} // namespace DesktopWorkspace::QelGraphQLDocument
