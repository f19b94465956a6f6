/*
 * Drives a router with a scripted file panel, an in-memory clipboard and a defaults file in a
 * temporary folder, and checks which page, message or window comes out. Files enter through
 * openFile or the panel, and their effect is read from the workspace and from fileErrorMessage.
 * Handoffs enter as notifications or through the shared AI workspace, and those tests call install
 * first. The router, its defaults and its panel are new for each test and data row, while the
 * notification center, the settings window and the AI workspace are shared by the whole process.
 */
#include "FilePlatform/PanelFileAccessService.h"
#include "HostPlatform/NotificationCenter.h"
#include "HostPlatform/UserDefaults.h"
#include "Quillbox/QuillboxMainWindow.h"
#include "Quillbox/QuillboxRouter.h"
#include "Quillbox/QuillboxWindowController.h"
#include "QuillboxTestSupport.h"
#include "Coordinator/QuillboxDesktopView.h"
#include "Engines/AI/Paste/InspectionAIWorkspace.h"
#include "DesktopWorkspace/Settings/LocalModelSettingsGroup.h"
#include "DesktopWorkspace/Settings/WorkspaceSettingsView.h"

#include <QAbstractButton>
#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

using namespace Quillbox;
using DesktopWorkspace::ToolKind;
using WorkspaceFeature::InspectionAIHandoff;
using WorkspaceFeature::QuillboxAppHandoff;

class TestQuillboxRouter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void filesGoWhereTheyBelong_data();
    void filesGoWhereTheyBelong();
    void inputLandsInTheChosenTool();
    void openPanelOpensTheChosenFileOnly();
    void emptyOutputIsNotSaved();
    void windowIsMadeOnDemandAndDroppedOnClose();
    void reopenAfterCloseShowsHomeInANewWindow();
    void handoffsNeedTheirPayloadType();
    void installRunsOnce();
    void quickPasteOpensTheLocalModelSettings();
    void aHandoffLeftInTheAIWorkspaceShowsOnHome();
    void fileAlertShowsAndClearsTheMessage();

private:
    QString pageId() const;
    void goTo(const QString &tool, int cryptoMode);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<HostPlatform::UserDefaults> m_defaults;
    // Shared with the file service inside the router, so a test can set the panel's answers and
    // read its run counts while the router uses it.
    std::shared_ptr<ScriptedFilePanel> m_panel;
    std::unique_ptr<QuillboxRouter> m_router;
};

void TestQuillboxRouter::init()
{
    // Assigned in order of need: the folder gives the defaults their path, and the router takes
    // the panel and a raw pointer to the defaults.
    m_dir = std::make_unique<QTemporaryDir>();
    m_defaults = std::make_unique<HostPlatform::UserDefaults>(m_dir->filePath(u"defaults.ini"_qs));
    m_panel = std::make_shared<ScriptedFilePanel>();
    m_router = std::make_unique<QuillboxRouter>(std::make_shared<FilePlatform::PanelFileAccessService>(m_panel),
                                                std::make_shared<MemoryClipboard>(), m_defaults.get());
}

void TestQuillboxRouter::cleanup()
{
    // Goes before the next init replaces m_defaults, to which this router was given a raw pointer.
    m_router.reset();
}

// Home is the paste page and has no tool id, so it answers an empty string. The data rows write
// Home the same way, as QString().
QString TestQuillboxRouter::pageId() const
{
    const DesktopWorkspace::QelPage page = m_router->desktop().model().workspace().page();
    return page.isPaste() ? QString() : page.toolKind().rawValue();
}

// The crypto mode is set whatever the tool is, and before the tool opens. It matters to the rows
// that start on crypto, where 0 stands for hashing and 1 for encrypting. An empty tool means Home,
// matching what pageId answers.
void TestQuillboxRouter::goTo(const QString &tool, int cryptoMode)
{
    m_router->desktop().model().workspace().crypto().setMode(cryptoMode);
    if (tool.isEmpty())
        m_router->desktop().goHome();
    else
        m_router->desktop().openTool(tool);
}

void TestQuillboxRouter::filesGoWhereTheyBelong_data()
{
    QTest::addColumn<QString>("startTool");
    QTest::addColumn<int>("cryptoMode");
    QTest::addColumn<QString>("fileName");
    // The markers keep the table small; filesGoWhereTheyBelong turns them into a real image, a
    // folder, no file at all or a file of N zero bytes.
    QTest::addColumn<QByteArray>("contents"); // "<png>", "<folder>", "<missing>", "<zeros N>" or the bytes
    QTest::addColumn<QString>("endTool");
    QTest::addColumn<QString>("message");

    const QString folder = QString::fromLatin1(QuillboxRouter::folderMessage);
    const QString notText = QString::fromLatin1(QuillboxRouter::notTextMessage);
    const QString tooLarge = u"This file is larger than 50 MB, too large to open here."_qs;
    const QByteArray png = "<png>";

    // A folder gives the message and leaves the page as it was, on Home and on a tool alike.
    QTest::addRow("folder on Home") << QString() << 0 << u"logs"_qs << QByteArray("<folder>") << QString() << folder;
    QTest::addRow("folder on the MIME tool") << u"mime"_qs << 0 << u"logs"_qs << QByteArray("<folder>") << u"mime"_qs
                                             << folder;
    // Where an image goes depends on the page that is open: Home passes it to ocr, while the MIME
    // tool keeps it for itself.
    QTest::addRow("image on Home") << QString() << 0 << u"shot.png"_qs << png << u"ocr"_qs << QString();
    QTest::addRow("image on the MIME tool") << u"mime"_qs << 0 << u"shot.png"_qs << png << u"mime"_qs << QString();
    // The mode decides here. While hashing, crypto keeps the image, and the binary file below as
    // well; while encrypting, the image goes to ocr and just the text stays.
    QTest::addRow("image while hashing") << u"crypto"_qs << 0 << u"shot.png"_qs << png << u"crypto"_qs << QString();
    QTest::addRow("image while encrypting") << u"crypto"_qs << 1 << u"shot.png"_qs << png << u"ocr"_qs << QString();
    QTest::addRow("text while encrypting") << u"crypto"_qs << 1 << u"note.txt"_qs << QByteArray("secret") << u"crypto"_qs
                                           << QString();
    // The length is passed because of the zero byte in the middle: without it QByteArray would
    // stop there and hold one byte instead of three.
    QTest::addRow("binary while hashing") << u"crypto"_qs << 0 << u"blob.bin"_qs << QByteArray("\xFF\x00\x81", 3)
                                          << u"crypto"_qs << QString();
    QTest::addRow("text on Home") << QString() << 0 << u"a.json"_qs << QByteArray("{\"a\": 1}") << QString() << QString();
    QTest::addRow("text on a tool") << u"json"_qs << 0 << u"a.json"_qs << QByteArray("[1]") << u"json"_qs << QString();
    // Bytes that are no text are refused on Home, although crypto accepts such a file while
    // hashing.
    QTest::addRow("binary") << QString() << 0 << u"blob.bin"_qs << QByteArray("\xFF\xFE\x00\x81", 4) << QString()
                            << notText;
    // Page and message both change here: the file ends on ocr like a real image, and the message
    // then tells that it could not be used as text.
    QTest::addRow("png that is no image") << QString() << 0 << u"fake.png"_qs << QByteArray("\x89PNG\xFF\x00\x81", 7)
                                          << u"ocr"_qs << notText;
    // The limit counts in millions and includes its last byte: 50 000 000 bytes open without a
    // message, 50 000 001 do not. Zero bytes are expected to pass as text.
    QTest::addRow("exactly the limit") << u"json"_qs << 0 << u"big.txt"_qs << QByteArray("<zeros 50000000>")
                                       << u"json"_qs << QString();
    QTest::addRow("one byte over the limit") << u"json"_qs << 0 << u"big.txt"_qs << QByteArray("<zeros 50000001>")
                                             << u"json"_qs << tooLarge;
    QTest::addRow("missing file") << QString() << 0 << u"gone.txt"_qs << QByteArray("<missing>") << QString()
                                  << u"The file doesn't exist or was moved."_qs;
}

void TestQuillboxRouter::filesGoWhereTheyBelong()
{
    QFETCH(QString, startTool);
    QFETCH(int, cryptoMode);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, contents);
    QFETCH(QString, endTool);
    QFETCH(QString, message);

    const QString path = m_dir->filePath(fileName);
    if (contents == "<folder>") {
        QVERIFY(QDir().mkpath(path));
    } else if (contents == "<png>") {
        // The format follows the file name, so the .png ending in the data rows is what makes this
        // a PNG.
        QImage image(6, 6, QImage::Format_RGB32);
        image.fill(Qt::yellow);
        QVERIFY(image.save(path));
    } else if (contents.startsWith("<zeros ")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // For "<zeros 50000000>", mid(7) leaves "50000000>" and chopped(1) removes the bracket.
        // resize fills the new length with zero bytes, so no large buffer is needed in the test.
        QVERIFY(file.resize(contents.mid(7).chopped(1).toLongLong()));
    } else if (contents != "<missing>") {
        // The file closes at the end of this block, which writes its bytes out before the router
        // opens it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    // Comes before openFile, because the open page and the crypto mode choose where the file
    // lands.
    goTo(startTool, cryptoMode);
    QFuture<void> opened = m_router->openFile(QUrl::fromLocalFile(path));
    // Runs the event loop while waiting. Blocking on the future would stop work that has to come
    // back to the main thread.
    QVERIFY(QTest::qWaitFor([&] { return opened.isFinished(); }, 10000));
    QCOMPARE(pageId(), endTool);
    // No message and an empty message count as the same here, so the rows can write success as
    // QString().
    QCOMPARE(m_router->fileErrorMessage().value_or(QString()), message);
}

void TestQuillboxRouter::inputLandsInTheChosenTool()
{
    auto &workspace = m_router->desktop().model().workspace();
    const QString png = m_dir->filePath(u"shot.png"_qs);
    QImage image(6, 6, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    QVERIFY(image.save(png));
    const QString json = m_dir->filePath(u"data.json"_qs);
    QFile file(json);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("{\"a\": 1}");
    // Closed by hand because the object lives to the end of the test; until then the text could
    // still sit in its buffer when the router reads the file.
    file.close();

    // Answers false when the file is not done within five seconds, so each QVERIFY(open(...)) also
    // guards against a hang.
    auto open = [&](const QString &path) {
        QFuture<void> done = m_router->openFile(QUrl::fromLocalFile(path));
        return QTest::qWaitFor([&] { return done.isFinished(); }, 5000);
    };

    goTo(u"mime"_qs, 0);
    QVERIFY(open(png));
    // The MIME tool gets the file's header, never its path.
    const DesktopWorkspace::QelWorkbenchDraft header = workspace.workbench().draft(ToolKind::mime);
    // These are the eight bytes that begin every PNG file, written in hex.
    QVERIFY(header.text.startsWith(u"89504e470d0a1a0a"));
    QCOMPARE(header.extra, u"shot.png"_qs);
    QCOMPARE(header.mode, 1);
    // Shows that the image did not go to ocr as well. It has to stand before the Home step below,
    // which fills that name.
    QVERIFY(workspace.ocr().name().isEmpty());

    goTo(u"crypto"_qs, 0);
    QVERIFY(open(png));
    QCOMPARE(workspace.crypto().hashedFile(), QUrl::fromLocalFile(png));

    goTo(QString(), 0);
    QVERIFY(open(png));
    QCOMPARE(workspace.ocr().name(), u"shot.png"_qs);

    // The image has just moved the page to ocr, so the test goes back Home before the text file is
    // opened.
    goTo(QString(), 0);
    QVERIFY(open(json));
    QCOMPARE(workspace.paste().text(), u"{\"a\": 1}"_qs);
}

void TestQuillboxRouter::openPanelOpensTheChosenFileOnly()
{
    const QString json = m_dir->filePath(u"chosen.json"_qs);
    QFile file(json);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[true]");
    file.close();

    // No answer is set yet, which the scripted panel treats as a cancel. The future must still
    // finish, the one run proves that the panel was asked, and the paste text stays empty.
    QFuture<void> cancelled = m_router->openWithPanel();
    QVERIFY(QTest::qWaitFor([&] { return cancelled.isFinished(); }, 5000));
    QCOMPARE(m_panel->openRuns, 1);
    QVERIFY(m_router->desktop().model().workspace().paste().text().isEmpty());

    m_panel->openAnswer = QUrl::fromLocalFile(json);
    QFuture<void> chosen = m_router->openWithPanel();
    QVERIFY(QTest::qWaitFor([&] { return chosen.isFinished(); }, 5000));
    QCOMPARE(m_router->desktop().model().workspace().paste().text(), u"[true]"_qs);
}

void TestQuillboxRouter::emptyOutputIsNotSaved()
{
    // The panel could answer with a path, so the missing file below is due to the empty output and
    // not to a cancelled panel.
    m_panel->saveAnswer = QUrl::fromLocalFile(m_dir->filePath(u"out.txt"_qs));
    QFuture<void> saved = m_router->saveOutput();
    QVERIFY(QTest::qWaitFor([&] { return saved.isFinished(); }, 5000));
    QCOMPARE(m_panel->saveRuns, 0);
    QVERIFY(!QFile::exists(m_dir->filePath(u"out.txt"_qs)));
    // Nothing to save is not an error, so no alert may follow.
    QVERIFY(!m_router->fileErrorMessage());
}

void TestQuillboxRouter::windowIsMadeOnDemandAndDroppedOnClose()
{
    QuillboxWindowController &controller = m_router->mainWindow();
    QVERIFY(!controller.window());
    controller.show();
    // A QPointer turns null when the window is deleted, which is how the test sees that closing
    // drops it and does not just hide it.
    QPointer<QuillboxMainWindow> first = controller.window();
    QVERIFY(first && first->isVisible());
    QCOMPARE(first->windowTitle(), u"Quillbox"_qs);

    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // The default size is first cut to the screen and then grown to the window's minimum, so the
    // minimum wins. On a screen of 800 by 600 the first step gives at most that, and the second
    // may go past it again.
    const QSize expected =
        QuillboxWindowController::defaultSize.boundedTo(available.size()).expandedTo(first->minimumSizeHint());
    QCOMPARE(first->size(), expected);
    // Checked on larger screens only, as a window that does not fit cannot be relied on to sit in
    // the middle.
    if (available.width() >= 1440 && available.height() >= 900)
        QCOMPARE(first->geometry().center(), available.center());
    QVERIFY(first->centralWidget()->minimumWidth() >= 1100);
    QVERIFY(first->centralWidget()->minimumHeight() >= 700);

    // The root holds the router's one inspection coordinator.
    QCOMPARE(&first->rootView().workspace(), &m_router->workspace());

    controller.show(); // again: the same window
    QCOMPARE(controller.window(), first.data());

    // A size unlike the default, so the last check shows that the new window does not take over
    // the size of the closed one.
    first->resize(1200, 800);
    first->close();
    // The deletion is left to the event loop, so the test waits for it before asking the
    // controller.
    QVERIFY(QTest::qWaitFor([&] { return first.isNull(); }, 2000));
    QVERIFY(!controller.window());
    controller.show();
    QVERIFY(controller.window());
    QCOMPARE(controller.window()->size(), expected);
}

void TestQuillboxRouter::reopenAfterCloseShowsHomeInANewWindow()
{
    m_router->install();
    // Leaves Home on purpose; otherwise the page check at the end would pass even if reopening did
    // not change the page.
    m_router->desktop().openTool(u"json"_qs);
    m_router->showMainWindow();
    QPointer<QuillboxMainWindow> first = m_router->mainWindow().window();
    first->close();
    QVERIFY(QTest::qWaitFor([&] { return first.isNull(); }, 2000));

    HostPlatform::NotificationCenter::shared().post(u"QuillboxReopen"_qs);
    // There is no wait here: the window has to exist by the time post returns.
    QVERIFY(m_router->mainWindow().window());
    QVERIFY(m_router->mainWindow().window()->isVisible());
    QCOMPARE(pageId(), QString());
}

void TestQuillboxRouter::handoffsNeedTheirPayloadType()
{
    m_router->install();
    auto &center = HostPlatform::NotificationCenter::shared();
    // Two payloads of the wrong type, a plain string and the handoff that belongs to the other
    // notification. They come first because the valid one below makes the window whose absence is
    // checked here.
    center.post(u"Quillbox.openAppFromQuickSight"_qs, u"a,b"_qs);
    center.post(u"Quillbox.openAIFromQuickSight"_qs, QVariant::fromValue(QuillboxAppHandoff{}));
    QVERIFY(!m_router->mainWindow().window());
    QCOMPARE(pageId(), QString());

    center.post(u"Quillbox.openAppFromQuickSight"_qs,
                QVariant::fromValue(QuillboxAppHandoff{u"a,b\n1,2"_qs, u"CSV · 2 columns"_qs, {}}));
    QVERIFY(m_router->mainWindow().window());
    QCOMPARE(pageId(), u"csv"_qs);
}

void TestQuillboxRouter::installRunsOnce()
{
    m_router->install();
    m_router->install();
    InspectionAIHandoff handoff;
    handoff.source = u"{}"_qs;
    handoff.format = u"JSON"_qs;
    HostPlatform::NotificationCenter::shared().post(u"Quillbox.openAIFromQuickSight"_qs, QVariant::fromValue(handoff));
    // One post must be handled once. If the second install had registered again, the same handoff
    // would be taken twice and the revision would not stop at 1.
    QCOMPARE(m_router->desktop().model().workspace().askAIRevision(), 1);
    QCOMPARE(pageId(), u"json"_qs);
}

// Quick Paste's "Set up a local model" link: Settings on General, its Local model group in view.
void TestQuillboxRouter::quickPasteOpensTheLocalModelSettings()
{
    m_router->install();
    DesktopWorkspace::QelSettingsWindow &settings = DesktopWorkspace::QelSettingsWindow::shared();
    // The settings object is shared and keeps its tab, so another tab is chosen first to make the
    // move to General visible.
    settings.selection().setTab(DesktopWorkspace::WorkspaceSettingsTab::about);
    HostPlatform::NotificationCenter::shared().post(u"Quillbox.openLocalModelSettingsFromQuickSight"_qs);
    QPointer<QWidget> window = settings.window();
    QVERIFY(window && window->isVisible());
    QCOMPARE(settings.selection().tab(), DesktopWorkspace::WorkspaceSettingsTab::general);
    auto *group = window->findChild<DesktopWorkspace::LocalModelSettingsGroup *>();
    QVERIFY(group);
    // isVisible alone also holds for a group scrolled out of sight. Its visible region is empty
    // then, so both together show that the group is in view, and the wait allows for scrolling
    // that happens later.
    QTRY_VERIFY(group->isVisible() && !group->visibleRegion().isEmpty());
    window->close();
}

void TestQuillboxRouter::aHandoffLeftInTheAIWorkspaceShowsOnHome()
{
    m_router->install();
    // Starts on a tool so that ending on Home is a real change. The handoff then goes straight to
    // the shared AI workspace, with no notification posted by the test.
    goTo(u"json"_qs, 0);
    QVERIFY(!pageId().isEmpty());
    InspectionAIHandoff handoff;
    handoff.source = u"2024-05-01T10:00:01Z ERROR payment failed"_qs;
    handoff.format = u"Logs"_qs;
    WorkspaceFeature::InspectionAIWorkspace::shared().launch(handoff);
    QCOMPARE(pageId(), QString());
    QCOMPARE(m_router->desktop().model().workspace().paste().text(), handoff.source);
    QVERIFY(m_router->mainWindow().window());
}

void TestQuillboxRouter::fileAlertShowsAndClearsTheMessage()
{
    // The alert is asked of the main window, so that window has to exist before a message is set.
    m_router->showMainWindow();
    QuillboxMainWindow *window = m_router->mainWindow().window();
    QVERIFY(!window->fileAlert());
    m_router->setFileErrorMessage(u"First problem."_qs);
    QPointer<QMessageBox> alert = window->fileAlert();
    QVERIFY(alert);
    QCOMPARE(alert->windowTitle(), u"Couldn't open the file"_qs);
    QCOMPARE(alert->text(), u"First problem."_qs);

    m_router->setFileErrorMessage(u"Second problem."_qs);
    // A second message while the box is open changes its text; no second box is put on top.
    QCOMPARE(window->fileAlert(), alert.data());
    QCOMPARE(alert->text(), u"Second problem."_qs);

    alert->button(QMessageBox::Ok)->click();
    // Pressing OK clears the router's message at once, while the box itself goes a little later
    // through the event loop.
    QVERIFY(!m_router->fileErrorMessage());
    QVERIFY(QTest::qWaitFor([&] { return alert.isNull(); }, 2000));
}

QTEST_MAIN(TestQuillboxRouter)
#include "tst_quillboxrouter.moc"
