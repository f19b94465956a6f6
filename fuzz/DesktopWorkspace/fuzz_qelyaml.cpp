// The YAML reader (blocks, block scalars, inline and flow values) and the YAML writer
// on whatever it reads.

#include "Engines/YAML/QelYAML.h"

#include <QString>

#include <cstdint>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto value = QelYAML::parse(text);
    if (value && *value)
        (void)QelYAML::render(**value);
    (void)QelYAML::inlineValue(text);
    return 0;
}
