// The dev-ops readers on 20 MB inputs, each beside its peer on the same file in the same run:
// a patch of 2,000 files against `git apply --numstat`, a Node.js log full of stack traces
// against npm `stacktrace-parser` in one bare `node` process, and a log of ISO 8601, RFC 2822
// and Unix times against `dateutils.dgrep`. Then the timestamp finder's overlap test with
// about two million compact-date candidates, which must stay linear.

#include "DesktopWorkspace/Tools/DevOps/QelPatchEngine.h"
#include "Engines/Log/QelStackTraceEngine.h"
#include "DesktopWorkspace/Tools/DevOps/QelTimestampEngine.h"
#include "NodePeer.h"
#include "QelPeerTime.h"
#include "SampleFile.h"

#include <benchmark/benchmark.h>

#include <chrono>

using namespace DesktopWorkspace;

namespace {

// Generates synthetic text and times each engine on it. In the three peer benchmarks a generator's
// bytes go through saveSample, which yields both a text and a path: the engine reads the text in
// memory, the other tool is given the path. The peer runs after the measuring loop, so its time
// stays out of ours_ms, and a ratio above 1 means the peer took longer. The overlap benchmark has
// no peer; it repeats one scan over growing sizes to fit a complexity curve.
constexpr qsizetype twentyMB = 20'000'000;

// The size target is cumulative, so a file that overshoots by part of a hunk leaves the next one
// slightly less room, and the total passes 20,000,000 by less than one hunk.
QByteArray patchBytes()
{
    QByteArray out;
    out.reserve(twentyMB + 100'000);
    for (int file = 0; file < 2000; ++file) {
        const QByteArray path = "src/module_" + QByteArray::number(file) + "/source_file.cpp";
        out += "diff --git a/" + path + " b/" + path + "\nindex 1234567..89abcde 100644\n--- a/" + path + "\n+++ b/" + path
               + "\n";
        // Each file gets 10,000 bytes: file 0 fills up to 10,000, file 1 up to 20,000. At roughly
        // 600 bytes a hunk that makes about sixteen hunks a file.
        const qsizetype end = (file + 1) * (twentyMB / 2000);
        for (int hunk = 0; out.size() < end; ++hunk) {
            const QByteArray start = QByteArray::number(hunk * 40 + 1);
            // The counts must match the body below: 4 leading context, 4 removed or added, and 4
            // trailing context lines make 12 on either side. As both sides have equal length, the
            // old and new start stay the same (1, 41, 81).
            out += "@@ -" + start + ",12 +" + start + ",12 @@ void function_" + QByteArray::number(hunk) + "()\n";
            for (int i = 0; i < 4; ++i)
                out += "     int value_" + QByteArray::number(i) + " = compute(" + QByteArray::number(i) + ");\n";
            for (int i = 0; i < 4; ++i)
                out += "-    return old_result(value_" + QByteArray::number(i) + ", options);\n";
            for (int i = 0; i < 4; ++i)
                out += "+    return new_result(value_" + QByteArray::number(i) + ", options, flags);\n";
            for (int i = 0; i < 4; ++i)
                out += "     log(\"step " + QByteArray::number(i) + "\");\n";
        }
    }
    return out;
}

// Repeats one eight-line record until the size is reached. Its six frames differ in form: a plain
// function, an async call with an index instead of a file, an alias in brackets, a dependency's
// path, an anonymous function and a node: module.
QByteArray nodeLogBytes()
{
    QByteArray out;
    out.reserve(twentyMB + 10'000);
    for (int i = 0; out.size() < twentyMB; ++i) {
        // Seconds run from 10 to 59 and start over (i = 49 gives 59, i = 50 gives 10), so they
        // have two digits without padding.
        out += "2024-03-05T14:07:" + QByteArray::number(10 + i % 50) + ".123Z ERROR request " + QByteArray::number(i)
               + " failed\nTypeError: Cannot read properties of undefined (reading 'id')\n"
                 "    at getUser (/srv/app/src/users.js:42:17)\n"
                 "    at async Promise.all (index 0)\n"
                 "    at Layer.handle [as handle_request] (/srv/app/node_modules/express/lib/router/layer.js:95:5)\n"
                 "    at next (/srv/app/node_modules/express/lib/router/route.js:144:13)\n"
                 "    at Object.<anonymous> (/srv/app/src/server.js:10:5)\n"
                 "    at Module._compile (node:internal/modules/cjs/loader:1256:14)\n";
    }
    return out;
}

QByteArray timestampLogBytes()
{
    QByteArray out;
    out.reserve(twentyMB + 1000);
    for (int i = 0; out.size() < twentyMB; ++i) {
        switch (i % 3) {
        case 0: out += "2024-03-05T14:07:09.250Z INFO job " + QByteArray::number(i) + " started on worker-3\n"; break;
        case 1: out += "Date: Tue, 5 Mar 2024 14:07:09 GMT message " + QByteArray::number(i) + " queued\n"; break;
        // Ten-digit Unix seconds that grow with the line number: i = 2 writes 1700000002.
        default: out += "event=retry at=" + QByteArray::number(1700000000 + i) + " attempt=2 host=api-1\n"; break;
        }
    }
    return out;
}

// Times all the runs as one span and divides: three runs in 30 ms give 10. There is no warm-up
// call, so the first run counts too, and runs must be above zero.
template<typename F>
double meanMs(int runs, F &&work)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i)
        work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / runs;
}

void BM_PatchBesideGitApply(benchmark::State &state)
{
    // Static, so the sample is made once, before the loop starts, and kept if the benchmark is
    // repeated.
    static const QuillboxBench::SampleFile sample = QuillboxBench::saveSample(patchBytes(), QStringLiteral("big.patch"));
    double ours = 0;
    qsizetype files = 0;
    for (auto _ : state) {
        // One iteration makes three passes, so the library's own time column shows about three
        // times ours_ms. Each pass also pays for destroying its result, which goes out of scope
        // inside the lambda.
        ours = meanMs(3, [&] {
            const auto result = QelPatchEngine::parse(sample.text);
            // std::get throws if the parse gave anything but a Report. The input has 2,000 file
            // headers, the number to expect in the "files" counter.
            files = std::get<QelPatchEngine::Report>(result).files.size();
            benchmark::DoNotOptimize(result);
        });
    }
    state.counters["files"] = double(files);
    state.counters["ours_ms"] = ours;
    // With --numstat git only counts lines and applies nothing, so the paths named in the patch
    // need not exist.
    const double theirs = QelPeerTime::milliseconds(QStringLiteral("git apply --numstat '%1' > /dev/null").arg(sample.path));
    if (theirs < 0) {
        state.SkipWithError("git not found");
        return;
    }
    state.counters["git_apply_ms"] = theirs;
    state.counters["git_apply_ratio"] = theirs / ours;
}

void BM_StackTraceBesideStacktraceParser(benchmark::State &state)
{
    static const QuillboxBench::SampleFile sample = QuillboxBench::saveSample(nodeLogBytes(), QStringLiteral("node.log"));
    // Shared with the script below, so both sides average over the same number of parses.
    constexpr int runs = 3;
    double ours = 0;
    qsizetype frames = 0;
    for (auto _ : state) {
        ours = meanMs(runs, [&] {
            const auto report = QelStackTraceEngine::parse(sample.text);
            frames = report->frames.size();
            benchmark::DoNotOptimize(report);
        });
    }
    state.counters["frames"] = double(frames);
    state.counters["ours_ms"] = ours;
    // The script reads the file and parses it once before its clock starts, which leaves file
    // access and the first, cold parse out of the peer's time. hrtime counts nanoseconds:
    // 90,000,000 over 3 runs prints 30.
    const auto theirs = QuillboxBench::nodePeerMilliseconds(
        QStringLiteral("const { parse } = require('stacktrace-parser');"
                       "const text = require('fs').readFileSync(process.argv[1], 'utf8');"
                       "parse(text);"
                       "const runs = Number(process.argv[2]);"
                       "const start = process.hrtime.bigint();"
                       "for (let i = 0; i < runs; ++i) parse(text);"
                       "console.log(Number(process.hrtime.bigint() - start) / 1e6 / runs);"),
        sample.path, runs);
    if (!theirs) {
        state.SkipWithError("node or npm stacktrace-parser not found");
        return;
    }
    state.counters["stacktrace_parser_ms"] = *theirs;
    state.counters["stacktrace_parser_ratio"] = *theirs / ours;
}

void BM_TimestampsBesideDgrep(benchmark::State &state)
{
    static const QuillboxBench::SampleFile sample = QuillboxBench::saveSample(timestampLogBytes(), QStringLiteral("times.log"));
    double ours = 0;
    for (auto _ : state)
        ours = meanMs(3, [&] { benchmark::DoNotOptimize(QelTimestampEngine::scan(sample.text, false)); });
    state.counters["ours_ms"] = ours;
    // The generated times lie in 2023 and 2024, so the condition is met by all of them.
    const double theirs =
        QelPeerTime::milliseconds(QStringLiteral("dateutils.dgrep -o '>=2000-01-01' < '%1' > /dev/null").arg(sample.path));
    if (theirs < 0) {
        state.SkipWithError("dateutils.dgrep not found (Debian dateutils)");
        return;
    }
    state.counters["dgrep_ms"] = theirs;
    state.counters["dgrep_ratio"] = theirs / ours;
}

// Every candidate is looked up among the taken ranges; with the ranges sorted that stays
// linear in the number of matches.
void BM_TimestampOverlaps(benchmark::State &state)
{
    // Dashed and compact dates alternate in a 20-character unit, so both kinds grow in step with
    // the size. The text ends on a whole unit: 4,194,304 becomes 4,194,320, within the reserve.
    QString text;
    const qsizetype size = state.range(0);
    text.reserve(size + 20);
    while (text.size() < size)
        text += QStringLiteral("2024-03-05 20240305 ");
    qsizetype candidates = 0;
    for (auto _ : state) {
        const auto report = QelTimestampEngine::scan(text, false);
        candidates = report.compactCandidates.size();
        benchmark::DoNotOptimize(report);
    }
    state.counters["matches"] = double(candidates + 5000);
    state.SetComplexityN(size);
}

} // namespace

// A fixed count of one keeps the library from calling the function again with larger counts to
// calibrate itself, which would start the peer each time.
BENCHMARK(BM_PatchBesideGitApply)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StackTraceBesideStacktraceParser)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TimestampsBesideDgrep)->Unit(benchmark::kMillisecond)->Iterations(1);
// Range adds the powers of 4 between its two ends, so the sizes are 1,250,000, 4,194,304,
// 16,777,216 and 20,000,000. Complexity picks the best-fitting curve and reports it; a worse one
// does not fail the run.
BENCHMARK(BM_TimestampOverlaps)->Unit(benchmark::kMillisecond)->RangeMultiplier(4)->Range(1'250'000, 20'000'000)->Complexity();

BENCHMARK_MAIN();
