// The Text Diff screen with two 100,000-line sides (every 1,000th line changed), shown in a
// window (run under Xvfb, or offscreen without a display): the longest time the main thread is
// busy for one keystroke in a pane, for one scroll step of three rows, and for any one turn of
// the event loop while a new comparison is computed and applied. The worst key and scroll step
// are also given in the main thread's own CPU time, which leaves out the time it waited for a
// processor on a busy computer.

#include "DesktopWorkspace/Tools/Diff/QelDiffEditor.h"
#include "DesktopWorkspace/Tools/Diff/QelDiffModel.h"
#include "DesktopWorkspace/Tools/Diff/QelDiffSidePane.h"
#include "DesktopWorkspace/Tools/Diff/QelDiffTextView.h"
#include "DesktopWorkspace/Tools/Diff/QelDiffToolView.h"
#include "QelGapProbe.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>

using namespace DesktopWorkspace;

namespace {

QString sideText(bool changed)
{
    QStringList lines;
    lines.reserve(100'000);
    for (int i = 0; i < 100'000; ++i) {
        QString line = QStringLiteral("    value_%1 = compute(%2, \"item\") + offset;").arg(i % 997).arg(i);
        if (changed && i % 1'000 == 500)
            line += QStringLiteral(" // edited");
        lines.append(line);
    }
    return lines.join(u'\n');
}

// Runs the event loop until the model has published, returning the longest single turn.
double worstTurnUntilPublished(QelDiffModel &model)
{
    double worst = 0;
    QElapsedTimer turn;
    QElapsedTimer overall;
    overall.start();
    do {
        turn.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        worst = std::max(worst, turn.nsecsElapsed() / 1e6);
    } while ((model.work().isWorking() || overall.elapsed() < 300) && overall.elapsed() < 20'000);
    return worst;
}

void BM_DiffScreen100k(benchmark::State &state)
{
    static const QString original = sideText(false);
    static const QString modified = sideText(true);
    double worstKey = 0;
    double worstScroll = 0;
    double worstApply = 0;
    double keyTotal = 0;
    double scrollTotal = 0;
    double worstKeyCpu = 0;
    double worstScrollCpu = 0;
    for (auto _ : state) {
        QelDiffModel model;
        QelDiffToolView screen(model);
        screen.resize(1200, 800);
        screen.show();
        model.setOriginal(original);
        model.setModified(modified);
        worstApply = worstTurnUntilPublished(model);

        QelDiffTextView *view = screen.pane(1)->editor()->textView();
        view->setFocus();
        QElapsedTimer timer;
        for (int i = 0; i < 50; ++i) {
            timer.start();
            const double keyCpu = QuillboxBench::threadCpuMs();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
            QCoreApplication::sendEvent(view, &press);
            view->viewport()->repaint();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            worstKey = std::max(worstKey, timer.nsecsElapsed() / 1e6);
            worstKeyCpu = std::max(worstKeyCpu, QuillboxBench::threadCpuMs() - keyCpu);
            keyTotal += timer.nsecsElapsed() / 1e6;
        }
        worstApply = std::max(worstApply, worstTurnUntilPublished(model));
        for (int i = 0; i < 100; ++i) {
            timer.start();
            const double scrollCpu = QuillboxBench::threadCpuMs();
            view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + 3);
            view->viewport()->repaint();
            screen.pane(0)->editor()->textView()->viewport()->repaint();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            worstScroll = std::max(worstScroll, timer.nsecsElapsed() / 1e6);
            worstScrollCpu = std::max(worstScrollCpu, QuillboxBench::threadCpuMs() - scrollCpu);
            scrollTotal += timer.nsecsElapsed() / 1e6;
        }
    }
    state.counters["worst_key_ms"] = worstKey;
    state.counters["worst_scroll_ms"] = worstScroll;
    state.counters["worst_key_cpu_ms"] = worstKeyCpu;
    state.counters["worst_scroll_cpu_ms"] = worstScrollCpu;
    state.counters["worst_apply_turn_ms"] = worstApply;
    state.counters["mean_key_ms"] = keyTotal / 50;
    state.counters["mean_scroll_ms"] = scrollTotal / 100;
}

BENCHMARK(BM_DiffScreen100k)->Unit(benchmark::kSecond)->Iterations(1);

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
