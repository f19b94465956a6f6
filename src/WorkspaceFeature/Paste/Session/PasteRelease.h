#pragma once

#include "HostPlatform/ParallelPieces.h"

namespace WorkspaceFeature {

// Frees a large value (a report of 300,000 log entries, say) on a pool thread, so the
// main thread does not stall on a replaced result. The value must own its data or share it
// only through Qt's thread-safe implicit sharing. Only the pool's task holds the value, so
// it is never left for the caller to free when the task ends first.
using HostPlatform::releaseInBackground;

} // namespace WorkspaceFeature
