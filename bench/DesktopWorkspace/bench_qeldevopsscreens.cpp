// The dev-ops screens' main-thread work: the timestamp finder's keystroke in a 200,000-unit
// text, from the key to its marks in the editor (the longest main-thread turn, target under
// 16 ms), the engine's scan of that text on its own, and the git patch screen showing
// the Files view of a 20 MB patch of 2,000 files: the paste into the editor, the longest turn
// of the event loop until the report is on screen, and the turn that shows it (target under
// 16 ms, the reading being off the main thread).

#include "DesktopWorkspace/Tools/DevOps/QelDevOpsState.h"
#include "DesktopWorkspace/Tools/DevOps/QelPatchToolView.h"
#include "DesktopWorkspace/Tools/DevOps/QelTimestampEngine.h"
#include "DesktopWorkspace/Tools/DevOps/QelTimestampToolView.h"
#include "ScreenKit/QelTextArea.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"
#include "QelGapProbe.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

using namespace DesktopWorkspace;

namespace {

QString timestampText(qsizetype size)
{
    QString text;
    for (int i = 0; text.size() < size; ++i)
        text += QStringLiteral("%1 job %2 at 2024-03-05T14:07:09Z, retry %3\n").arg(i % 3 ? "INFO" : "WARN").arg(i).arg(1700000000 + i);
    text.truncate(size);
    return text;
}

QString patchText()
{
    QString out;
    for (int file = 0; file < 2000; ++file) {
        const QString path = QStringLiteral("src/module_%1/source_file.cpp").arg(file);
        out += QStringLiteral("diff --git a/%1 b/%1\n--- a/%1\n+++ b/%1\n").arg(path);
        for (int hunk = 0; hunk < 60; ++hunk) {
            out += QStringLiteral("@@ -%1,8 +%1,8 @@\n").arg(hunk * 20 + 1);
            for (int i = 0; i < 4; ++i)
                out += QStringLiteral("     context line %1 of the function body\n-    return old(%1);\n+    return new(%1, flags);\n").arg(i);
        }
    }
    return out;
}

// One character typed at the start of the text, so that every mark moves: the turn of the key
// itself, and every turn of the event loop until the editor shows the new marks.
void BM_TimestampHighlightKeystroke(benchmark::State &state)
{
    QelDevOpsViewState::shared().setStampView(0);
    QelDevOpsViewState::shared().setStampCompact(false);
    QelWorkbenchModel model;
    // Short of the 200,000 units past which the editor marks nothing by the keys typed.
    model.setText(timestampText(200'000 - 40), ToolKind::timestamps);
    QelTimestampToolView view(model, QelDevOpsViewState::shared());
    view.resize(1400, 900);
    view.show();
    QelTextArea *editor = view.editor();
    const auto settled = [&] {
        return view.result().output() && !view.result().isWorking() && !editor->restyleScheduled()
               && !editor->colouring().isWorking() && !editor->lastHighlights().isEmpty();
    };
    QuillboxBench::runUntil(settled);
    double worst = 0, worstKey = 0, worstCpu = 0;
    for (auto _ : state) {
        editor->textView()->setSelectedRange(0, 0);
        const auto firstMark = [editor] {
            return editor->lastHighlights().isEmpty() ? -1 : editor->lastHighlights().constFirst().location;
        };
        const qsizetype before = firstMark();
        QuillboxBench::GapProbe probe;
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(editor->textView(), Qt::Key_X);
        worstKey = std::max(worstKey, timer.nsecsElapsed() / 1e6);
        QElapsedTimer waited;
        waited.start();
        while ((!settled() || firstMark() == before) && waited.elapsed() < 10'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // The table's texts of the new report may land a little after the marks.
        waited.start();
        while (waited.elapsed() < 50)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        probe.tick();
        worst = std::max({worst, worstKey, probe.worst()});
        worstCpu = std::max(worstCpu, probe.worstCpu());
    }
    state.counters["worst_ms"] = worst;
    state.counters["key_turn_ms"] = worstKey;
    state.counters["worst_cpu_ms"] = worstCpu;
}

void BM_TimestampScan(benchmark::State &state)
{
    const QString text = timestampText(200'000);
    double worst = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(QelTimestampEngine::scan(text, false));
        worst = std::max(worst, timer.nsecsElapsed() / 1e6);
    }
    state.counters["worst_ms"] = worst;
}

void BM_PatchFilesViewStall(benchmark::State &state)
{
    const QString text = patchText();
    double worst = 0;
    double editor = 0;
    double shown = 0;
    for (auto _ : state) {
        QelDevOpsViewState::shared().setPatchView(0);
        QelWorkbenchModel model;
        QelPatchToolView view(model, QelDevOpsViewState::shared());
        view.resize(1200, 800);
        view.show();
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        model.setText(text, ToolKind::gitPatch); // the paste, editor included
        editor = timer.nsecsElapsed() / 1e6;
        QElapsedTimer waited;
        waited.start();
        while (!view.result().output() && waited.elapsed() < 60'000) {
            timer.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            const double turn = timer.nsecsElapsed() / 1e6;
            worst = std::max(worst, turn);
            if (view.result().output())
                shown = turn; // the turn that published the report and drew the Files view
        }
        timer.start();
        QCoreApplication::processEvents();
        view.repaint();
        worst = std::max(worst, timer.nsecsElapsed() / 1e6);
    }
    state.counters["paste_into_editor_ms"] = editor;
    state.counters["worst_turn_ms"] = worst;
    state.counters["report_shown_turn_ms"] = shown;
}

BENCHMARK(BM_TimestampHighlightKeystroke)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_TimestampScan)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_PatchFilesViewStall)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
