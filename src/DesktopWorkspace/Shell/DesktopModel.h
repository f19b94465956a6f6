#pragma once

#include "Engines/Contracts/ToolKind.h"
#include "DesktopWorkspace/Shell/QelvarWorkspace.h"
#include "DesktopWorkspace/Shell/WorkspaceCoordinator.h"

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace AppContracts {
class ClipboardService;
}
namespace HostPlatform {
class UserDefaults;
}

namespace DesktopWorkspace {

// Where the system's light or dark appearance comes from. The application hands the
// desktop model one; without it the workspace keeps its own idea of the system.
class DesktopSystemAppearance
{
public:
    virtual ~DesktopSystemAppearance() = default;
    virtual bool isDark() const = 0;
    // Calls `handler` with the new state whenever it changes, while `context` lives.
    virtual QMetaObject::Connection observe(QObject *context, std::function<void(bool isDark)> handler) = 0;
};

// The facade through which the application drives the workspace: which page shows,
// which tool receives which input, the source image and the Ask AI panel. It owns the
// workspace model and the main window's page coordinator for its whole life.
// Main thread only.
class DesktopModel : public QObject
{
    Q_OBJECT

public:
    // A tool as the application's menus list it.
    struct Tool
    {
        QString id;   // the tool kind's raw id
        QString name; // its name in the tool catalogue
        friend bool operator==(const Tool &, const Tool &) = default;
    };

    static constexpr auto wordWrapToggleNotification = "kitbench.pane.toggleWrap";
    static constexpr auto indentKey = "kitbench.editor.indent";

    // `defaults` holds favourites, recent tools and the editor indent; the standard
    // defaults when absent.
    explicit DesktopModel(HostPlatform::UserDefaults *defaults = nullptr, QObject *parent = nullptr);
    ~DesktopModel() override;

    // Favourites first, then the rest of the catalogue in section order.
    static QList<Tool> tools(const HostPlatform::UserDefaults &defaults);
    static QList<Tool> tools();
    // The stored favourites, at most three.
    static QList<Tool> favoriteTools(const HostPlatform::UserDefaults &defaults);
    static QList<Tool> favoriteTools();
    // Ids that name no tool are dropped; the catalogue keeps the first three.
    static void setFavoriteTools(const QStringList &ids, HostPlatform::UserDefaults &defaults);
    static void setFavoriteTools(const QStringList &ids);

    QelvarWorkspace &workspace() { return m_workspace; }
    const QelvarWorkspace &workspace() const { return m_workspace; }
    WorkspaceCoordinator &navigation() { return m_navigation; }
    const WorkspaceCoordinator &navigation() const { return m_navigation; }

    // Used for copying output, pasting text and pasting images; none until set.
    void setClipboard(AppContracts::ClipboardService *clipboard);
    AppContracts::ClipboardService *clipboard() const { return m_clipboard; }
    void setSystemAppearance(DesktopSystemAppearance *appearance) { m_systemAppearance = appearance; }

    QString themeName() const { return m_workspace.themeName(); }
    void setThemeName(const QString &name) { m_workspace.setThemeName(name); }
    // Refreshes the system's dark mode and, once, starts following its changes.
    void observeSystemAppearance();

    void goHome();
    void showAllTools();
    void openTool(const QString &id);
    // Refreshes the system's appearance, then shows the settings window on its last tab.
    void openSettings();
    // The same on General, at its Local model group.
    void openLocalModelSettings();
    void showHelp();
    void showAbout();
    void showPrivacy();
    bool isShowingPage() const;

    void clearInput();
    void copyOutput();
    // The current tool's output once its pending work is done; empty when there is nothing
    // to save.
    QFuture<QString> outputForSaving();
    QString suggestedOutputFileName() const;
    void toggleWordWrap();

    // True while the current tool takes files by location rather than by contents.
    bool acceptsFileURL() const;
    void openFileURL(const QUrl &url);
    // False, with nothing changed, when the bytes are neither UTF-8 text nor a DER
    // certificate.
    bool openFileContents(const QByteArray &bytes);
    // Shows the image-to-text tool first, whatever the outcome.
    bool openImageFile(const QUrl &url);
    bool pasteImage(const AppContracts::ClipboardService &clipboard);
    void pasteFromClipboard();
    void applyClipboardConversion(int from, int to, const QString &title);
    // Finishes once the pasted text has been opened where detection sends it.
    QFuture<void> receivePastedText(const QString &text, const QImage &image);

    // A hand-over from Quick Paste or the AI: `kindLabel` is a report label such as
    // "CSV · 3 columns", `detectedTarget` the identifier of the Home target the text
    // detection named, empty when the user chose the kind.
    void openInspection(const QString &text, const QString &kindLabel, bool askAI, const QImage &image,
                        const QString &detectedTarget = {});
    // The paste target a report label opens.
    static QelPasteTarget pasteTarget(const QString &kindLabel);
    // The paste target of a hand-over: the detected one, else the one its label opens.
    static QelPasteTarget inspectionTarget(const QString &kindLabel, QStringView detectedTarget);

Q_SIGNALS:
    void themeNameChanged(const QString &name);

private:
    void showWorkspacePage() { m_navigation.showWorkspace(); }
    void clearSourceImage();

    QelvarWorkspace m_workspace;
    WorkspaceCoordinator m_navigation;
    AppContracts::ClipboardService *m_clipboard = nullptr;
    DesktopSystemAppearance *m_systemAppearance = nullptr;
    bool m_observingAppearance = false;
    QString m_lastThemeName;
    QMetaObject::Connection m_pendingPaste;
};

} // namespace DesktopWorkspace
