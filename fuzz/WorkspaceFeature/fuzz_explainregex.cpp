// The paste inspection's regex explanation: the tokens of any pattern, put back together,
// are the pattern, with no gap and nothing twice.

#include "Engines/Paste/RegexPasteReport.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace WorkspaceFeature;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString pattern = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QString joined;
    for (const PasteRow &row : explainRegex(pattern))
        joined += row.key;
    if (joined != pattern)
        std::abort();
    return 0;
}
