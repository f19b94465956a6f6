#pragma once

#include "WorkspaceFeature/Recognition/OCRRecognitionTypes.h"
#include "WorkspaceFeature/Recognition/OCRRecognizer.h"

namespace WorkspaceFeature::OCRPipeline {

// Typical line height, in pixels of the image before the loader enlarged it, under which
// the text is called small.
inline constexpr double smallTextLimit = 11;
inline constexpr qsizetype textLimitBytes = 1'000'000;

// One recognition of a decoded image: the base reading (with a revision-2 retry when the
// newest revision finds nothing), straightened when the text is tilted, measured for the
// hint, and laid out as text. `scale` is the loader's enlargement.
OCROutcome<VisionImageOCR::Recognition> run(Recognizer &recognizer, const QImage &image, double scale,
                                            const CancelProbe &cancelled);

} // namespace WorkspaceFeature::OCRPipeline
