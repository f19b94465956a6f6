#pragma once

// A field of this process's /proc/self/status in KiB ("VmRSS" for the resident size, "VmHWM"
// for its peak), or 0 where the field is missing.

#include <fstream>
#include <string>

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

} // namespace QuillboxBench
