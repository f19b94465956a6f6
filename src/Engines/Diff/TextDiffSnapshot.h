#pragma once

#include "Engines/Diff/JSONSemanticDiff.h"
#include "Engines/Diff/LineHighlights.h"
#include "Engines/Diff/TextDiff.h"

#include <QHash>
#include <QList>
#include <QStringView>

#include <optional>

namespace DiffFeature {

// Everything a comparison view needs about two texts, computed once off the main
// thread: the line diff, the structural diff when both texts are JSON, side-by-side
// rows, in-line highlights of changed line pairs within a work budget, and the number
// of leaves of the new text read as JSON. Rows point into the line diff, so a snapshot
// moves but is never copied.
struct TextDiffSnapshot
{
    struct Row
    {
        qint64 id = 0;                            // index in `rows`
        const TextDiff::Line *oldLine = nullptr;  // in `comparison.lines`; null when the row only adds
        const TextDiff::Line *newLine = nullptr;  // in `comparison.lines`; null when the row only removes
    };

    TextDiffSnapshot() = default;
    TextDiffSnapshot(TextDiffSnapshot &&) = default;
    TextDiffSnapshot &operator=(TextDiffSnapshot &&) = default;
    TextDiffSnapshot(const TextDiffSnapshot &) = delete;
    TextDiffSnapshot &operator=(const TextDiffSnapshot &) = delete;

    TextDiff comparison; // whitespace significant
    std::optional<JSONSemanticDiff> semantic;
    QList<Row> rows;
    // By TextDiff::Line id; both lines of every highlighted pair have an entry.
    QHash<qint64, QList<TextRange>> highlights;
    // The line diff was simplified, or some pair was highlighted coarsely or not at all.
    bool isDetailSimplified = false;
    qint64 jsonLeafCount = 0; // of the new text; 0 when it is not JSON

    // Throws HostPlatform::Cancelled when the current task is cancelled.
    static TextDiffSnapshot make(const QString &oldText, const QString &newText);
    static TextDiffSnapshot make(QStringView oldText, QStringView newText)
    {
        return make(oldText.toString(), newText.toString());
    }

    // Pairs whose two texts together are longer are not highlighted.
    static constexpr qint64 pairLengthLimit = 8'192;
    // UTF-16 code units of highlighted pairs per snapshot.
    static constexpr qint64 highlightBudget = 1'000'000;
};

// Strings, numbers, booleans and nulls of a JSON text; 0 when it is not JSON.
qint64 countJSONLeaves(QStringView text);

} // namespace DiffFeature
