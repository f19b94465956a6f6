// The Logs screen with the 1,000,000-line log of the log engine benchmark, shown in a window
// (run under Xvfb, or offscreen without a display): the longest single turn of the main
// thread while a projection is computed and published, for one scroll step of the table, for
// a find text change until its projection is published, for selecting a row, and for
// building the Rules menu; then, on an empty screen, while a folder of about 50 MB of logs is
// dropped, loaded and published.

#include "../LogFeature/LogBenchLog.h"
#include "DesktopWorkspace/Kit/QelDataTable.h"
#include "DesktopWorkspace/Kit/QelPaneCard.h"
#include "DesktopWorkspace/Kit/QelPaneState.h"
#include "DesktopWorkspace/Tools/Logs/QelLogModel.h"
#include "DesktopWorkspace/Tools/Logs/QelLogOutput.h"
#include "DesktopWorkspace/Tools/Logs/QelLogOutputControls.h"
#include "DesktopWorkspace/Tools/Logs/QelLogToolView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

using namespace DesktopWorkspace;

namespace {

// Runs the event loop until `done`, returning the longest single turn in milliseconds.
double worstTurnUntil(const std::function<bool()> &done)
{
    double worst = 0;
    QElapsedTimer turn;
    QElapsedTimer overall;
    overall.start();
    do {
        turn.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        worst = std::max(worst, turn.nsecsElapsed() / 1e6);
    } while ((!done() || overall.elapsed() < 200) && overall.elapsed() < 120'000);
    return worst;
}

double worstTurnUntilPublished(QelLogModel &model)
{
    return worstTurnUntil([&] { return !model.work().isWorking(); });
}

template<typename Step>
double timed(Step step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    return timer.nsecsElapsed() / 1e6;
}

void BM_LogScreenMillion(benchmark::State &state)
{
    static const QString log = QString::fromUtf8(LogBench::generate());
    double publish = 0, scroll = 0, find = 0, select = 0, menu = 0;
    for (auto _ : state) {
        QelLogModel model(QList<QelLogRule>{}, false);
        QelLogToolView screen(model);
        screen.resize(1400, 900);
        screen.show();
        QCoreApplication::processEvents();
        model.setText(log);
        publish = worstTurnUntilPublished(model);

        QelDataTable *table = screen.output()->table();
        for (int i = 0; i < 60; ++i) {
            scroll = std::max(scroll, timed([&] {
                table->verticalScrollBar()->setValue(table->verticalScrollBar()->value() + 3 * 30 + i * 4000);
                table->viewport()->repaint();
                QCoreApplication::processEvents();
            }));
        }

        QelPaneState *pane = screen.outputCard()->pane();
        pane->setSearching(true);
        find = timed([&] { pane->setFindQuery(QStringLiteral("timeout")); });
        find = std::max(find, worstTurnUntilPublished(model));

        for (int i = 0; i < 10; ++i) {
            select = std::max(select, timed([&] {
                const QPointF at(300, 30 * (i % 5) + 10);
                QMouseEvent press(QEvent::MouseButtonPress, at, table->viewport()->mapToGlobal(at), Qt::LeftButton,
                                  Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(table->viewport(), &press);
                QCoreApplication::processEvents();
            }));
        }
        menu = timed([&] {
            QMenu rules;
            screen.controls()->fillRulesMenu(&rules);
        });
        benchmark::DoNotOptimize(model.projection().shown.size());
    }
    state.counters["publish_worst_ms"] = publish;
    state.counters["scroll_worst_ms"] = scroll;
    state.counters["find_worst_ms"] = find;
    state.counters["select_worst_ms"] = select;
    state.counters["rules_menu_ms"] = menu;
}

void BM_LogScreenDropFolder(benchmark::State &state)
{
    QTemporaryDir dir;
    // Ten files of about 5 MB, 50 MB in all.
    const QByteArray part = LogBench::generate(25'000);
    for (int i = 0; i < 10; ++i) {
        QFile file(dir.filePath(QStringLiteral("service-%1.log").arg(i)));
        file.open(QIODevice::WriteOnly);
        file.write(part);
    }
    double worst = 0;
    for (auto _ : state) {
        QelLogModel model(QList<QelLogRule>{}, false);
        QelLogToolView screen(model);
        screen.resize(1400, 900);
        screen.show();
        QCoreApplication::processEvents();
        screen.dropURLs({QUrl::fromLocalFile(dir.path())});
        worst = worstTurnUntil([&] { return model.sources().size() == 10 && !model.work().isWorking(); });
        benchmark::DoNotOptimize(model.projection().lines.size());
    }
    state.counters["drop_worst_ms"] = worst;
    state.counters["bytes"] = double(part.size()) * 10;
}

} // namespace

BENCHMARK(BM_LogScreenMillion)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LogScreenDropFolder)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
