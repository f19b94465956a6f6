#include "Engines/Recognition/PipelineImageOCR.h"

#include "Engines/Recognition/VisionImageOCRReader.h"

namespace WorkspaceFeature {

QFuture<ImageTextRecognizing::Result> PipelineImageOCR::recognize(const OCRImageSource &source,
                                                                   HostPlatform::CancellationToken)
{
    // The session drops a reading it no longer wants, so the pipeline runs to its end.
    return VisionImageOCR::read(source).then([](const OCROutcome<VisionImageOCR::Recognition> &outcome) -> Result {
        if (!outcome)
            return std::unexpected(outcome.error().text());
        return *outcome;
    });
}

} // namespace WorkspaceFeature
