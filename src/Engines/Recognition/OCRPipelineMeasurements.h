#pragma once

#include "Engines/Recognition/OCRPipeline.h"

#include <QImage>
#include <QList>

#include <array>
#include <optional>

namespace WorkspaceFeature::OCRPipeline {

// What the first reading and the pixels tell about how to read an image again.
struct ImageTraits
{
    bool isDark = false; // light text on a dark background
    bool isBlurry = false;
};

using Histogram = std::array<qint64, 256>;

// The tilt of the text in degrees, positive when it rises to the right; 0 when it cannot tell.
double estimateSkewAngle(const QList<Observation> &observations, const QList<VisionImageOCR::Line> &words,
                         double width, double height);
// The typical height of a line of text in pixels; none without lines of three characters.
std::optional<double> estimateTextHeight(const QList<Observation> &observations, double height);

ImageTraits imageTraits(const QImage &image);
// The sharpest edges of the central part against its contrast; below 0.55 reads as blurry.
double sharpnessScore(const QImage &image);
int histogramPercentile(const Histogram &histogram, double fraction);

// A copy of the same size turned `degrees` about its centre, on white where the turn uncovers
// the corners; none when it cannot be made.
std::optional<QImage> rotatedImage(const QImage &image, double degrees);

} // namespace WorkspaceFeature::OCRPipeline
