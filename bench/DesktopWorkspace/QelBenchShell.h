#pragma once

#include "DesktopWorkspace/Shell/QelvarShellView.h"
#include "DesktopWorkspace/Shell/QelvarWorkspace.h"
#include "DesktopWorkspace/Shell/WorkspaceCoordinator.h"
#include "HostPlatform/UserDefaults.h"

#include <QSize>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace QuillboxBench {

// The workspace and its shell window as the application builds them, with settings of their
// own in a folder that goes with them, for the probes that drive every screen.
struct Shell
{
    QTemporaryDir dir;
    HostPlatform::UserDefaults defaults{dir.filePath(QStringLiteral("defaults.ini"))};
    DesktopWorkspace::QelvarWorkspace workspace{&defaults};
    DesktopWorkspace::WorkspaceCoordinator coordinator;
    DesktopWorkspace::QelvarShellView view{workspace, coordinator, [](const QUrl &) {}};

    // Shows the window at `size`; false when it was never shown.
    bool show(QSize size)
    {
        view.resize(size);
        view.show();
        return QTest::qWaitForWindowExposed(&view);
    }
};

} // namespace QuillboxBench
