// The timestamp finder over any text, the first byte choosing compact dates and the output
// format: finds are in order, never overlap, hold their own text, and the rewritten text
// puts every output at its recorded range.

#include "DesktopWorkspace/Tools/DevOps/QelTimestampEngine.h"

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;
using namespace DesktopWorkspace::QelTimestampEngine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const bool compact = data[0] & 1;
    const int format = (data[0] >> 1) % 5;
    const Report report = scan(text, compact);
    qsizetype end = 0;
    for (const Match &match : report.matches) {
        if (match.range.location < end || match.range.end() > text.size()
            || text.mid(match.range.location, match.range.length) != match.text || !match.date.isValid())
            std::abort();
        end = match.range.end();
    }
    if (report.matches.size() > 5000 || (compact && !report.compactCandidates.isEmpty()))
        std::abort();
    const Replaced replaced = replace(text, report.matches, format, QTimeZone::utc());
    if (replaced.ranges.size() != report.matches.size())
        std::abort();
    for (qsizetype i = 0; i < replaced.ranges.size(); ++i)
        if (replaced.text.mid(replaced.ranges[i].location, replaced.ranges[i].length)
            != outputText(report.matches[i], format, QTimeZone::utc()))
            std::abort();
    (void)reportText(report.matches, QTimeZone::utc());
    return 0;
}
