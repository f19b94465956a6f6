#pragma once

#include "ScreenKit/QelLatestWork.h"
#include "Engines/Regex/RegexEvaluation.h"

#include <QObject>
#include <QTimer>

#include <expected>
#include <optional>

namespace WorkspaceFeature {

// The testers' background evaluation: a new key cancels the run in flight, waits out the
// debounce and then evaluates the newest key off the main thread, with the testers' limits
// (500 matches, 0.3 s). Only the newest key's outcome is published. Main thread only.
class RegexEvaluationTask : public QObject
{
    Q_OBJECT

public:
    using Outcome = std::expected<RegexEvaluation, UtilityFailure>;

    static constexpr int matchLimit = 500;
    static constexpr double budgetSeconds = 0.3;

    explicit RegexEvaluationTask(int debounceMs, QObject *parent = nullptr);

    // Starts over for `key`: the outcome is cleared at once.
    void start(const RegexRequest &key);
    // Drops whatever is pending or running; nothing more is published.
    void stop();

    bool isPending() const { return m_timer.isActive() || m_work.isWorking(); }
    bool isRunning() const { return m_work.isWorking(); }
    const std::optional<Outcome> &outcome() const { return m_outcome; }
    const RegexRequest &key() const { return m_key; }

Q_SIGNALS:
    // The outcome was cleared, or the newest key's outcome arrived.
    void changed();
    // The wait ended and the evaluation started.
    void started();

private:
    QTimer m_timer;
    RegexRequest m_key;
    DesktopWorkspace::QelLatestWork<std::optional<Outcome>> m_work;
    std::optional<Outcome> m_outcome;
};

} // namespace WorkspaceFeature
