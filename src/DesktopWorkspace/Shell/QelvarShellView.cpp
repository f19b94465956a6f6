/*
 * Builds the workspace shell, with a sidebar beside a column of repair banner, file offer, page
 * and status bar, and About, Help and Privacy pages that can take its place. Control runs in a
 * loop: an action here changes the workspace or coordinator model, the model signals, and the sync
 * and show functions bring the widgets into line with it. Those functions compare the model with
 * what is already shown, or set it again, so they can be called repeatedly. Tool screens are built
 * on the first visit and kept by tool, except for tools that open afresh. Page changes feed a
 * bounded history, which Back and Escape step through once the layers above the page are closed.
 */
#include "DesktopWorkspace/Shell/QelvarShellView.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryButton.h"
#include "Engines/AI/QelAskAI.h"
#include "DesktopWorkspace/AskAI/QelAskAIComposer.h"
#include "DesktopWorkspace/AskAI/QelAskAIMessageList.h"
#include "DesktopWorkspace/AskAI/QelAskAIPanel.h"
#include "DesktopWorkspace/AskAI/QelAskAISplit.h"
#include "DesktopWorkspace/AskAI/QelRepairModel.h"
#include "Engines/InputRepair/QelInputIssue.h"
#include "Engines/InputRepair/QelInputNotice.h"
#include "ScreenKit/QelBarIcon.h"
#include "ScreenKit/QelClipboard.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelCopyFlash.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelInputIssueBadge.h"
#include "ScreenKit/QelInputRepairBanner.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelPaneContext.h"
#include "ScreenKit/QelPanelToggle.h"
#include "ScreenKit/QelShellEnvironment.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTextArea.h"
#include "ScreenKit/QelToolScreen.h"
#include "DesktopWorkspace/Settings/HelpView.h"
#include "DesktopWorkspace/Settings/PrivacyView.h"
#include "DesktopWorkspace/Settings/WorkspaceSettingsView.h"
#include "DesktopWorkspace/Shell/AboutView.h"
#include "DesktopWorkspace/Shell/DesktopShell.h"
#include "DesktopWorkspace/Shell/QelCommandPalette.h"
#include "DesktopWorkspace/Shell/QelFileOfferBar.h"
#include "DesktopWorkspace/Shell/QelInputRepairController.h"
#include "DesktopWorkspace/Shell/QelShellHomePage.h"
#include "DesktopWorkspace/Shell/QelShellSidebar.h"
#include "DesktopWorkspace/Shell/QelShellStatusBar.h"
#include "DesktopWorkspace/Shell/QelShellToolPage.h"
#include "DesktopWorkspace/Shell/QelToolInfo.h"
#include "DesktopWorkspace/Shell/QelToolRows.h"
#include "DesktopWorkspace/Shell/QelToolScreens.h"
#include "DesktopWorkspace/Shell/QelvarWorkspace.h"
#include "DesktopWorkspace/Shell/WorkspaceCoordinator.h"
#include "HostPlatform/LocalModel/LocalModel.h"
#include "HostPlatform/UserDefaults.h"
#include "Engines/AI/Paste/InspectionAIWorkspace.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QKeyEvent>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace DesktopWorkspace {

namespace {

// Where the keyboard goes on a screen just opened: its first text field, as a user
// expects of a tool they chose by name; failing that, its first control Tab reaches.
void focusFirstField(QWidget *screen)
{
    // Remembers the first Tab stop while the search for a text field goes on, so that a button
    // ahead of the field does not win.
    QWidget *firstControl = nullptr;
    // Qt's focus chain is a ring through the whole window, so the walk ends when it comes round to
    // the screen again.
    for (QWidget *widget = screen->nextInFocusChain(); widget != screen; widget = widget->nextInFocusChain()) {
        // Widgets outside the screen are skipped and do not end the walk, as the ring may pass
        // through them. Visibility is judged relative to the screen, so a field counts even while
        // a parent of the screen is still hidden.
        if (!screen->isAncestorOf(widget) || !widget->isVisibleTo(screen) || !widget->isEnabled()
            || !(widget->focusPolicy() & Qt::TabFocus))
            continue;
        // Qt sets this attribute on widgets that take typed text, which tells a field from a
        // button without knowing its class.
        if (widget->testAttribute(Qt::WA_InputMethodEnabled)) {
            widget->setFocus(Qt::PopupFocusReason);
            return;
        }
        if (!firstControl)
            firstControl = widget;
    }
    (firstControl ? firstControl : screen)->setFocus(Qt::PopupFocusReason);
}


// Upper bound on the pages Back can return to; pageChanged drops the oldest when a 51st is added.
constexpr int maximumHistory = 50;

// Gives the first URL that names a file on this machine. Web links in the same drag are passed
// over, and a drag without a local file gives nothing, which both drag handlers take as a refusal.
std::optional<QUrl> firstLocalFile(const QMimeData *mime)
{
    if (!mime || !mime->hasUrls())
        return std::nullopt;
    for (const QUrl &url : mime->urls()) {
        if (url.isLocalFile())
            return url;
    }
    return std::nullopt;
}

// A vertical hairline between the sidebar and the page.
class Hairline : public QWidget
{
public:
    using QWidget::QWidget;
    // The 1 by 1 hint is only a starting size: the constructor fixes the width at 1 and the layout
    // stretches the height.
    QSize sizeHint() const override { return {1, 1}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(DesignSystem::CraftelColor::hairline));
    }
};

} // namespace

// The order matters here: the child widgets come first, then the environment their pages read,
// then the signal connections, and last one call of each function that the signals will later
// repeat. Both models are held by reference and must outlive the shell.
QelvarShellView::QelvarShellView(QelvarWorkspace &workspace, WorkspaceCoordinator &coordinator, DropFile onDropFile,
                                 QWidget *parent)
    : QWidget(parent)
    , m_workspace(workspace)
    , m_coordinator(coordinator)
    , m_onDropFile(std::move(onDropFile))
    , m_issue(new QelInputIssue(this))
{
    setObjectName(QStringLiteral("workspace.shell"));
    setAcceptDrops(true);
    QelChromeColors::storeCurrent(QelChromeColors{});
    // The action is looked up each time an image is pasted, not now, so one installed after the
    // shell is built still works. With no action the answer is false.
    QelEnvironment::set<QelDesktopPasteImageKey>(this, [this] {
        const DesktopShell::PasteImageAction action = DesktopShell::pasteImageAction(this);
        return action && action();
    });

    // The workspace: sidebar | page over the status bar.
    m_workspaceArea = new QWidget;
    m_sidebar = new QelShellSidebar(m_workspace, m_workspaceArea);
    auto *column = new QWidget(m_workspaceArea);
    m_repairHost = new QWidget(column);
    m_repairHost->setObjectName(QStringLiteral("shell.repairBanner"));
    auto *repairLayout = new QVBoxLayout(m_repairHost);
    repairLayout->setContentsMargins(12, 12, 12, 0);
    // The host starts hidden, and syncInputRepair alone decides later whether it shows.
    m_repairHost->hide(); // shown while an input repair is under way
    m_repair = new QelInputRepairController(m_workspace, this);
    m_repairBanner = new QelRepairBannerHost(false, m_repairHost);
    m_repairBanner->setCornerRadius(8);
    repairLayout->addWidget(m_repairBanner);
    QelFixWithAIButton::setPrepareModel([] { QelRepairModel::shared().prepare(); });
    m_fileOfferBar = new QelFileOfferBar([this] { m_workspace.takeFileOffer(); },
                                         [this] { m_workspace.dismissFileOffer(); }, column);
    m_fileOfferBar->hide();

    m_pages = new QStackedWidget;
    m_home = new QelShellHomePage(m_workspace, [this](const QUrl &url) { openFile(url); });
    m_toolHost = new QStackedWidget;
    m_toolHost->setObjectName(QStringLiteral("shell.toolHost"));
    m_pages->addWidget(m_home);
    m_pages->addWidget(m_toolHost);

    m_askAISplit = new QelAskAISplit(m_workspace.defaults(), column);
    // Home and the tool pages share one split, so the Ask AI panel can sit beside either without
    // being moved between layouts.
    m_askAISplit->setContent(m_pages);

    m_statusBar = new QelShellStatusBar(*m_issue, column);
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    columnLayout->addWidget(m_repairHost);
    columnLayout->addWidget(m_fileOfferBar);
    columnLayout->addWidget(m_askAISplit, 1);
    columnLayout->addWidget(m_statusBar);

    auto *areaLayout = new QHBoxLayout(m_workspaceArea);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    areaLayout->setSpacing(0);
    areaLayout->addWidget(m_sidebar);
    auto *line = new Hairline(m_workspaceArea);
    line->setFixedWidth(1);
    areaLayout->addWidget(line);
    areaLayout->addWidget(column, 1);

    m_about = new AboutView([this] { m_coordinator.showPrivacy(); }, [this] { m_coordinator.showHelp(); });
    // Read when the page is shown, as the application hands the settings window its rows after
    // the shell is built, and again when a setting changes while it is.
    const auto quickPasteShortcut = []() -> std::optional<QString> {
        // The row itself may be unset, or may return nothing; both reach the help page as no
        // shortcut.
        const auto &shortcut = QelSettingsWindow::shared().rows.quickPasteShortcut;
        return shortcut ? shortcut() : std::nullopt;
    };
    auto *help = new HelpView([this] { QelSettingsWindow::shared().show(m_workspace, m_coordinator); },
                              quickPasteShortcut);
    connect(&m_workspace.defaults(), &HostPlatform::UserDefaults::changed, help, &HelpView::refreshGuide);
    m_help = withBackButton(help, QStringLiteral("help.back"));
    m_privacy = withBackButton(new PrivacyView, QStringLiteral("privacy.back"));

    m_outer = new QStackedWidget(this);
    // The area was made without a parent; adding it to the stack gives it one, and with that an
    // owner.
    m_outer->addWidget(m_workspaceArea);
    m_outer->addWidget(m_about);
    m_outer->addWidget(m_help);
    m_outer->addWidget(m_privacy);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_outer);

    // The palette is a direct child outside the layout, so it can cover the whole shell. For the
    // same reason its size has to be set by hand, on opening and on each resize.
    m_palette = new QelCommandPalette([this](const QelPaletteEntry &entry) { runPaletteEntry(entry); },
                                      [this] { back(); }, this);
    m_palette->hide();

    installToolEnvironment();

    // Takes the current counts as already seen, so that requests made before the shell existed do
    // not open or close the panel at the first sync.
    m_seenAskAIRevision = m_workspace.askAIRevision();
    m_seenCloseAIRevision = m_workspace.closeAIRevision();
    watchAskAI();
    // pageChanged puts this value into the history, so it must hold the starting page before the
    // first change arrives.
    m_shownPage = m_workspace.page();
    connect(&m_workspace, &QelModel::changed, this, &QelvarShellView::workspaceChanged);
    connect(&m_workspace, &QelvarWorkspace::pageChanged, this, &QelvarShellView::pageChanged);
    connect(&m_workspace, &QelvarWorkspace::inputOpenChanged, this, &QelvarShellView::showInputOpen);
    // The pane cards compare the page's AI input with the last they saw.
    m_aiInputWatch = connect(&m_workspace, &QelvarWorkspace::aiInputMayHaveChanged, this, [this] {
        for (QelPaneCard *card : m_toolHost->findChildren<QelPaneCard *>())
            card->sourceMayHaveChanged();
        if (m_askAIPanel)
            giveAskAIInput();
    });
    connect(&m_coordinator, &QelModel::changed, this, &QelvarShellView::showCoordinatorPage);
    connect(&QelInputNotice::shared(), &QelInputNotice::messageChanged, this, &QelvarShellView::showNotice);
    connect(m_repair, &QelInputRepairController::stateChanged, this, &QelvarShellView::syncInputRepair);
    connect(m_issue, &QelInputIssue::headersChanged, this, &QelvarShellView::syncInputRepair);
    // Signals report later changes only, so the state the models already have is shown once by
    // hand.
    showPage();
    showCoordinatorPage();
    syncPalette();
    showNotice();
}

// Qt cuts connections to this object only in the QObject destructor, which runs after the members
// are gone and after QWidget has deleted its children. Signals raised while the children go would
// therefore run slots on a half-destroyed shell, so these three sources are disconnected first.
QelvarShellView::~QelvarShellView()
{
    // The tool pages go before this object does, and a model they change must not reach them.
    disconnect(m_aiInputWatch);
    // Headers leaving the screen as the window closes count themselves out of the issue.
    disconnect(m_issue, nullptr, this, nullptr);
    disconnect(m_repair, nullptr, this, nullptr);
}

// The Back button lies over the page's top-leading corner.
QWidget *QelvarShellView::withBackButton(QWidget *page, const QString &identifier)
{
    // The button is a child of the page but in no layout, which is why it is placed with move and
    // then raised above its siblings. The page is returned so that the call can wrap a newly made
    // one.
    auto *backButton = new DesignSystem::LibraryButton(QStringLiteral("Back"), QStringLiteral("chevron.left"),
                                                       [this] { back(); }, page);
    backButton->setObjectName(identifier);
    backButton->setAccessibleName(QStringLiteral("Back"));
    QPalette palette = backButton->palette();
    palette.setColor(QPalette::ButtonText, DesignSystem::CraftelColor::secondaryText);
    palette.setColor(QPalette::WindowText, DesignSystem::CraftelColor::secondaryText);
    backButton->setPalette(palette);
    backButton->move(12, 34);
    backButton->raise();
    return page;
}

// Hands the tool pages what they need from the shell without their knowing it. The functions read
// the workspace when they are called, so one set on the tool host serves whichever tool is open.
void QelvarShellView::installToolEnvironment()
{
    QWidget *host = m_toolHost;
    QelPaneContext context;
    context.source = [this] { return m_workspace.aiInput(); };
    context.sourceRevision = [this] { return m_workspace.aiInputRevision(); };
    context.output = [this] { return m_workspace.outputText(); };
    context.clearInput = [this] { m_workspace.clearInput(); };
    // The input passed in is not used: the panel takes its input from askAIInput, which also knows
    // about a handed-over inspection. Without a model the flag becomes false, so the sync leaves
    // the panel closed.
    context.askAI = [this](const QelAIInput &) {
        m_askAIOpen = askAIEnabled();
        syncAskAI();
    };
    QelEnvironment::set<QelPaneContextKey>(host, context);
    QelEnvironment::set<QelShellActionsKey>(host, [this](QWidget *parent) { return makeShellActions(parent); });
    QelEnvironment::set<QelPasteIntoToolKey>(host, [this] { pasteIntoCurrentTool(); });
    QelEnvironment::set<QelOpenFileIntoToolKey>(host, [this] { chooseFileForTool(); });
    // On Home there is no current tool: reading then gives true and writing does nothing.
    QelEnvironment::set<QelInputOpenKey>(host, QelBoolBinding{
        [this] { return m_workspace.currentTool() ? inputOpen(*m_workspace.currentTool()) : true; },
        [this](bool open) {
            if (const std::optional<ToolKind> tool = m_workspace.currentTool())
                m_workspace.setInputOpen(*tool, open);
        }});
    QelEnvironment::set<QelInputIssueKey>(host, QPointer<QelInputIssue>(m_issue));
    // Home posts its status to the same status bar as the tool pages.
    QelEnvironment::set<QelInputIssueKey>(m_home, QPointer<QelInputIssue>(m_issue));
    QelEnvironment::set<QelDesktopSourceImageKey>(host, m_workspace.sourceImage());
    // The cast gives both list entries the same type, which a braced list in a range for needs.
    for (QWidget *page : {host, static_cast<QWidget *>(m_home)})
        QelEnvironment::set<QelInputRepairDisplayKey>(page, QPointer<QelInputRepairDisplay>(m_repair->display()));
    syncInputRepair();
}

// Brings the fix offer and the repair banner into line with the controller. It runs on each
// workspace change, page change, repair change and header count change, so its costly part is
// guarded.
void QelvarShellView::syncInputRepair()
{
    const std::function<void()> fix = m_repair->fixInputAction();
    // Most calls come with typing and change nothing: only a change of the offer is handed down.
    if (!m_fixOffered || *m_fixOffered != bool(fix)) {
        m_fixOffered = bool(fix);
        QelEnvironment::set<QelFixInputKey>(m_toolHost, fix);
        QelEnvironment::set<QelFixInputKey>(m_home, fix);
        // Badges and status views are told to refresh only after both hosts have the new value, as
        // they would otherwise redraw from the old one.
        for (QelInputIssueBadge *badge : m_workspaceArea->findChildren<QelInputIssueBadge *>())
            badge->refresh();
        for (QelStatus *status : m_workspaceArea->findChildren<QelStatus *>())
            status->refresh();
    }
    // A card header that shows the badge shows the banner too.
    const bool shellShows = m_issue->headers() == 0;
    // With one card header on screen the count is 1 and the shell's banner stays off; when it
    // falls back to 0 the shell takes over, provided a repair is present.
    m_repairBanner->setEnabledHost(shellShows);
    m_repairBanner->setDisplay(m_repair->display());
    m_repairHost->setVisible(shellShows && m_repair->display()->present());
}

// Makes a new bar for whichever page asks, owned by the given parent. Several bars can exist at
// once, so each one's Ask AI button is recorded for later changes of visibility.
QWidget *QelvarShellView::makeShellActions(QWidget *parent)
{
    auto *bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("shell.actions"));
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto *more = new QelMoreMenu(QStringLiteral("More actions"), bar);
    more->setObjectName(QStringLiteral("pane.output.more"));
    more->menu()->addAction(QStringLiteral("Copy Output"), this, [this] {
        // Empty output leaves the clipboard as it was, so choosing Copy too early does not wipe
        // what the user had copied.
        const QString output = m_workspace.outputText();
        if (!output.isEmpty())
            qelClipboard(this).writeString(output);
    });
    more->menu()->addAction(QStringLiteral("Clear Input"), this, [this] { m_workspace.clearInput(); });
    layout->addWidget(more);
    auto *sample = new QelBarIcon(QStringLiteral("sample"), QStringLiteral("Load sample"), QStringLiteral("Sample"), bar);
    sample->setObjectName(QStringLiteral("shell.loadSample"));
    connect(sample, &QAbstractButton::clicked, this, [this] { m_workspace.loadSample(); });
    layout->addWidget(sample);
    {
        auto *askAI = new QelBarIcon(QStringLiteral("ask-ai"), QStringLiteral("Ask AI"), QStringLiteral("Ask AI"), bar);
        askAI->setObjectName(QStringLiteral("shell.askAI"));
        connect(askAI, &QAbstractButton::clicked, this, [this, askAI] { offerAskAI(askAI); });
        layout->addWidget(askAI);
        // The button also shows without a model if there is a sentence on how to set one up, since
        // offerAskAI then shows that sentence.
        askAI->setVisible(askAIEnabled() || askAISetUpSentence());
        // Entries whose bar has been destroyed have turned null; dropping them here keeps the list
        // from growing as screens are rebuilt.
        m_askAIButtons.removeAll(nullptr);
        m_askAIButtons.append(askAI);
    }
    return bar;
}

// A coordinator page lies over the workspace, so its name wins; only the workspace case goes on to
// ask which tool or Home is open.
QString QelvarShellView::pageTitle() const
{
    switch (m_coordinator.currentPage()) {
    case WorkspaceCoordinator::Page::settings:
        return QStringLiteral("Settings");
    case WorkspaceCoordinator::Page::about:
        return QStringLiteral("About");
    case WorkspaceCoordinator::Page::help:
        return QStringLiteral("Help");
    case WorkspaceCoordinator::Page::privacy:
        return QStringLiteral("Privacy");
    case WorkspaceCoordinator::Page::workspace:
        break;
    }
    const QelPage page = m_workspace.page();
    if (page.isPaste())
        return QStringLiteral("Home");
    return QelToolInfo::forTool(page.toolKind()).name;
}

// Looks through the stacks from the outside in, so the result is the page the user sees and not a
// container.
QWidget *QelvarShellView::currentPage() const
{
    if (m_outer->currentWidget() != m_workspaceArea)
        return m_outer->currentWidget();
    if (m_pages->currentWidget() == m_home)
        return m_home;
    return m_toolHost->currentWidget();
}

// The change signal does not say what changed, so everything that depends on the workspace is
// brought up to date.
void QelvarShellView::workspaceChanged()
{
    syncInputRepair();
    syncFileOffer();
    QelEnvironment::set<QelDesktopSourceImageKey>(m_toolHost, m_workspace.sourceImage());
    syncPalette();
    syncAskAI();
}

void QelvarShellView::syncFileOffer()
{
    const std::optional<QelvarWorkspace::FileOffer> &offer = m_workspace.fileOffer();
    // The offer shows over tool pages only. Going to Home hides the bar but does not dismiss the
    // offer, so it shows again on a tool page if the workspace still holds it.
    if (offer && m_workspace.page().isTool())
        m_fileOfferBar->setOffer(offer->reason, QelToolInfo::forTool(offer->tool).name);
    m_fileOfferBar->setVisible(offer && m_workspace.page().isTool());
}

void QelvarShellView::pageChanged()
{
    const QelPage page = m_workspace.page();
    // Going from Home to a tool appends Home. Back then takes Home off the list and sets it with
    // m_goingBack true, so the tool is not appended and repeated Back does not bounce between the
    // two.
    if (!m_goingBack && page != m_shownPage) {
        m_history.append(m_shownPage);
        if (m_history.size() > maximumHistory)
            m_history.removeFirst();
    }
    // Updated on the way back too, otherwise the next forward step would record the wrong page.
    m_shownPage = page;
    showPage();
    syncAskAI();
    syncInputRepair();
}

void QelvarShellView::showPage()
{
    const QelPage page = m_workspace.page();
    QelChromeColors::storeCurrent(QelChromeColors{});
    // Runs before the lookup below, so a tool that opens afresh finds no screen left from its last
    // visit and gets a new one.
    dropScreensLeftBehind(page);
    if (page.isPaste()) {
        m_pages->setCurrentWidget(m_home);
        return;
    }
    const ToolKind kind = page.toolKind();
    QWidget *screen = m_screens.value(kind);
    if (!screen) {
        screen = makeScreen(kind);
        // Escape and pastes behave alike on every screen, built on the frame or not.
        QelToolScreen::frame(screen);
        // The screen must be in the map before showInputOpen, which finds it there and returns
        // without effect if it is missing.
        m_screens.insert(kind, screen);
        m_toolHost->addWidget(screen);
        showInputOpen(kind);
    }
    m_toolHost->setCurrentWidget(screen);
    m_pages->setCurrentWidget(m_toolHost);
}

// Removes the screens of tools that open afresh, except the one for the page being shown. Choosing
// the tool that is already open therefore keeps its screen.
void QelvarShellView::dropScreensLeftBehind(const QelPage &page)
{
    for (auto it = m_screens.begin(); it != m_screens.end();) {
        // isPaste is tested first so that the tool kind is asked only of a tool page.
        if (QelToolScreens::opensAfresh(it.key()) && (page.isPaste() || page.toolKind() != it.key())) {
            m_toolHost->removeWidget(it.value());
            // The page change may come from a control on this very screen, so deletion waits for
            // the event loop. Taking a widget out of the stack does not delete it.
            it.value()->deleteLater();
            // erase returns the next entry, so the iterator is advanced by hand only in the other
            // branch.
            it = m_screens.erase(it);
        } else {
            ++it;
        }
    }
}

// Gives a screen in every case: the maker's own, or the shell's general page when there is no
// maker or it returns null. The caller adds it to the stack, which then owns it.
QWidget *QelvarShellView::makeScreen(ToolKind kind)
{
    const QelToolScreens::Make make = QelToolScreens::maker(kind);
    if (!make)
        return new QelShellToolPage(m_workspace, kind);
    // The maker needs the flash before the screen that will own it exists, so it has no parent for
    // now. A null screen means deleting it by hand; otherwise the screen becomes its parent.
    auto *copyFlash = new QelCopyFlash(qelClipboard(this));
    const QelToolScreenContext context{
        m_workspace,
        kind,
        *copyFlash,
        [this](const QString &text) {
            // The text goes in before the tool is selected, so the JSON page opens with it already
            // there.
            m_workspace.json().setText(text);
            m_workspace.selectTool(ToolKind::json);
        },
        [this] { m_workspace.selectTool(ToolKind::jwt); },
    };
    QWidget *screen = make(context);
    if (!screen) {
        delete copyFlash;
        return new QelShellToolPage(m_workspace, kind);
    }
    copyFlash->setParent(screen);
    return screen;
}

// Gives null both for a tool not yet opened and for one with a screen of its own, so callers need
// another way to reach those.
QelShellToolPage *QelvarShellView::toolPage(ToolKind kind) const
{
    return qobject_cast<QelShellToolPage *>(m_screens.value(kind));
}

bool QelvarShellView::inputOpen(ToolKind kind) const
{
    return m_workspace.inputOpen(kind);
}

// The screen hides or shows its input, and its input toggles show the new state.
void QelvarShellView::showInputOpen(ToolKind kind)
{
    // A tool not opened yet has no screen to update; showPage calls this again once it has built
    // one.
    QWidget *screen = m_screens.value(kind);
    if (!screen)
        return;
    // A screen that does not declare the property is unharmed: Qt stores the value as a dynamic
    // property on it.
    screen->setProperty("inputShown", inputOpen(kind));
    for (QelInputToggle *toggle : screen->findChildren<QelInputToggle *>())
        toggle->refresh();
}

// The workspace area is the fallback for every other coordinator page, Settings included, which
// has no page in this stack.
void QelvarShellView::showCoordinatorPage()
{
    if (m_coordinator.isAboutSelected())
        m_outer->setCurrentWidget(m_about);
    else if (m_coordinator.isHelpSelected())
        m_outer->setCurrentWidget(m_help);
    else if (m_coordinator.isPrivacySelected())
        m_outer->setCurrentWidget(m_privacy);
    else
        m_outer->setCurrentWidget(m_workspaceArea);
}

void QelvarShellView::syncPalette()
{
    const bool open = m_workspace.paletteOpen();
    // Runs on each workspace change, so it leaves unless the open state differs from what is
    // shown. isHidden is used because it reflects the palette's own show and hide calls even while
    // the window is not on screen.
    if (open == !m_palette->isHidden())
        return;
    if (open) {
        // Must be read before the palette's field takes the focus a few lines below.
        m_focusBeforePalette = focusWidget();
        m_palette->setGeometry(rect());
        QList<QelPaletteEntry> commands;
        // Without a model the palette says where Ask AI is set up, as the AI button does.
        if (askAISetUpSentence())
            commands.append({askAISetUpTitle(), std::nullopt, std::nullopt, QStringLiteral("askAI.setUp"),
                             QStringLiteral("ask-ai")});
        m_palette->present(QelvarWorkspace::orderedTools(m_workspace.defaults()), std::move(commands));
        m_palette->show();
        m_palette->raise();
        m_palette->field()->setFocus(Qt::PopupFocusReason);
    } else {
        // Asked before hiding, because Qt moves the focus away from a widget that is hidden. If
        // the user has already clicked elsewhere, the focus stays there.
        const bool hadFocus = m_palette->isAncestorOf(focusWidget());
        m_palette->hide();
        if (hadFocus) {
            // The field the user was in, so that the next Escape is that field's and does not
            // step back to the page before.
            QWidget *before = m_focusBeforePalette;
            // When an entry has switched tools, the earlier field is on a page no longer visible,
            // so this test fails and the new page gets the keyboard through one of the branches
            // below.
            if (before && before->isVisible() && isAncestorOf(before))
                before->setFocus(Qt::PopupFocusReason);
            else if (m_workspace.page().isPaste())
                m_home->editor()->textView()->setFocus();
            else if (QelShellToolPage *page = toolPage(m_workspace.page().toolKind()))
                page->editor()->textView()->setFocus();
            else if (QWidget *screen = m_screens.value(m_workspace.page().toolKind()))
                focusFirstField(screen);
        }
    }
}

// Settles whether the Ask AI panel shows and which conversation it holds. Requests arrive as
// counters: a count that differs from the last one seen is a new request, and storing it makes the
// request act once.
void QelvarShellView::syncAskAI()
{
    const bool asked = m_workspace.askAIRevision() != m_seenAskAIRevision;
    if (asked) {
        m_seenAskAIRevision = m_workspace.askAIRevision();
        m_askAIOpen = true;
    }
    // Checked after the opening request, so if both counts moved since the last sync, closing
    // wins.
    if (m_workspace.closeAIRevision() != m_seenCloseAIRevision) {
        m_seenCloseAIRevision = m_workspace.closeAIRevision();
        m_askAIOpen = false;
    }
    const bool shown = m_askAIOpen && askAIEnabled();
    // One panel per page. Closing it ends it and its conversation; another page parks it, so
    // that coming back finds the conversation and the draft as they were (a changed input
    // starts a new chat, as it does on the page itself).
    if (m_askAIPanel && !shown) {
        m_askAISplit->setPanel(nullptr);
    } else if (m_askAIPanel && m_askAIPage != m_workspace.page()) {
        // takePanel takes the panel out of the split so that it can be kept, with the page it
        // belongs to.
        m_askAISplit->takePanel();
        m_parkedAskAI.append({m_askAIPage, m_askAIPanel});
        m_askAIPanel = nullptr;
        // New entries go to the end, so the first is the one parked longest ago; it is deleted and
        // its conversation ends.
        if (m_parkedAskAI.size() > parkedAskAILimit)
            delete m_parkedAskAI.takeFirst().second.data();
    }
    if (shown && !m_askAIPanel) {
        m_askAIPage = m_workspace.page();
        for (qsizetype i = 0; i < m_parkedAskAI.size(); ++i) {
            if (m_parkedAskAI[i].first == m_askAIPage) {
                // Taking the entry out of the list keeps a page from having a parked panel and an
                // open one at once.
                m_askAIPanel = m_parkedAskAI.takeAt(i).second;
                break;
            }
        }
        if (m_askAIPanel) {
            m_askAISplit->setPanel(m_askAIPanel);
            // The page's input may have changed while the panel was parked, so it is given again.
            m_askAIPanel->setContextName(askAIContextName());
            giveAskAIInput();
        } else {
            m_askAIPanel = new QelAskAIPanel(askAIInput(), askAIContextName(), QelAskAISettings::shared(),
                                             [this] { m_workspace.requestCloseAI(); });
            m_askAIPanel->setSuggestsActions(askAISuggests());
            m_askAISplit->setPanel(m_askAIPanel);
        }
    }
    m_askAISplit->setOpen(shown);
    // Asked for, the panel takes the keyboard: what is typed next is the question.
    if (asked && shown && m_askAIPanel)
        m_askAIPanel->composer()->field()->setFocus(Qt::OtherFocusReason);
}

// Without a model the AI button says what is missing, under it, with the way to set one up.
void QelvarShellView::offerAskAI(QWidget *button)
{
    if (askAIEnabled())
        return m_workspace.requestAskAI();
    const std::optional<QString> setUp = askAISetUpSentence();
    if (!setUp)
        return;
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("askAI.setUp"));
    // popup returns at once, so the menu has to delete itself when it closes, and the label and
    // actions it owns go with it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto *line = new QLabel(*setUp, menu);
    line->setObjectName(QStringLiteral("askAI.setUp.text"));
    line->setWordWrap(true);
    line->setFixedWidth(340);
    line->setContentsMargins(12, 8, 12, 4);
    auto *text = new QWidgetAction(menu);
    text->setDefaultWidget(line);
    menu->addAction(text);
    menu->addAction(askAISetUpTitle(), this, &QelvarShellView::openLocalModelSettings);
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

void QelvarShellView::openLocalModelSettings()
{
    QelSettingsWindow::shared().showLocalModel(m_workspace, m_coordinator);
}

// What the panel is about: the inspection handed over for this page, else the tool's input.
std::optional<QelAIInput> QelvarShellView::askAIInput() const
{
    // The handoff is kept but applies only on the page where it arrived: after moving to another
    // tool, that tool's input is used, and coming back finds the handoff again.
    if (m_handoff && m_handoffPage == m_workspace.page())
        return m_handoff;
    return m_workspace.aiInput();
}

// An inspection handed over always has text of the user's.
bool QelvarShellView::askAISuggests() const
{
    return (m_handoff && m_handoffPage == m_workspace.page()) || m_workspace.aiInputHasText();
}

// The panel must exist; callers check that first. The suggestion flag is set before the input, so
// the panel already has it when the input arrives.
void QelvarShellView::giveAskAIInput()
{
    m_askAIPanel->setSuggestsActions(askAISuggests());
    m_askAIPanel->setInput(askAIInput());
}

QString QelvarShellView::askAIContextName() const
{
    const QelPage page = m_workspace.page();
    return page.isPaste() ? QelAskAIMessageList::homeContextName() : QelToolInfo::forTool(page.toolKind()).name;
}

void QelvarShellView::watchAskAI()
{
    auto &inspection = WorkspaceFeature::InspectionAIWorkspace::shared();
    connect(&inspection, &WorkspaceFeature::InspectionAIWorkspace::launchChanged, this, [this, &inspection] {
        const std::optional<WorkspaceFeature::InspectionAIHandoff> &launch = inspection.launch();
        // The signal also comes when the launch is cleared, and that leaves the last handoff in
        // place.
        if (!launch)
            return;
        m_handoff = QelAIInput{launch->format, {QelAISource{QelAISource::Role::input, launch->source}}, {}};
        m_handoffPage = m_workspace.page();
        m_askAIOpen = true;
        syncAskAI();
        // If a panel was already open on this page, syncAskAI leaves it as it is, so the new
        // inspection has to be given to it here.
        if (m_askAIPanel)
            giveAskAIInput();
    });
    // A model set up or removed shows or hides Ask AI without a restart.
    connect(&HostPlatform::LocalModel::shared(), &HostPlatform::LocalModel::availabilityChanged, this, [this] {
        const bool enabled = askAIEnabled();
        const bool offered = enabled || askAISetUpSentence();
        for (const QPointer<QWidget> &button : std::as_const(m_askAIButtons)) {
            if (button)
                button->setVisible(offered);
        }
        // Clearing the flag, and not just hiding the panel, keeps it from springing open by itself
        // when a model becomes available again.
        if (!enabled)
            m_askAIOpen = false;
        syncAskAI();
    });
}

// Closes one layer per call, outermost first: a coordinator page, the palette, the format picker,
// and only then a step in the page history. With nothing left to close, it does nothing.
void QelvarShellView::back()
{
    if (m_coordinator.currentPage() != WorkspaceCoordinator::Page::workspace) {
        m_coordinator.goBack();
        return;
    }
    if (m_workspace.paletteOpen()) {
        m_workspace.setPaletteOpen(false);
        return;
    }
    if (m_workspace.paste().pickerOpen()) {
        // The menu on screen and the flag in the model are separate, so both are closed here.
        m_home->formatButton()->menu()->hide();
        m_workspace.paste().setPickerOpen(false);
        return;
    }
    if (m_history.isEmpty())
        return;
    const QelPage previous = m_history.takeLast();
    // The flag works because pageChanged runs inside setPage and not later from the event loop.
    // The entry is taken off the history beforehand, so each step back uses it up.
    m_goingBack = true;
    m_workspace.setPage(previous);
    m_goingBack = false;
}

void QelvarShellView::showNotice()
{
    const std::optional<QString> &message = QelInputNotice::shared().message();
    if (!message) {
        if (QMessageBox *alert = m_alert) {
            // Cleared before closing, because close() runs the finished handler below, which then
            // no longer finds this box as the current alert.
            m_alert = nullptr;
            alert->close();
            alert->deleteLater();
        }
        return;
    }
    // A second message while the box is open replaces its text, so warnings do not pile up.
    if (m_alert) {
        m_alert->setText(*message);
        return;
    }
    auto *alert = new QMessageBox(QMessageBox::Warning, QStringLiteral("Paste Too Large"), *message, QMessageBox::Ok, this);
    alert->setObjectName(QStringLiteral("shell.pasteTooLarge"));
    alert->setWindowModality(Qt::WindowModal);
    m_alert = alert;
    // "OK", Escape or closing the window: the notice is read.
    connect(alert, &QMessageBox::finished, this, [this, alert] {
        // The box finishing may no longer be the current one, so the pointer is cleared only if it
        // still refers to this box.
        if (m_alert == alert)
            m_alert = nullptr;
        alert->deleteLater();
        QelInputNotice::shared().setMessage(std::nullopt);
    });
    // open() shows the box without blocking; the handler above does the rest when it is closed.
    alert->open();
}

void QelvarShellView::pasteIntoCurrentTool()
{
    const std::optional<ToolKind> tool = m_workspace.currentTool();
    if (!tool)
        return;
    // The OCR tool takes an image, not text, so its paste goes through the image action and skips
    // the text limit.
    if (*tool == ToolKind::ocr) {
        if (const auto takeImage = QelEnvironment::find<QelDesktopPasteImageKey>(this))
            takeImage();
        return;
    }
    const std::optional<QString> text = qelClipboard(this).readString();
    if (!text || text->isEmpty())
        return;
    // A message here means the text is over the paste limit. The tool keeps its present input and
    // showNotice displays the reason.
    if (const std::optional<QString> refusal = QelInputNotice::pasteLimitMessage(*text)) {
        QelInputNotice::shared().setMessage(refusal);
        return;
    }
    m_workspace.openToolWithInput(*text, *tool);
}

// An entry is one of three kinds, tried in turn: a tool to open, a named command, or a conversion
// between two formats. The palette closes for each of them, even if the conversion then finds no
// text.
void QelvarShellView::runPaletteEntry(const QelPaletteEntry &entry)
{
    if (entry.tool) {
        // The page first: closing the palette then hands the keyboard to the new page.
        m_workspace.selectTool(*entry.tool);
        m_workspace.setPaletteOpen(false);
        return;
    }
    m_workspace.setPaletteOpen(false);
    if (entry.command == u"askAI.setUp")
        return openLocalModelSettings();
    if (!entry.conversion)
        return;
    const std::optional<ToolKind> tool = m_workspace.currentTool();
    // The text to convert is what the user is working on: the open tool's input, or Home's text
    // when no tool is open. If that is blank, for example only spaces, the clipboard is used
    // instead.
    QString text = tool ? QelToolRows::input(m_workspace, *tool) : m_workspace.paste().text();
    if (text.trimmed().isEmpty()) {
        text = qelClipboard(this).readString().value_or(QString());
        if (text.trimmed().isEmpty())
            return;
        // The limit is checked only here, for text coming from the clipboard; input already in the
        // workspace goes on as it is.
        if (const std::optional<QString> refusal = QelInputNotice::pasteLimitMessage(text)) {
            QelInputNotice::shared().setMessage(refusal);
            return;
        }
    }
    // The converter is opened with the text first, and the chosen pair is set afterwards, so these
    // two calls have the last word on the formats.
    m_workspace.openPasteTarget(QelPasteTarget::convert, text);
    // A data format's raw value is its converter choice code; the stored source is that
    // code plus one, 0 meaning detection.
    m_workspace.utility().setConvertFrom(ConverterFormat::fromCode(entry.conversion->first.rawValue()));
    // The target takes the raw value as it is, without going through fromCode: a pair with raw
    // values 1 and 3 passes fromCode(1) as the source and plain 3 as the target.
    m_workspace.utility().setConvertTo(entry.conversion->second.rawValue());
}

// Home, the file dialog and drops on the shell all come through here. Without a handler the file
// is ignored.
void QelvarShellView::openFile(const QUrl &url)
{
    if (m_onDropFile)
        m_onDropFile(url);
}

void QelvarShellView::chooseFileForTool()
{
    QFileDialog dialog(window());
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Open"));
    // exec blocks until the dialog closes. Cancelling, or accepting with nothing selected, opens
    // no file, which also protects constFirst below from an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedUrls().isEmpty())
        return;
    openFile(dialog.selectedUrls().constFirst());
}

// Escape reaches the shell when the widget with the focus leaves it alone: a find field or a popup
// that uses the key keeps it, and a tool screen's frame keeps it for its text fields.
void QelvarShellView::keyPressEvent(QKeyEvent *event)
{
    // Only a bare Escape counts; with Shift or another modifier the key goes on to QWidget. It is
    // accepted even when back finds nothing to close, so it does not travel to the parent.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        back();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void QelvarShellView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // No layout manages the palette, so it is kept at the shell's size here, whether it is showing
    // or not.
    m_palette->setGeometry(rect());
}

void QelvarShellView::dragEnterEvent(QDragEnterEvent *event)
{
    // Left unaccepted, the drag gets no drop event here, so the cursor already tells the user that
    // its content cannot be opened.
    if (firstLocalFile(event->mimeData()))
        event->acceptProposedAction();
}

void QelvarShellView::dropEvent(QDropEvent *event)
{
    // If three local files are dropped together, only the first is opened.
    const std::optional<QUrl> url = firstLocalFile(event->mimeData());
    if (!url)
        return;
    event->acceptProposedAction();
    openFile(*url);
}

} // namespace DesktopWorkspace
