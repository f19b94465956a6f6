/*
 * Runs jobs one after another on the thread pool and publishes their results on the main thread.
 * start launches a job or parks it; the job's result comes back through the event loop to
 * finished, which publishes it and launches the parked one. A generation number, raised by start
 * and cancel, marks older results as stale.
 */
#include "HostPlatform/SerialJobs.h"

#include <QCoreApplication>
#include <QThreadPool>

namespace HostPlatform {

SerialJobs::SerialJobs(QObject *owner) : QObject(owner) {}

// A job still running keeps computing a result nobody will read; it is told to stop.
SerialJobs::~SerialJobs()
{
    m_token.cancel();
}

void SerialJobs::start(Job job)
{
    assertMainThread();
    ++m_generation;
    m_waiting = std::move(job);
    if (m_running)
        m_token.cancel();
    else
        launch();
}

void SerialJobs::cancel()
{
    assertMainThread();
    ++m_generation;
    m_waiting.reset();
    m_token.cancel();
}

void SerialJobs::launch()
{
    Job job = std::move(*m_waiting);
    m_waiting.reset();
    m_running = true;
    // A fresh token, since the last one may be cancelled and would stop this job too.
    m_token = CancellationToken();
    const CancellationToken token = m_token;
    const quint64 generation = m_generation;
    QPointer<SerialJobs> self(this);
    QThreadPool::globalInstance()->start([self, token, generation, job = std::move(job)] {
        Publish publish;
        try {
            CancellationScope scope(token);
            publish = job();
        } catch (const Cancelled &) {
        }
        if (token.isCancelled())
            publish = nullptr;
        // Posted to the application object because the owner may be gone; self is tested on the
        // main thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, generation, publish = std::move(publish)]() mutable {
                if (self)
                    self->finished(generation, std::move(publish));
            },
            Qt::QueuedConnection);
    });
}

void SerialJobs::finished(quint64 generation, Publish publish)
{
    m_running = false;
    if (generation == m_generation && publish)
        publish();
    if (m_waiting)
        launch();
}

} // namespace HostPlatform
