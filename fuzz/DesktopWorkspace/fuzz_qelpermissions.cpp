// The two permission parsers over any text: a mode they read has only the low 12 bits, and
// its octal and symbolic texts read back as the same mode.

#include "DesktopWorkspace/Tools/DevOps/QelPermissionsEngine.h"

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;
using namespace DesktopWorkspace::QelPermissionsEngine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const auto &mode : {parseOctal(text), parseSymbolic(text)}) {
        if (!mode)
            continue;
        if (*mode < 0 || *mode > 07777 || parseOctal(octal(*mode)) != mode || parseSymbolic(symbolic(*mode)) != mode)
            std::abort();
        (void)rows(*mode);
    }
    return 0;
}
