#pragma once

#include "Engines/Recognition/OCRRecognitionTypes.h"

#include <QImage>

#include <functional>
#include <optional>

namespace WorkspaceFeature::VisionImageOCR {

// Limits on what is decoded, checked in this order: encoded bytes, declared size, then the
// decode itself at a bounded size.
struct LoadLimits
{
    static constexpr qint64 fileReadLength = 50'000'001; // one more than the maximum: catches an unknown size
    static constexpr int decodeSide = 4096;
    static constexpr int enlargementTarget = 1200;
    static constexpr double enlargementLimit = 3;
    static constexpr int smallImageBound = 1199;
};

struct LoadedImage
{
    QImage image;      // upright, flattened onto white, Format_RGB32
    double factor = 1; // the enlargement of a small image; 1 when none
};

using CancelProbe = std::function<bool()>;

// Reads, checks and decodes the image of a source; small images are enlarged so that their
// text is tall enough for the recogniser.
OCROutcome<LoadedImage> loadImage(const OCRImageSource &source, const CancelProbe &cancelled);

// The image redrawn at `factor` times its size; none when a side would be under one pixel,
// the area over the pixel limit, or the factor not finite.
std::optional<QImage> scaled(const QImage &image, double factor);

} // namespace WorkspaceFeature::VisionImageOCR
