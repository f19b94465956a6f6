#include "Quillbox/QuillboxApp.h"
#include "Quillbox/QuillboxInstanceChannel.h"

#include "DesignSystem/QuillboxIconArtwork.h"
#include "HostPlatform/AppProperties.h"
#include "HostPlatform/DesktopEntry.h"
#include "HostPlatform/LoginItem.h"
#include "Quillbox/QuillboxLifecycle.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

namespace Quillbox {

namespace {

// The applications menu and the autostart entry start the copy that runs now, so a build
// started from its own folder needs no install step. A failure costs only the menu entry.
void registerWithDesktop()
{
    using HostPlatform::DesktopEntry;
    QList<DesktopEntry::IconImage> icons;
    for (const int edge : {16, 24, 32, 48, 64, 128, 256, 512}) {
        const QString size = QString::number(edge) + u'x' + QString::number(edge);
        icons.append({size, QStringLiteral("png"), DesignSystem::QuillboxIconArtwork::png(edge)});
    }
    icons.append({QStringLiteral("scalable"), QStringLiteral("svg"), DesignSystem::QuillboxIconArtwork::svg()});
    for (const auto &written : {DesktopEntry::mainApp().install(icons), HostPlatform::LoginItem::mainApp().refresh()}) {
        if (!written)
            std::fprintf(stderr, "%s\n", qPrintable(written.error()));
    }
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

    const QuillboxInstanceChannel::Request request =
        QuillboxLifecycle::requestFromArguments(app.arguments().mid(1), QDir::currentPath());
    QuillboxLifecycle lifecycle;
    if (const std::optional<int> exitCode = lifecycle.handOverToRunningCopy(request))
        return *exitCode;
    registerWithDesktop();
    lifecycle.didFinishLaunching(request);
    return app.exec();
}

} // namespace Quillbox
