// The split comparison with two 1,000,000-line sides (a diff of two large logs: most lines
// equal, every seventh changed with an inner highlight, filler rows where a side has none):
// showing them, and a scroll step of both panes without wrapping; then two 100,000-line sides
// with wrapping measured again after a resize of the window, with one line in ten long enough
// to wrap. Runs on the offscreen platform unless one is given.

#include "NativeEditor/ComparisonPane.h"
#include "NativeEditor/SplitCodeComparison.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include <algorithm>

using namespace NativeEditor;
using Line = ComparisonCodeLine;

namespace {

struct Sides {
    QList<Line> left;
    QList<Line> right;
};

Sides makeSides(int rows)
{
    Sides sides;
    sides.left.reserve(rows);
    sides.right.reserve(rows);
    int leftNumber = 1;
    int rightNumber = 1;
    for (int i = 0; i < rows; ++i) {
        QString text = QStringLiteral("2026-12-19T13:%1 INFO request id=%2 path=/api/items/%3 took=%4ms")
                           .arg(i % 60, 2, 10, QChar(u'0'))
                           .arg(i)
                           .arg(i % 9973)
                           .arg(i % 211);
        if (i % 10 == 3)
            text += QStringLiteral(" detail=") + QString(180, u'x') + QStringLiteral(" end of detail");
        if (i % 7 == 0) {
            Line removed{leftNumber++, text, Line::Change::removed, QList<Line::Range>{{20, 24}}};
            Line added{rightNumber++, text + QStringLiteral(" retry=1"), Line::Change::added,
                       QList<Line::Range>{{20, 24}}};
            sides.left.append(removed);
            sides.right.append(added);
        } else if (i % 23 == 0) {
            sides.left.append({leftNumber++, text, Line::Change::removed, std::nullopt});
            sides.right.append({std::nullopt, QString(), Line::Change::unchanged, std::nullopt});
        } else {
            sides.left.append({leftNumber++, text, Line::Change::unchanged, std::nullopt});
            sides.right.append({rightNumber++, text, Line::Change::unchanged, std::nullopt});
        }
    }
    return sides;
}

const Sides& million()
{
    static const Sides sides = makeSides(1'000'000);
    return sides;
}

const Sides& hundredThousand()
{
    static const Sides sides = makeSides(100'000);
    return sides;
}

double milliseconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

void repaint(SplitCodeComparison& comparison)
{
    for (ComparisonPane* pane : {comparison.left(), comparison.right()}) {
        pane->table()->viewport()->repaint();
        pane->gutter()->repaint();
    }
}

void BM_ShowMillionLines(benchmark::State& state)
{
    million();
    for (auto _ : state) {
        SplitCodeComparison comparison;
        comparison.resize(1400, 800);
        comparison.show();
        comparison.setComparison(million().left, million().right, false);
        repaint(comparison);
        state.PauseTiming();
        comparison.hide();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShowMillionLines)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// A wheel step (three rows) on the left pane: the right pane follows; both tables move what
// they drew and paint the uncovered rows, both gutters repaint.
void BM_ScrollStepMillionLines(benchmark::State& state)
{
    static SplitCodeComparison* comparison = [] {
        auto* made = new SplitCodeComparison;
        made->resize(1400, 800);
        made->show();
        made->setComparison(million().left, million().right, false);
        QCoreApplication::processEvents();
        return made;
    }();
    QScrollBar* bar = comparison->left()->table()->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    double worst = 0;
    int direction = 1;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        if (bar->value() + 72 * direction > bar->maximum() || bar->value() + 72 * direction < 0)
            direction = -direction;
        bar->setValue(bar->value() + 72 * direction);
        QCoreApplication::processEvents(); // the paints the scroll asked for
        worst = std::max(worst, milliseconds(timer));
    }
    state.counters["worst_ms"] = worst;
    if (comparison->right()->table()->verticalScrollBar()->value() != bar->value())
        state.SkipWithError("the panes fell out of step");
}
BENCHMARK(BM_ScrollStepMillionLines)->Unit(benchmark::kMillisecond)->UseRealTime();

// A resize of a window holding two wrapped 100,000-line sides: every row measured again.
void BM_RemeasureWrappedAfterResize(benchmark::State& state)
{
    hundredThousand();
    SplitCodeComparison comparison;
    comparison.resize(1400, 800);
    comparison.show();
    comparison.setComparison(hundredThousand().left, hundredThousand().right, true);
    QCoreApplication::processEvents();
    bool wide = false;
    double worst = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        comparison.resize(wide ? 1400 : 1100, 800);
        repaint(comparison);
        worst = std::max(worst, milliseconds(timer));
        wide = !wide;
    }
    state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_RemeasureWrappedAfterResize)->Unit(benchmark::kMillisecond)->Iterations(6)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
