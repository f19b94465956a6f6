// The main thread while 20 MB land in the Base64 inspector and in Encode & Escape: from the
// paste until the page shows the result worked out in the background, a 1 ms timer records
// the longest gap between its ticks, which is the longest time the main thread was busy.
// "stall_ms" is that gap, "stall_cpu_ms" the longest stretch of the main thread's own CPU time
// between two ticks (a gap on a loaded machine also holds waiting for a processor); the wall
// time is paste to result. Each runs with the input pane open and closed, which tells the
// page's own share from the editor's.

#include "ScreenKit/QelCopyFlash.h"
#include "QelGapProbe.h"
#include "DesktopWorkspace/Tools/Encoding/QelBase64InspectorModel.h"
#include "DesktopWorkspace/Tools/Encoding/QelEscapeModel.h"
#include "DesktopWorkspace/Tools/Security/QelBase64InspectorView.h"
#include "DesktopWorkspace/Tools/Security/QelEscapeView.h"
#include "DesktopWorkspace/Tools/Utility/QelUtilityModel.h"
#include "../OffscreenBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QRandomGenerator>
#include <QTimer>

#include <cstdio>

using namespace DesktopWorkspace;

namespace {

QString pngBase64()
{
    QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x0f\0\0\0\x08\x70\x08\x06\0\0\0", 29);
    png.resize(15'000'000);
    QRandomGenerator random(66);
    for (qsizetype i = 29; i < png.size(); ++i)
        png[i] = char(random.bounded(256));
    return QString::fromLatin1(png.toBase64());
}

QString text()
{
    QString out;
    while (out.size() < 20'000'000)
        out += QStringLiteral("<p class=\"note\">Tom & Jo's caf\u00e9 \u2014 50% off 'today'</p>\n");
    return out;
}

// QELBENCH_GAPS=1 prints when each pass's longest gap began (CLOCK_MONOTONIC), to find it in
// a profile.
void printGap(const char *name, const benchmark::State &state, const QuillboxBench::GapProbe &probe)
{
    if (qEnvironmentVariableIsSet("QELBENCH_GAPS"))
        std::fprintf(stderr, "%s/%lld: %.2f ms gap (%.2f ms CPU) began at %.6f\n", name,
                     static_cast<long long>(state.range(0)), probe.worst(), probe.worstCpu(), probe.worstBegan());
}

// range(0): 1 with the input pane open, 0 with it closed (the editor then lays out nothing).
void BM_Base64Inspector_Paste20MB(benchmark::State &state)
{
    const QString input = pngBase64();
    double stall = 0;
    double stallCpu = 0;
    for (auto _ : state) {
        QelBase64InspectorModel model;
        QelBase64InspectorView view(model, {});
        view.setInputShown(state.range(0) == 1);
        view.resize(1200, 800);
        view.show();
        QCoreApplication::processEvents();
        bool pasted = false;
        QTimer::singleShot(0, [&] {
            model.load(input);
            pasted = true;
        });
        QuillboxBench::GapProbe probe;
        while (!(pasted && view.shown().input.isSharedWith(input)))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        probe.tick();
        stall = std::max(stall, probe.worst());
        stallCpu = std::max(stallCpu, probe.worstCpu());
        printGap("Base64Inspector", state, probe);
    }
    state.counters["stall_ms"] = stall;
    state.counters["stall_cpu_ms"] = stallCpu;
}

void BM_Escape_Paste20MB(benchmark::State &state)
{
    const QString input = text();
    double stall = 0;
    double stallCpu = 0;
    for (auto _ : state) {
        QelEscapeModel model;
        QelUtilityModel utility;
        QelCopyFlash flash;
        QelEscapeView view(model, utility, flash);
        view.setInputShown(state.range(0) == 1);
        view.resize(1200, 800);
        view.show();
        QCoreApplication::processEvents();
        bool pasted = false;
        QTimer::singleShot(0, [&] {
            utility.setInput(ToolKind::base64, input);
            pasted = true;
        });
        QuillboxBench::GapProbe probe;
        while (!(pasted && view.shown().input.isSharedWith(input)))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        probe.tick();
        stall = std::max(stall, probe.worst());
        stallCpu = std::max(stallCpu, probe.worstCpu());
        printGap("Escape", state, probe);
    }
    state.counters["stall_ms"] = stall;
    state.counters["stall_cpu_ms"] = stallCpu;
}

} // namespace

BENCHMARK(BM_Base64Inspector_Paste20MB)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Escape_Paste20MB)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

QUILLBOX_OFFSCREEN_BENCHMARK_MAIN()
