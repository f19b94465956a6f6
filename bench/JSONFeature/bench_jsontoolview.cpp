// The JSON screen with a 20 MB document: the longest main-thread stall (timer probe) while
// it loads, while a character is typed, while the tree scrolls, on Expand all and on
// selecting a row. Run under a display (Xvfb) for a real window; offscreen works too.

#include "../OffscreenBenchmarkMain.h"
#include "JSONFeature/Tool/JSONOutputPane.h"
#include "JSONFeature/Tool/JSONToolState.h"
#include "JSONFeature/Tool/JSONToolView.h"
#include "JSONFeature/Tool/JSONTreeList.h"

#include "../DesktopWorkspace/QelGapProbe.h"
#include "../DesktopWorkspace/QelSampleRecords.h"

#include "AppContracts/ClipboardService.h"
#include "DesignSystem/NumberedTextView.h"
#include "NativeEditor/CodeEditor.h"

#include <QApplication>
#include <QImage>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTest>

#include <cstdio>

#include <benchmark/benchmark.h>

namespace {

class NoClipboard final : public AppContracts::ClipboardService
{
public:
    std::optional<QString> readString() const override { return std::nullopt; }
    void writeString(const QString &) override {}
    QImage readImage() const override { return {}; }
    QList<QUrl> readFileURLs() const override { return {}; }
};

// The longest gap and the longest stretch of the main thread's own CPU time until the state
// has settled; on a loaded machine the gap also holds time spent waiting for a processor.
std::pair<double, double> settle(JSONFeature::JSONToolState &state)
{
    QuillboxBench::GapProbe probe;
    while (state.isParsing() || state.isSearching())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    probe.tick();
    return {probe.worst(), probe.worstCpu()};
}

void BM_TwentyMegabyteDocument(benchmark::State &bench)
{
    const QString text = QString::fromUtf8(DesktopWorkspace::QelSampleRecords::make(86'000));
    for (auto _ : bench) {
        JSONFeature::JSONToolState state;
        NoClipboard clipboard;
        JSONFeature::JSONToolView view(state, clipboard, {}, QString());
        view.resize(1200, 800);
        view.show();
        QuillboxBench::runUntil([] { return true; });

        {
            QElapsedTimer editor;
            editor.start();
            view.editor()->setText(text); // the shared editor taking the text, apart from the screen's work
            bench.counters["editor_set_text_ms"] = double(editor.nsecsElapsed()) / 1e6;
        }
        view.setInput(text);
        const auto [loadStall, loadCpu] = settle(state);
        bench.counters["load_stall_ms"] = loadStall;
        bench.counters["load_stall_cpu_ms"] = loadCpu;
        {
            // A keystroke in the editor: a space before the document.
            QWidget *editor = view.editor()->textView()->viewport();
            view.editor()->textView()->setFocus();
            QuillboxBench::GapProbe probe;
            QTest::keyClick(editor, Qt::Key_Space);
            QuillboxBench::runUntil([&] { return !state.isParsing(); });
            probe.tick();
            bench.counters["typing_stall_ms"] = probe.worst();
            bench.counters["typing_stall_cpu_ms"] = probe.worstCpu();
            std::fprintf(stderr, "typing stall began at %.4f s\n", probe.worstBegan());
        }
        JSONFeature::JSONTreeList *tree = view.outputPane()->tree();
        {
            QuillboxBench::GapProbe probe;
            for (int step = 0; step < 50; ++step) {
                tree->verticalScrollBar()->setValue(tree->verticalScrollBar()->value() + 400);
                QCoreApplication::processEvents();
            }
            probe.tick();
            bench.counters["scroll_stall_ms"] = probe.worst();
            bench.counters["scroll_stall_cpu_ms"] = probe.worstCpu();
        }
        {
            QuillboxBench::GapProbe probe;
            state.expandAll();
            QuillboxBench::runUntil([] { return true; });
            probe.tick();
            bench.counters["expand_all_stall_ms"] = probe.worst();
            bench.counters["expand_all_stall_cpu_ms"] = probe.worstCpu();
            bench.counters["rows_after_expand_all"] = double(state.visibleRows().size());
        }
        {
            QuillboxBench::GapProbe probe;
            tree->verticalScrollBar()->setValue(tree->verticalScrollBar()->maximum() / 2);
            QCoreApplication::processEvents();
            state.toggle(state.visibleRows().at(state.visibleRows().size() / 2));
            QuillboxBench::runUntil([] { return true; });
            probe.tick();
            bench.counters["select_stall_ms"] = probe.worst();
            bench.counters["select_stall_cpu_ms"] = probe.worstCpu();
        }
        bench.counters["input_MB"] = double(text.toUtf8().size()) / 1e6;
    }
}

} // namespace

BENCHMARK(BM_TwentyMegabyteDocument)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

QUILLBOX_WIDGET_BENCHMARK_MAIN();
