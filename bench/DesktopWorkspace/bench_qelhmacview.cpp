// The main thread while the HMAC key is typed over a 20 MB message: eight keystrokes into the
// key field, each re-signing the message in the background. A 1 ms timer records the longest
// gap between its ticks ("stall_ms"), from the first keystroke until the page shows the
// signature under the whole key. Run with the input pane open and closed, which tells the
// page's own share from the editor's. "idle_stall_ms" is the same timer's longest gap over
// 400 ms with nothing to do, the share of a busy machine's scheduler.

#include "ScreenKit/QelSecretField.h"
#include "DesktopWorkspace/Tools/Security/QelHMACView.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"

#include "QelGapProbe.h"
#include "../OffscreenBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

using namespace DesktopWorkspace;

namespace {

QString message()
{
    QString out;
    while (out.size() < 20'000'000)
        out += QStringLiteral("{\"event\":\"order.created\",\"id\":\"evt_1001\",\"amount\":4200}\n");
    return out;
}

void BM_HMAC_TypeKeyOver20MB(benchmark::State &state)
{
    const QString text = message();
    const QString key = QStringLiteral("whsec_42");
    // Worked out here, not in the wait below: signing 20 MB would be a stall of the benchmark's own.
    const auto expected = signHMAC({text, key, 0, {}, {}}).signature;
    double stall = 0;
    double idle = 0;
    for (auto _ : state) {
        QelWorkbenchModel model;
        model.setText(text, ToolKind::hmac);
        QelHMACView view(model);
        view.setInputShown(state.range(0) == 1);
        view.resize(1200, 800);
        view.show();
        QCoreApplication::processEvents();
        QLineEdit *field = view.keyField()->lineEdit();
        field->setFocus();
        // The same probe idle first, to tell the machine's own gaps from the page's.
        QuillboxBench::GapProbe probe;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 400)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        probe.tick();
        idle = std::max(idle, probe.worst());
        probe.reset();
        for (qsizetype i = 0; i < key.size(); ++i) {
            QTimer::singleShot(int(i * 40), field, [field, c = key[i]] { QTest::keyClick(field, c.toLatin1()); });
        }
        while (view.isWorking() || model.draft(ToolKind::hmac).secret != key || view.shown().signature != expected)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        probe.tick();
        stall = std::max(stall, probe.worst());
    }
    state.counters["stall_ms"] = stall;
    state.counters["idle_stall_ms"] = idle;
}

} // namespace

BENCHMARK(BM_HMAC_TypeKeyOver20MB)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

QUILLBOX_OFFSCREEN_BENCHMARK_MAIN()
