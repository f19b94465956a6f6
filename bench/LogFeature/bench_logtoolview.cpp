// The log screen with a 20 MB log: the longest main-thread stall (timer probe) from its paste
// until it has loaded (and the paste call alone), while a character is typed, while the table
// scrolls and on selecting a row. Run under a display (Xvfb) for a real window; offscreen works
// too.

#include "../OffscreenBenchmarkMain.h"
#include "LogFeature/Tool/LogEntryTable.h"
#include "LogFeature/Tool/LogToolState.h"
#include "LogFeature/Tool/LogToolView.h"

#include "../DesktopWorkspace/QelGapProbe.h"
#include "LogBenchLog.h"

#include "AppContracts/ClipboardService.h"
#include "DesignSystem/NumberedTextView.h"
#include "NativeEditor/CodeEditor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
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

void BM_TwentyMegabyteLog(benchmark::State &bench)
{
    const QString text = QString::fromUtf8(LogBench::generate(100'000));
    for (auto _ : bench) {
        LogFeature::LogToolState state;
        NoClipboard clipboard;
        LogFeature::LogToolView view(state, clipboard);
        view.resize(1200, 800);
        view.show();
        QuillboxBench::runUntil([] { return true; });
        {
            // The gap from the paste itself, and the longest stretch of the main thread's own
            // CPU time (a gap on a loaded machine also holds time spent waiting for a processor).
            QuillboxBench::GapProbe probe;
            QElapsedTimer paste;
            paste.start();
            const double pasteCpu = QuillboxBench::threadCpuMs();
            view.setInput(text);
            // The paste call alone.
            bench.counters["paste_ms"] = double(paste.nsecsElapsed()) / 1e6;
            bench.counters["paste_cpu_ms"] = QuillboxBench::threadCpuMs() - pasteCpu;
            // Until the published rows are laid out and painted too, which would otherwise fall
            // to the typing below.
            QuillboxBench::runUntil([&] { return !state.isParsing() && !state.isFiltering(); });
            probe.tick();
            bench.counters["load_stall_ms"] = probe.worst();
            bench.counters["load_stall_cpu_ms"] = probe.worstCpu();
            std::fprintf(stderr, "load stall began at %.4f s\n", probe.worstBegan());
        }
        {
            view.editor()->textView()->setFocus();
            QuillboxBench::GapProbe probe;
            QTest::keyClick(view.editor()->textView()->viewport(), Qt::Key_Space);
            QuillboxBench::runUntil([&] { return !state.isParsing() && !state.isFiltering(); });
            probe.tick();
            bench.counters["typing_stall_ms"] = probe.worst();
            bench.counters["typing_stall_cpu_ms"] = probe.worstCpu();
            std::fprintf(stderr, "typing stall began at %.4f s\n", probe.worstBegan());
        }
        LogFeature::LogEntryTable *table = view.table();
        {
            QuillboxBench::GapProbe probe;
            for (int step = 0; step < 50; ++step) {
                table->verticalScrollBar()->setValue(table->verticalScrollBar()->value() + 4000);
                QCoreApplication::processEvents();
            }
            probe.tick();
            bench.counters["scroll_stall_ms"] = probe.worst();
            bench.counters["scroll_stall_cpu_ms"] = probe.worstCpu();
        }
        {
            QuillboxBench::GapProbe probe;
            state.setSelectedID(state.visibleRows().at(state.visibleRows().size() / 2).id);
            QuillboxBench::runUntil([] { return true; });
            probe.tick();
            bench.counters["select_stall_ms"] = probe.worst();
            bench.counters["select_stall_cpu_ms"] = probe.worstCpu();
        }
        {
            QuillboxBench::GapProbe probe;
            state.setSearch(QStringLiteral("timeout"));
            QuillboxBench::runUntil([&] { return !state.isFiltering(); });
            probe.tick();
            bench.counters["search_stall_ms"] = probe.worst();
            bench.counters["search_stall_cpu_ms"] = probe.worstCpu();
        }
        bench.counters["rows"] = double(state.snapshot().rows.size());
        bench.counters["input_MB"] = double(text.toUtf8().size()) / 1e6;
    }
}

} // namespace

BENCHMARK(BM_TwentyMegabyteLog)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

QUILLBOX_WIDGET_BENCHMARK_MAIN();
