/*
 * Evaluates a JMESPath expression against a JSON value in three stages: the lexer turns the text
 * into a full token list, the parser builds a tree from it, and the evaluator walks that tree with
 * a current value that changes from node to node. Each stage finishes before the next begins. A
 * problem in the expression or in a function's arguments is thrown as a Failure from wherever it
 * is found and becomes the error result in evaluateJMESPath(). Missing data is no failure: it
 * yields null, which passes on through the rest of the tree.
 */
#include "DesktopWorkspace/Engines/QelJMESPath.h"

#include <QList>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace DesktopWorkspace {

namespace {

// Thrown from deep inside the recursion so that the methods in between need no error returns;
// evaluateJMESPath() catches it, so it does not reach callers.
struct Failure
{
    QString message;
};

// Marked noreturn so that a method with a result may end in a call to it, as next() and
// projectionRight() do, without a return after it.
[[noreturn]] void fail(QString message)
{
    throw Failure{std::move(message)};
}

QString quoted(QStringView text)
{
    return u"\u201C"_qs + text.toString() + u"\u201D"_qs;
}

// --- Tokens ----------------------------------------------------------------------------

enum class T {
    eof, identifier, quotedIdentifier, literal, number, dot, star, lbracket, rbracket, filter, flatten,
    lbrace, rbrace, lparen, rparen, comma, colon, pipe, orOp, andOp, notOp, ne, eq, lt, lte, gt, gte,
    current, expref
};

// The parser reads number only from a number token and value only from a literal; other types
// leave them at their defaults. The text of a quoted identifier is its decoded name.
struct Token
{
    T type = T::eof;
    QString text;     // as written, for messages; the name of an identifier
    QelJSON value;    // of a literal or raw string
    qint64 number = 0;
    qsizetype position = 0; // from 1
};

// How tightly a token binds to the expression on its left. expression() goes on while the next
// token's power is above its own limit, so 0 ends it at a comma, a closing bracket or the end. A
// power below 10 also closes a projection, which projectionRight() tests, so a new operator must
// be placed on the right side of that mark.
int bindingPower(T type)
{
    switch (type) {
    case T::pipe: return 1;
    case T::orOp: return 2;
    case T::andOp: return 3;
    case T::eq: case T::ne: case T::lt: case T::lte: case T::gt: case T::gte: return 5;
    case T::flatten: return 9;
    case T::star: return 20;
    case T::filter: return 21;
    case T::dot: return 40;
    case T::notOp: return 45;
    case T::lbrace: return 50;
    case T::lbracket: return 55;
    case T::lparen: return 60;
    default: return 0;
    }
}

QString unexpected(const Token &token)
{
    return u"Unexpected "_qs + quoted(token.text) + u" at position "_qs + QString::number(token.position);
}

// Only ASCII letters and the underscore start a plain name; a field with any other start has to be
// written in double quotes.
bool isIdentifierStart(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_';
}

bool isIdentifierPart(QChar c)
{
    return isIdentifierStart(c) || (c.unicode() >= '0' && c.unicode() <= '9');
}

// Keeps a view of the text, not a copy, so the text must outlive the lexer. m_i is the next unread
// position, and next() moves it past one whole token.
class Lexer
{
public:
    explicit Lexer(QStringView text) : m_text(text) {}

    // The list ends with one eof token. The parser relies on it as its stop and would otherwise
    // run off the end of the list.
    std::vector<Token> tokens()
    {
        std::vector<Token> out;
        while (true) {
            while (m_i < m_text.size() && (m_text[m_i] == u' ' || m_text[m_i] == u'\t' || m_text[m_i] == u'\n'
                                           || m_text[m_i] == u'\r'))
                ++m_i;
            if (m_i >= m_text.size()) {
                out.push_back(Token{T::eof, QString(), {}, 0, m_text.size() + 1});
                return out;
            }
            out.push_back(next());
        }
    }

private:
    Token make(T type, qsizetype length)
    {
        // Filled before m_i moves, because both the text and the position are taken from the
        // token's start.
        Token token{type, m_text.sliced(m_i, length).toString(), {}, 0, m_i + 1};
        m_i += length;
        return token;
    }

    // Looks ahead without reading beyond the text, so a "[" or "|" as the last character still
    // becomes a token of its own.
    bool at(qsizetype offset, char16_t c) const
    {
        return m_i + offset < m_text.size() && m_text[m_i + offset] == c;
    }

    // The text up to the unescaped `close`, its escapes kept; leaves m_i after `close`.
    QString delimited(char16_t close, const QString &missing)
    {
        // Skips the opening mark but remembers its place, so a missing end is reported where the
        // quoted text began.
        const qsizetype start = m_i++;
        QString body;
        while (m_i < m_text.size() && m_text[m_i] != close) {
            // A backslash takes the next character along with it, so an escaped closing mark does
            // not end the text: 'it\'s' gives the body it\'s. The callers resolve the escapes,
            // each by its own rules.
            if (m_text[m_i] == u'\\' && m_i + 1 < m_text.size()) {
                body += m_text[m_i++];
            }
            body += m_text[m_i++];
        }
        if (m_i >= m_text.size())
            fail(missing + u" at position "_qs + QString::number(start + 1));
        ++m_i;
        return body;
    }

    // Expects m_i on a character that is not white space, which tokens() sees to before each call.
    Token next()
    {
        const QChar c = m_text[m_i];
        const qsizetype start = m_i;
        if (isIdentifierStart(c)) {
            qsizetype end = m_i + 1;
            while (end < m_text.size() && isIdentifierPart(m_text[end]))
                ++end;
            return make(T::identifier, end - m_i);
        }
        const auto digit = [&](qsizetype at) {
            return at < m_text.size() && m_text[at].unicode() >= '0' && m_text[at].unicode() <= '9';
        };
        // A minus sign belongs to a number only when a digit follows directly; on its own it
        // reaches the failure at the end of this method.
        if (digit(m_i) || (c == u'-' && digit(m_i + 1))) {
            qsizetype end = m_i + 1;
            while (end < m_text.size() && m_text[end].unicode() >= '0' && m_text[end].unicode() <= '9')
                ++end;
            Token token = make(T::number, end - m_i);
            bool ok = false;
            // The conversion refuses a value beyond 64 bits, so a huge index is reported instead
            // of becoming some other number.
            token.number = token.text.toLongLong(&ok);
            if (!ok)
                fail(u"Number out of range at position "_qs + QString::number(token.position));
            return token;
        }
        switch (c.unicode()) {
        case '.': return make(T::dot, 1);
        case '*': return make(T::star, 1);
        case ']': return make(T::rbracket, 1);
        case '{': return make(T::lbrace, 1);
        case '}': return make(T::rbrace, 1);
        case '(': return make(T::lparen, 1);
        case ')': return make(T::rparen, 1);
        case ',': return make(T::comma, 1);
        case ':': return make(T::colon, 1);
        case '@': return make(T::current, 1);
        // The two-character forms are tried first, since a single "[" would match them too. Only
        // "[]" without a space is a flatten; "[ ]" gives two bracket tokens, which the parser
        // refuses.
        case '[':
            if (at(1, u'?'))
                return make(T::filter, 2);
            if (at(1, u']'))
                return make(T::flatten, 2);
            return make(T::lbracket, 1);
        case '|': return at(1, u'|') ? make(T::orOp, 2) : make(T::pipe, 1);
        case '&': return at(1, u'&') ? make(T::andOp, 2) : make(T::expref, 1);
        case '!': return at(1, u'=') ? make(T::ne, 2) : make(T::notOp, 1);
        case '<': return at(1, u'=') ? make(T::lte, 2) : make(T::lt, 1);
        case '>': return at(1, u'=') ? make(T::gte, 2) : make(T::gt, 1);
        // A single "=" is no operator and drops out to the failure below.
        case '=':
            if (at(1, u'='))
                return make(T::eq, 2);
            break;
        case '"': {
            const QString body = delimited(u'"', u"Missing \u201C\"\u201D"_qs);
            const auto name = QelJSON::parse(u'"' + body + u'"');
            if (!name || !name->isString())
                fail(u"Invalid quoted identifier at position "_qs + QString::number(start + 1));
            return Token{T::quotedIdentifier, name->toString(), {}, 0, start + 1};
        }
        case '\'': {
            // Only the escaped quote is resolved. Other backslashes stay, so '\n' is a backslash
            // followed by an n.
            QString body = delimited(u'\'', u"Missing \u201C'\u201D"_qs);
            body.replace(u"\\'"_qs, u"'"_qs);
            return Token{T::literal, body, QelJSON(body), 0, start + 1};
        }
        case '`': {
            // JSON has no escaped backtick, so that escape must be resolved before parsing. The
            // rest is plain JSON: `5` is a number and `"5"` a string.
            QString body = delimited(u'`', u"Missing \u201C`\u201D"_qs);
            body.replace(u"\\`"_qs, u"`"_qs);
            const auto value = QelJSON::parse(body.trimmed());
            if (!value)
                fail(u"Invalid literal at position "_qs + QString::number(start + 1));
            return Token{T::literal, body, *value, 0, start + 1};
        }
        default:
            break;
        }
        fail(u"Unexpected "_qs + quoted(QString(c)) + u" at position "_qs + QString::number(start + 1));
    }

    QStringView m_text;
    qsizetype m_i = 0;
};

// --- Syntax tree -------------------------------------------------------------------------

enum class N {
    identity, field, subexpression, index, slice, projection, valueProjection, filterProjection, flatten,
    pipe, orOp, andOp, notOp, compare, literal, multiList, multiHash, function, expref
};

// One step of the expression. The order of children is agreed between Parser and Evaluator: left
// before right, and for a filter projection the source, the part applied to each element, then the
// condition. A multi-select hash pairs keys[i] with children[i].
struct Node
{
    N type = N::identity;
    QString name;                        // field, function or comparison operator
    QelJSON value;                       // literal
    std::optional<qint64> slice[3];      // index in slice[0] for an index node
    QStringList keys;                    // multi-select hash
    std::vector<std::unique_ptr<Node>> children;
    // Height of the tree from here down, 1 for a leaf. It matters because eval() recurses as deep
    // as the tree is high.
    int depth = 1;
};

using NodePtr = std::unique_ptr<Node>;

// A precedence parser: nud() handles a token that starts an expression, led() one that continues
// the expression on its left. Both get a token that was already stepped past, so current() is the
// one after it. Token references stay valid because m_tokens does not change after construction.
class Parser
{
public:
    Parser(std::vector<Token> tokens, int depth) : m_tokens(std::move(tokens)), m_baseDepth(depth) {}

    NodePtr parse()
    {
        // expression() stops at the first token that does not bind, so a leftover such as the
        // second name in "a b" has to be caught here.
        NodePtr root = expression(0);
        if (current().type != T::eof)
            fail(unexpected(current()));
        return root;
    }

private:
    const Token &current() const { return m_tokens[m_at]; }
    // Clamped to the last token, so looking beyond the end finds eof.
    const Token &lookahead(size_t n) const { return m_tokens[std::min(m_at + n, m_tokens.size() - 1)]; }
    const Token &advance()
    {
        const Token &token = m_tokens[m_at];
        // m_at stays on the final eof, so current() is valid however often this is called at the
        // end.
        if (m_at + 1 < m_tokens.size())
            ++m_at;
        return token;
    }

    // The text serves only the message for an expression that ends too early; any other wrong
    // token is reported as unexpected, with its position.
    void match(T type, const char16_t *text)
    {
        if (current().type == type) {
            advance();
            return;
        }
        if (current().type == T::eof)
            fail(u"Missing "_qs + quoted(QStringView(text)));
        fail(unexpected(current()));
    }

    NodePtr node(N type, std::vector<NodePtr> children = {})
    {
        auto made = std::make_unique<Node>();
        made->type = type;
        // Measured before the children are moved away below, while the pointers can still be read.
        for (const NodePtr &child : children)
            made->depth = std::max(made->depth, child->depth + 1);
        made->children = std::move(children);
        // A long chain such as a.b.c makes the tree higher without deepening the parser's
        // recursion, so the height is checked here in addition to m_nesting.
        if (made->depth + m_baseDepth > jmesPathNestingLimit)
            fail(QStringLiteral("Expression nesting limit reached."));
        return made;
    }

    // A brace list can only be copied from, which unique_ptr does not allow, so the two children
    // are pushed one by one.
    NodePtr pair(N type, NodePtr left, NodePtr right)
    {
        std::vector<NodePtr> children;
        children.push_back(std::move(left));
        children.push_back(std::move(right));
        return node(type, std::move(children));
    }

    // Reads one operand, then lets each following operator that binds tighter than bp take the
    // result so far as its left side.
    NodePtr expression(int bp)
    {
        // Limits the parser's own recursion, as in a long run of opening parentheses, where no
        // node exists yet to measure. A failure skips the decrement below, but the parser is
        // dropped along with it.
        if (++m_nesting + m_baseDepth > jmesPathNestingLimit)
            fail(QStringLiteral("Expression nesting limit reached."));
        NodePtr left = nud(advance());
        // In "a || b && c" the right side of || is read with a limit of 2, and && has 3, so b && c
        // is joined first. In "a || b || c" the second || has 2, which is not above 2, so the
        // operators group to the left.
        while (bp < bindingPower(current().type))
            left = led(advance(), std::move(left));
        --m_nesting;
        return left;
    }

    NodePtr nud(const Token &token)
    {
        switch (token.type) {
        case T::literal: {
            NodePtr made = node(N::literal);
            made->value = token.value;
            return made;
        }
        case T::identifier:
        case T::quotedIdentifier: {
            // Has to be refused here, because led() sees only a field node and could no longer
            // tell that its name was quoted.
            if (token.type == T::quotedIdentifier && current().type == T::lparen)
                fail(u"Quoted identifier not allowed for function names at position "_qs
                     + QString::number(token.position));
            NodePtr made = node(N::field);
            made->name = token.text;
            return made;
        }
        // A leading star has nothing on its left, so an identity node takes that place and the
        // current value is projected. Leading brackets work the same way.
        case T::star: {
            NodePtr right = current().type == T::rbracket ? node(N::identity) : projectionRight(bindingPower(T::star));
            return pair(N::valueProjection, node(N::identity), std::move(right));
        }
        case T::filter:
            return filter(node(N::identity));
        case T::lbrace:
            return multiHash();
        // The inner tree is returned as it is, but the parentheses have ended any projection in
        // it: "(a[*]).b" asks the collected list for b, while "a[*].b" asks each element.
        case T::lparen: {
            NodePtr inner = expression(0);
            match(T::rparen, u")");
            return inner;
        }
        case T::flatten: {
            std::vector<NodePtr> flattened;
            flattened.push_back(node(N::identity));
            NodePtr left = node(N::flatten, std::move(flattened));
            return pair(N::projection, std::move(left), projectionRight(bindingPower(T::flatten)));
        }
        case T::lbracket:
            if (current().type == T::number || current().type == T::colon)
                return projectIfSlice(node(N::identity), indexExpression());
            // The token after the star decides. "[*]" is a projection, but "[*, a]" is a list of
            // expressions whose first one is a star.
            if (current().type == T::star && lookahead(1).type == T::rbracket) {
                advance();
                advance();
                return pair(N::projection, node(N::identity), projectionRight(bindingPower(T::star)));
            }
            return multiList();
        case T::current:
            return node(N::identity);
        // With a limit of 0 the operand runs up to a comma or closing parenthesis. It is stored
        // unevaluated for functions such as sort_by(), which apply it to each element.
        case T::expref: {
            std::vector<NodePtr> children;
            children.push_back(expression(0));
            return node(N::expref, std::move(children));
        }
        // The power of 45 ends the operand before a comparison, so "!a == b" compares the negation
        // of a with b.
        case T::notOp: {
            std::vector<NodePtr> children;
            children.push_back(expression(bindingPower(T::notOp)));
            return node(N::notOp, std::move(children));
        }
        case T::eof:
            fail(QStringLiteral("Missing expression"));
        default:
            fail(unexpected(token));
        }
    }

    NodePtr led(const Token &token, NodePtr left)
    {
        switch (token.type) {
        case T::dot:
            // Only a star after the dot opens a projection, over the values of an object; anything
            // else is one step applied to the result on the left.
            if (current().type != T::star)
                return pair(N::subexpression, std::move(left), dotRight(bindingPower(T::dot)));
            advance();
            return pair(N::valueProjection, std::move(left), projectionRight(bindingPower(T::dot)));
        case T::pipe:
            return pair(N::pipe, std::move(left), expression(bindingPower(T::pipe)));
        case T::orOp:
            return pair(N::orOp, std::move(left), expression(bindingPower(T::orOp)));
        case T::andOp:
            return pair(N::andOp, std::move(left), expression(bindingPower(T::andOp)));
        case T::lparen: {
            // The name must be a plain field directly before the parenthesis. In "a.length(b)" it
            // is read within the right side of the dot, so the call runs with the value of a as
            // its current value and finds b in there.
            if (left->type != N::field)
                fail(u"Invalid function name at position "_qs + QString::number(token.position));
            NodePtr call = node(N::function);
            call->name = left->name;
            std::vector<NodePtr> arguments;
            // Accepts an empty argument list; arity() checks the count when the call is evaluated.
            while (current().type != T::rparen) {
                arguments.push_back(expression(0));
                // If neither a comma nor the closing parenthesis follows, the match() below cannot
                // succeed and is called for the failure it raises.
                if (current().type == T::comma)
                    advance();
                else if (current().type != T::rparen)
                    match(T::rparen, u")");
            }
            match(T::rparen, u")");
            // The arguments are attached after node() made the call, so it did not count them, and
            // the height that parents build on is raised here.
            for (const NodePtr &argument : arguments)
                call->depth = std::max(call->depth, argument->depth + 1);
            call->children = std::move(arguments);
            return call;
        }
        case T::filter:
            return filter(std::move(left));
        case T::flatten: {
            std::vector<NodePtr> flattened;
            flattened.push_back(std::move(left));
            // Flatten has power 9, under the mark of 10, so in "a[*].b[]" it ends the projection
            // and merges the collected lists of all elements. The new projection around it applies
            // what follows to each merged element.
            NodePtr base = node(N::flatten, std::move(flattened));
            return pair(N::projection, std::move(base), projectionRight(bindingPower(T::flatten)));
        }
        case T::eq: case T::ne: case T::lt: case T::lte: case T::gt: case T::gte: {
            NodePtr made = pair(N::compare, std::move(left), expression(bindingPower(token.type)));
            // Evaluator::compare() picks the operation by this text.
            made->name = token.text;
            return made;
        }
        case T::lbracket:
            if (current().type == T::number || current().type == T::colon)
                return projectIfSlice(std::move(left), indexExpression());
            // After a value, brackets hold a number, a slice or a star. A list of expressions
            // needs a dot before it, as in "a.[b, c]".
            match(T::star, u"*");
            match(T::rbracket, u"]");
            return pair(N::projection, std::move(left), projectionRight(bindingPower(T::star)));
        default:
            fail(unexpected(token));
        }
    }

    NodePtr filter(NodePtr left)
    {
        // The opening "[?" has been read already. The limit of 0 lets the condition hold any
        // operator, even a pipe, up to the closing bracket.
        NodePtr condition = expression(0);
        match(T::rbracket, u"]");
        NodePtr right = current().type == T::flatten ? node(N::identity) : projectionRight(bindingPower(T::filter));
        std::vector<NodePtr> children;
        children.push_back(std::move(left));
        children.push_back(std::move(right));
        children.push_back(std::move(condition));
        return node(N::filterProjection, std::move(children));
    }

    NodePtr indexExpression()
    {
        // A colon in first or second place tells a slice from an index: "[:2]" and "[1:]" against
        // "[1]".
        if (current().type == T::colon || lookahead(1).type == T::colon) {
            NodePtr made = node(N::slice);
            int part = 0;
            // Each colon moves on to the next part, and a part without a number stays empty:
            // "[::2]" sets only the step. Evaluator::slice() fills the gaps, because the defaults
            // depend on the sign of the step.
            while (current().type != T::rbracket && part < 3) {
                if (current().type == T::colon) {
                    ++part;
                    advance();
                } else if (current().type == T::number) {
                    made->slice[part] = current().number;
                    advance();
                } else {
                    match(T::rbracket, u"]");
                }
            }
            match(T::rbracket, u"]");
            // An omitted step is an empty optional, which does not equal 0, so only a written 0 is
            // refused. With a step of 0 the loop in slice() could run without ever moving on.
            if (made->slice[2] == 0)
                fail(QStringLiteral("Slice step cannot be 0."));
            return made;
        }
        NodePtr made = node(N::index);
        // Read before match() steps past the token. An index node therefore has slice[0] set, and
        // eval() reads it without a check.
        made->slice[0] = current().number;
        match(T::number, u"number");
        match(T::rbracket, u"]");
        return made;
    }

    // An index gives one value, so "a[0].b" goes on as a plain chain. A slice gives a list, so in
    // "a[0:2].b" the rest is applied to each element.
    NodePtr projectIfSlice(NodePtr left, NodePtr right)
    {
        const bool slice = right->type == N::slice;
        NodePtr indexed = pair(N::subexpression, std::move(left), std::move(right));
        if (!slice)
            return indexed;
        return pair(N::projection, std::move(indexed), projectionRight(bindingPower(T::star)));
    }

    // Reads the part that is applied to each element of a projection; identity means that the
    // elements are kept as they are. "a[*].b | [0]" takes the first of the collected list, because
    // the pipe ends the projection, while "a[*].b[0]" takes the first of each b.
    NodePtr projectionRight(int bp)
    {
        const T type = current().type;
        if (bindingPower(type) < 10)
            return node(N::identity);
        // The bracket is not consumed here: nud() reads it as a leading one, with the element as
        // its current value.
        if (type == T::lbracket || type == T::filter)
            return expression(bp);
        if (type == T::dot) {
            advance();
            return dotRight(bp);
        }
        if (type == T::eof)
            fail(QStringLiteral("Missing expression"));
        fail(unexpected(current()));
    }

    // Brackets after a dot hold a list of expressions, not an index, so "a.[0]" is refused: a bare
    // number does not start an expression.
    NodePtr dotRight(int bp)
    {
        const T type = current().type;
        if (type == T::identifier || type == T::quotedIdentifier || type == T::star)
            return expression(bp);
        if (type == T::lbracket) {
            advance();
            return multiList();
        }
        if (type == T::lbrace) {
            advance();
            return multiHash();
        }
        if (type == T::eof)
            fail(QStringLiteral("Missing expression after \u201C.\u201D"));
        fail(unexpected(current()));
    }

    // Starts after the opening bracket and needs at least one expression, because expression()
    // fails on a closing bracket. A comma before the closing bracket fails for the same reason.
    NodePtr multiList()
    {
        std::vector<NodePtr> items;
        while (true) {
            items.push_back(expression(0));
            if (current().type == T::rbracket)
                break;
            match(T::comma, u",");
        }
        match(T::rbracket, u"]");
        return node(N::multiList, std::move(items));
    }

    // Starts after the opening brace and needs at least one pair, since a closing brace is not
    // accepted as a key.
    NodePtr multiHash()
    {
        std::vector<NodePtr> values;
        QStringList keys;
        while (true) {
            const Token &key = current();
            if (key.type != T::identifier && key.type != T::quotedIdentifier) {
                if (key.type == T::eof)
                    fail(u"Missing "_qs + quoted(u"}"));
                fail(unexpected(key));
            }
            // Key and value are added in step, so position i means the same pair in both lists
            // when eval() joins them again.
            keys.append(key.text);
            advance();
            match(T::colon, u":");
            values.push_back(expression(0));
            if (current().type == T::comma) {
                advance();
            } else {
                match(T::rbrace, u"}");
                break;
            }
        }
        NodePtr made = node(N::multiHash, std::move(values));
        made->keys = std::move(keys);
        return made;
    }

    std::vector<Token> m_tokens;
    size_t m_at = 0;
    int m_baseDepth = 0;
    int m_nesting = 0;
};

// --- Evaluation ----------------------------------------------------------------------------

bool truthy(const QelJSON &value)
{
    switch (value.kind()) {
    case QelJSON::Kind::Bool: return value.toBool();
    case QelJSON::Kind::Null: return false;
    case QelJSON::Kind::String: return !value.stringView().isEmpty();
    case QelJSON::Kind::Array:
    case QelJSON::Kind::Object: return value.size() > 0;
    case QelJSON::Kind::Number: return true;
    }
    return true;
}

QString typeName(const QelJSON &value)
{
    switch (value.kind()) {
    case QelJSON::Kind::Bool: return QStringLiteral("boolean");
    case QelJSON::Kind::Number: return QStringLiteral("number");
    case QelJSON::Kind::String: return QStringLiteral("string");
    case QelJSON::Kind::Array: return QStringLiteral("array");
    case QelJSON::Kind::Object: return QStringLiteral("object");
    case QelJSON::Kind::Null: return QStringLiteral("null");
    }
    return QString();
}

// Counts UTF-16 units without the low surrogates, so a pair counts once: "a" and an emoji outside
// the 16-bit range take three units and give 2.
qsizetype codePointCount(const QString &text)
{
    qsizetype count = 0;
    for (const QChar c : text)
        count += c.isLowSurrogate() ? 0 : 1;
    return count;
}

// Holds no state. Whatever a step needs comes in as the node and the current value, so evaluations
// can nest freely.
class Evaluator
{
public:
    QelJSON eval(const Node &n, const QelJSON &v) const
    {
        switch (n.type) {
        case N::identity:
            return v;
        case N::field:
            // A missing name or a value that is not an object gives null, so "a.b.c" ends in null
            // wherever the chain breaks.
            if (const QelJSON *found = v.isObject() ? v.find(n.name) : nullptr)
                return *found;
            return {};
        case N::subexpression:
        case N::pipe:
            // Both kinds run the right side on the result of the left. What sets a pipe apart is
            // settled in the parser, where its low power ends a projection.
            return eval(*n.children[1], eval(*n.children[0], v));
        case N::index: {
            if (!v.isArray())
                return {};
            qint64 i = *n.slice[0];
            const qint64 size = v.size();
            // A negative index counts from the end: with three elements -1 becomes 2, while -4
            // becomes -1 and gives null.
            if (i < 0)
                i += size;
            return i >= 0 && i < size ? v.items()[size_t(i)] : QelJSON();
        }
        case N::slice:
            return slice(n, v);
        case N::projection:
        case N::valueProjection: {
            const QelJSON base = eval(*n.children[0], v);
            QelJSON::Array collected;
            // Null results are dropped, so elements without the wanted field leave no gap:
            // "a[*].b" over [{"b":1},{}] gives [1].
            const auto project = [&](const QelJSON &element) {
                QelJSON projected = eval(*n.children[1], element);
                if (!projected.isNull())
                    collected.append(std::move(projected));
            };
            if (n.type == N::projection) {
                if (!base.isArray())
                    return {};
                for (const QelJSON &element : base.items())
                    project(element);
            } else {
                if (!base.isObject())
                    return {};
                for (const QelJSON::Member &member : base.members())
                    project(member.value);
            }
            return QelJSON(std::move(collected));
        }
        case N::filterProjection: {
            const QelJSON base = eval(*n.children[0], v);
            if (!base.isArray())
                return {};
            QelJSON::Array collected;
            for (const QelJSON &element : base.items()) {
                // Tested on the element itself, before the right side is applied, so a condition
                // can use fields that the result no longer holds.
                if (!truthy(eval(*n.children[2], element)))
                    continue;
                QelJSON projected = eval(*n.children[1], element);
                if (!projected.isNull())
                    collected.append(std::move(projected));
            }
            return QelJSON(std::move(collected));
        }
        case N::flatten: {
            const QelJSON base = eval(*n.children[0], v);
            if (!base.isArray())
                return {};
            QelJSON::Array flat;
            for (const QelJSON &element : base.items()) {
                // Opens one level only: [[1,[2]],3] becomes [1,[2],3]. Elements that are not lists
                // are kept.
                if (element.isArray()) {
                    for (const QelJSON &inner : element.items())
                        flat.append(inner);
                } else {
                    flat.append(element);
                }
            }
            return QelJSON(std::move(flat));
        }
        case N::orOp: {
            // The result is the operand itself, not true or false, so "a || b" serves as a default
            // value. The right side is evaluated only when the left is falsy.
            QelJSON left = eval(*n.children[0], v);
            return truthy(left) ? left : eval(*n.children[1], v);
        }
        case N::andOp: {
            QelJSON left = eval(*n.children[0], v);
            // Works the other way round: a falsy left value is the result, and the right side is
            // not evaluated.
            return truthy(left) ? eval(*n.children[1], v) : left;
        }
        case N::notOp:
            return QelJSON(!truthy(eval(*n.children[0], v)));
        case N::compare:
            return compare(n.name, eval(*n.children[0], v), eval(*n.children[1], v));
        case N::literal:
            return n.value;
        case N::multiList: {
            // On null the result is null and not a list of nulls, so a projection drops it like
            // other missing data.
            if (v.isNull())
                return {};
            QelJSON::Array items;
            // Nulls are kept here, unlike in a projection, so each expression has its fixed place
            // in the result.
            for (const NodePtr &child : n.children)
                items.append(eval(*child, v));
            return QelJSON(std::move(items));
        }
        case N::multiHash: {
            if (v.isNull())
                return {};
            QelJSON::Object members;
            for (size_t i = 0; i < n.children.size(); ++i)
                members.append(QelJSON::Member{QelJSON::Key(n.keys[qsizetype(i)]), eval(*n.children[i], v)});
            return QelJSON(std::move(members));
        }
        case N::function:
            return call(n, v);
        case N::expref:
            // An expression reference has no value of its own; functions that want one reach its
            // child through reference().
            return {};
        }
        return {};
    }

private:
    static QelJSON compare(const QString &op, const QelJSON &a, const QelJSON &b)
    {
        if (op == u"==")
            return QelJSON(a == b);
        if (op == u"!=")
            return QelJSON(!(a == b));
        // Only numbers have an order; other operands give null. A filter takes that as false, so
        // "[?a > `1`]" drops elements without a number in a instead of failing.
        if (!a.isNumber() || !b.isNumber())
            return {};
        const double x = a.toNumber(), y = b.toNumber();
        if (op == u"<")
            return QelJSON(x < y);
        if (op == u"<=")
            return QelJSON(x <= y);
        if (op == u">")
            return QelJSON(x > y);
        // Of the operators the parser stores, only ">=" is left at this point.
        return QelJSON(x >= y);
    }

    static QelJSON slice(const Node &n, const QelJSON &v)
    {
        if (!v.isArray())
            return {};
        const qint64 size = v.size();
        const qint64 step = n.slice[2].value_or(1);
        // Turns a written bound into a position the loops can use. A negative one counts from the
        // end: with five elements "[-2:]" starts at -2 + 5 = 3. What still lies outside is pulled
        // to the nearest end, 0 or size for a positive step and -1 or size - 1 for a negative one,
        // so the loops stay within the list.
        const auto bound = [&](std::optional<qint64> given, qint64 fallback) {
            // Defaults skip the adjustment. The default stop of -1 for a negative step means the
            // place before the first element and would otherwise turn into the last one.
            if (!given)
                return fallback;
            qint64 value = *given;
            if (value < 0) {
                value += size;
                if (value < 0)
                    value = step < 0 ? -1 : 0;
            } else if (value >= size) {
                value = step < 0 ? size - 1 : size;
            }
            return value;
        };
        const qint64 start = bound(n.slice[0], step < 0 ? size - 1 : 0);
        const qint64 stop = bound(n.slice[1], step < 0 ? -1 : size);
        QelJSON::Array items;
        const auto elements = v.items();
        if (step > 0) {
            for (qint64 i = start; i < stop; i += step)
                items.append(elements[size_t(i)]);
        } else {
            // The stop is left out here too: "[::-1]" on three elements takes 2, 1 and 0, and ends
            // at -1.
            for (qint64 i = start; i > stop; i += step)
                items.append(elements[size_t(i)]);
        }
        return QelJSON(std::move(items));
    }

    // Bits to combine for check(). The first six name kinds of value and make up any; numberArray
    // and stringArray also look at the elements, so they accept less than array does.
    enum Accepts : unsigned {
        number = 1, string = 2, array = 4, object = 8, boolean = 16, null = 32, any = 63,
        numberArray = 64, stringArray = 128
    };

    // The argument counts from 0 in the code and from 1 in the message.
    [[noreturn]] static void invalidType(const Node &n, size_t argument)
    {
        fail(u"Invalid type for argument "_qs + QString::number(argument + 1) + u" of "_qs + n.name + u"()."_qs);
    }

    static void check(const Node &n, size_t argument, const QelJSON &value, unsigned accepts)
    {
        const unsigned kind = value.isNumber() ? number : value.isString() ? string : value.isArray() ? array
                            : value.isObject() ? object : value.isBool() ? boolean : null;
        if (accepts & kind)
            return;
        // An empty list passes both element tests, as all_of has nothing to reject, so functions
        // that take such lists have to cope with no elements.
        if (value.isArray() && (accepts & (numberArray | stringArray))) {
            const auto items = value.items();
            if ((accepts & numberArray) && std::all_of(items.begin(), items.end(), [](const QelJSON &e) { return e.isNumber(); }))
                return;
            if ((accepts & stringArray) && std::all_of(items.begin(), items.end(), [](const QelJSON &e) { return e.isString(); }))
                return;
        }
        invalidType(n, argument);
    }

    // Has to run before an argument is read, because argument() and reference() index the children
    // without a check. Without a value for most there is no upper limit.
    static void arity(const Node &n, size_t least, std::optional<size_t> most)
    {
        if (n.children.size() < least)
            fail(QStringLiteral("Missing function argument."));
        if (most && n.children.size() > *most)
            fail(u"Too many arguments for "_qs + n.name + u"()."_qs);
    }

    // Gives the expression behind the "&" for the caller to run on each element; any other
    // argument is refused as the wrong type.
    const Node &reference(const Node &n, size_t argument) const
    {
        if (n.children[argument]->type != N::expref)
            invalidType(n, argument);
        return *n.children[argument]->children[0];
    }

    // The values of `expression` over the elements, all numbers or all strings.
    QList<QelJSON> keysBy(const Node &n, const QelJSON &elements, const Node &expression) const
    {
        QList<QelJSON> keys;
        for (const QelJSON &element : elements.items()) {
            QelJSON key = eval(expression, element);
            if (!key.isNumber() && !key.isString())
                invalidType(n, 1);
            // less() looks only at the type of its left operand, so a mix of numbers and strings
            // must be stopped here.
            if (!keys.isEmpty() && keys.front().isNumber() != key.isNumber())
                invalidType(n, 1);
            keys.append(std::move(key));
        }
        return keys;
    }

    // Needs two numbers or two strings, which check() or keysBy() has ensured. Strings compare by
    // UTF-16 unit, so "Z" comes before "a".
    static bool less(const QelJSON &a, const QelJSON &b)
    {
        if (a.isNumber())
            return a.toNumber() < b.toNumber();
        return a.toString() < b.toString();
    }

    QelJSON call(const Node &n, const QelJSON &v) const
    {
        const QString &f = n.name;
        // Evaluates an argument only when asked, on the current value of the call.
        const auto argument = [&](size_t i) { return eval(*n.children[i], v); };
        if (f == u"length") {
            arity(n, 1, 1);
            const QelJSON a = argument(0);
            check(n, 0, a, string | array | object);
            return QelJSON(double(a.isString() ? codePointCount(a.toString()) : a.size()));
        }
        if (f == u"abs" || f == u"ceil" || f == u"floor") {
            arity(n, 1, 1);
            const QelJSON a = argument(0);
            check(n, 0, a, number);
            const double x = a.toNumber();
            return QelJSON(f == u"abs" ? std::fabs(x) : f == u"ceil" ? std::ceil(x) : std::floor(x));
        }
        if (f == u"sum" || f == u"avg") {
            arity(n, 1, 1);
            const QelJSON a = argument(0);
            check(n, 0, a, numberArray);
            double total = 0;
            for (const QelJSON &e : a.items())
                total += e.toNumber();
            if (f == u"sum")
                return QelJSON(total);
            // The average of an empty list is null, which avoids dividing by zero; its sum is 0.
            return a.size() == 0 ? QelJSON() : QelJSON(total / double(a.size()));
        }
        if (f == u"max" || f == u"min") {
            arity(n, 1, 1);
            const QelJSON a = argument(0);
            check(n, 0, a, numberArray | stringArray);
            // Must come before the search, which would return the end position for an empty list,
            // and that cannot be read.
            if (a.size() == 0)
                return {};
            const auto items = a.items();
            const auto found = f == u"max" ? std::max_element(items.begin(), items.end(), less)
                                           : std::min_element(items.begin(), items.end(), less);
            return *found;
        }
        if (f == u"max_by" || f == u"min_by" || f == u"sort_by") {
            arity(n, 2, 2);
            const QelJSON a = argument(0);
            check(n, 0, a, array);
            const QList<QelJSON> keys = keysBy(n, a, reference(n, 1));
            const auto items = a.items();
            // Sorts positions instead of elements, so that each element stays tied to its key and
            // the key expression runs once per element.
            std::vector<qsizetype> order(items.size());
            for (size_t i = 0; i < order.size(); ++i)
                order[i] = qsizetype(i);
            const auto byKey = [&](qsizetype x, qsizetype y) { return less(keys[x], keys[y]); };
            if (f == u"sort_by") {
                // Elements with equal keys keep their order from the input.
                std::stable_sort(order.begin(), order.end(), byKey);
                QelJSON::Array sorted;
                for (const qsizetype i : order)
                    sorted.append(items[size_t(i)]);
                return QelJSON(std::move(sorted));
            }
            if (order.empty())
                return {};
            // Among equal keys both searches return the first element.
            const auto found = f == u"max_by" ? std::max_element(order.begin(), order.end(), byKey)
                                              : std::min_element(order.begin(), order.end(), byKey);
            return items[size_t(*found)];
        }
        if (f == u"sort") {
            arity(n, 1, 1);
            const QelJSON a = argument(0);
            check(n, 0, a, numberArray | stringArray);
            QelJSON::Array sorted = a.toArray();
            std::stable_sort(sorted.begin(), sorted.end(), less);
            return QelJSON(std::move(sorted));
        }
        if (f == u"map") {
            arity(n, 2, 2);
            // The expression comes first and the list second, the reverse of sort_by(). Null
            // results are kept, so the output is as long as the input.
            const Node &expression = reference(n, 0);
            const QelJSON a = argument(1);
            check(n, 1, a, array);
            QelJSON::Array mapped;
            for (const QelJSON &e : a.items())
                mapped.append(eval(expression, e));
            return QelJSON(std::move(mapped));
        }
        if (f == u"keys" || f == u"values") {
            arity(n, 1, 1);
            const QelJSON a = argument(0);
            check(n, 0, a, object);
            QelJSON::Array out;
            for (const QelJSON::Member &member : a.members())
                out.append(f == u"keys" ? QelJSON(member.key) : member.value);
            return QelJSON(std::move(out));
        }
        if (f == u"contains") {
            arity(n, 2, 2);
            const QelJSON a = argument(0);
            check(n, 0, a, array | string);
            const QelJSON needle = argument(1);
            // In a string only a string can be found; any other needle gives false and no failure.
            // In a list the needle may be of any type.
            if (a.isString())
                return QelJSON(needle.isString() && a.toString().contains(needle.toString()));
            const auto items = a.items();
            return QelJSON(std::any_of(items.begin(), items.end(), [&](const QelJSON &e) { return e == needle; }));
        }
        if (f == u"starts_with" || f == u"ends_with") {
            arity(n, 2, 2);
            const QelJSON a = argument(0), b = argument(1);
            check(n, 0, a, string);
            check(n, 1, b, string);
            return QelJSON(f == u"starts_with" ? a.toString().startsWith(b.toString())
                                               : a.toString().endsWith(b.toString()));
        }
        if (f == u"join") {
            arity(n, 2, 2);
            const QelJSON glue = argument(0), a = argument(1);
            check(n, 0, glue, string);
            check(n, 1, a, stringArray);
            QStringList parts;
            for (const QelJSON &e : a.items())
                parts.append(e.toString());
            return QelJSON(parts.join(glue.toString()));
        }
        if (f == u"reverse") {
            arity(n, 1, 1);
            const QelJSON a = argument(0);
            check(n, 0, a, array | string);
            if (a.isString()) {
                const QString text = a.toString();
                QString reversed;
                reversed.reserve(text.size());
                for (qsizetype i = text.size(); i > 0;) {
                    // Steps back over a whole surrogate pair at once, since turning its halves
                    // around would break the character. For "a" followed by a pair, i goes from 3
                    // to 1 to 0.
                    const qsizetype width = i >= 2 && text[i - 1].isLowSurrogate() && text[i - 2].isHighSurrogate() ? 2 : 1;
                    i -= width;
                    reversed += text.sliced(i, width);
                }
                return QelJSON(reversed);
            }
            QelJSON::Array items = a.toArray();
            std::reverse(items.begin(), items.end());
            return QelJSON(std::move(items));
        }
        if (f == u"merge") {
            arity(n, 1, std::nullopt);
            QelJSON::Object merged;
            for (size_t i = 0; i < n.children.size(); ++i) {
                const QelJSON a = argument(i);
                check(n, i, a, object);
                for (const QelJSON::Member &member : a.members()) {
                    // A later object replaces the value but leaves the key in its first place:
                    // {"a":1,"b":2} merged with {"a":3} gives {"a":3,"b":2}.
                    const auto same = std::find_if(merged.begin(), merged.end(),
                                                   [&](const QelJSON::Member &m) { return m.key == member.key; });
                    if (same != merged.end())
                        same->value = member.value;
                    else
                        merged.append(member);
                }
            }
            return QelJSON(std::move(merged));
        }
        if (f == u"not_null") {
            arity(n, 1, std::nullopt);
            for (size_t i = 0; i < n.children.size(); ++i) {
                // Arguments are evaluated one at a time and the first that is not null ends the
                // search, so a failure in a later one does not come up.
                QelJSON a = argument(i);
                if (!a.isNull())
                    return a;
            }
            return {};
        }
        if (f == u"to_array") {
            arity(n, 1, 1);
            QelJSON a = argument(0);
            // Anything that is not a list is wrapped, null included.
            return a.isArray() ? a : QelJSON(QelJSON::Array{a});
        }
        if (f == u"to_string") {
            arity(n, 1, 1);
            const QelJSON a = argument(0);
            // A string passes through without gaining quotes; other values become their JSON text.
            return a.isString() ? a : QelJSON(a.toJSONText());
        }
        if (f == u"to_number") {
            arity(n, 1, 1);
            const QelJSON a = argument(0);
            if (a.isNumber())
                return a;
            if (!a.isString())
                return {};
            // Reads the string as JSON and keeps only a number: "12" gives 12, while "abc" and
            // "true" give null.
            const auto parsed = QelJSON::parse(a.toString());
            return parsed && parsed->isNumber() ? *parsed : QelJSON();
        }
        if (f == u"type") {
            arity(n, 1, 1);
            return QelJSON(typeName(argument(0)));
        }
        // Names are looked up only when a call is evaluated, so an unknown function inside a
        // projection over an empty list goes unreported.
        fail(u"Unknown function "_qs + quoted(f + u"()"_qs) + u"."_qs);
    }
};

} // namespace

// The depth counts against jmesPathNestingLimit as nesting already in use, so a higher value
// leaves less room for the expression.
std::expected<QelJSON, QelJMESPathFailure> evaluateJMESPath(QStringView expression, const QelJSON &root, int depth)
{
    try {
        // The whole text is lexed before parsing starts, so a bad character near the end is
        // reported ahead of an earlier syntax error.
        const NodePtr tree = Parser(Lexer(expression).tokens(), depth).parse();
        return Evaluator().eval(*tree, root);
    } catch (const Failure &failure) {
        return std::unexpected(QelJMESPathFailure{failure.message});
    }
}

} // namespace DesktopWorkspace
