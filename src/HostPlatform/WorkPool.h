#pragma once

#include <QThreadPool>

#include <memory>
#include <type_traits>
#include <utility>

namespace HostPlatform {

// The pool every background job of ours runs on. Qt keeps QThreadPool::globalInstance() for
// itself: its raster engine cuts a tall fill into pieces for the global pool and blocks the
// painting thread until each piece ran, so a job of ours holding a global thread would stall
// the next frame for as long as the job lasts.
QThreadPool *workPool();

// Destroys `value` on the work pool, so that a caller who is done with a large structure
// need not wait while it is freed: millions of rows take longer to free than a frame lasts.
// `value` must own what it refers to and be safe to release off the calling thread
// (implicitly shared Qt values are).
template <typename Value>
void releaseInBackground(Value &&value)
{
    auto held = std::make_shared<std::decay_t<Value>>(std::forward<Value>(value));
    workPool()->start([held = std::move(held)]() mutable { held.reset(); });
}

} // namespace HostPlatform
