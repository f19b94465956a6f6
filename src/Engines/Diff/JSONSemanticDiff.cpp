#include "Engines/Diff/JSONSemanticDiff.h"

#include <map>

#include <cmath>

namespace DiffFeature {

using HostPlatform::JsonMember;
using HostPlatform::JsonSerialization;
using HostPlatform::JsonValue;

namespace {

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
                a = a >= 0xE000 ? a - 0x800 : a + 0x2000;
                b = b >= 0xE000 ? b - 0x800 : b + 0x2000;
            }
            return a < b;
        }
        return left.size() < right.size();
    }
};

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
    const double real = left.isReal() ? left.toDouble() : right.toDouble();
    // Exact: an integer equals a double only when the double is that very integer.
    if (!std::isfinite(real) || std::trunc(real) != real || real < -9.2233720368547758e18
        || real >= 9.2233720368547758e18)
        return false;
    return qint64(real) == integer;
}

} // namespace

QString JSONSemanticDiff::render(const JsonValue &value)
{
    using HostPlatform::JsonWritingOption;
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
    auto append = [&changes](const QString &at, Change::Kind kind, std::optional<QString> before,
                             std::optional<QString> after) {
        changes.append(Change{qint64(changes.size()), at.isEmpty() ? QStringLiteral("/") : at, kind,
                              std::move(before), std::move(after)});
    };

    if (oldValue.isObject() && newValue.isObject()) {
        // Keys are matched under canonical equivalence, as texts are everywhere else.
        std::map<QString, std::pair<const JsonMember *, const JsonMember *>, ScalarOrder> keys;
        for (const JsonMember &member : oldValue.toObject())
            keys[canonical(member.key)].first = &member;
        for (const JsonMember &member : newValue.toObject())
            keys[canonical(member.key)].second = &member;
        for (const auto &[key, members] : keys) {
            const auto [before, after] = members;
            const QString child = path + u'/' + escapedKey(before ? before->key : after->key);
            if (before && after)
                compare(before->value, after->value, child, changes);
            else if (before)
                append(child, Change::Kind::removed, render(before->value), std::nullopt);
            else
                append(child, Change::Kind::added, std::nullopt, render(after->value));
        }
        return;
    }
    if (oldValue.isArray() && newValue.isArray()) {
        const JsonValue::Array &before = oldValue.toArray();
        const JsonValue::Array &after = newValue.toArray();
        const qsizetype count = std::max(before.size(), after.size());
        for (qsizetype i = 0; i < count; ++i) {
            const QString child = path + u'/' + QString::number(i);
            if (i < before.size() && i < after.size())
                compare(before[i], after[i], child, changes);
            else if (i < before.size())
                append(child, Change::Kind::removed, render(before[i]), std::nullopt);
            else
                append(child, Change::Kind::added, std::nullopt, render(after[i]));
        }
        return;
    }
    const bool oldNumeric = oldValue.isNumber() || oldValue.isBool();
    const bool newNumeric = newValue.isNumber() || newValue.isBool();
    bool same = false;
    if (oldNumeric && newNumeric) {
        if (oldValue.isBool() && newValue.isBool())
            same = oldValue.toBool() == newValue.toBool();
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
        append(path, Change::Kind::changed, render(oldValue), render(newValue));
}

std::expected<JSONSemanticDiff, HostPlatform::JsonError> JSONSemanticDiff::make(QStringView oldText,
                                                                                QStringView newText)
{
    using HostPlatform::JsonReadingOption;
    // The reader refuses documents nested deeper than its limit, so the walk below is
    // bounded too.
    auto before = JsonSerialization::read(QByteArrayView(oldText.toUtf8()), JsonReadingOption::fragmentsAllowed);
    if (!before)
        return std::unexpected(before.error());
    auto after = JsonSerialization::read(QByteArrayView(newText.toUtf8()), JsonReadingOption::fragmentsAllowed);
    if (!after)
        return std::unexpected(after.error());
    JSONSemanticDiff diff;
    compare(*before, *after, QString(), diff.changes);
    return diff;
}

} // namespace DiffFeature
