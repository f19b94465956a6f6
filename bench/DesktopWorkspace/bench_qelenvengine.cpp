// The .env tool's reading and comparison of a 10 MB file (200,000 lines: comments, exports,
// quoted and multi-line values, inline comments, repeated keys), beside npm `dotenv` parsing
// the same file inside one bare `node` process in the same run; and 5 MB of quotes that
// never close, which must read in linear time.

#include "DesktopWorkspace/Tools/DevOps/QelEnvEngine.h"
#include "NodePeer.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <chrono>

using namespace DesktopWorkspace;

namespace {

QString environmentFile(int variant)
{
    QString text;
    text.reserve(10'500'000);
    for (int i = 0; text.size() < 10'000'000; ++i) {
        switch (i % 8) {
        case 0: text += QStringLiteral("# section %1 of the service settings\n").arg(i); break;
        case 1: text += QStringLiteral("export SERVICE_%1_HOST=host-%1.internal.example.test\n").arg(i); break;
        case 2: text += QStringLiteral("SERVICE_%1_PORT=%2\n").arg(i).arg(8000 + (i + variant) % 1000); break;
        case 3: text += QStringLiteral("SERVICE_%1_NAME=\"Service number %1 \\\"blue\\\"\"\n").arg(i); break;
        case 4: text += QStringLiteral("SERVICE_%1_TOKEN='tok_%1_abcdefghijklmnopqrstuvwxyz0123'\n").arg(i); break;
        case 5: text += QStringLiteral("SERVICE_%1_NOTE=plain value # inline comment\n").arg(i); break;
        case 6: text += QStringLiteral("SERVICE_%1_CERT=\"-----BEGIN-----\nline two\n-----END-----\"\n").arg(i); break;
        case 7: text += QStringLiteral("SERVICE_%1_PORT=%2\n").arg(i - 5).arg(9000 + i % 1000); break; // repeated key
        }
    }
    return text;
}

const QString &fileA()
{
    static const QString text = environmentFile(0);
    return text;
}

const QString &fileB()
{
    static const QString text = environmentFile(1);
    return text;
}

void BM_EnvParse(benchmark::State &state)
{
    qsizetype entries = 0;
    for (auto _ : state) {
        const QelEnvEngine::Parsed parsed = QelEnvEngine::parse(fileA());
        entries = parsed.entries.size();
        benchmark::DoNotOptimize(parsed);
    }
    state.counters["entries"] = double(entries);
    state.SetBytesProcessed(state.iterations() * fileA().toUtf8().size());
}

void BM_EnvDiff(benchmark::State &state)
{
    qsizetype rows = 0;
    for (auto _ : state) {
        const QelEnvEngine::Diff diff = QelEnvEngine::diff(fileA(), fileB());
        rows = diff.rows.size();
        benchmark::DoNotOptimize(diff);
    }
    state.counters["rows"] = double(rows);
}

// Ours and dotenv in the same run, each timed over the same number of parses.
void BM_EnvParseBesideDotenv(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("service.env"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(fileA().toUtf8()) < 0)
            std::abort();
    }
    constexpr int runs = 5;
    double ours = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < runs; ++i)
            benchmark::DoNotOptimize(QelEnvEngine::parse(fileA()));
        ours = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / runs;
    }
    state.counters["ours_ms"] = ours;
    const auto theirs = QuillboxBench::nodePeerMilliseconds(
        QStringLiteral("const dotenv = require('dotenv');"
                       "const text = require('fs').readFileSync(process.argv[1], 'utf8');"
                       "dotenv.parse(text);"
                       "const runs = Number(process.argv[2]);"
                       "const start = process.hrtime.bigint();"
                       "for (let i = 0; i < runs; ++i) dotenv.parse(text);"
                       "console.log(Number(process.hrtime.bigint() - start) / 1e6 / runs);"),
        path, runs);
    if (!theirs) {
        state.SkipWithError("node or npm dotenv not found");
        return;
    }
    state.counters["dotenv_ms"] = *theirs;
    state.counters["dotenv_ratio"] = *theirs / ours;
}

// Each line opens a quote that a later line closes, and the last stays open: the search
// resumes where it stopped rather than starting again with every joined line.
void BM_UnclosedQuotes(benchmark::State &state)
{
    const QString text = QStringLiteral("OPEN=\"never closed\n") + QStringLiteral("KEY=value\n").repeated(state.range(0) / 10);
    for (auto _ : state)
        benchmark::DoNotOptimize(QelEnvEngine::parse(text));
    state.SetBytesProcessed(state.iterations() * text.size());
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_EnvParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnvDiff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnvParseBesideDotenv)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_UnclosedQuotes)->Unit(benchmark::kMillisecond)->RangeMultiplier(4)->Range(312'500, 5'000'000)->Complexity();

BENCHMARK_MAIN();
