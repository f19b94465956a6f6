// The rule-based JSON repair on 1,000,000 bytes of almost-JSON: a commented configuration
// dump with single-quoted strings, bare keys, True/None and trailing commas. Beside it,
// npm's `jsonrepair` on the same text, timed inside one bare `node` process (after a
// warm-up run, so the JIT has compiled it) and reported as `jsonrepair_ms` and
// `jsonrepair_ratio` (its time over ours). Node finds the package through the project's
// node_modules or NODE_PATH; without it the comparison is skipped.

#include "Engines/InputRepair/QelJSONRepair.h"
#include "NodePeer.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace DesktopWorkspace;

namespace {

constexpr qsizetype documentBytes = 1'000'000;

QString service(int i)
{
    return QStringLiteral("    // service %1, exported from the staging cluster\n"
                          "    {\n"
                          "      name: 'svc-%1',\n"
                          "      enabled: %2,\n"
                          "      replicas: %3,\n"
                          "      owner: %4,\n"
                          "      image: 'registry.example/svc-%1:1.%3.0',\n"
                          "      /* limits in MB and ms */\n"
                          "      limits: {memory: %5, timeout: 2500, ratio: 0.75,},\n"
                          "      tags: ['edge', 'team-%6', \"region-eu\",],\n"
                          "    },\n")
        .arg(i)
        .arg(i % 3 ? u"True"_qs : u"False"_qs)
        .arg(i % 7 + 1)
        .arg(i % 5 ? u"'ops'"_qs : u"None"_qs)
        .arg(256 * (i % 4 + 1))
        .arg(i % 11);
}

// Exactly documentBytes bytes (ASCII, so units are bytes): records until the next would
// not fit, the closing lines, and blanks to fill up.
const QString &document()
{
    static const QString text = [] {
        const QString head = u"// configuration dump\n{\n  version: 3,\n  services: [\n"_qs;
        const QString tail = u"  ],\n}\n"_qs;
        QString out = head;
        for (int i = 0;; ++i) {
            const QString record = service(i);
            if (out.size() + record.size() + tail.size() > documentBytes)
                break;
            out += record;
        }
        out += QString(documentBytes - out.size() - tail.size(), u' ');
        out += tail;
        return out;
    }();
    return text;
}

void BM_RepairConfigurationDump(benchmark::State &state)
{
    const QString &text = document();
    const auto first = QelJSONRepair::repair(text);
    if (!first) {
        state.SkipWithError("the document did not repair");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(QelJSONRepair::repair(text));
    state.SetBytesProcessed(state.iterations() * documentBytes);
    state.counters["notes"] = double(first->notes.size());
}

// Ours and jsonrepair in the same run, each timed over the same number of repairs.
void BM_RepairBesideJsonrepair(benchmark::State &state)
{
    const QString &text = document();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dump.json5"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) != documentBytes)
            std::abort();
    }
    constexpr int runs = 20;
    double ours = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < runs; ++i)
            benchmark::DoNotOptimize(QelJSONRepair::repair(text));
        ours = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / runs;
    }
    state.counters["ours_ms"] = ours;
    const auto theirs = QuillboxBench::nodePeerMilliseconds(
        QStringLiteral("const {jsonrepair} = require('jsonrepair');"
                       "const text = require('fs').readFileSync(process.argv[1], 'utf8');"
                       "JSON.parse(jsonrepair(text));"
                       "const runs = Number(process.argv[2]);"
                       "const start = process.hrtime.bigint();"
                       "for (let i = 0; i < runs; ++i) jsonrepair(text);"
                       "console.log(Number(process.hrtime.bigint() - start) / 1e6 / runs);"),
        path, runs);
    if (!theirs) {
        state.SkipWithError("node or npm jsonrepair not found");
        return;
    }
    state.counters["jsonrepair_ms"] = *theirs;
    state.counters["jsonrepair_ratio"] = *theirs / ours;
}

} // namespace

BENCHMARK(BM_RepairConfigurationDump)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepairBesideJsonrepair)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
