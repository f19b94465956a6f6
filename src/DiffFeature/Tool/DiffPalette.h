#pragma once

#include "Engines/Diff/TextDiffSnapshot.h"
#include "DiffFeature/Tool/DiffResult.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace DiffFeature {

// The change colours of the result views: fixed sRGB values, the same in light and dark.
namespace DiffPalette {

inline const QColor removedText{0xB6, 0x2D, 0x3C};
inline const QColor addedText{0x16, 0x78, 0x3E};
inline const QColor changedText{0xA9, 0x59, 0x09};

// "● Changed", "● Added", "● Removed".
QString badgeText(ChangeKind kind);
QColor kindColor(ChangeKind kind);

struct Counter
{
    QString label;
    QColor bar;
};
// "Changed", "Added", "Removed", "Unchanged", in that order.
const QList<Counter> &counters();

// " " for an equal line, "−" (U+2212) removed, "+" added.
QString unifiedMarker(TextDiff::Kind kind);
QColor unifiedMarkerColor(TextDiff::Kind kind);
// None for an equal line.
std::optional<QColor> unifiedTint(TextDiff::Kind kind);
QColor unifiedHighlight(TextDiff::Kind kind);
// The parts of a unified line drawn on the highlight colour: the line's entry when it has
// one (an empty entry highlights nothing), else the whole of a changed line.
QList<TextRange> unifiedHighlightRanges(const TextDiffSnapshot &snapshot, const TextDiff::Line &line);

} // namespace DiffPalette

} // namespace DiffFeature
