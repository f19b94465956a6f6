// The curl tool screen with a 10 MB pasted command (a copy as cURL with a JSON body): how long
// the main thread is held by the paste, by the longest event-loop turn until the command is
// read, and then by the longest single action of switching through the six tabs, typing a
// character into the command and filtering the Headers tab with the find bar. Large commands
// are read off the main thread; the tables draw only the rows in view.

#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelPaneState.h"
#include "ScreenKit/QelTextArea.h"
#include "DesktopWorkspace/Tools/Curl/QelCurlInspectionView.h"
#include "DesktopWorkspace/Tools/Curl/QelCurlToolView.h"
#include "../OffscreenBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

using namespace DesktopWorkspace;

namespace {

QString command(qsizetype bytes)
{
    QString body = QStringLiteral("[");
    for (int i = 0; body.size() < bytes; ++i)
        body += QStringLiteral("{\"id\":%1,\"name\":\"item-%1\",\"ok\":true},").arg(i);
    body += QStringLiteral("{}]");
    QString text = QStringLiteral("curl 'https://api.example.com/v2/orders?page=2&access_token=abc123' \\\n"
                                  "  -H 'Authorization: Bearer tok_live_1234567890' \\\n");
    for (int i = 0; i < 40; ++i)
        text += QStringLiteral("  -H 'X-Trace-%1: value-%1' \\\n").arg(i);
    return text + QStringLiteral("  -b 'session=9d8f7e6a5b4c' \\\n  --data-raw '") + body + QStringLiteral("' --compressed");
}

double timed(const std::function<void()> &action)
{
    QElapsedTimer timer;
    timer.start();
    action();
    return timer.nsecsElapsed() / 1e6;
}

// Turns the event loop until `done`, returning the longest turn.
double settle(const std::function<bool()> &done)
{
    double longest = 0;
    while (!done())
        longest = std::max(longest, timed([] { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); }));
    longest = std::max(longest, timed([] { QCoreApplication::processEvents(); }));
    return longest;
}

void BM_CurlScreen_10MB(benchmark::State &state)
{
    const QString text = command(10'000'000);
    for (auto _ : state) {
        QelCurlModel model;
        QelCurlToolView view(model);
        view.resize(1400, 900);
        view.show();
        QCoreApplication::processEvents();

        // A paste this long goes to the editor's paste hook, which hands it to the model whole.
        QelTextArea *editorArea = view.editor();
        const double paste = timed([&] {
            if (!editorArea->onPaste || !editorArea->onPaste(text))
                editorArea->setText(text);
        });
        const double read = settle([&] { return !model.isBuilding() && !model.parsed().error; });

        double tabs = 0;
        for (QAbstractButton *button : view.tabButtons()) {
            const double click = timed([&] { button->click(); });
            const double after = settle([] { return true; });
            state.counters[("tab_" + button->objectName().mid(9).toStdString() + "_ms")] = std::max(click, after);
            tabs = std::max({tabs, click, after});
        }

        view.tabButtons().at(2)->click(); // Headers
        settle([] { return true; });
        QelPaneState *pane = view.outputCard()->pane();
        pane->setSearching(true);
        double find = 0;
        for (const QString &query : {QStringLiteral("X"), QStringLiteral("X-Trace-3"), QStringLiteral("value-39"), QString()}) {
            find = std::max(find, timed([&] { pane->setFindQuery(query); }));
            find = std::max(find, settle([] { return true; }));
        }
        pane->setSearching(false);

        QWidget *editor = view.editor()->textView();
        editor->setFocus();
        double typing = 0;
        for (int i = 0; i < 5; ++i) {
            typing = std::max(typing, timed([&] { QTest::keyClick(editor, Qt::Key_Space); }));
            typing = std::max(typing, settle([&] { return !model.isBuilding(); }));
        }

        state.counters["paste_handler_ms"] = paste;
        state.counters["longest_turn_reading_ms"] = read;
        state.counters["longest_tab_switch_ms"] = tabs;
        state.counters["longest_find_ms"] = find;
        state.counters["longest_keystroke_ms"] = typing;
    }
}

// The shared editor alone taking the same text: the part of the paste that is the editor's.
void BM_EditorAlone_SetText10MB(benchmark::State &state)
{
    const QString text = command(10'000'000);
    for (auto _ : state) {
        QelTextArea editor{QelTextArea::Options{}};
        editor.resize(600, 800);
        editor.show();
        QCoreApplication::processEvents();
        state.counters["set_text_ms"] = timed([&] { editor.setText(text); });
        state.counters["longest_turn_after_ms"] = settle([] { return true; });
    }
}


// What the screen asks of the model once a 10 MB command is read, each on its own.
void BM_CurlModel_Pieces10MB(benchmark::State &state)
{
    const QString text = command(10'000'000);
    QelCurlModel model;
    model.setText(text);
    settle([&] { return !model.isBuilding(); });
    for (auto _ : state) {
        for (const auto tab : {QelCurlModel::InspectionTab::params, QelCurlModel::InspectionTab::headers,
                               QelCurlModel::InspectionTab::body, QelCurlModel::InspectionTab::code}) {
            model.setInspectionTab(tab);
            const QString name = QelCurlInspection::title(tab).toLower();
            state.counters[(u"lines_"_qs + name).toStdString()] = timed([&] { model.highlightedLines(tab); });
            state.counters[(u"copy_"_qs + name).toStdString()] = timed([&] { model.copyText(); });
        }
        state.counters["code_ms"] = timed([&] { model.code(); });
        state.counters["body_text_ms"] = timed([&] { model.bodyText(); });
        state.counters["status_ms"] = timed([&] { model.statusLine(); });
        state.counters["auth_ms"] = timed([&] { model.authInfo(); });
        state.counters["auto_headers_ms"] = timed([&] { model.autoHeaders(); });
    }
}

} // namespace

BENCHMARK(BM_CurlModel_Pieces10MB)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_EditorAlone_SetText10MB)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_CurlScreen_10MB)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

QUILLBOX_OFFSCREEN_BENCHMARK_MAIN()
