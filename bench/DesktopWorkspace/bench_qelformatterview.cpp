// The JSON tool's page with the 200,000-record sample (about 46.7 MB), as a user meets it:
// the text set, then the time until the formatted output is on screen, beside `jq . > file` in
// the same run; then scrolling to the end, switching to Tree, to Table, sorting a column and
// typing a find query. A 1 ms timer on the main thread measures the worst gap between its
// ticks over all of it (worst_gap_ms). Run it under a display server (or offscreen).

#include "DesktopWorkspace/Kit/QelCodeScroll.h"
#include "DesktopWorkspace/Kit/QelPaneCard.h"
#include "DesktopWorkspace/Kit/QelPaneState.h"
#include "DesktopWorkspace/Tools/Formatter/QelFormatterOutputPane.h"
#include "DesktopWorkspace/Tools/Formatter/QelFormatterView.h"
#include "DesktopWorkspace/Tools/Formatter/QelJSONModel.h"

#include "QelPeerTime.h"
#include "QelSampleRecords.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <map>
#include <string>
#include <cstdlib>

using namespace DesktopWorkspace;
using Body = QelFormatterScreen::Body;

namespace {

// Records the longest wait between two ticks of a 1 ms timer.
class GapProbe
{
public:
    GapProbe()
    {
        m_timer.setInterval(1);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_worst = std::max(m_worst, now - m_last);
            m_last = now;
        });
        m_clock.start();
        m_last = m_clock.nsecsElapsed();
        m_timer.start();
    }
    double worstMilliseconds() const { return double(m_worst) / 1e6; }
    // The worst gap since the last call, for one step of the walk.
    double take()
    {
        const double worst = double(m_worst) / 1e6;
        m_overall = std::max(m_overall, worst);
        m_worst = 0;
        return worst;
    }
    double overall() const { return std::max(m_overall, worstMilliseconds()); }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_worst = 0;
    double m_overall = 0;
};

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
    double openMs = 0, jqMs = 0, worst = 0;
    std::map<std::string, double> steps;
    for (auto _ : state) {
        QelJSONModel model(QelDataFormat::json);
        QelJSONToolView view(model);
        view.resize(1400, 900);
        view.show();
        waitFor([&] { return !model.work().isWorking(); });
        GapProbe probe;
        QElapsedTimer clock;
        clock.start();
        model.setText(text);
        const auto code = [&] { return qobject_cast<QelCodeScroll *>(view.outputPane()->body()); };
        waitFor([&] { return !model.work().isWorking() && code() && !code()->lines().isEmpty() && code()->lines().size() > 1; });
        QCoreApplication::processEvents();
        openMs = double(clock.nsecsElapsed()) / 1e6;
        steps["gap_open_ms"] = probe.take();

        code()->verticalScrollBar()->setValue(code()->verticalScrollBar()->maximum());
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        steps["gap_scroll_ms"] = probe.take();
        view.outputPane()->selectView(1);
        waitFor([&] { return !model.work().isWorking() && view.outputPane()->bodyKind() == Body::tree; });
        steps["gap_tree_ms"] = probe.take();
        view.outputPane()->selectView(2);
        waitFor([&] { return !model.work().isWorking() && view.outputPane()->bodyKind() == Body::table; });
        steps["gap_table_ms"] = probe.take();
        model.toggleSort(QStringLiteral("balance"));
        waitFor([&] { return !model.work().isWorking(); });
        steps["gap_sort_ms"] = probe.take();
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
        steps["gap_find_ms"] = probe.take();
        worst = probe.overall();
        state.PauseTiming();
        jqMs = jqMilliseconds(path);
        state.ResumeTiming();
    }
    state.counters["input_MB"] = double(bytes.size()) / 1e6;
    state.counters["open_ms"] = openMs;
    state.counters["jq_ms"] = jqMs;
    state.counters["ratio"] = jqMs > 0 ? jqMs / openMs : 0;
    state.counters["worst_gap_ms"] = worst;
    for (const auto &[name, gap] : steps)
        state.counters[name] = gap;
}

} // namespace

BENCHMARK(BM_JSONToolOpensRecords)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
