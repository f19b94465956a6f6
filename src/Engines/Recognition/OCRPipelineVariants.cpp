/*
 * Makes altered copies of an image so that text can be read from it again. The filters first pass
 * through grey, which lays the image on white and leaves one byte per pixel, and then work on that
 * private copy. contrasted serves both the inverted and the high-contrast variant, and boxBlurred
 * serves both stages of the denoised one. Resizing goes through drawnOnWhite or
 * VisionImageOCR::scaled instead. An empty optional travels up unchanged from whichever step
 * fails, and no state is shared between calls.
 */
#include "Engines/Recognition/OCRPipelineVariants.h"

#include "Engines/Recognition/VisionImageOCRLoading.h"

#include "HostPlatform/TextRecognition/OCRImageLimits.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace WorkspaceFeature::OCRPipeline {

namespace {

// The image laid on white and reduced to luminance.
std::optional<QImage> grey(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    QImage flat(image.size(), QImage::Format_RGB32);
    if (flat.isNull())
        return std::nullopt;
    flat.fill(Qt::white);
    // The temporary painter is destroyed at the end of this statement, so painting is finished
    // before flat is converted.
    QPainter(&flat).drawImage(0, 0, image);
    QImage result = flat.convertToFormat(QImage::Format_Grayscale8);
    if (result.isNull())
        return std::nullopt;
    return result;
}

// Contrast about the middle grey, as a colour-controls filter does it, optionally inverted.
std::optional<QImage> contrasted(const QImage &image, double contrast, bool invert)
{
    std::optional<QImage> result = grey(image);
    if (!result)
        return std::nullopt;
    // Each of the 256 levels is computed once and then looked up per pixel. With contrast 1.6,
    // level 64 becomes 26 and 191 becomes 229; the clamp keeps the ends within 0 to 1 before the
    // cast to a byte.
    std::array<uchar, 256> table{};
    for (int v = 0; v < 256; ++v) {
        const double stretched = std::clamp((v / 255.0 - 0.5) * contrast + 0.5, 0.0, 1.0);
        table[v] = uchar(std::lround((invert ? 1 - stretched : stretched) * 255));
    }
    for (int y = 0; y < result->height(); ++y) {
        uchar *row = result->scanLine(y);
        for (int x = 0; x < result->width(); ++x)
            row[x] = table[row[x]];
    }
    return result;
}

// A separable box blur of the given radius, clamped at the edges.
QImage boxBlurred(const QImage &image, int radius)
{
    // Expects a non-empty Grayscale8 image, as grey returns it: the clamps need w - 1 and h - 1 to
    // be at least 0.
    const int w = image.width();
    const int h = image.height();
    QImage across(image.size(), QImage::Format_Grayscale8);
    QImage result(image.size(), QImage::Format_Grayscale8);
    const int span = 2 * radius + 1;
    for (int y = 0; y < h; ++y) {
        const uchar *in = image.constScanLine(y);
        uchar *out = across.scanLine(y);
        int sum = 0;
        // The sum starts as the window around x = 0, with positions left of the edge repeating the
        // first pixel. For radius 1 and a row of 10, 20, 60 it is 10 + 10 + 20 = 40, which gives
        // 13.
        for (int k = -radius; k <= radius; ++k)
            sum += in[std::clamp(k, 0, w - 1)];
        for (int x = 0; x < w; ++x) {
            out[x] = uchar(sum / span);
            // Slides the window by one pixel, so the cost does not grow with the radius. In the
            // same row, 40 + 60 - 10 = 90 gives 30 for the middle pixel. It must follow the write,
            // which still needs the old sum.
            sum += in[std::min(x + radius + 1, w - 1)] - in[std::max(x - radius, 0)];
        }
    }
    // The vertical pass keeps one running sum per column and moves them all down a row together,
    // which reads memory row by row.
    std::vector<int> sums(size_t(w), 0);
    for (int k = -radius; k <= radius; ++k) {
        const uchar *in = across.constScanLine(std::clamp(k, 0, h - 1));
        for (int x = 0; x < w; ++x)
            sums[size_t(x)] += in[x];
    }
    for (int y = 0; y < h; ++y) {
        uchar *out = result.scanLine(y);
        const uchar *leaving = across.constScanLine(std::max(y - radius, 0));
        const uchar *entering = across.constScanLine(std::min(y + radius + 1, h - 1));
        for (int x = 0; x < w; ++x) {
            out[x] = uchar(sums[size_t(x)] / span);
            sums[size_t(x)] += entering[x] - leaving[x];
        }
    }
    return result;
}

} // namespace

std::optional<QImage> invertedVariant(const QImage &image)
{
    // At 1.35, levels up to 33 come out as full white and levels from 222 up as black.
    return contrasted(image, 1.35, true);
}

std::optional<QImage> highContrastVariant(const QImage &image)
{
    return contrasted(image, 1.6, false);
}

std::optional<QImage> denoisedVariant(const QImage &image)
{
    std::optional<QImage> source = grey(image);
    if (!source)
        return std::nullopt;
    // Noise reduction: a pixel close to its neighbourhood's mean takes the mean, so flat areas
    // lose their grain while edges (large differences) stay.
    const QImage mean = boxBlurred(*source, 1);
    // Evaluates to 20 grey levels. A pixel of 200 with a mean of 190 becomes 190, while one of 0
    // with a mean of 100 is left alone.
    constexpr int noiseLevel = int(0.02 * 255 * 4);
    QImage smooth = *source;
    for (int y = 0; y < smooth.height(); ++y) {
        uchar *row = smooth.scanLine(y);
        const uchar *m = mean.constScanLine(y);
        for (int x = 0; x < smooth.width(); ++x)
            if (std::abs(int(row[x]) - int(m[x])) <= noiseLevel)
                row[x] = m[x];
    }
    const QImage blurred = boxBlurred(smooth, 2);
    QImage result(smooth.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < result.height(); ++y) {
        const uchar *s = smooth.constScanLine(y);
        const uchar *b = blurred.constScanLine(y);
        uchar *out = result.scanLine(y);
        // Adds 0.9 of the difference from the blur: 100 against 120 gives 82. A pixel of 250
        // against 200 would reach 295, so the clamp must come before the cast or the value would
        // wrap.
        for (int x = 0; x < result.width(); ++x)
            out[x] = uchar(std::clamp(int(std::lround(s[x] + 0.9 * (int(s[x]) - int(b[x])))), 0, 255));
    }
    return result;
}

std::optional<QImage> stretchedImage(const QImage &image, double widthFactor, double heightFactor)
{
    if (image.isNull() || !std::isfinite(widthFactor) || !std::isfinite(heightFactor))
        return std::nullopt;
    const double width = std::trunc(image.width() * widthFactor);
    const double height = std::trunc(image.height() * heightFactor);
    // Compared as doubles before any cast to int, so a huge factor is refused rather than
    // overflowing. Zero and negative factors fail the < 1 test.
    if (width < 1 || height < 1 || width * height > double(HostPlatform::OCRImageLimits::maxPixels))
        return std::nullopt;
    return drawnOnWhite(image, QSize(int(width), int(height)), QImage::Format_RGB32);
}

std::optional<QImage> drawnOnWhite(const QImage &image, QSize size, QImage::Format format)
{
    QImage result(size, format);
    if (result.isNull())
        return std::nullopt;
    result.fill(Qt::white);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), image);
    // The return value is built from result before local destructors run, so the painter has to be
    // ended by hand first.
    painter.end();
    return result;
}

std::optional<QImage> dilatedVariant(const QImage &image, double radius)
{
    std::optional<QImage> source = grey(image);
    if (!source || !std::isfinite(radius) || radius < 0)
        return std::nullopt;
    const int reach = int(std::floor(radius));
    // Offsets within the radius. Radius 1 gives 5 points; 1.5 gives the full 3 by 3 square, since
    // a corner's 2 is below 2.25. The centre is always included, so a pixel never gets darker.
    QList<QPoint> disc;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            if (dx * dx + dy * dy <= radius * radius)
                disc.append({dx, dy});
    const int w = source->width();
    const int h = source->height();
    QImage result(source->size(), QImage::Format_Grayscale8);
    for (int y = 0; y < h; ++y) {
        uchar *out = result.scanLine(y);
        for (int x = 0; x < w; ++x) {
            uchar brightest = 0;
            for (const QPoint &d : disc) {
                const int sx = std::clamp(x + d.x(), 0, w - 1);
                const int sy = std::clamp(y + d.y(), 0, h - 1);
                // Reads from source and writes to result; working in place would let a bright
                // pixel spread on through its neighbours.
                brightest = std::max(brightest, source->constScanLine(sy)[sx]);
            }
            out[x] = brightest;
        }
    }
    return result;
}

std::optional<QImage> thickenedImage(const QImage &image, double factor)
{
    const std::optional<QImage> resampled = VisionImageOCR::scaled(image, factor);
    if (!resampled)
        return std::nullopt;
    // Dilating after the resampling makes the radius count in resized pixels: at factor 3 it
    // covers half a pixel of the input.
    return dilatedVariant(*resampled, 1.5);
}

} // namespace WorkspaceFeature::OCRPipeline
