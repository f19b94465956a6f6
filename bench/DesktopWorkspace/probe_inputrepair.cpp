// Fixing a 1 MB JSON input by the rules, as a user would feel it: the workspace shell shows
// the JSON formatter with 1 MB of almost-JSON (single quotes, bare names, a trailing comma);
// the fix button is pressed, and the probe notes how long until the "Fixed" banner shows and
// the longest gap of a 1 ms timer from the press on; then, with the banner shown, ten
// keystrokes into a fresh broken input and the gaps while the banner follows them. Run it under
// Xvfb; it prints the figures and exits. Targets: the banner within 200 ms, no gap over 16 ms.

#include "QelBenchShell.h"
#include "QelGapProbe.h"

#include "ScreenKit/QelInputIssueBadge.h"
#include "DesktopWorkspace/Shell/QelInputRepairController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <cstdio>

using namespace DesktopWorkspace;

namespace {

QString megabyteOfAlmostJSON()
{
    QString text = QStringLiteral("[");
    while (text.size() < 990'000)
        text += QStringLiteral("{id: 12345, name: 'Ada', tags: ['a', 'b'], ok: True, note: None},\n");
    text += QStringLiteral("{},]");
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QuillboxBench::Shell shell;
    QelvarWorkspace &workspace = shell.workspace;
    QelvarShellView &view = shell.view;
    if (!shell.show({1200, 800})) {
        std::printf("the window was never shown: nothing measured\n");
        return 1;
    }

    const QString text = megabyteOfAlmostJSON();
    workspace.selectTool(ToolKind::json);
    workspace.json().setText(text);
    const auto fixButton = [&]() -> QelFixWithAIButton * {
        for (QelFixWithAIButton *button : view.findChildren<QelFixWithAIButton *>(QStringLiteral("tool.fixInput"))) {
            if (button->isVisible())
                return button;
        }
        return nullptr;
    };
    QuillboxBench::runUntil([&] { return fixButton() != nullptr; });

    // The same megabyte written into the tool without any repair, for comparison: what the tool
    // itself costs on the main thread when its whole input is replaced.
    {
        QuillboxBench::GapProbe probe;
        workspace.json().setText(text + u' ');
        QuillboxBench::runUntil([] { return true; });
        probe.tick();
        std::printf("the same write without a repair: longest gap %.1f ms (main-thread CPU %.1f ms)\n",
                    probe.worst(), probe.worstCpu());
        std::fflush(stdout);
        workspace.json().setText(text);
        QuillboxBench::runUntil([&] { return fixButton() != nullptr; });
    }

    QelInputRepairController &repair = *view.inputRepair();
    const auto fixed = [&] {
        return repair.state() && std::holds_alternative<QelInputRepairState::Fixed>(repair.state()->value);
    };
    QuillboxBench::GapProbe probe;
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(fixButton(), Qt::LeftButton);
    qint64 bannerMs = -1;
    while (bannerMs < 0 && clock.elapsed() < 10'000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (fixed() && view.findChild<QWidget *>(QStringLiteral("tool.fixInput.banner")))
            bannerMs = clock.elapsed();
    }
    // The tool then formats its fixed megabyte on its own; the gaps of that settle count too.
    QuillboxBench::runUntil([] { return true; });
    probe.tick();
    std::printf("1 MB rules fix: banner after %lld ms; longest gap from the press %.1f ms (main-thread CPU %.1f ms)\n",
                bannerMs, probe.worst(), probe.worstCpu());
    // QELBENCH_GAPS=1: when the longest gap began (CLOCK_MONOTONIC), to find it in a profile.
    if (qEnvironmentVariableIsSet("QELBENCH_GAPS"))
        std::printf("  the gap from the press began at %.6f\n", probe.worstBegan());

    // Typing with the banner shown: each keystroke hands the tool its whole text again, as the
    // editor does; the first one clears the banner.
    probe.reset();
    QString typed = workspace.json().text();
    for (int i = 0; i < 10; ++i) {
        typed += u' ';
        workspace.json().setText(typed);
        QuillboxBench::runUntil([] { return true; });
    }
    probe.tick();
    std::printf("10 keystrokes after the fix: longest gap %.1f ms (main-thread CPU %.1f ms); banner %s\n",
                probe.worst(), probe.worstCpu(), repair.state() ? "still shown" : "cleared");
    if (qEnvironmentVariableIsSet("QELBENCH_GAPS"))
        std::printf("  the typing gap began at %.6f\n", probe.worstBegan());
    return 0;
}
