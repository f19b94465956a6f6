/*
 * Supplies steady time and single-shot waits built on a QTimer, which deletes itself after firing
 * or is deleted by the returned cancel function.
 */
#include "HostPlatform/MainThreadClock.h"

#include "HostPlatform/Cancellation.h"

#include <QPointer>
#include <QTimer>

namespace HostPlatform {

MainThreadClock::TimePoint MainThreadClock::now() const
{
    return std::chrono::steady_clock::now();
}

std::function<void()> MainThreadClock::after(Duration delay, std::function<void()> done)
{
    assertMainThread();
    auto *timer = new QTimer;
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, [timer, done = std::move(done)] {
        timer->deleteLater();
        done();
    });
    // Rounded up so the interval is never shorter than the delay: 1.2 ms becomes 2 ms.
    timer->start(std::chrono::ceil<std::chrono::milliseconds>(std::max(delay, Duration::zero())));
    // The guard turns null once the timer is gone, making a late cancel harmless.
    return [guard = QPointer<QTimer>(timer)] { delete guard.data(); };
}

MainThreadClock &MainThreadClock::system()
{
    static MainThreadClock clock;
    return clock;
}

} // namespace HostPlatform
