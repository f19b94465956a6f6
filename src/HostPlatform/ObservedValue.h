#pragma once

#include "HostPlatform/Cancellation.h"

#include <utility>

namespace HostPlatform {

// The write rule of the observable models: on the main thread only, and a value equal to
// the current one is stored silently. True when the field changed, so the caller notifies.
template<typename T, typename U>
bool storeIfChanged(T &field, U &&value)
{
    assertMainThread();
    if (field == value)
        return false;
    field = std::forward<U>(value);
    return true;
}

} // namespace HostPlatform
