/*
 * Drives the shell window with key presses, clicks and pastes, and checks the sidebar, Home, the
 * tool pages, the palette, the status bar, the history and the Ask AI panel against the workspace
 * behind them. A test that needs the window builds it with makeView, changes either the model or a
 * widget, and reads the other side. Recognising a text takes a turn of the event loop, hence the
 * QTRY macros there, while page changes are compared at once. The clipboard is the fixture's fake,
 * and the input notice and the Ask AI overrides are shared state that cleanup resets.
 */
#include "Engines/AI/QelAISuggestions.h"
#include "Engines/AI/QelAskAI.h"
#include "DesktopWorkspace/AskAI/QelAskAIComposer.h"
#include "DesktopWorkspace/AskAI/QelAskAIPanel.h"
#include "DesktopWorkspace/AskAI/QelAskAISplit.h"
#include "Engines/AI/Paste/InspectionAIWorkspace.h"
#include "HostPlatform/LocalModel/LocalModel.h"
#include "AppContracts/ClipboardService.h"
#include "DesignSystem/CraftelAppearance.h"
#include "DesignSystem/CraftelColor.h"
#include "Engines/InputRepair/QelInputIssue.h"
#include "Engines/InputRepair/QelInputNotice.h"
#include "ScreenKit/QelClipboard.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelPaneContext.h"
#include "ScreenKit/QelPushButton.h"
#include "ScreenKit/QelShellEnvironment.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTextArea.h"
#include "DesktopWorkspace/Shell/QelCommandPalette.h"
#include "DesktopWorkspace/Shell/QelFileOfferBar.h"
#include "Engines/Files/QelFileContents.h"
#include "DesktopWorkspace/Shell/QelInputFacts.h"
#include "ScreenKit/QelLargeTextPreview.h"
#include "DesktopWorkspace/Shell/QelShellHomePage.h"
#include "DesktopWorkspace/Shell/QelShellSidebar.h"
#include "DesktopWorkspace/Shell/QelShellStatusBar.h"
#include "DesktopWorkspace/Shell/QelShellToolPage.h"
#include "DesktopWorkspace/Tools/Network/QelCIDRView.h"
#include "DesktopWorkspace/Shell/QelToolRows.h"
#include "DesktopWorkspace/Tools/Formatter/QelFormatterView.h"
#include "DesktopWorkspace/Shell/QelToolInfo.h"
#include "DesktopWorkspace/Shell/QelToolSamples.h"
#include "DesktopWorkspace/Shell/QelToolScreens.h"
#include "DesktopWorkspace/Shell/QelvarShellView.h"
#include "DesktopWorkspace/Tools/TOML/QelTOMLView.h"
#include "DesktopWorkspace/Shell/QelvarWorkspace.h"
#include "DesktopWorkspace/Shell/WorkspaceCoordinator.h"
#include "DesktopWorkspace/Settings/HelpView.h"
#include "DesktopWorkspace/Settings/PrivacyView.h"
#include "DesktopWorkspace/Settings/WorkspaceSettingsView.h"
#include "DesktopWorkspace/Shell/AboutView.h"
#include "ScreenKit/QelQueryField.h"
#include "DesktopWorkspace/Tools/DevOps/QelCronToolView.h"
#include "HostPlatform/UserDefaults.h"
#include "Support/FakeClipboard.h"
#include "Support/ShellFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

using namespace DesktopWorkspace;

namespace {

// Gives an empty string when the file cannot be opened, so a caller has to check for that first;
// otherwise a file that was not found would pass for a blank input.
QString fixture(const QString &name)
{
    QFile file(QStringLiteral(QUILLBOX_TEST_DATA "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Has a case for just the tools named in the rows of homeRecognisesAPasteAndReturnOpensIt. A
// further row needs its own case here, or its tool reads as empty and the comparison with the
// fixture text fails.
QString inputOf(QelvarWorkspace &workspace, ToolKind kind)
{
    switch (kind) {
    case ToolKind::json:
        return workspace.json().text();
    case ToolKind::jwt:
        return workspace.jwt().token();
    case ToolKind::curl:
        return workspace.curl().text();
    default:
        return {};
    }
}

// Keeps the order of the entries, so a result can be compared with an ordered list as well as
// searched.
QStringList titles(const QList<QelPaletteEntry> &entries)
{
    QStringList list;
    for (const QelPaletteEntry &entry : entries)
        list.append(entry.title);
    return list;
}

} // namespace

// QTest runs init and cleanup around each test function and again around each of its data rows. A
// slot whose name ends in _data supplies the rows for the slot of the same name, so the two have
// to be renamed together.
class TestQelvarShellView : public QObject, private ShellFixture
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void sidebarListsHomeFavouritesRecentAndTheSections();
    void sidebarArrowKeysMoveAndReturnOrAClickOpens();
    void sidebarTextFollowsTheChosenLook();
    void sidebarShowsEveryNameWhole();
    void openAsListsEachToolOnceBySection();
    void fileOpenedInAToolThatDoesNotReadItOffersTheOneThatDoes();
    void homeRecognisesAPasteAndReturnOpensIt_data();
    void homeRecognisesAPasteAndReturnOpensIt();
    void pickedTargetWinsOverTheDetectedOne();
    void tooLargePasteShowsTheAlertAndKeepsTheText();
    void longPasteIsKeptWholeButShownInPart();
    void pasteOverASelectionLeavesNoneBehind_data();
    void pasteOverASelectionLeavesNoneBehind();
    void paletteFiltersByNameAndOpensWithReturn();
    void askAIPanelLivesPerPageAndFollowsTheInput();
    void withoutAModelTheAIButtonAndThePaletteSayWhereToSetOneUp();
    void escapeInTheAskAIPanelKeepsThePageAndTheConversation();
    void homeOffersToAskAboutItsTextWhileAModelCanAnswer();
    void askAISuggestsOnlyForTextOfTheUsers();
    void paletteEntriesMatchCaseInsensitively_data();
    void paletteEntriesMatchCaseInsensitively();
    void convertActionsTakeTheInputThenTheClipboard();
    void backLeavesPagesThenPaletteThenGoesBackInHistory();
    void dismissedPaletteGivesTheFieldBackItsFocus();
    void toolChosenInThePaletteTakesTheKeyboard_data();
    void toolChosenInThePaletteTakesTheKeyboard();
    void helpAndPrivacyAreRealPages();
    void toolPageBindsItsInputAndShowsNoResult();
    void statusBarShowsTheIssue();
    void statusBarFollowsThePageInput();
    void inputFactsCountLinesAndBytes_data();
    void inputFactsCountLinesAndBytes();
    void homeKeepsANulBytePastedAndSaysSo();
    void homeTakesTheFocusAndCtrlVFromAnywhere();
    void toolEnvironmentExistsOnlyOnToolPages();
    void loadSampleFillsTheToolAndShowsItsInput();
    void toolsWithoutAScreenShowTheStandInPage();

};

void TestQelvarShellView::init()
{
    setUp();
}

void TestQelvarShellView::cleanup()
{
    // The view is destroyed before the overrides change and before tearDown, so it never outlives
    // the state it shows.
    m_view.reset();
    setAskAIEnabledOverride(std::nullopt);
    setAskAISetUpOverride(std::nullopt);
    // The notice is one shared object. A message left by a refused paste would otherwise still be
    // set when the next test builds its window.
    QelInputNotice::shared().setMessage(std::nullopt);
    tearDown();
}

void TestQelvarShellView::sidebarListsHomeFavouritesRecentAndTheSections()
{
    // Favourites and page are set before the view exists, so the sidebar has to read stored state
    // when it is built, not only react to later changes. The favourites are saved out of catalogue
    // order to show that their own order is kept.
    QelToolInfo::saveFavorites({ToolKind::yaml, ToolKind::jwt}, *m_defaults);
    m_workspace->selectTool(ToolKind::cron);
    QelShellSidebar *sidebar = makeView().sidebar();

    // Asks the sidebar for its rows on each call, because saving favourites rebuilds them and item
    // pointers kept from before may be gone. The page is dereferenced unchecked, so this suits
    // only groups made up of tool rows.
    const auto kinds = [&](const QString &group) {
        QList<ToolKind> list;
        for (QListWidgetItem *row : sidebar->rows(group))
            list.append(QelShellSidebar::pageOf(row)->toolKind());
        return list;
    };
    QCOMPARE(sidebar->rows(u"home"_qs).size(), 1);
    QVERIFY(QelShellSidebar::pageOf(sidebar->item(0))->isPaste());
    QCOMPARE(kinds(u"favorites"_qs), (QList<ToolKind>{ToolKind::yaml, ToolKind::jwt}));
    QCOMPARE(kinds(u"recent"_qs), QList<ToolKind>{ToolKind::cron});
    // Adds up the sections alone. A tool that is also listed under favourites or recent is
    // therefore counted once.
    qsizetype catalogue = 0;
    for (const QelToolInfo::Section &section : QelToolInfo::sections()) {
        QCOMPARE(kinds(section.title), section.tools);
        catalogue += section.tools.size();
    }
    // A tool added to or taken from the catalogue changes this number, and the lower bound in
    // sidebarShowsEveryNameWhole goes with it.
    QCOMPARE(catalogue, 52);
    for (QListWidgetItem *row : sidebar->rows(u"Security"_qs)) {
        QCOMPARE(row->text(), QelToolInfo::forTool(QelShellSidebar::pageOf(row)->toolKind()).name);
        QVERIFY(!row->icon().isNull());
    }
    // The page on show is selected in its catalogue section, not in the recent list.
    QCOMPARE(QelShellSidebar::groupOf(sidebar->currentItem()), u"DevOps"_qs);

    // A new favourite list rebuilds the rows.
    QelToolInfo::saveFavorites({ToolKind::xml}, *m_defaults);
    // Compared without waiting, so the rebuild has to be finished by the time saveFavorites
    // returns.
    QCOMPARE(kinds(u"favorites"_qs), QList<ToolKind>{ToolKind::xml});
}

// At the window's default size every tool's name shows whole beside its icon, with the
// scroll bar the long list needs.
void TestQelvarShellView::sidebarShowsEveryNameWhole()
{
    QelvarShellView &view = makeView();
    view.resize(1440, 900);
    QelShellSidebar *sidebar = view.sidebar();
    // The vertical scroll bar takes its width from the viewport. Measuring before it shows would
    // find more room for the names than the user gets.
    QTRY_VERIFY(sidebar->verticalScrollBar()->isVisible());
    const QFontMetrics metrics(sidebar->font());
    int checked = 0;
    for (int i = 0; i < sidebar->count(); ++i) {
        QListWidgetItem *row = sidebar->item(i);
        // Section titles carry no page and have no icon beside them, so they are left out of the
        // measurement.
        if (!QelShellSidebar::pageOf(row))
            continue;
        // Fills in the option an item view would hand to its style, so the style itself tells
        // where the text goes once the icon has its place. Leaving out HasDecoration or the icon
        // size would give the text too much room.
        QStyleOptionViewItem option;
        option.initFrom(sidebar->viewport());
        option.rect = sidebar->visualItemRect(row);
        option.text = row->text();
        option.icon = row->icon();
        option.decorationSize = sidebar->iconSize();
        option.font = sidebar->font();
        option.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
        const QRect text = sidebar->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, sidebar);
        // Qt's common style insets item text by the focus frame margin plus one pixel on each
        // side. With a frame margin of 2 that makes 3, so a text rectangle of 150 px leaves 144 px
        // for the name.
        const int margin = sidebar->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, sidebar) + 1;
        QVERIFY2(text.width() - 2 * margin >= metrics.horizontalAdvance(row->text()),
                 qPrintable(row->text() + u" in %1 px"_qs.arg(text.width() - 2 * margin)));
        // QRect::right() is the last column inside the rectangle, so the comparison is strict: in
        // a viewport 240 px wide the columns run from 0 to 239.
        QVERIFY2(option.rect.right() < sidebar->viewport()->width(), qPrintable(row->text()));
        ++checked;
    }
    // A lower bound, since Home and the favourites add rows to the 52 of the catalogue. It also
    // keeps the test from passing when the loop measured nothing.
    QVERIFY(checked >= 52);
    // A maximum of 0 means there is nothing to scroll sideways to, so no row is wider than the
    // viewport.
    QCOMPARE(sidebar->horizontalScrollBar()->maximum(), 0);
}

// Home's "Open as" lists the tools by the sidebar's sections, each once under its own name,
// in menus that fit on the screen; picking one names it.
void TestQelvarShellView::openAsListsEachToolOnceBySection()
{
    QelvarShellView &view = makeView();
    QMenu *menu = view.homePage()->formatButton()->menu();
    // The menu is never shown here, so its signal is emitted by hand. Whatever fills the entries
    // on opening then runs before they are read.
    Q_EMIT menu->aboutToShow();
    QStringList names;
    QList<QMenu *> groups;
    for (QAction *action : menu->actions()) {
        // Only the submenus stand for sections; a plain entry at the top level is passed over and
        // not counted.
        if (action->menu())
            groups.append(action->menu());
    }
    QCOMPARE(groups.size(), QelToolInfo::sections().size());
    // The call is qualified because the shell view has a screen() of its own that takes a tool and
    // hides the one from QWidget.
    const int screen = view.QWidget::screen()->availableGeometry().height();
    for (QMenu *group : std::as_const(groups)) {
        QVERIFY2(group->sizeHint().height() < screen, qPrintable(group->title()));
        // Qt reads a single ampersand in an action's text as a mnemonic, so names are escaped:
        // "Hash && Encryption" in the menu is compared as "Hash & Encryption".
        for (QAction *action : group->actions())
            names.append(action->text().replace(u"&&"_qs, u"&"_qs));
    }
    // The set drops duplicates, so equal sizes mean that no name occurs twice, whether within a
    // section or across two.
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
    QVERIFY(names.contains(u"Text Diff"_qs));
    QVERIFY(names.contains(u"Hash & Encryption"_qs));
    QVERIFY(!names.contains(u"Text"_qs));
    QCOMPARE(names.size(), QelToolInfo::ordered().size() - 1); // Image to Text takes no text
    // The entry is looked for in the first section only. If it is not there nothing is triggered,
    // and the check of the target below fails.
    for (QAction *action : groups.first()->actions()) {
        if (action->text() == u"YAML Formatter")
            action->trigger();
    }
    QCOMPARE(m_workspace->paste().target(), QelPasteTarget::yaml);
    // The text arrives after the pick, so this also shows that recognising it does not replace the
    // picked format.
    m_workspace->paste().setText(u"a: 1\nb: 2"_qs);
    QTRY_COMPARE(view.homePage()->reasonLabel()->text(), u"Picked: YAML Formatter"_qs);
}

// A file opened in a tool stays there as it came (every byte); when another tool reads it, the
// strip over the page says which and opens it there, and it goes with the page.
void TestQelvarShellView::fileOpenedInAToolThatDoesNotReadItOffersTheOneThatDoes()
{
    QelvarShellView &view = makeView();
    const QString trace = u"Traceback (most recent call last):\n  File \"/srv/app/main.py\", line 12, in <module>\n"
                          "    main()\n  File \"/srv/app/main.py\", line 8, in main\n    1 / 0\n"
                          "ZeroDivisionError: division by zero\n"_qs;
    // A stack trace is opened in the certificate tool, which cannot read it, so that another tool
    // has a reason to be offered.
    m_workspace->selectTool(ToolKind::certificate);
    m_workspace->openFileContents(*QelFileContents::fromBytes(trace.toUtf8()));
    QCOMPARE(m_workspace->page(), QelPage::tool(ToolKind::certificate));
    QCOMPARE(m_workspace->certificate().text(), trace);
    // The page and the text are already compared above without waiting: the file opens at once,
    // and only the offer follows later.
    QTRY_VERIFY(m_workspace->fileOffer());
    QCOMPARE(m_workspace->fileOffer()->tool, ToolKind::stackTrace);
    QVERIFY(!view.fileOfferBar()->isHidden());
    QCOMPARE(view.fileOfferBar()->openButton()->text(), u"Open in Stack Trace Parser"_qs);
    view.fileOfferBar()->openButton()->click();
    QCOMPARE(m_workspace->page(), QelPage::tool(ToolKind::stackTrace));
    // The offer carries the same text over to the other tool, with the final line break still in
    // place.
    QCOMPARE(QelToolRows::input(*m_workspace, ToolKind::stackTrace), trace);
    QVERIFY(!m_workspace->fileOffer());
    QVERIFY(view.fileOfferBar()->isHidden());

    // A file the tool reads offers nothing; neither does one opened where any text goes.
    const QString yaml = u"  name: web\n  replicas: 3\n"_qs;
    m_workspace->selectTool(ToolKind::yaml);
    m_workspace->openFileContents(*QelFileContents::fromBytes(yaml.toUtf8()));
    QCOMPARE(m_workspace->yaml().text(), yaml);
    m_workspace->selectTool(ToolKind::diff);
    m_workspace->openFileContents(*QelFileContents::fromBytes(trace.toUtf8()));
    // An offer that must stay away cannot be waited for, so one that comes late gets 200 ms to
    // show up before the check.
    QTest::qWait(200);
    QVERIFY(!m_workspace->fileOffer());

    // Kept where it is, or left behind with the page, the offer goes.
    m_workspace->selectTool(ToolKind::certificate);
    m_workspace->openFileContents(*QelFileContents::fromBytes(trace.toUtf8()));
    QTRY_VERIFY(m_workspace->fileOffer());
    view.fileOfferBar()->keepButton()->click();
    QVERIFY(!m_workspace->fileOffer());
    QCOMPARE(m_workspace->page(), QelPage::tool(ToolKind::certificate));
    // The same file opened again is offered again. Declining with the keep button holds for that
    // one opening, not for the file or the tool.
    m_workspace->openFileContents(*QelFileContents::fromBytes(trace.toUtf8()));
    QTRY_VERIFY(m_workspace->fileOffer());
    m_workspace->selectTool(ToolKind::json);
    QVERIFY(!m_workspace->fileOffer());
    QVERIFY(view.fileOfferBar()->isHidden());
}

void TestQelvarShellView::sidebarTextFollowsTheChosenLook()
{
    auto &appearance = DesignSystem::CraftelAppearance::instance();
    // The appearance is a single shared object, and a failed QVERIFY returns from the function at
    // once. The guard restores the light look on that path too.
    const auto restore = qScopeGuard([&appearance] { appearance.setChoice(DesignSystem::CraftelAppearanceChoice::light); });
    appearance.setChoice(DesignSystem::CraftelAppearanceChoice::light);
    QelShellSidebar *sidebar = makeView().sidebar();
    // The lightness of the brightest and darkest pixel of a row that is not selected.
    const auto inkRange = [sidebar](int row) {
        // Grabbing the row renders it, so the check sees the ink that is really painted and not
        // just the colour set on the item.
        const QImage image = sidebar->viewport()->grab(sidebar->visualItemRect(sidebar->item(row))).toImage();
        // Both start at the far end, so the first pixel replaces them. An empty image would give
        // 255 as darkest and 0 as lightest, which fails the checks for the light look and for the
        // dark one.
        int lightest = 0;
        int darkest = 255;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const int lightness = image.pixelColor(x, y).lightness();
                lightest = std::max(lightest, lightness);
                darkest = std::min(darkest, lightness);
            }
        }
        // The darkest value comes first. On the light sidebar the ink is the darkest part of a
        // row, on the dark sidebar the lightest, so the checks read first for one look and second
        // for the other.
        return std::pair(darkest, lightest);
    };
    // Row 0 is Home, which is selected while its page is on show. Rows 1 and 2 are not, so the
    // highlight does not colour the measurement.
    const int title = 1; // "Data", or "Favorites"
    const int tool = 2;
    QVERIFY(inkRange(tool).first < 80);

    appearance.setChoice(DesignSystem::CraftelAppearanceChoice::dark);
    QVERIFY2(inkRange(tool).second > 180, "a tool's name is light ink on the dark sidebar");
    // A title is painted in the fainter caption colour, so it has to clear 100 where a tool's name
    // has to clear 180.
    QVERIFY2(inkRange(title).second > 100, "a section title is readable on the dark sidebar");
    QCOMPARE(sidebar->item(title)->foreground().color(),
             QColor(DesignSystem::CraftelColor::captionText.resolve(DesignSystem::CraftelAppearanceName::dark)));

    // Going back to light shows that the rows follow the look in both directions and do not keep
    // colours from the first change.
    appearance.setChoice(DesignSystem::CraftelAppearanceChoice::light);
    QVERIFY(inkRange(tool).first < 80);
}

void TestQelvarShellView::sidebarArrowKeysMoveAndReturnOrAClickOpens()
{
    QelShellSidebar *sidebar = makeView().sidebar();
    QCOMPARE(QelShellSidebar::pageOf(sidebar->currentItem()), QelPage::paste());

    // Down skips the "Favorites" title; the arrows move the selection and open nothing.
    sidebar->setFocus();
    // The rows begin with Home, a title, the JSON tool and the curl tool, so one press moves from
    // row 0 to row 2.
    QTest::keyClick(sidebar, Qt::Key_Down);
    QCOMPARE(QelShellSidebar::pageOf(sidebar->currentItem()), QelPage::tool(ToolKind::json));
    QTest::keyClick(sidebar, Qt::Key_Down);
    QCOMPARE(QelShellSidebar::pageOf(sidebar->currentItem()), QelPage::tool(ToolKind::curl));
    QVERIFY(sidebar->currentItem()->isSelected());
    QCOMPARE(m_workspace->page(), QelPage::paste());
    // Opening a tool adds it to the recent list. An empty list shows that the arrows did not open
    // a page and leave it again unseen.
    QVERIFY(m_workspace->recentTools().isEmpty());

    // Return opens the row's page.
    QTest::keyClick(sidebar, Qt::Key_Return);
    QCOMPARE(m_workspace->page(), QelPage::tool(ToolKind::curl));
    // Two presses go from curl to JSON and then to Home, past the title once more, while the curl
    // page stays on show.
    QTest::keyClick(sidebar, Qt::Key_Up);
    QTest::keyClick(sidebar, Qt::Key_Up);
    QCOMPARE(QelShellSidebar::pageOf(sidebar->currentItem()), QelPage::paste());
    QCOMPARE(m_workspace->page(), QelPage::tool(ToolKind::curl));
    // Qt reports the keypad's Enter as a key of its own, apart from Return, so it needs its own
    // check.
    QTest::keyClick(sidebar, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(m_workspace->page(), QelPage::paste());

    // A page opened elsewhere selects its row.
    m_workspace->selectTool(ToolKind::uuid);
    // The uuid tool is shown on the generators page, so the selected row is the one of generators.
    QCOMPARE(QelShellSidebar::pageOf(sidebar->currentItem()), QelPage::tool(ToolKind::generators));

    // A row arrowed to and left without Return gives the selection back to the page on show.
    const QelPage shown = m_workspace->page();
    sidebar->setFocus();
    QTest::keyClick(sidebar, Qt::Key_Down);
    QCOMPARE(m_workspace->page(), shown);
    // Losing the focus is what ends the browsing with the arrows. The selection is compared
    // straight after, so it has to be put back within this call.
    sidebar->clearFocus();
    QCOMPARE(QelShellSidebar::pageOf(sidebar->currentItem()), QelPage::tool(ToolKind::generators));

    // A click opens the row.
    QListWidgetItem *yaml = sidebar->rows(u"Data"_qs).at(1);
    // A row scrolled out of sight has its rectangle outside the viewport, where a click would miss
    // it.
    sidebar->scrollToItem(yaml);
    QTest::mouseClick(sidebar->viewport(), Qt::LeftButton, {}, sidebar->visualItemRect(yaml).center());
    QCOMPARE(m_workspace->page(), QelPage::tool(ToolKind::yaml));
    QCOMPARE(m_view->pageTitle(), QelToolInfo::forTool(ToolKind::yaml).name);
}

void TestQelvarShellView::homeRecognisesAPasteAndReturnOpensIt_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<ToolKind>("tool");
    // QTest compares the type of a streamed value with the type of its column, so the enumerator
    // is turned into a ToolKind first.
    QTest::addRow("JSON document") << u"home-json.txt"_qs << ToolKind(ToolKind::json);
    QTest::addRow("JWT") << u"home-jwt.txt"_qs << ToolKind(ToolKind::jwt);
    QTest::addRow("curl command") << u"home-curl.txt"_qs << ToolKind(ToolKind::curl);
}

void TestQelvarShellView::homeRecognisesAPasteAndReturnOpensIt()
{
    QFETCH(QString, file);
    QFETCH(ToolKind, tool);
    const QString text = fixture(file);
    // Stops on a fixture that could not be read, before an empty paste makes the later checks hard
    // to understand.
    QVERIFY(!text.isEmpty());

    QelShellHomePage *home = makeView().homePage();
    QCOMPARE(m_view->currentPage(), home);
    QVERIFY(home->offer().isEmpty());
    // The padding tells two rules apart: Home keeps the paste exactly as it came, spaces and line
    // break included, while the tool opened from it receives the text without them.
    m_clipboard.text = u"  "_qs + text + u"\n"_qs;
    QWidget *editor = home->editor()->textView();
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m_workspace->paste().text(), m_clipboard.text.value());

    const QString offer = u"Open "_qs + QelToolInfo::forTool(tool).name;
    // The text is in the model at once, but the offer waits for recognition. Pressing Return
    // before this point would test something else.
    QTRY_COMPARE(home->offer(), offer);
    QVERIFY(!home->reasonLabel()->text().isEmpty());

    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(m_workspace->page(), QelPage::tool(tool));
    QCOMPARE(inputOf(*m_workspace, tool), text);
    // The tool's screen, its own or the stand-in page, shows the text in its input editor.
    QCOMPARE(m_view->screen(tool)->findChild<QelTextArea *>()->text(), text);
    // The stack has to show the same widget that screen() returns for the tool, not a second
    // instance.
    QCOMPARE(m_view->currentPage(), m_view->screen(tool));
}

void TestQelvarShellView::pickedTargetWinsOverTheDetectedOne()
{
    QelShellHomePage *home = makeView().homePage();
    home->editor()->setText(u"{\"a\": 1}"_qs);
    m_workspace->paste().setText(u"{\"a\": 1}"_qs);
    QTRY_COMPARE(home->offer(), u"Open JSON Formatter"_qs);
    // The offer is compared without waiting, since a picked target needs no recognition.
    m_workspace->paste().setTarget(QelPasteTarget::yaml);
    QCOMPARE(home->offer(), u"Open "_qs + QelToolInfo::forTool(ToolKind::yaml).name);
    home->openButton()->click();
    QCOMPARE(m_workspace->page(), QelPage::tool(ToolKind::yaml));
    // Picking a format chooses where the text goes and does not convert it: the YAML tool receives
    // the JSON as it was typed.
    QCOMPARE(m_workspace->yaml().text(), u"{\"a\": 1}"_qs);

    // Return on a blank Home opens nothing.
    m_workspace->setPage(QelPage::paste());
    m_workspace->paste().setText({});
    QTest::keyClick(home->editor()->textView(), Qt::Key_Return);
    QCOMPARE(m_workspace->page(), QelPage::paste());
}

void TestQelvarShellView::tooLargePasteShowsTheAlertAndKeepsTheText()
{
    QelShellHomePage *home = makeView().homePage();
    m_workspace->receivePaste(u"kept"_qs);
    QCOMPARE(home->editor()->text(), u"kept"_qs);

    // Long enough for pasteLimitMessage to return a message, which the alert is compared with
    // below.
    m_clipboard.text = QString(20'000'001, u'a');
    // With everything selected, an accepted paste would replace "kept". A refusal that came only
    // after the selection was deleted would leave the editor empty, so both mistakes would be
    // seen.
    home->editor()->textView()->selectAll();
    QTest::keyClick(home->editor()->textView(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m_workspace->paste().text(), u"kept"_qs);
    QCOMPARE(home->editor()->text(), u"kept"_qs);

    QMessageBox *alert = m_view->pasteTooLargeAlert();
    QVERIFY(alert);
    QCOMPARE(alert->windowTitle(), u"Paste Too Large"_qs);
    QCOMPARE(alert->text(), QelInputNotice::pasteLimitMessage(m_clipboard.text.value()).value());
    QAbstractButton *ok = alert->button(QMessageBox::Ok);
    QVERIFY(ok);
    // A button's text may contain a mnemonic ampersand, depending on the platform's style.
    QCOMPARE(ok->text().remove(u'&'), u"OK"_qs);
    ok->click();
    // Closing the alert clears the shared notice as well. If the message stayed set, it would
    // still count as unread after the user had answered it.
    QVERIFY(!QelInputNotice::shared().message());
    QVERIFY(!m_view->pasteTooLargeAlert());

    // Refused through the workspace's own paste as well; closing the alert also reads it.
    m_workspace->receivePaste(m_clipboard.text.value());
    QVERIFY(m_view->pasteTooLargeAlert());
    // Rejecting is what Escape does in a dialog, so this way out has to clear the notice just as
    // OK does.
    m_view->pasteTooLargeAlert()->reject();
    QVERIFY(!QelInputNotice::shared().message());
    QCOMPARE(m_workspace->paste().text(), u"kept"_qs);
}

void TestQelvarShellView::longPasteIsKeptWholeButShownInPart()
{
    QelShellHomePage *home = makeView().homePage();
    QString text;
    // The loop ends with the first record that takes the text over the threshold, so the text is
    // long enough for a preview and not much longer.
    while (text.size() <= QelLargeTextPreview::threshold)
        text += u"{\"id\": 1, \"name\": \"order\"}\n"_qs;
    // Turns the records into one JSON array and keeps one record to a line. Two records first
    // become "{…},\n{…},\n"; chopped(2) drops the last comma and line break, and the brackets give
    // "[{…},\n{…}]".
    text = u"["_qs + text.replace(u"}\n"_qs, u"},\n"_qs).chopped(2) + u"]"_qs;
    m_clipboard.text = text;
    QTest::keyClick(home->editor()->textView(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m_workspace->paste().text(), text);
    QVERIFY(home->isPreviewing());
    // The shown part is a prefix cut after a whole line, so it may be shorter than the limit but
    // never longer.
    QVERIFY(home->editor()->text().size() <= QelLargeTextPreview::length);
    QVERIFY(text.startsWith(home->editor()->text()));
    QVERIFY(home->editor()->text().endsWith(u'\n'));
    // The editor holds only the beginning of the text, so typing there could not stand for the
    // whole and is turned off.
    QVERIFY(home->editor()->textView()->isReadOnly());
    QVERIFY(home->previewNote()->text().startsWith(u"Showing the first "_qs));

    QTRY_COMPARE(home->offer(), u"Open JSON Formatter"_qs);
    QTest::keyClick(home->editor()->textView(), Qt::Key_Return);
    // The tool receives the whole text from the model. Taking it from the editor would cut it to
    // the part shown.
    QCOMPARE(m_workspace->json().text(), text);
    auto *page = qobject_cast<QelFormatterView *>(m_view->screen(ToolKind::json));
    QVERIFY(page);
    QVERIFY(!page->previewNote()->isHidden());
    QVERIFY(page->editor()->textView()->isReadOnly());

    // A paste into a preview replaces the whole text, within the paste limit.
    m_clipboard.text = u"b: 2"_qs;
    // A read-only Qt text editor ignores a paste by itself, so the key has to be handled for the
    // preview. The short text then ends the preview and makes the editor writable again.
    QTest::keyClick(page->editor()->textView(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m_workspace->json().text(), u"b: 2"_qs);
    QCOMPARE(page->editor()->text(), u"b: 2"_qs);
    QVERIFY(!page->editor()->textView()->isReadOnly());
    m_workspace->setPage(QelPage::paste());
    m_clipboard.text = QString(20'000'001, u'a');
    QTest::keyClick(home->editor()->textView(), Qt::Key_V, Qt::ControlModifier);
    QVERIFY(m_view->pasteTooLargeAlert());
    // Home still has its long text after the visit to the tool, and the refused paste leaves it
    // whole, not cut to the preview.
    QCOMPARE(m_workspace->paste().text(), text);
    m_view->pasteTooLargeAlert()->accept();

    // Clearing leaves the preview; short text is editable again.
    m_workspace->clearInput();
    QVERIFY(!home->isPreviewing());
    QVERIFY(!home->editor()->textView()->isReadOnly());
    QVERIFY(home->editor()->text().isEmpty());
}

void TestQelvarShellView::pasteOverASelectionLeavesNoneBehind_data()
{
    QTest::addColumn<bool>("inTool"); // the JSON Formatter, else Home
    QTest::addColumn<bool>("large");
    // With the same text the model's value does not change. A view that only refreshes on a change
    // would then keep its selection, which is why these rows exist.
    QTest::addColumn<bool>("same");
    QTest::addRow("Home, new text") << false << false << false;
    QTest::addRow("Home, the same text") << false << false << true;
    QTest::addRow("Home preview, new text") << false << true << false;
    QTest::addRow("Home preview, the same text") << false << true << true;
    QTest::addRow("tool preview, the same text") << true << true << true;
}

void TestQelvarShellView::pasteOverASelectionLeavesNoneBehind()
{
    QFETCH(bool, inTool);
    const std::optional<ToolKind> tool = inTool ? std::optional<ToolKind>(ToolKind::json) : std::nullopt;
    QFETCH(bool, large);
    QFETCH(bool, same);
    QelvarShellView &view = makeView();
    QString text = u"[1, 2, 3]\n"_qs;
    // The division rounds down, so one more repeat takes the text over the threshold. The text has
    // 10 characters: a threshold of 25 would give 25 / 10 + 1 = 3 repeats, or 30 characters.
    if (large)
        text = text.repeated(QelLargeTextPreview::threshold / text.size() + 1);
    if (tool)
        m_workspace->openToolWithInput(text, *tool);
    else
        m_workspace->receivePaste(text);
    // The JSON screen's editor is found by its type, Home's through its accessor; from here on
    // both are treated alike.
    QelTextArea *editor = tool ? view.screen(*tool)->findChild<QelTextArea *>() : view.homePage()->editor();
    QVERIFY(editor);
    editor->textView()->selectAll();
    // Makes sure there was a selection to lose; without it the last check could pass on an editor
    // that never had one.
    QVERIFY(editor->textView()->selectedRange().length > 0);
    m_clipboard.text = same ? text : text + u"[4]"_qs;
    QTest::keyClick(editor->textView(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(editor->textView()->selectedRange().length, 0);
}

void TestQelvarShellView::paletteFiltersByNameAndOpensWithReturn()
{
    QelCommandPalette *palette = makeView().palette();
    QVERIFY(palette->isHidden());
    m_workspace->setPaletteOpen(true);
    QVERIFY(!palette->isHidden());
    // No widget has the focus while none of the application's windows is active, as can happen
    // under a test platform. That case is accepted, but focus on a different widget is not.
    QVERIFY(palette->field()->hasFocus() || !QApplication::focusWidget());
    // Unfiltered: the Tools menu order (favourites first), the way to set up a model where
    // none is, then the conversions.
    const auto tools = QelvarWorkspace::orderedTools(*m_defaults);
    // The set-up entry counts as one only where askAISetUpSentence gives a sentence, so the sum
    // holds with and without a model on the machine.
    QCOMPARE(palette->entries().size(),
             tools.size() + (askAISetUpSentence() ? 1 : 0) + QelCommandPalette::conversions().size());
    QCOMPARE(palette->entries().first().tool, std::optional<ToolKind>(tools.first().first));

    // The query matches two tools, and their order counts: the first is selected from the start,
    // so Down reaches the builder.
    QTest::keyClicks(palette->field(), u"jwt"_qs);
    QCOMPARE(titles(palette->entries()),
             (QStringList{QelToolInfo::forTool(ToolKind::jwt).name, QelToolInfo::forTool(ToolKind::jwtBuilder).name}));
    QTest::keyClick(palette->field(), Qt::Key_Down);
    QCOMPARE(palette->selectedEntry()->tool, std::optional<ToolKind>(ToolKind::jwtBuilder));
    // Goes back to the first entry, so that Return opens the JWT tool and not the builder.
    QTest::keyClick(palette->field(), Qt::Key_Up);
    QTest::keyClick(palette->field(), Qt::Key_Return);
    QCOMPARE(m_workspace->page(), QelPage::tool(ToolKind::jwt));
    QVERIFY(!m_workspace->paletteOpen());
    QVERIFY(palette->isHidden());

    // Opened again it starts from an empty query; Escape closes it and changes no page.
    m_workspace->setPaletteOpen(true);
    QVERIFY(palette->field()->text().isEmpty());
    QTest::keyClick(palette->field(), Qt::Key_Escape);
    QVERIFY(!m_workspace->paletteOpen());
    QCOMPARE(m_workspace->page(), QelPage::tool(ToolKind::jwt));

    // A query that matches nothing: Return does nothing and the palette stays.
    m_workspace->setPaletteOpen(true);
    QTest::keyClicks(palette->field(), u"zzzz"_qs);
    QVERIFY(palette->entries().isEmpty());
    // It says so, and the line goes once something matches again.
    QVERIFY(!palette->nothingFound()->isHidden());
    QCOMPARE(palette->nothingFound()->text(), u"No tool or conversion matches \u201czzzz\u201d."_qs);
    QTest::keyClick(palette->field(), Qt::Key_Return);
    QVERIFY(m_workspace->paletteOpen());
    // Replaces the query in one step. Typed keys would be added to "zzzz" and still match nothing.
    palette->field()->setText(u"cron"_qs);
    QVERIFY(palette->nothingFound()->isHidden());
    QVERIFY(!palette->entries().isEmpty());
}

void TestQelvarShellView::paletteEntriesMatchCaseInsensitively_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("includes");
    QTest::addColumn<QStringList>("excludes");
    // The query matches either side of a conversion, so YAML is found both as a target and as a
    // source.
    QTest::addRow("mixed case") << u"yAmL"_qs << QStringList{u"YAML Formatter"_qs, u"JSON → YAML"_qs, u"YAML → TOML"_qs}
                                << QStringList{u"JSON Formatter"_qs};
    // A piece from the middle of "Formatter" matches, so titles are not compared by their
    // beginning alone.
    QTest::addRow("inner substring") << u"ormat"_qs << QStringList{u"JSON Formatter"_qs, u"SQL Formatter"_qs}
                                     << QStringList{u"JSON → YAML"_qs};
    // The arrow is part of the title and of the match: the two format names in this order find one
    // conversion and not the YAML tool.
    QTest::addRow("arrow pair") << u"json → yaml"_qs << QStringList{u"JSON → YAML"_qs}
                                << QStringList{u"YAML Formatter"_qs, u"JSON → TOML"_qs};
    // The spaces around the query are dropped before matching; no title contains them.
    QTest::addRow("padded") << u"  cron "_qs << QStringList{QelToolInfo::forTool(ToolKind::cron).name} << QStringList{};
}

void TestQelvarShellView::paletteEntriesMatchCaseInsensitively()
{
    QFETCH(QString, query);
    QFETCH(QStringList, includes);
    QFETCH(QStringList, excludes);
    // Filtering needs no window: it works on the ordered tools and the query alone and adds the
    // conversions that match.
    const QStringList found = titles(QelCommandPalette::filtered(QelvarWorkspace::orderedTools(*m_defaults), query));
    for (const QString &title : includes)
        QVERIFY2(found.contains(title), qPrintable(title));
    for (const QString &title : excludes)
        QVERIFY2(!found.contains(title), qPrintable(title));
    // Output-only formats are targets, never sources; no format converts to itself.
    const QStringList all = titles(QelCommandPalette::conversions());
    // Six source formats with nine targets each, the source itself left out, make 54 titles. A new
    // format changes one factor or both.
    QCOMPARE(all.size(), 6 * 9);
    QVERIFY(!all.contains(u"Go → JSON"_qs));
    QVERIFY(!all.contains(u"JSON → JSON"_qs));
    QVERIFY(all.contains(u"logfmt → JSON Schema"_qs));
}

void TestQelvarShellView::convertActionsTakeTheInputThenTheClipboard()
{
    QelvarShellView &view = makeView();
    // Finds a conversion by its shown title, which has to match character for character, arrow
    // included. A title that is not there gives a default entry instead of an error at this point.
    const auto entry = [](const QString &title) {
        for (const QelPaletteEntry &e : QelCommandPalette::conversions()) {
            if (e.title == title)
                return e;
        }
        return QelPaletteEntry{};
    };

    // The current input: Home's text.
    m_workspace->paste().setText(u"{\"a\": 1}"_qs);
    m_workspace->setPaletteOpen(true);
    view.runPaletteEntry(entry(u"JSON → TOML"_qs));
    QVERIFY(!m_workspace->paletteOpen());
    QCOMPARE(m_workspace->page(), QelPage::tool(ToolKind::convert));
    QCOMPARE(m_workspace->utility().input(ToolKind::convert), u"{\"a\": 1}"_qs);
    // The source is stored as its choice code plus one (0 would mean detection).
    QCOMPARE(m_workspace->utility().convertFrom(), ConverterFormat(ConverterFormat::json).choiceCode() + 1);
    // The target has no choice for detection, so its code is stored as it is. A format with code 2
    // is held as 3 when it is the source and as 2 when it is the target.
    QCOMPARE(m_workspace->utility().convertTo(), ConverterFormat(ConverterFormat::toml).choiceCode());

    // A tool with a blank input takes the clipboard.
    m_workspace->selectTool(ToolKind::yaml);
    m_clipboard.text = u"a: 1"_qs;
    view.runPaletteEntry(entry(u"YAML → JSON"_qs));
    QCOMPARE(m_workspace->utility().input(ToolKind::convert), u"a: 1"_qs);
    // Takes the extra one off again before the code is turned back into a format.
    QCOMPARE(ConverterFormat::fromCode(m_workspace->utility().convertFrom() - 1), ConverterFormat::yaml);
    QCOMPARE(m_workspace->utility().convertTo(), ConverterFormat(ConverterFormat::json).choiceCode());

    // Nothing anywhere: nothing happens.
    m_workspace->selectTool(ToolKind::xml);
    // Spaces alone count as nothing, in the clipboard just as in a tool's input.
    m_clipboard.text = u"   "_qs;
    view.runPaletteEntry(entry(u"XML → JSON"_qs));
    QCOMPARE(m_workspace->page(), QelPage::tool(ToolKind::xml));
    // The source still is YAML from the run before, so an entry without a text to convert leaves
    // the converter's settings alone as well as the page.
    QCOMPARE(ConverterFormat::fromCode(m_workspace->utility().convertFrom() - 1), ConverterFormat::yaml);

    // A clipboard over the paste limit is refused with the notice.
    m_clipboard.text = QString(20'000'001, u'x');
    // The XML input is still blank, so the entry turns to the clipboard again. The limit is
    // checked before the page changes.
    view.runPaletteEntry(entry(u"XML → JSON"_qs));
    QVERIFY(QelInputNotice::shared().message());
    QCOMPARE(m_workspace->page(), QelPage::tool(ToolKind::xml));
}

void TestQelvarShellView::backLeavesPagesThenPaletteThenGoesBackInHistory()
{
    QelvarShellView &view = makeView();
    m_workspace->selectTool(ToolKind::json);
    m_workspace->selectTool(ToolKind::yaml);
    m_workspace->setPaletteOpen(true);
    // The history lists the pages to return to, and setPage on its own only changes what is shown.
    // The workspace is therefore put in the list first, so that leaving Help has somewhere to go.
    m_coordinator->setHistory({WorkspaceCoordinator::Page::workspace});
    m_coordinator->setPage(WorkspaceCoordinator::Page::help);
    QCOMPARE(view.pageTitle(), u"Help"_qs);
    QVERIFY(view.findChild<QWidget *>(u"help.back"_qs));

    // Escape (from the page's own widgets, which leave it alone) leaves Help first and leaves the
    // palette open.
    QTest::keyClick(view.findChild<QWidget *>(u"help.back"_qs)->parentWidget(), Qt::Key_Escape);
    QCOMPARE(m_coordinator->currentPage(), WorkspaceCoordinator::Page::workspace);
    QVERIFY(m_coordinator->history().isEmpty());
    QVERIFY(m_workspace->paletteOpen());
    // Each call undoes one layer only: Help went with the Escape above, and now the palette goes
    // while the tool page stays.
    view.back();
    QVERIFY(!m_workspace->paletteOpen());
    QCOMPARE(m_workspace->page(), QelPage::tool(ToolKind::yaml));

    // The Home format picker closes before the history is walked.
    m_workspace->paste().setPickerOpen(true);
    // The picker belongs to Home, but its open state is in the workspace, so it uses up one step
    // even while a tool is on show.
    view.back();
    QVERIFY(!m_workspace->paste().pickerOpen());
    QCOMPARE(m_workspace->page(), QelPage::tool(ToolKind::yaml));

    // Escape in the tool's text stays there; pressed elsewhere on the screen it goes back.
    QWidget *yamlText = m_view->screen(ToolKind::yaml)->findChild<QelTextArea *>()->textView();
    yamlText->setFocus();
    QTest::keyClick(yamlText, Qt::Key_Escape);
    QCOMPARE(m_workspace->page(), QelPage::tool(ToolKind::yaml));
    // The focus moves from the editor to the screen itself, so the key is not taken by a text
    // field on its way to the shell.
    m_view->screen(ToolKind::yaml)->setFocus();
    QTest::keyClick(m_view->screen(ToolKind::yaml), Qt::Key_Escape);
    QCOMPARE(m_workspace->page(), QelPage::tool(ToolKind::json));
    view.back();
    QCOMPARE(m_workspace->page(), QelPage::paste());
    // Home is the bottom of the history. One step more changes nothing and does not leave the
    // workspace.
    view.back();
    QCOMPARE(m_workspace->page(), QelPage::paste());

    // About, then Help from it: Back returns through them in order.
    m_coordinator->setPage(WorkspaceCoordinator::Page::about);
    QCOMPARE(view.pageTitle(), u"About"_qs);
    // The list is replaced as a whole and read from its end: Back from Help gives About first,
    // then the workspace.
    m_coordinator->setHistory({WorkspaceCoordinator::Page::workspace, WorkspaceCoordinator::Page::about});
    m_coordinator->setPage(WorkspaceCoordinator::Page::help);
    qobject_cast<QAbstractButton *>(view.findChild<QWidget *>(u"help.back"_qs))->click();
    QCOMPARE(m_coordinator->currentPage(), WorkspaceCoordinator::Page::about);
    view.back();
    QCOMPARE(m_coordinator->currentPage(), WorkspaceCoordinator::Page::workspace);
}

// Escape closes the palette and hands the keyboard back to the field it was opened from, so a
// second Escape is that field's and the page stays.
void TestQelvarShellView::dismissedPaletteGivesTheFieldBackItsFocus()
{
    QelvarShellView &view = makeView();
    m_workspace->selectTool(ToolKind::json);
    // Two tools are opened so that an Escape which wrongly reached the shell would go back to JSON
    // and be noticed.
    m_workspace->selectTool(ToolKind::secretScanner);
    QWidget *text = m_view->screen(ToolKind::secretScanner)->findChild<QelTextArea *>()->textView();
    text->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), text);
    m_workspace->setPaletteOpen(true);
    QTRY_COMPARE(QApplication::focusWidget(), view.palette()->field());
    QTest::keyClick(view.palette()->field(), Qt::Key_Escape);
    QVERIFY(!m_workspace->paletteOpen());
    // Compared without waiting, so the focus has to be back by the time the palette has closed.
    QCOMPARE(QApplication::focusWidget(), text);
    // The key goes to whatever holds the focus, not to a widget chosen by the test, just as a
    // second press by the user would.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(m_workspace->page(), QelPage::tool(ToolKind::secretScanner));
}

void TestQelvarShellView::toolChosenInThePaletteTakesTheKeyboard_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<ToolKind>("tool");
    // The typed name has to put its tool first in the palette, because Return opens the selected
    // entry and no arrow key is pressed.
    QTest::newRow("screen with a field on top") << u"Color Converter"_qs << ToolKind(ToolKind::color);
    QTest::newRow("screen with buttons before its field") << u"Unit Converter"_qs << ToolKind(ToolKind::units);
    QTest::newRow("tool page") << u"JSON Formatter"_qs << ToolKind(ToolKind::json);
}

void TestQelvarShellView::toolChosenInThePaletteTakesTheKeyboard()
{
    QFETCH(QString, typed);
    QFETCH(ToolKind, tool);
    QelvarShellView &view = makeView();
    m_workspace->setPaletteOpen(true);
    QTRY_COMPARE(QApplication::focusWidget(), view.palette()->field());
    QTest::keyClicks(view.palette()->field(), typed);
    QTest::keyClick(view.palette()->field(), Qt::Key_Return);
    QCOMPARE(m_workspace->page(), QelPage::tool(tool));
    QWidget *focused = QApplication::focusWidget();
    QVERIFY(focused);
    QVERIFY(m_view->screen(tool)->isAncestorOf(focused));
    // Qt sets this attribute on widgets that take typed text, so a focused button would fail here.
    // The message gives the class of the widget that got the focus instead.
    QVERIFY2(focused->testAttribute(Qt::WA_InputMethodEnabled), focused->metaObject()->className());
}

void TestQelvarShellView::helpAndPrivacyAreRealPages()
{
    QelvarShellView &view = makeView();
    m_coordinator->showHelp();
    // The cast gives null for any other page, so it checks the kind of page as well as fetching
    // it.
    auto *help = qobject_cast<HelpView *>(view.currentPage());
    QVERIFY(help);
    // Settings opens the window and leaves the Help page on show.
    help->findChild<QAbstractButton *>(u"help.openSettings"_qs)->click();
    QWidget *settings = QelSettingsWindow::shared().window();
    QVERIFY(settings && settings->isVisible());
    QCOMPARE(view.currentPage(), help);
    // The settings window hangs on a shared object and not on the view. Left alone it would stay
    // open during the tests that follow.
    delete settings;

    m_coordinator->showAbout();
    // The links are reached by position, so a new link placed before this one in About would
    // change what is clicked.
    view.findChild<AboutView *>()->content()->links().at(1)->click(); // "Privacy"
    QVERIFY(qobject_cast<PrivacyView *>(view.currentPage()));
    // Each step adds the page being left: the workspace for Help, Help for About and About for
    // Privacy. The page on show is itself not in the list.
    QCOMPARE(m_coordinator->history(), (QList<WorkspaceCoordinator::Page>{WorkspaceCoordinator::Page::workspace,
                                                                            WorkspaceCoordinator::Page::help,
                                                                            WorkspaceCoordinator::Page::about}));
    view.back();
    QCOMPARE(m_coordinator->currentPage(), WorkspaceCoordinator::Page::about);
}

void TestQelvarShellView::toolPageBindsItsInputAndShowsNoResult()
{
    makeView();
    // The TOML screen's editor is bound to the tool's input both ways.
    QelToolRows::setInput(*m_workspace, ToolKind::toml, u"a = 1"_qs);
    m_workspace->selectTool(ToolKind::toml);
    auto *toml = qobject_cast<QelTOMLView *>(m_view->screen(ToolKind::toml));
    QVERIFY(toml);
    QVERIFY(!m_view->toolPage(ToolKind::toml));
    QCOMPARE(toml->editor()->text(), u"a = 1"_qs);
    QCOMPARE(toml->status()->text(), u"Valid TOML"_qs);

    // Typing reaches the model untrimmed and stays on the page; the model reaches the editor.
    toml->editor()->textView()->moveCursor(QTextCursor::End);
    QTest::keyClicks(toml->editor()->textView(), u" b"_qs);
    QCOMPARE(QelToolRows::input(*m_workspace, ToolKind::toml), toml->editor()->text());
    QVERIFY(QelToolRows::input(*m_workspace, ToolKind::toml).endsWith(u" b"_qs));
    m_workspace->clearInput();
    QCOMPARE(toml->editor()->text(), QString());
    m_workspace->openToolWithInput(u"x = 2"_qs, ToolKind::toml);
    QCOMPARE(toml->editor()->text(), u"x = 2"_qs);

    // A workbench tool and a utility tool keep their text in their owners.
    m_workspace->selectTool(ToolKind::cidr);
    // The view may be the screen itself or sit somewhere inside it. findChild does not look at the
    // widget it is called on, so both ways are tried.
    auto *cidr = qobject_cast<QelCIDRView *>(m_view->screen(ToolKind::cidr));
    if (!cidr)
        cidr = m_view->screen(ToolKind::cidr)->findChild<QelCIDRView *>();
    QVERIFY(cidr);
    QTest::keyClicks(cidr->addressField()->lineEdit(), u"10.0.0.0/8"_qs);
    QCOMPARE(m_workspace->workbench().draft(ToolKind::cidr).text, u"10.0.0.0/8"_qs);
    m_workspace->selectTool(ToolKind::cron);
    auto *cron = m_view->screen(ToolKind::cron)->findChild<QelCronToolView *>();
    QVERIFY(cron);
    QTest::keyClicks(cron->input()->lineEdit(), u"* * * * *"_qs);
    QCOMPARE(m_workspace->utility().cronText(), u"* * * * *"_qs);
}

void TestQelvarShellView::statusBarShowsTheIssue()
{
    QelvarShellView &view = makeView();
    QelShellStatusBar *bar = view.statusBar();
    QCOMPARE(bar->statusText(), u"No input"_qs);
    QelInputIssue *issue = view.inputIssue();
    const QUuid id = QUuid::createUuid();
    // The id ties a post to its withdrawal. While the issue is posted its text replaces the page's
    // own state, and after the withdrawal the bar goes back to "No input".
    issue->post(id, u"Valid JSON"_qs, QelStatusTone::ok, {u"3 keys"_qs, u"42 B"_qs});
    QCOMPARE(bar->statusText(), u"Valid JSON"_qs);
    QVERIFY(bar->factsText().contains(u"3 keys"_qs) && bar->factsText().contains(u"42 B"_qs));
    issue->withdraw(id);
    QCOMPARE(bar->statusText(), u"No input"_qs);
    QVERIFY(bar->factsText().isEmpty());

    // A message quoting broken input keeps to the bar's one line: its label is no taller than
    // one line of its font and narrows inside the bar.
    const QString quoting = u"Unexpected token 'x', \"{\n  \"sub\": x,\n\"... is not valid JSON"_qs.repeated(4);
    issue->post(id, quoting, QelStatusTone::error, {});
    auto *label = bar->findChild<QLabel *>(u"shell.status"_qs);
    QVERIFY(label);
    // The one line cannot show the whole message, so the tooltip has to carry it unshortened, line
    // breaks included.
    QCOMPARE(label->toolTip(), quoting);
    QCOMPARE(label->sizeHint().height(), label->fontMetrics().height());
    // A minimum width of 0 lets the layout narrow the label. Otherwise a long message would set a
    // minimum width for the whole window.
    QCOMPARE(label->minimumSizeHint().width(), 0);
    issue->withdraw(id);
}

void TestQelvarShellView::statusBarFollowsThePageInput()
{
    QelShellStatusBar *bar = makeView().statusBar();
    QCOMPARE(bar->statusText(), u"No input"_qs);
    m_workspace->receivePaste(u"{\"a\": [1, 2]}"_qs);
    QTRY_COMPARE(bar->statusText(), u"Valid JSON"_qs);
    // The text has 13 characters, all ASCII, so 13 bytes. Home counts lines and bytes, while a
    // tool's screen brings facts of its own.
    QCOMPARE(bar->factsText(), u"1 line  ·  13 bytes"_qs);

    // A tool screen's own status line reaches the bar.
    m_workspace->openToolWithInput(u"a=10\nb=20\n"_qs, ToolKind::toml);
    QCOMPARE(m_view->currentPage(), m_view->screen(ToolKind::toml));
    QCOMPARE(bar->statusText(), u"Valid TOML"_qs);
    QCOMPARE(bar->factsText(), u"0 tables  ·  2 keys"_qs);
    m_workspace->clearInput();
    QCOMPARE(bar->statusText(), u"No input"_qs);
    QVERIFY(bar->factsText().isEmpty());

    // The clearing above touched only the TOML input. Home kept its JSON, and its status comes
    // back with the page.
    m_workspace->setPage(QelPage::paste());
    QCOMPARE(bar->statusText(), u"Valid JSON"_qs);
    m_workspace->clearInput();
    QCOMPARE(bar->statusText(), u"No input"_qs);
}

void TestQelvarShellView::inputFactsCountLinesAndBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("facts");
    QTest::addRow("empty") << QString() << QStringList{};
    // Text made up of blanks only is treated like no text, so it gives no facts at all and not a
    // count of 2 lines and 3 bytes.
    QTest::addRow("blank") << u" \n\t"_qs << QStringList{};
    QTest::addRow("one character") << u"a"_qs << QStringList{u"1 line"_qs, u"1 byte"_qs};
    // A line break at the very end closes the second line and does not start a third.
    QTest::addRow("final line break") << u"a\nb\n"_qs << QStringList{u"2 lines"_qs, u"4 bytes"_qs};
    // The second break closes an empty line, which does count: "a" is one line and the empty one
    // is the other.
    QTest::addRow("empty last line") << u"a\n\n"_qs << QStringList{u"2 lines"_qs, u"3 bytes"_qs};
    // Size is counted in UTF-8 and not in characters: é takes 2 bytes and € takes 3, which makes
    // 5.
    QTest::addRow("UTF-8 bytes") << u"é€"_qs << QStringList{u"1 line"_qs, u"5 bytes"_qs};
    // Sizes in KB are shown as whole numbers, and 2,500 bytes have to come out as 3, not as 2 or
    // 2.5.
    QTest::addRow("kilobytes") << QString(2'500, u'x') << QStringList{u"1 line"_qs, u"3 KB"_qs};
    // Characters a text view can only show as symbols are named, so none looks lost.
    QTest::addRow("NUL byte") << u"hello\0world"_qs << QStringList{u"1 line"_qs, u"11 bytes"_qs, u"1 NUL byte shown as ⌧"_qs};
    // Of the 12 bytes, two are NUL. Escape and delete are the two other control characters, and
    // the tab, the carriage return and the line feed are not counted among them.
    QTest::addRow("NUL bytes and others")
        << u"\0a\x1B[0m\0\tb\r\n\x7F"_qs
        << QStringList{u"2 lines"_qs, u"12 bytes"_qs, u"2 NUL bytes shown as ⌧"_qs, u"2 control characters shown as ⌧"_qs};
    // A carriage return with its line feed is one line break, so there are 2 lines, while both
    // still count towards the 6 bytes.
    QTest::addRow("tabs and line ends only") << u"a\tb\r\nc"_qs << QStringList{u"2 lines"_qs, u"6 bytes"_qs};
}

void TestQelvarShellView::inputFactsCountLinesAndBytes()
{
    QFETCH(QString, text);
    QFETCH(QStringList, facts);
    QCOMPARE(qelInputFacts(text), facts);
}

void TestQelvarShellView::homeKeepsANulBytePastedAndSaysSo()
{
    QelvarShellView &view = makeView();
    QelShellHomePage *home = view.homePage();
    // The literal knows its length, so all 11 characters are kept. A step that treated the text as
    // a C string would stop after "hello".
    const QString text = u"hello\0world"_qs;
    m_clipboard.text = text;
    QTest::keyClick(home->editor()->textView(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m_workspace->paste().text(), text);
    QCOMPARE(home->editor()->text(), text);
    QTRY_VERIFY(view.statusBar()->factsText().contains(u"1 NUL byte shown as ⌧"_qs));
}

void TestQelvarShellView::homeTakesTheFocusAndCtrlVFromAnywhere()
{
    QelvarShellView &view = makeView();
    QelShellHomePage *home = view.homePage();
    QWidget *editor = home->editor()->textView();
    // Home's editor takes the focus without a click once the window is up, so a paste can be the
    // user's first action.
    QTRY_COMPARE(QApplication::focusWidget(), editor);

    // From the sidebar and from a button, Ctrl+V pastes into Home and leaves the focus there.
    const QString json = u"{\"id\": 7}"_qs;
    m_clipboard.text = json;
    view.sidebar()->setFocus();
    // The key goes to the sidebar, not to the editor, so the paste works only if the shell passes
    // it on to Home.
    QTest::keyClick(view.sidebar(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m_workspace->paste().text(), json);
    QCOMPARE(QApplication::focusWidget(), editor);
    QTRY_COMPARE(home->offer(), u"Open JSON Formatter"_qs);
    m_clipboard.text = u"a: 1"_qs;
    home->formatButton()->setFocus();
    QTest::keyClick(home->formatButton(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m_workspace->paste().text(), u"a: 1"_qs);

    // On a tool page the key is not Home's; coming back to Home brings the focus back.
    m_workspace->selectTool(ToolKind::json);
    view.sidebar()->setFocus();
    m_clipboard.text = json;
    QTest::keyClick(view.sidebar(), Qt::Key_V, Qt::ControlModifier);
    // Home still has its earlier text, and the page check that follows shows that the key did not
    // go back to Home either.
    QCOMPARE(m_workspace->paste().text(), u"a: 1"_qs);
    QCOMPARE(m_workspace->page(), QelPage::tool(ToolKind::json));
    QTest::mouseClick(view.sidebar()->viewport(), Qt::LeftButton, {},
                      view.sidebar()->visualItemRect(view.sidebar()->item(0)).center());
    QCOMPARE(m_workspace->page(), QelPage::paste());
    QCOMPARE(QApplication::focusWidget(), editor);
}

void TestQelvarShellView::toolEnvironmentExistsOnlyOnToolPages()
{
    QelvarShellView &view = makeView();
    QWidget *homeEditor = view.homePage()->editor()->textView();
    // The lookup starts from a widget inside the page, as a pane does. On Home these values are
    // absent, so whoever asks has to cope with an empty result.
    QVERIFY(!QelEnvironment::find<QelPasteIntoToolKey>(homeEditor));
    QVERIFY(!QelEnvironment::find<QelOpenFileIntoToolKey>(homeEditor));
    QVERIFY(!QelEnvironment::find<QelInputOpenKey>(homeEditor));
    QVERIFY(!QelEnvironment::find<QelShellActionsKey>(homeEditor));

    // The TOML screen's editor.
    m_workspace->selectTool(ToolKind::toml);
    auto *page = qobject_cast<QelTOMLView *>(m_view->screen(ToolKind::toml));
    QWidget *editor = page->editor()->textView();
    // The editor reports to the same issue object that the status bar of this view reads.
    QCOMPARE(QelEnvironment::find<QelInputIssueKey>(editor).data(), view.inputIssue());
    const std::optional<QelPaneContext> context = QelEnvironment::find<QelPaneContextKey>(editor);
    QVERIFY(context);
    QelToolRows::setInput(*m_workspace, ToolKind::toml, u"a = 1"_qs);
    // The pane and Ask AI describe the input the same way, so what the pane offers to the chat is
    // what the panel would get by itself.
    QCOMPARE(context->sourceValue(), m_workspace->aiInput());
    context->clearInput();
    QVERIFY(QelToolRows::input(*m_workspace, ToolKind::toml).isEmpty());

    // Paste into the tool: an empty clipboard changes nothing, text goes in as it is.
    const auto pasteIntoTool = QelEnvironment::find<QelPasteIntoToolKey>(editor);
    QVERIFY(pasteIntoTool);
    m_clipboard.text = QString();
    pasteIntoTool();
    QVERIFY(QelToolRows::input(*m_workspace, ToolKind::toml).isEmpty());
    // The spaces and the line break have to survive. Text opened from Home is trimmed, a paste
    // into a tool is not.
    m_clipboard.text = u"  a = 1 \n"_qs;
    pasteIntoTool();
    QCOMPARE(QelToolRows::input(*m_workspace, ToolKind::toml), u"  a = 1 \n"_qs);

    // The input-pane flag belongs to each tool.
    const std::optional<QelBoolBinding> inputOpen = QelEnvironment::find<QelInputOpenKey>(editor);
    // The input pane is open unless it has been closed. The binding reads and writes the flag of
    // the tool whose page the editor is on.
    QVERIFY(inputOpen && inputOpen->get());
    inputOpen->set(false);
    QVERIFY(page->inputCard()->isHidden());
    m_workspace->selectTool(ToolKind::json);
    QVERIFY(view.inputOpen(ToolKind::json));
    QVERIFY(!view.inputOpen(ToolKind::toml));

    // The shell's actions: the more menu.
    const auto makeActions = QelEnvironment::find<QelShellActionsKey>(editor);
    QVERIFY(makeActions);
    // Made without a parent, the widget belongs to the caller, and the unique_ptr deletes it when
    // the test ends.
    std::unique_ptr<QWidget> actions(makeActions(nullptr));
    QWidget *more = actions->findChild<QWidget *>(u"pane.output.more"_qs);
    QVERIFY(more);
    // The button may have its name as accessible name or as tooltip; the tooltip counts only when
    // the first is empty.
    QCOMPARE(more->accessibleName().isEmpty() ? more->toolTip() : more->accessibleName(), u"More actions"_qs);

    // Ask AI stays closed where the chat is not available.
    m_workspace->requestAskAI();
    // The request is remembered even though no panel can be made, so being open and having a panel
    // are two separate things. No override is set here, so the test relies on the chat not being
    // available.
    QVERIFY(view.askAIOpen());
    QVERIFY(!view.askAIPanel());
    m_workspace->requestCloseAI();
    QVERIFY(!view.askAIOpen());
    QVERIFY(view.repairBannerHost()->isHidden());

    // Files dropped on the shell go to its file handler.
    QVERIFY(m_dropped.isEmpty());
}

void TestQelvarShellView::loadSampleFillsTheToolAndShowsItsInput()
{
    makeView();
    m_workspace->selectTool(ToolKind::toml);
    auto *page = qobject_cast<QelTOMLView *>(m_view->screen(ToolKind::toml));
    QVERIFY(page);
    QCOMPARE(m_view->screen(ToolKind::toml), page);
    // The input pane is closed first, so that loading the sample has something to open again.
    m_workspace->setInputOpen(ToolKind::toml, false);
    QVERIFY(page->inputCard()->isHidden());

    auto *sample = page->findChild<QAbstractButton *>(u"shell.loadSample"_qs);
    QVERIFY(sample);
    QCOMPARE(sample->accessibleName().isEmpty() ? sample->toolTip() : sample->accessibleName(), u"Load sample"_qs);
    // Ask AI shows where the chat can run, or where it says how to set a model up.
    QCOMPARE(!page->findChild<QWidget *>(u"shell.askAI"_qs)->isHidden(), askAIEnabled() || askAISetUpSentence());
    sample->click();
    // The sample is worked out a second time with a time of its own. The comparison needs a TOML
    // sample whose text does not change between the click and this line.
    const QelToolSample expected = QelToolSample::of(ToolKind::toml, QDateTime::currentDateTimeUtc());
    QCOMPARE(page->editor()->text(), expected.text);
    QVERIFY(!page->inputCard()->isHidden());
    QVERIFY(m_view->inputOpen(ToolKind::toml));
}

void TestQelvarShellView::toolsWithoutAScreenShowTheStandInPage()
{
    makeView();
    for (const QelToolInfo &row : QelToolInfo::ordered()) {
        // Visits each tool in turn in one window, so a screen that fails to be made is reported
        // with the name of its tool.
        m_workspace->selectTool(row.id);
        QWidget *screen = m_view->screen(row.id);
        QVERIFY2(screen && m_view->currentPage() == screen, qPrintable(row.id.rawValue()));
        // Every convert tool has its page now; only tools without a screen show the stand-in.
        QCOMPARE(m_view->toolPage(row.id) != nullptr, QelToolScreens::maker(row.id) == nullptr);
    }
    // The network pages and the curl tool have screens of their own.
    const QList<std::pair<ToolKind, QString>> network{{ToolKind::url, u"url.page"_qs},
                                                      {ToolKind::http, u"http.page"_qs},
                                                      {ToolKind::webhook, u"webhook.page"_qs},
                                                      {ToolKind::httpStatus, u"httpStatus.page"_qs},
                                                      {ToolKind::mime, u"mime.page"_qs},
                                                      {ToolKind::cidr, u"cidr.page"_qs},
                                                      {ToolKind::curl, u"curl.page"_qs}};
    for (const auto &[kind, name] : network) {
        QVERIFY(!m_view->toolPage(kind));
        // The name may be on the screen itself or on a widget inside it, and findChild looks at
        // the children only.
        QCOMPARE(m_view->screen(kind)->findChild<QWidget *>(name) != nullptr || m_view->screen(kind)->objectName() == name, true);
    }
}

QTEST_MAIN(TestQelvarShellView)
#include "tst_qelvarshellview.moc"

void TestQelvarShellView::askAIPanelLivesPerPageAndFollowsTheInput()
{
    // Set before the view is built, so it starts out with the chat available whatever the machine
    // has installed.
    setAskAIEnabledOverride(true);
    QelvarShellView &view = makeView();
    m_workspace->selectTool(ToolKind::json);
    m_workspace->json().setText(u"{\"a\": 1}"_qs);
    // Opening a tool makes no panel; one is made when the user first asks for it.
    QVERIFY(!view.askAIPanel());
    QVERIFY(!view.askAISplit()->isOpen());
    auto *editor = m_view->screen(ToolKind::json)->findChild<QelTextArea *>();
    QVERIFY(editor);
    // The editor gets the focus first, so the check after the request sees it really move to the
    // question field.
    editor->textView()->setFocus();
    QTRY_VERIFY(editor->textView()->hasFocus());

    m_workspace->requestAskAI();
    QPointer<QelAskAIPanel> first = view.askAIPanel();
    QVERIFY(first);
    QVERIFY(view.askAISplit()->isOpen());
    // Opened by the user, the panel takes the keyboard from the tool's editor.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(first->composer()->field()));
    QCOMPARE(view.askAISplit()->panel(), first.data());
    QCOMPARE(first->contextName(), QelToolInfo::forTool(ToolKind::json).name);
    // Inputs are compared through sameInput, the panel's own test for whether its input changed.
    QVERIFY(QelAskAIPanel::sameInput(first->input(), m_workspace->aiInput()));
    QCOMPARE(first->width(), 400);

    // An edit reaches the same panel.
    m_workspace->json().setText(u"[1, 2]"_qs);
    // The edit reaches the panel after a delay. The QPointer is tested in the same condition, so a
    // panel replaced by the edit fails the test instead of crashing it.
    QTRY_VERIFY(first && first->input() && first->input()->sources.first().text == u"[1, 2]"_qs);
    QCOMPARE(view.askAIPanel(), first.data());

    // Another page shows a panel of its own; the first waits, hidden, for its page.
    m_workspace->selectTool(ToolKind::yaml);
    QVERIFY(view.askAIPanel());
    QVERIFY(view.askAIPanel() != first);
    // Still alive but not visible: the page keeps its panel, and with it the conversation, for
    // when the user comes back.
    QVERIFY(first && !first->isVisible());
    QCOMPARE(view.askAIPanel()->contextName(), QelToolInfo::forTool(ToolKind::yaml).name);

    // An inspection handed over is what the panel is about.
    WorkspaceFeature::InspectionAIHandoff handoff;
    handoff.source = u"ERROR disk full"_qs;
    handoff.format = u"Logs"_qs;
    // The handoff goes through a shared object and lands in the panel of the page on show, here
    // YAML's. It replaces the input taken from the page and is in place when the call returns.
    WorkspaceFeature::InspectionAIWorkspace::shared().launch(handoff);
    QVERIFY(view.askAIPanel()->input());
    QCOMPARE(view.askAIPanel()->input()->kind, u"Logs"_qs);
    QCOMPARE(view.askAIPanel()->input()->sources.first().text, u"ERROR disk full"_qs);

    // Closing ends the panel; without a model the button and the panel stay away.
    QPointer<QelAskAIPanel> last = view.askAIPanel();
    last->closeButton()->click();
    // Waits, because the panel need not be gone yet when the click returns. The QPointer turns
    // null once it is deleted.
    QTRY_VERIFY(!last);
    QVERIFY(!view.askAISplit()->isOpen());
    setAskAIEnabledOverride(false);
    m_workspace->requestAskAI();
    QVERIFY(!view.askAIPanel());
}

// Where Ask AI is offered and no model is set up, the AI button stays and tells what is missing
// with the way to Settings, and the palette offers that way too; no panel opens.
void TestQelvarShellView::withoutAModelTheAIButtonAndThePaletteSayWhereToSetOneUp()
{
    setAskAIEnabledOverride(false);
    const QString sentence = u"No local model is set up. Choose a GGUF model file in Settings → General → Local model."_qs;
    setAskAISetUpOverride(sentence);
    QelvarShellView &view = makeView();
    m_workspace->selectTool(ToolKind::json);
    QWidget *page = m_view->screen(ToolKind::json);
    auto *button = page->findChild<QAbstractButton *>(u"shell.askAI"_qs);
    QVERIFY(button);
    QVERIFY(!button->isHidden());
    // The note has to open without blocking, or click() would not return and the checks below
    // would not run.
    button->click();
    QVERIFY(!view.askAIPanel());
    QMenu *note = view.findChild<QMenu *>(u"askAI.setUp"_qs);
    QVERIFY(note);
    // The sentence is in a label inside the menu and not in one of its actions, so it is read
    // separately from them.
    QCOMPARE(note->findChild<QLabel *>(u"askAI.setUp.text"_qs)->text(), sentence);
    QStringList actions;
    for (const QAction *action : note->actions())
        actions.append(action->text());
    QVERIFY(actions.contains(u"Set up a local model for Ask AI…"_qs));
    // An open popup menu takes the keyboard and mouse input, so it is closed before the palette is
    // typed into.
    note->close();

    m_workspace->setPaletteOpen(true);
    auto *palette = view.findChild<QelCommandPalette *>();
    QVERIFY(palette);
    QTest::keyClicks(palette->field(), u"ai"_qs);
    QVERIFY(titles(palette->entries()).contains(u"Set up a local model for Ask AI…"_qs));
    m_workspace->setPaletteOpen(false);

    // A model set up: the button opens the panel, the palette has no set-up entry.
    setAskAISetUpOverride(std::nullopt);
    setAskAIEnabledOverride(true);
    // Emitted by hand, so that whoever follows the model's availability reads the overrides again.
    Q_EMIT HostPlatform::LocalModel::shared().availabilityChanged();
    button->click();
    QVERIFY(view.askAIPanel());
    m_workspace->setPaletteOpen(true);
    // The palette was closed and opened again, so it starts from an empty query and the keys do
    // not add to the earlier "ai".
    QTest::keyClicks(palette->field(), u"ai"_qs);
    QVERIFY(!titles(palette->entries()).contains(u"Set up a local model for Ask AI…"_qs));
}

// Home's offer carries "Ask about this input" beside Open while a model can answer, and it
// opens the panel on the Home text; without a text or a model it stays away.
void TestQelvarShellView::homeOffersToAskAboutItsTextWhileAModelCanAnswer()
{
    setAskAIEnabledOverride(true);
    QelvarShellView &view = makeView();
    QToolButton *ask = view.homePage()->askAIButton();
    QCOMPARE(ask->accessibleName(), u"Ask about this input"_qs);
    QVERIFY(ask->isHidden());
    m_workspace->receivePaste(u"{\"level\": \"error\", \"msg\": \"disk full\"}"_qs);
    // The button belongs to the offer, so it appears only once the pasted text has been
    // recognised.
    QTRY_VERIFY(!ask->isHidden());
    ask->click();
    QVERIFY(view.askAIPanel());
    QVERIFY(view.askAIPanel()->input());
    QCOMPARE(view.askAIPanel()->input()->sources.first().text, m_workspace->paste().text());

    setAskAIEnabledOverride(false);
    // The hidden state is compared straight after the signal, so the button has to react to it
    // within the call.
    Q_EMIT HostPlatform::LocalModel::shared().availabilityChanged();
    QVERIFY(ask->isHidden());
}

// Escape in the question field is the field's: the page and the conversation stay.
void TestQelvarShellView::escapeInTheAskAIPanelKeepsThePageAndTheConversation()
{
    setAskAIEnabledOverride(true);
    QelvarShellView &view = makeView();
    // Two tools are opened, so an Escape that got past the question field would go back to JSON
    // and show up in the page check.
    m_workspace->selectTool(ToolKind::json);
    m_workspace->selectTool(ToolKind::yaml);
    m_workspace->requestAskAI();
    QPointer<QelAskAIPanel> panel = view.askAIPanel();
    QVERIFY(panel);
    panel->chat().setQuestion(u"What is this?"_qs);
    panel->chat().send();
    // The question joins the conversation as soon as it is sent, before there is any answer.
    QVERIFY(!panel->chat().messages().isEmpty());
    const QList<QelAskAIChatMessage> asked = panel->chat().messages();
    QWidget *field = panel->composer()->field();
    field->setFocus();
    QTest::keyClicks(field, u"draft"_qs);

    QTest::keyClick(field, Qt::Key_Escape);
    // The first press may still have the draft to deal with; the second finds the field empty and
    // must not leave the page either.
    QTest::keyClick(field, Qt::Key_Escape);
    QCOMPARE(m_workspace->page(), QelPage::tool(ToolKind::yaml));
    QCOMPARE(view.askAIPanel(), panel.data());
    // Only the first message is compared, since an answer may still be arriving behind it.
    QCOMPARE(panel->chat().messages().first(), asked.first());
    QCOMPARE(panel->chat().question(), QString());
}

// Chips are asked for a tool's text, never for Image to Text before it has read an image.
void TestQelvarShellView::askAISuggestsOnlyForTextOfTheUsers()
{
    setAskAIEnabledOverride(true);
    QelvarShellView &view = makeView();
    m_workspace->selectTool(ToolKind::ocr);
    m_workspace->requestAskAI();
    QelAskAIPanel *panel = view.askAIPanel();
    QVERIFY(panel);
    QVERIFY(!m_workspace->aiInputHasText());
    QVERIFY(!panel->suggestsActions());
    QTRY_VERIFY(panel->isReady());
    // Lets work that is already queued run, so a suggestion request about to start would be seen
    // by the next check.
    QCoreApplication::processEvents();
    QVERIFY(!panel->suggestions().isLoading());
    QCOMPARE(panel->suggestions().source(), QelAISuggestions::Source::none);

    QPointer<QelAskAIPanel> ocrPanel = panel;
    m_workspace->selectTool(ToolKind::json);
    m_workspace->json().setText(u"{\"a\": 1}"_qs);
    // The new page's panel has to be a different one; the chips of the image tool's panel say
    // nothing about the JSON text.
    QTRY_VERIFY(view.askAIPanel() && view.askAIPanel() != ocrPanel);
    panel = view.askAIPanel();
    QVERIFY(panel->suggestsActions());
    QTRY_VERIFY(panel->isReady());
    // A request may be over before the first look at it, so a finished set of chips counts as much
    // as one still loading.
    QTRY_VERIFY(panel->suggestions().isLoading() || panel->suggestions().source() != QelAISuggestions::Source::none);
}
