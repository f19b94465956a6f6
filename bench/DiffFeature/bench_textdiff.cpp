// Line diff of large texts against `git diff --no-index --stat` on the same files.
//
//   100k:  two 100,000-line texts, every 100th line changed (1%)
//   1M:    two 1,000,000-line texts, five lines changed far apart
//
// The "Files" variants read and decode both files as the comparison with git needs;
// the git variants include git's process start (measured alone by GitVersion).

#include "Engines/Diff/TextDiff.h"
#include "Engines/Diff/TextDiffSnapshot.h"
#include "DiffFeature/DiffBenchFixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using DiffFeature::TextDiff;

namespace {

using DiffBench::Fixture;
using DiffBench::makeFixture;
using DiffBench::makeLine;

const Fixture &hundredThousand()
{
    static const Fixture fixture = makeFixture(100'000, 100, QStringLiteral("100k"));
    return fixture;
}

const Fixture &oneMillion()
{
    static const Fixture fixture = makeFixture(1'000'000, 200'000, QStringLiteral("1M"));
    return fixture;
}

// Decodes as UTF-8, the encoding makeFixture writes, so the result equals the text held in memory.
QString readText(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

void diffTexts(benchmark::State &state, const Fixture &fixture)
{
    qint64 changed = 0;
    for (auto _ : state) {
        const TextDiff diff(fixture.oldText, fixture.newText);
        // Adds both sides, so a line reported as removed and added again counts twice. Only the
        // last iteration's number is kept, as the input stays the same.
        changed = diff.addedCount() + diff.removedCount();
        // Makes the result count as used, so that the compiler cannot drop the comparison.
        benchmark::DoNotOptimize(diff.lines.data());
    }
    state.counters["changedLines"] = double(changed);
    state.SetBytesProcessed(state.iterations() * fixture.bytes);
}

void diffFiles(benchmark::State &state, const Fixture &fixture)
{
    for (auto _ : state) {
        // Reading and decoding sit inside the loop on purpose: git also has to load both files in
        // each run.
        const TextDiff diff(readText(fixture.oldPath), readText(fixture.newPath));
        benchmark::DoNotOptimize(diff.lines.data());
    }
    state.SetBytesProcessed(state.iterations() * fixture.bytes);
}

// Runs git once per iteration, from process start to exit. The search for the executable happens
// once, before the loop, so it is not timed. The exit code is not looked at, and with --no-index
// git exits with 1 just because the files differ.
void runGit(benchmark::State &state, const QStringList &arguments, qint64 bytes)
{
    const QString git = QStandardPaths::findExecutable(QStringLiteral("git"));
    if (git.isEmpty()) {
        state.SkipWithError("git not found");
        return;
    }
    for (auto _ : state) {
        QProcess process;
        process.start(git, arguments);
        process.waitForFinished(-1);
        benchmark::DoNotOptimize(process.readAllStandardOutput());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

// --no-index compares two plain paths without a repository, and --stat has git print a summary
// instead of the patch, so little output has to pass through the pipe.
void gitDiff(benchmark::State &state, const Fixture &fixture)
{
    runGit(state, {QStringLiteral("diff"), QStringLiteral("--no-index"), QStringLiteral("--stat"), fixture.oldPath,
                   fixture.newPath},
           fixture.bytes);
}

void BM_TextDiff_100k(benchmark::State &state) { diffTexts(state, hundredThousand()); }
void BM_TextDiffFiles_100k(benchmark::State &state) { diffFiles(state, hundredThousand()); }
void BM_GitDiffStat_100k(benchmark::State &state) { gitDiff(state, hundredThousand()); }
void BM_TextDiff_1M(benchmark::State &state) { diffTexts(state, oneMillion()); }
void BM_TextDiffFiles_1M(benchmark::State &state) { diffFiles(state, oneMillion()); }
void BM_GitDiffStat_1M(benchmark::State &state) { gitDiff(state, oneMillion()); }
// Passes 0 bytes because no text is compared; the time is the baseline to hold against the other
// git runs.
void BM_GitVersion(benchmark::State &state) { runGit(state, {QStringLiteral("--version")}, 0); }

// The exact path at its largest: 2,000 against 2,000 changed lines in a small text.
void BM_TextDiffExact_2000(benchmark::State &state)
{
    QStringList before, after;
    for (int i = 0; i < 2'000; ++i) {
        before.append(makeLine(i));
        after.append(i % 3 == 0 ? makeLine(i) + u'!' : makeLine(i));
    }
    const QString oldText = before.join(u'\n');
    const QString newText = after.join(u'\n');
    for (auto _ : state) {
        const TextDiff diff(oldText, newText);
        // The time is meant for the exact path alone. Should the limits of TextDiff change so that
        // this input is simplified, the benchmark reports an error instead of a time for different
        // work.
        if (diff.isSimplified)
            state.SkipWithError("expected the exact comparison");
        benchmark::DoNotOptimize(diff.lines.data());
    }
}

// A snapshot with in-line highlights: 2,000 lines, every third one edited in place.
void BM_TextDiffSnapshot_2000(benchmark::State &state)
{
    QStringList before, after;
    for (int i = 0; i < 2'000; ++i) {
        before.append(makeLine(i));
        // One space goes into the middle of a word and the rest of the line stays the same, which
        // gives the snapshot a small change to mark inside the line.
        after.append(i % 3 == 0 ? makeLine(i).replace(u"payload"_qs, u"pay load"_qs) : makeLine(i));
    }
    const QString oldText = before.join(u'\n');
    const QString newText = after.join(u'\n');
    qsizetype highlighted = 0;
    for (auto _ : state) {
        const DiffFeature::TextDiffSnapshot snapshot = DiffFeature::TextDiffSnapshot::make(oldText, newText);
        // Reported as a counter, so a run in which no line was highlighted can be told from a real
        // one.
        highlighted = snapshot.highlights.size();
        benchmark::DoNotOptimize(snapshot.rows.data());
    }
    state.counters["highlightedLines"] = double(highlighted);
}

} // namespace

BENCHMARK(BM_TextDiff_100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextDiffFiles_100k)->Unit(benchmark::kMillisecond);
// The git variants go by wall clock, because the CPU time of this process leaves out the work of
// the child it waits for. The variants that compare in this process keep the default CPU time.
BENCHMARK(BM_GitDiffStat_100k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TextDiff_1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextDiffFiles_1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GitDiffStat_1M)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GitVersion)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TextDiffExact_2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextDiffSnapshot_2000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
