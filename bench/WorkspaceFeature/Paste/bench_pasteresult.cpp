// The card's result on large pastes, shown offscreen with a 1 ms timer on the main thread
// whose longest gap is the worst main-thread stall (max_stall_ms; target 16 ms).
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
#include "../../OffscreenBenchmarkMain.h"

#include "FilePlatform/SystemClipboardService.h"
#include "WorkspaceFeature/Inspection/PasteConversion.h"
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

// The longest gap between the ticks of a 1 ms timer while it runs.
class StallMeter : public QObject
{
public:
    StallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            m_worst = std::max(m_worst, double(m_clock.nsecsElapsed()) / 1e6);
            m_clock.restart();
        });
    }
    void start()
    {
        m_clock.start();
        m_timer.start();
    }
    void stop() { m_timer.stop(); }
    double worst() const { return m_worst; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_worst = 0;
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
    StallMeter stalls;
    double total = 0;
    for (auto _ : state) {
        const QList<PasteConversion> conversions =
            PasteConversion::conversions(*shown.session.report(), shown.session.input());
        const auto yaml = std::ranges::find(conversions, std::optional(PasteKind::yaml), &PasteConversion::kind);
        if (yaml == conversions.cend())
            return state.SkipWithError("no YAML conversion offered");
        stalls.start();
        QElapsedTimer timer;
        timer.start();
        const bool converted = shown.waitForAnalysis([&] { toolbar->runConversion(*yaml); });
        QCoreApplication::processEvents(); // the card draws the new report
        total += double(timer.nsecsElapsed()) / 1e6;
        stalls.stop();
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
    state.counters["max_stall_ms"] = stalls.worst();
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
    StallMeter stalls;
    stalls.start();
    for (auto _ : state) {
        QTest::keyClick(field, Qt::Key_1);
        QCoreApplication::processEvents(); // the card's scheduled refresh
        shown.card.repaint();
    }
    stalls.stop();
    state.counters["max_stall_ms"] = stalls.worst();
    state.SetLabel(logs ? "100,000-entry log" : "20 MB JSON");
}

} // namespace

BENCHMARK(BM_ConvertJSONToYAML20MB)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SearchKeystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(6);

QUILLBOX_OFFSCREEN_BENCHMARK_MAIN()
