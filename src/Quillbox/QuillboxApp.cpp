#include "Quillbox/QuillboxApp.h"

#include "HostPlatform/AppProperties.h"
#include "Quillbox/QuillboxLifecycle.h"

#include <QApplication>
#include <QDir>

namespace Quillbox {

int runApplication(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillbox"));
    QApplication::setApplicationVersion(HostPlatform::AppProperties::main().version());
    QApplication::setDesktopFileName(HostPlatform::AppProperties::main().bundleIdentifier());
    // The application stays when its last window closes; the next launch or the menu
    // bar brings the window back, and Quit ends it.
    QApplication::setQuitOnLastWindowClosed(false);

    const QStringList files = QuillboxLifecycle::filesFromArguments(app.arguments().mid(1), QDir::currentPath());
    QuillboxLifecycle lifecycle;
    if (const std::optional<int> exitCode = lifecycle.handOverToRunningCopy(files))
        return *exitCode;
    lifecycle.didFinishLaunching(files);
    return app.exec();
}

} // namespace Quillbox
