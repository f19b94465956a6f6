/*
 * Builds coloured text piece by piece. Runs are compared only with the last one, so callers must
 * add them in text order.
 */
#include "Engines/Paste/PasteStyledText.h"

namespace WorkspaceFeature {

void PasteStyledText::addRun(qsizetype start, qsizetype length, PasteTone tone)
{
    if (length <= 0)
        return;
    if (!runs.isEmpty()) {
        Run &last = runs.back();
        // Joins touching runs of one tone: 0 to 3 followed by 3 to 5 becomes 0 to 5.
        if (last.tone == tone && last.start + last.length == start) {
            last.length += length;
            return;
        }
    }
    runs.append(Run{start, length, tone});
}

void PasteStyledText::append(const PasteStyledText &other)
{
    // Read before the text grows: after 10 units, a run at 2 moves to 12.
    const qsizetype offset = text.size();
    text.append(other.text);
    for (const Run &run : other.runs)
        addRun(run.start + offset, run.length, run.tone);
    for (const Link &link : other.links)
        links.append(Link{link.start + offset, link.length, link.url});
}

} // namespace WorkspaceFeature
