#include "Engines/Paste/OCRRepair.h"

#include <cstdint>
#include <cstdlib>

using namespace WorkspaceFeature;

// The JSON document repair answers only with text the strict reader accepts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto repaired = OCRRepair::repairJSONDocument(text); repaired && !OCRRepair::isValidJSON(*repaired))
        std::abort();
    return 0;
}
