#pragma once

#include "Engines/Recognition/OCRRecognitionTypes.h"
#include "Engines/Recognition/OCRRecognizer.h"

#include <QList>
#include <QString>

namespace WorkspaceFeature::VisionImageOCR {

// How much a text looks like JSON that recognition damaged: 10 for each quoted key with a
// scalar value, less 4 for each space that recognition put before a comma, colon or quote.
int jsonLikeness(const QString &text);

struct SecondReading
{
    QString text;
    QList<OCRNote> notes;
};

// A doubtful first reading (a format that does not parse, a doubt of the repair, or plain text
// that looks like damaged JSON) read again by the image analyser over the whole image; the
// repaired transcript is kept, with the first reading's indentation, only when it parses better.
// Tables are never read again.
SecondReading secondReading(OCRPipeline::Recognizer &recognizer, const Recognition &first,
                            const OCRPipeline::CancelProbe &cancelled);

} // namespace WorkspaceFeature::VisionImageOCR
