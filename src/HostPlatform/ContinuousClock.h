#pragma once

#include <QtGlobal>

namespace HostPlatform {

// Milliseconds on a clock that keeps counting while the machine sleeps (CLOCK_BOOTTIME), for
// periods that must end on time even across a suspend. Timers do not count sleep.
qint64 continuousClockMilliseconds();

} // namespace HostPlatform
