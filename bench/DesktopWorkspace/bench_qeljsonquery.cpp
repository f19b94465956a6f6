// The JSON query tool's evaluation over a generated 20 MB document of about 96,000 orders:
// QelJSONQueryTool.evaluate (parse, query, pretty result text and, for a plain JSONPath, the
// source line of every match). In the same run jq and jp (JMESPath's command line) answer the
// same question over the same file; the counters give their times and the ratios of their
// times to ours.

#include "QelJSONQuerySample.h"
#include "QelPeerTime.h"
#include "DesktopWorkspace/Tools/JSONQuery/QelJSONQueryTool.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

using namespace DesktopWorkspace;

namespace {

const QString &documentPath()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(u"orders.json"_qs);
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(QuillboxBench::ordersDocument().toUtf8());
        return file;
    }();
    return path;
}

void query(benchmark::State &state, const QString &text, bool jmes, const QString &jq, const QString &jp)
{
    const QString &json = QuillboxBench::ordersDocument();
    const QString path = documentPath();
    double ours = 0;
    qsizetype count = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const QelJSONQueryTool::Result result = QelJSONQueryTool::evaluate({json, text, jmes});
        ours += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (result.queryError || result.jsonError)
            state.SkipWithError("the query failed");
        count = result.count;
        benchmark::DoNotOptimize(result);
    }
    ours /= double(state.iterations());
    const double jqTime = QelPeerTime::milliseconds(u"jq '"_qs + jq + u"' '"_qs + path + u"' > /dev/null"_qs);
    const double jpTime = QelPeerTime::milliseconds(u"jp -f '"_qs + path + u"' \""_qs + jp + u"\" > /dev/null"_qs);
    state.counters["MB"] = double(json.toUtf8().size()) / 1e6;
    state.counters["results"] = double(count);
    state.counters["ms"] = ours;
    state.counters["jq_ms"] = jqTime;
    state.counters["jq_ratio"] = jqTime > 0 ? jqTime / ours : 0;
    state.counters["jp_ms"] = jpTime;
    state.counters["jp_ratio"] = jpTime > 0 ? jpTime / ours : 0;
}

void BM_JSONPathIdsWithLines(benchmark::State &state)
{
    query(state, u"$.orders[*].id"_qs, false, u"[.orders[].id]"_qs, u"orders[*].id"_qs);
}
void BM_JSONPathFilter(benchmark::State &state)
{
    query(state, u"$.orders[?(@.total > 500)]"_qs, false, u"[.orders[] | select(.total > 500)]"_qs,
          u"orders[?total > \\`500\\`]"_qs);
}
void BM_JSONPathPriceSum(benchmark::State &state)
{
    query(state, u"$..price.sum()"_qs, false, u"[.. | .price? | numbers] | add"_qs, u"sum(orders[].items[].price)"_qs);
}
void BM_JMESPathIds(benchmark::State &state)
{
    query(state, u"orders[*].id"_qs, true, u"[.orders[].id]"_qs, u"orders[*].id"_qs);
}

} // namespace

BENCHMARK(BM_JSONPathIdsWithLines)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_JSONPathFilter)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_JSONPathPriceSum)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_JMESPathIds)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
