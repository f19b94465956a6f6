// A direct "to csv" and "to yaml" of a JSON array of 100,000 records (about 23 MB) beside
// Miller (`mlr --ijson --ocsv cat`) and yq (`yq -y .`) on the same file, each run whole.

#include "DesktopWorkspace/AskAI/InspectionAIDirect.h"
#include "QelMillerPeer.h"
#include "QelSampleRecords.h"
#include "SampleFile.h"

#include <benchmark/benchmark.h>

#include <QProcess>
#include <QStandardPaths>

using namespace DesktopWorkspace;

namespace {

// Measures how long a typed request such as "to csv" takes to answer over a large JSON text, next
// to command-line tools converting the same records from disk. One sample, created on first use,
// serves all four benchmarks: reply() uses its text and the peers use its file. Throughput is
// based on the sample's input bytes on the reply and yq paths.
const QuillboxBench::SampleFile &sample()
{
    static const QuillboxBench::SampleFile file =
        QuillboxBench::saveSample(QelSampleRecords::make(100'000), QStringLiteral("records.json"));
    return file;
}

void reply(benchmark::State &state, const QString &question)
{
    // Built once, ahead of the loop, so neither creating the sample nor assembling the input
    // counts towards the reply time.
    const QelAIInput input{QStringLiteral("JSON"), {{QelAISource::Role::input, sample().text}}, {}};
    for (auto _ : state) {
        auto answer = InspectionAIDirect::reply(question, input);
        // The outer result must be tested first, as the inner one can be read only when it exists.
        // Either being empty stops the run with an error.
        if (!answer || !*answer) {
            state.SkipWithError("no reply");
            break;
        }
        benchmark::DoNotOptimize(answer);
    }
    state.SetBytesProcessed(state.iterations() * sample().bytes);
    state.counters["input_MB"] = sample().bytes / 1e6;
}

void BM_ReplyToCSV(benchmark::State &state)
{
    reply(state, QStringLiteral("to csv"));
}

void BM_MillerToCSV(benchmark::State &state)
{
    QuillboxBench::runMiller(state, sample(), {QStringLiteral("--ijson"), QStringLiteral("--ocsv"), QStringLiteral("cat")});
}

void BM_ReplyToYAML(benchmark::State &state)
{
    reply(state, QStringLiteral("to yaml"));
}

void BM_YqToYAML(benchmark::State &state)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("yq"));
    if (program.isEmpty()) {
        state.SkipWithError("yq is not installed");
        return;
    }
    for (auto _ : state) {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(program, {QStringLiteral("-y"), QStringLiteral("."), sample().path});
        // Waits without a time limit, so a long conversion is measured to its end.
        process.waitForFinished(-1);
        benchmark::DoNotOptimize(process.exitCode());
    }
    state.SetBytesProcessed(state.iterations() * sample().bytes);
}

} // namespace

BENCHMARK(BM_ReplyToCSV)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_MillerToCSV)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_ReplyToYAML)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
// Runs yq once, while the other three repeat for at least two seconds of real time.
BENCHMARK(BM_YqToYAML)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

BENCHMARK_MAIN();
