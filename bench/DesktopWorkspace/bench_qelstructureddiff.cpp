// Structured diff of two 5 MB JSON documents that differ in one field per 1,000, as
// the structured diff tool compares two API responses. Reading is measured apart.

#include "Engines/Diff/QelStructuredDiff.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <cstdio>

using namespace DesktopWorkspace;

namespace {

constexpr int fieldsPerRecord = 10;
constexpr int recordCount = 35'000; // about 5 MB

// Records of ten fields; `changed` alters one field in every hundredth record.
QString makeDocument(bool changed)
{
    QByteArray out("[");
    char buffer[512];
    for (int i = 0; i < recordCount; ++i) {
        const bool alter = changed && i % 100 == 37;
        const int n = std::snprintf(buffer, sizeof buffer,
            "%s{\"id\":%d,\"sku\":\"SKU-%06d\",\"name\":\"Item %d\",\"price\":%d.5,\"stock\":%d,"
            "\"active\":%s,\"color\":\"blue\",\"size\":\"M\",\"rating\":%d,\"note\":\"%s\"}",
            i ? "," : "", i, i, i, i % 500, i % 90, i % 3 ? "true" : "false", i % 5, alter ? "changed" : "same");
        out.append(buffer, n);
    }
    out.append(']');
    return QString::fromUtf8(out);
}

struct Documents
{
    QelJSON oldValue;
    QelJSON newValue;
    qsizetype bytes = 0;
};

const Documents &documents()
{
    static const Documents docs = [] {
        const QString oldText = makeDocument(false);
        const QString newText = makeDocument(true);
        return Documents{*QelJSON::parse(oldText), *QelJSON::parse(newText), oldText.toUtf8().size()};
    }();
    return docs;
}

void structuredDiff(benchmark::State &state)
{
    const Documents &docs = documents();
    qsizetype changes = 0;
    for (auto _ : state) {
        auto result = QelStructuredDiff::changes(docs.oldValue, docs.newValue, QStringLiteral("$"), true);
        changes = result.size();
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(state.iterations() * docs.bytes * 2);
    state.counters["changes"] = double(changes);
    state.counters["fields"] = double(docs.oldValue.size() * fieldsPerRecord);
    state.counters["document_MB"] = docs.bytes / 1e6;
}

// One object of 100,000 members, in reverse order on the new side: member matching
// by key once made this quadratic.
void wideObjectDiff(benchmark::State &state)
{
    static const auto sides = [] {
        QelJSON::Object oldMembers, newMembers;
        for (int i = 0; i < 100'000; ++i) {
            oldMembers.append({QStringLiteral("key%1").arg(i), QelJSON(i)});
            newMembers.append({QStringLiteral("key%1").arg(99'999 - i), QelJSON(99'999 - i)});
        }
        return std::pair{QelJSON(oldMembers), QelJSON(newMembers)};
    }();
    for (auto _ : state) {
        auto result = QelStructuredDiff::changes(sides.first, sides.second, QStringLiteral("$"), true);
        benchmark::DoNotOptimize(result);
    }
    state.counters["members"] = 100'000;
}

} // namespace

BENCHMARK(wideObjectDiff)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(structuredDiff)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK_MAIN();
