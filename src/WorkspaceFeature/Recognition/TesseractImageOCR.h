#pragma once

#include "WorkspaceFeature/Recognition/ImageTextRecognizing.h"

namespace WorkspaceFeature {

// Reads the text of a pasted image with the on-device Tesseract engine, one image at a time
// on a pool thread: the lines in the engine's order, joined by line breaks.
class TesseractImageOCR final : public ImageTextRecognizing
{
public:
    QFuture<Result> recognize(const OCRImageSource &source, HostPlatform::CancellationToken token) override;
};

} // namespace WorkspaceFeature
