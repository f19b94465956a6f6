// The AI fix panel over a fix of 1,000 recognised words (2,000 tokens on each side, the word
// diff's bound), five of them changed: building the panel with its word count, and pressing
// "Show changes" until the comparison is painted. Each is one uninterrupted stretch of main-
// thread work, to hold against the 16 ms of a frame.

#include "WorkspaceFeature/OCRAIFix/Views/OCRAIFixPanel.h"

#include "../../OffscreenBenchmarkMain.h"
#include "../../../tests/WorkspaceFeature/Paste/Session/OCRSessionFixture.h"

#include <QAbstractButton>

namespace {

using namespace WorkspaceFeature;

QString words(bool fixed)
{
    QString text;
    for (int index = 0; index < 1000; ++index) {
        QString word = u"v%1"_qs.arg(index * 7 % 331);
        if (!fixed && index % 200 == 11)
            word += u"l"_qs;
        text += word + (index % 10 == 9 ? u"\n"_qs : u" "_qs);
    }
    return text;
}

OCRSessionFixture &fixedSession()
{
    static OCRSessionFixture fixture;
    static const bool ready = [] {
        OCRRecognition read;
        read.text = words(false);
        if (!fixture.recognize(read))
            return false;
        fixture.startFix();
        return fixture.answerFix(PasteAIFixResult{words(true), {}, true});
    }();
    Q_UNUSED(ready);
    return fixture;
}

void BM_PanelWithWordCount(benchmark::State &state)
{
    OCRSessionFixture &f = fixedSession();
    for (auto _ : state) {
        OCRAIFixPanel panel(f.session);
        panel.resize(700, 80);
        benchmark::DoNotOptimize(panel.grab().width());
    }
}

void BM_ShowChanges(benchmark::State &state)
{
    OCRSessionFixture &f = fixedSession();
    for (auto _ : state) {
        state.PauseTiming();
        auto *panel = new OCRAIFixPanel(f.session);
        panel->resize(700, 80);
        panel->show();
        QCoreApplication::processEvents();
        auto *diff = panel->findChild<QAbstractButton *>(u"ai.fix.diff"_qs);
        state.ResumeTiming();
        diff->click();
        panel->adjustSize();
        benchmark::DoNotOptimize(panel->grab().height());
        state.PauseTiming();
        delete panel;
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_PanelWithWordCount)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_ShowChanges)->Unit(benchmark::kMillisecond)->MinTime(1);

QUILLBOX_OFFSCREEN_BENCHMARK_MAIN()
