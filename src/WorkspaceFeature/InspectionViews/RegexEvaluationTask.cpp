#include "WorkspaceFeature/InspectionViews/RegexEvaluationTask.h"

namespace WorkspaceFeature {

RegexEvaluationTask::RegexEvaluationTask(int debounceMs, QObject *parent)
    : QObject(parent)
    , m_work(std::nullopt)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(debounceMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_work.submit(false, [key = m_key]() -> std::optional<Outcome> { return evaluateRegex(key, matchLimit, budgetSeconds); });
        Q_EMIT started();
    });
    connect(&m_work, &DesktopWorkspace::QelLatestWorkBase::valueChanged, this, [this] {
        if (!m_work.value())
            return; // the runner's own clearing at a submission
        m_outcome = m_work.value();
        Q_EMIT changed();
    });
    // The runner publishes before it reports that it stopped working.
    connect(&m_work, &DesktopWorkspace::QelLatestWorkBase::isWorkingChanged, this, [this] {
        if (!m_work.isWorking())
            Q_EMIT changed();
    });
}

void RegexEvaluationTask::start(const RegexRequest &key)
{
    stop();
    m_key = key;
    m_timer.start();
}

void RegexEvaluationTask::stop()
{
    m_timer.stop();
    m_work.cancel(); // the run in flight stops at the engine's next progress report
    m_outcome.reset();
    Q_EMIT changed();
}

} // namespace WorkspaceFeature
