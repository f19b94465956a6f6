#pragma once

#include "ScreenKit/QelClipboard.h"
#include "ScreenKit/QelEnvironment.h"
#include "DesktopWorkspace/Shell/QelvarShellView.h"
#include "DesktopWorkspace/Shell/QelvarWorkspace.h"
#include "DesktopWorkspace/Shell/WorkspaceCoordinator.h"
#include "HostPlatform/UserDefaults.h"
#include "Support/FakeClipboard.h"

#include <QList>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

// A workspace on defaults of its own and the shell's window over it, shown and active, with the
// in-memory clipboard in its environment and the files dropped on it collected. A test class
// calls setUp() from init() and tearDown() from cleanup().
class ShellFixture
{
protected:
    void setUp()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_defaults = std::make_unique<HostPlatform::UserDefaults>(m_dir->filePath(QStringLiteral("defaults.ini")));
        m_workspace = std::make_unique<DesktopWorkspace::QelvarWorkspace>(m_defaults.get());
        m_coordinator = std::make_unique<DesktopWorkspace::WorkspaceCoordinator>();
        m_clipboard.text.reset();
        m_dropped.clear();
    }

    void tearDown()
    {
        m_view.reset();
        m_workspace.reset();
    }

    DesktopWorkspace::QelvarShellView &makeView()
    {
        m_view = std::make_unique<DesktopWorkspace::QelvarShellView>(*m_workspace, *m_coordinator,
                                                                     [this](const QUrl &url) { m_dropped.append(url); });
        DesktopWorkspace::QelEnvironment::set<DesktopWorkspace::QelClipboardKey>(m_view.get(), &m_clipboard);
        m_view->resize(1200, 800);
        m_view->show();
        m_view->activateWindow();
        if (!QTest::qWaitForWindowActive(m_view.get()))
            qWarning("the shell's window did not become active");
        return *m_view;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<HostPlatform::UserDefaults> m_defaults;
    std::unique_ptr<DesktopWorkspace::QelvarWorkspace> m_workspace;
    std::unique_ptr<DesktopWorkspace::WorkspaceCoordinator> m_coordinator;
    std::unique_ptr<DesktopWorkspace::QelvarShellView> m_view;
    FakeClipboard m_clipboard;
    QList<QUrl> m_dropped;
};
