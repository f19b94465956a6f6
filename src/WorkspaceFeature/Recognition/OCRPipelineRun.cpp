/*
 * Takes one decoded image from pixels to laid-out text. The recogniser reads it once, an empty
 * reading is tried again with revision 2, and the boxes found give the skew angle; a tilted image
 * is turned and read again. The last successful reading then supplies the text height for the hint
 * and the lines for the text. Cancellation is polled between these stages and comes back as its
 * own kind of error, not as missing text.
 */
#include "WorkspaceFeature/Recognition/OCRPipelineRun.h"

#include "WorkspaceFeature/Recognition/OCRPipelineMeasurements.h"
#include "WorkspaceFeature/Recognition/VisionImageOCRLayout.h"
#include "WorkspaceFeature/Recognition/VisionImageOCRLoading.h"

#include "HostPlatform/Text.h"

namespace WorkspaceFeature::OCRPipeline {

namespace {

constexpr double smallestSkew = 0.6;
constexpr double largestSkew = 15;
constexpr double enlargementNoticed = 1.05;

// Darkness and sharpness as the image was before the loader enlarged it.
ImageTraits traitsAtSourceSize(const QImage &working, double scale)
{
    // Enlarging softens edges and could pass for blur, so it is undone first: at scale 2 the image
    // is halved before measuring. If the reduction fails, the enlarged image is measured.
    if (scale > enlargementNoticed)
        if (const std::optional<QImage> reduced = VisionImageOCR::scaled(working, 1 / scale))
            return imageTraits(*reduced);
    return imageTraits(working);
}

} // namespace

OCROutcome<VisionImageOCR::Recognition> run(Recognizer &recognizer, const QImage &image, double scale,
                                            const CancelProbe &cancelled)
{
    const int revision = newestRevision(recognizer);
    std::optional<Reading> base = readImage(recognizer, image, revision, true, 3, cancelled);
    // Tested before the missing reading, so that a run cancelled midway is not reported as an
    // image without text.
    if (cancelled && cancelled())
        return std::unexpected(OCRError::cancellation());
    if (!base)
        return std::unexpected(OCRError::of(OCRFailure::noText));
    // Skipped when revision 2 was the one just used, since the retry would only repeat it.
    if (base->observations.isEmpty() && revision != 2)
        if (std::optional<Reading> retry = readImage(recognizer, image, 2, true, 3, cancelled))
            base = std::move(retry);
    if (cancelled && cancelled())
        return std::unexpected(OCRError::cancellation());

    QImage working = image;
    const double angle = estimateSkewAngle(base->observations, base->words, image.width(), image.height());
    // Both limits are inclusive: an angle of 0.4 leaves the image alone, 3 turns it by -3, and 20
    // is ignored.
    if (std::abs(angle) >= smallestSkew && std::abs(angle) <= largestSkew) {
        if (std::optional<QImage> straight = rotatedImage(image, -angle)) {
            working = std::move(*straight);
            if (std::optional<Reading> reread = readImage(recognizer, working, revision, true, 3, cancelled))
                base = std::move(reread);
            if (cancelled && cancelled())
                return std::unexpected(OCRError::cancellation());
        }
    }

    VisionImageOCR::Recognition recognition;
    recognition.image = working;
    const std::optional<double> height = estimateTextHeight(base->observations, working.height());
    // The height is in pixels of the enlarged image: 18 at scale 2 is 9 in the source, under 11,
    // so the text is small. There is room for one hint, and small text goes before blur.
    if (height && *height / scale < smallTextLimit)
        recognition.hint = OCRImageHint::smallText;
    else if (traitsAtSourceSize(working, scale).isBlurry)
        recognition.hint = OCRImageHint::blurry;

    QList<VisionImageOCR::Line> lines;
    for (const Observation &observation : base->observations)
        lines.append({observation.text, observation.bounds});
    recognition.text = VisionImageOCR::text(lines, true);
    // Observations can exist and still lay out to nothing but whitespace, so the finished text is
    // what gets tested.
    if (HostPlatform::Text::trimmedWhitespaceAndNewlines(recognition.text).isEmpty())
        return std::unexpected(OCRError::of(OCRFailure::noText));
    // The limit counts UTF-8 bytes, not characters: 400,000 characters of three bytes each are
    // over it.
    if (recognition.text.toUtf8().size() > textLimitBytes)
        return std::unexpected(OCRError::of(OCRFailure::tooMuchText));
    return recognition;
}

} // namespace WorkspaceFeature::OCRPipeline
