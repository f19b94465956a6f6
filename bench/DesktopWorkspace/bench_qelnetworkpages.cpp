// 20 MB (400,000 lines) pasted into the HTTP inspector and the webhook page: how long the main
// thread is held by the paste's own handler (the input editor taking the text, measured alone
// in the first benchmark, plus the page handing the text over), the longest event-loop turn
// after it until the result shows, and how long until the result shows. The parse and the
// signature check run off the main thread.

#include "ScreenKit/QelTextArea.h"
#include "DesktopWorkspace/Tools/Network/QelHTTPInspectorView.h"
#include "DesktopWorkspace/Tools/Network/QelWebhookInspectorView.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"
#include "../OffscreenBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

using namespace DesktopWorkspace;

namespace {

QString jsonBody(qsizetype bytes)
{
    QString text = QStringLiteral("[");
    for (int i = 0; text.size() < bytes; ++i)
        text += QStringLiteral("{\"id\":%1,\"name\":\"item-%1\",\"ok\":true},\n").arg(i);
    text += QStringLiteral("{}]");
    return text;
}

// Runs `paste`, then turns the event loop until `shown` holds, recording the longest time the
// main thread was away from the loop.
void measure(benchmark::State &state, const std::function<void()> &paste, const std::function<bool()> &shown)
{
    double longestAfterMs = 0;
    double resultMs = 0;
    double pasteMs = 0;
    for (auto _ : state) {
        QElapsedTimer total;
        total.start();
        QElapsedTimer turn;
        turn.start();
        paste();
        pasteMs = turn.nsecsElapsed() / 1e6;
        while (!shown()) {
            turn.restart();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            longestAfterMs = std::max(longestAfterMs, turn.nsecsElapsed() / 1e6);
        }
        resultMs = total.nsecsElapsed() / 1e6;
    }
    state.counters["longest_turn_after_paste_ms"] = longestAfterMs;
    state.counters["result_ms"] = resultMs;
    state.counters["paste_handler_ms"] = pasteMs;
}

void BM_HTTPPage_Paste20MB(benchmark::State &state)
{
    const QString text = QStringLiteral("HTTP/1.1 200 OK\nContent-Type: application/json\n\n") + jsonBody(20'000'000);
    QelWorkbenchModel model;
    QelHTTPInspectorView view(model);
    view.resize(1200, 800);
    view.show();
    QCoreApplication::processEvents();
    measure(state, [&] { model.setText(text, ToolKind::http); },
            [&] { return std::holds_alternative<QelHTTPInspector::Message>(view.shown().result); });
}

void BM_WebhookPage_Paste20MB(benchmark::State &state)
{
    const QString body = jsonBody(20'000'000);
    QelWorkbenchModel model;
    QelWorkbenchDraft draft;
    draft.secondary = QStringLiteral("X-Hub-Signature-256: sha256=00");
    draft.secret = QStringLiteral("secret");
    model.setDraft(draft, ToolKind::webhook);
    QelWebhookInspectorView view(model);
    view.resize(1200, 800);
    view.show();
    QCoreApplication::processEvents();
    measure(state, [&] { model.setText(body, ToolKind::webhook); },
            [&] { return view.shownCheck().event.has_value(); });
}

// The input editor alone taking the same text: the part of the paste that is the editor's.
void BM_EditorAlone_SetText20MB(benchmark::State &state)
{
    const QString text = QStringLiteral("HTTP/1.1 200 OK\nContent-Type: application/json\n\n") + jsonBody(20'000'000);
    QelTextArea::Options options;
    QelTextArea editor(options);
    editor.resize(600, 800);
    editor.show();
    QCoreApplication::processEvents();
    measure(state, [&] { editor.setText(text); }, [] { return true; });
}

} // namespace

BENCHMARK(BM_EditorAlone_SetText20MB)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_HTTPPage_Paste20MB)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_WebhookPage_Paste20MB)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

QUILLBOX_OFFSCREEN_BENCHMARK_MAIN()
