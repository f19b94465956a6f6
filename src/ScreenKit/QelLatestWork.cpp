/*
 * Keeps the revision count, the busy flag and the job slot behind a runner that publishes only the
 * newest input's output. A submission raises the revision, cancels the running job and queues a
 * drain, which starts the waiting job; when that job returns, endJob decides whether its output
 * still counts, and didPublish records it. None of this state has a lock, so submissions, cancels
 * and idle waits assert the main thread, and results are posted back there.
 */
#include "ScreenKit/QelLatestWork.h"

#include "HostPlatform/Cancellation.h"

#include <QPromise>

namespace DesktopWorkspace {

QelLatestWorkBase::QelLatestWorkBase(QObject *parent)
    : QObject(parent)
    , m_signpostID(QelPipelineSignposter::shared().makeSignpostID())
{
}

QelLatestWorkBase::~QelLatestWorkBase()
{
    // The job in flight keeps running to its next poll; its output finds no runner.
    m_workerToken.cancel();
}

QThreadPool *QelLatestWorkBase::pool()
{
    // Parented to the application, so the first call has to come after it is created;
    // QThreadPool's destructor waits for jobs still running.
    static QThreadPool *const shared = [] {
        auto *pool = new QThreadPool(QCoreApplication::instance());
        pool->setObjectName(QStringLiteral("QelLatestWork"));
        return pool;
    }();
    return shared;
}

quint64 QelLatestWorkBase::registerSubmission()
{
    HostPlatform::assertMainThread();
    endPublicationSignpost();
    ++m_revision;
    m_needsSubmission = false;
    if (m_hasWorker)
        m_workerToken.cancel();
    return m_revision;
}

void QelLatestWorkBase::markWorking()
{
    if (!m_isWorking) {
        m_isWorking = true;
        Q_EMIT isWorkingChanged();
    }
}

void QelLatestWorkBase::scheduleDrain()
{
    // Stays set from the first submission until a drain finds nothing waiting, so a burst of
    // submissions queues one drain, and a returning job calls drain() itself.
    if (m_draining)
        return;
    m_draining = true;
    QMetaObject::invokeMethod(this, &QelLatestWorkBase::drain, Qt::QueuedConnection);
}

void QelLatestWorkBase::drain()
{
    if (m_hasWorker)
        return; // resumes when the computing job returns
    if (!startPending())
        m_draining = false;
}

HostPlatform::CancellationToken QelLatestWorkBase::beginJob()
{
    m_workerToken = HostPlatform::CancellationToken();
    m_hasWorker = true;
    return m_workerToken;
}

bool QelLatestWorkBase::endJob(quint64 revision, bool hasOutput)
{
    // The slot is freed for a stale or stopped job too, or the next drain would wait forever.
    m_hasWorker = false;
    return hasOutput && revision == m_revision && !m_needsSubmission;
}

void QelLatestWorkBase::didPublish(quint64 revision)
{
    if (m_completedRevision != revision) {
        m_completedRevision = revision;
        Q_EMIT completedRevisionChanged();
    }
    if (m_isWorking) {
        m_isWorking = false;
        Q_EMIT isWorkingChanged();
    }
    endPublicationSignpost();
}

void QelLatestWorkBase::cancel()
{
    HostPlatform::assertMainThread();
    if (!m_isWorking)
        return;
    // A job that finishes despite its token now fails endJob's revision comparison.
    ++m_revision;
    dropPending();
    if (m_hasWorker)
        m_workerToken.cancel();
    m_needsSubmission = true;
    m_isWorking = false;
    Q_EMIT isWorkingChanged();
    endPublicationSignpost();
}

QFuture<void> QelLatestWorkBase::whenIdle()
{
    HostPlatform::assertMainThread();
    if (!m_isWorking)
        return QtFuture::makeReadyFuture();
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    // Shared with the slot so that it can disconnect itself: the promise must finish once, not at
    // every later idle.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(this, &QelLatestWorkBase::isWorkingChanged, this, [this, promise, connection] {
        if (m_isWorking)
            return;
        disconnect(*connection);
        promise->finish();
    });
    return promise->future();
}

void QelLatestWorkBase::beginPublicationSignpost()
{
    m_interval = QelPipelineSignposter::shared().beginInterval(
        "Input to publication", m_signpostID, QStringLiteral("revision: %1").arg(m_revision));
}

void QelLatestWorkBase::endPublicationSignpost()
{
    if (!m_interval)
        return;
    endSignpostInterval("Input to publication", *m_interval);
    m_interval.reset();
}

QelSignpostIntervalState QelLatestWorkBase::beginPublishSignpost()
{
    QelPipelineSignposter &signposter = QelPipelineSignposter::shared();
    return signposter.beginInterval("Publish", signposter.makeSignpostID());
}

} // namespace DesktopWorkspace
