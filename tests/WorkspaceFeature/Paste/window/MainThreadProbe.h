#pragma once

// The longest gap between the ticks of a 1 ms timer: how long the main thread was kept from
// its event loop while a probe ran.

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

struct Probe
{
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 worst = 0;
    QTimer timer;

    Probe()
    {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(1);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.nsecsElapsed();
            worst = std::max(worst, now - last);
            last = now;
        });
    }
    void start()
    {
        clock.start();
        last = 0;
        worst = 0;
        timer.start();
    }
    double stop()
    {
        timer.stop();
        return double(worst) / 1e6;
    }
};
