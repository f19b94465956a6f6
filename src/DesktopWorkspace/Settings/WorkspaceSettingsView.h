#pragma once

#include "DesktopWorkspace/Settings/SettingsKit.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace HostPlatform {
class UserDefaults;
}

namespace DesktopWorkspace {

class QelvarWorkspace;
class WorkspaceCoordinator;

enum class WorkspaceSettingsTab { general, shortcuts, favorites, about };

// The tabs in the order of the tab bar.
QList<WorkspaceSettingsTab> allWorkspaceSettingsTabs();
QString rawValue(WorkspaceSettingsTab tab);
QString title(WorkspaceSettingsTab tab);
std::optional<WorkspaceSettingsTab> workspaceSettingsTabFromRawValue(QStringView raw);

// The settings window's selected tab, kept while windows come and go. Main thread only.
class QelSettingsSelection : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    WorkspaceSettingsTab tab() const { return m_tab; }
    // Announced only when it changes.
    void setTab(WorkspaceSettingsTab tab);

Q_SIGNALS:
    void tabChanged(WorkspaceSettingsTab tab);

private:
    WorkspaceSettingsTab m_tab = WorkspaceSettingsTab::general;
};

// The settings window's content: the tab bar over the selected tab's groups in a scrolling
// panel. Every choice is written through at once.
class WorkspaceSettingsView : public QWidget
{
    Q_OBJECT

public:
    using Action = std::function<void()>;
    using AppearanceAction = std::function<void(const QString &name)>;

    static constexpr double fontSizes[] = {11, 12, 12.5, 13, 14, 15};

    WorkspaceSettingsView(QelvarWorkspace &workspace, QelSettingsSelection &selection, AppearanceAction onAppearance,
                          Action onPrivacy, QuillboxSettingsEnvironmentValues rows, QWidget *parent = nullptr);

    // "11 pt", "12.5 pt": whole numbers without a decimal point.
    static QString fontSizeTitle(double size);

    QWidget *tabButton(WorkspaceSettingsTab tab) const;
    // The selected tab's content.
    QWidget *content() const { return m_content; }
    QScrollArea *scrollArea() const { return m_scroll; }

private:
    void showTab();
    QWidget *makeGeneral();
    QWidget *makeAskAIGroup();
    QWidget *makeShortcuts();
    QWidget *makeAbout();
    QWidget *wrapGroups(const QList<QWidget *> &groups);

    QelvarWorkspace &m_workspace;
    QelSettingsSelection &m_selection;
    AppearanceAction m_onAppearance;
    Action m_onPrivacy;
    QuillboxSettingsEnvironmentValues m_rows;
    QList<QWidget *> m_tabButtons;
    QScrollArea *m_scroll;
    QWidget *m_content = nullptr;
};

// The one owner of the settings window for the whole process. The window is built on demand,
// dropped when it closes and built anew on the next show, on the tab chosen last. The
// application sets the hooks and its rows once at launch; before that the window still opens
// without them.
class QelSettingsWindow : public QObject
{
    Q_OBJECT

public:
    static constexpr QSize windowSize{620, 520};

    static QelSettingsWindow &shared();

    // Told the appearance name whenever the user picks one.
    std::function<void(const QString &name)> onAppearance;
    // Brings the main window forward.
    std::function<void()> showMainWindow;
    // The application's start-up, shortcut and update rows.
    QuillboxSettingsEnvironmentValues rows;

    QelSettingsSelection &selection() { return m_selection; }
    // The window while it exists.
    QWidget *window() const { return m_window; }

    // Selects `tab` when given, builds the window when there is none, and raises it.
    // `coordinator` serves the About tab's privacy row.
    void show(QelvarWorkspace &workspace, WorkspaceCoordinator &coordinator,
              std::optional<WorkspaceSettingsTab> tab = std::nullopt);
    // Shows General with its Local model group in view: where every "set up a local model"
    // link leads.
    void showLocalModel(QelvarWorkspace &workspace, WorkspaceCoordinator &coordinator);

private:
    QelSettingsWindow() = default;
    QWidget *build(QelvarWorkspace &workspace, WorkspaceCoordinator &coordinator);
    void updateTitle();

    QelSettingsSelection m_selection;
    QPointer<QWidget> m_window;
};

} // namespace DesktopWorkspace
