/*
 * Measures an image and its first reading so that the pipeline can choose how to read it again.
 * Tilt comes from the slopes of long lines or, when these are too few, from pairs of words.
 * Darkness is judged on a reduced grey copy, blur on the centre at full size, since scaling would
 * change the edges. Where nothing can be measured the answers are neutral: no tilt, no height,
 * neither dark nor blurry.
 */
#include "Engines/Recognition/OCRPipelineMeasurements.h"

#include "HostPlatform/Text.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace WorkspaceFeature::OCRPipeline {

namespace {

constexpr double degreesPerRadian = 180 / std::numbers::pi;

// Grey copy of the image; what is not opaque counts as white, as the loader flattens it.
QImage greyOnWhite(const QImage &image, QSize size, bool smooth)
{
    QImage grey(size, QImage::Format_Grayscale8);
    if (grey.isNull())
        return grey;
    grey.fill(255);
    QPainter painter(&grey);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    painter.drawImage(QRect(QPoint(0, 0), size), image);
    return grey;
}

} // namespace

double estimateSkewAngle(const QList<Observation> &observations, const QList<VisionImageOCR::Line> &words, double width,
                         double height)
{
    QList<double> lineAngles;
    // Short or narrow lines give unsteady slopes, so a line needs 12 characters and more than a
    // fifth of the width.
    for (const Observation &observation : observations)
        if (HostPlatform::Text::graphemeCount(observation.text) >= 12 && observation.bounds.width() > 0.2)
            lineAngles.append(observation.angle);
    if (lineAngles.size() >= 3)
        return *VisionImageOCR::median(lineAngles);

    QList<QPointF> centres;
    QList<double> heights;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QRectF &box = words[i].bounds;
        // The pairs grow with the square of the words, and 400 centres already make 79,800. The
        // median height below still uses all words.
        if (i < 400)
            centres.append({box.center().x() * width, box.center().y() * height});
        heights.append(box.height() * height);
    }
    if (centres.size() > 3 && !heights.isEmpty()) {
        const double m = *VisionImageOCR::median(heights);
        QList<double> pairAngles;
        for (qsizetype i = 0; i < centres.size(); ++i) {
            for (qsizetype j = i + 1; j < centres.size(); ++j) {
                const double dx = centres[j].x() - centres[i].x();
                const double dy = centres[j].y() - centres[i].y();
                // Words more than 6 heights apart and less than 0.8 of a height out of step
                // probably share a line. These limits also keep out slopes above atan(0.8 / 6),
                // about 7.6 degrees.
                if (std::abs(dx) > 6 * m && std::abs(dy) < 0.8 * m) {
                    double angle = std::atan2(dy, dx) * degreesPerRadian;
                    if (dx < 0)
                        angle = -angle;
                    if (angle > 90)
                        angle -= 180;
                    else if (angle < -90)
                        angle += 180;
                    pairAngles.append(angle);
                }
            }
        }
        // With more than three words the pairs alone decide: fewer than three usable pairs mean 0,
        // and the one or two line angles are not consulted.
        return pairAngles.size() < 3 ? 0 : *VisionImageOCR::median(pairAngles);
    }
    return lineAngles.isEmpty() ? 0 : *VisionImageOCR::median(lineAngles);
}

std::optional<double> estimateTextHeight(const QList<Observation> &observations, double height)
{
    QList<double> heights;
    for (const Observation &observation : observations)
        if (HostPlatform::Text::graphemeCount(observation.text) >= 3)
            heights.append(observation.bounds.height() * height);
    const std::optional<double> median = VisionImageOCR::median(heights);
    if (!median)
        return std::nullopt;
    // A box is taken to be 1.25 times as high as its text, so a median box of 40 pixels gives 32.
    return *median / 1.25;
}

ImageTraits imageTraits(const QImage &image)
{
    if (image.isNull())
        return {};
    // The longer side shrinks to 256 at most, so 1024 x 512 becomes 256 x 128; the floor of 8
    // keeps a very thin image from losing a dimension.
    const double f = std::min(256.0 / std::max(image.width(), image.height()), 1.0);
    const QSize size(std::max(8, int(image.width() * f)), std::max(8, int(image.height() * f)));
    const QImage grey = greyOnWhite(image, size, true);
    if (grey.isNull())
        return {};
    qint64 darkPixels = 0;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar *row = grey.constScanLine(y);
        darkPixels += std::count_if(row, row + grey.width(), [](uchar v) { return v <= 89; });
    }
    return {darkPixels * 2 > qint64(grey.width()) * grey.height(), sharpnessScore(image) < 0.55};
}

double sharpnessScore(const QImage &image)
{
    if (image.width() <= 8 || image.height() <= 8)
        return 1.0;
    const int cropWidth = std::min(image.width(), 900);
    const int cropHeight = std::min(image.height(), 600);
    const QImage crop =
        image.copy((image.width() - cropWidth) / 2, (image.height() - cropHeight) / 2, cropWidth, cropHeight);
    if (crop.isNull())
        return 1.0;
    const QImage grey = greyOnWhite(crop, crop.size(), false);
    if (grey.isNull())
        return 1.0;
    Histogram intensities{};
    Histogram differences{};
    for (int y = 0; y < grey.height(); ++y) {
        const uchar *row = grey.constScanLine(y);
        const uchar *next = y + 1 < grey.height() ? grey.constScanLine(y + 1) : nullptr;
        for (int x = 0; x < grey.width(); ++x) {
            ++intensities[row[x]];
            if (x + 1 < grey.width())
                ++differences[std::abs(row[x] - row[x + 1])];
            if (next)
                ++differences[std::abs(row[x] - next[x])];
        }
    }
    // The outer hundredths are left out so that a few stray pixels do not set the contrast. At a
    // range of 40 or less the picture is almost flat, the ratio would say little, and it counts as
    // sharp.
    const int range = histogramPercentile(intensities, 0.99) - histogramPercentile(intensities, 0.01);
    if (range <= 40)
        return 1.0;
    // With a range of 200, steepest steps of 100 give 0.5, which reads as blurry, and steps of 150
    // give 0.75, which does not.
    return double(histogramPercentile(differences, 0.995)) / range;
}

int histogramPercentile(const Histogram &histogram, double fraction)
{
    qint64 total = 0;
    for (const qint64 count : histogram)
        total += count;
    // Of 1000 values a fraction of 0.5 asks for the first level at which 500 have been counted.
    // The threshold is cut to a whole number, and a threshold of 0 returns level 0 at once.
    const auto threshold = qint64(fraction * double(total));
    qint64 running = 0;
    for (int i = 0; i < 256; ++i) {
        running += histogram[i];
        if (running >= threshold)
            return i;
    }
    return 255;
}

std::optional<QImage> rotatedImage(const QImage &image, double degrees)
{
    QImage rotated(image.size(), QImage::Format_RGB32);
    if (image.isNull() || rotated.isNull())
        return std::nullopt;
    rotated.fill(Qt::white);
    QPainter painter(&rotated);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The origin moves to the centre before the turn, and the image is drawn back by half its
    // size, so it turns about its middle. Corners that leave the frame are cut off.
    painter.translate(image.width() / 2.0, image.height() / 2.0);
    // Degrees count anticlockwise with y up; the painter's y grows downwards.
    painter.rotate(-degrees);
    painter.drawImage(QPointF(-image.width() / 2.0, -image.height() / 2.0), image);
    return rotated;
}

} // namespace WorkspaceFeature::OCRPipeline
