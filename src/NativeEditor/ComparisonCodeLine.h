#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace NativeEditor {

// One line of one side of a comparison. The caller pairs the two sides by index; a row with no
// counterpart is given as a line without number and with empty text.
struct ComparisonCodeLine {
    enum class Change { unchanged, added, removed };
    // A half-open range of UTF-16 offsets into `text`.
    struct Range {
        qsizetype start = 0;
        qsizetype end = 0;
        friend bool operator==(const Range&, const Range&) = default;
    };

    std::optional<int> number; // shown in the gutter; none for filler rows
    QString text;              // without its line break
    Change change = Change::unchanged;
    // Parts of `text` to emphasise; none means the whole line, an empty list no inner emphasis.
    std::optional<QList<Range>> highlights;

    friend bool operator==(const ComparisonCodeLine&, const ComparisonCodeLine&) = default;
};

} // namespace NativeEditor
