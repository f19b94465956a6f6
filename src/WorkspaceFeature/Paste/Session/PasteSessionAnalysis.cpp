#include "WorkspaceFeature/Paste/Session/PasteSession.h"
#include "WorkspaceFeature/Paste/Session/PasteRelease.h"
#include "Engines/Paste/PasteAnalysisWorker.h"

#include "HostPlatform/Text.h"
#include "HostPlatform/WhenFinished.h"

#include <QPromise>
#include <QThreadPool>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

namespace {

// The result of a finished future that has this one reader, moved out of the future's store
// instead of copied. takeResult() would do it but resets the future while its continuation
// still runs, which crashes the continuation machinery.
template<typename T>
T movedResult(const QFuture<T> &future)
{
    return std::move(const_cast<T &>(*future.constBegin()));
}

} // namespace

HostPlatform::CancellationToken PasteSession::analyze()
{
    HostPlatform::assertMainThread();
    HostPlatform::CancellationToken token;
    const QString text = m_input;
    const std::optional<PasteKind> kind = m_kind;
    const SQLDialect dialect = m_sqlDialect;
    const int load = m_loadRevision;

    if (m_debounce) {
        m_debounce->cancel();
        m_debounce.reset();
    }
    if (!hasContent()) {
        releaseInBackground(std::exchange(m_report, std::nullopt));
        notify();
        releaseInBackground(std::exchange(m_structuredData, std::nullopt));
        notify();
        return token;
    }
    // Only an edit of content already analysed waits, so a burst of keystrokes on a large
    // text reaches the analyser once; a new load is analysed at once. Every UTF-16 unit takes
    // at least one byte in UTF-8, so only a short text is measured: counting a 20 MB one on
    // each keystroke kept the main thread waiting for the counting threads.
    if (m_analyzedLoad == load && text.size() * 3 > debouncedEditBytes
        && (text.size() > debouncedEditBytes || HostPlatform::Text::utf8Length(text) > debouncedEditBytes)) {
        m_debounce = m_services.timers->after(editDebounceMilliseconds, this,
                                              [this, text, kind, dialect, load, token](bool cancelled) {
                                                  // A restarted wait belongs to a run already replaced.
                                                  if (cancelled || token.isCancelled())
                                                      return;
                                                  applyAnalysis(text, kind, dialect, load, token);
                                              });
        return token;
    }
    applyAnalysis(text, kind, dialect, load, token);
    return token;
}

void PasteSession::applyAnalysis(const QString &text, std::optional<PasteKind> kind, SQLDialect dialect, int load,
                                 HostPlatform::CancellationToken token)
{
    update(m_analyzedLoad, load);
    HostPlatform::whenFinished(
        PasteAnalysisWorker::shared().analyze(text, kind, dialect, token), this,
        [this, text, kind, dialect, load, token](QFuture<PasteAnalysisWorker::Result> future) {
            // Moved out of the future rather than copied: a YAML report comes with its whole
            // structured model, and the future's own copy would be freed here, on the main thread.
            PasteAnalysisWorker::Result result = movedResult(future);
            if (token.isCancelled() || m_loadRevision != load || m_input != text || m_kind != kind
                || m_sqlDialect != dialect) {
                releaseInBackground(std::move(result));
                return;
            }
            if (!result) {
                // An edited or drilled-in text over the limit: keep it, say why there is no
                // report, and give the input back so it can be shortened.
                releaseInBackground(std::exchange(m_report, std::nullopt));
                releaseInBackground(std::exchange(m_structuredData, std::nullopt));
                update(m_ocrError, tooLargeMessage());
                if (update(m_isInputVisible, true))
                    Q_EMIT inputVisibleChanged();
                growAnalysisRevision();
                return;
            }
            std::optional<PasteAnalysisWorker::Output> &output = *result;
            const bool structuredMissing = output && !output->structured;
            releaseInBackground(std::exchange(m_report, output ? std::move(output->report) : std::nullopt));
            m_reportedInputRevision = m_inputRevision;
            m_reportedLoadRevision = m_loadRevision;
            m_reportedKind = kind;
            m_reportedDialect = dialect;
            m_cssColorSelection.reset();
            releaseInBackground(std::exchange(m_structuredData, output ? std::move(output->structured) : std::nullopt));
            ++m_analysisRevision;
            // The worker classified the log it found; the memo takes it for this analysis.
            if (output && m_report && output->logClasses) {
                if (const auto *entries = PasteAnalysisWorker::logEntries(*m_report)) {
                    m_logClasses = LogClassMemo{m_analysisRevision, entries->constData(), entries->size(), *output->logClasses};
                    findLogServices(*entries);
                }
            }
            if (m_report && m_report->label == u"YAML" && structuredMissing)
                m_structuredUnavailableAnalysis = m_analysisRevision;
            Q_EMIT analysisRevisionChanged();
            notify();
        });
}

// "Only <service>" needs every entry's service; they are found on a pool thread while
// the card shows, and taken by the memo's classification (and its copies in the views) if
// it still belongs to the same list.
void PasteSession::findLogServices(const QList<LogFeature::LogSummaryRow> &entries)
{
    auto promise = std::make_shared<QPromise<LogClassification::Services>>();
    QFuture<LogClassification::Services> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, entries] {
        promise->addResult(LogClassification::servicesOf(entries));
        promise->finish();
    });
    HostPlatform::whenFinished(future, this, [this, analysis = m_analysisRevision, data = entries.constData()](LogClassification::Services services) {
        if (m_logClasses.analysis == analysis && m_logClasses.entries == data)
            m_logClasses.classes.adoptServices(std::move(services));
        releaseInBackground(std::move(services));
    });
}

bool PasteSession::canShowStructuredData() const
{
    if (m_structuredUnavailableAnalysis == m_analysisRevision || !m_report)
        return false;
    const QString &label = m_report->label;
    return label == u"JSON" || label == u"YAML" || label == u"XML";
}

HostPlatform::CancellationToken PasteSession::loadStructuredData()
{
    HostPlatform::CancellationToken token;
    if (m_structuredData || !canShowStructuredData())
        return token;
    if (m_reportedInputRevision != m_inputRevision || m_reportedLoadRevision != m_loadRevision
        || m_reportedKind != m_kind || m_reportedDialect != m_sqlDialect)
        return token;
    const QString text = m_input;
    const std::optional<PasteKind> kind = m_kind;
    const SQLDialect dialect = m_sqlDialect;
    const int load = m_loadRevision;
    const int analysis = m_analysisRevision;
    HostPlatform::whenFinished(
        PasteAnalysisWorker::shared().structuredModel(*m_report, token), this,
        [this, token, text, kind, dialect, load, analysis](QFuture<std::optional<PasteStructuredData>> future) {
            // Moved, not copied: the future's copy of a large model would be freed on the main thread.
            std::optional<PasteStructuredData> data = movedResult(future);
            if (token.isCancelled() || m_loadRevision != load || m_input != text || m_kind != kind
                || m_sqlDialect != dialect || m_analysisRevision != analysis) {
                releaseInBackground(std::move(data));
                return;
            }
            m_structuredData = std::move(data);
            if (!m_structuredData)
                m_structuredUnavailableAnalysis = analysis;
            notify();
        });
    return token;
}

} // namespace WorkspaceFeature
