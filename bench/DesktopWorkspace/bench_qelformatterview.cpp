// The JSON tool's page with the 200,000-record sample (about 46.7 MB), as a user meets it:
// the text set, then the time until the formatted output is on screen, beside `jq . > file` in
// the same run; then scrolling to the end, switching to Tree, to Table, sorting a column and
// typing a find query. A 1 ms timer on the main thread measures the worst gap between its
// ticks over all of it (worst_gap_ms). Run it under a display server (or offscreen).

#include "ScreenKit/QelCodeScroll.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelPaneState.h"
#include "DesktopWorkspace/Tools/Formatter/QelFormatterOutputPane.h"
#include "DesktopWorkspace/Tools/Formatter/QelFormatterView.h"
#include "DesktopWorkspace/Tools/Formatter/QelJSONModel.h"

#include "../OffscreenBenchmarkMain.h"
#include "QelGapProbe.h"
#include "QelPeerTime.h"
#include "QelSampleRecords.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>

#include <chrono>
#include <map>
#include <string>
#include <cstdio>
#include <cstdlib>
#include <ctime>

using namespace DesktopWorkspace;
using Body = QelFormatterScreen::Body;

namespace {

bool waitFor(const std::function<bool()> &done, int timeoutMs = 120'000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // processEvents() alone never runs deferred deletes; the application's event loop does.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

double jqMilliseconds(const QString &path)
{
    return QelPeerTime::milliseconds(u"jq . '"_qs + path + u"' > '"_qs + path + u".out'"_qs);
}

void BM_JSONToolOpensRecords(benchmark::State &state)
{
    const QByteArray bytes = QelSampleRecords::make(200'000);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("records.json"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    file.close();
    const QString text = QString::fromUtf8(bytes);
    double openMs = 0, jqMs = 0, worst = 0, worstCpu = 0;
    std::map<std::string, double> steps;
    QuillboxBench::GapProbe probe;
    // The worst gap since the last step, kept with its main-thread CPU; QELBENCH_GAPS=1 prints
    // when each began (CLOCK_MONOTONIC) to find it in a profile.
    const auto take = [&](const std::string &step) {
        probe.tick();
        steps["gap_" + step + "_ms"] = probe.worst();
        steps["cpu_" + step + "_ms"] = probe.worstCpu();
        worst = std::max(worst, probe.worst());
        worstCpu = std::max(worstCpu, probe.worstCpu());
        if (qEnvironmentVariableIsSet("QELBENCH_GAPS")) {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::fprintf(stderr, "%s: %.2f ms gap (%.2f ms CPU) began at %.6f; step ended at %.6f\n", step.c_str(),
                         probe.worst(), probe.worstCpu(), probe.worstBegan(), now.tv_sec + now.tv_nsec / 1e9);
        }
        probe.reset();
    };
    for (auto _ : state) {
        QelJSONModel model(QelDataFormat::json);
        QelJSONToolView view(model);
        view.resize(1400, 900);
        view.show();
        waitFor([&] { return !model.work().isWorking(); });
        probe.reset();
        QElapsedTimer clock;
        clock.start();
        model.setText(text);
        const auto code = [&] { return qobject_cast<QelCodeScroll *>(view.outputPane()->body()); };
        waitFor([&] { return !model.work().isWorking() && code() && !code()->lines().isEmpty() && code()->lines().size() > 1; });
        QCoreApplication::processEvents();
        openMs = double(clock.nsecsElapsed()) / 1e6;
        take("open");

        code()->verticalScrollBar()->setValue(code()->verticalScrollBar()->maximum());
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        take("scroll");
        view.outputPane()->selectView(1);
        waitFor([&] { return !model.work().isWorking() && view.outputPane()->bodyKind() == Body::tree; });
        take("tree");
        view.outputPane()->selectView(2);
        waitFor([&] { return !model.work().isWorking() && view.outputPane()->bodyKind() == Body::table; });
        take("table");
        model.toggleSort(QStringLiteral("balance"));
        waitFor([&] { return !model.work().isWorking(); });
        take("sort");
        QelPaneState *pane = view.outputCard()->pane();
        pane->setSearching(true);
        for (const QString &query : {u"C"_qs, u"Cu"_qs, u"Cus"_qs, u"Customer 19"_qs})
        {
            pane->setFindQuery(query);
            QCoreApplication::processEvents();
        }
        waitFor([&] { return pane->findCount().has_value(); });
        for (int i = 0; i < 50; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        take("find");
        state.PauseTiming();
        jqMs = jqMilliseconds(path);
        state.ResumeTiming();
    }
    state.counters["input_MB"] = double(bytes.size()) / 1e6;
    state.counters["open_ms"] = openMs;
    state.counters["jq_ms"] = jqMs;
    state.counters["ratio"] = jqMs > 0 ? jqMs / openMs : 0;
    state.counters["worst_gap_ms"] = worst;
    state.counters["worst_cpu_ms"] = worstCpu;
    for (const auto &[name, gap] : steps)
        state.counters[name] = gap;
}

} // namespace

BENCHMARK(BM_JSONToolOpensRecords)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

QUILLBOX_WIDGET_BENCHMARK_MAIN()
