#pragma once

namespace HostPlatform {

// The engine's OpenMP threads spin while they wait for each other, so on a busy computer (or
// beside our own readings running side by side) one reading took a hundred times as long.
// This keeps the engine's parallel parts to the cores that are free, and to one thread where
// the engine does not ask for more. It applies to the calling thread, so it is called before
// each reading.
void useOneEngineThread();

} // namespace HostPlatform
