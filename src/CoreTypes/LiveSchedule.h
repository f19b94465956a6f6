#pragma once

#include <QtGlobal>

#include <chrono>
#include <optional>

namespace CoreTypes {

// How long to wait after an edit before evaluating the input again. Cheap evaluations
// and large edits run at once; small edits of input that was slow to evaluate wait
// about as long as the last evaluation took, within fixed bounds.
//
// The caller keeps the previous text, asks for the delay when the text changes, waits,
// evaluates, and stores the measured (monotonic) cost back into lastCost.
struct LiveSchedule
{
    using Duration = std::chrono::nanoseconds;

    static constexpr Duration fastCost = std::chrono::milliseconds(8);
    static constexpr Duration minimumDelay = std::chrono::milliseconds(16);
    static constexpr Duration maximumDelay = std::chrono::milliseconds(150);
    static constexpr qint64 editSizeLimit = 8;

    Duration lastCost{0};

    // Lengths in one unit; callers pass UTF-8 byte counts. No previous length means
    // there was no previous text.
    Duration delay(std::optional<qint64> previousLength, qint64 currentLength) const;
    // The delay from lastCost alone.
    Duration costDelay() const;
    bool isSlow() const { return lastCost >= std::chrono::milliseconds(50); }

    // Sleeps for `delay` on the monotonic clock unless the ambient task of this thread
    // (HostPlatform::CancellationScope) is cancelled first. Returns false when it was
    // cancelled during the sleep, or, for a delay of zero or less, already before.
    static bool wait(Duration delay);
};

} // namespace CoreTypes
