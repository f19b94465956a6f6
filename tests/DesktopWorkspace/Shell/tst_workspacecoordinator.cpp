/*
 * Drives a workspace coordinator through page changes and checks the current page, the history
 * that Back draws on and the signals sent. Showing another page appends the page being left to the
 * history, and goBack takes the last entry off and makes it current. Writing a page's flag
 * directly moves the current page but leaves the history as it was. Each test builds its own
 * coordinator, so no state passes from one to the next.
 */
#include "DesktopWorkspace/Shell/WorkspaceCoordinator.h"

#include <QSignalSpy>
#include <QTest>

using DesktopWorkspace::WorkspaceCoordinator;
using Page = WorkspaceCoordinator::Page;

class TestWorkspaceCoordinator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void workedSequence();
    void freshCoordinatorGoesBackNowhere();
    void showingTheSamePageTwicePushesOnce();
    void showWorkspaceForgetsTheHistory();
    void aPageRepeatsInTheHistory();
    void directFlagWritesLeaveTheHistory();
    void twoFlagsFollowTheOrder();
    void switchingPagesPublishesOnlyRealChanges();
    void historyIsAnnouncedOnEveryReturn();
};

void TestWorkspaceCoordinator::workedSequence()
{
    WorkspaceCoordinator coordinator;
    coordinator.showHelp();
    QCOMPARE(coordinator.history(), QList<Page>{Page::workspace});
    QCOMPARE(coordinator.currentPage(), Page::help);
    coordinator.showAbout();
    QCOMPARE(coordinator.history(), (QList<Page>{Page::workspace, Page::help}));
    QCOMPARE(coordinator.currentPage(), Page::about);
    // The spy is attached only now, so its count covers just the repeated showAbout and not the
    // two page changes before it.
    QSignalSpy changes(&coordinator, &WorkspaceCoordinator::changed);
    coordinator.showAbout();
    QCOMPARE(changes.count(), 0);
    coordinator.goBack();
    QCOMPARE(coordinator.currentPage(), Page::help);
    QCOMPARE(coordinator.history(), QList<Page>{Page::workspace});
    coordinator.goBack();
    QCOMPARE(coordinator.currentPage(), Page::workspace);
    QVERIFY(coordinator.history().isEmpty());
    // The history is already empty here, so a further goBack must change neither the page nor the
    // list.
    coordinator.goBack();
    QCOMPARE(coordinator.currentPage(), Page::workspace);
    QVERIFY(coordinator.history().isEmpty());
}

void TestWorkspaceCoordinator::freshCoordinatorGoesBackNowhere()
{
    WorkspaceCoordinator coordinator;
    QCOMPARE(coordinator.currentPage(), Page::workspace);
    QVERIFY(coordinator.history().isEmpty());
    coordinator.goBack();
    QCOMPARE(coordinator.currentPage(), Page::workspace);
    QVERIFY(coordinator.history().isEmpty());
}

void TestWorkspaceCoordinator::showingTheSamePageTwicePushesOnce()
{
    WorkspaceCoordinator coordinator;
    coordinator.showPrivacy();
    coordinator.showPrivacy();
    QCOMPARE(coordinator.history(), QList<Page>{Page::workspace});
    coordinator.showHelp();
    // Privacy may be pushed again because help lies between: the history is now workspace,
    // privacy, help. Going back takes help off the end and leaves the other two.
    coordinator.showPrivacy();
    coordinator.goBack();
    QCOMPARE(coordinator.currentPage(), Page::help);
    QCOMPARE(coordinator.history(), (QList<Page>{Page::workspace, Page::privacy}));
}

void TestWorkspaceCoordinator::showWorkspaceForgetsTheHistory()
{
    WorkspaceCoordinator coordinator;
    coordinator.showAbout();
    // showAbout left workspace in the history. Going to the workspace empties the list instead of
    // pushing about, so Back has nowhere to go.
    coordinator.showWorkspace();
    QVERIFY(coordinator.history().isEmpty());
    coordinator.goBack();
    QCOMPARE(coordinator.currentPage(), Page::workspace);
}

void TestWorkspaceCoordinator::aPageRepeatsInTheHistory()
{
    WorkspaceCoordinator coordinator;
    coordinator.showHelp();
    coordinator.showAbout();
    coordinator.showHelp();
    coordinator.showSettings();
    // Entries are kept in visiting order without removing duplicates, so help stands both before
    // and after about. Settings is current and therefore not in the list.
    QCOMPARE(coordinator.history(), (QList<Page>{Page::workspace, Page::help, Page::about, Page::help}));
    QVERIFY(coordinator.isSettingsSelected());
}

// Clearing About's flag shows the workspace, yet Back can still restore the page before.
void TestWorkspaceCoordinator::directFlagWritesLeaveTheHistory()
{
    WorkspaceCoordinator coordinator;
    coordinator.showHelp();
    coordinator.showAbout();
    coordinator.setAboutSelected(false);
    QCOMPARE(coordinator.currentPage(), Page::workspace);
    QCOMPARE(coordinator.history(), (QList<Page>{Page::workspace, Page::help}));
    // About was never pushed, because its flag was cleared directly. Back therefore goes from the
    // workspace straight to help, the last entry.
    coordinator.goBack();
    QCOMPARE(coordinator.currentPage(), Page::help);
}

void TestWorkspaceCoordinator::twoFlagsFollowTheOrder()
{
    WorkspaceCoordinator coordinator;
    coordinator.setPrivacySelected(true);
    // The test never clears an earlier flag, so each check shows which page wins with another flag
    // raised before it: help after privacy, then about, then settings.
    coordinator.setHelpSelected(true);
    QCOMPARE(coordinator.currentPage(), Page::help);
    coordinator.setAboutSelected(true);
    QCOMPARE(coordinator.currentPage(), Page::about);
    coordinator.setSettingsSelected(true);
    QCOMPARE(coordinator.currentPage(), Page::settings);
}

void TestWorkspaceCoordinator::switchingPagesPublishesOnlyRealChanges()
{
    WorkspaceCoordinator coordinator;
    coordinator.showHelp();
    // These spies start after showHelp, so the counts hold only the move from help to about: one
    // false for help, one true for about.
    QSignalSpy help(&coordinator, &WorkspaceCoordinator::helpSelectedChanged);
    QSignalSpy about(&coordinator, &WorkspaceCoordinator::aboutSelectedChanged);
    QSignalSpy settings(&coordinator, &WorkspaceCoordinator::settingsSelectedChanged);
    QSignalSpy privacy(&coordinator, &WorkspaceCoordinator::privacySelectedChanged);
    coordinator.showAbout();
    QCOMPARE(help.count(), 1);
    QCOMPARE(help.takeFirst().at(0).toBool(), false);
    QCOMPARE(about.count(), 1);
    QCOMPARE(about.takeFirst().at(0).toBool(), true);
    QCOMPARE(settings.count() + privacy.count(), 0);
    // takeFirst removed the two recorded signals above, so all four counts are back at zero and a
    // sum of 0 proves that setting the current page again sends nothing.
    coordinator.setPage(Page::about);
    QCOMPARE(help.count() + about.count() + settings.count() + privacy.count(), 0);
}

void TestWorkspaceCoordinator::historyIsAnnouncedOnEveryReturn()
{
    WorkspaceCoordinator coordinator;
    QSignalSpy history(&coordinator, &WorkspaceCoordinator::historyChanged);
    // The history is empty before and after both calls, yet each of them must announce it.
    // setHistory differs: an equal list sends no signal, so the count stays at 2.
    coordinator.showWorkspace();
    coordinator.goBack();
    QCOMPARE(history.count(), 2);
    coordinator.setHistory({});
    QCOMPARE(history.count(), 2);
}

// The guiless main creates a QCoreApplication, so the test needs no display. The moc include must
// follow because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestWorkspaceCoordinator)
#include "tst_workspacecoordinator.moc"
