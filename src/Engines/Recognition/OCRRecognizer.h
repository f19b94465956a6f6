#pragma once

#include "Engines/Recognition/OCRPipeline.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QStringList>

#include <functional>
#include <optional>

namespace WorkspaceFeature::OCRPipeline {

// What one text request asks of the recogniser.
struct TextRequest
{
    int revision = 3;
    bool fast = false;            // the quick level used for small region re-reads
    std::optional<QRectF> region; // normalised, origin at the bottom left
};

// One line as the recogniser reports it, before the pipeline makes an observation of it.
// Boxes and points are normalised to the image read, origin at the bottom left.
struct RecognizedLine
{
    QStringList candidates; // best first; none when the line gave nothing
    float confidence = 0;   // the best candidate's, 0 to 1
    QRectF bounds;
    QPointF bottomLeft;
    QPointF bottomRight;
    QList<VisionImageOCR::Line> words; // the best candidate's words with their boxes
};

using CancelProbe = std::function<bool()>;

// The text recogniser behind every reading of the pipeline. Revisions are the recogniser's
// configurations; a reading asking for one it lacks is skipped. Called from several threads.
class Recognizer
{
public:
    virtual ~Recognizer() = default;

    virtual QSet<int> supportedRevisions() const = 0;
    virtual int defaultRevision() const = 0;
    // The lines of one request, or none when it failed or was stopped.
    virtual std::optional<QList<RecognizedLine>> perform(const QImage &image, const TextRequest &request,
                                                         const CancelProbe &cancelled) = 0;
    // The image analyser's whole text, or none when it cannot run or failed.
    virtual std::optional<QString> transcript(const QImage &image, const CancelProbe &cancelled) = 0;
    // Loads the recogniser's models ahead of the first image.
    virtual void warmUp() = 0;
};

// The highest supported revision, or the default one when none is listed.
int newestRevision(const Recognizer &recognizer);

// The slope of a line's base in degrees, positive when it rises to the right, for corners
// normalised to an image of that pixel size.
double baseAngle(QPointF bottomLeft, QPointF bottomRight, QSizeF pixels);

// Reads one image at one revision: accurate level, English, no language correction.
std::optional<Reading> readImage(Recognizer &recognizer, const QImage &image, int revision, bool wantsWords,
                                 int priority, const CancelProbe &cancelled = {});

// The on-device recogniser: revision 3 reads the image as one uniform block of text, revision
// 2 finds blocks, columns and sparse text itself.
Recognizer &systemRecognizer();

} // namespace WorkspaceFeature::OCRPipeline
