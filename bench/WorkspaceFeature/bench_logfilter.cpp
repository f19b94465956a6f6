// The log filter's chips on a 20 MB mixed log (JSON, logfmt, access-log lines and Java
// error entries; about 100,000 entries): classifying the entries, counting every chip and
// filtering by each one, beside `grep -c -i -w error` counting error lines in the same file.
#include "WorkspaceFeature/Inspection/LogFilter.h"

#include "LogFeature/Engine/LogParser.h"

#include "LogFeature/LogBenchLog.h"
#include "PeerCommand.h"

#include <QTemporaryFile>

#include <benchmark/benchmark.h>

using namespace WorkspaceFeature;

namespace {

const QByteArray &logBytes()
{
    static const QByteArray bytes = LogBench::twentyMegabyteLog();
    return bytes;
}

const QList<LogFeature::LogSummaryRow> &entries()
{
    static const QList<LogFeature::LogSummaryRow> rows = [] {
        const auto snapshot = LogFeature::LogParser::parse(QString::fromUtf8(logBytes()));
        return LogFeature::LogSummaryRow::rows(snapshot.rows, LogFeature::LogSummaryRow::Content::withoutExtra);
    }();
    return rows;
}

QList<LogFilter> chipFilters()
{
    QList<LogFilter> filters;
    for (const QStringView status : LogClassification::statusClasses)
        filters.append(LogFilter{{status.toString()}, {}, false, std::nullopt});
    for (const QStringView level : LogClassification::levelNames)
        filters.append(LogFilter{{}, {level.toString()}, false, std::nullopt});
    filters.append(LogFilter{{}, {}, true, std::nullopt});
    return filters;
}

double grepSeconds()
{
    QTemporaryFile file;
    if (!file.open())
        return -1;
    file.write(logBytes());
    file.flush();
    double best = -1;
    for (int run = 0; run < 3; ++run) {
        // grep exits 1 when nothing matches; this log always has error lines.
        const double seconds =
            QuillboxBench::peerCommandSeconds(QStringLiteral("grep"), {QStringLiteral("-c"), QStringLiteral("-i"),
                                                                      QStringLiteral("-w"), QStringLiteral("error"),
                                                                      file.fileName()});
        if (seconds > 0 && (best < 0 || seconds < best))
            best = seconds;
    }
    return best;
}

// What a new list costs once: every entry's classes and the chips' counts.
void BM_LogChips20MB_Classify(benchmark::State &state)
{
    const QList<LogFeature::LogSummaryRow> &rows = entries();
    for (auto _ : state) {
        const LogClassification classes(rows);
        benchmark::DoNotOptimize(classes.traceCount());
    }
    state.counters["entries"] = double(rows.size());
}

// What "Only <service>" needs once per list: every entry's service (the card finds them
// off the main thread once the report has arrived).
void BM_LogChips20MB_FindServices(benchmark::State &state)
{
    const QList<LogFeature::LogSummaryRow> &rows = entries();
    for (auto _ : state) {
        const LogClassification::Services services = LogClassification::servicesOf(rows);
        benchmark::DoNotOptimize(services.names.size());
    }
    state.counters["entries"] = double(rows.size());
}

// A round of chip clicks on a classified list: for every chip its count and the entries it
// keeps, beside grep counting the error lines of the same file.
void BM_LogChips20MB_CountAndFilter(benchmark::State &state)
{
    const QList<LogFeature::LogSummaryRow> &rows = entries();
    const QList<LogFilter> filters = chipFilters();
    const LogClassification classes(rows);
    for (auto _ : state) {
        qsizetype total = 0;
        for (const LogFilter &filter : filters)
            total += classes.matchCount(rows, filter) + classes.matchingIndices(rows, filter).size();
        benchmark::DoNotOptimize(total);
    }
    state.counters["entries"] = double(rows.size());
    state.counters["MB"] = double(logBytes().size()) / 1e6;
    static const double grep = grepSeconds();
    if (grep > 0)
        state.counters["grep s"] = grep;
}

// The same answers by the filter's own rule, entry by entry, as a floor to compare with.
void BM_LogChips20MB_MatchesPerEntry(benchmark::State &state)
{
    const QList<LogFeature::LogSummaryRow> &rows = entries();
    const QList<LogFilter> filters = chipFilters();
    for (auto _ : state) {
        qsizetype total = 0;
        for (const LogFilter &filter : filters)
            total += filter.filtered(rows).size();
        benchmark::DoNotOptimize(total);
    }
}

} // namespace

BENCHMARK(BM_LogChips20MB_Classify)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LogChips20MB_FindServices)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LogChips20MB_CountAndFilter)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_LogChips20MB_MatchesPerEntry)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
