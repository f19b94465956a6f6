/*
 * Offers two kinds of help with a query over a parsed document: the keys that may follow the
 * query's last ".", and ready-made example queries. Completion splits the query at that dot, runs
 * the left part as a JSONPath and gathers member names from the values it yields. The examples are
 * built around the root's first non-empty array member, with generic queries when there is none or
 * its key is not plain. Nothing is kept between calls, so each answer depends on the arguments
 * alone.
 */
#include "DesktopWorkspace/Tools/JSONQuery/QelJSONQueryTool.h"

#include "Engines/Query/QelJSONPath.h"
#include "Engines/Diff/QelStructuredDiff.h"
#include "HostPlatform/Text.h"

#include <QSet>

#include <cmath>

namespace DesktopWorkspace::QelJSONQueryTool {

namespace {

// Values looked at for keys; a long list offers what its first elements hold.
constexpr qsizetype sampledValues = 50;

QString typeWord(const QelJSON &value)
{
    switch (value.kind()) {
    case QelJSON::Kind::String: return QStringLiteral("string");
    case QelJSON::Kind::Number: return QStringLiteral("number");
    case QelJSON::Kind::Bool: return QStringLiteral("boolean");
    case QelJSON::Kind::Null: return QStringLiteral("null");
    case QelJSON::Kind::Array: return QStringLiteral("array");
    case QelJSON::Kind::Object: return QStringLiteral("object");
    }
    return QString();
}

// A character of a partly typed key: a letter of any script, a number or "_".
bool isKeyCharacter(QStringView character)
{
    if (character == u"_")
        return true;
    // Only the first code point is tested, so a letter followed by combining marks counts by its
    // base letter. An empty view gives 0, which is no letter.
    const char32_t first = character.toUcs4().value(0);
    return QChar::isLetterOrNumber(first);
}

std::optional<QString> firstPlainMember(const QelJSON &object, QelJSON::Kind kind)
{
    // Only plain keys qualify, because the callers splice the name into a path after a "." without
    // quoting it.
    for (const QelJSON::Member &member : object.members()) {
        if (member.value.kind() == kind && QelStructuredDiff::isPlainPathKey(member.key))
            return member.key.toString();
    }
    return std::nullopt;
}

// The average of the elements' `key` numbers cut to its leading digit, at least 1; none when it
// would not fit a 64-bit integer.
std::optional<qint64> threshold(std::span<const QelJSON> elements, const QString &key)
{
    double sum = 0;
    qsizetype count = 0;
    for (const QelJSON &element : elements) {
        if (!element.isObject())
            continue;
        if (const QelJSON *value = element.find(key); value && value->isNumber()) {
            sum += value->toNumber();
            ++count;
        }
    }
    // Elements without a numeric `key` are left out of the count as well as the sum, so they do
    // not pull the average down.
    const double average = count == 0 ? 0 : sum / double(count);
    if (!std::isfinite(average))
        return std::nullopt;
    // An average of 250 gives a power of 100, then floor(2.5) * 100 = 200; 87.5 gives 80. Averages
    // below 1, negative ones included, end up as 1 through the two max() calls.
    const double power = std::pow(10.0, std::floor(std::log10(std::max(average, 1.0))));
    const double value = std::max(std::floor(average / power), 1.0) * power;
    // The bound lies just under the largest qint64, since converting a double outside that range
    // is undefined.
    if (value >= 9.2e18)
        return std::nullopt;
    return qint64(value);
}

// A key as a JMESPath expression names it: bare when it is an identifier there (ASCII
// letters, digits and "_", not starting with a digit), else quoted.
QString jmesName(const QString &key)
{
    const auto letter = [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_'; };
    const bool bare = !key.isEmpty() && letter(key.front())
        && std::all_of(key.begin(), key.end(), [&](QChar c) { return letter(c) || (c >= u'0' && c <= u'9'); });
    return bare ? key : QelJSON::quote(key);
}

} // namespace

std::optional<QString> Suggestions::firstMatch() const
{
    // With nothing typed after the dot there is no match, so no key is singled out before the
    // first character. Otherwise case is ignored: "CU" finds "customer".
    if (partial.isEmpty())
        return std::nullopt;
    const QString wanted = partial.toLower();
    for (const Key &key : keys) {
        if (key.name.toLower().startsWith(wanted))
            return key.name;
    }
    return std::nullopt;
}

bool operator==(const Suggestions &a, const Suggestions &b)
{
    // The prefix needs no comparison of its own, because the title is built from it.
    if (a.title != b.title || a.partial != b.partial || a.functions != b.functions || a.keys.size() != b.keys.size())
        return false;
    for (qsizetype i = 0; i < a.keys.size(); ++i) {
        if (a.keys[i].name != b.keys[i].name)
            return false;
    }
    return true;
}

std::optional<Suggestions> suggestions(const std::optional<QelJSON> &root, const QString &query)
{
    if (!root)
        return std::nullopt;
    // Working by grapheme rather than by QChar means a "." carrying a combining mark is not taken
    // for the separator. The bounds are string offsets, so they can be used directly for slicing
    // below.
    const QList<qsizetype> bounds = HostPlatform::Text::graphemeBoundaries(query);
    qsizetype dot = -1;
    for (qsizetype i = bounds.size() - 1; i > 0; --i) {
        if (QStringView(query).sliced(bounds[i - 1], bounds[i] - bounds[i - 1]) == u".") {
            dot = i - 1;
            break;
        }
    }
    if (dot < 0)
        return std::nullopt;
    // Anything but key characters after the dot means the user is past naming a key: "$.items[0]"
    // and "$.n.sum()" both stop here, while "$.orders[*].cu" goes on with prefix "$.orders[*]" and
    // partial "cu".
    for (qsizetype i = dot + 1; i + 1 < bounds.size(); ++i) {
        if (!isKeyCharacter(QStringView(query).sliced(bounds[i], bounds[i + 1] - bounds[i])))
            return std::nullopt;
    }
    Suggestions made;
    made.partial = query.sliced(bounds[dot] + 1);
    made.prefix = query.first(bounds[dot]);
    // The last dot belongs to a "..", as in "$..na", and what stands before it is not a complete
    // path.
    if (made.prefix.endsWith(u'.'))
        return std::nullopt;
    if (made.prefix.isEmpty())
        made.prefix = QStringLiteral("$");
    // A prefix that fails to parse and one that matches nothing are treated alike: there is
    // nothing to suggest.
    const auto values = QelJSONPath::values(made.prefix, *root);
    if (!values || values->isEmpty())
        return std::nullopt;
    QSet<QString> seen;
    // A key found in several sampled values is listed once, at its first appearance and with the
    // type it has there.
    for (qsizetype i = 0; i < std::min(values->size(), sampledValues); ++i) {
        for (const QelJSON::Member &member : (*values)[i].members()) {
            const QString name = member.key.toString();
            if (seen.contains(name))
                continue;
            seen.insert(name);
            made.keys.append({name, typeWord(member.value)});
        }
    }
    // The typed key is already complete, so there is nothing left to complete, even if longer keys
    // begin with it.
    if (seen.contains(made.partial))
        return std::nullopt;
    // Aggregates make sense over several matches or over one array; the size is that of the full
    // list of values, not of the sample.
    made.functions = values->size() >= 2 || values->front().isArray();
    if (!made.functions && made.keys.isEmpty())
        return std::nullopt;
    made.title = u"Keys at "_qs + made.prefix;
    return made;
}

std::optional<ArrayMember> firstArrayMember(const QelJSON &value)
{
    for (const QelJSON::Member &member : value.members()) {
        if (member.value.isArray() && member.value.size() > 0)
            return ArrayMember{member.key.toString(), member.value.toArray()};
    }
    return std::nullopt;
}

std::optional<QString> deepStringKey(const QelJSON &value, int depth)
{
    // An array is judged by its first element alone, which keeps the search from walking long
    // lists.
    if (value.isArray())
        return value.size() > 0 ? deepStringKey(value.items().front(), depth + 1) : std::nullopt;
    if (!value.isObject())
        return std::nullopt;
    // Arrays count as levels too. In {"orders":[{"customer":{"name":"Ann"}}]} the root is 0, the
    // array 1, its element 2 and the customer 3, so "name" is the answer. Strings nearer the root
    // are passed over, as a ".." query would show little there.
    if (depth >= 3) {
        if (auto key = firstPlainMember(value, QelJSON::Kind::String))
            return key;
    }
    for (const QelJSON::Member &member : value.members()) {
        if (auto key = deepStringKey(member.value, depth + 1))
            return key;
    }
    return std::nullopt;
}

QList<QelTryExample> examples(const QelJSON &root, bool jmes)
{
    QList<QelTryExample> made;
    // JMESPath has no ".." operator, so this example is made for JSONPath only.
    const auto deep = [&] {
        if (jmes)
            return;
        if (const auto key = deepStringKey(root))
            made.append({u"$.."_qs + *key, u"Every "_qs + *key + u", any depth"_qs});
    };
    // A key that is not plain is treated like no array at all, since the JSONPath examples below
    // write it bare after "$.".
    const auto member = firstArrayMember(root);
    if (!member || !QelStructuredDiff::isPlainPathKey(member->key)) {
        // In JMESPath "*" takes an object's values and "[*]" an array's elements.
        made.append({jmes ? (root.isArray() ? u"[*]"_qs : u"*"_qs) : u"$.*"_qs, QStringLiteral("Every top-level value")});
        if (jmes && root.isArray()) {
            made.append({QStringLiteral("length(@)"), QStringLiteral("How many top-level values")});
        } else if (jmes) {
            made.append({QStringLiteral("keys(@)"), QStringLiteral("Top-level keys")});
        } else {
            deep();
            made.append({QStringLiteral("$.length()"), QStringLiteral("How many top-level values")});
        }
        return made;
    }
    const QString &k = member->key;
    const QString s = singular(k);
    const QelJSON &first = member->elements.front();
    // The member names come from the first element only; the threshold below uses the numbers of
    // all elements.
    if (const auto m = firstPlainMember(first, QelJSON::Kind::String)) {
        made.append({jmes ? jmesName(k) + u"[*]."_qs + jmesName(*m) : u"$."_qs + k + u"[*]."_qs + *m,
                     u"All "_qs + s + u' ' + (*m == u"id" ? u"IDs"_qs : *m + u's')});
    }
    if (const auto n = firstPlainMember(first, QelJSON::Kind::Number)) {
        // For "orders" with totals averaging 250 this makes "$.orders[?(@.total > 200)]", or
        // "orders[?total > `200`]" in JMESPath, where a number literal stands in backticks. Both
        // are labelled "Orders over 200".
        if (const auto v = threshold(member->elements, *n)) {
            const QString number = QString::number(*v);
            const QString query = jmes ? jmesName(k) + u"[?"_qs + jmesName(*n) + u" > `"_qs + number + u"`]"_qs
                                       : u"$."_qs + k + u"[?(@."_qs + *n + u" > "_qs + number + u")]"_qs;
            made.append({query, k.front().toUpper() + k.sliced(1) + u" over "_qs + number});
        }
    }
    deep();
    made.append({jmes ? u"length("_qs + jmesName(k) + u')' : u"$."_qs + k + u".length()"_qs, u"How many "_qs + k});
    return made;
}

} // namespace DesktopWorkspace::QelJSONQueryTool
