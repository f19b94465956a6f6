/*
 * Reads the boot-time clock and joins seconds and nanoseconds into whole milliseconds, dropping
 * the remainder.
 */
#include "HostPlatform/ContinuousClock.h"

#include <time.h>

namespace HostPlatform {

qint64 continuousClockMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

} // namespace HostPlatform
