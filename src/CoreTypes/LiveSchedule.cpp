#include "CoreTypes/LiveSchedule.h"

#include "HostPlatform/Cancellation.h"

#include <algorithm>
#include <thread>

namespace CoreTypes {

LiveSchedule::Duration LiveSchedule::delay(std::optional<qint64> previousLength, qint64 currentLength) const
{
    if (!previousLength)
        return Duration::zero();
    const qint64 change = currentLength > *previousLength ? currentLength - *previousLength
                                                           : *previousLength - currentLength;
    if (change > editSizeLimit)
        return Duration::zero();
    return costDelay();
}

LiveSchedule::Duration LiveSchedule::costDelay() const
{
    if (lastCost < fastCost)
        return Duration::zero();
    return std::clamp(lastCost, minimumDelay, maximumDelay);
}

bool LiveSchedule::wait(Duration delay)
{
    if (delay <= Duration::zero())
        return !HostPlatform::isCancelled();
    // The token offers no wake-up, so sleep in short slices and look at it between them.
    constexpr Duration slice = std::chrono::milliseconds(2);
    const auto deadline = std::chrono::steady_clock::now() + delay;
    for (;;) {
        // A sleep that ran its course counts, even if cancellation came at its end.
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return true;
        if (HostPlatform::isCancelled())
            return false;
        std::this_thread::sleep_for(std::min<Duration>(slice, deadline - now));
    }
}

} // namespace CoreTypes
