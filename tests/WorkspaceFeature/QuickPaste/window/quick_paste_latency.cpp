// Under an X display: the Quick Paste shortcut pressed through XTEST (xdotool), from the key to
// the panel on screen, warm; the main thread's longest stall while the panel shows and hides;
// and a 1 MB JSON on the clipboard, from the key to its report drawn. The clipboard is owned
// by xclip, as it would be by another application.

#include "../../Paste/window/MainThreadProbe.h"

#include "WorkspaceFeature/QuickPaste/QuickPasteContent.h"
#include "WorkspaceFeature/QuickPaste/QuickPasteController.h"
#include "WorkspaceFeature/QuickPaste/QuickPastePanel.h"
#include "WorkspaceFeature/Paste/PasteCard.h"
#include "WorkspaceFeature/Paste/Session/PasteSession.h"

#include "FilePlatform/SystemClipboardService.h"
#include "HostPlatform/UserDefaults.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <cstdio>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

namespace {

void ownClipboard(const QByteArray &text)
{
    QProcess xclip;
    xclip.start(u"xclip"_s, {u"-selection"_s, u"clipboard"_s});
    xclip.waitForStarted();
    xclip.write(text);
    // xclip reads its input up to the end, so without this it would not take the selection and the
    // wait below would run into its timeout.
    xclip.closeWriteChannel();
    xclip.waitForFinished(); // xclip forks to serve the selection and returns
}

// Detached, so the main thread goes back to its event loop while xdotool runs. The start of that
// process is therefore part of the measured times.
void pressShortcut()
{
    QProcess::startDetached(u"xdotool"_s, {u"key"_s, u"alt+space"_s});
}

// Builds an array one record per line until the text reaches 1,000,000 bytes, so it overshoots
// slightly. Record 20, for example, is active (20 % 3 is 2) with score 39 (140 % 101).
QByteArray megabyteJSON()
{
    QByteArray text = "[\n";
    for (int i = 0; text.size() < 1'000'000; ++i)
        text += "  {\"id\": " + QByteArray::number(i) + ", \"name\": \"user " + QByteArray::number(i)
              + "\", \"active\": " + (i % 3 ? "true" : "false") + ", \"score\": " + QByteArray::number(i * 7 % 101)
              + "},\n";
    // The last record has no trailing comma, which keeps the array valid JSON.
    text += "  {\"id\": -1}\n]\n";
    return text;
}

// There may be no panel before the first show, hence the null checks. isVisible() turns true
// before the window system has put the window up; isExposed() covers that part.
bool shown(const QuickPasteController &controller)
{
    const QuickPastePanel *panel = controller.panel();
    return panel && panel->isVisible() && panel->windowHandle() && panel->windowHandle()->isExposed();
}

} // namespace

// Exits with 1 if the shortcut cannot be registered, 2 if the panel fails to appear within 5 s,
// and 3 if the large report takes over 10 s.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir folder;
    HostPlatform::UserDefaults defaults(folder.filePath(u"defaults.ini"_s));
    FilePlatform::SystemClipboardService clipboard;
    QuickPasteController controller({&defaults, &clipboard, nullptr});
    controller.install();
    if (controller.registration(QuickPasteController::clipboardSlot) != HostPlatform::GlobalHotKeyStatus::registered) {
        std::fputs("Alt+Space could not be registered on this display\n", stderr);
        return 1;
    }

    ownClipboard(R"({"name":"quillbox","items":[1,2,3]})");
    QList<double> toPanel;
    double worstShow = 0;
    double worstHide = 0;
    Probe probe;
    for (int run = 0; run < 6; ++run) {
        QElapsedTimer clock;
        probe.start();
        clock.start();
        pressShortcut();
        // Runs the event loop while it polls, so the hot key can be handled; the reading is as
        // coarse as the polling.
        if (!QTest::qWaitFor([&] { return shown(controller); }, 5000))
            return 2;
        // Read before the 30 ms wait, which is there only to let the probe see work that follows
        // the show.
        const double elapsed = double(clock.nsecsElapsed()) / 1e6;
        QTest::qWait(30);
        const double showStall = probe.stop();
        probe.start();
        controller.hide();
        QTest::qWait(30);
        const double hideStall = probe.stop();
        if (run == 0)
            continue; // the first show makes the panel
        toPanel.append(elapsed);
        worstShow = std::max(worstShow, showStall);
        worstHide = std::max(worstHide, hideStall);
    }
    std::sort(toPanel.begin(), toPanel.end());
    // Six runs less the first leave five, so after sorting index 2 is the median and the last
    // entry the worst.
    std::printf("key to panel (warm, %lld runs): median %.1f ms, worst %.1f ms\n", qsizetype(toPanel.size()),
                toPanel[toPanel.size() / 2], toPanel.back());
    std::printf("longest main-thread stall: showing with the report %.1f ms, hiding %.1f ms\n", worstShow, worstHide);

    // The panel alone, without a report to build: the empty panel's shortcut.
    double worstEmpty = 0;
    for (int run = 0; run < 5; ++run) {
        // Called directly rather than by the key, so neither xdotool nor the clipboard text plays
        // a part in this stall.
        probe.start();
        controller.showEmpty();
        if (!QTest::qWaitFor([&] { return shown(controller); }, 5000))
            return 2;
        QTest::qWait(30);
        worstEmpty = std::max(worstEmpty, probe.stop());
        controller.hide();
        QTest::qWait(30);
    }
    std::printf("longest main-thread stall: showing the empty panel %.1f ms\n", worstEmpty);

    // Times a run of xdotool that presses nothing, to show how much of the key-to-panel figure may
    // be process start.
    QElapsedTimer spawn;
    spawn.start();
    QProcess xdotool;
    xdotool.start(u"xdotool"_s, {u"version"_s});
    xdotool.waitForFinished();
    std::printf("(of which starting xdotool alone: %.1f ms)\n", double(spawn.nsecsElapsed()) / 1e6);

    const QByteArray json = megabyteJSON();
    ownClipboard(json);
    QList<double> toReport;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer clock;
        clock.start();
        pressShortcut();
        // Both are needed: a report may exist before the panel is exposed, and the panel may be up
        // while the report is still being built.
        if (!QTest::qWaitFor([&] { return controller.session().report().has_value() && shown(controller); }, 10000))
            return 3;
        QCoreApplication::processEvents(); // the report's layout and paint
        // repaint() paints at once, where update() would only queue it, so drawing falls inside
        // the measured time.
        controller.content()->card()->repaint();
        toReport.append(double(clock.nsecsElapsed()) / 1e6);
        controller.hide();
        QTest::qWait(50);
    }
    std::sort(toReport.begin(), toReport.end());
    std::printf("key to 1 MB JSON report drawn (%lld runs): median %.1f ms, worst %.1f ms\n",
                qsizetype(toReport.size()), toReport[toReport.size() / 2], toReport.back());
    return 0;
}
