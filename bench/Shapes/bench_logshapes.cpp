// The paste analysis of 20 MB of every log shape, from the pasted text to the report,
// beside lnav reading and parsing the same file headless in the same run
// (`lnav -n -c ';SELECT count(*) FROM all_logs' <file>`, Debian's lnav), which exits when
// the count is printed.
//
// BM_LogReportStages times what follows the log engine's parse on the entries of each shape:
// the whole report made from them, freeing the rows included (its wall time, and the
// processor time of all threads), and apart from it the summary rows made of the entries
// and the JSON export made of those, each of which the report also makes; "parse ms" is the
// parse they start from. The NDJSON shapes also run `jq -c .` on the same file ("jq ms").

#include "ShapeBenchmark.h"

#include "Engines/Log/LogEntryRows.h"
#include "HostPlatform/ParallelPieces.h"
#include "Engines/Log/LogSummaryRow.h"
#include "Engines/Log/QelLogParsing.h"
#include "Engines/Paste/PasteAnalyzer.h"

#include <ctime>

namespace {

const QuillboxBench::ShapePeer lnav{
    QStringLiteral("lnav"), {QStringLiteral("-n"), QStringLiteral("-c"), QStringLiteral(";SELECT count(*) FROM all_logs")}};

// The processor time of all the process's threads so far, in milliseconds: on a loaded
// machine it tells more of the work than the wall clock does.
double processMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Milliseconds `work` takes, with what it hands to the pool to free; `processor` adds
// the processor time of all threads.
template <typename Work>
double milliseconds(const Work &work, double *processor = nullptr)
{
    const double processorStart = processMilliseconds();
    QElapsedTimer timer;
    timer.start();
    work();
    QThreadPool::globalInstance()->waitForDone();
    if (processor)
        *processor += processMilliseconds() - processorStart;
    return double(timer.nsecsElapsed()) / 1e6;
}

void runStages(benchmark::State &state, const QuillboxShapes::Shape &shape)
{
    const QuillboxBench::SampleFile sample =
        QuillboxBench::saveSample(shape.generate(QuillboxBench::kShapeBytes, 1), u"stages-"_qs + shape.name);
    // The text as the analysis hands it to the log report: without its last line break.
    QString text = sample.text;
    while (text.endsWith(u'\n'))
        text.chop(1);
    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-01-16T00:00:00Z"), Qt::ISODate);
    QList<DesktopWorkspace::QelLogLine> entries;
    const double parse = milliseconds([&] { entries = DesktopWorkspace::parseLogLines(text, {}, {}); });
    QList<LogFeature::LogSummaryRow> condensed;
    double report = 0, reportProcessor = 0, exporting = 0, summaries = 0;
    QString label;
    for (auto _ : state) {
        std::optional<WorkspaceFeature::PasteReport> made;
        // A parse of the report's own, which it frees as it does in the analysis.
        state.PauseTiming();
        QList<DesktopWorkspace::QelLogLine> own = DesktopWorkspace::parseLogLines(text, {}, {});
        state.ResumeTiming();
        const double one = milliseconds(
            [&] { made = WorkspaceFeature::PasteAnalyzer::logsReport(text, std::move(own), now); }, &reportProcessor);
        report += one;
        std::optional<LogFeature::EntryExport> plan;
        summaries += milliseconds([&] {
            condensed = QList<LogFeature::LogSummaryRow>(entries.size());
            LogFeature::LogSummaryRow *const out = condensed.data();
            LogFeature::condenseEntries(text, entries, LogFeature::LogSummaryRow::Content::withoutExtra,
                                        [out](qsizetype, qsizetype i, LogFeature::LogSummaryRow &&summary) {
                                            out[i] = std::move(summary);
                                        });
        });
        exporting += milliseconds([&] {
            plan.emplace(text, entries.size());
            HostPlatform::runPieces(LogFeature::LogSummaryRow::condensingPieces(entries.size()),
                                    [&](qsizetype k) { plan->measure(k, condensed.constData(), entries.constData()); });
            benchmark::DoNotOptimize(plan->write());
        });
        label = made->summary + u" | "_qs + QuillboxBench::ReportFingerprint(*made).hex();
        state.SetIterationTime(one / 1e3);
    }
    const double runs = double(state.iterations());
    state.counters["parse ms"] = parse;
    state.counters["report ms"] = report / runs;
    state.counters["report cpu ms"] = reportProcessor / runs;
    state.counters["export ms"] = exporting / runs;
    state.counters["summary ms"] = summaries / runs;
    if (!QStandardPaths::findExecutable(lnav.program).isEmpty()) {
        const double seconds = QuillboxBench::peerCommandSeconds(lnav.program, lnav.arguments + QStringList{sample.path});
        if (seconds > 0) {
            state.counters["peer ms"] = seconds * 1e3;
            state.counters["ratio"] = report / runs / (seconds * 1e3);
        }
    }
    // NDJSON is also read by jq, which writes each object again on a line of its own
    if (shape.name.startsWith(u"json-lines") && !QStandardPaths::findExecutable(u"jq"_qs).isEmpty()) {
        const double seconds = QuillboxBench::peerCommandSeconds(u"jq"_qs, {u"-c"_qs, u"."_qs, sample.path});
        if (seconds > 0)
            state.counters["jq ms"] = seconds * 1e3;
    }
    state.SetLabel(label.toStdString());
}

void registerLogShapes()
{
    QuillboxBench::registerShapeBenchmarks("BM_LogShape", QStringLiteral("log"), QuillboxBench::kShapeBytes,
                                           [](const QuillboxShapes::Shape &) { return lnav; });
    for (const QuillboxShapes::Shape &shape : QuillboxShapes::shapesOf(QStringLiteral("log"))) {
        const std::string name = "BM_LogReportStages/" + shape.name.toStdString();
        benchmark::RegisterBenchmark(name.c_str(), [shape](benchmark::State &state) { runStages(state, shape); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3)
            ->UseManualTime();
    }
}

} // namespace

QUILLBOX_SHAPE_BENCHMARK_MAIN(registerLogShapes)
