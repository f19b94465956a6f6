// The inspection's AI answers without a model file: a local "as yaml" of a 128,000-byte JSON
// beside yq (`yq -y .`) on the same file, and a 4,096-token Markdown answer with tables and
// code streamed through the answer provider into the embedded explanation view, with the
// longest main-thread gap a 1 ms probe saw.

#include "../../tests/Engines/AI/Paste/ScriptedInspectionModel.h"
#include "OffscreenBenchmarkMain.h"
#include "PeerCommand.h"
#include "SampleFile.h"

#include "DesignSystem/FlatScrollBar.h"
#include "Engines/AI/Paste/AppleInspectionAIProvider.h"
#include "WorkspaceFeature/InspectionAIButton/InspectionAIExplanationView.h"
#include "Engines/AI/PasteDirect/InspectionAIDirect.h"

#include <QElapsedTimer>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace WorkspaceFeature;

namespace {

const QuillboxBench::SampleFile &json()
{
    static const QuillboxBench::SampleFile file = [] {
        QByteArray bytes = "[";
        for (int i = 0; bytes.size() < 127'800; ++i)
            bytes += QStringLiteral(R"(%1{"id":%2,"service":"billing-%3","level":"error","message":"card declined for order %2","retries":[1,2,3],"ok":false})")
                         .arg(i ? u","_s : QString())
                         .arg(i)
                         .arg(i % 7)
                         .toUtf8();
        bytes += "]";
        return QuillboxBench::saveSample(bytes, u"entries.json"_s);
    }();
    return file;
}

void BM_LocalAsYAML(benchmark::State &state)
{
    for (auto _ : state) {
        auto answer = InspectionAIDirect::answer(u"as yaml"_s, json().text);
        if (!answer) {
            state.SkipWithError("no local answer");
            break;
        }
        benchmark::DoNotOptimize(answer);
    }
    state.SetBytesProcessed(state.iterations() * json().bytes);
}

void BM_YqAsYAML(benchmark::State &state)
{
    const QString program = QStandardPaths::findExecutable(u"yq"_s);
    if (program.isEmpty()) {
        state.SkipWithError("yq is not installed");
        return;
    }
    for (auto _ : state) {
        const double seconds = QuillboxBench::peerCommandSeconds(program, {u"-y"_s, u"."_s, json().path});
        if (seconds < 0) {
            state.SkipWithError("yq failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
    state.SetBytesProcessed(state.iterations() * json().bytes);
}

// About 4,096 tokens of Markdown (four bytes a token), in prose, tables and code.
QString markdownAnswer()
{
    QString text;
    for (int part = 0; text.size() < 16'384; ++part) {
        text += u"## Part %1\nThe `worker-%1` failed **twice** while reading the *queue*; see below.\n- first retry at 10:0%2\n- second retry\n\n"_s
                    .arg(part)
                    .arg(part % 10);
        text += u"| Step | Result |\n|---|---|\n| parse | ok |\n| commit | `timeout` |\n\n"_s;
        text += u"```python\nfor item in queue:\n    handle(item)  # part %1\n```\n\n"_s.arg(part);
    }
    return text;
}

void BM_StreamIntoExplanationView(benchmark::State &state)
{
    const QString answer = markdownAnswer();
    QStringList snapshots;
    for (qsizetype end = 4; end < answer.size(); end += 4) // one token at a time
        snapshots.append(answer.first(end));
    double longestGap = 0;
    qsizetype delivered = 0;
    for (auto _ : state) {
        auto model = std::make_shared<ScriptedInspectionModel>();
        model->snapshots = snapshots;
        model->snapshotPauseMs = 1; // about 1,000 tokens a second, faster than the 0.5B model runs here
        model->script(HostPlatform::JsonValue(answer));
        InspectionAIRequest request;
        request.source = u"ERROR worker failed\nTraceback (most recent call last):\nValueError: bad"_s;
        request.format = u"Logs"_s;
        request.action = InspectionAIAction::question;
        request.question = u"What happened to the workers?"_s;
        // Hosted as the log-entry detail hosts it: in a scrolling pane the size of a window,
        // with the card's flat scroll bar.
        QScrollArea pane;
        pane.setVerticalScrollBar(new DesignSystem::FlatScrollBar(Qt::Vertical));
        pane.setWidgetResizable(true);
        pane.resize(560, 800);
        auto *hosted = new InspectionAIExplanationView(request, std::make_shared<AppleInspectionAIProvider>(model));
        pane.setWidget(hosted);
        InspectionAIExplanationView &view = *hosted;
        QObject::connect(&view, &InspectionAIExplanationView::stateChanged, [&] { ++delivered; });
        QElapsedTimer gap;
        double longest = 0;
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            longest = std::max(longest, gap.nsecsElapsed() / 1e6);
            gap.restart();
        });
        pane.show();
        gap.start();
        probe.start(1);
        while (view.isLoading())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        probe.stop();
        if (view.response() != answer.trimmed())
            state.SkipWithError("the answer did not arrive whole");
        longestGap = std::max(longestGap, longest);
    }
    state.counters["longest_main_gap_ms"] = longestGap;
    state.counters["view_updates"] = double(delivered) / double(state.iterations());
    state.counters["snapshots"] = double(snapshots.size());
}

} // namespace

BENCHMARK(BM_LocalAsYAML)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_YqAsYAML)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_StreamIntoExplanationView)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

QUILLBOX_OFFSCREEN_BENCHMARK_MAIN();
