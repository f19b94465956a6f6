/*
 * Reads text from images with Tesseract, either as lines with their words, boxes and baselines or
 * as the plain text of a page. Both readers take an engine kept per thread, convert the image to
 * 8-bit gray, run one shared recognition step, copy the results out and then clear the engine for
 * its next use. Clearing comes last because it discards the results. Positions go in and out as
 * fractions of the image with the origin at the bottom left, while the engine counts pixels from
 * the top left.
 */
#include "HostPlatform/TextRecognition/TesseractLineReader.h"
#include "HostPlatform/TextRecognition/TesseractThreads_p.h"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace HostPlatform::TesseractLineReader {

namespace {

// Carries the caller's cancel check through the engine's untyped callback pointer. It holds only a
// pointer, so the check must outlive the recognition call.
struct CancelMonitor : tesseract::ETEXT_DESC
{
    const Cancelled *cancelled = nullptr;
};

bool shouldCancel(void *self, int)
{
    const auto *monitor = static_cast<const CancelMonitor *>(self);
    // An empty check is not called and means the pass runs to its end.
    return *monitor->cancelled && (*monitor->cancelled)();
}

std::unique_ptr<tesseract::TessBaseAPI> startEngine(bool dictionaries)
{
    auto api = std::make_unique<tesseract::TessBaseAPI>();
    std::vector<std::string> names;
    std::vector<std::string> values;
    if (!dictionaries) {
        names = {"load_system_dawg", "load_freq_dawg"};
        values = {"0", "0"};
    }
    if (api->Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY, nullptr, 0, &names, &values, false) != 0)
        return nullptr;
    return api;
}

// Dictionary loading is fixed when an engine starts, so each setting keeps an engine of its own.
tesseract::TessBaseAPI *engine(bool dictionaries)
{
    thread_local std::unique_ptr<tesseract::TessBaseAPI> plain;
    thread_local std::unique_ptr<tesseract::TessBaseAPI> withDictionaries;
    std::unique_ptr<tesseract::TessBaseAPI> &slot = dictionaries ? withDictionaries : plain;
    // A failed start leaves the slot empty, so the next call on this thread tries again.
    if (!slot)
        slot = startEngine(dictionaries);
    return slot.get();
}

QString takeText(char *text)
{
    // The engine hands over text allocated with new[], so it is copied and then released here. The
    // loop drops the line ends the engine adds: "Total\n\n" becomes "Total".
    QString result = QString::fromUtf8(text);
    delete[] text;
    while (result.endsWith(QLatin1Char('\n')) || result.endsWith(QLatin1Char(' ')))
        result.chop(1);
    return result;
}

// Sets the image and runs recognition; false when the engine failed or was stopped.
bool recognise(tesseract::TessBaseAPI &api, const QImage &gray, tesseract::PageSegMode mode,
               const std::optional<QRectF> &region, const Cancelled &cancelled)
{
    api.SetPageSegMode(mode);
    // Rows may be padded beyond the width, so the stride is passed on its own. The image must be
    // set before the resolution and the rectangle, which apply to the current image.
    api.SetImage(gray.constBits(), gray.width(), gray.height(), 1, int(gray.bytesPerLine()));
    // Screenshots carry no resolution; this keeps the engine from guessing one per image.
    api.SetSourceResolution(96);
    if (region) {
        // A region wholly outside the image leaves nothing after clamping, sets no rectangle and
        // so reads the whole image.
        const QRectF clamped = region->intersected(QRectF(0, 0, 1, 1));
        if (!clamped.isEmpty()) {
            const int left = int(clamped.left() * gray.width());
            // With y growing upwards, bottom() is the region's upper edge. In a 1000 by 800 image,
            // x 0.25, y 0.5, width 0.5 and height 0.25 give left 250, top 200, width 500 and
            // height 200.
            const int top = int((1 - clamped.bottom()) * gray.height());
            // A sliver that rounds down to nothing still gets one pixel.
            const int width = std::max(1, int(clamped.width() * gray.width()));
            const int height = std::max(1, int(clamped.height() * gray.height()));
            api.SetRectangle(left, top, width, height);
        }
    }
    CancelMonitor monitor;
    monitor.cancelled = &cancelled;
    monitor.cancel = shouldCancel;
    // Must be a CancelMonitor pointer, as shouldCancel casts it straight back to that type.
    monitor.cancel_this = &monitor;
    useOneEngineThread();
    const bool done = api.Recognize(&monitor) == 0;
    // Asks once more, so a result that arrives after a cancel is dropped too.
    return done && !(cancelled && cancelled());
}

struct Frame
{
    int width;
    int height;

    QRectF box(int left, int top, int right, int bottom) const
    {
        // The rectangle's y is its lower edge. In a 1000 by 800 image, left 100, top 200, right
        // 300 and bottom 240 give x 0.1, y 0.7, width 0.2 and height 0.05.
        return {double(left) / width, 1 - double(bottom) / height, double(right - left) / width,
                double(bottom - top) / height};
    }
    QPointF point(int x, int y) const { return {double(x) / width, 1 - double(y) / height}; }
};

} // namespace

std::optional<QList<ReadLine>> read(const QImage &image, const LineReadSettings &settings, const Cancelled &cancelled)
{
    tesseract::TessBaseAPI *api = engine(false);
    if (!api || image.isNull())
        return std::nullopt;
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    const auto mode = settings.layout == PageLayout::singleBlock ? tesseract::PSM_SINGLE_BLOCK : tesseract::PSM_AUTO;
    if (!recognise(*api, gray, mode, settings.region, cancelled)) {
        api->Clear();
        return std::nullopt;
    }

    QList<ReadLine> lines;
    // The engine reports whole-image pixels even when a region is set, so the full size is the
    // right divisor.
    const Frame frame{gray.width(), gray.height()};
    const std::unique_ptr<tesseract::ResultIterator> it(api->GetIterator());
    if (it) {
        // Steps word by word, and the first word of a line opens its entry before being added to
        // it. A continue still runs the loop condition, so skipped words also move on.
        do {
            int left = 0, top = 0, right = 0, bottom = 0;
            if (it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) {
                ReadLine line;
                line.text = takeText(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
                line.confidence = std::clamp(it->Confidence(tesseract::RIL_TEXTLINE) / 100.0, 0.0, 1.0);
                it->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom);
                line.box = frame.box(left, top, right, bottom);
                // Preset to the bottom edge of the box, which stands in when the engine gives no
                // baseline.
                int x1 = left, y1 = bottom, x2 = right, y2 = bottom;
                it->Baseline(tesseract::RIL_TEXTLINE, &x1, &y1, &x2, &y2);
                line.baselineStart = frame.point(x1, y1);
                line.baselineEnd = frame.point(x2, y2);
                lines.append(std::move(line));
            }
            // A pass stopped part way can leave words outside any line.
            if (lines.isEmpty() || it->Empty(tesseract::RIL_WORD))
                continue;
            QString word = takeText(it->GetUTF8Text(tesseract::RIL_WORD));
            if (!word.isEmpty() && it->BoundingBox(tesseract::RIL_WORD, &left, &top, &right, &bottom))
                lines.back().words.append({std::move(word), frame.box(left, top, right, bottom)});
        } while (it->Next(tesseract::RIL_WORD));
    }
    api->Clear();
    // An image without text gives an empty list, while a failed or cancelled pass gives none.
    return lines;
}

std::optional<QString> pageText(const QImage &image, const Cancelled &cancelled)
{
    tesseract::TessBaseAPI *api = engine(true);
    if (!api || image.isNull())
        return std::nullopt;
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    std::optional<QString> text;
    // A failed or cancelled pass leaves the text unset, which differs from an empty page.
    if (recognise(*api, gray, tesseract::PSM_AUTO, std::nullopt, cancelled))
        text = takeText(api->GetUTF8Text());
    api->Clear();
    return text;
}

bool warmUp()
{
    // Starts the engines of the calling thread only, so it helps reads made on that same thread.
    // If the first fails, the second is not tried.
    return engine(false) && engine(true);
}

} // namespace HostPlatform::TesseractLineReader
