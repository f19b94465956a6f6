#pragma once

// The main of a benchmark of engines: Google Benchmark's run inside a core application, so
// that timers, threads' queued calls and child processes work, with the allocator set up as
// the application sets it.

#include "HostPlatform/LargeBuffers.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#define QUILLBOX_CORE_BENCHMARK_MAIN()                                                                       \
    int main(int argc, char **argv)                                                                          \
    {                                                                                                        \
        HostPlatform::configureAllocator();                                                                  \
        QCoreApplication app(argc, argv);                                                                    \
        benchmark::Initialize(&argc, argv);                                                                  \
        benchmark::RunSpecifiedBenchmarks();                                                                 \
        benchmark::Shutdown();                                                                               \
        return 0;                                                                                            \
    }
