#pragma once

#include <QImage>

#include <optional>

// Prepared copies of an image for reading it again. Each returns a new image (grey for the
// filtered ones) or none when the copy cannot be made; none changes its input, and all may run
// on several threads at once.
namespace WorkspaceFeature::OCRPipeline {

// Grey with more contrast, dark and light swapped: light text on a dark ground becomes dark on light.
std::optional<QImage> invertedVariant(const QImage &image);
// Grey with strong contrast.
std::optional<QImage> highContrastVariant(const QImage &image);
// Small noise smoothed away, then the edges sharpened with an unsharp mask.
std::optional<QImage> denoisedVariant(const QImage &image);
// Drawn smoothly at `size` in `format` over white, so transparent parts read as paper; none
// when the image cannot be made.
std::optional<QImage> drawnOnWhite(const QImage &image, QSize size, QImage::Format format);
// Resampled by separate width and height factors; none when a side truncates to 0.
std::optional<QImage> stretchedImage(const QImage &image, double widthFactor, double heightFactor);
// Light areas grown by `radius` pixels (a morphology maximum), which thins dark strokes.
std::optional<QImage> dilatedVariant(const QImage &image, double radius);
// Resampled by `factor`, then dilated with a radius of 1.5.
std::optional<QImage> thickenedImage(const QImage &image, double factor);

} // namespace WorkspaceFeature::OCRPipeline
