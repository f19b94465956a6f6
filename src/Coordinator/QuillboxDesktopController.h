#pragma once

#include "AppContracts/AppUpdateInstaller.h"
#include "DesktopWorkspace/Shell/DesktopModel.h"
#include "Coordinator/QuillboxAppSettings.h"
#include "WorkspaceFeature/QuickPaste/WorkspaceHandoffs.h"

#include <QByteArray>
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace AppContracts {
class ClipboardService;
}
namespace HostPlatform {
class UserDefaults;
}

namespace WorkspaceFeature {

// The one forwarder from the application's commands, router and menus to the
// workspace's desktop model. It keeps no state of its own. Main thread only.
class QuillboxDesktopController : public QObject
{
    Q_OBJECT

public:
    using Tool = DesktopWorkspace::DesktopModel::Tool;

    // A proposed conversion of the clipboard's content.
    struct ClipboardConversion
    {
        int from = 0;
        int to = 0;
        QString title;
    };
    struct ClipboardSummary
    {
        QString kind;
        QString toolID;
        QString toolName;
        std::optional<QString> conversionTitle;
        std::optional<ClipboardConversion> conversion;
    };

    static constexpr auto desktopAppearanceKey = "quillbox.desktop.appearance";
    static constexpr auto displayAppearanceKey = "quillbox.display.appearance";

    // `clipboard` serves copy, paste and image paste; `defaults` the appearance and the
    // workspace's settings (the standard defaults when absent).
    explicit QuillboxDesktopController(AppContracts::ClipboardService *clipboard = nullptr,
                                       HostPlatform::UserDefaults *defaults = nullptr, QObject *parent = nullptr);
    ~QuillboxDesktopController() override;

    static QList<Tool> tools() { return DesktopWorkspace::DesktopModel::tools(); }
    static QList<Tool> favoriteTools() { return DesktopWorkspace::DesktopModel::favoriteTools(); }
    static void setFavoriteTools(const QStringList &ids) { DesktopWorkspace::DesktopModel::setFavoriteTools(ids); }

    DesktopWorkspace::DesktopModel &model() { return m_model; }
    HostPlatform::UserDefaults &defaults() const { return *m_defaults; }

    // Restores the stored workspace theme and hands the settings window what it needs:
    // the application's rows (the update rows only with an updater, none when updates
    // are not configured), the appearance hook and the way back to the main window.
    void install(AppContracts::AppUpdateInstaller *updater, std::function<void()> showMainWindow);
    AppContracts::AppUpdateInstaller *updater() const { return m_updater; }
    // The application's settings rows for the settings screens, the update rows only
    // with the updater handed over at install.
    DesktopWorkspace::QuillboxSettingsEnvironmentValues settingsEnvironment() const
    {
        return QuillboxSettingsEnvironment::make(*m_defaults, m_updater);
    }
    // What the settings window calls to bring the main window forward.
    void showMainWindow() const;
    // The settings window's appearance choice, stored under both appearance keys.
    void chooseAppearance(const QString &name);

    void goHome() { m_model.goHome(); }
    void openSettings() { m_model.openSettings(); }
    void openLocalModelSettings() { m_model.openLocalModelSettings(); }
    void showAllTools() { m_model.showAllTools(); }
    void openTool(const QString &id) { m_model.openTool(id); }
    void showHelp() { m_model.showHelp(); }
    void showAbout() { m_model.showAbout(); }
    void showPrivacy() { m_model.showPrivacy(); }
    void clearInput() { m_model.clearInput(); }
    void copyOutput() { m_model.copyOutput(); }
    QFuture<QString> outputForSaving() { return m_model.outputForSaving(); }
    QString suggestedOutputFileName() const { return m_model.suggestedOutputFileName(); }
    void toggleWordWrap() { m_model.toggleWordWrap(); }
    bool acceptsFileURL() const { return m_model.acceptsFileURL(); }
    void openFileURL(const QUrl &url) { m_model.openFileURL(url); }
    bool openFileContents(const QByteArray &bytes) { return m_model.openFileContents(bytes); }
    // False, without touching the workspace, unless the URL names a local file with an
    // image extension; then whether its image could be loaded.
    bool openImageFile(const QUrl &url);
    static bool hasImageExtension(const QUrl &url);
    // Whether the clipboard's image or image file went to the image-to-text tool.
    bool pasteImage();
    void openAIHandoff(const InspectionAIHandoff &handoff);
    // A hand-off left in the shared AI workspace: its text on Home (the AI view, where there
    // is one, observes the workspace itself).
    void showHandoffOnHome(const InspectionAIHandoff &handoff);
    void openAppHandoff(const QuillboxAppHandoff &handoff);
    void pasteFromClipboard() { m_model.pasteFromClipboard(); }
    std::optional<ClipboardSummary> clipboardSummary() const { return std::nullopt; }
    void applyClipboardConversion(const ClipboardSummary &summary);
    bool isShowingPage() const { return m_model.isShowingPage(); }

private:
    HostPlatform::UserDefaults *m_defaults;
    AppContracts::ClipboardService *m_clipboard;
    std::unique_ptr<DesktopWorkspace::DesktopSystemAppearance> m_systemAppearance;
    DesktopWorkspace::DesktopModel m_model;
    QPointer<AppContracts::AppUpdateInstaller> m_updater;
    std::function<void()> m_showMainWindow;
};

} // namespace WorkspaceFeature
