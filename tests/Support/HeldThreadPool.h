#pragma once

// Runs `paint` with the global pool's only thread held, and tells whether it got by without
// the pool: Qt 6.4's raster engine hands a blended fill of more than a few dozen rows to that
// pool and waits for every piece, so such a fill would wait for the hold to time out.

#include <QSemaphore>
#include <QThreadPool>

#include <atomic>

template<typename Paint>
bool paintsWithoutThePool(Paint paint)
{
    QThreadPool *pool = QThreadPool::globalInstance();
    pool->waitForDone();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    QSemaphore started;
    QSemaphore painted;
    std::atomic<bool> timedOut = false;
    pool->start([&] {
        started.release();
        timedOut = !painted.tryAcquire(1, 10'000);
    });
    started.acquire();
    paint();
    painted.release();
    pool->waitForDone();
    pool->setMaxThreadCount(threads);
    return !timedOut;
}
