// The permission parsers over any text: a mode they read has only the low 12 bits and a file
// type, its symbolic text reads back as the same mode and its octal text as its 12 bits; chmod's
// clauses give a mode of the 12 bits alone, also when applied to a mode they read.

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
        if (*mode < 0 || (*mode & ~(07777 | fileTypeMask)) || parseOctal(octal(*mode)) != (*mode & 07777)
            || parseSymbolic(symbolic(*mode)) != mode)
            std::abort();
        (void)rows(*mode);
        if (const auto changed = applyClauses(text, *mode); changed && (*changed & ~07777) != (*mode & fileTypeMask))
            std::abort();
    }
    if (const auto mode = parseClauses(text); mode && (*mode < 0 || *mode > 07777))
        std::abort();
    return 0;
}
