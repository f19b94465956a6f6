// The JSON Schema tool on a 20 MB document of 50,000 order records against a schema with
// required members, types, enums, patterns, formats and a local $ref, end to end (parse and
// validate), beside npm `ajv` (JSON.parse and a compiled validator) in one bare `node`
// process in the same run; node's start-up and ajv's compilation are not timed. Each side
// reports its best of five runs.

#include "Engines/JSON/QelSchemaTool.h"
#include "NodePeer.h"
#include "QelOrderRecords.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>

using namespace DesktopWorkspace;
using QuillboxBench::document;
using QuillboxBench::schema;

namespace {

void BM_SchemaToolBesideAjv(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString dataPath = dir.filePath(QStringLiteral("orders.json"));
    {
        QFile file(dataPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(document().toUtf8()) < 0)
            std::abort();
        QFile schemaFile(dir.filePath(QStringLiteral("orders.schema.json")));
        if (!schemaFile.open(QIODevice::WriteOnly) || schemaFile.write(schema().toUtf8()) < 0)
            std::abort();
    }
    // The best of five runs on each side: the machine is shared, and the fastest run is the
    // one least disturbed by other work.
    constexpr int runs = 5;
    double ours = 0;
    for (auto _ : state) {
        for (int i = 0; i < runs; ++i) {
            const auto start = std::chrono::steady_clock::now();
            const auto result = QelSchemaTool::run({document(), schema(), 0, true, false});
            if (!result.isEvaluated() || !result.rows.isEmpty())
                std::abort();
            benchmark::DoNotOptimize(result);
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            ours = i == 0 ? ms : std::min(ours, ms);
        }
    }
    state.counters["ours_ms"] = ours;
    state.counters["MB"] = double(document().toUtf8().size()) / 1e6;
    const auto theirs = QuillboxBench::nodePeerMilliseconds(
        QStringLiteral("const Ajv = require('ajv'); const fs = require('fs');"
                       "const text = fs.readFileSync(process.argv[1], 'utf8');"
                       "const schema = JSON.parse(fs.readFileSync(process.argv[1].replace(/json$/, 'schema.json'), 'utf8'));"
                       "const ajv = new Ajv({allErrors: true, formats: {"
                       "  email: /^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$/,"
                       "  'date-time': /^\\d{4}-\\d{2}-\\d{2}[Tt ]\\d{2}:\\d{2}:\\d{2}(\\.\\d+)?([Zz]|[+-]\\d{2}:\\d{2})$/}});"
                       "const validate = ajv.compile(schema);"
                       "if (!validate(JSON.parse(text))) process.exit(2);"
                       "const runs = Number(process.argv[2]);"
                       "let best = Infinity;"
                       "for (let i = 0; i < runs; ++i) {"
                       "  const start = process.hrtime.bigint();"
                       "  validate(JSON.parse(text));"
                       "  best = Math.min(best, Number(process.hrtime.bigint() - start) / 1e6);"
                       "}"
                       "console.log(best);"),
        dataPath, runs);
    if (!theirs) {
        state.SkipWithError("node or npm ajv not found");
        return;
    }
    state.counters["ajv_ms"] = *theirs;
    state.counters["ajv_ratio"] = *theirs / ours;
}

} // namespace

BENCHMARK(BM_SchemaToolBesideAjv)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
