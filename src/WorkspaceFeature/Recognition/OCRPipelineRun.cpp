#include "WorkspaceFeature/Recognition/OCRPipelineRun.h"

#include "WorkspaceFeature/Recognition/VisionImageOCRLayout.h"

#include "HostPlatform/Text.h"

namespace WorkspaceFeature::OCRPipeline {

namespace {

// The median height of the recognised lines in pixels, none without lines.
std::optional<double> textHeight(const Reading &reading, int imageHeight)
{
    QList<double> heights;
    for (const Observation &observation : reading.observations)
        if (!HostPlatform::Text::trimmedWhitespaceAndNewlines(observation.text).isEmpty())
            heights.append(observation.bounds.height() * imageHeight);
    return VisionImageOCR::median(heights);
}

} // namespace

OCROutcome<VisionImageOCR::Recognition> run(Recognizer &recognizer, const QImage &image, double scale,
                                            const CancelProbe &cancelled)
{
    const int revision = newestRevision(recognizer);
    std::optional<Reading> base = readImage(recognizer, image, revision, true, 3, cancelled);
    if (cancelled && cancelled())
        return std::unexpected(OCRError::cancellation());
    if (!base)
        return std::unexpected(OCRError::of(OCRFailure::noText));
    if (base->observations.isEmpty() && revision != 2)
        if (std::optional<Reading> retry = readImage(recognizer, image, 2, true, 3, cancelled))
            base = std::move(retry);
    if (cancelled && cancelled())
        return std::unexpected(OCRError::cancellation());

    VisionImageOCR::Recognition recognition;
    recognition.image = image;
    if (const std::optional<double> height = textHeight(*base, image.height()); height && *height / scale < smallTextLimit)
        recognition.hint = OCRImageHint::smallText;

    QList<VisionImageOCR::Line> lines;
    for (const Observation &observation : base->observations)
        lines.append({observation.text, observation.bounds});
    recognition.text = VisionImageOCR::text(lines, true);
    if (HostPlatform::Text::trimmedWhitespaceAndNewlines(recognition.text).isEmpty())
        return std::unexpected(OCRError::of(OCRFailure::noText));
    if (recognition.text.toUtf8().size() > textLimitBytes)
        return std::unexpected(OCRError::of(OCRFailure::tooMuchText));
    return recognition;
}

} // namespace WorkspaceFeature::OCRPipeline
