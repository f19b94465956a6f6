// Detection and conversion of any text: detection always names a readable format, and a
// conversion to any target reports a problem as its error, never by failing.

#include "Engines/Conversion/ConverterFormats.h"

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const ConverterFormat detected = ConverterFormat::detect(text);
    if (!detected.isReadable())
        std::abort();
    const ConverterFormat target = ConverterFormat::allCases[data[0] % ConverterFormat::allCases.size()];
    const ConverterResult result = ConverterFormat::convert(text, std::nullopt, target);
    if (result.error ? (!result.output.isEmpty() || !result.facts.isEmpty()) : false)
        std::abort();
    return 0;
}
