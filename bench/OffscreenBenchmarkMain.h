/*
 * Supplies a benchmark program's main function as a macro, in two forms that differ in where Qt
 * draws. A benchmark source expands one of them once, at namespace scope, since it defines main
 * itself. The BENCHMARK registrations have run as static initialisers by then, so main only has to
 * run what they listed. Both forms set up the allocator first, then construct the QApplication,
 * which must exist before a benchmark makes a widget, and it lives until main returns.
 */
#pragma once

// The main of a benchmark that draws widgets: Google Benchmark's run inside an offscreen
// application.

#include "HostPlatform/LargeBuffers.h"

#include <QApplication>

#include <benchmark/benchmark.h>

// The platform is set before QApplication is constructed, because Qt picks its platform plugin
// there. qputenv replaces a value already present, so QT_QPA_PLATFORM=xcb in the shell still gives
// offscreen here. QApplication removes the options it knows from argv before Initialize reads the
// rest.
#define QUILLBOX_OFFSCREEN_BENCHMARK_MAIN()                                                                  \
    int main(int argc, char **argv)                                                                          \
    {                                                                                                        \
        HostPlatform::configureAllocator();                                                                  \
        qputenv("QT_QPA_PLATFORM", "offscreen");                                                             \
        QApplication app(argc, argv);                                                                        \
        benchmark::Initialize(&argc, argv);                                                                  \
        benchmark::RunSpecifiedBenchmarks();                                                                 \
        benchmark::Shutdown();                                                                               \
        return 0;                                                                                            \
    }

// The same on the display the environment names (an Xvfb server, say), for figures that
// depend on real painting and window-system events.
#define QUILLBOX_WIDGET_BENCHMARK_MAIN()                                                                     \
    int main(int argc, char **argv)                                                                          \
    {                                                                                                        \
        HostPlatform::configureAllocator();                                                                  \
        QApplication app(argc, argv);                                                                        \
        benchmark::Initialize(&argc, argv);                                                                  \
        benchmark::RunSpecifiedBenchmarks();                                                                 \
        benchmark::Shutdown();                                                                               \
        return 0;                                                                                            \
    }
