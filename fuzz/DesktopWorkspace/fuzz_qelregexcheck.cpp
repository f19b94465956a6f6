// The regex tool's pattern check: any text is a pattern, and a column must name one of its
// characters.

#include "Engines/Regex/QelRegexExplain.h"
#include "HostPlatform/Text.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString pattern = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto found = checkRegexPattern(pattern)) {
        if (!found->column || *found->column < 1 || *found->column > HostPlatform::Text::graphemeCount(pattern))
            std::abort();
    }
    return 0;
}
