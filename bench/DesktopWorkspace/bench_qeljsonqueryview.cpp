// The JSON query screen with the 20 MB orders document, shown in a window (run under Xvfb, or
// offscreen without a display). A 1 ms timer probe on the main thread gives the longest stall
// while the document is pasted and read in the background ("Valid JSON" with its summary), and
// while a JSONPath list with its match lines, a JSONPath sum and a JMESPath list are typed and
// shown.

#include "../OffscreenBenchmarkMain.h"
#include "ScreenKit/QelStatus.h"
#include "DesktopWorkspace/Tools/JSONQuery/QelJSONQueryView.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"
#include "QelGapProbe.h"
#include "QelJSONQuerySample.h"

#include <benchmark/benchmark.h>

#include <QApplication>

using namespace DesktopWorkspace;

namespace {

using QuillboxBench::GapProbe;
using QuillboxBench::runUntil;

constexpr ToolKind tool = ToolKind::jsonQuery;

void BM_JSONQueryScreenTwentyMegabytes(benchmark::State &state)
{
    const QString &text = QuillboxBench::ordersDocument();
    struct Step
    {
        const char *name;
        QString query;
        int mode;
        QString status;
    };
    const QList<Step> steps{{"ids", u"$.orders[*].id"_qs, 0, u" matches"_qs},
                            {"sum", u"$..price.sum()"_qs, 0, u"1 result"_qs},
                            {"jmespath", u"orders[*].id"_qs, 1, u" results"_qs}};
    QList<std::pair<double, double>> stalls;
    for (auto _ : state) {
        QelWorkbenchModel model;
        QelJSONQueryView screen(model);
        screen.resize(1400, 900);
        screen.show();
        runUntil([] { return true; });
        GapProbe probe;

        probe.reset();
        model.setText(text, tool);
        runUntil([&] { return screen.status()->text() == u"Valid JSON" && !screen.status()->facts().value(0).isEmpty(); });
        stalls.append({probe.worst(), probe.worstCpu()});
        for (const Step &step : steps) {
            probe.reset();
            model.setField(tool, &QelWorkbenchDraft::mode, qint64(step.mode));
            model.setField(tool, &QelWorkbenchDraft::query, step.query);
            runUntil([&] { return screen.status()->text().endsWith(step.status); });
            stalls.append({probe.worst(), probe.worstCpu()});
        }
    }
    state.counters["paste_stall_ms"] = stalls.value(0).first;
    state.counters["paste_cpu_ms"] = stalls.value(0).second;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        state.counters[std::string(steps[i].name) + "_stall_ms"] = stalls.value(i + 1).first;
        state.counters[std::string(steps[i].name) + "_cpu_ms"] = stalls.value(i + 1).second;
    }
}

} // namespace

BENCHMARK(BM_JSONQueryScreenTwentyMegabytes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

QUILLBOX_WIDGET_BENCHMARK_MAIN();
