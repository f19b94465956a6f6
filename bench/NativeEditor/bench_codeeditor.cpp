// The code editor on a 20 MB, 400,000-line JSON document: the time to the first coloured
// screen, every step of the background colouring, and keystrokes at the start, the middle and
// the end with a screen that holds the bound string (so each keystroke also pays for the shared
// text). Each keystroke is a real key event followed by a synchronous repaint. Runs on the
// offscreen platform unless one is given.

#include "NativeEditor/CodeEditor.h"
#include "NativeEditor/LineNumberGutter.h"
#include "NativeEditor/ReadOnlyCodeView.h"
#include "NativeEditor/SyntaxHighlighter.h"

#include "DesignSystem/NumberedTextView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>
#include <cstdlib>
#include <ctime>

using namespace NativeEditor;

namespace {

constexpr int lineCount = 400'000;

const QString& document()
{
    static const QString text = [] {
        QString made;
        made.reserve(qsizetype(lineCount) * 52);
        made += u"[\n";
        for (int i = 1; i < lineCount - 1; ++i)
            made += QStringLiteral("  {\"id\": %1, \"name\": \"item %2\", \"v\": -%3.5e2},\n")
                        .arg(i)
                        .arg(i % 977)
                        .arg(i % 89);
        made += u"]";
        return made;
    }();
    return text;
}

EditorConfiguration configuration(bool wraps)
{
    return {.isReadOnly = false, .wrapsLines = wraps, .showsLineNumbers = true, .fontSize = 13,
            .language = EditorLanguage::json};
}

double milliseconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// The main thread's own CPU time: on a shared machine the wall time of a step also holds
// waiting for a processor.
double threadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// An editor inside a screen that hands every edit back. A screen that keeps a copy of the
// bound string makes the next keystroke copy the whole text (the string is shared until then);
// one that only reads it does not.
struct Screen {
    QString model = document();
    qsizetype length = 0;
    CodeEditor editor{model, configuration(true)};
    explicit Screen(bool keepsCopy)
    {
        QObject::connect(&editor, &CodeEditor::textChanged, &editor, [this, keepsCopy](const QString& text) {
            length = text.size();
            if (keepsCopy)
                model = text;
            editor.setText(text);
        });
        if (!keepsCopy)
            model.clear();
        editor.resize(1100, 760);
        editor.show();
        QCoreApplication::processEvents();
        while (editor.highlighter()->isColoringInBackground())
            QCoreApplication::processEvents();
    }
    void repaint() { editor.repaint(); } // the text view and the gutter with it
    void key(int key, const QString& text = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(editor.textView(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(editor.textView(), &release);
    }
};

Screen& screen(bool keepsCopy)
{
    static Screen* reading = nullptr;
    static Screen* keeping = nullptr;
    Screen*& made = keepsCopy ? keeping : reading;
    if (!made)
        made = new Screen(keepsCopy);
    return *made;
}

// From making the editor to its first painted, coloured screen.
void BM_FirstColouredScreen(benchmark::State& state)
{
    const QString& text = document();
    for (auto _ : state) {
        CodeEditor editor(text, configuration(state.range(0) != 0));
        editor.resize(1100, 760);
        editor.show();
        editor.repaint();
        state.PauseTiming();
        editor.hide();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["MB"] = double(text.size()) * 2 / 1e6;
}
BENCHMARK(BM_FirstColouredScreen)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The whole background pass, one event-loop turn at a time: the worst turn is the longest the
// main thread is held by colouring.
void BM_BackgroundColouring(benchmark::State& state)
{
    CodeEditor editor(document(), configuration(true));
    editor.resize(1100, 760);
    editor.show();
    QCoreApplication::processEvents();
    double worst = 0;
    double steps = 0;
    for (auto _ : state) {
        editor.highlighter()->highlight(editor.textView(), EditorLanguage::json);
        while (editor.highlighter()->isColoringInBackground()) {
            QElapsedTimer timer;
            timer.start();
            QCoreApplication::processEvents();
            worst = std::max(worst, milliseconds(timer));
            ++steps;
        }
    }
    state.counters["worst_step_ms"] = worst;
    state.counters["steps"] = steps / double(state.iterations());
}
BENCHMARK(BM_BackgroundColouring)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// One character typed and erased on line `range(0)`, repainted each time; range(1) says whether
// the screen keeps a copy of the text.
void BM_Keystroke(benchmark::State& state)
{
    Screen& s = screen(state.range(1) != 0);
    const qsizetype at = s.editor.textView()->lineStarts()[state.range(0)] + 8;
    s.editor.textView()->setSelectedRange(at, 0);
    s.editor.textView()->ensureCursorVisible();
    s.repaint();
    // One keystroke and its undoing first, so the lines about to change are laid out.
    s.key(Qt::Key_X, QStringLiteral("x"));
    s.key(Qt::Key_Backspace);
    s.repaint();
    bool type = true;
    double worst = 0;
    double worstCpu = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const double cpu = threadCpuMilliseconds();
        if (type)
            s.key(Qt::Key_X, QStringLiteral("x"));
        else
            s.key(Qt::Key_Backspace);
        s.repaint();
        worst = std::max(worst, milliseconds(timer));
        worstCpu = std::max(worstCpu, threadCpuMilliseconds() - cpu);
        type = !type;
    }
    if (!type)
        s.key(Qt::Key_Backspace);
    state.counters["worst_ms"] = worst;
    state.counters["worst_cpu_ms"] = worstCpu;
    if (s.editor.text() != document() || s.length != document().size()
        || s.editor.gutter()->lineStarts().size() != lineCount)
        state.SkipWithError("the text or the gutter drifted");
}
BENCHMARK(BM_Keystroke)->ArgsProduct({{1, lineCount / 2, lineCount - 2}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

// The read-only view of the same document: made and painted, then scrolled in jumps.
void BM_ReadOnlyFirstScreen(benchmark::State& state)
{
    const EditorConfiguration c{.isReadOnly = true, .wrapsLines = state.range(0) != 0, .showsLineNumbers = true,
                                .fontSize = 13, .language = EditorLanguage::json};
    for (auto _ : state) {
        ReadOnlyCodeView view(document(), c);
        view.resize(1100, 760);
        view.show();
        view.viewport()->repaint();
        state.PauseTiming();
        view.hide();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadOnlyFirstScreen)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_ReadOnlyScroll(benchmark::State& state)
{
    static ReadOnlyCodeView* view = [] {
        auto* made = new ReadOnlyCodeView(document(), {.isReadOnly = true, .wrapsLines = true,
                                                       .showsLineNumbers = true, .fontSize = 13,
                                                       .language = EditorLanguage::json});
        made->resize(1100, 760);
        made->show();
        QCoreApplication::processEvents();
        return made;
    }();
    QScrollBar* bar = view->verticalScrollBar();
    int step = 0;
    double worst = 0;
    double worstCpu = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const double cpu = threadCpuMilliseconds();
        bar->setValue(int((qint64(bar->maximum()) * (step++ * 7919 % 1000)) / 1000));
        QCoreApplication::processEvents(); // the paint the jump asked for
        worst = std::max(worst, milliseconds(timer));
        worstCpu = std::max(worstCpu, threadCpuMilliseconds() - cpu);
    }
    state.counters["worst_ms"] = worst;
    state.counters["worst_cpu_ms"] = worstCpu;
}
BENCHMARK(BM_ReadOnlyScroll)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
