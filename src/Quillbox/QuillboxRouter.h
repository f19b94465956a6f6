#pragma once

#include "CoreTypes/CraftelError.h"
#include "Engines/InputRepair/QelInputNotice.h"
#include "Coordinator/QuillboxDesktopController.h"
#include "Coordinator/WorkspaceCoordinator.h"

#include <QFuture>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace AppContracts {
class ClipboardService;
class FileAccessService;
}
namespace HostPlatform {
class UserDefaults;
}

namespace Quillbox {

class QuillboxWindowController;

// The one way from the application shell to the main window and the workspace: it
// owns the window's controller, the desktop controller and the file service, answers
// the reopen and hand-off notifications, opens and saves files and holds the message
// of the file alert. Main thread only.
class QuillboxRouter : public QObject
{
    Q_OBJECT

public:
    static constexpr auto reopenNotification = "QuillboxReopen";
    static constexpr auto aiHandoffNotification = "Quillbox.openAIFromQuickSight";
    static constexpr auto appHandoffNotification = "Quillbox.openAppFromQuickSight";
    static constexpr auto localModelSettingsNotification = "Quillbox.openLocalModelSettingsFromQuickSight";

    static constexpr auto folderMessage = "Open a file to inspect its contents.";
    static constexpr auto notTextMessage = DesktopWorkspace::QelInputNotice::fileNotTextMessage;
    static constexpr auto tooLargeMessage = DesktopWorkspace::QelInputNotice::fileTooLargeMessage;

    // The application's router over the system clipboard, file panels and the
    // standard defaults, made on first use.
    static QuillboxRouter &shared();

    QuillboxRouter(std::shared_ptr<AppContracts::FileAccessService> files,
                   std::shared_ptr<AppContracts::ClipboardService> clipboard,
                   HostPlatform::UserDefaults *defaults = nullptr, QObject *parent = nullptr);
    ~QuillboxRouter() override;

    QuillboxWindowController &mainWindow() { return *m_mainWindow; }
    WorkspaceFeature::QuillboxDesktopController &desktop() { return m_desktop; }
    // The inspection module's coordinator; the main window's root holds it.
    WorkspaceFeature::WorkspaceCoordinator &workspace() { return m_workspace; }
    AppContracts::FileAccessService &files() { return *m_files; }

    // Installs the desktop controller and the notification observers, once.
    void install(AppContracts::AppUpdateInstaller *updater = nullptr);
    bool isInstalled() const { return !m_observers.isEmpty(); }
    void showMainWindow();

    const std::optional<QString> &fileErrorMessage() const { return m_fileErrorMessage; }
    void setFileErrorMessage(std::optional<QString> message);

    // The Open command: the open panel for any single file, then openFile.
    QFuture<void> openWithPanel();
    // Opens one file where it belongs: the current tool when it takes files by
    // location, the image-to-text tool for an image, else its text or certificate.
    QFuture<void> openFile(const QUrl &url);
    // Opens files one after the other.
    QFuture<void> openFiles(const QList<QUrl> &urls);
    // The Save Output command: beeps when there is nothing to save.
    QFuture<void> saveOutput();

Q_SIGNALS:
    void fileErrorMessageChanged();

private:
    std::shared_ptr<AppContracts::FileAccessService> m_files;
    std::shared_ptr<AppContracts::ClipboardService> m_clipboard;
    WorkspaceFeature::QuillboxDesktopController m_desktop;
    WorkspaceFeature::WorkspaceCoordinator m_workspace;
    std::unique_ptr<QuillboxWindowController> m_mainWindow;
    std::optional<QString> m_fileErrorMessage;
    QList<QMetaObject::Connection> m_observers;
};

} // namespace Quillbox
