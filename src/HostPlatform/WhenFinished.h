#pragma once

#include <QFutureWatcher>
#include <QObject>

#include <type_traits>
#include <utility>

namespace HostPlatform {

// Calls `handler` on `context`'s thread once `future` has finished, with its result (or the
// future itself, for a handler that takes one, to move a large result out), or with nothing for
// QFuture<void>; not at all when `context` is destroyed first or the future was cancelled
// without a result. Use it in place of QFuture::then(context, …) for work that may end while
// the continuation is being attached: Qt 6.4 can then run that continuation twice, and the
// second run crashes.
template <typename T, typename Handler>
void whenFinished(const QFuture<T> &future, QObject *context, Handler handler)
{
    auto *watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                     [watcher, handler = std::move(handler)]() mutable {
                         watcher->deleteLater();
                         if constexpr (std::is_void_v<T>) {
                             handler();
                         } else {
                             if (watcher->future().resultCount() == 0)
                                 return;
                             if constexpr (std::is_invocable_v<Handler &, QFuture<T>>)
                                 handler(watcher->future());
                             else
                                 handler(watcher->result());
                         }
                     });
    watcher->setFuture(future);
}

} // namespace HostPlatform
