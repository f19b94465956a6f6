#pragma once

#include "Engines/Recognition/OCRRecognizer.h"

#include <QImage>

namespace WorkspaceFeature::OCRPipeline {

// The recogniser reads an underscore between two words as a space: the stroke lies along the
// base, below the boxes of the words it joins. This puts it back where the line's text has one
// space between two of its words and the image shows a thin stroke along the base across that
// whole gap, so that a space with nothing drawn in it stays a space. The words joined become
// one. `gray` is the image the line was read from, in grey.
void restoreUnderscores(RecognizedLine &line, const QImage &gray);

} // namespace WorkspaceFeature::OCRPipeline
