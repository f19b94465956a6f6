/*
 * Runs the launch sequence in one process: claim the socket with handOverToRunningCopy(), then
 * call didFinishLaunching() with the same request and watch which window appears. The lifecycles
 * are local to their tests and use socket files of their own, but the defaults, the router with
 * its main window and the quick paste controller are shared. Qt Test runs the slots in the order
 * they are declared, and the later ones build on what the earlier ones stored or closed. Windows
 * come and go through the event loop, hence the QTRY checks and short waits.
 */
#include "DesktopWorkspace/Shell/DesktopModel.h"
#include "DesktopWorkspace/Shell/QelvarWorkspace.h"
#include "HostPlatform/PlatformWords.h"
#include "HostPlatform/UserDefaults.h"
#include "Quillbox/QuillboxLifecycle.h"
#include "Quillbox/QuillboxMainWindow.h"
#include "Quillbox/QuillboxMenuBar.h"
#include "Quillbox/QuillboxRouter.h"
#include "Quillbox/QuillboxWindowController.h"
#include "Coordinator/FirstRunView.h"
#include "WorkspaceFeature/QuickPaste/QuickPasteController.h"
#include "WorkspaceFeature/QuickPaste/QuickPastePanel.h"

#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QPushButton>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

using namespace Quillbox;

Q_DECLARE_METATYPE(QuillboxInstanceChannel::Request::Kind)

// The launch sequence against the application's own defaults, kept in a fresh
// configuration folder for this test.
class TestQuillboxLifecycle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void firstLaunchWelcomesThenOpensHome();
    void startedForQuickPaste();
    void quickPasteArguments_data();
    void quickPasteArguments();
    void nextLaunchGoesStraightToTheWindow();
    void hiddenIconNotice();
    void secondLaunchKeepsThePage();
    void quickPasteFirstStartKeepsTheWelcome();

private:
    QMessageBox *notice() const;

    // Holds both the configuration folder and the socket files, and deletes them when the test
    // object is destroyed.
    QTemporaryDir m_home;
};

void TestQuillboxLifecycle::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Before anything reads the standard defaults.
    qputenv("XDG_CONFIG_HOME", m_home.filePath(u"config"_qs).toLocal8Bit());
    // An empty key list shows that the new folder is in use. Keys from an earlier run could hide
    // the welcome that the first test expects.
    QVERIFY(HostPlatform::UserDefaults::standard().settings()->allKeys().isEmpty());
}

QMessageBox *TestQuillboxLifecycle::notice() const
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // Visibility matters because a dismissed box can remain among the top-level widgets until
        // it is deleted. The cast relies on this object name being given to message boxes only.
        if (widget->objectName() == u"hiddenMenuBarIcon.alert" && widget->isVisible())
            return static_cast<QMessageBox *>(widget);
    }
    return nullptr;
}

void TestQuillboxLifecycle::firstLaunchWelcomesThenOpensHome()
{
    auto &defaults = HostPlatform::UserDefaults::standard();
    QuillboxLifecycle lifecycle(m_home.filePath(u"first.socket"_qs));
    // No value means that no other copy took the request, so this one goes on launching. The call
    // comes first because it also claims the socket for this lifecycle.
    QCOMPARE(lifecycle.handOverToRunningCopy({}), std::nullopt);
    lifecycle.didFinishLaunching({});
    QVERIFY(lifecycle.firstRunWindow());
    QVERIFY(lifecycle.firstRunWindow()->isVisible());
    QCOMPARE(lifecycle.firstRunWindow()->windowTitle(), u"Welcome"_qs);
    // An absence proves little before queued work has run, so the event loop gets 50 ms to open a
    // window it should not.
    QTest::qWait(50);
    QVERIFY(!QuillboxRouter::shared().mainWindow().window()); // nothing else yet

    // A tool is opened behind the welcome on purpose. Without it, the later check that no tool is
    // current would pass even if finishing the welcome did not lead to Home.
    QuillboxRouter::shared().desktop().openTool(u"jwt"_qs);
    auto *view = lifecycle.firstRunWindow()->findChild<WorkspaceFeature::FirstRunView *>();
    view->select(u"curl"_qs);
    view->select(u"sql"_qs);
    view->advance();
    view->advance();
    QTRY_VERIFY(!lifecycle.firstRunWindow());
    QCOMPARE(defaults.boolValue(u"quillbox.firstRunDone"_qs), true);
    // json and regex are stored without being selected here, while curl is missing although
    // select() was called for it. So select() does not simply add a tool to the list.
    QCOMPARE(defaults.stringList(u"favoriteTools"_qs), (QStringList{u"json"_qs, u"regex"_qs, u"sql"_qs}));
    // The welcome gone, the main window opens on Home.
    QTRY_VERIFY(QuillboxRouter::shared().mainWindow().window());
    QVERIFY(QuillboxRouter::shared().mainWindow().window()->isVisible());
    QCOMPARE(QuillboxRouter::shared().desktop().model().workspace().currentTool(), std::nullopt);
    // The new user's first moments on Home are not interrupted by the tray notice.
    QTest::qWait(QuillboxLifecycle::hiddenIconCheckDelay + 200);
    QVERIFY(!notice());
    // The window belongs to the shared router and would outlive this lifecycle. The next test
    // expects no main window, so it has to be gone before this one returns.
    QuillboxRouter::shared().mainWindow().window()->close();
    QTRY_VERIFY(!QuillboxRouter::shared().mainWindow().window());
}

void TestQuillboxLifecycle::startedForQuickPaste()
{
    using Kind = QuillboxInstanceChannel::Request::Kind;
    auto &controller = WorkspaceFeature::QuickPasteController::shared();
    QuillboxLifecycle lifecycle(m_home.filePath(u"quick.socket"_qs));
    const QuillboxInstanceChannel::Request request(Kind::quickPasteEmpty, QString());
    QCOMPARE(lifecycle.handOverToRunningCopy(request), std::nullopt);
    lifecycle.didFinishLaunching(request);
    QVERIFY(controller.isInstalled());
    // The panel in place of the main window.
    QTRY_VERIFY(controller.panel() && controller.panel()->isVisible());
    QTest::qWait(50);
    QVERIFY(!QuillboxRouter::shared().mainWindow().window());
    // Hidden here so that the panel's return further down can only come from the later copy's
    // request.
    controller.hide();

    // A later copy asks the running one; the main window stays as it was.
    const QString path = lifecycle.channel().path();
    // claim() blocks until it is answered, and the answer comes from this thread. It therefore
    // runs on a worker with copies of the path and request, while QTRY_VERIFY keeps the events
    // flowing.
    QFuture<QuillboxInstanceChannel::Claim> later = QtConcurrent::run([path, request] {
        QuillboxInstanceChannel channel(path);
        return channel.claim(request);
    });
    QTRY_VERIFY(later.isFinished());
    QCOMPARE(later.result(), QuillboxInstanceChannel::Claim::handedOver);
    QTRY_VERIFY(controller.panel()->isVisible());
    QVERIFY(!QuillboxRouter::shared().mainWindow().window());
    controller.hide();
}

void TestQuillboxLifecycle::quickPasteArguments_data()
{
    using Kind = QuillboxInstanceChannel::Request::Kind;
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QStringList>("files");
    QTest::addRow("files") << QStringList{u"a.json"_qs} << Kind::open << QStringList{u"/work/a.json"_qs};
    QTest::addRow("quick paste") << QStringList{u"--quick-paste"_qs} << Kind::quickPaste << QStringList();
    // The switch wins over file names beside it: a.json is dropped, not passed along with the
    // panel request.
    QTest::addRow("empty panel") << QStringList{u"--quick-paste-empty"_qs, u"a.json"_qs} << Kind::quickPasteEmpty
                                 << QStringList();
    QTest::addRow("a file named like the switch")
        << QStringList{u"--"_qs, u"--quick-paste"_qs} << Kind::open << QStringList{u"/work/--quick-paste"_qs};
}

void TestQuillboxLifecycle::quickPasteArguments()
{
    using Kind = QuillboxInstanceChannel::Request::Kind;
    QFETCH(QStringList, arguments);
    QFETCH(Kind, kind);
    QFETCH(QStringList, files);
    // The token is set just for this call and removed before the comparisons, because a failing
    // QCOMPARE returns at once and would leave it in the environment for later tests. It is
    // expected for plain file requests too, not only for quick paste.
    qputenv("XDG_ACTIVATION_TOKEN", "token-1");
    const QuillboxInstanceChannel::Request request = QuillboxLifecycle::requestFromArguments(arguments, u"/work"_qs);
    qunsetenv("XDG_ACTIVATION_TOKEN");
    QCOMPARE(request.kind, kind);
    QCOMPARE(request.files, files);
    QCOMPARE(request.activationToken, u"token-1"_qs);
}

void TestQuillboxLifecycle::nextLaunchGoesStraightToTheWindow()
{
    QuillboxLifecycle lifecycle(m_home.filePath(u"second.socket"_qs));
    QCOMPARE(lifecycle.handOverToRunningCopy({}), std::nullopt);
    lifecycle.didFinishLaunching({});
    // Depends on quillbox.firstRunDone, stored by firstLaunchWelcomesThenOpensHome. Run alone,
    // this function would start from empty defaults and meet the welcome.
    QVERIFY(!lifecycle.firstRunWindow());
    QTRY_VERIFY(QuillboxRouter::shared().mainWindow().window());
    QVERIFY(QuillboxRouter::shared().mainWindow().window()->isVisible());
}

void TestQuillboxLifecycle::hiddenIconNotice()
{
    auto &defaults = HostPlatform::UserDefaults::standard();
    QuillboxLifecycle lifecycle(m_home.filePath(u"third.socket"_qs));
    QCOMPARE(lifecycle.handOverToRunningCopy({}), std::nullopt);
    lifecycle.didFinishLaunching({});
    QTRY_VERIFY(QuillboxRouter::shared().mainWindow().window());
    // Clears notices that launches have already put up, so the box found below comes from the
    // explicit check. done() hides a box, so notice() stops finding it and the loop ends.
    while (QMessageBox *box = notice())
        box->done(QMessageBox::Rejected);

    // Offscreen there is no tray: the check says so once, in the tray's words, with nothing
    // to tick, and the next start stays quiet.
    defaults.remove(u"quillbox.noTrayNotice.shown"_qs);
    // Called directly, so the test need not wait for the delay that a launch puts before the
    // check.
    lifecycle.checkHiddenMenuBarIcon();
    QMessageBox *box = notice();
    QVERIFY(box);
    QCOMPARE(box->text(), HostPlatform::PlatformWords::noTrayMessage());
    QCOMPARE(box->informativeText(), HostPlatform::PlatformWords::noTrayInformative());
    QVERIFY(!box->informativeText().contains(u"menu bar"));
    QCOMPARE(box->buttons().size(), 1);
    QCOMPARE(box->buttons().first()->text(), u"Not Now"_qs);
    QVERIFY(!box->checkBox());
    QCOMPARE(defaults.boolValue(u"quillbox.noTrayNotice.shown"_qs), true);
    // It comes unasked while the user may be pasting: it asks for no keyboard and blocks
    // nothing, so a Ctrl+V meant for Home still lands in Home.
    QVERIFY(box->testAttribute(Qt::WA_ShowWithoutActivating));
    QCOMPARE(box->windowModality(), Qt::NonModal);
    QWidget *mainWindow = QuillboxRouter::shared().mainWindow().window();
    // Remembered before the notice is activated, to compare with the focus after it is dismissed.
    QWidget *homeField = mainWindow->focusWidget();
    QVERIFY(homeField);
    QGuiApplication::clipboard()->setText(u"{\"pasted\": true}"_qs);
    // The key goes to the main window's handle, and from there to the widget with focus. The
    // pasted text turning up in the workspace shows that the notice did not take that focus.
    QTest::keyClick(mainWindow->windowHandle(), Qt::Key_V, Qt::ControlModifier);
    QTRY_COMPARE(QuillboxRouter::shared().desktop().model().workspace().paste().text(), u"{\"pasted\": true}"_qs);
    // Clicked and dismissed, it hands the keyboard back to where it was on Home.
    box->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), box);
    box->done(QMessageBox::Rejected);
    QTRY_VERIFY(!notice());
    QTRY_COMPARE(QApplication::activeWindow(), mainWindow);
    QCOMPARE(QApplication::focusWidget(), homeField);
    // The first lifecycle is still alive and holds third.socket. With that path this start would
    // hand over to it and never launch, so it gets a socket of its own.
    QuillboxLifecycle nextStart(m_home.filePath(u"fourth.socket"_qs));
    QCOMPARE(nextStart.handOverToRunningCopy({}), std::nullopt);
    nextStart.didFinishLaunching({});
    nextStart.checkHiddenMenuBarIcon();
    QVERIFY(!notice());

    // Asked not to be told, the user is not told even once.
    defaults.remove(u"quillbox.noTrayNotice.shown"_qs);
    // The shown flag was removed just before, so the suppression alone has to keep the notice
    // away.
    defaults.setValue(u"quillbox.hiddenMenuBarIconNotice.suppressed"_qs, true);
    lifecycle.checkHiddenMenuBarIcon();
    QVERIFY(!notice());

    // With the tray icon switched off there is nothing to look for.
    defaults.remove(u"quillbox.hiddenMenuBarIconNotice.suppressed"_qs);
    // With the suppression gone, the switched-off icon is the reason under test. The value is not
    // restored here, so it remains in the shared defaults until the last test clears them.
    defaults.setValue(u"kitbench.showInMenuBar"_qs, false);
    lifecycle.checkHiddenMenuBarIcon();
    QVERIFY(!notice());
}

// A later copy without files only brings the window forward: the tool it shows stays.
void TestQuillboxLifecycle::secondLaunchKeepsThePage()
{
    QuillboxLifecycle lifecycle(m_home.filePath(u"page.socket"_qs));
    QCOMPARE(lifecycle.handOverToRunningCopy({}), std::nullopt);
    lifecycle.didFinishLaunching({});
    QTRY_VERIFY(QuillboxRouter::shared().mainWindow().window());
    QTest::qWait(50); // the start's own way to Home is behind
    QuillboxRouter::shared().desktop().openTool(u"jwt"_qs);
    QTest::qWait(50);
    const auto tool = QuillboxRouter::shared().desktop().model().workspace().currentTool();
    // Guards the comparison below: if no tool had opened, two empty values would compare equal and
    // prove nothing.
    QVERIFY(tool.has_value());
    // Called directly with an empty request, which spares this test a second channel and thread.
    lifecycle.revealRunningCopy({});
    QTest::qWait(50);
    QVERIFY(QuillboxRouter::shared().mainWindow().window()->isVisible());
    QCOMPARE(QuillboxRouter::shared().desktop().model().workspace().currentTool(), tool);
    // Leaves no main window behind, as the last test waits for one to appear and an old one would
    // satisfy that wait at once.
    QuillboxRouter::shared().mainWindow().window()->close();
    QTRY_VERIFY(!QuillboxRouter::shared().mainWindow().window());
}

// A new user's very first start through --quick-paste shows only the panel; what the panel
// stores meanwhile does not count as the welcome seen, so the next start shows it.
void TestQuillboxLifecycle::quickPasteFirstStartKeepsTheWelcome()
{
    using Kind = QuillboxInstanceChannel::Request::Kind;
    auto &defaults = HostPlatform::UserDefaults::standard();
    // Brings back a new user's state by wiping what the earlier tests stored,
    // quillbox.firstRunDone and the icon setting included. Objects shared in the process keep
    // whatever they hold in memory.
    defaults.settings()->clear();
    auto &controller = WorkspaceFeature::QuickPasteController::shared();
    {
        QuillboxLifecycle lifecycle(m_home.filePath(u"new.socket"_qs));
        const QuillboxInstanceChannel::Request request(Kind::quickPaste, QString());
        QCOMPARE(lifecycle.handOverToRunningCopy(request), std::nullopt);
        lifecycle.didFinishLaunching(request);
        QTRY_VERIFY(controller.panel() && controller.panel()->isVisible());
        QVERIFY(!lifecycle.firstRunWindow());
        controller.hide();
        // From here the defaults are no longer empty although the welcome was never seen. The next
        // launch must still show it, so stored keys alone cannot be the sign of a returning user.
        defaults.setValue(u"quillbox.paste.jsonLayout"_qs, u"fourSpaces"_qs); // as the panel may
        QVERIFY(defaults.boolValue(u"quillbox.firstRunDone"_qs) != true);
    }
    // The block above has ended, so the quick paste lifecycle is destroyed before this one starts,
    // as between two separate runs.
    QuillboxLifecycle next(m_home.filePath(u"next.socket"_qs));
    QCOMPARE(next.handOverToRunningCopy({}), std::nullopt);
    next.didFinishLaunching({});
    QVERIFY(next.firstRunWindow());
    QVERIFY(next.firstRunWindow()->isVisible());
    // Closing the welcome without going through its steps also counts as having seen it: the done
    // flag is stored, the pending key is gone and the main window opens, just as after the last
    // step.
    next.firstRunWindow()->close();
    QTRY_VERIFY(!next.firstRunWindow());
    QTRY_COMPARE(defaults.boolValue(u"quillbox.firstRunDone"_qs), true);
    QVERIFY(!defaults.contains(u"quillbox.firstRunPending"_qs));
    defaults.remove(u"quillbox.paste.jsonLayout"_qs);
    QTRY_VERIFY(QuillboxRouter::shared().mainWindow().window());
    QuillboxRouter::shared().mainWindow().window()->close();
    QTRY_VERIFY(!QuillboxRouter::shared().mainWindow().window());
}

QTEST_MAIN(TestQuillboxLifecycle)
#include "tst_quillboxlifecycle.moc"
