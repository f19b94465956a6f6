#pragma once

#include <QThreadPool>

#include <memory>
#include <utility>

namespace WorkspaceFeature {

// Frees a large value (a report of 300,000 log entries, say) on a pool thread, so the
// main thread does not stall on a replaced result. The value must own its data or share it
// only through Qt's thread-safe implicit sharing.
template<typename T>
void releaseInBackground(T &&value)
{
    // The task holds the only reference: had this frame kept one, a task run before start()
    // returned would leave the last reference, and the freeing, to the main thread.
    auto holder = std::make_shared<std::decay_t<T>>(std::forward<T>(value));
    QThreadPool::globalInstance()->start([holder = std::move(holder)]() mutable { holder.reset(); });
}

} // namespace WorkspaceFeature
