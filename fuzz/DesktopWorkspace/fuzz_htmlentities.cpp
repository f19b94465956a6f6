// HTML character references: the whole input as one reference, then every reference found
// in it.

#include "Engines/HTML/QelHTMLEntities.h"

#include <QString>

#include <cstdint>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)decodeHTMLEntity(input);
    for (const QString &reference : htmlEntityReferences(input))
        (void)decodeHTMLEntity(reference);
    return 0;
}
