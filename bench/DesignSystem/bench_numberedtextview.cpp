// Typing and scrolling in the line-numbered text view holding a 20 MB, 400,000-line text (log
// lines of JSON with a CR LF every tenth line, a few no-break spaces), the size of a large
// paste. Each keystroke is a real key event through the view (the text edited, the line table
// updated, the edited line laid out again) followed by a synchronous repaint of what is on
// screen, so the time is what the user waits for. Runs on the offscreen platform unless one is
// given.

#include "DesignSystem/NumberedTextView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QScrollBar>

#include <cstdlib>
#include <memory>

using namespace DesignSystem;

namespace {

constexpr int lineCount = 400'000;

QString makeText(char16_t variant)
{
    QString text;
    text.reserve(lineCount * 52);
    for (int i = 0; i < lineCount; ++i) {
        text += QStringLiteral("{\"ts\":%1,\"level\":\"info\",\"msg\":\"req\u00A0%2\",\"v\":%3}")
                    .arg(1700000000 + i)
                    .arg(QChar(variant))
                    .arg(i % 997);
        text += (i % 10 == 9) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    }
    return text;
}

const QString& textA()
{
    static const QString text = makeText(u'a');
    return text;
}

const QString& textB()
{
    static const QString text = makeText(u'b');
    return text;
}

struct Fixture {
    NumberedTextView view;
    explicit Fixture(bool wraps)
    {
        view.resize(1100, 760);
        view.setLineWrapMode(wraps ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        view.show();
        view.setText(textA());
        QCoreApplication::processEvents();
    }
    void repaint()
    {
        view.viewport()->repaint();
        view.repaint();
    }
    void key(int key, const QString& text = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(&view, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(&view, &release);
    }
};

// One view per wrap mode, each set up once and kept for the process.
Fixture& fixture(bool wraps = true)
{
    static Fixture* wrapping = nullptr;
    static Fixture* plain = nullptr;
    Fixture*& f = wraps ? wrapping : plain;
    if (!f)
        f = new Fixture(wraps);
    return *f;
}

void BM_SetText(benchmark::State& state)
{
    NumberedTextView view;
    view.resize(1100, 760);
    view.show();
    bool flip = false;
    for (auto _ : state) {
        view.setText(flip ? textB() : textA());
        view.viewport()->repaint();
        flip = !flip;
    }
    state.counters["MB"] = double(textA().size()) * 2 / 1e6; // UTF-16 bytes
    state.counters["lines"] = view.lineCount();
}
BENCHMARK(BM_SetText)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();

// One character typed and then erased, at the start, the middle or the end of the text, in a
// wrapping view (range 1) and a non-wrapping one (range 0). The lines chosen are not the widest:
// typing in the widest line of a non-wrapping view makes Qt's plain-text layout measure every
// line again on each erase (BM_KeystrokeWidestLine).
void BM_Keystroke(benchmark::State& state)
{
    Fixture& f = fixture(state.range(1) != 0);
    const int line = int(state.range(0));
    f.view.setSelectedRange(f.view.lineStarts()[line] + 5, 0);
    f.view.ensureCursorVisible();
    f.repaint();
    bool type = true;
    for (auto _ : state) {
        if (type)
            f.key(Qt::Key_X, QStringLiteral("x"));
        else
            f.key(Qt::Key_Backspace);
        f.repaint();
        type = !type;
    }
    if (!type)
        f.key(Qt::Key_Backspace);
    state.counters["line"] = line + 1;
    if (f.view.text() != textA())
        state.SkipWithError("the text drifted");
}
BENCHMARK(BM_Keystroke)
    ->ArgsProduct({{0, 199400, 399797}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_KeystrokeWidestLine(benchmark::State& state)
{
    Fixture& f = fixture(false);
    const int line = 996; // "v":996, among the widest
    f.view.setSelectedRange(f.view.lineStarts()[line] + 5, 0);
    f.view.ensureCursorVisible();
    bool type = true;
    for (auto _ : state) {
        f.key(type ? Qt::Key_X : Qt::Key_Backspace, type ? QStringLiteral("x") : QString());
        f.repaint();
        type = !type;
    }
    if (!type)
        f.key(Qt::Key_Backspace);
}
BENCHMARK(BM_KeystrokeWidestLine)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with a caller's model holding a copy of the text (the binding), so every keystroke
// also detaches the shared string.
void BM_KeystrokeWithBoundModel(benchmark::State& state)
{
    Fixture& f = fixture();
    QString model = f.view.text();
    auto connection = QObject::connect(&f.view, &NumberedTextView::modelTextChanged, [&] { model = f.view.text(); });
    f.view.setSelectedRange(f.view.lineStarts()[199400] + 5, 0);
    f.view.ensureCursorVisible();
    bool type = true;
    for (auto _ : state) {
        if (type)
            f.key(Qt::Key_X, QStringLiteral("x"));
        else
            f.key(Qt::Key_Backspace);
        f.repaint();
        type = !type;
    }
    QObject::disconnect(connection);
    if (!type)
        f.key(Qt::Key_Backspace);
}
BENCHMARK(BM_KeystrokeWithBoundModel)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReturnKey(benchmark::State& state)
{
    Fixture& f = fixture();
    f.view.setSelectedRange(f.view.lineStarts()[199400] + 5, 0);
    f.view.ensureCursorVisible();
    bool type = true;
    for (auto _ : state) {
        f.key(type ? Qt::Key_Return : Qt::Key_Backspace, type ? QStringLiteral("\r") : QString());
        f.repaint();
        type = !type;
    }
    if (!type)
        f.key(Qt::Key_Backspace);
}
BENCHMARK(BM_ReturnKey)->Unit(benchmark::kMillisecond)->UseRealTime();

// Jumps to random places (a scroll-bar drag) and small steps (a wheel), each repainted.
void BM_ScrollJump(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0) != 0);
    QScrollBar* bar = f.view.verticalScrollBar();
    QRandomGenerator random(7);
    for (auto _ : state) {
        bar->setValue(random.bounded(bar->maximum() + 1));
        f.repaint();
    }
}
BENCHMARK(BM_ScrollJump)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScrollStep(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0) != 0);
    QScrollBar* bar = f.view.verticalScrollBar();
    bar->setValue(bar->maximum() / 3);
    for (auto _ : state) {
        bar->setValue(bar->value() + 3);
        f.repaint();
    }
}
BENCHMARK(BM_ScrollStep)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// Colouring one chunk of 65,536 units, as the highlighter does between yields.
void BM_ColourChunk(benchmark::State& state)
{
    Fixture& f = fixture();
    QTextCharFormat key;
    key.setForeground(QColor(0x0B, 0x5C, 0xAD));
    QTextCharFormat number;
    number.setForeground(QColor(0xB3, 0x5A, 0x00));
    const qsizetype start = f.view.lineStarts()[lineCount / 2];
    QList<NumberedTextView::FormatRun> runs;
    for (qsizetype line = lineCount / 2; f.view.lineStarts()[line] < start + 65536; ++line) {
        const qsizetype s = f.view.lineStarts()[line];
        runs.append({s + 1, 4, key});
        runs.append({s + 6, 10, number});
    }
    for (auto _ : state) {
        f.view.setFormatRuns(start, 65536, runs);
        f.repaint();
    }
    state.counters["runs"] = double(runs.size());
}
BENCHMARK(BM_ColourChunk)->Unit(benchmark::kMillisecond)->UseRealTime();

// One long line (minified JSON of 1,000,000 units): each keystroke lays the whole line out
// again, which is Qt's plain-text layout working per block.
void BM_KeystrokeOneLongLine(benchmark::State& state)
{
    NumberedTextView view;
    view.resize(1100, 760);
    view.setLineWrapMode(state.range(0) != 0 ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    view.show();
    QString line;
    while (line.size() < 1'000'000)
        line += QStringLiteral("{\"id\":12345,\"name\":\"item\",\"ok\":true},");
    view.setText(line);
    view.setSelectedRange(500'000, 0);
    view.ensureCursorVisible();
    bool type = true;
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, type ? Qt::Key_X : Qt::Key_Backspace, Qt::NoModifier,
                        type ? QStringLiteral("x") : QString());
        QApplication::sendEvent(&view, &press);
        view.viewport()->repaint();
        type = !type;
    }
    state.counters["units"] = double(line.size());
}
BENCHMARK(BM_KeystrokeOneLongLine)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
