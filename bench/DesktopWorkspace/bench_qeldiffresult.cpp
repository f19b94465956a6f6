// The Text Diff comparison (rows, pairing, word refinement) beside `git diff --no-index` on
// the same files, patch output discarded; git's time includes its process start.
//
//   Scattered100k: two 100,000-line texts (~5 MB each) with 100 changed lines far apart
//   Logs1M:        two 1,000,000-line logs with 10 changed lines
//   Table1k:       1,000 against 1,000 lines that all differ (the table alignment)
//   Percent100k:   100,000 lines with every 100th changed, past the 1,500-edit bound
//
// Each benchmark reports the lines it marks changed ("marked") and git's --numstat count
// ("git"), so the two can be compared.

#include "Engines/Diff/QelDiffResult.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using DesktopWorkspace::QelDiffGranularity;
using DesktopWorkspace::QelDiffResult;

namespace {

// Holds one pair of texts twice, as strings for QelDiffResult and as files for git, so both
// compare the same content. Each named fixture is a function-local static, built on first use and
// shared by the compute and git benchmarks of that name. It is passed as an argument, so building
// it, git's numstat count included, is over before the timed loop begins.
struct Fixture
{
    QString oldText;
    QString newText;
    QString oldPath;
    QString newPath;
    // UTF-8 size of both files together, the amount credited to one iteration.
    qint64 bytes = 0;
    // Stays -1 when git is not found, which sets that case apart from a count of 0.
    qint64 gitChanged = -1;
};

QTemporaryDir &tempDir()
{
    // Lives until the program exits, since the fixtures keep only paths into it; its destructor
    // then removes the files.
    static QTemporaryDir dir;
    return dir;
}

QString gitExecutable()
{
    // Looked up once; an empty string means git is not on the PATH, and callers test for that.
    static const QString git = QStandardPaths::findExecutable(QStringLiteral("git"));
    return git;
}

// Without keepOutput the patch goes straight to the null device, so the timing has no cost for
// piping it back into this process.
QByteArray runGit(const QStringList &arguments, bool keepOutput)
{
    QProcess process;
    if (!keepOutput)
        process.setStandardOutputFile(QProcess::nullDevice());
    process.start(gitExecutable(), arguments);
    // Waits without a time limit. The exit code is not looked at: git diff --no-index returns 1
    // merely because the files differ.
    process.waitForFinished(-1);
    return keepOutput ? process.readAllStandardOutput() : QByteArray();
}

qint64 gitNumstat(const Fixture &fixture)
{
    const QByteArray out =
        runGit({QStringLiteral("diff"), QStringLiteral("--no-index"), QStringLiteral("--numstat"), fixture.oldPath,
                fixture.newPath},
               true);
    // The line holds added, removed and the names, separated by tabs: 100 and 100 give 200.
    // Identical files print nothing, which splits into a single empty field and counts as 0.
    const QList<QByteArray> fields = out.trimmed().split('\t');
    if (fields.size() < 2)
        return 0;
    return fields[0].toLongLong() + fields[1].toLongLong();
}

Fixture makeFixture(const QStringList &before, const QStringList &after, const QString &name)
{
    Fixture fixture;
    // join puts newlines only between lines; the extra one ends the last line as well.
    fixture.oldText = before.join(u'\n') + u'\n';
    fixture.newText = after.join(u'\n') + u'\n';
    fixture.oldPath = tempDir().filePath(name + QStringLiteral(".old.txt"));
    fixture.newPath = tempDir().filePath(name + QStringLiteral(".new.txt"));
    for (const auto &[path, text] :
         {std::pair{fixture.oldPath, fixture.oldText}, std::pair{fixture.newPath, fixture.newText}}) {
        // Destroyed at the end of each pass, which closes the file and writes out its buffer. The
        // numstat call has to stay after this loop, because git reads from disk.
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        const QByteArray bytes = text.toUtf8();
        file.write(bytes);
        fixture.bytes += bytes.size();
    }
    if (!gitExecutable().isEmpty())
        fixture.gitChanged = gitNumstat(fixture);
    return fixture;
}

QString sourceLine(qsizetype i)
{
    // The running number i makes every line unique, while the value name repeats every 997 lines:
    // i = 1,000 gives value_3, compute(1000 and item 18763.
    return QStringLiteral("    value_%1 = compute(%2, \"item %3\") + offset;").arg(i % 997).arg(i).arg(i * 7919 % 100'003);
}

QString logLine(qsizetype i)
{
    // Minutes and seconds are padded to two digits and wrap after 3,600 lines: i = 3,725 gives
    // 13:02:05 and worker-13. The request number keeps lines distinct after the wrap.
    return QStringLiteral("2026-12-19T13:%1:%2Z INFO worker-%3 handled request %4 in %5 ms")
        .arg(i / 60 % 60, 2, 10, QChar(u'0'))
        .arg(i % 60, 2, 10, QChar(u'0'))
        .arg(i % 16)
        .arg(i)
        .arg(i * 31 % 977);
}

Fixture editedEvery(qsizetype lineCount, qsizetype every, QString (*line)(qsizetype), const QString &name)
{
    QStringList before;
    QStringList after;
    before.reserve(lineCount);
    after.reserve(lineCount);
    for (qsizetype i = 0; i < lineCount; ++i) {
        const QString text = line(i);
        before.append(text);
        after.append(i % every == every / 2 ? text + QStringLiteral(" // edited") : text);
    }
    return makeFixture(before, after, name);
}

const Fixture &scattered100k()
{
    static const Fixture fixture = editedEvery(100'000, 1'000, sourceLine, QStringLiteral("scattered"));
    return fixture;
}

const Fixture &logs1M()
{
    static const Fixture fixture = editedEvery(1'000'000, 100'000, logLine, QStringLiteral("logs"));
    return fixture;
}

const Fixture &percent100k()
{
    // 1,000 edited lines, each counted as one removed and one added, make 2,000 edits.
    static const Fixture fixture = editedEvery(100'000, 100, sourceLine, QStringLiteral("percent"));
    return fixture;
}

const Fixture &table1k()
{
    static const Fixture fixture = [] {
        QStringList before;
        QStringList after;
        for (int i = 0; i < 1'000; ++i) {
            // Paired lines share their number, alpha and beta but differ in the first and last
            // word, so no whole line matches and word refinement still finds common text.
            before.append(QStringLiteral("left %1 alpha beta gamma").arg(i));
            after.append(QStringLiteral("right %1 alpha beta delta").arg(i));
        }
        return makeFixture(before, after, QStringLiteral("table"));
    }();
    return fixture;
}

void compute(benchmark::State &state, const Fixture &fixture)
{
    qint64 marked = 0;
    for (auto _ : state) {
        const QelDiffResult result =
            QelDiffResult::compute(fixture.oldText, fixture.newText, false, false, QelDiffGranularity::word);
        // Added plus removed is the same sum gitNumstat forms, which makes the two counters
        // comparable.
        marked = result.added + result.removed;
        benchmark::DoNotOptimize(result.pairs.size());
    }
    state.counters["marked"] = double(marked);
    state.counters["git"] = double(fixture.gitChanged);
    state.SetBytesProcessed(state.iterations() * fixture.bytes);
}

void gitDiff(benchmark::State &state, const Fixture &fixture)
{
    // Checked before the loop, so that failed process starts are never timed as if they were
    // diffs.
    if (gitExecutable().isEmpty()) {
        state.SkipWithError("git not found");
        return;
    }
    for (auto _ : state)
        runGit({QStringLiteral("diff"), QStringLiteral("--no-index"), QStringLiteral("--no-color"), fixture.oldPath,
                fixture.newPath},
               false);
    state.counters["git"] = double(fixture.gitChanged);
    state.SetBytesProcessed(state.iterations() * fixture.bytes);
}

void BM_Compute_Scattered100k(benchmark::State &state) { compute(state, scattered100k()); }
void BM_Git_Scattered100k(benchmark::State &state) { gitDiff(state, scattered100k()); }
void BM_Compute_Logs1M(benchmark::State &state) { compute(state, logs1M()); }
void BM_Git_Logs1M(benchmark::State &state) { gitDiff(state, logs1M()); }
void BM_Compute_Table1k(benchmark::State &state) { compute(state, table1k()); }
void BM_Git_Table1k(benchmark::State &state) { gitDiff(state, table1k()); }
void BM_Compute_Percent100k(benchmark::State &state) { compute(state, percent100k()); }
void BM_Git_Percent100k(benchmark::State &state) { gitDiff(state, percent100k()); }

} // namespace

// Each pair is registered side by side, so its results print next to each other. A filter that
// selects one pair builds only that pair's fixture.
BENCHMARK(BM_Compute_Scattered100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Git_Scattered100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Compute_Logs1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Git_Logs1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Compute_Table1k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Git_Table1k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Compute_Percent100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Git_Percent100k)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
