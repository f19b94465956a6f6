#include "Engines/Query/QelJMESPath.h"

#include "Engines/Text/QelCLocaleNumber.h"
#include "Engines/Query/QelJSONPath.h"
#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace DesktopWorkspace {

namespace {

using HostPlatform::Regex;

std::unexpected<QelJMESPathFailure> fail(QString message)
{
    return std::unexpected(QelJMESPathFailure{std::move(message)});
}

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
            return false;
        }
        if (isQuote(c)) {
            m_quote = c;
            return false;
        }
        if (c == u'(' || c == u'[' || c == u'{')
            ++m_nesting;
        else if (c == u')' || c == u']' || c == u'}')
            --m_nesting;
        return true;
    }
    int nesting() const { return m_nesting; }

private:
    QChar m_quote;
    bool m_escaped = false;
    int m_nesting = 0;
};

bool isEnclosed(QStringView text, QChar first, QChar last)
{
    return text.size() >= 2 && text.front() == first && text.back() == last;
}

// Strings compare by Unicode scalar value, which differs from UTF-16 order only where a
// surrogate meets a unit from U+E000 up: lifting the surrogates above U+FFFF fixes that.
int compareScalars(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x == y)
            continue;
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
    QString text; // canonically composed; empty for anything but a string

    explicit OrderKey(const QelJSON &value)
        : isNumber(value.isNumber())
        , number(value.toNumber())
        , text(value.isString() ? value.toString().normalized(QString::NormalizationForm_C) : QString())
    {
    }

    friend bool operator<(const OrderKey &a, const OrderKey &b)
    {
        if (a.isNumber && b.isNumber)
            return a.number < b.number;
        return compareScalars(a.text, b.text) < 0;
    }
};

// `items` ordered stably by `keys`, one key per item.
QelJSON::Array sortedByKeys(const QelJSON::Array &items, const std::vector<OrderKey> &keys)
{
    std::vector<qsizetype> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return keys[a] < keys[b]; });
    QelJSON::Array sorted;
    sorted.reserve(items.size());
    for (qsizetype index : order)
        sorted.append(items[index]);
    return sorted;
}

std::expected<QelJSON::Array, QelJMESPathFailure> sortedHomogeneous(const QString &name, const QelJSON &value)
{
    if (!value.isArray())
        return fail(name + QStringLiteral(" requires an array."));
    const auto items = value.items();
    const bool numbers = std::all_of(items.begin(), items.end(), [](const QelJSON &item) { return item.isNumber(); });
    const bool strings = std::all_of(items.begin(), items.end(), [](const QelJSON &item) { return item.isString(); });
    if (!numbers && !strings)
        return fail(QStringLiteral("Use a homogeneous array of numbers or strings."));
    std::vector<OrderKey> keys;
    keys.reserve(items.size());
    for (const QelJSON &item : items)
        keys.emplace_back(item);
    return sortedByKeys(value.toArray(), keys);
}

std::expected<double, QelJMESPathFailure> numericSum(const QString &name, const QelJSON &value)
{
    if (!value.isArray())
        return fail(name + QStringLiteral(" requires an array."));
    double sum = 0;
    for (const QelJSON &item : value.items()) {
        if (!item.isNumber())
            return fail(QStringLiteral("Numeric array required."));
        sum += item.toNumber();
    }
    return sum;
}

QelJSON reversed(const QelJSON &value)
{
    if (value.isArray()) {
        QelJSON::Array items = value.toArray();
        std::reverse(items.begin(), items.end());
        return items;
    }
    if (value.isString()) {
        QStringList characters = HostPlatform::Text::graphemes(value.toString());
        std::reverse(characters.begin(), characters.end());
        return characters.join(QString());
    }
    return QelJSON::Array{};
}

QelJSON contains(const QelJSON &first, const QelJSON &second)
{
    if (first.isString())
        return second.isString() && !second.toString().isEmpty() && first.toString().contains(second.toString());
    if (first.isArray()) {
        const auto items = first.items();
        return std::any_of(items.begin(), items.end(), [&](const QelJSON &item) { return item == second; });
    }
    return false;
}

// One call of the function table. `first` is the first argument, already evaluated; the
// others are evaluated only where the function needs them.
QelJMESPathResult callFunction(const QString &name, const QelJSON &first, const QStringList &arguments,
                               const QelJSON &value, int depth)
{
    const auto argument = [&](qsizetype index) { return evaluateJMESPathArgument(index, arguments, value, depth); };

    if (name == u"length") {
        if (first.isString())
            return double(HostPlatform::Text::graphemeCount(first.toString()));
        if (first.isArray() || first.isObject())
            return double(first.size());
        return fail(QStringLiteral("length requires an array, object or string."));
    }
    if (name == u"keys" || name == u"values") {
        if (!first.isObject())
            return fail(name + QStringLiteral(" requires an object."));
        QelJSON::Array result;
        result.reserve(first.size());
        for (const QelJSON::Member &member : first.members())
            result.append(name == u"keys" ? QelJSON(member.key) : member.value);
        return result;
    }
    if (name == u"type")
        return jsonKindName(first);
    if (name == u"to_string")
        return first.isString() ? first : QelJSON(first.toJSONText());
    if (name == u"to_number") {
        if (first.isNumber())
            return first;
        if (first.isString()) {
            if (const auto number = cLocaleNumber(first.toString()))
                return *number;
        }
        return QelJSON();
    }
    if (name == u"reverse")
        return reversed(first);
    if (name == u"sort" || name == u"min" || name == u"max") {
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
        return first.size() == 0 ? QelJSON() : QelJSON(*sum / double(first.size()));
    }
    if (name == u"sort_by" || name == u"max_by" || name == u"min_by") {
        if (arguments.size() != 2 || !first.isArray() || !arguments[1].startsWith(u'&'))
            return fail(QStringLiteral("Use ") + name + QStringLiteral("(array, &field)."));
        // Each element's key, the expression after "&" evaluated against it.
        const QString keyExpression = arguments[1].mid(1);
        const bool picks = name != u"sort_by";
        std::vector<OrderKey> keys;
        keys.reserve(first.size());
        for (const QelJSON &item : first.items()) {
            const auto key = evaluateJMESPath(keyExpression, item, depth + 1);
            if (!key)
                return key;
            if (picks && !key->isNumber() && !key->isString())
                return fail(name + QStringLiteral(" needs keys that are all numbers or all strings."));
            keys.emplace_back(*key);
        }
        if (!picks)
            return sortedByKeys(first.toArray(), keys);
        if (keys.empty())
            return QelJSON();
        const auto chosen = name == u"max_by" ? std::max_element(keys.begin(), keys.end())
                                               : std::min_element(keys.begin(), keys.end());
        return first.items()[chosen - keys.begin()];
    }
    if (name == u"contains") {
        const auto second = argument(1);
        if (!second)
            return second;
        return contains(first, *second);
    }
    if (name == u"starts_with" || name == u"ends_with") {
        if (!first.isString())
            return fail(QStringLiteral("String arguments required."));
        const auto second = argument(1);
        if (!second)
            return second;
        if (!second->isString())
            return fail(QStringLiteral("String arguments required."));
        const QString text = first.toString();
        return name == u"starts_with" ? text.startsWith(second->toString()) : text.endsWith(second->toString());
    }
    if (name == u"join") {
        const QString message = QStringLiteral("join requires a separator and string array.");
        if (!first.isString())
            return fail(message);
        const auto second = argument(1);
        if (!second)
            return second;
        if (!second->isArray())
            return fail(message);
        QStringList parts;
        parts.reserve(second->size());
        for (const QelJSON &item : second->items()) {
            if (!item.isString())
                return fail(message);
            parts.append(item.toString());
        }
        return parts.join(first.toString());
    }
    if (name == u"not_null") {
        // The first argument is already known; evaluating it again would only give the same
        // value, and nested calls would double the work at every level.
        if (!first.isNull())
            return first;
        for (qsizetype index = 1; index < arguments.size(); ++index) {
            const auto next = argument(index);
            if (!next || !next->isNull())
                return next;
        }
        return QelJSON();
    }
    return fail(QStringLiteral("Function '") + name + QStringLiteral("' is not supported by the core evaluator."));
}

QelJMESPathResult multiSelectHash(QStringView inner, const QelJSON &value, int depth)
{
    QelJSON::Object members;
    for (const QString &piece : splitTopLevel(inner, u',')) {
        const QStringList parts = splitTopLevel(piece, u':');
        if (parts.size() != 2)
            return fail(QStringLiteral("Invalid multiselect object."));
        QStringView key = parts[0];
        while (key.startsWith(u'"'))
            key = key.sliced(1);
        while (key.endsWith(u'"'))
            key.chop(1);
        auto member = evaluateJMESPath(parts[1], value, depth + 1);
        if (!member)
            return member;
        members.append({QelJSON::Key(key), std::move(*member)});
    }
    return members;
}

// Whether a path gives every match (an array) rather than the first one.
bool projects(QStringView path)
{
    static const Regex slice(uR"(\[\s*-?\d*\s*:\s*-?\d*\s*\])");
    return path.contains(u"[*]") || path.contains(u"[]") || path.contains(u"[?") || path.contains(u".*")
        || path.startsWith(u'*') || slice.containsMatch(path);
}

// Where the bracket or brace group that closes `text` opens, when that group stands at the
// top level; -1 otherwise.
qsizetype trailingGroupStart(QStringView text)
{
    qsizetype start = -1;
    TopLevelScanner scanner;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int before = scanner.nesting();
        if (scanner.take(text[i]) && before == 0 && scanner.nesting() == 1)
            start = i;
    }
    return scanner.nesting() == 0 && (text.endsWith(u']') || text.endsWith(u'}')) ? start : -1;
}

bool isMultiSelect(QStringView group)
{
    if (isEnclosed(group, u'{', u'}'))
        return true;
    return isEnclosed(group, u'[', u']') && !group.startsWith(u"[?")
        && splitTopLevel(group.sliced(1, group.size() - 2), u',').size() > 1;
}

// JMESPath's falsy values: false, null, and an empty string, array or object.
bool isTruthy(const QelJSON &value)
{
    if (value.isNull())
        return false;
    if (value.kind() == QelJSON::Kind::Bool)
        return value.toBool();
    if (value.isString())
        return !value.toString().isEmpty();
    if (value.isArray() || value.isObject())
        return value.size() > 0;
    return true;
}

struct Comparison
{
    qsizetype at = -1;
    QStringView op;
};

// The first comparison operator standing at the top level, outside quotes and brackets.
Comparison topLevelComparison(QStringView text)
{
    TopLevelScanner scanner;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!scanner.take(text[i]) || scanner.nesting() != 0)
            continue;
        const QChar c = text[i];
        const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
        if ((c == u'=' || c == u'!' || c == u'<' || c == u'>') && next == u'=')
            return {i, text.sliced(i, 2)};
        if (c == u'<' || c == u'>')
            return {i, text.sliced(i, 1)};
    }
    return {};
}

// Equality holds for any two values; an ordering only between numbers, null otherwise.
QelJSON compared(const QelJSON &left, QStringView op, const QelJSON &right)
{
    if (op == u"==")
        return left == right;
    if (op == u"!=")
        return !(left == right);
    if (!left.isNumber() || !right.isNumber())
        return QelJSON();
    const double a = left.toNumber();
    const double b = right.toNumber();
    if (op == u"<")
        return a < b;
    if (op == u"<=")
        return a <= b;
    if (op == u">")
        return a > b;
    return a >= b;
}

// The first top-level filter "[?…]" of an expression: where it opens and where its bracket
// closes, or -1.
std::pair<qsizetype, qsizetype> topLevelFilter(QStringView text)
{
    TopLevelScanner scanner;
    qsizetype open = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int before = scanner.nesting();
        if (!scanner.take(text[i]))
            continue;
        if (before == 0 && text[i] == u'[' && i + 1 < text.size() && text[i + 1] == u'?')
            open = i;
        else if (open >= 0 && before == 1 && scanner.nesting() == 0)
            return {open, i};
    }
    return {-1, -1};
}

// The pieces of `text` between top-level occurrences of `op` ("||", "&&" or "|"); a "|" that
// is half of "||" does not split.
QStringList splitAtOperator(QStringView text, QStringView op)
{
    QStringList pieces;
    qsizetype start = 0;
    TopLevelScanner scanner;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!scanner.take(text[i]) || scanner.nesting() != 0 || !text.sliced(i).startsWith(op))
            continue;
        if (op == u"|" && ((i + 1 < text.size() && text[i + 1] == u'|') || (i > 0 && text[i - 1] == u'|')))
            continue;
        pieces.append(text.sliced(start, i - start).trimmed().toString());
        start = i + op.size();
        i = start - 1;
    }
    pieces.append(text.sliced(start).trimmed().toString());
    return pieces;
}

// Where the parenthesis that opens at `open` closes, or -1.
qsizetype closingParenthesis(QStringView text, qsizetype open)
{
    TopLevelScanner scanner;
    for (qsizetype i = open; i < text.size(); ++i) {
        if (scanner.take(text[i]) && scanner.nesting() == 0)
            return text[i] == u')' ? i : -1;
    }
    return -1;
}

// Where the call "name(…)" that opens the text closes, when a sub-expression follows it
// ("max_by(@, &size).number", "sort(@)[0]"); -1 otherwise.
qsizetype leadingCallEnd(QStringView text)
{
    qsizetype open = 0;
    while (open < text.size() && (text[open].isLetterOrNumber() || text[open] == u'_'))
        ++open;
    if (open == 0 || open >= text.size() || text[open] != u'(' || text[0].isDigit())
        return -1;
    const qsizetype close = closingParenthesis(text, open);
    if (close < 0 || close + 1 >= text.size() || (text[close + 1] != u'.' && text[close + 1] != u'['))
        return -1;
    return close + 1;
}

// A filter whose condition calls a function ("[?contains(labels, 'bug')].number") is read
// here, element by element, since the path engine's filter form has no functions.
QelJMESPathResult evaluateFilter(QStringView text, qsizetype open, qsizetype close, const QelJSON &value, int depth)
{
    const QStringView left = text.first(open).trimmed();
    const QStringView condition = text.sliced(open + 2, close - open - 2);
    QStringView right = text.sliced(close + 1).trimmed();
    QelJSON base = value;
    if (!left.isEmpty()) {
        auto evaluated = evaluateJMESPath(left, value, depth + 1);
        if (!evaluated)
            return evaluated;
        base = std::move(*evaluated);
    }
    if (!base.isArray())
        return QelJSON();
    if (right.startsWith(u'.'))
        right = right.sliced(1);
    QelJSON::Array kept;
    for (const QelJSON &item : base.items()) {
        const auto test = evaluateJMESPath(condition, item, depth + 1);
        if (!test)
            return test;
        if (!isTruthy(*test))
            continue;
        if (right.isEmpty()) {
            kept.append(item);
            continue;
        }
        auto projected = evaluateJMESPath(right, item, depth + 1);
        if (!projected)
            return projected;
        if (!projected->isNull())
            kept.append(std::move(*projected));
    }
    return kept;
}

// JMESPath quotes an identifier with double quotes ("+1", "first name") anywhere in a path;
// the path engine reads a quoted name only in brackets, so each one moves into brackets.
std::expected<QString, QelJMESPathFailure> bracketQuotedNames(const QString &path)
{
    QString result;
    result.reserve(path.size());
    QChar quote;
    bool escaped = false;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const QChar c = path[i];
        if (!quote.isNull()) {
            result += c;
            if (escaped)
                escaped = false;
            else if (c == u'\\')
                escaped = true;
            else if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'`') {
            quote = c;
            result += c;
            continue;
        }
        if (c != u'"' || (i > 0 && path[i - 1] != u'.' && path[i - 1] != u'@')) {
            result += c;
            continue;
        }
        qsizetype end = i + 1;
        for (bool backslash = false; end < path.size(); ++end) {
            if (backslash)
                backslash = false;
            else if (path[end] == u'\\')
                backslash = true;
            else if (path[end] == u'"')
                break;
        }
        const auto name = QelJSON::parse(QStringView(path).sliced(i, std::min(end + 1, path.size()) - i));
        if (!name || !name->isString())
            return fail(QStringLiteral("Can't read the quoted name at position ") + QString::number(i + 1) + u'.');
        const QString key = name->toString();
        const QChar mark = key.contains(u'"') ? u'\'' : u'"';
        if (key.contains(mark))
            return fail(QStringLiteral("A name holding both kinds of quote is not supported by the core evaluator."));
        if (result.endsWith(u'.'))
            result.chop(1);
        result += u'[' + QString(mark) + key + mark + u']';
        i = end;
    }
    return result;
}

QelJMESPathResult evaluatePath(QStringView expression, const QelJSON &value)
{
    // The first filter takes the JSONPath form, its JSON literals as bare values.
    static const Regex filter(uR"(\[\?([^\]]+)\])");
    QString path = expression.toString();
    if (const auto match = filter.firstMatch(path)) {
        QString condition = match->captured(path, 1).toString();
        condition.remove(u'`');
        path.replace(match->whole.start, match->whole.length(), QStringLiteral("[?(@.") + condition + QStringLiteral(")]"));
    }
    const auto bracketed = bracketQuotedNames(path);
    if (!bracketed)
        return std::unexpected(bracketed.error());
    path = *bracketed;
    const auto matches = QelJSONPath::values(path, value);
    if (!matches)
        return fail(matches.error().message);
    if (!projects(path))
        return matches->isEmpty() ? QelJSON() : matches->constFirst();
    QelJSON::Array found;
    found.reserve(matches->size());
    for (const QelJSON &match : *matches) {
        if (!match.isNull())
            found.append(match);
    }
    return found;
}

} // namespace

QStringList splitTopLevel(QStringView text, QChar separator)
{
    QStringList pieces;
    qsizetype start = 0;
    TopLevelScanner scanner;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (scanner.take(text[i]) && text[i] == separator && scanner.nesting() == 0) {
            pieces.append(text.sliced(start, i - start).trimmed().toString());
            start = i + 1;
        }
    }
    pieces.append(text.sliced(start).trimmed().toString());
    return pieces;
}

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

bool jmesOrdering(const QelJSON &first, const QelJSON &second)
{
    return OrderKey(first) < OrderKey(second);
}

QelJMESPathResult evaluateJMESPathArgument(qsizetype index, const QStringList &arguments, const QelJSON &value, int depth)
{
    if (index < 0 || index >= arguments.size())
        return fail(QStringLiteral("Missing function argument."));
    return evaluateJMESPath(arguments[index], value, depth + 1);
}

QelJMESPathResult evaluateJMESPath(QStringView expression, const QelJSON &value, int depth)
{
    if (depth > jmesPathMaximumDepth)
        return fail(QStringLiteral("Expression nesting limit reached."));
    const QStringView text = expression.trimmed();
    if (text.isEmpty() || text == u"@")
        return value;

    const QStringList pipes = splitAtOperator(text, u"|");
    if (pipes.size() >= 2) {
        if (std::any_of(pipes.begin(), pipes.end(), [](const QString &piece) { return piece.isEmpty(); }))
            return fail(QStringLiteral("A pipe needs an expression on each side."));
        QelJSON current = value;
        for (const QString &piece : pipes) {
            auto next = evaluateJMESPath(piece, current, depth + 1);
            if (!next)
                return next;
            current = std::move(*next);
        }
        return current;
    }

    // "a || b" gives the first truthy side, "a && b" the first falsy one, each side evaluated
    // only when reached, as JMESPath does.
    for (const bool isOr : {true, false}) {
        const QStringList sides = splitAtOperator(text, isOr ? u"||" : u"&&");
        if (sides.size() < 2)
            continue;
        QelJSON current;
        for (const QString &side : sides) {
            if (side.isEmpty())
                return fail(QStringLiteral("Use an expression on each side of ") + (isOr ? QStringLiteral("||") : QStringLiteral("&&")) + u'.');
            auto next = evaluateJMESPath(side, value, depth + 1);
            if (!next)
                return next;
            current = std::move(*next);
            if (isTruthy(current) == isOr)
                return current;
        }
        return current;
    }

    if (isEnclosed(text, u'`', u'`')) {
        auto literal = QelJSON::parse(text.sliced(1, text.size() - 2));
        if (!literal)
            return fail(literal.error().message);
        return std::move(*literal);
    }
    if (isEnclosed(text, u'\'', u'\''))
        return text.sliced(1, text.size() - 2).toString().replace(QStringLiteral("\\'"), QStringLiteral("'"));
    if (const Comparison comparison = topLevelComparison(text); comparison.at > 0) {
        const auto left = evaluateJMESPath(text.first(comparison.at), value, depth + 1);
        if (!left)
            return left;
        const auto right = evaluateJMESPath(text.sliced(comparison.at + comparison.op.size()), value, depth + 1);
        if (!right)
            return right;
        return compared(*left, comparison.op, *right);
    }
    if (text.startsWith(u'!') && !text.startsWith(u"!=")) {
        auto operand = evaluateJMESPath(text.sliced(1), value, depth + 1);
        if (!operand)
            return operand;
        return !isTruthy(*operand);
    }
    if (text.startsWith(u'(') && closingParenthesis(text, 0) == text.size() - 1)
        return evaluateJMESPath(text.sliced(1, text.size() - 2), value, depth + 1);
    if (isEnclosed(text, u'{', u'}'))
        return multiSelectHash(text.sliced(1, text.size() - 2), value, depth);
    if (isEnclosed(text, u'[', u']') && !text.startsWith(u"[?") && trailingGroupStart(text) == 0) {
        const QStringList parts = splitTopLevel(text.sliced(1, text.size() - 2), u',');
        if (parts.size() > 1) {
            QelJSON::Array items;
            items.reserve(parts.size());
            for (const QString &part : parts) {
                auto item = evaluateJMESPath(part, value, depth + 1);
                if (!item)
                    return item;
                items.append(std::move(*item));
            }
            return items;
        }
    }
    // A multi-select after a path, "nodes[*].{tag: tagName}": taken for each element the path
    // projects, nulls dropped, or for the one value it gives, which stays null when it is.
    if (const qsizetype open = trailingGroupStart(text); open > 1 && text[open - 1] == u'.'
        && isMultiSelect(text.sliced(open))) {
        const QStringView left = text.first(open - 1).trimmed();
        const QStringView select = text.sliced(open);
        auto base = evaluateJMESPath(left, value, depth + 1);
        if (!base || base->isNull())
            return base;
        if (!projects(left) || !base->isArray())
            return evaluateJMESPath(select, *base, depth + 1);
        QelJSON::Array selected;
        for (const QelJSON &item : base->items()) {
            auto one = evaluateJMESPath(select, item, depth + 1);
            if (!one)
                return one;
            if (!one->isNull())
                selected.append(std::move(*one));
        }
        return selected;
    }
    if (const qsizetype end = leadingCallEnd(text); end > 0) {
        auto called = evaluateJMESPath(text.first(end), value, depth + 1);
        if (!called)
            return called;
        const QStringView rest = text.sliced(end);
        return evaluateJMESPath(rest.startsWith(u'.') ? rest.sliced(1) : rest, *called, depth + 1);
    }
    if (text.contains(u'(') && text.endsWith(u')')) {
        const qsizetype open = text.indexOf(u'(');
        const QStringList arguments = splitTopLevel(text.sliced(open + 1, text.size() - open - 2), u',');
        const auto first = evaluateJMESPathArgument(0, arguments, value, depth);
        if (!first)
            return first;
        return callFunction(text.first(open).toString(), *first, arguments, value, depth);
    }
    // A filter with a call, "&&", "||" or "!" in its condition is read here; the path engine's
    // own filter form has none of them.
    if (const auto [open, close] = topLevelFilter(text); open >= 0) {
        const QStringView condition = text.sliced(open + 2, close - open - 2);
        if (condition.contains(u'(') || condition.contains(u"&&") || condition.contains(u"||")
            || condition.trimmed().startsWith(u'!'))
            return evaluateFilter(text, open, close, value, depth);
    }
    if (text.contains(u"&&") || text.contains(u"||") || text.contains(u'&') || text.contains(u'('))
        return fail(QStringLiteral("Unsupported JMESPath expression."));
    if (text.startsWith(u'"')) {
        const auto key = QelJSON::parse(text);
        if (key && key->isString())
            return QelJSON::valueForKey(value, key->toString()).value_or(QelJSON());
    }
    return evaluatePath(text, value);
}

} // namespace DesktopWorkspace
