#pragma once

#include "Engines/Recognition/ImageTextRecognizing.h"

namespace WorkspaceFeature {

// The paste session's recogniser: the recognition pipeline (VisionImageOCR::read) on its one
// recognition thread, its failures turned into the sentences the card shows.
class PipelineImageOCR final : public ImageTextRecognizing
{
public:
    QFuture<Result> recognize(const OCRImageSource &source, HostPlatform::CancellationToken token) override;
};

} // namespace WorkspaceFeature
