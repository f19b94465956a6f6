#pragma once

#include "Engines/Recognition/OCRRecognitionTypes.h"
#include "Engines/Recognition/OCRRecognizer.h"

#include <QFuture>
#include <QImage>

#include <chrono>
#include <optional>
#include <stop_token>

class QMimeData;

namespace WorkspaceFeature::VisionImageOCR {

inline constexpr int displaySide = 1600;

// The image of the first file URL when it names an image, else the first encoded image the
// data offers (PNG, TIFF, JPEG, HEIC); none otherwise. Only the first URL is looked at.
std::optional<OCRImageSource> imageSource(const QMimeData &mime);

// Recognises the image on the one recognition thread, "quillbox.localOCR", so that two
// recognitions never overlap. A stop requested at any time answers the future at once with a
// cancellation; the work still running stops at its next check and its result is dropped.
QFuture<OCROutcome<Recognition>> read(OCRImageSource source, std::stop_token stop = {},
                                      OCRPipeline::Recognizer &recognizer = OCRPipeline::systemRecognizer());

// The copy the card shows: at most 1600 pixels on its longest side.
QImage displayCopy(const QImage &image);

// Loads the recognisers on the recognition thread after `delay`, once per process, so that
// the first real image does not pay for it. Call from a thread with an event loop.
void prepare(std::chrono::milliseconds delay,
             OCRPipeline::Recognizer &recognizer = OCRPipeline::systemRecognizer());

// One line of JSON drawn in a monospaced font, read by the warm-up.
QImage sampleImage();

} // namespace WorkspaceFeature::VisionImageOCR
