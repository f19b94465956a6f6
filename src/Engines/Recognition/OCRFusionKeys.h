#pragma once

#include "Engines/Recognition/OCRRecognizer.h"
#include "Engines/Recognition/VisionImageOCR.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

#include <optional>

// Quoted JSON keys clipped at their end with their closing quote (`"duration_m: 12`),
// completed from quick re-reads of the whole image that saw them whole.
namespace WorkspaceFeature::OCRFusion {

// A quoted word of a quick re-read and where its opening quote lies, normalised.
struct WholeWord
{
    QStringList text; // characters between the quotes
    bool isKey = false; // a colon follows the closing quote
    double x = 0;
};

struct Completion
{
    QString suffix;
    bool isKey = false;
};

// The lines of one quick reading of the image at the recogniser's fast level; none on failure
// or when the pass was stopped.
QList<VisionImageOCR::Line> fastRead(OCRPipeline::Recognizer &recognizer, const QImage &image,
                                     const OCRPipeline::CancelProbe &cancelled = {});

// The fused lines with their clipped keys completed from `regionReads` on the same line; a
// completed key leaves `flaggedKeys`. Same lines in the same order, bounds unchanged.
QList<VisionImageOCR::Line> completeQuotedKeys(const QList<VisionImageOCR::Line> &lines,
                                               const QList<VisionImageOCR::Line> &regionReads,
                                               QSet<QString> &flaggedKeys);
QString completeLine(const QString &text, const QList<WholeWord> &words, QSet<QString> &flaggedKeys,
                     const QRectF &bounds);
// Where a key that starts at `start` (just after its opening quote) may end, ascending.
QList<qsizetype> keyEnds(const QStringList &characters, qsizetype start);
bool isKeyBoundary(qsizetype position, const QStringList &characters, qsizetype end);
std::optional<Completion> completion(const QStringList &key, const QList<WholeWord> &words, double x);
QHash<QString, QList<WholeWord>> groupBySuffix(const QList<WholeWord> &words, const QStringList &key);

} // namespace WorkspaceFeature::OCRFusion
