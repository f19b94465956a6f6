// The GraphQL readers on large pasted texts: `summarize` of a 6 MB operation document and
// `parseSchema` of a 5.5 MB SDL schema and of a 10 MB introspection result. Beside each,
// npm's `graphql` `parse` (the SDL and the operation document) or `JSON.parse` and a walk
// over the types (the introspection result) on the same file, timed inside one bare `node`
// process after a warm-up run and reported as `graphql_ms` and `graphql_ratio` (its time
// over ours). Without node or the package the comparison is skipped.

#include "DesktopWorkspace/Tools/GraphQL/QelGraphQLDocument.h"
#include "NodePeer.h"
#include "QelGraphQLSample.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

using namespace DesktopWorkspace;
using QuillboxBench::introspection;
using QuillboxBench::sdl;

namespace {

// Operations of nested paged selections, fragments and variables, up to `bytes`.
QString operations(qsizetype bytes)
{
    QString out;
    for (int i = 0; out.size() < bytes; ++i)
        out += QStringLiteral("query Orders%1($first: Int = 20, $id: ID!) {\n"
                              "  customer(id: $id) { id name email\n"
                              "    orders(first: $first, limit: 25) { edges { node { id total currency\n"
                              "      items(first: 10) { sku quantity price { amount currency } } } } }\n"
                              "    ...Address%1 @include(if: true)\n  }\n}\n"
                              "fragment Address%1 on Customer { address { street city zip country } }\n")
                   .arg(i);
    return out;
}

void writeFile(const QString &path, const QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
        std::abort();
}

// Ours and the peer script in the same run, each timed over the same number of reads.
void besidePeer(benchmark::State &state, const QString &text, const std::function<bool(const QString &)> &ours,
                const QString &peer)
{
    if (!ours(text)) {
        state.SkipWithError("the text did not read");
        return;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input.txt"));
    writeFile(path, text);
    constexpr int runs = 5;
    double oursMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < runs; ++i)
            benchmark::DoNotOptimize(ours(text));
        oursMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / runs;
    }
    state.counters["ours_ms"] = oursMs;
    state.counters["MB"] = double(text.toUtf8().size()) / 1e6;
    const auto theirs = QuillboxBench::nodePeerMilliseconds(
        QStringLiteral("const graphql = require('graphql');"
                       "const text = require('fs').readFileSync(process.argv[1], 'utf8');"
                       "const read = %1;"
                       "read(text);"
                       "const runs = Number(process.argv[2]);"
                       "const start = process.hrtime.bigint();"
                       "for (let i = 0; i < runs; ++i) read(text);"
                       "console.log(Number(process.hrtime.bigint() - start) / 1e6 / runs);")
            .arg(peer),
        path, runs);
    if (!theirs) {
        state.SkipWithError("node or npm graphql not found");
        return;
    }
    state.counters["graphql_ms"] = *theirs;
    state.counters["graphql_ratio"] = *theirs / oursMs;
}

const QString parsePeer = u"(t) => graphql.parse(t, {maxTokens: 1e9})"_qs;

void BM_SummarizeOperations(benchmark::State &state)
{
    static const QString text = operations(6'000'000);
    besidePeer(state, text, [](const QString &t) { return QelGraphQLDocument::summarize(t).has_value(); }, parsePeer);
}

void BM_ParseSDL(benchmark::State &state)
{
    static const QString text = sdl(5'500'000);
    besidePeer(state, text, [](const QString &t) { return QelGraphQLDocument::parseSchema(t).has_value(); }, parsePeer);
}

void BM_ParseIntrospection(benchmark::State &state)
{
    static const QString text = introspection(10'000'000);
    besidePeer(state, text, [](const QString &t) { return QelGraphQLDocument::parseSchema(t).has_value(); },
               u"(t) => JSON.parse(t).data.__schema.types.map((type) => [type.name, type.kind, (type.fields || []).map((f) => f.name).join(', ')])"_qs);
}

} // namespace

BENCHMARK(BM_SummarizeOperations)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ParseSDL)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ParseIntrospection)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
