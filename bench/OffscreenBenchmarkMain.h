#pragma once

// The main of a benchmark that draws widgets: Google Benchmark's run inside an offscreen
// application.

#include <QApplication>

#include <benchmark/benchmark.h>

#define QUILLBOX_OFFSCREEN_BENCHMARK_MAIN()                                                                  \
    int main(int argc, char **argv)                                                                          \
    {                                                                                                        \
        qputenv("QT_QPA_PLATFORM", "offscreen");                                                             \
        QApplication app(argc, argv);                                                                        \
        benchmark::Initialize(&argc, argv);                                                                  \
        benchmark::RunSpecifiedBenchmarks();                                                                 \
        benchmark::Shutdown();                                                                               \
        return 0;                                                                                            \
    }
