// The whole repair of recognised text in the order the recognition paths run it (unclosed
// values, record repair, comparison across records) on texts of 1 and 2 MB, the largest a
// recognition returns and twice that: JSON Lines with the faults a recogniser makes (curly
// quotes, names and levels cut short, a name split at its underscore, stray marks, lost
// commas), and a pretty-printed JSON document that lost its commas. The time must grow
// linearly; throughput is given in MB/s of recognised UTF-8.

#include "Engines/Paste/OCRRepair.h"

#include <benchmark/benchmark.h>

namespace {

using namespace WorkspaceFeature;

QString jsonLines(qsizetype bytes)
{
    const char16_t *faults[] = {
        u"{\"ts\":\"2024-01-05T10:22:%1Z\",\"level\":\"info\",\"msg\":\"request done\",\"duration_ms\":%2,\"status\":200}",
        u"{“ts”:\"2024-01-05T10:22:%1Z\",\"lev\":\"warni\",\"msg\":\"slow request\",\"duration _ms\":%2,\"status\":200}",
        u"{\"ts\":\"2024-01-05T10:22:%1Z\",\"level\":\"ERR\",\"msg\":\"upstream failed\" \"duration_ms\":%2,\"status\":\"*502\"}",
        u"{\"ts\":\"2024-01-05T10:22:%1Z\",\"level\":\"info\",\"msg\":\"request done\",\"duration_ms\":%2,\"status\":2000}",
    };
    QString text;
    for (int i = 0; text.size() < bytes; ++i)
        text += QString::fromUtf16(faults[i % 4]).arg(i % 60, 2, 10, QLatin1Char('0')).arg(i % 997) + u'\n';
    return text;
}

QString prettyDocument(qsizetype bytes)
{
    QString text = QStringLiteral("{\n  \"users\": [\n");
    for (int i = 0; text.size() < bytes; ++i)
        text += QStringLiteral("    {\n      \"id\": %1\n      \"name\": \"User %1\"\n      \"active\": true\n    },\n").arg(i);
    return text + QStringLiteral("  ]\n");
}

void repairAll(benchmark::State &state, const QString &text)
{
    for (auto _ : state) {
        QList<OCRNote> notes;
        const QSet<QString> unclosed = OCRRepair::unclosedQuoteValues(text);
        const QString repaired = OCRRepair::repair(text, notes);
        OCRRepair::AcrossRecords across = OCRRepair::repairAcrossRecords(repaired, unclosed, {});
        benchmark::DoNotOptimize(across);
    }
    state.counters["MB/s"] = benchmark::Counter(double(text.toUtf8().size()) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_RepairJSONLines(benchmark::State &state)
{
    repairAll(state, jsonLines(state.range(0) * 1'000'000));
}

void BM_RepairPrettyDocument(benchmark::State &state)
{
    repairAll(state, prettyDocument(state.range(0) * 1'000'000));
}

} // namespace

BENCHMARK(BM_RepairJSONLines)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepairPrettyDocument)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
