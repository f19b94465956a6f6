// The regex runner's JavaScript worker: a warm round trip over about 1 MB of text with 1,000
// matches of two groups and a replacement, beside the same call timed inside a bare Node
// process (InNode; target: the round trip within twice that); a cold worker's first answer
// (target 300 ms); a search that never returns answered and the worker ready again (target
// 2 s); and the main thread's share of a keystroke in a 1 MB test text (target 16 ms).

#include "Engines/Regex/QelJSRegex.h"
#include "ScreenKit/QelTextArea.h"
#include "DesktopWorkspace/Tools/Regex/QelRegexModel.h"
#include "DesktopWorkspace/Tools/Regex/QelRegexToolView.h"
#include "HostPlatform/NodeRuntime.h"
#include "../OffscreenBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

using namespace DesktopWorkspace;

namespace {

// The text of regex-sample.mjs, built the same way.
QString sampleText()
{
    const QString filler = QStringLiteral("lorem ipsum dolor sit amet, consectetur adipiscing elit; ");
    QString text;
    for (int i = 0; i < 1000; ++i) {
        text += QStringLiteral("%1-%2 ").arg(2000 + i % 30).arg(1 + i % 12, 2, 10, QLatin1Char('0'));
        while (text.size() < (i + 1) * 1048)
            text += filler;
        text += u'\n';
    }
    return text;
}

const QString pattern = QStringLiteral("(\\d{4})-(\\d{2})");

void BM_JSRegex_WarmRoundTrip(benchmark::State &state)
{
    const QelJSRegex runner;
    const QString text = sampleText();
    const auto first = runner.evaluate(pattern, QStringLiteral("gm"), text, QStringLiteral("$2/$1"));
    if (first.matches.size() != 1000 || first.error)
        state.SkipWithError("the sample does not give 1,000 matches");
    for (auto _ : state)
        benchmark::DoNotOptimize(runner.evaluate(pattern, QStringLiteral("gm"), text, QStringLiteral("$2/$1")));
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}

void BM_JSRegex_SmallRoundTrip(benchmark::State &state)
{
    const QelJSRegex runner;
    runner.evaluate(QStringLiteral("a"), QStringLiteral("g"), QStringLiteral("banana"), {});
    for (auto _ : state)
        benchmark::DoNotOptimize(runner.evaluate(QStringLiteral("a"), QStringLiteral("g"), QStringLiteral("banana"), {}));
}

void BM_JSRegex_InNode(benchmark::State &state)
{
    for (auto _ : state) {
        QProcess node;
        node.start(HostPlatform::nodeProgram(),
                   {QStringLiteral(QUILLBOX_SOURCE_DIR "/bench/DesktopWorkspace/regex-in-node.mjs"), QStringLiteral("20")});
        if (!node.waitForFinished(60'000)) {
            state.SkipWithError("node did not finish");
            return;
        }
        state.SetIterationTime(node.readAllStandardOutput().trimmed().toDouble() / 1000);
    }
}

void BM_JSRegex_ColdFirstAnswer(benchmark::State &state)
{
    for (auto _ : state) {
        const QelJSRegex runner;
        benchmark::DoNotOptimize(runner.evaluate(QStringLiteral("a+"), QStringLiteral("g"), QStringLiteral("banana"), {}));
    }
}

void BM_JSRegex_CatastrophicThenReady(benchmark::State &state)
{
    const QelJSRegex runner;
    const QString text = QString(40, u'a') + u'!';
    runner.evaluate(QStringLiteral("a"), QStringLiteral("g"), text, {});
    for (auto _ : state) {
        benchmark::DoNotOptimize(runner.evaluate(QStringLiteral("^(a+)+$"), {}, text, {}));
        benchmark::DoNotOptimize(runner.evaluate(QStringLiteral("a"), QStringLiteral("g"), text, {}));
    }
}

// A keystroke at the end of the test text, typed into the editor: the editor, the model and
// the screen take it and the evaluation is scheduled; the evaluation itself runs off the
// main thread and is not counted, nor is the showing of its answer.
void BM_RegexToolView_Keystroke(benchmark::State &state)
{
    QelRegexModel model;
    QelRegexToolView view(model);
    view.resize(1200, 800);
    view.show();
    QString text = sampleText();
    model.setText(text);
    model.setPattern(pattern);
    while (model.work().isWorking())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    QWidget *typing = view.editor()->textView();
    typing->setFocus();
    QTest::keyClick(typing, Qt::Key_End, Qt::ControlModifier);
    for (auto _ : state) {
        QTest::keyClick(typing, Qt::Key_X);
        QCoreApplication::processEvents();
        state.PauseTiming();
        while (model.work().isWorking())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_JSRegex_WarmRoundTrip)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_JSRegex_SmallRoundTrip)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_JSRegex_InNode)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_JSRegex_ColdFirstAnswer)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_JSRegex_CatastrophicThenReady)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RegexToolView_Keystroke)->Unit(benchmark::kMillisecond)->Iterations(20);

QUILLBOX_OFFSCREEN_BENCHMARK_MAIN()
