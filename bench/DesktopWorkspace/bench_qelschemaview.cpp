// The main thread of the JSON Schema Validator while it takes a 25 MB data input: the data
// and the schema are written into the draft, and the screen validates in the background. A
// 1 ms timer records the longest gap between its ticks ("stall_ms", and "stall_cpu_ms" for
// the main thread's own CPU time over that gap) until the verdict shows. "idle_stall_ms" is
// the same timer's longest gap over 400 ms with nothing to do, the share of a busy machine.

#include "DesktopWorkspace/Tools/Schema/QelSchemaView.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"

#include "QelGapProbe.h"
#include "QelOrderRecords.h"
#include "../OffscreenBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

using namespace DesktopWorkspace;

namespace {

void BM_SchemaView_Validate25MB(benchmark::State &state)
{
    // Built here, not in the wait below: writing 25 MB of records would be a stall of the
    // benchmark's own.
    const QString &data = QuillboxBench::document();
    const QString &schema = QuillboxBench::schema();
    double stall = 0;
    double stallCpu = 0;
    double idle = 0;
    for (auto _ : state) {
        QelWorkbenchModel model;
        QelSchemaView view(model);
        view.resize(1200, 800);
        view.show();
        QCoreApplication::processEvents();
        QuillboxBench::GapProbe probe;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 400)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        probe.tick();
        idle = std::max(idle, probe.worst());
        probe.reset();
        QelWorkbenchDraft draft = model.draft(ToolKind::jsonSchema);
        draft.text = data;
        draft.secondary = schema;
        model.setDraft(draft, ToolKind::jsonSchema);
        while (!view.shownResult() || !view.shownResult()->isEvaluated())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        probe.tick();
        stall = std::max(stall, probe.worst());
        stallCpu = std::max(stallCpu, probe.worstCpu());
    }
    state.counters["stall_ms"] = stall;
    state.counters["stall_cpu_ms"] = stallCpu;
    state.counters["idle_stall_ms"] = idle;
}

} // namespace

BENCHMARK(BM_SchemaView_Validate25MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

QUILLBOX_OFFSCREEN_BENCHMARK_MAIN()
