#pragma once

// The wall time of a peer command line, as the benchmarks that run beside one report it.

#include <QString>

#include <chrono>
#include <cstdlib>

namespace DesktopWorkspace::QelPeerTime {

// Milliseconds the shell command took, or -1 when it is not installed or failed.
inline double milliseconds(const QString &command)
{
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.toLocal8Bit().constData());
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return status == 0 ? ms : -1;
}

} // namespace DesktopWorkspace::QelPeerTime
