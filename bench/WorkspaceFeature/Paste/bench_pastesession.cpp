// BM_ReplaceContentJSON20MB: replaceContent of a 20 MB JSON array of orders until the
// session has applied its report (the analysis runs on the shared worker; the main thread
// waits in its event loop, as the card does). `jq . file > /dev/null` runs once on the same
// bytes; jq_ratio is jq's time over ours.

#include "../../CoreBenchmarkMain.h"
#include "JSONSamples.h"
#include "PeerCommand.h"
#include "SampleFile.h"

#include "WorkspaceFeature/Paste/Session/PasteAnalysisDriver.h"
#include "WorkspaceFeature/Paste/Session/PasteSession.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

using namespace WorkspaceFeature;

namespace {

double jqMilliseconds(const QString &path)
{
    const double seconds = QuillboxBench::peerCommandSeconds(QStringLiteral("jq"), {QStringLiteral("."), path}, 600'000);
    return seconds < 0 ? 0 : seconds * 1e3;
}

void BM_ReplaceContentJSON20MB(benchmark::State &state)
{
    static const QuillboxBench::SampleFile sample = QuillboxBench::saveSample(QuillboxBench::ordersJSON(20'000'000), "orders.json");
    PasteSession session(QString(), {});
    PasteAnalysisDriver driver(session);
    double total = 0;
    for (auto _ : state) {
        QEventLoop loop;
        QObject::connect(&session, &PasteSession::analysisRevisionChanged, &loop, &QEventLoop::quit);
        QElapsedTimer timer;
        timer.start();
        session.replaceContent(sample.text, std::nullopt);
        loop.exec();
        total += double(timer.nsecsElapsed()) / 1e6;
        if (!session.report() || session.report()->label != u"JSON")
            state.SkipWithError("no JSON report");
    }
    const double ms = total / double(state.iterations());
    if (const double jq = jqMilliseconds(sample.path); jq > 0) {
        state.counters["jq_s"] = jq / 1e3;
        state.counters["jq_ratio"] = jq / ms;
    }
    state.counters["input_MB"] = double(sample.bytes) / 1e6;
}

} // namespace

BENCHMARK(BM_ReplaceContentJSON20MB)->Unit(benchmark::kMillisecond)->Iterations(3);

QUILLBOX_CORE_BENCHMARK_MAIN()
