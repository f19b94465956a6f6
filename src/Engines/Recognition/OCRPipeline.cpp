/*
 * Sorts readings in place, so a caller that still needs the original order must pass a copy.
 */
#include "Engines/Recognition/OCRPipeline.h"

#include <algorithm>

namespace WorkspaceFeature::OCRPipeline {

void sortByPriority(QList<Reading> &readings)
{
    std::stable_sort(readings.begin(), readings.end(),
                     [](const Reading &a, const Reading &b) { return a.priority > b.priority; });
}

} // namespace WorkspaceFeature::OCRPipeline
