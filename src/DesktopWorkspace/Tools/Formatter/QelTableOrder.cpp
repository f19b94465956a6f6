/*
 * Orders table records by one column, reducing each cell to an optional sort value and comparing
 * those. compareRows answers for a single pair and reads both cells on each call, while
 * sortedOrder caches the values first and merges indexes, leaving the records untouched. Both
 * apply the same comparison rules, so a change to one has to be made in the other.
 */
#include "DesktopWorkspace/Tools/Formatter/QelTableOrder.h"

#include "Engines/Text/QelCLocaleNumber.h"

#include <cmath>
#include <limits>
#include <vector>

namespace DesktopWorkspace::QelTableOrder {

namespace {

// Puts mixed types on one scale: true gives 1 and " 12 " gives 12. Text that is no number gives
// NaN, for which "<" is false both ways.
double asNumber(const QelJSON &value)
{
    if (value.isBool())
        return value.toBool() ? 1 : 0;
    if (value.isNumber())
        return value.toNumber();
    // The view points into this local string, which therefore has to outlive it.
    const QString string = value.toString();
    QStringView text = string;
    while (!text.isEmpty() && (text.front() == u' ' || text.front() == u'\t'))
        text = text.sliced(1);
    while (!text.isEmpty() && (text.back() == u' ' || text.back() == u'\t'))
        text.chop(1);
    return cLocaleNumber(text).value_or(std::numeric_limits<double>::quiet_NaN());
}

} // namespace

const QelJSON *member(const Record &record, QStringView column)
{
    const auto members = record.members();
    // Walking from the end makes the first hit the last duplicate: for {"a":1,"a":2} column "a"
    // gives 2.
    for (auto at = members.rbegin(); at != members.rend(); ++at) {
        if (at->key == column)
            return &at->value;
    }
    return nullptr;
}

std::optional<QelJSON> cellValue(const Record &record, const QString &column)
{
    const QelJSON *found = member(record, column);
    if (!found || found->isNull())
        return std::nullopt;
    // As a string, a container then sorts among texts by its JSON.
    if (found->isArray() || found->isObject())
        return QelJSON(found->toJSONText());
    return *found;
}

// Like types compare directly, so the strings "10" and "9" order as text, with "10" first. Only a
// mixed pair goes through asNumber, where true against "3" becomes 1 < 3.
bool cellLess(const QelJSON &a, const QelJSON &b)
{
    if (a.isBool() && b.isBool())
        return !a.toBool() && b.toBool();
    if (a.isString() && b.isString())
        return QStringView(a.toString()).compare(QStringView(b.toString()), Qt::CaseSensitive) < 0;
    if (a.isNumber() && b.isNumber())
        return a.toNumber() < b.toNumber();
    return asNumber(a) < asNumber(b);
}

int compareRows(qsizetype i, qsizetype j, const QString &column, bool ascending, const QList<Record> &records)
{
    const std::optional<QelJSON> e = cellValue(records[i], column);
    const std::optional<QelJSON> f = cellValue(records[j], column);
    // Missing values are settled before the direction is looked at, so descending order cannot
    // move them to the front.
    if (e && !f)
        return -1;
    if (!e && !f)
        return 0;
    if (!e)
        return 1;
    // Equality has to be ruled out first, because below a false "less" is read as "greater".
    if (*e == *f)
        return 0;
    const bool less = cellLess(*e, *f);
    return ascending ? (less ? -1 : 1) : (less ? 1 : -1);
}

QList<qsizetype> sortedOrder(const QList<Record> &records, const QString &column, bool ascending)
{
    // Each record's sort value read once, with its text and its number, not once per
    // comparison: the comparisons then only compare.
    struct Key
    {
        std::optional<QelJSON> value;
        QString text;  // of a string
        double number; // of a boolean or a number, or what a string reads as (NaN for none)
    };
    std::vector<Key> keys;
    keys.reserve(size_t(records.size()));
    for (const Record &record : records) {
        Key key{cellValue(record, column), QString(), 0};
        if (key.value) {
            if (key.value->isString())
                key.text = key.value->toString();
            key.number = asNumber(*key.value);
        }
        keys.push_back(std::move(key));
    }
    // Repeats cellLess on the cached text and number. It dereferences both values, so the caller
    // must have excluded empty ones.
    const auto less = [](const Key &a, const Key &b) {
        const QelJSON &x = *a.value;
        const QelJSON &y = *b.value;
        if (x.isBool() && y.isBool())
            return !x.toBool() && y.toBool();
        if (x.isString() && y.isString())
            return QStringView(a.text).compare(QStringView(b.text), Qt::CaseSensitive) < 0;
        return a.number < b.number;
    };
    const auto before = [&](qsizetype i, qsizetype j) {
        const Key &e = keys[size_t(i)];
        const Key &f = keys[size_t(j)];
        if (e.value && !f.value)
            return true;
        if (!e.value || !f.value || *e.value == *f.value)
            return false;
        // One test serves both directions: ascending, 2 goes before 5 as true == true; descending,
        // 5 goes before 2 as false == false.
        return less(e, f) == ascending;
    };

    std::vector<qsizetype> order(size_t(records.size()));
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = qsizetype(i);
    std::vector<qsizetype> scratch(order.size());
    // Bottom-up merge: a right element moves ahead only when it comes strictly before the
    // left one, so equal and unordered records keep their source order.
    for (size_t width = 1; width < order.size(); width *= 2) {
        // Merges the neighbouring runs [low, middle) and [middle, high). The clamping handles a
        // short tail: with 5 records and width 4 the runs are 0 to 3 and the single index 4.
        for (size_t low = 0; low < order.size(); low += 2 * width) {
            const size_t middle = std::min(low + width, order.size());
            const size_t high = std::min(low + 2 * width, order.size());
            size_t left = low, right = middle, out = low;
            while (left < middle && right < high)
                scratch[out++] = before(order[right], order[left]) ? order[right++] : order[left++];
            while (left < middle)
                scratch[out++] = order[left++];
            while (right < high)
                scratch[out++] = order[right++];
        }
        // The pass has filled every slot of scratch, so the swap makes it the input for the next
        // width.
        order.swap(scratch);
    }
    return QList<qsizetype>(order.begin(), order.end());
}

} // namespace DesktopWorkspace::QelTableOrder
