#pragma once

#include "HostPlatform/LoginItem.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace AppContracts {
class AppUpdateInstaller;
}
namespace HostPlatform {
class UserDefaults;
}

namespace WorkspaceFeature {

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

// A settings row: title with an optional hint on the left, the control on the right.
class QuillboxSettingsRow : public QWidget
{
    Q_OBJECT

public:
    QuillboxSettingsRow(const QString &title, QWidget *control, QWidget *parent = nullptr);
    void setHint(const std::optional<QString> &hint);
    QLabel *hintLabel() const { return m_hint; }

private:
    QLabel *m_hint;
};

// "Open at login", "Show in menu bar" and "Show in Dock".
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

    QCheckBox *openAtLoginSwitch() const { return m_openAtLogin; }
    QCheckBox *menuBarSwitch() const { return m_menuBar; }
    QCheckBox *dockSwitch() const { return m_dock; }

private:
    void syncFromStore();

    HostPlatform::UserDefaults &m_defaults;
    HostPlatform::LoginItem m_loginItem;
    bool m_launchAtLogin = false;
    std::optional<QString> m_loginError;
    bool m_lastPresence;
    QCheckBox *m_openAtLogin;
    QCheckBox *m_menuBar;
    QCheckBox *m_dock;
    QuillboxSettingsRow *m_loginRow;
    QuillboxSettingsRow *m_dockRow;
};

// "Inspect what you copied" and "Open an empty panel".
class QuillboxGlobalShortcutRows : public QWidget
{
    Q_OBJECT

public:
    explicit QuillboxGlobalShortcutRows(HostPlatform::UserDefaults &defaults, QWidget *parent = nullptr);

    // The preset shortcuts, "off" first.
    static QStringList presets();
    static QString title(const QString &rawValue);

    void setClipboardShortcut(const QString &rawValue);
    void setEmptyShortcut(const QString &rawValue);

    QComboBox *clipboardPicker() const { return m_clipboard; }
    QComboBox *emptyPicker() const { return m_empty; }

private:
    void fill(QComboBox *picker, const QString &selected, const std::optional<QString> &excluded);
    void syncFromStore();

    HostPlatform::UserDefaults &m_defaults;
    QComboBox *m_clipboard;
    QComboBox *m_empty;
};

// "Updates" and "Last checked", over the updater.
class QuillboxUpdateRows : public QWidget
{
    Q_OBJECT

public:
    explicit QuillboxUpdateRows(AppContracts::AppUpdateInstaller &updater, QWidget *parent = nullptr);

    // "Never", or the abbreviated weekday with the time in the user's locale.
    static QString lastCheckedText(const QDateTime &date);

    QCheckBox *automaticSwitch() const { return m_automatic; }
    QPushButton *checkButton() const { return m_check; }
    QLabel *lastCheckedLabel() const { return m_lastChecked; }

private:
    void sync();

    QPointer<AppContracts::AppUpdateInstaller> m_updater;
    QCheckBox *m_automatic;
    QLabel *m_lastChecked;
    QPushButton *m_check;
};

// What the settings screens place: the three groups of rows, each made on demand. The
// update rows exist only with an updater.
struct QuillboxSettingsEnvironment
{
    using Factory = std::function<QWidget *(QWidget *parent)>;
    Factory startupSettings;
    Factory globalShortcuts;
    Factory updateSettings; // empty without an updater

    static QuillboxSettingsEnvironment make(HostPlatform::UserDefaults &defaults,
                                            AppContracts::AppUpdateInstaller *updater);
};

} // namespace WorkspaceFeature
