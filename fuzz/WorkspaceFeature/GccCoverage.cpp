// Coverage for libFuzzer when the code is built by g++, whose C++23 library the
// installed clang cannot compile. g++ -fsanitize-coverage=trace-pc calls this hook
// at every basic block; each call bumps one of 64 K counters, which libFuzzer reads
// as inline 8-bit counters. Build this file itself without coverage.

#include <cstddef>
#include <cstdint>

extern "C" void __sanitizer_cov_8bit_counters_init(uint8_t *start, uint8_t *stop) __attribute__((weak));

namespace {

constexpr size_t kCounters = 1 << 16;
alignas(64) uint8_t counters[kCounters];
thread_local uintptr_t previousLocation = 0;

__attribute__((constructor)) void registerCounters()
{
    if (__sanitizer_cov_8bit_counters_init)
        __sanitizer_cov_8bit_counters_init(counters, counters + kCounters);
}

} // namespace

extern "C" void __sanitizer_cov_trace_pc()
{
    // Edges rather than blocks: the location is mixed with the one before it.
    const uintptr_t location = reinterpret_cast<uintptr_t>(__builtin_return_address(0));
    const uintptr_t hashed = (location ^ (location >> 15)) * 0x9E3779B1u;
    ++counters[(hashed ^ previousLocation) & (kCounters - 1)];
    previousLocation = hashed >> 1;
}
