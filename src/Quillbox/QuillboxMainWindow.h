#pragma once

#include <QMainWindow>
#include <QPointer>

#include <QMessageBox>

namespace WorkspaceFeature {
class QuillboxDesktopView;
}

namespace Quillbox {

class QuillboxCommands;
class QuillboxRouter;

// The main window: the command menus over the workspace's root view, and the one
// alert for file problems, shown while the router holds a file error message.
class QuillboxMainWindow : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr auto fileAlertTitle = "Couldn't open the file";
    static constexpr auto fileAlertFallback = "Quillbox couldn't read this file.";

    explicit QuillboxMainWindow(QuillboxRouter &router, QWidget *parent = nullptr);

    QuillboxCommands &commands() const { return *m_commands; }
    WorkspaceFeature::QuillboxDesktopView &rootView() const { return *m_root; }
    // The file alert while it shows.
    QMessageBox *fileAlert() const { return m_alert.data(); }

private:
    void updateFileAlert();

    QuillboxRouter &m_router;
    WorkspaceFeature::QuillboxDesktopView *m_root;
    QuillboxCommands *m_commands;
    QPointer<QMessageBox> m_alert;
};

} // namespace Quillbox
