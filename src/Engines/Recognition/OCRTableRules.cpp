/*
 * Locates ruling lines by comparing each pixel line of a reduced luminance image with lines a few
 * pixels to either side. The map is built once and can then be scanned in both directions. A line
 * counts as ruled when enough of its pixels stand out, and neighbouring ruled lines merge into one
 * position. Positions are fractions of the map's size, so they hold for the source image as well.
 */
#include "Engines/Recognition/OCRTable.h"
#include "Engines/Recognition/OCRPipelineVariants.h"

#include <algorithm>
#include <cmath>

namespace WorkspaceFeature::OCRTable {

namespace {

constexpr double workingSide = 1600;
constexpr int smallestSide = 21;

} // namespace

std::optional<LuminanceMap> luminanceMap(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    const double sourceWidth = image.width();
    const double sourceHeight = image.height();
    // Capped at 1, so small images are never enlarged.
    const double scale = std::min(workingSide / std::max(sourceWidth, sourceHeight), 1.0);
    const int w = int(sourceWidth * scale);
    const int h = int(sourceHeight * scale);
    // Narrow strips fail here after scaling: 4000 by 50 pixels becomes 1600 by 20, one short of
    // the minimum.
    if (w < smallestSide || h < smallestSide)
        return std::nullopt;

    const std::optional<QImage> drawn = OCRPipeline::drawnOnWhite(image, QSize(w, h), QImage::Format_RGBA8888_Premultiplied);
    if (!drawn)
        return std::nullopt;
    const QImage &working = *drawn;

    LuminanceMap map;
    map.width = w;
    map.height = h;
    map.neighbourOffset = std::max(2, int(std::floor(3 * scale * sourceWidth / w)));
    map.values.resize(qsizetype(w) * h);
    for (int y = 0; y < h; ++y) {
        const uchar *pixel = working.constScanLine(y);
        float *out = map.values.data() + qsizetype(y) * w;
        // The weights add up to 1, so a white pixel gives 1 and a black one 0.
        for (int x = 0; x < w; ++x, pixel += 4)
            out[x] = float((0.2126 * pixel[0] + 0.7152 * pixel[1] + 0.0722 * pixel[2]) / 255);
    }
    return map;
}

QList<double> ruleLines(RuleDirection direction, int first, int end, const LuminanceMap &map)
{
    const bool horizontal = direction == RuleDirection::horizontal;
    const int w = map.width;
    const int lines = horizontal ? map.height : map.width;
    const int d = map.neighbourOffset;
    const float *values = map.values.constData();
    // Swaps the axes so that one loop serves both directions. Nothing is bounds-checked: [first,
    // end) must lie within the width for horizontal rules and within the height for vertical ones.
    const auto at = [&](int line, int position) {
        return horizontal ? values[qsizetype(line) * w + position] : values[qsizetype(position) * w + line];
    };
    const int span = end - first;
    if (span <= 0 || lines == 0)
        return {};

    QList<int> ruled;
    for (int i = 0; i < lines; ++i) {
        // Edge lines have no neighbour on one side and look twice as far on the other.
        const int before = i - d >= 0 ? i - d : std::min(i + 2 * d, lines - 1);
        const int after = i + d < lines ? i + d : std::max(i - 2 * d, 0);
        int count = 0;
        for (int j = first; j < end; ++j) {
            const float v = at(i, j);
            const float a = at(before, j);
            const float b = at(after, j);
            const float va = v - a;
            const float vb = v - b;
            if (horizontal) {
                // A shade that changes across the line is the edge of a band; a line darker or
                // lighter than both neighbours is a drawn rule.
                if (std::abs(a - b) > 0.035f || (std::abs(va) > 0.025f && std::abs(vb) > 0.025f && va * vb > 0))
                    ++count;
            } else if (std::abs(va) > 0.07f && std::abs(vb) > 0.07f && va * vb > 0) {
                ++count;
            }
        }
        const double fraction = double(count) / span;
        // A vertical rule needs stronger contrast per pixel but less coverage, and a mere change
        // of shade across it does not count.
        if (fraction > (horizontal ? 0.55 : 0.4))
            ruled.append(i);
    }

    // A thick or anti-aliased rule is several neighbouring lines: one position for all of them.
    QList<double> positions;
    qsizetype groupStart = 0;
    for (qsizetype k = 1; k <= ruled.size(); ++k) {
        if (k < ruled.size() && ruled[k] - ruled[k - 1] <= 2 * d)
            continue;
        double sum = 0;
        for (qsizetype g = groupStart; g < k; ++g)
            sum += ruled[g];
        if (k > groupStart)
            positions.append(sum / double(k - groupStart) / lines);
        groupStart = k;
    }
    return positions;
}

} // namespace WorkspaceFeature::OCRTable
