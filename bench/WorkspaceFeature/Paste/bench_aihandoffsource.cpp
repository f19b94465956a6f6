// "Ask about this input" on the 20 MB log of the card's log views narrowed to its errors: the
// text the click hands over (the session's classification of the report already made, as the
// card's filter bar makes it when the log is shown), beside
// `grep -i -w error FILE | head -n 10000` on the same bytes. The click runs on the main
// thread, so its time is the click's stall.

#include "../../CoreBenchmarkMain.h"
#include "LogFeature/LogBenchLog.h"
#include "PeerCommand.h"
#include "SampleFile.h"

#include "WorkspaceFeature/Paste/Session/PasteAnalysisDriver.h"
#include "WorkspaceFeature/Paste/Session/PasteSession.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>

using namespace WorkspaceFeature;

namespace {

const QuillboxBench::SampleFile &sample()
{
    static const QuillboxBench::SampleFile file = QuillboxBench::saveSample(LogBench::twentyMegabyteLog(), "log.txt");
    return file;
}

double grepSeconds()
{
    double best = -1;
    for (int run = 0; run < 3; ++run) {
        const double seconds = QuillboxBench::peerCommandSeconds(
            QStringLiteral("sh"),
            {QStringLiteral("-c"), QStringLiteral("grep -i -w error \"$0\" | head -n 10000"), sample().path});
        if (seconds > 0 && (best < 0 || seconds < best))
            best = seconds;
    }
    return best;
}

// The session with the log's report applied and its filter set to Error.
PasteSession &errorSession()
{
    static PasteSession *session = [] {
        auto *made = new PasteSession(QString(), {});
        auto *driver = new PasteAnalysisDriver(*made);
        Q_UNUSED(driver);
        QEventLoop loop;
        QObject::connect(made, &PasteSession::analysisRevisionChanged, &loop, &QEventLoop::quit);
        made->replaceContent(sample().text, std::nullopt);
        loop.exec();
        LogFilter errors;
        errors.levels = {QStringLiteral("Error")};
        made->setLogFilter(errors);
        return made;
    }();
    return *session;
}

const QList<LogFeature::LogSummaryRow> *reportedEntries(const PasteSession &session)
{
    for (const PasteSection &section : session.report()->sections)
        if (const auto *logs = std::get_if<PasteSection::Logs>(&section.content))
            return &logs->entries;
    return nullptr;
}

void report(benchmark::State &state, double ms, qsizetype lines)
{
    state.counters["handed_lines"] = double(lines);
    if (const double grep = grepSeconds(); grep > 0) {
        state.counters["grep_ms"] = grep * 1e3;
        state.counters["grep_ratio"] = grep * 1e3 / ms;
    }
}

void BM_AIHandoffSourceError20MB(benchmark::State &state)
{
    PasteSession &session = errorSession();
    const auto *entries = reportedEntries(session);
    if (!entries) {
        state.SkipWithError("no log report");
        return;
    }
    benchmark::DoNotOptimize(session.logClassification(*entries).size());
    QString handed;
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        handed = session.aiHandoffSource();
        total += double(timer.nsecsElapsed()) / 1e6;
    }
    report(state, total / double(state.iterations()), handed.count(u'\n') + 1);
}

} // namespace

BENCHMARK(BM_AIHandoffSourceError20MB)->Unit(benchmark::kMillisecond)->Iterations(20);

QUILLBOX_CORE_BENCHMARK_MAIN()
