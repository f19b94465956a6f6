// The paste analysis of 20 MB of every SQL shape, from the pasted text to the report, the
// inspection's Node worker warm as it is after the first paste, beside sqlparse splitting
// and upper-casing its keywords (`sqlformat --keywords upper`, Debian's sqlformat; its
// reindenting takes minutes at this size) in the same run. BM_SQLSmall is the 67-byte
// paste of one table and one insert through the warm worker, BM_SQLSmallFirst the same
// paste as the first of a session: the worker started, its scripts loaded and run;
// BM_SQLSmallFirstPrepared that first paste once the application has made the worker ready
// while idle after launch.

#include "ShapeBenchmark.h"

#include "Engines/Paste/SQLInspection.h"
#include "Engines/SQL/SQLPasteReport.h"

namespace {

void warmInspection()
{
    (void)WorkspaceFeature::SQLInspectionPool::shared().inspect(QStringLiteral("SELECT 1;"),
                                                                WorkspaceFeature::SQLDialect::automatic);
}

const QString &smallPaste()
{
    static const QString text = QStringLiteral("CREATE TABLE t (a INT, b INT); INSERT INTO t (a, b) VALUES (1, 2);");
    return text;
}

void BM_SQLSmallFirst(benchmark::State &state)
{
    QString label;
    for (auto _ : state) {
        WorkspaceFeature::SQLInspectionPool pool;
        const auto outcome = pool.inspect(smallPaste(), WorkspaceFeature::SQLDialect::automatic);
        label = WorkspaceFeature::sqlReportFromOutcome(outcome, smallPaste(), WorkspaceFeature::SQLDialect::automatic).summary;
    }
    state.SetLabel(label.toStdString());
}

// The same first paste after the application made the worker ready, once idle after launch
// (the making is not timed: the application is idle then).
void BM_SQLSmallFirstPrepared(benchmark::State &state)
{
    QString label;
    std::unique_ptr<WorkspaceFeature::SQLInspectionPool> pool;
    for (auto _ : state) {
        state.PauseTiming();
        pool.reset();
        pool = std::make_unique<WorkspaceFeature::SQLInspectionPool>();
        pool->prepare();
        state.ResumeTiming();
        const auto outcome = pool->inspect(smallPaste(), WorkspaceFeature::SQLDialect::automatic);
        label = WorkspaceFeature::sqlReportFromOutcome(outcome, smallPaste(), WorkspaceFeature::SQLDialect::automatic).summary;
    }
    state.SetLabel(label.toStdString());
}

void BM_SQLSmall(benchmark::State &state)
{
    warmInspection();
    const QString &text = smallPaste();
    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-01-16T00:00:00Z"), Qt::ISODate);
    QString label;
    for (auto _ : state) {
        auto result = WorkspaceFeature::PasteAnalysisWorker::run(text, std::nullopt,
                                                                 WorkspaceFeature::SQLDialect::automatic, now);
        if (result && *result && (*result)->report)
            label = (*result)->report->label + QStringLiteral(" | ") + (*result)->report->summary;
    }
    state.SetLabel(label.toStdString());
}

void registerSQLShapes()
{
    benchmark::RegisterBenchmark("BM_SQLSmall", BM_SQLSmall)->Unit(benchmark::kMillisecond)->Iterations(20);
    benchmark::RegisterBenchmark("BM_SQLSmallFirst", BM_SQLSmallFirst)->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark("BM_SQLSmallFirstPrepared", BM_SQLSmallFirstPrepared)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    const QuillboxBench::ShapePeerOf peerOf = [](const QuillboxShapes::Shape &) {
        return QuillboxBench::ShapePeer{QStringLiteral("sqlformat"), {QStringLiteral("--keywords"), QStringLiteral("upper")}};
    };
    // Each shape finds the worker warm, also when the filter leaves out the short pastes.
    for (const QuillboxShapes::Shape &shape : QuillboxShapes::shapesOf(QStringLiteral("sql"))) {
        const std::string name = "BM_SQLShape/" + shape.name.toStdString();
        benchmark::RegisterBenchmark(name.c_str(), [shape, peerOf](benchmark::State &state) {
            warmInspection();
            QuillboxBench::runShape(state, shape, QuillboxBench::kShapeBytes, peerOf);
        })->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
    }
}

} // namespace

QUILLBOX_SHAPE_BENCHMARK_MAIN(registerSQLShapes)
