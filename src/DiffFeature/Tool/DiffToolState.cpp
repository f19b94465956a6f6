/*
 * Runs comparisons on the global thread pool and brings their outcome back to the main thread.
 * compare() resets, records the sources and tokens, and starts a worker; the worker posts its
 * outcome to the application object, and publish() stores it if the request is still current. The
 * revision number ties each outcome to its request. Setters signal only on a real change, which
 * lets a control and the state update each other without looping.
 */
#include "DiffFeature/Tool/DiffToolState.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <exception>
#include <utility>

namespace DiffFeature {

// What a worker sends back: a result, the cancelled flag, or an error text.
struct DiffToolState::Outcome
{
    std::shared_ptr<const DiffResult> result; // set on success
    bool cancelled = false;
    QString error;
};

namespace {

// A million-row result takes longer to free than a frame lasts; a pool thread frees it.
void releaseOffMainThread(std::shared_ptr<const DiffResult> result)
{
    if (result)
        QThreadPool::globalInstance()->start([result = std::move(result)]() mutable { result.reset(); });
}

} // namespace

DiffToolState::DiffToolState(QObject *parent) : QObject(parent) {}

// The tokens are dropped, not cancelled: a comparison still running finishes and its
// publisher finds the state gone.
DiffToolState::~DiffToolState() = default;

void DiffToolState::setDisplayMode(DisplayMode mode)
{
    if (m_displayMode == mode)
        return;
    m_displayMode = mode;
    Q_EMIT displayModeChanged(mode);
}

void DiffToolState::setWrapsLines(bool wraps)
{
    if (m_wrapsLines == wraps)
        return;
    m_wrapsLines = wraps;
    Q_EMIT wrapsLinesChanged(wraps);
}

void DiffToolState::setErrorMessage(std::optional<QString> message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = std::move(message);
    Q_EMIT errorMessageChanged();
}

void DiffToolState::setComparing(bool comparing)
{
    if (m_isComparing == comparing)
        return;
    m_isComparing = comparing;
    Q_EMIT isComparingChanged(comparing);
}

void DiffToolState::reset()
{
    HostPlatform::assertMainThread();
    // Outdates any outcome already queued for the main thread, which cancelling its worker could
    // no longer stop.
    ++m_revision;
    if (m_worker)
        m_worker->cancel();
    if (m_task)
        m_task->cancel();
    m_worker.reset();
    m_task.reset();
    // The views let go of the result first, so that the last reference, and the freeing
    // of a large result with it, is the pool's.
    std::shared_ptr<const DiffResult> released = std::exchange(m_result, nullptr);
    Q_EMIT snapshotChanged();
    releaseOffMainThread(std::move(released));
    m_sources.reset();
    Q_EMIT sourcesChanged();
    setErrorMessage(std::nullopt);
    setComparing(false);
}

void DiffToolState::compare(const QString &left, const QString &right)
{
    // Runs even for two empty texts, so the previous result is gone in either case. After it the
    // state holds no tokens or sources, ready for the new ones.
    reset();
    if (left.isEmpty() && right.isEmpty())
        return;
    m_sources = Sources{left, right};
    Q_EMIT sourcesChanged();
    const HostPlatform::CancellationToken worker;
    const HostPlatform::CancellationToken task;
    m_worker = worker;
    m_task = task;
    setComparing(true);

    // Copied for the worker: if this request is number 5 and another compare() raises m_revision
    // to 6, the outcome of 5 is dropped.
    const qint64 revision = m_revision;
    QPointer<DiffToolState> state(this);
    QThreadPool::globalInstance()->start([worker, task, revision, state, left, right] {
        Outcome outcome;
        {
            // The scope puts the worker's token in force for this thread; DiffResult::make takes
            // no token and checks the current one.
            HostPlatform::CancellationScope scope(worker);
            try {
                outcome.result = std::make_shared<const DiffResult>(DiffResult::make(left, right));
            } catch (const HostPlatform::Cancelled &) {
                outcome.cancelled = true;
            } catch (const std::exception &error) {
                outcome.error = QString::fromLocal8Bit(error.what());
            }
        }
        // The application object is the target because this state may be destroyed before the
        // worker ends. The guarded pointer is then tested on the main thread, where the state
        // lives.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [task, revision, state, outcome = std::move(outcome)] {
                // The null test must come first, as the next one reads the state.
                if (!state || state->m_revision != revision || task.isCancelled())
                    return releaseOffMainThread(outcome.result);
                state->publish(outcome);
            },
            Qt::QueuedConnection);
    }, 1);
}

void DiffToolState::publish(const Outcome &outcome)
{
    m_worker.reset();
    m_task.reset();
    if (outcome.result) {
        m_result = outcome.result;
        Q_EMIT snapshotChanged();
    } else {
        // A cancelled outcome clears the error instead of showing one.
        setErrorMessage(outcome.cancelled ? std::nullopt : std::optional<QString>(outcome.error));
    }
    // Comes last, so a listener told that comparing has ended already finds the result or the
    // error in place.
    setComparing(false);
}

} // namespace DiffFeature
