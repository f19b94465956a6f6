#pragma once

#include "Engines/Diff/TextDiffSnapshot.h"
#include "NativeEditor/ComparisonCodeLine.h"
#include "NativeEditor/ComparisonSide.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace DiffFeature {

enum class ChangeKind { changed, added, removed };

// One row of the change table.
struct ChangeItem
{
    qint64 id = 0;   // the engine's change id, or the line id
    QString path;    // the JSON path, or "Line " and a line number
    ChangeKind kind = ChangeKind::changed;
    std::optional<QString> before; // absent when the entry is only in B
    std::optional<QString> after;  // absent when the entry is only in A

    friend bool operator==(const ChangeItem &, const ChangeItem &) = default;
};

// The four counters above the change table.
struct ChangeCounts
{
    qint64 changed = 0;
    qint64 added = 0;
    qint64 removed = 0;
    qint64 unchanged = 0;

    friend bool operator==(const ChangeCounts &, const ChangeCounts &) = default;
};

using ComparisonLines = QList<NativeEditor::ComparisonCodeLine>;

// JSON changes when both texts were JSON, else the added and removed lines.
QList<ChangeItem> changeItems(const TextDiffSnapshot &snapshot);
ChangeCounts changeCounts(const TextDiffSnapshot &snapshot, const QList<ChangeItem> &items);
// One entry per snapshot row on each side, a filler where the row has no line.
std::pair<ComparisonLines, ComparisonLines> splitLists(const TextDiffSnapshot &snapshot);

// A finished comparison together with everything its views list, so that publishing it
// and switching between the views costs the main thread nothing in proportion to its size.
struct DiffResult
{
    TextDiffSnapshot snapshot;
    QList<ChangeItem> changes;
    ChangeCounts counts;
    // The split lists, measured here so that showing them measures nothing.
    NativeEditor::ComparisonSide left;
    NativeEditor::ComparisonSide right;
    // Of the line comparison, for the badges and the unified list's width.
    qint64 addedLines = 0;
    qint64 removedLines = 0;
    qsizetype longestLine = 0; // UTF-16 units

    // Throws HostPlatform::Cancelled when the current task is cancelled.
    static DiffResult make(const QString &a, const QString &b);
};

} // namespace DiffFeature
