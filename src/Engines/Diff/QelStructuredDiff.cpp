/*
 * Compares two parsed documents value by value and lists what was added, removed or changed, each
 * with its path. document() and csvDocument() turn text into the QelJSON trees that changes()
 * takes, or into a failure that starts with the caller's label. changes() runs a last-in,
 * first-out work list: a pair of containers is replaced by tasks for its children, and a pair of
 * other values is settled on the spot. The tasks point into both trees, so these must stay alive
 * and unmodified during the call.
 */
#include "Engines/Diff/QelStructuredDiff.h"

#include "Engines/CSV/QelCSVRecords.h"
#include "Engines/CSV/QelCSVTable.h"
#include "Engines/Conversion/QelDataFormat.h"
#include "Engines/JSON/QelPathKey.h"
#include "HostPlatform/Cancellation.h"
#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <variant>
#include <vector>

namespace DesktopWorkspace {

namespace {

using Change = QelStructuredDiff::Change;
using Kind = QelStructuredDiff::Kind;

// Keys are equal when canonically equivalent, as values are; the index hashes the
// composed form so that equal keys meet in one bucket.
QString indexKey(const QString &key)
{
    // ASCII text is its own composed form, so normalizing is skipped for it. "é" written as U+00E9
    // and as "e" plus U+0301 gives one index key. Use the result for lookup only: paths and
    // reported key lists take the key as written.
    return HostPlatform::Text::isAscii(key) ? key : key.normalized(QString::NormalizationForm_C);
}

// Where a task's value sits: a step below the path of a container being descended
// (kept in the path arena), or, with `self`, that container's own path. Paths are
// only written out for containers and for changes, not for every equal field.
struct Location
{
    // An index, not a pointer, because the arena may move its strings as it grows.
    qsizetype parent = -1; // index into the path arena; -1 for the root path
    const QelJSON::Key *key = nullptr; // member step, else element step by `index`
    qsizetype index = 0;
    bool self = false;
};

// Two values still to be compared. Both pointers are borrowed from the trees given to changes().
struct Compare
{
    const QelJSON *oldValue;
    const QelJSON *newValue;
    Location location;
};

// A change already decided but waiting for its turn in the output. An added value has no oldValue,
// a removed one no newValue; a key order change has both.
struct Emit
{
    Kind kind;
    Location location;
    std::optional<QelJSON> oldValue;
    std::optional<QelJSON> newValue;
};

using Task = std::variant<Compare, Emit>;

} // namespace

bool QelStructuredDiff::isPlainPathKey(QStringView key)
{
    if (key.isEmpty())
        return false;
    const char16_t first = key[0].unicode();
    // The first character must be an ASCII letter, "_" or "$" whatever follows, so "1st" is
    // refused here and memberPath() writes it in brackets.
    if (!((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z') || first == '_' || first == '$'))
        return false;
    const bool ascii = std::all_of(key.begin(), key.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii)
        return !keyNeedsQuoting(key);
    static const HostPlatform::Regex plain(u"^[A-Za-z_$][\\w$]*$");
    return plain.matchesWhole(key);
}

QString QelStructuredDiff::memberPath(const QString &path, const QString &key)
{
    if (isPlainPathKey(key))
        return path + QLatin1Char('.') + key;
    return path + QLatin1Char('[') + QelJSON::quote(key) + QLatin1Char(']');
}

QList<Change> QelStructuredDiff::changes(const QelJSON &oldRoot, const QelJSON &newRoot, const QString &rootPath,
                                         bool keyOrder)
{
    QList<Change> result;
    QList<QString> arena; // paths of the containers descended so far
    const auto pathOf = [&](const Location &location) -> QString {
        const QString &base = location.parent < 0 ? rootPath : arena[location.parent];
        if (location.self)
            return base;
        if (location.key)
            return memberPath(base, *location.key);
        // With root path "$", comparing [[1,2]] with [[1,3]] stores "$" at arena index 0 and
        // "$[0]" at 1. The differing element has parent 1 and index 1, which gives "$[0][1]".
        return base + QLatin1Char('[') + QString::number(location.index) + QLatin1Char(']');
    };

    // An explicit work list in place of recursion: no depth can exhaust the stack. Tasks
    // are pushed in reverse so that changes come out in document order.
    std::vector<Task> work;
    work.emplace_back(Compare{&oldRoot, &newRoot, Location{-1, nullptr, 0, true}});
    quint64 steps = 0;
    QList<QString> newKeys, oldIndexKeys;
    while (!work.empty()) {
        Task task = std::move(work.back());
        work.pop_back();
        if (auto *emit = std::get_if<Emit>(&task)) {
            result.append(Change{pathOf(emit->location), emit->kind, std::move(emit->oldValue), std::move(emit->newValue)});
            continue;
        }
        // Polls once in 65,536 comparisons; Emit tasks are not counted.
        if ((++steps & 0xffff) == 0)
            HostPlatform::checkCancellation();
        const Compare compare = std::get<Compare>(task);
        const QelJSON *oldValue = compare.oldValue;
        const QelJSON *newValue = compare.newValue;
        const bool arrays = oldValue->isArray() && newValue->isArray();
        const bool objects = oldValue->isObject() && newValue->isObject();
        // Covers scalars and also mismatched kinds: an array against an object is one change
        // carrying both whole values, with no descent into either.
        if (!arrays && !objects) {
            if (!(*oldValue == *newValue))
                result.append(Change{pathOf(compare.location), Kind::changed, *oldValue, *newValue});
            continue;
        }
        if (oldValue->size() == 0 && newValue->size() == 0)
            continue;
        // Taken before the append, so it is the index this container's path is about to get; the
        // children pushed below name it as their parent.
        const qsizetype self = arena.size();
        arena.append(pathOf(compare.location));

        if (arrays) {
            const auto oldItems = oldValue->items();
            const auto newItems = newValue->items();
            const size_t count = std::max(oldItems.size(), newItems.size());
            // Elements are matched by position alone: [1,2] against [2] reports index 0 as changed
            // from 1 to 2 and index 1 as removed. Surplus elements are queued rather than appended
            // to the result, because the comparisons of lower indexes have not run yet and their
            // changes must come first.
            for (size_t i = count; i-- > 0;) {
                const Location child{self, nullptr, qsizetype(i)};
                if (i < oldItems.size() && i < newItems.size())
                    work.emplace_back(Compare{&oldItems[i], &newItems[i], child});
                else if (i < oldItems.size())
                    work.emplace_back(Emit{Kind::removed, child, oldItems[i], std::nullopt});
                else
                    work.emplace_back(Emit{Kind::added, child, std::nullopt, newItems[i]});
            }
            continue;
        }

        const auto oldMembers = oldValue->members();
        const auto newMembers = newValue->members();

        // The usual case: the same keys in the same order. Each old member then meets
        // the first new member with its key, found among the members before it.
        if (oldMembers.size() == newMembers.size() && oldMembers.size() <= 16) {
            bool sameKeys = true;
            for (size_t i = 0; i < oldMembers.size() && sameKeys; ++i)
                sameKeys = oldMembers[i].key == newMembers[i].key && HostPlatform::Text::isAscii(oldMembers[i].key);
            if (sameKeys) {
                for (size_t i = oldMembers.size(); i-- > 0;) {
                    size_t first = 0;
                    while (newMembers[first].key != oldMembers[i].key)
                        ++first;
                    work.emplace_back(Compare{&oldMembers[i].value, &newMembers[first].value,
                                              Location{self, &oldMembers[i].key}});
                }
                continue;
            }
        }

        // Both lists are reused between objects, so they are cleared first. From here newKeys[i]
        // belongs to newMembers[i], and oldIndexKeys[i] to oldMembers[i].
        newKeys.clear();
        oldIndexKeys.clear();
        for (const QelJSON::Member &member : newMembers)
            newKeys.append(indexKey(member.key));
        QHash<QString, qsizetype> firstInNew;
        firstInNew.reserve(newKeys.size());
        // Backwards, so that the first member with a key is the one that stays.
        for (qsizetype i = newKeys.size(); i-- > 0;)
            firstInNew.insert(newKeys[i], i);
        QSet<QString> oldKeys;
        oldKeys.reserve(qsizetype(oldMembers.size()));
        for (const QelJSON::Member &member : oldMembers) {
            oldIndexKeys.append(indexKey(member.key));
            oldKeys.insert(oldIndexKeys.last());
        }

        // Pushed last-first: the added members, then the old members backwards, then
        // the key order change, which therefore comes out first.
        for (size_t i = newMembers.size(); i-- > 0;) {
            // For old {"a":1,"b":2} and new {"b":2,"c":3}, "c" is pushed first, then "b", then
            // "a". They are popped the other way round: "a" removed, "b" equal and silent, "c"
            // added.
            if (!oldKeys.contains(newKeys[qsizetype(i)]))
                work.emplace_back(Emit{Kind::added, Location{self, &newMembers[i].key}, std::nullopt, newMembers[i].value});
        }
        for (size_t i = oldMembers.size(); i-- > 0;) {
            const auto found = firstInNew.constFind(oldIndexKeys[qsizetype(i)]);
            const Location child{self, &oldMembers[i].key};
            if (found != firstInNew.cend())
                work.emplace_back(Compare{&oldMembers[i].value, &newMembers[size_t(*found)].value, child});
            else
                work.emplace_back(Emit{Kind::removed, child, oldMembers[i].value, std::nullopt});
        }
        if (keyOrder) {
            QelJSON::Array oldOrder, newOrder;
            QList<QString> oldShared, newShared;
            for (size_t i = 0; i < oldMembers.size(); ++i) {
                // Only keys present on both sides count, so adding or removing a member does not
                // by itself look like a reordering.
                if (firstInNew.contains(oldIndexKeys[qsizetype(i)])) {
                    oldOrder.append(QelJSON(oldMembers[i].key));
                    oldShared.append(oldIndexKeys[qsizetype(i)]);
                }
            }
            for (size_t i = 0; i < newMembers.size(); ++i) {
                if (oldKeys.contains(newKeys[qsizetype(i)])) {
                    newOrder.append(QelJSON(newMembers[i].key));
                    newShared.append(newKeys[qsizetype(i)]);
                }
            }
            // Order is judged on the composed keys, while the change shows the keys as written.
            // {"a","b"} against {"b","a"} gives one change at the object's own path, from
            // ["a","b"] to ["b","a"].
            if (oldShared != newShared)
                work.emplace_back(Emit{Kind::changed, Location{self, nullptr, 0, true}, QelJSON(std::move(oldOrder)),
                                       QelJSON(std::move(newOrder))});
        }
    }
    return result;
}

std::expected<QelJSON, QelStructuredDiff::Failure> QelStructuredDiff::document(QStringView text, QStringView label)
{
    const QelDataFormat format = QelDataFormat::detect(text);
    auto value = QelDataFormat::parse(text, format);
    if (!value)
        return std::unexpected(Failure{label.toString() + QStringLiteral(" isn’t valid ") + format.title()
                                       + QStringLiteral(": ") + value.error().message});
    return std::move(*value);
}

std::expected<QelJSON, QelStructuredDiff::Failure> QelStructuredDiff::csvDocument(QStringView text, QStringView label)
{
    auto records = splitCSVRecords(text, QelCSV::sniffDelimiter(text));
    if (!records)
        return std::unexpected(Failure{label.toString() + QStringLiteral(" isn’t valid CSV: ") + records.error().message});
    QelJSON::Array rows;
    // No records at all gives the same empty array as a header with no rows below it.
    if (records->isEmpty())
        return QelJSON(std::move(rows));
    const QStringList header = records->first();
    for (qsizetype r = 1; r < records->size(); ++r) {
        const QStringList &record = records->at(r);
        // Blank records take no row, so a row's index in a path counts the kept records, not the
        // lines of the text.
        if (record.isEmpty() || (record.size() == 1 && record.first().isEmpty()))
            continue;
        QelJSON::Object row;
        row.reserve(header.size());
        // Cells stay strings, and a short record is filled up with empty ones: under the header
        // a,b the record "1" becomes {"a":"1","b":""}.
        for (qsizetype c = 0; c < header.size(); ++c)
            row.append({header[c], QelJSON(c < record.size() ? record[c] : QString())});
        rows.append(QelJSON(std::move(row)));
    }
    return QelJSON(std::move(rows));
}

} // namespace DesktopWorkspace
