#pragma once

#include "HostPlatform/Cancellation.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

namespace HostPlatform {

// The background work of one kind for one main-thread owner, one job at a time. Starting a
// job asks the running one to stop (through the ambient token the engines poll) and holds
// the new one until the old one has really ended, so an owner never computes twice side by
// side however fast its input changes; of several jobs started meanwhile only the newest runs.
//
// A job runs on the global pool under its own CancellationScope and returns the step that
// publishes its result; that step runs on the owner's thread, only while the job is still
// the newest one and was not cancelled. A job that throws Cancelled publishes nothing.
class SerialJobs : public QObject
{
    Q_OBJECT

public:
    using Publish = std::function<void()>;
    using Job = std::function<Publish()>;

    explicit SerialJobs(QObject *owner);
    ~SerialJobs() override;

    void start(Job job);
    // Stops the running job and drops the waiting one; neither publishes.
    void cancel();
    // Whether a job is computing on the pool (also one that was asked to stop).
    bool isRunning() const { return m_running; }

private:
    void launch();
    void finished(quint64 generation, Publish publish);

    quint64 m_generation = 0;
    bool m_running = false;
    std::optional<Job> m_waiting;
    CancellationToken m_token;
};

} // namespace HostPlatform
