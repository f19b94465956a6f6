/*
 * Runs paste analysis on one background thread and hands the result back through a QFuture.
 * analyze() and structuredModel() each queue a closure that owns copies of its inputs, puts the
 * caller's cancellation token in scope on the pool thread and fills a shared promise. run() is the
 * work itself: size limit first, then the analysis, then the data derived from a YAML or log
 * report. Cancellation comes back as an empty optional, not as an error, so a caller has three
 * outcomes to tell apart.
 */
#include "Engines/Paste/PasteAnalysisWorker.h"

#include "Engines/Paste/PasteAnalyzer.h"
#include "Engines/Paste/PasteSignposts.h"

#include "HostPlatform/TextPieces.h"

#include <QPromise>

#include <memory>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

namespace {

// The pointer leads into the report itself: it holds only while that report lives and its sections
// stay unchanged. Null means no section holds logs.
const PasteSection::Logs *logSection(const PasteReport &report)
{
    for (const PasteSection &section : report.sections) {
        if (const auto *logs = std::get_if<PasteSection::Logs>(&section.content))
            return logs;
    }
    return nullptr;
}

} // namespace

const QList<LogFeature::LogSummaryRow> *PasteAnalysisWorker::logEntries(const PasteReport &report)
{
    const PasteSection::Logs *logs = logSection(report);
    return logs ? &logs->entries : nullptr;
}

PasteAnalysisWorker::PasteAnalysisWorker()
{
    m_pool.setMaxThreadCount(1);
    // A negative timeout keeps the idle thread alive between pastes.
    m_pool.setExpiryTimeout(-1);
    // Parsers of nested documents recurse; give them room.
    m_pool.setStackSize(16 * 1024 * 1024);
}

PasteAnalysisWorker &PasteAnalysisWorker::shared()
{
    static PasteAnalysisWorker *worker = new PasteAnalysisWorker; // kept for the life of the process
    return *worker;
}

std::optional<CoreTypes::CraftelError> PasteAnalysisWorker::limitError(const QString &text,
                                                                       const CoreTypes::InputLimits &limits)
{
    // A UTF-16 unit is at most three UTF-8 bytes: short texts need no count.
    if (text.size() * 3 <= limits.maxBytes)
        return std::nullopt;
    // With a limit of 3000 bytes, 1000 units pass above without a count; 1001 units are counted
    // here and still pass if they are ASCII, at 1001 bytes.
    const qint64 bytes = HostPlatform::TextPieces::utf8Length(text);
    if (bytes <= limits.maxBytes)
        return std::nullopt;
    CoreTypes::CraftelError error;
    error.kind = CoreTypes::ErrorKind::tooLarge;
    error.code = u"paste.tooLarge"_s;
    error.underlyingDescription = u"The paste is %1 bytes; the limit is %2 bytes."_s.arg(bytes).arg(limits.maxBytes);
    return error;
}

PasteAnalysisWorker::Result PasteAnalysisWorker::run(const QString &text, std::optional<PasteKind> kind,
                                                     SQLDialect dialect, const QDateTime &now,
                                                     const CoreTypes::InputLimits &limits)
{
    if (auto error = limitError(text, limits))
        return std::unexpected(std::move(*error));
    // Cancellation shows up in two ways, as a flag polled between steps and as an exception thrown
    // from within one; both end as an empty result.
    try {
        if (HostPlatform::isCancelled())
            return std::nullopt;
        auto interval = beginPasteSignpost(u"Analyze"_s);
        std::optional<PasteReport> report = PasteAnalyzer::analyze(text, kind, dialect, now);
        endPasteSignpost(interval);
        // This check must follow the analysis: a cancelled automaticReport() returns a blank
        // placeholder report, which would otherwise reach the caller as a real one.
        if (HostPlatform::isCancelled())
            return std::nullopt;
        Output output;
        if (report && report->label == u"YAML")
            output.structured = PasteStructuredData::make(*report);
        // `logs` points into `report`, so the classes have to be worked out before the report is
        // moved into the output. Classes the section already carries are reused.
        if (const PasteSection::Logs *logs = report ? logSection(*report) : nullptr)
            output.logClasses = logs->classes ? *logs->classes : LogClassification(logs->entries);
        output.report = std::move(report);
        return output;
    } catch (const HostPlatform::Cancelled &) {
        return std::nullopt;
    }
}

QFuture<PasteAnalysisWorker::Result> PasteAnalysisWorker::analyze(const QString &text, std::optional<PasteKind> kind,
                                                                  SQLDialect dialect,
                                                                  HostPlatform::CancellationToken token)
{
    // QPromise can't be copied; the shared pointer keeps the closure copyable and the promise
    // alive until the task has run.
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    m_pool.start([promise, text, kind, dialect, token]() {
        HostPlatform::CancellationScope scope(token);
        // The reference time is read when the task starts, so time spent waiting in the queue
        // doesn't make it stale.
        promise->addResult(run(text, kind, dialect, QDateTime::currentDateTimeUtc()));
        promise->finish();
    });
    return future;
}

QFuture<std::optional<PasteStructuredData>> PasteAnalysisWorker::structuredModel(const PasteReport &report,
                                                                                 HostPlatform::CancellationToken token)
{
    auto promise = std::make_shared<QPromise<std::optional<PasteStructuredData>>>();
    auto future = promise->future();
    promise->start();
    m_pool.start([promise, report, token]() {
        HostPlatform::CancellationScope scope(token);
        std::optional<PasteStructuredData> data;
        try {
            if (!HostPlatform::isCancelled()) {
                auto interval = beginPasteSignpost(u"Structured model"_s);
                data = PasteStructuredData::make(report);
            }
        } catch (const HostPlatform::Cancelled &) {
            // A cancelled build still delivers an empty value below, so the future finishes with a
            // result.
            data.reset();
        }
        promise->addResult(data);
        promise->finish();
    });
    return future;
}

} // namespace WorkspaceFeature
