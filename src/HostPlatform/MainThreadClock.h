#pragma once

#include <chrono>
#include <functional>

namespace HostPlatform {

// The monotonic clock and waits on it that end on the main thread without blocking it.
// Models take one so tests can move time by hand.
class MainThreadClock
{
public:
    using Duration = std::chrono::nanoseconds;
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~MainThreadClock() = default;

    virtual TimePoint now() const;
    // Calls `done` on the main thread once `delay` has passed. Calling the returned function
    // before that cancels the wait, and `done` never runs.
    virtual std::function<void()> after(Duration delay, std::function<void()> done);

    static MainThreadClock &system();
};

} // namespace HostPlatform
