#pragma once

#include <QString>

namespace WorkspaceFeature::VisionImageOCR {

// How much a text looks like JSON that recognition damaged: 10 for each quoted key with a
// scalar value, less 4 for each space that recognition put before a comma, colon or quote.
int jsonLikeness(const QString &text);

} // namespace WorkspaceFeature::VisionImageOCR
