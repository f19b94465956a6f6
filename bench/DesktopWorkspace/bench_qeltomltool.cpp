// The TOML tool on a 10 MB document of 40,000 array-of-tables elements (no datetimes, which
// tomlq cannot write): formatting it as TOML with the default options and converting it to
// JSON, beside `tomlq .` (Debian's yq) on the same file in the same run. The screen benchmark
// pastes the document into the TOML screen and reports the longest main-thread stall from
// the paste to the shown result (a 1 ms timer probe).

#include "ScreenKit/QelStatus.h"
#include "DesktopWorkspace/Tools/TOML/QelTOMLTool.h"
#include "DesktopWorkspace/Tools/TOML/QelTOMLView.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"
#include "QelGapProbe.h"
#include "QelPeerTime.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

using namespace DesktopWorkspace;

namespace {

constexpr int elements = 40'000;

const QString &sampleText()
{
    static const QString text = [] {
        QString out = u"title = \"Inventory\"\nversion = 3\n\n"_qs;
        out.reserve(10'500'000);
        for (int i = 0; i < elements; ++i) {
            out += QStringLiteral("[[item]]\nid = %1\nname = \"item-%1 in the long inventory list\"\n"
                                  "price = %2\nratio = 1.0\nactive = %3\ntags = [\"alpha\", \"beta\", \"gamma-%4\"]\n"
                                  "description = \"A plain description of item %1 that keeps the document realistic\"\n"
                                  "[item.dims]\nw = %5\nh = 20.5\nunit = \"cm\"\n\n")
                       .arg(i)
                       .arg(i * 0.25 + 0.5)
                       .arg(i % 2 ? u"true"_qs : u"false"_qs)
                       .arg(i % 97)
                       .arg(i % 300);
        }
        return out;
    }();
    return text;
}

QString sampleFile()
{
    static const QString path = [] {
        const QString file = QDir::temp().filePath(u"quillbox-bench-toml.toml"_qs);
        QFile out(file);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            out.write(sampleText().toUtf8());
        return file;
    }();
    return path;
}

QelWorkbenchDraft draftOf(int choice)
{
    QelWorkbenchDraft draft;
    draft.text = sampleText();
    draft.choice = choice;
    return draft;
}

void report(benchmark::State &state)
{
    state.counters["MB"] = sampleText().toUtf8().size() / 1e6;
}

void BM_TOMLToTOML(benchmark::State &state)
{
    const QelWorkbenchDraft draft = draftOf(0);
    for (auto _ : state) {
        const QelTOMLTool::Result result = QelTOMLTool::run(draft);
        if (result.error || result.tables != 2 * elements)
            state.SkipWithError("unexpected result");
        benchmark::DoNotOptimize(result.text.size());
    }
    report(state);
}

void BM_TOMLToJSON(benchmark::State &state)
{
    const QelWorkbenchDraft draft = draftOf(1);
    for (auto _ : state) {
        const QelTOMLTool::Result result = QelTOMLTool::run(draft);
        if (result.error)
            state.SkipWithError("unexpected result");
        benchmark::DoNotOptimize(result.text.size());
    }
    report(state);
}

// tomlq reads the TOML and writes JSON through jq: the peer of both directions.
void BM_TomlqPeer(benchmark::State &state)
{
    const QString command = u"tomlq . '"_qs + sampleFile() + u"' > /dev/null 2>&1"_qs;
    double ms = 0;
    for (auto _ : state) {
        ms = QelPeerTime::milliseconds(command);
        if (ms < 0)
            state.SkipWithError("tomlq is not installed");
        state.SetIterationTime(ms / 1000.0);
    }
    report(state);
}

void BM_TOMLScreenPaste(benchmark::State &state)
{
    double worst = 0, worstCpu = 0, setText = 0;
    const QString &text = sampleText(); // made before the clock starts, when this runs alone
    for (auto _ : state) {
        QelWorkbenchModel model;
        QelTOMLView screen(model);
        screen.resize(1400, 900);
        screen.show();
        QuillboxBench::runUntil([] { return true; });
        QuillboxBench::GapProbe probe;
        probe.reset();
        QElapsedTimer paste;
        paste.start();
        model.setText(text, ToolKind::toml);
        setText = paste.nsecsElapsed() / 1e6;
        QuillboxBench::runUntil([&] { return screen.result() && screen.status()->text() == u"Valid TOML"; });
        worst = probe.worst();
        worstCpu = probe.worstCpu();
    }
    state.counters["worst_turn_ms"] = worst;
    state.counters["worst_turn_cpu_ms"] = worstCpu;
    state.counters["set_text_ms"] = setText;
}

} // namespace

BENCHMARK(BM_TOMLToTOML)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_TOMLToJSON)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_TomlqPeer)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_TOMLScreenPaste)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QFile::remove(sampleFile());
    return 0;
}
