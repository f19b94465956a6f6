#pragma once

// A field of this process's /proc/self/status in KiB ("VmRSS" for the resident size, "VmHWM"
// for its peak), or 0 where the field is missing; and the figures the memory probes print.

#include <fstream>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace QuillboxBench {

inline long processStatusKiB(const char *field)
{
    std::ifstream status("/proc/self/status");
    const std::string prefix = std::string(field) + ":";
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    }
    return 0;
}

// The resident size in MB.
inline double residentMB()
{
    return double(processStatusKiB("VmRSS")) / 1024.0;
}

// The bytes handed out by the allocator and not yet freed, in every arena and in mapped blocks,
// in MB: what the process keeps alive, beside freed memory the allocator has not given back.
inline double inUseMB()
{
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
#else
    return -1;
#endif
}

} // namespace QuillboxBench
