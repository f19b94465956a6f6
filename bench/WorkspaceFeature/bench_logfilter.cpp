// The log filter's chips on a 20 MB mixed log (JSON, logfmt, access-log lines and Java
// error entries; about 100,000 entries): classifying the entries, counting every chip and
// filtering by each one, beside `grep -c -i -w error` counting error lines in the same file.
//
// The log report classifies each entry as its summary row is made, on the row's thread:
// CondenseAndClassify condenses the parsed rows so and times the classing apart, in
// batches of rows just made; its "classes ms" is the longest piece's share, since the
// pieces run at once. What the card then pays for a new list is Classify,
// which puts the pieces' classes together. ClassifyAfterwards is a list that came without
// classes, read again from start to end.

#include "Engines/Log/LogFilter.h"

#include "Engines/Log/LogParser.h"

#include "LogFeature/LogBenchLog.h"
#include "PeerCommand.h"

#include <QTemporaryFile>

#include <algorithm>
#include <chrono>
#include <numeric>

#include <benchmark/benchmark.h>

using namespace WorkspaceFeature;

namespace {

const QByteArray &logBytes()
{
    static const QByteArray bytes = LogBench::twentyMegabyteLog();
    return bytes;
}

const LogFeature::LogSnapshot &parsed()
{
    static const LogFeature::LogSnapshot snapshot = LogFeature::LogParser::parse(QString::fromUtf8(logBytes()));
    return snapshot;
}

const QList<LogFeature::LogSummaryRow> &entries()
{
    static const QList<LogFeature::LogSummaryRow> rows =
        LogFeature::LogSummaryRow::rows(parsed().rows, LogFeature::LogSummaryRow::Content::withoutExtra);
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

// The entries condensed as the log report does, each piece's classes taken as its rows
// are made. With `nanoseconds`, each piece classes its rows a batch at a time, while
// the batch is still in the cache, and the batches' times are summed for each piece.
QList<LogFeature::LogSummaryRow> condensed(std::vector<LogClassification::Piece> &classes,
                                           std::vector<double> *nanoseconds = nullptr)
{
    constexpr qsizetype batchSize = 128;
    struct Batch
    {
        std::vector<std::pair<qsizetype, LogFeature::LogSummaryRow>> rows;
        double nanoseconds = 0;
    };
    const QList<LogFeature::LogRow> &rows = parsed().rows;
    QList<LogFeature::LogSummaryRow> summaries(rows.size());
    LogFeature::LogSummaryRow *const out = summaries.data();
    const auto pieces = size_t(LogFeature::LogSummaryRow::condensingPieces(rows.size()));
    classes.assign(pieces, LogClassification::Piece(rows.size() / qsizetype(pieces) + 1));
    std::vector<Batch> batches(pieces);
    const auto classBatch = [&](size_t piece) {
        Batch &batch = batches[piece];
        const auto start = std::chrono::steady_clock::now();
        for (const auto &[i, summary] : batch.rows)
            classes[piece].add(summary);
        batch.nanoseconds += double((std::chrono::steady_clock::now() - start).count());
        for (auto &[i, summary] : batch.rows)
            out[i] = std::move(summary);
        batch.rows.clear();
    };
    LogFeature::LogSummaryRow::condense(rows, LogFeature::LogSummaryRow::Content::withoutExtra,
                                        [&](qsizetype piece, qsizetype i, LogFeature::LogSummaryRow &&summary) {
                                            if (!nanoseconds) {
                                                classes[size_t(piece)].add(summary);
                                                out[i] = std::move(summary);
                                                return;
                                            }
                                            batches[size_t(piece)].rows.emplace_back(i, std::move(summary));
                                            if (qsizetype(batches[size_t(piece)].rows.size()) == batchSize)
                                                classBatch(size_t(piece));
                                        });
    if (nanoseconds) {
        for (size_t piece = 0; piece < pieces; ++piece) {
            classBatch(piece);
            nanoseconds->push_back(batches[piece].nanoseconds);
        }
    }
    return summaries;
}

void BM_LogChips20MB_CondenseAndClassify(benchmark::State &state)
{
    double longest = 0;
    double total = 0;
    for (auto _ : state) {
        std::vector<LogClassification::Piece> classes;
        std::vector<double> nanoseconds;
        QList<LogFeature::LogSummaryRow> summaries = condensed(classes, &nanoseconds);
        benchmark::DoNotOptimize(LogClassification(std::move(classes)).traceCount());
        state.PauseTiming();
        longest += *std::max_element(nanoseconds.begin(), nanoseconds.end());
        total += std::accumulate(nanoseconds.begin(), nanoseconds.end(), 0.0);
        summaries = {};
        state.ResumeTiming();
    }
    state.counters["entries"] = double(parsed().rows.size());
    state.counters["classes ms"] = longest / 1e6 / double(state.iterations());
    state.counters["classes CPU ms"] = total / 1e6 / double(state.iterations());
}

// What a new list costs the card once: its pieces' classes and the chips' counts put together.
void BM_LogChips20MB_Classify(benchmark::State &state)
{
    std::vector<LogClassification::Piece> pieces;
    const QList<LogFeature::LogSummaryRow> rows = condensed(pieces);
    for (auto _ : state) {
        const LogClassification classes(pieces);
        benchmark::DoNotOptimize(classes.traceCount());
    }
    if (LogClassification(pieces) != LogClassification(rows))
        state.SkipWithError("the pieces' classes differ from the list's");
    state.counters["entries"] = double(rows.size());
}

// A list that came without classes, read again entry by entry.
void BM_LogChips20MB_ClassifyAfterwards(benchmark::State &state)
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

BENCHMARK(BM_LogChips20MB_CondenseAndClassify)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_LogChips20MB_Classify)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_LogChips20MB_ClassifyAfterwards)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LogChips20MB_FindServices)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LogChips20MB_CountAndFilter)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_LogChips20MB_MatchesPerEntry)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
