#pragma once

#include "HostPlatform/Cancellation.h"
#include "Engines/AI/Paste/InspectionAIRequest.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace WorkspaceFeature {

// Keeps every text handed to the model within an excerpt size: a free-form question is
// refused when its source is larger, anything else is condensed by summarising excerpts,
// pass after pass, and answered from the summaries. Runs in the answer's task, off the
// main thread; `generate` blocks until the model has answered.

using InspectionAIGenerate = std::function<InspectionAIOutcome(const QString &input, bool summarizesExcerpt)>;
using InspectionAIStatus = std::function<void(const QString &status)>;

// Cuts at line feeds (a CR LF pair does not end a line), whole lines as many as fit, a line
// longer than `size` at scalar boundaries. Joined, the excerpts give the text back.
// `size` is at least 4 UTF-8 bytes.
QStringList splitIntoExcerpts(const QString &text, qsizetype size);

InspectionAIOutcome condenseAndGenerate(const QString &text, qsizetype size, const InspectionAIStatus &onStatus,
                                        const InspectionAIGenerate &generate,
                                        const HostPlatform::CancellationToken &cancellation);

// Tries the excerpt size, then a half and a quarter of it while the model's context overflows.
InspectionAIOutcome fitInspectionInput(const InspectionAIRequest &prepared, qsizetype excerptSize,
                                       const InspectionAIStatus &onStatus, const InspectionAIGenerate &generate,
                                       const HostPlatform::CancellationToken &cancellation);

} // namespace WorkspaceFeature
