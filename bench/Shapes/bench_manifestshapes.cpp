// The Compose and Kubernetes checks of every manifest shape at 5 MB, the size a user's paste
// froze the Compose screen at, from the text to all the screen shows (the check, the service
// tree or table rows, the copy text and the merged file), off the main thread as the screens
// run them, beside `yq .` reading the same file in the same run. The ratio is yq's time over
// ours: above 1, we are the faster. Each label gives the report's counts.

#include "QelShapes.h"

#include "PeerCommand.h"
#include "SampleFile.h"

#include "HostPlatform/LargeBuffers.h"
#include "DesktopWorkspace/Tools/DevOps/QelComposeToolView.h"
#include "DesktopWorkspace/Tools/DevOps/QelKubernetesToolView.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThreadPool>

namespace {

using namespace DesktopWorkspace;

constexpr qsizetype kFiveMB = 5'000'000;

// What a check found, in a few words.
std::string composeLabel(const QelComposeToolView::Checked &checked)
{
    if (const auto *problem = std::get_if<QelDevOpsProblem>(&checked.result))
        return problem->status.toStdString();
    const auto &report = std::get<QelComposeEngine::Report>(checked.result);
    return std::to_string(report.services.size()) + " services, " + std::to_string(checked.tree.size()) + " tree rows, "
           + std::to_string(report.checks.size()) + " checks";
}

std::string kubernetesLabel(const QelKubernetesToolView::Checked &checked)
{
    if (const auto *problem = std::get_if<QelDevOpsProblem>(&checked.result))
        return problem->status.toStdString();
    const auto &report = std::get<QelKubernetesEngine::Report>(checked.result);
    return std::to_string(report.resources.size()) + " resources, " + std::to_string(report.documents) + " documents, "
           + std::to_string(report.checks.size()) + " checks";
}

template<typename Derive, typename Label>
void checkShape(benchmark::State &state, const QuillboxShapes::Shape &shape, Derive derive, Label label)
{
    const QuillboxBench::SampleFile sample = QuillboxBench::saveSample(shape.generate(kFiveMB, 1), shape.reader + u'-' + shape.name);
    std::string found;
    double nanoseconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto checked = derive(sample.text);
        nanoseconds += double(timer.nsecsElapsed());
        state.PauseTiming();
        found = label(checked);
        checked = {};
        QThreadPool::globalInstance()->waitForDone();
        state.ResumeTiming();
    }
    state.SetLabel(found);
    state.counters["MB"] = double(sample.bytes) / 1e6;
    const double yq = QuillboxBench::peerCommandSeconds(QStringLiteral("yq"), {QStringLiteral("."), sample.path});
    if (yq <= 0 || state.iterations() == 0)
        return;
    state.counters["yq ms"] = yq * 1e3;
    state.counters["yq ratio"] = yq * 1e9 * double(state.iterations()) / nanoseconds;
}

} // namespace

int main(int argc, char **argv)
{
    HostPlatform::configureAllocator();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    for (const QuillboxShapes::Shape &shape : QuillboxShapes::composeShapes()) {
        const std::string name = "Compose/" + shape.name.toStdString() + "/5MB";
        benchmark::RegisterBenchmark(name.c_str(), [shape](benchmark::State &state) {
            checkShape(state, shape, &QelComposeToolView::derive, composeLabel);
        })->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
    }
    for (const QuillboxShapes::Shape &shape : QuillboxShapes::kubernetesShapes()) {
        const std::string name = "Kubernetes/" + shape.name.toStdString() + "/5MB";
        benchmark::RegisterBenchmark(name.c_str(), [shape](benchmark::State &state) {
            checkShape(state, shape, &QelKubernetesToolView::derive, kubernetesLabel);
        })->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
