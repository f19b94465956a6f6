// The CSV screen with the 20 MB text of the CSV tool benchmark (300,000 rows), shown in a
// window (run under Xvfb, or offscreen without a display). A 1 ms timer probe on the main
// thread gives the longest stall while the text is pasted and read ("Working…", then the
// grid), while the amount column is sorted high to low, while the grid scrolls, and while the
// JSON view is written and shown.

#include "../OffscreenBenchmarkMain.h"
#include "ScreenKit/QelStatus.h"
#include "DesktopWorkspace/Tools/CSV/QelCSVView.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"
#include "QelCSVSample.h"
#include "QelGapProbe.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>

using namespace DesktopWorkspace;

namespace {

using QuillboxBench::GapProbe;
using QuillboxBench::runUntil;

void BM_CSVScreenTwentyMegabytes(benchmark::State &state)
{
    const QString &text = QuillboxBench::csvToolSample().text;
    double paste = 0, sort = 0, scroll = 0, json = 0;
    double pasteCpu = 0, sortCpu = 0, scrollCpu = 0, jsonCpu = 0;
    for (auto _ : state) {
        QelWorkbenchModel model;
        QelCSVView screen(model);
        screen.resize(1400, 900);
        screen.show();
        runUntil([] { return true; });
        GapProbe probe;

        probe.reset();
        model.setText(text, ToolKind::csv);
        runUntil([&] { return screen.table() != nullptr; });
        paste = probe.worst();
        pasteCpu = probe.worstCpu();

        const QList<int> before = screen.visibleRows();
        probe.reset();
        screen.handleGridAction({QelCSVGridAction::Kind::sort, 3, false});
        runUntil([&] { return screen.visibleRows() != before; });
        sort = probe.worst();
        sortCpu = probe.worstCpu();

        probe.reset();
        QScrollBar *bar = screen.grid()->verticalScrollBar();
        for (int i = 0; i < 60; ++i) {
            bar->setValue(bar->value() + 81 + i * 100'000);
            runUntil([] { return true; });
        }
        scroll = probe.worst();
        scrollCpu = probe.worstCpu();

        probe.reset();
        screen.setViewMode(1);
        runUntil([&] { return !screen.jsonText().isEmpty(); });
        json = probe.worst();
        jsonCpu = probe.worstCpu();
    }
    state.counters["paste_stall_ms"] = paste;
    state.counters["paste_cpu_ms"] = pasteCpu;
    state.counters["sort_stall_ms"] = sort;
    state.counters["sort_cpu_ms"] = sortCpu;
    state.counters["scroll_stall_ms"] = scroll;
    state.counters["scroll_cpu_ms"] = scrollCpu;
    state.counters["json_stall_ms"] = json;
    state.counters["json_cpu_ms"] = jsonCpu;
}

} // namespace

BENCHMARK(BM_CSVScreenTwentyMegabytes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

QUILLBOX_WIDGET_BENCHMARK_MAIN();
