#include "Quillbox/QuillboxApp.h"
#include "Quillbox/QuillboxInstanceChannel.h"

#include "DesignSystem/QuillboxIconArtwork.h"
#include "Engines/Paste/SQLInspection.h"
#include "Engines/Regex/QelJSRegex.h"
#include "Engines/Secrets/QelSecretFinder.h"
#include "HostPlatform/AppProperties.h"
#include "HostPlatform/DesktopEntry.h"
#include "HostPlatform/LocalModel/LocalModel.h"
#include "HostPlatform/LoginItem.h"
#include "HostPlatform/NodeRuntime.h"
#include "Quillbox/QuillboxLifecycle.h"

#include <QApplication>
#include <QDir>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace Quillbox {

namespace {

// The applications menu and the autostart entry start the copy that runs now, so a build
// started from its own folder needs no install step. A failure costs only the menu entry.
void registerWithDesktop()
{
    const auto icons = DesignSystem::QuillboxIconArtwork::desktopIcons();
    for (const auto &written : {HostPlatform::DesktopEntry::mainApp().install(icons), HostPlatform::LoginItem::mainApp().refresh()}) {
        if (!written)
            std::fprintf(stderr, "%s\n", qPrintable(written.error()));
    }
}

// The first SQL paste of a session would wait half a second or more for Node to start and
// load the SQL parser. Once the launch is done and the window shown, that happens on a
// thread of its own, so the first paste finds the inspection ready.
void prepareSQLInspectionWhenIdle(QApplication &app)
{
    constexpr int idleAfterLaunchMs = 1000;
    QTimer::singleShot(idleAfterLaunchMs, &app, [&app] {
        QThread *thread = QThread::create([] { WorkspaceFeature::SQLInspectionPool::shared().prepare(); });
        QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        // The shared pool outlives the event loop only briefly: let the start finish first.
        QObject::connect(&app, &QCoreApplication::aboutToQuit, thread, [thread] { thread->wait(); });
        thread->start(QThread::LowPriority);
    });
}

} // namespace

int runApplication(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillbox"));
    QApplication::setApplicationVersion(HostPlatform::AppProperties::main().version());
    QApplication::setDesktopFileName(HostPlatform::AppProperties::main().bundleIdentifier());
    // The application stays when its last window closes; the next launch or the menu
    // bar brings the window back, and Quit ends it.
    QApplication::setQuitOnLastWindowClosed(false);
    // Each screen masks what it sends to the model; this last pass over every request catches
    // a screen that did not, with the Secret Scanner's own detector.
    HostPlatform::LocalModel::setOutgoingMask(
        [](const QString &text) { return DesktopWorkspace::QelSecretFinder::maskedForAI(text); });

    const QuillboxInstanceChannel::Request request =
        QuillboxLifecycle::requestFromArguments(app.arguments().mid(1), QDir::currentPath());
    QuillboxLifecycle lifecycle;
    if (const std::optional<int> exitCode = lifecycle.handOverToRunningCopy(request))
        return *exitCode;
    registerWithDesktop();
    lifecycle.didFinishLaunching(request);
    prepareSQLInspectionWhenIdle(app);
    return app.exec();
}

int checkInstall(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::printf("files from: %s\n", HostPlatform::runsFromBuildTree() ? "the source tree" : "beside the program");
    std::printf("node: %s\n", qPrintable(HostPlatform::nodeProgram()));
    std::printf("workers: %s\n", qPrintable(HostPlatform::javaScriptWorkerScript(u"worker.mjs")));
    std::printf("npm packages: %s\n", qPrintable(HostPlatform::nodePackagesFolder()));
    if (const auto problem = HostPlatform::nodeProblem()) {
        std::fprintf(stderr, "%s\n", qPrintable(*problem));
        return 1;
    }
    const QString expected = QStringLiteral("a#b#c#");
    const auto result = DesktopWorkspace::QelJSRegex().evaluate(QStringLiteral("\\d+"), QStringLiteral("g"),
                                                                 QStringLiteral("a1b22c333"), QStringLiteral("#"));
    if (result.error || result.replaced != expected) {
        std::fprintf(stderr, "The regex worker did not answer: %s\n",
                     qPrintable(result.error.value_or(QStringLiteral("it gave ") + result.replaced)));
        return 1;
    }
    std::printf("regex worker: %lld matches, replaced: %s\n", qlonglong(result.matches.size()), qPrintable(result.replaced));
    return 0;
}

} // namespace Quillbox
