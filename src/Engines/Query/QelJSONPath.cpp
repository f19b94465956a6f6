/*
 * Runs a JSONPath query against a JSON document and returns either the values it reaches or those
 * values with their canonical paths. The two public functions at the end parse the query with
 * readQuery(), then hand the parsed tree to an Evaluation, which turns one list of reached values
 * into the next, segment by segment. The walk is a template over a trail: Paths records a parent
 * link for a reached value, Values keeps bare pointers, and filters start nested walks with Values
 * through the same Evaluation. Reached values are pointers into the caller's document, so it must
 * stay alive and unchanged during the call. A failure deep in the walk is thrown as
 * EvaluationFailure and becomes the returned Failure at the public functions.
 */
#include "Engines/Query/QelJSONPath.h"

#include "Engines/Diff/QelStructuredDiff.h"
#include "Engines/Query/QelJSONPathRegexp_p.h"
#include "Engines/Query/QelJSONPathSyntax_p.h"

#include "HostPlatform/Cancellation.h"

#include <QHash>
#include <QLocale>

#include <algorithm>

namespace DesktopWorkspace {

namespace {

using namespace JSONPathSyntax;
using HostPlatform::Regex;
using Match = QelJSONPath::Match;
using Failure = QelJSONPath::Failure;

// Thrown rather than returned, since the walk and the filter tests call each other recursively;
// matches() and values() catch it, so it does not leave this file's public functions.
struct EvaluationFailure
{
    QString message;
};

// Past this many values in one list the query is stopped, so a query such as $..*..*..* on a
// large document ends with a message instead of taking all memory.
constexpr qsizetype mostValues = 10'000'000;
// Passed to firstMatch() for one subject string, not for the query as a whole. Running over it
// ends the query with a message instead of counting as no match.
constexpr int patternTimeLimitMs = 500;

// --- Values compared as JSONPath compares them ----------------------------------------------

// A number's exact decimal value: 0.digits × 10^exponent, the digits without leading or
// trailing zeros (none for zero).
struct Decimal
{
    // Left false for zero, so that -0 and 0 give the same Decimal.
    bool negative = false;
    QByteArray digits;
    // Counts from the point before the first kept digit: 250 is digits "25" with exponent 3, and
    // 0.004 is "4" with exponent -2.
    qint64 exponent = 0;
};

// Expects text already spelled as a JSON number. Traced for "-0.0120e3": the first 0 is skipped,
// the 0 after the point takes `point` to -1, "120" is kept and later cut to "12", and the exponent
// becomes -1 + 3 = 2, so the result is -0.12 × 10^2, which is -12.
Decimal decimal(QByteArrayView text)
{
    Decimal out;
    qsizetype i = 0;
    if (i < text.size() && text[i] == '-') {
        out.negative = true;
        ++i;
    }
    // How many digits stand before the decimal point, counted from the first non-zero digit; it
    // goes negative for zeros just after the point.
    qint64 point = 0;
    bool fraction = false;
    for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
        if (text[i] == '.') {
            fraction = true;
            continue;
        }
        // Zeros before the first non-zero digit are not kept. Before the point they mean nothing;
        // after it each one makes the number ten times smaller, which `point` records.
        if (out.digits.isEmpty() && text[i] == '0') {
            if (fraction)
                --point;
            continue;
        }
        out.digits.append(text[i]);
        if (!fraction)
            ++point;
    }
    qint64 exponent = 0;
    if (i < text.size()) {
        ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            negative = text[i++] == '-';
        // The cap is applied at each digit, so the next multiplication by ten stays far inside
        // qint64 however many exponent digits are written, and adding `point` later cannot
        // overflow either.
        for (; i < text.size(); ++i)
            exponent = std::min<qint64>(exponent * 10 + (text[i] - '0'), qint64(1) << 52);
        if (negative)
            exponent = -exponent;
    }
    // Trailing zeros go so that 1.50 and 1.5 end with equal digits. The magnitude is not lost,
    // because `point` has already counted them: 100 becomes "1" with exponent 3.
    while (out.digits.endsWith('0'))
        out.digits.chop(1);
    // A zero drops its sign and exponent here, which makes -0, 0.00 and 0e5 identical.
    if (out.digits.isEmpty())
        return Decimal{};
    out.exponent = point + exponent;
    return out;
}

// Relies on the form decimal() gives: as the first digit is never zero, the larger exponent is the
// larger magnitude, and the digits matter only when the exponents are equal. For -20 and -3 the
// exponents are 2 and 1, so the magnitude order is 1, and the negative sign turns it into -1.
int compareDecimals(const Decimal &a, const Decimal &b)
{
    const int signA = a.digits.isEmpty() ? 0 : a.negative ? -1 : 1;
    const int signB = b.digits.isEmpty() ? 0 : b.negative ? -1 : 1;
    if (signA != signB || signA == 0)
        return signA < signB ? -1 : signA > signB ? 1 : 0;
    int magnitude = a.exponent < b.exponent ? -1 : a.exponent > b.exponent ? 1 : 0;
    if (magnitude == 0) {
        // Plain text order is right for digits after a common point: "12" sorts before "125" just
        // as 0.12 is below 0.125.
        const int order = std::string_view(a.digits.constData(), size_t(a.digits.size()))
                              .compare(std::string_view(b.digits.constData(), size_t(b.digits.size())));
        magnitude = order < 0 ? -1 : order > 0 ? 1 : 0;
    }
    return signA * magnitude;
}

// Numbers compare by their exact values: an integer past 2^53 or a long fraction keeps the
// text it was written with, and two numbers without one compare as their doubles, which
// then spell them exactly.
int compareNumbers(const QelJSON &a, const QelJSON &b)
{
    if (a.numberSource().isEmpty() && b.numberSource().isEmpty()) {
        const double x = a.toNumber(), y = b.toNumber();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    // One number with kept text is enough to come here; comparing both as doubles could round that
    // one onto its neighbour.
    return compareDecimals(decimal(a.numberText().toLatin1()), decimal(b.numberText().toLatin1()));
}

// UTF-16 units weighted so that comparing them orders the code points they spell: a
// surrogate stands for a code point past every unit from U+E000 to U+FFFF.
char32_t codePointWeight(char16_t unit)
{
    // Surrogates move up to 0xF800–0xFFFF and the units from 0xE000 move down to 0xD800–0xF7FF, so
    // no two units share a weight. U+1F600 starts with 0xD83D, weighted 0xF83D, and so sorts after
    // U+FFFF, weighted 0xF7FF.
    if (unit >= 0xD800 && unit <= 0xDFFF)
        return char32_t(unit) + 0x2000;
    if (unit >= 0xE000)
        return char32_t(unit) - 0x800;
    return unit;
}

// Compares two strings of possibly different encodings unit by unit, giving -1, 0 or 1. UTF-8 has
// no one-to-one units to weigh, so if either side is UTF-8 both are converted to UTF-16 and
// compared by one further call; the temporary strings live until that call returns.
template <class A, class B>
int compareUnits(A a, B b)
{
    if constexpr (std::is_same_v<A, QUtf8StringView> || std::is_same_v<B, QUtf8StringView>) {
        return compareUnits(QStringView(QAnyStringView(a).toString()), QStringView(QAnyStringView(b).toString()));
    } else {
        const qsizetype n = std::min(a.size(), b.size());
        for (qsizetype i = 0; i < n; ++i) {
            const char32_t x = codePointWeight(a[i].unicode()), y = codePointWeight(b[i].unicode());
            if (x != y)
                return x < y ? -1 : 1;
        }
        // With a common beginning the shorter string comes first, so "ab" is below "abc".
        return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
    }
}

// The nested visits pick the compareUnits() for the actual pair of encodings, so strings that are
// not UTF-8 are compared without being converted.
int compareStrings(const QelJSON &a, const QelJSON &b)
{
    const QAnyStringView x = a.stringView(), y = b.stringView();
    return x.visit([&](auto first) { return y.visit([&](auto second) { return compareUnits(first, second); }); });
}

// Member names match exactly, unit for unit.
const QelJSON *memberNamed(const QelJSON &object, QStringView name)
{
    // A linear search; if a name occurs twice the first member wins, the same choice pick() makes
    // for a name selector.
    for (const QelJSON::Member &member : object.members()) {
        if (member.key.view() == name)
            return &member.value;
    }
    return nullptr;
}

// Deep equality: arrays must agree element by element in order, objects by name whatever the order
// of their members, and values of different kinds are never equal.
bool equalValues(const QelJSON &a, const QelJSON &b)
{
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case QelJSON::Kind::Null:
        return true;
    case QelJSON::Kind::Bool:
        return a.toBool() == b.toBool();
    case QelJSON::Kind::Number:
        return compareNumbers(a, b) == 0;
    case QelJSON::Kind::String:
        return QAnyStringView::equal(a.stringView(), b.stringView());
    case QelJSON::Kind::Array: {
        const auto x = a.items(), y = b.items();
        return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(), equalValues);
    }
    case QelJSON::Kind::Object: {
        // Needed because the search below goes only from `a` to `b`: without it {"x":1} would
        // equal {"x":1,"y":2}.
        if (a.size() != b.size())
            return false;
        return std::ranges::all_of(a.members(), [&](const QelJSON::Member &member) {
            const QelJSON *other = memberNamed(b, member.key.view());
            return other && equalValues(member.value, *other);
        });
    }
    }
    return false;
}

// Only two numbers or two strings have an order. For any other pair this is false both ways round,
// so neither 1 < "2" nor "2" < 1 holds.
bool lessThan(const QelJSON &a, const QelJSON &b)
{
    if (a.isNumber() && b.isNumber())
        return compareNumbers(a, b) < 0;
    if (a.isString() && b.isString())
        return compareStrings(a, b) < 0;
    return false;
}

// Nothing (an empty query or a function without a result) equals only nothing and is
// ordered against nothing.
bool compare(Comparison op, const std::optional<QelJSON> &a, const std::optional<QelJSON> &b)
{
    const auto equal = [&] { return a && b ? equalValues(*a, *b) : !a && !b; };
    const auto less = [&](const std::optional<QelJSON> &x, const std::optional<QelJSON> &y) {
        return x && y && lessThan(*x, *y);
    };
    switch (op) {
    case Comparison::equal:
        return equal();
    case Comparison::notEqual:
        return !equal();
    case Comparison::less:
        return less(a, b);
    // Equality is tested separately, so values without an order can still satisfy <= and >=: null
    // <= null is true although null < null is false, and two missing values pass in the same way.
    case Comparison::lessOrEqual:
        return less(a, b) || equal();
    case Comparison::greater:
        return less(b, a);
    case Comparison::greaterOrEqual:
        return less(b, a) || equal();
    }
    return false;
}

// Counts characters as code points for length(). In UTF-16 a pair is counted once by leaving out
// its low surrogate: "a" followed by U+1F600 is three units less one, so 2.
qsizetype codePointCount(const QelJSON &string)
{
    return string.stringView().visit([](auto text) -> qsizetype {
        if constexpr (std::is_same_v<decltype(text), QStringView>)
            return text.size() - std::ranges::count_if(text, [](QChar c) { return c.isLowSurrogate(); });
        else if constexpr (std::is_same_v<decltype(text), QUtf8StringView>)
            return QAnyStringView(text).toString().toUcs4().size();
        else
            return text.size();
    });
}

// --- Walking the document ---------------------------------------------------------------

QString tooMany()
{
    // Grouped as the message's English words are, whatever the system's locale.
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return u"The query reaches more than "_qs + english.toString(qlonglong(mostValues)) + u" values: narrow it"_qs;
}

// A value reached by the query, with the way to it kept as a link to its parent's: the
// path is written only for the values the query ends on.
struct Reached
{
    // Points into the document being queried, not to a copy.
    const QelJSON *value;
    qint32 link; // -1 for the root
};

// Links form a tree stored in one vector. For $.a[2], entry 0 is {-1, "a"}, entry 1 is {0, no key,
// 2}, and the reached value carries link 1. A parent is stored before its children, so following
// `parent` ends at -1.
struct Link
{
    qint32 parent;
    QStringView key;      // a member's, valid while the document lives
    // Staying at -1 is what marks a link as a member's; path() goes by this and not by the key,
    // which may be an empty string.
    qsizetype index = -1; // an element's
};

// The walk's two ways of keeping what it reaches: with the way to each value (for matches)
// or the values alone (for values and the queries inside filters).
class Paths
{
public:
    using Node = Reached;

    static const QelJSON &valueOf(const Reached &reached) { return *reached.value; }
    static Reached start(const QelJSON &root) { return Reached{&root, -1}; }

    Reached member(const Reached &parent, QStringView key, const QelJSON &value)
    {
        // Must come before the push: it keeps the vector within mostValues, which is also what
        // keeps the link number inside qint32.
        grow();
        m_links.push_back(Link{parent.link, key});
        return Reached{&value, qint32(m_links.size() - 1)};
    }

    Reached element(const Reached &parent, qsizetype index, const QelJSON &value)
    {
        grow();
        m_links.push_back(Link{parent.link, {}, index});
        return Reached{&value, qint32(m_links.size() - 1)};
    }

    // Canonical, from "$": ".key" for a plain key, "[\"key\"]" for any other, "[3]".
    QString path(qint32 link) const
    {
        // Collected from the value up to the root, then written in reverse.
        QList<qint32> way;
        for (; link >= 0; link = m_links[size_t(link)].parent)
            way.append(link);
        QString text = QStringLiteral("$");
        for (auto step = way.crbegin(); step != way.crend(); ++step) {
            const Link &each = m_links[size_t(*step)];
            if (each.index >= 0)
                text.append(u'[').append(QString::number(each.index)).append(u']');
            else if (QelStructuredDiff::isPlainPathKey(each.key))
                text.append(u'.').append(each.key);
            else
                text.append(u'[').append(QelJSON::quote(each.key)).append(u']');
        }
        return text;
    }

private:
    void grow() const
    {
        // Counts the links made during the whole walk, including those to values a later segment
        // leaves behind, so a walk with Paths can reach the limit before any single list does.
        if (qsizetype(m_links.size()) >= mostValues)
            throw EvaluationFailure{tooMany()};
    }

    std::vector<Link> m_links;
};

// Offers the same operations as Paths so the walk's templates accept either, but stores nothing.
// With this trail the limit rests on the check in select().
class Values
{
public:
    using Node = const QelJSON *;

    static const QelJSON &valueOf(Node node) { return *node; }
    static Node start(const QelJSON &root) { return &root; }
    static Node member(Node, QStringView, const QelJSON &value) { return &value; }
    static Node element(Node, qsizetype, const QelJSON &value) { return &value; }
};

// Holds the state of one query: the root, the patterns compiled so far and the tick count. Queries
// inside filters run on the same object and so share all three. It keeps a reference to the root,
// which must outlive it.
class Evaluation
{
public:
    explicit Evaluation(const QelJSON &root) : m_root(root) {}

    template <class Trail>
    QList<typename Trail::Node> select(const Query &query, typename Trail::Node from, Trail &trail)
    {
        // Each segment reads `current` and fills `next`, so a segment sees just what the one
        // before it reached. A query without segments gives back the starting value, which is why
        // a bare "@" or "$" in a filter exists.
        QList<typename Trail::Node> current{from};
        for (const Segment &segment : query.segments) {
            QList<typename Trail::Node> next;
            for (const auto &node : std::as_const(current)) {
                if (segment.descendant)
                    descend(segment, node, next, trail);
                else
                    apply(segment, node, next, trail);
                // Checked after each node rather than after the segment, so a growing list is
                // stopped soon after it passes the limit.
                if (next.size() > mostValues)
                    throw EvaluationFailure{tooMany()};
            }
            current = std::move(next);
            if (current.isEmpty())
                break;
        }
        return current;
    }

private:
    void tick()
    {
        // The mask lets one call in 1024 through, keeping the cancellation check cheap when ticks
        // come once per container or per filtered child.
        if ((++m_ticks & 0x3FF) == 0)
            HostPlatform::checkCancellation();
    }

    // Hands the visitor each child together with a function that makes its node. With Paths,
    // making a node stores a link, so a child the visitor turns down costs none.
    template <class Trail, class Visit>
    void children(const typename Trail::Node &node, Trail &trail, Visit &&visit)
    {
        const QelJSON &value = Trail::valueOf(node);
        if (value.isObject()) {
            for (const QelJSON::Member &member : value.members())
                visit(member.value, [&] { return trail.member(node, member.key.view(), member.value); });
        } else if (value.isArray()) {
            const auto items = value.items();
            for (size_t i = 0; i < items.size(); ++i)
                visit(items[i], [&, i] { return trail.element(node, qsizetype(i), items[i]); });
        }
    }

    // The selectors applied to the value, then to everything under it, in document order.
    template <class Trail>
    void descend(const Segment &segment, const typename Trail::Node &node, QList<typename Trail::Node> &out, Trail &trail)
    {
        tick();
        apply(segment, node, out, trail);
        children(node, trail, [&](const QelJSON &value, auto reach) {
            // Scalars are left out because no selector can pick anything from them. A container
            // gets a node even if it was not selected, since whatever is found below needs it as a
            // parent.
            if (value.isArray() || value.isObject())
                descend(segment, reach(), out, trail);
        });
    }

    template <class Trail>
    void apply(const Segment &segment, const typename Trail::Node &node, QList<typename Trail::Node> &out, Trail &trail)
    {
        // Selectors add their results in the order written and nothing removes repeats: ['b','a']
        // gives b first, and [0,0] gives the first element twice.
        for (const Selector &selector : segment.selectors)
            pick(selector, node, out, trail);
    }

    template <class Trail>
    void pick(const Selector &selector, const typename Trail::Node &node, QList<typename Trail::Node> &out, Trail &trail)
    {
        const QelJSON &value = Trail::valueOf(node);
        switch (selector.kind) {
        case Selector::Kind::name:
            if (value.isObject()) {
                for (const QelJSON::Member &member : value.members()) {
                    if (member.key.view() == selector.name) {
                        // The key passed on is the document's own and not the selector's, as a
                        // link's key has to stay valid as long as the document.
                        out.append(trail.member(node, member.key.view(), member.value));
                        break;
                    }
                }
            }
            return;
        case Selector::Kind::wildcard:
            children(node, trail, [&](const QelJSON &, auto reach) { out.append(reach()); });
            return;
        case Selector::Kind::index:
            if (value.isArray()) {
                const qint64 count = value.size();
                // A negative index counts from the end: with 3 elements -1 becomes 2, while -4
                // becomes -1 and is turned down by the range check.
                const qint64 index = selector.index < 0 ? selector.index + count : selector.index;
                if (index >= 0 && index < count)
                    out.append(trail.element(node, index, value.items()[size_t(index)]));
            }
            return;
        case Selector::Kind::slice:
            if (value.isArray())
                slice(selector.slice, node, out, trail);
            return;
        case Selector::Kind::filter:
            children(node, trail, [&](const QelJSON &child, auto reach) {
                tick();
                // Tested before reach() is called, so only the children that pass get a link.
                if (test(*selector.filter, child))
                    out.append(reach());
            });
            return;
        }
    }

    template <class Trail>
    void slice(const Slice &slice, const typename Trail::Node &node, QList<typename Trail::Node> &out, Trail &trail)
    {
        const QelJSON &value = Trail::valueOf(node);
        const qint64 count = value.size();
        const qint64 step = slice.step;
        // A step of zero selects nothing; the loops below would never move on with it.
        if (step == 0)
            return;
        // Turns a position counted from the end into one from the start: -2 of 5 elements is 3.
        // The result may still be out of range, so it is clamped afterwards.
        const auto normal = [count](qint64 i) { return i >= 0 ? i : count + i; };
        const auto items = value.items();
        if (step > 0) {
            // The lower bound is included and the upper is not. [1:-1] on 5 elements gives bounds
            // 1 and 4, so elements 1, 2 and 3.
            const qint64 lower = std::clamp<qint64>(normal(slice.start.value_or(0)), 0, count);
            const qint64 upper = std::clamp<qint64>(slice.end ? normal(*slice.end) : count, 0, count);
            for (qint64 i = lower; i < upper; i += step)
                out.append(trail.element(node, i, items[size_t(i)]));
        } else {
            // Going backwards, -1 stands for the place before the first element. An omitted end is
            // set to it directly, because passing -1 through normal() would mean the last element.
            // [::-2] on 5 elements runs from 4 down with bound -1, giving 4, 2 and 0.
            const qint64 upper = std::clamp<qint64>(slice.start ? normal(*slice.start) : count - 1, -1, count - 1);
            const qint64 lower = std::clamp<qint64>(slice.end ? normal(*slice.end) : -1, -1, count - 1);
            for (qint64 i = upper; lower < i; i += step)
                out.append(trail.element(node, i, items[size_t(i)]));
        }
    }

    // --- Filters -------------------------------------------------------------------------

    const QelJSON &origin(const Query &query, const QelJSON &current) const
    {
        return query.relative ? current : m_root;
    }

    // A query of member names and indices: the one value it reaches, if any.
    const QelJSON *singular(const Query &query, const QelJSON &current) const
    {
        // Follows pointers without building lists. It looks only at the first selector of each
        // segment and takes one that is not a name to be an index, so it must be given only
        // singular queries.
        const QelJSON *value = &origin(query, current);
        for (const Segment &segment : query.segments) {
            const Selector &selector = segment.selectors.front();
            if (selector.kind == Selector::Kind::name) {
                value = value->isObject() ? memberNamed(*value, selector.name) : nullptr;
            } else {
                // A count of 0 for anything but an array makes the range check below refuse
                // whatever index is asked for.
                const qint64 count = value->isArray() ? value->size() : 0;
                const qint64 index = selector.index < 0 ? selector.index + count : selector.index;
                value = index >= 0 && index < count ? &value->items()[size_t(index)] : nullptr;
            }
            if (!value)
                return nullptr;
        }
        return value;
    }

    QList<const QelJSON *> nodes(const Query &query, const QelJSON &current)
    {
        // Filters need no paths, so the outer walk's trail is not touched and gains no links from
        // the queries run here.
        Values values;
        return select(query, &origin(query, current), values);
    }

    // An empty optional means there is no value, which differs from a JSON null: where member a is
    // missing, @.a == null is false; where it is present and null, it is true.
    std::optional<QelJSON> valueOf(const Expression &expression, const QelJSON &current)
    {
        switch (expression.kind) {
        case Expression::Kind::literal:
            return expression.literal;
        case Expression::Kind::singular:
            if (const QelJSON *found = singular(expression.query, current))
                return *found;
            return std::nullopt;
        case Expression::Kind::call:
            return call(expression, current);
        default:
            return std::nullopt;
        }
    }

    std::optional<QelJSON> call(const Expression &expression, const QelJSON &current)
    {
        // The argument is read by function: length() takes it as a value, count() and value() as a
        // query that may reach many.
        const Expression &argument = expression.operands.front();
        switch (expression.function) {
        case Function::length: {
            const auto value = valueOf(argument, current);
            if (!value)
                return std::nullopt;
            if (value->isString())
                return QelJSON(double(codePointCount(*value)));
            if (value->isArray() || value->isObject())
                return QelJSON(double(value->size()));
            return std::nullopt;
        }
        case Function::count:
            return QelJSON(double(nodes(argument.query, current).size()));
        case Function::value: {
            const auto found = nodes(argument.query, current);
            // Reaching none or several values gives no value at all, so a comparison of it with a
            // literal by == is false rather than trying each one.
            if (found.size() == 1)
                return *found.front();
            return std::nullopt;
        }
        default:
            return std::nullopt;
        }
    }

    // Decides whether a filter keeps a value. anyOf and allOf stop at the first operand that
    // settles them, so later operands, and the patterns in them, may not run.
    bool test(const Expression &expression, const QelJSON &current)
    {
        switch (expression.kind) {
        case Expression::Kind::anyOf:
            return std::ranges::any_of(expression.operands, [&](const Expression &e) { return test(e, current); });
        case Expression::Kind::allOf:
            return std::ranges::all_of(expression.operands, [&](const Expression &e) { return test(e, current); });
        case Expression::Kind::negation:
            return !test(expression.operands.front(), current);
        case Expression::Kind::comparison:
            return compare(expression.comparison, valueOf(expression.operands[0], current),
                           valueOf(expression.operands[1], current));
        case Expression::Kind::exists:
            // Asks only whether something is reached: a member holding false or null still passes.
            return !nodes(expression.query, current).isEmpty();
        case Expression::Kind::test:
            return matches(expression, current);
        default:
            return false;
        }
    }

    // match() and search(): a string against a pattern; anything else is no match.
    bool matches(const Expression &expression, const QelJSON &current)
    {
        const auto subject = valueOf(expression.operands[0], current);
        if (!subject || !subject->isString())
            return false;
        std::shared_ptr<const Regex> pattern = expression.pattern;
        // Kept for the time limit message, as the compiled pattern is what does the matching.
        QString written;
        if (expression.patternIsLiteral) {
            written = expression.operands[1].literal.toString();
        } else {
            const auto value = valueOf(expression.operands[1], current);
            if (!value || !value->isString())
                return false;
            written = value->toString();
            pattern = compiled(written, expression.function);
        }
        // Without a usable pattern the test is simply false; it does not end the query.
        if (!pattern)
            return false;
        const auto found = pattern->firstMatch(subject->toString(), 0, patternTimeLimitMs);
        if (!found)
            throw EvaluationFailure{u"The pattern \u201C"_qs + written + u"\u201D takes too long on one value"_qs};
        // The result has two layers: the outer one is empty when the search was given up, which is
        // handled above, and the inner one when the string did not match.
        return found->has_value();
    }

    // A pattern taken from the document, read once per query; none when it is no I-Regexp.
    std::shared_ptr<const Regex> compiled(const QString &written, Function function)
    {
        // The same text compiles differently for match(), which must cover the whole string, and
        // search(), which may match anywhere; the prefix keeps the two apart in one table.
        const QString key = (function == Function::match ? u"m"_qs : u"s"_qs) + written;
        const auto known = m_patterns.constFind(key);
        if (known != m_patterns.constEnd())
            return *known;
        const auto made = JSONPathRegexp::compile(written, function == Function::match ? JSONPathRegexp::Anchoring::whole
                                                                                        : JSONPathRegexp::Anchoring::anywhere);
        std::shared_ptr<const Regex> pattern = made ? *made : nullptr;
        // A pattern that failed to compile is stored too, as null, so it is not tried again for
        // each value it is tested on.
        m_patterns.insert(key, pattern);
        return pattern;
    }

    const QelJSON &m_root;
    QHash<QString, std::shared_ptr<const Regex>> m_patterns;
    quint32 m_ticks = 0;
};

} // namespace

// A query that cannot be read is refused before the walk starts. Paths are written only once the
// walk is over, and matches keep the order in which they were reached, repeats included; "$" alone
// gives the root with the path "$".
std::expected<QList<QelJSONPath::Match>, QelJSONPath::Failure>
QelJSONPath::matches(QStringView query, const QelJSON &root)
{
    const auto read = readQuery(query);
    if (!read)
        return std::unexpected(Failure{read.error()});
    try {
        Evaluation evaluation(root);
        // Must live until the paths are written, as the links in `reached` are only positions in
        // its vector.
        Paths paths;
        const QList<Reached> reached = evaluation.select(*read, Paths::start(root), paths);
        QList<Match> out;
        out.reserve(reached.size());
        for (const Reached &each : reached)
            out.append(Match{paths.path(each.link), *each.value});
        return out;
    } catch (EvaluationFailure &failure) {
        return std::unexpected(Failure{std::move(failure.message)});
    }
}

// The same walk as in matches(), with the same order and repeats, but without storing links or
// writing paths.
std::expected<QList<QelJSON>, QelJSONPath::Failure> QelJSONPath::values(QStringView query, const QelJSON &root)
{
    const auto read = readQuery(query);
    if (!read)
        return std::unexpected(Failure{read.error()});
    try {
        Evaluation evaluation(root);
        Values trail;
        const QList<const QelJSON *> reached = evaluation.select(*read, Values::start(root), trail);
        QList<QelJSON> out;
        out.reserve(reached.size());
        for (const QelJSON *each : reached)
            out.append(*each);
        return out;
    } catch (EvaluationFailure &failure) {
        return std::unexpected(Failure{std::move(failure.message)});
    }
}

} // namespace DesktopWorkspace
