#pragma once

#include "Engines/Paste/InputAnalysis.h"

#include <QFuture>
#include <QString>
#include <QStringView>

namespace StructuredData {

class InputAnalysisUseCase
{
public:
    // Counts on the global thread pool, whatever thread calls it. The future ends
    // cancelled, with no result, when it is cancelled or when the calling task's
    // ambient cancellation token is; both are checked every 4,096 bytes and at the end.
    QFuture<InputAnalysis> analyze(const QString &text) const;

    // The counting itself, on the calling thread; throws HostPlatform::Cancelled at a
    // checkpoint when the ambient task was cancelled.
    static InputAnalysis analyzeHere(QStringView text);
};

} // namespace StructuredData
