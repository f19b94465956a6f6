#pragma once

#include "Engines/AI/QelAIInput.h"
#include "DesktopWorkspace/AskAI/QelAskAIPanel.h"
#include "Engines/Contracts/ToolKind.h"
#include "ScreenKit/QelPage.h"

#include <QHash>
#include <QMessageBox>
#include <QStackedWidget>
#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>


namespace DesktopWorkspace {

class QelAskAISplit;
class QelCommandPalette;
class QelFileOfferBar;
class QelInputIssue;
class QelInputRepairController;
class QelRepairBannerHost;
class QelShellHomePage;
class QelShellSidebar;
class QelShellStatusBar;
class QelShellToolPage;
class QelvarWorkspace;
struct QelPaletteEntry;
class WorkspaceCoordinator;

// The workspace shell: the sidebar, the page on show (Home or the current tool, inside the
// Ask AI split and under the repair banner's place), the status bar, the command palette and
// the "Paste Too Large" alert, or instead of all of them the About, Help or Privacy page. It
// sets around the tool page everything a tool screen reads from the shell (pane context,
// shell actions, paste and open into the tool, the input-pane flag, the input issue, the
// source image). Main thread only.
class QelvarShellView : public QWidget
{
    Q_OBJECT

public:
    using DropFile = std::function<void(const QUrl &)>;

    QelvarShellView(QelvarWorkspace &workspace, WorkspaceCoordinator &coordinator, DropFile onDropFile,
                    QWidget *parent = nullptr);
    ~QelvarShellView() override;

    // The name of the page on show: Home, the tool's catalogue name, or Settings, About, Help
    // or Privacy.
    QString pageTitle() const;

    // Escape and the Back buttons: leave the About, Help or Privacy page; otherwise close the
    // palette, then the Home format picker, then return to the previous page of the workspace.
    void back();

    // Pastes the clipboard's text into the current tool (the paste-into-tool action).
    void pasteIntoCurrentTool();
    // Runs one palette entry: opens the tool, or converts the current input (the clipboard's
    // text when the input is blank) in the data converter.
    void runPaletteEntry(const QelPaletteEntry &entry);

    QelShellSidebar *sidebar() const { return m_sidebar; }
    QelShellHomePage *homePage() const { return m_home; }
    // The tool's screen once built: its own, or the stand-in page (also as toolPage).
    QWidget *screen(ToolKind kind) const { return m_screens.value(kind); }
    QelShellToolPage *toolPage(ToolKind kind) const;
    // The page now on show in the workspace area.
    QWidget *currentPage() const;
    QStackedWidget *toolHost() const { return m_toolHost; }
    QelCommandPalette *palette() const { return m_palette; }
    QelShellStatusBar *statusBar() const { return m_statusBar; }
    QelInputIssue *inputIssue() const { return m_issue; }
    QWidget *repairBannerHost() const { return m_repairHost; }
    // The strip that offers the tool that reads a file opened in another; hidden otherwise.
    QelFileOfferBar *fileOfferBar() const { return m_fileOfferBar; }
    QelAskAISplit *askAISplit() const { return m_askAISplit; }
    // The Ask AI panel while it is open.
    QelAskAIPanel *askAIPanel() const { return m_askAIPanel; }
    QelInputRepairController *inputRepair() const { return m_repair; }
    bool askAIOpen() const { return m_askAIOpen; }
    QMessageBox *pasteTooLargeAlert() const { return m_alert; }
    const QList<QelPage> &history() const { return m_history; }
    bool inputOpen(ToolKind kind) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QMetaObject::Connection m_aiInputWatch;
    void installToolEnvironment();
    QWidget *makeShellActions(QWidget *parent);
    QWidget *withBackButton(QWidget *page, const QString &identifier);
    void workspaceChanged();
    void pageChanged();
    void showPage();
    void showCoordinatorPage();
    void syncPalette();
    void syncAskAI();
    void watchAskAI();
    void offerAskAI(QWidget *button);
    void openLocalModelSettings();
    std::optional<QelAIInput> askAIInput() const;
    bool askAISuggests() const;
    void giveAskAIInput();
    QString askAIContextName() const;
    void showNotice();
    void syncFileOffer();
    // The fix action under QelFixInputKey, and the shell's own banner while no input header shows one.
    void syncInputRepair();
    // The screens of tools that open afresh (the dev-ops tools), once another page shows.
    void dropScreensLeftBehind(const QelPage &page);
    QWidget *makeScreen(ToolKind kind);
    void showInputOpen(ToolKind kind);
    void openFile(const QUrl &url);
    void chooseFileForTool();

    QelvarWorkspace &m_workspace;
    WorkspaceCoordinator &m_coordinator;
    DropFile m_onDropFile;

    QStackedWidget *m_outer = nullptr;
    QWidget *m_workspaceArea = nullptr;
    QWidget *m_about = nullptr;
    QWidget *m_help = nullptr;
    QWidget *m_privacy = nullptr;
    QelShellSidebar *m_sidebar = nullptr;
    QelAskAISplit *m_askAISplit = nullptr;
    QStackedWidget *m_pages = nullptr;
    QelShellHomePage *m_home = nullptr;
    QStackedWidget *m_toolHost = nullptr;
    QHash<ToolKind, QWidget *> m_screens;
    QPointer<QelAskAIPanel> m_askAIPanel;
    QelPage m_askAIPage = QelPage::paste();
    // The panels of pages the user left, newest last: back on its page with the same input, a
    // panel's conversation and draft are as they were.
    QList<std::pair<QelPage, QPointer<QelAskAIPanel>>> m_parkedAskAI;
    static constexpr qsizetype parkedAskAILimit = 8;
    QList<QPointer<QWidget>> m_askAIButtons;
    QWidget *m_repairHost = nullptr;
    QelFileOfferBar *m_fileOfferBar = nullptr;
    QelRepairBannerHost *m_repairBanner = nullptr;
    QelInputRepairController *m_repair = nullptr;
    std::optional<bool> m_fixOffered;
    QelShellStatusBar *m_statusBar = nullptr;
    QelInputIssue *m_issue = nullptr;
    QelCommandPalette *m_palette = nullptr;
    QPointer<QWidget> m_focusBeforePalette;
    QPointer<QMessageBox> m_alert;

    QelPage m_shownPage = QelPage::paste();
    QList<QelPage> m_history;
    bool m_goingBack = false;
    int m_seenAskAIRevision = 0;
    int m_seenCloseAIRevision = 0;
    bool m_askAIOpen = false;
    std::optional<QelAIInput> m_handoff; // the inspection handed over to Ask AI
    QelPage m_handoffPage = QelPage::paste();
};

} // namespace DesktopWorkspace
