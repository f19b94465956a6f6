// The card's result on large pastes, shown offscreen with a 1 ms timer on the main thread
// whose longest gap is the worst main-thread stall (max_stall_ms; target 16 ms). Beside it,
// the longest stretch of the main thread's own CPU time between two ticks (max_stall_cpu_ms)
// tells work on the main thread from waiting (for a processor, a lock, the memory map), and
// the label says when the longest gap began, in CLOCK_MONOTONIC seconds, to find it in a
// profile recorded with `perf record -k CLOCK_MONOTONIC`.
//
// BM_ConvertJSONToYAML20MB: "Convert to YAML" on a 20 MB JSON array in the card, from the
// press until the YAML is the new input and its report is applied, then Back. `yq -y .`
// converts the same file once; yq_ratio is yq's time over ours (target at least 20).
//
// BM_SearchKeystroke: one character typed into the result's search field, from the key to
// the redrawn result, on a 20 MB JSON array (code view) and on a 100,000-entry log
// (target 16 ms a keystroke).

#include "JSONSamples.h"
#include "PeerCommand.h"
#include "SampleFile.h"
#include "../../DesktopWorkspace/QelGapProbe.h"
#include "../../OffscreenBenchmarkMain.h"

#include "FilePlatform/SystemClipboardService.h"
#include "Engines/Paste/PasteConversion.h"
#include "WorkspaceFeature/Paste/PasteCard.h"
#include "WorkspaceFeature/Paste/PasteResultToolbar.h"
#include "WorkspaceFeature/Paste/Session/PasteSession.h"

#include <benchmark/benchmark.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace WorkspaceFeature;

namespace {

QByteArray logLines(int entries)
{
    static const char *levels[] = {"INFO", "WARN", "ERROR", "DEBUG"};
    QByteArray text;
    for (int i = 0; i < entries; ++i)
        text += QStringLiteral("2024-05-01T10:%1:%2Z %3 request %4 handled path=/api/items/%5 status=%6\n")
                    .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                    .arg(i % 60, 2, 10, QLatin1Char('0'))
                    .arg(QLatin1StringView(levels[i % 4]))
                    .arg(i)
                    .arg(i % 977)
                    .arg(i % 7 ? 200 : 500)
                    .toUtf8();
    return text;
}

// Waits with the event loop running throughout: QTest::qWaitFor sleeps 10 ms between rounds
// of events, and the stall meter would count each sleep as a stall.
bool settleUntil(const std::function<bool()> &done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(1, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// The worst of the probe's gaps over the measured stretches of a run.
struct Stalls
{
    double worst = 0;
    double worstCpu = 0;
    double worstBegan = 0;

    void take(const QuillboxBench::GapProbe &probe)
    {
        if (probe.worst() > worst) {
            worst = probe.worst();
            worstBegan = probe.worstBegan();
        }
        worstCpu = std::max(worstCpu, probe.worstCpu());
    }
    // Counters print a few digits only, so the time goes in the label.
    void report(benchmark::State &state, const QString &what = QString()) const
    {
        state.counters["max_stall_ms"] = worst;
        state.counters["max_stall_cpu_ms"] = worstCpu;
        const QString began = QStringLiteral("longest stall from %1 s").arg(worstBegan, 0, 'f', 3);
        state.SetLabel((what.isEmpty() ? began : what + QStringLiteral(", ") + began).toStdString());
    }
};

struct ShownCard
{
    FilePlatform::SystemClipboardService clipboard;
    PasteSession session{QString(), {}};
    PasteCard card{session, clipboard, {QStringLiteral("Paste anything"), 600, false, false, {}}};

    ShownCard()
    {
        card.resize(900, 700);
        card.show();
    }
    // Loads `text` and waits until its report is shown.
    bool load(const QString &text)
    {
        return waitForAnalysis([&] { session.replaceContent(text, std::nullopt); });
    }
    template <typename Action>
    bool waitForAnalysis(Action action)
    {
        const int before = session.analysisRevision();
        action();
        return settleUntil([&] { return session.analysisRevision() > before; }, 600'000);
    }
};

void BM_ConvertJSONToYAML20MB(benchmark::State &state)
{
    static const QuillboxBench::SampleFile sample =
        QuillboxBench::saveSample(QuillboxBench::ordersJSON(20'000'000), QStringLiteral("orders.json"));
    ShownCard shown;
    if (!shown.load(sample.text))
        return state.SkipWithError("the JSON was not analysed");
    auto *toolbar = shown.card.findChild<PasteResultToolbar *>();
    QuillboxBench::GapProbe probe;
    Stalls stalls;
    double total = 0;
    for (auto _ : state) {
        const QList<PasteConversion> conversions =
            PasteConversion::conversions(*shown.session.report(), shown.session.input());
        const auto yaml = std::ranges::find(conversions, std::optional(PasteKind::yaml), &PasteConversion::kind);
        if (yaml == conversions.cend())
            return state.SkipWithError("no YAML conversion offered");
        probe.reset();
        QElapsedTimer timer;
        timer.start();
        const bool converted = shown.waitForAnalysis([&] { toolbar->runConversion(*yaml); });
        QCoreApplication::processEvents(); // the card draws the new report
        total += double(timer.nsecsElapsed()) / 1e6;
        probe.tick();
        stalls.take(probe);
        if (!converted || !shown.session.report() || !shown.session.report()->label.startsWith(u"YAML"))
            return state.SkipWithError("the YAML did not become the input");
        state.PauseTiming();
        shown.waitForAnalysis([&] { shown.session.goBack(); });
        state.ResumeTiming();
    }
    const double ms = total / double(state.iterations());
    const double yq = QuillboxBench::peerCommandSeconds(QStringLiteral("yq"), {QStringLiteral("-y"), QStringLiteral("."), sample.path});
    if (yq > 0) {
        state.counters["yq_s"] = yq;
        state.counters["yq_ratio"] = yq * 1e3 / ms;
    }
    stalls.report(state);
    state.counters["input_MB"] = double(sample.bytes) / 1e6;
}

void BM_SearchKeystroke(benchmark::State &state)
{
    const bool logs = state.range(0) == 1;
    static const QString json = QString::fromUtf8(QuillboxBench::ordersJSON(20'000'000));
    static const QString log = QString::fromUtf8(logLines(100'000));
    ShownCard shown;
    if (!shown.load(logs ? log : json))
        return state.SkipWithError("the paste was not analysed");
    if (!logs)
        shown.card.setDataView(PasteDataView::code);
    QTest::qWait(50);
    shown.card.openSearch();
    shown.session.setSearchVisible(true);
    QCoreApplication::processEvents();
    QLineEdit *field = shown.card.findChild<QLineEdit *>(QStringLiteral("paste.search.field"));
    if (!field)
        return state.SkipWithError("no search field");
    field->setFocus();
    // A query that keeps matching as it grows: "ord_1", "ord_11", … or "request 1", "request 11", …
    QTest::keyClicks(field, logs ? QStringLiteral("request ") : QStringLiteral("ord_"));
    QCoreApplication::processEvents();
    QuillboxBench::GapProbe probe;
    for (auto _ : state) {
        QTest::keyClick(field, Qt::Key_1);
        QCoreApplication::processEvents(); // the card's scheduled refresh
        shown.card.repaint();
    }
    probe.tick();
    Stalls stalls;
    stalls.take(probe);
    stalls.report(state, logs ? QStringLiteral("100,000-entry log") : QStringLiteral("20 MB JSON"));
}

} // namespace

BENCHMARK(BM_ConvertJSONToYAML20MB)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SearchKeystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(6);

QUILLBOX_OFFSCREEN_BENCHMARK_MAIN()
