// Text Diff's comparison and the unified diff its Copy Output gives, beside `diff -u` writing
// the whole patch of the same files (its time includes its process start).
//
//   Logs5MB:     two ~5 MB texts of 70,000 lines, every 1,000th line edited
//   Hostile1MB:  the screen probe's hostile shape, ~1 MB in three lines (50,000 brackets, the
//                specials 100,000 times, one long line), a few characters changed in each
//
// Each benchmark reports the patch's size in lines ("lines"); diff -u's patch has the same hunks.

#include "Engines/Diff/QelDiffResult.h"
#include "DiffFeature/DiffBenchFixtures.h"

#include <QFile>

#include <benchmark/benchmark.h>

using DesktopWorkspace::QelDiffGranularity;
using DesktopWorkspace::QelDiffResult;
using DiffBench::Fixture;

namespace {

const Fixture &logs5MB()
{
    static const Fixture fixture = DiffBench::makeFixture(70'000, 1'000, QStringLiteral("logs5mb"));
    return fixture;
}

QString hostileText(QChar changed)
{
    QString text;
    for (int i = 0; i < 50'000; ++i)
        text += QStringLiteral("[{(");
    text += u'\n';
    for (int i = 0; i < 100'000; ++i)
        text += QStringLiteral("[{(<\"'\\");
    text += u'\n';
    while (text.size() < 1'000'000)
        text += QStringLiteral("x\"y'z\\u00e9 ");
    for (const qsizetype at : {qsizetype(70'000), qsizetype(400'000), qsizetype(900'000)})
        text[at] = changed;
    return text + u'\n';
}

const Fixture &hostile1MB()
{
    static const Fixture fixture = [] {
        Fixture made;
        made.oldText = hostileText(u'x');
        made.newText = hostileText(u'Q');
        made.oldPath = DiffBench::tempDir().filePath(QStringLiteral("hostile.old.txt"));
        made.newPath = DiffBench::tempDir().filePath(QStringLiteral("hostile.new.txt"));
        for (const auto &[path, text] : {std::pair{made.oldPath, made.oldText}, std::pair{made.newPath, made.newText}}) {
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            made.bytes += file.write(text.toUtf8());
        }
        return made;
    }();
    return fixture;
}

void copiedPatch(benchmark::State &state, const Fixture &fixture)
{
    qsizetype lines = 0;
    for (auto _ : state) {
        const QString patch =
            QelDiffResult::compute(fixture.oldText, fixture.newText, false, false, QelDiffGranularity::word).unifiedText();
        lines = patch.count(u'\n');
        benchmark::DoNotOptimize(patch);
    }
    state.counters["lines"] = double(lines);
    state.SetBytesProcessed(state.iterations() * fixture.bytes);
}

void BM_CopiedPatch_Logs5MB(benchmark::State &state) { copiedPatch(state, logs5MB()); }
void BM_DiffU_Logs5MB(benchmark::State &state)
{
    DiffBench::timePeer(state, QStringLiteral("diff"), {QStringLiteral("-u")}, logs5MB());
}
void BM_CopiedPatch_Hostile1MB(benchmark::State &state) { copiedPatch(state, hostile1MB()); }
void BM_DiffU_Hostile1MB(benchmark::State &state)
{
    DiffBench::timePeer(state, QStringLiteral("diff"), {QStringLiteral("-u")}, hostile1MB());
}

} // namespace

BENCHMARK(BM_CopiedPatch_Logs5MB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DiffU_Logs5MB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopiedPatch_Hostile1MB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DiffU_Hostile1MB)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
