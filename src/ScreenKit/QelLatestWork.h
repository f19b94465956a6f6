#pragma once

#include "ScreenKit/QelPerformance.h"
#include "HostPlatform/Cancellation.h"

#include <QCoreApplication>
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace DesktopWorkspace {

// The signals and revision bookkeeping of a latest-work runner; moc cannot take the
// template, so everything that does not depend on the output type lives here.
class QelLatestWorkBase : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isWorking READ isWorking NOTIFY isWorkingChanged)
    Q_PROPERTY(quint64 completedRevision READ completedRevision NOTIFY completedRevisionChanged)

public:
    ~QelLatestWorkBase() override;

    bool isWorking() const { return m_isWorking; }
    quint64 completedRevision() const { return m_completedRevision; }
    quint64 revision() const { return m_revision; }
    // True until the first submission and after an effective cancel.
    bool needsSubmission() const { return m_needsSubmission; }
    // Carries every "Input to publication" interval of this runner; the layout probe of the
    // pane it feeds emits on it too.
    QelSignpostID signpostID() const { return m_signpostID; }

    // Stops tracking the current input: nothing computed before it is published.
    void cancel();
    // Finishes once nothing is computing or waiting: at once when idle, otherwise when the
    // newest submission is published or cancelled. Save Output waits on it before it reads.
    QFuture<void> whenIdle();

    // The pool every runner's jobs share, apart from the global pool.
    static QThreadPool *pool();

Q_SIGNALS:
    void valueChanged();
    void isWorkingChanged();
    void completedRevisionChanged();

protected:
    explicit QelLatestWorkBase(QObject *parent);

    // Steps of a submission that do not touch the value; returns the new revision.
    quint64 registerSubmission();
    void markWorking();
    void scheduleDrain();
    // Starts the waiting job, if any; false when nothing was waiting.
    virtual bool startPending() = 0;
    virtual void dropPending() = 0;
    // Arms a fresh stop token for the job about to start.
    HostPlatform::CancellationToken beginJob();
    // Bookkeeping when a job returns; true when its output is to be published.
    bool endJob(quint64 revision, bool hasOutput);
    void didPublish(quint64 revision);
    void drain();
    // "Input to publication": begun by each submission, ended by the next submission, the
    // publication of its output or a cancel.
    void beginPublicationSignpost();
    void endPublicationSignpost();
    // "Publish", on a fresh signpost ID, around the write of a published output.
    static QelSignpostIntervalState beginPublishSignpost();

private:
    quint64 m_revision = 0;
    quint64 m_completedRevision = 0;
    bool m_isWorking = false;
    bool m_needsSubmission = true;
    bool m_draining = false;
    bool m_hasWorker = false;
    HostPlatform::CancellationToken m_workerToken;
    QelSignpostID m_signpostID;
    std::optional<QelSignpostIntervalState> m_interval;
};

// Hands a value to the runners' pool to be destroyed there: a result of millions of lines or rows
// takes longer to free than a frame lasts. Its parts must be safe to release off the main thread
// (implicitly shared Qt values are).
template<typename T>
void qelReleaseOnPool(T &&value)
{
    auto held = std::make_shared<std::decay_t<T>>(std::forward<T>(value));
    QelLatestWorkBase::pool()->start([held = std::move(held)]() mutable { held.reset(); });
}

// Computes an output off the main thread for the newest input only.
//
// Every input change submits a job; at most one job computes and at most one waits.
// A newer submission drops the waiting job unstarted and asks the computing one to
// stop (through the ambient stop token its engine polls); only the output of the
// newest revision is published, on the main thread. Debouncing is the owner's job.
template<typename Output>
class QelLatestWork final : public QelLatestWorkBase
{
public:
    // Must be safe to run off the main thread: it captures a snapshot of the owner's
    // input and its engine, never the owner's mutable state.
    using Job = std::function<Output()>;

    explicit QelLatestWork(Output empty = {}, QObject *parent = nullptr)
        : QelLatestWorkBase(parent)
        , m_value(empty)
        , m_empty(std::move(empty))
    {
    }

    const Output &value() const { return m_value; }
    // Hands the published value over, leaving the empty one, for an owner that keeps what it
    // adopts apart: the runner then holds no second reference to a large result the owner
    // later drops. Nobody is notified.
    Output takeValue() { return std::exchange(m_value, m_empty); }
    // Cancels, and lets go of the published value (freed on the pool), for an owner that now
    // shows what it computed itself: the result of a large input is not kept behind a small
    // one. Nobody is notified.
    void clear()
    {
        cancel();
        release(takeValue());
    }

    void submit(bool keepValue, Job job)
    {
        const quint64 revision = registerSubmission();
        m_pending.emplace(revision, std::move(job));
        if (!keepValue) {
            release(std::exchange(m_value, m_empty));
            Q_EMIT valueChanged();
        }
        markWorking();
        beginPublicationSignpost();
        scheduleDrain();
    }

private:
    bool startPending() override
    {
        if (!m_pending)
            return false;
        auto [revision, job] = std::move(*m_pending);
        m_pending.reset();
        const HostPlatform::CancellationToken token = beginJob();
        QPointer<QelLatestWorkBase> guard(this);
        pool()->start([guard, token, revision, job = std::move(job)] {
            auto output = std::make_shared<std::optional<Output>>();
            try {
                HostPlatform::CancellationScope scope(token);
                output->emplace(job());
            } catch (const HostPlatform::Cancelled &) {
                // A stopped job's output is stale by definition.
            }
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [guard, revision, output] {
                    if (auto *self = static_cast<QelLatestWork *>(guard.data()))
                        self->finish(revision, std::move(*output));
                    else if (*output)
                        release(std::move(**output));
                },
                Qt::QueuedConnection);
        });
        return true;
    }

    void dropPending() override { m_pending.reset(); }

    // A replaced or dropped output may hold millions of lines: it is freed on the pool, not on
    // the main thread.
    static void release(Output &&replaced) { qelReleaseOnPool(std::move(replaced)); }

    void finish(quint64 revision, std::optional<Output> output)
    {
        if (endJob(revision, output.has_value())) {
            QelSignpostIntervalState publish = beginPublishSignpost();
            release(std::exchange(m_value, std::move(*output)));
            Q_EMIT valueChanged();
            endSignpostInterval("Publish", publish);
            didPublish(revision);
        } else if (output) {
            release(std::move(*output)); // stale, and as large as any other
        }
        drain();
    }

    Output m_value;
    Output m_empty;
    std::optional<std::pair<quint64, Job>> m_pending;
};

} // namespace DesktopWorkspace
