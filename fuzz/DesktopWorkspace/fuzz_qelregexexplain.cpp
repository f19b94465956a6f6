// The regex tool's explanation: every pattern gives rows, each with a token and a meaning.

#include "Engines/Regex/QelRegexExplain.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString pattern = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QelRegexExplain::Row &row : QelRegexExplain::explain(pattern)) {
        if (row.token.isEmpty() || row.meaning.isEmpty())
            std::abort();
    }
    return 0;
}
