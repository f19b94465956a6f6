#pragma once

#include "Engines/Log/LogFilter.h"
#include "Engines/Paste/PasteKind.h"
#include "Engines/Paste/PasteReport.h"
#include "Engines/Paste/PasteStructuredData.h"
#include "Engines/SQL/SQLDialect.h"

#include "CoreTypes/CraftelError.h"
#include "CoreTypes/InputLimits.h"
#include "HostPlatform/Cancellation.h"

#include <QDateTime>
#include <QFuture>
#include <QString>
#include <QThreadPool>

#include <expected>
#include <optional>

namespace WorkspaceFeature {

// The one background worker on which pastes are analysed: calls run one at a time,
// in the order they were made, off the caller's thread. Results are plain values;
// the caller applies them on its own thread.
class PasteAnalysisWorker
{
public:
    struct Output
    {
        std::optional<PasteReport> report;
        // Built at once only for YAML; other reports ask structuredModel().
        std::optional<PasteStructuredData> structured;
        // The classes of the report's log entries, when it has a log section: worked out
        // here so the card's filter bar and table take none of that work.
        std::optional<LogClassification> logClasses;

        bool operator==(const Output &) const = default;
    };

    // Over the input limit (checked before any work); none is a blank text or a task
    // cancelled before its result was ready.
    using Result = std::expected<std::optional<Output>, CoreTypes::CraftelError>;

    static PasteAnalysisWorker &shared();

    QFuture<Result> analyze(const QString &text, std::optional<PasteKind> kind, SQLDialect dialect,
                            HostPlatform::CancellationToken token = {});
    QFuture<std::optional<PasteStructuredData>> structuredModel(const PasteReport &report,
                                                                HostPlatform::CancellationToken token = {});

    // The work of analyze() on the calling thread, against the reference time `now`.
    static Result run(const QString &text, std::optional<PasteKind> kind, SQLDialect dialect, const QDateTime &now,
                      const CoreTypes::InputLimits &limits = CoreTypes::InputLimits::standard);
    // The limit check alone: the error for a text over the byte limit.
    static std::optional<CoreTypes::CraftelError> limitError(const QString &text,
                                                             const CoreTypes::InputLimits &limits = CoreTypes::InputLimits::standard);

    // The entries of the report's first log section, the one the card classifies.
    static const QList<LogFeature::LogSummaryRow> *logEntries(const PasteReport &report);

    PasteAnalysisWorker(const PasteAnalysisWorker &) = delete;
    PasteAnalysisWorker &operator=(const PasteAnalysisWorker &) = delete;

private:
    PasteAnalysisWorker();
    QThreadPool m_pool; // one thread: calls run in submission order
};

} // namespace WorkspaceFeature
