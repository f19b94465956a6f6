// Two pretty-printed 5 MB JSON documents, one value changed in every 1,000 fields: reading both,
// comparing them by value and finding the marks of both editors, beside `jq -S .` on each file
// followed by `diff` of the two outputs (peer_ms, and ratio = peer time / our time); and the
// Structured Diff screen given both documents, the longest turn of its event loop until the
// comparison and the marks are shown (run under Xvfb, or offscreen without a display).

#include "DesktopWorkspace/Tools/Diff/QelDiffModel.h"
#include "DesktopWorkspace/Tools/Diff/QelStructuredDiffMarks.h"
#include "DesktopWorkspace/Tools/Diff/QelStructuredDiffView.h"
#include "QelPeerTime.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QApplication>
#include <QtConcurrent/QtConcurrentRun>

using namespace DesktopWorkspace;

namespace {

// Records of five fields each until the text passes 5 MB; with `changed`, every 1,000th field
// holds another value.
QString document(bool changed)
{
    QString text = QStringLiteral("{\n  \"items\": [\n");
    int field = 0;
    for (int i = 0; text.size() < 5'000'000; ++i) {
        const auto value = [&](const QString &plain) {
            return changed && ++field % 1'000 == 0 ? plain + QStringLiteral("x") : plain;
        };
        text += QStringLiteral("    {\n      \"id\": \"%1\",\n      \"name\": \"item %2\",\n      \"price\": \"%3\",\n"
                               "      \"unit\": \"%4\",\n      \"note\": \"%5\"\n    },\n")
                    .arg(value(QString::number(i)), value(QString::number(i * 7)), value(QString::number(i % 97)),
                         value(QStringLiteral("kg")), value(QStringLiteral("stock")));
    }
    text.chop(2);
    text += QStringLiteral("\n  ]\n}\n");
    return text;
}

void BM_CompareAndMark5MB(benchmark::State &state)
{
    static const QString original = document(false);
    static const QString modified = document(true);
    qsizetype changes = 0;
    double oursMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // The path scans need no change list: they run beside the comparison.
        QFuture<std::optional<QelPathLines>> left =
            QtConcurrent::run([] { return QelStructuredDiffMarks::pathLines(original); });
        QFuture<std::optional<QelPathLines>> right =
            QtConcurrent::run([] { return QelStructuredDiffMarks::pathLines(modified); });
        const auto result = QelDiffModel::compareStructured(original, modified, true, QelDiffCompare::automatic);
        const QList<QelStructuredDiff::Change> list = result.value_or(QList<QelStructuredDiff::Change>{});
        changes = list.size();
        benchmark::DoNotOptimize(QelStructuredDiffMarks::sourceMarks(original, left.result(), list, true));
        benchmark::DoNotOptimize(QelStructuredDiffMarks::sourceMarks(modified, right.result(), list, false));
        oursMs += timer.nsecsElapsed() / 1e6;
    }
    oursMs /= double(state.iterations());
    const QString dir = QDir::tempPath() + QStringLiteral("/quillbox-bench-marks");
    QDir().mkpath(dir);
    for (const auto &[name, text] : {std::pair{QStringLiteral("/a.json"), original}, std::pair{QStringLiteral("/b.json"), modified}}) {
        QFile file(dir + name);
        if (file.open(QIODevice::WriteOnly))
            file.write(text.toUtf8());
    }
    const double peer = QelPeerTime::milliseconds(
        QStringLiteral("cd %1 && jq -S . a.json > a.out && jq -S . b.json > b.out && { diff a.out b.out > d.out; [ $? -le 1 ]; }")
            .arg(dir));
    QDir(dir).removeRecursively();
    state.counters["changes"] = double(changes);
    state.counters["peer_ms"] = peer;
    state.counters["ratio"] = peer > 0 ? peer / oursMs : 0;
    state.SetLabel(QStringLiteral("%1 MB each").arg(original.size() / 1e6, 0, 'f', 1).toStdString());
}

BENCHMARK(BM_CompareAndMark5MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ScreenPaste5MB(benchmark::State &state)
{
    static const QString original = document(false);
    static const QString modified = document(true);
    double worst = 0;
    for (auto _ : state) {
        QelDiffModel model;
        QelStructuredDiffView screen(model);
        screen.resize(1200, 800);
        screen.show();
        QCoreApplication::processEvents();
        QElapsedTimer turn;
        turn.start();
        model.setOriginal(original);
        state.counters["set_original_ms"] = turn.nsecsElapsed() / 1e6;
        worst = std::max(worst, turn.nsecsElapsed() / 1e6);
        QCoreApplication::processEvents();
        turn.start();
        model.setModified(modified);
        state.counters["set_modified_ms"] = turn.nsecsElapsed() / 1e6;
        worst = std::max(worst, turn.nsecsElapsed() / 1e6);
        QElapsedTimer overall;
        overall.start();
        do {
            turn.start();
            // Whether the worst turn came while the comparison was still running.
            const bool comparing = model.work().isWorking();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            const double ms = turn.nsecsElapsed() / 1e6;
            if (ms > worst) {
                worst = ms;
                state.counters["worst_while_comparing"] = comparing ? 1 : 0;
            }
        } while ((model.work().isWorking() || screen.marks()[0].tints.isEmpty() || overall.elapsed() < 300)
                 && overall.elapsed() < 20'000);
        state.counters["changes"] = double(model.result().structured.value_or(QList<QelStructuredDiff::Change>{}).size());
    }
    state.counters["worst_turn_ms"] = worst;
}

BENCHMARK(BM_ScreenPaste5MB)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
