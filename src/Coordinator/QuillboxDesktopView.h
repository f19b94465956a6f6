#pragma once

#include "DesktopWorkspace/Shell/DesktopShell.h"

#include <QWidget>

namespace WorkspaceFeature {

class QuillboxDesktopController;
class WorkspaceCoordinator;

// The main window's root: the workspace's desktop shell, never smaller than 1100 by
// 700, keeping the workspace's theme and the two stored appearance names in step.
class QuillboxDesktopView : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize minimumContentSize{1100, 700};

    QuillboxDesktopView(QuillboxDesktopController &controller, WorkspaceCoordinator &workspace,
                        DesktopWorkspace::DesktopShell::DropFileAction onDropFile, QWidget *parent = nullptr);

    DesktopWorkspace::DesktopShell &shell() const { return *m_shell; }
    // Held for the inspection module's views; the shell drives what the window shows.
    WorkspaceCoordinator &workspace() const { return m_workspace; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void restoreTheme();

    QuillboxDesktopController &m_controller;
    WorkspaceCoordinator &m_workspace;
    DesktopWorkspace::DesktopShell *m_shell;
};

} // namespace WorkspaceFeature
