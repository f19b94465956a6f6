// The Logs screen with the 1,000,000-line log of the log engine benchmark, shown in a window
// (run under Xvfb, or offscreen without a display). A 1 ms timer probe on the main thread
// gives the longest stall while a pasted log is shown, when its projection is published, while the table
// scrolls, while the find text changes (each projection awaited), while rows are selected
// and while the Rules menu is built; then, on an empty screen, while a folder of about 50 MB
// of logs is dropped, loaded and published.

#include "../OffscreenBenchmarkMain.h"
#include "../LogFeature/LogBenchLog.h"
#include "ScreenKit/QelDataTable.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelPaneState.h"
#include "DesktopWorkspace/Tools/Logs/QelLogModel.h"
#include "DesktopWorkspace/Tools/Logs/QelLogOutput.h"
#include "DesktopWorkspace/Tools/Logs/QelLogOutputControls.h"
#include "DesktopWorkspace/Tools/Logs/QelLogToolView.h"
#include "QelGapProbe.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <ctime>
#include <functional>

using namespace DesktopWorkspace;

namespace {

using QuillboxBench::GapProbe;
using QuillboxBench::runUntil;

void BM_LogScreenMillion(benchmark::State &state)
{
    static const QString log = QString::fromUtf8(LogBench::generate());
    double paste = 0, publish = 0, scroll = 0, find = 0, select = 0, menu = 0;
    double pasteCpu = 0, publishCpu = 0, scrollCpu = 0, findCpu = 0, selectCpu = 0, menuCpu = 0;
    for (auto _ : state) {
        QelLogModel model(QList<QelLogRule>{}, false);
        GapProbe probe;
        // Connected before the screen is: the probe restarts as a projection lands, so the gap
        // it then measures is the publication and what the screen does with it.
        bool measuringPublication = false;
        QObject::connect(&model.work(), &QelLatestWorkBase::valueChanged, [&] {
            if (measuringPublication)
                probe.reset();
        });
        QelLogToolView screen(model);
        screen.resize(1400, 900);
        screen.show();
        runUntil([] { return true; });
        const auto published = [&] { return !model.work().isWorking(); };
        // The paste, with the editor's preview of it, while the log is being parsed.
        probe.reset();
        model.setText(log);
        runUntil([] { return true; });
        paste = probe.worst();
        pasteCpu = probe.worstCpu();
        measuringPublication = true;
        runUntil(published);
        measuringPublication = false;
        publish = probe.worst();
        publishCpu = probe.worstCpu();
        publishCpu = probe.worstCpu();

        QelDataTable *table = screen.output()->table();
        probe.reset();
        for (int i = 0; i < 60; ++i) {
            table->verticalScrollBar()->setValue(table->verticalScrollBar()->value() + 3 * 30 + i * 4000);
            runUntil([] { return true; });
        }
        scroll = probe.worst();
        scrollCpu = probe.worstCpu();

        QelPaneState *pane = screen.outputCard()->pane();
        pane->setSearching(true);
        runUntil([] { return true; });
        probe.reset();
        for (const QString &query : {QStringLiteral("t"), QStringLiteral("ti"), QStringLiteral("timeout")}) {
            pane->setFindQuery(query);
            runUntil(published);
        }
        find = probe.worst();
        findCpu = probe.worstCpu();

        probe.reset();
        for (int i = 0; i < 10; ++i) {
            const QPointF at(300, 30 * (i % 5) + 10);
            QMouseEvent press(QEvent::MouseButtonPress, at, table->viewport()->mapToGlobal(at), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(table->viewport(), &press);
            runUntil([] { return true; });
        }
        select = probe.worst();
        selectCpu = probe.worstCpu();

        probe.reset();
        QMenu rules;
        screen.controls()->fillRulesMenu(&rules);
        runUntil([] { return true; });
        menu = probe.worst();
        menuCpu = probe.worstCpu();
        benchmark::DoNotOptimize(model.projection().shown.size());
    }
    state.counters["paste_worst_ms"] = paste;
    state.counters["publish_worst_ms"] = publish;
    state.counters["scroll_worst_ms"] = scroll;
    state.counters["find_worst_ms"] = find;
    state.counters["select_worst_ms"] = select;
    state.counters["rules_menu_worst_ms"] = menu;
    state.counters["paste_cpu_ms"] = pasteCpu;
    state.counters["publish_cpu_ms"] = publishCpu;
    state.counters["scroll_cpu_ms"] = scrollCpu;
    state.counters["find_cpu_ms"] = findCpu;
    state.counters["select_cpu_ms"] = selectCpu;
    state.counters["rules_menu_cpu_ms"] = menuCpu;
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
    double worstCpu = 0;
    for (auto _ : state) {
        QelLogModel model(QList<QelLogRule>{}, false);
        QelLogToolView screen(model);
        screen.resize(1400, 900);
        screen.show();
        runUntil([] { return true; });
        GapProbe probe;
        screen.dropURLs({QUrl::fromLocalFile(dir.path())});
        runUntil([&] { return model.sources().size() == 10 && !model.work().isWorking(); });
        worst = probe.worst();
        worstCpu = probe.worstCpu();
        benchmark::DoNotOptimize(model.projection().lines.size());
    }
    state.counters["drop_worst_ms"] = worst;
    state.counters["drop_cpu_ms"] = worstCpu;
    state.counters["bytes"] = double(part.size()) * 10;
}

} // namespace

BENCHMARK(BM_LogScreenMillion)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LogScreenDropFolder)->Unit(benchmark::kMillisecond)->Iterations(1);

QUILLBOX_WIDGET_BENCHMARK_MAIN();
