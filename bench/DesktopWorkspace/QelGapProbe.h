#pragma once

// How long the main thread of a screen benchmark stalls: a 1 ms timer probe, and a way to
// run the event loop until a screen has done its work.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <functional>

namespace QuillboxBench {

// The main thread's own CPU time, in milliseconds.
inline double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The timer probe: a 1 ms timer on the main thread; the longest gap between two of its
// firings is the longest time the main thread was busy (or the event loop was not run). On a
// loaded machine a gap also holds time the thread waited for a processor, so the probe also
// keeps the longest stretch of the main thread's own CPU time between two firings.
class GapProbe
{
public:
    GapProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_clock.start();
        m_timer.start(1);
        reset();
    }
    void reset()
    {
        m_worst = 0;
        m_worstCpu = 0;
        m_last = m_clock.nsecsElapsed();
        m_lastCpu = threadCpuMs();
    }
    double worst() const { return m_worst; }
    double worstCpu() const { return m_worstCpu; }
    // When the longest gap began, in CLOCK_MONOTONIC seconds, to find it in a profile.
    double worstBegan() const { return m_worstBegan; }
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        const double cpu = threadCpuMs();
        if ((now - m_last) / 1e6 > m_worst) {
            m_worst = (now - m_last) / 1e6;
            timespec wall{};
            clock_gettime(CLOCK_MONOTONIC, &wall);
            m_worstBegan = wall.tv_sec + wall.tv_nsec / 1e9 - m_worst / 1e3;
        }
        m_worstCpu = std::max(m_worstCpu, cpu - m_lastCpu);
        m_last = now;
        m_lastCpu = cpu;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    double m_lastCpu = 0;
    double m_worst = 0;
    double m_worstCpu = 0;
    double m_worstBegan = 0;
};

// Runs the event loop until `done`, returning the longest gap of a probe over that time.
template<typename Done>
double longestStall(Done done)
{
    GapProbe probe;
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    probe.tick();
    return probe.worst();
}

// Runs the event loop until `done` (and at least 200 ms).
inline void runUntil(const std::function<bool()> &done)
{
    QEventLoop loop;
    QTimer check;
    QElapsedTimer overall;
    overall.start();
    QObject::connect(&check, &QTimer::timeout, [&] {
        if ((done() && overall.elapsed() >= 200) || overall.elapsed() > 120'000)
            loop.quit();
    });
    check.start(5);
    loop.exec();
}

} // namespace QuillboxBench
