/*
 * Turns two texts into one DiffResult holding all that the views draw. DiffResult::make runs the
 * stages in order: the snapshot, the change items, the counts taken from those items, the line
 * totals, and last the two measured side lists. Each stage reads what an earlier one stored in the
 * result, so the order matters. Cancellation is checked between stages and leaves by exception, so
 * a half-built result never reaches the caller.
 */
#include "DiffFeature/Tool/DiffResult.h"

#include "HostPlatform/Cancellation.h"

#include <algorithm>
#include <thread>

namespace DiffFeature {

namespace {

ChangeKind changeKind(JSONSemanticDiff::Change::Kind kind)
{
    switch (kind) {
    case JSONSemanticDiff::Change::Kind::added: return ChangeKind::added;
    case JSONSemanticDiff::Change::Kind::removed: return ChangeKind::removed;
    case JSONSemanticDiff::Change::Kind::changed: return ChangeKind::changed;
    }
    return ChangeKind::changed;
}

NativeEditor::ComparisonCodeLine::Change comparisonChange(TextDiff::Kind kind)
{
    using Change = NativeEditor::ComparisonCodeLine::Change;
    switch (kind) {
    case TextDiff::Kind::equal: return Change::unchanged;
    case TextDiff::Kind::removed: return Change::removed;
    case TextDiff::Kind::added: return Change::added;
    }
    return Change::unchanged;
}

NativeEditor::ComparisonCodeLine comparisonLine(const TextDiffSnapshot &snapshot,
                                                const TextDiff::Line *line, bool oldSide)
{
    // A row without a line on this side becomes a default-built filler, which keeps the other
    // side's line level with it.
    if (!line)
        return {};
    NativeEditor::ComparisonCodeLine result;
    const std::optional<qint64> number = oldSide ? line->oldNumber : line->newNumber;
    // Line numbers are 64-bit here and int in the editor's line, so a larger one is held at the
    // int maximum instead of wrapping to a negative number.
    if (number)
        result.number = int(std::min<qint64>(*number, std::numeric_limits<int>::max()));
    result.text = line->text;
    result.change = comparisonChange(line->kind);
    // Only the lines of a changed pair are highlighted.
    if (line->kind == TextDiff::Kind::equal)
        return result;
    // A changed line without an entry keeps the default highlights; this function does not mark
    // the whole line as DiffPalette::unifiedHighlightRanges does.
    const auto entry = snapshot.highlights.constFind(line->id);
    if (entry != snapshot.highlights.cend()) {
        QList<NativeEditor::ComparisonCodeLine::Range> ranges;
        ranges.reserve(entry->size());
        for (const TextRange &range : *entry)
            ranges.append({qsizetype(range.start), qsizetype(range.end)});
        result.highlights = std::move(ranges);
    }
    return result;
}

} // namespace

QList<ChangeItem> changeItems(const TextDiffSnapshot &snapshot)
{
    QList<ChangeItem> items;
    // The semantic changes replace the line list altogether; the two kinds of item are never
    // mixed, so an id is unique only within its own kind of list.
    if (snapshot.semantic) {
        items.reserve(snapshot.semantic->changes.size());
        for (const JSONSemanticDiff::Change &change : snapshot.semantic->changes)
            items.append({change.id, change.path, changeKind(change.kind), change.oldValue, change.newValue});
        return items;
    }
    for (const TextDiff::Line &line : snapshot.comparison.lines) {
        if (line.kind == TextDiff::Kind::equal)
            continue;
        const qint64 number = line.oldNumber.value_or(line.newNumber.value_or(0));
        // The item starts as added, so the else branch below has only the text to fill in. Line
        // items are never of kind changed: an edited line shows as a removed item and an added
        // one.
        ChangeItem item{line.id, u"Line "_qs + QString::number(number), ChangeKind::added, {}, {}};
        if (line.kind == TextDiff::Kind::removed) {
            item.kind = ChangeKind::removed;
            item.before = line.text;
        } else {
            item.after = line.text;
        }
        items.append(std::move(item));
    }
    return items;
}

ChangeCounts changeCounts(const TextDiffSnapshot &snapshot, const QList<ChangeItem> &items)
{
    ChangeCounts counts;
    for (const ChangeItem &item : items) {
        switch (item.kind) {
        case ChangeKind::changed: ++counts.changed; break;
        case ChangeKind::added: ++counts.added; break;
        case ChangeKind::removed: ++counts.removed; break;
        }
    }
    if (snapshot.semantic) {
        // Removed items are not subtracted: 10 leaves with 2 changed, 1 added and 3 removed leave
        // 7 unchanged. The floor of 0 keeps the counter from going negative when the items
        // outnumber the leaves.
        counts.unchanged = std::max<qint64>(0, snapshot.jsonLeafCount - counts.changed - counts.added);
    } else {
        counts.unchanged = std::count_if(snapshot.comparison.lines.cbegin(), snapshot.comparison.lines.cend(),
                                         [](const TextDiff::Line &line) { return line.kind == TextDiff::Kind::equal; });
    }
    return counts;
}

namespace {

ComparisonLines side(const TextDiffSnapshot &snapshot, bool oldSide)
{
    ComparisonLines lines;
    // Both sides walk the same rows, so the two lists have equal length and index i means the same
    // row in each.
    lines.reserve(snapshot.rows.size());
    for (const TextDiffSnapshot::Row &row : snapshot.rows)
        lines.append(comparisonLine(snapshot, oldSide ? row.oldLine : row.newLine, oldSide));
    return lines;
}

} // namespace

std::pair<ComparisonLines, ComparisonLines> splitLists(const TextDiffSnapshot &snapshot)
{
    // The sides share nothing but the snapshot they read; a large one builds them side by side.
    if (snapshot.rows.size() < 50'000)
        return {side(snapshot, true), side(snapshot, false)};
    ComparisonLines right;
    // The new thread writes only `right` and this one only `left`. The join must come before
    // `right` is read, and before it goes out of scope.
    std::thread other([&] { right = side(snapshot, false); });
    ComparisonLines left = side(snapshot, true);
    other.join();
    return {std::move(left), std::move(right)};
}

DiffResult DiffResult::make(const QString &a, const QString &b)
{
    DiffResult result;
    result.snapshot = TextDiffSnapshot::make(a, b);
    HostPlatform::checkCancellation();
    result.changes = changeItems(result.snapshot);
    result.counts = changeCounts(result.snapshot, result.changes);
    for (const TextDiff::Line &line : result.snapshot.comparison.lines) {
        // The comparison adds 0 or 1. These totals count lines even when the change items are JSON
        // changes, so they can differ from the counts above.
        result.addedLines += line.kind == TextDiff::Kind::added;
        result.removedLines += line.kind == TextDiff::Kind::removed;
        result.longestLine = std::max(result.longestLine, line.text.size());
    }
    HostPlatform::checkCancellation();
    auto [left, right] = splitLists(result.snapshot);
    HostPlatform::checkCancellation();
    // The lists are moved in and must not be read afterwards. Both sides are measured in one call,
    // and the tie stores the returned pair in the two fields.
    std::tie(result.left, result.right) = NativeEditor::ComparisonSide::measure(std::move(left), std::move(right));
    return result;
}

} // namespace DiffFeature
