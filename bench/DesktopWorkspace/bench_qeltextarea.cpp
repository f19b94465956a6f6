// Paste 20 MB into the input editor offscreen, as 400,000 lines of 50 bytes and as one line (a
// Base64 blob, minified JSON), and report the time until it is shown (paste, layout and the
// first paint), then type 200 characters at its end and report the longest time the main thread
// was busy for one keystroke (the key, the edit, the card's recording of the text and any
// restyle that came due).

#include "ScreenKit/QelClipboard.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelPaneState.h"
#include "ScreenKit/QelTextArea.h"
#include "HostPlatform/UserDefaults.h"
#include "../OffscreenBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <algorithm>

using namespace DesktopWorkspace;

namespace {

constexpr int lineCount = 400'000;
constexpr int lineBytes = 50; // 49 characters and a line feed

class FixedClipboard final : public AppContracts::ClipboardService
{
public:
    QString text;
    // A fresh string per read, as the system clipboard gives.
    std::optional<QString> readString() const override { return QString(text.constData(), text.size()); }
    void writeString(const QString &value) override { text = value; }
    QImage readImage() const override { return {}; }
    QList<QUrl> readFileURLs() const override { return {}; }
};

QString makeLines()
{
    QString text;
    text.reserve(qsizetype(lineCount) * lineBytes);
    for (int i = 0; i < lineCount; ++i) {
        QString line = QStringLiteral("{\"id\": %1, \"name\": \"row\", \"ok\": true}").arg(i);
        line = line.leftJustified(lineBytes - 1, u' ', true);
        text += line;
        text += u'\n';
    }
    return text;
}

QString makeOneLine()
{
    QString text;
    text.reserve(qsizetype(lineCount) * lineBytes);
    const QString chunk = QStringLiteral("QmFzZTY0IGJsb2Igb2YgYSBwYXN0ZWQgaW1hZ2UgZGF0YSAx");
    while (text.size() < qsizetype(lineCount) * lineBytes)
        text += chunk;
    text.truncate(qsizetype(lineCount) * lineBytes);
    return text;
}

void drain()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void BM_PasteAndTypeAtEnd(benchmark::State &state)
{
    static const QString lines = makeLines();
    static const QString oneLine = makeOneLine();
    const QString &pasted = state.range(0) == 0 ? lines : oneLine;
    QTemporaryDir dir;
    HostPlatform::UserDefaults defaults(dir.filePath(QStringLiteral("defaults.ini")));
    FixedClipboard clipboard;
    clipboard.text = pasted;

    double shownSeconds = 0;
    double worstKeyMs = 0;
    double meanKeyMs = 0;
    for (auto _ : state) {
        QWidget window;
        QelPaneState pane(false, nullptr);
        QelEnvironment::set<QelClipboardKey>(&window, &clipboard);
        QelEnvironment::set<QelPaneStateKey>(&window, &pane);
        window.resize(900, 700);
        auto *area = new QelTextArea(QelTextArea::Options{}, defaults, &window);
        area->setGeometry(0, 0, 900, 700);
        window.show();
        drain();

        QElapsedTimer timer;
        timer.start();
        area->textView()->setFocus();
        area->textView()->paste();
        area->textView()->viewport()->repaint();
        drain();
        shownSeconds = timer.nsecsElapsed() / 1e9;
        if (area->text().size() != pasted.size())
            state.SkipWithError(qPrintable(QStringLiteral("the paste did not arrive whole: %1 of %2").arg(area->text().size()).arg(pasted.size())));

        // Typing at the end; each key is timed with everything it sets off on the main thread.
        double total = 0;
        double worst = 0;
        constexpr int keys = 200;
        for (int i = 0; i < keys; ++i) {
            timer.restart();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
            QCoreApplication::sendEvent(area->textView(), &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
            QCoreApplication::sendEvent(area->textView(), &release);
            area->textView()->viewport()->repaint();
            drain();
            const double ms = timer.nsecsElapsed() / 1e6;
            total += ms;
            worst = std::max(worst, ms);
            if (i % 20 == 19) {
                // Let the delayed restyle of a long text come due between bursts, and time it.
                QElapsedTimer idle;
                idle.start();
                while (idle.elapsed() < 170)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                timer.restart();
                drain();
                worst = std::max(worst, timer.nsecsElapsed() / 1e6);
            }
        }
        worstKeyMs = worst;
        meanKeyMs = total / keys;
        if (!area->text().endsWith(QString(keys, u'a')))
            state.SkipWithError("typing did not reach the text");
    }
    state.counters["shown_s"] = shownSeconds;
    state.counters["worst_key_ms"] = worstKeyMs;
    state.counters["mean_key_ms"] = meanKeyMs;
    state.counters["MB"] = double(pasted.size()) / 1e6;
}

BENCHMARK(BM_PasteAndTypeAtEnd)->ArgName("oneLine")->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(2);

} // namespace

QUILLBOX_OFFSCREEN_BENCHMARK_MAIN()
