// The paste analysis of every YAML shape the generator writes, from the paste to the
// finished report, at 20 MB (and the multi-document stream at 7.5 MB too, the size it was
// first found slow at), beside `yq .` reading the same file in the same run. The ratio
// is yq's time over ours: above 1, we are the faster. Each benchmark is named after its
// shape and size; its label is the report's.

#include "QelShapes.h"

#include "PeerCommand.h"

#include "HostPlatform/LargeBuffers.h"
#include "Engines/Paste/PasteAnalysisWorker.h"

#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>

namespace {

using namespace WorkspaceFeature;

// The largest paste analysed is 20,000,000 bytes; a shape ends on a whole record, a little
// past the size asked for.
constexpr qsizetype kTwentyMB = 19'990'000;

void reportShape(benchmark::State &state, const QuillboxShapes::Shape &shape, qsizetype bytes)
{
    const QByteArray written = shape.generate(bytes, 1);
    const QString text = QString::fromUtf8(written);
    if (PasteAnalysisWorker::limitError(text)) {
        state.SkipWithError("over the paste limit");
        return;
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QString label;
    qint64 nanoseconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto result = PasteAnalysisWorker::run(text, std::nullopt, SQLDialect::automatic, now);
        // What the report hands the pool to free is part of making it.
        QThreadPool::globalInstance()->waitForDone();
        if (!result || !*result || !(*result)->report) {
            state.SkipWithError("no report");
            return;
        }
        nanoseconds += timer.nsecsElapsed();
        label = (*result)->report->label;
        // The card frees a replaced report off the way; so does this, outside the time.
        state.PauseTiming();
        result = {};
        state.ResumeTiming();
    }
    state.SetLabel(label.toStdString());
    state.counters["MB"] = double(written.size()) / 1e6;

    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("shape.yaml")));
    if (!file.open(QIODevice::WriteOnly) || file.write(written) != written.size())
        return;
    file.close();
    const double yq = QuillboxBench::peerCommandSeconds(QStringLiteral("yq"), {QStringLiteral("."), file.fileName()});
    if (yq < 0 || state.iterations() == 0)
        return;
    state.counters["yq ms"] = yq * 1e3;
    state.counters["yq ratio"] = yq * 1e9 * double(state.iterations()) / double(nanoseconds);
}

} // namespace

int main(int argc, char **argv)
{
    HostPlatform::configureAllocator();
    benchmark::Initialize(&argc, argv);
    const auto add = [](const QuillboxShapes::Shape &shape, qsizetype bytes, const char *size) {
        const std::string name = "YAML/" + shape.name.toStdString() + "/" + size;
        benchmark::RegisterBenchmark(name.c_str(), [shape, bytes](benchmark::State &state) { reportShape(state, shape, bytes); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3)
            ->UseRealTime();
    };
    for (const QuillboxShapes::Shape &shape : QuillboxShapes::yamlShapes()) {
        if (shape.name == u"documents-many")
            add(shape, 7'500'000, "7.5MB");
        add(shape, kTwentyMB, "20MB");
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
