/*
 * Connects the Tesseract line reader to the pipeline's Reading type. readImage checks the
 * revision, has the recognizer perform the request, restores underscores, and then flattens the
 * lines into observations with angles and, on request, a list of words. An empty optional means
 * that no reading was made, which differs from a reading without lines.
 */
#include "Engines/Recognition/OCRRecognizer.h"

#include "HostPlatform/TextRecognition/TesseractLineReader.h"
#include "Engines/Recognition/OCRUnderscores.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace WorkspaceFeature::OCRPipeline {

namespace {

constexpr qsizetype maxWords = 10'000;

// Offers two page layouts under revision numbers: 2 reads with the automatic layout, 3 as a single
// block. A fast request uses the single block under either number.
class TesseractRecognizer final : public Recognizer
{
public:
    QSet<int> supportedRevisions() const override { return {2, 3}; }
    int defaultRevision() const override { return 3; }

    std::optional<QList<RecognizedLine>> perform(const QImage &image, const TextRequest &request,
                                                 const CancelProbe &cancelled) override
    {
        if (!supportedRevisions().contains(request.revision))
            return std::nullopt;
        // The quick level is the single-block reading: it is also the faster of the two.
        const HostPlatform::LineReadSettings settings{
            request.revision == 2 && !request.fast ? HostPlatform::PageLayout::automatic
                                                   : HostPlatform::PageLayout::singleBlock,
            request.region};
        const auto read = HostPlatform::TesseractLineReader::read(image, settings, cancelled);
        if (!read)
            return std::nullopt;
        QList<RecognizedLine> lines;
        lines.reserve(read->size());
        for (const HostPlatform::ReadLine &line : *read) {
            RecognizedLine recognized{{line.text}, float(line.confidence), line.box, line.baselineStart,
                                      line.baselineEnd, {}};
            recognized.words.reserve(line.words.size());
            for (const HostPlatform::ReadWord &word : line.words)
                recognized.words.append({word.text, word.box});
            lines.append(std::move(recognized));
        }
        return lines;
    }

    std::optional<QString> transcript(const QImage &image, const CancelProbe &cancelled) override
    {
        return HostPlatform::TesseractLineReader::pageText(image, cancelled);
    }

    void warmUp() override { HostPlatform::TesseractLineReader::warmUp(); }
};

} // namespace

int newestRevision(const Recognizer &recognizer)
{
    const QSet<int> revisions = recognizer.supportedRevisions();
    // max_element returns the end iterator for an empty set, which must not be dereferenced, hence
    // the fallback to the default.
    return revisions.isEmpty() ? recognizer.defaultRevision() : *std::max_element(revisions.begin(), revisions.end());
}

// The points are fractions of the image, so they are scaled to pixels before the angle is taken.
// In a 1000 by 500 image, a step of 0.1 both ways is 100 by 50 pixels, about 26.6 degrees rather
// than 45.
double baseAngle(QPointF bottomLeft, QPointF bottomRight, QSizeF pixels)
{
    return std::atan2((bottomRight.y() - bottomLeft.y()) * pixels.height(),
                      (bottomRight.x() - bottomLeft.x()) * pixels.width())
           * 180 / std::numbers::pi;
}

std::optional<Reading> readImage(Recognizer &recognizer, const QImage &image, int revision, bool wantsWords,
                                 int priority, const CancelProbe &cancelled)
{
    if (!recognizer.supportedRevisions().contains(revision))
        return std::nullopt;
    std::optional<QList<RecognizedLine>> lines = recognizer.perform(image, {revision, false, {}}, cancelled);
    if (!lines)
        return std::nullopt;
    // The grey copy is made only when some line has at least two words. This step runs before the
    // loop below copies text and words out of the lines.
    if (std::ranges::any_of(*lines, [](const RecognizedLine &line) { return line.words.size() > 1; })) {
        const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
        for (RecognizedLine &line : *lines)
            restoreUnderscores(line, gray);
    }
    Reading reading;
    reading.priority = priority;
    const QSizeF pixels = image.size();
    for (const RecognizedLine &line : *lines) {
        if (line.candidates.isEmpty())
            continue;
        reading.observations.append({line.candidates.first(), line.candidates.mid(1), line.confidence, line.bounds,
                                     baseAngle(line.bottomLeft, line.bottomRight, pixels)});
        if (!wantsWords)
            continue;
        for (const VisionImageOCR::Line &word : line.words) {
            // Leaves only the word loop: later lines still add their observations, so the cap
            // shortens the word list but not the text.
            if (reading.words.size() >= maxWords)
                break;
            if (!word.text.isEmpty() && !word.bounds.isEmpty())
                reading.words.append(word);
        }
    }
    return reading;
}

Recognizer &systemRecognizer()
{
    // Built on the first call, with initialisation that C++ makes thread-safe, and then shared by
    // every caller; the reference stays valid until program exit.
    static TesseractRecognizer recognizer;
    return recognizer;
}

} // namespace WorkspaceFeature::OCRPipeline
