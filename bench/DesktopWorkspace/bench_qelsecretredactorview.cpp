// The main thread while 20 MB of log land in the secret scanner: from the paste until the
// page shows the findings (or the redacted text) worked out in the background, the longest
// time the main thread was busy ("stall_ms", and "stall_cpu_ms" its own CPU time in the
// longest stretch, as on a loaded machine a gap also holds waiting for a processor). With the input pane open and closed, which tells
// the page's own share from the editor's.

#include "DesktopWorkspace/Tools/Security/QelSecretRedactorView.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"
#include "QelGapProbe.h"
#include "../OffscreenBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>

using namespace DesktopWorkspace;

namespace {

QString seededLog()
{
    QString log;
    log.reserve(20'100'000);
    for (int line = 0; log.size() < 20'000'000; ++line) {
        log += QStringLiteral("2026-12-19T18:00:00Z INFO request path=/api/orders/%1 status=200 from 10.1.2.%2\n")
                   .arg(line)
                   .arg(line % 250);
        if (line % 50 == 0)
            log += QStringLiteral("2026-12-19T18:00:00Z DEBUG token=ghp_a1B2c3D4e5F6g7H8i9J0k1L2m3N4o5P6q7R8 user=ops@example.com\n");
    }
    return log;
}

// range(0): input pane open (1) or closed (0); range(1): Findings (0) or Redacted (1).
void BM_SecretScanner_Paste20MB(benchmark::State &state)
{
    const QString input = seededLog();
    double stall = 0;
    double stallCpu = 0; // the main thread's own CPU time in its longest stretch between probes
    for (auto _ : state) {
        QelWorkbenchModel model;
        QelWorkbenchDraft draft;
        draft.mode = state.range(1);
        model.setDraft(draft, ToolKind::secretScanner);
        QelSecretRedactorView view(model);
        view.setInputShown(state.range(0) == 1);
        view.resize(1200, 800);
        view.show();
        QCoreApplication::processEvents();
        bool pasted = false;
        QTimer::singleShot(0, [&] {
            model.setText(input, ToolKind::secretScanner);
            pasted = true;
        });
        QuillboxBench::GapProbe probe;
        while (!(pasted && !view.isWorking() && view.shown().text.isSharedWith(input)))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        probe.tick();
        stall = std::max(stall, probe.worst());
        stallCpu = std::max(stallCpu, probe.worstCpu());
    }
    state.counters["stall_ms"] = stall;
    state.counters["stall_cpu_ms"] = stallCpu;
}

} // namespace

BENCHMARK(BM_SecretScanner_Paste20MB)
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

QUILLBOX_OFFSCREEN_BENCHMARK_MAIN()
