#pragma once

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

namespace HostPlatform {

// Boxes and points here are normalised to the whole image, origin at the bottom left, the way
// the recognition pipeline compares its readings.
struct ReadWord
{
    QString text;
    QRectF box;
};

struct ReadLine
{
    QString text;
    double confidence = 0; // 0 to 1
    QRectF box;
    QPointF baselineStart; // the base's left and right ends
    QPointF baselineEnd;
    QList<ReadWord> words;
};

enum class PageLayout {
    singleBlock, // the whole image as one uniform block of text
    automatic,   // the engine finds blocks, columns and sparse text itself
};

struct LineReadSettings
{
    PageLayout layout = PageLayout::singleBlock;
    std::optional<QRectF> region; // normalised; clamped to the image, ignored when empty
};

// Tesseract's LSTM engine reading English without its dictionaries, so that record keys and
// codes are read as drawn rather than corrected to words. One engine stays loaded per thread.
namespace TesseractLineReader {

using Cancelled = std::function<bool()>;

// The lines in the engine's order; none when the engine failed or the pass was stopped.
std::optional<QList<ReadLine>> read(const QImage &image, const LineReadSettings &settings,
                                    const Cancelled &cancelled);

// The page's text as the engine lays it out, read with automatic segmentation and the
// dictionaries on: a second opinion that differs from `read` in how it goes about it.
std::optional<QString> pageText(const QImage &image, const Cancelled &cancelled);

// Loads this thread's engines, so that the first real read does not pay for it.
bool warmUp();

} // namespace TesseractLineReader

} // namespace HostPlatform
