#pragma once

// The longest gap between the ticks of a 1 ms timer: how long the main thread was kept from
// its event loop while a probe ran. On a loaded machine a gap also holds time the thread
// waited for a processor, so the probe also keeps the longest stretch of the main thread's
// own CPU time between two ticks.

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <functional>

struct Probe
{
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 worst = 0;
    double lastCpu = 0;
    double worstCpu = 0;
    double worstBegan = 0; // CLOCK_MONOTONIC seconds when the longest gap began, to find it in a profile
    QTimer timer;

    static double threadCpuMs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
    }

    Probe()
    {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(1);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.nsecsElapsed();
            const double cpu = threadCpuMs();
            if (now - last > worst) {
                worst = now - last;
                timespec wall{};
                clock_gettime(CLOCK_MONOTONIC, &wall);
                worstBegan = wall.tv_sec + wall.tv_nsec / 1e9 - double(worst) / 1e9;
            }
            worstCpu = std::max(worstCpu, cpu - lastCpu);
            last = now;
            lastCpu = cpu;
        });
    }
    void start()
    {
        clock.start();
        last = 0;
        worst = 0;
        lastCpu = threadCpuMs();
        worstCpu = 0;
        timer.start();
    }
    double stop()
    {
        timer.stop();
        return double(worst) / 1e6;
    }
};

// Waits that keep the event loop running throughout. QTest::qWait and qWaitFor sleep 10 ms
// between rounds of events, and a probe counts that sleep as a stall of the main thread.
inline void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

inline bool settleUntil(const std::function<bool()> &done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        settle(1);
    }
    return true;
}
