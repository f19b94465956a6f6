/*
 * Evaluates a JMESPath expression against a JSON value in three stages: the text becomes tokens,
 * the tokens become a tree of nodes, and the tree is walked recursively with the current value
 * passed down. The entry point runs the stages in that order and stops at the first that fails, so
 * a syntax error is reported before any data is looked at. One depth limit, counted from the depth
 * the caller passes in, bounds the tree's height, and the reader has its own bound on recursion.
 * Calls go through a signature table that checks name and argument count before the function body
 * runs. Small public helpers at the end split text at top-level separators, name JSON kinds and
 * order two values.
 */
#include "Engines/Query/QelJMESPath.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <vector>

namespace DesktopWorkspace {

using namespace Qt::StringLiterals;

namespace {

// Wraps a message so that it converts to whichever std::expected the caller returns; token lists,
// key lists, sums and results all fail through here.
std::unexpected<QelJMESPathFailure> fail(QString message)
{
    return std::unexpected(QelJMESPathFailure{std::move(message)});
}

// Shared by the reader, the tree measurement and the entry point, so that the depth limit reads
// the same wherever it is hit.
QString nestingLimitMessage()
{
    return QStringLiteral("Expression nesting limit reached.");
}

// The three quotes of the language: raw strings, quoted names and JSON literals. The scanner
// treats them alike, because a separator inside one of them must not split the text.
bool isQuote(QChar c)
{
    return c == u'\'' || c == u'"' || c == u'`';
}

// Reads a text character by character as the splitter does: quoted runs, with their
// backslash escapes, are passed over, and brackets, braces and parentheses nest.
class TopLevelScanner
{
public:
    // Takes the next character; true when it stands outside quotes.
    bool take(QChar c)
    {
        if (!m_quote.isNull()) {
            if (m_escaped)
                m_escaped = false;
            else if (c == u'\\')
                m_escaped = true;
            else if (c == m_quote)
                m_quote = QChar();
            // Also reached for the closing quote itself: both delimiters count as quoted, so a
            // caller never sees them as top-level characters.
            return false;
        }
        if (isQuote(c)) {
            m_quote = c;
            return false;
        }
        // The bracket kinds share one counter and are not matched against each other; "(a]"
        // returns to nesting 0.
        if (c == u'(' || c == u'[' || c == u'{')
            ++m_nesting;
        else if (c == u')' || c == u']' || c == u'}')
            --m_nesting;
        return true;
    }
    int nesting() const { return m_nesting; }

private:
    // Null while outside quotes, otherwise the quote character that has to close the run.
    QChar m_quote;
    bool m_escaped = false;
    // Drops below 0 after a closing bracket that nothing opened. The splitter asks for exactly 0,
    // so separators after such a bracket no longer split.
    int m_nesting = 0;
};

// Strings compare by Unicode scalar value, which differs from UTF-16 order only where a
// surrogate meets a unit from U+E000 up: lifting the surrogates above U+FFFF fixes that.
int compareScalars(QStringView a, QStringView b)
{
    // Only the common prefix is compared unit by unit; if it is equal, the shorter string comes
    // first at the end.
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x == y)
            continue;
        // Example: U+FF5E against U+1F600, whose first unit is 0xD83D. Raw units would put 0xD83D
        // before 0xFF5E; lifted it becomes 0x1D83D and sorts after, as the code points do. Two
        // surrogates are shifted by the same amount and keep their order.
        const auto lifted = [](char16_t u) { return (u >= 0xD800 && u <= 0xDFFF) ? char32_t(u) + 0x10000 : char32_t(u); };
        return lifted(x) < lifted(y) ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// What the order of a value looks at, computed once per element rather than per comparison.
struct OrderKey
{
    bool isNumber = false;
    double number = 0;
    QString text; // empty for anything but a string

    // Reads the kind once and keeps the text empty for non-strings, so the comparison below never
    // has to look at the JSON value again.
    explicit OrderKey(const QelJSON &value)
        : isNumber(value.isNumber())
        , number(value.toNumber())
        , text(value.isString() ? value.toString() : QString())
    {
    }

    friend bool operator<(const OrderKey &a, const OrderKey &b)
    {
        // Numbers compare numerically only against each other. Any other pair compares by text,
        // where a number counts as the empty string and so comes before a non-empty one. The sorts
        // in this file pass keys of a single kind, which keeps the order consistent.
        if (a.isNumber && b.isNumber)
            return a.number < b.number;
        return compareScalars(a.text, b.text) < 0;
    }
};

// `items` ordered stably by `keys`, one key per item.
QelJSON::Array sortedByKeys(std::span<const QelJSON> items, const std::vector<OrderKey> &keys)
{
    // Sorts positions rather than values: the comparison looks up keys by original index, so
    // `keys` and `items` have to stay parallel and unmoved until the result is built. Stability
    // keeps elements with equal keys in input order, which sort_by shows to the user.
    std::vector<qsizetype> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return keys[a] < keys[b]; });
    QelJSON::Array sorted;
    sorted.reserve(qsizetype(items.size()));
    for (qsizetype index : order)
        sorted.append(items[index]);
    return sorted;
}

// JMESPath's strings are sequences of code points: a length counts them, a reversal keeps
// each whole but not a combining mark with its letter, and equality and order look at them
// as written (no normalization), as jp does.
double stringLength(const QString &text)
{
    // A surrogate pair takes two UTF-16 units but is one code point, so its low half is left out
    // of the count. An "a" followed by U+1F600 has size 3 and one low surrogate, giving 2.
    return double(text.size() - std::count_if(text.begin(), text.end(), [](QChar c) { return c.isLowSurrogate(); }));
}

QString reversedString(const QString &text)
{
    // Goes through UCS-4 because reversing the UTF-16 units would swap the halves of each
    // surrogate pair and leave invalid text.
    QList<uint> codePoints = text.toUcs4();
    std::reverse(codePoints.begin(), codePoints.end());
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(codePoints.constData()), codePoints.size());
}

bool stringsEqual(const QString &a, const QString &b)
{
    return a == b;
}

// JMESPath's equality: numbers by value, objects whatever the order of their members.
bool equal(const QelJSON &a, const QelJSON &b)
{
    // Different kinds are unequal with no conversion, so the number 1 does not equal the string
    // "1".
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case QelJSON::Kind::Null: return true;
    case QelJSON::Kind::Bool: return a.toBool() == b.toBool();
    case QelJSON::Kind::Number: return a.toNumber() == b.toNumber();
    case QelJSON::Kind::String: return stringsEqual(a.toString(), b.toString());
    case QelJSON::Kind::Array: {
        const auto x = a.items();
        const auto y = b.items();
        return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(), equal);
    }
    case QelJSON::Kind::Object: {
        const auto x = a.members();
        const auto y = b.members();
        // With equal sizes it is enough to look up the members of one side in the other; without
        // this check, extra members in `b` would go unnoticed.
        if (x.size() != y.size())
            return false;
        for (const QelJSON::Member &member : x) {
            const QelJSON *other = b.find(member.key.toString());
            if (!other || !equal(member.value, *other))
                return false;
        }
        return true;
    }
    }
    return false;
}

// Null, false and empty strings, arrays and objects are falsy. Each number is truthy, 0 included,
// so a filter such as [?count] keeps an element whose count is 0.
bool isTruthy(const QelJSON &value)
{
    switch (value.kind()) {
    case QelJSON::Kind::Null: return false;
    case QelJSON::Kind::Bool: return value.toBool();
    case QelJSON::Kind::Number: return true;
    case QelJSON::Kind::String: return !value.toString().isEmpty();
    case QelJSON::Kind::Array:
    case QelJSON::Kind::Object: return value.size() > 0;
    }
    return false;
}

// ---------------------------------------------------------------------------------------
// Reading an expression: tokens, then a tree.

enum class Tok : quint8 {
    end, identifier, quotedIdentifier, literal, number, dot, star, flatten, filter, lbracket, rbracket,
    lbrace, rbrace, lparen, rparen, comma, colon, pipe, orOp, andOp, notOp, eq, ne, lt, le, gt, ge, current, expref
};

struct Token
{
    Tok type = Tok::end;
    // Kept zero-based for slicing the expression; positionText adds 1 when it is shown.
    qsizetype position = 0; // where it starts in the expression, counted from 0
    qsizetype length = 0;
    QString name;           // an identifier's
    QelJSON value;          // a literal's or raw string's
    // Set for number tokens, sign included; used for indexes and slice bounds.
    qint64 number = 0;
};

// How strongly a token binds the expression on its left.
int bindingPower(Tok type)
{
    switch (type) {
    case Tok::pipe: return 1;
    case Tok::orOp: return 2;
    case Tok::andOp: return 3;
    case Tok::eq: case Tok::ne: case Tok::lt: case Tok::le: case Tok::gt: case Tok::ge: return 5;
    case Tok::flatten: return 9;
    case Tok::star: return 20;
    case Tok::filter: return 21;
    case Tok::dot: return 40;
    case Tok::notOp: return 45;
    case Tok::lbrace: return 50;
    case Tok::lbracket: return 55;
    case Tok::lparen: return 60;
    default: return 0;
    }
}

// A projection goes on through every token binding at least this strongly; a pipe, "||",
// "&&", a comparison or "[]" ends it.
constexpr int projectionStop = 10;

// Positions are counted from 1 in messages and from 0 in tokens.
QString positionText(qsizetype position)
{
    return QStringLiteral("position ") + QString::number(position + 1);
}

QString unexpectedText(QStringView expression, qsizetype position, qsizetype length)
{
    // A token at the very end has no text to quote, so the message speaks of a missing remainder.
    // This also keeps the slice below within the expression.
    if (position >= expression.size())
        return QStringLiteral("Missing the rest of the expression.");
    return u"Unexpected \u201C"_s + expression.sliced(position, std::max<qsizetype>(length, 1)).toString() + u"\u201D at "_s
        + positionText(position) + u'.';
}

// ASCII letters and underscore only; digits are allowed after the first character. A name with a
// space, a hyphen or an accented letter has to be written in double quotes.
bool isIdentifierStart(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The text between the delimiter at `start` and the next one no backslash escapes, each
// backslash kept with the character after it; `end` is set past the closing delimiter.
std::optional<QString> delimited(QStringView text, qsizetype start, QChar delimiter, qsizetype &end)
{
    // Keeping the backslashes lets each caller undo the escapes of its own kind of quote. For
    // 'it\'s' the content is it\'s, with the escaped quote not taken as the end. Returns nothing,
    // and leaves `end` alone, when the text runs out before the closing delimiter or straight
    // after a backslash.
    QString content;
    qsizetype i = start + 1;
    while (i < text.size() && text[i] != delimiter) {
        if (text[i] == u'\\') {
            content += u'\\';
            if (++i >= text.size())
                return std::nullopt;
        }
        content += text[i++];
    }
    if (i >= text.size())
        return std::nullopt;
    end = i + 1;
    return content;
}

std::expected<std::vector<Token>, QelJMESPathFailure> tokenize(QStringView text)
{
    // Produces tokens that lie in order and within the text, closed by one end token. Fails at the
    // first character that starts no token, so the reader never sees a partial list.
    std::vector<Token> tokens;
    const qsizetype n = text.size();
    // Gives a null character past the end, so that looking one ahead needs no bounds check of its
    // own.
    const auto at = [&](qsizetype k) { return k < n ? text[k] : QChar(); };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        const qsizetype start = i;
        // Captures `start` and moves `i`, so a caller has to go on to the next round right after
        // it; `c` is out of date by then.
        const auto simple = [&](Tok type, qsizetype length) {
            tokens.push_back(Token{type, start, length, {}, {}, 0});
            i += length;
        };
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') {
            ++i;
            continue;
        }
        if (isIdentifierStart(c)) {
            while (i < n && (isIdentifierStart(text[i]) || isAsciiDigit(text[i])))
                ++i;
            tokens.push_back(Token{Tok::identifier, start, i - start, text.sliced(start, i - start).toString(), {}, 0});
            continue;
        }
        // A minus sign belongs to the number only when a digit follows directly. The language has
        // no subtraction, so a lone minus falls through to the unexpected-character failure.
        if (isAsciiDigit(c) || (c == u'-' && isAsciiDigit(at(i + 1)))) {
            qsizetype j = c == u'-' ? i + 1 : i;
            qint64 magnitude = 0;
            // Capped at 2^53 after each digit, so a digit run of any length can't overflow: the
            // largest intermediate value is 2^53 * 10 + 9, well within 64 bits. The slice loop
            // relies on this cap too when it adds the step to an index.
            for (; j < n && isAsciiDigit(text[j]); ++j)
                magnitude = std::min<qint64>(magnitude * 10 + (text[j].unicode() - u'0'), qint64(1) << 53);
            tokens.push_back(Token{Tok::number, start, j - start, {}, {}, c == u'-' ? -magnitude : magnitude});
            i = j;
            continue;
        }
        switch (c.unicode()) {
        case u'.': simple(Tok::dot, 1); continue;
        case u'*': simple(Tok::star, 1); continue;
        case u']': simple(Tok::rbracket, 1); continue;
        case u',': simple(Tok::comma, 1); continue;
        case u':': simple(Tok::colon, 1); continue;
        case u'@': simple(Tok::current, 1); continue;
        case u'(': simple(Tok::lparen, 1); continue;
        case u')': simple(Tok::rparen, 1); continue;
        case u'{': simple(Tok::lbrace, 1); continue;
        case u'}': simple(Tok::rbrace, 1); continue;
        // "[]" and "[?" become one token only when their characters touch. "[ ]" gives two
        // separate brackets, which the reader does not take as a flatten.
        case u'[':
            if (at(i + 1) == u']')
                simple(Tok::flatten, 2);
            else if (at(i + 1) == u'?')
                simple(Tok::filter, 2);
            else
                simple(Tok::lbracket, 1);
            continue;
        // The longer operator is tried first here and in the next lines; otherwise "||" would read
        // as two pipes and "<=" as "<" followed by a stray "=".
        case u'|': at(i + 1) == u'|' ? simple(Tok::orOp, 2) : simple(Tok::pipe, 1); continue;
        case u'&': at(i + 1) == u'&' ? simple(Tok::andOp, 2) : simple(Tok::expref, 1); continue;
        case u'!': at(i + 1) == u'=' ? simple(Tok::ne, 2) : simple(Tok::notOp, 1); continue;
        case u'<': at(i + 1) == u'=' ? simple(Tok::le, 2) : simple(Tok::lt, 1); continue;
        case u'>': at(i + 1) == u'=' ? simple(Tok::ge, 2) : simple(Tok::gt, 1); continue;
        // There is no assignment in the language, so a single "=" gets a hint rather than the
        // general message.
        case u'=':
            if (at(i + 1) != u'=')
                return fail(u"Use == to compare, at "_s + positionText(start) + u'.');
            simple(Tok::eq, 2);
            continue;
        case u'"': {
            qsizetype end = 0;
            const auto content = delimited(text, start, u'"', end);
            const auto name = content ? QelJSON::parse(QString(u'"' + *content + u'"')) : std::expected<QelJSON, QelJSONError>();
            if (!content || !name || !name->isString())
                return fail(u"Can't read the quoted name at "_s + positionText(start) + u'.');
            tokens.push_back(Token{Tok::quotedIdentifier, start, end - start, name->toString(), {}, 0});
            i = end;
            continue;
        }
        case u'\'': {
            qsizetype end = 0;
            const auto content = delimited(text, start, u'\'', end);
            if (!content)
                return fail(u"Missing the closing ' of the raw string at "_s + positionText(start) + u'.');
            QString raw = *content;
            // In a raw string only the escaped quote is undone. Other backslashes stay as typed,
            // so '\n' is a backslash and an n, not a line break.
            raw.replace(QStringLiteral("\\'"), QStringLiteral("'"));
            tokens.push_back(Token{Tok::literal, start, end - start, {}, QelJSON(std::move(raw)), 0});
            i = end;
            continue;
        }
        case u'`': {
            qsizetype end = 0;
            const auto content = delimited(text, start, u'`', end);
            if (!content)
                return fail(u"Missing the closing ` of the JSON literal at "_s + positionText(start) + u'.');
            QString json = *content;
            // The backtick escape belongs to JMESPath and not to JSON, so it is undone before
            // parsing; the remaining escapes are left for the JSON parser.
            json.replace(QStringLiteral("\\`"), QStringLiteral("`"));
            auto literal = QelJSON::parse(json);
            if (!literal)
                return fail(u"Invalid JSON literal at "_s + positionText(start) + u": "_s + literal.error().message);
            tokens.push_back(Token{Tok::literal, start, end - start, {}, std::move(*literal), 0});
            i = end;
            continue;
        }
        default: break;
        }
        return fail(unexpectedText(text, start, 1));
    }
    // The reader counts on this last token: it stops there instead of running off the list, and
    // its position, equal to the text's length, marks an error as missing input.
    tokens.push_back(Token{Tok::end, n, 0, {}, {}, 0});
    return tokens;
}

// `chain` and `pipe` evaluate alike and differ in how they count towards the depth limit: the
// steps of a path add no level, the pieces of a pipe add one. The order of children given here is
// what evaluate() indexes by, so the two have to change together.
enum class Op : quint8 {
    current,      // @, and what a projection applies when nothing follows it
    field,        // name
    literal,      // value
    index,        // number
    slice,        // parts
    chain,        // children applied one after another
    projection,   // children: left, right; over an array
    valueProjection,  // children: left, right; over an object's values
    filterProjection, // children: left, right, condition
    flatten,      // children: the array
    pipe,         // children applied one after another, each on the one before
    orOp,         // children
    andOp,        // children
    notOp,        // children: operand
    comparison,   // children: left, right; token: which
    list,         // children
    hash,         // children and keys
    function,     // name, children: arguments
    expref        // children: the expression
};

struct Node
{
    Op op = Op::current;
    QString name;
    QelJSON value;
    // For an index, the position asked for, negative from the end. For a field, 1 when the name
    // was written without quotes and 0 otherwise, which call() uses to tell a possible function
    // name.
    qint64 number = 0;
    // Start, stop and step of a slice; an omitted one stays unset, because its default depends on
    // the sign of the step.
    std::optional<qint64> parts[3];
    Tok comparison = Tok::eq;
    std::vector<std::unique_ptr<Node>> children;
    // Parallel to `children` in a hash: keys[i] names the result of children[i].
    QStringList keys;
    // How many levels the node reaches below itself: one per pipe piece, operand, list or
    // hash part, argument, expression reference, flattened array and projected remainder.
    int height = 0;
};

using NodePtr = std::unique_ptr<Node>;

// A Pratt reader over the tokens. A failure leaves a null node and its message.
class Parser
{
public:
    // `tokens` must end with the end token, as tokenize() leaves it. `depth` is how deep the
    // caller already is, and the tree's own height is added to it when nodes are measured.
    Parser(QStringView expression, std::vector<Token> tokens, int depth)
        : m_expression(expression)
        , m_tokens(std::move(tokens))
        , m_depth(depth)
    {
    }

    NodePtr parse()
    {
        NodePtr root = expression(0);
        // expression(0) stops at a token that can't continue it, so what is left over is an error.
        // For "a b" the tree for "a" is dropped and "b" is reported at position 3.
        if (root && current().type != Tok::end)
            return unexpected(current());
        return root;
    }
    const QString &error() const { return m_error; }

private:
    const Token &current() const { return m_tokens[m_index]; }
    // Clamped to the end token, so looking ahead near the end gives that token again.
    const Token &ahead(qsizetype k) const { return m_tokens[std::min(m_index + k, qsizetype(m_tokens.size()) - 1)]; }
    void advance()
    {
        // Stays on the end token, which keeps current() valid however often a failing path
        // advances.
        if (m_index + 1 < qsizetype(m_tokens.size()))
            ++m_index;
    }

    NodePtr failed(QString message)
    {
        // The first message wins. A failure passes up through callers that may fail as well, and
        // the innermost one is closest to the actual mistake.
        if (m_error.isEmpty())
            m_error = std::move(message);
        return nullptr;
    }
    NodePtr unexpected(const Token &token)
    {
        if (token.type == Tok::end)
            return failed(QStringLiteral("Missing the rest of the expression."));
        return failed(unexpectedText(m_expression, token.position, token.length));
    }
    bool expect(Tok type, QStringView what)
    {
        // Moves on only when the token matches; on a mismatch the position stays and the failure
        // is recorded, so a caller just returns null.
        if (current().type == type) {
            advance();
            return true;
        }
        if (current().type == Tok::end)
            failed(u"Missing \u201C"_s + what.toString() + u"\u201D."_s);
        else
            failed(u"Expected \u201C"_s + what.toString() + u"\u201D at "_s + positionText(current().position) + u'.');
        return false;
    }

    // A node with its children; null when it would reach below the deepest level.
    NodePtr make(Op op, std::vector<NodePtr> children = {})
    {
        // The children must not be null, since measuring reads their heights. Callers check their
        // parts first or go through pair().
        auto node = std::make_unique<Node>();
        node->op = op;
        node->children = std::move(children);
        return measured(std::move(node));
    }
    NodePtr measured(NodePtr node)
    {
        // Takes the highest child, plus one level unless the child stands at the node's own level:
        // steps of a chain and the left side of a projection do. "a.b.c" has height 0 however long
        // it grows, while "a[*].b[*].c" has 2, one for each projected remainder. This follows how
        // deeply evaluate() has to recurse.
        int height = 0;
        for (std::size_t i = 0; i < node->children.size(); ++i) {
            const bool sameLevel = node->op == Op::chain
                || (i == 0 && (node->op == Op::projection || node->op == Op::valueProjection
                               || node->op == Op::filterProjection));
            height = std::max(height, node->children[i]->height + (sameLevel ? 0 : 1));
        }
        node->height = height;
        // Checked for each composite node as it is built, so a tree that is too deep fails while
        // being read and is never evaluated.
        if (m_depth + height > jmesPathMaximumDepth)
            return failed(nestingLimitMessage());
        return node;
    }
    // A leaf has height 0 and is not measured; the entry point has already refused a starting
    // depth beyond the limit.
    NodePtr leaf(Op op)
    {
        auto node = std::make_unique<Node>();
        node->op = op;
        return node;
    }
    // `node` with `child` added last; null when that reaches below the deepest level.
    NodePtr appended(NodePtr node, NodePtr child)
    {
        // Updates the height from the new child alone, which avoids measuring all children again
        // for each step of a long path or operator list.
        const bool sameLevel = node->op == Op::chain;
        node->height = std::max(node->height, child->height + (sameLevel ? 0 : 1));
        node->children.push_back(std::move(child));
        if (m_depth + node->height > jmesPathMaximumDepth)
            return failed(nestingLimitMessage());
        return node;
    }
    // `left` and then `right`, one chain however long the path.
    NodePtr chained(NodePtr left, NodePtr right)
    {
        if (left->op != Op::chain) {
            std::vector<NodePtr> first;
            first.push_back(std::move(left));
            // Needs no null check, unlike the same step in joined(): putting a node into a chain
            // adds no level, so a node that was within the limit stays within it.
            left = make(Op::chain, std::move(first));
        }
        if (right->op != Op::chain)
            return appended(std::move(left), std::move(right));
        // The right side can be a chain itself: in "a.b[0]" it is "b" followed by the index. Its
        // steps are moved over one at a time, giving a single chain of three instead of a chain
        // inside a chain.
        for (NodePtr &step : right->children) {
            left = appended(std::move(left), std::move(step));
            if (!left)
                return nullptr;
        }
        return left;
    }
    // A pipe, "||" or "&&" after `left`: the pieces of one operator stay side by side.
    NodePtr joined(Op op, NodePtr left, NodePtr right)
    {
        // "a || b || c" arrives here twice: first an "||" node is made around "a" and gets "b",
        // then "c" is added to that same node. Long lists of one operator therefore cost one level
        // in total rather than one for each operator.
        if (left->op != op) {
            std::vector<NodePtr> first;
            first.push_back(std::move(left));
            left = make(op, std::move(first));
            if (!left)
                return nullptr;
        }
        return appended(std::move(left), std::move(right));
    }
    NodePtr pair(Op op, NodePtr left, NodePtr right)
    {
        // Accepts null parts, so callers can pass the results of nested reads straight in; the
        // message has been recorded by whichever read failed.
        if (!left || !right)
            return nullptr;
        std::vector<NodePtr> children;
        children.push_back(std::move(left));
        children.push_back(std::move(right));
        return make(op, std::move(children));
    }

    NodePtr expression(int rightBindingPower)
    {
        // Every nested reading passes here, so this bounds the reader's own recursion.
        if (++m_nesting > 4 * (jmesPathMaximumDepth + 1)) {
            // The counter is taken back on this exit as well as on the normal one, so that it
            // matches the calls still open. Parentheses need it: they deepen the reading but add
            // no height to the tree, so measuring nodes would not stop a long run of them.
            --m_nesting;
            return failed(nestingLimitMessage());
        }
        const Token token = current();
        advance();
        // The first token decides how the expression starts; after that, led() wraps what has been
        // read so far for as long as the next token binds more strongly than the caller asked.
        NodePtr left = nud(token);
        // The strict comparison makes operators of equal power group from the left: the right side
        // of "||" is read with 2 and stops at the next "||", which then joins the finished left
        // side.
        while (left && rightBindingPower < bindingPower(current().type)) {
            const Token next = current();
            advance();
            left = led(next, std::move(left));
        }
        --m_nesting;
        return left;
    }

    // An operator that joins two expressions with nothing on one side.
    NodePtr missingOperand(Tok type)
    {
        // Used both when an operator opens an expression and when nothing usable follows it, so
        // the two mistakes get the same advice.
        if (type == Tok::pipe)
            return failed(QStringLiteral("A pipe needs an expression on each side."));
        return failed(u"Use an expression on each side of "_s + (type == Tok::orOp ? u"||"_s : u"&&"_s) + u'.');
    }
    // Tokens that can't begin an operand. They are checked before the right side is read, so that
    // "a ||" gets the advice about both sides instead of a general message about a missing
    // remainder.
    static bool startsNoExpression(Tok type)
    {
        switch (type) {
        case Tok::end: case Tok::pipe: case Tok::orOp: case Tok::andOp: case Tok::rbracket: case Tok::rparen:
        case Tok::rbrace: case Tok::comma: case Tok::colon:
            return true;
        default:
            return false;
        }
    }

    // Reads what can stand at the beginning of an expression; `token` has been consumed already
    // and current() is the one after it. A form written without a left side works on the current
    // value, hence the `current` leaves given as left child.
    NodePtr nud(const Token &token)
    {
        switch (token.type) {
        case Tok::literal: {
            NodePtr node = leaf(Op::literal);
            node->value = token.value;
            return node;
        }
        case Tok::identifier:
        case Tok::quotedIdentifier: {
            // Caught here because call() could report no more than an unexpected parenthesis.
            if (token.type == Tok::quotedIdentifier && current().type == Tok::lparen)
                return failed(u"A function name can't be quoted, at "_s + positionText(token.position) + u'.');
            NodePtr node = leaf(Op::field);
            node->name = token.name;
            node->number = token.type == Tok::identifier ? 1 : 0;
            return node;
        }
        case Tok::star: return pair(Op::valueProjection, leaf(Op::current), projectionRight(bindingPower(Tok::star)));
        case Tok::filter: return filterProjection(leaf(Op::current));
        case Tok::lbrace: return multiSelectHash();
        // Parentheses leave no node behind, but they do close a projection. In "a[*][0]" the index
        // is applied to each element; in "(a[*])[0]" it takes the first of the collected results.
        case Tok::lparen: {
            NodePtr inner = expression(0);
            if (!inner || !expect(Tok::rparen, u")"))
                return nullptr;
            return inner;
        }
        // Flattening yields a plain array; the projection around it is what makes the following
        // steps apply to each merged element.
        case Tok::flatten: {
            std::vector<NodePtr> array;
            array.push_back(leaf(Op::current));
            return pair(Op::projection, make(Op::flatten, std::move(array)), projectionRight(bindingPower(Tok::flatten)));
        }
        case Tok::notOp: {
            // Read with 45, so a bracket at 55 still belongs to the operand: "!a[0]" negates the
            // indexed value. Comparisons, "&&" and "||" bind less and stay outside.
            NodePtr operand = expression(bindingPower(Tok::notOp));
            if (!operand)
                return nullptr;
            std::vector<NodePtr> children;
            children.push_back(std::move(operand));
            return make(Op::notOp, std::move(children));
        }
        case Tok::lbracket:
            if (current().type == Tok::number || current().type == Tok::colon)
                return indexed(leaf(Op::current));
            // Two tokens are needed to decide: "[*]" is a projection, while "[*.name, id]" is a
            // list whose first item happens to start with a star.
            if (current().type == Tok::star && ahead(1).type == Tok::rbracket) {
                advance();
                advance();
                return pair(Op::projection, leaf(Op::current), projectionRight(bindingPower(Tok::star)));
            }
            return multiSelectList();
        case Tok::current: return leaf(Op::current);
        case Tok::expref: {
            // Read with power 0, so it takes everything up to the comma or parenthesis that ends
            // the argument, operators and pipes included.
            NodePtr body = expression(0);
            if (!body)
                return nullptr;
            std::vector<NodePtr> children;
            children.push_back(std::move(body));
            return make(Op::expref, std::move(children));
        }
        case Tok::pipe:
        case Tok::orOp:
        case Tok::andOp:
            return missingOperand(token.type);
        default:
            return unexpected(token);
        }
    }

    // Extends `left` by the operator or suffix in `token`, which has been consumed already. Takes
    // over `left`, so on failure the whole expression read so far is dropped.
    NodePtr led(const Token &token, NodePtr left)
    {
        switch (token.type) {
        case Tok::dot:
            if (current().type == Tok::star) {
                advance();
                return pair(Op::valueProjection, std::move(left), projectionRight(bindingPower(Tok::dot)));
            } else {
                // The right side is read with the dot's own power, so it takes one step with its
                // brackets and stops at the next dot; the loop in expression() then adds that one
                // to the same chain.
                NodePtr right = dotRight(bindingPower(Tok::dot));
                return right ? chained(std::move(left), std::move(right)) : nullptr;
            }
        case Tok::pipe:
        case Tok::orOp:
        case Tok::andOp: {
            if (startsNoExpression(current().type))
                return missingOperand(token.type);
            // Reading with the operator's own power leaves a second operator of the same kind to
            // the caller's loop, where joined() puts it beside the first.
            NodePtr right = expression(bindingPower(token.type));
            if (!right)
                return nullptr;
            const Op op = token.type == Tok::pipe ? Op::pipe : token.type == Tok::orOp ? Op::orOp : Op::andOp;
            return joined(op, std::move(left), std::move(right));
        }
        case Tok::eq: case Tok::ne: case Tok::lt: case Tok::le: case Tok::gt: case Tok::ge: {
            // The right side stops at "&&", "||" and pipes, which bind less than 5, so "a == b &&
            // c" compares first. A "[]" at 9 still goes into the operand.
            NodePtr node = pair(Op::comparison, std::move(left), expression(bindingPower(token.type)));
            if (node)
                node->comparison = token.type;
            return node;
        }
        case Tok::flatten: {
            std::vector<NodePtr> array;
            array.push_back(std::move(left));
            return pair(Op::projection, make(Op::flatten, std::move(array)), projectionRight(bindingPower(Tok::flatten)));
        }
        case Tok::filter: return filterProjection(std::move(left));
        case Tok::lbracket:
            // After an expression a bracket can only be an index, a slice or "[*]". A list of
            // selections needs a dot before it, as in "a.[b, c]", and is read by dotRight().
            if (current().type == Tok::number || current().type == Tok::colon)
                return indexed(std::move(left));
            if (!expect(Tok::star, u"*") || !expect(Tok::rbracket, u"]"))
                return nullptr;
            return pair(Op::projection, std::move(left), projectionRight(bindingPower(Tok::star)));
        case Tok::lparen: return call(token, std::move(left));
        default: return unexpected(token);
        }
    }

    NodePtr call(const Token &open, NodePtr left)
    {
        // Only a field that was written without quotes can be called; a literal, a path or an
        // earlier call before the parenthesis is rejected.
        if (left->op != Op::field || left->number != 1)
            return unexpected(open);
        std::vector<NodePtr> arguments;
        // An empty list is accepted while reading. Whether the count suits the function is checked
        // in evaluateCall().
        if (current().type == Tok::rparen) {
            advance();
        } else {
            while (true) {
                NodePtr argument = expression(0);
                if (!argument)
                    return nullptr;
                arguments.push_back(std::move(argument));
                // A comma requires another argument: after "f(a," the closing parenthesis starts
                // no expression and is reported.
                if (current().type == Tok::comma) {
                    advance();
                    continue;
                }
                if (!expect(Tok::rparen, u")"))
                    return nullptr;
                break;
            }
        }
        NodePtr node = make(Op::function, std::move(arguments));
        // The field node served only to carry the name and is dropped when this returns.
        if (node)
            node->name = left->name;
        return node;
    }

    NodePtr filterProjection(NodePtr left)
    {
        // The condition is read with power 0 and ends at the closing bracket. It becomes the third
        // child, which evaluate() tests on the element before applying the second child to it.
        NodePtr condition = expression(0);
        if (!condition || !expect(Tok::rbracket, u"]"))
            return nullptr;
        NodePtr right = current().type == Tok::flatten ? leaf(Op::current) : projectionRight(bindingPower(Tok::filter));
        if (!right)
            return nullptr;
        std::vector<NodePtr> children;
        children.push_back(std::move(left));
        children.push_back(std::move(right));
        children.push_back(std::move(condition));
        return make(Op::filterProjection, std::move(children));
    }

    // What a projection applies to each element: the rest of the expression up to the
    // first token that ends a projection.
    NodePtr projectionRight(int power)
    {
        const Tok type = current().type;
        // Covers closing tokens and the end as well, since their power is 0. The `current` leaf
        // then passes each element through unchanged.
        if (bindingPower(type) < projectionStop)
            return leaf(Op::current);
        // The bracket is not consumed: it is read as the start of a fresh expression on each
        // element, so "a[*][0]" takes the first entry of every inner array.
        if (type == Tok::lbracket || type == Tok::filter)
            return expression(power);
        if (type == Tok::dot) {
            advance();
            return dotRight(power);
        }
        return unexpected(current());
    }

    NodePtr dotRight(int power)
    {
        // What may follow a dot: a name, a star, or a selection in brackets or braces. A bracket
        // here opens a list and not an index, so "a.[0]" fails on the number.
        switch (current().type) {
        case Tok::identifier:
        case Tok::quotedIdentifier:
        case Tok::star:
            return expression(power);
        case Tok::lbracket:
            advance();
            return multiSelectList();
        case Tok::lbrace:
            advance();
            return multiSelectHash();
        default:
            return unexpected(current());
        }
    }

    // "[n]" or a slice, the "[" read, after `left`.
    NodePtr indexed(NodePtr left)
    {
        // One token of lookahead separates "[1]" from "[1:3]", since both begin with a number.
        if (current().type == Tok::number && ahead(1).type != Tok::colon) {
            NodePtr index = leaf(Op::index);
            index->number = current().number;
            advance();
            if (!expect(Tok::rbracket, u"]"))
                return nullptr;
            return chained(std::move(left), std::move(index));
        }
        NodePtr slice = leaf(Op::slice);
        int part = 0;
        while (current().type != Tok::rbracket) {
            if (current().type == Tok::colon) {
                // `part` counts the colons and so names the field being filled. In "[1:5:2]" the
                // numbers go to parts 0, 1 and 2; a third colon is refused before it could index
                // past the array.
                if (++part == 3)
                    return unexpected(current());
                advance();
            } else if (current().type == Tok::number && !slice->parts[part]) {
                slice->parts[part] = current().number;
                advance();
            } else {
                return unexpected(current());
            }
        }
        advance();
        NodePtr sliced = chained(std::move(left), std::move(slice));
        if (!sliced)
            return nullptr;
        // A slice starts a projection, so "a[0:2].b" takes "b" of each of the two elements and not
        // of the array.
        return pair(Op::projection, std::move(sliced), projectionRight(bindingPower(Tok::star)));
    }

    NodePtr multiSelectList()
    {
        std::vector<NodePtr> items;
        while (true) {
            // Runs at least once, so an empty list is an error, and so is a trailing comma: the
            // closing bracket does not start an expression.
            NodePtr item = expression(0);
            if (!item)
                return nullptr;
            items.push_back(std::move(item));
            if (current().type == Tok::comma) {
                advance();
                continue;
            }
            if (!expect(Tok::rbracket, u"]"))
                return nullptr;
            return make(Op::list, std::move(items));
        }
    }

    NodePtr multiSelectHash()
    {
        std::vector<NodePtr> values;
        QStringList keys;
        while (true) {
            // Keys are names, plain or quoted, and can't be computed. The closing brace is no name
            // either, which rules out an empty hash and a trailing comma.
            const Token key = current();
            if (key.type != Tok::identifier && key.type != Tok::quotedIdentifier)
                return failed(QStringLiteral("Invalid multiselect object."));
            advance();
            if (current().type != Tok::colon)
                return failed(QStringLiteral("Invalid multiselect object."));
            advance();
            NodePtr value = expression(0);
            if (!value)
                return nullptr;
            // Added together with its value, so that both lists keep the same length and order.
            // Repeated keys are kept here and resolved during evaluation.
            keys.append(key.name);
            values.push_back(std::move(value));
            if (current().type == Tok::comma) {
                advance();
                continue;
            }
            if (current().type != Tok::rbrace)
                return failed(QStringLiteral("Invalid multiselect object."));
            advance();
            NodePtr node = make(Op::hash, std::move(values));
            if (node)
                node->keys = std::move(keys);
            return node;
        }
    }

    // A view used for quoting tokens in messages; the text must outlive the parser.
    QStringView m_expression;
    std::vector<Token> m_tokens;
    qsizetype m_index = 0;
    int m_depth = 0;
    // How many calls of expression() are open at the moment, not the height of the tree.
    int m_nesting = 0;
    QString m_error;
};

// ---------------------------------------------------------------------------------------
// Evaluating the tree.

QelJMESPathResult evaluate(const Node &node, const QelJSON &value);

// One argument of a call: its value, or the expression an "&" hands over.
struct Argument
{
    // Null when `expression` is set; isValue() tells this apart from an argument that really
    // evaluated to null.
    QelJSON value;
    // Points into the tree without owning it, so it is valid only as long as the tree being
    // evaluated.
    const Node *expression = nullptr;
};

// The functions the evaluator knows, with how many arguments each takes (-1: any more).
struct Signature
{
    QStringView name;
    int least;
    int most;
};

// Has to agree with callFunction(): that function takes the first argument unchecked and reads a
// second one wherever `least` is 2 here. Lowering a minimum or adding a name needs the matching
// change there.
constexpr Signature signatures[] = {
    {u"abs", 1, 1}, {u"avg", 1, 1}, {u"ceil", 1, 1}, {u"contains", 2, 2}, {u"ends_with", 2, 2},
    {u"floor", 1, 1}, {u"join", 2, 2}, {u"keys", 1, 1}, {u"length", 1, 1}, {u"map", 2, 2},
    {u"max", 1, 1}, {u"max_by", 2, 2}, {u"merge", 1, -1}, {u"min", 1, 1}, {u"min_by", 2, 2},
    {u"not_null", 1, -1}, {u"reverse", 1, 1}, {u"sort", 1, 1}, {u"sort_by", 2, 2},
    {u"starts_with", 2, 2}, {u"sum", 1, 1}, {u"to_array", 1, 1}, {u"to_number", 1, 1},
    {u"to_string", 1, 1}, {u"type", 1, 1}, {u"values", 1, 1},
};

bool isValue(const Argument &argument)
{
    return argument.expression == nullptr;
}

std::expected<QelJSON::Array, QelJMESPathFailure> sortedHomogeneous(const QString &name, const Argument &argument)
{
    // A function given an "&" expression where it needs data fails here instead of working on the
    // null placeholder.
    if (!isValue(argument) || !argument.value.isArray())
        return fail(name + QStringLiteral(" requires an array."));
    const auto items = argument.value.items();
    // Both tests hold for an empty array, which is therefore accepted: sort returns it empty, and
    // min and max turn it into null.
    const bool numbers = std::all_of(items.begin(), items.end(), [](const QelJSON &item) { return item.isNumber(); });
    const bool strings = std::all_of(items.begin(), items.end(), [](const QelJSON &item) { return item.isString(); });
    if (!numbers && !strings)
        return fail(QStringLiteral("Use a homogeneous array of numbers or strings."));
    std::vector<OrderKey> keys;
    keys.reserve(items.size());
    for (const QelJSON &item : items)
        keys.emplace_back(item);
    return sortedByKeys(items, keys);
}

std::expected<double, QelJMESPathFailure> numericSum(const QString &name, const Argument &argument)
{
    if (!isValue(argument) || !argument.value.isArray())
        return fail(name + QStringLiteral(" requires an array."));
    // An empty array sums to 0; avg handles that case itself before dividing.
    double sum = 0;
    for (const QelJSON &item : argument.value.items()) {
        if (!item.isNumber())
            return fail(QStringLiteral("Numeric array required."));
        sum += item.toNumber();
    }
    return sum;
}

// A string as a number: digits with an optional sign, fraction and exponent, nothing else.
QelJSON numberFromText(const QString &text)
{
    // Walks the whole text against the grammar before converting, since the conversion alone would
    // also take forms such as "inf" or surrounding spaces. For "1.5e3" the scan counts two
    // mantissa digits, accepts the exponent and ends exactly at the end, giving 1500.
    qsizetype i = 0;
    const qsizetype n = text.size();
    const auto digits = [&] {
        const qsizetype start = i;
        while (i < n && isAsciiDigit(text[i]))
            ++i;
        return i - start;
    };
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype mantissa = digits();
    if (i < n && text[i] == u'.') {
        ++i;
        mantissa += digits();
    }
    // Digits may stand on either side of the point, so "5." and ".5" pass while "." and "-" give
    // null.
    if (mantissa == 0)
        return QelJSON();
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        if (digits() == 0)
            return QelJSON();
    }
    if (i != n)
        return QelJSON();
    bool ok = false;
    const double number = text.toDouble(&ok);
    // A well-formed number too large for a double, such as "1e999", gives null rather than
    // infinity.
    if (!ok || !std::isfinite(number))
        return QelJSON();
    return number;
}

// The key "&expression" gives each element, all numbers or all strings.
std::expected<std::vector<OrderKey>, QelJMESPathFailure> orderKeys(const QString &name, std::span<const QelJSON> items,
                                                                   const Node &expression)
{
    std::vector<OrderKey> keys;
    keys.reserve(items.size());
    bool numbers = false;
    bool strings = false;
    for (const QelJSON &item : items) {
        const auto key = evaluate(expression, item);
        if (!key)
            return std::unexpected(key.error());
        // The flags add up over the elements, so the first key that differs in kind from the
        // earlier ones is caught at once. A missing key evaluates to null and fails too, which
        // keeps the keys usable for one consistent order.
        numbers = numbers || key->isNumber();
        strings = strings || key->isString();
        if ((!key->isNumber() && !key->isString()) || (numbers && strings))
            return fail(name + QStringLiteral(" needs keys that are all numbers or all strings."));
        keys.emplace_back(*key);
    }
    return keys;
}

QelJMESPathResult callFunction(const QString &name, const std::vector<Argument> &arguments)
{
    // Relies on evaluateCall() having checked the count: each signature asks for at least one
    // argument.
    const Argument &first = arguments.front();
    const QelJSON &value = first.value;
    const bool plain = isValue(first);

    if (name == u"length") {
        // The kind decides what is counted: code points of a string, elements of an array, members
        // of an object.
        if (plain && value.isString())
            return stringLength(value.toString());
        if (plain && (value.isArray() || value.isObject()))
            return double(value.size());
        return fail(QStringLiteral("length requires an array, object or string."));
    }
    if (name == u"abs" || name == u"ceil" || name == u"floor") {
        if (!plain || !value.isNumber())
            return fail(name + QStringLiteral(" requires a number."));
        const double number = value.toNumber();
        return name == u"abs" ? std::fabs(number) : name == u"ceil" ? std::ceil(number) : std::floor(number);
    }
    if (name == u"keys" || name == u"values") {
        if (!plain || !value.isObject())
            return fail(name + QStringLiteral(" requires an object."));
        QelJSON::Array result;
        result.reserve(value.size());
        for (const QelJSON::Member &member : value.members())
            result.append(name == u"keys" ? QelJSON(member.key) : member.value);
        return result;
    }
    if (name == u"type")
        return plain ? QelJSON(jsonKindName(value)) : QelJMESPathResult(fail(QStringLiteral("type requires a value.")));
    if (name == u"to_string") {
        if (!plain)
            return fail(QStringLiteral("to_string requires a value."));
        // A string comes back as it is; writing it as JSON would add quotes and escapes.
        return value.isString() ? value : QelJSON(value.toJSONText());
    }
    if (name == u"to_number") {
        if (!plain)
            return fail(QStringLiteral("to_number requires a value."));
        if (value.isNumber())
            return value;
        // Text that is no number gives null, as do booleans, arrays, objects and null; only an "&"
        // expression is a failure.
        return value.isString() ? numberFromText(value.toString()) : QelJSON();
    }
    if (name == u"to_array") {
        if (!plain)
            return fail(QStringLiteral("to_array requires a value."));
        return value.isArray() ? value : QelJSON(QelJSON::Array{value});
    }
    if (name == u"reverse") {
        if (plain && value.isArray()) {
            QelJSON::Array items = value.toArray();
            std::reverse(items.begin(), items.end());
            return items;
        }
        if (plain && value.isString())
            return reversedString(value.toString());
        return fail(QStringLiteral("reverse requires an array or string."));
    }
    if (name == u"sort" || name == u"min" || name == u"max") {
        // min and max share the sort, so they accept the same arrays and use the same order: the
        // first element is the smallest, the last the largest.
        auto sorted = sortedHomogeneous(name, first);
        if (!sorted)
            return std::unexpected(sorted.error());
        if (name == u"sort")
            return *sorted;
        if (sorted->isEmpty())
            return QelJSON();
        return name == u"min" ? sorted->constFirst() : sorted->constLast();
    }
    if (name == u"sum" || name == u"avg") {
        const auto sum = numericSum(name, first);
        if (!sum)
            return std::unexpected(sum.error());
        if (name == u"sum")
            return *sum;
        // The average of nothing is null, which avoids dividing 0 by 0. For [1, 2, 6] it is 9 / 3
        // = 3.
        return value.size() == 0 ? QelJSON() : QelJSON(*sum / double(value.size()));
    }
    if (name == u"sort_by" || name == u"max_by" || name == u"min_by") {
        const Argument &key = arguments[1];
        if (!plain || !value.isArray() || isValue(key))
            return fail(QStringLiteral("Use ") + name + QStringLiteral("(array, &field)."));
        const auto items = value.items();
        // Keys are worked out once for each element and share its index, which is how the chosen
        // key leads back to its item below.
        const auto keys = orderKeys(name, items, *key.expression);
        if (!keys)
            return std::unexpected(keys.error());
        if (name == u"sort_by")
            return sortedByKeys(items, *keys);
        if (keys->empty())
            return QelJSON();
        // Both searches return the first of several equal keys, so a tie goes to the element that
        // comes earlier in the array.
        const auto chosen = name == u"max_by" ? std::max_element(keys->begin(), keys->end())
                                               : std::min_element(keys->begin(), keys->end());
        return items[chosen - keys->begin()];
    }
    if (name == u"map") {
        const Argument &array = arguments[1];
        // The order is the reverse of sort_by: the expression comes first and the array second.
        if (plain || !isValue(array) || !array.value.isArray())
            return fail(QStringLiteral("Use map(&field, array)."));
        QelJSON::Array mapped;
        mapped.reserve(array.value.size());
        for (const QelJSON &item : array.value.items()) {
            auto one = evaluate(*first.expression, item);
            if (!one)
                return one;
            // Nulls are kept, unlike in a projection, so the result has as many elements as the
            // array.
            mapped.append(std::move(*one));
        }
        return mapped;
    }
    if (name == u"contains") {
        const Argument &search = arguments[1];
        if (!plain || (!value.isString() && !value.isArray()) || !isValue(search))
            return fail(QStringLiteral("contains requires an array or string."));
        // Looking for a non-string in a string is false and not a failure. In an array the search
        // uses equal(), so whole arrays and objects can be found.
        if (value.isString())
            return search.value.isString() && value.toString().contains(search.value.toString());
        const auto items = value.items();
        return std::any_of(items.begin(), items.end(), [&](const QelJSON &item) { return equal(item, search.value); });
    }
    if (name == u"starts_with" || name == u"ends_with") {
        const Argument &second = arguments[1];
        if (!plain || !value.isString() || !isValue(second) || !second.value.isString())
            return fail(QStringLiteral("String arguments required."));
        const QString text = value.toString();
        return name == u"starts_with" ? text.startsWith(second.value.toString()) : text.endsWith(second.value.toString());
    }
    if (name == u"join") {
        const QString message = QStringLiteral("join requires a separator and string array.");
        const Argument &second = arguments[1];
        // The separator is the first argument, the array the second.
        if (!plain || !value.isString() || !isValue(second) || !second.value.isArray())
            return fail(message);
        QStringList parts;
        parts.reserve(second.value.size());
        for (const QelJSON &item : second.value.items()) {
            if (!item.isString())
                return fail(message);
            parts.append(item.toString());
        }
        return parts.join(value.toString());
    }
    if (name == u"merge") {
        QelJSON::Object merged;
        for (const Argument &argument : arguments) {
            if (!isValue(argument) || !argument.value.isObject())
                return fail(QStringLiteral("merge requires objects."));
            for (const QelJSON::Member &member : argument.value.members()) {
                // A later object replaces the value but the member stays where it first appeared:
                // merging {a: 1, b: 2} with {a: 3} gives {a: 3, b: 2}.
                const auto same = std::find_if(merged.begin(), merged.end(),
                                               [&](const QelJSON::Member &each) { return each.key == member.key; });
                if (same != merged.end())
                    same->value = member.value;
                else
                    merged.append(member);
            }
        }
        return merged;
    }
    if (name == u"not_null") {
        // Returns the first value that isn't null. The arguments were evaluated before the call,
        // so a failure in a later one fails the call even when the first would do.
        for (const Argument &argument : arguments) {
            if (!isValue(argument))
                return fail(QStringLiteral("not_null requires values."));
            if (!argument.value.isNull())
                return argument.value;
        }
        return QelJSON();
    }
    // Reached only if a name stands in the signature table without a branch above.
    return fail(QStringLiteral("Function '") + name + QStringLiteral("' is not supported by the core evaluator."));
}

QelJMESPathResult evaluateCall(const Node &node, const QelJSON &value)
{
    const auto signature = std::find_if(std::begin(signatures), std::end(signatures),
                                        [&](const Signature &each) { return each.name == node.name; });
    // Name and count are checked before the arguments are evaluated, so a misspelt function is
    // reported ahead of errors inside its arguments.
    if (signature == std::end(signatures))
        return fail(QStringLiteral("Function '") + node.name + QStringLiteral("' is not supported by the core evaluator."));
    const qsizetype count = qsizetype(node.children.size());
    if (count < signature->least)
        return fail(QStringLiteral("Missing function argument."));
    if (signature->most >= 0 && count > signature->most)
        return fail(node.name + QStringLiteral(" takes ") + QString::number(signature->most)
                    + (signature->most == 1 ? QStringLiteral(" argument.") : QStringLiteral(" arguments.")));
    std::vector<Argument> arguments;
    arguments.reserve(node.children.size());
    for (const NodePtr &child : node.children) {
        // An "&" argument is not evaluated here, as it needs elements to work on; the function
        // gets its body and applies that to each element itself.
        if (child->op == Op::expref) {
            arguments.push_back(Argument{QelJSON(), child->children.front().get()});
            continue;
        }
        // Arguments see the value the call is applied to, so in "a.length(@)" the "@" stands for
        // the value of "a".
        auto argument = evaluate(*child, value);
        if (!argument)
            return argument;
        arguments.push_back(Argument{std::move(*argument), nullptr});
    }
    return callFunction(node.name, arguments);
}

QelJSON compared(const QelJSON &left, Tok op, const QelJSON &right)
{
    // Equality works for any pair of kinds, while the ordering operators below need two numbers.
    // Other operands give null, which is falsy, so a filter drops such elements without failing.
    if (op == Tok::eq)
        return equal(left, right);
    if (op == Tok::ne)
        return !equal(left, right);
    if (!left.isNumber() || !right.isNumber())
        return QelJSON();
    const double a = left.toNumber();
    const double b = right.toNumber();
    switch (op) {
    case Tok::lt: return a < b;
    case Tok::le: return a <= b;
    case Tok::gt: return a > b;
    default: return a >= b;
    }
}

QelJSON sliced(const QelJSON &value, const std::optional<qint64> (&parts)[3])
{
    const qint64 length = qint64(value.size());
    // The step must not be 0, or the loop below would not end; evaluate() refuses that before
    // calling.
    const qint64 step = parts[2].value_or(1);
    const auto bound = [&](std::optional<qint64> given, qint64 fallback) {
        if (!given)
            return fallback;
        qint64 index = *given;
        // Counts a negative bound from the end and then limits it. Going backwards the range is -1
        // to length - 1, forwards it is 0 to length, so that every index the loop visits lies
        // inside the array. With 5 elements and a positive step, -2 becomes 3 and -9 becomes 0.
        if (index < 0)
            index = std::max<qint64>(index + length, step < 0 ? -1 : 0);
        else
            index = std::min<qint64>(index, step < 0 ? length - 1 : length);
        return index;
    };
    // The defaults follow the direction. For [::-1] over 5 elements start is 4 and stop is -1, so
    // indexes 4 down to 0 are taken; the -1 is a limit here and not a position from the end.
    const qint64 start = bound(parts[0], step < 0 ? length - 1 : 0);
    const qint64 stop = bound(parts[1], step < 0 ? -1 : length);
    const auto items = value.items();
    QelJSON::Array result;
    for (qint64 i = start; step > 0 ? i < stop : i > stop; i += step)
        result.append(items[std::size_t(i)]);
    return result;
}

// `right` of a projection applied to each element, the nulls left out.
QelJMESPathResult projected(std::span<const QelJSON> items, const Node &right)
{
    QelJSON::Array kept;
    kept.reserve(qsizetype(items.size()));
    for (const QelJSON &item : items) {
        auto one = evaluate(right, item);
        if (!one)
            return one;
        // Elements that lack what the remainder asks for drop out: "[*].b" over {b: 1}, {} and {b:
        // 3} gives [1, 3]. A failure on one element ends the whole projection.
        if (!one->isNull())
            kept.append(std::move(*one));
    }
    return kept;
}

QelJMESPathResult evaluate(const Node &node, const QelJSON &value)
{
    switch (node.op) {
    case Op::current: return value;
    case Op::literal: return node.value;
    case Op::field: {
        // A missing member and a value that is no object both give null, so a path over uneven
        // data goes on instead of failing.
        const QelJSON *found = value.isObject() ? value.find(node.name) : nullptr;
        return found ? *found : QelJSON();
    }
    case Op::index: {
        if (!value.isArray())
            return QelJSON();
        const qint64 size = qint64(value.size());
        // With 3 elements -1 becomes 2, and -4 becomes -1, which the range check turns into null.
        const qint64 index = node.number < 0 ? node.number + size : node.number;
        return index >= 0 && index < size ? value.items()[std::size_t(index)] : QelJSON();
    }
    case Op::slice:
        // Checked before the kind of the value, so a step of 0 fails on any data and not just on
        // arrays.
        if (node.parts[2] && *node.parts[2] == 0)
            return fail(QStringLiteral("A slice's step can't be 0."));
        return value.isArray() ? sliced(value, node.parts) : QelJSON();
    case Op::chain:
    case Op::pipe: {
        // Each step works on the result of the one before. A null doesn't end the walk, since a
        // later literal or function call can still give a value.
        QelJSON current = value;
        for (const NodePtr &step : node.children) {
            auto next = evaluate(*step, current);
            if (!next)
                return next;
            current = std::move(*next);
        }
        return current;
    }
    case Op::projection: {
        const auto base = evaluate(*node.children[0], value);
        // A left side that isn't an array gives null and not an empty array, so "||" or an
        // enclosing projection sees the value as missing.
        if (!base || !base->isArray())
            return base ? QelJMESPathResult(QelJSON()) : base;
        return projected(base->items(), *node.children[1]);
    }
    case Op::valueProjection: {
        const auto base = evaluate(*node.children[0], value);
        if (!base || !base->isObject())
            return base ? QelJMESPathResult(QelJSON()) : base;
        // From here on the object's values are treated like array elements, and the keys are gone
        // from the result.
        std::vector<QelJSON> values;
        values.reserve(base->members().size());
        for (const QelJSON::Member &member : base->members())
            values.push_back(member.value);
        return projected(values, *node.children[1]);
    }
    case Op::filterProjection: {
        const auto base = evaluate(*node.children[0], value);
        if (!base || !base->isArray())
            return base ? QelJMESPathResult(QelJSON()) : base;
        QelJSON::Array kept;
        for (const QelJSON &item : base->items()) {
            const auto test = evaluate(*node.children[2], item);
            if (!test)
                return test;
            // The condition is tested on the element itself, before the remainder is applied, so
            // it can use members that the remainder leaves out.
            if (!isTruthy(*test))
                continue;
            auto one = evaluate(*node.children[1], item);
            if (!one)
                return one;
            if (!one->isNull())
                kept.append(std::move(*one));
        }
        return kept;
    }
    case Op::flatten: {
        const auto base = evaluate(*node.children[0], value);
        if (!base || !base->isArray())
            return base ? QelJMESPathResult(QelJSON()) : base;
        QelJSON::Array merged;
        for (const QelJSON &item : base->items()) {
            // Merges one level only: [[1, [2]], 3] becomes [1, [2], 3]. Nulls pass through here
            // and are dropped by the projection the reader puts around each flatten.
            if (item.isArray()) {
                for (const QelJSON &inner : item.items())
                    merged.append(inner);
            } else {
                merged.append(item);
            }
        }
        return merged;
    }
    case Op::orOp:
    case Op::andOp: {
        // "a || b" gives the first truthy side, "a && b" the first falsy one.
        const bool isOr = node.op == Op::orOp;
        QelJSON current;
        for (const NodePtr &side : node.children) {
            auto next = evaluate(*side, value);
            if (!next)
                return next;
            current = std::move(*next);
            // The deciding side is returned as it is and not as a boolean, and later sides aren't
            // evaluated. With a = "" and b = 0, "a || b" gives 0, since a number is truthy. If no
            // side decides, the last one is the result.
            if (isTruthy(current) == isOr)
                return current;
        }
        return current;
    }
    case Op::notOp: {
        const auto operand = evaluate(*node.children[0], value);
        if (!operand)
            return operand;
        return !isTruthy(*operand);
    }
    case Op::comparison: {
        const auto left = evaluate(*node.children[0], value);
        if (!left)
            return left;
        const auto right = evaluate(*node.children[1], value);
        if (!right)
            return right;
        return compared(*left, node.comparison, *right);
    }
    case Op::list: {
        // Selecting from null gives null, not a list of nulls, so an enclosing projection can drop
        // it. Single items that are null stay in the list, which keeps positions fixed.
        if (value.isNull())
            return QelJSON();
        QelJSON::Array items;
        items.reserve(qsizetype(node.children.size()));
        for (const NodePtr &child : node.children) {
            auto item = evaluate(*child, value);
            if (!item)
                return item;
            items.append(std::move(*item));
        }
        return items;
    }
    case Op::hash: {
        if (value.isNull())
            return QelJSON();
        QelJSON::Object members;
        for (std::size_t i = 0; i < node.children.size(); ++i) {
            auto member = evaluate(*node.children[i], value);
            if (!member)
                return member;
            const QelJSON::Key key(node.keys[qsizetype(i)]);
            // For a repeated key the last value wins and the member keeps its first position, as
            // in merge.
            const auto same = std::find_if(members.begin(), members.end(),
                                           [&](const QelJSON::Member &each) { return each.key == key; });
            if (same != members.end())
                same->value = std::move(*member);
            else
                members.append({key, std::move(*member)});
        }
        return members;
    }
    case Op::function: return evaluateCall(node, value);
    case Op::expref:
        // The reader accepts "&" wherever an expression may start. Arguments of a call are
        // unwrapped in evaluateCall(), so other uses, such as inside a list, end up here.
        return fail(QStringLiteral("An & expression can only be an argument of sort_by, min_by, max_by or map."));
    }
    return QelJSON();
}

} // namespace

// Pieces are trimmed and empty ones kept, so an empty text gives one empty piece. Splitting "a,
// f(b, c), 'x,y'" at commas gives three: the commas inside the parentheses and the quotes don't
// count.
QStringList splitTopLevel(QStringView text, QChar separator)
{
    QStringList pieces;
    qsizetype start = 0;
    TopLevelScanner scanner;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The scanner has to come first in this condition: it must see every character to follow
        // quotes and nesting, whether or not the character is the separator.
        if (scanner.take(text[i]) && text[i] == separator && scanner.nesting() == 0) {
            pieces.append(text.sliced(start, i - start).trimmed().toString());
            start = i + 1;
        }
    }
    pieces.append(text.sliced(start).trimmed().toString());
    return pieces;
}

// These are the names the type function returns to the user, so expressions may compare against
// them.
QString jsonKindName(const QelJSON &value)
{
    switch (value.kind()) {
    case QelJSON::Kind::Bool: return QStringLiteral("boolean");
    case QelJSON::Kind::Number: return QStringLiteral("number");
    case QelJSON::Kind::String: return QStringLiteral("string");
    case QelJSON::Kind::Array: return QStringLiteral("array");
    case QelJSON::Kind::Object: return QStringLiteral("object");
    case QelJSON::Kind::Null: break;
    }
    return QStringLiteral("null");
}

// Builds both keys anew for each call, which suits a single comparison; sorting a whole array goes
// through sortedByKeys(), which makes each key once.
bool jmesOrdering(const QelJSON &first, const QelJSON &second)
{
    return OrderKey(first) < OrderKey(second);
}

QelJMESPathResult evaluateJMESPathArgument(qsizetype index, const QStringList &arguments, const QelJSON &value, int depth)
{
    if (index < 0 || index >= arguments.size())
        return fail(QStringLiteral("Missing function argument."));
    // One level deeper than the caller, so that expressions evaluated from within others draw on
    // the same limit instead of starting again at 0.
    return evaluateJMESPath(arguments[index], value, depth + 1);
}

QelJMESPathResult evaluateJMESPath(QStringView expression, const QelJSON &value, int depth)
{
    // Comes before anything else, so even a blank query fails when it is too deep. The parser
    // relies on a starting depth within the limit for nodes it does not measure.
    if (depth > jmesPathMaximumDepth)
        return fail(nestingLimitMessage());
    // An empty query shows the document, as "@" does.
    if (expression.trimmed().isEmpty())
        return value;
    auto tokens = tokenize(expression);
    if (!tokens)
        return std::unexpected(tokens.error());
    Parser parser(expression, std::move(*tokens), depth);
    const NodePtr root = parser.parse();
    // A null root means a message was recorded, because the reader returns null through failed()
    // or passes on a null that came from it.
    if (!root)
        return fail(parser.error());
    return evaluate(*root, value);
}

} // namespace DesktopWorkspace
