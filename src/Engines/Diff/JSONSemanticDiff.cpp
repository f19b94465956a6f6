/*
 * Compares two JSON documents by meaning and lists each difference with its path and its text
 * before and after. make reads each text twice: the platform reader supplies the structure and the
 * errors, QelJSON the exact digits of numbers. compareExactly walks both structures in step,
 * carrying the matching exact values along, and appends to one shared list. compare starts the
 * same walk from values already parsed, where no exact digits are at hand.
 */
#include "Engines/Diff/JSONSemanticDiff.h"

#include "Engines/JSON/QelJSON.h"

#include <map>

#include <cmath>

namespace DiffFeature {

using HostPlatform::JsonMember;
using HostPlatform::JsonSerialization;
using HostPlatform::JsonValue;

namespace {

// Texts below U+0300 are already in composed form, so they are returned without normalizing. An
// "e" followed by U+0301 becomes the single character "é", making both spellings equal.
QString canonical(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x300)
            return text.normalized(QString::NormalizationForm_C);
    }
    return text;
}

// Orders texts by their Unicode scalar values (UTF-16 order differs above U+FFFF).
struct ScalarOrder
{
    // Compares at the first differing unit; if there is none, the shorter text comes first. It
    // serves as the map's ordering, so it must remain a strict weak order.
    bool operator()(const QString &left, const QString &right) const
    {
        const qsizetype count = std::min(left.size(), right.size());
        for (qsizetype i = 0; i < count; ++i) {
            char16_t a = left[i].unicode();
            char16_t b = right[i].unicode();
            if (a == b)
                continue;
            // Surrogates stand for code points above every other UTF-16 unit.
            if (a >= 0xD800 && b >= 0xD800) {
                // The shift moves surrogates above the rest: U+FFFF becomes 0xF7FF, while the
                // lowest surrogate, 0xD800, becomes 0xF800. Units from 0xE000 move down to fill
                // the gap and keep their own order.
                a = a >= 0xE000 ? a - 0x800 : a + 0x2000;
                b = b >= 0xE000 ? b - 0x800 : b + 0x2000;
            }
            return a < b;
        }
        return left.size() < right.size();
    }
};

// "~" has to be replaced first. "a/b" becomes "a~1b"; in the reverse order the new "~" would be
// escaped again, giving "a~01b".
QString escapedKey(const QString &key)
{
    QString step = key;
    step.replace(u'~', QStringLiteral("~0"));
    step.replace(u'/', QStringLiteral("~1"));
    return step;
}

bool numbersEqual(const JsonValue &left, const JsonValue &right)
{
    if (left.isInteger() && right.isInteger())
        return left.toInteger() == right.toInteger();
    if (left.isReal() && right.isReal())
        return left.toDouble() == right.toDouble();
    const qint64 integer = left.isInteger() ? left.toInteger() : right.toInteger();
    // One side is an integer and the other a real by now. The range test includes -2^63 but
    // excludes 2^63, which qint64 cannot hold, so the cast after it is defined. 1 equals 1.0, but
    // not 1.5.
    const double real = left.isReal() ? left.toDouble() : right.toDouble();
    // Exact: an integer equals a double only when the double is that very integer.
    if (!std::isfinite(real) || std::trunc(real) != real || real < -9.2233720368547758e18
        || real >= 9.2233720368547758e18)
        return false;
    return qint64(real) == integer;
}

// The same place in the tools' JSON value, which keeps a number's digits where the platform
// value keeps only its double: two 20-digit ids that round alike are still two numbers.
struct Exact
{
    // Borrowed from a tree that must outlive the walk. Null means the exact value is unknown;
    // member() and item() pass null on, so the walk needs no checks of its own.
    const DesktopWorkspace::QelJSON *value = nullptr;

    Exact member(const QString &key) const { return {value && value->isObject() ? value->find(key) : nullptr}; }
    Exact item(qsizetype index) const
    {
        return {value && value->isArray() && index < value->size() ? &value->items()[size_t(index)] : nullptr};
    }
    bool isNumber() const { return value && value->isNumber(); }
};

// The original digits are used only if both trees see a number here; otherwise the platform value
// is rendered.
QString rendered(const JsonValue &value, Exact exact)
{
    return exact.isNumber() && value.isNumber() ? exact.value->numberText() : JSONSemanticDiff::render(value);
}

void compareExactly(const JsonValue &oldValue, const JsonValue &newValue, Exact oldExact, Exact newExact,
                    const QString &path, QList<JSONSemanticDiff::Change> &changes)
{
    using Change = JSONSemanticDiff::Change;
    auto append = [&changes](const QString &at, Change::Kind kind, std::optional<QString> before,
                             std::optional<QString> after) {
        // The id is the change's position, so changes may only be appended. The root's empty path
        // is shown as "/".
        changes.append(Change{qint64(changes.size()), at.isEmpty() ? QStringLiteral("/") : at, kind,
                              std::move(before), std::move(after)});
    };

    if (oldValue.isObject() && newValue.isObject()) {
        // Keys are matched under canonical equivalence, as texts are everywhere else.
        std::map<QString, std::pair<const JsonMember *, const JsonMember *>, ScalarOrder> keys;
        for (const JsonMember &member : oldValue.toObject())
            keys[canonical(member.key)].first = &member;
        // Keys that become equal within one document share an entry, and the last one is compared.
        for (const JsonMember &member : newValue.toObject())
            keys[canonical(member.key)].second = &member;
        // Changes come out in key order, not document order. If the two spellings differ, the path
        // shows the old one, while each exact tree is searched with its own.
        for (const auto &[key, members] : keys) {
            const auto [before, after] = members;
            const QString child = path + u'/' + escapedKey(before ? before->key : after->key);
            if (before && after)
                compareExactly(before->value, after->value, oldExact.member(before->key), newExact.member(after->key),
                               child, changes);
            else if (before)
                append(child, Change::Kind::removed, rendered(before->value, oldExact.member(before->key)), std::nullopt);
            else
                append(child, Change::Kind::added, std::nullopt, rendered(after->value, newExact.member(after->key)));
        }
        return;
    }
    if (oldValue.isArray() && newValue.isArray()) {
        const JsonValue::Array &before = oldValue.toArray();
        const JsonValue::Array &after = newValue.toArray();
        const qsizetype count = std::max(before.size(), after.size());
        // Items are matched by index, with no search for moved ones. [1,2] against [0,1,2] gives a
        // change at /0, a change at /1 and an addition at /2.
        for (qsizetype i = 0; i < count; ++i) {
            const QString child = path + u'/' + QString::number(i);
            if (i < before.size() && i < after.size())
                compareExactly(before[i], after[i], oldExact.item(i), newExact.item(i), child, changes);
            else if (i < before.size())
                append(child, Change::Kind::removed, rendered(before[i], oldExact.item(i)), std::nullopt);
            else
                append(child, Change::Kind::added, std::nullopt, rendered(after[i], newExact.item(i)));
        }
        return;
    }
    // Values of different kinds, such as an object and an array, end up here and are reported as
    // one change without descending. A boolean never equals a number, so true and 1 differ. Exact
    // digits decide between numbers when both sides have them, otherwise numbersEqual does.
    const bool oldNumeric = oldValue.isNumber() || oldValue.isBool();
    const bool newNumeric = newValue.isNumber() || newValue.isBool();
    bool same = false;
    if (oldNumeric && newNumeric) {
        if (oldValue.isBool() && newValue.isBool())
            same = oldValue.toBool() == newValue.toBool();
        else if (oldExact.isNumber() && newExact.isNumber())
            same = *oldExact.value == *newExact.value;
        else if (!oldValue.isBool() && !newValue.isBool())
            same = numbersEqual(oldValue, newValue);
    } else if (oldValue.isString() && newValue.isString()) {
        const QString before = oldValue.toString();
        const QString after = newValue.toString();
        same = before == after || canonical(before) == canonical(after);
    } else if (oldValue.isNull() && newValue.isNull()) {
        same = true;
    }
    if (!same)
        append(path, Change::Kind::changed, rendered(oldValue, oldExact), rendered(newValue, newExact));
}

} // namespace

QString JSONSemanticDiff::render(const JsonValue &value)
{
    using HostPlatform::JsonWritingOption;
    // Sorted keys make the text independent of the order in which the members were written.
    if (auto text = JsonSerialization::writeText(value, JsonWritingOption::sortedKeys | JsonWritingOption::fragmentsAllowed))
        return *text;
    // Only a value the writer refuses (NaN, infinity) gets here.
    if (value.isReal())
        return QString::number(value.toDouble());
    return QString();
}

void JSONSemanticDiff::compare(const JsonValue &oldValue, const JsonValue &newValue, const QString &path,
                               QList<Change> &changes)
{
    // With empty exact values, numbers are compared and rendered from the platform values alone.
    compareExactly(oldValue, newValue, {}, {}, path, changes);
}

std::expected<JSONSemanticDiff, HostPlatform::JsonError> JSONSemanticDiff::make(QStringView oldText,
                                                                                QStringView newText)
{
    using HostPlatform::JsonReadingOption;
    // The reader refuses documents nested deeper than its limit, so the walk below is
    // bounded too.
    auto before = JsonSerialization::read(QByteArrayView(oldText.toUtf8()), JsonReadingOption::fragmentsAllowed);
    // If both texts are invalid, the error of the old one is returned.
    if (!before)
        return std::unexpected(before.error());
    auto after = JsonSerialization::read(QByteArrayView(newText.toUtf8()), JsonReadingOption::fragmentsAllowed);
    if (!after)
        return std::unexpected(after.error());
    // A failed exact parse is not an error: its pointer stays null and the walk uses the
    // platform's numbers. Both results must live until compareExactly returns, as it holds
    // pointers into them.
    const auto exactBefore = DesktopWorkspace::QelJSON::parse(oldText);
    const auto exactAfter = DesktopWorkspace::QelJSON::parse(newText);
    JSONSemanticDiff diff;
    compareExactly(*before, *after, {exactBefore ? &*exactBefore : nullptr}, {exactAfter ? &*exactAfter : nullptr},
                   QString(), diff.changes);
    return diff;
}

} // namespace DiffFeature
