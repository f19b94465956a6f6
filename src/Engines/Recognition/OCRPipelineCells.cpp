/*
 * Prepares small pictures for recognition by cutting them down to their ink or setting them on a
 * larger white sheet. Ink is whatever lies far enough from the median grey level, which is the
 * background's as long as that covers more than half of the pixels, so light text on dark is found
 * too. The measuring uses a grey copy, while the cut is taken from the original and keeps its
 * colours.
 */
#include "Engines/Recognition/OCRPipeline.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace WorkspaceFeature::OCRPipeline {

namespace {

constexpr qint64 trimPixelLimit = 4'000'000;
constexpr int inkDistance = 80;

// The median grey level, the value at index count / 2 of all levels in ascending order.
int medianLevel(const QImage &grey)
{
    std::array<qint64, 256> histogram{};
    for (int y = 0; y < grey.height(); ++y) {
        const uchar *row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            ++histogram[row[x]];
    }
    const qint64 index = qint64(grey.width()) * grey.height() / 2;
    qint64 seen = 0;
    for (int level = 0; level < 256; ++level) {
        seen += histogram[level];
        if (seen > index)
            return level;
    }
    return 255;
}

} // namespace

std::optional<QImage> trimToInk(const QImage &image)
{
    const int w = image.width();
    const int h = image.height();
    if (w <= 0 || h <= 0 || qint64(w) * h > trimPixelLimit)
        return std::nullopt;
    QImage grey(w, h, QImage::Format_Grayscale8);
    if (grey.isNull())
        return std::nullopt;
    grey.fill(255);
    {
        QPainter painter(&grey);
        painter.drawImage(0, 0, image);
    }
    const int background = medianLevel(grey);
    // Ink against the crop's edge is usually the cell's border, not its text.
    const int d = std::min(w, h) < 40 ? 2 : std::min(w, h) / 20;
    // Only the height is tested here; in a picture too narrow for the inset the inner loop never
    // runs, and x1 < 0 gives none.
    if (d >= h - d)
        return std::nullopt;

    int x0 = w, x1 = -1, y0 = h, y1 = -1;
    for (int y = d; y < h - d; ++y) {
        const uchar *row = grey.constScanLine(y);
        for (int x = d; x < w - d; ++x) {
            if (std::abs(int(row[x]) - background) > inkDistance) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0)
        return std::nullopt;
    // Ink in rows 20 to 29 gives g = 10 and a crop of rows 10 to 39, clipped where it would leave
    // the picture.
    const int g = y1 - y0 + 1;
    const QRect crop = QRect(x0 - g, y0 - g, x1 - x0 + 1 + 2 * g, 3 * g).intersected(QRect(0, 0, w, h));
    return image.copy(crop);
}

std::optional<QImage> padWhite(const QImage &image, int margin)
{
    QImage padded(image.width() + 2 * margin, image.height() + 2 * margin, QImage::Format_RGBA8888_Premultiplied);
    if (padded.isNull())
        return std::nullopt;
    padded.fill(Qt::white);
    QPainter painter(&padded);
    painter.drawImage(margin, margin, image);
    return padded;
}

} // namespace WorkspaceFeature::OCRPipeline
