#pragma once

#include "DesktopWorkspace/Settings/SettingsControls.h"
#include "DesktopWorkspace/Settings/SettingsKit.h"
#include "HostPlatform/LoginItem.h"
#include "WorkspaceFeature/QuickPaste/QuickPasteShortcutPicker.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;

namespace AppContracts {
class AppUpdateInstaller;
}
namespace HostPlatform {
class UserDefaults;
}

namespace WorkspaceFeature {

class QuickPasteController;

// The application's own settings: presence in the window list and the tray, opening
// at login, the two Quick Paste shortcuts and the update preferences.
struct QuillboxAppSettings
{
    static constexpr auto showInDockKey = "quillbox.showInDock";
    static constexpr auto showInMenuBarKey = "kitbench.showInMenuBar";
    static constexpr auto clipboardShortcutKey = "quillbox.quickPaste.shortcut";
    static constexpr auto emptyShortcutKey = "quillbox.quickPaste.emptyShortcut";

    // The stored Bool, true when absent or of another type.
    static bool readShowInDock(const HostPlatform::UserDefaults &defaults);
    static bool readShowInMenuBar(const HostPlatform::UserDefaults &defaults);

    // Whether the desktop can show a tray icon at all. Tests may replace the answer.
    static bool trayAvailable();
    static void setTrayAvailability(std::function<bool()> answer);

    // Whether the application must keep its window-list presence: the stored choice,
    // unless the tray cannot stand in for it (no tray, or its icon switched off).
    static bool effectiveShowInDock(const HostPlatform::UserDefaults &defaults);

    // What a change of the window-list presence does; the application installs it.
    static void setActivationPolicyHandler(std::function<void(bool regular)> handler);
    static void applyActivationPolicy(bool regular);
};

// "Open at login", "Show in menu bar" and "Show in Dock", named in this desktop's words.
class QuillboxStartupRows : public QWidget
{
    Q_OBJECT

public:
    explicit QuillboxStartupRows(HostPlatform::UserDefaults &defaults,
                                 HostPlatform::LoginItem loginItem = HostPlatform::LoginItem::mainApp(),
                                 QWidget *parent = nullptr);

    bool launchAtLogin() const { return m_launchAtLogin; }
    const std::optional<QString> &loginError() const { return m_loginError; }
    void setLaunchAtLogin(bool enabled);

    void setShowInMenuBar(bool on);
    void setShowInDock(bool on);

    DesktopWorkspace::QuillboxSwitch *openAtLoginSwitch() const { return m_openAtLogin; }
    DesktopWorkspace::QuillboxSwitch *menuBarSwitch() const { return m_menuBar; }
    DesktopWorkspace::QuillboxSwitch *dockSwitch() const { return m_dock; }

private:
    void syncFromStore();

    HostPlatform::UserDefaults &m_defaults;
    HostPlatform::LoginItem m_loginItem;
    bool m_launchAtLogin = false;
    std::optional<QString> m_loginError;
    bool m_lastPresence;
    DesktopWorkspace::QuillboxSwitch *m_openAtLogin;
    DesktopWorkspace::QuillboxSwitch *m_menuBar;
    DesktopWorkspace::QuillboxSwitch *m_dock;
    DesktopWorkspace::QuillboxSettingsRow *m_loginRow;
    DesktopWorkspace::QuillboxSettingsRow *m_menuBarRow;
};

// "Inspect what you copied" and "Open an empty panel". Each row says when its shortcut
// cannot work (taken, or no global shortcuts on this desktop), as the controller found.
class QuillboxGlobalShortcutRows : public QWidget
{
    Q_OBJECT

public:
    explicit QuillboxGlobalShortcutRows(HostPlatform::UserDefaults &defaults, QWidget *parent = nullptr);
    QuillboxGlobalShortcutRows(HostPlatform::UserDefaults &defaults, QuickPasteController *controller,
                               QWidget *parent = nullptr);

    // The preset shortcuts, "off" first.
    static QStringList presets();
    static QString title(const QString &rawValue);

    void setClipboardShortcut(const QString &rawValue);
    void setEmptyShortcut(const QString &rawValue);

    QuickPasteShortcutPicker *clipboardPicker() const { return m_clipboard; }
    QuickPasteShortcutPicker *emptyPicker() const { return m_empty; }
    DesktopWorkspace::QuillboxSettingsRow *clipboardRow() const { return m_clipboardRow; }
    DesktopWorkspace::QuillboxSettingsRow *emptyRow() const { return m_emptyRow; }

private:
    void syncFromStore();
    void syncHints();

    HostPlatform::UserDefaults &m_defaults;
    QPointer<QuickPasteController> m_controller;
    QuickPasteShortcutPicker *m_clipboard;
    QuickPasteShortcutPicker *m_empty;
    DesktopWorkspace::QuillboxSettingsRow *m_clipboardRow;
    DesktopWorkspace::QuillboxSettingsRow *m_emptyRow;
};

// "Updates" and "Last checked", over the updater.
class QuillboxUpdateRows : public QWidget
{
    Q_OBJECT

public:
    explicit QuillboxUpdateRows(AppContracts::AppUpdateInstaller &updater, QWidget *parent = nullptr);

    // "Never", or the abbreviated weekday with the time in the user's locale.
    static QString lastCheckedText(const QDateTime &date);

    DesktopWorkspace::QuillboxSwitch *automaticSwitch() const { return m_automatic; }
    DesktopWorkspace::QuillboxSettingsButton *checkButton() const { return m_check; }
    DesktopWorkspace::QuillboxSettingsValue *lastCheckedLabel() const { return m_lastChecked; }

private:
    void sync();

    QPointer<AppContracts::AppUpdateInstaller> m_updater;
    DesktopWorkspace::QuillboxSwitch *m_automatic;
    DesktopWorkspace::QuillboxSettingsValue *m_lastChecked;
    DesktopWorkspace::QuillboxSettingsButton *m_check;
};

// What the settings window places: the three groups of rows, each made on demand. The
// update rows exist only with an updater.
struct QuillboxSettingsEnvironment
{
    static DesktopWorkspace::QuillboxSettingsEnvironmentValues make(HostPlatform::UserDefaults &defaults,
                                                                    AppContracts::AppUpdateInstaller *updater);
};

} // namespace WorkspaceFeature
