// The main thread's share of the data converter on 20 MB of CSV: the paste reaches the page,
// which asks for the conversion (started on the pool) and shows "Working…"; then the landed
// result is drawn as numbered lines. Each measured step is one turn of the main thread.

#include "ScreenKit/QelStatus.h"
#include "DesktopWorkspace/Tools/Convert/QelDataConverterView.h"
#include "DesktopWorkspace/Tools/Utility/QelUtilityModel.h"
#include "../OffscreenBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

using namespace DesktopWorkspace;

namespace {

QString table(qsizetype bytes, int salt)
{
    QByteArray out("id,sku,name,city,price\n");
    char buffer[160];
    for (int i = 0; out.size() < bytes; ++i) {
        const int n = std::snprintf(buffer, sizeof buffer, "%d,SKU-%07d,\"Item %d, large\",Lisbon,%d.%02d\n", i, i + salt,
                                    i, i % 400, i % 100);
        out.append(buffer, n);
    }
    return QString::fromUtf8(out);
}

// The paste: the page's synchronous reaction to a new 20 MB input, up to "Working…".
void BM_DataConverter_Paste(benchmark::State &state)
{
    QelUtilityModel utility;
    utility.setConvertFrom(ConverterFormat::csv);
    QelDataConverterView view(utility);
    view.resize(1200, 800);
    view.show();
    QCoreApplication::processEvents();
    int salt = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString text = table(20'000'000, ++salt);
        state.ResumeTiming();
        utility.setInput(ToolKind::convert, text);
        QCoreApplication::processEvents();
        state.PauseTiming();
        if (view.status()->text() != QStringLiteral("Working\u2026"))
            state.SkipWithError("the page did not show Working…");
        // Let the conversion land before the next paste.
        while (view.status()->text() == QStringLiteral("Working\u2026"))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        state.ResumeTiming();
    }
}

// The longest single turn of the main thread between the paste and the drawn result.
void BM_DataConverter_LongestTurn(benchmark::State &state)
{
    QelUtilityModel utility;
    utility.setConvertFrom(ConverterFormat::csv);
    QelDataConverterView view(utility);
    view.resize(1200, 800);
    view.show();
    QCoreApplication::processEvents();
    int salt = 0;
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString text = table(20'000'000, ++salt);
        state.ResumeTiming();
        QElapsedTimer turn;
        turn.start();
        utility.setInput(ToolKind::convert, text);
        QCoreApplication::processEvents();
        longest = std::max(longest, double(turn.nsecsElapsed()) / 1e6);
        while (view.status()->text() == QStringLiteral("Working\u2026")) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            turn.restart();
            QCoreApplication::processEvents();
            longest = std::max(longest, double(turn.nsecsElapsed()) / 1e6);
        }
    }
    state.counters["longest_turn_ms"] = longest;
}

} // namespace

BENCHMARK(BM_DataConverter_Paste)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DataConverter_LongestTurn)->Unit(benchmark::kMillisecond)->Iterations(3);

QUILLBOX_OFFSCREEN_BENCHMARK_MAIN()
