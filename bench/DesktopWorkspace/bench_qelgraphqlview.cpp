// The GraphQL screen in Schema mode with a 10 MB schema pasted, as SDL and as an introspection
// result, shown in a window (run under Xvfb, or offscreen without a display). A 1 ms timer
// probe on the main thread gives the longest stall from the paste until "Valid schema" shows
// with its types.

#include "../OffscreenBenchmarkMain.h"
#include "ScreenKit/QelStatus.h"
#include "DesktopWorkspace/Tools/GraphQL/QelGraphQLView.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"
#include "QelGapProbe.h"
#include "QelGraphQLSample.h"

#include <benchmark/benchmark.h>

using namespace DesktopWorkspace;

namespace {

using QuillboxBench::GapProbe;
using QuillboxBench::runUntil;

constexpr ToolKind tool = ToolKind::graphql;

void pasteSchema(benchmark::State &state, const QString &text)
{
    double worst = 0;
    double worstCpu = 0;
    for (auto _ : state) {
        QelWorkbenchModel model;
        model.setField(tool, &QelWorkbenchDraft::mode, qint64(1));
        QelGraphQLView screen(model);
        screen.resize(1400, 900);
        screen.show();
        runUntil([] { return true; });
        GapProbe probe;
        probe.reset();
        model.setText(text, tool);
        runUntil([&] { return screen.status()->text() == u"Valid schema" && !screen.status()->facts().value(0).isEmpty(); });
        worst = std::max(worst, probe.worst());
        worstCpu = std::max(worstCpu, probe.worstCpu());
    }
    state.counters["paste_stall_ms"] = worst;
    state.counters["paste_cpu_ms"] = worstCpu;
    state.counters["MB"] = double(text.size()) / 1e6;
}

void BM_SchemaScreenSDL10MB(benchmark::State &state)
{
    static const QString text = QuillboxBench::sdl(10'000'000);
    pasteSchema(state, text);
}

void BM_SchemaScreenIntrospection10MB(benchmark::State &state)
{
    static const QString text = QuillboxBench::introspection(10'000'000);
    pasteSchema(state, text);
}

} // namespace

BENCHMARK(BM_SchemaScreenSDL10MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_SchemaScreenIntrospection10MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

QUILLBOX_WIDGET_BENCHMARK_MAIN();
