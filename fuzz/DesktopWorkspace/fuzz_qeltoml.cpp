// The TOML reader, and the TOML writer on whatever it reads.

#include "Engines/TOML/QelTOML.h"

#include <QString>

#include <cstdint>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto value = QelTOMLReader::read(text);
    if (value)
        (void)QelTOMLWriter::render(value->toObject());
    return 0;
}
