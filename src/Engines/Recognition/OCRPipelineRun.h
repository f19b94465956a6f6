#pragma once

#include "Engines/Recognition/OCRPipelineJobs.h"
#include "Engines/Recognition/OCRPipelineMeasurements.h"
#include "Engines/Recognition/OCRRecognitionTypes.h"
#include "Engines/Recognition/OCRRecognizer.h"
#include "Engines/Recognition/OCRTable.h"

namespace WorkspaceFeature::OCRPipeline {

// Typical line height, in pixels of the image before the loader enlarged it, under which
// the text is called small.
inline constexpr double smallTextLimit = 11;
inline constexpr qsizetype textLimitBytes = 1'000'000;

// One recognition of a decoded image: the base reading (with a revision-2 retry when the
// newest revision finds nothing), straightened when the text is tilted and measured for the
// hint; then read again from prepared copies (a ladder of scales and variants for JSON-like
// text, a few variants otherwise), fused, and returned as a pipe table or as repaired text.
// `scale` is the loader's enlargement.
OCROutcome<VisionImageOCR::Recognition> run(Recognizer &recognizer, const QImage &image, double scale,
                                            const CancelProbe &cancelled);

// The scales of the structured path that bring text of `textHeight` pixels (32 when unknown)
// to the favourable heights, nearest to 32 pixels first, none past the pixel budget.
QList<double> ladderScales(std::optional<double> textHeight, double longestSide, bool dark);
// The readings of the structured path after the base one, read from `source` (the inverted
// image when dark).
QList<Job> structuredJobs(const QImage &source, const QImage &working, std::optional<double> textHeight,
                          ImageTraits traits, int revision, bool usedFallbackRevision);
QList<Job> plainJobs(const QImage &working, ImageTraits traits, int revision);

// The empty cells of a table read again one by one from crops of `tableImage` (at most 12),
// look-alike letters in a column of numbers written as digits with a note each.
struct CellRereads
{
    QList<QStringList> cells;
    QList<OCRNote> notes;
};
OCROutcome<CellRereads> rereadEmptyCells(Recognizer &recognizer, const OCRTable::Result &table,
                                         const QImage &tableImage, const CancelProbe &cancelled);

} // namespace WorkspaceFeature::OCRPipeline
