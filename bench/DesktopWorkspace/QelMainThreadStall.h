#pragma once

// The longest time the main thread was busy while a page took in an input: a 1 ms timer
// records the longest gap between its ticks until the page shows its result.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace DesktopWorkspace::QelMainThreadStall {

// Runs the event loop until `done`, returning the longest gap between 1 ms ticks.
template<typename Done>
inline double longestStall(Done done)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer ticks;
    ticks.setInterval(1);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    ticks.start();
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    longest = std::max(longest, clock.nsecsElapsed() - last);
    return double(longest) / 1e6;
}

} // namespace DesktopWorkspace::QelMainThreadStall
