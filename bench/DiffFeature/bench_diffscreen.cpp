// The diff screen's main-thread work on a 1,000,000-line comparison with ten changed lines,
// each of which has one frame (16 ms): publishing the result into each display mode,
// switching Display, turning Wrap on and off, pressing Compare again, and scrolling a page.

#include "DiffFeature/DiffBenchFixtures.h"
#include "DiffFeature/Tool/DiffToolState.h"
#include "DiffFeature/Tool/DiffToolView.h"
#include "DiffFeature/Tool/DiffUnifiedView.h"
#include "DiffFeature/Tool/DiffChangesView.h"
#include "DiffFeature/Tool/DiffSplitView.h"
#include "NativeEditor/SplitCodeComparison.h"
#include "NativeEditor/ComparisonPane.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QThreadPool>

#include <benchmark/benchmark.h>

using namespace DiffFeature;

namespace {

const DiffBench::Fixture &oneMillion()
{
    static const DiffBench::Fixture fixture = DiffBench::makeFixture(1'000'000, 100'000, QStringLiteral("screen-1M"));
    return fixture;
}

// A shown window with its state. The state is declared before the view because the view is
// constructed with a reference to it; members are destroyed in reverse, so the view goes first.
struct Screen
{
    DiffToolState state;
    DiffToolView view{state, oneMillion().oldText, oneMillion().newText};

    Screen()
    {
        view.resize(1280, 800);
        view.show();
        // Handles the events of showing the window now, so that the first measured step does not
        // pay for them.
        QCoreApplication::processEvents();
    }

    // The main thread's share of one Compare: everything after the worker has finished.
    double publish()
    {
        view.compare();
        while (state.isComparing()) {
            // Blocking here lets the worker finish without this thread handling its events. What
            // the worker hands over then waits in the queue, and the timer covers just the event
            // pass that delivers it. A pass that leaves the comparison running is not counted; the
            // loop tries again with a fresh timer.
            QThreadPool::globalInstance()->waitForDone();
            QElapsedTimer timer;
            timer.start();
            QCoreApplication::processEvents();
            if (!state.isComparing())
                return double(timer.nsecsElapsed()) / 1e9;
        }
        return 0;
    }
};

void publishInto(benchmark::State &state, DisplayMode mode)
{
    Screen screen;
    // Set before the first publish, so that each measured result goes into this mode. From the
    // second iteration on, the new result replaces one already shown.
    screen.state.setDisplayMode(mode);
    for (auto _ : state)
        state.SetIterationTime(screen.publish());
}

void BM_PublishChanges_1M(benchmark::State &state) { publishInto(state, DisplayMode::changes); }
void BM_PublishSplit_1M(benchmark::State &state) { publishInto(state, DisplayMode::split); }
void BM_PublishUnified_1M(benchmark::State &state) { publishInto(state, DisplayMode::unified); }

// Times a step together with the event pass after it, so work the step only posts, such as layout
// or painting, is counted too. The time goes in by hand, so the benchmark must be registered with
// UseManualTime.
template <typename Step>
void timed(benchmark::State &state, Step step)
{
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        step();
        QCoreApplication::processEvents();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}

void BM_SwitchDisplay_1M(benchmark::State &state)
{
    Screen screen;
    screen.publish();
    int i = 0;
    // The counter lives outside the lambda and runs on across iterations: modes 0, 1, 2, 0 and so
    // on, which makes three full rounds in the nine iterations registered below.
    timed(state, [&] { screen.state.setDisplayMode(allDisplayModes[size_t(i++ % 3)]); });
}

void BM_Wrap_1M(benchmark::State &state)
{
    Screen screen;
    screen.state.setDisplayMode(DisplayMode::unified);
    screen.publish();
    // Each step flips the setting, so the six iterations turn it three times each way and the
    // result is their average.
    timed(state, [&] { screen.state.setWrapsLines(!screen.state.wrapsLines()); });
}

void BM_ScrollUnified_1M(benchmark::State &state)
{
    Screen screen;
    screen.state.setDisplayMode(DisplayMode::unified);
    screen.publish();
    QScrollBar *bar = screen.view.unifiedView()->list()->verticalScrollBar();
    timed(state, [&] {
        // Jumps 997 pages at a time and wraps around at the end, so each step lands on rows far
        // from the last ones. With a page step of 40 the bar goes from 0 to 39,880, then to
        // 79,760.
        bar->setValue((bar->value() + bar->pageStep() * 997) % bar->maximum());
        // repaint() paints at once, inside the step; update() would only queue the painting.
        screen.view.unifiedView()->list()->viewport()->repaint();
    });
}

// Compare pressed again while a result is shown: the shown one is let go of, not freed here.
void compareAgain(benchmark::State &state, DisplayMode mode)
{
    Screen screen;
    screen.state.setDisplayMode(mode);
    screen.publish();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        screen.view.compare();
        QCoreApplication::processEvents();
        // Taken before the wait below, so the worker's comparison stays out of the time.
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        while (screen.state.isComparing())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // The next iteration must start with a result shown and no pool task still running, or
        // leftover work would fall into its time.
        QThreadPool::globalInstance()->waitForDone();
    }
}

void BM_CompareAgainChanges_1M(benchmark::State &state) { compareAgain(state, DisplayMode::changes); }
void BM_CompareAgainSplit_1M(benchmark::State &state) { compareAgain(state, DisplayMode::split); }

void BM_ScrollSplit_1M(benchmark::State &state)
{
    Screen screen;
    screen.publish();
    NativeEditor::ComparisonTable *table = screen.view.splitView()->comparison()->left()->table();
    QScrollBar *bar = table->verticalScrollBar();
    timed(state, [&] {
        // The lower bound of 1 keeps the remainder defined when everything fits and the bar's
        // maximum is 0.
        bar->setValue((bar->value() + bar->pageStep() * 997) % std::max(1, bar->maximum()));
        screen.view.splitView()->comparison()->repaint();
    });
}

} // namespace

// The iteration counts are fixed because the library otherwise repeats until enough measured time
// adds up, and here the unmeasured comparison of a million lines would be repeated with it.
BENCHMARK(BM_PublishChanges_1M)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_PublishSplit_1M)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_PublishUnified_1M)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_SwitchDisplay_1M)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);
BENCHMARK(BM_Wrap_1M)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);
BENCHMARK(BM_ScrollUnified_1M)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_CompareAgainChanges_1M)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_CompareAgainSplit_1M)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ScrollSplit_1M)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

int main(int argc, char **argv)
{
    // Must come before QApplication, which picks its platform plugin while it is constructed. A
    // value already set wins, so the benchmarks can also run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Widgets need this object, hence a main of its own. It also takes Qt's options out of argv
    // before the benchmark library parses the rest.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
