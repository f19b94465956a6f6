#pragma once

// The longest gap between the ticks of a 1 ms timer: how long the main thread was kept from
// its event loop while a probe ran. On a shared machine a gap also holds time the thread
// waited for a processor, so the thread's own processor time in that gap is kept beside it.

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <ctime>

struct Probe
{
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 worst = 0;
    qint64 lastCpu = 0;
    qint64 worstCpu = 0; // the main thread's processor time within the longest gap
    QTimer timer;

    static qint64 threadCpu()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    }

    Probe()
    {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(1);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.nsecsElapsed();
            const qint64 cpu = threadCpu();
            if (now - last > worst) {
                worst = now - last;
                worstCpu = cpu - lastCpu;
            }
            last = now;
            lastCpu = cpu;
        });
    }
    void start()
    {
        clock.start();
        last = 0;
        worst = 0;
        lastCpu = threadCpu();
        worstCpu = 0;
        timer.start();
    }
    double stop()
    {
        timer.stop();
        return double(worst) / 1e6;
    }
    double worstCpuMs() const { return double(worstCpu) / 1e6; }
};
