// The cron screen evaluates on the main thread at every keystroke and every 15-second tick, so
// an expression that never runs, whose run search walks every day of its range, must stay
// well under a frame: the budget is 8 ms for the explanation with its next runs, and for the
// plain-text report that Copy Output takes.

#include "DesktopWorkspace/Tools/DevOps/QelCronEngine.h"

#include <benchmark/benchmark.h>

using namespace DesktopWorkspace;

namespace {

const QString kNeverRuns = QStringLiteral("0 0 31 2 *");

void BM_EvaluateWithNextRunsNeverRuns(benchmark::State &state)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QTimeZone zone = QTimeZone::systemTimeZone();
    for (auto _ : state) {
        const QelCronEngine::Evaluation evaluation = QelCronEngine::evaluate(kNeverRuns);
        const QList<QDateTime> runs = (*evaluation)->schedule.nextRuns(now, zone, 5);
        benchmark::DoNotOptimize(runs);
        benchmark::DoNotOptimize(QelCronEngine::presetIndex(kNeverRuns));
    }
}
BENCHMARK(BM_EvaluateWithNextRunsNeverRuns)->Unit(benchmark::kMillisecond);

void BM_ReportNeverRuns(benchmark::State &state)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QTimeZone zone = QTimeZone::systemTimeZone();
    for (auto _ : state)
        benchmark::DoNotOptimize(QelCronEngine::report(kNeverRuns, now, zone));
}
BENCHMARK(BM_ReportNeverRuns)->Unit(benchmark::kMillisecond);

void BM_ReportWorkingHours(benchmark::State &state)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QTimeZone zone = QTimeZone::systemTimeZone();
    for (auto _ : state)
        benchmark::DoNotOptimize(QelCronEngine::report(QStringLiteral("*/15 9-17 * * 1-5"), now, zone));
}
BENCHMARK(BM_ReportWorkingHours)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
