// The OpenAPI tool's engine over a generated 6.5 MB YAML spec of 6,000 paths and 12,000
// operations, and over the same document as JSON: QelAPIEngine.derive of a new text
// revision (reading, line table, search texts, first filter). In the same run
// `yq '.paths | keys | length'` (Debian's yq) reads each file; the counters give its time and
// the ratio of yq's time to ours.

#include "QelPeerTime.h"
#include "QelAPIBenchSpec.h"
#include "DesktopWorkspace/Tools/OpenAPI/QelAPIEngine.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

using namespace DesktopWorkspace;

using namespace DesktopWorkspace::QelAPIBenchSpec;

namespace {

void derive(benchmark::State &state, const QString &text, const char *suffix)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(suffix));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text.toUtf8());
    file.close();
    quint64 revision = 0;
    QelAPIEngine engine;
    double ours = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QelAPIDerived derived = engine.derive({++revision, text, {}, u"All"_qs, std::nullopt});
        ours += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (derived.endpoints.size() != 12000)
            state.SkipWithError("wrong endpoint count");
        benchmark::DoNotOptimize(derived);
    }
    ours /= double(state.iterations());
    const double yq = QelPeerTime::milliseconds(u"yq '.paths | keys | length' '"_qs + path + u"' > /dev/null"_qs);
    state.counters["MB"] = double(text.toUtf8().size()) / 1e6;
    state.counters["ms"] = ours;
    state.counters["yq_ms"] = yq;
    state.counters["yq_ratio"] = yq > 0 ? yq / ours : 0;
    state.SetBytesProcessed(int64_t(state.iterations()) * text.toUtf8().size());
}

void BM_APIDeriveYAML(benchmark::State &state)
{
    derive(state, yamlSpec(), "spec.yaml");
}
void BM_APIDeriveJSON(benchmark::State &state)
{
    derive(state, jsonSpec(), "spec.json");
}

} // namespace

BENCHMARK(BM_APIDeriveYAML)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_APIDeriveJSON)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
