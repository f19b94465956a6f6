#include "Engines/Recognition/VisionImageOCRLoading.h"

#include <cstdint>
#include <cstdlib>

using namespace WorkspaceFeature;

// Any bytes either fail with a user message or decode within the limits: no crash, no hang,
// no image larger than the decode bound allows.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto loaded = VisionImageOCR::loadImage(OCRImageSource::data(bytes), {});
    if (!loaded) {
        if (loaded.error().kind != OCRError::Kind::failure || loaded.error().text().isEmpty())
            std::abort();
        return 0;
    }
    const QImage &image = loaded->image;
    const int longest = std::max(image.width(), image.height());
    if (image.isNull() || longest > VisionImageOCR::LoadLimits::decodeSide
        || loaded->factor < 1 || loaded->factor > VisionImageOCR::LoadLimits::enlargementLimit)
        std::abort();
    return 0;
}
