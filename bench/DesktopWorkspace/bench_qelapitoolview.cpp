// The OpenAPI screen with the generated 12,000-endpoint spec loaded (run under Xvfb, or
// offscreen without a display). A 1 ms timer probe on the main thread reports the longest
// stall while the API document is pasted and published, while a search is typed key by key, while
// endpoints are opened and left, while the view switches between list and tree, and while
// the list scrolls from top to bottom.

#include "../OffscreenBenchmarkMain.h"
#include "QelAPIBenchSpec.h"
#include "QelGapProbe.h"

#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelPaneState.h"
#include "DesktopWorkspace/Tools/OpenAPI/QelAPIEndpointRows.h"
#include "DesktopWorkspace/Tools/OpenAPI/QelAPIToolView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>

using namespace DesktopWorkspace;
using namespace QuillboxBench;

namespace {

void BM_APIScreenLargeSpec(benchmark::State &state)
{
    const QString spec = QelAPIBenchSpec::yamlSpec();
    double paste = 0, typing = 0, opening = 0, switching = 0, scrolling = 0, cpu = 0;
    for (auto _ : state) {
        QelAPIModel model;
        QelAPIToolView view(model);
        view.resize(1280, 800);
        view.show();
        auto idle = [&] { return !model.work().isWorking(); };
        runUntil(idle);
        GapProbe probe;
        model.replaceInput(spec);
        runUntil(idle);
        paste = probe.worst();
        cpu = std::max(cpu, probe.worstCpu());

        probe.reset();
        QString typed;
        for (const QChar c : u"resources12"_qs) {
            typed += c;
            view.outputCard()->pane()->setFindQuery(typed);
            runUntil([] { return true; });
        }
        runUntil(idle);
        view.outputCard()->pane()->setFindQuery(QString());
        runUntil(idle);
        typing = probe.worst();
        cpu = std::max(cpu, probe.worstCpu());

        probe.reset();
        for (int n = 0; n < 5; ++n) {
            auto *rows = qobject_cast<QelAPIEndpointRows *>(view.content());
            if (rows)
                rows->press(1 + n * 3);
            runUntil(idle);
            model.setShowingDetail(false);
            runUntil(idle);
        }
        opening = probe.worst();
        cpu = std::max(cpu, probe.worstCpu());

        probe.reset();
        for (int n = 0; n < 4; ++n) {
            model.setListView(n % 2 == 0 ? 1 : 0);
            runUntil(idle);
        }
        switching = probe.worst();
        cpu = std::max(cpu, probe.worstCpu());

        probe.reset();
        if (auto *rows = qobject_cast<QelAPIEndpointRows *>(view.content())) {
            QScrollBar *bar = rows->verticalScrollBar();
            for (int step = 0; step <= 40; ++step) {
                bar->setValue(bar->maximum() * step / 40);
                runUntil([] { return true; });
            }
        }
        scrolling = probe.worst();
        cpu = std::max(cpu, probe.worstCpu());
    }
    state.counters["paste_worst_ms"] = paste;
    state.counters["search_worst_ms"] = typing;
    state.counters["open_worst_ms"] = opening;
    state.counters["switch_worst_ms"] = switching;
    state.counters["scroll_worst_ms"] = scrolling;
    state.counters["worst_cpu_ms"] = cpu;
}

} // namespace

BENCHMARK(BM_APIScreenLargeSpec)->Unit(benchmark::kMillisecond)->Iterations(1);

QUILLBOX_WIDGET_BENCHMARK_MAIN();
