/*
 * Checks a GraphQL document by recursive descent and sums it up on the way: operations, variables,
 * fields, depth, a cost and warnings. The parse functions look at the current token, advance past
 * what they accept and throw a Failure at the first token that does not fit. No tree is built:
 * counts go straight into summary, while m_path and the arguments of parseSelectionSet() carry the
 * place in the query. summarize() runs the parser, turns failures into an error result and adds
 * the warnings that need the whole document.
 */
#include "DesktopWorkspace/Tools/GraphQL/QelGraphQLParser_p.h"

#include <algorithm>
#include <array>
#include <limits>

namespace DesktopWorkspace::QelGraphQLDocument {

namespace {

constexpr qint64 maximum = std::numeric_limits<qint64>::max();

// Overflow gives the maximum instead of wrapping, so a huge query cannot end up with a small or
// negative cost. That result suits only operands that are not negative, as the multipliers here
// are: they start at 1 and only grow.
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
std::optional<qint64> listSize(QStringView rendering)
{
    QStringView digits = rendering;
    if (digits.startsWith(u'+') || digits.startsWith(u'-'))
        digits = digits.mid(1);
    // An integer token may begin with a numeral outside ASCII, such as “½”, which next() lets
    // through; it gives no size here.
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    // A minus sign is converted together with its digits, since the lowest 64-bit value has no
    // positive counterpart. A number out of range clears ok and gives no size.
    const qint64 value = rendering.startsWith(u'+') ? digits.toLongLong(&ok) : rendering.toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// In the order they are asked for.
constexpr std::array<QStringView, 6> listSizeArguments{u"first", u"last", u"limit", u"top", u"take", u"pageSize"};

const QStringList &schemaKeywords()
{
    static const QStringList names{u"type"_qs,   u"schema"_qs, u"enum"_qs,   u"input"_qs,    u"interface"_qs,
                                   u"scalar"_qs, u"union"_qs,  u"extend"_qs, u"directive"_qs};
    return names;
}

} // namespace

Parser::Nesting::Nesting(Parser &parser) : m_parser(parser)
{
    // Lists, input objects, list types and selection sets share this one counter, which bounds the
    // recursion and so the stack. The destructor does not run when a constructor throws, so the
    // count is taken back by hand first.
    if (++m_parser.m_nesting > maximumNesting) {
        --m_parser.m_nesting;
        m_parser.unexpected(QStringLiteral("at most %1 levels of nesting").arg(maximumNesting));
    }
}

// Reads on after a grammar error so that an unreadable token further along is reported in its
// place: next() then throws from here. If the lexer itself had failed, there is nothing more to
// read and the caller rethrows the first failure.
void Parser::finishAfterFailure()
{
    if (m_lexer.failed())
        return;
    while (m_lexer.next().kind != Token::Kind::end) {
    }
}

void Parser::unexpectedAt(const Token &token, const QString &expectation)
{
    // The end token has no text to quote, so it gets its own wording. Both texts go into one arg()
    // call, so a “%2” inside the token's text is not replaced in turn.
    const QString message = token.kind == Token::Kind::end
        ? QStringLiteral("unexpected end of input. Expected %1.").arg(expectation)
        : QStringLiteral("unexpected “%1”. Expected %2.").arg(token.text, expectation);
    throw Failure{token.line, token.column, message};
}

void Parser::expect(char16_t punct, const QString &description)
{
    // Without a description the message names the punctuator itself.
    if (!peekPunct(punct))
        unexpected(description.isEmpty() ? QStringLiteral("“%1”").arg(QChar(punct)) : description);
    advance();
}

QStringView Parser::expectName(const QString &expectation)
{
    if (current().kind != Token::Kind::name)
        unexpected(expectation);
    // Taken before advance() moves on; the view points into the source text, not into the token,
    // so it stays valid.
    const QStringView name = current().text;
    advance();
    return name;
}

// Checks one value and, if asked, renders it as JSON. A null json means check only; an optional
// with a string is appended to; once reset, because a variable or block string has no rendering
// here, it stays empty while parsing goes on. An enum value becomes a JSON string: {a: [1 RED]}
// gives {"a":[1,"RED"]}.
void Parser::parseValue(std::optional<QString> *json)
{
    const auto write = [json](QStringView text) {
        if (json && *json)
            **json += text;
    };
    const Token token = current();
    switch (token.kind) {
    case Token::Kind::name:
        if (token.text == u"true" || token.text == u"false" || token.text == u"null")
            write(token.text);
        else
            write(u'"' + token.text.toString() + u'"');
        advance();
        return;
    case Token::Kind::int_:
    case Token::Kind::float_:
        write(token.text);
        advance();
        return;
    case Token::Kind::string:
        // A string keeps its escapes, which JSON reads alike; a block string would need its
        // indentation taken off first.
        if (json && token.text.data()[-1] == u'"' && token.text.data()[-2] == u'"' && token.text.data()[-3] == u'"')
            json->reset();
        // For a block string json was reset just above, so this writes nothing.
        write(u'"' + token.text.toString() + u'"');
        advance();
        return;
    case Token::Kind::end:
        unexpected(QStringLiteral("a value"));
    case Token::Kind::punct:
        break;
    }
    if (peekPunct(u'$')) {
        if (json)
            json->reset();
        advance();
        m_usedVariables.insert(expectName(QStringLiteral("a variable name")));
        return;
    }
    if (peekPunct(u'[')) {
        Nesting level(*this);
        advance();
        write(u"[");
        // The lexer drops commas, so values simply follow one another and the JSON commas are put
        // in here. Without the test for the end, a list left open would be reported as lacking a
        // value instead of its bracket.
        for (bool first = true; !peekPunct(u']'); first = false) {
            if (atEnd())
                unexpected(QStringLiteral("“]”"));
            if (!first)
                write(u",");
            parseValue(json);
        }
        write(u"]");
        advance();
        return;
    }
    if (peekPunct(u'{')) {
        Nesting level(*this);
        advance();
        write(u"{");
        for (bool first = true;; first = false) {
            if (peekPunct(u'}')) {
                advance();
                break;
            }
            if (current().kind != Token::Kind::name)
                unexpected(QStringLiteral("a field name"));
            if (!first)
                write(u",");
            write(QStringLiteral("\"") + current().text.toString() + QStringLiteral("\":"));
            advance();
            expect(u':');
            parseValue(json);
        }
        write(u"}");
        return;
    }
    unexpected(QStringLiteral("a value"));
}

// Appends the type without the spaces of the source, so rendering should start out empty. For
// [ID!]! the inner call adds “ID!” between the brackets and the outer one adds the last “!”.
void Parser::parseType(QString *rendering)
{
    if (peekPunct(u'[')) {
        Nesting level(*this);
        advance();
        if (rendering)
            *rendering += u'[';
        parseType(rendering);
        if (rendering)
            *rendering += u']';
        expect(u']');
    } else {
        const QStringView name = expectName(QStringLiteral("a type name"));
        if (rendering)
            *rendering += name;
    }
    if (peekPunct(u'!')) {
        advance();
        if (rendering)
            *rendering += u'!';
    }
}

void Parser::parseDirectives()
{
    while (peekPunct(u'@')) {
        advance();
        if (current().kind != Token::Kind::name)
            unexpected(QStringLiteral("a directive name"));
        advance();
        // The returned size is dropped, so a directive's arguments do not affect the cost.
        if (peekPunct(u'('))
            parseArguments();
    }
}

// Returns the page size by the order of listSizeArguments, not of the source: (limit: 5, first:
// 20) gives 20. An argument without an integer value is passed over, so (first: $n, limit: 5)
// gives 5. Empty parentheses are an error.
std::optional<qint64> Parser::parseArguments()
{
    expect(u'(');
    if (peekPunct(u')'))
        unexpected(QStringLiteral("an argument name"));
    // By page-size argument, the size its last value reads as (only an integer reads as one).
    std::array<std::optional<qint64>, listSizeArguments.size()> sizes;
    while (true) {
        if (peekPunct(u')')) {
            advance();
            for (const std::optional<qint64> &size : sizes) {
                // Tests whether a size is there, not its value, so a size of 0 is returned as
                // well.
                if (size)
                    return size;
            }
            return std::nullopt;
        }
        if (current().kind != Token::Kind::name)
            unexpected(QStringLiteral("an argument name"));
        const QStringView name = current().text;
        advance();
        expect(u':');
        // The size is read from the current token, so this has to come before parseValue()
        // consumes it.
        const auto argument = std::find(listSizeArguments.begin(), listSizeArguments.end(), name);
        if (argument != listSizeArguments.end())
            sizes[argument - listSizeArguments.begin()]
                = current().kind == Token::Kind::int_ ? listSize(current().text) : std::nullopt;
        parseValue();
    }
}

void Parser::parseDocument()
{
    // Text with nothing but ignored characters and comments ends up here too.
    if (atEnd())
        unexpected(QStringLiteral("a query"));
    while (!atEnd()) {
        const Token &token = current();
        if (peekPunct(u'{')) {
            // A bare selection set is recorded as a query without a name.
            summary.operations.append({u"query"_qs, std::nullopt});
            parseSelectionSet(1, 1);
        } else if (token.kind == Token::Kind::name
                   && (token.text == u"query" || token.text == u"mutation" || token.text == u"subscription")) {
            parseOperation();
        } else if (peekName(u"fragment")) {
            parseFragment();
        } else if (token.kind == Token::Kind::name && schemaKeywords().contains(token.text)) {
            // Schema keywords would fail below anyway; they are caught here only for a more
            // helpful message.
            throw Failure{token.line, token.column,
                          QStringLiteral("“%1” starts a schema definition. Switch to Schema to inspect it.").arg(token.text)};
        } else {
            unexpected(QStringLiteral("a query, mutation or fragment"));
        }
    }
}

void Parser::parseOperation()
{
    const QString type = current().text.toString();
    advance();
    std::optional<QString> name;
    if (current().kind == Token::Kind::name) {
        name = current().text.toString();
        advance();
    }
    // summary.variables collects those of all operations, so this operation's count is the growth
    // since here: with 2 before and 3 after, it declares 1.
    const qsizetype variablesBefore = summary.variables.size();
    if (peekPunct(u'(')) {
        advance();
        if (peekPunct(u')'))
            unexpected(QStringLiteral("a variable"));
        while (!peekPunct(u')')) {
            expect(u'$', QStringLiteral("a variable such as $id"));
            Summary::Variable variable;
            variable.name = expectName(QStringLiteral("a variable name")).toString();
            expect(u':');
            parseType(&variable.type);
            if (peekPunct(u'=')) {
                advance();
                const Token first = current();
                // Starts as an empty string, not as nullopt, or parseValue() would write nothing.
                // If it comes back reset, hasDefault is still set but defaultJSON is left alone.
                std::optional<QString> json = QString();
                parseValue(&json);
                variable.hasDefault = true;
                if (json)
                    variable.defaultJSON = *json;
                // A default of one token is kept as written; a string's quotes are before and after
                // its text (a block string, after three, is left out).
                const bool blockString = first.kind == Token::Kind::string && first.text.data()[-2] == u'"'
                                         && first.text.data()[-3] == u'"';
                // The same address means that the value's first token was also its last. For 10
                // both are that number, so it is kept; for [1, 2] the last is the bracket, and
                // only defaultJSON is set. RED is kept as RED here, but quoted in defaultJSON.
                if (previous().text.data() == first.text.data() && first.kind != Token::Kind::punct && !blockString)
                    variable.defaultValue = first.kind == Token::Kind::string ? u'"' + first.text.toString() + u'"'
                                                                              : first.text.toString();
            }
            parseDirectives();
            summary.variables.append(std::move(variable));
        }
        advance();
    }
    parseDirectives();
    summary.operations.append({type, name, summary.variables.size() - variablesBefore});
    parseSelectionSet(1, 1);
}

// The body is counted once, at depth 1 and with multiplier 1, wherever and however often the
// fragment is spread.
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
    parseSelectionSet(1, 1);
}

// Counts the fields of one level. The multiplier is the product of the page sizes around it: in {
// a(first: 10) { b(first: 5) { c } d } } the fields a, b, c and d add 1, 10, 50 and 10 to the
// cost, 71 in all, and c has depth 3.
void Parser::parseSelectionSet(qint64 depth, qint64 multiplier)
{
    Nesting level(*this);
    expect(u'{');
    if (peekPunct(u'}'))
        unexpected(QStringLiteral("a field name"));
    while (true) {
        if (peekPunct(u'}')) {
            advance();
            return;
        }
        if (peekSpread()) {
            advance();
            if (peekName(u"on")) {
                advance();
                expectName(QStringLiteral("a type name"));
            }
            // A name here is a fragment's, as in “...Parts”. Otherwise this is an inline fragment,
            // with or without a type condition, whose fields belong to the enclosing level and so
            // keep its depth and multiplier.
            if (current().kind == Token::Kind::name) {
                advance();
                parseDirectives();
                ++summary.spreads;
            } else {
                parseDirectives();
                parseSelectionSet(depth, multiplier);
            }
            continue;
        }
        if (atEnd())
            unexpected(QStringLiteral("“}”"));
        QStringView name = expectName(QStringLiteral("a field name"));
        // With a colon the first name was an alias; the field's own name replaces it for the
        // warnings.
        if (peekPunct(u':')) {
            advance();
            name = expectName(QStringLiteral("a field name"));
        }
        std::optional<qint64> size;
        if (peekPunct(u'('))
            size = parseArguments();
        parseDirectives();
        ++summary.fields;
        summary.depth = std::max(summary.depth, depth);
        // A field's own page size does not count here, only for the fields inside it.
        summary.cost = saturatingAdd(summary.cost, multiplier);
        if (!peekPunct(u'{'))
            continue;
        // Fields without a selection set have already left the loop, and a list at the top level
        // gives no warning.
        if (size && depth >= 2) {
            QString named;
            // The top-level field is left out of the name: with viewer and repos on the path,
            // issues gives “repos.issues”.
            for (qsizetype i = 1; i < m_path.size(); ++i) {
                named += m_path[i];
                named += u'.';
            }
            named += name;
            summary.warnings.append(QStringLiteral("Nested list %1 can be expensive").arg(named));
        }
        m_path.append(name);
        // Sizes below 2, zero and negative ones included, leave the multiplier as it is, so they
        // never lower the cost.
        parseSelectionSet(depth + 1, size && *size >= 2 ? saturatingMultiply(multiplier, *size) : multiplier);
        m_path.removeLast();
    }
}

std::expected<Summary, Failure> summarize(QStringView text)
{
    Summary summary;
    try {
        Parser parser(text);
        try {
            parser.parseDocument();
        } catch (const Failure &) {
            // May throw a failure of its own, which then replaces the one being handled and goes
            // to the outer handler.
            parser.finishAfterFailure();
            throw;
        }
        summary = std::move(parser.summary);
        // The parser holds views into the text; the copies let the summary outlive it.
        for (const QStringView used : parser.usedVariables())
            summary.usedVariables.insert(used.toString());
    } catch (const Failure &failure) {
        return std::unexpected(failure);
    }
    if (summary.depth >= 9)
        summary.warnings.append(QStringLiteral("Query is %1 levels deep").arg(summary.depth));
    // Names are pooled over the whole document, so a variable declared by one operation also
    // covers its use in another or in a fragment. As a set, it gives a name declared twice one
    // warning at most.
    QSet<QString> declared;
    for (const Summary::Variable &variable : summary.variables)
        declared.insert(variable.name);
    QStringList undeclared;
    for (const QString &used : summary.usedVariables) {
        if (!declared.contains(used))
            undeclared.append(used);
    }
    // A QSet has no fixed order; sorting gives the same text the same warnings each time.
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
