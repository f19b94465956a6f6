#pragma once

#include "Engines/Recognition/OCRRecognitionTypes.h"

#include "HostPlatform/Cancellation.h"

#include <QFuture>
#include <QString>

#include <expected>

namespace WorkspaceFeature {

// What one recognition read.
using OCRRecognition = VisionImageOCR::Recognition;

// A recogniser of the text in an image. The future finishes with the reading, or with the
// message to show when the image could not be read; a cancelled token may end it early.
class ImageTextRecognizing
{
public:
    using Result = std::expected<OCRRecognition, QString>;

    virtual ~ImageTextRecognizing() = default;
    virtual QFuture<Result> recognize(const OCRImageSource &source, HostPlatform::CancellationToken token) = 0;
};

} // namespace WorkspaceFeature
