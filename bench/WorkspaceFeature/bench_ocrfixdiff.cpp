// The word diff of an AI fix at its bound: 2,000 tokens against 2,000 (1,000 words of
// recognised JSON Lines, each followed by a space or a line break), five words changed from
// the opening to the end, beside `git diff --no-index --word-diff=porcelain` on the same two
// files in the same run (median of five runs, process start included).

#include "WorkspaceFeature/OCRAIFix/OCRFixDiff.h"

#include "../SampleFile.h"

#include <QElapsedTimer>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using namespace WorkspaceFeature;

QString recognisedWords(bool fixed)
{
    const QStringList record{u"{\"ts\":"_qs, u"\"10:00:01Z\","_qs, u"\"level\":"_qs, u"\"info\","_qs,
                             u"\"status\":"_qs, u"200,"_qs, u"\"order\":"_qs, u"\"ord_12a\","_qs,
                             u"\"ms\":"_qs, u"12}"_qs};
    const QList<int> changed{11, 301, 501, 701, 991};
    QString text;
    for (int index = 0; index < 1000; ++index) {
        QString word = record[index % record.size()];
        if (index % record.size() == 5 || index % record.size() == 9)
            word = QString::number(index) + word.right(1);
        if (!fixed && changed.contains(index))
            word.replace(u'1', u'l').replace(u'0', u'O');
        text += word;
        text += index % record.size() == record.size() - 1 ? u'\n' : u' ';
    }
    return text;
}

// Seconds of one git run; git exits with 1 when the files differ.
double gitWordDiffSeconds(const QString &left, const QString &right)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(u"git"_qs, {u"diff"_qs, u"--no-index"_qs, u"--word-diff=porcelain"_qs, left, right});
    if (!process.waitForFinished(60'000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() > 1)
        return -1;
    return timer.nsecsElapsed() / 1e9;
}

void BM_OCRFixDiff_2000x2000(benchmark::State &state)
{
    static const QuillboxBench::SampleFile before = QuillboxBench::saveSample(recognisedWords(false).toUtf8(), u"ocr.txt"_qs);
    static const QuillboxBench::SampleFile after = QuillboxBench::saveSample(recognisedWords(true).toUtf8(), u"fixed.txt"_qs);
    qsizetype changed = 0;
    for (auto _ : state) {
        const OCRFixDiff::Sides sides = OCRFixDiff::diff(before.text, after.text);
        changed = sides.changedCount();
        benchmark::DoNotOptimize(changed);
    }
    state.counters["tokens"] = double(OCRFixDiff::tokens(before.text).size());
    state.counters["changed"] = double(changed);
    QList<double> runs;
    for (int run = 0; run < 5; ++run)
        runs.append(gitWordDiffSeconds(before.path, after.path));
    std::ranges::sort(runs);
    if (runs[2] > 0)
        state.counters["git ms"] = runs[2] * 1000;
}

} // namespace

BENCHMARK(BM_OCRFixDiff_2000x2000)->Unit(benchmark::kMillisecond)->MinTime(1);

BENCHMARK_MAIN();
