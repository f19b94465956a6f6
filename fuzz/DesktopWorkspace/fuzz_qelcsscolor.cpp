// The CSS colour parser: any text gives a colour with channels in 0...255, or none.

#include "Engines/Color/QelCSSColor.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto color = QelCSSColor::parse(text)) {
        for (int channel : {color->red, color->green, color->blue, color->alpha}) {
            if (channel < 0 || channel > 255)
                std::abort();
        }
    }
    return 0;
}
