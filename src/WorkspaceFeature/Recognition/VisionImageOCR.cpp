/*
 * Adds the lines of a second reading to a first one without doubling text that both found. Boxes
 * sharing enough area count as the same text whatever their wording, and the base line wins.
 */
#include "WorkspaceFeature/Recognition/VisionImageOCR.h"

#include "HostPlatform/Text.h"

#include <algorithm>

namespace WorkspaceFeature::VisionImageOCR {

namespace {

bool overlapsEnough(const QRectF &a, const QRectF &b)
{
    const double left = std::max(a.x(), b.x());
    const double right = std::min(a.x() + a.width(), b.x() + b.width());
    const double bottom = std::max(minY(a), minY(b));
    const double top = std::min(maxY(a), maxY(b));
    const double width = right - left;
    const double height = top - bottom;
    // Boxes that merely touch share a zero width or height and do not overlap.
    if (!(width > 0) || !(height > 0))
        return false;
    // Measured against the smaller box, so a word inside a long line counts: a 0.1 by 0.1 box
    // within a 1 by 0.1 line is fully covered, though it fills only a tenth of the line.
    const double smaller = std::min(a.width() * a.height(), b.width() * b.height());
    return width * height > 0.3 * smaller;
}

} // namespace

QList<Line> merging(const QList<Line> &base, const QList<Line> &extra)
{
    QList<Line> merged = base;
    for (const Line &line : extra) {
        if (HostPlatform::Text::trimmedSpacesAndTabs(line.text).isEmpty())
            continue;
        // Compared with the base alone, so extra lines that overlap each other are both kept.
        const bool covered = std::any_of(base.begin(), base.end(),
                                         [&](const Line &b) { return overlapsEnough(b.bounds, line.bounds); });
        if (!covered)
            merged.append(line);
    }
    return merged;
}

} // namespace WorkspaceFeature::VisionImageOCR
