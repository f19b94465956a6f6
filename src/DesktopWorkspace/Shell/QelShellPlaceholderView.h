#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>

class QLabel;

namespace DesktopWorkspace {

class QelvarWorkspace;
class WorkspaceCoordinator;

// Stands where the workspace shell view goes: it names the page on show (Home, the
// tool's catalogue name, or the settings, About, Help or Privacy page) and takes file
// drops, so the main window is usable while the shell view is being built.
class QelShellPlaceholderView : public QWidget
{
    Q_OBJECT

public:
    QelShellPlaceholderView(QelvarWorkspace &workspace, WorkspaceCoordinator &coordinator,
                            std::function<void(const QUrl &)> onDropFile, QWidget *parent = nullptr);

    // The name of the page on show.
    QString pageTitle() const;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void refresh();

    QelvarWorkspace &m_workspace;
    WorkspaceCoordinator &m_coordinator;
    std::function<void(const QUrl &)> m_onDropFile;
    QLabel *m_title;
    QLabel *m_detail;
};

} // namespace DesktopWorkspace
