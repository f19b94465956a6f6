#pragma once

#include "NativeEditor/ComparisonCodeLine.h"

#include <QList>

#include <utility>

namespace NativeEditor {

// One side of a comparison together with what showing it needs measured, so that a large
// comparison is measured where it is built, off the main thread, and showing it measures nothing.
// Measuring takes fonts: without a GUI application a side is left unmeasured (no widths) and is
// measured when shown.
struct ComparisonSide {
    QList<ComparisonCodeLine> lines;
    QList<float> widths;   // each line's natural width in the line font, unwrapped; or none
    float widest = 0;      // the largest of `widths`
    int largestNumber = 1; // the largest line number, at least 1

    bool isMeasured() const { return widths.size() == lines.size(); }

    static ComparisonSide measure(QList<ComparisonCodeLine> lines);
    // Both sides at once, a large pair in several pieces at a time. A row whose two texts share
    // one buffer (an unchanged line read once) is measured once.
    static std::pair<ComparisonSide, ComparisonSide> measure(QList<ComparisonCodeLine> left,
                                                             QList<ComparisonCodeLine> right);
};

} // namespace NativeEditor
