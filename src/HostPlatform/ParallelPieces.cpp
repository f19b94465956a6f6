#include "HostPlatform/ParallelPieces.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <vector>

namespace HostPlatform::Detail {

namespace {

// Long enough for the main thread to finish the step that gave the values up and draw it.
constexpr int mainThreadReleaseDelayMs = 150;

// Once the application is gone, so is the shared pool: what is released then is freed here.
void startOnPool(std::function<void()> release)
{
    if (QThreadPool *const pool = QThreadPool::globalInstance())
        pool->start(std::move(release));
    else
        release();
}

// Values the main thread gave up, waiting to go to the pool. Main thread only.
struct WaitingReleases
{
    std::vector<std::function<void()>> releases;
    bool timerSet = false;
    bool exitRoutineAdded = false;
};

WaitingReleases &waitingReleases()
{
    static WaitingReleases waiting;
    return waiting;
}

void startWaitingReleases()
{
    WaitingReleases &waiting = waitingReleases();
    waiting.timerSet = false;
    for (std::function<void()> &release : std::exchange(waiting.releases, {}))
        startOnPool(std::move(release));
}

// The application's end goes before the pool's last wait, so nothing is left unfreed.
void startWaitingReleasesAtExit()
{
    waitingReleases().exitRoutineAdded = false;
    startWaitingReleases();
}

} // namespace

void startRelease(std::function<void()> release)
{
    QCoreApplication *const application = QCoreApplication::instance();
    if (!application || QCoreApplication::closingDown() || QThread::currentThread() != application->thread()) {
        startOnPool(std::move(release));
        return;
    }
    WaitingReleases &waiting = waitingReleases();
    if (!waiting.exitRoutineAdded) {
        qAddPostRoutine(startWaitingReleasesAtExit);
        waiting.exitRoutineAdded = true;
    }
    waiting.releases.push_back(std::move(release));
    if (!waiting.timerSet) {
        QTimer::singleShot(mainThreadReleaseDelayMs, application, startWaitingReleases);
        waiting.timerSet = true;
    }
}

} // namespace HostPlatform::Detail
